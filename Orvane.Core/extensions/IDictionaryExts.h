#pragma once
// Extension operations on dictionaries, receiver first. A dictionary is any
// map with find, try_emplace, insert_or_assign and erase (std::map,
// std::unordered_map). A null key (pointer, String, Value) raises
// ArgumentNullException in every operation. Values are always computed before
// anything is stored, so a failing factory leaves the dictionary unchanged.
#include <concepts>
#include <cstdint>
#include <functional>
#include <optional>
#include <type_traits>
#include <utility>

#include "Orvane.Core/extensions/CollectionTraits.h"
#include "platform/core/Delegate.h"
#include "platform/core/Errors.h"

namespace Orvane {

template <class D>
concept Dictionary = requires(D& d, const typename D::key_type& k, const typename D::mapped_type& v) {
    typename D::key_type;
    typename D::mapped_type;
    d.find(k);
    d.end();
    d.try_emplace(k, v);
    d.insert_or_assign(k, v);
    d.erase(k);
};

class IDictionaryExts {
    template <class D>
    using K = typename D::key_type;
    template <class D>
    using V = typename D::mapped_type;

public:
    // The entries with key and value exchanged, in a new dictionary of the same
    // family. A value met twice raises DuplicateKeyException, a null value
    // ArgumentNullException.
    template <template <class...> class M, class TKey, class TValue, class... Rest>
        requires Dictionary<M<TKey, TValue, Rest...>>
    static M<TValue, TKey> Invert(const M<TKey, TValue, Rest...>& self) {
        M<TValue, TKey> out;
        for (const auto& [k, v] : self) {
            CollectionTraits::ThrowIfNullKey(v);
            if (!out.try_emplace(v, k).second) throw Platform::DuplicateKeyException();
        }
        return out;
    }

    template <Dictionary D>
    static bool TryAdd(D& self, const K<D>& key, V<D> value) {
        CollectionTraits::ThrowIfNullKey(key);
        return self.try_emplace(key, std::move(value)).second;
    }

    // Gives the removed value, or the default when the key is absent.
    template <Dictionary D>
    static bool Remove(D& self, const K<D>& key, V<D>& value) {
        CollectionTraits::ThrowIfNullKey(key);
        auto it = self.find(key);
        if (it == self.end()) {
            value = V<D>{};
            return false;
        }
        value = std::move(it->second);
        self.erase(it);
        return true;
    }
    template <Dictionary D>
    static bool TryRemove(D& self, const K<D>& key, V<D>& value) {
        return Remove(self, key, value);
    }

    // Only the factory of the case at hand is called; the other may be empty.
    template <Dictionary D>
    static void AddOrUpdate(D& self, const K<D>& key, std::type_identity_t<Platform::Func<V<D>(K<D>)>> addValueFactory,
                            std::type_identity_t<Platform::Func<V<D>(K<D>, V<D>)>> updateValueFactory) {
        CollectionTraits::ThrowIfNullKey(key);
        auto it = self.find(key);
        if (it != self.end()) it->second = updateValueFactory(key, it->second);
        else self.try_emplace(key, addValueFactory(key));
    }

    // The value form. Two arguments always mean this form (the default of the
    // value type); the optional form below is called with an explicit optional.
    template <Dictionary D>
    static V<D> GetOrDefault(const D& self, const K<D>& key, const std::type_identity_t<V<D>>& defaultValue = {}) {
        CollectionTraits::ThrowIfNullKey(key);
        auto it = self.find(key);
        return it == self.end() ? defaultValue : it->second;
    }
    // The function form: called only for an absent key, every time; stores nothing.
    template <Dictionary D, class F>
        requires std::invocable<F&> && std::convertible_to<std::invoke_result_t<F&>, V<D>>
    static V<D> GetOrDefault(const D& self, const K<D>& key, F&& getDefaultValue) {
        CollectionTraits::ThrowIfNullKey(key);
        auto it = self.find(key);
        if (it != self.end()) return it->second;
        return Call(getDefaultValue);
    }
    // The optional form, for value types: a present value comes back present.
    template <Dictionary D>
        requires(!CollectionTraits::IsNullable<V<D>>)
    static std::optional<V<D>> GetOrDefault(const D& self, const K<D>& key,
                                            std::optional<std::type_identity_t<V<D>>> defaultValue) {
        CollectionTraits::ThrowIfNullKey(key);
        auto it = self.find(key);
        return it == self.end() ? defaultValue : std::optional<V<D>>(it->second);
    }

    template <Dictionary D, class F>
        requires std::invocable<F&> && std::convertible_to<std::invoke_result_t<F&>, V<D>>
    static V<D> GetOrAdd(D& self, const K<D>& key, F&& getDefaultValue) {
        CollectionTraits::ThrowIfNullKey(key);
        auto it = self.find(key);
        if (it != self.end()) return it->second;
        V<D> made = Call(getDefaultValue);
        return self.try_emplace(key, std::move(made)).first->second;
    }
    // A new value made by parameterless construction (a new object for a
    // shared pointer), stored and returned.
    template <Dictionary D>
        requires CollectionTraits::NewConstructible<V<D>>
    static V<D> GetOrAdd(D& self, const K<D>& key) {
        CollectionTraits::ThrowIfNullKey(key);
        auto it = self.find(key);
        if (it != self.end()) return it->second;
        return self.try_emplace(key, CollectionTraits::MakeNew<V<D>>()).first->second;
    }

    // Counts the key up (32-bit, wrapping at the maximum) and returns the new
    // count; the first call for a key returns `startValue`.
    template <Dictionary D>
        requires std::same_as<V<D>, int32_t>
    static int32_t GetAndIncrement(D& self, const K<D>& key, int32_t startValue = 0) {
        CollectionTraits::ThrowIfNullKey(key);
        auto it = self.find(key);
        if (it != self.end()) {
            it->second = static_cast<int32_t>(static_cast<uint32_t>(it->second) + 1u);
            return it->second;
        }
        self.try_emplace(key, startValue);
        return startValue;
    }

    template <Dictionary D>
    static V<D> GetValue(const D& self, const K<D>& key) {
        CollectionTraits::ThrowIfNullKey(key);
        auto it = self.find(key);
        return it == self.end() ? V<D>{} : it->second;
    }

private:
    template <class F>
    struct IsNullableCallable : std::is_pointer<F> {};
    template <class S>
    struct IsNullableCallable<std::function<S>> : std::true_type {};
    template <class S>
    struct IsNullableCallable<Platform::Delegate<S>> : std::true_type {};

    // An empty callable raises the null-use error, as calling a missing function does.
    template <class F>
    static decltype(auto) Call(F& f) {
        if constexpr (IsNullableCallable<std::remove_cvref_t<F>>::value)
            if (!f) throw Platform::NullReferenceException();
        return f();
    }
};

}  // namespace Orvane
