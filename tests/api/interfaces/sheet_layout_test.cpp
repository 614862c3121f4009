/*
 * Exercises the layout calls of a sheet: row heights and hiding, column ranges, merges, page
 * breaks, split panes, outline groups, inserting and removing rows and columns, and clear. Ranges
 * are passed as inclusive first/last pairs, and each refused call is followed by a check of
 * message(), with limits and texts that differ between engines taken from engine(). The insertion
 * tests work out, step by step, where cells, merges, a named range, the print area and hyperlinks
 * end up. The two TEST_F cases hold only for the binary engine.
 */
#include <string>
#include <vector>

#include "book_fixture.h"

namespace quire {
namespace {

using SheetLayout = SheetTest<BookTest>;
using BinarySheetLayout = SheetTest<BinaryBookTest>;

TEST_P(SheetLayout, RowHeightsAndHiddenRows) {
    // A row never set reports the engine's default height.
    EXPECT_DOUBLE_EQ(sheet->rowHeight(3), engine().defaultRowHeight);
    // Both engines accept 410 points; the binary test below shows that anything above is refused
    // there.
    EXPECT_TRUE(sheet->setRow(3, 410, nullptr, false));
    EXPECT_DOUBLE_EQ(sheet->rowHeight(3), 410);
    EXPECT_FALSE(sheet->setRow(engine().lastRow + 1, 10, nullptr, false));
    EXPECT_EQ(message(), engine().rowRange);
    // Row 4 is hidden through setRow, then shown again with setRowHidden; its 20-point height
    // stays, so its pixel height must match engine().rowHeightPxOf20Points.
    EXPECT_TRUE(sheet->setRow(4, 20, nullptr, true));
    EXPECT_TRUE(sheet->rowHidden(4));
    EXPECT_TRUE(sheet->setRowHidden(4, false));
    EXPECT_FALSE(sheet->rowHidden(4));
    EXPECT_EQ(sheet->rowHeightPx(4), engine().rowHeightPxOf20Points);
}

// Open XML rows take any height.
TEST_F(BinarySheetLayout, RowHeightsAreKeptInTwentiethsUpTo410Points) {
    // 410.05 is just above the 410 points accepted in RowHeightsAndHiddenRows.
    EXPECT_FALSE(sheet->setRow(3, 410.05, nullptr, false));
    EXPECT_EQ(message(), "height is too big");
}

TEST_P(SheetLayout, ColumnRangesSplitWhereTheyAreChanged) {
    const double tolerance = engine().widthTolerance;
    // Setting columns 3 to 4 inside range 0 to 9 splits it into 0-2, 3-4 and 5-9, so columns 2 and
    // 5 keep width 20 while column 3 gets 5 and column 4 is hidden.
    EXPECT_TRUE(sheet->setCol(0, 9, 20, nullptr, false));
    EXPECT_TRUE(sheet->setCol(3, 4, 5, nullptr, true));
    EXPECT_NEAR(sheet->colWidth(2), 20, tolerance);
    EXPECT_NEAR(sheet->colWidth(3), 5, tolerance);
    EXPECT_DOUBLE_EQ(sheet->colWidth(5), sheet->colWidth(2));
    EXPECT_TRUE(sheet->colHidden(4));
    EXPECT_FALSE(sheet->colHidden(5));
    // Column 20 lies outside every range and reports the default width 8.43.
    EXPECT_DOUBLE_EQ(sheet->colWidth(20), 8.43);
    EXPECT_FALSE(sheet->setCol(5, 4, 10, nullptr, false));
    EXPECT_EQ(message(), "colLast must be greater than or equal to colFirst");
    EXPECT_FALSE(sheet->setCol(0, engine().lastCol + 1, 10, nullptr, false));
    EXPECT_EQ(message(), engine().colLastRange);
    // Column 30 lies outside every range and can still be hidden on its own.
    EXPECT_TRUE(sheet->setColHidden(30, true));
    EXPECT_TRUE(sheet->colHidden(30));
    // Column 0, at width 20, must be wider in pixels than column 3, at width 5.
    EXPECT_GT(sheet->colWidthPx(0), sheet->colWidthPx(3));
}

TEST_P(SheetLayout, MergesAreCheckedAndFoundByCell) {
    // Reversed rows are refused before any merge is stored.
    EXPECT_FALSE(sheet->setMerge(2, 1, 0, 0));
    EXPECT_EQ(message(), "rowLast must be greater than or equal to rowFirst");
    EXPECT_EQ(sheet->mergeSize(), 0);
    const int lastRow = engine().lastRow, lastCol = engine().lastCol;
    // Each range has exactly one bad bound, and the expected message shows which check catches it:
    // a last column past the limit gets mergeColRange, while a negative column gets colRange.
    const struct {
        int rowFirst, rowLast, colFirst, colLast;
        const char* message;
    } outside[] = {
        {0, 1, 0, lastCol + 1, engine().mergeColRange},
        {0, 0, -1, 2, engine().colRange},
        {-1, 2, 0, 0, engine().rowRange},
        {0, lastRow + 1, 0, 0, engine().rowRange},
    };
    for (const auto& range : outside) {
        EXPECT_FALSE(sheet->setMerge(range.rowFirst, range.rowLast, range.colFirst, range.colLast));
        EXPECT_EQ(message(), range.message);
    }
    EXPECT_EQ(sheet->mergeSize(), 0);
    EXPECT_TRUE(sheet->setMerge(1, 2, 1, 3));
    int rf, rl, cf, cl;
    // A merge is found by any cell it covers, here its bottom-right corner (2,3).
    EXPECT_TRUE(sheet->getMerge(2, 3, &rf, &rl, &cf, &cl));
    EXPECT_EQ(rf, 1);
    EXPECT_EQ(cl, 3);
    EXPECT_FALSE(sheet->getMerge(0, 0, &rf, &rl, &cf, &cl));
    EXPECT_EQ(message(), "this cell isn't in merging block");
    // Only index 0 exists, so index 1 is out of range.
    EXPECT_FALSE(sheet->merge(1, &rf, &rl, &cf, &cl));
    EXPECT_EQ(message(), "index is out of range");
    // delMerge finds the merge by its top-left cell.
    EXPECT_TRUE(sheet->delMerge(1, 1));
    EXPECT_EQ(sheet->mergeSize(), 0);
}

TEST_P(SheetLayout, PageBreaksAreUniqueAndLimited) {
    EXPECT_TRUE(sheet->setHorPageBreak(10, true));
    // Adding the same break twice fails, and so does removing a break that does not exist.
    EXPECT_FALSE(sheet->setHorPageBreak(10, true));
    EXPECT_EQ(message(), "pagebreak already exists");
    EXPECT_FALSE(sheet->setHorPageBreak(11, false));
    EXPECT_EQ(message(), "pagebreak not found");
    EXPECT_FALSE(sheet->setHorPageBreak(engine().lastRow + 1, true));
    EXPECT_EQ(message(), engine().rowRange);
    EXPECT_TRUE(sheet->setHorPageBreak(10, false));
    EXPECT_EQ(sheet->getHorPageBreakSize(), 0);
    // Adds 1026 breaks from row 1026 down to row 1; the 1027th is refused, so 1026 is the limit
    // these checks hold the engines to.
    for (int row = 1026; row > 0; --row) ASSERT_TRUE(sheet->setHorPageBreak(row, true));
    EXPECT_FALSE(sheet->setHorPageBreak(2000, true));
    EXPECT_EQ(message(), "number of pagebreaks is exceed limit");
    EXPECT_EQ(sheet->getHorPageBreakSize(), 1026);
    // The list is in row order whatever order the breaks came in.
    EXPECT_EQ(sheet->getHorPageBreak(0), 1);
    EXPECT_EQ(sheet->getHorPageBreak(1025), 1026);
    EXPECT_TRUE(sheet->setVerPageBreak(5, true));
    EXPECT_EQ(sheet->getVerPageBreak(0), 5);
    // An index past the end returns -1 and sets "index is out of range".
    EXPECT_EQ(sheet->getVerPageBreak(1), -1);
    EXPECT_EQ(message(), "index is out of range");
    EXPECT_FALSE(sheet->setVerPageBreak(engine().lastCol + 1, true));
    EXPECT_EQ(message(), engine().colRange);
}

TEST_P(SheetLayout, SplitPanes) {
    int row = -1, col = -1;
    EXPECT_FALSE(sheet->splitInfo(&row, &col));
    EXPECT_EQ(message(), "worksheet is not splitted");
    sheet->split(2, 1);
    EXPECT_TRUE(sheet->splitInfo(&row, &col));
    EXPECT_EQ(row, 2);
    EXPECT_EQ(col, 1);
    // Splitting again replaces the earlier split instead of adding a second one.
    sheet->split(1, 0);
    EXPECT_TRUE(sheet->splitInfo(&row, &col));
    EXPECT_EQ(row, 1);
    EXPECT_EQ(col, 0);
    // Nothing above or left of A1: the panes are unfrozen.
    sheet->split(0, 0);
    EXPECT_FALSE(sheet->splitInfo(&row, &col));
    EXPECT_EQ(message(), "worksheet is not splitted");
}

TEST_P(SheetLayout, OutlineGroupsNestButDoNotCross) {
    // Group 3-5 lies inside group 2-10, but 8-12 crosses that group's lower edge and is refused as
    // an overlap.
    EXPECT_TRUE(sheet->groupRows(2, 10, false));
    EXPECT_TRUE(sheet->groupRows(3, 5, false));
    EXPECT_FALSE(sheet->groupRows(8, 12, false));
    EXPECT_EQ(message(), "detect overlap");
    EXPECT_FALSE(sheet->groupRows(5, 4, false));
    EXPECT_EQ(message(), "must be rowFirst <= rowLast");
    // A collapsed group hides its rows, here 21, but not row 23 just below it.
    EXPECT_TRUE(sheet->groupRows(20, 22, true));
    EXPECT_TRUE(sheet->rowHidden(21));
    EXPECT_FALSE(sheet->rowHidden(23));
    EXPECT_TRUE(sheet->groupCols(1, 3, false));
    EXPECT_FALSE(sheet->groupCols(3, 1, false));
    EXPECT_EQ(message(), "must be colFirst <= colLast");
    EXPECT_FALSE(sheet->groupCols(2, engine().lastCol + 1, false));
    EXPECT_EQ(message(), engine().colLastRange);
    // Summary rows default to below the group and summary columns to its right.
    EXPECT_TRUE(sheet->groupSummaryBelow());
    sheet->setGroupSummaryBelow(false);
    EXPECT_FALSE(sheet->groupSummaryBelow());
    EXPECT_TRUE(sheet->groupSummaryRight());
    sheet->setGroupSummaryRight(false);
    EXPECT_FALSE(sheet->groupSummaryRight());
    sheet->setGroupSummaryRight(true);
    EXPECT_TRUE(sheet->groupSummaryRight());
}

// Seven levels deep at most.
TEST_P(SheetLayout, OutlineGroupsNestSevenLevelsDeep) {
    // Groups 0-20, 1-19 and so on down to 6-14 nest seven deep; row 10 lies inside all seven, so
    // an eighth group there fails with the same "detect overlap" message as a crossing group.
    for (int level = 0; level < 7; ++level) ASSERT_TRUE(sheet->groupRows(level, 20 - level, false)) << message();
    EXPECT_FALSE(sheet->groupRows(10, 10, false));
    EXPECT_EQ(message(), "detect overlap");
    for (int level = 0; level < 7; ++level) ASSERT_TRUE(sheet->groupCols(level, 20 - level, false)) << message();
    EXPECT_FALSE(sheet->groupCols(10, 10, false));
    EXPECT_EQ(message(), "detect overlap");
}

TEST_P(SheetLayout, InsertingAndRemovingRowsShiftsCellsAndMerges) {
    sheet->writeNum(0, 0, 1, nullptr);
    sheet->writeNum(5, 0, 6, nullptr);
    sheet->setMerge(5, 6, 0, 1);
    // Inserting rows 2 to 3 adds two rows, so the value at row 5 moves to 7 and the merge 5-6
    // becomes 7-8, while row 0 stays put.
    EXPECT_TRUE(sheet->insertRow(2, 3, true));
    EXPECT_EQ(sheet->readNum(0, 0, nullptr), 1);
    EXPECT_EQ(sheet->readNum(7, 0, nullptr), 6);
    EXPECT_EQ(sheet->cellType(5, 0), CellTypeEmpty);
    int rf, rl, cf, cl;
    EXPECT_TRUE(sheet->merge(0, &rf, &rl, &cf, &cl));
    EXPECT_EQ(rf, 7);
    EXPECT_EQ(rl, 8);
    // Removing rows 0 to 1 drops row 0's cell and moves row 7 up to 5, so lastRow is 6.
    EXPECT_TRUE(sheet->removeRow(0, 1, true));
    EXPECT_EQ(sheet->readNum(5, 0, nullptr), 6);
    EXPECT_EQ(sheet->cellType(0, 0), CellTypeEmpty);
    EXPECT_EQ(sheet->lastRow(), 6);
    // Removing both rows of the merge removes the merge itself.
    EXPECT_TRUE(sheet->removeRow(5, 6, true));
    EXPECT_EQ(sheet->mergeSize(), 0);
    EXPECT_FALSE(sheet->insertRow(3, 2, true));
    EXPECT_EQ(message(), "rowLast must be greater than or equal to rowFirst");
    EXPECT_FALSE(sheet->insertRow(0, engine().lastRow + 1, true));
    EXPECT_EQ(message(), engine().rowLastRange);
}

TEST_P(SheetLayout, NamesAndHyperlinksFollowInsertedAndRemovedRowsAndColumns) {
    // Starting state: Totals covers rows 4-6 and columns 1-2, the print area covers rows 2-9 and
    // columns 0-3, link a is at (5,0) and link b at (1,4).
    ASSERT_TRUE(sheet->setNamedRange(L"Totals", 4, 6, 1, 2, ScopeWorkbook));
    sheet->setPrintArea(2, 9, 0, 3);
    sheet->addHyperlink(L"https://example.com/a", 5, 5, 0, 0);
    sheet->addHyperlink(L"https://example.com/b", 1, 1, 4, 4);
    // Two rows are inserted at 0 and one column at 3: Totals becomes rows 6-8 and keeps columns
    // 1-2, the print area becomes rows 4-11 and grows to columns 0-4, link a moves to (7,0) and
    // link b to (3,5).
    EXPECT_TRUE(sheet->insertRow(0, 1, true));
    EXPECT_TRUE(sheet->insertCol(3, 3, true));
    int rf = 0, rl = 0, cf = 0, cl = 0;
    bool hidden = false;
    ASSERT_TRUE(sheet->getNamedRange(L"Totals", &rf, &rl, &cf, &cl, ScopeWorkbook, &hidden)) << message();
    EXPECT_EQ(std::vector<int>({rf, rl, cf, cl}), std::vector<int>({6, 8, 1, 2}));
    ASSERT_TRUE(sheet->printArea(&rf, &rl, &cf, &cl));
    EXPECT_EQ(std::vector<int>({rf, rl, cf, cl}), std::vector<int>({4, 11, 0, 4}));
    ASSERT_EQ(sheet->hyperlinkSize(), 2);
    EXPECT_EQ(std::wstring(sheet->hyperlink(0, &rf, &rl, &cf, &cl)), L"https://example.com/a");
    EXPECT_EQ(std::vector<int>({rf, rl, cf, cl}), std::vector<int>({7, 7, 0, 0}));
    sheet->hyperlink(1, &rf, &rl, &cf, &cl);
    EXPECT_EQ(std::vector<int>({rf, rl, cf, cl}), std::vector<int>({3, 3, 5, 5}));

    // A removal that takes a link's cells takes the link; one that cuts into a range shrinks it.
    EXPECT_TRUE(sheet->removeRow(7, 7, true));
    ASSERT_EQ(sheet->hyperlinkSize(), 1);
    EXPECT_EQ(std::wstring(sheet->hyperlink(0, &rf, &rl, &cf, &cl)), L"https://example.com/b");
    // Removing columns 0 to 1 leaves Totals only its old column 2, now 0, and turns the print
    // area's columns 0-4 into 0-2.
    EXPECT_TRUE(sheet->removeCol(0, 1, true));
    ASSERT_TRUE(sheet->getNamedRange(L"Totals", &rf, &rl, &cf, &cl, ScopeWorkbook, &hidden));
    EXPECT_EQ(std::vector<int>({rf, rl, cf, cl}), std::vector<int>({6, 7, 0, 0}));
    ASSERT_TRUE(sheet->printArea(&rf, &rl, &cf, &cl));
    EXPECT_EQ(std::vector<int>({rf, rl, cf, cl}), std::vector<int>({4, 10, 0, 2}));
}

TEST_P(SheetLayout, RowsPushedPastTheEndAreDropped) {
    const int lastRow = engine().lastRow;
    sheet->writeNum(lastRow, 0, 1, nullptr);
    sheet->writeNum(lastRow - 1, 0, 2, nullptr);
    // Inserting one row at 0 pushes the cell at lastRow off the sheet, and the one at lastRow - 1
    // takes its place; lastRow() then reports lastRow + 1 because its end is exclusive.
    EXPECT_TRUE(sheet->insertRow(0, 0, true));
    EXPECT_EQ(sheet->readNum(lastRow, 0, nullptr), 2);
    EXPECT_EQ(sheet->lastRow(), lastRow + 1);
}

TEST_P(SheetLayout, InsertingAndRemovingColumnsShiftsCells) {
    sheet->writeStr(0, 2, L"c", nullptr, 2);
    sheet->writeStr(0, 5, L"f", nullptr, 2);
    // Inserting two columns at 0 moves "c" from 2 to 4 and "f" from 5 to 7; removing column 4 then
    // drops "c" and moves "f" to 6.
    EXPECT_TRUE(sheet->insertCol(0, 1, true));
    EXPECT_EQ(std::wstring(sheet->readStr(0, 4, nullptr)), L"c");
    EXPECT_EQ(std::wstring(sheet->readStr(0, 7, nullptr)), L"f");
    EXPECT_TRUE(sheet->removeCol(4, 4, true));
    EXPECT_EQ(std::wstring(sheet->readStr(0, 6, nullptr)), L"f");
    EXPECT_EQ(sheet->cellType(0, 4), CellTypeEmpty);
    // A negative first column is refused with the engine's colFirstRange message.
    EXPECT_FALSE(sheet->removeCol(-1, 2, true));
    EXPECT_EQ(message(), engine().colFirstRange);
}

// Open XML columns keep their widths where they are.
TEST_F(BinarySheetLayout, ColumnWidthsMoveWithTheirColumns) {
    sheet->setCol(5, 5, 30, nullptr, false);
    // Column 5's width follows its column: two columns inserted at 0 move it to 7, and removing
    // column 4 moves it to 6.
    EXPECT_TRUE(sheet->insertCol(0, 1, true));
    EXPECT_DOUBLE_EQ(sheet->colWidth(7), 30);
    EXPECT_TRUE(sheet->removeCol(4, 4, true));
    EXPECT_DOUBLE_EQ(sheet->colWidth(6), 30);
}

TEST_P(SheetLayout, ClearRemovesTheRectangleOnly) {
    // Fills a 4×4 block with r*10+c, so each value shows the cell it came from.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) sheet->writeNum(r, c, r * 10 + c, nullptr);
    sheet->setMerge(0, 1, 0, 1);
    sheet->setMerge(3, 3, 0, 1);
    // Clearing rows 1-2 and columns 1-2 empties only that block; (1,3) still holds 13 and (3,1)
    // still holds 31. The merge 0-1 × 0-1 overlaps the cleared block at (1,1), and the merge on
    // row 3 does not.
    sheet->clear(1, 2, 1, 2);
    EXPECT_EQ(sheet->cellType(1, 1), CellTypeEmpty);
    EXPECT_EQ(sheet->cellType(2, 2), CellTypeEmpty);
    EXPECT_EQ(sheet->readNum(1, 3, nullptr), 13);
    EXPECT_EQ(sheet->readNum(3, 1, nullptr), 31);
    EXPECT_EQ(sheet->mergeSize(), engine().clearKeepsMerges ? 2 : 1);  // else the ranges it cuts go
    sheet->clear(2, 1, 0, 0);
    EXPECT_EQ(message(), "rowLast must be greater than or equal to rowFirst");
}

// Runs each TEST_P above once per engine.
INSTANTIATE_TEST_SUITE_P(, SheetLayout, ::testing::Values(kBinary, kOpenXml), engineName);

}  // namespace
}  // namespace quire
