#include "scenes/InterActiveScene.h"

#include <algorithm>
#include <string>

#include "catalogue/StartApp.h"
#include "lesson/LessonHanderl.h"
#include "media/SoundPlayer.h"
#include "platform/media/AudioSource.h"
#include "platform/scene/Canvas.h"
#include "platform/scene/Scene.h"
#include "platform/ui/AspectRatioFitter.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/LayoutElement.h"
#include "platform/ui/LineConnector.h"
#include "platform/ui/Outline.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Scrollbar.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UILine.h"
#include "platform/ui/VerticalLayoutGroup.h"
#include "scenes/DrawingOverlay.h"
#include "scenes/SceneKit.h"
#include "scenes/MediaControls.h"
#include "scenes/Theme.h"
#include "shell/InstantiateResources.h"
#include "shell/ScreenDim.h"
#include "tracing/TraceBoardControler.h"

namespace cb {

std::string interActiveXmlFolder(int number) { return number == 0 ? "xml" : "xml" + std::to_string(number); }

namespace {

// Anchor points of a parent's rectangle.
constexpr Vec2 kBottomLeft{0, 0};
using kit::kCenter;
using kit::kTop;
constexpr Vec2 kBottom{0.5f, 0};

// The step area is the lesson canvas between its title bar and its navigation bar; it
// stretches with the window. Its step block fills it up to theme::stepBlockMaxHeight and is
// centred in a taller one, so a portrait window does not pull the header away from the
// picture. The header hangs from the block's top and the answer strip stands on its bottom;
// the picture and the text, and the panels that take the picture's place, are centred in the
// space between those two. Every wired element there keeps a fixed size at a point of its
// parent, because the lesson player reads and sets those sizes.
constexpr float kReferenceStepHeight =
    Canvas::referenceResolution.y - theme::topBarHeight - theme::lessonTitleBarHeight - theme::navBarHeight;
constexpr float kHeaderTop = 4;      // below the title bar
constexpr float kStripBottom = 8;    // above the navigation bar
constexpr float kHeaderCenter = -(kHeaderTop + theme::headerHeight / 2);  // from the step area's top
constexpr float kStripCenter = kStripBottom + theme::questionStripHeight / 2;  // from its bottom
// The middle space, from the header's band down to the strip's band.
constexpr float kMiddleTop = kHeaderTop + theme::headerHeight;
constexpr float kMiddleBottom = kStripBottom + theme::questionStripHeight;
// Picture above text, centred as one block in the middle space (at the reference size, the
// middle space is a few pixels taller than the block).
constexpr float kBlockHeight = theme::pictureHeight + theme::subTextHeight;
constexpr float kPictureTop = kBlockHeight / 2;                  // from the middle's centre
constexpr float kPictureCenter = kPictureTop - theme::pictureHeight / 2;
constexpr float kSubTextBottom = -kBlockHeight / 2;

using kit::box;
using kit::fill;
using kit::label;
using kit::textOn;

// A band as wide as its parent, of a fixed height, centred at y from the anchor line anchorY.
Element* band(Element* parent, const std::string& name, float anchorY, float y, float height) {
    Element* e = parent->addChild(name);
    e->anchorMin = {0, anchorY};
    e->anchorMax = {1, anchorY};
    e->pivot = kCenter;
    e->anchoredPosition = {0, y};
    e->sizeDelta = {0, height};
    return e;
}

// A label that keeps its text inside its box: it breaks between words onto further lines at
// its own size, shrinks (down to minSize) when the lines do not fit or a word is wider than
// the box, and only at the smallest size loses what still lies outside.
void wrappingBestFit(Text* t, int minSize) {
    t->horizontalOverflow = HorizontalWrapMode::Wrap;
    t->verticalOverflow = VerticalWrapMode::Truncate;
    t->resizeTextForBestFit = true;
    t->resizeTextMaxSize = t->fontSize;
    t->resizeTextMinSize = minSize;
}

Button* themedButton(Element* e) {
    auto* b = e->add<Button>();
    b->colors.highlightedColor = theme::buttonHover;
    b->colors.pressedColor = theme::buttonPressed;
    return b;
}

// Most buttons here sit on a bar, with its text colour and the usual font.
Button* button(Element* parent, const std::string& name, const std::string& caption, Vec2 anchor, Vec2 pos, Vec2 size,
               Color bg, Color fg = theme::barText, int font = theme::buttonFont) {
    return kit::button(parent, name, caption, anchor, pos, size, bg, fg, font);
}

// Column of catalogue buttons in the list's content, as high as the content; its layout
// places the buttons from its top, not their positions.
Element* buttonColumn(Element* content, const std::string& name, float centerX) {
    Element* e = content->addChild(name);
    e->anchorMin = {0.5f, 0};
    e->anchorMax = {0.5f, 1};
    e->pivot = kTop;
    e->anchoredPosition = {centerX, 0};
    e->sizeDelta = {theme::catalogueButtonWidth, 0};
    auto* layout = e->add<VerticalLayoutGroup>();
    layout->spacing = theme::catalogueButtonSpacing;
    layout->childAlignment = TextAnchor::UpperCenter;
    layout->childControlWidth = layout->childControlHeight = false;
    layout->childForceExpandWidth = layout->childForceExpandHeight = false;
    return e;
}

// The unit and the lesson list share one scroll view: only one list's buttons are shown at a
// time. This keeps the content as high as its tallest column, shows the scroll bar only when
// the list is longer than the view, and starts a list that has just been shown at its top.
class CatalogueList : public ComponentOf<CatalogueList> {
public:
    Ref<ScrollRect> scroll;
    std::vector<Ref<Element>> columns;
    Ref<Element> bar;

