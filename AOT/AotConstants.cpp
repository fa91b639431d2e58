#include "AOT/AotConstants.h"

// The ahead-of-time compiled units whose supplementary metadata the boot hands
// to the interpreter, in the order of their roles (the second is the framework).
std::vector<std::string> AotConstants::aotMetaAssemblyFiles = {
    "Platform.Protobuf",                 // protocol-buffers serialization
    "Orvane.Core",                       // the framework
    "Platform.Json",                     // JSON serializer
    "Platform.Inspector.Utilities",      // inspector and serialization: utilities
    "Platform.Inspector.Serialization",  // inspector and serialization: serialization
    "ClassLib.Extensions",               // class library: core extensions
    "ClassLib.System",                   // class library: system
    "Platform.Reactive",                 // reactive extensions
    "Platform.Content",                  // asset catalogue: main
    "Platform.Content.ResourceManager",  // asset catalogue: resource manager
    "Engine.JavaModule",                 // engine: Java bridge module
    "Engine.CoreModule",                 // engine: core module
    "Engine.JsonModule",                 // engine: JSON utility module
    "Platform.Tween",                    // tweening
    "Platform",                          // class library: core
};

Platform::String AotConstants::CatalogueVersion;
Platform::String AotConstants::State;

std::vector<std::string>& AotConstants::AotMetaAssemblyFiles() { return aotMetaAssemblyFiles; }
