// A stand-in of android.util.Log with only what the app's Java sources use, so that they
// compile in the tests where no Android SDK is installed. Its members keep
// the real declarations; none of them runs.
package android.util;

public final class Log {
    private Log() {}

    public static int i(String tag, String msg) {
        throw new RuntimeException("stand-in");
    }

    public static int w(String tag, String msg) {
        throw new RuntimeException("stand-in");
    }

    public static int e(String tag, String msg, Throwable tr) {
        throw new RuntimeException("stand-in");
    }
}
