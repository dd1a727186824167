#pragma once
#include <functional>
#include <string>
#include <vector>

namespace cb {

class Scene;

// Scene builders by name, and loading a scene by name (carried out at the end of the frame).
class SceneManager {
public:
    using Builder = std::function<void(Scene&)>;
    using NumberedBuilder = std::function<void(Scene&, int number)>;

    static void registerScene(const std::string& name, Builder b);
    // Names made of the prefix and a decimal number without leading zeros ("InterActive" + n).
    static void registerScenePrefix(const std::string& prefix, NumberedBuilder b);
    static bool exists(const std::string& name);
    // Registered names; prefixes are shown as prefix + "<n>".
    static std::vector<std::string> sceneNames();
    // Builds the named scene into s; false when no builder knows the name.
    static bool build(const std::string& name, Scene& s);

    // Asks for the scene to replace the current one at the end of this frame, once it is drawn.
    static void LoadScene(const std::string& name);
    static void LoadScene(int buildIndex);
    static std::string activeSceneName();
};

}  // namespace cb
