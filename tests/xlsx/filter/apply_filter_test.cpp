// applyFilter and removeFilter on Open XML sheets: the rows each kind of filter hides and
// shows, the filter mode mark and the _FilterDatabase name, and what removeFilter gives back.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "api/enums.h"
#include "filter_support.h"
#include "released.h"
#include "view_print_support.h"

namespace quire::test {
namespace {

// Rows 1 to 8 below a header: a text, a number and a percentage column.
const wchar_t* const kNames[] = {L"East", L"West", L"Eastern", nullptr, L"Nor*th", L"south", L"EAST", L"Es"};
// Ratios shown with a percent format, so 0.5 reads 50% in rows 1, 3 and 7.
const double kRatios[] = {0.5, 0.25, 0.5, 1, 0, 0.75, 0.5, 0.1};
constexpr int kDataRows = 8;
// Column indices, used both for writing cells and as the filter's column numbers.
constexpr int kName = 0, kAmount = 1, kRatio = 2;

// One filter setup and the data rows it should leave shown.
struct FilterCase {
    const char* name;
    std::function<void(IAutoFilter&, ISheet&)> set;
    std::set<int> shown;  // data rows 1 to 8 that pass
};

// Lets gtest name a failing parameter by its name instead of printing its bytes.
void PrintTo(const FilterCase& c, std::ostream* out) { *out << c.name; }

// Adds each entry as a value of column col's filter; the lambda holds copies of col and entries,
// so they outlive this call.
std::function<void(IAutoFilter&, ISheet&)> values(int col, std::vector<const wchar_t*> entries) {
    return [=](IAutoFilter& filter, ISheet&) {
        for (const wchar_t* entry : entries) filter.column(col)->addFilter(entry);
    };
}

// A top or bottom filter, always on the Amount column, counting either items or percent.
std::function<void(IAutoFilter&, ISheet&)> top10(double value, bool top, bool percent) {
    return [=](IAutoFilter& filter, ISheet&) { filter.column(kAmount)->setTop10(value, top, percent); };
}

// One condition, or two joined by and or by or; the defaults 0 and null are passed when only one
// is wanted.
std::function<void(IAutoFilter&, ISheet&)> custom(int col, int op1, const wchar_t* v1, int op2 = 0,
                                                  const wchar_t* v2 = nullptr, bool andOp = false) {
    return [=](IAutoFilter& filter, ISheet&) { filter.column(col)->setCustomFilter(op1, v1, op2, v2, andOp); };
}

const std::set<int> kAll = {1, 2, 3, 4, 5, 6, 7, 8};

// Amount is ten times the row, so row n holds 10n. For example, east matches East and EAST without
// case but not Eastern; 2E1 is 20 by value; 25 percent of 8 items keeps 2, rows 7 and 8, while 10
// percent, 0.8 items, still keeps one. Greater than M compares text without case and passes West,
// Nor*th and south, and not-equal passes the blank row 4.
const FilterCase kCases[] = {
    {"TextAsShownWithoutCase", values(kName, {L"east"}), {1, 7}},
    {"TextAndBlanks", values(kName, {L"East", L""}), {1, 4, 7}},
    {"BlanksOnly", values(kName, {L""}), {4}},
    {"NumbersAsShown", values(kAmount, {L"20", L"70"}), {2, 7}},
    {"NumbersByValue", values(kAmount, {L"2E1"}), {2}},
    {"PercentagesAsShown", values(kRatio, {L"50%"}), {1, 3, 7}},
    {"TopItems", top10(3, true, false), {6, 7, 8}},
    {"BottomItems", top10(2, false, false), {1, 2}},
    {"TopPercent", top10(25, true, true), {7, 8}},
    {"BottomPercentAtLeastOneItem", top10(10, false, true), {1}},
    {"MoreItemsThanRows", top10(500, true, false), kAll},
    {"Equal", custom(kAmount, OperatorEqual, L"30"), {3}},
    {"GreaterThan", custom(kAmount, OperatorGreaterThan, L"50"), {6, 7, 8}},
    {"GreaterThanOrEqual", custom(kAmount, OperatorGreaterThanOrEqual, L"50"), {5, 6, 7, 8}},
    {"LessThan", custom(kAmount, OperatorLessThan, L"30"), {1, 2}},
    {"LessThanOrEqual", custom(kAmount, OperatorLessThanOrEqual, L"30"), {1, 2, 3}},
    {"NotEqual", custom(kAmount, OperatorNotEqual, L"30"), {1, 2, 4, 5, 6, 7, 8}},
    {"StarWildcard", custom(kName, OperatorEqual, L"E*"), {1, 3, 7, 8}},
    {"QuestionWildcard", custom(kName, OperatorEqual, L"E??t"), {1, 7}},
    {"EscapedStar", custom(kName, OperatorEqual, L"*~*th"), {5}},
    {"EscapedQuestionMatchesNoOther", custom(kName, OperatorEqual, L"E~?st"), {}},
    {"NotEqualWildcardKeepsBlanks", custom(kName, OperatorNotEqual, L"E*"), {2, 4, 5, 6}},
    {"TextInOrder", custom(kName, OperatorGreaterThan, L"M"), {2, 5, 6}},
    {"NonBlanks", custom(kName, OperatorNotEqual, L" "), {1, 2, 3, 5, 6, 7, 8}},
    {"BlanksByCondition", custom(kName, OperatorEqual, L" "), {4}},
    {"TwoConditionsAnd", custom(kAmount, OperatorGreaterThan, L"20", OperatorLessThan, L"60", true), {3, 4, 5}},
    {"TwoConditionsOr", custom(kAmount, OperatorLessThan, L"20", OperatorGreaterThan, L"70", false), {1, 8}},
    {"NumberConditionOnText", custom(kName, OperatorGreaterThan, L"5"), {}},
    {"AboveAverage",
     [](IAutoFilter& filter, ISheet& sheet) {
         // column creates the Amount entry, the filter's only column entry, so the document lists
         // it at index 0, and the dynamic type is then set on the document itself. The average of
         // 10 to 80 is 45, so rows 5 to 8 are above it.
         filter.column(kAmount);
         onDocument(&sheet, [](auto& d) {
             d.get_autoFilter().get_filterColumn(0).get_dynamicFilter().set_type(sheet::ST_DynamicFilterType_aboveAverage);
         });
     },
     {5, 6, 7, 8}},
    {"BelowAverage",
     [](IAutoFilter& filter, ISheet& sheet) {
         // Below the average of 45: rows 1 to 4.
         filter.column(kAmount);
         onDocument(&sheet, [](auto& d) {
             d.get_autoFilter().get_filterColumn(0).get_dynamicFilter().set_type(sheet::ST_DynamicFilterType_belowAverage);
         });
     },
     {1, 2, 3, 4}},
    {"DatesRelativeToTodayPass",
     [](IAutoFilter& filter, ISheet& sheet) {
         // A today filter over these numbers is expected to leave every row shown.
         filter.column(kAmount);
         onDocument(&sheet, [](auto& d) {
             d.get_autoFilter().get_filterColumn(0).get_dynamicFilter().set_type(sheet::ST_DynamicFilterType_today);
         });
     },
     kAll},
    {"ColoursPass",
     [](IAutoFilter& filter, ISheet& sheet) {
         // An empty colour filter entry is expected to hide no row.
         filter.column(kName);
         onDocument(&sheet, [](auto& d) { d.get_autoFilter().get_filterColumn(0).get_colorFilter(); });
     },
     kAll},
    {"ColumnWithoutFilter", [](IAutoFilter& filter, ISheet&) { filter.column(kRatio); }, kAll},
    {"TwoColumns",
     [](IAutoFilter& filter, ISheet& sheet) {
         // Both columns must pass: East matches rows 1 and 7 without case, and of these only row 7
         // is above 20.
         values(kName, {L"East"})(filter, sheet);
         custom(kAmount, OperatorGreaterThan, L"20")(filter, sheet);
     },
     {7}},
};

// Row 0 is the header and rows 1 to 8 the data. Row 12 lies outside the ref and is hidden by hand,
// to show that a filter leaves it alone.
struct ApplyFilter : ::testing::TestWithParam<FilterCase> {
    void SetUp() override {
        sheet = book->addSheet(L"Data", nullptr);
        IFormat* percent = book->addFormat(nullptr);
        // Gives the Ratio column its percent text for the as-shown case.
        percent->setNumFormat(NumformatPercent);
        sheet->writeStr(0, kName, L"Name", nullptr, 2);
        sheet->writeStr(0, kAmount, L"Amount", nullptr, 2);
        sheet->writeStr(0, kRatio, L"Ratio", nullptr, 2);
        for (int row = 1; row <= kDataRows; ++row) {
            // Row 4 has no name, so its cell is never written and counts as blank.
            if (kNames[row - 1]) sheet->writeStr(row, kName, kNames[row - 1], nullptr, 2);
            sheet->writeNum(row, kAmount, row * 10, nullptr);
            sheet->writeNum(row, kRatio, kRatios[row - 1], percent);
        }
        sheet->writeStr(12, 0, L"below the filter", nullptr, 2);
        sheet->setRowHidden(12, true);
        filter = sheet->autoFilter();
        // Rows 0 to 8 and columns 0 to 2, header included: A1:C9.
        filter->setRef(0, kDataRows, 0, 2);
    }
    std::string message() const { return book->errorMessage(); }
    std::set<int> shownRows() {
        std::set<int> shown;
        for (int row = 1; row <= kDataRows; ++row)
            if (!sheet->rowHidden(row)) shown.insert(row);
        return shown;
    }

