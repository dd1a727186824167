/*
 * Assembles two media player interfaces in code: an element tree, the controls on it and the
 * player component whose fields point at those controls. In the audio builder the buttons, slider
 * and toggle are handed to the player as fields and get no listeners here. In the video builder
 * the listeners are attached on the spot and call the player directly. Positions are offsets from
 * the centre of the bar or row that holds the controls, worked out from the widths.
 */
#include "scenes/MediaControls.h"

#include "media/AudioPlayer.h"
#include "media/VideoPlayerCont.h"
#include "platform/media/VideoPlayer.h"
#include "platform/ui/EventTrigger.h"
#include "platform/media/AudioSource.h"
#include "platform/ui/RawImage.h"
#include "scenes/SceneKit.h"
#include "scenes/Theme.h"

namespace cb {

using namespace kit;

namespace {
constexpr Vec2 kBottom{0.5f, 0};
constexpr float kBarWidth = 960;
constexpr Vec2 kButton{72, 56};

// Captions stay on one line at any screen size: a small phone rounds the font up.
Button* oneLine(Button* b) {
    // The caption sits on a child of the button, so the search goes down the tree; a button
    // without a text passes through unchanged.
    if (Text* t = b->go().findInChildren<Text>(true)) t->horizontalOverflow = HorizontalWrapMode::Overflow;
    return b;
}

// The x is the button's centre measured from the bar's middle. Neighbours are 80 apart and 72
// wide, which leaves gaps of 8.
Button* mediaButton(Element* bar, const std::string& name, const std::string& caption, float x) {
    return oneLine(button(bar, name, caption, kCenter, {x, 0}, kButton, theme::mediaButton, theme::mediaButtonText,
                          theme::mediaFont));
}
}  // namespace

AudioPlayer* buildAudioPlayer(Element* parent, const std::string& name) {
    Element* holder = parent->addChild(name);
    holder->stretch();
    holder->add<AudioSource>();
    auto* p = holder->add<AudioPlayer>();
    p->TestSound = false;

    // The title panel and the controls share one row at the bottom, centred together.
    const float titleWidth = 200, gap = 4;
    // Left edge of the whole group, measured from the screen's middle: -(200 + 4 + 960) / 2 =
    // -582. The title then spans -582 to -382 and the bar -378 to 582.
    const float left = -(titleWidth + gap + kBarWidth) / 2;
    Element* bar = box(holder, "ContorllerCopntainer", kBottom, {left + titleWidth + gap + kBarWidth / 2, 8},
                       {kBarWidth, theme::mediaBarHeight}, kBottom);
    fill(bar, theme::mediaBar);
    p->PrevBTN = mediaButton(bar, "PrevBTN", "|<", -430);
    p->PlayBTN = mediaButton(bar, "PlayBTN", "Play", -350);
    // Pause takes the same spot as Play, so one of the two has to be inactive; the row starts out
    // showing Play.
    p->PauseBTN = mediaButton(bar, "PauseBTN", "Pause", -350);
    p->PauseBTN->go().SetActive(false);
    p->StopBTN = mediaButton(bar, "StopBTN", "Stop", -270);
    p->ReapetBTN = mediaButton(bar, "ReapetBTN", "Again", -190);
    p->NextBTN = mediaButton(bar, "NextBTN", ">|", -110);
    // Covers -55 to 275, between the last button, which ends at -74, and the toggle, which starts
    // at 290. The loading sign repeats this centre and width, so move them together.
    p->TimeSlider = slider(bar, "TimeSlider", kCenter, {110, 0}, {330, 28});
    p->IsAutoPlay = toggle(bar, "IsAutoPlay", "Auto-play", kCenter, {375, 0}, {170, 48});

    // Over the slider while a web sound is on its way.
    Element* loading = box(bar, "LoadingSign", kCenter, {110, 0}, {330, 44});
    loading->add<RawImage>()->color = theme::loadingSign;
    label(loading, "Label", "Loading...", theme::mediaFont, theme::barText);
    p->LoadingSign = loading->get<RawImage>();
    // Hidden only after its label is built and its image is stored in the player.
    loading->SetActive(false);

    Element* title =
        box(holder, "TitlePanel", kBottom, {left + titleWidth / 2, 8}, {titleWidth, theme::mediaBarHeight}, kBottom);
    fill(title, theme::mediaBar);
    p->SoundNameLable = label(title, "SoundNameLable", "", theme::mediaFont, theme::barText);
    p->ContorllerCopntainer = bar;
    p->TitlePanel = title;
    return p;
}

VideoPlayerCont* buildVideoPlayer(Element* container) {
    // Each wired component on an element named after its field.
    Element* holder = container->addChild("VideoPlayer");
    holder->stretch();
    auto* v = holder->add<VideoPlayerCont>();
    Element* decoder = holder->addChild("Video_Player");
    decoder->stretch();
    v->Video_Player = decoder->add<VideoPlayer>();
    Element* sound = holder->addChild("Audio_Source");
    sound->stretch();
    v->Audio_Source = sound->add<AudioSource>();
    v->hideOnEnd = false;
    v->IsLoop = false;

    // The container must already have its size when this runs: the layout is computed once from it
    // and does not follow later changes.
    const Vec2 size = container->sizeDelta;  // placed at a point of its parent, so this is its size
    // The 6 is the gap between display and controls. A container 330 high leaves 330 - 48 - 6 =
    // 276, so the display is 368 x 276.
    const float portHeight = size.y - kVideoControlsHeight - 6;
    Element* port = box(holder, "Video_Port", {0.5f, 1}, {0, 0}, {portHeight * 4 / 3, portHeight}, {0.5f, 1});
    port->add<RawImage>()->color = Color::white();
    v->Video_Port = port->get<RawImage>();

    Element* row = box(holder, "VideoControls", kBottom, {0, 0}, {size.x, kVideoControlsHeight}, kBottom);
    fill(row, theme::mediaBar);
    const Vec2 b{70, 40};
    // Centre of the first button, 6 in from the row's left edge: for a row 640 wide, -320 + 6 + 35
    // = -279.
    float x = -size.x / 2 + 6 + b.x / 2;
    // Places a button at x and moves x on to the next centre, so the order of the calls is the
    // order on screen. It captures x by reference and is used only inside this function.
    auto next = [&](const std::string& name, const std::string& caption) {
        Button* btn = oneLine(button(row, name, caption, kCenter, {x, 0}, b, theme::mediaButton,
                                     theme::mediaButtonText, theme::mediaSmallFont));
        x += b.x + 6;
        return btn;
    };
    v->prevBoutn = next("prevBoutn", "|<");
    // The listeners copy the pointer v, not the player, so the player must live as long as these
    // buttons; both sit under the same holder.
    v->prevBoutn->onClick.AddPersistentListener([v] { v->PreVideoClip(); });
    next("VideoPlayButton", "Play")->onClick.AddPersistentListener([v] { v->play(); });
    next("VideoPauseButton", "Pause")->onClick.AddPersistentListener([v] { v->pause(); });
    next("VideoStopButton", "Stop")->onClick.AddPersistentListener([v] { v->stop(); });
    // Wider than a button: it starts where the next button would, and the row moves on by it.
    const float loopWidth = 84;
    // x is a button's centre, so x - 35 is the free left edge. In a row 640 wide x is 25 here, and
    // the toggle spans -10 to 74.
    Toggle* loop = toggle(row, "VideoLoopToggle", "Loop", kCenter, {x - b.x / 2 + loopWidth / 2, 0}, {loopWidth, 40});
    loop->SetIsOnWithoutNotify(false);
    loop->onValueChanged.AddPersistentListener([v](bool on) { v->EnableLoop(on); });
    x += loopWidth + 6;
    v->nextBoutn = next("nextBoutn", ">|");
    v->nextBoutn->onClick.AddPersistentListener([v] { v->NextVideoClip(); });
    // The slider takes what is left of the row, up to 12 from its right end. At 640 wide that is
    // 156 to 308, a width of 152; a much narrower container would leave nothing for it.
    const float left = x - b.x / 2, right = size.x / 2 - 12;
    Slider* slider = kit::slider(row, "Vid_Slider", kCenter, {(left + right) / 2, 0}, {right - left, 24});
    slider->setMinValue(0);
    slider->setMaxValue(1);
    // Sits on the slider's own element, so the start and end of a drag reach the player separately
    // from the slider's value.
    auto* trigger = slider->go().add<EventTrigger>();
    trigger->onPointerDown.AddPersistentListener([v](PointerEventData&) { v->DreagSlider(); });
    trigger->onPointerUp.AddPersistentListener([v](PointerEventData&) { v->ReleaseSlider(); });
    v->Vid_Slider = slider;
    return v;
}

}  // namespace cb