    void Update() override {
        Element* content = scroll ? scroll->content.get() : nullptr;
        if (!content) return;
        float height = 0;
        Element* first = nullptr;
        for (const auto& c : columns) {
            Element* column = c.get();
            if (!column) continue;
            if (auto* layout = column->get<VerticalLayoutGroup>()) {
                height = std::max(height, layout->preferredHeight());
                if (!first) {
                    auto shown = layout->layoutChildren();
                    if (!shown.empty()) first = shown.front();
                }
            }
        }
        content->sizeDelta.y = height;
        if (first != firstShown_.get()) {
            firstShown_ = first;
            scroll->StopMovement();
            content->anchoredPosition.y = 0;
        }
        if (Element* b = bar.get()) b->SetActive(height > scroll->viewElement()->size().y + 0.5f);
    }

private:
    Ref<Element> firstShown_;
};

// The list area under the catalogue bar: a scroll view (wheel and drag) with a bar at its
// right, holding the four button columns.
void buildCatalogueList(Element* canvas, StartApp& w) {
    // A drag between the buttons scrolls too.
    ScrollRect* scroll = kit::verticalList(canvas, "CatalogueListView", "CatalogueListContent",
                                           {theme::margin, theme::margin},
                                           {-theme::margin - theme::scrollbarWidth - 8, -theme::topBarHeight - theme::margin});
    Element* view = &scroll->go();
    Element* content = scroll->content.get();

    // Centred on the window, as the list was before it scrolled.
    const float centre = (theme::scrollbarWidth + 8) / 2;
    const float leftX = centre - (theme::catalogueButtonWidth / 2 + theme::margin);
    const float rightX = centre + theme::catalogueButtonWidth / 2 + theme::margin;
    w.BouttonUnitsPanelPart1 = buttonColumn(content, "BouttonUnitsPanelPart1", leftX);
    w.BouttonUnitsPanelPart2 = buttonColumn(content, "BouttonUnitsPanelPart2", rightX);
    w.BouttonLessonsPanelPart1 = buttonColumn(content, "BouttonLessonsPanelPart1", leftX);
    w.BouttonLessonsPanelPart2 = buttonColumn(content, "BouttonLessonsPanelPart2", rightX);

    Element* barElement = &kit::rightScrollbar(canvas, "CatalogueListScrollbar", -theme::topBarHeight / 2,
                                               -(theme::topBarHeight + 2 * theme::margin), scroll)
                               ->go();
    barElement->SetActive(false);

    auto* list = view->add<CatalogueList>();
    list->scroll = scroll;
    list->columns = {w.BouttonUnitsPanelPart1, w.BouttonUnitsPanelPart2, w.BouttonLessonsPanelPart1,
                     w.BouttonLessonsPanelPart2};
    list->bar = barElement;
}

Element* buttonTemplate(Element* parent, const std::string& name) {
    Element* e = box(parent, name, kCenter, {0, 0}, {theme::catalogueButtonWidth, theme::catalogueButtonHeight});
    fill(e, theme::catalogueButton);
    themedButton(e);
    label(e, "Label", "", theme::buttonFont, theme::barText, TextAnchor::MiddleLeft);  // the controller sets its size
    e->SetActive(false);
    return e;
}

// Keeps the shown entries of a row of controls centred on their parent, in their order and
// one step apart, so a question with fewer choices or pairs than places is not pushed to the
// left. It sits on an element that is always active, so it has started before any question.
class CentredRow : public ComponentOf<CentredRow> {
public:
    std::vector<Ref<Element>> items;
    float step = 0;
    Ref<StartApp> catalogue;  // a right-to-left pack reads the row from the right

