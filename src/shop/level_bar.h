// LevelBar: the chapter progress bar. A row of dots, one per level of the
// current chapter, left to right under dotGroup, and a fill showing the
// progress within the chapter. Each dot has at least five children, used by
// position: 0 the level is ahead, 1 passed, 2 current; 3 the plain look with
// the level number's label, 4 the look of the chapter's last (special) level.
// It is built from the profile level before its first frame; the end of a
// level (OnLevelEnd) turns the current dot into a passed one with a bounce.
#pragma once

#include <any>
#include <cstdint>

#include "platform/ui.h"
#include "shop/event_manager.h"

template <class T>
class Fields;

class LevelBar : public Component {
public:
    Ref<CanvasGroup> canvasGroup;  // the bar's visual group, shown by the end animation
    Ref<Transform> dotGroup;       // holder of the dots
    Ref<Image> fill;
    std::int32_t startAppearLevel = 1;  // lowest profile level at which the bar shows
    std::int32_t dotAmount = 1;         // dots per chapter: the holder's children
    std::int32_t chapterIndex = 0;      // from 0

    // Builds the bar for a profile level: chapter, labels, status and special dot, fill.
    void Init(int level);
    // Shows child 0, 1 or 2 of the dot exactly for status 0 (ahead), 1 (passed) or 2 (current).
    static void SetStatus(GameObject* dot, std::int32_t status);
    // Shows child 4 of the dot when it is special, child 3 otherwise.
    static void SetSpecial(GameObject* dot, bool isSpecial);

    void OnLevelWarmup(GameEvent, Component*, const std::any&) {}
    void OnLevelStart(GameEvent, Component*, const std::any&) {}
    // The current dot bounces and turns to passed.
    void OnLevelEnd(GameEvent Event_Type, Component* Sender, const std::any& Param);

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    static void Describe(Fields<LevelBar>& f);
};
