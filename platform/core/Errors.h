#pragma once
// The one error hierarchy of the system. Every kind keeps its message as a String
// and names itself with the platform's full type name, which ToText shows.
// Where the platform would raise implicitly (null use, bad index, overflow) C++
// has undefined behaviour, so code checks explicitly and throws one of these.
#include <exception>
#include <string>

#include "platform/core/String.h"

namespace Platform {

class Exception : public std::exception {
public:
    explicit Exception(String message = nullptr);
    const char* what() const noexcept override { return utf8_.c_str(); }
    const String& Message() const noexcept { return message_; }
    // The full type name, e.g. "System.ArgumentNullException".
    virtual const char* TypeName() const noexcept { return "System.Exception"; }
    // "TypeName: Message", the platform's text form of an error.
    String ToString() const;

protected:
    void SetMessage(String message);

private:
    String message_;
    std::string utf8_;
};

// NOLINTBEGIN(bugprone-macro-parentheses): Name and Base are a class name and a base-class name
#define PLATFORM_ERROR_KIND(Name, Base, FullName, DefaultMessage)                                              \
    class Name : public Base {                                                                                 \
    public:                                                                                                    \
        explicit Name(String message = nullptr) : Base(message.IsNull() ? String(DefaultMessage) : message) {} \
        const char* TypeName() const noexcept override { return FullName; }                                    \
    };
// NOLINTEND(bugprone-macro-parentheses)

PLATFORM_ERROR_KIND(SystemException, Exception, "System.SystemException", "System error.")
PLATFORM_ERROR_KIND(NotImplementedException, SystemException, "System.NotImplementedException",
                    "The method or operation is not implemented.")
PLATFORM_ERROR_KIND(NotSupportedException, SystemException, "System.NotSupportedException",
                    "Specified method is not supported.")
PLATFORM_ERROR_KIND(InvalidOperationException, SystemException, "System.InvalidOperationException",
                    "Operation is not valid due to the current state of the object.")
PLATFORM_ERROR_KIND(InvalidCastException, SystemException, "System.InvalidCastException",
                    "Specified cast is not valid.")
PLATFORM_ERROR_KIND(NullReferenceException, SystemException, "System.NullReferenceException",
                    "Object reference not set to an instance of an object.")
PLATFORM_ERROR_KIND(IndexOutOfRangeException, SystemException, "System.IndexOutOfRangeException",
                    "Index was outside the bounds of the array.")
PLATFORM_ERROR_KIND(FormatException, SystemException, "System.FormatException",
                    "One of the identified items was in an invalid format.")
PLATFORM_ERROR_KIND(ArithmeticException, SystemException, "System.ArithmeticException",
                    "Overflow or underflow in the arithmetic operation.")
PLATFORM_ERROR_KIND(OverflowException, ArithmeticException, "System.OverflowException",
                    "Arithmetic operation resulted in an overflow.")
PLATFORM_ERROR_KIND(DivideByZeroException, ArithmeticException, "System.DivideByZeroException",
                    "Attempted to divide by zero.")
PLATFORM_ERROR_KIND(UnauthorizedAccessException, SystemException, "System.UnauthorizedAccessException",
                    "Attempted to perform an unauthorized operation.")
PLATFORM_ERROR_KIND(KeyNotFoundException, SystemException, "System.Collections.Generic.KeyNotFoundException",
                    "The given key was not present in the dictionary.")
PLATFORM_ERROR_KIND(IOException, SystemException, "System.IO.IOException", "I/O error occurred.")
PLATFORM_ERROR_KIND(FileNotFoundException, IOException, "System.IO.FileNotFoundException",
                    "Unable to find the specified file.")
PLATFORM_ERROR_KIND(DirectoryNotFoundException, IOException, "System.IO.DirectoryNotFoundException",
                    "Attempted to access a path that is not on the disk.")
// Another process holds the file in a way that excludes this access.
PLATFORM_ERROR_KIND(SharingViolationException, IOException, "System.IO.IOException", "Sharing violation on path.")
// An object graph that cannot be written (a type not marked serializable) or a
// byte stream that is not a valid object-graph stream.
PLATFORM_ERROR_KIND(SerializationException, SystemException, "System.Runtime.Serialization.SerializationException",
                    "Serialization error.")

// Reflection: a member invoked with the wrong number of arguments, an instance
// member used without a target, a by-name lookup that matches several members.
PLATFORM_ERROR_KIND(TargetParameterCountException, Exception, "System.Reflection.TargetParameterCountException",
                    "Parameter count mismatch.")
PLATFORM_ERROR_KIND(TargetException, Exception, "System.Reflection.TargetException",
                    "Non-static method requires a target.")
PLATFORM_ERROR_KIND(AmbiguousMatchException, SystemException, "System.Reflection.AmbiguousMatchException",
                    "Ambiguous match found.")

// An error raised inside a constructor, method or accessor called through
// reflection; the original error travels as the inner one.
class TargetInvocationException : public Exception {
public:
    explicit TargetInvocationException(std::exception_ptr inner)
        : Exception(String("Exception has been thrown by the target of an invocation.")), inner_(std::move(inner)) {}
    const char* TypeName() const noexcept override { return "System.Reflection.TargetInvocationException"; }
    const std::exception_ptr& InnerException() const noexcept { return inner_; }

private:
    std::exception_ptr inner_;
};

// Argument errors carry the offending parameter's name; the message names it too.
class ArgumentException : public SystemException {
public:
    explicit ArgumentException(String message = nullptr, String paramName = nullptr);
    const char* TypeName() const noexcept override { return "System.ArgumentException"; }
    const String& ParamName() const noexcept { return paramName_; }

protected:
    struct Composed {};
    ArgumentException(Composed, String fullMessage, String paramName);
    static String Compose(const String& message, const String& paramName);

private:
    String paramName_;
};

// Message: "Value cannot be null." followed by the parameter-name line.
class ArgumentNullException : public ArgumentException {
public:
    explicit ArgumentNullException(String paramName = nullptr, String message = nullptr);
    const char* TypeName() const noexcept override { return "System.ArgumentNullException"; }
    static const char* DefaultMessage() { return "Value cannot be null."; }
};

class ArgumentOutOfRangeException : public ArgumentException {
public:
    explicit ArgumentOutOfRangeException(String paramName = nullptr, String message = nullptr);
    const char* TypeName() const noexcept override { return "System.ArgumentOutOfRangeException"; }
    static const char* DefaultMessage() { return "Specified argument was out of the range of valid values."; }
};

// A dictionary add of a key that is already there.
class DuplicateKeyException : public ArgumentException {
public:
    explicit DuplicateKeyException(String message = nullptr);
};

}  // namespace Platform
