/*
 * Decides when a sheet name must be quoted in formula text and quotes it, doubling embedded
 * quotes. It also writes numbers in their shortest form that reads back to the same double. A name
 * is quoted when it is empty, starts with a digit or a dot, holds a character outside isNameChar,
 * or could be read as an A1 or R1C1 reference.
 */
#include "common/reference_text.h"

#include <charconv>
#include <cmath>

#include "common/ascii_case.h"

namespace quire {

namespace {

bool isAsciiLetter(wchar_t c) { return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z'); }
bool isDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

// Names the formula reader would take for a reference or a literal.
bool looksLikeReference(const std::wstring& name) {
    std::size_t i = 0;
    while (i < name.size() && isAsciiLetter(name[i])) ++i;
    const std::size_t letters = i;
    while (i < name.size() && isDigit(name[i])) ++i;
    // For example, "AB12" has 2 letters followed by digits to the end and counts as a reference;
    // "ABCD1" has 4 letters and falls through to the R1C1 test.
    if (i == name.size() && letters >= 1 && letters <= 3 && i > letters) return true;
    // R1C1 forms: R, C, R1, C1, R1C1.
    const std::wstring upper = asciiUpper(name);
    std::size_t k = 0;
    auto part = [&](wchar_t letter) {
        if (k < upper.size() && upper[k] == letter) {
            ++k;
            while (k < upper.size() && isDigit(upper[k])) ++k;
            return true;
        }
        return false;
    };
    // R must come before C: "RC" and "R2C3" match, while "CR" fails because k stops after the C
    // part.
    const bool r = part(L'R');
    const bool c = part(L'C');
    return (r || c) && k == upper.size();
}

}  // namespace

bool isNameChar(wchar_t c) {
    return isAsciiLetter(c) || isDigit(c) || c == L'_' || c == L'\\' || c == L'.' || c >= 0x80;
}

bool sheetNameNeedsQuotes(const std::wstring& name) {
    if (name.empty() || isDigit(name[0]) || name[0] == L'.') return true;
    for (wchar_t c : name)
        if (!isNameChar(c)) return true;
    return looksLikeReference(name);
}

std::wstring enclosed(const std::wstring& text, wchar_t quote) {
    std::wstring out(1, quote);
    for (wchar_t c : text) {
        // An embedded quote is doubled, so it's becomes 'it''s'.
        if (c == quote) out += quote;
        out += c;
    }
    out += quote;
    return out;
}

std::wstring quotedSheetName(const std::wstring& name) {
    return sheetNameNeedsQuotes(name) ? enclosed(name, L'\'') : name;
}

std::wstring shortestNumberText(double value) {
    if (!std::isfinite(value)) return L"#NUM!";
    // Without this early return, -0 would be written as "-0".
    if (value == 0) return L"0";  // also for -0
    char buffer[64];
    // to_chars with no format gives the shortest text that reads back to the same value; the
    // exponent letter is then raised to upper case, so 1e20 becomes "1E+20".
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    std::wstring text;
    for (const char* p = buffer; p != result.ptr; ++p) text += *p == 'e' ? L'E' : static_cast<wchar_t>(*p);
    return text;
}

}  // namespace quire
