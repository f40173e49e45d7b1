// What makes this program Skyguard to the platform: its window title, the
// name of its data folder, its package identifier and the Java class of its
// Android app that carries native runnables. The engine knows none of them;
// it takes each as a setting.
#pragma once

namespace Identity {
inline constexpr const char* kTitle = "Skyguard";
inline constexpr const char* kDataFolder = "skyguard";
inline constexpr const char* kPackage = "com.pelmora.skyguard";
inline constexpr const char* kRunnableClass = "com.pelmora.skyguard.NativeRunnable";

// Hands the package identifier, the runnable class and the data folder's
// name to the engine: the program at its start, the tests in their set-up.
void Apply();
}  // namespace Identity
