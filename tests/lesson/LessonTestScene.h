/*
 * Builds a complete lesson screen in code, so that a test can drive the lesson player without
 * scene files, a window or real time. SetUp makes the engine and the in-memory resources, then
 * build creates the elements, hands each to the player's field and runs one frame to start them. A
 * test then adds clips and pictures, calls start with a generated document and steps the engine
 * with runFrames or runUntil. The log, the random source and the resource provider are global, so
 * SetUp sets them afresh and TearDown clears the last two. The XML builders and the scripted
 * random source supply predictable input.
 */
#pragma once
// A small lesson screen for the lesson player's tests: every wired element named after its
// field, a headless engine at a fixed step, and resources from memory.

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "lesson/LessonHanderl.h"
#include "media/SoundPlayer.h"
#include "platform/backends/headless/HeadlessBackend.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/media/MediaSystem.h"
#include "platform/resources/MemoryProvider.h"
#include "platform/resources/Resources.h"
#include "platform/resources/Texture.h"
#include "platform/scene/Engine.h"
#include "platform/text/Xml.h"
#include "platform/ui/Image.h"
#include "platform/ui/LineConnector.h"
#include "platform/ui/Outline.h"
#include "platform/ui/UILine.h"
#include "platform/ui/UiSystem.h"

namespace cb::testing {

// One step of a paragraph in a generated lesson document.
struct StepDef {
    // The text stands first so that a step can be written as {"1.1"} alone, which leaves the
    // answer and the animation at their defaults.
    std::string text;
    std::string ans = "x";
    std::string animation = "none";
};
// A step's number is its position in steps: steps[0] is written as Text1, TextAnimation1 and Ans1.
struct ParagraphDef {
    std::string type = "NRL";
    std::string header = "Header";
    std::vector<StepDef> steps;
};

// Escapes in one pass over the input, so an ampersand it has just written is not escaped again:
// R&D becomes R&amp;D. Quotes stay as they are, because lessonXml puts values between tags and not
// in attributes.
inline std::string xmlEscape(const std::string& s) {
    std::string out;
    for (char c : s) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            default: out += c;
        }
    }
    return out;
}

// Writes the steps as flat, numbered siblings inside their paragraph, not as nested elements. A
// paragraph without steps keeps its type, header, animation and answer flag, and an empty list
// gives a Lesson root with no paragraphs.
inline std::string lessonXml(const std::vector<ParagraphDef>& paragraphs) {
    std::string x = "<Lesson>\n";
    for (const auto& p : paragraphs) {
        x += "<Paragraph><Type>" + xmlEscape(p.type) + "</Type><Header>" + xmlEscape(p.header) +
             "</Header><HeaderAnimation>none</HeaderAnimation><CulculateAns>no</CulculateAns>";
        for (size_t i = 0; i < p.steps.size(); ++i) {
            std::string n = std::to_string(i + 1);
            x += "<Text" + n + ">" + xmlEscape(p.steps[i].text) + "</Text" + n + "><TextAnimation" + n + ">" +
                 xmlEscape(p.steps[i].animation) + "</TextAnimation" + n + "><Ans" + n + ">" +
                 xmlEscape(p.steps[i].ans) + "</Ans" + n + ">";
        }
        x += "</Paragraph>\n";
    }
    return x + "</Lesson>\n";
}

// Paragraphs of NRL steps with these step counts; step texts "p.s".
inline std::vector<ParagraphDef> normalParagraphs(const std::vector<int>& counts) {
    // Counts {2, 1} give "Header 1" with steps 1.1 and 1.2, then "Header 2" with step 2.1. A count
    // of 0 gives a paragraph with a header and no steps.
    std::vector<ParagraphDef> out;
    for (size_t p = 0; p < counts.size(); ++p) {
        ParagraphDef ps;
        ps.header = "Header " + std::to_string(p + 1);
        for (int s = 0; s < counts[p]; ++s) ps.steps.push_back({std::to_string(p + 1) + "." + std::to_string(s + 1)});
        out.push_back(ps);
    }
    return out;
}

class LessonTestScene : public ::testing::Test {
protected:
    static constexpr int kChoiceButtons = 4;  // text-choice buttons, and as many picture displays
    // Six slots make two rows of three, and kLines gives one line for each column.
    static constexpr int kConnectSlots = 6;
    static constexpr int kLines = 3;
    // The scene's counts; a derived fixture may change them in its constructor.
    int textChoiceButtons = kChoiceButtons;
    // build reads these counts while it creates the elements, before it calls configure, so a
    // change made in configure adds or removes nothing.
    int pictureDisplays = kChoiceButtons;
    int connectSlots = kConnectSlots;
    int lineCount = kLines;

