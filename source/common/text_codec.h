// Text between the library's wide strings and the encodings of files and hosts: UTF-8, UTF-16
// and UTF-32 (wchar_t is 32 bits on this platform). Every conversion follows one rule:
//
//  - A high surrogate directly followed by a low surrogate is the pair's code point, in wide
//    text as in UTF-16.
//  - Any other surrogate is lone. UTF-16 can hold it, so it is kept as its unit both ways: text
//    read from a binary workbook is written back unchanged. UTF-8 cannot, so it becomes U+FFFD.
//  - A value beyond U+10FFFF is no code point and becomes U+FFFD in UTF-16 and UTF-8.
//  - Invalid UTF-8 reads as one U+FFFD per invalid sequence: a byte that starts no sequence, an
//    overlong form, an encoded surrogate, a value beyond U+10FFFF or a sequence cut short, each
//    with the continuation bytes that follow it.
//  - Nothing else is dropped or changed.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quire {

constexpr char32_t kReplacementCharacter = 0xFFFD;

constexpr bool isSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDFFF; }
constexpr bool isHighSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDBFF; }
constexpr bool isLowSurrogate(char32_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// The code point at text[i], a surrogate pair joined, and i moved past it. Lone surrogates and
// values beyond U+10FFFF are returned as they are: the caller's target decides.
char32_t nextCodePoint(std::wstring_view text, std::size_t& i);

std::string toUtf8(std::wstring_view text);
std::string toUtf8(const wchar_t* text);  // null gives ""
std::wstring fromUtf8(std::string_view text);

std::u16string toUtf16(std::wstring_view text);
std::u16string toUtf16(const wchar_t* text);  // null gives ""
std::u16string toUtf16(const char32_t* units, std::size_t count);
std::wstring fromUtf16(const char16_t* units, std::size_t count);

// Length in UTF-16 code units, the unit in which the file formats count text.
std::size_t utf16Length(std::wstring_view text);
std::size_t utf16Length(const wchar_t* text);  // null gives 0

// The text cut to at most `units` UTF-16 code units, never inside a surrogate pair.
std::wstring cutToUtf16Units(const std::wstring& text, std::size_t units);

}  // namespace quire
