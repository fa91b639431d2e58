package android.net;

import com.felcor.qel.engine.desktop.PhoneLog;

// Desktop stand-in of the phone's URI class: the one factory the app uses.
public class Uri {
    private final String scheme, ssp, fragment;

    private Uri(String scheme, String ssp, String fragment) {
        this.scheme = scheme;
        this.ssp = ssp;
        this.fragment = fragment;
    }

    public static Uri fromParts(String scheme, String ssp, String fragment) {
        PhoneLog.call("static", "android.net.Uri", "fromParts", scheme, ssp, fragment);
        return new Uri(scheme, ssp, fragment);
    }

    public String getScheme() { return scheme; }
    public String getSchemeSpecificPart() { return ssp; }
    public String getFragment() { return fragment; }
    @Override public String toString() { return scheme + ":" + ssp + (fragment == null ? "" : "#" + fragment); }
}
