/*
 * Runs the main menu: Start fixes the orientation, shows the buttons and connects them. A click
 * then swaps the buttons for the loading sign and asks the scene manager for the scene named after
 * the button's index.
 */
#include "shell/MainMenuScreen.h"

#include <string>

#include "platform/core/Log.h"
#include "platform/device/Application.h"
#include "platform/scene/Element.h"
#include "platform/scene/SceneManager.h"
#include "shell/OrientationModify.h"

namespace cb {

void MainMenuScreen::Start() {
    OrientationModify::LandscapeLeft();
    Log::debug("With name of the god");
    LoadingSign->go().SetActive(false);
    BottonContaner->SetActive(true);
    AddListener();
}

void MainMenuScreen::AddListener() {
    // The index is captured by value, so each button keeps its own. An empty slot is skipped but
    // still counts: with slot 1 empty, slot 2 loads "InterActive2".
    for (size_t i = 0; i < StartBton.size(); ++i)
        if (Button* b = StartBton[i].get()) b->onClick.AddListener([this, i] { load_EL_Scene(int32_t(i)); });
    for (size_t i = 0; i < EBStartBton.size(); ++i)
        if (Button* b = EBStartBton[i].get()) b->onClick.AddListener([this, i] { load_EB_Scene(int32_t(i)); });
}

void MainMenuScreen::showLoading() {
    BottonContaner->SetActive(false);
    LoadingSign->go().SetActive(true);
}

void MainMenuScreen::load_EL_Scene(int32_t SceneID) {
    Log::debug("working.............");
    showLoading();
    SceneManager::LoadScene("InterActive" + std::to_string(SceneID));
}

void MainMenuScreen::load_EB_Scene(int32_t SceneID) {
    Log::debug("working.............");
    // E-books may rotate, while lessons keep the landscape orientation set in Start.
    OrientationModify::AutoRotation();
    showLoading();
    SceneManager::LoadScene("EBook" + std::to_string(SceneID));
}

void MainMenuScreen::CloseApp() { Application::Quit(); }

void MainMenuScreen::writeState(Json& out) const {
    // These counts are slots, empty ones included.
    out["StartBton"] = StartBton.size();
    out["EBStartBton"] = EBStartBton.size();
    const Element* sign = LoadingSign ? LoadingSign->element() : nullptr;
    out["LoadingSign"] = sign ? Json(sign->activeSelf()) : Json();
    out["BottonContaner"] = BottonContaner ? Json(BottonContaner->activeSelf()) : Json();
}

}  // namespace cb
