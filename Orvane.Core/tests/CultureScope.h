#pragma once
// Sets the calling thread's culture for one test and restores the default after.
#include <string_view>

#include "platform/core/Culture.h"

class CultureScope {
public:
    explicit CultureScope(std::string_view name) { Platform::Culture::SetCurrent(Platform::Culture::Get(name)); }
    ~CultureScope() { Platform::Culture::ResetCurrent(); }
    CultureScope(const CultureScope&) = delete;
    CultureScope& operator=(const CultureScope&) = delete;
};

#include "platform/tests/CorePrinters.h"
