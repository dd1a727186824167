/*
 * Turns a kind and a resource path into a shared asset: the path is checked, the cache is asked,
 * the provider's files are tried extension by extension, the bytes are decoded, and the result is
 * stored. The provider and the cache live in one process-wide state behind one mutex. That mutex
 * is held for lookups and map changes but not while files are read or decoded, so two threads may
 * decode the same path at once and the store step then settles on one object. A failed load gives
 * null and leaves no entry, so the next call tries again.
 */
#include "platform/resources/Resources.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <map>
#include <optional>
#include <mutex>
#include <set>
#include <utility>

#include "platform/core/Log.h"
#include "platform/resources/TemplateReader.h"

namespace cb {

namespace {

// The cache forgets the static type of its values, and the kind in the key is what tells it again.
// An entry must therefore hold the class that belongs to its kind, or the cast in cached() would
// hand out a wrong object.
struct State {
    std::mutex mutex;
    std::shared_ptr<ResourceProvider> provider;
    std::map<std::pair<Resources::Kind, std::string>, std::shared_ptr<void>> cache;
};

// Built on first use, which the language makes thread-safe, so loads made during static
// initialisation find it ready.
State& state() {
    static State s;
    return s;
}

// A path as it may appear in a log line: control characters written out.
std::string printable(std::string_view path) {
    std::string out;
    for (char c : path) {
        // The cast matters where char is signed: bytes of a non-ASCII UTF-8 letter would be
        // negative, hence below 0x20, and would come out as "?".
        if (c == '\0')
            out += "\\0";
        else if (static_cast<unsigned char>(c) < 0x20)
            out += "?";
        else
            out += c;
    }
    return out;
}

// Logs and refuses an unsafe path.
bool checkPath(std::string_view path) {
    std::string why;
    if (Resources::isSafePath(path, &why)) return true;
    Log::debug("Resources: \"" + printable(path) + "\" names no resource: " + why);
    return false;
}

// Hands out a counted copy made under the lock, so the asset stays alive for the caller even if
// another thread drops the entry right after. T must be the class stored for this kind; it is not
// checked.
template <class T>
std::shared_ptr<T> cached(Resources::Kind kind, const std::string& path) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    auto it = s.cache.find({kind, path});
    return it == s.cache.end() ? nullptr : std::static_pointer_cast<T>(it->second);
}

// Keeps the first of two racing loads, so every caller sees one object.
template <class T>
std::shared_ptr<T> store(Resources::Kind kind, const std::string& path, std::shared_ptr<T> asset) {
    if (!asset) return nullptr;
    auto& s = state();
    std::lock_guard lock(s.mutex);
    // try_emplace leaves an existing entry alone, so it->second is the earlier object when another
    // thread got here first. Callers must go on with the returned pointer, not the one they passed
    // in.
    auto [it, inserted] = s.cache.try_emplace({kind, path}, asset);
    return std::static_pointer_cast<T>(it->second);
}

// The order of the extensions is the priority: with both pics/a.png and pics/a.jpg present, the
// texture path "pics/a" gives "pics/a.png". The path must have passed checkPath, as nothing is
// checked here.
std::string resolveWith(const ResourceProvider& p, Resources::Kind kind, const std::string& path) {
    for (const auto& ext : Resources::extensions(kind)) {
        std::string file = path + ext;
        if (p.exists(file)) return file;
    }
    return {};
}

// The size test comes first because the subtraction is unsigned and would wrap for a tail longer
// than the string. The comparison is case-sensitive, so "a.PNG" does not end with ".png".
bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// The reason for a file that is there but cannot be read (mode 000, gone since).
const std::string kCannotRead = "cannot read the file";

// A decoder's reason without the file name it begins with, which the log line has already.
std::string withoutName(const std::string& reason, const std::string& file) {
    const std::string prefix = file + ": ";
    return reason.rfind(prefix, 0) == 0 ? reason.substr(prefix.size()) : reason;
}

// Where a clip's samples come from: decoded again on every LoadAudioData.
AudioClip::Source audioSource(std::shared_ptr<ResourceProvider> p, std::string file) {
    // The closure owns a reference to the provider, so a clip keeps decoding from the provider it
    // was loaded from even after setProvider has installed another.
    return [p = std::move(p), file = std::move(file)](std::string* error) -> std::optional<PcmAudio> {
        if (auto pcm = p->audio(file)) return pcm;
        auto stream = p->open(file);
        if (!stream) {
            if (error) *error = kCannotRead;
            return std::nullopt;
        }
        std::string why;
        auto pcm = decodeAudio(std::move(stream), soundLimitsFor(file), &why);
        if (!pcm && error) *error = withoutName(why, file);
        return pcm;
    };
}

}  // namespace

