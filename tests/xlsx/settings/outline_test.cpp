// Outline groups of Open XML sheets: the outline levels, hidden and collapsed flags of rows and
// columns and the sheet's deepest levels, as written, and the groups of a loaded sheet.
#include <gtest/gtest.h>

#include <string>

#include "api/book_factory.h"
#include "released.h"
#include "view_print_support.h"

namespace quire::test {
namespace {

using BookPtr = Released<IBook>;

struct Outline : ::testing::Test {
    void SetUp() override { sheet = book->addSheet(L"Sheet1", nullptr); }
    std::string message() const { return book->errorMessage(); }
    std::string saved() { return worksheetXml(saveInTemp(*book, "outline.xlsx")); }

    BookPtr book{createXmlBook()};
    ISheet* sheet = nullptr;
};

// The attributes of row r (1-based) as written.
Attributes rowAttributes(const std::string& xml, int r) {
    const std::string start = "<row r=\"" + std::to_string(r) + "\"";
    const auto at = xml.find(start);
    if (at == std::string::npos) return {{"-", "missing"}};
    return attributesOf(xml.substr(at), "row");
}

TEST_F(Outline, NestedRowGroupsDeepenTheLevelsAndCollapseAsTheApplicationWrites) {
    // The groups of the application's collapsed example: two inner groups inside an outer one.
    EXPECT_TRUE(sheet->groupRows(1, 4, false));
    EXPECT_TRUE(sheet->groupRows(6, 9, false));
    EXPECT_TRUE(sheet->groupRows(1, 10, true));
    const std::string xml = saved();
    EXPECT_EQ(rowAttributes(xml, 2), (Attributes{{"r", "2"}, {"hidden", "1"}, {"outlineLevel", "2"}}));
    EXPECT_EQ(rowAttributes(xml, 6), (Attributes{{"r", "6"}, {"hidden", "1"}, {"outlineLevel", "1"}}));
    EXPECT_EQ(rowAttributes(xml, 12), (Attributes{{"r", "12"}, {"collapsed", "1"}}));
    EXPECT_EQ(rowAttributes(xml, 1), (Attributes{{"-", "missing"}}));
    EXPECT_EQ(attributesOf(xml, "sheetFormatPr"), (Attributes{{"defaultRowHeight", "15"}, {"outlineLevelRow", "2"}}));
}

TEST_F(Outline, ASummaryAboveTakesTheCollapsedButton) {
    sheet->setGroupSummaryBelow(false);
    EXPECT_TRUE(sheet->groupRows(3, 5, true));
    const std::string xml = saved();
    EXPECT_EQ(rowAttributes(xml, 3), (Attributes{{"r", "3"}, {"collapsed", "1"}}));
    EXPECT_EQ(rowAttributes(xml, 7), (Attributes{{"-", "missing"}}));
    // At the top of the sheet there is no row above to take it.
    EXPECT_TRUE(sheet->groupRows(0, 0, true));
    EXPECT_EQ(message(), "ok");
}

TEST_F(Outline, ColumnGroupsCutColumnRangesAndKeepTheirWidths) {
    EXPECT_TRUE(sheet->setCol(0, 5, 12.5, nullptr, false));
    EXPECT_TRUE(sheet->groupCols(2, 7, true));
    const std::string xml = saved();
    const auto at = xml.find("<cols>");
    ASSERT_NE(at, std::string::npos) << xml;
    const std::string cols = xml.substr(at, xml.find("</cols>") - at);
    EXPECT_NE(cols.find("<col min=\"1\" max=\"2\" width=\"12.5\" customWidth=\"1\"/>"
                        "<col min=\"3\" max=\"6\" width=\"12.5\" hidden=\"1\" customWidth=\"1\" outlineLevel=\"1\"/>"),
              std::string::npos)
        << cols;
    // Columns that had no element get one as wide as the sheet's default column.
    EXPECT_NE(cols.find("<col min=\"7\" max=\"8\" width=\""), std::string::npos) << cols;
    EXPECT_NE(cols.find("hidden=\"1\" outlineLevel=\"1\"/><col min=\"9\" max=\"9\" width=\""), std::string::npos)
        << cols;
    EXPECT_NE(cols.find("collapsed=\"1\"/>"), std::string::npos) << cols;
    EXPECT_EQ(attributesOf(xml, "sheetFormatPr")["outlineLevelCol"], "1");
    EXPECT_DOUBLE_EQ(sheet->colWidth(3), sheet->colWidth(0));
    EXPECT_TRUE(sheet->colHidden(7));
    EXPECT_FALSE(sheet->colHidden(8));
    EXPECT_EQ(sheet->colWidthPx(7), sheet->colWidthPx(100));
}

TEST_F(Outline, RangesMustBeInOrderAndNest) {
    struct Case {
        bool rows;
        int first, last;
        const char* message;
    } const cases[] = {
        {true, 5, 4, "must be rowFirst <= rowLast"},
        {false, 9, 2, "must be colFirst <= colLast"},
        {true, 0, 1048576, "row must be in range 0-1048575"},
        {false, -1, 3, "col must be in range 0-16383"},
        {true, 2, 6, "ok"},
        {true, 4, 9, "detect overlap"},  // crosses the end of 2..6
        {true, 0, 3, "detect overlap"},  // crosses its start
        {true, 2, 6, "ok"},              // the same range again nests
        {true, 7, 9, "ok"},              // next to it
        {true, 5, 8, "detect overlap"},  // crosses both
        {true, 2, 9, "ok"},              // adjacent groups of one level are one run, 2..9
        {true, 0, 12, "ok"},             // around all of them
        {false, 3, 3, "ok"},
        {false, 2, 4, "ok"},
        {false, 3, 5, "detect overlap"},
    };
    for (const auto& c : cases) {
        const bool done = c.rows ? sheet->groupRows(c.first, c.last, false) : sheet->groupCols(c.first, c.last, false);
        EXPECT_EQ(message(), c.message) << c.first << ".." << c.last;
        EXPECT_EQ(done, std::string(c.message) == "ok");
    }
}

// A loaded sheet's groups are its outline levels.
TEST(LoadedOutline, GroupsOfTheFileRefuseACrossingGroup) {
    BookPtr source(createXmlBook());
    source->addSheet(L"Sheet1", nullptr);
    const std::string path = saveInTemp(*source, "plain.xlsx");
    std::string rows;
    for (int r = 2; r <= 5; ++r) rows += "<row r=\"" + std::to_string(r) + "\" outlineLevel=\"1\"/>";
    const std::string bytes = withWorksheet(
        path,
        "<?xml version=\"1.0\"?><worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
        "<sheetFormatPr defaultRowHeight=\"15\" outlineLevelRow=\"1\" outlineLevelCol=\"1\"/>"
        "<cols><col min=\"2\" max=\"3\" width=\"9\" outlineLevel=\"1\"/></cols><sheetData>" +
            rows + "</sheetData></worksheet>");
    BookPtr book(createXmlBook());
    ASSERT_TRUE(book->loadRaw(bytes.data(), static_cast<unsigned>(bytes.size()), -1, -1, -1)) << book->errorMessage();
    ISheet* sheet = book->getSheet(0);
    EXPECT_FALSE(sheet->groupRows(4, 8, false));
    EXPECT_EQ(std::string(book->errorMessage()), "detect overlap");
    EXPECT_FALSE(sheet->groupCols(0, 1, false));
    EXPECT_TRUE(sheet->groupRows(2, 3, false));
    EXPECT_TRUE(sheet->groupCols(1, 2, false));
    const std::string xml = worksheetXml(saveInTemp(*book, "regrouped.xlsx"));
    EXPECT_EQ(attributesOf(xml, "sheetFormatPr"),
              (Attributes{{"defaultRowHeight", "15"}, {"outlineLevelRow", "2"}, {"outlineLevelCol", "2"}}));
}

}  // namespace
}  // namespace quire::test
