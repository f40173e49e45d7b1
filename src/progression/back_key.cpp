/*
 * Turns one press of the back key into one action: Back tries its steps in a fixed order and
 * returns at the first that applies, so a press that closes a panel does not also leave the
 * screen.
 */
#include "progression/back_key.h"

#include "ads/ads_mgr.h"
#include "platform/app.h"
#include "platform/input.h"
#include "platform/registry.h"
#include "platform/world.h"
#include "progression/scene_link.h"

void BackKey::Describe(Fields<BackKey>& f) {
    f("panels", &BackKey::panels);
    f("backButton", &BackKey::backButton);
    f("openPanel", &BackKey::openPanel);
    f("backScene", &BackKey::backScene);
    f("returnTo", &BackKey::returnTo);
}

void BackKey::Update() {
    if (Input::BackPressed()) Back();
}

void BackKey::Back() {
    for (auto it = panels.rbegin(); it != panels.rend(); ++it) {
        // With panels {A, B} both open, the first press closes B and the second A; empty entries
        // are skipped.
        if (*it && (*it)->ActiveInHierarchy()) {
            (*it)->SetActive(false);
            return;
        }
    }
    if (backButton && backButton->Click()) return;
    if (openPanel) {
        openPanel->SetActive(true);
        return;
    }
    if (const std::string scene = WayBack(GetWorld(), backScene, returnTo); !scene.empty()) {
        GetWorld().LoadScene(scene);
    } else if (AdsMgr::ins) {
        AdsMgr::ins->Quit();
    } else {
        Application::Quit();
    }
}

static Registered<BackKey> kRegBackKey("BackKey");
