// Fixed-capacity text: a length byte and up to N characters of the PC
// character set. Every assignment and append keeps only the first N
// characters, so each declared limit is part of the type.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace orblex {

template <std::size_t N>
struct BoundedText {
    static_assert(N >= 1 && N <= 255, "a bounded text holds 1 to 255 characters");
    static constexpr std::size_t Capacity = N;

    std::uint8_t len = 0;
    char chars[N] = {};

    constexpr BoundedText() = default;
    BoundedText(std::string_view s) { assign(s); }            // NOLINT: implicit by design
    BoundedText(const char* s) { assign(std::string_view(s)); }  // NOLINT
    BoundedText(const std::string& s) { assign(std::string_view(s)); }  // NOLINT
    template <std::size_t M>
    BoundedText(const BoundedText<M>& other) { assign(other.view()); }  // NOLINT

    BoundedText& operator=(std::string_view s) { assign(s); return *this; }
    BoundedText& operator=(const char* s) { assign(std::string_view(s)); return *this; }
    BoundedText& operator=(const std::string& s) { assign(std::string_view(s)); return *this; }
    template <std::size_t M>
    BoundedText& operator=(const BoundedText<M>& other) { assign(other.view()); return *this; }

    void assign(std::string_view s) {
        len = static_cast<std::uint8_t>(std::min(s.size(), N));
        if (len) std::memmove(chars, s.data(), len);
    }
    void clear() { len = 0; }

    // Appends what fits; the rest is dropped.
    BoundedText& operator+=(std::string_view s) {
        std::size_t room = N - len;
        std::size_t n = std::min(room, s.size());
        if (n) std::memmove(chars + len, s.data(), n);
        len = static_cast<std::uint8_t>(len + n);
        return *this;
    }
    BoundedText& operator+=(char c) {
        if (len < N) chars[len++] = c;
        return *this;
    }
    void push_back(char c) { *this += c; }

    // Keeps the first n characters (no effect when shorter).
    void cut(std::size_t n) {
        if (n < len) len = static_cast<std::uint8_t>(n);
    }

    std::size_t size() const { return len; }
    std::size_t length() const { return len; }
    bool empty() const { return len == 0; }
    const char* data() const { return chars; }
    char* data() { return chars; }

    // 0-based character access as an unsigned byte.
    std::uint8_t at(std::size_t i) const { return static_cast<std::uint8_t>(chars[i]); }
    char& operator[](std::size_t i) { return chars[i]; }
    char operator[](std::size_t i) const { return chars[i]; }

    // The min() never changes the result; it tells the optimiser the bound.
    std::string_view view() const { return std::string_view(chars, std::min<std::size_t>(len, N)); }
    operator std::string_view() const { return view(); }  // NOLINT
    std::string str() const { return std::string(chars, len); }

    friend bool operator==(const BoundedText& a, std::string_view b) { return a.view() == b; }
    template <std::size_t M>
    friend bool operator==(const BoundedText& a, const BoundedText<M>& b) { return a.view() == b.view(); }
};

// The general text of the system: up to 255 characters.
using Text = BoundedText<255>;

}  // namespace orblex
