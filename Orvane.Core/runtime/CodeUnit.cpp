#include "Orvane.Core/runtime/AsyncOperation.h"
#include "Orvane.Core/runtime/CoroutineAwaiterMonitor.h"
#include "Orvane.Core/runtime/CoroutineHelper.h"
#include "Orvane.Core/runtime/DebugWindow.h"
#include "Orvane.Core/runtime/DebugWindowBase.h"
#include "Orvane.Core/runtime/Logger.h"
#include "Orvane.Core/runtime/MeshDeformer.h"
#include "Orvane.Core/runtime/Module.h"
#include "Orvane.Core/runtime/OrvaneAppConfig.h"
#include "Orvane.Core/runtime/OrvaneDriver.h"
#include "Orvane.Core/runtime/OrvaneLauncher.h"
#include "Orvane.Core/utility/Debug.h"
#include "platform/core/Reflection.h"
#include "platform/core/ReflectionMembers.h"

using namespace Platform;

namespace Orvane {

void RegisterLauncherType(CodeUnit& unit);

// Registers the framework's reflectable types, in definition order, when the
// code unit is loaded.
static void RegisterTypes(CodeUnit& unit) {
    TypeRegistry::Register<OrvaneDriver>(unit, "Orvane", "OrvaneDriver").Base<Behaviour>();
    TypeRegistry::Register<AsyncOperation::IAsyncOperation>(unit, "Orvane.AsyncOperation", "IAsyncOperation")
        .Flags(TypeFlags::Interface);
    TypeRegistry::Register<DebugColor>(unit, "Orvane", "DebugColor")
        .EnumValues({{0, "black"},   {1, "blue"},    {2, "brown"},  {3, "cyan"},      {4, "darkblue"},
                     {5, "fuchsia"}, {6, "green"},   {7, "grey"},   {8, "lightblue"}, {9, "lime"},
                     {10, "maroon"}, {11, "navy"},   {12, "olive"}, {13, "orange"},   {14, "purple"},
                     {15, "red"},    {16, "silver"}, {17, "teal"},  {18, "white"},    {19, "yellow"}});
    TypeRegistry::Register<LogFilePathType>(unit, "Orvane", "LogFilePathType")
        .EnumValues({{0, "EngineEditorPath"}, {1, "PersistentPath"}, {2, "CustomePath"}});
    TypeRegistry::Register<LoggerHelper>(unit, "Orvane", "LoggerHelper").Flags(TypeFlags::Interface);
    // The log file's location is a scene setting, set by name.
    TypeRegistry::Register<Logger>(unit, "Orvane", "Logger")
        .Base<Behaviour>()
        .Field("logFilePathType", &Logger::logFilePathType)
        .Field("path", &Logger::path);
    TypeRegistry::Register<Awaitable::CoroutineAwaiterMonitor>(unit, "Orvane.Awaitable", "CoroutineAwaiterMonitor")
        .Base<Behaviour>();
    TypeRegistry::Register<CoroutineHelper>(unit, "Orvane", "CoroutineHelper").Base<Behaviour>();
    TypeRegistry::Register<FrameType>(unit, "Orvane", "FrameType").EnumValues({{0, "Update"}, {1, "FixedUpdate"}});
    TypeRegistry::Register<DebugWindowBase>(unit, "Orvane", "DebugWindowBase").Base<Object>();
    TypeRegistry::Register<DebugWindow>(unit, "Orvane", "DebugWindow").Base<Behaviour>();
    TypeRegistry::Register<IModule>(unit, "Orvane", "IModule").Flags(TypeFlags::Interface);
    TypeRegistry::Register<ModuleDefinition>(unit, "Orvane", "Module`1")
        .BaseType(TypeOf<Object>())
        .Flags(TypeFlags::Abstract)
        .GenericDefinition();
    RegisterLauncherType(unit);
    TypeRegistry::Register<AppSleepTimeoutType>(unit, "Orvane", "AppSleepTimeoutType")
        .EnumValues({{0, "NeverSleep"}, {1, "SystemSetting"}, {2, "CustomeTimeout"}});
    TypeRegistry::Register<OrvaneAppConfig>(unit, "Orvane", "OrvaneAppConfig").Base<Behaviour>();
    TypeRegistry::Register<::MeshDeformer>(unit, "", "MeshDeformer")
        .Base<Behaviour>()
        .Field("springForce", &::MeshDeformer::springForce)
        .Field("damping", &::MeshDeformer::damping)
        .Field("uniformScale", &::MeshDeformer::uniformScale);
}

namespace {
[[maybe_unused]] const bool registered = [] {
    RegisterTypes(TypeRegistry::LoadUnit("Orvane.Core"));
    return true;
}();
}  // namespace

}  // namespace Orvane
