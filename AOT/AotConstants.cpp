#include "AOT/AotConstants.h"

// The ahead-of-time compiled units whose supplementary metadata the boot hands
// to the interpreter, in the order of their roles (the second is the framework).
std::vector<std::string> AotConstants::aotMetaAssemblyFiles = {
    "platform.protobuf",        // protocol-buffers serialization
    "Orvane.Core",              // the framework
    "platform.json",            // JSON serializer
    "platform.inspector.utilities",  // inspector and serialization: utilities
    "platform.inspector.serialization",  // inspector and serialization: serialization
    "classlib.core.extensions", // class library: core extensions
    "classlib.system",          // class library: system
    "platform.reactive",        // reactive extensions
    "platform.content",         // asset catalogue: main
    "platform.content.resources",  // asset catalogue: resource manager
    "platform.engine.java",     // engine: Java bridge
    "platform.engine.core",     // engine: core
    "platform.engine.json",     // engine: JSON utility
    "platform.tween",           // tweening
    "classlib.core",            // class library: core
};

Platform::String AotConstants::CatalogueVersion;
Platform::String AotConstants::State;

std::vector<std::string>& AotConstants::AotMetaAssemblyFiles() { return aotMetaAssemblyFiles; }
