/*
 * Converts between formula-text literals and their stored forms: error codes to and from their
 * spellings through one constant table, text to numbers without locale, and sheet names to the
 * sheet part of a reference. The functions don't depend on each other and keep no state beyond
 * that table.
 */
#include "xls/formula/formula_text.h"
#include "common/ascii_case.h"
#include "common/reference_text.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <string_view>

namespace quire::xls {

namespace {

struct ErrorName {
    uint8_t code;
    const wchar_t* text;
};

const ErrorName ErrorNames[] = {
    {0x00, L"#NULL!"}, {0x07, L"#DIV/0!"}, {0x0F, L"#VALUE!"}, {0x17, L"#REF!"},
    {0x1D, L"#NAME?"}, {0x24, L"#NUM!"},   {0x2A, L"#N/A"},    {0x2B, L"#GETTING_DATA"},
};

}  // namespace

const wchar_t* errorLiteral(uint8_t code) {
    for (const auto& e : ErrorNames)
        if (e.code == code) return e.text;
    return nullptr;
}

// Tries each entry in table order and returns the first whose whole spelling matches the start of
// the upper-cased text. The text may go on past it, so "#N/A+1" matches "#N/A" with length 4.
// Entries longer than 'length' are skipped, so the text is never read past its end.
size_t matchErrorLiteral(const wchar_t* text, size_t length, uint8_t& code) {
    for (const auto& e : ErrorNames) {
        const size_t n = std::wcslen(e.text);
        if (n > length) continue;
        bool same = true;
        for (size_t i = 0; i < n && same; ++i) same = asciiUpper(text[i]) == e.text[i];
        if (same) {
            code = e.code;
            return n;
        }
    }
    return 0;
}

bool parseNumber(const std::wstring& text, double& value) {
    std::string narrow;
    narrow.reserve(text.size());
    for (wchar_t c : text) {
        // Any non-ASCII character fails at once, so only an ASCII copy of the text reaches
        // from_chars.
        if (c > 0x7F) return false;
        narrow += static_cast<char>(c);
    }
    const auto result = std::from_chars(narrow.data(), narrow.data() + narrow.size(), value);
    // The whole string must be used and the value must be finite. "12abc" stops early and "1e400"
    // is out of range, so both return false.
    return result.ec == std::errc() && result.ptr == narrow.data() + narrow.size() && std::isfinite(value);
}

std::wstring quoteString(const std::wstring& text) { return enclosed(text, L'"'); }

std::wstring sheetPrefix(const std::wstring& firstSheet, const std::wstring& lastSheet) {
    std::wstring text = firstSheet;
    bool quote = sheetNameNeedsQuotes(firstSheet);
    // A single sheet gives just its name. A range joins both names with ':' and quotes the pair as
    // a whole when either name needs quotes, giving one prefix such as 'S 1:S 3'.
    if (lastSheet != firstSheet) {
        text += L':';
        text += lastSheet;
        quote = quote || sheetNameNeedsQuotes(lastSheet);
    }
    return quote ? enclosed(text, L'\'') : text;
}

}  // namespace quire::xls
