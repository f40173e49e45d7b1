// Application services and the headless driver.
#include <SDL.h>

#include "platform/app.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/world.h"

namespace {
int g_targetFps = -1;
bool g_headless = false;
std::string& IdentifierStore() {
    static std::string id;  // set by the program
    return id;
}
std::function<bool(const std::string&)>& Opener() {
    static std::function<bool(const std::string&)> f;
    return f;
}

bool IsPlainUrl(const std::string& url) {
    if (url.size() > 2048) return false;
    if (url.rfind("https://", 0) != 0 && url.rfind("http://", 0) != 0) return false;
    for (unsigned char c : url)
        if (c <= 0x20 || c >= 0x7f || c == '"' || c == '\'' || c == '\\' || c == '`') return false;
    return true;
}
}  // namespace

namespace Application {
void SetTargetFrameRate(int fps) { g_targetFps = fps; }
int TargetFrameRate() { return g_targetFps; }
const std::string& Identifier() { return IdentifierStore(); }
void SetIdentifier(std::string id) { IdentifierStore() = std::move(id); }
bool OpenURL(const std::string& url) {
    if (!IsPlainUrl(url)) {
        Log::Error("OpenURL: refused \"" + url.substr(0, 128) + "\" (only plain http and https addresses)");
        return false;
    }
    Log::Info("OpenURL: " + url);
    if (Opener()) return Opener()(url);
    if (g_headless) return true;
    // SDL hands the address to the system's opener (xdg-open on Linux, an
    // intent on Android) as one argument, without a shell.
    if (SDL_OpenURL(url.c_str()) != 0) {
        Log::Error(std::string("OpenURL: no opener for the address (") + SDL_GetError() + ")");
        return false;
    }
    return true;
}
void SetUrlOpener(std::function<bool(const std::string&)> opener) { Opener() = std::move(opener); }
void Quit() {
    if (World* w = World::Current()) w->RequestQuit();
}
bool IsHeadless() { return g_headless; }
void SetHeadless(bool on) { g_headless = on; }
}  // namespace Application

// Input of a frame (pressed and released flags) ends with it.
void HeadlessDriver::Step() {
    world_.Frame(frameTime_);
    InputFeed::EndFrame();
}

int HeadlessDriver::Run(int frames) {
    int n = 0;
    for (; n < frames && !world_.QuitRequested(); ++n) Step();
    return n;
}

bool HeadlessDriver::RunUntil(const std::function<bool()>& done, int maxFrames) {
    for (int n = 0; n < maxFrames; ++n) {
        if (done()) return true;
        if (world_.QuitRequested()) return false;
        Step();
    }
    return done();
}
