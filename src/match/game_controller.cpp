#include "match/game_controller.h"

#include <utility>

#include "ads/ads_mgr.h"
#include "foundation/prefs_keys.h"
#include "match/slow_down.h"
#include "platform/animation.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/registry.h"
#include "platform/world.h"
#include "player/player_controller.h"
#include "player/wheel_control.h"
#include "shop/profile.h"

namespace {
constexpr const char* kLayers[] = {"Background/Back", "Background/Mid", "Background/Front"};

// The result panel's buttons are looked up by name when the level ends; a
// button hidden at an earlier end (ReviveButton after a win) must still be
// found, so inactive objects count too.
GameObject* FindAnyState(Transform* t, std::string_view name) {
    if (t->gameObject->name == name) return t->gameObject;
    for (Transform* c : t->Children())
        if (GameObject* o = FindAnyState(c, name)) return o;
    return nullptr;
}
GameObject* FindAnyState(World& w, std::string_view name) {
    for (GameObject* root : w.Roots())
        if (GameObject* o = FindAnyState(root->transform, name)) return o;
    return nullptr;
}

void SetLabel(Text* label, const std::string& text) {
    if (label) label->text = text;
}

void ShowAnimated(GameObject* obj, bool on) {
    obj->SetActive(on);
    if (auto* a = obj->GetComponent<Animator>()) a->SetEnabled(on);
}

Text* BannerLabel(GameObject* alert) { return alert->GetComponentInChildren<Text>(true); }
}  // namespace

void GameController::Describe(Fields<GameController>& f) {
    f("totalTime", &GameController::totalTime);
    f("thisLevel", &GameController::thisLevel);
    f("slider", &GameController::slider);
    f("scoreText", &GameController::scoreText);
    f("starText", &GameController::starText);
    f("totalScoreText", &GameController::totalScoreText);
    f("totalStarText", &GameController::totalStarText);
    f("endPanel", &GameController::endPanel);
    f("alert", &GameController::alert);
    f("boss", &GameController::boss);
    f("curentTime", &GameController::curentTime);
    f("score", &GameController::score);
    f("star", &GameController::star);
    f("end", &GameController::end);
    f("dieTime", &GameController::dieTime);
    f("stars", &GameController::stars);
    f("damage", &GameController::damage);
    f("hp", &GameController::hp);
    f("laser", &GameController::laser);
    f("guns", &GameController::guns);
    f("missiles", &GameController::missiles);
    f("level", &GameController::level);
}

// The scene must wire the display; a level file that does not gets an error
// line for it instead of a crash.
bool GameController::CheckWiring() const {
    if (slider && scoreText && starText && totalScoreText && totalStarText && endPanel && alert) return true;
    Log::Error("GameController on \"" + transform->Path() +
               "\": slider, score and star labels, result panel and banner must all be set");
    return false;
}

void GameController::Awake() {
    wired_ = CheckWiring();
    if (slider) slider->maxValue = totalTime;
    StartRoutine(Timer());
    UpdatePrefs();
}

GameController* GameController::Find() {
    GameObject* o = GameObject::Find("GameController");
    return o ? o->GetComponent<GameController>() : nullptr;
}

void GameController::UpdatePrefs() { PrefsKeys::SavedProgress::Load().CopyTo(*this); }

Routine GameController::Timer() {
    // Only seconds with the tank on the field count: while it is destroyed
    // the bar stands still.
    while (curentTime < totalTime) {
        co_await WaitForSeconds(1);
        PlayerController* tank = PlayerController::Instance.get();
        if (tank && tank->gameObject->ActiveInHierarchy()) {
            curentTime += 1;
            if (slider) slider->SetValue(curentTime);
        }
    }
    if (end) co_return;
    SlowDown();
    CallBoss();
    if (GameObject* spawner = GetWorld().Find("Spawner")) spawner->SetActive(false);
}

void GameController::SlowDown() {
    World& w = GetWorld();
    for (const char* path : kLayers) {
        GameObject* layer = w.Find(path);
        auto* slow = layer ? layer->GetComponent<::SlowDown>() : nullptr;
        if (slow)
            slow->flag = true;
        else
            Log::Error(std::string("GameController: no scenery layer with a SlowDown at \"") + path + "\"");
    }
    if (GameObject* body = w.Find("Player/Tank-Body"))
        if (auto* wheels = body->GetComponent<WheelControl>()) wheels->flag = true;
}

void GameController::CallBoss() {
    if (!boss) {
        Log::Error("GameController: no boss template to call");
        return;
    }
    GetWorld().Instantiate(boss.get(), Vec3{0, 10, 0}, Quat{});
}

