#pragma once
#include <string>

namespace cb {

// A text document loaded from the resources (catalogues, lessons, object templates).
class TextAsset {
public:
    TextAsset() = default;
    TextAsset(std::string content, std::string resourcePath) : text(std::move(content)), path(std::move(resourcePath)) {}

    std::string text;
    // Resource path it was loaded from, without extension.
    std::string path;
};

}  // namespace cb
