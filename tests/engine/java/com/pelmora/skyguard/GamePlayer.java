// The game's player class as the JNI backend's tests see it: the static
// field the game reads its host activity from, and fields the bridge must
// refuse or read as null.
package com.pelmora.skyguard;

public class GamePlayer {
    public static Object currentActivity = new TestActivity();
    public static TestActivity typedActivity = (TestActivity) currentActivity;
    public static TestActivity noActivity;
    public static int level = 3;
    public Object notStatic;

    // Makes a fresh test activity the host activity again.
    public static void reset() {
        currentActivity = new TestActivity();
        typedActivity = (TestActivity) currentActivity;
    }
}
