#pragma once
// The Java VM of the process and the calling thread's JNI environment.
// One VM per process: on the desktop Start creates it once (the class path
// comes from the app's settings), or BeginStart creates it on a worker while
// the caller goes on, and the first use of the VM waits for it; on a phone the
// JNI_OnLoad entry of this library takes the app's VM. Any thread may use the
// bridge: a thread is attached on its first use and detached when it ends.
// The VM's library is opened when the VM is made, not when the process starts.
#include <jni.h>

#include <string>
#include <vector>

#include "platform/core/String.h"

namespace Platform::Java {

struct VmSettings {
    // The VM's class path, besides the bridge's own jar (which Start adds).
    std::vector<std::string> classPath;
    // Folders and jars of the lookup class loader (JavaClass::Find); more can be
    // added later with AddLookupPath.
    std::vector<std::string> lookupPath;
    // Further VM options ("-Xmx256m", ...).
    std::vector<std::string> options;
    // The bridge's own jar; empty means the one at its place relative to this
    // library, in the build tree and in an installed prefix alike
    // (`<lib>/../share/Orvane/java/orvane-platform-java.jar`).
    std::string bridgeJar;
    // Options for a VM that must start fast and runs little Java: the
    // collector that the JDK's class-data archive needs for its archived heap
    // (the VM would choose another on one processor), the client compiler
    // only, no performance-data file, a small first heap (the default, a
    // 64th of the memory, costs milliseconds to set up; the heap still grows
    // to the usual maximum). They come before `options`.
    bool quickStart = false;
    // A class-data archive for this class path (empty: none): the JDK's
    // classes the VM needs and those of the class path, loaded, parsed and
    // verified once, at build time (DefaultClassArchive()). One that is
    // missing, or older than a jar of the class path or than the VM's library,
    // is not used: the VM starts with the JDK's own archive. One that does not
    // fit all the same (damaged, made for another class path) costs time only.
    std::string classDataArchive{};
};

class JavaVm {
public:
    // Creates the VM (desktop). A bridge jar that is not there raises
    // JavaBridgeException naming the paths looked at, before anything else; a
    // second Start raises InvalidOperationException; a VM that cannot be
    // created raises JavaBridgeException.
    static void Start(const VmSettings& settings);
    // Start on a worker thread: the settings are checked here (the same
    // errors as Start), the VM is made while the caller goes on. Every use of
    // the VM (Env, IsRunning, Vm, AddLookupPath) first waits for it.
    static void BeginStart(const VmSettings& settings);
    // Waits for a start that BeginStart began and raises its error, once; does
    // nothing when none is pending.
    static void FinishStart();
    static bool IsRunning() noexcept;
    // Adds a folder or jar to the lookup class loader's path (desktop), so that
    // classes there are found from the next lookup on.
    static void AddLookupPath(const String& folderOrJar);
    // The calling thread's environment; attaches the thread on its first use.
    // Without a VM: JavaBridgeException "The Java VM is not running".
    static JNIEnv* Env();
    static JavaVM* Vm() noexcept;

    // Where the build puts the class-data archive of the desktop app's VM:
    // beside the bridge jar (the jar lookup's error when there is no jar).
    static std::string DefaultClassArchive();
};

}  // namespace Platform::Java
