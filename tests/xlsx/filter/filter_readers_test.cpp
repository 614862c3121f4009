// A sheet with a filter of every kind: saved and loaded again by our engine in both flavours
// (nothing of the autofilter lost), read by openpyxl, and opened by LibreOffice, whose own
// .xlsx of it still has the autofilter.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "api/enums.h"
#include "application_files.h"
#include "corpus.h"
#include "external_tools.h"
#include "filter_support.h"
#include "released.h"

namespace quire::test {
namespace {

// Regions of rows 1 to 8, indexed by row - 1. The nullptr leaves row 4's cell unwritten in
// buildFilteredSheet, so the blank entry of the value filter has a row to pass; the LibreOffice
// test writes North there instead.
const wchar_t* const kRegions[] = {L"East", L"West", L"North", nullptr, L"East", L"South", L"West", L"East"};

// Header and eight rows over columns A to H; a filter of each kind, one per column.
void buildFilteredSheet(IBook& book) {
    ISheet* sheet = book.addSheet(L"Data", nullptr);
    const wchar_t* headers[] = {L"Region", L"Volume", L"Price", L"Item", L"Score", L"Colour", L"Icon", L"When"};
    // Header texts go in row 0, so the data rows are 1 to 8 and the filter range below starts at
    // the header.
    for (int col = 0; col < 8; ++col) sheet->writeStr(0, col, headers[col], nullptr, 2);
    for (int row = 1; row <= 8; ++row) {
        if (kRegions[row - 1]) sheet->writeStr(row, 0, kRegions[row - 1], nullptr, 2);
        // Volume runs from 1000 in row 1 to 8000 in row 8.
        sheet->writeNum(row, 1, row * 1000, nullptr);
        // Price is 2.5 in row 1, 5.0 in row 2, 17.5 in row 7 and 20 in row 8.
        sheet->writeNum(row, 2, row * 2.5, nullptr);
        // Apple on odd rows, Pear on even ones.
        sheet->writeStr(row, 3, row % 2 ? L"Apple" : L"Pear", nullptr, 2);
        // Columns E to H hold the row number itself, 1 to 8.
        for (int col = 4; col < 8; ++col) sheet->writeNum(row, col, row, nullptr);
    }
    IAutoFilter* filter = sheet->autoFilter();
    // Arguments run first row, last row, first column, last column, the order getRef gives them
    // back in the LibreOffice test: rows 0 to 8 over columns A to H, which openpyxl reports as
    // A1:H9.
    filter->setRef(0, 8, 0, 7);
    // Column A passes East, West and, through the empty text added after them, blank cells;
    // openpyxl reads the three back as blank True with East and West.
    filter->column(0)->addFilter(L"East");
    filter->column(0)->addFilter(L"West");
    filter->column(0)->addFilter(L"");
    // Value 50, top and percent, the order getTop10 hands them back; over volumes 1000 to 8000 the
    // top half is rows 5 to 8.
    filter->column(1)->setTop10(50, true, true);
    // Both conditions joined by and: 5 <= price <= 17.5 holds for rows 2 (5.0) to 7 (17.5).
    filter->column(2)->setCustomFilter(OperatorGreaterThanOrEqual, L"5", OperatorLessThanOrEqual, L"17.5", true);
    // A single condition, with the second operator 0, no second value and the join false; openpyxl
    // then shows the join as None. Items not matching P* are the Apple rows, the odd ones.
    filter->column(3)->setCustomFilter(OperatorNotEqual, L"P*", 0, nullptr, false);
    // Only creates the filter columns of E to H, each empty; their kinds are set on the raw
    // document below, as the interface has no call for them.
    filter->column(4);
    filter->column(5);
    filter->column(6);
    filter->column(7);
    // Kinds of other programs, put in as they would have written them.
    onDocument(sheet, [](auto& document) {
        // The lambda is generic, so it serves the worksheet document of whichever flavour
        // onDocument finds.
        auto& autoFilter = document.get_autoFilter();
        // Above average over scores 1 to 8 means above 4.5, so rows 5 to 8 pass.
        autoFilter.get_filterColumn(4).get_dynamicFilter().set_type(sheet::ST_DynamicFilterType_aboveAverage);
        // Colour and icon filters are kept and written but, as the test of hidden rows notes, not
        // evaluated when rows are hidden.
        autoFilter.get_filterColumn(5).get_colorFilter().set_dxfId(0);
        auto& icon = autoFilter.get_filterColumn(6).get_iconFilter();
        icon.set_iconSet(sheet::ST_IconSetType_3Flags);
        icon.set_iconId(1);
        // The date group item sits inside the value filters of column H, which is why the round
        // trip expects FilterValue there; the numbers 1 to 8 in that column are no dates in May
        // 2020, so it passes no row.
        auto& date = autoFilter.get_filterColumn(7).get_filters().append_dateGroupItem();
        date.set_year(2020);
        date.set_month(5);
        date.set_dateTimeGrouping(sheet::ST_DateTimeGrouping_month);
    });
    // Sort on column B, descending: openpyxl sees the sort over A2:H9, the rows below the header,
    // with its condition on B2:B9.
    filter->setSort(1, true);
    // Applied last, after the raw kinds are in place, so the hidden rows take every column into
    // account; on this sheet that hides all eight rows.
    sheet->applyFilter();
}

// Each name becomes the test's suffix through flavourName, and strict true makes newBook build the
// Strict book.
const Flavour kFlavours[] = {{"Transitional", false}, {"Strict", true}};

class FilterRoundTrip : public testing::TestWithParam<Flavour> {};

TEST_P(FilterRoundTrip, EveryKindComesBack) {
    // Skips when that application file is missing, which the message puts down to python3-lxml
    // being absent for the comparison.
    if (applicationFile("autofilter01.xlsx").empty()) GTEST_SKIP() << "no python3-lxml for the comparison";
    Released<IBook> book(newBook(GetParam()));
    buildFilteredSheet(*book);
    // The book must still report ok after every building call, the raw edits included.
    ASSERT_EQ(std::string(book->errorMessage()), "ok");
    // savedForComparison hands back the path of the saved file, empty on failure; that file is
    // loaded next and later compared with the second save.
    const std::string first = savedForComparison(*book);
    ASSERT_FALSE(first.empty());

    Released<IBook> loaded(newBook(GetParam()));
    // The narrow path is widened char by char, one wchar_t per byte.
    ASSERT_TRUE(loaded->load(std::wstring(first.begin(), first.end()).c_str(), nullptr)) << loaded->errorMessage();
    IAutoFilter* filter = loaded->getSheet(0)->autoFilter();
    ASSERT_NE(filter, nullptr);
    // Eight columns come back, among them the four whose kinds were set only on the raw document.
    ASSERT_EQ(filter->columnSize(), 8);
    // Column D keeps its single condition as a custom filter, and column H's date group item reads
    // back as a value filter.
    const int types[] = {FilterValue, FilterTop10, FilterCustom, FilterCustom,
                         FilterDynamic, FilterColor, FilterIcon, FilterValue};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(filter->columnByIndex(i)->filterType(), types[i]) << i;
    // Value filters keep their order: East at 0, West at 1.
    EXPECT_EQ(std::wstring(filter->column(0)->filter(1)), L"West");
    double value = 0;
    bool top = false, percent = false;
    EXPECT_TRUE(filter->column(1)->getTop10(&value, &top, &percent));
    // Packed into one vector of doubles, with the flags as 1, so a mismatch shows all three at
    // once.
    EXPECT_EQ(std::vector<double>({value, double(top), double(percent)}), std::vector<double>({50, 1, 1}));
    int op1 = -1, op2 = -1;
    const wchar_t *v1 = nullptr, *v2 = nullptr;
    bool andOp = false;
    EXPECT_TRUE(filter->column(2)->getCustomFilter(&op1, &v1, &op2, &v2, &andOp));
    EXPECT_EQ(op1, OperatorGreaterThanOrEqual);
    EXPECT_EQ(op2, OperatorLessThanOrEqual);
    EXPECT_EQ(std::wstring(v2), L"17.5");
    EXPECT_TRUE(andOp);
    int sortColumn = -1;
    bool descending = false;
    // The sort from setSort(1, true) survives the save: column B, descending.
    EXPECT_TRUE(filter->getSort(&sortColumn, &descending));
    EXPECT_EQ(sortColumn, 1);
    EXPECT_TRUE(descending);

    // What we apply on the loaded book is what we applied before: the same rows, name and mark.
    loaded->getSheet(0)->applyFilter();
    const std::string second = savedForComparison(*loaded);
    ASSERT_FALSE(second.empty());
    // An empty result means the two saves agree in the listed parts, which are the autoFilter,
    // sheetPr, sheetData as its options narrow it, and the workbook's defined names.
    EXPECT_EQ(compareWithApplication(second, first,
                                     {"autoFilter", "sheetPr", "sheetData -c -@spans", "workbook:definedNames"}),
              "");
}

// Runs the round trip once per flavour, each instance named by flavourName.
INSTANTIATE_TEST_SUITE_P(, FilterRoundTrip, testing::ValuesIn(kFlavours),
                         flavourName);

// Transitional only: this test checks which rows applyFilter hides, not the file.
TEST(FilterOfEveryKind, HidesTheRowsThatFailAnyColumn) {
    Released<IBook> book(newBook({"Transitional", false}));
    buildFilteredSheet(*book);
    ISheet* sheet = book->getSheet(0);
    // Region: rows 1, 2, 4 (blank), 5, 7, 8 pass. Volume top 50%: rows 5 to 8. Price 5 to
    // 17.5: rows 2 to 7. Item not "P*": odd rows. Score above average 4.5: rows 5 to 8.
    // Colour, icon: not evaluated. When: numbers 1 to 8 are no dates in May 2020: none pass.
    for (int row = 1; row <= 8; ++row) EXPECT_TRUE(sheet->rowHidden(row)) << row;
    // Without the date column, row 5 and 7 pass every other.
    book->getSheet(0)->autoFilter()->column(7)->clear();
    // Applied again so the hidden rows are worked out without column H: rows 5 and 7 pass every
    // other column, while row 6 is a Pear and row 8's price of 20 is above 17.5.
    sheet->applyFilter();
    std::vector<int> shown;
    for (int row = 1; row <= 8; ++row)
        if (!sheet->rowHidden(row)) shown.push_back(row);
    EXPECT_EQ(shown, std::vector<int>({5, 7}));
}

// Becomes a skip only when QUIRE_SANITIZED_BUILD is defined; in a plain build it does nothing and
// the caller goes on.
void skipUnlessPlainBuild() {
#ifdef QUIRE_SANITIZED_BUILD
    GTEST_SKIP() << "checked in the plain build; the sanitizers watch our own code";
#endif
}

TEST(FilterReadByOthers, Openpyxl) {
    skipUnlessPlainBuild();
    if (!havePythonModule("openpyxl")) GTEST_SKIP() << "openpyxl is not installed";
    const std::string dir = makeTempDir("quire-filter-openpyxl");
    Released<IBook> book(newBook({"Transitional", false}));
    buildFilteredSheet(*book);
    const std::string path = dir + "/filter.xlsx";
    // Saved to a file so that openpyxl reads exactly what the engine writes.
    ASSERT_TRUE(book->save(std::wstring(path.begin(), path.end()).c_str(), false)) << book->errorMessage();
    // The script prints the range, one line per filter column with each kind it finds, the first
    // sort condition and the hidden rows; openpyxl counts rows from 1, so our rows 1 to 8 are its
    // 2 to 9.
    const std::string script =
        "import sys, openpyxl\n"
        "ws = openpyxl.load_workbook(sys.argv[1])['Data']\n"
        "af = ws.auto_filter\n"
        "print('ref', af.ref)\n"
        "for fc in af.filterColumn:\n"
        "    out = ['col', str(fc.colId)]\n"
        "    if fc.filters is not None:\n"
        "        out += ['values', str(fc.filters.blank)] + list(fc.filters.filter)\n"
        "        out += ['%d-%d' % (d.year, d.month) for d in fc.filters.dateGroupItem]\n"
        "    if fc.top10 is not None:\n"
        "        out += ['top10', str(fc.top10.val), str(fc.top10.top), str(fc.top10.percent)]\n"
        "    if fc.customFilters is not None:\n"
        "        out += ['custom', str(fc.customFilters._and)]\n"
        "        out += ['%s %s' % (c.operator, c.val) for c in fc.customFilters.customFilter]\n"
        "    if fc.dynamicFilter is not None:\n"
        "        out += ['dynamic', fc.dynamicFilter.type]\n"
        "    if fc.colorFilter is not None:\n"
        "        out += ['colour', str(fc.colorFilter.dxfId)]\n"
        "    if fc.iconFilter is not None:\n"
        "        out += ['icon', fc.iconFilter.iconSet, str(fc.iconFilter.iconId)]\n"
        "    print(' '.join(out))\n"
        "sc = af.sortState.sortCondition[0]\n"
        "print('sort', af.sortState.ref, sc.ref, sc.descending)\n"
        "print('hidden', [r for r in range(1, 10) if ws.row_dimensions[r].hidden])\n";
    writeFile(dir + "/read.py", script);
    std::string out;
    // stderr joins the output, so a Python error shows in the failure message; the script must
    // exit with 0.
    ASSERT_EQ(runCommand(systemPython() + " " + dir + "/read.py " + path + " 2>&1", &out), 0) << out;
    // openpyxl says None for an operator left at its default (equal).
    EXPECT_EQ(out,
              "ref A1:H9\n"
              "col 0 values True East West\n"
              "col 1 top10 50.0 None True\n"
              "col 2 custom True greaterThanOrEqual 5 lessThanOrEqual 17.5\n"
              "col 3 custom None notEqual P*\n"
              "col 4 dynamic aboveAverage\n"
              "col 5 colour 0\n"
              "col 6 icon 3Flags 1\n"
              "col 7 values None 2020-5\n"
              "sort A2:H9 B2:B9 True\n"
              "hidden [2, 3, 4, 5, 6, 7, 8, 9]\n");
}

// LibreOffice opens our file and writes it as .xlsx of its own: the autofilter is there, over
// the same range, with the value filter of the first column.
TEST(FilterReadByOthers, LibreOfficeKeepsTheAutofilter) {
    skipUnlessPlainBuild();
    if (!haveProgram("soffice")) GTEST_SKIP() << "LibreOffice is not installed";
    const std::string dir = makeTempDir("quire-filter-lo");
    Released<IBook> book(newBook({"Transitional", false}));
    // A two-column sheet of its own rather than buildFilteredSheet, with nothing but a value
    // filter.
    ISheet* sheet = book->addSheet(L"Data", nullptr);
    sheet->writeStr(0, 0, L"Region", nullptr, 2);
    sheet->writeStr(0, 1, L"Volume", nullptr, 2);
    for (int row = 1; row <= 8; ++row) {
        // Row 4 gets North in place of a blank, so rows 1 to 8 read East, West, North, North,
        // East, South, West, East.
        sheet->writeStr(row, 0, kRegions[row - 1] ? kRegions[row - 1] : L"North", nullptr, 2);
        sheet->writeNum(row, 1, row * 1000, nullptr);
    }
    IAutoFilter* filter = sheet->autoFilter();
    filter->setRef(0, 8, 0, 1);
    filter->column(0)->addFilter(L"East");
    filter->column(0)->addFilter(L"West");
    // Hides the rows that are neither East nor West, which are rows 3, 4 and 6, before saving.
    sheet->applyFilter();
    const std::string path = dir + "/ours.xlsx";
    ASSERT_TRUE(book->save(std::wstring(path.begin(), path.end()).c_str(), false)) << book->errorMessage();

    std::string output;
    // timeout caps the run at 300 seconds, the user installation puts LibreOffice's profile inside
    // the temp dir, and --convert-to writes back/ours.xlsx, keeping the base name of the input.
    const std::string command = "timeout 300 soffice -env:UserInstallation=file://" + dir +
                                "/profile --headless --norestore --convert-to xlsx --outdir " +
                                shellQuote(dir + "/back") + " " + shellQuote(path) + " 2>&1";
    ASSERT_EQ(runCommand(command, &output), 0) << output;

    Released<IBook> back(newBook({"Transitional", false}));
    const std::string converted = dir + "/back/ours.xlsx";
    ASSERT_TRUE(back->load(std::wstring(converted.begin(), converted.end()).c_str(), nullptr)) << back->errorMessage();
    ISheet* backSheet = back->getSheet(0);
    IAutoFilter* backFilter = backSheet->autoFilter();
    int r1 = -1, r2 = -1, c1 = -1, c2 = -1;
    // getRef gives first row, last row, first column, last column: the range stays rows 0 to 8
    // over columns A and B.
    ASSERT_TRUE(backFilter->getRef(&r1, &r2, &c1, &c2)) << back->errorMessage();
    EXPECT_EQ(std::vector<int>({r1, r2, c1, c2}), std::vector<int>({0, 8, 0, 1}));
    ASSERT_GE(backFilter->columnSize(), 1);
    IFilterColumn* column = backFilter->columnByIndex(0);
    // The first filter column still refers to column A.
    EXPECT_EQ(column->index(), 0);
    std::vector<std::wstring> values;
    for (int i = 0; i < column->filterSize(); ++i) values.push_back(column->filter(i));
    EXPECT_EQ(values, (std::vector<std::wstring>{L"East", L"West"}));
    std::vector<int> hidden;
    for (int row = 1; row <= 8; ++row)
        if (backSheet->rowHidden(row)) hidden.push_back(row);
    // Hidden rows are read as LibreOffice saved them, with no filter applied here: the rows that
    // are not East or West.
    EXPECT_EQ(hidden, (std::vector<int>{3, 4, 6}));
}

}  // namespace
}  // namespace quire::test
