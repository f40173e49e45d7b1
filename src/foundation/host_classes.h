// The Android host app's Java classes that the game reaches through the Java
// bridge: the player class, whose static field "currentActivity" holds the
// host activity, and the host's utility plugin.
#pragma once

inline constexpr const char* kJavaPlayerClass = "com.pelmora.skyguard.GamePlayer";
inline constexpr const char* kJavaActivityField = "currentActivity";
inline constexpr const char* kJavaUtilsClass = "com.pelmora.utilslibrary.Utils";
