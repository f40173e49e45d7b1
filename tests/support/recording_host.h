// A recording stand-in for the Android host, reached through the Java
// bridge: the player class with its activity, the utility plugin and the
// toast class. Every call is kept as "target.method(args)" text; the channel
// and the failures to simulate are settings.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/java.h"

class RecordingHost final : public JavaBackend {
public:
    std::string channel = "desktop";
    bool hasActivity = true;      // "currentActivity" holds an activity
    int failPluginCreations = 0;  // this many plugin constructions fail first
    std::vector<std::string> calls;

    // Calls whose text starts with `prefix` ("activity.showBanner").
    [[nodiscard]] std::vector<std::string> With(const std::string& prefix) const;
    [[nodiscard]] int Count(const std::string& prefix) const {
        return static_cast<int>(With(prefix).size());
    }

    JavaClass FindClass(const std::string& name, std::string& error) override;
    JavaResult GetStaticObject(const JavaClass& cls, const std::string& field) override;
    JavaResult NewObject(const JavaClass& cls, const JavaArgs& args) override;
    JavaResult Invoke(const JavaObject* obj, const JavaClass* cls, const std::string& method,
                      const JavaArgs& args, JavaReturn ret) override;
};

// Installs a RecordingHost as the bridge's backend for as long as it lives
// (unless told not to: then the host stays the default one, and the
// recording host records nothing).
class RecordingHostScope {
public:
    explicit RecordingHostScope(bool install = true)
        : host(std::make_shared<RecordingHost>()), installed_(install) {
        if (installed_) Java::SetBackend(host);
    }
    ~RecordingHostScope() {
        if (installed_) Java::SetBackend(nullptr);
    }
    RecordingHostScope(const RecordingHostScope&) = delete;
    RecordingHostScope& operator=(const RecordingHostScope&) = delete;
    std::shared_ptr<RecordingHost> host;

private:
    bool installed_;
};
