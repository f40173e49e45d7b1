// SceneManager's loading overlay and the small scene services.
#include "foundation/scene_manager.h"

#include "platform/log.h"
#include "platform/registry.h"
#include "platform/world.h"

namespace {
constexpr const char* kLoadingTemplate = "LoadingCanvas";
}

void SceneManager::Describe(Fields<SceneManager>& f) {
    f("loading", &SceneManager::loading);
    f("time", &SceneManager::time);
    f("showTime", &SceneManager::showTime);
}

// Start, ShowLoading and HideLoading all come through here, so a show request that arrives before
// Start still gets its overlay. A failed attempt leaves loading null, and the next of those calls
// tries again.
void SceneManager::Init() {
    if (loading) return;
    World& world = GetWorld();
    GameObject* tmpl = world.LoadTemplate(kLoadingTemplate);
    if (!tmpl) {
        Log::Error(std::string("SceneManager: the loading overlay \"") + kLoadingTemplate + "\" is missing");
        return;
    }
    GameObject* copy = world.Instantiate(tmpl, transform, false);
    if (!copy) {
        Log::Error("SceneManager: could not copy the loading overlay");
        return;
    }
    copy->SetActive(false);
    loading = copy;
}

void SceneManager::ShowLoading(float /*opacity*/, int t) {
    Init();
    if (loading) loading->SetActive(true);
    // A repeated show restarts the count, so the new duration runs in full from this call.
    time = 0;
    showTime = static_cast<float>(t);
    Log::Error("Show");
}

void SceneManager::HideLoading() {
    Log::Error("Hide");
    Init();
    if (loading) loading->SetActive(false);
}

void SceneManager::Start() { Init(); }

void SceneManager::Update() {
    // The comparison is strict and comes before the frame's time is added: with showTime 3, the
    // frame that brings time to 3.01 still shows the overlay and the next Update hides it.
    if (loading && loading->ActiveSelf() && time > showTime)
        HideLoading();
    else
        time += Time::DeltaTime();
}

void LoadingPanel::Awake() {
    Instance = this;
    GetWorld().DontDestroyOnLoad(gameObject);
}

void LoadingPanel::OnDestroy() {
    // If a later panel's Awake has already taken Instance, the older panel's destruction leaves
    // that reference alone.
    if (Instance.get() == this || !Instance) Instance.reset();
}

void LoadingPanel::Describe(Fields<LoadingPanel>& f) {
    f("CanvasGroup", &LoadingPanel::CanvasGroup);
    f("loadingObject", &LoadingPanel::loadingObject);
    f("shieldObject", &LoadingPanel::shieldObject);
}

void GameConfig::Describe(Fields<GameConfig>& f) {
    f("InterstitialTime", &GameConfig::InterstitialTime);
    f("InterstitialIntervalTime", &GameConfig::InterstitialIntervalTime);
}

// For the singletons, Singleton::Name() looks up the registered name, which gives scene objects
// such as "SceneManager (Singleton)".
static Registered<SceneManager> kRegSceneManager("SceneManager");
static Registered<LoadingPanel> kRegLoadingPanel("LoadingPanel");
static Registered<GameConfig> kRegGameConfig("GameConfig");
static Registered<AssetManager> kRegAssetManager("AssetManager");
static Registered<Scene> kRegScene("Scene");
