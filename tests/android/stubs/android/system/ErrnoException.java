// A stand-in of android.system.ErrnoException with only what the app's Java sources use, so that they
// compile in the tests where no Android SDK is installed. Its members keep
// the real declarations; none of them runs.
package android.system;

public final class ErrnoException extends Exception {
    private static final long serialVersionUID = 1L;
}
