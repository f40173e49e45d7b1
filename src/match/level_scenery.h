// The level's backdrop: LevelData (a scenery record in assets/data/levels),
// BackgroundController (the sky and the two tiles of each scrolling layer)
// and Game, which dresses the layers with the level's record.
#pragma once

#include <memory>
#include <string>

#include "platform/game_object.h"
#include "platform/sprites.h"

template <class T>
class Fields;

// A scenery record: "day" names assets/data/levels/day.json,
//   {"skySprite": "sky", "backSprite": "mountains", "midSprite": "hills", "frontSprite": "ground_front"}
class LevelData {
public:
    Sprite skySprite, backSprite, midSprite, frontSprite;

    // The record at `path`; empty (with an error line) when it is missing or broken.
    [[nodiscard]] static LevelData Load(const std::string& path);
    // Reads a record from its text; empty with the reason in `error`.
    [[nodiscard]] static LevelData FromText(const std::string& path, const std::string& text, std::string& error);
    [[nodiscard]] const std::string& Path() const { return path_; }
    explicit operator bool() const { return !path_.empty(); }

private:
    std::string path_;
};

class BackgroundController : public Component {
public:
    Ref<SpriteRenderer> skySprite;
    Ref<SpriteRenderer> backSprite1, backSprite2;
    Ref<SpriteRenderer> midSprite1, midSprite2;
    Ref<SpriteRenderer> frontSprite1, frontSprite2;

    void Initialize(const LevelData& levelData);
    static void Describe(Fields<BackgroundController>& f);
};

class Game : public Component {
public:
    LevelData levelData;
    Ref<BackgroundController> backgroundController;

    void Initialize();
    // Dresses the scenery as the scene loads, so that the scene's first
    // picture shows it and its art is got ready with the scene's.
    void Awake() override;
    static void Describe(Fields<Game>& f);
};
