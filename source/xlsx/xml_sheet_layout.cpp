// Rows, columns and merged ranges of an Open XML sheet: sizes, formats and visibility; clearing,
// inserting and removing rows and columns; copying a cell; outline groups.
#include "xlsx/xml_sheet_impl.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include "api/digit_width.h"
#include "api/enums.h"
#include "common/sheet_limits.h"
#include "common/span_shift.h"
#include "xlsx/cell_ref.h"
#include "xlsx/file_cell_types.h"
#include "xlsx/xml_book_impl.h"
#include "xlsx/xml_font_impl.h"
#include "xlsx/xml_format_impl.h"
#include "xlsx/xml_formula_text.h"

namespace quire {

namespace {

// Highest zero-based row and column indexes of an Open XML sheet, used as inclusive bounds: a row
// or column moved past them is dropped, and a range from 0 to them counts as the whole sheet.
constexpr int kMaxRow = kOpenXmlSheet.lastRow;
constexpr int kMaxCol = kOpenXmlSheet.lastCol;

}  // namespace

// ---- Rows ----

template <class TCHAR, class Tag>
bool XMLSheetImplT<TCHAR, Tag>::setRow(int row, double height, IFormatT<TCHAR>* format, bool hidden) {
    // Each public member runs its work inside message().guard; the checks report a problem by
    // throwing qrerror, and the first argument is what the caller then gets back.
    return message().guard(false, [&]() -> bool {
        kOpenXmlSheet.checkRow(row);
        // A negative style index leaves the row's format alone, and a height of zero or less keeps
        // the current height, so setRow can change only the visibility.
        const int style = styleIndexOf(format);
        Row& target = rowAt(row);
        if (height > 0) {
            target.set_ht(height);
            target.set_customHeight(true);
        }
        if (style >= 0) {
            target.set_s(static_cast<std::uint32_t>(style));
            target.set_customFormat(true);
        }
        // Visibility is always written: false removes the hidden attribute rather than storing
        // false.
        if (hidden) target.set_hidden(true);
        else target.unset_hidden();
        return true;
    });
}

template <class TCHAR, class Tag>
double XMLSheetImplT<TCHAR, Tag>::rowHeight(int row) {
    // A row's own ht is used even when customHeight is not set. Otherwise the sheet default is
    // used, and 15 points when the sheet has no format properties.
    return message().guard(0.0, [&]() -> double {
        if (const Row* found = findRow(row))
            if (found->isset_ht()) return found->get_ht();
        const auto* format = this->document().find_sheetFormatPr();
        return format ? format->get_defaultRowHeight() : 15.0;
    });
}

template <class TCHAR, class Tag>
int XMLSheetImplT<TCHAR, Tag>::rowHeightPx(int row) {
    // Uses the same lookup as rowHeight, converted from points to pixels at 96 per inch and
    // truncated: 15 points gives 20 and 13.5 gives 18. With no row height and no sheet format the
    // result is 20, the pixel size of the 15-point fallback.
    return message().guard(0, [&]() -> int {
        const Row* found = findRow(row);
        const auto* format = this->document().find_sheetFormatPr();
        double points = 0;
        if (found && found->isset_ht()) points = found->get_ht();
        else if (format) points = format->get_defaultRowHeight();
        else return 20;
        return static_cast<int>(points * 96.0 / 72.0);
    });
}

template <class TCHAR, class Tag>
bool XMLSheetImplT<TCHAR, Tag>::rowHidden(int row) {
    // A row missing from the sheet data counts as shown.
    return message().guard(false, [&]() -> bool {
        const Row* found = findRow(row);
        return found && found->get_hidden();
    });
}

template <class TCHAR, class Tag>
bool XMLSheetImplT<TCHAR, Tag>::setRowHidden(int row, bool hidden) {
    return message().guard(false, [&]() -> bool {
        kOpenXmlSheet.checkRow(row);
        // Unlike setRow, only the hidden attribute changes; the height and format of an existing
        // row stay.
        Row& target = rowAt(row);
        if (hidden) target.set_hidden(true);
        else target.unset_hidden();
        return true;
    });
}

// ---- Columns ----

template <class TCHAR, class Tag>
int XMLSheetImplT<TCHAR, Tag>::maxDigitWidth() const {
    // Gives the pixel width of the widest digit in the book's first font, which the column width
    // formulas below are built on. 7 is used when there is no book, no styles, no font, no font
    // name, or the measure gives nothing.
    constexpr int kWithoutFont = 7;
    auto* styles = book_ ? book_->findStyles() : nullptr;
    if (!styles || styles->fontCount() == 0) return kWithoutFont;
    auto* font = styles->font(0);
    const TCHAR* name = font->name();
    // Font size is in points, and 96/72 turns it into pixels, so an 11-point font is measured at
    // about 14.67 px.
    const int measured = name ? measureMaxDigitWidth(name, font->size() * 96.0 / 72.0) : 0;
    return measured > 0 ? measured : kWithoutFont;
}

template <class TCHAR, class Tag>
int XMLSheetImplT<TCHAR, Tag>::columnPadding() const {
    // Padding added to a default column grows in steps of 8 px with the digit width: 7 px digits
    // give 8, 13 gives 16, and 29 gives 24.
    const int mdw = maxDigitWidth();
    return mdw < 13 ? 8 : ((mdw - 13) / 16) * 8 + 16;
}

template <class TCHAR, class Tag>
int XMLSheetImplT<TCHAR, Tag>::colWidthPx(int col) {
    // Finds the first element, in any cols block, that covers the 1-based column col + 1 and has a
    // width. Failing that, it falls back to the sheet's defaultColWidth, then to baseColWidth (8
    // when absent) digits plus padding.
    return message().guard(0, [&]() -> int {
        const int mdw = maxDigitWidth();
        // Converts a width in characters to pixels after rounding to a 1/256 step: width 8.43 with
        // 7 px digits is floor((2158.08 + 18) / 256 * 7) = 59.
        auto pixels = [&](double width) {
            return static_cast<int>(std::floor((width * 256 + std::floor(128.0 / mdw)) / 256 * mdw));
        };
        auto& sheet = this->document();
        for (std::size_t i = 0; i < sheet.size_cols(); ++i) {
            const auto& cols = sheet.get_cols(i);
            for (std::size_t j = 0; j < cols.size_col(); ++j) {
                const auto& element = cols.get_col(j);
                if (static_cast<int>(element.get_min()) <= col + 1 && col + 1 <= static_cast<int>(element.get_max()) &&
                    element.isset_width())
                    return pixels(element.get_width());
            }
        }
        const auto* format = sheet.find_sheetFormatPr();
        if (format && format->isset_defaultColWidth()) return pixels(format->get_defaultColWidth());
        // With no width anywhere, 8 digits of 7 px plus 8 px padding give 64 px.
        const int base = format && format->isset_baseColWidth() ? static_cast<int>(format->get_baseColWidth()) : 8;
        return base * mdw + columnPadding();
    });
}

template <class TCHAR, class Tag>
double XMLSheetImplT<TCHAR, Tag>::colWidth(int col) {
    // The pixel width is turned back into characters, so the result matches what colWidthPx rounds
    // to rather than the stored value.
    const int px = colWidthPx(col);
    // colWidthPx runs its own guard; when it left a message other than ok, the width reads 0.
    if (message().text() != "ok") return 0.0;
    const int mdw = maxDigitWidth();
    const int padding = columnPadding();
    // Above padding + mdw - 3 pixels the inverse of the padded formula is used, and below it a
    // straight ratio. With 7 px digits, 64 px gives (64 - 8 + 3) / 7 = 8.43 after rounding to two
    // decimals, and 6 px gives 6 / 12 = 0.5.
    const double width = px >= padding + mdw - 3 ? static_cast<double>(px - padding + 3) / mdw
                                                 : static_cast<double>(px) / (padding + mdw - 3);
    return std::floor(width * 100 + 0.5) / 100;
}

template <class TCHAR, class Tag>
template <class Cols>
void XMLSheetImplT<TCHAR, Tag>::setColRange(Cols& cols, int first, int last, double width, int style, bool hidden) {
    // Element bounds in the file are 1-based, while first and last here are 0-based.
    const auto min = static_cast<std::uint32_t>(first + 1), max = static_cast<std::uint32_t>(last + 1);
    // Cut every overlapping element so that the new range stands alone.
    for (std::size_t i = 0; i < cols.size_col();) {
        // Trace for an element 3..10 and a new range 5..6: the element is removed, 7..10 is
        // inserted at i, then 3..4 is inserted before it. i is then stepped past both, so neither
        // is examined again.
        auto& element = cols.get_col(i);
        if (element.get_max() < min || element.get_min() > max) {
            ++i;
            continue;
        }
        // The copy keeps the old bounds and attributes after the element itself is deleted.
        const auto copy = element;
        cols.delete_col(i);
        if (copy.get_max() > max) {
            // The right part goes in first, so the left part, inserted at the same index, lands
            // before it and the block stays ordered by min.
            auto& right = cols.insert_col(i);
            right = copy;
            right.set_min(max + 1);
        }
        if (copy.get_min() < min) {
            auto& left = cols.insert_col(i);
            left = copy;
            left.set_max(min - 1);
            ++i;
        }
        if (copy.get_max() > max) ++i;
    }
    // The new element goes before the first one whose min is not below its own, keeping the block
    // ordered; after the cutting, nothing else covers min..max.
    std::size_t at = 0;
    while (at < cols.size_col() && cols.get_col(at).get_min() < min) ++at;
    auto& created = cols.insert_col(at);
    created.set_min(min);
    created.set_max(max);
    // A column element without a width is read as width 0 by some programs.
    created.set_width(width >= 0 ? width : 8.43);
    // Only a width the caller gave is marked custom; the fallback is not, and setColHidden reads
    // that mark when it rebuilds an element.
    if (width >= 0) created.set_customWidth(true);
    if (style >= 0) created.set_style(static_cast<std::uint32_t>(style));
    // The new element starts without the hidden attribute, so false needs no unset.
    if (hidden) created.set_hidden(true);
    // colStyles_ holds one style index per 0-based column and is filled with -1 on first use.
    // Every column of the range gets the style, -1 included.
    if (colStyles_.empty()) colStyles_.assign(kMaxCol + 2, -1);
    for (int c = first; c <= last; ++c) colStyles_[static_cast<std::size_t>(c)] = style;
}

template <class TCHAR, class Tag>
bool XMLSheetImplT<TCHAR, Tag>::setCol(int colFirst, int colLast, double width, IFormatT<TCHAR>* format, bool hidden) {
    return message().guard(false, [&]() -> bool {
        // Both ends are checked, and put in order, before anything changes.
        kOpenXmlSheet.checkCol(colFirst);
        kOpenXmlSheet.checkCol(colLast);
        SheetLimits::checkColOrder(colFirst, colLast);
        const int style = styleIndexOf(format);
        // A negative width asks for a width fitted to the column's cells.
        if (width < 0) {
            // Each column of a range is fitted to its own cells; one that has none stays as it was.
            if (colFirst != colLast) {
                // Each single-column call runs its own guard, so a column without measurable cells
                // fails only that call. ok() then clears whatever message the last call left, and
                // the range as a whole reports success.
                for (int col = colFirst; col <= colLast; ++col) setCol(col, col, width, format, hidden);
                message().ok();
                return true;
            }
            // fittedWidth gets the column with -1 for its other two arguments; a negative result
            // means no cell gave a width.
            width = fittedWidth(colFirst, -1, -1);
            if (width < 0) throw qrerror("no cell of the column can be measured");
        }
        auto& sheet = this->document();
        // Writes go to the first cols block, which is created when the sheet has none, while
        // readers such as colWidthPx scan every block.
        auto& cols = sheet.size_cols() ? sheet.get_cols(0) : sheet.append_cols();
        setColRange(cols, colFirst, colLast, width, style, hidden);
        return true;
    });
}

template <class TCHAR, class Tag>
bool XMLSheetImplT<TCHAR, Tag>::colHidden(int col) {
    return message().guard(false, [&]() -> bool {
        auto& sheet = this->document();
        // The first element in any block that covers the column decides; a column without one is
        // shown.
        for (std::size_t i = 0; i < sheet.size_cols(); ++i) {
            const auto& cols = sheet.get_cols(i);
            for (std::size_t j = 0; j < cols.size_col(); ++j) {
                const auto& element = cols.get_col(j);
                if (static_cast<int>(element.get_min()) <= col + 1 && col + 1 <= static_cast<int>(element.get_max()))
                    return element.get_hidden();
            }
        }
        return false;
    });
}

template <class TCHAR, class Tag>
bool XMLSheetImplT<TCHAR, Tag>::setColHidden(int col, bool hidden) {
    return message().guard(false, [&]() -> bool {
        kOpenXmlSheet.checkCol(col);
        auto& sheet = this->document();
        auto& cols = sheet.size_cols() ? sheet.get_cols(0) : sheet.append_cols();
        // The current element's custom width and style are carried over so that only visibility
        // changes. A width without customWidth is passed as -1, which stores the fallback width
        // unmarked again.
        for (std::size_t j = 0; j < cols.size_col(); ++j) {
            auto& element = cols.get_col(j);
            if (static_cast<int>(element.get_min()) <= col + 1 && col + 1 <= static_cast<int>(element.get_max())) {
                const double width = element.isset_width() && element.get_customWidth() ? element.get_width() : -1;
                const int style = element.isset_style() ? static_cast<int>(element.get_style()) : -1;
                setColRange(cols, col, col, width, style, hidden);
                return true;
            }
        }
        // No element covers the column, so a new one gets the fallback width and no style.
        setColRange(cols, col, col, -1, -1, hidden);
        return true;
    });
}

// ---- Merged cells ----

template <class TCHAR, class Tag>
bool XMLSheetImplT<TCHAR, Tag>::setMerge(int rowFirst, int rowLast, int colFirst, int colLast) {
    return message().guard(false, [&]() -> bool {
        // The column bound is tested first so that a column past the sheet gets this message.
        if (colFirst > kMaxCol || colLast > kMaxCol) throw qrerror("col must be less than 16384");
        kOpenXmlSheet.checkCol(colFirst);
        kOpenXmlSheet.checkRow(rowFirst);
        kOpenXmlSheet.checkRow(rowLast);
        SheetLimits::checkRowOrder(rowFirst, rowLast);
        SheetLimits::checkColOrder(colFirst, colLast);
        // count is kept equal to the number of mergeCell elements after every change in this file.
        auto& merges = this->document().get_mergeCells();
        merges.append_mergeCell().set_ref(rangeRef(rowFirst, rowLast, colFirst, colLast));
        merges.set_count(static_cast<std::uint32_t>(merges.size_mergeCell()));
        // When the top-left cell has a style, every other cell of the range is given it, and cells
        // that do not exist are made. An unstyled top-left cell leaves the others untouched.
        if (const Cell* topLeft = findCell(rowFirst, colFirst)) {
            if (topLeft->isset_s()) {
                const std::uint32_t style = topLeft->get_s();
                for (int r = rowFirst; r <= rowLast; ++r)
                    for (int c = colFirst; c <= colLast; ++c)
                        if (r != rowFirst || c != colFirst) cellAt(r, c, nullptr, false).set_s(style);
            }
        }
        return true;
    });
}

template <class TCHAR, class Tag>
bool XMLSheetImplT<TCHAR, Tag>::getMerge(int row, int col, int* rowFirst, int* rowLast, int* colFirst, int* colLast) {
    // Ranges are searched in file order, and the first one holding the cell is reported. A ref
    // that does not parse is skipped, and any output pointer may be null.
    return message().guard(false, [&]() -> bool {
        if (const auto* merges = this->document().find_mergeCells()) {
            for (std::size_t i = 0; i < merges->size_mergeCell(); ++i) {
                int r1 = 0, r2 = 0, c1 = 0, c2 = 0;
                if (!parseRangeRef(merges->get_mergeCell(i).get_ref(), r1, r2, c1, c2)) continue;
                if (r1 <= row && row <= r2 && c1 <= col && col <= c2) {
                    if (rowFirst) *rowFirst = r1;
                    if (rowLast) *rowLast = r2;
                    if (colFirst) *colFirst = c1;
                    if (colLast) *colLast = c2;
                    return true;
                }
            }
        }
        // Reached when no range holds the cell or the sheet has no merged cells.
        throw qrerror("this cell isn't in merging block");
    });
}

template <class TCHAR, class Tag>
bool XMLSheetImplT<TCHAR, Tag>::delMerge(int row, int col) {
    return message().guard(false, [&]() -> bool {
        // Only the first range holding the cell is removed. The mergeCells element is dropped once
        // it is empty, so find_mergeCells then gives null.
        if (auto* merges = this->document().find_mergeCells()) {
            for (std::size_t i = 0; i < merges->size_mergeCell(); ++i) {
                int r1 = 0, r2 = 0, c1 = 0, c2 = 0;
                if (!parseRangeRef(merges->get_mergeCell(i).get_ref(), r1, r2, c1, c2)) continue;
                if (r1 <= row && row <= r2 && c1 <= col && col <= c2) {
                    merges->delete_mergeCell(i);
                    merges->set_count(static_cast<std::uint32_t>(merges->size_mergeCell()));
                    if (merges->size_mergeCell() == 0) this->document().unset_mergeCells();
                    return true;
                }
            }
        }
        throw qrerror("this cell isn't in merging block");
    });
}

template <class TCHAR, class Tag>
int XMLSheetImplT<TCHAR, Tag>::mergeSize() {
    // This cannot fail, so it sets ok itself instead of going through guard.
    message().ok();
    const auto* merges = this->document().find_mergeCells();
    return merges ? static_cast<int>(merges->size_mergeCell()) : 0;
}

template <class TCHAR, class Tag>
bool XMLSheetImplT<TCHAR, Tag>::merge(int index, int* rowFirst, int* rowLast, int* colFirst, int* colLast) {
    return message().guard(false, [&]() -> bool {
        const auto* merges = this->document().find_mergeCells();
        // Indexes follow the file order of the mergeCell elements, as getMerge and delMergeByIndex
        // see them; 0 to mergeSize() - 1 are valid.
        if (!merges || index < 0 || static_cast<std::size_t>(index) >= merges->size_mergeCell())
            throw qrerror("index is out of range");
        int r1 = 0, r2 = 0, c1 = 0, c2 = 0;
        // A ref that does not parse is reported as out of range too.
        if (!parseRangeRef(merges->get_mergeCell(static_cast<std::size_t>(index)).get_ref(), r1, r2, c1, c2))
            throw qrerror("index is out of range");
        if (rowFirst) *rowFirst = r1;
        if (rowLast) *rowLast = r2;
        if (colFirst) *colFirst = c1;
        if (colLast) *colLast = c2;
        return true;
    });
}

template <class TCHAR, class Tag>
bool XMLSheetImplT<TCHAR, Tag>::delMergeByIndex(int index) {
    return message().guard(false, [&]() -> bool {
        auto* merges = this->document().find_mergeCells();
        if (!merges || index < 0 || static_cast<std::size_t>(index) >= merges->size_mergeCell())
            throw qrerror("index is out of range");
        merges->delete_mergeCell(static_cast<std::size_t>(index));
        merges->set_count(static_cast<std::uint32_t>(merges->size_mergeCell()));
        if (merges->size_mergeCell() == 0) this->document().unset_mergeCells();
        return true;
    });
}

// ---- Clearing, inserting and removing ----

template <class TCHAR, class Tag>
void XMLSheetImplT<TCHAR, Tag>::clear(int rowFirst, int rowLast, int colFirst, int colLast) {
    message().guardVoid([&] {
        if (colFirst > kMaxCol || colLast > kMaxCol) throw qrerror("col must be less than 16384");
        SheetLimits::checkRowOrder(rowFirst, rowLast);
        SheetLimits::checkColOrder(colFirst, colLast);
        auto& data = this->document().get_sheetData();
        // When the range reaches from 0 (or below) to the last row and column, every row is
        // dropped at once. Otherwise only cells are deleted, and the row elements stay with their
        // heights and formats.
        if (rowFirst <= 0 && rowLast >= kMaxRow && colFirst <= 0 && colLast >= kMaxCol) {
            data.clear_row();
        } else {
            for (std::size_t i = 0; i < data.size_row(); ++i) {
                Row& row = data.get_row(i);
                const int r = static_cast<int>(row.get_r()) - 1;
                if (r < rowFirst || r > rowLast) continue;
                // Cells are walked from the end so that deleting one does not shift an index not
                // yet visited.
                for (std::size_t j = row.size_c(); j-- > 0;) {
                    const int c = static_cast<int>(row.get_c(j).col());
                    if (c >= colFirst && c <= colLast) row.delete_c(j);
                }
            }
        }
        // A merged range touching the cleared area at all is removed, not only one lying inside
        // it: clearing B2 drops a merge over A1:C3.
        if (auto* merges = this->document().find_mergeCells()) {
            for (std::size_t i = merges->size_mergeCell(); i-- > 0;) {
                int r1 = 0, r2 = 0, c1 = 0, c2 = 0;
                if (!parseRangeRef(merges->get_mergeCell(i).get_ref(), r1, r2, c1, c2)) continue;
                if (r1 <= rowLast && r2 >= rowFirst && c1 <= colLast && c2 >= colFirst) merges->delete_mergeCell(i);
            }
            merges->set_count(static_cast<std::uint32_t>(merges->size_mergeCell()));
            if (merges->size_mergeCell() == 0) this->document().unset_mergeCells();
        }
        // cellsChanged is called once the rows and merges are final.
        cellsChanged();
    });
}

template <class TCHAR, class Tag>
void XMLSheetImplT<TCHAR, Tag>::moveRows(int rowFirst, int count) {
    // count > 0 inserts `count` rows before rowFirst; count < 0 removes -count rows from rowFirst.
    auto& data = this->document().get_sheetData();
    // This is the last removed row, inclusive: rowFirst 5 with count -2 gives 6, so rows 5 and 6
    // go.
    const int removedLast = count < 0 ? rowFirst - count - 1 : -1;
    // Rows are walked from the end so that deletions do not skip entries. Each row keeps its place
    // in the list, since every moved row shifts by the same count.
    for (std::size_t i = data.size_row(); i-- > 0;) {
        Row& row = data.get_row(i);
        const int r = static_cast<int>(row.get_r()) - 1;
        if (count < 0 && r >= rowFirst && r <= removedLast) {
            data.delete_row(i);
            continue;
        }
        if (r < rowFirst) continue;
        // Insert example: rowFirst 5 with count 3 moves row 5 to 8 and row 9 to 12. A row pushed
        // past kMaxRow is deleted with its cells.
        const int moved = r + count;
        if (moved > kMaxRow) {
            data.delete_row(i);
            continue;
        }
        // The row element holds a 1-based number and the cells hold 0-based indexes; each cell's
        // reference is rewritten to the new row.
        row.set_r(static_cast<std::uint32_t>(moved + 1));
        for (std::size_t j = 0; j < row.size_c(); ++j) {
            Cell& cell = row.get_c(j);
            cell.move_to_row(static_cast<std::uint32_t>(moved));
        }
    }
    // Merged ranges, hyperlinks and defined names follow the same shift after the cells have
    // moved.
    shiftReferences(true, rowFirst, count);
    cellsChanged();
}

template <class TCHAR, class Tag>
void XMLSheetImplT<TCHAR, Tag>::moveCols(int colFirst, int count) {
    auto& data = this->document().get_sheetData();
    // Uses the same scheme as moveRows, applied per cell inside each row: colFirst 2 with count -1
    // removes column 2 and moves column 3 to 2. Row elements are kept even when all their cells
    // go.
    const int removedLast = count < 0 ? colFirst - count - 1 : -1;
    for (std::size_t i = 0; i < data.size_row(); ++i) {
        Row& row = data.get_row(i);
        const int r = static_cast<int>(row.get_r()) - 1;
        for (std::size_t j = row.size_c(); j-- > 0;) {
            Cell& cell = row.get_c(j);
            const int c = static_cast<int>(cell.col());
            if (count < 0 && c >= colFirst && c <= removedLast) {
                row.delete_c(j);
                continue;
            }
            if (c < colFirst) continue;
            const int moved = c + count;
            if (moved > kMaxCol) {
                row.delete_c(j);
                continue;
            }
            // set_ref gets the unchanged 0-based row and the new column.
            cell.set_ref(static_cast<std::uint32_t>(r), static_cast<std::uint32_t>(moved));
        }
    }
    shiftReferences(false, colFirst, count);
    cellsChanged();
}

template <class TCHAR, class Tag>
void XMLSheetImplT<TCHAR, Tag>::shiftReferences(bool rows, int from, int count) {
    // Each helper gets rows to pick the axis, along with the same from and count used for the
    // cells.
    shiftMerges(rows, from, count);
    shiftHyperlinks(rows, from, count);
    shiftDefinedNames(rows, from, count);
}

template <class TCHAR, class Tag>
void XMLSheetImplT<TCHAR, Tag>::shiftMerges(bool rows, int from, int count) {
    auto* merges = this->document().find_mergeCells();
    if (!merges) return;
    // Walks backwards so deletions do not skip entries. shiftSpan moves the range's ends on the
    // chosen axis within 0..kMax, and when it reports false the element is deleted. A ref that
    // does not parse is left as it is.
    for (std::size_t i = merges->size_mergeCell(); i-- > 0;) {
        int r1 = 0, r2 = 0, c1 = 0, c2 = 0;
        auto& merge = merges->get_mergeCell(i);
        if (!parseRangeRef(merge.get_ref(), r1, r2, c1, c2)) continue;
        if (rows ? shiftSpan(r1, r2, from, count, kMaxRow) : shiftSpan(c1, c2, from, count, kMaxCol))
            merge.set_ref(rangeRef(r1, r2, c1, c2));
        else merges->delete_mergeCell(i);
    }
    // The count and the element itself are brought up to date once, after the loop.
    merges->set_count(static_cast<std::uint32_t>(merges->size_mergeCell()));
    if (merges->size_mergeCell() == 0) this->document().unset_mergeCells();
}

template <class TCHAR, class Tag>
bool XMLSheetImplT<TCHAR, Tag>::insertRow(int rowFirst, int rowLast, bool) {
    return message().guard(false, [&]() -> bool {
        SheetLimits::checkRowOrder(rowFirst, rowLast);
        kOpenXmlSheet.checkRow(rowFirst);
        kOpenXmlSheet.checkRow(rowLast);
        // rowLast - rowFirst + 1 rows are inserted before rowFirst, so 2..4 pushes row 2 down to
        // 5.
        moveRows(rowFirst, rowLast - rowFirst + 1);
        return true;
    });
}

template <class TCHAR, class Tag>
bool XMLSheetImplT<TCHAR, Tag>::removeRow(int rowFirst, int rowLast, bool) {
    return message().guard(false, [&]() -> bool {
        SheetLimits::checkRowOrder(rowFirst, rowLast);
        kOpenXmlSheet.checkRow(rowFirst);
        kOpenXmlSheet.checkRow(rowLast);
        // The same count, negated, removes rowFirst..rowLast and pulls later rows up.
        moveRows(rowFirst, -(rowLast - rowFirst + 1));
        return true;
    });
}

template <class TCHAR, class Tag>
bool XMLSheetImplT<TCHAR, Tag>::insertCol(int colFirst, int colLast, bool) {
    return message().guard(false, [&]() -> bool {
        SheetLimits::checkColOrder(colFirst, colLast);
        kOpenXmlSheet.checkCol(colFirst);
        kOpenXmlSheet.checkCol(colLast);
        // colFirst..colLast become new empty columns, and cells from colFirst on move right by
        // their count.
        moveCols(colFirst, colLast - colFirst + 1);
        return true;
    });
}

template <class TCHAR, class Tag>
bool XMLSheetImplT<TCHAR, Tag>::removeCol(int colFirst, int colLast, bool) {
    return message().guard(false, [&]() -> bool {
        SheetLimits::checkColOrder(colFirst, colLast);
        kOpenXmlSheet.checkCol(colFirst);
        kOpenXmlSheet.checkCol(colLast);
        // Removes the columns and shifts later cells left, together with merges, hyperlinks and
        // defined names.
        moveCols(colFirst, -(colLast - colFirst + 1));
        return true;
    });
}

// ---- Copying a cell ----

template <class TCHAR, class Tag>
bool XMLSheetImplT<TCHAR, Tag>::copyCell(int rowSrc, int colSrc, int rowDst, int colDst) {
    return message().guard(false, [&]() -> bool {
        kOpenXmlSheet.checkCell(rowSrc, colSrc);
        kOpenXmlSheet.checkCell(rowDst, colDst);
        const Cell* source = findCell(rowSrc, colSrc);
        if (!source) throw qrerror("empty cell");
        // A copy onto itself changes nothing, but the source must still exist.
        if (rowSrc == rowDst && colSrc == colDst) return true;
        // A copy first: making the destination may move the source within its row.
        Cell copy = *source;
        if (auto* f = copy.find_f()) {
            // The copy of a shared formula's cell stands on its own: its text as the source reads
            // it; an array formula covers the copy alone.
            std::wstring text = f->get_value();
            // The master cell's position, as filled in by sharedMaster.
            int masterRow = 0, masterCol = 0;
            if (f->get_t() == kFormulaShared) {
                // When the text is empty, it is built from the master's formula shifted by the
                // source's offset from the master; a master at row 2 and a source at row 5 shift
                // it by 3 rows.
                if (text.empty())
                    if (const Cell* master = sharedMaster(*source, masterRow, masterCol))
                        text = shiftFormula(master->find_f()->get_value(), rowSrc - masterRow, colSrc - masterCol);
                // After reset only the text is set again, so the destination holds a plain
                // formula.
                f->reset();
                f->set_value(text);
            } else if (f->get_t() == kFormulaArray) {
                f->set_ref(cellRef(rowDst, colDst));
            }
        }
        // An existing destination cell is passed to expandSharedFormula before it is overwritten,
        // while its formula can still be read.
        if (Cell* existing = findCell(rowDst, colDst)) expandSharedFormula(*existing, rowDst, colDst);
        // cellAt makes the destination when needed. The copy is moved in only after that, and its
        // ref is then set to the destination.
        Cell& target = cellAt(rowDst, colDst, nullptr, true);
        target = std::move(copy);
        target.set_ref(static_cast<std::uint32_t>(rowDst), static_cast<std::uint32_t>(colDst));
        return true;
    });
}

// ---- Outline groups ----
//
// A group is kept the way the file holds it: as the outlineLevel of each row or column it
// covers. The groups of one level are the runs of rows (columns) at that level or deeper, so a
// new group fits when it nests inside or around every run it meets.

namespace {

// The highest outlineLevel a row or column can hold; groupFits keeps a new group from going past
// it.
constexpr int kMaxOutlineLevel = 7;
// The default row height given when sheetFormatOf has to create the format properties, the same
// value rowHeight falls back to.
constexpr double kDefaultRowHeightPoints = 15;

// The outline levels where a new group over first..last would stand.
struct LevelsAround {
    int before = 0;  // of the item before the range (0 at the sheet's edge)
    // Levels of the first and the last item in the range.
    int first = 0, last = 0;
    int after = 0;                // of the item after the range
    // lowest is 0 whenever some item in the range has no element.
    int lowest = 0, highest = 0;  // inside the range
};

// Every run that crosses an end of the range must hold the whole range, and one level must be
// left for the new group.
bool groupFits(const LevelsAround& levels) {
    // Example with rows 3..6 at level 1 and rows 7..8 at level 0: grouping 5..8 has before 1,
    // first 1, last 0, after 0 and lowest 0. Since min(1, 1) > 0, that group is refused, while
    // grouping 4..5 or 2..7 fits. highest below 7 leaves room for the increment.
    return std::min(levels.before, levels.first) <= levels.lowest &&
           std::min(levels.last, levels.after) <= levels.lowest && levels.highest < kMaxOutlineLevel;
}

// The sheet's format properties, which every sheet that has them must give a default row height.
template <class Worksheet>
auto& sheetFormatOf(Worksheet& sheet) {
    // Creating the element sets the default height at once, so the format properties are never
    // written without one.
    if (!sheet.find_sheetFormatPr()) sheet.get_sheetFormatPr().set_defaultRowHeight(kDefaultRowHeightPoints);
    return sheet.get_sheetFormatPr();
}

template <class Cols>
auto colElementAt(const Cols& cols, int col) -> decltype(&cols.get_col(0)) {
    // Returns the first element covering the 0-based col, or null. The return type follows cols,
    // so a const block gives a const pointer.
    const auto number = static_cast<std::uint32_t>(col + 1);
    for (std::size_t i = 0; i < cols.size_col(); ++i) {
        auto& element = cols.get_col(i);
        if (element.get_min() <= number && number <= element.get_max()) return &element;
    }
    return nullptr;
}

template <class Cols>
int colLevel(const Cols* cols, int col) {
    // Items without an element, or a sheet without cols, are at level 0.
    const auto* element = cols ? colElementAt(*cols, col) : nullptr;
    return element ? static_cast<int>(element->get_outlineLevel()) : 0;
}

// Cuts the element that crosses the start of column `number` (1-based) in two.
template <class Cols>
void cutColsBefore(Cols& cols, std::uint32_t number) {
    // Only the first element with min < number <= max is split: 3..10 cut before 6 becomes 3..5
    // and 6..10, with the right part inserted just after. Cutting at an element's own min changes
    // nothing.
    for (std::size_t i = 0; i < cols.size_col(); ++i) {
        auto& element = cols.get_col(i);
        if (element.get_min() < number && number <= element.get_max()) {
            const auto copy = element;
            element.set_max(number - 1);
            auto& right = cols.insert_col(i + 1);
            right = copy;
            right.set_min(number);
            return;
        }
    }
}

// Makes columns first..last (1-based) a run of whole elements: cut where others cross its ends,
// with new elements of the default width where there were none.
template <class Cols>
void ownCols(Cols& cols, std::uint32_t first, std::uint32_t last, double defaultWidth) {
    // Cutting at first and at last + 1 leaves every element either wholly inside or wholly outside
    // first..last. The cut at last + 1 is skipped when it would overflow.
    cutColsBefore(cols, first);
    if (last < std::numeric_limits<std::uint32_t>::max()) cutColsBefore(cols, last + 1);
    // Spans of the elements now inside the range, sorted so that gaps can be found in one pass.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> covered;
    for (std::size_t i = 0; i < cols.size_col(); ++i) {
        const auto& element = cols.get_col(i);
        if (element.get_max() >= first && element.get_min() <= last)
            covered.emplace_back(element.get_min(), element.get_max());
    }
    std::sort(covered.begin(), covered.end());
    // Example: first 2 and last 9, with elements 4..5 and 8..12 (cut to 8..9). The gaps 2..3 and
    // 6..7 get new elements, and next ends at 10, past last.
    std::uint32_t next = first;
    auto addGap = [&](std::uint32_t from, std::uint32_t to) {
        // New elements go before the first one with an equal or larger min, keeping the block
        // ordered.
        std::size_t at = 0;
        while (at < cols.size_col() && cols.get_col(at).get_min() < from) ++at;
        auto& created = cols.insert_col(at);
        created.set_min(from);
        created.set_max(to);
        // A column element without a width is read as width 0 by some programs.
        created.set_width(defaultWidth);
    };
    for (const auto& [min, max] : covered) {
        if (min > next) addGap(next, min - 1);
        next = std::max(next, max + 1);
    }
    if (next <= last) addGap(next, last);
}

}  // namespace

template <class TCHAR, class Tag>
bool XMLSheetImplT<TCHAR, Tag>::groupRows(int rowFirst, int rowLast, bool collapsed) {
    return message().guard(false, [&]() -> bool {
        // rowFirst > rowLast is tested here, with its own message.
        if (rowFirst > rowLast) throw qrerror("must be rowFirst <= rowLast");
        kOpenXmlSheet.checkRow(rowFirst);
        kOpenXmlSheet.checkRow(rowLast);
        auto level = [&](int row) {
            // Rows just outside the sheet (-1 or kMaxRow + 1) count as level 0, as do rows the
            // data lacks.
            const Row* found = row >= 0 && row <= kMaxRow ? findRow(row) : nullptr;
            return found ? static_cast<int>(found->get_outlineLevel()) : 0;
        };
        LevelsAround levels;
        levels.before = level(rowFirst - 1);
        levels.first = level(rowFirst);
        levels.last = level(rowLast);
        levels.after = level(rowLast + 1);
        auto& sheet = this->document();
        auto& data = sheet.get_sheetData();
        long present = 0;
        // lowest starts at the maximum so that the first present row sets it.
        levels.lowest = kMaxOutlineLevel;
        for (const Row& row : data.rows()) {
            const int r = static_cast<int>(row.get_r()) - 1;
            if (r < rowFirst || r > rowLast) continue;
            ++present;
            levels.lowest = std::min(levels.lowest, static_cast<int>(row.get_outlineLevel()));
            levels.highest = std::max(levels.highest, static_cast<int>(row.get_outlineLevel()));
        }
        // A row of the range missing from the data sits at level 0, so lowest drops to 0. For 3..6
        // with only rows 3 and 4 present, present is 2, which is less than 4.
        if (present < static_cast<long>(rowLast) - rowFirst + 1) levels.lowest = 0;
        if (!groupFits(levels)) throw qrerror("detect overlap");

        // Every row of the range is made if absent and raised one level; a collapsed group also
        // hides the rows.
        for (int r = rowFirst; r <= rowLast; ++r) {
            Row& row = rowAt(r);
            row.set_outlineLevel(row.get_outlineLevel() + 1);
            if (collapsed) row.set_hidden(true);
        }
        if (collapsed) {
            // The summary row keeps the button that opens the group again.
            const int summary = groupSummaryBelow() ? rowLast + 1 : rowFirst - 1;
            if (kOpenXmlSheet.hasRow(summary)) rowAt(summary).set_collapsed(true);
        }
        // outlineLevelRow is recomputed over all rows rather than just raised. It is written
        // through sheetFormatOf, so the format element exists with its default height.
        std::uint32_t deepest = 0;
        for (const Row& row : data.rows()) deepest = std::max(deepest, row.get_outlineLevel());
        sheetFormatOf(sheet).set_outlineLevelRow(deepest);
        return true;
    });
}

template <class TCHAR, class Tag>
bool XMLSheetImplT<TCHAR, Tag>::groupCols(int colFirst, int colLast, bool collapsed) {
    return message().guard(false, [&]() -> bool {
        // colFirst > colLast is tested here, with its own message.
        if (colFirst > colLast) throw qrerror("must be colFirst <= colLast");
        kOpenXmlSheet.checkCol(colFirst);
        kOpenXmlSheet.checkCol(colLast);
        auto& sheet = this->document();
        // Levels are read only from the first cols block, which is where groupCols and the column
        // setters write.
        const auto* existing = sheet.size_cols() ? &sheet.get_cols(0) : nullptr;
        LevelsAround levels;
        levels.before = colLevel(existing, colFirst - 1);
        levels.first = colLevel(existing, colFirst);
        levels.last = colLevel(existing, colLast);
        levels.after = colLevel(existing, colLast + 1);
        const auto first = static_cast<std::uint32_t>(colFirst + 1), last = static_cast<std::uint32_t>(colLast + 1);
        long covered = 0;
        levels.lowest = kMaxOutlineLevel;
        for (std::size_t i = 0; existing && i < existing->size_col(); ++i) {
            const auto& element = existing->get_col(i);
            if (element.get_max() < first || element.get_min() > last) continue;
            // Counts the columns of the range each element covers, clipped to the range: an
            // element 1..4 against the range 3..8 adds 2. When fewer columns are covered than the
            // range holds, some column has no element and sits at level 0.
            covered += static_cast<long>(std::min(element.get_max(), last)) - std::max(element.get_min(), first) + 1;
            levels.lowest = std::min(levels.lowest, static_cast<int>(element.get_outlineLevel()));
            levels.highest = std::max(levels.highest, static_cast<int>(element.get_outlineLevel()));
        }
        if (covered < static_cast<long>(colLast) - colFirst + 1) levels.lowest = 0;
        if (!groupFits(levels)) throw qrerror("detect overlap");

        // Columns without an element get one as wide as a default column, in the file's unit.
        const int mdw = maxDigitWidth();
        // colWidthPx is asked for a column past the last one, so it normally yields the sheet's
        // default. That width is turned back into characters and truncated to 1/256: 64 px with 7
        // px digits gives 2340/256 = 9.140625.
        const double defaultWidth = std::floor(static_cast<double>(colWidthPx(kMaxCol + 1)) * 256 / mdw) / 256;
        auto& cols = sheet.size_cols() ? sheet.get_cols(0) : sheet.append_cols();
        // After ownCols, the elements within first..last cover exactly the range, so the loop
        // below raises each column once.
        ownCols(cols, first, last, defaultWidth);
        for (std::size_t i = 0; i < cols.size_col(); ++i) {
            auto& element = cols.get_col(i);
            // Only elements lying wholly inside first..last are raised.
            if (element.get_min() < first || element.get_max() > last) continue;
            element.set_outlineLevel(element.get_outlineLevel() + 1);
            if (collapsed) element.set_hidden(true);
        }
        if (collapsed) {
            // The summary column is made its own element first, so only it gets the collapsed
            // flag; colElementAt cannot miss after ownCols.
            const int summary = groupSummaryRight() ? colLast + 1 : colFirst - 1;
            if (kOpenXmlSheet.hasCol(summary)) {
                const auto number = static_cast<std::uint32_t>(summary + 1);
                ownCols(cols, number, number, defaultWidth);
                colElementAt(cols, summary)->set_collapsed(true);
            }
        }
        // outlineLevelCol is recomputed over every element of the block.
        std::uint32_t deepest = 0;
        for (std::size_t i = 0; i < cols.size_col(); ++i)
            deepest = std::max(deepest, cols.get_col(i).get_outlineLevel());
        sheetFormatOf(sheet).set_outlineLevelCol(deepest);
        return true;
    });
}

template <class TCHAR, class Tag>
bool XMLSheetImplT<TCHAR, Tag>::groupSummaryBelow() {
    message().ok();
    // An absent sheetPr or outlinePr reads as summaries below. ok is set directly because nothing
    // here can fail.
    const auto* properties = this->document().find_sheetPr();
    const auto* outline = properties ? properties->find_outlinePr() : nullptr;
    return !outline || outline->get_summaryBelow();
}

template <class TCHAR, class Tag>
void XMLSheetImplT<TCHAR, Tag>::setGroupSummaryBelow(bool below) {
    message().guardVoid([&] {
        auto* properties = this->document().find_sheetPr();
        if (below && (!properties || !properties->find_outlinePr())) return;  // what an absent flag means
        // true is stored by removing the attribute, and false is written explicitly, with sheetPr
        // and outlinePr made as needed.
        auto& outline = this->document().get_sheetPr().get_outlinePr();
        if (below) outline.unset_summaryBelow();
        else outline.set_summaryBelow(false);
    });
}

template <class TCHAR, class Tag>
bool XMLSheetImplT<TCHAR, Tag>::groupSummaryRight() {
    message().ok();
    // An absent sheetPr or outlinePr reads as summaries to the right.
    const auto* properties = this->document().find_sheetPr();
    const auto* outline = properties ? properties->find_outlinePr() : nullptr;
    return !outline || outline->get_summaryRight();
}

template <class TCHAR, class Tag>
void XMLSheetImplT<TCHAR, Tag>::setGroupSummaryRight(bool right) {
    message().guardVoid([&] {
        auto* properties = this->document().find_sheetPr();
        // Mirrors setGroupSummaryBelow. true with no outline properties leaves the file as it is,
        // true otherwise removes the attribute, and false writes it.
        if (right && (!properties || !properties->find_outlinePr())) return;
        auto& outline = this->document().get_sheetPr().get_outlinePr();
        if (right) outline.unset_summaryRight();
        else outline.set_summaryRight(false);
    });
}

// The members defined in this file.
template class XMLSheetImplT<wchar_t, excelNormal_tag>;
// Both the normal and the strict sheet tags get these members compiled here.
template class XMLSheetImplT<wchar_t, excelStrict_tag>;

}  // namespace quire
