// Case folding of the letters A to Z only, as the file formats compare names: sheet names,
// defined names, function names, part and entry names. Other letters keep their case.
#pragma once

#include <string>

namespace quire {

template <class Char>
constexpr Char asciiUpper(Char c) {
    return c >= 'a' && c <= 'z' ? static_cast<Char>(c - 'a' + 'A') : c;
}

template <class Char>
constexpr Char asciiLower(Char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<Char>(c - 'A' + 'a') : c;
}

template <class Char>
std::basic_string<Char> asciiUpper(std::basic_string<Char> text) {
    for (Char& c : text) c = asciiUpper(c);
    return text;
}

template <class Char>
std::basic_string<Char> asciiLower(std::basic_string<Char> text) {
    for (Char& c : text) c = asciiLower(c);
    return text;
}

template <class Char>
bool sameIgnoringAsciiCase(const std::basic_string<Char>& a, const std::basic_string<Char>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (asciiUpper(a[i]) != asciiUpper(b[i])) return false;
    return true;
}

}  // namespace quire
