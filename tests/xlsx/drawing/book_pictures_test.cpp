// Pictures of an Open XML book: media parts, their content types, linked pictures, what a
// loaded package registers, and the messages.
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

// Registers in-memory picture bytes with the book and returns the new id, or -1 on refusal. The
// length is narrowed to unsigned because addPicture2 takes it that way.
int addBytes(IBook& book, const std::string& bytes) {
    return book.addPicture2(bytes.data(), static_cast<unsigned>(bytes.size()));
}

// The same bytes added twice are not merged: they get ids 0 and 1 and two media parts numbered
// from 1. The content types still hold a single png Default, because Defaults go by extension.
TEST(BookPictures, TheSamePngTwiceGivesTwoMediaPartsAndOneDefault) {
    BookPtr book(createXmlBook());
    book->addSheet(L"Sheet1", nullptr);
    const std::string png = pngImage(4, 4);
    EXPECT_EQ(addBytes(*book, png), 0);
    EXPECT_EQ(addBytes(*book, png), 1);
    EXPECT_EQ(book->pictureSize(), 2);
    const std::string path = savedBook(*book, "twice.xlsx");
    EXPECT_EQ(entryOf(path, "xl/media/image1.png"), png);
    EXPECT_EQ(entryOf(path, "xl/media/image2.png"), png);
    // The attribute must be counted exactly once, so a second Default for the same extension fails
    // here.
    EXPECT_EQ(occurrences(entryOf(path, "[Content_Types].xml"), "Extension=\"png\""), 1);
}

TEST(BookPictures, EachFormatGetsItsExtensionAndContentType) {
    struct Case {
        std::string bytes;
        const char* part;
        const char* defaultElement;
        int type;
    };
    // Every case expects the name image1, so the test relies on each extension being numbered on
    // its own, although all six pictures sit in one book.
    const Case cases[] = {
        {pngImage(2, 2), "xl/media/image1.png", "Extension=\"png\" ContentType=\"image/png\"", PictureTypePNG},
        {jpegImage(2, 2), "xl/media/image1.jpg", "Extension=\"jpg\" ContentType=\"image/jpeg\"", PictureTypeJPEG},
        {gifImage(2, 2), "xl/media/image1.gif", "Extension=\"gif\" ContentType=\"image/gif\"", PictureTypeGIF},
        {bitmapImage(2, 2), "xl/media/image1.bmp", "Extension=\"bmp\" ContentType=\"image/bmp\"", PictureTypeDIB},
        {windowsMetafile(100, 100), "xl/media/image1.wmf", "Extension=\"wmf\" ContentType=\"image/x-wmf\"",
         PictureTypeWMF},
        {enhancedMetafile(100, 100), "xl/media/image1.emf", "Extension=\"emf\" ContentType=\"image/x-emf\"",
         PictureTypeEMF},
    };
    BookPtr book(createXmlBook());
    book->addSheet(L"Sheet1", nullptr);
    // Each picture is read back at once: getPicture returns the detected type and hands out the
    // stored bytes, which must equal what was added.
    for (const Case& c : cases) {
        const int id = addBytes(*book, c.bytes);
        ASSERT_GE(id, 0) << book->errorMessage();
        const char* data = nullptr;
        unsigned size = 0;
        EXPECT_EQ(book->getPicture(id, &data, &size), c.type);
        EXPECT_EQ(std::string(data, size), c.bytes);
    }
    const std::string path = savedBook(*book, "formats.xlsx");
    const std::string types = entryOf(path, "[Content_Types].xml");
    for (const Case& c : cases) {
        EXPECT_EQ(entryOf(path, c.part), c.bytes) << c.part;
        // The search string holds both the extension and its content type, so the pair must appear
        // together in one Default element.
        EXPECT_NE(types.find(c.defaultElement), std::string::npos) << c.defaultElement;
    }
}

TEST(BookPictures, RefusalsLeaveTheirMessage) {
    BookPtr book(createXmlBook());
    struct Refusal {
        std::string bytes;
        const char* message;
    };
    // Each entry pairs bytes that must be refused with the exact message left behind. Plain text
    // and a cut-off PNG signature are unknown formats. The seven-byte GIF and the two strings with
    // jpg messages are recognised and then refused for their content.
    const Refusal refusals[] = {
        {"hello world", "unknown picture format"},
        {std::string("\x89PNG", 4), "unknown picture format"},
        {gifImage(1, 1).substr(0, 7), "gif picture is corrupted"},
        {std::string("\xFF\xD8\xFF\xE0\x7F\xFFxx", 8), "jpg picture is corrupted"},
        {std::string("\xFF\xD8\xFF\xD9\x00", 5), "invalid jpg file"},
    };
    for (const Refusal& r : refusals) {
        EXPECT_EQ(addBytes(*book, r.bytes), -1);
        EXPECT_STREQ(book->errorMessage(), r.message);
    }
    // A null buffer of length zero, a null file name and a file that cannot be opened each leave
    // their own message.
    EXPECT_EQ(book->addPicture2(nullptr, 0), -1);
    EXPECT_STREQ(book->errorMessage(), "picture is empty");
    EXPECT_EQ(book->addPicture(nullptr), -1);
    EXPECT_STREQ(book->errorMessage(), "file name can't be 0");
    EXPECT_EQ(book->addPicture(L"/nonexistent/picture.png"), -1);
    EXPECT_STREQ(book->errorMessage(), "can't open file");
    // None of the refusals registered a picture, so the list is still empty and index 0 is out of
    // range.
    EXPECT_EQ(book->pictureSize(), 0);
    EXPECT_EQ(book->getPicture(0, nullptr, nullptr), PictureTypeError);
    EXPECT_STREQ(book->errorMessage(), "index is out of range");
}

