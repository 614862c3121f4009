/*
 * Parses and writes the sheet-qualified areas defined names refer to, such as "Sheet1!$A$1:$B$2",
 * several joined by commas. It also finds and renames sheet prefixes in formula text and orders
 * defined names. Parsing runs readSheetArea, then readSheetPrefix for the sheet, then readArea,
 * which calls readCellPart for each end. forEachSheetPrefix skips double-quoted strings and passes
 * each prefix's span to a visitor; firstReferencedSheet and renameSheetInText use it.
 */
#include "xlsx/defined_name_text.h"

#include <cwctype>

#include "common/a1.h"
#include "common/ascii_case.h"
#include "common/built_in_names.h"
#include "common/reference_text.h"
#include "common/sheet_limits.h"
#include "common/sheet_names.h"

namespace quire {

namespace {

constexpr int kMaxRow = kOpenXmlSheet.lastRow;
constexpr int kMaxCol = kOpenXmlSheet.lastCol;

bool isDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

// A sheet name before "!" at `at`, quoted or bare; `end` is the position after the "!".
bool readSheetPrefix(const std::wstring& text, std::size_t at, std::wstring& sheet, std::size_t& end) {
    sheet.clear();
    std::size_t i = at;
    if (i < text.size() && text[i] == L'\'') {
        for (++i; i < text.size(); ++i) {
            if (text[i] != L'\'') {
                sheet += text[i];
            } else if (i + 1 < text.size() && text[i + 1] == L'\'') {
                sheet += L'\'';
                ++i;
            } else {
                break;
            }
        }
        // Running off the text without a closing apostrophe fails.
        if (i >= text.size()) return false;
        ++i;  // the closing apostrophe
    } else {
        while (i < text.size() && isNameChar(text[i])) sheet += text[i++];
    }
    // An empty name ('' or no name characters) fails, as does a name not followed by "!".
    if (sheet.empty() || i >= text.size() || text[i] != L'!') return false;
    end = i + 1;
    return true;
}

// "$A$1", "$A", "$1" (each "$" optional) at `i`; -1 for a part that is not there.
bool readCellPart(const std::wstring& text, std::size_t& i, int& row, int& col) {
    row = col = -1;
    if (i < text.size() && text[i] == L'$') ++i;
    unsigned column = 0;
    if (readColumnLetters(text.data(), text.size(), i, column)) {
        col = static_cast<int>(column);
        if (i < text.size() && text[i] == L'$') ++i;
    }
    if (i < text.size() && isDigit(text[i])) {
        long number = 0;
        while (i < text.size() && isDigit(text[i])) {
            number = number * 10 + (text[i++] - L'0');
            // Stops before overflow and refuses a row beyond the last.
            if (number > kMaxRow + 1) return false;
        }
        if (number < 1) return false;
        row = static_cast<int>(number - 1);
    }
    // A lone "$" gives neither part and fails.
    return row >= 0 || col >= 0;
}

// The rectangle of "A1", "A1:B2", "A:B" or "1:2" at `i`.
bool readArea(const std::wstring& text, std::size_t& i, SheetArea& area) {
    int r1, c1, r2, c2;
    if (!readCellPart(text, i, r1, c1)) return false;
    if (i >= text.size() || text[i] != L':') {
        // A reference without a colon must be a full cell; "A" or "1" alone fails.
        if (r1 < 0 || c1 < 0) return false;
        area.rowFirst = area.rowLast = r1;
        area.colFirst = area.colLast = c1;
        return true;
    }
    ++i;
    if (!readCellPart(text, i, r2, c2)) return false;
    const bool cells = r1 >= 0 && c1 >= 0 && r2 >= 0 && c2 >= 0;
    const bool rows = r1 >= 0 && c1 < 0 && r2 >= 0 && c2 < 0;
    const bool cols = r1 < 0 && c1 >= 0 && r2 < 0 && c2 >= 0;
    // Both ends must be of one kind, so "A1:B" fails.
    if (!cells && !rows && !cols) return false;
    // Rows or columns widen to the sheet's full span. "3:5" gives rows 2 to 4 and columns 0 to
    // kMaxCol.
    area.rowFirst = cols ? 0 : r1;
    area.rowLast = cols ? kMaxRow : r2;
    area.colFirst = rows ? 0 : c1;
    area.colLast = rows ? kMaxCol : c2;
    return true;
}

bool readSheetArea(const std::wstring& text, std::size_t& i, SheetArea& area) {
    std::size_t after = 0;
    if (!readSheetPrefix(text, i, area.sheet, after)) return false;
    // front() has a character to read because readSheetPrefix refuses an empty name.
    if (area.sheet.front() == L'[') return false;  // another workbook
    for (wchar_t c : area.sheet)
        if (c == L':') return false;  // several sheets
    i = after;
    return readArea(text, i, area);
}

std::wstring rowText(int row) { return L"$" + std::to_wstring(row + 1); }
std::wstring colText(int col) { return L"$" + columnLetters(col); }

// Each position of a reference's sheet name in the text: where its prefix starts, where
// the "!" ends, and the name.
template <class Visit>
void forEachSheetPrefix(const std::wstring& text, Visit&& visit) {
    // Each double quote toggles the state, so a doubled quote inside a string toggles twice and
    // stays inside.
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const wchar_t c = text[i];
        if (c == L'"') {
            inString = !inString;
            continue;
        }
        if (inString) continue;
        // A name starts at an apostrophe or at a name character with none before it, so the tail
        // of a longer word is never tried as a name of its own.
        const bool startsName = c == L'\'' || (isNameChar(c) && (i == 0 || !isNameChar(text[i - 1])));
        if (!startsName || (i > 0 && text[i - 1] == L']')) continue;
        std::wstring sheet;
        std::size_t end = 0;
        if (readSheetPrefix(text, i, sheet, end)) {
            // A visitor returning false ends the scan; names beginning with "[" are passed over.
            if (sheet.front() != L'[' && !visit(i, end, sheet)) return;
            // The loop's ++i then resumes just after the "!".
            i = end - 1;
        } else if (c == L'\'') {
            // A quoted text that names no sheet: past its closing apostrophe.
            for (++i; i < text.size(); ++i) {
                if (text[i] != L'\'') continue;
                if (i + 1 < text.size() && text[i + 1] == L'\'') ++i;
                else break;
            }
        }
    }
}

// Primary weights of the application's order: punctuation, then digits, then letters
// without case or accent.
struct Weight {
    int group;
    wchar_t primary;
    // Orders by group first, then by primary.
    bool operator<(const Weight& o) const { return group != o.group ? group < o.group : primary < o.primary; }
    bool operator!=(const Weight& o) const { return group != o.group || primary != o.primary; }
};

wchar_t baseLetter(wchar_t c) {
    // Latin-1 letters with accents sort with their base letter.
    static const wchar_t* const bases = L"aaaaaaaceeeeiiiidnoooooxouuuuyty";  // U+00E0 to U+00FF
    // Latin-1 capitals, except 0xD7, shift by 0x20 to their lower-case counterparts before the
    // table lookup.
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) c = static_cast<wchar_t>(c + 0x20);
    if (c >= 0xE0 && c <= 0xFF && c != 0xF7) return bases[c - 0xE0];
    // towlower follows the current C locale.
    return static_cast<wchar_t>(std::towlower(static_cast<std::wint_t>(c)));
}

