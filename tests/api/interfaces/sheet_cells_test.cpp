/*
 * Exercises the cell calls of the sheet interface: writing and reading each cell type, wrong-kind
 * and out-of-range reads, the format a cell ends up with, formula and date cells, the used range,
 * cell copies, comments and address conversion. The TEST_P cases run once per engine, and the
 * limits and texts that differ between engines come from engine(). The two TEST_F cases run only
 * on the binary fixture and cast to SheetImplT or BookImplT to see how cells, strings and notes
 * are stored. A successful call sets message() back to "ok", so each message check has to come
 * right after the call it is about.
 */
#include <string>
#include <utility>

#include "book_fixture.h"
#include "xls/model/book_impl.h"
#include "xls/model/sheet_impl.h"

namespace quire {
namespace {

using SheetCells = SheetTest<BookTest>;
using BinarySheetCells = SheetTest<BinaryBookTest>;

// Reaches the stored cell kind, which the public interface does not expose, by casting; the sheet
// passed in must really be a SheetImplT, and it is only called from the binary-engine tests.
CellKind kindAt(ISheet* sheet, int row, int col) { return static_cast<SheetImplT*>(sheet)->cells().kind(row, col); }

// Runs identical checks on the written book and on a copy saved with saveRaw and reloaded with
// loadRaw, so a value that lives in memory but is lost by the file format fails only the "as
// loaded" pass.
TEST_P(SheetCells, EveryCellTypeAndCopiesReadBackBeforeAndAfterASave) {
    IFormat* format = book->addFormat(nullptr);
    format->setNumFormat(NumformatPercent);
    EXPECT_TRUE(sheet->writeNum(5, 0, 0.1, format));
    // The text holds an accented letter and an emoji outside the Basic Multilingual Plane, so the
    // round trip has to keep a UTF-16 surrogate pair intact.
    EXPECT_TRUE(sheet->writeStr(0, 1, L"h\u00E9llo \U0001F600", nullptr, 2));
    // ErrorTypeNoError keeps this a boolean cell; any other error code makes it an error cell, as
    // ReadsOfTheWrongKindFail shows.
    EXPECT_TRUE(sheet->writeBool(0, 2, true, nullptr, ErrorTypeNoError));
    sheet->writeError(0, 3, ErrorTypeDiv0, nullptr);
    EXPECT_TRUE(sheet->writeBlank(0, 4, book->format(engine().defaultCellFormat)));
    EXPECT_TRUE(sheet->writeNum(2, 0, -3.25, nullptr));  // a row between two others
    ASSERT_TRUE(sheet->writeFormula(1, 1, L"A1&\"!\"", nullptr));
    EXPECT_TRUE(sheet->copyCell(0, 1, 3, 2));
    // The check at (1,0) below expects the copied formula to have exactly the source's text.
    EXPECT_TRUE(sheet->copyCell(1, 1, 1, 0));  // onto a cell of the same row, left of the source
    // Texts that a file format has to escape or could trim.
    const std::wstring texts[] = {std::wstring(L"a") + wchar_t(1) + L"b", L"_x0041_", L" padded "};
    for (int col = 0; col < 3; ++col) sheet->writeStr(4, col, texts[col].c_str(), nullptr, 2);
    const char* saved = nullptr;
    unsigned size = 0;
    ASSERT_TRUE(book->saveRaw(&saved, &size)) << message();
    IBook* loaded = engine().create();
    // The book must load before any check can run, hence ASSERT rather than EXPECT.
    ASSERT_TRUE(loaded->loadRaw(saved, size, -1, -1, -1)) << loaded->errorMessage();

    // Each pair holds the book whose message is checked and the sheet whose cells are read.
    for (auto [owner, cells] : {std::pair(book, sheet), std::pair(loaded, loaded->getSheet(0))}) {
        SCOPED_TRACE(owner == book ? "as written" : "as loaded");
        EXPECT_EQ(cells->cellType(5, 0), CellTypeNumber);
        EXPECT_EQ(cells->cellType(0, 1), CellTypeString);
        EXPECT_EQ(cells->cellType(0, 2), CellTypeBoolean);
        EXPECT_EQ(cells->cellType(0, 3), CellTypeError);
        EXPECT_EQ(cells->cellType(0, 4), CellTypeBlank);
        // Column 5 of row 0 was never written, so it reports empty, not blank.
        EXPECT_EQ(cells->cellType(0, 5), CellTypeEmpty);
        // cellType on written cells and on a missing cell in range leaves the owner's message at
        // "ok".
        EXPECT_STREQ(owner->errorMessage(), "ok");
        IFormat* ofNumber = nullptr;
        IFormat* ofBlank = nullptr;
        EXPECT_EQ(cells->readNum(5, 0, &ofNumber), 0.1);
        EXPECT_EQ(cells->readNum(2, 0, nullptr), -3.25);
        EXPECT_EQ(std::wstring(cells->readStr(0, 1, nullptr)), L"h\u00E9llo \U0001F600");
        // (3,2) holds the copy of (0,1) and must read back the same text.
        EXPECT_EQ(std::wstring(cells->readStr(3, 2, nullptr)), L"h\u00E9llo \U0001F600");
        EXPECT_EQ(std::wstring(cells->readFormula(1, 0, nullptr)), L"A1&\"!\"");
        for (int col = 0; col < 3; ++col) EXPECT_EQ(std::wstring(cells->readStr(4, col, nullptr)), texts[col]);
        EXPECT_TRUE(cells->readBool(0, 2, nullptr));
        EXPECT_EQ(cells->readError(0, 3), ErrorTypeDiv0);
        EXPECT_TRUE(cells->readBlank(0, 4, &ofBlank));
        ASSERT_NE(ofNumber, nullptr);
        EXPECT_EQ(ofNumber->numFormat(), NumformatPercent);
        // Compared with the owner's own default format, because the loaded book has its own format
        // objects.
        EXPECT_EQ(ofBlank, owner->format(engine().defaultCellFormat));
        EXPECT_EQ(cells->firstRow(), 0);
        // lastRow and lastCol are one past the last used index: the highest row written is 5,
        // giving 6, and the highest column is 4, giving 5; firstRow is inclusive and row 0 holds
        // cells.
        EXPECT_EQ(cells->lastRow(), 6);
        EXPECT_EQ(cells->lastCol(), 5);
    }
    // Checked only on the written book: cellFormat returns the very IFormat passed to writeNum.
    EXPECT_EQ(sheet->cellFormat(5, 0), format);
    loaded->release();
}

// Each reader fails on a cell of another kind, returns null, false, 0 or ErrorTypeNoError, and
// leaves a message naming the kind it wanted.
TEST_P(SheetCells, ReadsOfTheWrongKindFail) {
    sheet->writeNum(1, 1, 1, nullptr);
    sheet->writeBool(2, 2, true, nullptr, ErrorTypeDiv0);  // an error code wins over the value
    EXPECT_EQ(sheet->cellType(2, 2), CellTypeError);
    EXPECT_EQ(sheet->readError(2, 2), ErrorTypeDiv0);
    // A non-null marker, so the next checks can see readStr set the format out pointer to null
    // when it fails.
    IFormat* read = reinterpret_cast<IFormat*>(0x1);
    EXPECT_EQ(sheet->readStr(2, 2, &read), nullptr);
    EXPECT_EQ(read, nullptr);
    EXPECT_EQ(message(), "this cell doesn't contain a string");
    EXPECT_FALSE(sheet->readBool(2, 2, nullptr));
    EXPECT_EQ(message(), "this cell doesn't contain a bool");
    EXPECT_EQ(sheet->readNum(2, 2, nullptr), 0);
    EXPECT_EQ(message(), "this cell doesn't contain a number");
    EXPECT_EQ(sheet->readError(1, 1), ErrorTypeNoError);
    EXPECT_EQ(message(), "this cell doesn't contain an error");
    // On a number cell readBlank fails with one message when no format pointer is given and
    // another when one is; both texts come from engine().
    EXPECT_FALSE(sheet->readBlank(1, 1, nullptr));
    EXPECT_EQ(message(), engine().blankWithoutFormat);
    EXPECT_FALSE(sheet->readBlank(1, 1, &read));
    EXPECT_EQ(message(), engine().notBlank);
    EXPECT_EQ(sheet->readFormula(1, 1, nullptr), nullptr);
    EXPECT_EQ(message(), engine().noFormula);
    // A cell that was never written fails with its own message, distinct from a cell of the wrong
    // kind.
    EXPECT_EQ(sheet->readNum(9, 9, nullptr), 0);
    EXPECT_EQ(message(), engine().missingCell);
}

// When row and column are both out of range, the row error is reported.
TEST_P(SheetCells, BoundsAreCheckedRowFirst) {
    const int lastRow = engine().lastRow, lastCol = engine().lastCol;
    EXPECT_FALSE(sheet->writeNum(lastRow + 1, 0, 1, nullptr));
    EXPECT_EQ(message(), engine().rowRange);
    EXPECT_FALSE(sheet->writeNum(-1, lastCol + 1, 1, nullptr));
    EXPECT_EQ(message(), engine().rowRange);
    EXPECT_FALSE(sheet->writeNum(0, lastCol + 1, 1, nullptr));
    EXPECT_EQ(message(), engine().colRange);
    // None of the three refused writes created a cell, so the used range is still empty.
    EXPECT_EQ(sheet->lastRow(), 0);
    EXPECT_TRUE(sheet->writeNum(lastRow, lastCol, 1, nullptr));
    // cellType has no failure value: out of range it answers CellTypeEmpty and sets the row
    // message.
    EXPECT_EQ(sheet->cellType(lastRow + 1, 0), CellTypeEmpty);
    EXPECT_EQ(message(), engine().rowRange);
}

// The binary engine stores 1.5 and 1.0 as Rk cells and 0.1 as a Number cell, and each must read
// back exactly; -1e300 is checked only for its value.
TEST_F(BinarySheetCells, NumbersChooseBetweenRkAndNumberRecords) {
    sheet->writeNum(0, 0, 1.5, nullptr);
    sheet->writeNum(0, 1, 0.1, nullptr);
    sheet->writeNum(0, 2, -1e300, nullptr);
    sheet->writeNum(0, 3, 1.0, nullptr);
    EXPECT_EQ(kindAt(sheet, 0, 0), CellKind::Rk);
    EXPECT_EQ(kindAt(sheet, 0, 1), CellKind::Number);
    EXPECT_EQ(kindAt(sheet, 0, 3), CellKind::Rk);
    EXPECT_EQ(sheet->readNum(0, 0, nullptr), 1.5);
    EXPECT_EQ(sheet->readNum(0, 1, nullptr), 0.1);
    EXPECT_EQ(sheet->readNum(0, 2, nullptr), -1e300);
    // Writing a value that needs a Number record over an Rk cell changes its stored kind in place.
    sheet->writeNum(0, 0, 0.1, nullptr);  // a kind change in place
    EXPECT_EQ(kindAt(sheet, 0, 0), CellKind::Number);
    EXPECT_EQ(sheet->readNum(0, 0, nullptr), 0.1);
}

// Strings are limited to 32767 UTF-16 units: 32767 is accepted, and 32768 is refused with "string
// is too long", leaving the target cell empty.
TEST_P(SheetCells, StringsUpTo32767Utf16Units) {
    std::wstring longest(32767, L'x');
    EXPECT_TRUE(sheet->writeStr(0, 0, longest.c_str(), nullptr, 2));
    std::wstring tooLong(32768, L'x');
    EXPECT_FALSE(sheet->writeStr(0, 1, tooLong.c_str(), nullptr, 2));
    EXPECT_EQ(message(), "string is too long");
    EXPECT_EQ(sheet->cellType(0, 1), CellTypeEmpty);
    // Each emoji counts as a surrogate pair, so 16384 characters make 2 × 16384 = 32768 units, one
    // over the limit.
    std::wstring astral(16384, L'\U0001F600');  // 32768 UTF-16 units
    EXPECT_FALSE(sheet->writeStr(0, 1, astral.c_str(), nullptr, 2));
    EXPECT_EQ(message(), "string is too long");
    // The refused writes left the accepted 32767-unit string untouched.
    EXPECT_EQ(std::wstring(sheet->readStr(0, 0, nullptr)), longest);
}

// Three string cells with two distinct texts leave two entries in the shared string table, because
// the second "same" reuses the first.
TEST_F(BinarySheetCells, EqualTextsShareOneString) {
    sheet->writeStr(0, 0, L"other", nullptr, 2);
    sheet->writeStr(1, 0, L"same", nullptr, 2);
    sheet->writeStr(1, 1, L"same", nullptr, 2);
    EXPECT_EQ(static_cast<BookImplT*>(book)->sharedStrings().size(), 2u);
}

// A null format keeps the existing cell's format, even when the cell changes type; a new cell
// takes its column's format, or the default cell format when the column has none.
TEST_P(SheetCells, WritesWithoutFormatKeepTheCellsOrTheColumnsFormat) {
    IFormat* bold = book->addFormat(nullptr);
    IFormat* column = book->addFormat(nullptr);
    sheet->writeNum(0, 0, 1, bold);
    sheet->writeStr(0, 0, L"now text", nullptr, 2);
    EXPECT_EQ(sheet->cellFormat(0, 0), bold);
    // Columns 3 to 4 get the column format, so (5,4) falls inside it and (5,6) does not.
    EXPECT_TRUE(sheet->setCol(3, 4, 12, column, false));
    sheet->writeNum(5, 4, 2, nullptr);
    EXPECT_EQ(sheet->cellFormat(5, 4), column);
    sheet->writeNum(5, 6, 2, nullptr);
    EXPECT_EQ(sheet->cellFormat(5, 6), book->format(engine().defaultCellFormat));
    IBook* other = engine().create();
    // A format of another book is refused, and the refused write leaves the old text in place.
    EXPECT_FALSE(sheet->writeNum(0, 0, 1, other->addFormat(nullptr)));
    EXPECT_EQ(std::wstring(sheet->readStr(0, 0, nullptr)), L"now text");
    other->release();
}

TEST_P(SheetCells, FormatsOfMissingCellsAndOfOtherBooks) {
    EXPECT_EQ(sheet->cellFormat(9, 9), book->format(0));  // no cell, row or column: the first format
    EXPECT_EQ(message(), "ok");
    IFormat* ofRow = book->addFormat(nullptr);
    IFormat* ofColumn = book->addFormat(nullptr);
    ASSERT_TRUE(sheet->setRow(3, 20, ofRow, false));
    ASSERT_TRUE(sheet->setCol(5, 5, 10, ofColumn, false));
    EXPECT_EQ(sheet->cellFormat(3, 1), ofRow);
    EXPECT_EQ(sheet->cellFormat(4, 5), ofColumn);
    EXPECT_EQ(sheet->cellFormat(3, 5), ofRow);  // the row's format before the column's
    EXPECT_EQ(sheet->cellType(3, 5), CellTypeEmpty);
    // Out of range, cellFormat returns null and sets the row message.
    EXPECT_EQ(sheet->cellFormat(engine().lastRow + 1, 0), nullptr);
    EXPECT_EQ(message(), engine().rowRange);
    // Foreign formats from books of both engines are refused in the same way.
    for (const Engine* from : {&kBinary, &kOpenXml}) {
        SCOPED_TRACE(std::string("a format of a book of the engine ") + from->name);
        IBook* other = from->create();
        IFormat* foreign = other->addFormat(nullptr);
        EXPECT_FALSE(sheet->writeNum(0, 0, 1, foreign));
        EXPECT_EQ(message(), "specified format not found");
        // setCellFormat with a foreign format sets an engine-specific message and creates no cell.
        sheet->setCellFormat(0, 0, foreign);
        EXPECT_EQ(message(), engine().foreignCellFormat);
        EXPECT_EQ(sheet->cellType(0, 0), CellTypeEmpty);
        EXPECT_FALSE(sheet->setRow(1, 20, foreign, false));
        EXPECT_EQ(message(), "specified format not found");
        EXPECT_FALSE(sheet->setCol(1, 1, 10, foreign, false));
        EXPECT_EQ(message(), "specified format not found");
        // The refused setRow and setCol give (1,1) no row or column format, so it still falls back
        // to format 0.
        EXPECT_EQ(sheet->cellFormat(1, 1), book->format(0));
        other->release();
    }
}

// A formula cell reports the type of its cached result; isFormula is false for (1,0), which was
// never written.
TEST_P(SheetCells, FormulaCellsReportTheirCachedResult) {
    EXPECT_TRUE(sheet->writeFormulaNum(0, 0, L"1+2", 3, nullptr));
    EXPECT_TRUE(sheet->writeFormulaStr(0, 1, L"\"a\"&\"b\"", L"ab", nullptr));
    EXPECT_TRUE(sheet->writeFormulaBool(0, 2, L"1<2", true, nullptr));
    EXPECT_TRUE(sheet->isFormula(0, 0));
    EXPECT_FALSE(sheet->isFormula(1, 0));
    EXPECT_EQ(sheet->cellType(0, 0), CellTypeNumber);
    EXPECT_EQ(sheet->readNum(0, 0, nullptr), 3);
    EXPECT_EQ(sheet->cellType(0, 1), CellTypeString);
    EXPECT_EQ(std::wstring(sheet->readStr(0, 1, nullptr)), L"ab");
    EXPECT_TRUE(sheet->readBool(0, 2, nullptr));
    EXPECT_EQ(std::wstring(sheet->readFormula(0, 0, nullptr)), L"1+2");
}

// isDate depends on the number format of a number cell: yes for the built-in date format and for
// yyyy-mm-dd, no for "0\" days\"" (quoted text is not a date code), for a string cell and for an
// unformatted number.
TEST_P(SheetCells, DatesAreDecidedByTheNumberFormat) {
    IFormat* date = book->addFormat(nullptr);
    date->setNumFormat(NumformatDate);
    IFormat* quoted = book->addFormat(nullptr);
    quoted->setNumFormat(book->addCustomNumFormat(L"0\" days\""));
    IFormat* iso = book->addFormat(nullptr);
    iso->setNumFormat(book->addCustomNumFormat(L"yyyy-mm-dd"));
    sheet->writeNum(0, 0, 40000, date);
    sheet->writeNum(0, 1, 40000, quoted);
    sheet->writeNum(0, 2, 40000, iso);
    sheet->writeStr(0, 3, L"2020-01-01", date, 2);
    sheet->writeNum(0, 4, 40000, nullptr);
    EXPECT_TRUE(sheet->isDate(0, 0));
    EXPECT_FALSE(sheet->isDate(0, 1));
    EXPECT_TRUE(sheet->isDate(0, 2));
    EXPECT_FALSE(sheet->isDate(0, 3));
    EXPECT_FALSE(sheet->isDate(0, 4));
    // None of the isDate calls set an error, including the ones that answer false.
    EXPECT_EQ(message(), "ok");
}

// The used range is half-open: a cell at (2,1) gives rows 2 to 3 and columns 1 to 2, a cell at
// (9,0) extends lastRow to 10 and firstCol to 0, and clearing it brings lastRow back to 3.
TEST_P(SheetCells, UsedRangeFollowsTheCells) {
    EXPECT_EQ(sheet->lastRow(), 0);
    sheet->writeNum(2, 1, 1, nullptr);
    EXPECT_EQ(sheet->firstRow(), 2);
    EXPECT_EQ(sheet->lastRow(), 3);
    EXPECT_EQ(sheet->firstCol(), 1);
    EXPECT_EQ(sheet->lastCol(), 2);
    sheet->writeNum(9, 0, 1, nullptr);
    EXPECT_EQ(sheet->lastRow(), 10);
    EXPECT_EQ(sheet->firstCol(), 0);
    sheet->clear(9, 9, 0, 0);
    EXPECT_EQ(sheet->lastRow(), 3);
}

// copyCell takes the source cell, then the destination, and carries the format along with the
// value.
TEST_P(SheetCells, CopyCellCopiesKindValueAndFormat) {
    IFormat* format = book->addFormat(nullptr);
    sheet->writeStr(0, 0, L"copied", format, 2);
    EXPECT_TRUE(sheet->copyCell(0, 0, 4, 4));
    EXPECT_EQ(std::wstring(sheet->readStr(4, 4, nullptr)), L"copied");
    EXPECT_EQ(sheet->cellFormat(4, 4), format);
    // An empty source fails with "empty cell", and an out-of-range destination column fails with
    // the engine's column message.
    EXPECT_FALSE(sheet->copyCell(1, 1, 2, 2));
    EXPECT_EQ(message(), "empty cell");
    EXPECT_FALSE(sheet->copyCell(0, 0, 0, engine().lastCol + 1));
    EXPECT_EQ(message(), engine().colRange);
}

// Comments of Open XML sheets can only be read.
TEST_F(BinarySheetCells, CommentsAreKeptPerCell) {
    // Only the text and the author of the note are checked, not the two size numbers.
    sheet->writeComment(1, 1, L"note", nullptr, 100, 50);
    EXPECT_EQ(std::wstring(sheet->readComment(1, 1)), L"note");
    xls::CellNote note;
    // The author can only be read through the SheetImplT drawing, where the note carries the
    // default author.
    ASSERT_TRUE(static_cast<SheetImplT*>(sheet)->drawing().findComment(1, 1, note));
    EXPECT_EQ(note.author, L"quire");
    // After removal readComment returns null, not an empty text.
    sheet->removeComment(1, 1);
    EXPECT_EQ(sheet->readComment(1, 1), nullptr);
}

TEST_P(SheetCells, AddressesRespectTheSheetsBounds) {
    // The address text of the last cell differs per engine, and addrToRowCol must turn it back
    // into the same row and column.
    EXPECT_EQ(std::wstring(sheet->rowColToAddr(engine().lastRow, engine().lastCol, true, true)), engine().lastCell);
    EXPECT_EQ(sheet->rowColToAddr(engine().lastRow + 1, 0, true, true), nullptr);
    EXPECT_EQ(message(), engine().rowRange);
    int row = 0, col = 0;
    sheet->addrToRowCol(engine().lastCell, &row, &col, nullptr, nullptr);
    EXPECT_EQ(row, engine().lastRow);
    EXPECT_EQ(col, engine().lastCol);
    // Row -1 asks for a whole-column address; a null result is mapped to "none" so it can still be
    // compared with engine().wholeColumn.
    const wchar_t* wholeColumn = sheet->rowColToAddr(-1, 2, true, false);
    EXPECT_EQ(std::wstring(wholeColumn ? wholeColumn : L"none"), engine().wholeColumn);
}

// Runs each TEST_P above once per engine, naming the instances with engineName.
INSTANTIATE_TEST_SUITE_P(, SheetCells, ::testing::Values(kBinary, kOpenXml), engineName);

}  // namespace
}  // namespace quire
