// The comparison with the application's files, on itself and on what Open XML sheets already
// write: a file equals itself and differs from a file of another feature; sheet states, merged
// ranges and row heights built through our interface equal the application's.
#include <gtest/gtest.h>

#include <functional>

#include "api/book_factory.h"
#include "application_files.h"
#include "corpus.h"
#include "released.h"

namespace quire::test {
namespace {

TEST(ApplicationFiles, AFileEqualsItselfAndNotAnotherFeature) {
    const std::string panes = applicationFile("panes01.xlsx");
    const std::string landscape = applicationFile("landscape01.xlsx");
    if (panes.empty() || landscape.empty()) GTEST_SKIP() << "no application files or no python3-lxml";
    EXPECT_EQ(compareWithApplication(panes, panes, {"sheetViews", "pageSetup", "workbook:definedNames"}), "");
    EXPECT_NE(compareWithApplication(landscape, panes, {"sheetViews"}), "");
    EXPECT_NE(compareWithApplication(landscape, panes, {"pageSetup -@r:id"}), "");
}

struct SameAsApplication {
    const char* file;
    std::function<void(IBook&)> build;
    std::vector<std::string> parts;
};

void PrintTo(const SameAsApplication& c, std::ostream* out) { *out << c.file; }

void threeSheetsOneHidden(IBook& book, int state) {
    book.addSheet(L"Sheet1", nullptr);
    book.addSheet(L"Sheet2", nullptr)->setHidden(state);
    book.addSheet(L"Sheet3", nullptr);
}

const SameAsApplication kCases[] = {
    {"hide01.xlsx", [](IBook& book) { threeSheetsOneHidden(book, 1); }, {"workbook:sheets"}},
    {"hide02.xlsx", [](IBook& book) { threeSheetsOneHidden(book, 2); }, {"workbook:sheets"}},
    {"merge_range01.xlsx",
     [](IBook& book) {
         ISheet* sheet = book.addSheet(L"Sheet1", nullptr);
         sheet->writeStr(1, 1, L"Foo", nullptr, 0);
         sheet->setMerge(1, 1, 1, 3);
     },
     {"mergeCells"}},
    // Row heights in points; the application's spans only hint at the cells of a row.
    {"set_row01.xlsx",
     [](IBook& book) {
         ISheet* sheet = book.addSheet(L"Sheet1", nullptr);
         const int rows[] = {0, 1, 2, 3, 11, 12, 13, 14, 18, 20, 21};
         const double heights[] = {0.75, 1.5, 2.25, 3, 9, 9.75, 10.5, 11.25, 14.25, 15.75, 16.5};
         for (int i = 0; i < 11; ++i) sheet->setRow(rows[i], heights[i], nullptr, false);
     },
     {"sheetData -@spans"}},
};

class SameAsApplicationFile : public testing::TestWithParam<SameAsApplication> {};

TEST_P(SameAsApplicationFile, BuiltThroughTheInterface) {
    const SameAsApplication& c = GetParam();
    const std::string theirs = applicationFile(c.file);
    if (theirs.empty()) GTEST_SKIP() << "no application files or no python3-lxml";
    Released<IBook> book(createXmlBook());
    c.build(*book);
    const std::string ours = savedForComparison(*book);
    ASSERT_FALSE(ours.empty()) << book->errorMessage();
    EXPECT_EQ(compareWithApplication(ours, theirs, c.parts), "");
}

INSTANTIATE_TEST_SUITE_P(Sheets, SameAsApplicationFile, testing::ValuesIn(kCases));

}  // namespace
}  // namespace quire::test
