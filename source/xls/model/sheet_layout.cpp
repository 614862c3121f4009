// Rows, columns, merged ranges, page breaks, panes, outline groups and grid editing.
#include <algorithm>
#include <cmath>

#include "common/sheet_limits.h"
#include "common/span_shift.h"
#include "book_impl.h"
#include "sheet_impl.h"

namespace quire {
namespace {

// setPageBreak refuses to add a break once a list already holds this many.
constexpr int kMaxPageBreaks = 1026;
// 8200 twentieths of a point is 410 points, the tallest height setRow accepts.
constexpr int kMaxRowHeightTwips = 8200;
// A group is refused where a row or column in it already sits at this level; rows keep the level
// in grbit bits 0 to 2, columns in bits 8 to 10.
constexpr int kMaxOutlineLevel = 7;
// Pixel measures of the default font (Arial 10): widest digit and row padding.
constexpr int kMaxDigitWidthPx = 7;
constexpr int kColumnPaddingPx = 5;
// Error text for fitting a column none of whose cells gives a width.
constexpr const char* kNothingToFit = "no cell of the column can be measured";

// Both rows must lie in the sheet and rowFirst must not pass rowLast.
void checkRowLast(int rowFirst, int rowLast) {
    kBinarySheet.checkRow(rowFirst);
    kBinarySheet.checkRow(rowLast, "rowLast");
    SheetLimits::checkRowOrder(rowFirst, rowLast);
}

// Both columns must lie in the sheet and colFirst must not pass colLast.
void checkColRange(int colFirst, int colLast) {
    kBinarySheet.checkCol(colFirst, "colFirst");
    kBinarySheet.checkCol(colLast, "colLast");
    SheetLimits::checkColOrder(colFirst, colLast);
}

// Bounds are inclusive on both axes.
bool contains(const Ref8& ref, int row, int col) {
    return row >= ref.rwFirst && row <= ref.rwLast && col >= ref.colFirst && col <= ref.colLast;
}

// Any null out-pointer is skipped, so callers ask only for the bounds they need.
void writeRef(const Ref8& ref, int* rowFirst, int* rowLast, int* colFirst, int* colLast) {
    if (rowFirst) *rowFirst = ref.rwFirst;
    if (rowLast) *rowLast = ref.rwLast;
    if (colFirst) *colFirst = ref.colFirst;
    if (colLast) *colLast = ref.colLast;
}

// Two groups may nest or stand apart; a partial overlap has no outline levels that hold it.
bool overlapsBadly(const std::vector<OutlineGroup>& groups, int first, int last) {
    // Against an earlier group of 3 to 8: 5 to 10 is neither apart nor nested and is refused,
    // while 4 to 6 (nested) and 9 to 12 (apart) pass.
    for (const auto& g : groups) {
        bool disjoint = last < g.first || first > g.last;
        bool nested = (first >= g.first && last <= g.last) || (g.first >= first && g.last <= last);
        if (!disjoint && !nested) return true;
    }
    return false;
}

}  // namespace

// ---- Columns ----

ColInfo* SheetImplT::columnInfo(int col) {
    // A linear scan that returns the first range covering col, or nullptr when there is none.
    for (auto& info : cols_) {
        if (col >= info.colFirst && col <= info.colLast) return &info;
    }
    return nullptr;
}

// Makes colFirst..colLast covered by ranges of their own, splitting any range that straddles them
// and filling gaps with default ranges.
void SheetImplT::splitColumnRanges(int colFirst, int colLast) {
    // With one range 2 to 6 and a call for 4 to 5, the loop yields 2 to 3, 4 to 5 and 6 to 6, each
    // copying the original's settings; ranges outside the call pass through unchanged.
    std::vector<ColInfo> result;
    for (const auto& info : cols_) {
        if (info.colLast < colFirst || info.colFirst > colLast) {
            result.push_back(info);
            continue;
        }
        if (info.colFirst < colFirst) {
            ColInfo before = info;
            before.colLast = static_cast<uint16_t>(colFirst - 1);
            result.push_back(before);
        }
        ColInfo middle = info;
        middle.colFirst = static_cast<uint16_t>(std::max<int>(info.colFirst, colFirst));
        middle.colLast = static_cast<uint16_t>(std::min<int>(info.colLast, colLast));
        result.push_back(middle);
        if (info.colLast > colLast) {
            ColInfo after = info;
            after.colFirst = static_cast<uint16_t>(colLast + 1);
            result.push_back(after);
        }
    }
    // Columns that no range covers get new ranges with the default width, one per run of adjacent
    // uncovered columns.
    for (int c = colFirst; c <= colLast; ++c) {
        bool covered = std::any_of(result.begin(), result.end(),
                                   [c](const ColInfo& i) { return c >= i.colFirst && c <= i.colLast; });
        if (covered) continue;
        ColInfo fill;
        fill.colFirst = fill.colLast = static_cast<uint16_t>(c);
        // With defColWidth 8 this is lround(8.43 * 256) = 2158, the width colWidth reports for a
        // column without a range.
        fill.coldx = static_cast<uint16_t>(std::lround((defColWidth + 0.43) * 256));
        while (fill.colLast < colLast) {
            int next = fill.colLast + 1;
            bool nextCovered = std::any_of(result.begin(), result.end(), [next](const ColInfo& i) {
                return next >= i.colFirst && next <= i.colLast;
            });
            if (nextCovered) break;
            ++fill.colLast;
        }
        result.push_back(fill);
        // Jumping to the end of the fill lets the loop's increment carry on past it.
        c = fill.colLast;
    }
    // Filled gaps are appended after the split ranges, so sorting restores the order by colFirst.
    std::sort(result.begin(), result.end(), [](const ColInfo& a, const ColInfo& b) { return a.colFirst < b.colFirst; });
    cols_ = std::move(result);
}

double SheetImplT::colWidth(int col) {
    // -1.0 is the value given to guard for a failed check, and colWidthPx tests for it.
    return message().guard(-1.0, [&] {
        kBinarySheet.checkCol(col);
        // coldx counts 1/256 of a character: 2158 gives 8.43.
        if (const ColInfo* info = columnInfo(col)) return info->coldx / 256.0;
        return defColWidth + 0.43;  // the default width plus the cell padding
    });
}

// 8.43 characters gives floor(8.43 * 7 + 0.5) + 5 = 64 pixels; a width below one character is
// scaled over the whole 12-pixel cell, so 0.5 gives 6.
int SheetImplT::colWidthPx(int col) {
    double width = colWidth(col);
    if (width < 0) return -1;
    if (width < 1) return static_cast<int>(std::lround(width * (kMaxDigitWidthPx + kColumnPaddingPx)));
    return static_cast<int>(std::floor(width * kMaxDigitWidthPx + 0.5)) + kColumnPaddingPx;
}

bool SheetImplT::setCol(int colFirst, int colLast, double width, IFormatT<wchar_t>* format, bool hidden) {
    return message().guard(false, [&] {
        // The range and format are checked before any range is split, so a refused call leaves
        // cols_ as it was.
        checkColRange(colFirst, colLast);
        int xf = -1;
        if (format) {
            xf = book_->xfIndexOf(format);
            if (xf < 0) throw qrerror("specified format not found");
        }
        if (width < 0) {
            // Each column of a range is fitted to its own cells; one that has none stays as it was.
            if (colFirst != colLast) {
                for (int col = colFirst; col <= colLast; ++col) setCol(col, col, width, format, hidden);
                message().ok();
                return true;
            }
            // -1, -1 asks fittedWidth to measure every row of the column.
            width = fittedWidth(colFirst, -1, -1);
            if (width < 0) throw qrerror(kNothingToFit);
        }
        if (width > 255) throw qrerror("width is too big");
        // After the split, the ranges wholly inside colFirst to colLast are exactly the columns to
        // change.
        splitColumnRanges(colFirst, colLast);
        for (auto& info : cols_) {
            if (info.colFirst < colFirst || info.colLast > colLast) continue;
            if (width >= 0) {
                // A width of 10 characters is stored as 2560; kUserSet marks the width as set
                // rather than default.
                info.coldx = static_cast<uint16_t>(std::lround(width * 256));
                info.grbit |= ColInfo::kUserSet;
            }
            // A null format leaves each range's ixfe as it was.
            if (xf >= 0) info.ixfe = static_cast<uint16_t>(xf);
            // The hidden flag is set or cleared on every call, so setCol with hidden false also
            // shows a hidden column.
            info.grbit = hidden ? (info.grbit | ColInfo::kHidden) : (info.grbit & ~ColInfo::kHidden);
        }
        return true;
    });
}

bool SheetImplT::colHidden(int col) {
    return message().guard(false, [&] {
        kBinarySheet.checkCol(col);
        const ColInfo* info = columnInfo(col);
        // A column with no range has the default settings and so is not hidden.
        return info && (info->grbit & ColInfo::kHidden) != 0;
    });
}

bool SheetImplT::setColHidden(int col, bool hidden) {
    return message().guard(false, [&] {
        kBinarySheet.checkCol(col);
        // Splitting first gives the column a range of its own, so columnInfo cannot return null
        // and neighbours keep their flag.
        splitColumnRanges(col, col);
        ColInfo* info = columnInfo(col);
        info->grbit = hidden ? (info->grbit | ColInfo::kHidden) : (info->grbit & ~ColInfo::kHidden);
        return true;
    });
}

// ---- Rows ----

RowInfo& SheetImplT::rowInfo(int row) {
    // Only setters and grouping call this, since it adds an entry to rows_ even for a row that had
    // none.
    auto found = rows_.find(row);
    if (found != rows_.end()) return found->second;
    RowInfo info;
    info.rw = static_cast<uint16_t>(row);
    info.miyRw = defaultRowHeight;
    return rows_.emplace(row, info).first->second;
}

double SheetImplT::rowHeight(int row) {
    return message().guard(-1.0, [&] {
        kBinarySheet.checkRow(row);
        auto found = rows_.find(row);
        // Bit 15 is a flag older writers set on rows of the default height; the height is the
        // rest, which the record keeps as read for the save.
        int twips = found == rows_.end() ? defaultRowHeight : (found->second.miyRw & 0x7FFF);
        return twips / 20.0;
    });
}

// Points to pixels at 96 per inch: 12.75 points gives 17, 15 points gives 20.
int SheetImplT::rowHeightPx(int row) {
    double height = rowHeight(row);
    if (height < 0) return -1;
    return static_cast<int>(std::lround(height * 96.0 / 72.0));
}

bool SheetImplT::setRow(int row, double height, IFormatT<wchar_t>* format, bool hidden) {
    return message().guard(false, [&] {
        kBinarySheet.checkRow(row);
        int xf = -1;
        if (format) {
            xf = book_->xfIndexOf(format);
            if (xf < 0) throw qrerror("specified format not found");
        }
        // 15 points is 300 twips; a negative height gives a negative value that passes the check
        // and is then left unwritten.
        long twips = std::lround(height * 20);
        if (twips > kMaxRowHeightTwips) throw qrerror("height is too big");
        // The format and height are checked before the row record is created, so a refused call
        // adds no entry.
        RowInfo& info = rowInfo(row);
        if (height >= 0) {
            info.miyRw = static_cast<uint16_t>(twips);
            info.grbit |= RowInfo::kCustomHeight;
        }
        if (xf >= 0) {
            // The XF index takes the low 12 bits and the top four bits are kept: xf 0x15 with
            // ixfeFlags 0x1000 gives 0x1015.
            info.ixfeFlags = static_cast<uint16_t>((info.ixfeFlags & 0xF000) | (xf & 0x0FFF));
            info.grbit |= RowInfo::kHasFormat;
        }
        // Like setCol, this sets or clears the hidden flag on every call.
        info.grbit = hidden ? (info.grbit | RowInfo::kHidden) : (info.grbit & ~RowInfo::kHidden);
        return true;
    });
}

bool SheetImplT::rowHidden(int row) {
    return message().guard(false, [&] {
        kBinarySheet.checkRow(row);
        auto found = rows_.find(row);
        // Uses find rather than rowInfo, so asking about a row never adds a record.
        return found != rows_.end() && (found->second.grbit & RowInfo::kHidden) != 0;
    });
}

bool SheetImplT::setRowHidden(int row, bool hidden) {
    return message().guard(false, [&] {
        kBinarySheet.checkRow(row);
        RowInfo& info = rowInfo(row);
        info.grbit = hidden ? (info.grbit | RowInfo::kHidden) : (info.grbit & ~RowInfo::kHidden);
        return true;
    });
}

// ---- Merged ranges ----

bool SheetImplT::getMerge(int row, int col, int* rowFirst, int* rowLast, int* colFirst, int* colLast) {
    return message().guard(false, [&] {
        // No bounds check is needed: a cell outside the sheet simply matches no merge and reaches
        // the error.
        for (const auto& ref : merges_) {
            if (contains(ref, row, col)) {
                writeRef(ref, rowFirst, rowLast, colFirst, colLast);
                return true;
            }
        }
        throw qrerror("this cell isn't in merging block");
    });
}

bool SheetImplT::setMerge(int rowFirst, int rowLast, int colFirst, int colLast) {
    return message().guard(false, [&] {
        kBinarySheet.checkRow(rowFirst);
        kBinarySheet.checkRow(rowLast);
        SheetLimits::checkRowOrder(rowFirst, rowLast);
        SheetLimits::checkColOrder(colFirst, colLast);
        kBinarySheet.checkCol(colFirst);
        kBinarySheet.checkCol(colLast);
        Ref8 ref;
        ref.rwFirst = static_cast<uint16_t>(rowFirst);
        ref.rwLast = static_cast<uint16_t>(rowLast);
        ref.colFirst = static_cast<uint16_t>(colFirst);
        ref.colLast = static_cast<uint16_t>(colLast);
        merges_.push_back(ref);
        return true;
    });
}

bool SheetImplT::delMerge(int row, int col) {
    return message().guard(false, [&] {
        // Only the first merge holding the cell is removed.
        for (auto it = merges_.begin(); it != merges_.end(); ++it) {
            if (contains(*it, row, col)) {
                merges_.erase(it);
                return true;
            }
        }
        throw qrerror("this cell isn't in merging block");
    });
}

int SheetImplT::mergeSize() {
    // Nothing here can fail, so the message is set to ok without a guard.
    message().ok();
    return static_cast<int>(merges_.size());
}

bool SheetImplT::merge(int index, int* rowFirst, int* rowLast, int* colFirst, int* colLast) {
    return message().guard(false, [&] {
        if (index < 0 || index >= static_cast<int>(merges_.size())) throw qrerror("index is out of range");
        writeRef(merges_[index], rowFirst, rowLast, colFirst, colLast);
        return true;
    });
}

bool SheetImplT::delMergeByIndex(int index) {
    return message().guard(false, [&] {
        if (index < 0 || index >= static_cast<int>(merges_.size())) throw qrerror("index is out of range");
        merges_.erase(merges_.begin() + index);
        return true;
    });
}

// ---- Page breaks ----

int SheetImplT::getHorPageBreak(int index) {
    // Returns the row of the index-th break counting from the lowest.
    return message().guard(-1, [&] {
        if (index < 0 || index >= static_cast<int>(horBreaks_.size())) throw qrerror("index is out of range");
        return static_cast<int>(horBreaks_[index].index);
    });
}

int SheetImplT::getHorPageBreakSize() {
    message().ok();
    return static_cast<int>(horBreaks_.size());
}

int SheetImplT::getVerPageBreak(int index) {
    return message().guard(-1, [&] {
        if (index < 0 || index >= static_cast<int>(verBreaks_.size())) throw qrerror("index is out of range");
        return static_cast<int>(verBreaks_[index].index);
    });
}

int SheetImplT::getVerPageBreakSize() {
    message().ok();
    return static_cast<int>(verBreaks_.size());
}

bool SheetImplT::setPageBreak(std::vector<PageBreak>& breaks, int index, bool pageBreak, uint16_t end) {
    // lower_bound finds the first break at or above index: with breaks at 5 and 20, a new break at
    // 12 is inserted before 20, giving 5, 12, 20.
    auto found =
        std::lower_bound(breaks.begin(), breaks.end(), index, [](const PageBreak& b, int i) { return b.index < i; });
    bool exists = found != breaks.end() && found->index == index;
    if (exists) {
        // Adding a break that exists, or removing one that does not, is an error rather than a
        // no-op.
        if (pageBreak) throw qrerror("pagebreak already exists");
        breaks.erase(found);
        return true;
    }
    if (!pageBreak) throw qrerror("pagebreak not found");
    if (static_cast<int>(breaks.size()) >= kMaxPageBreaks) throw qrerror("number of pagebreaks is exceed limit");
    PageBreak b;
    b.index = static_cast<uint16_t>(index);
    // Each new break starts at 0 and runs to end, across the whole sheet.
    b.start = 0;
    b.end = end;
    breaks.insert(found, b);
    return true;
}

bool SheetImplT::setHorPageBreak(int row, bool pageBreak) {
    return message().guard(false, [&] {
        kBinarySheet.checkRow(row);
        // A row break spans every column, so its far end is kMaxCol.
        return setPageBreak(horBreaks_, row, pageBreak, kMaxCol);
    });
}

bool SheetImplT::setVerPageBreak(int col, bool pageBreak) {
    return message().guard(false, [&] {
        kBinarySheet.checkCol(col);
        return setPageBreak(verBreaks_, col, pageBreak, kMaxRow);
    });
}

// ---- Panes ----

void SheetImplT::split(int row, int col) {
    message().guardVoid([&] {
        kBinarySheet.checkRow(row);
        kBinarySheet.checkCol(col);
        Pane& pane = view_.pane;
        // Both coordinates are checked first, so even a reset with (0, 0) needs in-range values.
        if (row == 0 && col == 0) {
            pane = Pane();
            view_.window2.grbit &= ~(Window2::kFrozen | Window2::kFrozenNoSplit);
            return;
        }
        pane.present = true;
        pane.x = static_cast<uint16_t>(col);
        pane.y = static_cast<uint16_t>(row);
        pane.rwTop = static_cast<uint16_t>(row);
        pane.colLeft = static_cast<uint16_t>(col);
        // Both coordinates positive gives 0, a row alone gives 2 and a column alone 1; split(3, 0)
        // sets y and rwTop to 3 and pnnAcct to 2.
        pane.pnnAcct = (row > 0 && col > 0) ? 0 : (row > 0 ? 2 : 1);
        view_.window2.grbit |= Window2::kFrozen | Window2::kFrozenNoSplit;
    });
}

bool SheetImplT::splitInfo(int* row, int* col) {
    return message().guard(false, [&] {
        if (!view_.pane.present) throw qrerror("worksheet is not splitted");
        // y and x hold the row and column that split() was given.
        if (row) *row = view_.pane.y;
        if (col) *col = view_.pane.x;
        return true;
    });
}

// ---- Outline groups ----

bool SheetImplT::groupRows(int rowFirst, int rowLast, bool collapsed) {
    return message().guard(false, [&] {
        if (rowFirst > rowLast) throw qrerror("must be rowFirst <= rowLast");
        kBinarySheet.checkRow(rowFirst, "rowLast");
        kBinarySheet.checkRow(rowLast, "rowLast");
        // The overlap and level checks run before anything is recorded, so a refused group leaves
        // the rows untouched.
        if (overlapsBadly(rowGroups_, rowFirst, rowLast)) throw qrerror("detect overlap");
        for (int r = rowFirst; r <= rowLast; ++r) {
            // count() is tested first because rows_[r] on its own would insert a default record.
            if (rows_.count(r) && rows_[r].outlineLevel() >= kMaxOutlineLevel) throw qrerror("detect overlap");
        }
        rowGroups_.push_back({rowFirst, rowLast});
        for (int r = rowFirst; r <= rowLast; ++r) {
            RowInfo& info = rowInfo(r);
            // The level sits in the low three bits: a row at level 2 becomes (grbit & ~7) | 3.
            info.grbit = static_cast<uint16_t>((info.grbit & ~7u) | (info.outlineLevel() + 1));
            if (collapsed) info.grbit |= RowInfo::kHidden;
        }
        if (collapsed) {
            // The summary row follows the group when summaries are below and precedes it
            // otherwise; a group starting at row 0 with summaries above gives -1, which is
            // skipped.
            int summary = wsBool_.grbit & WsBool::kRowSumsBelow ? rowLast + 1 : rowFirst - 1;
            if (summary >= 0 && summary <= kMaxRow) rowInfo(summary).grbit |= RowInfo::kCollapsed;
        }
        return true;
    });
}

bool SheetImplT::groupCols(int colFirst, int colLast, bool collapsed) {
    return message().guard(false, [&] {
        if (colFirst > colLast) throw qrerror("must be colFirst <= colLast");
        kBinarySheet.checkCol(colFirst, "colFirst");
        kBinarySheet.checkCol(colLast, "colLast");
        if (overlapsBadly(colGroups_, colFirst, colLast)) throw qrerror("detect overlap");
        // Splitting first lets the level check and the update work on ranges lying wholly inside
        // the group.
        splitColumnRanges(colFirst, colLast);
        for (const auto& info : cols_) {
            if (info.colFirst >= colFirst && info.colLast <= colLast && info.outlineLevel() >= kMaxOutlineLevel)
                throw qrerror("detect overlap");
        }
        colGroups_.push_back({colFirst, colLast});
        for (auto& info : cols_) {
            if (info.colFirst < colFirst || info.colLast > colLast) continue;
            // Column levels sit in bits 8 to 10 of grbit: a level of 1 becomes 2 << 8.
            info.grbit = static_cast<uint16_t>((info.grbit & ~0x0700u) | ((info.outlineLevel() + 1) << 8));
            if (collapsed) info.grbit |= ColInfo::kHidden;
        }
        if (collapsed) {
            int summary = wsBool_.grbit & WsBool::kColSumsRight ? colLast + 1 : colFirst - 1;
            if (summary >= 0 && summary <= kMaxCol) {
                // Splitting gives the summary column its own range, so columnInfo returns non-null
                // and only that column is marked collapsed.
                splitColumnRanges(summary, summary);
                columnInfo(summary)->grbit |= ColInfo::kCollapsed;
            }
        }
        return true;
    });
}

bool SheetImplT::groupSummaryBelow() {
    message().ok();
    return (wsBool_.grbit & WsBool::kRowSumsBelow) != 0;
}

void SheetImplT::setGroupSummaryBelow(bool below) {
    message().ok();
    // The flag decides which side of a group groupRows marks as the summary row when collapsing.
    wsBool_.grbit = below ? (wsBool_.grbit | WsBool::kRowSumsBelow) : (wsBool_.grbit & ~WsBool::kRowSumsBelow);
}

bool SheetImplT::groupSummaryRight() {
    message().ok();
    return (wsBool_.grbit & WsBool::kColSumsRight) != 0;
}

void SheetImplT::setGroupSummaryRight(bool right) {
    message().ok();
    // The flag decides which side of a group groupCols marks as the summary column when
    // collapsing.
    wsBool_.grbit = right ? (wsBool_.grbit | WsBool::kColSumsRight) : (wsBool_.grbit & ~WsBool::kColSumsRight);
}

// ---- Editing the grid ----

void SheetImplT::clear(int rowFirst, int rowLast, int colFirst, int colLast) {
    message().guardVoid([&] {
        SheetLimits::checkRowOrder(rowFirst, rowLast);
        SheetLimits::checkColOrder(colFirst, colLast);
        // Negative bounds are raised to 0 and upper bounds are clipped to the stored rows and to
        // each row's stored width, so clearing past the data costs nothing.
        int lastRowToClear = std::min<int>(rowLast, static_cast<int>(cells_.rowCount()) - 1);
        for (int r = std::max(rowFirst, 0); r <= lastRowToClear; ++r) {
            int lastColumn = std::min<int>(colLast, static_cast<int>(cells_.rowWords(r).size()) - 1);
            for (int c = std::max(colFirst, 0); c <= lastColumn; ++c) cells_.erase(r, c);
        }
        invalidateUsedRange();
    });
}

// Moves every row from `from` on by `count` (negative: up); cells pushed past the last row are lost.
void SheetImplT::shiftRows(int from, int count) {
    int rowsHeld = static_cast<int>(cells_.rowCount());
    // Growing moves rows from the bottom up, so a row is moved before another lands on it:
    // inserting 2 at row 5 moves row 9 to 11 before row 7 goes to 9.
    if (count > 0) {
        for (int r = rowsHeld - 1; r >= from; --r) {
            int columns = static_cast<int>(cells_.rowWords(r).size());
            for (int c = 0; c < columns; ++c) {
                if (!cells_.exists(r, c)) continue;
                if (r + count > kMaxRow) cells_.erase(r, c);
                else cells_.move(r, c, r + count, c);
            }
        }
    } else {
        // Shrinking moves from the top down into rows the caller has already emptied; with count
        // -2, row 4 goes to 2.
        for (int r = from; r < rowsHeld; ++r) {
            int columns = static_cast<int>(cells_.rowWords(r).size());
            for (int c = 0; c < columns; ++c) {
                if (cells_.exists(r, c)) cells_.move(r, c, r + count, c);
            }
        }
    }
    // Row records are rebuilt under their new keys, with rw updated to match; a record pushed
    // outside 0 to kMaxRow is dropped.
    std::map<int, RowInfo> moved;
    for (auto& entry : rows_) {
        int r = entry.first;
        if (r >= from) r += count;
        if (r < 0 || r > kMaxRow) continue;
        entry.second.rw = static_cast<uint16_t>(r);
        moved.emplace(r, entry.second);
    }
    rows_ = std::move(moved);
    invalidateUsedRange();
}

void SheetImplT::shiftCols(int from, int count) {
    for (int r = 0; r < static_cast<int>(cells_.rowCount()); ++r) {
        int columns = static_cast<int>(cells_.rowWords(r).size());
        if (count > 0) {
            // As with rows, growing moves from the right so no column overwrites one not yet
            // moved.
            for (int c = columns - 1; c >= from; --c) {
                if (!cells_.exists(r, c)) continue;
                if (c + count > kMaxCol) cells_.erase(r, c);
                else cells_.move(r, c, r, c + count);
            }
        } else {
            for (int c = from; c < columns; ++c) {
                if (cells_.exists(r, c)) cells_.move(r, c, r, c + count);
            }
        }
    }
    // Each end of a range moves only if it lies at or after from: inserting 3 columns at 4
    // stretches a range 2 to 6 into 2 to 9, and one that clamping leaves empty is dropped.
    std::vector<ColInfo> moved;
    for (auto info : cols_) {
        int first = info.colFirst, last = info.colLast;
        if (first >= from) first += count;
        if (last >= from) last += count;
        first = std::max(first, 0);
        last = std::min(last, kMaxCol);
        if (first > last) continue;
        info.colFirst = static_cast<uint16_t>(first);
        info.colLast = static_cast<uint16_t>(last);
        moved.push_back(info);
    }
    cols_ = std::move(moved);
    invalidateUsedRange();
}

namespace {

// Shifts one coordinate pair of a range; false when the range goes.
bool shiftSpan(uint16_t& first, uint16_t& last, int from, int count, int maxIndex) {
    // Works on int copies and writes them back only when the range survives.
    int f = first, l = last;
    if (!quire::shiftSpan(f, l, from, count, maxIndex)) return false;
    first = static_cast<uint16_t>(f);
    last = static_cast<uint16_t>(l);
    return true;
}

// These overloads let shiftRefs reach the Ref8 of each kind of item it handles.
Ref8& rangeOf(Ref8& ref) { return ref; }
Ref8& rangeOf(Hyperlink& link) { return link.ref; }
Ref8& rangeOf(IgnoredErrorRange& range) { return range.ref; }

// Merged ranges, links and ignored-error ranges move with the cells; one that the change
// takes away, or pushes past the sheet's end, goes.
template <class Item>
void shiftRefs(std::vector<Item>& items, bool rowsShift, int from, int count, int maxIndex) {
    // Survivors are copied into a new list in their old order, so merge and hyperlink indices
    // close up over the ranges that go.
    std::vector<Item> kept;
    for (Item& item : items) {
        Ref8& ref = rangeOf(item);
        bool keep = rowsShift ? shiftSpan(ref.rwFirst, ref.rwLast, from, count, maxIndex)
                              : shiftSpan(ref.colFirst, ref.colLast, from, count, maxIndex);
        if (keep) kept.push_back(std::move(item));
    }
    items = std::move(kept);
}

}  // namespace

void SheetImplT::shiftRanges(bool rows, int from, int count) {
    // Named ranges shift first, then merges, hyperlinks and ignored-error ranges, each limited by
    // the last index of the moving axis.
    const int maxIndex = rows ? kMaxRow : kMaxCol;
    shiftNamedRanges(rows, from, count);
    shiftRefs(merges_, rows, from, count, maxIndex);
    shiftRefs(hyperlinks_, rows, from, count, maxIndex);
    shiftRefs(ignoredErrors_, rows, from, count, maxIndex);
}

bool SheetImplT::insertRow(int rowFirst, int rowLast, bool updateReferences) {
    return message().guard(false, [&] {
        checkRowLast(rowFirst, rowLast);
        // insertRow(4, 6) gives a count of 3, so row 4 moves to 7 and everything below moves down
        // by 3.
        int count = rowLast - rowFirst + 1;
        shiftRows(rowFirst, count);
        if (updateReferences) shiftRanges(true, rowFirst, count);
        return true;
    });
}

bool SheetImplT::removeRow(int rowFirst, int rowLast, bool updateReferences) {
    return message().guard(false, [&] {
        checkRowLast(rowFirst, rowLast);
        int count = rowLast - rowFirst + 1;
        // The rows being removed are emptied first, so the upward shift moves cells into empty
        // rows.
        for (int r = rowFirst; r <= rowLast && r < static_cast<int>(cells_.rowCount()); ++r) {
            int columns = static_cast<int>(cells_.rowWords(r).size());
            for (int c = 0; c < columns; ++c) cells_.erase(r, c);
        }
        for (int r = rowFirst; r <= rowLast; ++r) rows_.erase(r);
        // removeRow(2, 3) has a count of 2, so row 4 becomes row 2; ranges then shift from
        // rowFirst, where the removed rows began.
        shiftRows(rowLast + 1, -count);
        if (updateReferences) shiftRanges(true, rowFirst, -count);
        return true;
    });
}

bool SheetImplT::insertCol(int colFirst, int colLast, bool updateReferences) {
    return message().guard(false, [&] {
        checkColRange(colFirst, colLast);
        int count = colLast - colFirst + 1;
        shiftCols(colFirst, count);
        if (updateReferences) shiftRanges(false, colFirst, count);
        return true;
    });
}

bool SheetImplT::removeCol(int colFirst, int colLast, bool updateReferences) {
    return message().guard(false, [&] {
        checkColRange(colFirst, colLast);
        int count = colLast - colFirst + 1;
        for (int r = 0; r < static_cast<int>(cells_.rowCount()); ++r) {
            int columns = static_cast<int>(cells_.rowWords(r).size());
            for (int c = colFirst; c <= colLast && c < columns; ++c) cells_.erase(r, c);
        }
        // Splitting gives the removed columns ranges of their own, which the erase drops without
        // touching neighbours; a range 2 to 9 with columns 4 to 5 removed ends as 2 to 3 and 4 to
        // 7 after the shift.
        splitColumnRanges(colFirst, colLast);
        cols_.erase(std::remove_if(cols_.begin(), cols_.end(),
                                   [&](const ColInfo& i) { return i.colFirst >= colFirst && i.colLast <= colLast; }),
                    cols_.end());
        shiftCols(colLast + 1, -count);
        if (updateReferences) shiftRanges(false, colFirst, -count);
        return true;
    });
}

}  // namespace quire
