#pragma once

namespace quire {

// The cell grid of one kind of sheet, and the range checks every sheet operation makes against
// it. A failed check throws qrerror with the message the operation reports; the argument's name
// in the message is the caller's ("row", "rowLast", "firstRow", ...).
struct SheetLimits {
    int lastRow;
    int lastCol;

    bool hasRow(int row) const { return row >= 0 && row <= lastRow; }
    bool hasCol(int col) const { return col >= 0 && col <= lastCol; }

    // "<name> must be in range 0-<last>"
    void checkRow(int row, const char* name = "row") const;
    void checkCol(int col, const char* name = "col") const;
    // The row first, then the column.
    void checkCell(int row, int col) const {
        checkRow(row);
        checkCol(col);
    }
    // "rowLast must be greater than or equal to rowFirst", and the same for columns.
    static void checkRowOrder(int rowFirst, int rowLast);
    static void checkColOrder(int colFirst, int colLast);
};

// Binary (.xls) sheets and Open XML sheets.
constexpr SheetLimits kBinarySheet{65535, 255};
constexpr SheetLimits kOpenXmlSheet{1048575, 16383};

}  // namespace quire
