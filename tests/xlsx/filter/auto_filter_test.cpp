// The autofilter and filter-column operations of Open XML sheets in both flavours: results,
// messages, what they write into the worksheet part, and handles that outlive their elements.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "api/book_factory.h"
#include "api/enums.h"
#include "filter_support.h"
#include "released.h"
#include "view_print_support.h"

namespace quire::test {
namespace {

const Flavour kFlavours[] = {{"Transitional", false}, {"Strict", true}};

struct AutoFilterOperations : ::testing::TestWithParam<Flavour> {
    void SetUp() override {
        sheet = book->addSheet(L"Sheet1", nullptr);
        filter = sheet->autoFilter();
        ASSERT_NE(filter, nullptr) << message();
    }
    std::string message() const { return book->errorMessage(); }
    std::string savedAutoFilter() { return elementText(worksheetXml(saveInTemp(*book, "filter.xlsx")), "autoFilter"); }

    Released<IBook> book{newBook(GetParam())};
    ISheet* sheet = nullptr;
    IAutoFilter* filter = nullptr;
};

// A second autoFilter call returns the same pointer. An autofilter without a ref saves as an empty
// element, and calls that depend on the ref fail with "ref is not found"; column(0) is null for
// the same reason, since columns are counted within the ref.
TEST_P(AutoFilterOperations, TheSheetGivesOneObjectAndTheElementOnFirstUse) {
    EXPECT_EQ(sheet->autoFilter(), filter);
    EXPECT_EQ(message(), "ok");
    EXPECT_EQ(savedAutoFilter(), "<autoFilter/>");
    int r1 = -1;
    // Only r1 is asked for; null out-pointers for the other three corners are accepted.
    EXPECT_FALSE(filter->getRef(&r1, nullptr, nullptr, nullptr));
    EXPECT_EQ(message(), "ref is not found");
    EXPECT_EQ(filter->columnSize(), 0);
    EXPECT_EQ(filter->column(0), nullptr);
    EXPECT_EQ(message(), "ref is not found");
}

TEST_P(AutoFilterOperations, RefIsSetReadAndChecked) {
    // The arguments are rowFirst, rowLast, colFirst, colLast, all counted from zero. Rows 2..52
    // and columns 3..6 save as D3:G53 because the saved reference counts rows from one and letters
    // the columns: column 3 is D and row 52 is 53.
    filter->setRef(2, 52, 3, 6);
    EXPECT_EQ(message(), "ok");
    int r1 = -1, r2 = -1, c1 = -1, c2 = -1;
    EXPECT_TRUE(filter->getRef(&r1, &r2, &c1, &c2));
    EXPECT_EQ(std::vector<int>({r1, r2, c1, c2}), std::vector<int>({2, 52, 3, 6}));
    EXPECT_EQ(savedAutoFilter(), "<autoFilter ref=\"D3:G53\"/>");

    // Each refused range carries the message its refusal gives: rows must lie in 0..1048575,
    // columns in 0..16383, and first may not exceed last.
    struct Bad {
        int r1, r2, c1, c2;
        const char* message;
    } const bad[] = {
        {-1, 5, 0, 1, "rowFirst must be in range 0-1048575"},
        {0, 1048576, 0, 1, "rowLast must be in range 0-1048575"},
        {0, 5, -1, 1, "colFirst must be in range 0-16383"},
        {0, 5, 0, 16384, "colLast must be in range 0-16383"},
        {5, 4, 0, 1, "ref.rowLast < ref.rowFirst"},
        {0, 5, 3, 2, "ref.colLast < ref.colFirst"},
    };
    // A refused setRef must leave the earlier ref untouched, so after every refusal getRef still
    // gives 2, 52, 3, 6.
    for (const Bad& b : bad) {
        filter->setRef(b.r1, b.r2, b.c1, b.c2);
        EXPECT_EQ(message(), b.message);
        EXPECT_TRUE(filter->getRef(&r1, &r2, &c1, &c2));
        EXPECT_EQ(std::vector<int>({r1, r2, c1, c2}), std::vector<int>({2, 52, 3, 6})) << b.message;
    }
    // A single cell is a range of one.
    filter->setRef(0, 0, 0, 0);
    EXPECT_TRUE(filter->getRef(&r1, &r2, &c1, &c2));
    EXPECT_EQ(std::vector<int>({r1, r2, c1, c2}), std::vector<int>({0, 0, 0, 0}));
}

// setRawRef writes the ref text straight into the element, past setRef's checks, to stand for refs
// saved by another program.
TEST_P(AutoFilterOperations, RefsOfOtherProgramsThatAreNoRange) {
    const struct {
        const wchar_t* ref;
        const char* getRef;
        const char* column;
    } cases[] = {
        {L"A1:", "ref has unrecognized format", "ref has unrecognized format"},
        {L"Sheet1!A1:B2", "ref has unrecognized format", "ref has unrecognized format"},
        {L"", "ref has unrecognized format", "ref has unrecognized format"},
        // Reversed: read as written, no column of it can be filtered.
        {L"D1:A9", "ok", "ref.colLast < ref.colFirst"},
    };
    // Only the message of getRef is checked, not its result. For every case column(0) is null and
    // setSort is refused, whether the ref is unreadable or reversed.
    for (const auto& c : cases) {
        setRawRef(sheet, c.ref);
        int r1 = -1, r2 = -1, c1 = -1, c2 = -1;
        filter->getRef(&r1, &r2, &c1, &c2);
        EXPECT_EQ(message(), c.getRef);
        EXPECT_EQ(filter->column(0), nullptr);
        EXPECT_EQ(message(), c.column);
        EXPECT_FALSE(filter->setSort(0, false));
    }
}

TEST_P(AutoFilterOperations, ColumnsWithinTheRef) {
    filter->setRef(0, 10, 2, 5);  // four columns: colId 0 to 3
    // colId counts from the ref's first column, so with columns 2..5 the valid ids are 0..3; -1, 4
    // and 100 are refused.
    for (int colId : {-1, 4, 100}) {
        EXPECT_EQ(filter->column(colId), nullptr);
        EXPECT_EQ(message(), "colId is out of range") << colId;
    }
    // Columns are asked for out of order, 3 before 0, so that the columnByIndex checks below show
    // the ordering by colId.
    IFilterColumn* last = filter->column(3);
    ASSERT_NE(last, nullptr);
    IFilterColumn* first = filter->column(0);
    ASSERT_NE(first, nullptr);
    // Asking again for an existing colId gives back the same object and adds no second element, so
    // columnSize stays 2.
    EXPECT_EQ(filter->column(3), last);
    EXPECT_EQ(first->index(), 0);
    EXPECT_EQ(last->index(), 3);
    EXPECT_EQ(message(), "ok");
    EXPECT_EQ(filter->columnSize(), 2);
    // Kept in column order whatever the order of the calls.
    EXPECT_EQ(filter->columnByIndex(0), first);
    EXPECT_EQ(filter->columnByIndex(1), last);
    // columnByIndex counts the columns made so far, two here, not the width of the ref; index 2 is
    // out of range although colId 2 would be valid.
    for (int index : {-1, 2}) {
        EXPECT_EQ(filter->columnByIndex(index), nullptr);
        EXPECT_EQ(message(), "index is out of range");
    }
    // Each column made saves as an empty filterColumn with its colId, in colId order.
    EXPECT_EQ(savedAutoFilter(), "<autoFilter ref=\"C1:F11\"><filterColumn colId=\"0\"/><filterColumn colId=\"3\"/>"
                                 "</autoFilter>");
}

// The ref spans rows 0..20 and columns 0..3, saved as A1:D21, and every test works on the handle
// of colId 1.
struct ColumnOperations : AutoFilterOperations {
    void SetUp() override {
        AutoFilterOperations::SetUp();
        filter->setRef(0, 20, 0, 3);
        column = filter->column(1);
        ASSERT_NE(column, nullptr);
    }
    IFilterColumn* column = nullptr;
};

// Each getter on a column without a filter names the kind it looked for. getCustomFilter also
// resets its out-parameters, as the preset values 9, "x", "y" and true show.
TEST_P(ColumnOperations, WithoutFilterEveryGetterSaysWhatIsMissing) {
    EXPECT_EQ(column->filterType(), FilterNotSet);
    EXPECT_EQ(message(), "filter if not found");
    EXPECT_EQ(column->filterSize(), 0);
    EXPECT_EQ(message(), "value filter is not found");
    EXPECT_EQ(column->filter(0), nullptr);
    EXPECT_EQ(message(), "value filter is not found");
    double value = -1;
    bool top = false, percent = true;
    EXPECT_FALSE(column->getTop10(&value, &top, &percent));
    EXPECT_EQ(message(), "top10 filter is not found");
    int op1 = 9, op2 = 9;
    const wchar_t* v1 = L"x";
    const wchar_t* v2 = L"y";
    bool andOp = true;
    EXPECT_FALSE(column->getCustomFilter(&op1, &v1, &op2, &v2, &andOp));
    EXPECT_EQ(message(), "custom filter is not found");
    EXPECT_EQ(op1, 0);
    EXPECT_EQ(op2, 0);
    EXPECT_EQ(v1, nullptr);
    EXPECT_EQ(v2, nullptr);
    EXPECT_FALSE(andOp);
}

TEST_P(ColumnOperations, ValueFilters) {
    column->addFilter(L"East");
    EXPECT_EQ(message(), "ok");
    column->addFilter(L"South");
    // An empty value is not stored as an entry; it sets blank="1" on the filters element, so
    // filterSize counts only East and South.
    column->addFilter(L"");  // the blank cells
    EXPECT_EQ(column->filterType(), FilterValue);
    EXPECT_EQ(column->filterSize(), 2);
    EXPECT_EQ(std::wstring(column->filter(0)), L"East");
    EXPECT_EQ(std::wstring(column->filter(1)), L"South");
    // Valid indices run from 0 to filterSize-1; -1 and 2 give null with "index is out of range".
    for (int index : {-1, 2}) {
        EXPECT_EQ(column->filter(index), nullptr);
        EXPECT_EQ(message(), "index is out of range");
    }
    EXPECT_EQ(savedAutoFilter(), "<autoFilter ref=\"A1:D21\"><filterColumn colId=\"1\"><filters blank=\"1\">"
                                 "<filter val=\"East\"/><filter val=\"South\"/></filters></filterColumn></autoFilter>");
    // An entry of another program without a value is no value to return.
    onDocument(sheet, [](auto& document) {
        // onDocument edits the worksheet model directly. Index 0 is the only filterColumn, the one
        // of colId 1, and the appended filter has no val.
        document.get_autoFilter().get_filterColumn(0).get_filters().append_filter();
    });
    // The entry without a value is counted by filterSize, which is 3, yet filter(2) returns null
    // with the out-of-range message.
    EXPECT_EQ(column->filterSize(), 3);
    EXPECT_EQ(column->filter(2), nullptr);
    EXPECT_EQ(message(), "index is out of range");
}

// setTop10 accepts values from 1 to 500 inclusive, fractions such as 12.5 among them; 0.5, 501,
// -3, NaN and infinity are refused.
TEST_P(ColumnOperations, Top10ValuesFromOneTo500) {
    const struct {
        double value;
        bool accepted;
    } cases[] = {{0.5, false}, {501, false}, {-3, false}, {std::nan(""), false},
                 {std::numeric_limits<double>::infinity(), false}, {1, true}, {500, true}, {12.5, true}};
    // stored follows the last accepted value. The first five cases are all refused, so it stays 0
    // through them and the column must still have no filter.
    double stored = 0;
    for (const auto& c : cases) {
        column->setTop10(c.value, true, false);
        EXPECT_EQ(message(), c.accepted ? "ok" : "setTop10: value is out of range") << c.value;
        if (c.accepted) stored = c.value;
        if (stored == 0) {
            EXPECT_EQ(column->filterType(), FilterNotSet) << "refused values change nothing";
            continue;
        }
        double value = 0;
        // Null pointers for top and percent are accepted when only the value is wanted.
        EXPECT_TRUE(column->getTop10(&value, nullptr, nullptr));
        EXPECT_EQ(value, stored) << c.value;
    }
    const struct {
        bool top, percent;
        const char* element;
    } flags[] = {
        {true, false, "<top10 val=\"10\"/>"},
        {false, false, "<top10 top=\"0\" val=\"10\"/>"},
        {true, true, "<top10 percent=\"1\" val=\"10\"/>"},
        {false, true, "<top10 top=\"0\" percent=\"1\" val=\"10\"/>"},
    };
    // In all four saved forms val is written, while top="0" appears only for bottom and
    // percent="1" only for percent.
    for (const auto& f : flags) {
        column->setTop10(10, f.top, f.percent);
        double value = 0;
        // The outputs start at the opposite of the expected flags, so the checks prove that
        // getTop10 wrote them.
        bool top = !f.top, percent = !f.percent;
        EXPECT_TRUE(column->getTop10(&value, &top, &percent));
        EXPECT_EQ(value, 10);
        EXPECT_EQ(top, f.top);
        EXPECT_EQ(percent, f.percent);
        EXPECT_EQ(column->filterType(), FilterTop10);
        EXPECT_EQ(elementText(savedAutoFilter(), "top10"), f.element);
    }
}

// names[op] is the operator attribute written for op; equal has none. The index works because the
// six operators run 0..5, which the later refusal of -1 and 6 bears out.
TEST_P(ColumnOperations, CustomFiltersWithEachOperator) {
    const char* names[] = {"", " operator=\"greaterThan\"", " operator=\"greaterThanOrEqual\"",
                           " operator=\"lessThan\"", " operator=\"lessThanOrEqual\"", " operator=\"notEqual\""};
    for (int op = OperatorEqual; op <= OperatorNotEqual; ++op) {
        // The and flag follows op's parity: even ops pass true and get and="1" in the saved
        // customFilters, odd ops pass false and get no attribute.
        column->setCustomFilter(op, L"10", OperatorNotEqual, L"E*", op % 2 == 0);
        EXPECT_EQ(message(), "ok");
        int op1 = -1, op2 = -1;
        const wchar_t *v1 = nullptr, *v2 = nullptr;
        // andOp starts at the opposite of the expected value, so the check proves getCustomFilter
        // wrote it.
        bool andOp = op % 2 != 0;
        EXPECT_TRUE(column->getCustomFilter(&op1, &v1, &op2, &v2, &andOp));
        EXPECT_EQ(op1, op);
        EXPECT_EQ(op2, OperatorNotEqual);
        EXPECT_EQ(std::wstring(v1), L"10");
        EXPECT_EQ(std::wstring(v2), L"E*");
        EXPECT_EQ(andOp, op % 2 == 0);
        EXPECT_EQ(column->filterType(), FilterCustom);
        EXPECT_EQ(elementText(savedAutoFilter(), "customFilters"),
                  std::string("<customFilters") + (op % 2 == 0 ? " and=\"1\"" : "") + "><customFilter" + names[op] +
                      " val=\"10\"/><customFilter operator=\"notEqual\" val=\"E*\"/></customFilters>");
    }
    // One condition: no second operator or value, never "and".
    column->setCustomFilter(OperatorLessThan, L"B", OperatorEqual, nullptr, true);
    int op1 = -1, op2 = -1;
    const wchar_t *v1 = nullptr, *v2 = L"left";
    bool andOp = true;
    // A null second value makes it one condition: op2 comes back 0 and v2 null, overwriting
    // "left", and andOp false although true was passed.
    EXPECT_TRUE(column->getCustomFilter(&op1, &v1, &op2, &v2, &andOp));
    EXPECT_EQ(op1, OperatorLessThan);
    EXPECT_EQ(std::wstring(v1), L"B");
    EXPECT_EQ(op2, 0);
    EXPECT_EQ(v2, nullptr);
    EXPECT_FALSE(andOp);
    EXPECT_EQ(elementText(savedAutoFilter(), "customFilters"),
              "<customFilters><customFilter operator=\"lessThan\" val=\"B\"/></customFilters>");
    // Null out-parameters are left alone.
    EXPECT_TRUE(column->getCustomFilter(nullptr, nullptr, nullptr, nullptr, nullptr));
    // An operator the interface does not have changes nothing.
    for (int bad : {-1, 6}) {
        // Each bad operator is tried as the first and as the second one; both are refused, and the
        // stored first operator is still OperatorLessThan.
        column->setCustomFilter(bad, L"1", OperatorEqual, nullptr, false);
        EXPECT_EQ(message(), "operator is out of range");
        column->setCustomFilter(OperatorEqual, L"1", bad, L"2", false);
        EXPECT_EQ(message(), "operator is out of range");
        EXPECT_TRUE(column->getCustomFilter(&op1, nullptr, nullptr, nullptr, nullptr));
        EXPECT_EQ(op1, OperatorLessThan);
    }
    // A first condition without a value: found, but nothing to compare with.
    column->setCustomFilter(OperatorEqual, nullptr, OperatorEqual, nullptr, false);
    // getCustomFilter returns false while the message stays "ok": the filter is there but has no
    // first value.
    EXPECT_FALSE(column->getCustomFilter(&op1, &v1, nullptr, nullptr, nullptr));
    EXPECT_EQ(message(), "ok");
}

TEST_P(ColumnOperations, EachSetterReplacesTheFilterOfTheColumn) {
    // Each step sets a different kind; the custom step passes operator 0 and a null value as its
    // second condition, so it has only one.
    const std::vector<std::pair<std::function<void()>, int>> steps = {
        {[&] { column->setTop10(5, true, false); }, FilterTop10},
        {[&] { column->addFilter(L"x"); }, FilterValue},
        {[&] { column->setCustomFilter(OperatorEqual, L"a", 0, nullptr, false); }, FilterCustom},
        {[&] { column->addFilter(L"y"); }, FilterValue},
        {[&] { column->setTop10(5, false, true); }, FilterTop10},
    };
    for (const auto& [step, type] : steps) {
        step();
        EXPECT_EQ(column->filterType(), type);
        const std::string saved = savedAutoFilter();
        // Each find gives a bool, so the sum counts how many of filters, top10 and customFilters
        // are in the saved text; exactly one shows that a setter of another kind replaced the
        // filter rather than adding to it.
        const int kinds = (saved.find("<filters") != std::string::npos) + (saved.find("<top10") != std::string::npos) +
                          (saved.find("<customFilters") != std::string::npos);
        EXPECT_EQ(kinds, 1) << saved;
    }
    // A value filter grows while it is there.
    column->addFilter(L"a");
    // The last step left a top10, so addFilter(L"a") starts a fresh value list and the size is 2,
    // with no x or y kept from earlier steps.
    column->addFilter(L"b");
    EXPECT_EQ(column->filterSize(), 2);
}

// Kinds our setters cannot make, written straight into the model, are still told apart by
// filterType: dynamic, color and icon filters, and an extLst as FilterExt.
TEST_P(ColumnOperations, FiltersOfOtherProgramsAreNamedByKind) {
    const struct {
        std::function<void(IFilterColumn*)> make;
        int type;
    } cases[] = {
        {[&](IFilterColumn*) {
             onDocument(sheet, [](auto& d) { d.get_autoFilter().get_filterColumn(0).get_dynamicFilter(); });
         },
         FilterDynamic},
        {[&](IFilterColumn*) {
             onDocument(sheet, [](auto& d) { d.get_autoFilter().get_filterColumn(0).get_colorFilter(); });
         },
         FilterColor},
        {[&](IFilterColumn*) {
             onDocument(sheet, [](auto& d) { d.get_autoFilter().get_filterColumn(0).get_iconFilter(); });
         },
         FilterIcon},
        {[&](IFilterColumn*) {
             onDocument(sheet, [](auto& d) { d.get_autoFilter().get_filterColumn(0).get_extLst(); });
         },
         FilterExt},
    };
    for (const auto& c : cases) {
        // clear removes the whole filterColumn element, and column(1) makes it again, so index 0
        // inside onDocument is colId 1.
        column->clear();
        filter->column(1);
        c.make(column);
        EXPECT_EQ(column->filterType(), c.type);
        EXPECT_EQ(message(), "ok");
        // Our setters put their own filter in place of it.
        column->setTop10(3, true, false);
        EXPECT_EQ(column->filterType(), FilterTop10);
        const std::string saved = savedAutoFilter();
        // After setTop10 no element of the other kinds may remain in the saved text.
        for (const char* other : {"dynamicFilter", "colorFilter", "iconFilter", "extLst"})
            EXPECT_EQ(saved.find(other), std::string::npos) << saved;
    }
}

TEST_P(ColumnOperations, HandlesOutliveTheirElements) {
    column->addFilter(L"East");
    column->clear();
    EXPECT_EQ(message(), "ok");
    // clear took away the filterColumn element, not only its filter; the saved autofilter keeps
    // only its ref.
    EXPECT_EQ(filter->columnSize(), 0);
    EXPECT_EQ(savedAutoFilter(), "<autoFilter ref=\"A1:D21\"/>");
    // After clear, and after the sheet's removeFilter took the whole element away.
    for (const std::function<void()>& remove : std::vector<std::function<void()>>{
             [&] { column->clear(); }, [&] { sheet->removeFilter(); }}) {
        // The first pass clears a column whose element is already gone; the second removes the
        // whole autoFilter element, the West column included. Either way the handle answers as an
        // empty column.
        remove();
        EXPECT_EQ(column->index(), 1);
        EXPECT_EQ(column->filterType(), FilterNotSet);
        EXPECT_EQ(column->filterSize(), 0);
        EXPECT_EQ(column->filter(0), nullptr);
        EXPECT_FALSE(column->getTop10(nullptr, nullptr, nullptr));
        EXPECT_FALSE(column->getCustomFilter(nullptr, nullptr, nullptr, nullptr, nullptr));
        // Clearing a column that has no element is accepted with "ok".
        column->clear();
        EXPECT_EQ(message(), "ok");
        // A setter starts the element again.
        column->addFilter(L"West");
        EXPECT_EQ(message(), "ok");
        EXPECT_EQ(column->filterSize(), 1);
        EXPECT_EQ(filter->columnByIndex(0), column);
    }
    // The autofilter object of the sheet outlives removeFilter as well.
    sheet->removeFilter();
    // After removeFilter the sheet returns the same filter object, which has no ref until setRef
    // is called again.
    EXPECT_EQ(sheet->autoFilter(), filter);
    EXPECT_FALSE(filter->getRef(nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(message(), "ref is not found");
    filter->setRef(0, 3, 0, 1);
    // With a new ref over columns 0..1, column(1) returns the original handle rather than a new
    // one.
    EXPECT_EQ(filter->column(1), column);
}

TEST_P(AutoFilterOperations, SortStateOfTheRowsBelowTheHeader) {
    // setSort needs a ref first; without one it is refused and getSort and getSortRange give
    // false.
    EXPECT_FALSE(filter->setSort(0, false));
    EXPECT_EQ(message(), "AutoFilter ref is not specified");
    int columnIndex = -1;
    bool descending = true;
    EXPECT_FALSE(filter->getSort(&columnIndex, &descending));
    EXPECT_FALSE(filter->getSortRange(nullptr, nullptr, nullptr, nullptr));
    filter->setRef(2, 52, 3, 6);
    // columnIndex counts from the ref's first column: the four columns D..G take 0..3, so -1 and 4
    // are refused.
    for (int bad : {-1, 4}) {
        EXPECT_FALSE(filter->setSort(bad, false));
        EXPECT_EQ(message(), "columnIndex is out of range");
    }
    EXPECT_TRUE(filter->setSort(2, true));
    EXPECT_EQ(message(), "ok");
    EXPECT_TRUE(filter->getSort(&columnIndex, &descending));
    EXPECT_EQ(columnIndex, 2);
    EXPECT_TRUE(descending);
    int r1 = -1, r2 = -1, c1 = -1, c2 = -1;
    // The sort range is the ref without its header row: ref D3:G53 gives rows 3..52, saved as
    // D4:G53.
    EXPECT_TRUE(filter->getSortRange(&r1, &r2, &c1, &c2));
    EXPECT_EQ(std::vector<int>({r1, r2, c1, c2}), std::vector<int>({3, 52, 3, 6}));
    // Index 2 within D..G is F, so the condition covers F4:F53; descending="1" appears because
    // descending was set.
    EXPECT_EQ(elementText(savedAutoFilter(), "sortState"),
              "<sortState ref=\"D4:G53\"><sortCondition descending=\"1\" ref=\"F4:F53\"/></sortState>");
    // A second setSort replaces the condition rather than adding one: column 0 gives D4:D53, with
    // no descending attribute.
    EXPECT_TRUE(filter->setSort(0, false));
    EXPECT_TRUE(filter->getSort(&columnIndex, &descending));
    EXPECT_EQ(columnIndex, 0);
    EXPECT_FALSE(descending);
    EXPECT_EQ(elementText(savedAutoFilter(), "sortState"),
              "<sortState ref=\"D4:G53\"><sortCondition ref=\"D4:D53\"/></sortState>");
}

// flavourName is passed as the name generator of the instances of each suite.
INSTANTIATE_TEST_SUITE_P(, AutoFilterOperations, ::testing::ValuesIn(kFlavours),
                         flavourName);
INSTANTIATE_TEST_SUITE_P(, ColumnOperations, ::testing::ValuesIn(kFlavours),
                         flavourName);

// The binary engine gives no autofilter object, null with "ok" rather than an error, and accepts
// applyFilter and removeFilter with "ok".
TEST(BinaryBookFilters, TheBinaryEngineHasNone) {
    Released<IBook> book(createBinaryBook());
    ISheet* sheet = book->addSheet(L"Sheet1", nullptr);
    // Four numeric cells give applyFilter rows it could hide; none of them is hidden afterwards
    // and no named range is added.
    for (int row = 0; row < 4; ++row) sheet->writeNum(row, 0, row, nullptr);
    EXPECT_EQ(sheet->autoFilter(), nullptr);
    EXPECT_EQ(std::string(book->errorMessage()), "ok");
    sheet->applyFilter();
    EXPECT_EQ(std::string(book->errorMessage()), "ok");
    sheet->removeFilter();
    EXPECT_EQ(std::string(book->errorMessage()), "ok");
    for (int row = 0; row < 4; ++row) EXPECT_FALSE(sheet->rowHidden(row));
    EXPECT_EQ(sheet->namedRangeSize(), 0);
}

}  // namespace
}  // namespace quire::test
