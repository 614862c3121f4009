// Rows, columns and merged ranges of an Open XML sheet: sizes, formats and visibility; clearing,
// inserting and removing rows and columns; copying a cell; outline groups.
#include "xlsx/xml_sheet_impl.h"

#include <algorithm>
#include <cmath>

#include "api/digit_width.h"
#include "api/enums.h"
#include "common/sheet_limits.h"
#include "xlsx/cell_ref.h"
#include "xlsx/file_cell_types.h"
#include "xlsx/xml_book_impl.h"
#include "xlsx/xml_font_impl.h"
#include "xlsx/xml_format_impl.h"
#include "xlsx/xml_formula_text.h"

namespace quire {

namespace {

constexpr int kMaxRow = kOpenXmlSheet.lastRow;
constexpr int kMaxCol = kOpenXmlSheet.lastCol;

}  // namespace

// ---- Rows ----

template <class TCHAR, class Tag>
bool XMLSheetImplT<TCHAR, Tag>::setRow(int row, double height, IFormatT<TCHAR>* format, bool hidden) {
    return message().guard(false, [&]() -> bool {
        kOpenXmlSheet.checkRow(row);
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
        if (hidden) target.set_hidden(true);
        else target.unset_hidden();
        return true;
    });
}

template <class TCHAR, class Tag>
double XMLSheetImplT<TCHAR, Tag>::rowHeight(int row) {
    return message().guard(0.0, [&]() -> double {
        if (const Row* found = findRow(row))
            if (found->isset_ht()) return found->get_ht();
        const auto* format = this->document().find_sheetFormatPr();
        return format ? format->get_defaultRowHeight() : 15.0;
    });
}

template <class TCHAR, class Tag>
int XMLSheetImplT<TCHAR, Tag>::rowHeightPx(int row) {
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
    return message().guard(false, [&]() -> bool {
        const Row* found = findRow(row);
        return found && found->get_hidden();
    });
}

template <class TCHAR, class Tag>
bool XMLSheetImplT<TCHAR, Tag>::setRowHidden(int row, bool hidden) {
    return message().guard(false, [&]() -> bool {
        kOpenXmlSheet.checkRow(row);
        Row& target = rowAt(row);
        if (hidden) target.set_hidden(true);
        else target.unset_hidden();
        return true;
    });
}

// ---- Columns ----

template <class TCHAR, class Tag>
int XMLSheetImplT<TCHAR, Tag>::maxDigitWidth() const {
    constexpr int kWithoutFont = 7;
    auto* styles = book_ ? book_->findStyles() : nullptr;
    if (!styles || styles->fontCount() == 0) return kWithoutFont;
    auto* font = styles->font(0);
    const TCHAR* name = font->name();
    const int measured = name ? measureMaxDigitWidth(name, font->size() * 96.0 / 72.0) : 0;
    return measured > 0 ? measured : kWithoutFont;
}

template <class TCHAR, class Tag>
int XMLSheetImplT<TCHAR, Tag>::columnPadding() const {
    const int mdw = maxDigitWidth();
    return mdw < 13 ? 8 : ((mdw - 13) / 16) * 8 + 16;
}

template <class TCHAR, class Tag>
int XMLSheetImplT<TCHAR, Tag>::colWidthPx(int col) {
    return message().guard(0, [&]() -> int {
        const int mdw = maxDigitWidth();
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
        const int base = format && format->isset_baseColWidth() ? static_cast<int>(format->get_baseColWidth()) : 8;
        return base * mdw + columnPadding();
    });
}

template <class TCHAR, class Tag>
double XMLSheetImplT<TCHAR, Tag>::colWidth(int col) {
    const int px = colWidthPx(col);
    if (message().text() != "ok") return 0.0;
    const int mdw = maxDigitWidth();
    const int padding = columnPadding();
    const double width = px >= padding + mdw - 3 ? static_cast<double>(px - padding + 3) / mdw
                                                 : static_cast<double>(px) / (padding + mdw - 3);
    return std::floor(width * 100 + 0.5) / 100;
}

template <class TCHAR, class Tag>
template <class Cols>
void XMLSheetImplT<TCHAR, Tag>::setColRange(Cols& cols, int first, int last, double width, int style, bool hidden) {
    const auto min = static_cast<std::uint32_t>(first + 1), max = static_cast<std::uint32_t>(last + 1);
    // Cut every overlapping element so that the new range stands alone.
    for (std::size_t i = 0; i < cols.size_col();) {
        auto& element = cols.get_col(i);
        if (element.get_max() < min || element.get_min() > max) {
            ++i;
            continue;
        }
        const auto copy = element;
        cols.delete_col(i);
        if (copy.get_max() > max) {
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
    std::size_t at = 0;
    while (at < cols.size_col() && cols.get_col(at).get_min() < min) ++at;
    auto& created = cols.insert_col(at);
    created.set_min(min);
    created.set_max(max);
    // A column element without a width is read as width 0 by some programs.
    created.set_width(width >= 0 ? width : 8.43);
    if (width >= 0) created.set_customWidth(true);
    if (style >= 0) created.set_style(static_cast<std::uint32_t>(style));
    if (hidden) created.set_hidden(true);
    if (colStyles_.empty()) colStyles_.assign(kMaxCol + 2, -1);
    for (int c = first; c <= last; ++c) colStyles_[static_cast<std::size_t>(c)] = style;
}

template <class TCHAR, class Tag>
bool XMLSheetImplT<TCHAR, Tag>::setCol(int colFirst, int colLast, double width, IFormatT<TCHAR>* format, bool hidden) {
    return message().guard(false, [&]() -> bool {
        kOpenXmlSheet.checkCol(colFirst);
        kOpenXmlSheet.checkCol(colLast);
        SheetLimits::checkColOrder(colFirst, colLast);
        const int style = styleIndexOf(format);
        auto& sheet = this->document();
        auto& cols = sheet.size_cols() ? sheet.get_cols(0) : sheet.append_cols();
        setColRange(cols, colFirst, colLast, width, style, hidden);
        return true;
    });
}

template <class TCHAR, class Tag>
bool XMLSheetImplT<TCHAR, Tag>::colHidden(int col) {
    return message().guard(false, [&]() -> bool {
        auto& sheet = this->document();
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
        for (std::size_t j = 0; j < cols.size_col(); ++j) {
            auto& element = cols.get_col(j);
            if (static_cast<int>(element.get_min()) <= col + 1 && col + 1 <= static_cast<int>(element.get_max())) {
                const double width = element.isset_width() && element.get_customWidth() ? element.get_width() : -1;
                const int style = element.isset_style() ? static_cast<int>(element.get_style()) : -1;
                setColRange(cols, col, col, width, style, hidden);
                return true;
            }
        }
        setColRange(cols, col, col, -1, -1, hidden);
        return true;
    });
}

// ---- Merged cells ----

template <class TCHAR, class Tag>
bool XMLSheetImplT<TCHAR, Tag>::setMerge(int rowFirst, int rowLast, int colFirst, int colLast) {
    return message().guard(false, [&]() -> bool {
        if (colFirst > kMaxCol || colLast > kMaxCol) throw qrerror("col must be less than 16384");
        kOpenXmlSheet.checkCol(colFirst);
        kOpenXmlSheet.checkRow(rowFirst);
        kOpenXmlSheet.checkRow(rowLast);
        SheetLimits::checkRowOrder(rowFirst, rowLast);
        SheetLimits::checkColOrder(colFirst, colLast);
        auto& merges = this->document().get_mergeCells();
        merges.append_mergeCell().set_ref(rangeRef(rowFirst, rowLast, colFirst, colLast));
        merges.set_count(static_cast<std::uint32_t>(merges.size_mergeCell()));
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
        throw qrerror("this cell isn't in merging block");
    });
}

template <class TCHAR, class Tag>
bool XMLSheetImplT<TCHAR, Tag>::delMerge(int row, int col) {
    return message().guard(false, [&]() -> bool {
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
    message().ok();
    const auto* merges = this->document().find_mergeCells();
    return merges ? static_cast<int>(merges->size_mergeCell()) : 0;
}

template <class TCHAR, class Tag>
bool XMLSheetImplT<TCHAR, Tag>::merge(int index, int* rowFirst, int* rowLast, int* colFirst, int* colLast) {
    return message().guard(false, [&]() -> bool {
        const auto* merges = this->document().find_mergeCells();
        if (!merges || index < 0 || static_cast<std::size_t>(index) >= merges->size_mergeCell())
            throw qrerror("index is out of range");
        int r1 = 0, r2 = 0, c1 = 0, c2 = 0;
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
        if (rowFirst <= 0 && rowLast >= kMaxRow && colFirst <= 0 && colLast >= kMaxCol) {
            data.clear_row();
        } else {
            for (std::size_t i = 0; i < data.size_row(); ++i) {
                Row& row = data.get_row(i);
                const int r = static_cast<int>(row.get_r()) - 1;
                if (r < rowFirst || r > rowLast) continue;
                for (std::size_t j = row.size_c(); j-- > 0;) {
                    const int c = static_cast<int>(row.get_c(j).col());
                    if (c >= colFirst && c <= colLast) row.delete_c(j);
                }
            }
        }
        if (auto* merges = this->document().find_mergeCells()) {
            for (std::size_t i = merges->size_mergeCell(); i-- > 0;) {
                int r1 = 0, r2 = 0, c1 = 0, c2 = 0;
                if (!parseRangeRef(merges->get_mergeCell(i).get_ref(), r1, r2, c1, c2)) continue;
                if (r1 <= rowLast && r2 >= rowFirst && c1 <= colLast && c2 >= colFirst) merges->delete_mergeCell(i);
            }
            merges->set_count(static_cast<std::uint32_t>(merges->size_mergeCell()));
            if (merges->size_mergeCell() == 0) this->document().unset_mergeCells();
        }
        usedStale_ = true;
    });
}

template <class TCHAR, class Tag>
void XMLSheetImplT<TCHAR, Tag>::moveRows(int rowFirst, int count) {
    // count > 0 inserts `count` rows before rowFirst; count < 0 removes -count rows from rowFirst.
    auto& data = this->document().get_sheetData();
    const int removedLast = count < 0 ? rowFirst - count - 1 : -1;
    for (std::size_t i = data.size_row(); i-- > 0;) {
        Row& row = data.get_row(i);
        const int r = static_cast<int>(row.get_r()) - 1;
        if (count < 0 && r >= rowFirst && r <= removedLast) {
            data.delete_row(i);
            continue;
        }
        if (r < rowFirst) continue;
        const int moved = r + count;
        if (moved > kMaxRow) {
            data.delete_row(i);
            continue;
        }
        row.set_r(static_cast<std::uint32_t>(moved + 1));
        for (std::size_t j = 0; j < row.size_c(); ++j) {
            Cell& cell = row.get_c(j);
            cell.move_to_row(static_cast<std::uint32_t>(moved));
        }
    }
    if (auto* merges = this->document().find_mergeCells()) {
        for (std::size_t i = merges->size_mergeCell(); i-- > 0;) {
            int r1 = 0, r2 = 0, c1 = 0, c2 = 0;
            auto& merge = merges->get_mergeCell(i);
            if (!parseRangeRef(merge.get_ref(), r1, r2, c1, c2)) continue;
            if (count > 0) {
                if (r1 >= rowFirst) r1 += count;
                if (r2 >= rowFirst) r2 += count;
            } else {
                const int removed = -count;
                auto shift = [&](int r) { return r > removedLast ? r - removed : (r >= rowFirst ? rowFirst : r); };
                if (r1 >= rowFirst && r2 <= removedLast) {
                    merges->delete_mergeCell(i);
                    continue;
                }
                r1 = shift(r1);
                r2 = r2 > removedLast ? r2 - removed : (r2 >= rowFirst ? rowFirst - 1 : r2);
                if (r2 < r1) {
                    merges->delete_mergeCell(i);
                    continue;
                }
            }
            if (r2 > kMaxRow) r2 = kMaxRow;
            if (r1 > kMaxRow) {
                merges->delete_mergeCell(i);
                continue;
            }
            merge.set_ref(rangeRef(r1, r2, c1, c2));
        }
        merges->set_count(static_cast<std::uint32_t>(merges->size_mergeCell()));
        if (merges->size_mergeCell() == 0) this->document().unset_mergeCells();
    }
    usedStale_ = true;
}

template <class TCHAR, class Tag>
void XMLSheetImplT<TCHAR, Tag>::moveCols(int colFirst, int count) {
    auto& data = this->document().get_sheetData();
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
            cell.set_ref(static_cast<std::uint32_t>(r), static_cast<std::uint32_t>(moved));
        }
    }
    if (auto* merges = this->document().find_mergeCells()) {
        for (std::size_t i = merges->size_mergeCell(); i-- > 0;) {
            int r1 = 0, r2 = 0, c1 = 0, c2 = 0;
            auto& merge = merges->get_mergeCell(i);
            if (!parseRangeRef(merge.get_ref(), r1, r2, c1, c2)) continue;
            if (count > 0) {
                if (c1 >= colFirst) c1 += count;
                if (c2 >= colFirst) c2 += count;
            } else {
                const int removed = -count;
                if (c1 >= colFirst && c2 <= removedLast) {
                    merges->delete_mergeCell(i);
                    continue;
                }
                c1 = c1 > removedLast ? c1 - removed : (c1 >= colFirst ? colFirst : c1);
                c2 = c2 > removedLast ? c2 - removed : (c2 >= colFirst ? colFirst - 1 : c2);
                if (c2 < c1) {
                    merges->delete_mergeCell(i);
                    continue;
                }
            }
            if (c1 > kMaxCol) {
                merges->delete_mergeCell(i);
                continue;
            }
            merge.set_ref(rangeRef(r1, r2, c1, std::min(c2, kMaxCol)));
        }
        merges->set_count(static_cast<std::uint32_t>(merges->size_mergeCell()));
        if (merges->size_mergeCell() == 0) this->document().unset_mergeCells();
    }
    usedStale_ = true;
}

template <class TCHAR, class Tag>
bool XMLSheetImplT<TCHAR, Tag>::insertRow(int rowFirst, int rowLast, bool) {
    return message().guard(false, [&]() -> bool {
        SheetLimits::checkRowOrder(rowFirst, rowLast);
        kOpenXmlSheet.checkRow(rowFirst);
        kOpenXmlSheet.checkRow(rowLast);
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
        if (rowSrc == rowDst && colSrc == colDst) return true;
        // A copy first: making the destination may move the source within its row.
        Cell copy = *source;
        if (auto* f = copy.find_f()) {
            // The copy of a shared formula's cell stands on its own: its text as the source reads
            // it; an array formula covers the copy alone.
            std::wstring text = f->get_value();
            int masterRow = 0, masterCol = 0;
            if (f->get_t() == kFormulaShared) {
                if (text.empty())
                    if (const Cell* master = sharedMaster(*source, masterRow, masterCol))
                        text = shiftFormula(master->find_f()->get_value(), rowSrc - masterRow, colSrc - masterCol);
                f->reset();
                f->set_value(text);
            } else if (f->get_t() == kFormulaArray) {
                f->set_ref(cellRef(rowDst, colDst));
            }
        }
        if (Cell* existing = findCell(rowDst, colDst)) expandSharedFormula(*existing, rowDst, colDst);
        Cell& target = cellAt(rowDst, colDst, nullptr, true);
        target = std::move(copy);
        target.set_ref(static_cast<std::uint32_t>(rowDst), static_cast<std::uint32_t>(colDst));
        return true;
    });
}

// ---- Outline groups ----

template <class TCHAR, class Tag>
bool XMLSheetImplT<TCHAR, Tag>::groupRows(int rowFirst, int rowLast, bool collapsed) {
    return unsupported<bool>(false);
}

template <class TCHAR, class Tag>
bool XMLSheetImplT<TCHAR, Tag>::groupCols(int colFirst, int colLast, bool collapsed) {
    return unsupported<bool>(false);
}

template <class TCHAR, class Tag>
bool XMLSheetImplT<TCHAR, Tag>::groupSummaryBelow() {
    return unsupported<bool>(false);
}

template <class TCHAR, class Tag>
void XMLSheetImplT<TCHAR, Tag>::setGroupSummaryBelow(bool below) {
    unsupported();
}

template <class TCHAR, class Tag>
bool XMLSheetImplT<TCHAR, Tag>::groupSummaryRight() {
    return unsupported<bool>(false);
}

template <class TCHAR, class Tag>
void XMLSheetImplT<TCHAR, Tag>::setGroupSummaryRight(bool right) {
    unsupported();
}

// The members defined in this file.
template class XMLSheetImplT<wchar_t, excelNormal_tag>;
template class XMLSheetImplT<wchar_t, excelStrict_tag>;

}  // namespace quire
