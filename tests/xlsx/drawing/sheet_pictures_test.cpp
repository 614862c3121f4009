// Pictures placed on Open XML sheets: the drawing part and its relationships, the anchors'
// cells and offsets, the warnings and failures, reading the anchors back.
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

// The text of an anchor's from or to marker. Offsets are given in EMUs, at 9525 a pixel in these
// tests, so 10 pixels are 95250.
std::string markerText(int col, long long colOff, int row, long long rowOff) {
    return "<xdr:col>" + std::to_string(col) + "</xdr:col><xdr:colOff>" + std::to_string(colOff) +
           "</xdr:colOff><xdr:row>" + std::to_string(row) + "</xdr:row><xdr:rowOff>" + std::to_string(rowOff) +
           "</xdr:rowOff>";
}

// What getPicture reports for one placed picture, in the order of its out-parameters.
struct Placed {
    int id, rowTop, colLeft, rowBottom, colRight, width, height, offsetX, offsetY;
};

// getPicture returns the picture id, or -1 when it fails, and fills in the rest.
Placed placed(ISheet& sheet, int index) {
    Placed p{};
    p.id = sheet.getPicture(index, &p.rowTop, &p.colLeft, &p.rowBottom, &p.colRight, &p.width, &p.height, &p.offsetX,
                            &p.offsetY, 0);
    return p;
}

// A new book with one sheet, columns of 64 pixels, rows of 20, and a 100 by 50 PNG added as
// picture 0; the pixel arithmetic of each test rests on these sizes.
class SheetPictures : public ::testing::Test {
protected:
    void SetUp() override {
        book_.reset(createXmlBook());
        sheet_ = book_->addSheet(L"Sheet1", nullptr);
        // Columns of 64 pixels (width 9.140625 with a digit width of 7) and rows of 20.
        if (!useDigitWidthSeven(*book_)) GTEST_SKIP() << "no font of digit width 7 (Liberation Sans) installed";
        // Columns 0 to 100 get this width, which covers every column the anchors here reach.
        sheet_->setCol(0, 100, 9.140625, nullptr, false);
        picture_ = book_->addPicture2(png_.data(), static_cast<unsigned>(png_.size()));
        ASSERT_EQ(picture_, 0) << book_->errorMessage();
        ASSERT_EQ(sheet_->colWidthPx(3), 64);
        ASSERT_EQ(sheet_->rowHeightPx(3), 20);
    }
    // Member initialisers run before SetUp, so the PNG exists by the time it is added.
    const std::string png_ = pngImage(100, 50);
    BookPtr book_;
    ISheet* sheet_ = nullptr;
    int picture_ = -1;
};

TEST_F(SheetPictures, TenPixelsIntoColumnBAndTwoHundredWideEndsInColumnE) {
    // Row 2, column 1, 200 by 30 pixels, offsets 10 and 5, and position 1, which is written as
    // editAs oneCell.
    sheet_->setPicture2(2, 1, picture_, 200, 30, 10, 5, 1);
    EXPECT_STREQ(book_->errorMessage(), "ok");
    const std::string path = savedBook(*book_, "example.xlsx");
    const std::string drawing = entryOf(path, "xl/drawings/drawing1.xml");
    // 10 + 200 = 210: B (64), C (64) and D (64) are passed, 18 pixels into E remain; rows:
    // 5 + 30 = 35: row 3 (20) is passed, 15 pixels into row 4 remain.
    EXPECT_NE(drawing.find("<xdr:from>" + markerText(1, 10 * 9525, 2, 5 * 9525) + "</xdr:from>"), std::string::npos)
        << drawing;
    EXPECT_NE(drawing.find("<xdr:to>" + markerText(4, 18 * 9525, 3, 15 * 9525) + "</xdr:to>"), std::string::npos)
        << drawing;
    EXPECT_NE(drawing.find("editAs=\"oneCell\""), std::string::npos);
    // Each value is pixels times 9525: 74 gives 704850, 45 gives 428625, 200 gives 1905000 and 30
    // gives 285750.
    EXPECT_NE(drawing.find("<a:off x=\"704850\" y=\"428625\"/><a:ext cx=\"1905000\" cy=\"285750\"/>"),
              std::string::npos)
        << drawing;  // (64 + 10) and (40 + 5) pixels from the sheet's corner
    // Reading back gives the end cells of the to marker, and the size and offsets as placed.
    const Placed p = placed(*sheet_, 0);
    EXPECT_EQ(p.id, picture_);
    EXPECT_EQ(p.rowTop, 2);
    EXPECT_EQ(p.colLeft, 1);
    EXPECT_EQ(p.rowBottom, 3);
    EXPECT_EQ(p.colRight, 4);
    EXPECT_EQ(p.width, 200);
    EXPECT_EQ(p.height, 30);
    EXPECT_EQ(p.offsetX, 10);
    EXPECT_EQ(p.offsetY, 5);
}

