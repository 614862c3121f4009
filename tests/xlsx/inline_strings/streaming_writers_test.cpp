// Files of python's xlsxwriter in constant-memory mode, which writes every string as an inline
// string: read as openpyxl reads them, and the same after a save, which keeps them inline.
#include <gtest/gtest.h>

#include <string>

#include "corpus.h"
#include "external_tools.h"
#include "inline_packages.h"

namespace quire::test {
namespace {

// Strings of every kind next to numbers, booleans, formulas and styled cells, in a sheet of
// 300 rows so that the rows fill more than one of the pieces the archive inflates at a time.
const char* const kWriter = R"(import sys, xlsxwriter
book = xlsxwriter.Workbook(sys.argv[1], {'constant_memory': True})
sheet = book.add_worksheet('Streamed')
bold = book.add_format({'bold': True, 'num_format': '0.00'})
texts = ['plain', ' leading space', 'trailing space ', 'a & b < c > d "q" \'s\'', 'line one\nline two',
         'tab\there', 'Gr\u00fc\u00dfe \u2013 \u65e5\u672c \U0001F600', 'x' * 5000, '_x0041_ escaped-looking', '0',
         '=not a formula', 'carriage\r\nreturn']
for r in range(300):
    sheet.write_string(r, 0, texts[r % len(texts)])
    sheet.write_number(r, 1, r * 1.25)
    sheet.write_string(r, 2, 'pool %d' % (r % 17), bold if r % 3 == 0 else None)
    if r % 10 == 0:
        sheet.write_boolean(r, 3, r % 20 == 0)
    if r % 7 == 0:
        sheet.write_formula(r, 4, '=B%d*2' % (r + 1), None, r * 2.5)
book.close()
)";

TEST(StreamingWriters, XlsxwriterConstantMemoryFilesReadAsOpenpyxlReadsThem) {
#ifdef QUIRE_SANITIZED_BUILD
    GTEST_SKIP() << "checked in the plain build; the sanitizers watch our own code";
#endif
    if (!havePythonModule("xlsxwriter") || !havePythonModule("openpyxl"))
        GTEST_SKIP() << "python3-xlsxwriter or python3-openpyxl is not installed";
    const std::string dir = makeTempDir("quire-inline-streamed-");
    const std::string original = dir + "/streamed.xlsx", saved = dir + "/saved.xlsx";
    writeFile(dir + "/writer.py", kWriter);
    std::string output;
    ASSERT_EQ(runCommand(systemPython() + " " + shellQuote(dir + "/writer.py") + " " + shellQuote(original) + " 2>&1",
                         &output),
              0)
        << output;
    const int inlineCells = savedInlineCells(original);
    ASSERT_EQ(inlineCells, 600) << "the writer no longer writes inline strings";

    std::string message;
    BookHandle book = loadedBook(original, message);
    ASSERT_NE(book, nullptr) << message;
    SheetHandle sheet = qrBookGetSheetW(book, 0);
    EXPECT_EQ(utf8(qrSheetReadStrW(sheet, 4, 0, nullptr)), "line one\nline two");
    // The writer escapes the underscore of what looks like an escape, and a carriage return.
    EXPECT_EQ(utf8(qrSheetReadStrW(sheet, 8, 0, nullptr)), "_x0041_ escaped-looking");
    EXPECT_EQ(utf8(qrSheetReadStrW(sheet, 11, 0, nullptr)), "carriage\r\nreturn");
    ASSERT_TRUE(savedBook(book, saved, message)) << message;
    qrBookReleaseW(book);
    EXPECT_EQ(savedInlineCells(saved), inlineCells);

    for (const std::string& file : {original, saved}) expectReadAsOpenpyxlReads(file, 300u * 3 + 30 + 43, true);
    runCommand("rm -rf " + shellQuote(dir));
}

}  // namespace
}  // namespace quire::test
