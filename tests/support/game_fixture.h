// A game run inside the test: a world, a fresh data folder for the saved
// progress, a 1280x720 game view, the log captured, and helpers to load
// scenes, run frames and find widgets by path.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "platform/app.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/sprites.h"
#include "platform/ui.h"
#include "platform/world.h"

namespace testsupport {

class GameFixture : public ::testing::Test {
protected:
    static constexpr int kFps = 60;

    std::filesystem::path dataDir;
    World world;
    LogCapture log;

    void SetUp() override {
        // Headless, as tests run: no sound device, no browser.
        wasHeadless_ = Application::IsHeadless();
        Application::SetHeadless(true);
        std::string pattern =
            (std::filesystem::temp_directory_path() / "skyguard-game-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dataDir = pattern;
        PrefsStore::Open(dataDir.string());
        Screen::SetSize(1280, 720);
        InputFeed::Reset();
    }
    void TearDown() override {
        InputFeed::Reset();
        std::error_code ec;
        std::filesystem::remove_all(dataDir, ec);
        Application::SetHeadless(wasHeadless_);
    }

    void Load(const std::string& scene) {
        ASSERT_TRUE(world.LoadSceneNow(scene)) << world.LastSceneError();
    }
    // Loads a scene from JSON text written in the test.
    void LoadText(const std::string& json) {
        ASSERT_TRUE(world.LoadSceneFromText("test", json, "test")) << world.LastSceneError();
    }
    void Frames(int n) { HeadlessDriver(world).Run(n); }
    void Seconds(float s) { Frames(static_cast<int>(std::lround(s * kFps))); }

    GameObject* At(const std::string& path) { return world.FindByPath(path); }
    template <class T>
    T* Get(const std::string& path) {
        GameObject* o = At(path);
        return o ? o->GetComponent<T>() : nullptr;
    }
    std::string LabelAt(const std::string& path) {
        Text* t = Get<Text>(path);
        return t ? t->text : "<no label at " + path + ">";
    }
    // Clicks the button as a tap would; false when it cannot be clicked.
    bool Click(const std::string& path) {
        Button* b = Get<Button>(path);
        return b && b->Click();
    }
    void PressBack() {
        InputFeed::KeyDown(Key::Escape);
        Frames(1);
        InputFeed::KeyUp(Key::Escape);
    }

private:
    bool wasHeadless_ = false;
};

}  // namespace testsupport
