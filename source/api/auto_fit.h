#pragma once
// Column auto-fit: the width a column needs for what its cells display. Works through the sheet
// interface, so that both engines share it; each engine stores the widths it is given.
#include <functional>

#include "api/ISheetT.h"
#include "api/text_measure.h"

namespace quire {

// What fitting reads: the sheet, the book's measuring context, and the text the book holds for
// a number format id (null when it holds none).
struct ColumnFitSource {
    ISheetT<wchar_t>& sheet;
    TextMeasure& measure;
    std::function<const wchar_t*(int numFormatId)> numFormatText;
};

// The width in characters of the widest measurable cell of column `col` in rows rowFirst to
// rowLast - 1 (-1 for either: the sheet's used rows); -1 when no cell could be measured.
// Merged cells, empty cells, booleans, blanks and errors are not measured.
double widestCellWidth(const ColumnFitSource& source, int col, int rowFirst, int rowLast);

// The column width to store for cells `textWidth` characters wide: their text plus the cell's
// margins and grid line, rounded up to the 1/256 character the files keep, at most 255.
double columnWidthFor(double textWidth, int maxDigitWidth);

// widestCellWidth made a column width; -1 when no cell could be measured.
double fittedColumnWidth(const ColumnFitSource& source, int col, int rowFirst, int rowLast);

// Fits each column of the rectangle (colLast -1: up to the used columns) to the cells of its
// rows, or to all its rows when none of those can be measured; `store` gets each column that
// has a width. A column with nothing measurable is left alone.
void fitArea(const ColumnFitSource& source, int rowFirst, int colFirst, int rowLast, int colLast,
             const std::function<void(int col, double width)>& store);

}  // namespace quire
