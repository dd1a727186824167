#pragma once
// Text laid out by another library for comparison: pango-view (Pango, with HarfBuzz and
// FriBidi) draws the same text, and ink profiles of the two pictures are compared.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "platform/resources/ImageDecoder.h"

namespace cb::test {

bool havePangoView();

// The text drawn by pango-view in `face` ("DejaVu Sans", "DejaVu Sans Bold") at pixelSize
// pixels, dark on white with a margin of 10; nullopt when it could not be drawn. `name` names
// its files in a folder of this process's own, removed afterwards.
std::optional<RgbaImage> pangoRendering(const std::string& text, const std::string& face, int pixelSize,
                                        const std::string& name);

// An ink profile (ink per column) summed into n columns.
std::vector<double> resampled(const std::vector<double>& columns, size_t n);

// Pearson correlation of two profiles of one length; 0 when either is flat.
double correlation(const std::vector<double>& a, const std::vector<double>& b);

}  // namespace cb::test
