package com.felcor.qel.engine;

import android.app.Activity;

// Desktop stand-in of the engine's player class on the phone, through which
// the engine runs there; it holds the app's current activity.
public final class OrvanePlayer {
    private OrvanePlayer() {}

    public static Activity currentActivity = new Activity();
}
