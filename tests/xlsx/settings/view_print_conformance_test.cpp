// The view and print settings we write, as other programs read them: openpyxl reads back every
// setting, and LibreOffice converts the file to its own format and back keeping the frozen panes.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <utility>

#include "api/book_factory.h"
#include "api/enums.h"
#include "external_tools.h"
#include "released.h"
#include "view_print_support.h"

namespace quire::test {
namespace {

using BookPtr = Released<IBook>;

// Two sheets: every view and print setting on the first, none on the second.
std::string writeSettingsBook() {
    // The book is built through the same factory the reader uses, so this file is what our own
    // writer produces for an ordinary caller.
    BookPtr book(createXmlBook());
    ISheet* sheet = book->addSheet(L"Settings", nullptr);
    // The second sheet gets one value and no setting; the script's 'plainFreeze' key expects None
    // for it, which shows the first sheet's panes are not written to the second.
    book->addSheet(L"Plain", nullptr)->writeNum(0, 0, 1, nullptr);
    // Thirty rows (values 0 to 29 in column A) reach past both horizontal page breaks set below,
    // at rows 10 and 20.
    for (int r = 0; r < 30; ++r) sheet->writeNum(r, 0, r, nullptr);
    // Two rows and one column frozen: the first unfrozen cell is column B, row 3, which openpyxl
    // reports as freeze_panes 'B3'.
    sheet->split(2, 1);
    sheet->setZoom(85);
    sheet->setDisplayGridlines(false);
    sheet->setRightToLeft(true);
    sheet->setPrintGridlines(true);
    sheet->setPrintRowCol(true);
    sheet->setHCenter(true);
    sheet->setVCenter(true);
    sheet->setLandscape(true);
    // openpyxl reports the paper as the stored paperSize number, expected as '9' below.
    sheet->setPaper(PaperA4);
    // Two pages wide and three tall: openpyxl reads fitToWidth 2 and fitToHeight 3, and fitToPage
    // True from the sheet properties.
    sheet->setPrintFit(2, 3);
    sheet->setMarginLeft(0.4);
    sheet->setMarginRight(0.45);
    sheet->setMarginTop(0.9);
    sheet->setMarginBottom(0.95);
    // The '&L' code puts the text in the left section; openpyxl strips the code and reads 'Left
    // side'. For the footer, '&R' is stripped in the same way but the '&P' page-number code stays
    // in the text, giving 'Page &P'.
    sheet->setHeader(L"&LLeft side", 0.25);
    sheet->setFooter(L"&RPage &P", 0.35);
    // Breaks at rows 10 and 20 and at column 4, each manual; the script reads the ids [10, 20] and
    // [4] and checks every break's man flag.
    sheet->setHorPageBreak(10, true);
    sheet->setHorPageBreak(20, true);
    sheet->setVerPageBreak(4, true);
    // Zero-based rows 3 to 6 are one-based rows 4 to 7 for openpyxl. The nested group below (rows
    // 5 and 6 one-based) reaches level 2, so rows 4 to 8 read [1, 2, 2, 1, 0]. The outer group is
    // collapsed, so rows 4 to 7 are hidden and row 8 is not.
    sheet->groupRows(3, 6, true);
    sheet->groupRows(4, 5, false);
    // Zero-based columns 2 to 4 are C to E; openpyxl keeps them as column C's dimension with min 3
    // and max 5 at level 1. The deepest levels are therefore (2, 1).
    sheet->groupCols(2, 4, false);
    sheet->setGroupSummaryBelow(false);
    sheet->setGroupSummaryRight(false);
    // The colour is written with an opaque alpha byte, read back as 'FF112233'.
    sheet->setTabRgbColor(0x11, 0x22, 0x33);
    // All setters above are expected to leave the book's message at 'ok' before the save.
    EXPECT_EQ(std::string(book->errorMessage()), "ok");
    // An empty path here means the save failed and the test already holds a failure.
    return saveInTemp(*book, "settings.xlsx");
}

// Loads the file named by its first argument and prints one 'key=value' line per reading, sorted
// by key; rows 4 to 8 in range(4, 9) are one-based.
const char* const kReadSettings = R"(import sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
ws = wb['Settings']
v, s, o, m = ws.sheet_view, ws.page_setup, ws.print_options, ws.page_margins
p = ws.sheet_properties
values = {
    'freeze': ws.freeze_panes, 'zoom': v.zoomScale, 'grid': v.showGridLines, 'rtl': v.rightToLeft,
    'printGrid': o.gridLines, 'headings': o.headings, 'hCenter': o.horizontalCentered,
    'vCenter': o.verticalCentered, 'orientation': s.orientation, 'paper': s.paperSize,
    'fitToPage': p.pageSetUpPr.fitToPage, 'fitWidth': s.fitToWidth, 'fitHeight': s.fitToHeight,
    'margins': (m.left, m.right, m.top, m.bottom, m.header, m.footer),
    'header': ws.oddHeader.left.text, 'footer': ws.oddFooter.right.text,
    'rowBreaks': [b.id for b in ws.row_breaks.brk], 'colBreaks': [b.id for b in ws.col_breaks.brk],
    'manual': all(b.man for b in ws.row_breaks.brk + ws.col_breaks.brk),
    'rowLevels': [ws.row_dimensions[r].outline_level for r in range(4, 9)],
    'hidden': [bool(ws.row_dimensions[r].hidden) for r in range(4, 9)],
    'colLevel': (ws.column_dimensions['C'].outline_level, ws.column_dimensions['C'].min, ws.column_dimensions['C'].max),
    'deepest': (ws.sheet_format.outlineLevelRow, ws.sheet_format.outlineLevelCol),
    'summary': (p.outlinePr.summaryBelow, p.outlinePr.summaryRight), 'tab': p.tabColor.rgb,
    'plainFreeze': wb['Plain'].freeze_panes,
}
for key in sorted(values):
    print('%s=%s' % (key, values[key]))
)";

// Splits each line at its first '=', so a value may hold further '=' signs; lines without one,
// such as stray warnings merged from stderr, are dropped.
std::map<std::string, std::string> keyValues(const std::string& text) {
    std::map<std::string, std::string> values;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        const auto equals = line.find('=');
        if (equals != std::string::npos) values[line.substr(0, equals)] = line.substr(equals + 1);
    }
    return values;
}

