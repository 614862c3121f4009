// Column auto-fit of a binary sheet: the shared fitting over this sheet's cells, with the
// number format texts of its book.
#include "api/auto_fit.h"
#include "book_impl.h"
#include "sheet_impl.h"

namespace quire {

namespace {

ColumnFitSource fitSourceOf(SheetImplT& sheet, BookImplT& book) {
    return {sheet, book.textMeasure(), [&book](int id) -> const wchar_t* {
                const std::wstring* text = book.numFormats().find(id);
                return text ? text->c_str() : nullptr;
            }};
}

}  // namespace

double SheetImplT::fittedWidth(int col, int rowFirst, int rowLast) {
    return fittedColumnWidth(fitSourceOf(*this, *book_), col, rowFirst, rowLast);
}

void SheetImplT::setAutoFitArea(int rowFirst, int colFirst, int rowLast, int colLast) {
    message().guardVoid([&] {
        // Only the width changes: the column keeps its format and stays hidden or shown.
        fitArea(fitSourceOf(*this, *book_), rowFirst, colFirst, rowLast, colLast,
                [&](int col, double width) { setCol(col, col, width, nullptr, colHidden(col)); });
    });
    message().ok();
}

}  // namespace quire
