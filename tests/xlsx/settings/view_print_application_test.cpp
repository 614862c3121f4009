// View and print settings, page breaks, tab colours and outline groups built through our
// interface, compared with the same sheets saved by the spreadsheet application itself.
//
// Left out of the comparison, each where it occurs:
// - pageSetup's horizontalDpi, verticalDpi and r:id: the printer's resolution and its settings
//   part, which no operation of ours sets;
// - the sheet view's tabSelected and selection: the active sheet and the selected cells are
//   book and cursor state, not settings of these operations;
// - cell children of rows ("-c") and row spans: the cells are compared by the cell tests.
// Not compared at all: page_view01/02 (the page layout view, which no operation chooses) and
// tab_color02 (a theme colour with a tint; our tab colours are palette or RGB colours).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "api/book_factory.h"
#include "api/enums.h"
#include "application_files.h"
#include "corpus.h"
#include "released.h"

namespace quire::test {
namespace {

struct SameSettings {
    const char* file;
    std::function<void(ISheet&)> build;  // on the book's first sheet, "Sheet1"
    std::vector<std::string> parts;
};

void PrintTo(const SameSettings& c, std::ostream* out) { *out << c.file; }

const char* const kPageSetup = "pageSetup -@horizontalDpi -@verticalDpi -@r:id";
const char* const kView = "sheetViews -@tabSelected -selection";
const char* const kRows = "sheetData -@spans -c";

// The page of the application's print examples: A4 upright, with metric margins.
void a4Page(ISheet& sheet) {
    sheet.writeStr(0, 0, L"Foo", nullptr, 0);
    sheet.setPaper(PaperA4);
    sheet.setLandscape(false);
    sheet.setMarginLeft(0.70866141732283472);
    sheet.setMarginRight(0.70866141732283472);
    sheet.setMarginTop(0.74803149606299213);
    sheet.setMarginBottom(0.74803149606299213);
    sheet.setHeader(nullptr, 0.31496062992125984);
    sheet.setFooter(nullptr, 0.31496062992125984);
}

// The same with the default margins.
void a4PageDefaultMargins(ISheet& sheet) {
    sheet.writeStr(0, 0, L"Foo", nullptr, 0);
    sheet.setPaper(PaperA4);
    sheet.setLandscape(false);
    sheet.setMarginLeft(0.7);
}

// Rows 1..count with a number in column A, the cells of the application's examples.
void numberedRows(ISheet& sheet, int count) {
    for (int r = 0; r < count; ++r) sheet.writeNum(r, 0, r, nullptr);
}

const SameSettings kCases[] = {
    {"fit_to_pages01.xlsx",
     [](ISheet& s) {
         a4Page(s);
         s.setPrintFit(1, 1);
     },
     {"sheetPr", kPageSetup, "pageMargins"}},
    {"fit_to_pages02.xlsx",
     [](ISheet& s) {
         a4Page(s);
         s.setPrintFit(2, 1);
     },
     {"sheetPr", kPageSetup}},
    {"fit_to_pages03.xlsx",
     [](ISheet& s) {
         a4Page(s);
         s.setPrintFit(1, 2);
     },
     {"sheetPr", kPageSetup}},
    {"print_options02.xlsx",
     [](ISheet& s) {
         a4Page(s);
         s.setHCenter(true);
     },
     {"printOptions", kPageSetup, "pageMargins"}},
    {"print_options04.xlsx",
     [](ISheet& s) {
         a4Page(s);
         s.setPrintRowCol(true);
     },
     {"printOptions", kPageSetup}},
    // Gridlines shown on screen and not printed: nothing to write.
    {"print_options06.xlsx",
     [](ISheet& s) {
         a4Page(s);
         s.setDisplayGridlines(true);
         s.setPrintGridlines(false);
     },
     {"printOptions", kPageSetup}},
    // Black-and-white printing is not a setting of ours; the rest of the page is.
    {"print_options07.xlsx", a4Page, {"printOptions", "pageSetup -@horizontalDpi -@verticalDpi -@blackAndWhite"}},
    {"landscape01.xlsx",
     [](ISheet& s) {
         a4PageDefaultMargins(s);
         s.setLandscape(true);
     },
     {kPageSetup, "pageMargins"}},
    // The application also writes scaleWithDoc="0" here, a flag no operation of ours sets.
    {"header01.xlsx",
     [](ISheet& s) {
         a4Page(s);
         s.setHeader(L"&L&P", 0.31496062992125984);
     },
     {"headerFooter -@scaleWithDoc", kPageSetup, "pageMargins"}},
    {"header04.xlsx",
     [](ISheet& s) {
         a4PageDefaultMargins(s);
         s.setHeader((L"&C" + std::wstring(253, L'\u017D')).c_str(), 0.3);
     },
     {"headerFooter", kPageSetup, "pageMargins"}},
    {"panes01.xlsx", [](ISheet& s) { s.split(1, 0); }, {kView}},
    {"top_left_cell02.xlsx", [](ISheet& s) { s.setTopLeftView(15, 6); }, {kView}},
    {"top_left_cell03.xlsx", [](ISheet& s) { s.setTopLeftView(31, 26); }, {kView}},
    {"tab_color01.xlsx", [](ISheet& s) { s.setTabRgbColor(255, 0, 0); }, {"sheetPr"}},
    {"page_breaks01.xlsx",
     [](ISheet& s) {
         a4PageDefaultMargins(s);
         s.setHorPageBreak(1, true);
     },
     {"rowBreaks", "colBreaks", kPageSetup}},
    {"page_breaks02.xlsx",
     [](ISheet& s) {
         for (int row : {15, 7, 3}) s.setHorPageBreak(row, true);
     },
     {"rowBreaks", "colBreaks"}},
    {"page_breaks03.xlsx",
     [](ISheet& s) {
         for (int row = 1; row <= 1023; ++row) s.setHorPageBreak(row, true);
     },
     {"rowBreaks", "colBreaks"}},
    {"page_breaks05.xlsx",
     [](ISheet& s) {
         for (int col : {1, 8, 3}) s.setVerPageBreak(col, true);
     },
     {"rowBreaks", "colBreaks"}},
    // Two regions of four rows with their totals, grouped in a grand total.
    {"outline01.xlsx",
     [](ISheet& s) {
         numberedRows(s, 12);
         s.groupRows(1, 10, false);
         s.groupRows(1, 4, false);
         s.groupRows(6, 9, false);
     },
     {"sheetFormatPr", kRows}},
    {"outline02.xlsx",
     [](ISheet& s) {
         numberedRows(s, 12);
         s.groupRows(1, 4, false);
         s.groupRows(6, 9, false);
         s.groupRows(1, 10, true);
     },
     {"sheetFormatPr", kRows}},
    // The format of column A is a style of the example, not of the grouping.
    {"outline03.xlsx",
     [](ISheet& s) {
         s.setCol(0, 0, 10.7109375, nullptr, false);
         s.setCol(1, 6, 6.7109375, nullptr, false);
         s.setCol(7, 7, 10.7109375, nullptr, false);
         s.groupCols(1, 6, false);
     },
     {"sheetFormatPr", "cols -@style"}},
    // Seven levels, one inside the other.
    {"outline04.xlsx",
     [](ISheet& s) {
         numberedRows(s, 13);
         for (int level = 0; level < 7; ++level) s.groupRows(level, 12 - level, false);
     },
     {"sheetFormatPr", kRows}},
};

class ViewAndPrintLikeTheApplication : public testing::TestWithParam<SameSettings> {};

TEST_P(ViewAndPrintLikeTheApplication, BuiltThroughTheInterface) {
    const SameSettings& c = GetParam();
    const std::string theirs = applicationFile(c.file);
    if (theirs.empty()) GTEST_SKIP() << "no application files or no python3-lxml";
    Released<IBook> book(createXmlBook());
    ISheet* sheet = book->addSheet(L"Sheet1", nullptr);
    c.build(*sheet);
    ASSERT_EQ(std::string(book->errorMessage()), "ok");
    const std::string ours = savedForComparison(*book);
    ASSERT_FALSE(ours.empty()) << book->errorMessage();
    EXPECT_EQ(compareWithApplication(ours, theirs, c.parts), "");
}

INSTANTIATE_TEST_SUITE_P(Settings, ViewAndPrintLikeTheApplication, testing::ValuesIn(kCases));

}  // namespace
}  // namespace quire::test
