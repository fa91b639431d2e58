package android.app;

import android.content.Intent;
import com.felcor.qel.engine.desktop.PhoneLog;

// Desktop stand-in of the phone's activity: the package name, starting
// another activity, and moving the task to the background.
public class Activity {
    public String packageName = "com.felcor.qel.app";
    public Intent lastStarted;
    public boolean inBackground;

    public String getPackageName() {
        PhoneLog.call("instance", "android.app.Activity", "getPackageName");
        return packageName;
    }

    public void startActivity(Intent intent) {
        PhoneLog.call("instance", "android.app.Activity", "startActivity", intent);
        lastStarted = intent;
    }

    // For tests: the intent of the last start (not a method of the phone's class).
    public Intent lastStartedForTests() { return lastStarted; }

    public boolean moveTaskToBack(boolean nonRoot) {
        PhoneLog.call("instance", "android.app.Activity", "moveTaskToBack", nonRoot);
        inBackground = true;
        return true;
    }
}
