/*
 * Converts wide text (32-bit here) to and from UTF-8 and UTF-16, and measures and cuts it in
 * UTF-16 units. nextCodePoint is the shared reader. It joins a high-low surrogate pair stored in
 * wide text and leaves every other value for the caller to keep or replace. The UTF-8 side hands
 * valid runs to the utf8 library and replaces invalid sequences itself. The UTF-16 side builds and
 * splits pairs by hand, so lone surrogates pass through unchanged.
 */
#include "common/text_codec.h"

#include <cwchar>
#include <iterator>

#include <utf8.h>

namespace quire {

// Every conversion here reads one wchar_t as one 32-bit value, which needs this size.
static_assert(sizeof(wchar_t) == 4, "wide text is UTF-32 on this platform");

namespace {

constexpr char32_t kLastCodePoint = 0x10FFFF;

// Callers check both ranges first; example: D83D and DE00 give 0x10000 + (0x3D << 10) + 0x200 =
// 0x1F600.
char32_t joinPair(char32_t high, char32_t low) { return 0x10000 + ((high - 0xD800) << 10) + (low - 0xDC00); }

// Lone surrogates stay; only what UTF-16 cannot hold at all is replaced.
void appendUtf16(std::u16string& out, char32_t c) {
    if (c > kLastCodePoint) c = kReplacementCharacter;
    // Values below 0x10000, lone surrogates included, go out as a single unit.
    if (c < 0x10000) {
        out += static_cast<char16_t>(c);
    } else {
        c -= 0x10000;
        out += static_cast<char16_t>(0xD800 + (c >> 10));
        out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
    }
}

template <class Unit>
std::u16string utf32ToUtf16(const Unit* units, std::size_t count) {
    std::u16string out;
    // One unit per input value, plus growth only for values that need a pair.
    out.reserve(count);
    for (std::size_t i = 0; i < count; ++i) appendUtf16(out, static_cast<char32_t>(units[i]));
    return out;
}

bool isContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

}  // namespace

char32_t nextCodePoint(std::wstring_view text, std::size_t& i) {
    // Needs i < text.size(); a pair is joined only when its low half lies inside the view.
    const auto c = static_cast<char32_t>(text[i++]);
    if (isHighSurrogate(c) && i < text.size() && isLowSurrogate(static_cast<char32_t>(text[i])))
        return joinPair(c, static_cast<char32_t>(text[i++]));
    return c;
}

std::string toUtf8(std::wstring_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        char32_t c = nextCodePoint(text, i);
        // ASCII is written as one byte, with no library call.
        if (c < 0x80) {
            out += static_cast<char>(c);
            continue;
        }
        // Lone surrogates arrive here unjoined, and the unchecked append would encode them, so
        // they are replaced first.
        if (c > kLastCodePoint || isSurrogate(c)) c = kReplacementCharacter;
        utf8::unchecked::append(c, std::back_inserter(out));
    }
    return out;
}

std::string toUtf8(const wchar_t* text) { return text ? toUtf8(std::wstring_view(text)) : std::string(); }

std::wstring fromUtf8(std::string_view text) {
    std::wstring out;
    out.reserve(text.size());
    const char* p = text.data();
    const char* const end = p + text.size();
    while (p < end) {
        // An ASCII byte becomes one wide character directly.
        if (static_cast<unsigned char>(*p) < 0x80) {
            out += static_cast<wchar_t>(*p++);
            continue;
        }
        // find_invalid returns the start of the first bad sequence, or end; everything before it
        // is valid and decoded unchecked.
        const char* const bad = utf8::find_invalid(p, end);
        while (p < bad) out += static_cast<wchar_t>(utf8::unchecked::next(p));
        if (p == end) break;
        // One U+FFFD covers the bad lead byte and the continuation bytes after it, so E2 82
        // followed by "A" gives U+FFFD then "A".
        out += static_cast<wchar_t>(kReplacementCharacter);
        ++p;
        while (p < end && isContinuation(static_cast<unsigned char>(*p))) ++p;
    }
    return out;
}

std::u16string toUtf16(std::wstring_view text) { return utf32ToUtf16(text.data(), text.size()); }

std::u16string toUtf16(const wchar_t* text) { return text ? toUtf16(std::wstring_view(text)) : std::u16string(); }

std::u16string toUtf16(const char32_t* units, std::size_t count) { return utf32ToUtf16(units, count); }

std::wstring fromUtf16(const char16_t* units, std::size_t count) {
    std::wstring out;
    out.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const char32_t c = units[i];
        // A high surrogate in the last unit, or one not followed by a low one, stays as its own
        // value.
        if (isHighSurrogate(c) && i + 1 < count && isLowSurrogate(units[i + 1]))
            out += static_cast<wchar_t>(joinPair(c, units[++i]));
        else out += static_cast<wchar_t>(c);
    }
    return out;
}

std::size_t utf16Length(std::wstring_view text) {
    std::size_t units = 0;
    for (const wchar_t w : text) {
        const auto c = static_cast<char32_t>(w);
        // Lone surrogates and values beyond U+10FFFF count 1, the single unit appendUtf16 writes
        // for each.
        units += c >= 0x10000 && c <= kLastCodePoint ? 2 : 1;
    }
    return units;
}

std::size_t utf16Length(const wchar_t* text) { return text ? utf16Length(std::wstring_view(text)) : 0; }

std::wstring cutToUtf16Units(const std::wstring& text, std::size_t units) {
    std::size_t used = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t next = i;
        // A pair stored as two wide units is read in one step, so the cut never separates its
        // halves.
        const char32_t c = nextCodePoint(text, next);
        const std::size_t width = c >= 0x10000 && c <= kLastCodePoint ? 2 : 1;
        // Example: a limit of 3 over "ab" followed by U+1F600 uses 2 for "ab", and the character
        // needs 2 more, so "ab" is returned.
        if (used + width > units) break;
        used += width;
        i = next;
    }
    return text.substr(0, i);
}

}  // namespace quire