    // The order matters: the engine must exist before the systems are installed into it, and the
    // provider must be in place before build, whose last step runs the first frame.
    void SetUp() override {
        Log::setStderr(false);
        enginePtr = std::make_unique<Engine>(std::make_unique<HeadlessBackend>(fps));
        // Cleared after the engine is made, so that tests comparing log lines don't see any
        // written during its construction.
        Log::clear();
        // Drops a scripted source before seeding, so that draws come from the seeded generator and
        // repeat from run to run.
        Random::setSource(nullptr);
        Random::seed(1);
        installUiSystems(engine());
        installMediaSystems(engine());
        provider = std::make_shared<MemoryProvider>();
        // The fixture and Resources hold the same provider, so clips and pictures that a test adds
        // later through addClip and addPicture can be found.
        Resources::setProvider(provider);
        build();
    }
    // Destroys the scene first, while the resources and the random source are still in place for
    // whatever its components do on the way out. The player, sound and source pointers must not be
    // used after this.
    void TearDown() override {
        enginePtr.reset();
        Random::setSource(nullptr);
        Resources::setProvider(nullptr);
    }
    // Auto-play off, as if the learner had switched the toggle off.
    void autoPlayOff() { player->AoutPToggleCom->setIsOn(false); }
    // Runs frames until pred holds (at most limit frames); returns the frames run, or -1.
    template <class P>
    int runUntil(P pred, int limit) {
        // The frame runs before the check, so a condition that already holds returns 1, not 0. A
        // limit of 0 runs no frame and returns -1.
        for (int i = 1; i <= limit; ++i) {
            engine().frame();
            if (pred()) return i;
        }
        return -1;
    }

    // Returns the component, not the element, so the result can go straight into a player field; a
    // caller that needs the element takes it with go().
    template <class T>
    static T* named(Element* parent, const std::string& name, Vec2 size = {100, 40}) {
        Element* e = parent->addChild(name);
        e->sizeDelta = size;
        return e->add<T>();
    }
    // Puts an Image on the same element as the Button, as build also does for the toggle and the
    // input field.
    static Button* button(Element* parent, const std::string& name) {
        Element* e = parent->addChild(name);
        e->add<Image>();
        return e->add<Button>();
    }

    // Override to change settings before the scene starts.
    virtual void configure() {}

