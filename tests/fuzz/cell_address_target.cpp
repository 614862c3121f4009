// A1 references: the lenient address converter of the interface, the references of worksheet
// parts and the references of the formula compiler. Whatever a writer makes of a parsed
// reference must parse back to the same cell.
#include <exception>
#include <string>

#include "api/cell_address.h"
#include "fuzz_support.h"
#include "fuzz_targets.h"
#include "xls/formula/cell_reference.h"
#include "xlsx/cell_ref.h"

namespace quire::fuzz::cell_address {

namespace {

void interfaceAddress(const std::wstring& text) {
    int row = 0, col = 0;
    bool rowRelative = true, colRelative = true;
    addrToRowCol(text.c_str(), &row, &col, &rowRelative, &colRelative);
    if (row < 0 || row > 1048575 || col < 0 || col > 16383) return;
    const std::wstring written = rowColToAddr(row, col, rowRelative, colRelative);
    int row2 = 0, col2 = 0;
    bool rowRelative2 = true, colRelative2 = true;
    addrToRowCol(written.c_str(), &row2, &col2, &rowRelative2, &colRelative2);
    fuzzCheck(row2 == row && col2 == col && rowRelative2 == rowRelative && colRelative2 == colRelative,
              "an address written from a parsed one parses to the same cell");
    columnLetters(col);
}

void partReference(const std::wstring& text) {
    int row = 0, col = 0;
    if (parseCellRef(text, row, col)) {
        int row2 = -1, col2 = -1;
        fuzzCheck(parseCellRef(cellRef(row, col), row2, col2) && row2 == row && col2 == col,
                  "a cell reference written from a parsed one parses to the same cell");
    }
    int r0 = 0, r1 = 0, c0 = 0, c1 = 0;
    if (parseRangeRef(text, r0, r1, c0, c1)) {
        int s0 = -1, s1 = -1, d0 = -1, d1 = -1;
        fuzzCheck(
            parseRangeRef(rangeRef(r0, r1, c0, c1), s0, s1, d0, d1) && s0 == r0 && s1 == r1 && d0 == c0 && d1 == c1,
            "a range reference written from a parsed one parses to the same range");
    }
}

void formulaReference(const std::wstring& text) {
    xls::CellRef ref;
    try {
        if (xls::isReference(text, ref)) {
            xls::CellRef again;
            fuzzCheck(xls::isReference(xls::referenceText(ref), again) && again.row == ref.row &&
                          again.col == ref.col && again.rowRelative == ref.rowRelative &&
                          again.colRelative == ref.colRelative,
                      "a formula reference written from a parsed one parses to the same cell");
        }
    } catch (const std::exception&) {
        // The shape of a reference naming no cell of a sheet: refused with a message.
    }
    int index = 0;
    bool relative = false;
    if (xls::isColumnOnly(text, index, relative)) columnLetters(index);
    xls::isRowOnly(text, index, relative);
}

}  // namespace

void fuzzOne(const uint8_t* data, size_t size) {
    const std::wstring text = wideFromBytes(data, size);
    interfaceAddress(text);
    partReference(text);
    formulaReference(text);
}

}  // namespace quire::fuzz::cell_address
