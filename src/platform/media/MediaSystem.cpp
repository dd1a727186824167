#include "platform/media/MediaSystem.h"

#include <algorithm>
#include <exception>

#include "platform/media/AudioSource.h"
#include "platform/media/VideoPlayer.h"
#include "platform/scene/Engine.h"

namespace cb {

void MediaSystem::beginFrame(Scene&, double unscaledDelta) {
    if (!outputOwnsClock()) {
        for (AudioSource* s : AudioSource::all()) s->voice()->advance(unscaledDelta);
    } else {
        output_->frameBegins();
    }
    // A video's events may add or remove players: walk a copy, and skip those gone meanwhile.
    std::vector<VideoPlayer*> players = VideoPlayer::all();
    for (VideoPlayer* p : players) {
        const auto& live = VideoPlayer::all();
        if (std::find(live.begin(), live.end(), p) == live.end() || !p->alive()) continue;
        try {
            p->tick(unscaledDelta);
        } catch (const std::exception& e) {
            if (Engine* engine = Engine::current()) engine->reportError("VideoPlayer", e);
        }
    }
}

void MediaSystem::sceneUnloading(Scene&) {
    // The scene's sources stop as their elements go; nothing may keep playing past it.
    for (AudioSource* s : AudioSource::all()) s->Stop();
}

void installMediaSystems(Engine& engine) {
    if (!engine.system<MediaSystem>()) engine.addSystem(std::make_shared<MediaSystem>());
}

}  // namespace cb