Weight weightOf(wchar_t c) {
    if (isDigit(c)) return {1, c};
    // Every character from 0xC0 up counts as a letter.
    if ((c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z') || c >= 0xC0) return {2, baseLetter(c)};
    return {0, c};
}

std::wstring withoutBuiltInPrefix(const std::wstring& name) {
    const std::wstring prefix = kBuiltInNamePrefix;
    // The prefix is removed only when it starts the name and matches exactly.
    return name.compare(0, prefix.size(), prefix) == 0 ? name.substr(prefix.size()) : name;
}

}  // namespace

bool SheetArea::wholeRows() const { return colFirst == 0 && colLast == kMaxCol; }
// An area spanning every column counts as whole rows, even when it spans every row as well.
bool SheetArea::wholeColumns() const { return rowFirst == 0 && rowLast == kMaxRow && !wholeRows(); }

bool parseSheetArea(const std::wstring& text, SheetArea& area) {
    std::size_t i = 0;
    // Fails unless one area takes up the whole text.
    return readSheetArea(text, i, area) && i == text.size();
}

bool parseSheetAreas(const std::wstring& text, std::vector<SheetArea>& areas) {
    areas.clear();
    std::size_t i = 0;
    while (true) {
        SheetArea area;
        if (!readSheetArea(text, i, area)) return false;
        areas.push_back(area);
        if (i == text.size()) return true;
        // Areas are separated by a bare comma; a trailing comma fails on the empty area after it.
        if (text[i++] != L',') return false;
    }
}

std::wstring sheetAreaText(const SheetArea& area) {
    std::wstring text = quotedSheetName(area.sheet) + L"!";
    // Rows 2 to 4 are written with the sheet prefix followed by "$3:$5".
    if (area.wholeRows()) return text + rowText(area.rowFirst) + L":" + rowText(area.rowLast);
    if (area.wholeColumns()) return text + colText(area.colFirst) + L":" + colText(area.colLast);
    text += colText(area.colFirst) + rowText(area.rowFirst);
    // A single cell gets no second part.
    if (area.rowFirst != area.rowLast || area.colFirst != area.colLast)
        text += L":" + colText(area.colLast) + rowText(area.rowLast);
    return text;
}

std::wstring sheetAreasText(const std::vector<SheetArea>& areas) {
    std::wstring text;
    for (const SheetArea& area : areas) {
        if (!text.empty()) text += L',';
        text += sheetAreaText(area);
    }
    return text;
}

std::wstring firstReferencedSheet(const std::wstring& text) {
    std::wstring first;
    // Returning false stops at the first prefix; text without one gives an empty name.
    forEachSheetPrefix(text, [&](std::size_t, std::size_t, const std::wstring& sheet) {
        first = sheet;
        return false;
    });
    return first;
}

std::wstring renameSheetInText(const std::wstring& text, const std::wstring& from, const std::wstring& to) {
    std::wstring out;
    std::size_t copied = 0;
    forEachSheetPrefix(text, [&](std::size_t begin, std::size_t end, const std::wstring& sheet) {
        if (sameSheetName(sheet, from)) {
            // Copies the text unchanged up to the matched prefix, then writes the new name quoted
            // as needed.
            out.append(text, copied, begin - copied);
            out += quotedSheetName(to) + L"!";
            copied = end;
        }
        return true;
    });
    // Copies whatever follows the last match.
    out.append(text, copied, std::wstring::npos);
    return out;
}

int compareDefinedNameTexts(const std::wstring& a, const std::wstring& b) {
    const std::wstring x = withoutBuiltInPrefix(a), y = withoutBuiltInPrefix(b);
    for (std::size_t i = 0; i < x.size() && i < y.size(); ++i) {
        const Weight wx = weightOf(x[i]), wy = weightOf(y[i]);
        if (wx != wy) return wx < wy ? -1 : 1;
    }
    // Equal weights over the common length put the shorter name first, so "Ab" sorts before "Abc".
    if (x.size() != y.size()) return x.size() < y.size() ? -1 : 1;
    // Equal but for accents or case: by the characters themselves, lower case first.
    const std::wstring lx = asciiLower(x), ly = asciiLower(y);
    if (lx != ly) return lx < ly ? -1 : 1;
    // With "a" against "A", the lower-case forms are equal, and since 'a' is greater than 'A' the
    // result is -1, putting lower case first.
    return x == y ? 0 : (x > y ? -1 : 1);
}

}  // namespace quire
