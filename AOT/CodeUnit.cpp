// The AOT code unit's reflectable types, in definition order, registered when
// the unit is loaded.
#include "AOT/AOTQelResponser.h"
#include "AOT/AotConstants.h"
#include "AOT/HotUpdateController.h"
#include "AOT/SceneCheck.h"
#include "AOT/ShuShuAOT.h"
#include "AOT/SkipSplash.h"
#include "platform/core/Reflection.h"
#include "platform/core/ReflectionMembers.h"
#include "platform/engine/RefReflection.h"

using namespace Platform;

// The boot scene's settings, by the names the scene data uses.
void RegisterSceneCheckType(CodeUnit& unit) {
    TypeRegistry::Register<SceneCheck>(unit, "", "SceneCheck")
        .Base<Behaviour>()
        .Field("_btnClear", &SceneCheck::_btnClear)
        .Field("_textTip", &SceneCheck::_textTip)
        .Field("sliderLoading", &SceneCheck::sliderLoading)
        .Field("splash", &SceneCheck::splash)
        .Field("splashDisplayTime", &SceneCheck::splashDisplayTime)
        .Field("spine", &SceneCheck::spine)
        .Field("bg", &SceneCheck::bg)
        .Field("complianceDone", &SceneCheck::complianceDone, MemberFlags::Private);
}

namespace {

void RegisterTypes(CodeUnit& unit) {
    TypeRegistry::Register<AotConstants>(unit, "", "AotConstants").Base<Object>();
    TypeRegistry::Register<AppStage>(unit, "", "AppStage")
        .Base<Object>()
        .Field("Version", &AppStage::Version)
        .Field("Stage", &AppStage::Stage);
    TypeRegistry::Register<AOTQelResponser>(unit, "", "AOTQelResponser").Base<Behaviour>();
    TypeRegistry::Register<SkipSplash>(unit, "", "SkipSplash").Base<Object>();
    TypeRegistry::Register<HotUpdateController>(unit, "", "HotUpdateController").Base<Behaviour>();
    RegisterSceneCheckType(unit);
    const Type& shushu = TypeRegistry::Register<Qel::ShuShuAOT>(unit, "Qel", "ShuShuAOT").Base<Object>().Get();
    TypeRegistry::Register<Qel::ShuShuAOT::InitializationEndEvent>(unit, shushu, "InitializationEndEvent")
        .Base<Object>()
        .Field("is_success", &Qel::ShuShuAOT::InitializationEndEvent::is_success)
        .Field("initialization_error_reason", &Qel::ShuShuAOT::InitializationEndEvent::initialization_error_reason);
    TypeRegistry::Register<Qel::ShuShuAOT::ReceiveHotUpdateEvent>(unit, shushu, "ReceiveHotUpdateEvent")
        .Base<Object>()
        .Field("is_success", &Qel::ShuShuAOT::ReceiveHotUpdateEvent::is_success)
        .Field("receive_error_reason", &Qel::ShuShuAOT::ReceiveHotUpdateEvent::receive_error_reason)
        .Field("hot_update_package_version", &Qel::ShuShuAOT::ReceiveHotUpdateEvent::hot_update_package_version);
    TypeRegistry::Register<Qel::ShuShuAOT::HotUpdateEndEvent>(unit, shushu, "HotUpdateEndEvent")
        .Base<Object>()
        .Field("is_success", &Qel::ShuShuAOT::HotUpdateEndEvent::is_success)
        .Field("hot_update_package_version", &Qel::ShuShuAOT::HotUpdateEndEvent::hot_update_package_version)
        .Field("hot_update_error_reason", &Qel::ShuShuAOT::HotUpdateEndEvent::hot_update_error_reason);
}

[[maybe_unused]] const bool registered = [] {
    RegisterTypes(TypeRegistry::LoadUnit("AOT"));
    return true;
}();

}  // namespace
