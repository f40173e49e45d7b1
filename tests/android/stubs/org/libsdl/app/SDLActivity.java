// A stand-in of SDL2's org.libsdl.app.SDLActivity (its Java source comes with SDL2) with only what the app's Java sources use, so that they
// compile in the tests where no Android SDK is installed. Its members keep
// the real declarations; none of them runs.
package org.libsdl.app;

import android.app.Activity;
import android.os.Bundle;

public class SDLActivity extends Activity {
    @Override
    protected void onCreate(Bundle savedInstanceState) {
        throw new RuntimeException("stand-in");
    }

    protected String[] getLibraries() {
        throw new RuntimeException("stand-in");
    }

    protected String[] getArguments() {
        throw new RuntimeException("stand-in");
    }

    public void setOrientationBis(int w, int h, boolean resizable, String hint) {
        throw new RuntimeException("stand-in");
    }
}
