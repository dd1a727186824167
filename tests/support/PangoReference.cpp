/*
 * Has the external pango-view program draw text and compares ink profiles as numbers. The text
 * goes out through a file and the picture comes back as a PNG, so no library call into Pango is
 * needed. Profiles are first summed into the same number of bins, and their correlation is then
 * taken bin by bin.
 */
#include "support/PangoReference.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace cb::test {

bool havePangoView() { return std::system("command -v pango-view >/dev/null 2>&1") == 0; }

std::optional<RgbaImage> pangoRendering(const std::string& text, const std::string& face, int pixelSize,
                                        const std::string& name) {
    // Named after the process: tests run side by side.
    const auto dir = std::filesystem::temp_directory_path() / ("coursebook-pango-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto textFile = dir / (name + ".txt");
    const auto png = dir / (name + ".png");
    std::ofstream(textFile) << text;
    // 72 dots per inch: a point is a pixel.
    const std::string cmd = "pango-view -q --dpi=72 --margin=10 --hinting=full --font='" + face + " " +
                            std::to_string(pixelSize) + "px' --output='" + png.string() + "' '" + textFile.string() +
                            "'";
    const bool drawn = std::system(cmd.c_str()) == 0;
    auto img = drawn ? decodeImageFile(png.string()) : std::nullopt;
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing; the picture is already decoded
    // by then.
    std::filesystem::remove_all(dir, ec);
    return img;
}

std::vector<double> resampled(const std::vector<double>& c, size_t n) {
    std::vector<double> out(n, 0);
    // Whole-number division picks the bin: 5 columns into 2 bins go 0, 0, 0, 1, 1. With fewer
    // columns than bins, some bins stay 0.
    for (size_t i = 0; i < c.size(); ++i) out[std::min(n - 1, i * n / c.size())] += c[i];
    return out;
}

double correlation(const std::vector<double>& a, const std::vector<double>& b) {
    double ma = 0, mb = 0;
    for (size_t i = 0; i < a.size(); ++i) ma += a[i], mb += b[i];
    ma /= double(a.size());
    mb /= double(b.size());
    double sab = 0, saa = 0, sbb = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        sab += (a[i] - ma) * (b[i] - mb);
        saa += (a[i] - ma) * (a[i] - ma);
        sbb += (b[i] - mb) * (b[i] - mb);
    }
    // A flat profile has no variance, and dividing by it would give NaN.
    return saa > 0 && sbb > 0 ? sab / std::sqrt(saa * sbb) : 0;
}

}  // namespace cb::test