TEST(BookPictures, LinkedPicturesKeepTheirFileAndMayBeEmbeddedToo) {
    const std::string dir = makeTempDir("quire-linked-");
    const std::string file = dir + "/linked picture.png";
    const std::string png = pngImage(30, 20);
    writeFile(file, png);
    const std::wstring wide(file.begin(), file.end());
    BookPtr book(createXmlBook());
    ISheet* sheet = book->addSheet(L"Sheet1", nullptr);
    const int linked = book->addPictureAsLink(wide.c_str(), false);
    // The second argument also embeds the file's bytes. The first call only links, so the two
    // calls get ids 0 and 1.
    const int both = book->addPictureAsLink(wide.c_str(), true);
    ASSERT_EQ(linked, 0) << book->errorMessage();
    ASSERT_EQ(both, 1) << book->errorMessage();
    // A linked picture has no bytes in the book: its type, no data.
    const char* data = reinterpret_cast<const char*>(1);
    unsigned size = 7;
    EXPECT_EQ(book->getPicture(linked, &data, &size), PictureTypePNG);
    EXPECT_STREQ(book->errorMessage(), "ok");
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(book->getPicture(both, &data, &size), PictureTypePNG);
    EXPECT_EQ(std::string(data, size), png);

    // Both pictures are placed: one linked only, one both linked and embedded.
    sheet->setPicture(1, 1, linked, 1.0, 0, 0, 0);
    sheet->setPicture(5, 1, both, 1.0, 0, 0, 0);
    EXPECT_STREQ(book->errorMessage(), "ok");
    const std::string path = savedBook(*book, "linked.xlsx");
    const std::string rels = entryOf(path, "xl/drawings/_rels/drawing1.xml.rels");
    EXPECT_EQ(occurrences(rels, "Target=\"file:///" + dir.substr(1) + "/linked%20picture.png\""), 1) << rels;
    EXPECT_EQ(occurrences(rels, "TargetMode=\"External\""), 1) << rels;
    // Only the embedded picture gets a media part and an internal relationship.
    EXPECT_EQ(occurrences(rels, "Target=\"../media/image1.png\""), 1) << rels;
    const std::string drawing = entryOf(path, "xl/drawings/drawing1.xml");
    // Both placements carry r:link, and only the embedded one carries r:embed as well.
    EXPECT_EQ(occurrences(drawing, "r:link="), 2) << drawing;
    EXPECT_EQ(occurrences(drawing, "r:embed="), 1) << drawing;

    // Link refusals leave the same messages as addPicture's.
    EXPECT_EQ(book->addPictureAsLink(nullptr, false), -1);
    EXPECT_STREQ(book->errorMessage(), "file name can't be 0");
    EXPECT_EQ(book->addPictureAsLink(L"/nonexistent.png", true), -1);
    EXPECT_STREQ(book->errorMessage(), "can't open file");
}

TEST(BookPictures, ALoadedPackageRegistersItsImagesWithTheirSizes) {
    BookPtr book(createXmlBook());
    ISheet* sheet = book->addSheet(L"Sheet1", nullptr);
    const std::string gif = gifImage(50, 40);
    sheet->setPicture(0, 0, addBytes(*book, gif), 1.0, 0, 0, 0);
    const std::string path = savedBook(*book, "loaded.xlsx");
    BookPtr loaded(createXmlBook());
    // Loading the saved file registers its media as book pictures, in the same id space that
    // addPicture uses.
    ASSERT_TRUE(loaded->load(std::wstring(path.begin(), path.end()).c_str(), nullptr)) << loaded->errorMessage();
    ASSERT_EQ(loaded->pictureSize(), 1);
    const char* data = nullptr;
    unsigned size = 0;
    EXPECT_EQ(loaded->getPicture(0, &data, &size), PictureTypeGIF);
    EXPECT_EQ(std::string(data, size), gif);
    // The size came from the header: placed at its own size the picture spans 50 by 40 pixels.
    ISheet* again = loaded->getSheet(0);
    // Book picture 0 is placed again. The loaded placement is index 0, so this new one is index 1,
    // and getPicture returns its picture id 0.
    again->setPicture(10, 0, 0, 1.0, 0, 0, 0);
    int width = 0, height = 0;
    EXPECT_EQ(again->getPicture(1, nullptr, nullptr, nullptr, nullptr, &width, &height, nullptr, nullptr, 0), 0);
    EXPECT_EQ(width, 50);
    EXPECT_EQ(height, 40);
}

TEST(BookPictures, TheBinaryEngineStillRefusesLinks) {
    BookPtr book(createBinaryBook());
    // The message names the engine rather than the file, so the refusal does not depend on the
    // path existing.
    EXPECT_EQ(book->addPictureAsLink(L"/tmp/x.png", true), -1);
    EXPECT_STREQ(book->errorMessage(), "function is not supported for xls files");
}

}  // namespace
}  // namespace quire::test
