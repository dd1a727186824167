#pragma once
#include <string_view>

#include "platform/scene/Ref.h"

namespace cb {

class Text;

// The controllers' trace: the line goes to the debug log and is appended to the on-screen
// trace label (the label shows the line alone when it is empty, else its old text, a line
// break and the line). An empty or missing label only gets the log line.
void Trace(const Ref<Text>& label, std::string_view line);

}  // namespace cb
