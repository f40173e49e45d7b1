// A stand-in of android.content.pm.ActivityInfo with only what the app's Java sources use, so that they
// compile in the tests where no Android SDK is installed. Its members keep
// the real declarations; none of them runs.
package android.content.pm;

public class ActivityInfo {
    public static final int SCREEN_ORIENTATION_SENSOR_LANDSCAPE = 6;
}
