// Print areas, print titles and named ranges, the same through both engines: the binary
// engine keeps them as Lbl records, the Open XML one as definedName elements.
#include <set>
#include <string>

#include "book_fixture.h"

namespace quire {
namespace {

using SheetNames = SheetTest<BookTest>;

// Tells the engines apart by their create functions, for the few messages that differ.
bool isOpenXml(const Engine& engine) { return engine.create == kOpenXml.create; }

// Fields start at -1, so a bound the call under test did not fill stays visible as -1; operator==
// and operator<< let EXPECT_EQ compare and print whole rectangles.
struct Bounds {
    int rowFirst = -1, rowLast = -1, colFirst = -1, colLast = -1;
    bool operator==(const Bounds& o) const {
        return rowFirst == o.rowFirst && rowLast == o.rowLast && colFirst == o.colFirst && colLast == o.colLast;
    }
};

std::ostream& operator<<(std::ostream& out, const Bounds& b) {
    return out << b.rowFirst << "-" << b.rowLast << " x " << b.colFirst << "-" << b.colLast;
}

// The result of printArea is ignored; tests that need it call printArea directly.
Bounds printAreaOf(ISheet* sheet) {
    Bounds b;
    sheet->printArea(&b.rowFirst, &b.rowLast, &b.colFirst, &b.colLast);
    return b;
}

Bounds namedRangeOf(ISheet* sheet, const wchar_t* name, int scope) {
    Bounds b;
    sheet->getNamedRange(name, &b.rowFirst, &b.rowLast, &b.colFirst, &b.colLast, scope, nullptr);
    return b;
}

// With no print area, printArea fails with "not found"; setting one twice redefines it, and it is
// counted as the sheet's only named range.
TEST_P(SheetNames, PrintAreaIsSetReadAndCleared) {
    EXPECT_FALSE(sheet->printArea(nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(message(), "not found");
    sheet->setPrintArea(1, 4, 0, 2);
    EXPECT_EQ(message(), "ok");
    EXPECT_EQ(printAreaOf(sheet), (Bounds{1, 4, 0, 2}));
    sheet->setPrintArea(0, 9, 1, 1);  // redefined, not added
    EXPECT_EQ(printAreaOf(sheet), (Bounds{0, 9, 1, 1}));
    EXPECT_EQ(sheet->namedRangeSize(), 1);
    sheet->clearPrintArea();
    EXPECT_EQ(message(), "ok");
    EXPECT_FALSE(sheet->printArea(nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(message(), "not found");
}

TEST_P(SheetNames, PrintBoundsAreChecked) {
    // Each message names the bound and the valid range 0 to the engine's last row or column.
    const std::string last = std::to_string(engine().lastRow), lastCol = std::to_string(engine().lastCol);
    const struct {
        int rowFirst, rowLast, colFirst, colLast;
        std::string message;
    } cases[] = {
        {-1, 0, 0, 0, "firstRow must be in range 0-" + last},
        {0, engine().lastRow + 1, 0, 0, "lastRow must be in range 0-" + last},
        {0, 0, -1, 0, "firstCol must be in range 0-" + lastCol},
        {0, 0, 0, engine().lastCol + 1, "lastCol must be in range 0-" + lastCol},
    };
    for (const auto& c : cases) {
        sheet->setPrintArea(c.rowFirst, c.rowLast, c.colFirst, c.colLast);
        EXPECT_EQ(message(), c.message);
    }
    sheet->setPrintRepeatRows(0, engine().lastRow + 1);
    EXPECT_EQ(message(), "lastRow must be in range 0-" + last);
    sheet->setPrintRepeatCols(-1, 0);
    EXPECT_EQ(message(), "firstCol must be in range 0-" + lastCol);
    // None of the refused calls left a print area behind.
    EXPECT_FALSE(sheet->printArea(nullptr, nullptr, nullptr, nullptr));
}

// Repeat rows and repeat columns are set and read separately, and setting one keeps the other; for
// missing repeat columns the Open XML engine gives its own message.
TEST_P(SheetNames, PrintTitlesKeepTheOtherPart) {
    int first = -1, last = -1;
    EXPECT_FALSE(sheet->printRepeatRows(&first, &last));
    EXPECT_EQ(message(), "not found");
    sheet->setPrintRepeatRows(0, 1);
    EXPECT_TRUE(sheet->printRepeatRows(&first, &last));
    EXPECT_EQ(first, 0);
    EXPECT_EQ(last, 1);
    EXPECT_FALSE(sheet->printRepeatCols(&first, &last));
    EXPECT_EQ(message(), isOpenXml(engine()) ? "print repeat columns are not found" : "not found");
    sheet->setPrintRepeatCols(2, 3);
    sheet->setPrintRepeatRows(4, 6);  // the columns stay
    EXPECT_TRUE(sheet->printRepeatCols(&first, &last));
    EXPECT_EQ(first, 2);
    EXPECT_EQ(last, 3);
    EXPECT_TRUE(sheet->printRepeatRows(&first, &last));
    EXPECT_EQ(first, 4);
    EXPECT_EQ(last, 6);
    sheet->setPrintRepeatCols(0, 0);  // and the rows
    EXPECT_TRUE(sheet->printRepeatRows(&first, &last));
    EXPECT_EQ(first, 4);
    // clearPrintRepeats removes both, and each read then fails with "not found".
    sheet->clearPrintRepeats();
    EXPECT_EQ(message(), "ok");
    EXPECT_FALSE(sheet->printRepeatRows(&first, &last));
    EXPECT_FALSE(sheet->printRepeatCols(&first, &last));
    EXPECT_EQ(message(), "not found");
}

// A scope is ScopeWorkbook or a sheet index; Local is defined on sheet 1, the added sheet
// "Second".
TEST_P(SheetNames, NamedRangesWithTheirScopes) {
    addSheet(L"Second");
    EXPECT_TRUE(sheet->setNamedRange(L"Sales", 0, 9, 6, 7, ScopeWorkbook));
    EXPECT_TRUE(sheet->setNamedRange(L"Local", 2, 2, 1, 1, 1));
    EXPECT_EQ(namedRangeOf(sheet, L"Sales", ScopeWorkbook), (Bounds{0, 9, 6, 7}));
    // ScopeUndefined finds the workbook-scoped Sales too.
    EXPECT_EQ(namedRangeOf(sheet, L"Sales", ScopeUndefined), (Bounds{0, 9, 6, 7}));
    EXPECT_EQ(namedRangeOf(sheet, L"Local", 1), (Bounds{2, 2, 1, 1}));
    // Local exists only with scope 1, so asking with workbook scope or with scope 0 fails.
    EXPECT_FALSE(sheet->getNamedRange(L"Local", nullptr, nullptr, nullptr, nullptr, ScopeWorkbook, nullptr));
    const std::string notFound = isOpenXml(engine()) ? "named range not found" : "named range is not found";
    EXPECT_EQ(message(), notFound);
    EXPECT_FALSE(sheet->getNamedRange(L"Local", nullptr, nullptr, nullptr, nullptr, 0, nullptr));

    // Redefining a name changes its one definition.
    EXPECT_TRUE(sheet->setNamedRange(L"Sales", 1, 5, 0, 0, ScopeWorkbook));
    EXPECT_EQ(sheet->namedRangeSize(), 2);
    EXPECT_EQ(namedRangeOf(sheet, L"Sales", ScopeWorkbook), (Bounds{1, 5, 0, 0}));

    // The binary engine lists names as they were added, the Open XML one as the application
    // sorts them: by name.
    std::set<std::wstring> listed;
    // Each entry records name, scope and last row, and a set compares them regardless of order;
    // Sales shows workbook scope reported as -1 and its redefined last row 5.
    for (int i = 0; i < sheet->namedRangeSize(); ++i) {
        Bounds b;
        int scope = 0;
        bool hidden = true;
        const wchar_t* name = sheet->namedRange(i, &b.rowFirst, &b.rowLast, &b.colFirst, &b.colLast, &scope, &hidden);
        ASSERT_NE(name, nullptr) << message();
        EXPECT_FALSE(hidden);
        listed.insert(std::wstring(name) + L" " + std::to_wstring(scope) + L" " + std::to_wstring(b.rowLast));
    }
    EXPECT_EQ(listed, (std::set<std::wstring>{L"Local 1 2", L"Sales -1 5"}));
    // Only indexes 0 and 1 exist, so index 2 returns null.
    EXPECT_EQ(sheet->namedRange(2, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), nullptr);
    EXPECT_EQ(message(), "index is out of range");

    // A print area is listed by its name without prefix.
    sheet->setPrintArea(0, 1, 0, 1);
    EXPECT_EQ(sheet->namedRangeSize(), 3);
    // The print area is listed as "Print_Area" with its sheet's index 0 as scope.
    EXPECT_EQ(namedRangeOf(sheet, L"Print_Area", 0), (Bounds{0, 1, 0, 1}));

    EXPECT_TRUE(sheet->delNamedRange(L"Local", 1));
    EXPECT_FALSE(sheet->delNamedRange(L"Local", 1));
    EXPECT_EQ(message(), notFound);
    // Deleting the Print_Area name removes the print area itself.
    EXPECT_TRUE(sheet->delNamedRange(L"Print_Area", 0));
    EXPECT_FALSE(sheet->printArea(nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(sheet->namedRangeSize(), 1);
}

// Each bad name or scope is refused with its own message, and nothing is added.
TEST_P(SheetNames, BadNamesAndScopes) {
    const struct {
        const wchar_t* name;
        int scope;
        const char* message;
    } cases[] = {
        {L"two words", ScopeWorkbook, "space symbol isn't allowed"},
        {L"", ScopeWorkbook, "incorrect name"},
        {nullptr, ScopeWorkbook, "incorrect name"},
        {L"Far", 5, "scope is out of range"},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(sheet->setNamedRange(c.name, 0, 0, 0, 0, c.scope));
        EXPECT_EQ(message(), c.message);
    }
    EXPECT_FALSE(sheet->setNamedRange(L"Big", 0, engine().lastRow + 1, 0, 0, ScopeWorkbook));
    EXPECT_EQ(message(), engine().rowRange);
    EXPECT_EQ(sheet->namedRangeSize(), 0);
}

// Names stay with their sheet and its cells when sheets are inserted, moved and deleted.
TEST_P(SheetNames, NamesFollowTheirSheet) {
    // Scopes are sheet indexes, so after each sheet change the checks ask with the index the sheet
    // has then.
    ISheet* second = addSheet(L"Second");
    second->setNamedRange(L"Local", 3, 4, 1, 2, 1);
    second->setPrintArea(0, 5, 0, 3);
    second->setPrintRepeatRows(0, 0);
    sheet->setNamedRange(L"Global", 1, 1, 1, 1, ScopeWorkbook);

    // Inserting "First" at 0 pushes "Second" to index 2, where Local is now found with scope 2.
    ASSERT_NE(book->insertSheet(0, L"First", nullptr), nullptr) << message();
    EXPECT_EQ(namedRangeOf(second, L"Local", 2), (Bounds{3, 4, 1, 2}));
    EXPECT_EQ(printAreaOf(second), (Bounds{0, 5, 0, 3}));
    EXPECT_EQ(namedRangeOf(sheet, L"Global", ScopeWorkbook), (Bounds{1, 1, 1, 1}));

    // Moving index 2 to 0 puts "Second" first, so Local is found with scope 0, and its print area
    // and repeat rows come along.
    ASSERT_TRUE(book->moveSheet(2, 0)) << message();
    second = book->getSheet(0);
    EXPECT_EQ(namedRangeOf(second, L"Local", 0), (Bounds{3, 4, 1, 2}));
    EXPECT_EQ(printAreaOf(second), (Bounds{0, 5, 0, 3}));
    int first = -1, last = -1;
    EXPECT_TRUE(second->printRepeatRows(&first, &last));

    // After the move index 1 is "First"; deleting it leaves "Second" at 0 and the original sheet
    // at 1, which still holds Global.
    ASSERT_TRUE(book->delSheet(1)) << message();  // "First"
    second = book->getSheet(0);
    EXPECT_EQ(namedRangeOf(second, L"Local", 0), (Bounds{3, 4, 1, 2}));
    EXPECT_EQ(printAreaOf(second), (Bounds{0, 5, 0, 3}));
    EXPECT_EQ(namedRangeOf(book->getSheet(1), L"Global", ScopeWorkbook), (Bounds{1, 1, 1, 1}));
}

TEST_P(SheetNames, RenamingASheetKeepsItsNames) {
    sheet->setNamedRange(L"Sales", 0, 9, 6, 7, ScopeWorkbook);
    sheet->setPrintArea(0, 3, 0, 3);
    // The new name contains a space, yet both names are still found afterwards.
    sheet->setName(L"My Sheet");
    EXPECT_EQ(sheet->namedRangeSize(), 2);
    EXPECT_EQ(namedRangeOf(sheet, L"Sales", ScopeWorkbook), (Bounds{0, 9, 6, 7}));
    EXPECT_EQ(printAreaOf(sheet), (Bounds{0, 3, 0, 3}));
}

// Runs each TEST_P above once per engine.
INSTANTIATE_TEST_SUITE_P(, SheetNames, ::testing::Values(kBinary, kOpenXml), engineName);

}  // namespace
}  // namespace quire
