/*
 * Holds one table of scene builders for the whole program, by exact name or by prefix and number,
 * and finds the builder for a name. Loading takes two steps: LoadScene() checks the name and
 * leaves it with the current engine, which calls build() with a fresh scene once the frame is
 * drawn. Exact names win over prefixes, and among prefixes the one registered first wins.
 */
#include "platform/scene/SceneManager.h"

#include <map>

#include "platform/core/Log.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Scene.h"

namespace cb {
namespace {
// Vectors keep the order of registration, which serves as the build index.
struct Registry {
    std::vector<std::pair<std::string, SceneManager::Builder>> exact;
    std::vector<std::pair<std::string, SceneManager::NumberedBuilder>> prefixed;
};
Registry& registry() {
    // Created on the first call, so scenes can be registered from static initializers in whatever
    // order those run.
    static Registry r;
    return r;
}
// The number after the prefix: decimal digits only, without leading zeros (one name per
// number), fitting an int.
bool numberAfter(const std::string& name, const std::string& prefix, int& n) {
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) return false;
    // With the prefix "Level", "Level0" and "Level5" match but "Level05" does not.
    if (name[prefix.size()] == '0' && name.size() > prefix.size() + 1) return false;
    long long v = 0;
    for (size_t i = prefix.size(); i < name.size(); ++i) {
        char c = name[i];
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
        // Tested after each digit, so v cannot overflow however long the name is. 1000000000 still
        // passes; n is written only on success.
        if (v > 1000000000) return false;
    }
    n = int(v);
    return true;
}
}  // namespace

void SceneManager::registerScene(const std::string& name, Builder b) {
    for (auto& [n, f] : registry().exact)
        if (n == name) {
            // A second registration swaps the builder in place, so the scene keeps its build
            // index.
            f = std::move(b);
            return;
        }
    registry().exact.emplace_back(name, std::move(b));
}

void SceneManager::registerScenePrefix(const std::string& prefix, NumberedBuilder b) {
    for (auto& [p, f] : registry().prefixed)
        if (p == prefix) {
            f = std::move(b);
            return;
        }
    registry().prefixed.emplace_back(prefix, std::move(b));
}

bool SceneManager::exists(const std::string& name) {
    int n;
    for (auto& [e, f] : registry().exact)
        if (e == name) return true;
    for (auto& [p, f] : registry().prefixed)
        if (numberAfter(name, p, n)) return true;
    return false;
}

std::vector<std::string> SceneManager::sceneNames() {
    std::vector<std::string> out;
    for (auto& [e, f] : registry().exact) out.push_back(e);
    for (auto& [p, f] : registry().prefixed) out.push_back(p + "<n>");
    return out;
}

bool SceneManager::build(const std::string& name, Scene& s) {
    for (auto& [e, f] : registry().exact)
        if (e == name) {
            f(s);
            return true;
        }
    int n;
    for (auto& [p, f] : registry().prefixed)
        if (numberAfter(name, p, n)) {
            f(s, n);
            return true;
        }
    return false;
}

void SceneManager::LoadScene(const std::string& name) {
    if (!exists(name)) {
        std::string known;
        for (auto& k : sceneNames()) known += (known.empty() ? "" : ", ") + k;
        Log::debug("Scene '" + name + "' couldn't be loaded: no such scene (scenes: " + known + ")");
        return;
    }
    // A later request in the same frame overwrites this one. Without a current engine the call has
    // no effect.
    if (auto* eng = Engine::current()) eng->requestLoad(name);
}

void SceneManager::LoadScene(int buildIndex) {
    // Only exact names have an index: with three of them, 0 to 2 are valid, and numbered scenes
    // must be loaded by name.
    auto names = registry().exact;
    if (buildIndex < 0 || size_t(buildIndex) >= names.size()) {
        Log::debug("Scene with build index " + std::to_string(buildIndex) + " couldn't be loaded");
        return;
    }
    LoadScene(names[size_t(buildIndex)].first);
}

std::string SceneManager::activeSceneName() {
    auto* eng = Engine::current();
    return eng ? eng->scene().name() : std::string();
}

}  // namespace cb
