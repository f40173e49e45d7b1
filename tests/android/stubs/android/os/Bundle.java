// A stand-in of android.os.Bundle with only what the app's Java sources use, so that they
// compile in the tests where no Android SDK is installed. Its members keep
// the real declarations; none of them runs.
package android.os;

public final class Bundle {}
