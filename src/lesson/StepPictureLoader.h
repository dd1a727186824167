#pragma once
#include <atomic>
#include <cstddef>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace cb {

class ResourceProvider;
class Texture;

// Loads a lesson's step pictures: decodes them on worker threads (one per core the process may
// run on) as soon as it
// is made, and hands them out on the main thread in the order asked for, through the
// resource cache, so that the result and every log line are those of loading one after
// another with Resources::LoadTexture. Pictures that are already cached, paths the loader
// refuses and pictures that fail to decode are loaded on the main thread at their turn
// (which writes their log line in order).
class StepPictureLoader {
public:
    // threads 0: one per core the process may run on.
    explicit StepPictureLoader(std::vector<std::string> paths, unsigned threads = 0);
    ~StepPictureLoader();
    StepPictureLoader(const StepPictureLoader&) = delete;
    StepPictureLoader& operator=(const StepPictureLoader&) = delete;

    // The picture at entry i, which must name `path` (else it is loaded on the spot).
    // Main thread; the same result LoadTexture(path) gives.
    std::shared_ptr<Texture> take(size_t i, const std::string& path);
    size_t size() const { return jobs_.size(); }
    unsigned threadCount() const { return unsigned(workers_.size()); }

private:
    struct Decoded {
        std::shared_ptr<Texture> texture;
        bool failed = false;  // a file was there but did not decode
    };
    struct Job {
        std::string path;
        bool onMainThread = false;
        std::promise<Decoded> promise;
        std::future<Decoded> result;
    };
    void work();

    std::shared_ptr<ResourceProvider> provider_;
    std::vector<Job> jobs_;
    std::atomic<size_t> next_{0};
    std::atomic<bool> cancelled_{false};
    std::vector<std::jthread> workers_;  // last: joined before the jobs go
};

}  // namespace cb
