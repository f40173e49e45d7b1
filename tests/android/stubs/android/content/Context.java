// A stand-in of android.content.Context with only what the app's Java sources use, so that they
// compile in the tests where no Android SDK is installed. Its members keep
// the real declarations; none of them runs.
package android.content;

import android.content.pm.ApplicationInfo;
import android.content.res.AssetManager;
import java.io.File;

public abstract class Context {
    public abstract AssetManager getAssets();

    public abstract File getFilesDir();

    public abstract String getPackageName();

    public abstract ApplicationInfo getApplicationInfo();
}
