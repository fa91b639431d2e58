#include "platform/java/JavaErrors.h"

namespace Platform::Java {

namespace {
String ComposeJava(const String& cls, const String& msg) { return msg.IsNull() ? cls : cls + String(": ") + msg; }
}  // namespace

JavaException::JavaException(String javaClassName, String javaMessage)
    : JavaBridgeException(ComposeJava(javaClassName, javaMessage)),
      javaClassName_(std::move(javaClassName)),
      javaMessage_(std::move(javaMessage)) {}

ClassNotFoundException::ClassNotFoundException(const String& className)
    : JavaBridgeException(String("Java class not found: ") + className) {}

NoSuchMethodException::NoSuchMethodException(const String& className, const char* what, std::string_view name,
                                             std::string_view signature)
    : JavaBridgeException(String("No ") + String(what) + String(" ") + String(name) + String(signature) +
                          String(" in Java class ") + className) {}

}  // namespace Platform::Java
