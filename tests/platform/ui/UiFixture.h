/*
 * Gives UI tests a running headless engine that they drive by writing pointer state and stepping
 * frames. The fixture holds the engine and one root element, under which a test builds its boxes.
 * The pointer helpers change the backend's input and then run a frame, so the UI systems have
 * processed the change when the helper returns. Recorded triggers append to one shared list, which
 * the test takes and compares.
 */
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/backends/headless/HeadlessBackend.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/scene/Engine.h"
#include "platform/ui/EventTrigger.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiSystem.h"

namespace cb {
// Readable failure messages for the engine's value types.
inline void PrintTo(const Vec2& v, std::ostream* os) { *os << "(" << v.x << ", " << v.y << ")"; }
// gtest finds these overloads by argument-dependent lookup, so they have to stay in the namespace
// of the types they print.
inline void PrintTo(const Rect& r, std::ostream* os) {
    *os << "[" << r.x << ", " << r.y << ", " << r.width << ", " << r.height << "]";
}
inline void PrintTo(const Color& c, std::ostream* os) {
    *os << "rgba(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
}
}  // namespace cb

namespace cb::uitest {

// A headless engine with the UI systems, a full-screen root and pointer helpers. The
// headless screen is 1440 x 900, so reference pixels are screen pixels.
class UiFixture : public ::testing::Test {
protected:
    UiFixture() {
        Log::setStderr(false);
        // The log is static and outlives a single test, so it is emptied here to keep lines of an
        // earlier test out of this one.
        Log::clear();
        installUiSystems(engine);
        root = engine.scene().create("Canvas");
    }

    Scene& scene() { return engine.scene(); }
    // The cast holds because the engine member below is constructed with a HeadlessBackend.
    InputState& input() { return static_cast<HeadlessBackend&>(engine.backend()).input(); }

    // A child with its centre at `center` (in the parent's bottom-left based units).
    static Element* box(Element* parent, const std::string& name, Vec2 center, Vec2 size) {
        Element* e = parent->addChild(name);
        e->place({0, 0}, center, size);
        return e;
    }
    static Image* imageBox(Element* parent, const std::string& name, Vec2 center, Vec2 size) {
        return box(parent, name, center, size)->add<Image>();
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.frame();
    }
    void moveTo(Vec2 p) {
        input().position = p;
        engine.frame();
    }
    // The button stays down until release() is called, and each of the two runs its own frame, so
    // click() shows the systems a pressed frame and then a released one.
    void press(Vec2 p) {
        input().position = p;
        input().down = true;
        engine.frame();
    }
    void release() {
        input().down = false;
        engine.frame();
    }
    void click(Vec2 p) {
        press(p);
        release();
    }
    void wheel(Vec2 p, float dy) {
        input().position = p;
        input().wheel = dy;
        engine.frame();
    }

    // Records every pointer event on an element as "<kind> <element name>".
    EventTrigger* record(Element* e, const std::vector<const char*>& kinds) {
        auto* t = e->add<EventTrigger>();
        for (std::string k : kinds) {
            // The name is copied when recording starts, so a later rename does not alter the
            // entries. Recording "click" on a box named A yields "click A".
            auto log = [this, k, name = e->name](PointerEventData&) { events.push_back(k + " " + name); };
            if (k == "enter") t->onPointerEnter.AddListener(log);
            if (k == "exit") t->onPointerExit.AddListener(log);
            if (k == "down") t->onPointerDown.AddListener(log);
            if (k == "up") t->onPointerUp.AddListener(log);
            if (k == "click") t->onPointerClick.AddListener(log);
            if (k == "begin") t->onBeginDrag.AddListener(log);
            if (k == "drag") t->onDrag.AddListener(log);
            if (k == "end") t->onEndDrag.AddListener(log);
            if (k == "scroll") t->onScroll.AddListener(log);
        }
        return t;
    }
    static void expectRectNear(Rect actual, Rect expected, float tolerance = 1e-3f) {
        EXPECT_NEAR(actual.x, expected.x, tolerance);
        EXPECT_NEAR(actual.y, expected.y, tolerance);
        EXPECT_NEAR(actual.width, expected.width, tolerance);
        EXPECT_NEAR(actual.height, expected.height, tolerance);
    }
    // The exchange leaves the list empty, so a second call returns just what happened since the
    // first.
    std::vector<std::string> takeEvents() { return std::exchange(events, {}); }

    Engine engine{std::make_unique<HeadlessBackend>()};
    Element* root = nullptr;
    std::vector<std::string> events;
};

}  // namespace cb::uitest
