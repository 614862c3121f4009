// Cells and rows: every kind of value and formula, its format and comment, and the merged ranges
// through a row.
#include <string>

#include "copy/copier.h"

namespace quire::copy {

namespace {
std::wstring textOf(const wchar_t* text) { return text ? text : L""; }
}  // namespace

double Copier::numberFor(SheetHandle source, int row, int col) const {
    const double value = f_.qrSheetReadNumW(source, row, col, nullptr);
    return dateShift_ != 0 && f_.qrSheetIsDateW(source, row, col) ? value + dateShift_ : value;
}

void Copier::copyRow(SheetHandle source, int sourceRow, SheetHandle dest, int destRow, bool withMerges) {
    if (!sourceBook_ || !destBook_ || !source || !dest) {
        if (trace_) {
            if (!sourceBook_) trace("book1 is nil");
            if (!destBook_) trace("book2 is nil");
            if (!source) trace("sheet1 is nil");
            if (!dest) trace("sheet2 is nil");
        }
        return;
    }
    const int lastCol = f_.qrSheetLastColW(source);
    for (int col = f_.qrSheetFirstColW(source); col < lastCol; ++col) copyCell(source, sourceRow, dest, destRow, col);
    if (withMerges && options_.copyMerge) copyRowMerges(source, sourceRow, dest, destRow);
}

void Copier::copyRowMerges(SheetHandle source, int sourceRow, SheetHandle dest, int destRow) {
    if (!f_.qrSheetMergeSizeW || !f_.qrSheetMergeW || !f_.qrSheetSetMergeW) return;
    const int count = f_.qrSheetMergeSizeW(source);
    if (trace_) trace("MergeSize", count);
    const int shift = destRow - sourceRow;
    for (int i = 0; i < count; ++i) {
        int rowFirst = 0, rowLast = 0, colFirst = 0, colLast = 0;
        if (!f_.qrSheetMergeW(source, i, &rowFirst, &rowLast, &colFirst, &colLast)) continue;
        if (sourceRow < rowFirst || sourceRow > rowLast) continue;
        if (!fitsDest(rowLast + shift, colLast) || !fitsDest(rowFirst + shift, colFirst) ||
            !f_.qrSheetSetMergeW(dest, rowFirst + shift, rowLast + shift, colFirst, colLast))
            warnings_.add(Loss::MergeRefused, destMessage());
    }
}

void Copier::copyCell(SheetHandle source, int sourceRow, SheetHandle dest, int destRow, int col) {
    const int type = f_.qrSheetCellTypeW(source, sourceRow, col);
    if (!fitsDest(destRow, col)) {
        if (type != CellTypeEmpty && type != CellTypeBlank)
            warnings_.add(destRow >= destRows_ ? Loss::RowPastEnd : Loss::ColumnPastEnd);
        return;
    }
    FormatHandle format =
        options_.copyFormat ? mapFormat(f_.qrSheetCellFormatW(source, sourceRow, col)) : FormatHandle(nullptr);
    if (type == CellTypeEmpty) {
        // A cell may carry a format without a value.
        if (format) f_.qrSheetSetCellFormatW(dest, destRow, col, format);
    } else if (!(f_.qrSheetIsFormulaW(source, sourceRow, col) &&
                 copyFormula(source, sourceRow, dest, destRow, col, type, format))) {
        if (!writeValue(source, sourceRow, dest, destRow, col, type, format))
            warnings_.add(type == CellTypeString ? Loss::StringRefused : Loss::ValueRefused, destMessage());
    }
    if (options_.copyComments) copyComment(source, sourceRow, dest, destRow, col);
}

void Copier::copyComment(SheetHandle source, int sourceRow, SheetHandle dest, int destRow, int col) {
    if (const wchar_t* comment = f_.qrSheetReadCommentW(source, sourceRow, col)) {
        const std::wstring text = comment;
        f_.qrSheetWriteCommentW(dest, destRow, col, text.c_str(), nullptr, 0, 0);
        if (!destAccepted()) warnings_.add(Loss::CommentRefused, destMessage());
    }
}

// False when the cell holds no formula text. A formula the destination refuses (a function it
// does not know, a reference past its edges) leaves its last result in the cell, and is counted.
bool Copier::copyFormula(SheetHandle source, int sourceRow, SheetHandle dest, int destRow, int col, int type,
                         FormatHandle format) {
    const wchar_t* expr = f_.qrSheetReadFormulaW(source, sourceRow, col, nullptr);
    if (!expr) return false;
    const std::wstring formula = expr;
    bool written = false;
    // The last result goes with the formula, so that readers that do not calculate see it.
    switch (type) {
        case CellTypeNumber:
            written = f_.qrSheetWriteFormulaNumW(dest, destRow, col, formula.c_str(),
                                                 numberFor(source, sourceRow, col), format);
            break;
        case CellTypeString: {
            const std::wstring result = textOf(f_.qrSheetReadStrW(source, sourceRow, col, nullptr));
            written = f_.qrSheetWriteFormulaStrW(dest, destRow, col, formula.c_str(), result.c_str(), format);
            break;
        }
        case CellTypeBoolean:
            written = f_.qrSheetWriteFormulaBoolW(dest, destRow, col, formula.c_str(),
                                                  f_.qrSheetReadBoolW(source, sourceRow, col, nullptr), format);
            break;
        case CellTypeBlank:
            // An empty text result, which readers that do not calculate show as such.
            written = f_.qrSheetWriteFormulaStrW(dest, destRow, col, formula.c_str(), L"", format);
            break;
        // The interface has no formula with an error result: the destination calculates it.
        default: written = f_.qrSheetWriteFormulaW(dest, destRow, col, formula.c_str(), format); break;
    }
    if (written) return true;
    const std::string reason = destMessage();
    const bool hasResult = type == CellTypeNumber || type == CellTypeString || type == CellTypeBoolean ||
                           type == CellTypeError;
    if (hasResult && writeValue(source, sourceRow, dest, destRow, col, type, format))
        warnings_.add(Loss::FormulaAsValue, reason);
    else
        warnings_.add(Loss::FormulaLost, reason);
    return true;
}

// False when the destination refused the value.
bool Copier::writeValue(SheetHandle source, int sourceRow, SheetHandle dest, int destRow, int col, int type,
                        FormatHandle format) {
    switch (type) {
        case CellTypeNumber:
            return f_.qrSheetWriteNumW(dest, destRow, col, numberFor(source, sourceRow, col), format);
        case CellTypeString: {
            const std::wstring text = textOf(f_.qrSheetReadStrW(source, sourceRow, col, nullptr));
            return f_.qrSheetWriteStrW(dest, destRow, col, text.c_str(), format);
        }
        case CellTypeBoolean:
            return f_.qrSheetWriteBoolW(dest, destRow, col, f_.qrSheetReadBoolW(source, sourceRow, col, nullptr),
                                        format);
        case CellTypeBlank:
            // A blank cell is a format without a value: without the format there is nothing to copy.
            // The format is the cell's own (read above), whatever the blank reader says of it.
            if (!format) return true;
            return f_.qrSheetWriteBlankW(dest, destRow, col, format);
        case CellTypeError:
            f_.qrSheetWriteErrorW(dest, destRow, col, f_.qrSheetReadErrorW(source, sourceRow, col), format);
            return destAccepted();
        default: return true;
    }
}

}  // namespace quire::copy
