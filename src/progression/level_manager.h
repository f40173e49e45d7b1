// The level-select screen: LevelManager owns a horizontally scrolling list of
// numbered level buttons, one per level scene that exists ("Scene_1",
// "Scene_2", ... found among the assets, so new levels appear by themselves).
// Buttons up to the highest unlocked level ("level") start their level; the
// others are locked and dimmed. The list keeps its scroll position between
// visits ("levelSlider"), and the hint shows while the highest unlocked level
// is exactly 2.
#pragma once

#include <cstdint>
#include <string>

#include "platform/game_object.h"
#include "platform/ui.h"

template <class T>
class Fields;

class LevelManager : public Component {
public:
    Ref<ScrollRect> scrollRect;      // the list of level buttons
    Ref<GameObject> arrow;           // hint
    Ref<GameObject> buttonTemplate;  // one level button, copied into the list for each level
    float buttonSpacing = 230;       // reference pixels from one button's centre to the next
    float listPadding = 60;          // reference pixels before the first and after the last button
    std::int32_t level = 0;          // highest unlocked level, loaded by GetLevel
    float scrollRectValue = 0;       // the last horizontal position the list reported

    // `level` = "level" if it exists, else 1.
    void GetLevel();
    // The level numbers whose scenes exist: 1, 2, ... up to the first missing one.
    [[nodiscard]] static std::int32_t CountLevelScenes();
    // "Scene_" followed by the level number.
    [[nodiscard]] static std::string SceneName(std::int32_t level);

    void Awake() override;
    void Start() override;
    void OnDisable() override;
    static void Describe(Fields<LevelManager>& f);

private:
    void BuildList();
    bool started_ = false;
};

class SelectLevelButton : public Component {
public:
    Ref<LevelManager> levelManager;  // found before the first frame
    std::int32_t levelButton = 0;    // the level this button starts, from 1
    std::int32_t level = 0;          // highest unlocked level, copied from the manager

    void Start() override;
    static void Describe(Fields<SelectLevelButton>& f);
};
