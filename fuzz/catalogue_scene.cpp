// The units catalogue reader through the real scene: the input is xml/UnitsData.xml of a pack
// whose lessons are missing; the learner opens units and lessons and goes back.

#include <string>

#include "SceneHarness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto& h = cb::fuzz::SceneHarness::get();
    h.pack().addText("xml/UnitsData.xml", std::string(reinterpret_cast<const char*>(data), size));
    h.start();
    FUZZ_CHECK(h.app->unitsNameArray.size() == size_t(h.app->CountOfUnit));
    FUZZ_CHECK(h.app->LessonsName2D_List.size() == size_t(h.app->CountOfUnit));
    FUZZ_CHECK(h.app->LessonsButtons2DimList.size() == size_t(h.app->CountOfUnit) ||
               h.app->LessonsButtons2DimList.empty());
    for (size_t step = 0; step < 6; ++step) {
        if (!h.pressSome(step)) break;
        h.frames(2);
    }
    h.finish();
    return 0;
}
