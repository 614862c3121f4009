// What only Open XML sheets do with cells: shared string entries, formula text as other programs
// read it, shared formulas, pixel sizes. What both engines share runs in tests/api/interfaces.
#include <gtest/gtest.h>

#include <string>

#include "api/digit_width.h"
#include "api/enums.h"
#include "corpus.h"
#include "external_tools.h"
#include "released.h"
#include "xlsx/xml_book_impl.h"

namespace quire {
namespace {

using Book = XMLBookImplT<wchar_t, excelNormal_tag>;

using BookPtr = quire::test::Released<Book>;

// Every test makes its own book of the wide-character, normal-flavour type, held by the Released
// wrapper from the test helpers.
BookPtr newBook() { return BookPtr(new Book()); }

// Saves the book to path and loads that file into a fresh book. The path is widened byte by byte,
// so only ASCII paths convert correctly. Failures are EXPECT checks, so the caller still gets the
// fresh book, possibly empty, and its own later checks report what is missing.
BookPtr reload(Book& book, const std::string& path) {
    EXPECT_TRUE(book.save(std::wstring(path.begin(), path.end()).c_str(), false)) << book.errorMessage();
    BookPtr loaded = newBook();
    EXPECT_TRUE(loaded->load(std::wstring(path.begin(), path.end()).c_str(), nullptr)) << loaded->errorMessage();
    return loaded;
}

TEST(SharedStrings, EachDistinctTextIsStoredOnce) {
    auto book = newBook();
    auto* sheet = book->addSheet(L"S", nullptr);
    const wchar_t* texts[] = {L"a", L"a", L"b", L"a", L"A", L"b "};
    for (int i = 0; i < 6; ++i) sheet->writeStr(i, 0, texts[i], nullptr, 2);
    auto& table = book->sharedStrings().document();
    EXPECT_EQ(table.size_si(), 4u);  // "a", "b", "A", "b ": case and spaces count
    // count tallies every cell that refers to the table, six here, while uniqueCount and the
    // number of si entries both stay at the four distinct texts.
    EXPECT_EQ(table.get_count(), 6u);
    EXPECT_EQ(table.get_uniqueCount(), 4u);
    for (int i = 0; i < 6; ++i) EXPECT_STREQ(sheet->readStr(i, 0, nullptr), texts[i]) << i;

    // A loaded table: its entries are found too, the first of equal ones when the file repeats
    // a text, and a rich entry is never taken for plain text.
    const std::string dir = test::makeTempDir("xlsx_cells");
    auto loaded = reload(*book, dir + "/strings.xlsx");
    auto* again = loaded->getSheet(0);
    // Taken after loading, so it counts the entries read from the file. "b" is already among them
    // and adds none, and "new" written twice adds one, hence before + 1.
    const int before = loaded->sharedStrings().size();
    again->writeStr(10, 0, L"b", nullptr, 2);
    again->writeStr(11, 0, L"new", nullptr, 2);
    again->writeStr(12, 0, L"new", nullptr, 2);
    EXPECT_EQ(loaded->sharedStrings().size(), before + 1);
    EXPECT_STREQ(again->readStr(10, 0, nullptr), L"b");
    EXPECT_STREQ(again->readStr(12, 0, nullptr), L"new");
}

TEST(Formulas, SeparatorsPrefixesAndArrays) {
    auto book = newBook();
    // Set on each book separately: the loaded book is a new object, so the call is repeated after
    // the reload.
    ASSERT_TRUE(book->setLocale("C"));
    auto* sheet = book->addSheet(L"S", nullptr);
    EXPECT_TRUE(sheet->writeFormula(0, 0, L"=SUM(A2,A3)", nullptr));
    EXPECT_TRUE(sheet->writeFormula(0, 1, L"=CONCAT(A1,\"x;y\")", nullptr));
    // Braces mark an array formula. Reading gives it back without the braces or the leading equals
    // sign, and openpyxl sees it with the range ref C1.
    EXPECT_TRUE(sheet->writeFormula(0, 2, L"{=A1:A3*2}", nullptr));
    // Stores the formula with a cached result of 2, which readNum returns, while isFormula still
    // reports the cell as a formula.
    EXPECT_TRUE(sheet->writeFormulaNum(0, 3, L"1+1", 2, nullptr));
    const std::string dir = test::makeTempDir("xlsx_cells");
    auto loaded = reload(*book, dir + "/formulas.xlsx");
    ASSERT_TRUE(loaded->setLocale("C"));
    auto* again = loaded->getSheet(0);
    EXPECT_STREQ(again->readFormula(0, 0, nullptr), L"SUM(A2,A3)");
    EXPECT_STREQ(again->readFormula(0, 1, nullptr), L"CONCAT(A1,\"x;y\")");
    EXPECT_STREQ(again->readFormula(0, 2, nullptr), L"A1:A3*2");
    EXPECT_EQ(again->readNum(0, 3, nullptr), 2);
    EXPECT_TRUE(again->isFormula(0, 3));

    // The checks above have already run by now; only the reading by another program is skipped.
    if (!test::havePythonModule("openpyxl")) GTEST_SKIP() << "openpyxl is not installed";
    std::string out;
    const std::string script =
        "import openpyxl,sys\n"
        "ws=openpyxl.load_workbook(sys.argv[1]).active\n"
        "print(ws['A1'].value);print(ws['B1'].value);print(ws['C1'].value, ws.formula_attributes['C1']['ref'])\n";
    test::writeFile(dir + "/read.py", script);
    ASSERT_EQ(test::runCommand(test::systemPython() + " " + dir + "/read.py " + dir + "/formulas.xlsx", &out), 0)
        << out;
    // In the file CONCAT carries the _xlfn. prefix, which our own reader strips. The semicolon
    // inside the quoted text is kept as text and not taken as a separator.
    EXPECT_EQ(out, "=SUM(A2,A3)\n=_xlfn.CONCAT(A1,\"x;y\")\n=A1:A3*2 C1\n");
}

TEST(Formulas, SharedFormulasReadFromTheMaster) {
    auto book = newBook();
    // The cast reaches the sheet's XML document, so the cells below are built straight in it
    // rather than through the writing API.
    auto* sheet = dynamic_cast<XMLSheetImplT<wchar_t, excelNormal_tag>*>(book->addSheet(L"S", nullptr));
    ASSERT_TRUE(book->setLocale("C"));
    sheet->writeNum(0, 0, 1, nullptr);
    auto& data = sheet->document().get_sheetData();
    for (int r = 0; r < 3; ++r) {
        // Row 0 already exists from writeNum, so it is reused; rows 1 and 2 are appended.
        auto& row =
            r < static_cast<int>(data.size_row()) ? data.get_row(static_cast<std::size_t>(r)) : data.append_row();
        row.set_r(static_cast<std::uint32_t>(r + 1));
        auto& cell = row.append_c();
        cell.set_ref(static_cast<std::uint32_t>(r), 1);
        auto& f = cell.get_f();
        f.set_t(3);
        f.set_si(0);
        // Only the master cell B1 holds the ref and the text; B2 and B3 carry just the group index
        // 0.
        if (r == 0) {
            f.set_ref(L"B1:B3");
            f.set_value(L"A1*2+$A$1");
        }
    }
    // B3 is two rows below the master, so the relative A1 shifts to A3 while the absolute $A$1
    // stays.
    EXPECT_STREQ(sheet->readFormula(2, 1, nullptr), L"A3*2+$A$1");
    // Rewriting the master gives the other cells their own formulas.
    EXPECT_TRUE(sheet->writeFormula(0, 1, L"7", nullptr));
    EXPECT_STREQ(sheet->readFormula(1, 1, nullptr), L"A2*2+$A$1");
}

TEST(RowsAndColumns, HeightsAndWidthsInPixels) {
    auto book = newBook();
    auto* sheet = book->addSheet(L"S", nullptr);
    // With no height set, row 3 reads 20 pixels; setting 15 leaves it at 20, as 15 * 96 / 72 = 20.
    EXPECT_EQ(sheet->rowHeightPx(3), 20);
    EXPECT_TRUE(sheet->setRow(3, 15, nullptr, false));
    EXPECT_EQ(sheet->rowHeightPx(3), 20);
    EXPECT_TRUE(sheet->setCol(0, 5, 8.43, nullptr, false));
    EXPECT_EQ(sheet->colWidthPx(2), 64 - 5);
    // Only columns 2 and 3 change; columns 1 and 4, set by the 0 to 5 call above, keep 59 pixels.
    EXPECT_TRUE(sheet->setCol(2, 3, 9.140625, nullptr, true));
    EXPECT_EQ(sheet->colWidthPx(2), 64);
    EXPECT_EQ(sheet->colWidthPx(1), 59);
    EXPECT_EQ(sheet->colWidthPx(4), 59);
}

TEST(DigitWidth, MeasuredOnTheFontOrAStandInOfTheSameMetrics) {
    // Skips unless fontconfig lists Liberation Sans.
    if (!test::haveProgram("fc-list") || test::runCommand("fc-list | grep -q LiberationSans-Regular", nullptr) != 0)
        GTEST_SKIP() << "Liberation Sans is not installed";
    // Sizes are points turned into pixels at 96 per inch: 10 pt is 13.33 px, whose widest digit is
    // 7 px, and 20 pt gives 15.
    EXPECT_EQ(measureMaxDigitWidth(L"Arial", 10 * 96.0 / 72), 7);
    EXPECT_EQ(measureMaxDigitWidth(L"Arial", 20 * 96.0 / 72), 15);
    // Some other family that fontconfig would offer instead does not count.
    EXPECT_EQ(measureMaxDigitWidth(L"No Such Family At All", 14.0), 0);

    auto book = newBook();
    auto* sheet = book->addSheet(L"S", nullptr);
    ASSERT_TRUE(sheet->setCol(0, 0, 8.43, nullptr, false));
    // Changing the default font after the width is set changes the pixels of a column already set.
    book->setDefaultFont(L"Arial", 20);
    // With a maximum digit width of 15: floor((8.43 * 256 + floor(128 / 15)) / 256 * 15).
    EXPECT_EQ(sheet->colWidthPx(0), 126);
    // Back from pixels with the padding of that width: (126 - 16 + 3) / 15.
    EXPECT_DOUBLE_EQ(sheet->colWidth(0), 7.53);
}

}  // namespace
}  // namespace quire
