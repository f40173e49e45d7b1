// A stand-in of android.app.Activity with only what the app's Java sources use, so that they
// compile in the tests where no Android SDK is installed. Its members keep
// the real declarations; none of them runs.
package android.app;

import android.content.Context;
import android.content.pm.ApplicationInfo;
import android.content.res.AssetManager;
import android.os.Bundle;
import java.io.File;

public class Activity extends Context {
    protected void onCreate(Bundle savedInstanceState) {
        throw new RuntimeException("stand-in");
    }

    public final void runOnUiThread(Runnable action) {
        throw new RuntimeException("stand-in");
    }

    public void setRequestedOrientation(int requestedOrientation) {
        throw new RuntimeException("stand-in");
    }

    public void finish() {
        throw new RuntimeException("stand-in");
    }

    @Override
    public AssetManager getAssets() {
        throw new RuntimeException("stand-in");
    }

    @Override
    public File getFilesDir() {
        throw new RuntimeException("stand-in");
    }

    @Override
    public String getPackageName() {
        throw new RuntimeException("stand-in");
    }

    @Override
    public ApplicationInfo getApplicationInfo() {
        throw new RuntimeException("stand-in");
    }
}
