#pragma once
#include <cstdint>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/ui/Button.h"
#include "platform/ui/RawImage.h"

namespace cb {

// The main menu: interactive-lesson button i loads "InterActive" + i, e-book button i
// loads "EBook" + i; while the next scene loads the buttons are hidden and the sign shown.
class MainMenuScreen : public ComponentOf<MainMenuScreen> {
public:
    Ref<Element> BottonContaner;
    std::vector<Ref<Button>> StartBton;
    std::vector<Ref<Button>> EBStartBton;
    Ref<RawImage> LoadingSign;

    void Start() override;
    void AddListener();
    void load_EL_Scene(int32_t SceneID);
    void load_EB_Scene(int32_t SceneID);
    void CloseApp();

    void writeState(Json& out) const override;

private:
    void showLoading();
};

}  // namespace cb
