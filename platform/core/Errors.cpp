#include "platform/core/Errors.h"

namespace Platform {

Exception::Exception(String message) { SetMessage(std::move(message)); }

void Exception::SetMessage(String message) {
    message_ = message.IsNull() ? String("Exception of type 'System.Exception' was thrown.") : std::move(message);
    utf8_ = message_.ToUtf8();
}

String Exception::ToString() const { return String(TypeName()) + String(": ") + message_; }

String ArgumentException::Compose(const String& message, const String& paramName) {
    String base = message.IsNull() ? String("Value does not fall within the expected range.") : message;
    if (String::IsNullOrEmpty(paramName)) return base;
    return base + String("\nParameter name: ") + paramName;
}

ArgumentException::ArgumentException(String message, String paramName)
    : SystemException(Compose(message, paramName)), paramName_(std::move(paramName)) {}

ArgumentException::ArgumentException(Composed, String fullMessage, String paramName)
    : SystemException(std::move(fullMessage)), paramName_(std::move(paramName)) {}

ArgumentNullException::ArgumentNullException(String paramName, String message)
    : ArgumentException(Composed{}, Compose(message.IsNull() ? String(DefaultMessage()) : message, paramName),
                        paramName) {}

ArgumentOutOfRangeException::ArgumentOutOfRangeException(String paramName, String message)
    : ArgumentException(Composed{}, Compose(message.IsNull() ? String(DefaultMessage()) : message, paramName),
                        paramName) {}

DuplicateKeyException::DuplicateKeyException(String message)
    : ArgumentException(message.IsNull() ? String("An item with the same key has already been added.") : message) {}

}  // namespace Platform
