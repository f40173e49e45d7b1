/*
 * Turns a JSON scenery record into four sprites and puts them on the backdrop's renderers.
 * LevelData::Load checks the name and reads the file, FromText parses it, and Game hands the
 * result to BackgroundController. A record is either complete or empty: any failure gives an empty
 * LevelData, which Game refuses to apply.
 */
#include "match/level_scenery.h"

#include "platform/assets.h"
#include "platform/json.h"
#include "platform/log.h"
#include "platform/registry.h"

namespace {
constexpr std::size_t kMaxRecordBytes = 64 * 1024;

bool ReadSprite(const nlohmann::ordered_json& j, const char* key, Sprite& out, std::string& error) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_string()) {
        error = std::string("\"") + key + "\" must name a sprite";
        return false;
    }
    out = Sprite::Load(it->get<std::string>());
    if (!out) {
        error = std::string("\"") + key + "\": sprite \"" + it->get<std::string>() + "\" not found";
        return false;
    }
    return true;
}
}  // namespace

LevelData LevelData::FromText(const std::string& path, const std::string& text, std::string& error) {
    auto j = JsonRecord::Parse(text, kMaxRecordBytes, &error);
    if (!j) return {};
    if (!j->is_object()) {
        error = "expected an object";
        return {};
    }
    LevelData d;
    // The chain stops at the first sprite that fails, so error names that one and the partly
    // filled d is dropped.
    if (!ReadSprite(*j, "skySprite", d.skySprite, error) || !ReadSprite(*j, "backSprite", d.backSprite, error) ||
        !ReadSprite(*j, "midSprite", d.midSprite, error) || !ReadSprite(*j, "frontSprite", d.frontSprite, error))
        return {};
    // A record tests true by its path alone, so the path is set only after all four sprites have
    // loaded.
    d.path_ = path;
    return d;
}

LevelData LevelData::Load(const std::string& path) {
    const std::string file = "data/levels/" + path + ".json";
    // An empty path has to be caught here, as it would otherwise ask for "data/levels/.json".
    if (path.empty() || !Assets::IsSafeRelativePath(file)) {
        Log::Error("level scenery \"" + path + "\": not a valid record name");
        return {};
    }
    auto text = Assets::ReadText(file);
    if (!text) {
        Log::Error("level scenery \"" + path + "\": " + file + " not found");
        return {};
    }
    std::string error;
    LevelData d = FromText(path, *text, error);
    // FromText does not log by itself. The path is not empty here, so a false d means that reading
    // the record failed.
    if (!d) Log::Error("level scenery " + file + ": " + error);
    return d;
}

void BackgroundController::Describe(Fields<BackgroundController>& f) {
    f("skySprite", &BackgroundController::skySprite);
    f("backSprite1", &BackgroundController::backSprite1);
    f("backSprite2", &BackgroundController::backSprite2);
    f("midSprite1", &BackgroundController::midSprite1);
    f("midSprite2", &BackgroundController::midSprite2);
    f("frontSprite1", &BackgroundController::frontSprite1);
    f("frontSprite2", &BackgroundController::frontSprite2);
}

void BackgroundController::Initialize(const LevelData& levelData) {
    // A renderer that is not assigned is skipped. Both tiles of a layer get the same sprite.
    auto set = [](Ref<SpriteRenderer>& r, const Sprite& s) {
        if (r) r->sprite = s;
    };
    set(skySprite, levelData.skySprite);
    set(backSprite1, levelData.backSprite);
    set(midSprite1, levelData.midSprite);
    set(frontSprite1, levelData.frontSprite);
    set(backSprite2, levelData.backSprite);
    set(midSprite2, levelData.midSprite);
    set(frontSprite2, levelData.frontSprite);
}

void Game::Describe(Fields<Game>& f) {
    f("levelData", &Game::levelData);
    f("backgroundController", &Game::backgroundController);
}

void Game::Awake() { Initialize(); }

void Game::Initialize() {
    // Returning here leaves the renderers with the sprites they had, where an empty record would
    // blank them.
    if (!backgroundController || !levelData) {
        Log::Error("Game: the level needs its scenery record and background controller");
        return;
    }
    backgroundController->Initialize(levelData);
}

static Registered<BackgroundController> kRegBackground("BackgroundController");
static Registered<Game> kRegGame("Game");