// Clearing drops only the cache's own references; assets that callers hold live on.
void Resources::setProvider(std::shared_ptr<ResourceProvider> p) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.provider = std::move(p);
    s.cache.clear();
}

// Returns a copy of the pointer, so a load in progress keeps its provider alive when another
// thread replaces it.
std::shared_ptr<ResourceProvider> Resources::provider() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    return s.provider;
}

// The lists are built once and live until the program ends, so the returned reference can be kept.
// Texture and Sprite share one list, which is what lets LoadSprite pass its path straight to
// LoadTexture.
const std::vector<std::string>& Resources::extensions(Kind kind) {
    static const std::vector<std::string> text{".xml", ".txt", ".json"};
    static const std::vector<std::string> picture{".png", ".jpg", ".jpeg", ".bmp"};
    static const std::vector<std::string> audio{".wav", ".ogg", ".mp3", ".flac"};
    static const std::vector<std::string> video{".mp4", ".webm", ".mkv", ".mov"};
    static const std::vector<std::string> templ{".template.xml"};
    switch (kind) {
        case Kind::Text: return text;
        case Kind::Texture:
        case Kind::Sprite: return picture;
        case Kind::AudioClip: return audio;
        case Kind::VideoClip: return video;
        case Kind::Template: return templ;
    }
    return text;
}

