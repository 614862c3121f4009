// Column letters of A1 references, as both engines and every file kind spell them: column 0 is
// "A", 25 is "Z", 26 is "AA", 16383 (the last a sheet has) is "XFD".
#pragma once

#include <cstddef>
#include <string>

namespace quire {

constexpr unsigned kColumnLimit = 16384;      // columns a reference may name
constexpr std::size_t kMaxColumnLetters = 7;  // letters of the largest unsigned column

// Writes the letters of the 0-based column to `out`; returns how many.
template <class Char>
std::size_t writeColumnLetters(Char* out, unsigned column) {
    Char reversed[kMaxColumnLetters];
    std::size_t count = 0;
    for (unsigned long long n = column + 1ull; n > 0; n = (n - 1) / 26)
        reversed[count++] = static_cast<Char>('A' + (n - 1) % 26);
    for (std::size_t k = 0; k < count; ++k) out[k] = reversed[count - 1 - k];
    return count;
}

// The letters of the 0-based column; "" for a negative one.
inline std::wstring columnLetters(int column) {
    if (column < 0) return std::wstring();
    wchar_t letters[kMaxColumnLetters];
    return std::wstring(letters, writeColumnLetters(letters, static_cast<unsigned>(column)));
}

// Reads the letters at text[i], either case, and moves i past them. False when there are none
// or they name no column below kColumnLimit; `column` is then left as it was.
template <class Char>
bool readColumnLetters(const Char* text, std::size_t size, std::size_t& i, unsigned& column) {
    const std::size_t start = i;
    std::size_t at = i;
    unsigned value = 0;
    while (at < size) {
        Char c = text[at];
        if (c >= 'a' && c <= 'z') c = static_cast<Char>(c - 'a' + 'A');
        if (c < 'A' || c > 'Z') break;
        value = value * 26 + static_cast<unsigned>(c - 'A' + 1);
        if (value > kColumnLimit) return false;
        ++at;
    }
    if (at == start) return false;
    i = at;
    column = value - 1;
    return true;
}

}  // namespace quire
