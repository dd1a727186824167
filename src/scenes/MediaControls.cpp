#include "scenes/MediaControls.h"

#include "media/AudioPlayer.h"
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

Button* mediaButton(Element* bar, const std::string& name, const std::string& caption, float x) {
    return button(bar, name, caption, kCenter, {x, 0}, kButton, theme::mediaButton, theme::mediaButtonText,
                  theme::mediaFont);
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
    const float left = -(titleWidth + gap + kBarWidth) / 2;
    Element* bar = box(holder, "ContorllerCopntainer", kBottom, {left + titleWidth + gap + kBarWidth / 2, 8},
                       {kBarWidth, theme::mediaBarHeight}, kBottom);
    fill(bar, theme::mediaBar);
    p->PrevBTN = mediaButton(bar, "PrevBTN", "|<", -430);
    p->PlayBTN = mediaButton(bar, "PlayBTN", "Play", -350);
    p->PauseBTN = mediaButton(bar, "PauseBTN", "Pause", -350);
    p->PauseBTN->go().SetActive(false);
    p->StopBTN = mediaButton(bar, "StopBTN", "Stop", -270);
    p->ReapetBTN = mediaButton(bar, "ReapetBTN", "Again", -190);
    p->NextBTN = mediaButton(bar, "NextBTN", ">|", -110);
    p->TimeSlider = slider(bar, "TimeSlider", kCenter, {110, 0}, {330, 28});
    p->IsAutoPlay = toggle(bar, "IsAutoPlay", "Auto-play", kCenter, {375, 0}, {170, 48});

    // Over the slider while a web sound is on its way.
    Element* loading = box(bar, "LoadingSign", kCenter, {110, 0}, {330, 44});
    loading->add<RawImage>()->color = theme::loadingSign;
    label(loading, "Label", "Loading...", theme::mediaFont, theme::barText);
    p->LoadingSign = loading->get<RawImage>();
    loading->SetActive(false);

    Element* title =
        box(holder, "TitlePanel", kBottom, {left + titleWidth / 2, 8}, {titleWidth, theme::mediaBarHeight}, kBottom);
    fill(title, theme::mediaBar);
    p->SoundNameLable = label(title, "SoundNameLable", "", theme::mediaFont, theme::barText);
    p->ContorllerCopntainer = bar;
    p->TitlePanel = title;
    return p;
}

}  // namespace cb
