// Open XML workbooks we write, read back by LibreOffice and Gnumeric.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "api/enums.h"
#include "corpus.h"
#include "external_tools.h"
#include "api/book_factory.h"
#include "released.h"
#include "written_book.h"

namespace quire::test {
namespace {

using BookPtr = quire::test::Released<IBook>;

// A workbook with every kind of value, formulas, layout, styles and three sheets, saved once.
class XlsxWrittenFile : public WrittenFileTest {
protected:
    // The book is built and saved once before the first test of the suite, and every test below
    // reads that same file.
    static void SetUpTestSuite() { saveWrittenBook(createXmlBook(), "xlsx"); }
};

// These are the numbers of the Data sheet's first line, compared exactly. For example,
// 123456789.125 is exact in a double, so the export has to keep all of its digits.
const std::vector<double> kFirstLine = {42, -0.1, 1e300, 123456789.125};

TEST_F(XlsxWrittenFile, LibreOfficeReadsEverySheet) {
#ifdef QUIRE_SANITIZED_BUILD
    GTEST_SKIP() << "checked in the plain build; the sanitizers watch our own code";
#endif
    if (!haveProgram("soffice")) GTEST_SKIP() << "LibreOffice is not installed";
    std::string output;
    // The result maps each sheet name to its exported text, and output collects the tool's
    // messages so they are shown when a check fails.
    auto sheets = libreOfficeSheets(path_, output);
    ASSERT_EQ(sheets.size(), 3u) << output;
    const std::string& data = sheets["Data"];
    EXPECT_EQ(lineNumbers(data, 0), kFirstLine) << data;
    // Booleans of an Open XML sheet are their own type, exported as words.
    EXPECT_NE(data.find("02/29/2024,TRUE,FALSE,#DIV/0!,#N/A"), std::string::npos) << data;
    EXPECT_NE(data.find("styled"), std::string::npos);
    // The row holding 84 is the formula A1*2 applied to the 42 in the first line;
    // LoadsBackWithTheSameCellsAndLayout checks that formula and its value below.
    EXPECT_NE(data.find("\n84,abcd,TRUE\n"), std::string::npos) << data;
    const std::string& text = sheets[kTextSheetUtf8];
    EXPECT_NE(text.find(kUnicodeText), std::string::npos) << text;
    // Text that holds a line break is exported inside quotes, with the break kept.
    EXPECT_NE(text.find("\"line one\nline two\""), std::string::npos);
    // Quotes inside a text are doubled and the whole text is quoted, while <, & and > come out as
    // plain characters.
    EXPECT_NE(text.find("\"<&> \"\"quoted\"\" 'single'\""), std::string::npos) << text;
    EXPECT_NE(text.find(",string number 2999"), std::string::npos);
    EXPECT_TRUE(sheets.count("Empty"));
}

TEST_F(XlsxWrittenFile, GnumericReadsEverySheet) {
#ifdef QUIRE_SANITIZED_BUILD
    GTEST_SKIP() << "checked in the plain build; the sanitizers watch our own code";
#endif
    if (!haveProgram("ssconvert")) GTEST_SKIP() << "Gnumeric is not installed";
    std::string output;
    auto sheets = gnumericSheets(path_, output);
    ASSERT_EQ(sheets.size(), 3u) << output;
    const std::string& data = sheets["Data"];
    EXPECT_EQ(lineNumbers(data, 0), kFirstLine) << data;
    // Gnumeric writes the same date year first, where LibreOffice writes it month first.
    EXPECT_NE(data.find("2024/02/29,TRUE,FALSE,#DIV/0!,#N/A"), std::string::npos) << data;
    EXPECT_NE(data.find("\n84,abcd,TRUE\n"), std::string::npos) << data;
    const std::string& text = sheets[kTextSheetUtf8];
    EXPECT_NE(text.find(kUnicodeText), std::string::npos) << text;
    // Gnumeric quotes every text with a space.
    EXPECT_NE(text.find(",\"string number 2999\""), std::string::npos);
}

TEST_F(XlsxWrittenFile, LoadsBackWithTheSameCellsAndLayout) {
    BookPtr written(createXmlBook());
    // A fresh book loads the saved file, so every value below comes from the package and none
    // comes from the writer's memory.
    ASSERT_TRUE(written->load(std::wstring(path_.begin(), path_.end()).c_str(), nullptr)) << written->errorMessage();
    EXPECT_EQ(written->sheetCount(), 3);
    ISheet* data = written->getSheet(0);
    IFormat* format = nullptr;
    // Column 3 of the first line holds 123456789.125, the last value of kFirstLine, and its format
    // maps back to the custom "0.000".
    EXPECT_EQ(data->readNum(0, 3, &format), 123456789.125);
    ASSERT_NE(format, nullptr);
    EXPECT_EQ(std::wstring(written->customNumFormat(format->numFormat())), L"0.000");
    EXPECT_TRUE(data->isDate(1, 0));
    EXPECT_EQ(data->readError(1, 3), ErrorTypeDiv0);
    // The text itself is not checked here; the call is made for the format it returns.
    data->readStr(2, 0, &format);
    ASSERT_NE(format, nullptr);
    EXPECT_TRUE(format->font()->bold());
    EXPECT_TRUE(format->font()->italic());
    EXPECT_EQ(format->font()->size(), 14);
    EXPECT_EQ(std::wstring(format->font()->name()), L"Liberation Serif");
    EXPECT_EQ(format->fillPattern(), FillPatternSolid);
    EXPECT_EQ(format->patternForegroundColor(), ColorYellow);
    EXPECT_EQ(format->borderLeft(), BorderStyleThin);
    EXPECT_EQ(format->borderLeftColor(), ColorRed);
    EXPECT_EQ(format->alignH(), AlignHCenter);
    EXPECT_TRUE(format->wrap());
    EXPECT_TRUE(data->isFormula(3, 0));
    // The formula reads back without a leading "=", and its cached value is 84, which is 42 × 2.
    EXPECT_EQ(std::wstring(data->readFormula(3, 0, nullptr)), L"A1*2");
    EXPECT_EQ(data->readNum(3, 0, nullptr), 84);
    EXPECT_EQ(data->mergeSize(), 1);
    // Widths are kept in whole pixels of the default font's digit: close to what was set.
    EXPECT_NEAR(data->colWidth(0), 20, 1);
    // Row heights come back exactly, unlike column widths.
    EXPECT_DOUBLE_EQ(data->rowHeight(2), 30);
    ISheet* text = written->getSheet(1);
    EXPECT_EQ(std::wstring(text->name()), kTextSheet);
    EXPECT_EQ(std::wstring(text->readStr(1, 0, nullptr)), L"caf\u00E9 \u00FCber \u4E2D\u6587 \U0001F600");
    EXPECT_EQ(std::wstring(text->readStr(5, 0, nullptr)), L"<&> \"quoted\" 'single'");
    EXPECT_EQ(text->lastRow(), 3010);
}

}  // namespace
}  // namespace quire::test
