// What the game calls on its host activity, with the exact names and
// argument types it calls them by. The game finds the activity in the static
// field GamePlayer.currentActivity and calls these methods by name through
// JNI, on the game's own thread; results come back to the game through
// GameMessages.post, from any thread.
//
// A param tags one kind of request: 0 or the current banner's param for the
// banner, 1 the native interstitial, 101 the rewarded video, 1001 the
// full-screen video, 10001 the native patch. Each result carries it back as
// decimal text in a JSON record, sent to the scene object "SDKManager":
//
//     GameMessages.post("SDKManager", "onAdComplete",
//         "{\"type\":\"reward\",\"param\":\"101\",\"msg\":\"watched\"}");
//
// with the method "onAdReady", "onAdShow", "onAdClick", "onAdClose",
// "onAdFailed" or "onAdComplete". The game relies on "onAdComplete" after a
// rewarded video was watched to its end (the revive and the garage reward
// wait for it), on "onAdClose", or "onAdFailed" when nothing can be shown,
// after a native interstitial, on "onAdShow" and "onAdClose" for the native
// patch, and on "onAdFailed" for a rewarded video that cannot be shown.
package com.pelmora.skyguard;

public interface GameHost {
    /** The distribution channel; "xiaomi" turns on the ad placements. */
    String getChannel();

    // Placement set-up, once at start on the "xiaomi" channel. The limit is
    // always -1.
    void initNativeBanner(String placementId, String openId, int param, int limit);

    void initNativeInterstitialAd(String placementId, String openId, int param, int limit);

    void initRewardVideo(String placementId, String openId, int param, int limit);

    void initNativePatch(String placementId, String openId, int param, int limit);

    // Ad requests; each result comes back as a host message with the param.
    void showBanner(int param);

    void closeBanner(int param);

    void showNativeBanner(int param);

    void closeNativeBanner(int param);

    void showInterstitialAd(int param);

    void showRewardVideo(int param);

    void showFullVideo(int param);

    void showNativeInterstitialAd(int param);

    void showMultipleNativeInterstitialAd(int param);

    void showNativePatch(int param);

    void closeNativePatch(int param);

    void showSplashAd();

    /** A short message on screen. */
    void showToast(String text);

    /** 0: the privacy policy, 1: the age notice. */
    void showPrivacyDialog(int type);

    /** Runs the channel's exit and ends the app. */
    void onQuitGame();

    /** Records an analytics event. */
    void tdEvent(String eventId, String description);

    /** Runs the action on the UI thread (an Activity has it already). */
    void runOnUiThread(Runnable action);
}