    // Every field is wired before the frame at the end, because that frame starts the components
    // and they may read their fields then.
    void build() {
        Element* canvas = engine().scene().create("LessonCanavas");
        player = canvas->add<LessonHanderl>();
        sound = canvas->add<SoundPlayer>();
        source = canvas->add<AudioSource>();
        // All three folders share one root, the same "xml" that lessonPath writes, so pictures,
        // videos and sounds are looked up where the helpers register them.
        player->ImageFolderName = player->VideoFolderName = player->SoundFolderName = "xml";

        player->LessonNameTextObject = named<Text>(canvas, "LessonNameTextObject");
        player->CurentStepText = named<Text>(canvas, "CurentStepText");
        player->HeaderTextObject = named<Text>(canvas, "HeaderTextObject", {1000, 60});
        player->ParegraphSubTextObject = named<Text>(canvas, "ParegraphSubTextObject", {1000, 200});
        player->NoStepsTextObject = named<Text>(canvas, "NoStepsTextObject", {600, 60});
        Element* pic = canvas->addChild("ImageContainer");
        pic->sizeDelta = {800, 400};
        pic->add<RawImage>();
        pic->add<AspectRatioFitter>();
        player->ImageContainer = pic;
        Element* full = canvas->addChild("ImageContainer_FullScreen");
        full->add<RawImage>();
        full->add<AspectRatioFitter>();
        player->ImageContainer_FullScreen = full;

        player->NextButton = button(canvas, "NextButton");
        player->PrevButton = button(canvas, "PrevButton");
        player->NextParagraphButton = button(canvas, "NextParagraphButton");
        player->PrevParagraphButton = button(canvas, "PrevParagraphButton");
        Element* toggle = canvas->addChild("AoutPToggleCom");
        toggle->add<Image>();
        player->AoutPToggleCom = toggle->add<Toggle>();
        // Passes each change of the toggle on to the player. The lambda holds the fixture's
        // pointer, which stays valid because TearDown destroys the engine before the fixture goes.
        player->AoutPToggleCom->onValueChanged.AddPersistentListener([this](bool on) { player->SetAutoPlay(on); });

        Element* tf = canvas->addChild("TF_Panel");
        player->TF_Panel = tf;
        player->TrueButton = button(tf, "TrueButton");
        player->FalseButton = button(tf, "FalseButton");

        Element* mcq = canvas->addChild("MCQ_Panel");
        player->MCQ_Panel = mcq;
        // A sibling of MCQ_Panel, not its child, so that picture choices can be shown while the
        // text choices are hidden.
        Element* mcqImg = canvas->addChild("MCQImgePanel");
        player->MCQImgePanel = mcqImg;
        // Element names count from 1 but the array from 0: ChoosesTextBTNArray1 is at index 0. The
        // array holds the elements, so users fetch the Button from them.
        for (int i = 1; i <= textChoiceButtons; ++i) {
            Button* b = button(mcq, "ChoosesTextBTNArray" + std::to_string(i));
            named<Text>(&b->go(), "Label");
            player->ChoosesTextBTNArray.push_back(&b->go());
        }
        // The picture and its button sit on one element and go into the two arrays together, so
        // the same index in both means the same choice.
        for (int i = 1; i <= pictureDisplays; ++i) {
            Element* img = mcqImg->addChild("ChoosesImageComponnetArray" + std::to_string(i));
            player->ChoosesImageComponnetArray.push_back(img->add<RawImage>());
            player->ChoRawImageBTNsArray.push_back(img->add<Button>());
        }

        Element* com = canvas->addChild("CompleteAnsPanel");
        player->CompleteAnsPanel = com;
        Element* field = com->addChild("CompleteInputTextField");
        field->add<Image>();
        player->CompleteInputTextField = field->add<InputField>();
        player->ShowMyAnsweButton = button(com, "ShowMyAnsweButton");
        player->CheckMyAnsweButton = button(com, "CheckMyAnsweButton");

        Element* connect = canvas->addChild("ConnectMainPanel");
        player->ConnectMainPanel = connect;
        for (int i = 1; i <= connectSlots; ++i) {
            // Two rows: slots 1 to connectSlots/2 above, the rest below, as in the scene.
            Element* slot = connect->addChild("ConnectRawImageArray" + std::to_string(i));
            // With six slots perRow is 3: slot 1 lies at (0, 100), slot 3 at (300, 100), slot 4 at
            // (0, -100) and slot 6 at (300, -100). The count must be even for full rows, and at
            // least 2 because perRow is a divisor.
            const int perRow = connectSlots / 2;
            slot->place({0.5f, 0.5f}, {float((i - 1) % perRow) * 150.f, i <= perRow ? 100.f : -100.f}, {120, 120});
            player->ConnectRawImageArray.push_back(slot->add<RawImage>());
            slot->add<Button>();
            slot->add<Outline>();
            // The label is a child of its slot, so the slot reads and is clicked as one control.
            player->ConnectTextArray.push_back(named<Text>(slot, "ConnectTextArray" + std::to_string(i)));
        }
        Element* lines = canvas->addChild("AllLinesContainer");
        player->AllLinesContainer = lines;
        // The drawn line and its connector share one element, so hiding the element hides the line
        // while its endpoints can still be changed.
        for (int i = 1; i <= lineCount; ++i) {
            Element* line = lines->addChild("ConnectionLineContainer" + std::to_string(i));
            line->add<UILine>();
            line->add<LineConnector>();
            player->ConnectionLineContainer.push_back(line);
        }
        // Lines that join no slots are parked on these two points; expectQuestionElementsReset
        // looks for exactly these elements as endpoints.
        player->DummyPoint0 = canvas->addChild("DummyPoint0");
        player->DummyPoint1 = canvas->addChild("DummyPoint1");
        player->right_AnswersCaseImageObject = canvas->addChild("right_AnswersCaseImageObject");
        player->wrog_AnswersCaseImageObject = canvas->addChild("wrog_AnswersCaseImageObject");
        Element* fx = canvas->addChild("right_wrong_SoundEffectGameObgict");
        fx->add<AudioSource>();
        player->right_wrong_SoundEffectGameObgict = fx;
        player->_TraceBoardControlerContaner = canvas->addChild("_TraceBoardControlerContaner");
        // Switched off before the first frame, so it is not active when the scene starts.
        player->_TraceBoardControlerContaner->SetActive(false);
        player->VideoContanir = canvas->addChild("VideoContanir");

        // Runs with every field wired but nothing started, so an override can reach the player and
        // its elements, and its settings are there for the first frame.
        configure();
        engine().frame();  // starts
    }

