/*
 * Finds and opens the content pack by trying an ordered list of places. contentCandidates turns a
 * captured environment into paths without opening a pack, and findContentPack hands them one by
 * one to openPackWithCatalogue until one yields a pack with a catalogue. A place that fails adds a
 * reason to the caller's list and the search goes on, even past a COURSEBOOK_CONTENT that names
 * nothing usable.
 */
#include "app/ContentLookup.h"

#include <cstdlib>
#include <filesystem>
#include <set>
#include <system_error>

#include "app/CommandLine.h"
#include "platform/EngineSetup.h"
#include "platform/resources/ResourceProvider.h"
#include "platform/resources/Resources.h"
#include "platform/resources/ZipProvider.h"

namespace cb {
namespace {

// Keeps an unset variable (nullopt) apart from one set to an empty string; callers test for both.
std::optional<std::string> env(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::optional<std::string>(v) : std::nullopt;
}

bool isAbsolute(const std::string& path) { return !path.empty() && path.front() == '/'; }

// Empty entries are kept: "/a::/b" gives "/a", "", "/b", and an empty list gives one empty string.
// The caller drops them through isAbsolute.
std::vector<std::string> splitColons(const std::string& list) {
    std::vector<std::string> out;
    size_t start = 0;
    while (start <= list.size()) {
        const size_t end = std::min(list.find(':', start), list.size());
        out.push_back(list.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

}  // namespace

ContentEnvironment ContentEnvironment::fromProcess(const char* argv0) {
    ContentEnvironment e;
    e.coursebookContent = env("COURSEBOOK_CONTENT");
    e.xdgDataHome = env("XDG_DATA_HOME");
    e.xdgDataDirs = env("XDG_DATA_DIRS");
    e.home = env("HOME");
    e.executablePath = cb::executablePath(argv0);
    std::error_code ec;
    e.workingDirectory = std::filesystem::current_path(ec).string();
    return e;
}

std::vector<ContentCandidate> contentCandidates(const ContentEnvironment& e) {
    std::vector<ContentCandidate> out;
    std::set<std::string> seen;
    // The first origin to name a path keeps it; a later duplicate is dropped.
    auto add = [&](const std::string& path, const std::string& origin) {
        if (seen.insert(path).second) out.push_back({path, origin});
    };
    // Trailing slashes go first, so "/usr/share/" and "/usr/share" produce the same paths and
    // count as one place. The folder is listed ahead of the zip.
    auto addData = [&](const std::string& base, const std::string& origin) {
        std::string dir = base;
        while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
        add(dir + "/coursebook/content", origin);
        add(dir + "/coursebook/content.zip", origin);
    };

    if (e.coursebookContent && !e.coursebookContent->empty()) add(*e.coursebookContent, "COURSEBOOK_CONTENT");

    // A relative XDG path is not to be used; the variable then counts as unset.
    if (e.xdgDataHome && isAbsolute(*e.xdgDataHome))
        addData(*e.xdgDataHome, "XDG_DATA_HOME");
    else if (e.home && isAbsolute(*e.home))
        addData(*e.home + "/.local/share", "XDG_DATA_HOME");

    for (auto& folder : bundledContentFolders(e.executablePath, e.workingDirectory))
        add(folder, "next to the program");

    std::vector<std::string> dirs;
    if (e.xdgDataDirs)
        for (auto& d : splitColons(*e.xdgDataDirs))
            if (isAbsolute(d)) dirs.push_back(d);
    // Reached when the variable is unset, and also when it is set but has no absolute entry.
    if (dirs.empty()) dirs = {"/usr/local/share", "/usr/share"};
    for (auto& d : dirs) addData(d, "XDG_DATA_DIRS");
    return out;
}

bool holdsCatalogue(const ResourceProvider& pack) {
    for (auto& ext : Resources::extensions(Resources::Kind::Text))
        if (pack.exists("xml/UnitsData" + ext)) return true;
    return false;
}

std::shared_ptr<ResourceProvider> openPack(const std::string& path, std::string* why) {
    auto pack = openContentPack(path, why);
    // The cast gives null both for a folder pack and for a failed open, so either is returned as
    // it is, with any reason already in *why. Only a zip without a catalogue at its root is
    // searched one folder down.
    auto* zip = dynamic_cast<ZipProvider*>(pack.get());
    if (!zip || holdsCatalogue(*zip)) return pack;
    const std::string top = zip->topFolder();
    if (top.empty()) return pack;
    std::shared_ptr<ResourceProvider> inner = zip->subPack(top);
    return holdsCatalogue(*inner) ? inner : pack;
}

std::shared_ptr<ResourceProvider> openPackWithCatalogue(const std::string& path, std::string* why) {
    // Returns nullptr so that a failing path can store its reason and return in one statement.
    auto say = [&](std::string text) {
        if (why) *why = std::move(text);
        return nullptr;
    };
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (!std::filesystem::is_directory(status) && !std::filesystem::is_regular_file(status))
        return say(std::filesystem::exists(status) ? "neither a folder nor a file" : "not there");
    std::string error;
    auto pack = openPack(path, &error);
    if (!pack) return say(error);
    if (holdsCatalogue(*pack)) return pack;
    return say("no catalogue xml/UnitsData in it");
}

std::optional<ContentChoice> findContentPack(const ContentEnvironment& env, std::vector<std::string>* looked) {
    for (auto& c : contentCandidates(env)) {
        std::string why;
        // The search ends here, so later candidates are not opened.
        if (auto pack = openPackWithCatalogue(c.path, &why)) return ContentChoice{c, std::move(pack)};
        if (looked) looked->push_back(c.path + " (" + c.origin + "): " + why);
    }
    return std::nullopt;
}

}  // namespace cb
