/*
 * Gives tests throwaway surroundings through objects that change process-wide state when built
 * and, for the asset root, game view, input and headless flag, put it back when destroyed. Scopes
 * of one kind must therefore end in reverse order of their creation.
 */
#include "support/game_fixture.h"

#include <stdlib.h>

#include <algorithm>
#include <fstream>

#include "platform/app.h"
#include "platform/assets.h"
#include "platform/input.h"
#include "platform/prefs.h"
#include "platform/sprites.h"

namespace testsupport {

TempDir::TempDir(const std::string& prefix) {
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    // mkdtemp overwrites the six X's in the string's own buffer, so pattern then holds the real
    // folder name.
    if (!::mkdtemp(pattern.data())) ADD_FAILURE() << "cannot make a temporary folder " << pattern;
    path_ = pattern;
}

TempDir::~TempDir() {
    std::error_code ec;
    // The error_code form reports a failed removal without throwing, which would end the program
    // from a destructor.
    std::filesystem::remove_all(path_, ec);
}

void TempDir::Write(const std::string& relative, const std::string& bytes) const {
    const std::filesystem::path file = path_ / relative;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
}

std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> TakeKeptAside(const std::filesystem::path& dir, const std::string& key) {
    std::vector<std::filesystem::path> files;
    // Paths are gathered before any removal, so the folder doesn't change under the iterator. Key
    // "shop" matches "shop.corrupt-1" but not "shop2.corrupt-1".
    for (const auto& e : std::filesystem::directory_iterator(dir))
        if (e.path().filename().string().starts_with(key + ".corrupt-")) files.push_back(e.path());
    // Directory iteration has no set order.
    std::sort(files.begin(), files.end());
    std::vector<std::string> texts;
    for (const auto& f : files) {
        texts.push_back(ReadFile(f));
        std::filesystem::remove(f);
    }
    return texts;
}

AssetRootScope::AssetRootScope(const std::string& dir) : old_(Assets::Root()) { Assets::SetRoot(dir); }
AssetRootScope::~AssetRootScope() { Assets::SetRoot(old_); }

ScreenAndInputScope::ScreenAndInputScope(int width, int height) {
    Screen::SetSize(width, height);
    InputFeed::Reset();
}
ScreenAndInputScope::~ScreenAndInputScope() {
    InputFeed::Reset();
    Screen::SetSize(1280, 720);
}

// The member dir_ is built before this body runs, so its folder already exists when the store
// opens.
DataDirScope::DataDirScope() { Reopen(); }
void DataDirScope::Reopen() const { PrefsStore::Open(dir_.String()); }

HeadlessScope::HeadlessScope() : was_(Application::IsHeadless()) { Application::SetHeadless(true); }
HeadlessScope::~HeadlessScope() { Application::SetHeadless(was_); }

}  // namespace testsupport
