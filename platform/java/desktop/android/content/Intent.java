package android.content;

import android.net.Uri;
import com.felcor.qel.engine.desktop.PhoneLog;
import java.util.ArrayList;
import java.util.List;

// Desktop stand-in of the phone's intent: action, data, categories, flags.
public class Intent {
    private final String action;
    private final Uri data;
    private final List<String> categories = new ArrayList<>();
    private int flags;

    public Intent(String action, Uri data) {
        PhoneLog.call("new", "android.content.Intent", "<init>", action, data);
        this.action = action;
        this.data = data;
    }

    public Intent addCategory(String category) {
        PhoneLog.call("instance", "android.content.Intent", "addCategory", category);
        categories.add(category);
        return this;
    }

    // Sets, not adds to, the flags.
    public Intent setFlags(int flags) {
        PhoneLog.call("instance", "android.content.Intent", "setFlags", flags);
        this.flags = flags;
        return this;
    }

    public String getAction() { return action; }
    public Uri getData() { return data; }
    public String getCategories() { return String.join(",", categories); }
    public int getFlags() { return flags; }
}
