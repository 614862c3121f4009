/*
 * Converts between A1 cell references and zero-based row and column numbers, for single cells and
 * for "first:last" ranges. Parsing accepts an optional "$" before the letters and before the
 * digits; formatting writes none.
 */
#include "xlsx/cell_ref.h"

#include "common/a1.h"
#include "common/sheet_limits.h"

namespace quire {

// The whole text must be the reference. Trailing characters, missing digits or row 0 make it fail,
// and then row and col are left untouched.
bool parseCellRef(const std::wstring& text, int& row, int& col) {
    std::size_t i = 0;
    const std::size_t n = text.size();
    if (i < n && text[i] == L'$') ++i;
    unsigned column = 0;
    if (!readColumnLetters(text.data(), n, i, column)) return false;
    if (i < n && text[i] == L'$') ++i;
    long r = 0;
    const std::size_t digits = i;
    while (i < n && text[i] >= L'0' && text[i] <= L'9') {
        r = r * 10 + (text[i] - L'0');
        // Stops once the number passes the last row, which also keeps r from overflowing on a long
        // run of digits.
        if (r > kOpenXmlSheet.lastRow + 1) return false;
        ++i;
    }
    if (i == digits || i != n || r < 1) return false;
    // Text row 12 becomes row 11.
    row = static_cast<int>(r - 1);
    col = static_cast<int>(column);
    return true;
}

std::wstring cellRef(int row, int col) { return columnLetters(col) + std::to_wstring(static_cast<unsigned>(row) + 1); }

bool parseRangeRef(const std::wstring& text, int& rowFirst, int& rowLast, int& colFirst, int& colLast) {
    const std::size_t colon = text.find(L':');
    if (colon == std::wstring::npos) {
        if (!parseCellRef(text, rowFirst, colFirst)) return false;
        rowLast = rowFirst;
        colLast = colFirst;
        return true;
    }
    // Both sides must parse. The ends are stored as written, never swapped.
    return parseCellRef(text.substr(0, colon), rowFirst, colFirst) &&
           parseCellRef(text.substr(colon + 1), rowLast, colLast);
}

std::wstring rangeRef(int rowFirst, int rowLast, int colFirst, int colLast) {
    // A one-cell range is written without a colon.
    if (rowFirst == rowLast && colFirst == colLast) return cellRef(rowFirst, colFirst);
    return cellRef(rowFirst, colFirst) + L":" + cellRef(rowLast, colLast);
}

}  // namespace quire
