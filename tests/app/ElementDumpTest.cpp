/*
 * Checks the JSON picture of a scene: an array of root elements, each an object with its
 * rectangle, its components and, nested in the same form, its children. A small tree is built on a
 * headless engine and dumped, then read back key by key against values worked out by hand. Two
 * local components supply the cases of state that is written and state that throws. The file test
 * compares what lands on disk with the same dump made in memory.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "app/ElementDump.h"
#include "platform/backends/headless/HeadlessBackend.h"
#include "platform/scene/Engine.h"

namespace cb {
namespace {

// writeState adds only the component's own keys; "type" and "enabled" are put in by the dump. The
// colour is expected back as an array of four numbers.
struct Probe : ComponentOf<Probe> {
    int value = 3;
    void writeState(Json& out) const override {
        out["value"] = value;
        out["color"] = Color(1, 0.5f, 0, 1);
    }
};

// Throws so that the test can see the dump go on and put the exception's text under "error".
struct Failing : ComponentOf<Failing> {
    void writeState(Json&) const override { throw std::runtime_error("no state today"); }
};

std::vector<double> numbers(const Json& j) {
    std::vector<double> out;
    for (auto& v : j.arr()) out.push_back(v.num());
    return out;
}

// A missing key throws with its name, which fails the test with a readable reason instead of
// following a null pointer.
const Json& key(const Json& j, const std::string& k) {
    const Json* v = j.find(k);
    if (!v) throw std::runtime_error("missing key " + k);
    return *v;
}

TEST(ElementDump, ElementsRectanglesAndComponents) {
    Engine engine(std::make_unique<HeadlessBackend>(60, 1440, 900));
    Scene& scene = engine.scene();
    Element* root = scene.create("Canvas");
    Element* panel = root->addChild("Panel");
    // The arguments end up as the anchor, used for both anchorMin and anchorMax, the anchored
    // position and the size.
    panel->place({0.5f, 0.5f}, {100, 50}, {200, 100});
    panel->localScale = {2, 2, 1};
    panel->add<Probe>()->value = 7;
    Element* hidden = panel->addChild("Hidden");
    hidden->SetActive(false);
    // Placed on an inactive element, so the check below also shows that inactive elements are
    // dumped with their components.
    hidden->add<Failing>();
    root->addChild("Last");
    scene.create("Overlay");

    Json dump = dumpScene(scene);
    ASSERT_TRUE(dump.isArray());
    ASSERT_EQ(dump.arr().size(), 2u);
    const Json& canvas = dump.arr()[0];
    EXPECT_EQ(key(canvas, "name").str(), "Canvas");
    EXPECT_EQ(key(dump.arr()[1], "name").str(), "Overlay");
    // Root elements are numbered among themselves, just as children are within their parent.
    EXPECT_EQ(key(dump.arr()[1], "siblingIndex").num(), 1);
    // The root was never placed, yet it covers the whole 1440 by 900 screen of the backend.
    EXPECT_EQ(numbers(key(key(canvas, "rect"), "worldRect")), (std::vector<double>{0, 0, 1440, 900}));

    // Keys in this order, so that dumps diff well.
    std::vector<std::string> keys;
    for (auto& [k, v] : canvas.obj()) keys.push_back(k);
    EXPECT_EQ(keys, (std::vector<std::string>{"name", "activeSelf", "activeInHierarchy", "scale", "rect",
                                              "siblingIndex", "components", "children"}));

    const Json& children = key(canvas, "children");
    ASSERT_EQ(children.arr().size(), 2u);
    const Json& p = children.arr()[0];
    EXPECT_EQ(key(p, "name").str(), "Panel");
    EXPECT_TRUE(key(p, "activeSelf").boolean());
    EXPECT_TRUE(key(p, "activeInHierarchy").boolean());
    EXPECT_EQ(numbers(key(p, "scale")), (std::vector<double>{2, 2, 1}));
    EXPECT_EQ(key(p, "siblingIndex").num(), 0);
    EXPECT_EQ(key(children.arr()[1], "siblingIndex").num(), 1);
    const Json& rect = key(p, "rect");
    EXPECT_EQ(numbers(key(rect, "anchorMin")), (std::vector<double>{0.5, 0.5}));
    EXPECT_EQ(numbers(key(rect, "anchorMax")), (std::vector<double>{0.5, 0.5}));
    EXPECT_EQ(numbers(key(rect, "pivot")), (std::vector<double>{0.5, 0.5}));
    EXPECT_EQ(numbers(key(rect, "anchoredPosition")), (std::vector<double>{100, 50}));
    EXPECT_EQ(numbers(key(rect, "sizeDelta")), (std::vector<double>{200, 100}));
    // The anchor at half the screen plus the offset: 1440 / 2 + 100 = 820 and 900 / 2 + 50 = 500.
    EXPECT_EQ(numbers(key(rect, "worldPosition")), (std::vector<double>{820, 500}));
    // Drawn at twice its size about the pivot.
    EXPECT_EQ(numbers(key(rect, "worldRect")), (std::vector<double>{620, 400, 400, 200}));

    const Json& comps = key(p, "components");
    ASSERT_EQ(comps.arr().size(), 1u);
    EXPECT_EQ(key(comps.arr()[0], "type").str(), "Probe");
    EXPECT_TRUE(key(comps.arr()[0], "enabled").boolean());
    EXPECT_EQ(key(comps.arr()[0], "value").num(), 7);
    // These values have exact binary forms, so the float 0.5f equals the double 0.5 without a
    // tolerance.
    EXPECT_EQ(numbers(key(comps.arr()[0], "color")), (std::vector<double>{1, 0.5, 0, 1}));

    const Json& h = key(p, "children").arr().at(0);
    EXPECT_FALSE(key(h, "activeSelf").boolean());
    EXPECT_FALSE(key(h, "activeInHierarchy").boolean());
    // A component whose state cannot be written still shows, with the reason.
    const Json& failing = key(h, "components").arr().at(0);
    EXPECT_EQ(key(failing, "type").str(), "Failing");
    EXPECT_EQ(key(failing, "error").str(), "no state today");
}

TEST(ElementDump, WritesTheFileAndReportsAnUnwritablePath) {
    Engine engine(std::make_unique<HeadlessBackend>());
    engine.scene().create("Only")->addChild("Child");
    auto path = std::filesystem::temp_directory_path() / ("cb-dump-" + std::to_string(::getpid()) + ".json");
    std::string why;
    ASSERT_TRUE(writeSceneDump(engine.scene(), path.string(), &why)) << why;
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    // The file is the dump indented by two spaces with one line end added.
    EXPECT_EQ(text.str(), dumpScene(engine.scene()).dump(2) + "\n");
    EXPECT_EQ(text.str().rfind("[\n  {\n    \"name\": \"Only\",", 0), 0u) << text.str();
    std::filesystem::remove(path);

    // The parent folder does not exist. The writer returns false and names the path in the message
    // rather than creating the folder.
    EXPECT_FALSE(writeSceneDump(engine.scene(), "/nonexistent-folder/x.json", &why));
    EXPECT_EQ(why, "cannot write /nonexistent-folder/x.json");
}

}  // namespace
}  // namespace cb
