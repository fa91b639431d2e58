package com.felcor.qel.engine;

// The engine's message sender: Java code of the app (the SDK, the web view)
// calls send from any thread; the engine delivers the message on its main
// thread, at the start of the next frame, to the components of the named scene
// object that declare the method. The native side is registered by the engine
// when its Java bridge starts (RegisterNatives), so there is no library to load.
public final class EngineMessages {
    private EngineMessages() {}

    // A null text arrives as "".
    public static native void send(String objectName, String methodName, String text);
}
