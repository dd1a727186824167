/*
 * Builds a screen with a top bar, a button back to the main screen and one text area, which it
 * hands to the reader component on the canvas.
 */
#include "platform/scene/Scene.h"
#include "scenes/SceneKit.h"
#include "scenes/ShellScenes.h"
#include "scenes/Theme.h"
#include "shell/XdoucmentMe.h"

namespace cb {

void buildCatalogueDebugScene(Scene& scene) {
    using namespace kit;
    Element* canvas = screenCanvas(scene, "CatalogueDebugCanvas", theme::background);
    Element* bar = topBar(canvas, "Catalogue xml/UnitsData");
    backToMainButton(bar);

    Element* trace = canvas->addChild("TraceTXT");
    // The upper inset adds the bar's height to the margin, so the text starts below the bar.
    trace->stretch({theme::margin, theme::margin}, {-theme::margin, -theme::topBarHeight - theme::margin});
    auto* reader = canvas->add<XdoucmentMe>();
    reader->TraceTXT = textOn(trace, "", theme::buttonFont, theme::text, TextAnchor::UpperLeft);
}

}  // namespace cb
