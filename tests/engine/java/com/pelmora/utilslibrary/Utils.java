// The host's utility plugin as the JNI backend's tests see it; it records
// its calls with the activity's records.
package com.pelmora.utilslibrary;

import com.pelmora.skyguard.TestActivity;

public class Utils {
    private Object activity;

    public void SetActivity(Object activity) {
        this.activity = activity;
        TestActivity.record("Utils.SetActivity(" + (activity == null ? "null" : activity.getClass().getSimpleName()) + ")");
    }

    public void Toast(String text) {
        TestActivity.record("Utils.Toast(" + text + ")");
    }
}
