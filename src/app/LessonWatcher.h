#pragma once
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "platform/scene/FrameSystem.h"
#include "platform/scene/Element.h"
#include "platform/scene/Ref.h"
#include "platform/ui/Text.h"

namespace cb {

// Live reload for authors (`--watch`): watches the files of the lesson that is open and the
// units catalogue of the lesson scene, on disk under the content folder. When a lesson file
// changes, the lesson reloads at the same paragraph and step; when the catalogue changes, the
// scene is built again (its lists with it) and the lesson that was open opens again where it
// was. A lesson file that no longer reads leaves the lesson as it was and puts the finding of
// the check on screen and in the debug log. Each reload writes one debug line.
class LessonWatcher : public FrameSystem {
public:
    // Files are looked at every `interval` seconds of the frame clock.
    explicit LessonWatcher(std::string contentDir, double interval = 0.25);

    void beginFrame(Scene&, double unscaledDelta) override { elapsed_ += unscaledDelta; }
    // Where a click would land: after the frame's starts, before its updates.
    void pointer(Scene& scene) override;
    void sceneUnloading(Scene&) override;

    // The text on screen of the last check that kept a lesson from reloading; "" when none.
    std::string message() const;

private:
    struct Stamp {
        std::filesystem::file_time_type time;
        uintmax_t size = 0;
        bool operator==(const Stamp&) const = default;
    };
    using Snapshot = std::map<std::string, Stamp>;
    struct Position {
        int unit = 0, lesson = 0, paragraph = 0, subText = 0;
    };

    Snapshot folderFiles(const std::string& folder) const;
    Snapshot oneFile(const std::string& file) const;
    static std::string changed(const Snapshot& before, const Snapshot& now);
    void showMessage(Scene& scene, const std::string& text);

    std::string root_;
    double interval_;
    double elapsed_ = 0;
    std::string catalogueFile_;
    Snapshot catalogue_;
    bool catalogueKnown_ = false;
    Position open_;
    Snapshot lesson_;
    std::optional<Position> reopen_;
    Ref<Element> message_;
    Ref<Text> messageText_;
};

}  // namespace cb
