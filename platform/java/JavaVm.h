#pragma once
// The Java VM of the process and the calling thread's JNI environment.
// One VM per process: on the desktop Start creates it once (the class path
// comes from the app's settings); on a phone the JNI_OnLoad entry of this
// library takes the app's VM. Any thread may use the bridge: a thread is
// attached on its first use and detached when it ends.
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
};

class JavaVm {
public:
    // Creates the VM (desktop). A bridge jar that is not there raises
    // JavaBridgeException naming the paths looked at, before anything else; a
    // second Start raises InvalidOperationException; a VM that cannot be
    // created raises JavaBridgeException.
    static void Start(const VmSettings& settings);
    static bool IsRunning() noexcept;
    // Adds a folder or jar to the lookup class loader's path (desktop), so that
    // classes there are found from the next lookup on.
    static void AddLookupPath(const String& folderOrJar);
    // The calling thread's environment; attaches the thread on its first use.
    // Without a VM: JavaBridgeException "The Java VM is not running".
    static JNIEnv* Env();
    static JavaVM* Vm() noexcept;
};

}  // namespace Platform::Java