    // A count of 0 or less runs nothing.
    void runFrames(int n) {
        for (int i = 0; i < n; ++i) engine().frame();
    }
    // Opens the navigation gate.
    void openGate() { runFrames(player->NumberofFrameWaitttingAfterNextParagraph); }

    // Starts a lesson of unit 2, lesson 3 from the given document text.
    void start(const std::string& xml, std::string lessonName = "Lesson", std::string unitName = "Unit") {
        // Parses the text here, so a malformed document fails with its own XML in the message.
        auto doc = XmlDocument::parse(xml);
        // A failed assertion returns from start only. The test is marked as failed but carries on,
        // with no lesson started.
        ASSERT_TRUE(doc) << xml;
        // These two numbers must match the unit2/lesson3 folder in lessonPath, or the player would
        // look for its files in a different place from where the test put them.
        player->UnitID = 2;
        player->lessonID = 3;
        player->LessonName = std::move(lessonName);
        player->StrartLesson(doc, std::move(unitName));
    }
    void start(const std::vector<ParagraphDef>& paragraphs) { start(lessonXml(paragraphs)); }

    // The leaf comes without an extension: addPicture("P_3_1", 8, 8) registers
    // xml/units/unit2/lesson3/P_3_1.png, and addClip adds .wav in the same way.
    static std::string lessonPath(const std::string& leaf) { return "xml/units/unit2/lesson3/" + leaf; }
    void addClip(const std::string& leaf, double seconds) { provider->addAudioClip(lessonPath(leaf) + ".wav", seconds); }
    void addPicture(const std::string& leaf, int w, int h) { provider->addTexture(lessonPath(leaf) + ".png", w, h); }

    // Debug lines written since the last clear that start with prefix.
    static std::vector<std::string> linesStartingWith(const std::string& prefix) {
        // Searching backwards from position 0 can match only at the start of the line, which makes
        // it a prefix test. The result keeps the log's order, and an empty prefix returns every
        // line.
        std::vector<std::string> out;
        for (auto& l : Log::lines())
            if (l.rfind(prefix, 0) == 0) out.push_back(l);
        return out;
    }
    // Needs the whole line to be equal; linesStartingWith is the one for partial matches.
    static bool logged(const std::string& line) {
        for (auto& l : Log::lines())
            if (l == line) return true;
        return false;
    }

