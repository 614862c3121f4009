// Pictures and comments of binary books through the API: placement, messages, the records
// written for them, and what a load of our own file gives back.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "api/book_factory.h"
#include "biff_stream_edit.h"
#include "corpus.h"
#include "object_listing.h"
#include "quire.h"
#include "released.h"
#include "xls/model/sheet_impl.h"

namespace quire::test {
namespace {

using BookPtr = Released<IBook>;
const std::string kPictures = std::string(QUIRE_TEST_DATA_DIR) + "/pictures/";
// Record types checked in the saved streams.
enum : uint16_t { Note = 0x001C, Obj = 0x005D, MsoDrawingGroup = 0x00EB, MsoDrawing = 0x00EC, TxO = 0x01B6 };

std::string png() { return readFile(kPictures + "red-200x100.png"); }
std::string jpeg() { return readFile(kPictures + "green-96x64.jpg"); }

// Returns the new picture's id, or -1 with errorMessage set.
int addPicture(IBook& book, const std::string& bytes) {
    return book.addPicture2(bytes.data(), static_cast<unsigned>(bytes.size()));
}

// An empty string when saveRaw fails; otherwise the saved bytes are copied out.
std::string saved(IBook& book) {
    const char* data = nullptr;
    unsigned size = 0;
    if (!book.saveRaw(&data, &size)) return std::string();
    return std::string(data, size);
}

// A failed load leaves a null book, which the tests catch with ASSERT_TRUE.
BookPtr loaded(const std::string& bytes) {
    BookPtr book(createBinaryBook());
    if (!book->loadRaw(bytes.data(), static_cast<unsigned>(bytes.size()), -1, -1, -1)) book.reset();
    return book;
}

// Reaches the sheet's drawing model through SheetImplT; at() throws when no picture has that
// index.
xls::ClientAnchor anchorOf(ISheet* sheet, int index) {
    return static_cast<SheetImplT*>(sheet)->drawing().pictures().at(static_cast<size_t>(index)).anchor;
}

// The shape ids (FSP) of a substream's drawing, in order.
std::vector<uint32_t> shapeIds(const BiffStream& stream, int substream) {
    std::vector<uint8_t> art;
    for (const BiffRecord& r : stream.substream(substream))
        if (r.type == MsoDrawing) art.insert(art.end(), r.data.begin(), r.data.end());
    std::vector<uint32_t> ids;
    // Walks OfficeArt records: the low nibble of byte 0 is the version, bytes 2 and 3 the type, 4
    // to 7 the length. Version 0xF marks a container, entered by stepping over only its header;
    // other records are skipped whole. An FSP, type 0xF00A, starts with its shape id.
    for (size_t pos = 0; pos + 8 <= art.size();) {
        const unsigned version = art[pos] & 0x0F;
        const unsigned type = art[pos + 2] | (art[pos + 3] << 8);
        const size_t length = art[pos + 4] | (art[pos + 5] << 8) | (art[pos + 6] << 16) | (size_t(art[pos + 7]) << 24);
        if (type == 0xF00A && pos + 12 <= art.size())
            ids.push_back(art[pos + 8] | (art[pos + 9] << 8) | (art[pos + 10] << 16) | (uint32_t(art[pos + 11]) << 24));
        pos += version == 0x0F ? 8 : 8 + length;  // into containers, over atoms
    }
    return ids;
}

// Counts the records of one type in a substream; substream 0 is the globals.
size_t countOf(const BiffStream& stream, int substream, uint16_t type) {
    const auto records = stream.substream(substream);
    return static_cast<size_t>(
        std::count_if(records.begin(), records.end(), [&](const BiffRecord& r) { return r.type == type; }));
}

// Each test starts from a new binary book with one sheet.
class BinaryDrawing : public ::testing::Test {
protected:
    BookPtr book{createBinaryBook()};
    ISheet* sheet = book->addSheet(L"Pictures", nullptr);
    std::string message() const { return book->errorMessage(); }
};

TEST_F(BinaryDrawing, PicturesOfOtherKindsOrTooShortAreRefusedAndNothingIsAdded) {
    const std::string gif = "GIF89a\x01\x00\x01\x00\x00\x00\x00;";
    // Four bytes of a PNG signature, a GIF and plain text are all refused the same way.
    const std::pair<std::string, const char*> cases[] = {
        {std::string("\x89PNG", 4), "unknown picture format"},
        {gif, "unknown picture format"},
        {std::string("hello world"), "unknown picture format"},
    };
    for (const auto& [bytes, expected] : cases) {
        EXPECT_EQ(addPicture(*book, bytes), -1);
        EXPECT_EQ(message(), expected);
    }
    // Null or empty bytes, a null file name and a missing file each get their own message.
    EXPECT_EQ(book->addPicture2(nullptr, 0), -1);
    EXPECT_EQ(message(), "picture is empty");
    EXPECT_EQ(book->addPicture(nullptr), -1);
    EXPECT_EQ(message(), "file name can't be 0");
    EXPECT_EQ(book->addPicture(L"/nonexistent/picture.png"), -1);
    EXPECT_EQ(message(), "can't open file");
    // No failed call left a picture behind.
    EXPECT_EQ(book->pictureSize(), 0);
}

// 200 pixels from 10 pixels into column B, over columns of 64 pixels: 54 in B, 64 in C and D,
// and the last 18 in E.
TEST_F(BinaryDrawing, APictureEndsWhereItsWidthRunsOut) {
    const int id = addPicture(*book, png());
    ASSERT_EQ(id, 0) << message();
    ASSERT_EQ(sheet->colWidthPx(1), 64);
    // Row 3, column B, 200 by 100 pixels, 10 pixels in from the column's left edge.
    sheet->setPicture2(3, 1, id, 200, 100, 10, 0, 0);
    EXPECT_EQ(message(), "ok");
    const xls::ClientAnchor a = anchorOf(sheet, 0);
    EXPECT_EQ(a.colL, 1);
    EXPECT_EQ(a.colR, 4);
    // dx values are 1024ths of the column width: 10 pixels of 64 give 160, and 18 give 288.
    EXPECT_EQ(a.dxL, 10 * 1024 / 64);
    EXPECT_EQ(a.dxR, 18 * 1024 / 64);
    EXPECT_EQ(a.rwT, 3);
    // Placement 0 gives flags 0; placements 1 and 2 give 0x0002 and 0x0003 in the tests below.
    EXPECT_EQ(a.flags, 0);
    int rowTop = 0, colLeft = 0, rowBottom = 0, colRight = 0, width = 0, height = 0, offsetX = 0, offsetY = 0;
    // getPicture returns the picture's id and fills whichever pointers are given.
    EXPECT_EQ(sheet->getPicture(0, &rowTop, &colLeft, &rowBottom, &colRight, &width, &height, &offsetX, &offsetY, 0), id);
    EXPECT_EQ(colLeft, 1);
    EXPECT_EQ(colRight, 4);
    EXPECT_EQ(width, 200);
    EXPECT_EQ(height, 100);
    EXPECT_EQ(offsetX, 10);
    // Only picture 0 exists on this sheet.
    EXPECT_EQ(sheet->getPicture(1, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0), -1);
    EXPECT_EQ(message(), "index is out of range");
}

TEST_F(BinaryDrawing, OffsetsBeyondTheCellAreCutWithAWarning) {
    const int id = addPicture(*book, png());
    const int rowHeight = sheet->rowHeightPx(0);
    struct Case {
        int offsetX, offsetY;
        const char* message;
    };
    // Column A is 64 pixels wide, so an x offset of 100 lies past the cell.
    const Case cases[] = {
        {100, 0, "warning: offset_x exceed cell's width"},
        {0, rowHeight + 5, "warning: offset_y exceed cell's height"},
        {100, rowHeight + 5, "warning: offset_x and offset_y exceed cell's size"},
        {63, rowHeight - 1, "ok"},
    };
    for (const Case& c : cases) {
        sheet->setPicture2(0, 0, id, 50, 20, c.offsetX, c.offsetY, 1);
        EXPECT_EQ(message(), c.message);
    }
    ASSERT_EQ(sheet->pictureSize(), 4);  // placed in every case
    EXPECT_EQ(anchorOf(sheet, 0).dxL, 1023);  // at the column's right edge
    EXPECT_EQ(anchorOf(sheet, 0).colR, 1);  // 64 + 50 pixels: ends 50 pixels into column B
    EXPECT_EQ(anchorOf(sheet, 0).flags, 0x0002);  // moves, but does not size, with the cells
    // Picture id 7 was never added: refused, and nothing placed.
    sheet->setPicture2(0, 0, 7, 50, 20, 0, 0, 0);
    EXPECT_EQ(message(), "index is out of range");
    EXPECT_EQ(sheet->pictureSize(), 4);
}

TEST_F(BinaryDrawing, OwnSizeAndScaleComeFromThePicture) {
    const int id = addPicture(*book, jpeg());
    // -1 width and height take the picture's own 96 by 64 pixels; setPicture's scale 2.0 doubles
    // them.
    sheet->setPicture2(0, 0, id, -1, -1, 0, 0, 2);
    sheet->setPicture(10, 0, id, 2.0, 0, 0, 0);
    int width = 0, height = 0;
    sheet->getPicture(0, nullptr, nullptr, nullptr, nullptr, &width, &height, nullptr, nullptr, 0);
    EXPECT_EQ(width, 96);
    EXPECT_EQ(height, 64);
    EXPECT_EQ(anchorOf(sheet, 0).flags, 0x0003);
    sheet->getPicture(1, nullptr, nullptr, nullptr, nullptr, &width, &height, nullptr, nullptr, 0);
    EXPECT_EQ(width, 192);
    EXPECT_EQ(height, 128);
}

// The first shape of a sheet's drawing is its group (1024 on the first sheet), each sheet's
// drawing has its own range of ids, and each object its own id.
TEST_F(BinaryDrawing, ShapeAndObjectIdsAreUniqueFromTheGroupShapeOn) {
    const int id = addPicture(*book, png());
    sheet->setPicture2(0, 0, id, 10, 10, 0, 0, 0);
    sheet->writeComment(2, 2, L"note", nullptr, 100, 50);
    ISheet* second = book->addSheet(L"Second", nullptr);
    second->setPicture2(1, 1, id, 10, 10, 0, 0, 0);
    const BiffStream stream = BiffStream::fromFile(saved(*book));
    // The group takes 1024 and the picture and comment the next two ids; the second sheet's range
    // starts at 2048.
    EXPECT_EQ(shapeIds(stream, 1), (std::vector<uint32_t>{1024, 1025, 1026}));
    EXPECT_EQ(shapeIds(stream, 2), (std::vector<uint32_t>{2048, 2049}));
    // Substream 1 is the first sheet; picture and comment each have an Obj, but only the comment
    // brings TxO and Note.
    EXPECT_EQ(countOf(stream, 1, Obj), 2u);
    EXPECT_EQ(countOf(stream, 1, TxO), 1u);
    EXPECT_EQ(countOf(stream, 1, Note), 1u);
    EXPECT_EQ(countOf(stream, 0, MsoDrawingGroup), 1u);
}

TEST_F(BinaryDrawing, CommentsKeepTheirTextAndAuthorAndAreReplacedAndRemovedWhole) {
    sheet->writeComment(0, 0, L"first", nullptr, 0, 0);
    sheet->writeComment(1, 1, L"second\nline", L"Ann", 200, 80);
    // Writing at a cell that has a comment replaces text and author together.
    sheet->writeComment(0, 0, L"first again", L"Bob", 100, 40);
    EXPECT_EQ(std::wstring(sheet->readComment(0, 0)), L"first again");
    xls::CellNote note;
    ASSERT_TRUE(static_cast<SheetImplT*>(sheet)->drawing().findComment(1, 1, note));
    EXPECT_EQ(note.author, L"Ann");
    sheet->writeComment(5, 5, L"default author", nullptr, 0, 0);
    ASSERT_TRUE(static_cast<SheetImplT*>(sheet)->drawing().findComment(5, 5, note));
    // A null author becomes "quire".
    EXPECT_EQ(note.author, L"quire");

    BiffStream stream = BiffStream::fromFile(saved(*book));
    // Comments at (0,0), (1,1) and (5,5): three Note and three Obj records.
    EXPECT_EQ(countOf(stream, 1, Note), 3u);
    EXPECT_EQ(countOf(stream, 1, Obj), 3u);
    // Removal drops the comment's Note, Obj, TxO and shape together.
    sheet->removeComment(1, 1);
    EXPECT_EQ(sheet->readComment(1, 1), nullptr);
    stream = BiffStream::fromFile(saved(*book));
    EXPECT_EQ(countOf(stream, 1, Note), 2u);
    EXPECT_EQ(countOf(stream, 1, Obj), 2u);
    EXPECT_EQ(countOf(stream, 1, TxO), 2u);
    EXPECT_EQ(shapeIds(stream, 1).size(), 3u);  // the group and two comments
}

TEST_F(BinaryDrawing, LongAndWideCommentTextsSurviveTheirContinueRecords) {
    std::wstring text;
    // 9000 characters with every third one CJK need UTF-16, 18000 bytes, more than one record's
    // data; 20000 'x' would exceed it even at one byte each.
    for (int i = 0; i < 9000; ++i) text += static_cast<wchar_t>(i % 3 == 0 ? L'\x4E2D' : L'a' + i % 26);
    sheet->writeComment(0, 0, text.c_str(), L"Zoë", 300, 300);
    sheet->writeComment(0, 1, std::wstring(20000, L'x').c_str(), nullptr, 300, 300);
    // An empty comment is kept and reads back as empty text.
    sheet->writeComment(0, 2, L"", nullptr, 0, 0);
    BookPtr back = loaded(saved(*book));
    ASSERT_TRUE(back);
    ISheet* s = back->getSheet(0);
    EXPECT_EQ(std::wstring(s->readComment(0, 0)), text);
    EXPECT_EQ(std::wstring(s->readComment(0, 1)), std::wstring(20000, L'x'));
    EXPECT_EQ(std::wstring(s->readComment(0, 2)), L"");
}

// Everything placed comes back from our own file, which saves again unchanged.
TEST_F(BinaryDrawing, PicturesAndCommentsComeBackFromTheSavedFile) {
    const int first = addPicture(*book, png());
    const int second = addPicture(*book, jpeg());
    sheet->setPicture2(2, 1, first, -1, -1, 10, 5, 0);
    ISheet* other = book->addSheet(L"Other", nullptr);
    other->setPicture2(4, 3, second, 96, 64, 0, 0, 1);
    sheet->writeComment(0, 0, L"A comment", L"Alice", 200, 80);
    other->writeComment(1, 1, L"Another \x00e9\x4e2d", L"Bob", 150, 60);
    // Pictures and comments listed before saving, compared field by field after the reload.
    const Listing before = listBook(*book);
    const std::string file = saved(*book);
    BookPtr back = loaded(file);
    ASSERT_TRUE(back);
    ASSERT_EQ(back->pictureSize(), 2);
    const char* data = nullptr;
    unsigned size = 0;
    // Pictures keep the order they were added in; the second is the JPEG, returned byte for byte.
    EXPECT_EQ(back->getPicture(1, &data, &size), PictureTypeJPEG);
    EXPECT_EQ(std::string(data, size), jpeg());
    const Listing after = listBook(*back);
    ASSERT_EQ(after.size(), 2u);
    for (size_t s = 0; s < 2; ++s) {
        ASSERT_EQ(after[s].pictures.size(), before[s].pictures.size());
        for (size_t i = 0; i < before[s].pictures.size(); ++i) {
            EXPECT_EQ(after[s].pictures[i].fromRow, before[s].pictures[i].fromRow);
            EXPECT_EQ(after[s].pictures[i].toCol, before[s].pictures[i].toCol);
            EXPECT_EQ(after[s].pictures[i].bytes, before[s].pictures[i].bytes);
        }
        ASSERT_EQ(after[s].comments.size(), 1u);
        EXPECT_EQ(after[s].comments[0].text, before[s].comments[0].text);
        EXPECT_EQ(after[s].comments[0].author, before[s].comments[0].author);
    }
    int width = 0, height = 0, offsetX = 0, offsetY = 0;
    back->getSheet(0)->getPicture(0, nullptr, nullptr, nullptr, nullptr, &width, &height, &offsetX, &offsetY, 0);
    EXPECT_EQ(width, 200);
    EXPECT_EQ(height, 100);
    EXPECT_EQ(offsetX, 10);
    EXPECT_EQ(offsetY, 5);
    // Saving the reloaded book gives the same bytes as the first save.
    EXPECT_EQ(saved(*back), file);
}

// Shapes added to a loaded drawing take ids after the ones there; the loaded shapes stay as
// they were.
TEST_F(BinaryDrawing, ShapesAddedAfterALoadTakeFreshIds) {
    const int id = addPicture(*book, png());
    sheet->setPicture2(0, 0, id, 10, 10, 0, 0, 0);
    book->addSheet(L"Empty", nullptr);
    BookPtr back = loaded(saved(*book));
    ASSERT_TRUE(back);
    // The loaded group and picture hold 1024 and 1025, so the comment and picture added here take
    // 1026 and 1027.
    back->getSheet(0)->writeComment(3, 3, L"added", nullptr, 0, 0);
    back->getSheet(1)->writeComment(0, 0, L"first on this sheet", nullptr, 0, 0);
    const int added = addPicture(*back, jpeg());
    back->getSheet(0)->setPicture2(6, 0, added, 20, 20, 0, 0, 0);
    const BiffStream stream = BiffStream::fromFile(saved(*back));
    const std::vector<uint32_t> first = shapeIds(stream, 1), second = shapeIds(stream, 2);
    EXPECT_EQ(first, (std::vector<uint32_t>{1024, 1025, 1026, 1027}));
    std::set<uint32_t> all(first.begin(), first.end());
    // No shape id of the second sheet may repeat one of the first sheet's.
    for (uint32_t spid : second) EXPECT_TRUE(all.insert(spid).second) << spid;
    BookPtr again = loaded(saved(*back));
    ASSERT_TRUE(again);
    EXPECT_EQ(again->getSheet(0)->pictureSize(), 2);
    EXPECT_EQ(std::wstring(again->getSheet(1)->readComment(0, 0)), L"first on this sheet");
}

// A drawing that cannot be read is written back as it came; additions to it are refused.
TEST_F(BinaryDrawing, ADamagedDrawingIsKeptAndRefusesAdditions) {
    sheet->writeComment(0, 0, L"kept", nullptr, 0, 0);
    BiffStream stream = BiffStream::fromFile(saved(*book));
    const int at = stream.find(MsoDrawing, 1);
    ASSERT_GE(at, 0);
    // Byte 2 is the low byte of the first OfficeArt header's type, so the record no longer opens
    // with a drawing container.
    stream.records[static_cast<size_t>(at)].data[2] = 0x77;  // no longer a drawing container
    const std::string damaged = stream.toFile();
    BookPtr back = loaded(damaged);
    ASSERT_TRUE(back);
    ISheet* s = back->getSheet(0);
    s->writeComment(1, 1, L"more", nullptr, 0, 0);
    // The added comment is refused with a message that the drawing can't be read.
    EXPECT_NE(std::string(back->errorMessage()).find("can't be read"), std::string::npos) << back->errorMessage();
    const BiffStream again = BiffStream::fromFile(saved(*back));
    // Same record count and same drawing bytes: the damaged drawing goes back as it was loaded.
    EXPECT_EQ(again.substream(1).size(), stream.substream(1).size());
    EXPECT_EQ(again.records[static_cast<size_t>(again.find(MsoDrawing, 1))].data,
              stream.records[static_cast<size_t>(at)].data);
}

}  // namespace
}  // namespace quire::test

