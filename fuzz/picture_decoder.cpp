// The picture decoder on any bytes: nothing, with a reason, or a picture whose pixels fill
// exactly its sides.

#include <span>
#include <string>

#include "FuzzTarget.h"
#include "platform/resources/ImageDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    auto image = cb::decodeImageMemory(std::span<const uint8_t>(data, size), &error);
    if (!image) {
        FUZZ_CHECK(!error.empty());
        return 0;
    }
    FUZZ_CHECK(image->width > 0 && image->height > 0);
    FUZZ_CHECK(image->pixels.size() == size_t(image->width) * size_t(image->height) * 4);
    return 0;
}
