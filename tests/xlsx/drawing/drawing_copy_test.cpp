// A copied sheet keeps its drawing: within the book the pictures are shared, from another book
// they are added to this one; charts and their user shapes are copied under new names.
#include <gtest/gtest.h>

#include <string>

#include "api/book_factory.h"
#include "api/enums.h"
#include "corpus.h"
#include "drawing_samples.h"
#include "released.h"

namespace quire::test {
namespace {

using BookPtr = Released<IBook>;

int placedCount(ISheet& sheet) { return sheet.pictureSize(); }

TEST(CopiedDrawings, ACopyWithinTheBookHasItsOwnDrawingOverTheSamePictures) {
    BookPtr book(createXmlBook());
    ISheet* source = book->addSheet(L"Source", nullptr);
    const std::string png = pngImage(40, 30);
    const int id = book->addPicture2(png.data(), static_cast<unsigned>(png.size()));
    // Both placements use the one picture, at scale 1.0 and 2.0.
    source->setPicture(1, 1, id, 1.0, 0, 0, 1);
    source->setPicture(6, 2, id, 2.0, 0, 0, 1);
    // Passing the source sheet makes addSheet copy it, drawing included.
    ISheet* copy = book->addSheet(L"Copy", source);
    ASSERT_NE(copy, nullptr) << book->errorMessage();
    ASSERT_EQ(placedCount(*copy), 2);
    int row = 0, col = 0, width = 0;
    // Index 1 is the second placement: row 6, and 80 pixels wide, the 40-pixel picture at scale
    // 2.0.
    EXPECT_EQ(copy->getPicture(1, &row, &col, nullptr, nullptr, &width, nullptr, nullptr, nullptr, 0), id);
    EXPECT_EQ(row, 6);
    EXPECT_EQ(width, 80);
    // Placing on the copy leaves the source alone.
    copy->setPicture(20, 0, id, 1.0, 0, 0, 1);
    EXPECT_EQ(placedCount(*copy), 3);
    EXPECT_EQ(placedCount(*source), 2);
    // There is still one book picture: the copy refers to the same id.
    EXPECT_EQ(book->pictureSize(), 1);
    const std::string path = savedBook(*book, "copy.xlsx");
    const std::string names = entryNames(path);
    // Two drawing parts but one media part: each sheet has its own drawing, and both drawings
    // point at image1.png.
    EXPECT_EQ(occurrences(names, "xl/drawings/drawing"), 2) << names;
    EXPECT_EQ(occurrences(names, "xl/media/"), 1) << names;
    EXPECT_NE(entryOf(path, "xl/worksheets/_rels/sheet2.xml.rels").find("../drawings/drawing2.xml"),
              std::string::npos);
    EXPECT_NE(entryOf(path, "xl/drawings/_rels/drawing2.xml.rels").find("../media/image1.png"), std::string::npos);
}

TEST(CopiedDrawings, ACopyFromAnotherBookBringsItsPictures) {
    BookPtr from(createXmlBook());
    ISheet* source = from->addSheet(L"Source", nullptr);
    const std::string gif = gifImage(12, 9);
    // The gif is id 0 in the source book.
    source->setPicture(2, 2, from->addPicture2(gif.data(), static_cast<unsigned>(gif.size())), 1.0, 0, 0, 1);
    BookPtr to(createXmlBook());
    to->addSheet(L"First", nullptr);
    const std::string png = pngImage(5, 5);
    // The target book already holds a png as id 0, so the copied gif must be added as id 1.
    to->addPicture2(png.data(), static_cast<unsigned>(png.size()));
    ISheet* copy = to->addSheet(L"Copy", source);
    ASSERT_NE(copy, nullptr) << to->errorMessage();
    ASSERT_EQ(to->pictureSize(), 2);
    ASSERT_EQ(placedCount(*copy), 1);
    // The copied placement must refer to the new id 1, not to the source's id 0.
    EXPECT_EQ(copy->getPicture(0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0), 1);
    const char* data = nullptr;
    unsigned size = 0;
    EXPECT_EQ(to->getPicture(1, &data, &size), PictureTypeGIF);
    EXPECT_EQ(std::string(data, size), gif);
    const std::string path = savedBook(*to, "other.xlsx");
    // The gif is saved as image1.gif: it is the book's first gif, although it is its second
    // picture.
    EXPECT_EQ(entryOf(path, "xl/media/image1.gif"), gif);
    BookPtr loaded(createXmlBook());
    ASSERT_TRUE(loaded->load(std::wstring(path.begin(), path.end()).c_str(), nullptr));
    // Sheet 1 is Copy, which follows First.
    EXPECT_EQ(loaded->getSheet(1)->pictureSize(), 1);
}

// The application's file with a chart: the copy's drawing leads to a copy of the chart, which
// keeps its own relationships; a chart's user shapes part goes with it.
TEST(CopiedDrawings, ChartsAndTheirUserShapesAreCopiedUnderNewNames) {
    const std::string dir = corpusDir();
    if (dir.empty()) GTEST_SKIP() << "the shared corpus is not present";
    const std::string file = dir + "/xw/object_position04.xlsx";
    BookPtr from(createXmlBook());
    ASSERT_TRUE(from->load(std::wstring(file.begin(), file.end()).c_str(), nullptr)) << from->errorMessage();
    // The test makes two passes. The first copies the sheet into the loaded book itself. The
    // second, with target null, copies it into a fresh book.
    for (IBook* target : {from.get(), static_cast<IBook*>(nullptr)}) {
        // In the second pass other owns the fresh book. In the first pass it holds null, and from
        // keeps ownership of the loaded book.
        BookPtr other(target ? nullptr : createXmlBook());
        IBook& book = target ? *target : *other;
        ISheet* copy = book.addSheet(L"Copy", from->getSheet(0));
        ASSERT_NE(copy, nullptr) << book.errorMessage();
        const std::string path = savedBook(book, "charts.xlsx");
        const std::string names = entryNames(path);
        // In the loaded book the copy's chart follows the existing chart1, so it is chart2 in
        // drawing2. In the fresh book it is the only chart and drawing, so both keep number 1.
        const std::string copiedChart = target ? "xl/charts/chart2.xml" : "xl/charts/chart1.xml";
        // The copied chart's XML must equal the source chart's byte for byte.
        EXPECT_EQ(entryOf(path, copiedChart), entryOf(file, "xl/charts/chart1.xml")) << names;
        const std::string drawingName = target ? "drawing2.xml" : "drawing1.xml";
        const std::string rels = entryOf(path, "xl/drawings/_rels/" + drawingName + ".rels");
        // substr(10) strips "xl/charts/", leaving for example "chart2.xml" as the relationship
        // target.
        EXPECT_NE(rels.find("Target=\"../charts/" + copiedChart.substr(10) + "\""), std::string::npos) << rels;
        // The new chart part must also be declared in the content types.
        EXPECT_NE(entryOf(path, "[Content_Types].xml").find("PartName=\"/" + copiedChart + "\""), std::string::npos);
    }
}

TEST(CopiedDrawings, UserShapesOfAChartGoWithIt) {
    const std::string dir = corpusDir();
    if (dir.empty()) GTEST_SKIP() << "the shared corpus is not present";
    // A file of the corpus whose chart has user shapes.
    std::string file;
    // The test uses the first good package that has chart relationships and a chartshapes content
    // type.
    for (const CorpusFile& candidate : corpusFiles({".xlsx"})) {
        if (!candidate.ok) continue;
        const std::string names = entryNames(candidate.path);
        if (names.find("xl/charts/_rels/") == std::string::npos) continue;
        const std::string types = entryOf(candidate.path, "[Content_Types].xml");
        if (types.find("drawingml.chartshapes+xml") == std::string::npos) continue;
        file = candidate.path;
        break;
    }
    if (file.empty()) GTEST_SKIP() << "no corpus file with chart user shapes";
    BookPtr book(createXmlBook());
    ASSERT_TRUE(book->load(std::wstring(file.begin(), file.end()).c_str(), nullptr)) << book->errorMessage();
    const std::string before = savedBook(*book, "before.xlsx");
    int copied = 0;
    // count is read once, so sheets added inside the loop are not copied in turn.
    for (int i = 0, count = book->sheetCount(); i < count; ++i) {
        // Only worksheets are copied.
        if (book->sheetType(i) != SheetTypeSheet) continue;
        // A copy that addSheet refuses is simply not counted.
        if (book->addSheet((L"Copy" + std::to_wstring(i)).c_str(), book->getSheet(i))) ++copied;
    }
    ASSERT_GT(copied, 0) << book->errorMessage();
    const std::string after = savedBook(*book, "after.xlsx");
    const std::string types = entryOf(after, "[Content_Types].xml");
    // More chartshapes content types after copying shows that the user shapes parts went with the
    // copied charts.
    EXPECT_GT(occurrences(types, "drawingml.chartshapes+xml"),
              occurrences(entryOf(before, "[Content_Types].xml"), "drawingml.chartshapes+xml"))
        << file;
}

}  // namespace
}  // namespace quire::test
