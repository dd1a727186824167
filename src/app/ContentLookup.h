#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace cb {

class ResourceProvider;

// What the pack lookup reads from the process: the environment and where the program is.
struct ContentEnvironment {
    std::optional<std::string> coursebookContent;  // COURSEBOOK_CONTENT
    std::optional<std::string> xdgDataHome;        // XDG_DATA_HOME
    std::optional<std::string> xdgDataDirs;        // XDG_DATA_DIRS
    std::optional<std::string> home;               // HOME
    std::string executablePath;
    std::string workingDirectory;

    static ContentEnvironment fromProcess(const char* argv0);
};

// One place a pack may be, and what put it on the list ("XDG_DATA_HOME", ...).
struct ContentCandidate {
    std::string path;
    std::string origin;
};

// Where a pack is looked for when --content is not given, in order: COURSEBOOK_CONTENT; the
// user's folder ($XDG_DATA_HOME, else ~/.local/share) with coursebook/content or
// coursebook/content.zip; the content/ folder next to the program (see findBundledContent);
// each $XDG_DATA_DIRS entry (else /usr/local/share:/usr/share) with coursebook/content or
// coursebook/content.zip. Empty XDG variables take their defaults and relative entries are
// skipped, as the XDG base directory rules say. A place is listed once.
std::vector<ContentCandidate> contentCandidates(const ContentEnvironment& env);

// A pack that is there and holds the units catalogue (xml/UnitsData), opened.
struct ContentChoice {
    ContentCandidate where;
    std::shared_ptr<ResourceProvider> pack;
};

// The pack at `path` as the app opens it: a folder, or a .zip file. A zip whose entries all lie
// in one folder (the pack folder was zipped, not what it holds) is read from that folder when
// its catalogue is there. Null with the reason in *why for a zip that cannot be read.
std::shared_ptr<ResourceProvider> openPack(const std::string& path, std::string* why = nullptr);
// Whether the pack holds the units catalogue xml/UnitsData.
bool holdsCatalogue(const ResourceProvider& pack);

// The pack at `path` when it holds a catalogue; null otherwise (not there, no catalogue, a zip
// that cannot be read: the reason in *why).
std::shared_ptr<ResourceProvider> openPackWithCatalogue(const std::string& path, std::string* why = nullptr);

// The first candidate that holds a catalogue. `looked` (when given) gets one line for each
// place passed over, with why.
std::optional<ContentChoice> findContentPack(const ContentEnvironment& env, std::vector<std::string>* looked = nullptr);

}  // namespace cb