namespace quire::test {
namespace {

// Some writers carry on the drawing bytes in CONTINUE records after an Obj record and after a
// TxO's text instead of starting a new drawing record.
TEST_F(BinaryDrawing, DrawingBytesInContinueRecordsAreReadAsTheDrawing) {
    const int id = addPicture(*book, png());
    sheet->writeComment(0, 0, L"one", L"Ann", 0, 0);
    sheet->setPicture2(3, 3, id, 40, 40, 0, 0, 0);
    sheet->writeComment(6, 1, L"two", L"Bob", 0, 0);
    BiffStream stream = BiffStream::fromFile(saved(*book));
    int drawingRecords = 0;
    // From the first MsoDrawing of the first sheet to that substream's end, every later MsoDrawing
    // becomes CONTINUE (0x003C); the post-increment leaves the first one as it is.
    for (int at = stream.find(MsoDrawing, 1); at < stream.endOf(1); ++at)
        if (stream.records[static_cast<size_t>(at)].type == MsoDrawing && drawingRecords++ > 0)
            stream.records[static_cast<size_t>(at)].type = 0x003C;
    // Two comments and a picture give at least four drawing records, so at least three are
    // retyped.
    ASSERT_GE(drawingRecords, 4);
    BookPtr back = loaded(stream.toFile());
    ASSERT_TRUE(back);
    ISheet* s = back->getSheet(0);
    // Both comments are found, so their shapes and text were read out of the CONTINUE records.
    EXPECT_EQ(std::wstring(s->readComment(0, 0)), L"one");
    EXPECT_EQ(std::wstring(s->readComment(6, 1)), L"two");
    EXPECT_EQ(s->pictureSize(), 1);
    // Saving the reread book and loading that again still gives both comments.
    EXPECT_EQ(listBook(*loaded(saved(*back))).at(0).comments.size(), 2u);
}

}  // namespace
}  // namespace quire::test
