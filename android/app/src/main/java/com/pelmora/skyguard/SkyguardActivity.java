// The game's activity: SDL's activity, landscape only, which unpacks the
// game's assets, starts the game with its data folder, and is the host
// activity the game calls. Each GameHost call goes to the host made by
// createHost(): the logging host here; an app with an ad SDK overrides
// createHost() with its own.
package com.pelmora.skyguard;

import android.content.pm.ActivityInfo;
import android.os.Bundle;
import android.system.ErrnoException;
import android.system.Os;
import android.util.Log;

import java.io.File;
import java.io.FileInputStream;
import java.io.FileOutputStream;
import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;

import org.libsdl.app.SDLActivity;

public class SkyguardActivity extends SDLActivity implements GameHost {
    private static final String TAG = "skyguard";
    private static final String ASSETS = "game";  // the assets' folder in the APK

    private GameHost host;

    /** The host behind the GameHost calls; a real host app returns its own. */
    protected GameHost createHost() {
        return new LoggingHost(this);
    }

    @Override
    protected void onCreate(Bundle savedInstanceState) {
        host = createHost();
        GamePlayer.currentActivity = this;
        try {
            File assets = unpackAssets();
            Os.setenv("SKYGUARD_ASSETS", assets.getPath(), true);
        } catch (IOException | ErrnoException e) {
            Log.e(TAG, "the game's assets could not be unpacked", e);
        }
        super.onCreate(savedInstanceState);
    }

    // SDL2 in its own library, the game in libmain.so.
    @Override
    protected String[] getLibraries() {
        return new String[] {"SDL2", "main"};
    }

    @Override
    protected String[] getArguments() {
        return new String[] {"--data-dir", new File(getFilesDir(), "data").getPath(),
                "--package", getPackageName()};
    }

    // The game is landscape only, whatever size SDL asks for.
    @Override
    public void setOrientationBis(int w, int h, boolean resizable, String hint) {
        setRequestedOrientation(ActivityInfo.SCREEN_ORIENTATION_SENSOR_LANDSCAPE);
    }

    // The game reads real files: the APK's assets are copied to the app's own
    // files once per installed APK (a marker holds the APK's time).
    private File unpackAssets() throws IOException {
        File root = new File(getFilesDir(), ASSETS);
        File marker = new File(getFilesDir(), ASSETS + ".unpacked");
        String stamp = Long.toString(new File(getApplicationInfo().sourceDir).lastModified());
        if (stamp.equals(readText(marker))) return root;
        deleteTree(root);
        copyTree(ASSETS, root);
        writeText(marker, stamp);
        return root;
    }

    private void copyTree(String path, File target) throws IOException {
        String[] children = getAssets().list(path);
        if (children == null || children.length == 0) {
            File parent = target.getParentFile();
            if (parent != null && !parent.isDirectory() && !parent.mkdirs()) {
                throw new IOException("cannot make " + parent);
            }
            try (InputStream in = getAssets().open(path); OutputStream out = new FileOutputStream(target)) {
                byte[] buffer = new byte[64 * 1024];
                for (int n; (n = in.read(buffer)) > 0; ) out.write(buffer, 0, n);
            }
            return;
        }
        for (String child : children) copyTree(path + "/" + child, new File(target, child));
    }

    private static void deleteTree(File f) {
        File[] children = f.listFiles();
        if (children != null) {
            for (File c : children) deleteTree(c);
        }
        if (f.exists() && !f.delete()) Log.w(TAG, "cannot delete " + f);
    }

    private static String readText(File f) {
        if (!f.isFile()) return "";
        try (InputStream in = new FileInputStream(f)) {
            byte[] b = new byte[64];
            int n = in.read(b);
            return n > 0 ? new String(b, 0, n, "UTF-8") : "";
        } catch (IOException e) {
            return "";
        }
    }

    private static void writeText(File f, String text) throws IOException {
        try (OutputStream out = new FileOutputStream(f)) {
            out.write(text.getBytes("UTF-8"));
        }
    }

    // GameHost: called by the game on its own thread. runOnUiThread is the
    // Activity's own.
    @Override
    public String getChannel() {
        return host.getChannel();
    }

    @Override
    public void initNativeBanner(String placementId, String openId, int param, int limit) {
        host.initNativeBanner(placementId, openId, param, limit);
    }

    @Override
    public void initNativeInterstitialAd(String placementId, String openId, int param, int limit) {
        host.initNativeInterstitialAd(placementId, openId, param, limit);
    }

    @Override
    public void initRewardVideo(String placementId, String openId, int param, int limit) {
        host.initRewardVideo(placementId, openId, param, limit);
    }

    @Override
    public void initNativePatch(String placementId, String openId, int param, int limit) {
        host.initNativePatch(placementId, openId, param, limit);
    }

    @Override
    public void showBanner(int param) {
        host.showBanner(param);
    }

    @Override
    public void closeBanner(int param) {
        host.closeBanner(param);
    }

    @Override
    public void showNativeBanner(int param) {
        host.showNativeBanner(param);
    }

    @Override
    public void closeNativeBanner(int param) {
        host.closeNativeBanner(param);
    }

    @Override
    public void showInterstitialAd(int param) {
        host.showInterstitialAd(param);
    }

    @Override
    public void showRewardVideo(int param) {
        host.showRewardVideo(param);
    }

    @Override
    public void showFullVideo(int param) {
        host.showFullVideo(param);
    }

    @Override
    public void showNativeInterstitialAd(int param) {
        host.showNativeInterstitialAd(param);
    }

    @Override
    public void showMultipleNativeInterstitialAd(int param) {
        host.showMultipleNativeInterstitialAd(param);
    }

    @Override
    public void showNativePatch(int param) {
        host.showNativePatch(param);
    }

    @Override
    public void closeNativePatch(int param) {
        host.closeNativePatch(param);
    }

    @Override
    public void showSplashAd() {
        host.showSplashAd();
    }

    @Override
    public void showToast(String text) {
        host.showToast(text);
    }

    @Override
    public void showPrivacyDialog(int type) {
        host.showPrivacyDialog(type);
    }

    @Override
    public void onQuitGame() {
        host.onQuitGame();
    }

    @Override
    public void tdEvent(String eventId, String description) {
        host.tdEvent(eventId, description);
    }
}
