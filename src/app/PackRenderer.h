#pragma once
#include <functional>
#include <memory>
#include <string>

#include "app/PackLint.h"

namespace cb {

class ResourceProvider;

struct RenderOptions {
    std::string contentDir;
    // The pack opened from contentDir already; null: opened from it.
    std::shared_ptr<ResourceProvider> pack = nullptr;
    std::string outDir;
    int unit = 0;    // 0: every unit
    int lesson = 0;  // 0: every lesson (of the unit, or of every unit)
    int width = 1440, height = 900;
};

struct RenderResult {
    int steps = 0;     // pictures of steps written (matching lines not counted)
    int pictures = 0;  // every PNG written
    std::string error; // why it stopped; "" when it went through
};

// Draws every step of the pack's lessons (scene "InterActive0", catalogue "xml") as a learner
// sees it once its fades are done, on the headless engine with the software renderer, into
// OUT/unitU/lessonL/step-NN.png (a matching step also into step-NN-lines.png, with its right
// lines drawn), and writes OUT/index.html: per lesson a contact sheet of its steps with each
// step's type, text, answers and lint findings. Question steps are drawn unanswered.
// progress is told "rendered N of M steps" as it goes.
class PackRenderer {
public:
    static RenderResult run(const RenderOptions& options, const LintReport& lint,
                            const std::function<void(const std::string&)>& progress);
};

}  // namespace cb