TEST(OtherPrograms, OpenpyxlReadsBackEverySetting) {
#ifdef QUIRE_SANITIZED_BUILD
    // The external program is run only in the plain build.
    GTEST_SKIP() << "checked in the plain build; the sanitizers watch our own code";
#endif
    // A missing module skips the test rather than failing it.
    if (!havePythonModule("openpyxl")) GTEST_SKIP() << "python3-openpyxl is not installed";
    const std::string path = writeSettingsBook();
    // A fresh temporary folder for each run keeps the script from clashing with another test's
    // files.
    const std::string script = makeTempDir("quire-openpyxl-") + "/read.py";
    writeFile(script, kReadSettings);
    std::string output;
    // stderr is merged into the output, so a Python traceback shows in the failure message.
    ASSERT_EQ(runCommand(systemPython() + " " + shellQuote(script) + " " + shellQuote(path) + " 2>&1", &output), 0)
        << output;
    // Values as Python's print renders them: tuples in parentheses, booleans as True/False, lists
    // in brackets.
    const std::map<std::string, std::string> expected = {
        {"colBreaks", "[4]"},
        {"colLevel", "(1, 3, 5)"},
        {"deepest", "(2, 1)"},
        {"fitHeight", "3"},
        {"fitToPage", "True"},
        {"fitWidth", "2"},
        {"footer", "Page &P"},
        {"freeze", "B3"},
        {"grid", "False"},
        {"hCenter", "True"},
        {"header", "Left side"},
        {"headings", "True"},
        {"hidden", "[True, True, True, True, False]"},
        {"manual", "True"},
        {"margins", "(0.4, 0.45, 0.9, 0.95, 0.25, 0.35)"},
        {"orientation", "landscape"},
        {"paper", "9"},
        {"plainFreeze", "None"},
        {"printGrid", "True"},
        {"rowBreaks", "[10, 20]"},
        {"rowLevels", "[1, 2, 2, 1, 0]"},
        {"rtl", "True"},
        {"summary", "(False, False)"},
        {"tab", "FF112233"},
        {"vCenter", "True"},
        {"zoom", "85"},
    };
    // Comparing whole maps fails on a missing or extra key as well as on a wrong value.
    EXPECT_EQ(keyValues(output), expected) << output;
}

// The file converted by LibreOffice to its own format and back to Open XML, "" on failure.
std::string throughLibreOffice(const std::string& path, const std::string& stem) {
    // One fresh folder serves as working folder, HOME and output root, so LibreOffice creates its
    // user profile there rather than in the real home.
    const std::string out = makeTempDir("quire-lo-settings-");
    // Two passes: the input goes to ODS in out/ods, then that ODS goes back to xlsx in out/xlsx.
    // soffice names each output after its input's base name, so 'settings.xlsx' becomes
    // out/ods/settings.ods and then out/xlsx/settings.xlsx; `stem` must be that base name.
    for (const auto& [format, file] :
         {std::pair<std::string, std::string>{"ods", path}, {"xlsx", out + "/ods/" + stem + ".ods"}}) {
        std::string output;
        // timeout bounds a conversion that hangs; its non-zero status is then handled like any
        // other failure.
        const int status =
            runCommand("cd " + shellQuote(out) + " && HOME=" + shellQuote(out) +
                           " timeout 300 soffice --headless --norestore --convert-to " + format + " --outdir " +
                           shellQuote(out + "/" + format) + " " + shellQuote(file) + " 2>&1",
                       &output);
        // The first failing pass records its output and ends the function; the second pass is not
        // tried.
        if (status != 0) {
            ADD_FAILURE() << output;
            return "";
        }
    }
    return out + "/xlsx/" + stem + ".xlsx";
}

