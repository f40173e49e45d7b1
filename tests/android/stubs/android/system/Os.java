// A stand-in of android.system.Os with only what the app's Java sources use, so that they
// compile in the tests where no Android SDK is installed. Its members keep
// the real declarations; none of them runs.
package android.system;

public final class Os {
    private Os() {}

    public static void setenv(String name, String value, boolean overwrite) throws ErrnoException {
        throw new RuntimeException("stand-in");
    }
}
