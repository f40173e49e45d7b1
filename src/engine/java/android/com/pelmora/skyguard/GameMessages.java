// The host's way back into the game. The Android host (its ad SDK, from any
// thread) sends a message to a scene object of the game by its name:
//
//     GameMessages.post("SDKManager", "onAdComplete",
//         "{\"type\":\"reward\",\"param\":\"101\",\"msg\":\"watched\"}");
//
// The game delivers it at the start of its next frame, on the game's own
// thread, to the method of that name the object listens for. Messages posted
// from one thread arrive in the order they were posted. The native side is
// registered by the game's library when it loads.
package com.pelmora.skyguard;

public final class GameMessages {
    private GameMessages() {}

    /**
     * Queues a message for the game. Returns false when the game refused it:
     * the game's queue is full (it holds 1024 messages between two frames),
     * the text is longer than 64 KiB in UTF-8, a name is longer than 256
     * bytes, an argument is null, or no game is running. The game's log then
     * says why; a refused message may be posted again later. A message taken
     * (true) reaches the game at its next frame; should the game end before
     * that frame, its end writes one error line to the game's log that counts
     * the messages it took and never delivered.
     */
    public static native boolean post(String object, String method, String text);
}
