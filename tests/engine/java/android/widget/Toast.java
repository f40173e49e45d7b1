// android.widget.Toast as the JNI backend's tests see it (the parameters
// are as wide as Android's: the text is a CharSequence).
package android.widget;

import com.pelmora.skyguard.TestActivity;

public class Toast {
    private final CharSequence text;

    private Toast(CharSequence text) {
        this.text = text;
    }

    public static Toast makeText(Object context, CharSequence text, int duration) {
        TestActivity.record("Toast.makeText(" + context.getClass().getSimpleName() + "," + text + "," + duration + ")");
        return new Toast(text);
    }

    public void show() {
        TestActivity.record("Toast.show(" + text + ")");
    }
}
