#include <algorithm>

#include "platform/resources/Resources.h"
#include "platform/scene/Canvas.h"
#include "platform/scene/Scene.h"
#include "platform/text/StringUtil.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/VerticalLayoutGroup.h"
#include "scenes/InterActiveScene.h"
#include "scenes/SceneKit.h"
#include "scenes/ShellScenes.h"
#include "scenes/Theme.h"
#include "shell/MainMenuScreen.h"
#include "shell/ScreenDim.h"
#include "shell/load_YouTubeList_Scene_Loader.h"

namespace cb {

std::string ebookFolder(int number) { return "ebook" + std::to_string(number); }

int interActiveFolderCount() {
    int n = 0;
    while (!Resources::resolve(Resources::Kind::Text, interActiveXmlFolder(n) + "/UnitsData").empty()) ++n;
    return n;
}

int ebookFolderCount() {
    int n = 0;
    while (!Resources::resolve(Resources::Kind::Sprite, ebookFolder(n) + "/pages/p_1").empty()) ++n;
    return n;
}

std::string menuLabel(const std::string& folder, const std::string& fallback) {
    auto text = Resources::LoadText(folder + "/title");
    if (!text) return fallback;
    std::string first = text->text.substr(0, text->text.find('\n'));
    first = trim(first);
    return first.empty() ? fallback : first;
}

namespace {

Text* oneLine(Button* b) {
    Text* t = b->go().findInChildren<Text>(true);
    t->horizontalOverflow = HorizontalWrapMode::Overflow;
    t->resizeTextForBestFit = true;
    t->resizeTextMaxSize = t->fontSize;
    t->resizeTextMinSize = theme::menuButtonMinFont;
    return t;
}

}  // namespace

void buildMainScene(Scene& scene) {
    using namespace kit;
    Element* canvas = scene.create("MainCanvas");
    fill(canvas, theme::background);
    canvas->add<ScreenDim>();

    Element* title = box(canvas, "MenuTitle", kTop, {0, -90}, {1200, 70});
    textOn(title, "Course book", theme::menuTitleFont, theme::headerText)->fontStyle = FontStyle::Bold;
    Element* subtitle = box(canvas, "MenuSubtitle", kTop, {0, -150}, {1200, 40});
    textOn(subtitle, "Lessons, the book and the chapter videos", theme::menuSubtitleFont, theme::mutedText);

    const int lessons = interActiveFolderCount();
    const int books = ebookFolderCount();
    const int count = lessons + books + 2;
    const float room = Canvas::referenceResolution.y - theme::menuColumnTop - theme::menuColumnBottom;
    const float height = std::clamp((room - theme::menuButtonSpacing * float(count - 1)) / float(count),
                                    theme::menuButtonMinHeight, theme::menuButtonHeight);

    Element* column = box(canvas, "BottonContaner", kTop, {0, -theme::menuColumnTop},
                          {theme::menuButtonWidth, room}, kTop);
    auto* layout = column->add<VerticalLayoutGroup>();
    layout->spacing = theme::menuButtonSpacing;
    layout->childAlignment = TextAnchor::UpperCenter;
    layout->childControlWidth = layout->childControlHeight = false;
    layout->childForceExpandWidth = layout->childForceExpandHeight = false;

    auto* menu = canvas->add<MainMenuScreen>();
    menu->BottonContaner = column;
    const Vec2 size{theme::menuButtonWidth, height};
    auto menuButton = [&](const std::string& name, const std::string& caption, Color bg, Color fg) {
        Button* b = button(column, name, caption, kCenter, {0, 0}, size, bg, fg, theme::menuButtonFont);
        oneLine(b);
        return b;
    };
    auto numbered = [](const std::string& what, int n, int of) {
        return of > 1 ? what + " " + std::to_string(n + 1) : what;
    };
    for (int i = 0; i < lessons; ++i)
        menu->StartBton.emplace_back(menuButton("StartBton" + std::to_string(i + 1),
                                                menuLabel(interActiveXmlFolder(i), numbered("Interactive lessons", i, lessons)),
                                                theme::menuLessonsButton, theme::barText));
    for (int i = 0; i < books; ++i)
        menu->EBStartBton.emplace_back(menuButton("EBStartBton" + std::to_string(i + 1),
                                                  menuLabel(ebookFolder(i), numbered("E-book", i, books)),
                                                  theme::menuBookButton, theme::navButtonText));

    Button* videos = menuButton("YouTubeListButton", "Chapter videos", theme::menuVideosButton, theme::barText);
    auto* videoLoader = videos->go().add<load_YouTubeList_Scene_Loader>();
    videos->onClick.AddPersistentListener([videoLoader] { videoLoader->load_YouTubeList_Scene(); });
    Button* close = menuButton("CloseAppButton", "Exit", theme::exitButton, theme::barText);
    close->onClick.AddPersistentListener([menu] { menu->CloseApp(); });

    Element* sign = box(canvas, "LoadingSign", kCenter, {0, -60}, {theme::loadingSignWidth, theme::loadingSignHeight});
    auto* signImage = sign->add<RawImage>();
    signImage->color = theme::loadingSign;
    label(sign, "Label", "Loading...", theme::loadingFont, theme::barText);
    menu->LoadingSign = signImage;
}

}  // namespace cb
