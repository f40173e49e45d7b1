// A host without an ad network: it writes every call of the game to the
// Android log, shows toasts, ends the app on the exit, and answers every ad
// request at once with "onAdFailed" (no fill), so that the game never waits
// for an ad: a revive or reward asked for shows "暂无广告资源", and what
// follows an interstitial goes on. The channel it reports, "android", sets
// up no placements.
package com.pelmora.skyguard;

import android.app.Activity;
import android.util.Log;
import android.widget.Toast;

public class LoggingHost implements GameHost {
    private static final String TAG = "skyguard-host";
    private final Activity activity;

    public LoggingHost(Activity activity) {
        this.activity = activity;
    }

    private static void log(String call) {
        Log.i(TAG, call);
    }

    // The result of an ad request this host cannot fill.
    private static void noFill(String type, int param) {
        String record = "{\"type\":\"" + type + "\",\"param\":\"" + param
                + "\",\"msg\":\"the logging host shows no ads\"}";
        if (!GameMessages.post("SDKManager", "onAdFailed", record)) {
            Log.w(TAG, "the game refused onAdFailed " + record);
        }
    }

    @Override
    public String getChannel() {
        log("getChannel");
        return "android";
    }

    @Override
    public void initNativeBanner(String placementId, String openId, int param, int limit) {
        log("initNativeBanner " + placementId + " " + openId + " " + param + " " + limit);
    }

    @Override
    public void initNativeInterstitialAd(String placementId, String openId, int param, int limit) {
        log("initNativeInterstitialAd " + placementId + " " + openId + " " + param + " " + limit);
    }

    @Override
    public void initRewardVideo(String placementId, String openId, int param, int limit) {
        log("initRewardVideo " + placementId + " " + openId + " " + param + " " + limit);
    }

    @Override
    public void initNativePatch(String placementId, String openId, int param, int limit) {
        log("initNativePatch " + placementId + " " + openId + " " + param + " " + limit);
    }

    @Override
    public void showBanner(int param) {
        log("showBanner " + param);
        noFill("banner", param);
    }

    @Override
    public void closeBanner(int param) {
        log("closeBanner " + param);
    }

    @Override
    public void showNativeBanner(int param) {
        log("showNativeBanner " + param);
        noFill("nativeBanner", param);
    }

    @Override
    public void closeNativeBanner(int param) {
        log("closeNativeBanner " + param);
    }

    @Override
    public void showInterstitialAd(int param) {
        log("showInterstitialAd " + param);
        noFill("interstitial", param);
    }

    @Override
    public void showRewardVideo(int param) {
        log("showRewardVideo " + param);
        noFill("reward", param);
    }

    @Override
    public void showFullVideo(int param) {
        log("showFullVideo " + param);
        noFill("fullVideo", param);
    }

    @Override
    public void showNativeInterstitialAd(int param) {
        log("showNativeInterstitialAd " + param);
        noFill("nativeInterstitial", param);
    }

    @Override
    public void showMultipleNativeInterstitialAd(int param) {
        log("showMultipleNativeInterstitialAd " + param);
        noFill("multipleNativeInterstitial", param);
    }

    @Override
    public void showNativePatch(int param) {
        log("showNativePatch " + param);
        noFill("nativePatch", param);
    }

    @Override
    public void closeNativePatch(int param) {
        log("closeNativePatch " + param);
    }

    @Override
    public void showSplashAd() {
        log("showSplashAd");
    }

    @Override
    public void showToast(String text) {
        log("showToast " + text);
        activity.runOnUiThread(() -> Toast.makeText(activity, text, Toast.LENGTH_SHORT).show());
    }

    @Override
    public void showPrivacyDialog(int type) {
        log("showPrivacyDialog " + type);
    }

    @Override
    public void onQuitGame() {
        log("onQuitGame");
        activity.runOnUiThread(activity::finish);
    }

    @Override
    public void tdEvent(String eventId, String description) {
        log("tdEvent " + eventId + " " + description);
    }

    @Override
    public void runOnUiThread(Runnable action) {
        activity.runOnUiThread(action);
    }
}