// Position 0 writes no editAs and position 2 writes absolute; the second placement, at scale 0.5,
// is 50 by 25.
TEST_F(SheetPictures, TwoPicturesMakeOneDrawingWithTwoAnchorsAndOneSheetRelationship) {
    sheet_->setPicture(0, 0, picture_, 1.0, 0, 0, 0);
    sheet_->setPicture(10, 3, picture_, 0.5, 0, 0, 2);
    EXPECT_EQ(sheet_->pictureSize(), 2);
    const std::string path = savedBook(*book_, "two.xlsx");
    const std::string names = entryNames(path);
    // The rels entry lies under xl/drawings/_rels, so only the drawing parts themselves match this
    // prefix.
    EXPECT_EQ(occurrences(names, "xl/drawings/drawing"), 1) << names;
    const std::string drawing = entryOf(path, "xl/drawings/drawing1.xml");
    EXPECT_EQ(occurrences(drawing, "<xdr:twoCellAnchor"), 2);
    EXPECT_EQ(occurrences(drawing, "<xdr:twoCellAnchor>"), 1);  // position 0: moves and sizes with cells
    EXPECT_EQ(occurrences(drawing, "editAs=\"absolute\""), 1);
    // Shape ids start at 2 and names at Picture 1, in the order of placement.
    EXPECT_NE(drawing.find("id=\"2\" name=\"Picture 1\""), std::string::npos);
    EXPECT_NE(drawing.find("id=\"3\" name=\"Picture 2\""), std::string::npos);
    const std::string sheetRels = entryOf(path, "xl/worksheets/_rels/sheet1.xml.rels");
    EXPECT_EQ(occurrences(sheetRels, "relationships/drawing\""), 1) << sheetRels;
    EXPECT_NE(sheetRels.find("Target=\"../drawings/drawing1.xml\""), std::string::npos) << sheetRels;
    // One picture placed twice: one relationship from the drawing to it.
    const std::string drawingRels = entryOf(path, "xl/drawings/_rels/drawing1.xml.rels");
    EXPECT_EQ(occurrences(drawingRels, "<Relationship "), 1) << drawingRels;
    EXPECT_NE(entryOf(path, "[Content_Types].xml")
                  .find("ContentType=\"application/vnd.openxmlformats-officedocument.drawing+xml\" "
                        "PartName=\"/xl/drawings/drawing1.xml\""),
              std::string::npos);
    EXPECT_NE(entryOf(path, "xl/worksheets/sheet1.xml").find("<drawing r:id=\"rId1\"/>"), std::string::npos);
    const Placed half = placed(*sheet_, 1);
    EXPECT_EQ(half.width, 50);
    EXPECT_EQ(half.height, 25);
}

// Offsets are cut to the cell's 64 by 20 pixels. An offset equal to the size is kept without a
// warning, and a negative one becomes 0, also without a warning. Each call adds another picture,
// so the index counts up with the cases.
TEST_F(SheetPictures, OffsetsBeyondTheCellAreCutWithAWarning) {
    struct Case {
        int offsetX, offsetY;
        const char* message;
        int keptX, keptY;
    };
    const Case cases[] = {
        {64, 20, "ok", 64, 20},
        {65, 3, "warning: offset_x exceed cell's width", 64, 3},
        {3, 21, "warning: offset_y exceed cell's height", 3, 20},
        {500, 500, "warning: offset_x and offset_y exceed cell's size", 64, 20},
        {-5, -5, "ok", 0, 0},
    };
    int index = 0;
    for (const Case& c : cases) {
        sheet_->setPicture2(1, 1, picture_, 10, 10, c.offsetX, c.offsetY, 0);
        EXPECT_STREQ(book_->errorMessage(), c.message);
        const Placed p = placed(*sheet_, index++);
        EXPECT_EQ(p.offsetX, c.keptX);
        EXPECT_EQ(p.offsetY, c.keptY);
        EXPECT_EQ(p.width, 10);
    }
}

// Each refused call leaves its message and adds no picture. 16384 is one past the last column, and
// -1 by -1 is not refused but takes the picture's own 100 by 50.
TEST_F(SheetPictures, FailuresLeaveTheirMessage) {
    EXPECT_EQ(sheet_->pictureSize(), 0);
    // With no picture on the sheet, the failure names the missing drawing rather than the index.
    EXPECT_EQ(sheet_->getPicture(0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0), -1);
    EXPECT_STREQ(book_->errorMessage(), "can't find drawing object");
    sheet_->setPicture(0, 0, 5, 1.0, 0, 0, 0);
    EXPECT_STREQ(book_->errorMessage(), "pictureId is out of range");
    sheet_->setPicture2(0, 0, -1, 10, 10, 0, 0, 0);
    EXPECT_STREQ(book_->errorMessage(), "pictureId is out of range");
    sheet_->setPicture2(0, 16384, picture_, 10, 10, 0, 0, 0);
    EXPECT_STREQ(book_->errorMessage(), "col must be in range 0-16383");
    sheet_->setPicture2(0, 0, picture_, -2, 10, 0, 0, 0);
    EXPECT_STREQ(book_->errorMessage(), "width and height can't be negative");
    EXPECT_EQ(sheet_->pictureSize(), 0);
    sheet_->setPicture2(0, 0, picture_, -1, -1, 0, 0, 0);
    EXPECT_STREQ(book_->errorMessage(), "ok");
    EXPECT_EQ(placed(*sheet_, 0).width, 100);
    // With one picture placed, index 1 is past the end.
    EXPECT_EQ(sheet_->getPicture(1, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0), -1);
    EXPECT_STREQ(book_->errorMessage(), "picture index is out of range");
}