void GameController::AddScore(int s) {
    score = PrefsKeys::SaturatingAdd(score, s);
    if (scoreText) scoreText->text = "分数: " + std::to_string(score);
}

void GameController::AddStar(int s) {
    star = PrefsKeys::SaturatingAdd(star, s);
    if (starText) starText->text = "星星: " + std::to_string(star);
    if (!end) return;
    // After the level's end (the boss's star shower falls after the win) a
    // pickup is paid into the saved total at once, lest the player leave
    // before the next end, and shown on the result panel. The next end pays
    // the level's count less what was paid so.
    stars = PrefsKeys::SaturatingAdd(stars, s);
    paidSinceEnd_ = PrefsKeys::SaturatingAdd(paidSinceEnd_, s);
    PrefsStore::SetInt(PrefsKeys::kStars, stars);
    if (totalStarText) totalStarText->text = "星星: " + std::to_string(star);
}

void GameController::EndGame(bool win) {
    if (!wired_) {
        Log::Error("GameController: the level cannot end without its result panel");
        return;
    }
    World& w = GetWorld();
    ShowAnimated(endPanel.get(), true);
    ShowAnimated(alert.get(), true);
    end = true;
    dieTime = curentTime;
    totalScoreText->text = "分数: " + std::to_string(score);
    totalStarText->text = "星星: " + std::to_string(star);
    // The stars and the unlock below are one save.
    PrefsStore::Batch save;
    // A lost level pays out its stars just as a won one does.
    stars = PrefsKeys::SaturatingAdd(stars, star - std::exchange(paidSinceEnd_, 0));
    PrefsStore::SetInt(PrefsKeys::kStars, stars);

    // Each listener bound exactly once, however often the level ends.
    GameObject* next = FindAnyState(w, "NextButton");
    GameObject* revive = FindAnyState(w, "ReviveButton");
    Button* nextButton = next ? next->GetComponent<Button>() : nullptr;
    Button* reviveButton = revive ? revive->GetComponent<Button>() : nullptr;
    if (nextButton && reviveButton) {
        nextButton->onClick.RemoveListener(this, "MainMenu");
        reviveButton->onClick.RemoveListener(this, "Revive");
        nextButton->onClick.AddListener(this, "MainMenu", [this] { MainMenu(); });
        reviveButton->onClick.AddListener(this, "Revive", [this] { Revive(); });
        revive->SetActive(!win);
    } else {
        Log::Warning("GameController: the result panel lacks \"NextButton\" or \"ReviveButton\"");
    }

    Transform* nextLabelT = next ? next->transform->Find("Text") : nullptr;
    Text* nextLabel = nextLabelT ? nextLabelT->gameObject->GetComponent<Text>() : nullptr;
    if (win) {
        SetLabel(BannerLabel(alert.get()), "你赢了");
        SetLabel(nextLabel, "下一关");
        // Only a win of the highest unlocked level opens the next one.
        if (level == thisLevel) {
            level = PrefsKeys::SaturatingAdd(level, 1);
            PrefsStore::SetInt(PrefsKeys::kLevel, level);
            // The player profile's level follows; a profile not made yet follows when it is.
            if (Profile* profile = Profile::Existing()) profile->FollowProgress();
        }
    } else {
        SetLabel(BannerLabel(alert.get()), "你输了");
        SetLabel(nextLabel, "返回");
    }
}

void GameController::MainMenu() {
    if (AdsMgr::ins) AdsMgr::ins->RequestAds(AdsMgr::AdsType::CloseNativePatch, AdsMgr::m_PatchAdParam);
    GetWorld().LoadScene("Garage");
    if (AdsMgr::ins) AdsMgr::ins->RequestNativeInterstitialAd(nullptr);
}

void GameController::Revive() {
    curentTime = dieTime;
    if (!AdsMgr::ins) {
        Log::Error("GameController: no ad manager, the revive video cannot be asked for");
        return;
    }
    AdsMgr::ins->RequestAds(AdsMgr::AdsType::CloseNativePatch, AdsMgr::m_PatchAdParam);
    // The video may end after this level is gone: the action checks first.
    Ref<GameController> self(this);
    AdsMgr::ins->RequestRewardVideoAd([self] {
        GameController* gc = self.get();
        if (!gc) return;
        if (gc->slider) gc->slider->SetValue(gc->curentTime);
        gc->end = false;
        if (PlayerController::Instance) PlayerController::Instance->Continue();
        ShowAnimated(gc->endPanel.get(), false);
        ShowAnimated(gc->alert.get(), false);
    });
}

static Registered<GameController> kRegGameController("GameController");
