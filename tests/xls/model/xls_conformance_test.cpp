// Files we write, read back by other programs: python3-xlrd, LibreOffice and Gnumeric.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <vector>

#include "api/book_factory.h"
#include "api/enums.h"
#include "cell_dump.h"
#include "corpus.h"
#include "external_tools.h"
#include "released.h"
#include "written_book.h"

namespace quire::test {
namespace {

using BookPtr = quire::test::Released<IBook>;

// A workbook with every kind of value, styles and three sheets, saved once for all tests.
class XlsWrittenFile : public WrittenFileTest {
protected:
    // The shared workbook is saved once, before the suite's first test. Each test then reads the
    // file at the fixture's path_, and tests that write scripts put them in dir_.
    static void SetUpTestSuite() { saveWrittenBook(createBinaryBook(), "xls"); }
};

// The script prints one labelled line per fact. It asks for formatting_info so that xf_list,
// format_map and font_list get filled. The cell types it prints are xlrd's ctype numbers: 1 text,
// 2 number, 3 date, 4 boolean, 5 error.
const char* kXlrdScript = R"PY(
import sys, xlrd
book = xlrd.open_workbook(sys.argv[1], formatting_info=True)
print("sheets", "|".join(book.sheet_names()))
data = book.sheet_by_index(0)
for r, c in [(0, 0), (0, 1), (0, 2), (0, 3), (1, 0), (1, 1), (1, 2), (1, 3), (1, 4), (2, 0), (3, 0), (3, 1), (3, 2), (200, 100)]:
    cell = data.cell(r, c)
    xf = book.xf_list[cell.xf_index]
    print("cell", r, c, cell.ctype, repr(cell.value), book.format_map[xf.format_key].format_str)
xf = book.xf_list[data.cell_xf_index(2, 0)]
font = book.font_list[xf.font_index]
print("font", font.name, font.weight, font.italic, font.height)
print("fill", xf.background.fill_pattern, xf.background.pattern_colour_index)
print("border", xf.border.left_line_style, xf.border.top_line_style, xf.border.left_colour_index)
print("align", xf.alignment.hor_align, xf.alignment.text_wrapped)
print("merged", data.merged_cells)
print("colwidth", data.colinfo_map[0].width)
print("rowheight", data.rowinfo_map[2].height)
text = book.sheet_by_index(1)
for r in range(6):
    print("text", r, repr(text.cell_value(r, 0)))
print("count", text.nrows, text.cell_value(3009, 1))
)PY";

TEST_F(XlsWrittenFile, XlrdReadsTheValuesFormatsAndStyles) {
    if (!havePythonModule("xlrd")) GTEST_SKIP() << "python3-xlrd is not installed";
    std::string script = dir_ + "/read.py";
    writeFile(script, kXlrdScript);
    std::string output;
    ASSERT_EQ(runCommand(systemPython() + " " + shellQuote(script) + " " + shellQuote(path_), &output), 0) << output;
    // Widths and heights come out in xlrd's units. "colwidth 5120" is 20 characters at 256 units
    // each, and "rowheight 600" is 30 points at 20 twips each; these are the 20 and 30 that
    // LoadsBackWithTheSameCells reads through the API. Merged ranges are half-open, so (4, 6, 0,
    // 3) means rows 4 to 5 and columns 0 to 2.
    const std::string expected[] = {
        std::string("sheets Data|") + kTextSheetUtf8 + "|Empty",
        "cell 0 0 2 42.0 General",
        "cell 0 1 2 -0.1 General",
        "cell 0 2 2 1e+300 General",
        "cell 0 3 2 123456789.125 0.000",
        "cell 1 0 3 45351.0 m/d/yy",
        "cell 1 1 4 1 General",
        "cell 1 2 4 0 General",
        "cell 1 3 5 7 General",
        "cell 1 4 5 42 General",
        "cell 2 0 1 'styled' General",
        "cell 3 0 2 84.0 General",
        "cell 3 1 1 'abcd' General",
        "cell 3 2 4 1 General",
        "cell 200 100 2 7.0 General",
        "font Liberation Serif 700 1 280",
        "fill 1 13",
        "border 1 1 10",
        "align 2 1",
        "merged [(4, 6, 0, 3)]",
        "colwidth 5120",
        "rowheight 600",
        "text 0 'plain'",
        std::string("text 1 '") + kUnicodeText + "'",
        "text 2 'line one\\nline two'",
        "text 3 'plain'",
        "text 4 ''",
        "text 5 '<&> \"quoted\" \\'single\\''",
        "count 3010 string number 2999",
    };
    // Each expected line is searched for anywhere in the output, so line order and extra output do
    // not matter. When a line is not found, the whole output is printed.
    for (const std::string& line : expected)
        EXPECT_NE(output.find(line), std::string::npos) << "missing: " << line << "\n" << output;
}

// The numbers on the first line of the Data sheet, which both the LibreOffice and the Gnumeric
// exports must give.
const std::vector<double> kFirstLine = {42, -0.1, 1e300, 123456789.125};

TEST_F(XlsWrittenFile, LibreOfficeReadsEverySheet) {
    if (!haveProgram("soffice")) GTEST_SKIP() << "LibreOffice is not installed";
    std::string output;
    // sheets maps each sheet name to its exported text. Because the map is keyed by name, a size
    // of three means three distinct names.
    auto sheets = libreOfficeSheets(path_, output);
    ASSERT_EQ(sheets.size(), 3u) << output;
    const std::string& data = sheets["Data"];
    EXPECT_EQ(lineNumbers(data, 0), kFirstLine) << data;
    // Raw export prints booleans as numbers.
    EXPECT_NE(data.find("02/29/2024,1,0,#DIV/0!,#N/A"), std::string::npos) << data;
    EXPECT_NE(data.find("styled"), std::string::npos);
    // The leading newline ties 84 to the start of a line, so it must be the formula result in the
    // first column of its row.
    EXPECT_NE(data.find("\n84,abcd,"), std::string::npos) << data;
    const std::string& text = sheets[kTextSheetUtf8];
    EXPECT_NE(text.find(kUnicodeText), std::string::npos) << text;
    // A cell holding a line break is exported quoted, with the break inside the quotes.
    EXPECT_NE(text.find("\"line one\nline two\""), std::string::npos);
    EXPECT_NE(text.find(",string number 2999"), std::string::npos);
    EXPECT_TRUE(sheets.count("Empty"));
}

TEST_F(XlsWrittenFile, GnumericReadsEverySheet) {
    if (!haveProgram("ssconvert")) GTEST_SKIP() << "Gnumeric is not installed";
    std::string output;
    auto sheets = gnumericSheets(path_, output);
    ASSERT_EQ(sheets.size(), 3u) << output;
    const std::string& data = sheets["Data"];
    EXPECT_EQ(lineNumbers(data, 0), kFirstLine) << data;
    // Gnumeric prints dates year first and booleans as TRUE and FALSE, unlike the LibreOffice
    // export.
    EXPECT_NE(data.find("2024/02/29,TRUE,FALSE,#DIV/0!,#N/A"), std::string::npos) << data;
    EXPECT_NE(data.find("\n84,abcd,TRUE\n"), std::string::npos) << data;
    const std::string& text = sheets[kTextSheetUtf8];
    EXPECT_NE(text.find(kUnicodeText), std::string::npos) << text;
}

TEST_F(XlsWrittenFile, LoadsBackWithTheSameCells) {
    BookPtr written(createBinaryBook());
    // The path is widened byte by byte, each byte becoming one wide character.
    ASSERT_TRUE(written->load(std::wstring(path_.begin(), path_.end()).c_str(), nullptr)) << written->errorMessage();
    EXPECT_EQ(written->sheetCount(), 3);
    ISheet* data = written->getSheet(0);
    // readNum and readStr fill `format` with the cell's format. The same pointer is reused for
    // each cell read.
    IFormat* format = nullptr;
    EXPECT_EQ(data->readNum(0, 3, &format), 123456789.125);
    ASSERT_NE(format, nullptr);
    EXPECT_EQ(std::wstring(written->customNumFormat(format->numFormat())), L"0.000");
    EXPECT_TRUE(data->isDate(1, 0));
    EXPECT_EQ(data->readError(1, 3), ErrorTypeDiv0);
    // Only the styled cell's format is wanted here; its text is read and dropped.
    data->readStr(2, 0, &format);
    ASSERT_NE(format, nullptr);
    EXPECT_TRUE(format->font()->bold());
    EXPECT_EQ(std::wstring(format->font()->name()), L"Liberation Serif");
    EXPECT_EQ(format->patternForegroundColor(), ColorYellow);
    EXPECT_EQ(format->borderLeftColor(), ColorRed);
    EXPECT_TRUE(data->isFormula(3, 0));
    EXPECT_EQ(std::wstring(data->readFormula(3, 0, nullptr)), L"A1*2");
    EXPECT_EQ(data->readNum(3, 0, nullptr), 84);
    EXPECT_EQ(data->mergeSize(), 1);
    EXPECT_DOUBLE_EQ(data->colWidth(0), 20);
    EXPECT_DOUBLE_EQ(data->rowHeight(2), 30);
    ISheet* text = written->getSheet(1);
    EXPECT_EQ(std::wstring(text->name()), kTextSheet);
    EXPECT_EQ(std::wstring(text->readStr(1, 0, nullptr)), L"caf\u00E9 \u00FCber \u4E2D\u6587 \U0001F600");
    EXPECT_EQ(std::wstring(text->readStr(5, 0, nullptr)), L"<&> \"quoted\" 'single'");
    // lastRow is one past the last used row, so 3010 here matches the 3010 rows xlrd counts.
    EXPECT_EQ(text->lastRow(), 3010);
}

TEST(XlsLoadModes, PartialLoadsKeepOneSheetAndItsRows) {
    BookPtr book(createBinaryBook());
    for (int s = 0; s < 3; ++s) {
        ISheet* sheet = book->addSheet((L"S" + std::to_wstring(s)).c_str(), nullptr);
        // Each sheet s gets s*100+r in column A for rows 0 to 29, plus a blank cell at row 40
        // carrying format 15.
        for (int r = 0; r < 30; ++r) sheet->writeNum(r, 0, s * 100 + r, nullptr);
        sheet->writeBlank(40, 0, book->format(15));
    }
    const char* data = nullptr;
    unsigned size = 0;
    ASSERT_TRUE(book->saveRaw(&data, &size));
    std::string bytes(data, size);
    std::string dir = makeTempDir("quire-modes-");
    std::string path = dir + "/three.xls";
    writeFile(path, bytes);
    std::wstring widePath(path.begin(), path.end());

    BookPtr partial(createBinaryBook());
    // This loads only sheet 1 and its rows 10 to 20. lastRow then reads 21, one past row 20, and
    // row 10 holds 1*100+10 = 110.
    ASSERT_TRUE(partial->loadPartially(widePath.c_str(), 1, 10, 20, nullptr)) << partial->errorMessage();
    ASSERT_EQ(partial->sheetCount(), 1);
    ISheet* only = partial->getSheet(0);
    EXPECT_EQ(std::wstring(only->name()), L"S1");
    EXPECT_EQ(only->firstRow(), 10);
    EXPECT_EQ(only->lastRow(), 21);
    EXPECT_EQ(only->readNum(10, 0, nullptr), 110);

    BookPtr third(createBinaryBook());
    ASSERT_TRUE(third->loadSheet(widePath.c_str(), 2, nullptr));
    EXPECT_EQ(std::wstring(third->getSheet(0)->name()), L"S2");
    // An index past the last sheet fails with the message below. It leaves the book with no
    // sheets, even after the earlier load of sheet 2 succeeded.
    EXPECT_FALSE(third->loadSheet(widePath.c_str(), 3, nullptr));
    EXPECT_STREQ(third->errorMessage(), "sheetIndex is out of range");
    EXPECT_EQ(third->sheetCount(), 0);

    BookPtr info(createBinaryBook());
    // loadInfo reads the sheet names but builds no sheets, so getSheet returns null while
    // getSheetName still answers.
    ASSERT_TRUE(info->loadInfo(widePath.c_str()));
    EXPECT_EQ(info->sheetCount(), 3);
    EXPECT_EQ(std::wstring(info->getSheetName(2)), L"S2");
    EXPECT_EQ(info->getSheet(0), nullptr);

    // Blank cells are kept from a file as from memory: their formats go with them on save.
    BookPtr fromFile(createBinaryBook());
    ASSERT_TRUE(fromFile->load(widePath.c_str(), nullptr));
    EXPECT_EQ(fromFile->getSheet(0)->cellType(40, 0), CellTypeBlank);
    BookPtr fromMemory(createBinaryBook());
    ASSERT_TRUE(fromMemory->loadRaw(bytes.data(), static_cast<unsigned>(bytes.size()), 1, 10, 20));
    EXPECT_EQ(fromMemory->sheetCount(), 3);  // raw loads read the whole book
    EXPECT_EQ(fromMemory->getSheet(0)->cellType(40, 0), CellTypeBlank);
}

TEST(XlsLoadModes, ANewBookSavesTheDefaultStyleSet) {
    BookPtr book(createBinaryBook());
    book->addSheet(L"Sheet1", nullptr);
    const char* data = nullptr;
    unsigned size = 0;
    ASSERT_TRUE(book->saveRaw(&data, &size));
    BookPtr loaded(createBinaryBook());
    ASSERT_TRUE(loaded->loadRaw(data, size, -1, -1, -1));
    // These are the font and format counts a book gets with nothing added, read back from its
    // saved file.
    EXPECT_EQ(loaded->fontSize(), 5);
    EXPECT_EQ(loaded->formatSize(), 21);
    EXPECT_EQ(loaded->biffVersion(), 0x0600);
}

}  // namespace
}  // namespace quire::test
