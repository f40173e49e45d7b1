#include "shop/tank_livery.h"

#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/registry.h"
#include "shop/shop_manager.h"

namespace {
// The model's part at `path` from its root ("" the root itself).
SpriteRenderer* ModelPart(GameObject* model, const char* path) {
    if (!*path) return model->GetComponent<SpriteRenderer>();
    Transform* t = model->transform->Find(path);
    return t ? t->gameObject->GetComponent<SpriteRenderer>() : nullptr;
}

// The part takes the model's sprite at the scale of art the tank's own has,
// so a picture of another size is neither stretched nor squeezed.
void Dress(SpriteRenderer& part, const Sprite& art) {
    const Vec2 own = part.sprite ? part.sprite.SizePixels() : Vec2{};
    if (part.size != Vec2{} && own.x > 0 && own.y > 0) {
        const Vec2 perPixel{part.size.x / own.x, part.size.y / own.y};
        part.size = Vec2::Scale(art.SizePixels(), perPixel);
    }
    part.sprite = art;
}
}  // namespace

void TankLivery::Describe(Fields<TankLivery>& f) {
    f("body", &TankLivery::body);
    f("turret", &TankLivery::turret);
    f("barrel", &TankLivery::barrel);
}

void TankLivery::Awake() {
    if (const std::string skin = SelectedSkin(); !skin.empty()) Wear(skin);
}

std::string TankLivery::SelectedSkin() {
    if (!ShopManager::Existing() && !PrefsStore::HasKey(ShopManager::SAVE_NAME)) return {};
    ShopManager* shop = ShopManager::Instance();
    if (!shop) return {};
    const std::string& skin = shop->CurrentSkin();
    if (skin.empty()) return {};
    if (!shop->Owned(skin)) {
        Log::Warning("TankLivery: the selected skin \"" + skin +
                     "\" is not owned; the tank keeps its own look");
        return {};
    }
    return skin;
}

bool TankLivery::Wear(const std::string& skin) {
    ShopManager* shop = ShopManager::Instance();
    GameObject* model = shop ? shop->GetSkinModel(skin) : nullptr;
    if (!model) return false;  // the loader has said why
    const std::pair<Ref<SpriteRenderer>*, const char*> parts[] = {
        {&body, ""}, {&turret, "Turret"}, {&barrel, "Turret/Barrel"}};
    for (auto& [part, path] : parts) {
        SpriteRenderer* art = ModelPart(model, path);
        if (*part && art && art->sprite) Dress(**part, art->sprite);
    }
    return true;
}

static Registered<TankLivery> kRegTankLivery("TankLivery");
