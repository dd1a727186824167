/*
 * Builds the main menu from the content folders the resources hold. Lesson and e-book folders are
 * counted by probing for a known resource in each, and the counts fix the grid of columns and rows
 * before a button is made. Buttons then fill the grid column by column: lessons, books, chapter
 * videos, exit. The MainMenuScreen component receives the container, the lesson and book buttons
 * and the loading sign, while the last two buttons get their click handlers here.
 */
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
#include "shell/load_YouTubeList_Scene_Loader.h"

namespace cb {

// Number 0 keeps its digit, giving "ebook0", unlike the lesson folders, where 0 is plain "xml".
std::string ebookFolder(int number) { return "ebook" + std::to_string(number); }

// Folders must be numbered without gaps, as the count stops at the first one whose UnitsData does
// not resolve: with xml, xml1 and xml3 the result is 2.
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

// The caption is the trimmed first line of the folder's title text; a missing text or a blank
// first line gives the fallback.
std::string menuLabel(const std::string& folder, const std::string& fallback) {
    auto text = Resources::LoadText(folder + "/title");
    if (!text) return fallback;
    // Without a newline, find returns npos and substr takes the whole text.
    std::string first = text->text.substr(0, text->text.find('\n'));
    first = trim(first);
    return first.empty() ? fallback : first;
}

namespace {

Text* oneLine(Button* b) {
    Text* t = b->go().findInChildren<Text>(true);
    t->horizontalOverflow = HorizontalWrapMode::Overflow;
    t->resizeTextForBestFit = true;
    // The normal font size is the upper limit, so best fit can only shrink a long caption.
    t->resizeTextMaxSize = t->fontSize;
    t->resizeTextMinSize = theme::menuButtonMinFont;
    return t;
}

}  // namespace

void buildMainScene(Scene& scene) {
    using namespace kit;
    Element* canvas = screenCanvas(scene, "MainCanvas", theme::background);

    Element* title = box(canvas, "MenuTitle", kTop, {0, -90}, {1200, 70});
    textOn(title, "Course book", theme::menuTitleFont, theme::headerText)->fontStyle = FontStyle::Bold;
    Element* subtitle = box(canvas, "MenuSubtitle", kTop, {0, -150}, {1200, 40});
    textOn(subtitle, "Lessons, the book and the chapter videos", theme::menuSubtitleFont, theme::mutedText);

    const int lessons = interActiveFolderCount();
    const int books = ebookFolderCount();
    // The 2 stands for the videos and exit buttons. It must match the menuButton calls below, or
    // the column index can run past stacks; it also keeps count above zero for the divisions.
    const int count = lessons + books + 2;
    const float room = Canvas::referenceResolution.y - theme::menuColumnTop - theme::menuColumnBottom;
    // As many buttons as fit one under the other at their smallest height make a column; a
    // pack with more folders gets further columns beside it, so every button is on the screen.
    const float spacing = theme::menuButtonSpacing;
    // n buttons need n heights and n - 1 gaps, hence the one spacing added to room.
    const int perColumn = std::max(1, int((room + spacing) / (theme::menuButtonMinHeight + spacing)));
    const int columns = (count + perColumn - 1) / perColumn;
    // Rounding up again evens out the columns: 10 buttons with room for 8 give 2 columns of 5, not
    // 8 and 2.
    const int rows = (count + columns - 1) / columns;
    const float height =
        std::clamp((room - spacing * float(rows - 1)) / float(rows), theme::menuButtonMinHeight, theme::menuButtonHeight);
    const float gap = 2 * spacing;
    const float width = std::min(theme::menuButtonWidth,
                                 (Canvas::referenceResolution.x - 2 * theme::margin - gap * float(columns - 1)) /
                                     float(columns));

    Element* container = box(canvas, "BottonContaner", kTop, {0, -theme::menuColumnTop},
                             {width * float(columns) + gap * float(columns - 1), room}, kTop);
    auto stack = [&](Element* column) {
        auto* layout = column->add<VerticalLayoutGroup>();
        layout->spacing = spacing;
        layout->childAlignment = TextAnchor::UpperCenter;
        layout->childControlWidth = layout->childControlHeight = false;
        layout->childForceExpandWidth = layout->childForceExpandHeight = false;
    };
    std::vector<Element*> stacks;
    if (columns == 1) {
        // A single column is the container itself; with several, only the columns get a layout
        // group, so their own x offsets stand.
        stacks.push_back(container);
    } else {
        for (int c = 0; c < columns; ++c)
            stacks.push_back(box(container, "BottonColumn" + std::to_string(c + 1), {0, 1},
                                 {(width + gap) * float(c), 0}, {width, room}, {0, 1}));
    }
    for (Element* column : stacks) stack(column);

    auto* menu = canvas->add<MainMenuScreen>();
    menu->BottonContaner = container;
    const Vec2 size{width, height};
    int placed = 0;  // down the first column, then the next
    auto menuButton = [&](const std::string& name, const std::string& caption, Color bg, Color fg) {
        // With 5 rows, buttons 0 to 4 go to column 0 and button 5 starts column 1.
        Element* column = stacks[size_t(placed++ / rows)];
        Button* b = button(column, name, caption, kCenter, {0, 0}, size, bg, fg, theme::menuButtonFont);
        oneLine(b);
        return b;
    };
    auto numbered = [](const std::string& what, int n, int of) {
        // A number, counted from 1, is added only when there are several folders of the kind.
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
