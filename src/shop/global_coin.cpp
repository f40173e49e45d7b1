/*
 * Keeps a coin label current through the event bus. While enabled it listens for two events: a
 * coin change rereads the total from the profile, and a preview writes the event's own value over
 * it until the next change or re-enable.
 */
#include "shop/global_coin.h"

#include <cstdint>
#include <optional>
#include <sstream>
#include <string>

#include "platform/log.h"
#include "platform/registry.h"
#include "shop/profile.h"

namespace {
// The text form of an event's value: numbers as decimals, texts as they are.
std::optional<std::string> ValueText(const std::any& v) {
    // any_cast matches the exact type only, so each supported type needs its own test; an unsigned
    // or short value falls through to none. Both long and long long are listed because they are
    // distinct types even where their sizes agree.
    if (const auto* i = std::any_cast<std::int32_t>(&v)) return std::to_string(*i);
    if (const auto* l = std::any_cast<long>(&v)) return std::to_string(*l);
    if (const auto* ll = std::any_cast<long long>(&v)) return std::to_string(*ll);
    if (const auto* s = std::any_cast<std::string>(&v)) return *s;
    // A null text pointer gives an empty text, which blanks the label.
    if (const auto* c = std::any_cast<const char*>(&v)) return *c ? std::string(*c) : std::string();
    if (const auto* f = std::any_cast<float>(&v)) {
        std::ostringstream out;
        // The stream drops trailing zeros: 2.5 gives "2.5", where std::to_string would give
        // "2.500000". It keeps six significant digits, so 1234567 becomes "1.23457e+06".
        out << *f;
        return out.str();
    }
    if (const auto* d = std::any_cast<double>(&v)) {
        std::ostringstream out;
        out << *d;
        return out.str();
    }
    return std::nullopt;
}
}  // namespace

void GlobalCoin::Describe(Fields<GlobalCoin>& f) {
    f("coinText", &GlobalCoin::coinText);
}

void GlobalCoin::OnEnable() {
    if (EventManager* bus = EventManager::Instance()) {
        bus->AddListener(GameEvent::OnCoinChange, {this, &GlobalCoin::OnCoinChange});
        bus->AddListener(GameEvent::OnPreviewCoin, {this, &GlobalCoin::OnPreviewCoin});
    }
    // Draws at once, since changes announced while the label was disabled did not reach it.
    OnCoinChange(GameEvent::OnCoinChange, this, {});
}

void GlobalCoin::OnDisable() {
    if (EventManager* bus = EventManager::Existing()) {
        // A newly built callback works here because equality compares target and method, not
        // identity.
        bus->RemoveEvent(GameEvent::OnCoinChange, {this, &GlobalCoin::OnCoinChange});
        bus->RemoveEvent(GameEvent::OnPreviewCoin, {this, &GlobalCoin::OnPreviewCoin});
    }
}

void GlobalCoin::OnCoinChange(GameEvent, Component*, const std::any&) {
    Profile* profile = Profile::Instance();
    if (coinText && profile) coinText->text = std::to_string(profile->Coins());
}

void GlobalCoin::OnPreviewCoin(GameEvent, Component*, const std::any& Param) {
    if (!coinText) return;
    if (std::optional<std::string> text = ValueText(Param)) {
        coinText->text = *text;
    } else if (Param.has_value()) {
        // Only a value of an unsupported type is logged; a preview without a value is ignored
        // silently.
        Log::Warning(
            "GlobalCoin on \"" + transform->Path() +
            "\": a coin preview whose value is neither a number nor a text; the label stays");
    }
}

static Registered<GlobalCoin> kRegGlobalCoin("GlobalCoin");