bool Resources::isSafePath(std::string_view path, std::string* why) {
    auto refuse = [&](const char* reason) {
        if (why) *why = reason;
        return false;
    };
    if (path.empty()) return refuse("the path is empty");
    if (path.find('\0') != std::string_view::npos) return refuse("it holds a NUL character");
    if (path.find('\\') != std::string_view::npos) return refuse("it holds a backslash");
    // The second test catches drive letters such as "C:pics", and with them any path whose second
    // character is a colon.
    if (path.front() == '/' || (path.size() >= 2 && path[1] == ':')) return refuse("it is absolute");
    // This looks for the two dots anywhere, not just as a whole segment, so "a..b" is refused as
    // well.
    if (path.find("..") != std::string_view::npos) return refuse("it holds \"..\"");
    size_t start = 0;
    while (true) {
        size_t end = path.find('/', start);
        // For "pics/" the second round starts at 5, the end of the string, where substr still
        // works and gives an empty segment. A trailing slash is thus refused just like "a//b".
        std::string_view seg = path.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (seg.empty()) return refuse("it has an empty segment");
        if (seg == ".") return refuse("it has a \".\" segment");
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    // Clears a reason left from an earlier call when the caller reuses the string.
    if (why) why->clear();
    return true;
}

std::string Resources::resolve(Kind kind, std::string_view path) {
    if (!checkPath(path)) return {};
    auto p = provider();
    return p ? resolveWith(*p, kind, std::string(path)) : std::string();
}

namespace {

// The text of the file of a kind at a path, and the file's name; nothing when there is none.
std::optional<std::pair<std::string, std::string>> readTextFile(Resources::Kind kind, const std::string& path) {
    auto p = Resources::provider();
    if (!p) return std::nullopt;
    std::string file = resolveWith(*p, kind, path);
    if (file.empty()) return std::nullopt;
    auto bytes = p->read(file);
    // Only a file that exists but fails to read is logged; a path that matches no file gives
    // nothing in silence.
    if (!bytes) {
        Log::debug("Resources: cannot read " + file);
        return std::nullopt;
    }
    std::string text(bytes->begin(), bytes->end());
    // A UTF-8 byte order mark is not part of the text.
    if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
    return std::make_pair(std::move(text), std::move(file));
}

std::shared_ptr<TextAsset> loadTextKind(Resources::Kind kind, std::string_view pathView, bool cache) {
    if (!checkPath(pathView)) return nullptr;
    std::string path(pathView);
    // Without the cache flag both the lookup and the store are skipped. The template kind depends
    // on this: its entries are ObjectTemplate objects, which must not be cast to TextAsset.
    if (cache)
        if (auto hit = cached<TextAsset>(kind, path)) return hit;
    auto read = readTextFile(kind, path);
    if (!read) return nullptr;
    auto asset = std::make_shared<TextAsset>(std::move(read->first), path);
    return cache ? store(kind, path, std::move(asset)) : asset;
}

std::shared_ptr<Texture> decodeTextureFile(const ResourceProvider& p, const std::string& file, const std::string& path) {
    std::string error;
    std::optional<RgbaImage> image = p.image(file);
    if (!image) {
        // Read through the provider, which keeps to the pack.
        if (auto bytes = p.read(file))
            image = decodeImageMemory(*bytes, file, &error);  // the reason starts with the file
        else
            error = kCannotRead;
    }
    if (!image) {
        // The error text doubles as the signal for which step failed: kCannotRead is set here when
        // the provider gave no bytes, anything else came from the decoder.
        if (error == kCannotRead)
            Log::debug("Resources: cannot read " + file);
        else
            Log::debug("Resources: cannot decode " + error);
        return nullptr;
    }
    auto texture = std::make_shared<Texture>(image->width, image->height, std::move(image->pixels), path);
    // The mark holds only while the two numbers agree. Once version is bumped for changed pixels
    // they differ, and the picture no longer counts as known to be opaque.
    if (image->opaque) texture->opaqueVersion = texture->version;
    return texture;
}

}  // namespace

std::shared_ptr<TextAsset> Resources::LoadText(std::string_view path) { return loadTextKind(Kind::Text, path, true); }

// The template kind's cache holds the read trees, so its text is read afresh.
std::shared_ptr<TextAsset> Resources::LoadTemplateText(std::string_view path) {
    return loadTextKind(Kind::Template, path, false);
}

std::shared_ptr<ObjectTemplate> Resources::LoadTemplate(std::string_view pathView) {
    if (!checkPath(pathView)) return nullptr;
    std::string path(pathView);
    if (auto hit = cached<ObjectTemplate>(Kind::Template, path)) return hit;
    auto read = readTextFile(Kind::Template, path);
    if (!read) return nullptr;
    // A template that cannot be read comes back null, which store() does not keep, so each further
    // attempt reads the file again.
    return store(Kind::Template, path, TemplateReader::read(read->first, read->second, path));
}

std::shared_ptr<Texture> Resources::decodeTexture(std::string_view pathView) {
    if (!checkPath(pathView)) return nullptr;
    std::string path(pathView);
    auto p = provider();
    if (!p) return nullptr;
    std::string file = resolveWith(*p, Kind::Texture, path);
    if (file.empty()) return nullptr;
    // No lock is held here, so several threads can decode at once. Each call decodes afresh;
    // adoptTexture is the way to get the result into the cache.
    return decodeTextureFile(*p, file, path);
}

std::shared_ptr<Texture> Resources::adoptTexture(std::string_view path, std::shared_ptr<Texture> texture) {
    // Uses isSafePath directly, so an unsafe path is not logged: the texture is simply given back
    // uncached.
    if (!texture || !isSafePath(path)) return texture;
    return store(Kind::Texture, std::string(path), std::move(texture));
}

std::shared_ptr<Texture> Resources::LoadTexture(std::string_view pathView) {
    if (!checkPath(pathView)) return nullptr;
    std::string path(pathView);
    if (auto hit = cached<Texture>(Kind::Texture, path)) return hit;
    return store(Kind::Texture, path, decodeTexture(path));
}

std::shared_ptr<Sprite> Resources::LoadSprite(std::string_view pathView) {
    if (!checkPath(pathView)) return nullptr;
    std::string path(pathView);
    if (auto hit = cached<Sprite>(Kind::Sprite, path)) return hit;
    auto texture = LoadTexture(path);
    if (!texture) return nullptr;
    // The sprite holds a reference to the cached texture, so UnloadUnusedAssets cannot drop that
    // texture while the sprite exists.
    return store(Kind::Sprite, path, std::make_shared<Sprite>(texture, path));
}

std::vector<std::string> Resources::SpritePathsUnder(std::string_view folderView) {
    std::vector<std::string> out;
    // The empty folder means everything and has to be let through first, since checkPath refuses
    // an empty path.
    if (!folderView.empty() && !checkPath(folderView)) return out;
    auto p = provider();
    if (!p) return out;
    std::string folder(folderView);
    // One resource per path, whatever pictures of other extensions share it; sorted by path.
    std::set<std::string> paths;
    for (const std::string& file : p->list(folder))
        for (const auto& ext : extensions(Kind::Sprite))
            if (endsWith(file, ext)) {
                paths.insert(file.substr(0, file.size() - ext.size()));
                break;
            }
    // Stripping the extension can leave a path that no load would accept: "pics/.png" becomes
    // "pics/", which has an empty segment. Such names are left out without a log line.
    for (const std::string& path : paths)
        if (isSafePath(path)) out.push_back(path);
    return out;
}

// A picture that fails to load is skipped, so the result can be shorter than the list of paths.
std::vector<std::shared_ptr<Sprite>> Resources::LoadAllSprites(std::string_view folderView) {
    std::vector<std::shared_ptr<Sprite>> out;
    for (const std::string& path : SpritePathsUnder(folderView))
        if (auto sprite = LoadSprite(path)) out.push_back(std::move(sprite));
    return out;
}

std::shared_ptr<AudioClip> Resources::LoadAudioClip(std::string_view pathView) {
    if (!checkPath(pathView)) return nullptr;
    std::string path(pathView);
    if (auto hit = cached<AudioClip>(Kind::AudioClip, path)) return hit;
    auto p = provider();
    if (!p) return nullptr;
    std::string file = resolveWith(*p, Kind::AudioClip, path);
    if (file.empty()) return nullptr;
    auto clip = std::make_shared<AudioClip>(path, audioSource(p, file));
    // Decoding before the store keeps a broken file out of the cache.
    if (!clip->LoadAudioData()) {
        // A file that is there but cannot be read says so, as a text does.
        if (clip->error() == kCannotRead)
            Log::debug("Resources: cannot read " + file);
        else
            Log::debug("Resources: cannot decode " + file + ": " + clip->error());
        return nullptr;
    }
    return store(Kind::AudioClip, path, std::move(clip));
}

std::shared_ptr<VideoClip> Resources::LoadVideoClip(std::string_view pathView) {
    if (!checkPath(pathView)) return nullptr;
    std::string path(pathView);
    if (auto hit = cached<VideoClip>(Kind::VideoClip, path)) return hit;
    auto p = provider();
    if (!p) return nullptr;
    std::string file = resolveWith(*p, Kind::VideoClip, path);
    if (file.empty()) return nullptr;
    std::string error;
    std::optional<VideoInfo> info = p->video(file);
    // Held already probed (in memory): nothing to read. Else read through the provider.
    StreamOpener opener;
    if (!info) {
        // Each call opens a new stream, so the probe below uses up its own and later readers start
        // from the beginning. It captures by value because the clip keeps it after this function
        // returns.
        opener = [p, file]() { return p->open(file); };
        if (auto stream = opener())
            info = probeVideo(std::move(stream), &error);
        else
            error = kCannotRead;
    }
    if (!info) {
        if (error == kCannotRead)
            Log::debug("Resources: cannot read " + file);
        else
            Log::debug("Resources: cannot open video " + file + ": " + withoutName(error, file));
        return nullptr;
    }
    auto clip = std::make_shared<VideoClip>();
    clip->path = path;
    clip->filePath = p->realPath(file);
    clip->openStream = opener;
    clip->setInfo(*info);
    // An empty opener means the provider supplied the facts itself, so there is no stream to take
    // sound from.
    if (opener) {
        clip->setAudioTrackSource([opener, file, path]() -> std::shared_ptr<AudioClip> {
            std::string why = "cannot read the file";
            std::optional<PcmAudio> pcm;
            if (auto stream = opener()) pcm = decodeAudio(std::move(stream), videoSoundTrackLimits(file), &why);
            if (!pcm) {
                Log::debug("Resources: cannot decode the sound of " + path + ": " + withoutName(why, file));
                return nullptr;
            }
            return AudioClip::fromPcm(path, std::move(*pcm));
        });
    } else {
        // A video held in memory has a silent track of its own length.
        double seconds = info->durationSeconds > 0 ? info->durationSeconds : clip->length();
        clip->setAudioTrackSource([path, seconds]() {
            PcmAudio pcm;
            pcm.channels = 1;
            pcm.sampleRate = 44100;
            // One channel, so samples equal frames: 2.5 seconds gives 2.5 * 44100 = 110250 zeros.
            pcm.samples.assign(size_t(std::llround(seconds * pcm.sampleRate)), 0.f);
            return AudioClip::fromPcm(path, std::move(pcm));
        });
    }
    return store(Kind::VideoClip, path, std::move(clip));
}

// Finds the entry by address, walking the whole cache, so the caller needs neither kind nor path.
// Holders of the asset keep it, and a later load of the same path makes a second, separate object.
bool Resources::releaseObject(const void* asset) {
    if (!asset) return false;
    auto& s = state();
    std::lock_guard lock(s.mutex);
    size_t n = std::erase_if(s.cache, [asset](const auto& e) { return e.second.get() == asset; });
    return n > 0;
}

size_t Resources::UnloadUnusedAssets() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    // A count of 1 means that only the cache holds the asset, and no new reference can be taken
    // from the map while the lock is held. For an unused sprite with its texture, the first pass
    // sees the texture at 2 and drops only the sprite, the second drops the texture, and the third
    // finds nothing, so the total is 2.
    size_t total = 0;
    // Dropping a sprite can leave its texture unused: repeat until nothing more goes.
    while (size_t n = std::erase_if(s.cache, [](const auto& e) { return e.second.use_count() == 1; })) total += n;
#ifdef __GLIBC__
    // Pictures are decoded on worker threads, whose allocator pools keep freed pages;
    // hand them back so memory stays flat while lessons come and go.
    malloc_trim(0);
#endif
    return total;
}

// Assets can be destroyed here with the lock held, as in the other members that erase entries.
// Their destructors must not call back into Resources, because the mutex is not recursive.
void Resources::clearCache() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.cache.clear();
}

// Counts entries, not paths: one loaded sprite makes two, its own and its texture's.
size_t Resources::cachedCount() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    return s.cache.size();
}

// A pure lookup that neither loads nor logs; an unsafe path is simply not found.
bool Resources::isCached(Kind kind, std::string_view path) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    return s.cache.count({kind, std::string(path)}) > 0;
}

}  // namespace cb
