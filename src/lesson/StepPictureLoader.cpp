#include "lesson/StepPictureLoader.h"

#include <algorithm>

#include "platform/core/Cores.h"
#include "platform/resources/ImageDecoder.h"
#include "platform/resources/Resources.h"
#include "platform/resources/Texture.h"

namespace cb {

namespace {

// Resources::decodeTexture without its log lines, which a worker would write out of order.
// failed tells that a file was there but did not decode; the main thread then repeats the
// load at its turn, so the line comes in its place.
std::shared_ptr<Texture> decodeQuietly(const ResourceProvider& p, const std::string& path, bool& failed) {
    failed = false;
    std::string file;
    for (const auto& ext : Resources::extensions(Resources::Kind::Texture)) {
        if (p.exists(path + ext)) {
            file = path + ext;
            break;
        }
    }
    if (file.empty()) return nullptr;
    std::optional<RgbaImage> image = p.image(file);
    if (!image) {
        // Read through the provider, which keeps to the pack.
        if (auto bytes = p.read(file)) image = decodeImageMemory(*bytes, file);
    }
    if (!image) {
        failed = true;
        return nullptr;
    }
    auto texture = std::make_shared<Texture>(image->width, image->height, std::move(image->pixels), path);
    if (image->opaque) texture->opaqueVersion = texture->version;
    return texture;
}

}  // namespace

StepPictureLoader::StepPictureLoader(std::vector<std::string> paths, unsigned threads)
    : provider_(Resources::provider()), jobs_(paths.size()) {
    size_t parallel = 0;
    for (size_t i = 0; i < paths.size(); ++i) {
        Job& j = jobs_[i];
        j.path = std::move(paths[i]);
        j.result = j.promise.get_future();
        j.onMainThread = !provider_ || !Resources::isSafePath(j.path) ||
                         Resources::isCached(Resources::Kind::Texture, j.path);
        if (!j.onMainThread) ++parallel;
    }
    if (threads == 0) threads = usableCores();
    // One picture gains nothing from a thread.
    if (parallel < 2) {
        for (auto& j : jobs_) j.onMainThread = true;
        return;
    }
    threads = unsigned(std::min<size_t>(threads, parallel));
    workers_.reserve(threads);
    for (unsigned t = 0; t < threads; ++t) workers_.emplace_back([this] { work(); });
}

StepPictureLoader::~StepPictureLoader() {
    cancelled_ = true;
    workers_.clear();  // joins
}

void StepPictureLoader::work() {
    while (true) {
        size_t i = next_++;
        if (i >= jobs_.size()) return;
        Job& j = jobs_[i];
        if (j.onMainThread) continue;
        Decoded d;
        if (!cancelled_) {
            try {
                d.texture = decodeQuietly(*provider_, j.path, d.failed);
            } catch (...) {
                d.failed = true;
            }
        }
        j.promise.set_value(std::move(d));
    }
}

std::shared_ptr<Texture> StepPictureLoader::take(size_t i, const std::string& path) {
    if (i >= jobs_.size() || jobs_[i].path != path || jobs_[i].onMainThread || !jobs_[i].result.valid())
        return Resources::LoadTexture(path);
    Decoded d = jobs_[i].result.get();
    if (d.failed) return Resources::LoadTexture(path);
    if (!d.texture) return nullptr;
    return Resources::adoptTexture(path, std::move(d.texture));
}

}  // namespace cb
