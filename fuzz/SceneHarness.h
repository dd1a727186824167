#pragma once
// The interactive-lesson scene as the app builds it, on one headless engine kept across inputs,
// with a fresh in-memory pack for each input. The learner's clicks come from the buttons that
// are on screen, in a fixed order, so an input always replays the same way.

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "FuzzTarget.h"
#include "catalogue/StartApp.h"
#include "lesson/LessonHanderl.h"
#include "platform/EngineSetup.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/device/Application.h"
#include "platform/resources/MemoryProvider.h"
#include "platform/resources/Resources.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/Button.h"
#include "scenes/SceneRegistry.h"

namespace cb::fuzz {

class SceneHarness {
public:
    static SceneHarness& get() {
        // Never destroyed: at exit the engine would outlive the statics its systems use.
        static SceneHarness* h = new SceneHarness;
        return *h;
    }

    // A fresh pack; fill it, then start().
    MemoryProvider& pack() {
        pack_ = std::make_shared<MemoryProvider>();
        // The answer chimes the question steps play.
        pack_->addAudioClip("audio/rightAns.ogg", 0.1);
        pack_->addAudioClip("audio/wrongAns.ogg", 0.1);
        return *pack_;
    }

    // Ends an input: the scene and the pack are freed before the next, so that the input
    // leaves nothing behind (and the fuzzer's leak check, run whenever an input allocates
    // more than it frees, finds nothing to scan for).
    void finish() {
        engine_->loadScene("FuzzEmpty");
        app = nullptr;
        player = nullptr;
        Resources::setProvider(nullptr);
        pack_.reset();
        Log::clear();
    }

    // Loads InterActive0 on the current pack and runs its first frames.
    void start() {
        Log::clear();
        Random::seed(1);
        Application::reset();
        Resources::setProvider(pack_);
        app = nullptr;
        player = nullptr;
        FUZZ_CHECK(engine_->loadScene("InterActive0"));
        app = engine_->scene().findComponent<StartApp>(true);
        player = engine_->scene().findComponent<LessonHanderl>(true);
        FUZZ_CHECK(app && player);
        // Short gates, so that a few frames between presses reach many steps.
        app->NumberofFrameWaitttingAfterLessonLoaded = 1;
        player->NumberofFrameWaitttingAfterNextParagraph = 1;
        frames(2);
    }

    // Stops early once a button has left for another scene: app and player are then null.
    void frames(int n) {
        for (int i = 0; i < n && app; ++i) {
            engine_->frame();
            app = engine_->scene().findComponent<StartApp>(true);
            player = engine_->scene().findComponent<LessonHanderl>(true);
            if (!app || !player) app = nullptr, player = nullptr;
            checkState();
        }
        // The capture would otherwise grow with every input.
        Log::clear();
    }

    // Presses the `step`-th of the buttons the learner can press now (leaving out the ones
    // that leave the screen); false when there is none.
    // With `within`, only the buttons below that element count.
    bool pressSome(size_t step, Element* within = nullptr) {
        if (!app) return false;
        std::vector<Button*> buttons;
        auto candidates =
            within ? within->findAllInChildren<Button>(false) : engine_->scene().findComponents<Button>(false);
        for (auto* b : candidates) {
            if (!b->interactable) continue;
            const std::string& name = b->go().name;
            if (name == "ExitButton" || name.starts_with("BackButton")) continue;
            buttons.push_back(b);
        }
        if (buttons.empty()) return false;
        // Every third press goes on to the next step when it can, so that inputs reach their
        // later steps; the others spread over what is there.
        Button* b = buttons[(uint32_t(step + 1) * 2654435761u >> 8) % buttons.size()];
        if (step % 3 == 2)
            for (auto* n : buttons)
                if (n->go().name == "NextButton") b = n;
        if (std::getenv("FUZZ_VERBOSE")) Log::debug("fuzz: press " + b->go().path());
        b->Press();
        return true;
    }

    // The model's own promises, after every frame.
    void checkState() const {
        if (!app) return;
        FUZZ_CHECK(app->CurrentApplicationCase >= 0 && app->CurrentApplicationCase <= 2);
        if (app->CurrentSelectedUnitID > 0) FUZZ_CHECK(app->CurrentSelectedUnitID <= app->CountOfUnit);
        FUZZ_CHECK(size_t(app->CountOfUnit) == app->unitsNameArray.size() || app->unitsNameArray.empty());
        if (player && player->TotalSteps > 0) {
            FUZZ_CHECK(player->CurrentStep >= 0 && player->CurrentStep <= player->TotalSteps);
            FUZZ_CHECK(player->CurrentParagraphID >= 0 && player->CurrentParagraphID < player->CountOfParagraphes);
        }
    }

    StartApp* app = nullptr;
    LessonHanderl* player = nullptr;

private:
    SceneHarness() {
        registerAppScenes();
        SceneManager::registerScene("FuzzEmpty", [](Scene&) {});
        engine_ = createEngine({.contentDir = "", .headless = true, .echoLog = false});
        // The fuzzer's own output stays readable; the lines still go to the capture.
        // FUZZ_VERBOSE=1 shows them, to see what an input does.
        Log::setStderr(std::getenv("FUZZ_VERBOSE") != nullptr);
    }

    std::unique_ptr<Engine> engine_;
    std::shared_ptr<MemoryProvider> pack_;
};

}  // namespace cb::fuzz
