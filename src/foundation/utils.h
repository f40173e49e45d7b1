// Small platform utilities: an Android toast from any code (through the
// host's utility plugin, set up on first use), a recursive layer setter, a
// random sign, and the platform flags.
#pragma once

#include <string>

#include "platform/game_object.h"
#include "platform/java.h"

namespace vornak {

class Utils {
public:
    // Not read or written by the game.
    static inline bool RequestShowRate = false;

    [[nodiscard]] static bool MobilePlatform() { return true; }
    // The layer of `obj` and of every descendant, depth first.
    static void SetLayerRecursively(GameObject* obj, int newLayer);
    // -1 or +1 with equal chance.
    [[nodiscard]] static int RandomPositiveNegative();
    // Finds the host activity and makes the plugin com.pelmora.utilslibrary.Utils
    // once; a failed set-up is tried again by the next call.
    static void InitPlugin();
    // A short Android toast, shown on the host's UI thread.
    static void Toast(const std::string& message);

    [[nodiscard]] static bool PluginReady() { return pluginReady_; }
    [[nodiscard]] static const JavaObject& Plugin() { return plugin_; }
    [[nodiscard]] static const JavaObject& Activity() { return activity_; }
    // Forgets the plugin and activity (a new host: tests).
    static void Reset();

private:
    static inline bool pluginReady_ = false;
    static inline JavaObject plugin_;
    static inline JavaObject activity_;
    static inline JavaClass playerClass_;  // kept for the run once found
};

}  // namespace vornak

// The platform flags of the global namespace.
class Utils {
public:
    [[nodiscard]] static constexpr bool AndroidPlatform() {
#ifdef __ANDROID__
        return true;
#else
        return false;
#endif
    }
};
