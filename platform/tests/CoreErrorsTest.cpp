#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Errors.h"
#include "platform/tests/CorePrinters.h"

namespace {

using namespace Platform;

struct KindCase {
    std::function<std::unique_ptr<Exception>()> make;
    const char* typeName;
    const char* defaultMessage;
};

template <class E>
KindCase Kind(const char* typeName, const char* defaultMessage) {
    return {[] { return std::make_unique<E>(); }, typeName, defaultMessage};
}

TEST(CoreErrors, EachKindNamesItselfAndHasItsDefaultMessage) {
    const std::vector<KindCase> kinds = {
        Kind<Exception>("System.Exception", "Exception of type 'System.Exception' was thrown."),
        Kind<SystemException>("System.SystemException", "System error."),
        Kind<NotImplementedException>("System.NotImplementedException", "The method or operation is not implemented."),
        Kind<NotSupportedException>("System.NotSupportedException", "Specified method is not supported."),
        Kind<InvalidOperationException>("System.InvalidOperationException",
                                        "Operation is not valid due to the current state of the object."),
        Kind<InvalidCastException>("System.InvalidCastException", "Specified cast is not valid."),
        Kind<NullReferenceException>("System.NullReferenceException",
                                     "Object reference not set to an instance of an object."),
        Kind<IndexOutOfRangeException>("System.IndexOutOfRangeException", "Index was outside the bounds of the array."),
        Kind<FormatException>("System.FormatException", "One of the identified items was in an invalid format."),
        Kind<ArithmeticException>("System.ArithmeticException", "Overflow or underflow in the arithmetic operation."),
        Kind<OverflowException>("System.OverflowException", "Arithmetic operation resulted in an overflow."),
        Kind<DivideByZeroException>("System.DivideByZeroException", "Attempted to divide by zero."),
        Kind<UnauthorizedAccessException>("System.UnauthorizedAccessException",
                                          "Attempted to perform an unauthorized operation."),
        Kind<KeyNotFoundException>("System.Collections.Generic.KeyNotFoundException",
                                   "The given key was not present in the dictionary."),
        Kind<IOException>("System.IO.IOException", "I/O error occurred."),
        Kind<FileNotFoundException>("System.IO.FileNotFoundException", "Unable to find the specified file."),
        Kind<DirectoryNotFoundException>("System.IO.DirectoryNotFoundException",
                                         "Attempted to access a path that is not on the disk."),
        Kind<SharingViolationException>("System.IO.IOException", "Sharing violation on path."),
        Kind<ArgumentException>("System.ArgumentException", "Value does not fall within the expected range."),
        Kind<ArgumentNullException>("System.ArgumentNullException", "Value cannot be null."),
        Kind<ArgumentOutOfRangeException>("System.ArgumentOutOfRangeException",
                                          "Specified argument was out of the range of valid values."),
        Kind<DuplicateKeyException>("System.ArgumentException", "An item with the same key has already been added."),
    };
    for (const KindCase& k : kinds) {
        const auto e = k.make();
        EXPECT_STREQ(e->TypeName(), k.typeName);
        EXPECT_EQ(e->Message(), String(k.defaultMessage)) << k.typeName;
        EXPECT_STREQ(e->what(), k.defaultMessage) << k.typeName;
        EXPECT_EQ(e->ToString(), String(k.typeName) + String(": ") + String(k.defaultMessage));
    }
}

TEST(CoreErrors, GivenMessageReplacesTheDefault) {
    const FormatException e(String("bad \xC3\xA9"));
    EXPECT_EQ(e.Message(), String("bad \xC3\xA9"));
    EXPECT_STREQ(e.what(), "bad \xC3\xA9");
    EXPECT_EQ(e.ToString(), String("System.FormatException: bad \xC3\xA9"));
    // An empty message is a message: only a missing one takes the default.
    EXPECT_EQ(NullReferenceException(String("")).Message(), String(""));
    EXPECT_EQ(Exception(String("")).Message(), String(""));
}

TEST(CoreErrors, ArgumentNullMessageNamesTheParameter) {
    const ArgumentNullException e(String("Type is invalid !"));
    EXPECT_EQ(e.Message(), String("Value cannot be null.\nParameter name: Type is invalid !"));
    EXPECT_EQ(e.ParamName(), String("Type is invalid !"));
    EXPECT_EQ(e.ToString(),
              String("System.ArgumentNullException: Value cannot be null.\nParameter name: Type is invalid !"));
    EXPECT_STREQ(e.what(), "Value cannot be null.\nParameter name: Type is invalid !");

    EXPECT_EQ(ArgumentNullException().Message(), String("Value cannot be null."));
    EXPECT_TRUE(ArgumentNullException().ParamName().IsNull());
    EXPECT_EQ(ArgumentNullException(String("")).Message(), String("Value cannot be null."));
    EXPECT_EQ(ArgumentNullException(String("p"), String("Custom.")).Message(), String("Custom.\nParameter name: p"));
}

TEST(CoreErrors, ArgumentErrorsComposeMessageAndName) {
    EXPECT_EQ(ArgumentException(String("Bad."), String("x")).Message(), String("Bad.\nParameter name: x"));
    EXPECT_EQ(ArgumentException(String("Bad.")).Message(), String("Bad."));
    EXPECT_EQ(ArgumentException(nullptr, String("x")).Message(),
              String("Value does not fall within the expected range.\nParameter name: x"));
    EXPECT_EQ(ArgumentException(String("Bad."), String("x")).ParamName(), String("x"));
    EXPECT_EQ(ArgumentOutOfRangeException(String("count")).Message(),
              String("Specified argument was out of the range of valid values.\nParameter name: count"));
    EXPECT_EQ(ArgumentOutOfRangeException(String("count"), String("Too big.")).Message(),
              String("Too big.\nParameter name: count"));
    EXPECT_EQ(ArgumentOutOfRangeException(String("count")).ParamName(), String("count"));
    EXPECT_TRUE(DuplicateKeyException().ParamName().IsNull());
}

// Callers catch by the family: the hierarchy must hold.
TEST(CoreErrors, KindsAreCaughtByTheirFamily) {
    EXPECT_THROW(throw OverflowException(), ArithmeticException);
    EXPECT_THROW(throw DivideByZeroException(), ArithmeticException);
    EXPECT_THROW(throw FileNotFoundException(), IOException);
    EXPECT_THROW(throw DirectoryNotFoundException(), IOException);
    EXPECT_THROW(throw SharingViolationException(), IOException);
    EXPECT_THROW(throw ArgumentNullException(), ArgumentException);
    EXPECT_THROW(throw ArgumentOutOfRangeException(), ArgumentException);
    EXPECT_THROW(throw DuplicateKeyException(), ArgumentException);
    EXPECT_THROW(throw KeyNotFoundException(), SystemException);
    EXPECT_THROW(throw NullReferenceException(), Exception);
    EXPECT_THROW(throw InvalidCastException(), std::exception);
}

}  // namespace
