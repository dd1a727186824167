#pragma once
#include <array>
#include <string>
#include <vector>

namespace cb {

// The chapter video table, compiled in: index k of both tables is chapter k + 1.
class iStaticYouTubeLinks {
public:
    static const std::array<std::string, 10> UnitsNames;
    // Entry k: the video addresses of chapter k + 1, part 1 first.
    static const std::vector<std::vector<std::string>> UnitsVediosLinks;
};

}  // namespace cb
