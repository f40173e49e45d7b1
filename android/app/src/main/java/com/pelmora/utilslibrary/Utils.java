// The host's utility plugin, as the game makes and uses it: created with no
// arguments, handed the activity once, and able to show a short message.
// A host app with a plugin of its own ships that in its place.
package com.pelmora.utilslibrary;

import android.app.Activity;
import android.widget.Toast;

public class Utils {
    private Activity activity;

    public Utils() {}

    public void SetActivity(Activity activity) {
        this.activity = activity;
    }

    public void Toast(final String text) {
        final Activity a = activity;
        if (a == null) return;
        a.runOnUiThread(() -> Toast.makeText(a, text, Toast.LENGTH_SHORT).show());
    }
}
