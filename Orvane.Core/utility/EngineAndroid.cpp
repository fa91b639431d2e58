#include "Orvane.Core/utility/EngineAndroid.h"

#include <optional>
#include <string_view>

#include "platform/core/Errors.h"
#include "platform/java/JavaClass.h"

namespace Orvane::Utility {

using Platform::String;
using Platform::SystemLanguage;
using Platform::Java::JavaClass;
using Platform::Java::JavaObjectHandle;
using Platform::Java::JValue;

namespace {

// The member names of the engine's language enumeration, for the exact,
// case-sensitive parse of a language name.
constexpr std::pair<std::u16string_view, SystemLanguage> kLanguageNames[] = {
    {u"Afrikaans", SystemLanguage::Afrikaans},
    {u"Arabic", SystemLanguage::Arabic},
    {u"Basque", SystemLanguage::Basque},
    {u"Belarusian", SystemLanguage::Belarusian},
    {u"Bulgarian", SystemLanguage::Bulgarian},
    {u"Catalan", SystemLanguage::Catalan},
    {u"Chinese", SystemLanguage::Chinese},
    {u"Czech", SystemLanguage::Czech},
    {u"Danish", SystemLanguage::Danish},
    {u"Dutch", SystemLanguage::Dutch},
    {u"English", SystemLanguage::English},
    {u"Estonian", SystemLanguage::Estonian},
    {u"Faroese", SystemLanguage::Faroese},
    {u"Finnish", SystemLanguage::Finnish},
    {u"French", SystemLanguage::French},
    {u"German", SystemLanguage::German},
    {u"Greek", SystemLanguage::Greek},
    {u"Hebrew", SystemLanguage::Hebrew},
    {u"Hungarian", SystemLanguage::Hungarian},
    {u"Icelandic", SystemLanguage::Icelandic},
    {u"Indonesian", SystemLanguage::Indonesian},
    {u"Italian", SystemLanguage::Italian},
    {u"Japanese", SystemLanguage::Japanese},
    {u"Korean", SystemLanguage::Korean},
    {u"Latvian", SystemLanguage::Latvian},
    {u"Lithuanian", SystemLanguage::Lithuanian},
    {u"Norwegian", SystemLanguage::Norwegian},
    {u"Polish", SystemLanguage::Polish},
    {u"Portuguese", SystemLanguage::Portuguese},
    {u"Romanian", SystemLanguage::Romanian},
    {u"Russian", SystemLanguage::Russian},
    {u"SerboCroatian", SystemLanguage::SerboCroatian},
    {u"Slovak", SystemLanguage::Slovak},
    {u"Slovenian", SystemLanguage::Slovenian},
    {u"Spanish", SystemLanguage::Spanish},
    {u"Swedish", SystemLanguage::Swedish},
    {u"Thai", SystemLanguage::Thai},
    {u"Turkish", SystemLanguage::Turkish},
    {u"Ukrainian", SystemLanguage::Ukrainian},
    {u"Vietnamese", SystemLanguage::Vietnamese},
    {u"ChineseSimplified", SystemLanguage::ChineseSimplified},
    {u"ChineseTraditional", SystemLanguage::ChineseTraditional},
    {u"Hindi", SystemLanguage::Hindi},
    {u"Unknown", SystemLanguage::Unknown},
};

std::optional<SystemLanguage> ParseLanguage(const String& name) {
    for (const auto& [n, v] : kLanguageNames)
        if (name.View() == n) return v;
    return std::nullopt;
}

// A Java null activity is a failure of the Java step, as calling it would be.
const Platform::Java::JavaObject& Require(const JavaObjectHandle& o) {
    if (!o) throw Platform::NullReferenceException();
    return *o;
}

}  // namespace

void EngineAndroid::OpenSetting() {
    // The holders are declared in creation order, so the references are
    // released in reverse, also when a later step fails.
    auto playerClass = JavaClass::Find(String(PlayerClassName));
    auto activity = playerClass->GetStatic<JavaObjectHandle>(CurrentActivityField);
    String packageName = Require(activity).Call<String>("getPackageName");
    auto uriClass = JavaClass::Find(String("android.net.Uri"));
    auto uri = uriClass->CallStatic<JavaObjectHandle>("fromParts", {String("package"), packageName, String()});
    auto intent = JavaClass::Find(String("android.content.Intent"))
                      ->New({String("android.settings.APPLICATION_DETAILS_SETTINGS"), JValue(uri)});
    Require(intent).Call<JavaObjectHandle>("addCategory", {String("android.intent.category.DEFAULT")});
    Require(intent).Call<JavaObjectHandle>("setFlags", {int32_t{0x10000000}});
    Require(activity).Call("startActivity", {JValue(intent)});
}

void EngineAndroid::Quit() { Platform::Application::Quit(); }

void EngineAndroid::OnApplicationQuit() {
    if (Platform::Application::platform() != Platform::RuntimePlatform::Android) {
        Platform::Application::Quit();
        return;
    }
    auto playerClass = JavaClass::Find(String(PlayerClassName));
    auto activity = playerClass->GetStatic<JavaObjectHandle>(CurrentActivityField);
    Require(activity).Call<bool>("moveTaskToBack", {true});
}

SystemLanguage EngineAndroid::GetLanguage() {
    auto localeClass = JavaClass::Find(String("java/util/Locale"));
    auto defaultLocale = localeClass->CallStatic<JavaObjectHandle>("getDefault");
    auto us = localeClass->GetStatic<JavaObjectHandle>("US");
    String name = Require(defaultLocale).Call<String>("getDisplayLanguage", {JValue(us)});
    // Only the parse is guarded: any name that is no member gives the engine's value.
    if (auto language = ParseLanguage(name)) return *language;
    return Platform::Application::systemLanguage();
}

}  // namespace Orvane::Utility
