#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/media/AudioDecoder.h"
#include "platform/media/VideoDecoder.h"
#include "platform/resources/ByteStream.h"
#include "platform/resources/ImageDecoder.h"
#include "platform/resources/ResourceStream.h"

namespace cb {

// Where resource files come from. File names here are relative, "/"-separated and carry their
// extension ("pics/a.png"); Resources has already checked that they are safe. Reads may come
// from several threads at once (pictures are decoded in parallel), so implementations must
// not change shared state in their const members.
class ResourceProvider {
public:
    virtual ~ResourceProvider() = default;

    virtual bool exists(const std::string& file) const = 0;
    // The file's bytes; nothing when it is not there or cannot be read.
    virtual std::optional<std::vector<uint8_t>> read(const std::string& file) const = 0;
    // Every file under `folder` ("" for all), subfolders included, as file names like above.
    virtual std::vector<std::string> list(const std::string& folder) const = 0;
    // The file's path on disk, for log lines and to tell files apart; "" when it has none.
    // Decoders read through open(), never through this path.
    virtual std::string realPath(const std::string& file) const {
        (void)file;
        return {};
    }
    // The file opened for reading in pieces; null when it is not there or cannot be read.
    // Providers that hold their files whole need not override it.
    virtual std::unique_ptr<ResourceStream> open(const std::string& file) const {
        auto bytes = read(file);
        if (!bytes) return nullptr;
        return std::make_unique<ByteStream>(std::move(*bytes), file);
    }

    // Assets the provider holds already decoded (the in-memory provider of tests). When one of
    // these answers, Resources uses it instead of decoding bytes.
    virtual std::optional<RgbaImage> image(const std::string& file) const {
        (void)file;
        return std::nullopt;
    }
    virtual std::optional<PcmAudio> audio(const std::string& file) const {
        (void)file;
        return std::nullopt;
    }
    virtual std::optional<VideoInfo> video(const std::string& file) const {
        (void)file;
        return std::nullopt;
    }
};

}  // namespace cb
