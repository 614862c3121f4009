/*
 * Converts between zero-based row and column numbers and A1 references such as $B$3, where a $
 * marks each absolute part.
 */
#include "cell_address.h"

#include "common/sheet_limits.h"

namespace quire {

std::wstring rowColToAddr(int row, int col, bool rowRelative, bool colRelative) {
    // -1 leaves the row or the column out of the address.
    if (row != -1) kOpenXmlSheet.checkRow(row);
    if (col != -1) kOpenXmlSheet.checkCol(col);
    std::wstring addr;
    if (col != -1) {
        if (!colRelative) addr += L'$';
        addr += columnLetters(col);
    }
    if (!rowRelative) addr += L'$';
    if (row != -1) addr += std::to_wstring(row + 1);
    return addr;
}

void addrToRowCol(const wchar_t* addr, int* row, int* col, bool* rowRelative, bool* colRelative) {
    bool rowRel = true;
    bool colRel = true;
    long column = 0;
    long rowNumber = 0;
    if (addr) {
        size_t split = 0;
        while (addr[split] && !(addr[split] >= L'1' && addr[split] <= L'9')) ++split;
        if (addr[0] == L'$') colRel = false;
        if (split > 0 && addr[split - 1] == L'$') rowRel = false;
        long weight = 1;
        for (size_t i = split; i-- > 0;) {
            wchar_t c = addr[i];
            if (c == L'$') continue;
            if (weight > 26L * 26 * 26 * 26) break;  // more letters than any column has
            column += (static_cast<long>(c) - 64) * weight;
            weight *= 26;
        }
        for (size_t i = split; addr[i] >= L'0' && addr[i] <= L'9'; ++i) {
            if (rowNumber > 100000000) break;  // keeps absurd input from overflowing
            rowNumber = rowNumber * 10 + (addr[i] - L'0');
        }
    }
    // A null address gives -1 for both row and column, and an address without row digits gives row
    // -1.
    if (row) *row = static_cast<int>(rowNumber - 1);
    if (col) *col = static_cast<int>(column - 1);
    if (rowRelative) *rowRelative = rowRel;
    if (colRelative) *colRelative = colRel;
}

}  // namespace quire
