// A stand-in of android.widget.Toast with only what the app's Java sources use, so that they
// compile in the tests where no Android SDK is installed. Its members keep
// the real declarations; none of them runs.
package android.widget;

import android.content.Context;

public class Toast {
    public static final int LENGTH_SHORT = 0;

    public static Toast makeText(Context context, CharSequence text, int duration) {
        throw new RuntimeException("stand-in");
    }

    public void show() {
        throw new RuntimeException("stand-in");
    }
}