// After a save and a load, the picture keeps its id 0, its cells, its size and its offsets.
TEST_F(SheetPictures, PicturesComeBackAfterASaveAndLoad) {
    sheet_->setPicture2(3, 2, picture_, 150, 70, 4, 6, 1);
    const std::string path = savedBook(*book_, "again.xlsx");
    BookPtr loaded(createXmlBook());
    ASSERT_TRUE(loaded->load(std::wstring(path.begin(), path.end()).c_str(), nullptr)) << loaded->errorMessage();
    ISheet* sheet = loaded->getSheet(0);
    ASSERT_EQ(sheet->pictureSize(), 1);
    const Placed p = placed(*sheet, 0);
    EXPECT_EQ(p.id, 0);
    EXPECT_EQ(p.rowTop, 3);
    EXPECT_EQ(p.colLeft, 2);
    EXPECT_EQ(p.width, 150);
    EXPECT_EQ(p.height, 70);
    EXPECT_EQ(p.offsetX, 4);
    EXPECT_EQ(p.offsetY, 6);
    // A picture added to the loaded drawing gets the next shape id and relationship.
    const std::string gif = gifImage(8, 8);
    sheet->setPicture(0, 0, loaded->addPicture2(gif.data(), static_cast<unsigned>(gif.size())), 1.0, 0, 0, 0);
    EXPECT_EQ(sheet->pictureSize(), 2);
    const std::string second = savedBook(*loaded, "again2.xlsx");
    const std::string drawing = entryOf(second, "xl/drawings/drawing1.xml");
    // The loaded picture holds shape id 2, so the GIF's shape takes 3 and its relationship takes
    // rId2.
    EXPECT_NE(drawing.find("id=\"3\""), std::string::npos) << drawing;
    const std::string rels = entryOf(second, "xl/drawings/_rels/drawing1.xml.rels");
    EXPECT_NE(rels.find("Id=\"rId2\""), std::string::npos) << rels;
    EXPECT_NE(rels.find("Target=\"../media/image1.gif\""), std::string::npos) << rels;
}

// A drawing's other anchors (a chart here) stay as loaded and are not pictures; new anchors go
// beside them with ids of their own, and the next drawing part takes a name not yet in use.
TEST(SheetDrawings, OtherAnchorsStayAndNewOnesGetFreeIds) {
    const std::string dir = corpusDir();
    // Skipped when corpusDir finds no shared corpus.
    if (dir.empty()) GTEST_SKIP() << "the shared corpus is not present";
    const std::string file = dir + "/xw/object_position04.xlsx";
    BookPtr book(createXmlBook());
    ASSERT_TRUE(book->load(std::wstring(file.begin(), file.end()).c_str(), nullptr)) << book->errorMessage();
    ISheet* sheet = book->getSheet(0);
    // The loaded drawing holds a chart but counts no picture.
    EXPECT_EQ(sheet->pictureSize(), 0);
    // The drawing as stored in the corpus file, to count its chart frames against.
    const std::string before = entryOf(file, "xl/drawings/drawing1.xml");
    const std::string png = pngImage(10, 10);
    const int id = book->addPicture2(png.data(), static_cast<unsigned>(png.size()));
    sheet->setPicture(20, 1, id, 1.0, 0, 0, 1);
    EXPECT_STREQ(book->errorMessage(), "ok");
    EXPECT_EQ(sheet->pictureSize(), 1);
    ISheet* other = book->addSheet(L"Other", nullptr);
    other->setPicture(0, 0, id, 1.0, 0, 0, 1);
    const std::string path = savedBook(*book, "beside.xlsx");
    const std::string drawing = entryOf(path, "xl/drawings/drawing1.xml");
    EXPECT_EQ(occurrences(drawing, "<xdr:graphicFrame"), occurrences(before, "<xdr:graphicFrame"));
    EXPECT_NE(drawing.find("<c:chart "), std::string::npos);
    EXPECT_EQ(occurrences(drawing, "<xdr:pic>"), 1);
    EXPECT_NE(drawing.find("id=\"3\" name=\"Picture 2\""), std::string::npos) << drawing;
    const std::string rels = entryOf(path, "xl/drawings/_rels/drawing1.xml.rels");
    EXPECT_NE(rels.find("Id=\"rId2\""), std::string::npos) << rels;
    // The new sheet's drawing takes the name drawing2.xml because drawing1.xml is already in use.
    EXPECT_NE(entryOf(path, "xl/drawings/drawing2.xml").find("<xdr:pic>"), std::string::npos);
}

}  // namespace
}  // namespace quire::test
