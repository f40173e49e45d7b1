// vornak::Utils.
#include "foundation/utils.h"
#include "foundation/host_classes.h"
#include "platform/log.h"
#include "platform/random.h"

namespace vornak {

void Utils::SetLayerRecursively(GameObject* obj, int newLayer) {
    if (!obj) return;
    obj->layer = newLayer;
    for (Transform* child : obj->transform->Children()) SetLayerRecursively(child->gameObject, newLayer);
}

// The range gives 0 or 1: 0 * 2 - 1 is -1, and 1 * 2 - 1 is +1.
int Utils::RandomPositiveNegative() { return Random::Range(0, 2) * 2 - 1; }

void Utils::InitPlugin() {
    if (pluginReady_) return;
    if (!playerClass_) playerClass_ = Java::FindClass(kJavaPlayerClass);
    activity_ = playerClass_ ? Java::GetStaticObject(playerClass_, kJavaActivityField) : JavaObject{};
    plugin_ = Java::New(kJavaUtilsClass);
    if (!plugin_) {
        Log::Error("Utils: the host plugin could not be made");
        return;
    }
    // A refusal here leaves pluginReady_ false, so the next call makes a fresh plugin object and
    // offers it the activity again.
    if (!Java::Call(plugin_, "SetActivity", {JavaArg(activity_)})) {
        Log::Error("Utils: the host plugin did not take the activity");
        return;
    }
    pluginReady_ = true;
}

void Utils::Toast(const std::string& message) {
    InitPlugin();
    // Only the activity is needed from here on, so a toast can still appear when the plugin could
    // not be made.
    if (!activity_) return;
    JavaClass toastClass = Java::FindClass("android.widget.Toast");
    if (!toastClass) return;
    // The runnable captures its own copies of the activity, class and text, so it depends neither
    // on the static fields, which Reset clears, nor on the caller's string.
    const JavaObject activity = activity_;
    Java::Call(activity_, "runOnUiThread", {JavaArg(JavaRunnable([toastClass, activity, message] {
                   JavaObject toast =
                       Java::CallStaticObject(toastClass, "makeText", {JavaArg(activity), JavaArg(message), JavaArg(0)});
                   if (toast) Java::Call(toast, "show");
               }))});
}

void Utils::Reset() {
    pluginReady_ = false;
    plugin_ = {};
    activity_ = {};
    playerClass_ = {};
}

}  // namespace vornak