    void Update() override {
        std::vector<Element*> shown;
        for (const auto& r : items)
            if (Element* e = r.get(); e && e->activeSelf()) shown.push_back(e);
        const float side = catalogue && catalogue->RightToLeft ? -1.f : 1.f;
        for (size_t i = 0; i < shown.size(); ++i)
            shown[i]->anchoredPosition.x = side * (float(i) - float(shown.size() - 1) / 2) * step;
    }
};

void centreRow(Element* holder, std::vector<Ref<Element>> items, float step, StartApp& w) {
    auto* row = holder->add<CentredRow>();
    row->items = std::move(items);
    row->step = step;
    row->catalogue = &w;
}

// A right-to-left pack gets its screens mirrored once the catalogue has been read: lists from
// the right, bars with their ends swapped ("Next" on the left), answers from the right. A
// left-to-right pack is left as built.
class ReadingDirection : public ComponentOf<ReadingDirection> {
public:
    Ref<StartApp> catalogue;
    std::vector<Ref<Element>> mirrored;
    std::vector<Ref<Text>> captions;

    void Update() override {
        if (applied_ || !catalogue || !catalogue->RightToLeft) return;
        applied_ = true;
        for (const auto& r : mirrored)
            if (Element* e = r.get()) kit::mirrorAcross(e);
        for (const auto& c : captions)
            if (Text* t = c.get()) t->text = kit::mirroredCaption(t->text);
    }

private:
    bool applied_ = false;
};

void mirrorChildren(ReadingDirection& d, Element* parent) {
    if (!parent) return;
    for (size_t i = 0; i < parent->childCount(); ++i) d.mirrored.emplace_back(parent->child(i));
}

// The rows of the question panels.
void buildQuestionRows(Element* holder, LessonHanderl& l, StartApp& w) {
    std::vector<Ref<Element>> pictures, firstRow, secondRow;
    for (auto& r : l.ChoosesImageComponnetArray) pictures.emplace_back(r.get() ? r->element() : nullptr);
    const size_t perRow = l.ConnectRawImageArray.size() / 2;
    for (size_t i = 0; i < l.ConnectRawImageArray.size(); ++i)
        (i < perRow ? firstRow : secondRow).emplace_back(l.ConnectRawImageArray[i]->element());
    centreRow(holder, l.ChoosesTextBTNArray, theme::choiceButtonWidth + 16, w);
    centreRow(holder, pictures, theme::pictureChoiceSize + 30, w);
    centreRow(holder, firstRow, theme::slotWidth + theme::slotSpacing, w);
    centreRow(holder, secondRow, theme::slotWidth + theme::slotSpacing, w);
}

// --- the catalogue canvas --------------------------------------------------------------------

void buildCatalogue(Element* canvas, StartApp& w) {
    fill(canvas, theme::background);

    Element* bar = kit::topStrip(canvas, "CatalogueTopBar", theme::topBarHeight, theme::bar);

    const float by = -theme::topBarHeight / 2;
    w.BackButton = button(bar, "BackButton", "< Back", {0, 1}, {theme::margin + 80, by}, {160, theme::barButtonHeight},
                          theme::barButton);
    w.BackButton_Units = button(bar, "BackButton_Units", "All units", {0, 1}, {theme::margin + 260, by},
                                {160, theme::barButtonHeight}, theme::barButton);
    w.ExitButton = button(bar, "ExitButton", "Exit", {1, 1}, {-theme::margin - 70, by}, {140, theme::barButtonHeight},
                          theme::exitButton);
    // Left of the exit button, on every catalogue screen and over the lesson.
    kit::backToMainButton(bar, 1, -theme::margin - 140 - 12 - 90);

    // Shown on the unit list; the unit name bar covers it once a unit is open.
    Element* title = box(bar, "CatalogueTitle", kTop, {0, by}, {theme::unitNameWidth, theme::barButtonHeight});
    textOn(title, "Choose a unit", theme::titleFont, theme::barText, TextAnchor::MiddleCenter);

    Element* nameBar = box(bar, "UnitNameLabel", kTop, {0, by}, {theme::unitNameWidth, theme::barButtonHeight});
    fill(nameBar, theme::bar);
    w.UnitNameLabel = nameBar;
    w.UnitNameText = label(nameBar, "UnitNameText", "", theme::titleFont, theme::barText);

    buildCatalogueList(canvas, w);

    // Where the unit buttons would be, when the catalogue cannot be read.
    Element* message = box(canvas, "CatalogueMessageText", kCenter, {0, -theme::topBarHeight / 2},
                           {theme::catalogueMessageWidth, 200});
    w.CatalogueMessageText = textOn(message, "", theme::noStepsFont, theme::mutedText, TextAnchor::MiddleCenter);
    message->SetActive(false);
    w.UnitsButtonTemplate = buttonTemplate(canvas, "UnitsButtonTemplate");
    w.LessonsButtonTemplate = buttonTemplate(canvas, "LessonsButtonTemplate");

    // The controllers' on-screen trace: a debugging aid, off unless someone turns it on.
    Element* trace = box(canvas, "TraceTXT", kBottomLeft, {8, 8}, {700, 300}, {0, 0});
    w.TraceTXT = textOn(trace, "", theme::traceFont, theme::trace, TextAnchor::LowerLeft);
    trace->SetActive(false);
}

// --- the lesson canvas -----------------------------------------------------------------------

void buildTitleBar(Element* canvas, LessonHanderl& l) {
    // As wide as the window: its ends keep to the window's sides.
    Element* bar = kit::topStrip(canvas, "LessonTitleBar", theme::lessonTitleBarHeight, theme::panel);
    const float y = -theme::lessonTitleBarHeight / 2;

    Element* name = box(bar, "LessonNameTextObject", {0, 1}, {theme::margin, y}, {760, 52}, {0, 0.5f});
    l.LessonNameTextObject = textOn(name, "", theme::titleFont, theme::headerText, TextAnchor::MiddleLeft);
    l.LessonNameTextObject->fontStyle = FontStyle::Bold;

    Element* counter = box(bar, "CurentStepText", {1, 1}, {-560, y}, {160, 52});
    l.CurentStepText = textOn(counter, "", theme::counterFont, theme::mutedText, TextAnchor::MiddleCenter);

    Element* toggle = box(bar, "AoutPToggleCom", {1, 1}, {-theme::margin - 100, y}, {200, 48});
    auto* box = fill(toggle, theme::toggleBox);
    auto* t = toggle->add<Toggle>();
    t->targetGraphic = box;
    // A visible frame, so the box reads as a box when it is off.
    Element* frame = toggle->addChild("CheckFrame");
    frame->place({0, 0.5f}, {24, 0}, {32, 32});
    fill(frame, theme::toggleFrame);
    Element* inner = frame->addChild("CheckInner");
    inner->stretch({3, 3}, {-3, -3});
    fill(inner, theme::toggleBox);
    Element* check = toggle->addChild("Checkmark");
    check->place({0, 0.5f}, {24, 0}, {20, 20});
    t->graphic = fill(check, theme::toggleCheck);
    Element* caption = toggle->addChild("Label");
    caption->stretch({48, 0}, {-4, 0});
    textOn(caption, "Auto-play", theme::barFont, theme::text, TextAnchor::MiddleLeft);
    t->SetIsOnWithoutNotify(true);  // auto-play is on when the scene starts
    t->onValueChanged.AddPersistentListener([&l](bool on) { l.SetAutoPlay(on); });
    l.AoutPToggleCom = t;

    Button* stop = button(bar, "StopingSoundPlayerButton", "Stop sound", {1, 1}, {-theme::margin - 320, y}, {180, 48},
                          theme::barButton);
    stop->onClick.AddPersistentListener([&l] { l.StopingSoundPlayer(); });
}

void buildStepArea(Element* step, Element* middle, LessonHanderl& l) {
    Element* header = box(step, "HeaderTextObject", kTop, {0, kHeaderCenter}, {960, theme::headerHeight});
    l.HeaderTextObject = textOn(header, "", theme::headerFont, theme::headerText, TextAnchor::MiddleCenter);
    l.HeaderTextObject->fontStyle = FontStyle::Bold;
    wrappingBestFit(l.HeaderTextObject.get(), theme::headerMinFont);

    // The picture hangs from the top of its band, so a taller picture takes the text's place.
    Element* picture = box(middle, "ImageContainer", kCenter, {0, kPictureTop},
                           {theme::pictureStartWidth, theme::pictureHeight}, kTop);
    picture->add<RawImage>()->color = theme::pictureFrame;
    picture->add<AspectRatioFitter>()->aspectMode = AspectRatioFitter::AspectMode::HeightControlsWidth;
    l.ImageContainer = picture;

    // The sub-text stands on the bottom of its band, so the enlarged label grows over the picture's place.
    Element* sub = box(middle, "ParegraphSubTextObject", kCenter, {0, kSubTextBottom},
                       {theme::subTextWidth, theme::subTextHeight}, kBottom);
    l.ParegraphSubTextObject = textOn(sub, "", theme::subTextFont, theme::text, TextAnchor::MiddleCenter);

    Element* noSteps = box(middle, "NoStepsTextObject", kCenter, {0, kPictureCenter}, {1100, 160});
    l.NoStepsTextObject = textOn(noSteps, "", theme::noStepsFont, theme::mutedText, TextAnchor::MiddleCenter);
    noSteps->SetActive(false);

    // Right and wrong case images, at the end of the header line.
    auto caseImage = [&](const char* name, const char* text, Color color) {
        Element* c = box(step, name, {1, 1}, {-theme::margin - 90, kHeaderCenter}, {180, 50});
        fill(c, color);
        label(c, "Label", text, theme::caseFont, theme::barText);
        c->SetActive(false);
        return c;
    };
    l.right_AnswersCaseImageObject = caseImage("right_AnswersCaseImageObject", "Right!", theme::rightCase);
    l.wrog_AnswersCaseImageObject = caseImage("wrog_AnswersCaseImageObject", "Try again", theme::wrongCase);
    Element* effect = step->addChild("right_wrong_SoundEffectGameObgict");
    effect->add<AudioSource>();
    l.right_wrong_SoundEffectGameObgict = effect;
}

// The answer strip under the text, as wide as the step area.
Element* strip(Element* step, const std::string& name) {
    return band(step, name, 0, kStripCenter, theme::questionStripHeight);
}
// The picture's band of the middle space, as wide as the step area.
Element* pictureBand(Element* middle, const std::string& name) {
    return band(middle, name, 0.5f, kPictureCenter, theme::pictureHeight);
}

void buildQuestionPanels(Element* step, Element* middle, LessonHanderl& l) {
    // True / false, in the strip under the text.
    Element* tf = strip(step, "TF_Panel");
    l.TrueButton = button(tf, "TrueButton", "True", kCenter, {-130, 0}, {220, 72}, theme::trueButton);
    l.FalseButton = button(tf, "FalseButton", "False", kCenter, {130, 0}, {220, 72}, theme::falseButton);
    tf->SetActive(false);
    l.TF_Panel = tf;

    // Text choices, in the strip; picture choices, in the picture's band.
    Element* mcq = strip(step, "MCQ_Panel");
    Element* mcqImages = pictureBand(middle, "MCQImgePanel");
    for (int i = 0; i < kChoiceButtonCount; ++i) {
        const std::string n = std::to_string(i + 1);
        const float x = (float(i) - 2.5f) * (theme::choiceButtonWidth + 16);
        // White, so that the choice colours the lesson player sets as button tints show as they are.
        Button* choice = button(mcq, "ChoosesTextBTNArray" + n, "", kCenter, {x, 0},
                                {theme::choiceButtonWidth, theme::choiceButtonHeight}, Color::white(),
                                theme::choiceText, theme::choiceFont);
        wrappingBestFit(choice->go().findInChildren<Text>(true), theme::choiceMinFont);
        choice->go().SetActive(false);
        l.ChoosesTextBTNArray.emplace_back(&choice->go());

        // A transparent button over each picture: hiding the picture hides its button, so an
        // unused position neither shows nor takes clicks; the button tints the picture.
        const float px = (float(i) - 2.5f) * (theme::pictureChoiceSize + 30);
        Element* pic = box(mcqImages, "ChoosesImageComponnetArray" + n, kCenter, {px, 0},
                           {theme::pictureChoiceSize, theme::pictureChoiceSize});
        auto* raw = pic->add<RawImage>();
        Element* hit = pic->addChild("ChoRawImageBTNsArray" + n);
        hit->stretch();
        fill(hit, Color::clear());
        auto* choiceButton = hit->add<Button>();
        choiceButton->targetGraphic = raw;
        pic->SetActive(false);
        l.ChoosesImageComponnetArray.emplace_back(raw);
        l.ChoRawImageBTNsArray.emplace_back(choiceButton);
    }
    mcq->SetActive(false);
    mcqImages->SetActive(false);
    l.MCQ_Panel = mcq;
    l.MCQImgePanel = mcqImages;

    // Completion: the answer field and its two buttons, centred as one row.
    Element* com = strip(step, "CompleteAnsPanel");
    Element* field = box(com, "CompleteInputTextField", kCenter, {-254, 0}, {600, 68});
    fill(field, theme::inputField);
    auto* input = field->add<InputField>();
    input->textComponent = label(field, "Text", "", theme::choiceFont, theme::text, TextAnchor::MiddleLeft);
    Text* hint =
        label(field, "Placeholder", "Type your answer", theme::choiceFont, theme::mutedText, TextAnchor::MiddleLeft);
    hint->fontStyle = FontStyle::Italic;
    input->placeholder = hint;
    l.CompleteInputTextField = input;
    l.ShowMyAnsweButton =
        button(com, "ShowMyAnsweButton", "Show answer", kCenter, {190, 0}, {240, 68}, theme::barButton);
    l.CheckMyAnsweButton = button(com, "CheckMyAnsweButton", "Check", kCenter, {446, 0}, {220, 68}, theme::trueButton);
    com->SetActive(false);
    l.CompleteAnsPanel = com;

    // Matching: two rows of five slots in the picture's band; each slot's label is a child of
    // its picture, so a slot reads, and is clicked, as one control.
    Element* match = pictureBand(middle, "ConnectMainPanel");
    const int perRow = kMatchingSlotCount / 2;
    for (int i = 0; i < kMatchingSlotCount; ++i) {
        const std::string n = std::to_string(i + 1);
        const int col = i % perRow;
        const float x = (float(col) - float(perRow - 1) / 2) * (theme::slotWidth + theme::slotSpacing);
        const float y = (i < perRow ? 1.f : -1.f) * (theme::slotHeight + theme::slotRowGap) / 2;
        Element* slot = box(match, "ConnectRawImageArray" + n, kCenter, {x, y}, {theme::slotWidth, theme::slotHeight});
        auto* raw = slot->add<RawImage>();
        slot->add<Button>();
        auto* outline = slot->add<Outline>();
        outline->effectColor = theme::outline;
        outline->effectDistance = {0, 0};  // hidden until the slot is picked
        Element* text = slot->addChild("ConnectTextArray" + n);
        text->stretch({8, 4}, {-8, -4});
        auto* t = textOn(text, "", theme::slotFont, theme::slotText, TextAnchor::MiddleCenter);
        wrappingBestFit(t, theme::slotMinFont);
        text->SetActive(false);
        slot->SetActive(false);
        l.ConnectRawImageArray.emplace_back(raw);
        l.ConnectTextArray.emplace_back(t);
    }
    // The lines are drawn after the slots, in the gap between the rows.
    Element* lines = match->addChild("AllLinesContainer");
    lines->stretch();
    for (int i = 0; i < kMatchingLineCount; ++i) {
        Element* line = lines->addChild("ConnectionLineContainer" + std::to_string(i + 1));
        line->stretch();
        auto* drawn = line->add<UILine>();
        drawn->color = theme::line;
        drawn->lineThickness = theme::lineThickness;
        // Between the facing sides of the two slots: a line runs between the rows, over no slot.
        line->add<LineConnector>()->attach = LineConnector::Attach::Edge;
        line->SetActive(false);
        l.ConnectionLineContainer.emplace_back(line);
    }
    lines->SetActive(false);
    l.AllLinesContainer = lines;
    match->SetActive(false);
    l.ConnectMainPanel = match;
}

void buildBoardsAndVideo(Element* middle, LessonHanderl& l, StartApp& w) {
    // Parking places of the two ends of every matching line not in use.
    Element* parking = pictureBand(middle, "ConnectLinesCanvas");
    l.DummyPoint0 = box(parking, "DummyPoint0", {0, 0}, {0, 0}, {1, 1});
    l.DummyPoint1 = box(parking, "DummyPoint1", {0, 0}, {1, 0}, {1, 1});
    w.ConnectLinesCanvas = parking;

    // The trace board, its titles and its repeat control show and hide with their container;
    // its background hides the step picture under the board.
    Element* boards = pictureBand(middle, "_TraceBoardControlerContaner");
    fill(boards, theme::lessonBackground);
    auto* board = boards->add<TraceBoardControler>();
    auto* maker = boards->add<InstantiateResources>();
    Element* holder = boards->addChild("parentObject");
    holder->stretch();
    maker->parentObject = holder;
    maker->PrefAppPath = "tracing/board";  // board n is tracing/board<n>.template.xml
    board->_InstantiateResources = maker;
    // Titels1 is a spare; the board's own title is Titels2 (currentBoardID 1).
    const char* titles[] = {"Letters", "Trace the circles in order"};
    for (int i = 0; i < 2; ++i) {
        Element* title = box(boards, "Titels" + std::to_string(i + 1), {0, 0.5f}, {theme::margin, 0},
                             {theme::traceTitleWidth, 120}, {0, 0.5f});
        Text* t = textOn(title, titles[i], theme::traceTitleFont, theme::headerText, TextAnchor::MiddleLeft);
        t->fontStyle = FontStyle::Bold;
        board->Titels.emplace_back(t);
    }
    board->RepeateButton = button(boards, "RepeateButton", "Start again", {1, 0.5f}, {-theme::margin - 110, 0},
                                  {220, theme::navButtonHeight}, theme::barButton);
    boards->SetActive(false);
    l._TraceBoardControlerContaner = boards;
    l._TraceBoardControler = board;
    w._TraceBoardControlerContaner = boards;

    // The video player's display and controls sit inside, so they show and hide with it.
    Element* video = box(middle, "VideoContanir", kCenter, {0, kPictureCenter}, {theme::videoWidth, theme::pictureHeight});
    video->add<RawImage>()->color = theme::videoPort;
    video->localScale = Vec3(0, 0, 0);
    l.VideoContanir = video;
    l.VideoPlayer = buildVideoPlayer(video);
    w.VideoContanir = video;
}

// Gaps of the arranged step, in reference pixels.
constexpr float kStackGap = 8;     // between the picture, the text and the picture choices
constexpr float kBesideGap = 48;   // between the picture and the matching slots

// The step picture at the largest size with its aspect ratio inside maxW x maxH.
void fitPicture(LessonHanderl& l, float maxW, float maxH) {
    Element* picture = l.ImageContainer.get();
    AspectRatioFitter* fitter = l.Image_ASpecRatFilterComp.get();
    if (!picture || !fitter || maxW <= 0 || maxH <= 0) return;
    const float ratio = fitter->aspectRatio > 0 ? fitter->aspectRatio : 1;
    if (ratio * maxH <= maxW) {
        fitter->aspectMode = AspectRatioFitter::AspectMode::HeightControlsWidth;
        picture->sizeDelta = {ratio * maxH, maxH};
    } else {
        fitter->aspectMode = AspectRatioFitter::AspectMode::WidthControlsHeight;
        picture->sizeDelta = {maxW, maxW / ratio};
    }
    fitter->apply();
}

// Shown entries of a row of slots, the widest of the two rows.
int shownPerRow(const LessonHanderl& l) {
    const size_t perRow = l.ConnectRawImageArray.size() / 2;
    int first = 0, second = 0;
    for (size_t i = 0; i < l.ConnectRawImageArray.size(); ++i)
        if (RawImage* r = l.ConnectRawImageArray[i].get(); r && r->go().activeSelf()) ++(i < perRow ? first : second);
    return std::max(first, second);
}

// Places the step picture, the text and a question panel that shares the picture's band, so
// that all of them are seen. Picture choices move down into the answer strip (free on their
// steps) with the text just above them, and the picture keeps the top, smaller; the matching
// slots keep the band with the picture at their left. Any other step gets the usual places.
void arrangeStep(LessonHanderl& l, Element* area, Element* middle, bool rightToLeft) {
    Element* picture = l.ImageContainer.get();
    Element* sub = l.ParegraphSubTextObject ? &l.ParegraphSubTextObject->go() : nullptr;
    Element* choices = l.MCQImgePanel.get();
    Element* match = l.ConnectMainPanel.get();
    if (!picture || !sub || !choices || !match) return;
    picture->anchoredPosition = {0, kPictureTop};
    sub->anchoredPosition = {0, kSubTextBottom};
    choices->anchoredPosition = {0, kPictureCenter};
    match->anchoredPosition = {0, kPictureCenter};
    if (!picture->activeSelf()) return;

    // The step block takes the window's height in the layout step, which has not run yet
    // when the lesson canvas has just been shown.
    if (auto* centring = area->get<VerticalLayoutGroup>()) centring->apply();
    const Vec2 space = middle->size();
    const bool text = sub->activeSelf();
    // Without a text the picture may take the text's place too, as on any step.
    const float tallest = l.OrignalPicHight + (text ? 0 : l.OrigianlSubTextHeight);
    if (choices->activeSelf()) {
        const float bottom = -space.y / 2 - theme::questionStripHeight;
        choices->anchoredPosition.y = bottom + theme::pictureChoiceSize / 2;
        float above = bottom + theme::pictureChoiceSize + kStackGap;
        if (text) {
            sub->anchoredPosition.y = above;
            above += sub->size().y + kStackGap;
        }
        fitPicture(l, space.x - 2 * theme::margin, std::min(tallest, kPictureTop - above));
    } else if (match->activeSelf()) {
        const int slots = shownPerRow(l);
        const float row = float(slots) * (theme::slotWidth + theme::slotSpacing) - theme::slotSpacing;
        fitPicture(l, space.x - 2 * theme::margin - row - kBesideGap, tallest);
        const float width = picture->size().x + kBesideGap + row;
        // Read from the right in a right-to-left pack: the picture first, then the slots.
        const float side = rightToLeft ? -1.f : 1.f;
        picture->anchoredPosition.x = side * (-width / 2 + picture->size().x / 2);
        match->anchoredPosition.x = side * (width / 2 - row / 2);
    }
}

void buildNavBar(Element* canvas, LessonHanderl& l, StartApp& w) {
    // As wide as the window, like the title bar; its buttons stay centred.
    Element* bar = canvas->addChild("NavBar");
    bar->anchorMin = {0, 0};
    bar->anchorMax = {1, 0};
    bar->pivot = kBottom;
    bar->anchoredPosition = {0, 0};
    bar->sizeDelta = {0, theme::navBarHeight};
    fill(bar, theme::panel);
    const Vec2 size{theme::navButtonWidth, theme::navButtonHeight};
    const float step = theme::navButtonWidth + 12;
    auto at = [&](int slot) { return Vec2{float(slot) * step, 0}; };
    w.PrevLessonButton =
        button(bar, "PrevLessonButton", "Previous lesson", kCenter, at(-3), size, theme::lessonSwitchButton);
    l.PrevParagraphButton = button(bar, "PrevParagraphButton", "<< Paragraph", kCenter, at(-2), size, theme::navButton,
                                   theme::navButtonText);
    l.PrevButton =
        button(bar, "PrevButton", "< Previous", kCenter, at(-1), size, theme::navButton, theme::navButtonText);
    Button* repeat = button(bar, "RepeateParagraphButton", "Repeat", kCenter, at(0), size, theme::barButton);
    repeat->onClick.AddPersistentListener([&l] { l.RepeateParagraph(); });
    l.NextButton = button(bar, "NextButton", "Next >", kCenter, at(1), size, theme::navButton, theme::navButtonText);
    l.NextParagraphButton = button(bar, "NextParagraphButton", "Paragraph >>", kCenter, at(2), size, theme::navButton,
                                   theme::navButtonText);
    w.NextLessonButton =
        button(bar, "NextLessonButton", "Next lesson", kCenter, at(3), size, theme::lessonSwitchButton);
}

// The full-screen view of the step picture: the picture opens it, a click on it closes it.
void buildFullScreen(Element* canvas, LessonHanderl& l) {
    Element* full = canvas->addChild("ImageContainer_FullScreen");
    full->stretch({theme::margin, theme::margin}, {-theme::margin, -theme::margin});
    full->add<RawImage>()->color = theme::fullScreenPicture;
    full->add<AspectRatioFitter>()->aspectMode = AspectRatioFitter::AspectMode::FitInParent;
    Element* self = full;
    full->add<Button>()->onClick.AddPersistentListener([self] { self->SetActive(false); });
    full->SetActive(false);
    l.ImageContainer_FullScreen = full;

    l.ImageContainer->add<Button>()->onClick.AddPersistentListener([self] { self->SetActive(true); });
}

}  // namespace

void buildInterActiveScene(Scene& scene, int number) {
    Element* catalogue = scene.create("MainAppCanvas");
    catalogue->add<ScreenDim>();
    // Drawn over the catalogue, below its bar.
    Element* lesson = scene.create("LessonCanavas");
    lesson->stretch({0, 0}, {0, -theme::topBarHeight});

    // The lesson player (with its narration player and source) is made before the catalogue
    // controller, so it starts first: a launch needs it linked to the catalogue.
    lesson->add<AudioSource>();
    auto* player = lesson->add<LessonHanderl>();
    auto* narration = lesson->add<SoundPlayer>();
    auto* app = catalogue->add<StartApp>();
    app->XmlFolder = interActiveXmlFolder(number);
    app->LessonCanavas = lesson;

    buildCatalogue(catalogue, *app);
    fill(lesson, theme::lessonBackground);
    narration->TraceTXT = app->TraceTXT;
    player->MainAppCanvas = catalogue;
    player->TraceTXT = app->TraceTXT;

    buildTitleBar(lesson, *player);
    Element* area = lesson->addChild("StepArea");
    area->stretch({0, theme::navBarHeight}, {0, -theme::lessonTitleBarHeight});
    auto* centring = area->add<VerticalLayoutGroup>();
    centring->childAlignment = TextAnchor::MiddleCenter;
    centring->childForceExpandHeight = false;
    Element* step = area->addChild("StepBlock");
    step->place(kCenter, {0, 0}, {Canvas::referenceResolution.x, kReferenceStepHeight});
    auto* limit = step->add<LayoutElement>();
    limit->minHeight = 0;  // as high as the area when that is lower
    limit->preferredHeight = theme::stepBlockMaxHeight;
    limit->flexibleHeight = 0;
    Element* middle = step->addChild("StepMiddle");
    middle->stretch({0, kMiddleBottom}, {0, -kMiddleTop});
    buildStepArea(step, middle, *player);
    buildQuestionPanels(step, middle, *player);
    buildBoardsAndVideo(middle, *player, *app);
    buildNavBar(lesson, *player, *app);
    buildFullScreen(lesson, *player);
    Element* rows = scene.create("QuestionRows");
    buildQuestionRows(rows, *player, *app);
    player->onStepPresented.AddPersistentListener(
        [player, area, middle, app] { arrangeStep(*player, area, middle, app->RightToLeft); });

    auto* direction = rows->add<ReadingDirection>();
    direction->catalogue = app;
    mirrorChildren(*direction, catalogue->find("CatalogueTopBar"));
    for (const char* name : {"CatalogueListView", "CatalogueListScrollbar", "BouttonUnitsPanelPart1",
                             "BouttonUnitsPanelPart2", "BouttonLessonsPanelPart1", "BouttonLessonsPanelPart2",
                             "right_AnswersCaseImageObject", "wrog_AnswersCaseImageObject"})
        if (Element* e = scene.find(name, true)) direction->mirrored.emplace_back(e);
    for (const char* name : {"LessonTitleBar", "AoutPToggleCom", "NavBar", "TF_Panel", "CompleteAnsPanel",
                             "_TraceBoardControlerContaner"})
        mirrorChildren(*direction, scene.find(name, true));
    for (const char* name : {"BackButton", "NavBar"})
        if (Element* e = scene.find(name, true))
            for (Text* t : e->findAllInChildren<Text>(true)) direction->captions.emplace_back(t);
    app->ConnectMainPanel = player->ConnectMainPanel;

    // The drawing board lies over everything, so its root is made last; its pen button sits
    // on the lesson canvas, at the top left under the title bar, beside the header.
    Button* pen = drawingPenButton(lesson, buildDrawingOverlay(scene), {0, 1},
                     {theme::margin + theme::drawPenWidth / 2, -(theme::lessonTitleBarHeight + 8 + theme::drawPenHeight / 2)});
    // Right to left it sits at the top right, where the answer signs leave room.
    direction->mirrored.emplace_back(&pen->go());
}

}  // namespace cb
