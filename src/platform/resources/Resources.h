#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/media/AudioClip.h"
#include "platform/media/VideoClip.h"
#include "platform/resources/ObjectTemplate.h"
#include "platform/resources/ResourceProvider.h"
#include "platform/resources/Sprite.h"
#include "platform/resources/TextAsset.h"
#include "platform/resources/Texture.h"

namespace cb {

// The resource loader. A resource path is relative, "/"-separated and without extension; each
// kind tries its extensions in order:
//   text .xml .txt .json | texture, sprite .png .jpg .jpeg .bmp | audio .wav .ogg .mp3 .flac
//   video .mp4 .webm .mkv .mov | object template .template.xml
// Nothing found gives null, never an exception. An unsafe path names nothing and logs why.
// Loaded assets are cached by kind and path until released. Every member is thread-safe;
// decodeTexture exists so that pictures can be decoded in parallel without the cache.
class Resources {
public:
    enum class Kind { Text, Texture, Sprite, AudioClip, VideoClip, Template };

    // Replaces the provider and empties the cache. Null: nothing can be loaded.
    static void setProvider(std::shared_ptr<ResourceProvider> provider);
    static std::shared_ptr<ResourceProvider> provider();

    static std::shared_ptr<TextAsset> LoadText(std::string_view path);
    static std::shared_ptr<Texture> LoadTexture(std::string_view path);
    static std::shared_ptr<Sprite> LoadSprite(std::string_view path);
    // Decoded at once: the clip is Loaded with its true length.
    static std::shared_ptr<AudioClip> LoadAudioClip(std::string_view path);
    // Probed (facts only); the pictures are decoded by whoever plays it.
    static std::shared_ptr<VideoClip> LoadVideoClip(std::string_view path);
    // The XML text of an object template (not cached: the template asset is).
    static std::shared_ptr<TextAsset> LoadTemplateText(std::string_view path);
    // The object template read into its element tree (see TemplateReader), cached like any
    // asset. A template that cannot be used logs one line naming the file and the fault and
    // gives null, as does a path with no template.
    static std::shared_ptr<ObjectTemplate> LoadTemplate(std::string_view path);
    // Every sprite under a folder ("" for all), subfolders included, sorted by resource path.
    static std::vector<std::shared_ptr<Sprite>> LoadAllSprites(std::string_view folder);
    // The resource paths LoadAllSprites would load, without decoding a picture: the same
    // listing and order, for counting a folder's pictures cheaply.
    static std::vector<std::string> SpritePathsUnder(std::string_view folder);

    // Decodes a texture without touching the cache; safe on any thread.
    static std::shared_ptr<Texture> decodeTexture(std::string_view path);
    // Puts a decoded texture in the cache, unless one is there already; returns the cached one.
    static std::shared_ptr<Texture> adoptTexture(std::string_view path, std::shared_ptr<Texture> texture);

    // Drops one asset from the cache (any kind). False when it is null or not cached.
    template <class T>
    static bool Release(const std::shared_ptr<T>& asset) {
        return releaseObject(static_cast<const void*>(asset.get()));
    }
    // Drops every cached asset that nothing else holds; returns how many.
    static size_t UnloadUnusedAssets();
    static void clearCache();
    static size_t cachedCount();
    static bool isCached(Kind kind, std::string_view path);

    // The extensions a kind tries, in order.
    static const std::vector<std::string>& extensions(Kind kind);
    // The first file of the kind that the provider has at the path; "" when none (or unsafe).
    static std::string resolve(Kind kind, std::string_view path);
    // False (with the broken rule in *why) for absolute paths, "..", backslashes, NULs, empty
    // or "." segments, and the empty path.
    static bool isSafePath(std::string_view path, std::string* why = nullptr);

private:
    static bool releaseObject(const void* asset);
};

}  // namespace cb
