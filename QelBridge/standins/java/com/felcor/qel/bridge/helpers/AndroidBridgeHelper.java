package com.felcor.qel.bridge.helpers;

import com.felcor.qel.bridge.standin.StandIn;

// Desktop stand-in of the SDK's helper class of the same name (see StandIn).
public final class AndroidBridgeHelper {
    private AndroidBridgeHelper() {}

    private static final String C = "AndroidBridgeHelper";

}
