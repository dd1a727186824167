/*
 * Checks the picker panel and the size control on a DrawingBoard, each test running in its own
 * TestEngine. The tests load the scene, run one frame so that the components start, then click or
 * call methods and compare fields, labels and log lines. Both controls turn out to refresh on
 * request: changing the preview colour or the bar alone leaves the stored result as it was.
 */
#include <gtest/gtest.h>

#include "DrawingBoardFixture.h"
#include "drawing/PickerHandler.h"
#include "drawing/SizeHandeler.h"

namespace cb {
namespace {

struct PanelState {
    bool hsv, sliders, presets, hex;
    Color background;
};

PanelState panel(const PickerHandler& p) {
    return {p.HSVField_GO->activeSelf(), p.Sliders_GO->activeSelf(), p.Presets_GO->activeSelf(),
            p.InputHexColerField_GO->activeSelf(), p.ColorPicer_BG->color};
}

// The hex field has its own expected value because it follows ShowHexIputColer and stays as it is
// when the panel opens or closes. The background keeps its colour and changes only its alpha, 100
// when open and 0 when closed.
void expectPanel(const PickerHandler& p, bool open, bool hex) {
    PanelState s = panel(p);
    EXPECT_EQ(p.OpenCase, open);
    EXPECT_EQ(s.hsv, open);
    EXPECT_EQ(s.sliders, open);
    EXPECT_EQ(s.presets, open);
    EXPECT_EQ(s.hex, hex);
    EXPECT_EQ(s.background, open ? Color::rgba8(255, 255, 225, 100) : Color::rgba8(255, 255, 225, 0));
}

TEST(PickerHandlerTest, TheLabelTogglesThePanelWhichStartsClosed) {
    for (bool showHex : {true, false}) {
        test::TestEngine t;
        test::DrawingBoard b;
        t.load([&](Scene& s) {
            b.build(s, showHex);
            // Set before the first frame, because the picker takes its starting colour from the
            // preview then.
            b.preview->color = Color(0.2f, 0.4f, 0.6f, 1);
            b.picker->ColorField_GO->SetActive(false);
        });
        // Marking after the load limits the check to the first frame, and comparing the whole list
        // proves that the colour is logged exactly once.
        size_t mark = t.logMark();
        t.runFrames(1);
        std::vector<std::string> colourLines;
        for (auto& l : t.logSince(mark))
            if (l.rfind("CurrentActiveColor: ", 0) == 0) colourLines.push_back(l);
        EXPECT_EQ(colourLines, std::vector<std::string>{"CurrentActiveColor: RGBA(0.200, 0.400, 0.600, 1.000)"});
        EXPECT_EQ(b.picker->CurrentActiveColor, Color(0.2f, 0.4f, 0.6f, 1));
        expectPanel(*b.picker, false, showHex);
        Element* label = b.picker->ColorLabel_GO.get();
        t.click(test::TestEngine::centreOf(*label));
        expectPanel(*b.picker, true, showHex);
        t.click(test::TestEngine::centreOf(*label));
        expectPanel(*b.picker, false, showHex);
        // The colour field is the scene's to show or hide.
        EXPECT_FALSE(b.picker->ColorField_GO->activeSelf());
        // The colour is read again only when asked.
        b.preview->color = Color::red();
        EXPECT_EQ(b.picker->CurrentActiveColor, Color(0.2f, 0.4f, 0.6f, 1));
        b.picker->UpdateCurrentColor();
        EXPECT_EQ(b.picker->CurrentActiveColor, Color::red());
    }
}

TEST(SizeHandelerTest, TheSizeIsTheBarTimesTenTruncated) {
    test::TestEngine t;
    test::DrawingBoard b;
    t.load([&](Scene& s) { b.build(s); });
    t.runFrames(1);
    // UpdateValue ran once at start.
    EXPECT_EQ(b.size->CurrentSize, 3);
    EXPECT_EQ(b.size->ValText->text, "3");
    EXPECT_EQ(b.alpha->CurrentSize, 10);
    // The fractions tell truncation from rounding: 0.35 gives 3.5 and then 3, and 0.99 gives 9.9
    // and then 9, where rounding would give 4 and 10.
    const std::pair<float, int> cases[] = {{0, 0}, {0.35f, 3}, {0.99f, 9}, {1, 10}};
    for (auto [value, size] : cases) {
        const std::string before = b.size->ValText->text;
        b.size->_scrollbar->setValue(value);
        // The label changes only when UpdateValue is called.
        EXPECT_EQ(b.size->ValText->text, before);
        b.size->UpdateValue();
        EXPECT_EQ(b.size->CurrentSize, size) << value;
        EXPECT_EQ(b.size->ValText->text, std::to_string(size)) << value;
    }
    // The last case left "10" in the label, so a bar that refreshed it by itself would show "5"
    // here.
    b.size->_scrollbar->setValue(0.5f);
    EXPECT_EQ(b.size->ValText->text, "10");
}

}  // namespace
}  // namespace cb
