// The game's player class: the game reads its host activity from the static
// field currentActivity (by name, through JNI) and calls the GameHost
// methods on it.
package com.pelmora.skyguard;

import android.app.Activity;

public final class GamePlayer {
    /** The host activity; set before the game starts. */
    public static Activity currentActivity;

    private GamePlayer() {}
}