TEST(OtherPrograms, LibreOfficeKeepsTheSettingsThroughItsOwnFormat) {
#ifdef QUIRE_SANITIZED_BUILD
    GTEST_SKIP() << "checked in the plain build; the sanitizers watch our own code";
#endif
    if (!haveProgram("soffice")) GTEST_SKIP() << "LibreOffice is not installed";
    const std::string converted = throughLibreOffice(writeSettingsBook(), "settings");
    // An empty path means a conversion failed, and that failure is already recorded.
    ASSERT_FALSE(converted.empty());
    BookPtr book(createXmlBook());
    ASSERT_TRUE(book->load(widePath(converted).c_str(), nullptr)) << book->errorMessage();
    ISheet* sheet = book->getSheet(0);
    // Only a subset of the settings is checked after the two conversions; two horizontal breaks
    // are the ones at rows 10 and 20.
    EXPECT_TRUE(sheet->landscape());
    EXPECT_EQ(sheet->paper(), PaperA4);
    EXPECT_NEAR(sheet->marginLeft(), 0.4, 1e-3);
    EXPECT_NEAR(sheet->marginBottom(), 0.95, 1e-3);
    EXPECT_EQ(sheet->getHorPageBreakSize(), 2);
    EXPECT_TRUE(sheet->rightToLeft());
    int row = -1, col = -1;
    // The Plain sheet must still have no panes after the round trip.
    EXPECT_FALSE(book->getSheet(1)->splitInfo(&row, &col));

    // A headless LibreOffice has no views: it writes no panes even for the application's own
    // file. Where it keeps those, it must keep ours.
    const std::string reference = corpusDir().empty() ? "" : corpusDir() + "/xw/panes01.xlsx";
    // Without the reference file, whether LibreOffice keeps panes at all cannot be told, so the
    // pane checks are skipped.
    if (reference.empty() || readFile(reference).empty()) GTEST_SKIP() << "no reference file for frozen panes";
    BookPtr referenceBook(createXmlBook());
    const std::string referenceConverted = throughLibreOffice(reference, "panes01");
    ASSERT_TRUE(referenceBook->load(widePath(referenceConverted).c_str(), nullptr));
    // If the reference file loses its panes too, the loss is LibreOffice's, and the test skips
    // rather than fails.
    if (!referenceBook->getSheet(0)->splitInfo(&row, &col))
        GTEST_SKIP() << "this LibreOffice drops frozen panes of every file in a headless conversion";
    // split(2, 1) on the way in must come back as row 2 and column 1.
    EXPECT_TRUE(sheet->splitInfo(&row, &col)) << book->errorMessage();
    EXPECT_EQ(row, 2);
    EXPECT_EQ(col, 1);
}

// Gnumeric keeps the panes where LibreOffice cannot: the frozen panes must be ones it reads.
TEST(OtherPrograms, GnumericReadsTheFrozenPanes) {
#ifdef QUIRE_SANITIZED_BUILD
    GTEST_SKIP() << "checked in the plain build; the sanitizers watch our own code";
#endif
    if (!haveProgram("ssconvert")) GTEST_SKIP() << "Gnumeric is not installed";
    // ssconvert picks the output format from the .xlsx extension of the target.
    const std::string converted = makeTempDir("quire-gnumeric-settings-") + "/settings.xlsx";
    std::string output;
    ASSERT_EQ(
        runCommand("timeout 120 ssconvert " + shellQuote(writeSettingsBook()) + " " + shellQuote(converted) + " 2>&1",
                   &output),
        0)
        << output;
    BookPtr book(createXmlBook());
    ASSERT_TRUE(book->load(widePath(converted).c_str(), nullptr)) << book->errorMessage();
    ISheet* sheet = book->getSheet(0);
    int row = -1, col = -1;
    // Panes, zoom, gridlines and orientation are read back by our own loader from Gnumeric's
    // output.
    EXPECT_TRUE(sheet->splitInfo(&row, &col)) << book->errorMessage();
    EXPECT_EQ(row, 2);
    EXPECT_EQ(col, 1);
    EXPECT_EQ(sheet->zoom(), 85);
    EXPECT_FALSE(sheet->displayGridlines());
    EXPECT_TRUE(sheet->landscape());
}

}  // namespace
}  // namespace quire::test
