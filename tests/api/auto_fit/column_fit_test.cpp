// Fitting columns through the sheet interface, the same cases in both engines.
#include <gtest/gtest.h>

#include <string>

#include "../interfaces/book_fixture.h"

namespace quire {
namespace {

class ColumnFit : public SheetTest<BookTest> {
protected:
    // Each call adds a new font and format to the book, so no two columns share one; rotation is
    // set only when nonzero.
    IFormat* formatWith(int numFormat, bool bold = false, bool italic = false, int rotation = 0) {
        IFont* font = book->addFont(nullptr);
        font->setName(L"Arial");
        font->setSize(10);
        font->setBold(bold);
        font->setItalic(italic);
        IFormat* format = book->addFormat(nullptr);
        format->setFont(font);
        format->setNumFormat(numFormat);
        if (rotation) format->setRotation(rotation);
        return format;
    }
    void writeText(int row, int col, const wchar_t* text, IFormat* format) {
        ASSERT_TRUE(sheet->writeStr(row, col, text, format, 2)) << message();
    }
    // The width fitted to column `col`, checked to succeed.
    double fit(int col) {
        // A width of -1 asks setCol to fit the column; the message must read ok afterwards, and
        // the stored width is returned.
        EXPECT_TRUE(sheet->setCol(col, col, -1, nullptr, false)) << message();
        EXPECT_EQ(message(), "ok");
        return sheet->colWidth(col);
    }
};

// Booleans, blanks and errors give nothing to measure, and the text in column 3 does not count for
// column 2, so fitting fails with a message and the explicit width of 12 stays; the empty column 7
// fails as well.
TEST_P(ColumnFit, AColumnOfBooleansAndBlanksCannotBeFitted) {
    ASSERT_TRUE(sheet->setCol(2, 2, 12, nullptr, false));
    const double before = sheet->colWidth(2);
    ASSERT_TRUE(sheet->writeBool(0, 2, true, nullptr, 255));
    ASSERT_TRUE(sheet->writeBlank(1, 2, book->format(0)));
    sheet->writeError(2, 2, ErrorTypeNA, nullptr);
    writeText(3, 3, L"a neighbour", formatWith(0));
    EXPECT_FALSE(sheet->setCol(2, 2, -1, nullptr, false));
    EXPECT_EQ(message(), "no cell of the column can be measured");
    EXPECT_DOUBLE_EQ(sheet->colWidth(2), before);
    EXPECT_FALSE(sheet->setCol(7, 7, -1, nullptr, false));  // nothing at all
}

// The formatted number must fit exactly as wide as its digits followed by two spaces, and so wider
// than the digits alone.
TEST_P(ColumnFit, ANumberMeasuresAsItsSampleText) {
    sheet->writeNum(0, 0, 1234567, formatWith(3));
    writeText(0, 1, L"1234567  ", formatWith(0));
    writeText(0, 2, L"1234567", formatWith(0));
    EXPECT_DOUBLE_EQ(fit(0), fit(1));
    EXPECT_GT(fit(1), fit(2));
}

// Compared with the plain column 0, bold must come out wider and italic exactly equal.
TEST_P(ColumnFit, BoldIsWiderItalicIsNot) {
    const wchar_t* text = L"Quarterly results by region";
    writeText(0, 0, text, formatWith(0));
    writeText(0, 1, text, formatWith(0, true));
    writeText(0, 2, text, formatWith(0, false, true));
    EXPECT_GT(fit(1), fit(0));
    EXPECT_DOUBLE_EQ(fit(2), fit(0));
}

// The long text in row 1 is merged over columns 0 to 2, so column 0 fits to the short text alone
// and matches column 1.
TEST_P(ColumnFit, MergedCellsNeverWidenTheirColumn) {
    IFormat* format = formatWith(0);
    writeText(0, 0, L"short", format);
    writeText(1, 0, L"a far longer text that spans three merged columns", format);
    ASSERT_TRUE(sheet->setMerge(1, 1, 0, 2));
    writeText(0, 1, L"short", format);
    EXPECT_DOUBLE_EQ(fit(0), fit(1));
}

// At 90 a longer text gives the same width, and so does 180, both narrower than the unturned text;
// the stacked value 255 gives a positive width that is narrower still.
TEST_P(ColumnFit, RotatedTextFitsByItsTurnedBox) {
    writeText(0, 0, L"A long heading turned upright", formatWith(0, false, false, 90));
    writeText(0, 1, L"Another, longer heading turned upright", formatWith(0, false, false, 90));
    writeText(0, 2, L"A long heading turned upright", formatWith(0, false, false, 180));
    writeText(0, 3, L"A long heading turned upright", formatWith(0));
    const double upright = fit(0);
    EXPECT_DOUBLE_EQ(fit(1), upright);  // by its height alone
    EXPECT_DOUBLE_EQ(fit(2), upright);
    EXPECT_LT(upright, fit(3));
    writeText(0, 4, L"Stacked", formatWith(0, false, false, 255));
    EXPECT_GT(fit(4), 0);
    EXPECT_LT(fit(4), upright);
}

// Only the longer line counts, so the two-line cell matches a cell holding just that line.
TEST_P(ColumnFit, TheLongerLineOfATwoLineStringDecides) {
    IFormat* format = formatWith(0);
    writeText(0, 0, L"first\nthe second line", format);
    writeText(0, 1, L"the second line", format);
    EXPECT_DOUBLE_EQ(fit(0), fit(1));
}

// A formula with a string result is measured as that text; one with a boolean result is as
// unmeasurable as a boolean cell.
TEST_P(ColumnFit, FormulaResultsCountByTheirType) {
    IFormat* format = formatWith(0);
    ASSERT_TRUE(sheet->writeFormulaStr(0, 0, L"\"a long text result\"", L"a long text result", format));
    writeText(0, 1, L"a long text result", format);
    EXPECT_DOUBLE_EQ(fit(0), fit(1));
    ASSERT_TRUE(sheet->writeFormulaBool(0, 2, L"TRUE()", true, format));
    EXPECT_FALSE(sheet->setCol(2, 2, -1, nullptr, false));
}

// Fitting with a format and hidden set still applies the hidden flag; the fitted width, set
// explicitly on column 1, is checked to read back unchanged only in the Binary engine.
TEST_P(ColumnFit, AFittedWidthIsStoredLikeAnExplicitOne) {
    IFormat* format = formatWith(0);
    IFormat* columnFormat = formatWith(4);
    writeText(0, 0, L"some text", format);
    ASSERT_TRUE(sheet->setCol(0, 0, -1, columnFormat, true));
    EXPECT_TRUE(sheet->colHidden(0));
    const double fitted = sheet->colWidth(0);
    ASSERT_TRUE(sheet->setCol(1, 1, fitted, nullptr, false));
    if (std::string(engine().name) == "Binary") {
        EXPECT_DOUBLE_EQ(sheet->colWidth(1), fitted);
    }
    EXPECT_GT(fitted, 0);
}

// Column 1 has no cells, so fitting columns 0 to 2 succeeds yet keeps its explicit width of 20; a
// reversed range fails with its own message.
TEST_P(ColumnFit, ARangeFitsEachColumnAndIgnoresOnesWithNothingToMeasure) {
    IFormat* format = formatWith(0);
    writeText(0, 0, L"narrow", format);
    writeText(0, 2, L"a good deal wider", format);
    ASSERT_TRUE(sheet->setCol(1, 1, 20, nullptr, false));
    const double untouched = sheet->colWidth(1);
    EXPECT_TRUE(sheet->setCol(0, 2, -1, nullptr, false));
    EXPECT_EQ(message(), "ok");
    EXPECT_DOUBLE_EQ(sheet->colWidth(1), untouched);
    EXPECT_LT(sheet->colWidth(0), sheet->colWidth(2));
    EXPECT_FALSE(sheet->setCol(2, 1, -1, nullptr, false));
    EXPECT_EQ(message(), "colLast must be greater than or equal to colFirst");
}

// With a last row of 5, row 5's long text is left out and column 0 matches column 1's short text;
// a last row of -1 takes in row 5 and comes out wider.
TEST_P(ColumnFit, AnAreaVisitsItsRowsButNotItsLastOne) {
    IFormat* format = formatWith(0);
    for (int row = 0; row < 5; ++row) writeText(row, 0, L"short", format);
    writeText(5, 0, L"a much longer text in row five", format);
    writeText(0, 1, L"short", format);
    sheet->setAutoFitArea(0, 0, 5, 0);
    EXPECT_EQ(message(), "ok");
    const double shortWidth = fit(1);
    EXPECT_DOUBLE_EQ(sheet->colWidth(0), shortWidth);
    sheet->setAutoFitArea(0, 0, -1, 0);
    EXPECT_GT(sheet->colWidth(0), shortWidth);
}

// Rows 0 and 1 of the area hold only a boolean, so the fit falls back to the whole column and
// takes in the text in row 3.
TEST_P(ColumnFit, AnAreaWithoutMeasurableRowsFitsTheWholeColumn) {
    IFormat* format = formatWith(0);
    ASSERT_TRUE(sheet->writeBool(0, 0, true, nullptr, 255));
    writeText(3, 0, L"only the third row has text", format);
    writeText(0, 1, L"only the third row has text", format);
    sheet->setAutoFitArea(0, 0, 2, 0);
    EXPECT_EQ(message(), "ok");
    EXPECT_DOUBLE_EQ(sheet->colWidth(0), fit(1));
}

// Bounds of -1 fit the whole sheet, narrowing both columns below 30 while column 0 stays hidden;
// in OpenXml it also keeps format 10 for a cell written later with no format of its own.
TEST_P(ColumnFit, AnAreaChangesOnlyTheWidth) {
    IFormat* format = formatWith(0);
    IFormat* columnFormat = formatWith(10);
    writeText(0, 0, L"text", format);
    writeText(0, 1, L"text", format);
    ASSERT_TRUE(sheet->setCol(0, 0, 30, columnFormat, true));
    ASSERT_TRUE(sheet->setCol(1, 1, 30, nullptr, false));
    sheet->setAutoFitArea(-1, -1, -1, -1);
    EXPECT_EQ(message(), "ok");
    EXPECT_TRUE(sheet->colHidden(0));
    EXPECT_DOUBLE_EQ(sheet->colWidth(0), sheet->colWidth(1));
    EXPECT_LT(sheet->colWidth(0), 30);
    // A cell written later into the column still takes the column's format.
    if (std::string(engine().name) == "OpenXml") {
        ASSERT_TRUE(sheet->writeNum(5, 0, 1, nullptr));
        IFormat* taken = nullptr;
        sheet->readNum(5, 0, &taken);
        ASSERT_NE(taken, nullptr);
        EXPECT_EQ(taken->numFormat(), 10);
    }
}

// Only column 3 holds a cell, so an area over columns 0 and 1 still reports ok and leaves column 0
// at 30.
TEST_P(ColumnFit, AnAreaOutsideTheUsedColumnsChangesNothing) {
    writeText(0, 3, L"text", formatWith(0));
    ASSERT_TRUE(sheet->setCol(0, 0, 30, nullptr, false));
    const double before = sheet->colWidth(0);
    sheet->setAutoFitArea(0, 0, -1, 1);  // columns 0 and 1 lie before the first used one
    EXPECT_EQ(message(), "ok");
    EXPECT_DOUBLE_EQ(sheet->colWidth(0), before);
}

TEST_P(ColumnFit, TheUnitFollowsTheDefaultFont) {
    IFormat* format = formatWith(0);
    writeText(0, 0, L"0000000000", format);
    const double arial = fit(0);
    // The unit is tied to the default font's digit, so the same Arial 10 text takes about 7/15,
    // roughly 0.47, of its former width, checked loosely as below 1/1.5, about 0.67.
    book->setDefaultFont(L"Arial", 20);  // digits of 15 pixels instead of 7
    EXPECT_LT(fit(0), arial / 1.5);
}

// Every case runs once per engine and is named by engineName.
INSTANTIATE_TEST_SUITE_P(, ColumnFit, ::testing::Values(kBinary, kOpenXml), engineName);

}  // namespace
}  // namespace quire
