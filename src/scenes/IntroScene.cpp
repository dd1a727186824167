#include "platform/media/AudioSource.h"
#include "platform/media/VideoPlayer.h"
#include "platform/resources/Resources.h"
#include "platform/scene/Scene.h"
#include "platform/ui/AspectRatioFitter.h"
#include "platform/ui/RawImage.h"
#include "scenes/SceneKit.h"
#include "scenes/ShellScenes.h"
#include "scenes/Theme.h"
#include "shell/StreamVideo.h"

namespace cb {

void buildIntroScene(Scene& scene) {
    using namespace kit;
    Element* canvas = screenCanvas(scene, "IntroCanvas", theme::introBackground);

    Element* sound = canvas->addChild("Audio_Source");
    auto* source = sound->add<AudioSource>();
    Element* playerElement = canvas->addChild("Video_Player");
    auto* player = playerElement->add<VideoPlayer>();
    player->setClip(Resources::LoadVideoClip("videos/intro"));
    player->SetTargetAudioSource(source);

    // The picture fills the screen at the clip's shape; a click anywhere on it skips it.
    Element* port = canvas->addChild("Video_Port");
    port->stretch();
    auto* raw = port->add<RawImage>();
    raw->color = Color::white();
    // Black until the video's own picture takes its place.
    raw->texture = std::make_shared<Texture>(1, 1, std::vector<uint8_t>{0, 0, 0, 255}, "");
    auto* fitter = port->add<AspectRatioFitter>();
    fitter->aspectMode = AspectRatioFitter::AspectMode::FitInParent;
    fitter->aspectRatio = player->height() > 0 ? float(player->width()) / float(player->height()) : 4.f / 3.f;
    auto* skip = port->add<Button>();
    skip->transition = Selectable::Transition::None;

    // On the picture, so it goes with it when the video is hidden.
    Element* hint = box(port, "SkipHint", {0.5f, 0}, {0, 30}, {600, 36});
    textOn(hint, "Click to skip", theme::introHintFont, theme::introHint);

    auto* intro = canvas->add<StreamVideo>();
    intro->Video_Port = raw;
    intro->Video_Player = player;
    intro->Audio_Source = source;
    skip->onClick.AddPersistentListener([intro] { intro->ClickOnVideo(); });
}

}  // namespace cb
