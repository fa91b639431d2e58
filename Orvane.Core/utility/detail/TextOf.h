#pragma once
// The text the framework shows for any value it formats (log messages, joined
// texts): the platform's ToText, or a type's own ToText found beside the type.
#include "platform/core/String.h"
#include "platform/core/ToText.h"

namespace Orvane::Utility::detail {

template <class T>
Platform::String TextOf(const T& value) {
    using Platform::ToText;  // and unqualified, so that a type's own ToText is found next to it
    return ToText(value);
}

}  // namespace Orvane::Utility::detail
