#include "api/auto_fit.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "api/number_sample.h"
#include "api/enums.h"

namespace quire {

namespace {

constexpr double kMaxColumnWidth = 255;

struct RowSpan {
    int first, last;  // inclusive
};

// Rows of merged ranges that cover the column, read once rather than per cell.
std::vector<RowSpan> mergedRowsOf(ISheetT<wchar_t>& sheet, int col) {
    std::vector<RowSpan> spans;
    const int count = sheet.mergeSize();
    for (int i = 0; i < count; ++i) {
        int rowFirst = 0, rowLast = 0, colFirst = 0, colLast = 0;
        if (sheet.merge(i, &rowFirst, &rowLast, &colFirst, &colLast) && colFirst <= col && col <= colLast)
            spans.push_back({rowFirst, rowLast});
    }
    return spans;
}

bool inSpans(const std::vector<RowSpan>& spans, int row) {
    return std::any_of(spans.begin(), spans.end(), [row](const RowSpan& s) { return s.first <= row && row <= s.last; });
}

// The cell's displayed text and its format, or false when the cell is not measured.
bool displayedText(const ColumnFitSource& source, int row, int col, std::wstring& text, IFormatT<wchar_t>*& format) {
    ISheetT<wchar_t>& sheet = source.sheet;
    format = nullptr;
    switch (sheet.cellType(row, col)) {
        case CellTypeString: {
            const wchar_t* value = sheet.readStr(row, col, &format);
            if (!value || !*value || !format) return false;
            text = value;
            return true;
        }
        case CellTypeNumber: {
            const double value = sheet.readNum(row, col, &format);
            if (!format) return false;
            const int id = format->numFormat();
            text = numberSample(value, id, source.numFormatText ? source.numFormatText(id) : nullptr);
            return !text.empty();
        }
        default: return false;
    }
}

}  // namespace

double widestCellWidth(const ColumnFitSource& source, int col, int rowFirst, int rowLast) {
    ISheetT<wchar_t>& sheet = source.sheet;
    const int usedFirst = sheet.firstRow(), usedLast = sheet.lastRow();
    if (rowFirst < usedFirst) rowFirst = usedFirst;
    if (rowLast == -1 || rowLast > usedLast) rowLast = usedLast;
    const std::vector<RowSpan> merged = mergedRowsOf(sheet, col);
    double widest = -1.0;
    std::wstring text;
    for (int row = rowFirst; row < rowLast; ++row) {
        if (inSpans(merged, row)) continue;
        IFormatT<wchar_t>* format = nullptr;
        if (!displayedText(source, row, col, text, format)) continue;
        const double width = source.measure.textWidth(text, format->font(), format->rotation());
        if (width > widest) widest = width;
    }
    return widest;
}

double columnWidthFor(double textWidth, int maxDigitWidth) {
    // The margins the application leaves either side of a cell's text, and its grid line, in
    // pixels: 5 for fonts of the usual sizes, growing with wider digits.
    const int padding = maxDigitWidth < 13 ? 5 : ((maxDigitWidth - 13) / 16) * 8 + 13;
    const double pixels = textWidth * maxDigitWidth + padding;
    // Rounded up to a 256th so that the column is never a pixel short; 1e-9 absorbs the noise of
    // dividing and multiplying again.
    const double width = std::ceil(pixels / maxDigitWidth * 256 - 1e-9) / 256;
    return std::min(width, kMaxColumnWidth);
}

double fittedColumnWidth(const ColumnFitSource& source, int col, int rowFirst, int rowLast) {
    const double widest = widestCellWidth(source, col, rowFirst, rowLast);
    return widest < 0 ? -1.0 : columnWidthFor(widest, source.measure.maxDigitWidth());
}

void fitArea(const ColumnFitSource& source, int rowFirst, int colFirst, int rowLast, int colLast,
             const std::function<void(int col, double width)>& store) {
    ISheetT<wchar_t>& sheet = source.sheet;
    const int usedFirst = sheet.firstCol(), usedLast = sheet.lastCol();
    if (colFirst < usedFirst) colFirst = usedFirst;
    // The used range ends one past the last used column, which is visited too.
    if (colLast == -1 || colLast > usedLast) colLast = usedLast;
    for (int col = colFirst; col <= colLast; ++col) {
        double width = fittedColumnWidth(source, col, rowFirst, rowLast);
        if (width < 0) width = fittedColumnWidth(source, col, -1, -1);
        if (width >= 0) store(col, width);
    }
}

}  // namespace quire
