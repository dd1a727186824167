#pragma once
#include <string>
#include <string_view>

#include "platform/scene/Ref.h"
#include "platform/ui/Text.h"

namespace cb {

// The controllers' trace: the line goes to the debug log and is appended to the on-screen
// trace label (the label shows the line alone when it is empty, else its old text, a line
// break and the line). An empty or missing label only gets the log line. The label keeps
// the last traceLabelMaxLines lines so a long session does not grow it without end; the
// debug log keeps them all.
inline constexpr size_t traceLabelMaxLines = 200;
void Trace(const Ref<Text>& label, std::string_view line);

// A number as trace lines show it: the shortest text that reads back as the same float
// (3 for 3.0, 1.3333334 for 4/3).
std::string traceNumber(float value);

}  // namespace cb
