// The game's scene services: SceneManager with its loading overlay (the
// template "LoadingCanvas"), LoadingPanel, GameConfig, AssetManager, Scene
// and the constant table GameConstanst. (The engine's own scene loading is
// World::LoadScene; this SceneManager only owns the overlay.)
#pragma once

#include <cstdint>
#include <string>

#include "foundation/singleton.h"
#include "platform/ui.h"

class SceneManager : public Singleton<SceneManager> {
public:
    Ref<GameObject> loading;  // the overlay, a child of this object
    float time = 0;           // seconds since the overlay was shown
    float showTime = 0;       // seconds it stays

    // Makes sure the overlay exists (hidden).
    void Init();
    // Shows the overlay for `t` seconds; `opacity` is not used.
    void ShowLoading(float opacity, int t);
    void HideLoading();

    void Start() override;
    void Update() override;
    static void Describe(Fields<SceneManager>& f);
};

// A loading panel placed in a scene; its fields are wiring for the scene.
class LoadingPanel : public Component {
public:
    Ref<::CanvasGroup> CanvasGroup;
    Ref<GameObject> loadingObject;
    Ref<GameObject> shieldObject;
    static inline Ref<LoadingPanel> Instance;

    void Awake() override;
    void OnDestroy() override;
    static void Describe(Fields<LoadingPanel>& f);
};

class GameConfig : public Singleton<GameConfig> {
public:
    float InterstitialTime = 0;
    std::int32_t InterstitialIntervalTime = 45;
    static void Describe(Fields<GameConfig>& f);
};

class AssetManager : public Singleton<AssetManager> {};

// Base of screens (the shop screen).
class Scene : public Component {};

struct GameConstanst {
    static constexpr std::int32_t Gameplay = 8;
    static constexpr std::int32_t Player = 9;
    static constexpr std::int32_t Element = 10;
    static constexpr std::int32_t Obstacle = 11;
    static constexpr std::int32_t UILayer = 5;
    static inline const std::string ObstacleTag = "Obstacle";
    static constexpr float FogStartDistanceNear = 80;
    static constexpr float FogEndDistanceNear = 150;
    static constexpr float FogStartDistanceFar = 80;
    static constexpr float FogEndDistanceFar = 150;
    static constexpr float FlyHeight = 5;
    static constexpr float StartPosition = 6;
    static constexpr std::int32_t BABY_VALUE = 1;
    static constexpr float START_JUMP_VELOCITY = 10.5f;
    static constexpr float JUMP_GRAVITY = 16;
};