    Released<IBook> book{newBook({"Transitional", false})};
    ISheet* sheet = nullptr;
    IAutoFilter* filter = nullptr;
};

TEST_P(ApplyFilter, HidesTheRowsThatFail) {
    const FilterCase& c = GetParam();
    c.set(*filter, *sheet);
    ASSERT_EQ(message(), "ok");
    sheet->applyFilter();
    EXPECT_EQ(message(), "ok");
    EXPECT_EQ(shownRows(), c.shown);
    EXPECT_FALSE(sheet->rowHidden(0)) << "the header row stays";
    EXPECT_TRUE(sheet->rowHidden(12)) << "rows outside the ref stay as they were";
}

std::string caseName(const ::testing::TestParamInfo<FilterCase>& param) { return param.param.name; }

INSTANTIATE_TEST_SUITE_P(Filters, ApplyFilter, ::testing::ValuesIn(kCases), caseName);

using ApplyAndRemove = ApplyFilter;

const FilterCase kUnused[] = {{"Data", nullptr, {}}};
INSTANTIATE_TEST_SUITE_P(Sheet, ApplyAndRemove, ::testing::ValuesIn(kUnused), caseName);

// Each applyFilter works from the column's current settings: the top two are rows 7 and 8, the
// bottom two are rows 1 and 2, and clearing the column shows every row again.
TEST_P(ApplyAndRemove, ApplyingAgainShowsRowsThatPassNow) {
    filter->column(kAmount)->setTop10(2, true, false);
    sheet->applyFilter();
    EXPECT_EQ(shownRows(), (std::set<int>{7, 8}));
    filter->column(kAmount)->setTop10(2, false, false);
    sheet->applyFilter();
    EXPECT_EQ(shownRows(), (std::set<int>{1, 2}));
    filter->column(kAmount)->clear();
    sheet->applyFilter();
    EXPECT_EQ(shownRows(), kAll);
}

TEST_P(ApplyAndRemove, MarksTheSheetAndNamesTheRange) {
    // applyFilter with no filtering column still defines a hidden, sheet-local _FilterDatabase
    // name over the ref.
    sheet->applyFilter();
    // Without a filter in a column: the name, but no filter mode (as the application writes).
    int r1 = -1, r2 = -1, c1 = -1, c2 = -1;
    bool hidden = false;
    EXPECT_TRUE(sheet->getNamedRange(L"_FilterDatabase", &r1, &r2, &c1, &c2, 0, &hidden)) << message();
    EXPECT_EQ(std::vector<int>({r1, r2, c1, c2}), std::vector<int>({0, kDataRows, 0, 2}));
    EXPECT_TRUE(hidden);
    std::string path = saveInTemp(*book, "filtered.xlsx");
    EXPECT_EQ(elementText(worksheetXml(path), "sheetPr"), "");
    EXPECT_NE(packageEntry(path, "xl/workbook.xml")
                  .find("<definedName name=\"_xlnm._FilterDatabase\" localSheetId=\"0\" hidden=\"1\">"
                        "Data!$A$1:$C$9</definedName>"),
              std::string::npos);

    // A value is added and the ref narrowed to columns A and B. Applying again moves the one name
    // with the ref, and since a column now filters, filterMode is written.
    filter->column(kName)->addFilter(L"West");
    filter->setRef(0, kDataRows, 0, 1);
    sheet->applyFilter();
    EXPECT_TRUE(sheet->getNamedRange(L"_FilterDatabase", &r1, &r2, &c1, &c2, 0, &hidden));
    EXPECT_EQ(c2, 1) << "one name, following the ref";
    EXPECT_EQ(sheet->namedRangeSize(), 1);
    path = saveInTemp(*book, "filtered.xlsx");
    EXPECT_EQ(elementText(worksheetXml(path), "sheetPr"), "<sheetPr filterMode=\"1\"/>");

    // removeFilter shows every row of the ref and keeps row 12 hidden; it also removes the name,
    // the autoFilter element and the filter mode.
    sheet->removeFilter();
    EXPECT_EQ(message(), "ok");
    EXPECT_EQ(shownRows(), kAll);
    EXPECT_TRUE(sheet->rowHidden(12)) << "a row outside the ref was hidden by hand";
    EXPECT_FALSE(sheet->getNamedRange(L"_FilterDatabase", &r1, &r2, &c1, &c2, 0, &hidden));
    const std::string xml = worksheetXml(saveInTemp(*book, "removed.xlsx"));
    EXPECT_EQ(elementText(xml, "autoFilter"), "");
    EXPECT_EQ(xml.find("filterMode"), std::string::npos);
}

TEST_P(ApplyAndRemove, RowsHiddenByHandStayWithoutFilterMode) {
    sheet->setRowHidden(3, true);
    sheet->removeFilter();  // nothing was filtered: the hidden row is the user's
    EXPECT_TRUE(sheet->rowHidden(3));
}

// Each broken ref is refused with its message and hides no row, though the Amount column has a
// filter. Once removeFilter has dropped the filter, applying reports that no ref exists.
TEST_P(ApplyAndRemove, RefsThatCannotBeApplied) {
    const struct {
        const wchar_t* ref;
        const char* message;
    } cases[] = {{L"C1:A9", "ref.colLast < ref.colFirst"},
                 {L"A9:C1", "ref.rowLast < ref.rowFirst"},
                 {L"A1:C", "ref has unrecognized format"}};
    filter->column(kAmount)->setTop10(1, true, false);
    for (const auto& c : cases) {
        setRawRef(sheet, c.ref);
        sheet->applyFilter();
        EXPECT_EQ(message(), c.message);
        EXPECT_EQ(shownRows(), kAll);
    }
    sheet->removeFilter();
    sheet->applyFilter();
    EXPECT_EQ(message(), "ref is not found");
}

// Dates pass a value filter by the year, month, ... of its date group items, down to the
// item's grouping; numbers that are no dates never do.
TEST_P(ApplyAndRemove, DateGroupItems) {
    IFormat* date = book->addFormat(nullptr);
    date->setNumFormat(NumformatDate);
    // Row 8, the second of March 2021, is written without the date format, so it is a plain number
    // and fails, though its date would match.
    const int days[][3] = {{2021, 3, 1}, {2021, 3, 31}, {2021, 4, 1}, {2020, 3, 15},
                           {2021, 3, 15}, {2022, 1, 1}, {2021, 12, 3}, {2021, 3, 2}};
    for (int row = 1; row <= kDataRows; ++row) {
        const int* d = days[row - 1];
        sheet->writeNum(row, kRatio, book->datePack(d[0], d[1], d[2], 0, 0, 0, 0), row == 8 ? nullptr : date);
    }
    filter->column(kRatio);
    // One item matches March 2021 down to the month, with the day ignored; the other matches any
    // day of 2022. Rows 1, 2 and 5 fall in March 2021 and row 6 in 2022, while rows 3, 4 and 7 are
    // in other months or years.
    onDocument(sheet, [](auto& document) {
        auto& filters = document.get_autoFilter().get_filterColumn(0).get_filters();
        auto& march = filters.append_dateGroupItem();
        march.set_year(2021);
        march.set_month(3);
        march.set_dateTimeGrouping(sheet::ST_DateTimeGrouping_month);
        auto& year = filters.append_dateGroupItem();
        year.set_year(2022);
        year.set_dateTimeGrouping(sheet::ST_DateTimeGrouping_year);
    });
    sheet->applyFilter();
    EXPECT_EQ(message(), "ok");
    EXPECT_EQ(shownRows(), (std::set<int>{1, 2, 5, 6}));
}

// A top10 of another program with a count out of range keeps one item at least, all at most.
TEST_P(ApplyAndRemove, Top10CountsOfOtherPrograms) {
    const struct {
        double value;
        bool percent;
        std::set<int> shown;
    } cases[] = {{-5, false, {8}},      {std::nan(""), false, {8}}, {1e300, false, kAll},
                 {std::nan(""), true, {8}}, {1e300, true, kAll},     {0, true, {8}}};
    // setTop10 creates the column's top10 entry, whose value and percent flag each round then
    // overwrites in the document. Counts that are too small or not a number fall back to one item,
    // row 8 with 80, and huge counts keep all rows.
    filter->column(kAmount)->setTop10(1, true, false);
    for (const auto& c : cases) {
        onDocument(sheet, [&](auto& document) {
            auto& top10 = document.get_autoFilter().get_filterColumn(0).get_top10();
            top10.set_val(c.value);
            top10.set_percent(c.percent);
        });
        sheet->applyFilter();
        EXPECT_EQ(message(), "ok");
        EXPECT_EQ(shownRows(), c.shown) << c.value << " " << c.percent;
    }
}

// A filter over whole columns looks at the rows that hold cells only.
TEST_P(ApplyAndRemove, WholeColumnsStopAtTheLastRowWithCells) {
    // The ref runs to row 1048575, the last row of a sheet.
    filter->setRef(0, 1048575, 0, 2);
    filter->column(kAmount)->setCustomFilter(OperatorGreaterThan, L"40", 0, nullptr, false);
    sheet->applyFilter();
    // Only rows holding cells are checked. Row 200 holds nothing and stays shown, and lastRow
    // stays 13, one past row 12, the last row with a cell.
    EXPECT_EQ(shownRows(), (std::set<int>{5, 6, 7, 8}));
    EXPECT_TRUE(sheet->rowHidden(12)) << "row 12 holds text only: it fails the filter";
    EXPECT_FALSE(sheet->rowHidden(200));
    EXPECT_EQ(sheet->lastRow(), 13);
}

}  // namespace
}  // namespace quire::test
