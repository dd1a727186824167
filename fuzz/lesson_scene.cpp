// The lesson reader and player through the real scene: the input is the data.xml of the only
// lesson of a pack that also holds a few pictures and sounds; the learner opens the lesson and
// presses what the screen offers, step after step.

#include <string>

#include "SceneHarness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto& h = cb::fuzz::SceneHarness::get();
    auto& pack = h.pack();
    pack.addText("xml/UnitsData.xml", "<UnitsData><Unit><U_Name>U</U_Name><Lesson1>L</Lesson1></Unit></UnitsData>");
    const std::string lesson = "xml/units/unit1/lesson1/";
    pack.addText(lesson + "data.xml", std::string(reinterpret_cast<const char*>(data), size));
    for (const char* p : {"P_1_1", "P_1_2", "P_2_1", "P_1_U1", "P_1_D1", "P_1_1_U1"}) pack.addTexture(lesson + p + ".png", 8, 6);
    for (const char* s : {"T", "S_1", "S_1_1", "S_2_1"}) pack.addAudioClip(lesson + s + ".wav", 0.05, 8000);
    pack.addVideoClip(lesson + "V_1_1.mp4", 3, 10.0);
    h.start();

    h.app->UnitButtonClicked(1);
    h.frames(1);
    if (!h.app) return h.finish(), 0;
    h.app->LessonButtonClicked(1);
    h.frames(2);
    // A frame after each press: the lesson's gate is one frame here.
    for (size_t step = 0; step < 12; ++step) {
        if (!h.app || !h.pressSome(step, h.app->LessonCanavas.get())) break;
        h.frames(1);
    }
    h.finish();
    return 0;
}
