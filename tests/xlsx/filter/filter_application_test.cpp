// Autofilters built and applied through our interface, compared with the same sheets saved by
// the spreadsheet application itself (the xw autofilter files): the autoFilter element, the
// sheet's filter mode, the rows hidden and the _FilterDatabase name.
//
// Normalisation (compare_settings.py): attribute order, prefixes and flavour namespaces,
// spelling of numbers and booleans, attributes left at their schema default; rows are
// compared by their number and flags with their cells and the `spans` hint left out. The
// application's file lists its cells in NAME.xlsx.cells; we write the same cells first.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "api/book_factory.h"
#include "application_files.h"
#include "cell_dump.h"
#include "corpus.h"
#include "released.h"

namespace quire::test {
namespace {

std::wstring wide(const std::string& utf8) {
    std::wstring out;
    for (std::size_t i = 0; i < utf8.size();) {
        const unsigned char c = static_cast<unsigned char>(utf8[i]);
        const int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
        unsigned long code = extra ? c & (0x3F >> extra) : c;
        for (int k = 1; k <= extra && i + k < utf8.size(); ++k) code = (code << 6) | (utf8[i + k] & 0x3F);
        out += static_cast<wchar_t>(code);
        i += static_cast<std::size_t>(extra) + 1;
    }
    return out;
}

// The sheets and cells of the application's file, from its cell dump.
void addSheetsAndCells(IBook& book, const std::string& applicationPath) {
    const CellDump dump = parseCellDump(readFile(applicationPath + ".cells"));
    for (const std::string& name : dump.sheets) book.addSheet(wide(name).c_str(), nullptr);
    for (const auto& [where, cell] : dump.cells) {
        const auto& [sheetIndex, row, col] = where;
        ISheet* sheet = book.getSheet(sheetIndex);
        if (cell.kind == 'N') sheet->writeNum(row, col, std::stod(cell.value), nullptr);
        else if (cell.kind == 'S') sheet->writeStr(row, col, wide(cell.value).c_str(), nullptr, 2);
        else if (cell.kind == 'B') sheet->writeBool(row, col, cell.value == "1", nullptr, -1);
    }
}

struct SameAsApplication {
    const char* file;
    int rowFirst, rowLast, colFirst, colLast;
    std::function<void(IAutoFilter&)> columns;
};

void PrintTo(const SameAsApplication& c, std::ostream* out) { *out << c.file; }

std::function<void(IAutoFilter&)> firstColumn(std::vector<const wchar_t*> values) {
    return [values](IAutoFilter& filter) {
        for (const wchar_t* value : values) filter.column(0)->addFilter(value);
    };
}

const SameAsApplication kCases[] = {
    {"autofilter01.xlsx", 0, 50, 0, 3, [](IAutoFilter&) {}},
    {"autofilter02.xlsx", 0, 50, 0, 3, firstColumn({L"East"})},
    {"autofilter03.xlsx", 0, 50, 0, 3, firstColumn({L"East", L"South"})},
    {"autofilter05.xlsx", 0, 50, 0, 3, firstColumn({L""})},
    {"autofilter07.xlsx", 2, 52, 3, 6, firstColumn({L"East"})},
    {"autofilter08.xlsx", 0, 50, 0, 3, firstColumn({L"", L"North"})},
    {"autofilter09.xlsx", 0, 50, 0, 3, firstColumn({L"East", L"North", L"South"})},
};

class FilterSameAsApplication : public testing::TestWithParam<SameAsApplication> {};

TEST_P(FilterSameAsApplication, BuiltAndApplied) {
    const SameAsApplication& c = GetParam();
    const std::string theirs = applicationFile(c.file);
    if (theirs.empty()) GTEST_SKIP() << "no application files or no python3-lxml";
    Released<IBook> book(createXmlBook());
    addSheetsAndCells(*book, theirs);
    ISheet* sheet = book->getSheet(0);
    ASSERT_NE(sheet, nullptr);
    IAutoFilter* filter = sheet->autoFilter();
    ASSERT_NE(filter, nullptr);
    filter->setRef(c.rowFirst, c.rowLast, c.colFirst, c.colLast);
    c.columns(*filter);
    sheet->applyFilter();
    ASSERT_EQ(std::string(book->errorMessage()), "ok");
    const std::string ours = savedForComparison(*book);
    ASSERT_FALSE(ours.empty()) << book->errorMessage();
    EXPECT_EQ(compareWithApplication(ours, theirs,
                                     {"autoFilter", "sheetPr", "sheetData -c -@spans", "workbook:definedNames"}),
              "");
}

INSTANTIATE_TEST_SUITE_P(Autofilter, FilterSameAsApplication, testing::ValuesIn(kCases));

// The comparison sees what differs: a filter value, a hidden row, the missing name.
TEST(FilterComparison, SeesAWrongValueRowAndName) {
    const std::string theirs = applicationFile("autofilter02.xlsx");
    if (theirs.empty()) GTEST_SKIP() << "no application files or no python3-lxml";
    const std::function<void(ISheet&)> mistakes[] = {
        [](ISheet& sheet) {
            sheet.autoFilter()->column(0)->addFilter(L"West");
            sheet.applyFilter();
        },
        [](ISheet& sheet) {
            sheet.autoFilter()->column(0)->addFilter(L"East");
            sheet.applyFilter();
            sheet.setRowHidden(2, true);
        },
        [](ISheet& sheet) {
            sheet.autoFilter()->column(0)->addFilter(L"East");
            sheet.applyFilter();
            sheet.delNamedRange(L"_FilterDatabase", 0);
        },
    };
    for (const auto& mistake : mistakes) {
        Released<IBook> book(createXmlBook());
        addSheetsAndCells(*book, theirs);
        book->getSheet(0)->autoFilter()->setRef(0, 50, 0, 3);
        mistake(*book->getSheet(0));
        const std::string ours = savedForComparison(*book);
        EXPECT_NE(compareWithApplication(ours, theirs,
                                         {"autoFilter", "sheetData -c -@spans", "workbook:definedNames"}),
                  "");
    }
}

}  // namespace
}  // namespace quire::test