    // Leaves every question element in a used state, as the steps of every kind leave them.
    void useEveryQuestionElement() {
        // Use this before hiding the question elements and checking them with
        // expectQuestionElementsReset. Without it the check could pass merely because the elements
        // had not been used yet.
        for (const Ref<Element>* panel : {&player->TF_Panel, &player->MCQ_Panel, &player->MCQImgePanel,
                                          &player->CompleteAnsPanel, &player->ConnectMainPanel,
                                          &player->AllLinesContainer})
            (*panel)->SetActive(true);
        for (auto& d : player->ChoosesImageComponnetArray) d->go().SetActive(true);
        for (auto& b : player->ChoosesTextBTNArray) {
            b->SetActive(true);
            b->get<Button>()->colors.normalColor = Color::red();
        }
        // 64 bytes are 4 x 4 pixels of four bytes each. All slots share the one texture, since the
        // check only asks whether a slot still has a picture.
        auto tex = std::make_shared<Texture>(4, 4, std::vector<uint8_t>(64, 255));
        for (auto& r : player->ConnectRawImageArray) {
            r->go().SetActive(true);
            r->texture = tex;
            r->go().get<Outline>()->effectDistance = {6, -6};
            r->go().get<Button>()->colors.pressedColor = Color::blue();
        }
        for (auto& t : player->ConnectTextArray) t->go().SetActive(true);
        for (auto& l : player->ConnectionLineContainer) l->SetActive(true);
        // The ids themselves don't matter; the lists only have to hold something, because the
        // reset is checked by their being empty.
        player->ConnectCleckidID = {1};
        player->ConnectCleckidIDOrigianlID = {2};
        player->ComplteConnectCleckidIDOrigianlID = {3, 4};
        player->right_AnswersCaseImageObject->SetActive(true);
        player->wrog_AnswersCaseImageObject->SetActive(true);
        // The video container is hidden by a zero scale instead of by deactivation, so its used
        // state is full size.
        player->VideoContanir->localScale = {1, 1, 1};
        // Ties each line to the first and last slots, away from the dummy points. With lines in
        // the scene, there must be at least one slot.
        for (auto& l : player->ConnectionLineContainer)
            l->get<LineConnector>()->setEndpoints(&player->ConnectRawImageArray[0]->go(),
                                                  &player->ConnectRawImageArray.back()->go());
    }
    // What hideAllQestionsElelments leaves: every panel, choice, slot, line and case image
    // hidden, colours and pictures reset, lines parked, nothing picked.
    void expectQuestionElementsReset() {
        // Uses EXPECT throughout, so one run reports every element left over, not just the first.
        for (const Ref<Element>* panel : {&player->TF_Panel, &player->MCQ_Panel, &player->MCQImgePanel,
                                          &player->CompleteAnsPanel, &player->ConnectMainPanel,
                                          &player->AllLinesContainer})
            EXPECT_FALSE((*panel)->activeSelf()) << (*panel)->name;
        for (auto& d : player->ChoosesImageComponnetArray) EXPECT_FALSE(d->go().activeSelf()) << d->go().name;
        for (auto& b : player->ChoosesTextBTNArray) {
            EXPECT_FALSE(b->activeSelf());
            // Normal, highlighted and pressed must all hold the player's default colour, while
            // disabled must still have the value of a fresh ColorBlock.
            const ColorBlock& c = b->get<Button>()->colors;
            EXPECT_EQ(c.normalColor, player->DefColorChosesTEXT_BUTON);
            EXPECT_EQ(c.highlightedColor, player->DefColorChosesTEXT_BUTON);
            EXPECT_EQ(c.pressedColor, player->DefColorChosesTEXT_BUTON);
            EXPECT_EQ(c.disabledColor, ColorBlock().disabledColor);
        }
        for (auto& r : player->ConnectRawImageArray) {
            EXPECT_FALSE(r->go().activeSelf());
            EXPECT_FALSE(r->texture);
            EXPECT_EQ(r->go().get<Outline>()->effectDistance, Vec2(0, 0));
            EXPECT_EQ(r->go().get<Button>()->colors.pressedColor, player->ImageConnectColoer);
        }
        for (auto& t : player->ConnectTextArray) EXPECT_FALSE(t->go().activeSelf());
        for (auto& l : player->ConnectionLineContainer) EXPECT_FALSE(l->activeSelf());
        EXPECT_TRUE(player->ConnectCleckidID.empty());
        EXPECT_TRUE(player->ConnectCleckidIDOrigianlID.empty());
        EXPECT_TRUE(player->ComplteConnectCleckidIDOrigianlID.empty());
        EXPECT_FALSE(player->right_AnswersCaseImageObject->activeSelf());
        EXPECT_FALSE(player->wrog_AnswersCaseImageObject->activeSelf());
        EXPECT_EQ(player->VideoContanir->localScale, Vec3(0, 0, 0));
        for (auto& l : player->ConnectionLineContainer) {
            const LineConnector* c = l->get<LineConnector>();
            // Compares the elements by address, so another element at the same place would not
            // pass.
            EXPECT_EQ(c->endpoints[0].get(), player->DummyPoint0.get());
            EXPECT_EQ(c->endpoints[1].get(), player->DummyPoint1.get());
        }
    }

    Text& label(const Ref<Text>& t) { return *t; }
    Element& pictureElement() { return *player->ImageContainer; }
    Element& subTextElement() { return player->ParegraphSubTextObject->go(); }

    // Frames a second of the headless clock; a derived fixture may change it in its constructor.
    int fps = 60;
    // Owns the scene and, through it, the components that player, sound and source point to.
    std::unique_ptr<Engine> enginePtr;
    Engine& engine() { return *enginePtr; }
    std::shared_ptr<MemoryProvider> provider;
    // These three are borrowed pointers, set in build and null before it.
    LessonHanderl* player = nullptr;
    SoundPlayer* sound = nullptr;
    AudioSource* source = nullptr;
};

// Scripts Random::Range; each call takes the next value (Random clamps it into range).
class ScriptedRandom {
public:
    // The source captures this object's address, so the object must stay where it is and alive
    // while random numbers are drawn. Script {2} gives 2 and then the low bound on every later
    // call. Code that redraws repeats therefore needs its full script, as the same low number
    // again would not end its loop.
    explicit ScriptedRandom(std::deque<int> values) : values_(std::move(values)) {
        Random::setSource([this](int lo, int) {
            if (values_.empty()) return lo;
            int v = values_.front();
            values_.pop_front();
            return v;
        });
    }
    // Puts the normal generator back, so that the script ends with the scope that declared it.
    ~ScriptedRandom() { Random::setSource(nullptr); }

private:
    std::deque<int> values_;
};

}  // namespace cb::testing
