// A stand-in of android.content.pm.ApplicationInfo with only what the app's Java sources use, so that they
// compile in the tests where no Android SDK is installed. Its members keep
// the real declarations; none of them runs.
package android.content.pm;

public class ApplicationInfo {
    public String sourceDir;
}
