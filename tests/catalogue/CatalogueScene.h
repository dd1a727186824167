#pragma once
// The interactive-lesson scene as the app builds it, on a headless engine, with resources from
// the bundled content pack or from memory.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "catalogue/StartApp.h"
#include "lesson/LessonHanderl.h"
#include "platform/backends/headless/HeadlessBackend.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/device/Application.h"
#include "platform/device/Input.h"
#include "platform/media/MediaSystem.h"
#include "platform/resources/DirectoryProvider.h"
#include "platform/resources/MemoryProvider.h"
#include "platform/resources/Resources.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "scenes/InterActiveScene.h"
#include "support/TestEngine.h"

namespace cb::testing {

class CatalogueScene : public ::testing::Test {
protected:
    void TearDown() override { t.reset(); }

    // The bundled pack, on a window of the given size in pixels.
    void useContentPack(int width = 1440, int height = 900) {
        t = std::make_unique<test::TestEngine>(test::TestEngine::Options{
            .width = width, .height = height, .contentDir = std::string(COURSEBOOK_SOURCE_DIR) + "/content"});
    }
    // A pack in memory; files are named with their extension ("xml/UnitsData.xml").
    MemoryProvider& useMemoryPack(int width = 1440, int height = 900) {
        t = std::make_unique<test::TestEngine>(test::TestEngine::Options{.width = width, .height = height});
        return t->memory();
    }

    // Loads "InterActive" + number, lets the test change settings, and runs the first frame
    // (the scene's start).
    void start(int number = 0, const std::function<void(StartApp&)>& configure = {}) {
        ASSERT_TRUE(t) << "choose a pack first";
        t->load([number](Scene& s) { buildInterActiveScene(s, number); }, "InterActive" + std::to_string(number));
        app = t->scene().findComponent<StartApp>(true);
        player = t->scene().findComponent<LessonHanderl>(true);
        ASSERT_NE(app, nullptr);
        ASSERT_NE(player, nullptr);
        if (configure) configure(*app);
        t->runFrames(1);
    }

    void frames(int n) { t->runFrames(n); }
    // Runs frames until the catalogue's unload gate is open.
    void openGate() { frames(app->NumberofFrameWaitttingAfterLessonLoaded); }
    // Holds the back key for n frames, then lets it go for one.
    void holdBack(int n) {
        t->backend().input().back = true;
        frames(n);
        t->backend().input().back = false;
        frames(1);
    }
    // A click as the learner makes it (nothing unless active and interactable).
    static void press(const Ref<Button>& b) {
        ASSERT_TRUE(b);
        b->Press();
    }
    // A click with the pointer at the middle of the element: it reaches the button only when
    // nothing drawn over it takes the pointer.
    void tap(const Ref<Button>& b) {
        ASSERT_TRUE(b);
        t->click(test::TestEngine::centreOf(b->go()));
    }

    Element* find(const std::string& name) const { return t->scene().find(name, true); }
    bool active(const std::string& name) const {
        Element* e = find(name);
        return e && e->activeInHierarchy();
    }
    static bool shown(const Ref<Button>& b) { return b && b->go().activeInHierarchy(); }
    static bool shown(const Ref<Element>& e) { return e && e->activeInHierarchy(); }
    static bool shown(const Ref<Text>& l) { return l && l->go().activeInHierarchy(); }

    // Lesson buttons of unit u (from 1) that are active.
    int shownLessonButtons(int unit) const {
        const auto& list = app->LessonsButtons2DimList.at(size_t(unit - 1));
        return int(std::count_if(list.begin(), list.end(), [](const Ref<Button>& b) { return shown(b); }));
    }
    int shownUnitButtons() const {
        return int(std::count_if(app->UnitsButtonsArray.begin(), app->UnitsButtonsArray.end(),
                                 [](const Ref<Button>& b) { return shown(b); }));
    }
    static std::string labelOf(const Ref<Button>& b) {
        auto* t = b->go().findInChildren<Text>(true);
        return t ? t->text : "";
    }

    static bool logged(const std::string& line, size_t from = 0) {
        auto lines = Log::lines();
        return std::find(lines.begin() + long(std::min(from, lines.size())), lines.end(), line) != lines.end();
    }
    static size_t countLogged(const std::string& line) {
        auto lines = Log::lines();
        return size_t(std::count(lines.begin(), lines.end(), line));
    }
    // The lines logged from the first line equal to `first` on, `count` of them.
    static std::vector<std::string> linesFrom(const std::string& first, size_t count) {
        auto lines = Log::lines();
        auto it = std::find(lines.begin(), lines.end(), first);
        std::vector<std::string> out;
        for (; it != lines.end() && out.size() < count; ++it) out.push_back(*it);
        return out;
    }
    // The lines from line `from` on (a Log::count() taken earlier) that start with `prefix`.
    static std::vector<std::string> linesStartingWith(const std::string& prefix, size_t from = 0) {
        auto lines = Log::lines();
        std::vector<std::string> out;
        for (size_t i = from; i < lines.size(); ++i)
            if (lines[i].rfind(prefix, 0) == 0) out.push_back(lines[i]);
        return out;
    }

    std::unique_ptr<test::TestEngine> t;
    StartApp* app = nullptr;
    LessonHanderl* player = nullptr;
};

// A catalogue document from the XML of its units.
inline std::string catalogueXml(const std::vector<std::string>& units) {
    std::string x = "<UnitsData>";
    for (auto& u : units) x += "<Unit>" + u + "</Unit>";
    return x + "</UnitsData>";
}

// A lesson document of one NRL paragraph with the given step texts.
inline std::string simpleLessonXml(const std::vector<std::string>& steps) {
    std::string x =
        "<Lesson><Paragraph><Type>NRL</Type><Header>Head</Header><HeaderAnimation>0</HeaderAnimation>"
        "<CulculateAns>0</CulculateAns>";
    for (size_t i = 0; i < steps.size(); ++i) {
        std::string n = std::to_string(i + 1);
        x += "<Text" + n + ">" + steps[i] + "</Text" + n + "><TextAnimation" + n + ">0</TextAnimation" + n + "><Ans" +
             n + ">x</Ans" + n + ">";
    }
    return x + "</Paragraph></Lesson>";
}

}  // namespace cb::testing
