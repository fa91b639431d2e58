#include "platform/core/Culture.h"

#include <unicode/ucol.h>
#include <unicode/uloc.h>
#include <unicode/unum.h>
#include <unicode/usearch.h>

#include <atomic>
#include <map>
#include <mutex>
#include <string>

#include "platform/core/Errors.h"

namespace Platform {

namespace {

UCollator* OpenCollator(const std::string& locale, UColAttributeValue strength) {
    UErrorCode status = U_ZERO_ERROR;
    UCollator* c = ucol_open(locale.c_str(), &status);
    if (U_FAILURE(status)) throw InvalidOperationException(String("Collation rules could not be loaded."));
    ucol_setStrength(c, strength);
    return c;
}

String Symbol(UNumberFormat* fmt, UNumberFormatSymbol which) {
    UChar buf[16];
    UErrorCode status = U_ZERO_ERROR;
    const int32_t n = unum_getSymbol(fmt, which, buf, 16, &status);
    if (U_FAILURE(status) || n <= 0 || n > 16) return String();
    return String(std::u16string_view(buf, static_cast<size_t>(n)));
}

// Whether ICU has data for the locale itself or for its language.
bool Known(const std::string& locale) {
    std::string language = locale.substr(0, locale.find('_'));
    for (int32_t i = 0, n = uloc_countAvailable(); i < n; ++i) {
        const std::string avail = uloc_getAvailable(i);
        if (avail == locale || avail == language) return true;
    }
    return false;
}

std::mutex& RegistryMutex() {
    static std::mutex m;
    return m;
}

// Never destroyed: cultures are handed out by reference for the whole process.
std::map<std::string, const Culture*>& Registry() {
    static auto* r = new std::map<std::string, const Culture*>();
    return *r;
}

std::atomic<const Culture*> processDefault{nullptr};
thread_local const Culture* threadCurrent = nullptr;

}  // namespace

Culture::Culture(const std::string& icuLocale, String name) : name_(std::move(name)) {
    exact_ = OpenCollator(icuLocale, UCOL_TERTIARY);
    caseless_ = OpenCollator(icuLocale, UCOL_SECONDARY);
    if (icuLocale.empty()) {
        decimal_ = String(".");
        group_ = String(",");
        minus_ = String("-");
        return;
    }
    UErrorCode status = U_ZERO_ERROR;
    UNumberFormat* fmt = unum_open(UNUM_DECIMAL, nullptr, 0, icuLocale.c_str(), nullptr, &status);
    if (U_SUCCESS(status)) {
        decimal_ = Symbol(fmt, UNUM_DECIMAL_SEPARATOR_SYMBOL);
        group_ = Symbol(fmt, UNUM_GROUPING_SEPARATOR_SYMBOL);
        minus_ = Symbol(fmt, UNUM_MINUS_SIGN_SYMBOL);
        unum_close(fmt);
    }
    if (decimal_.IsNull()) decimal_ = String(".");
    if (group_.IsNull()) group_ = String(",");
    if (minus_.IsNull()) minus_ = String("-");
}

Culture::~Culture() {
    ucol_close(exact_);
    ucol_close(caseless_);
}

const Culture& Culture::Invariant() {
    static const Culture& invariant = Get("");
    return invariant;
}

const Culture& Culture::Get(std::string_view name) {
    std::string icu;
    if (!name.empty()) {
        char buf[ULOC_FULLNAME_CAPACITY];
        UErrorCode status = U_ZERO_ERROR;
        uloc_forLanguageTag(std::string(name).c_str(), buf, sizeof buf, nullptr, &status);
        if (U_FAILURE(status) || !buf[0] || !Known(buf))
            throw ArgumentException(String("Culture is not supported."), String("name"));
        icu = buf;
    }
    std::lock_guard lock(RegistryMutex());
    auto& reg = Registry();
    auto it = reg.find(icu);
    if (it != reg.end()) return *it->second;
    const Culture* c = new Culture(icu, String(name));
    reg.emplace(icu, c);
    return *c;
}

const Culture& Culture::Current() {
    if (threadCurrent) return *threadCurrent;
    const Culture* d = processDefault.load(std::memory_order_acquire);
    return d ? *d : Invariant();
}

void Culture::SetCurrent(const Culture& culture) { threadCurrent = &culture; }
void Culture::ResetCurrent() { threadCurrent = nullptr; }
void Culture::SetDefault(const Culture& culture) { processDefault.store(&culture, std::memory_order_release); }

int Culture::Compare(std::u16string_view a, std::u16string_view b, bool ignoreCase) const {
    const UCollationResult r = ucol_strcoll(Collator(ignoreCase), a.data(), static_cast<int32_t>(a.size()), b.data(),
                                            static_cast<int32_t>(b.size()));
    return r == UCOL_LESS ? -1 : r == UCOL_GREATER ? 1 : 0;
}

TextMatch Culture::Search(std::u16string_view source, std::u16string_view value, int32_t start, bool ignoreCase,
                          bool last) const {
    if (source.empty() || static_cast<size_t>(start) >= source.size()) return {};
    UErrorCode status = U_ZERO_ERROR;
    UStringSearch* s =
        usearch_openFromCollator(value.data(), static_cast<int32_t>(value.size()), source.data(),
                                 static_cast<int32_t>(source.size()), Collator(ignoreCase), nullptr, &status);
    if (U_FAILURE(status)) throw InvalidOperationException(String("Text search could not be started."));
    const int32_t at = last ? usearch_last(s, &status) : usearch_following(s, start, &status);
    TextMatch m;
    if (U_SUCCESS(status) && at != USEARCH_DONE) m = {at, usearch_getMatchedLength(s)};
    usearch_close(s);
    return m;
}

TextMatch Culture::IndexOf(std::u16string_view source, std::u16string_view value, int32_t start,
                           bool ignoreCase) const {
    if (start < 0 || static_cast<size_t>(start) > source.size()) throw ArgumentOutOfRangeException("startIndex");
    if (value.empty()) return {start, 0};
    return Search(source, value, start, ignoreCase, false);
}

TextMatch Culture::LastIndexOf(std::u16string_view source, std::u16string_view value, bool ignoreCase) const {
    if (value.empty()) return {static_cast<int32_t>(source.size()), 0};
    return Search(source, value, 0, ignoreCase, true);
}

}  // namespace Platform
