package com.felcor.qel.bridge.helpers;

import com.felcor.qel.bridge.standin.StandIn;

// Desktop stand-in of the SDK's helper class of the same name (see StandIn).
public final class ComplianceBridgeHelper {
    private ComplianceBridgeHelper() {}

    private static final String C = "ComplianceBridgeHelper";

    public static boolean getComplianceState() { return StandIn.callBoolean(C, "getComplianceState", true); }
}
