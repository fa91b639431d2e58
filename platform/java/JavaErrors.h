#pragma once
// The Java bridge's error family. Every failure of a bridge call ends as one of
// these, with no Java exception left pending. Texts name classes, methods and
// signatures, never argument values.
#include "platform/core/Errors.h"

namespace Platform::Java {

class JavaBridgeException : public Platform::Exception {
public:
    explicit JavaBridgeException(String message) : Exception(std::move(message)) {}
    const char* TypeName() const noexcept override { return "Platform.Java.JavaBridgeException"; }
};

// A Java exception thrown by the called code: its class name and message.
class JavaException : public JavaBridgeException {
public:
    JavaException(String javaClassName, String javaMessage);
    const char* TypeName() const noexcept override { return "Platform.Java.JavaException"; }
    const String& JavaClassName() const noexcept { return javaClassName_; }
    const String& JavaMessage() const noexcept { return javaMessage_; }

private:
    String javaClassName_;
    String javaMessage_;
};

class ClassNotFoundException : public JavaBridgeException {
public:
    explicit ClassNotFoundException(const String& className);
    const char* TypeName() const noexcept override { return "Platform.Java.ClassNotFoundException"; }
};

class NoSuchMethodException : public JavaBridgeException {
public:
    // `what` is "method", "static method", "constructor" or "static field".
    NoSuchMethodException(const String& className, const char* what, std::string_view name, std::string_view signature);
    const char* TypeName() const noexcept override { return "Platform.Java.NoSuchMethodException"; }
};

class ArgumentConversionException : public JavaBridgeException {
public:
    explicit ArgumentConversionException(String message) : JavaBridgeException(std::move(message)) {}
    const char* TypeName() const noexcept override { return "Platform.Java.ArgumentConversionException"; }
};

}  // namespace Platform::Java
