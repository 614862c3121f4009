// What other programs find in the pictures and comments of the .xls files we write: xlrd reads
// the notes directly; LibreOffice converts the file to .xlsx, where the pictures, their anchors
// and the comments are read back.
#include <gtest/gtest.h>

#include <string>

#include "api/book_factory.h"
#include "corpus.h"
#include "external_tools.h"
#include "object_listing.h"
#include "quire.h"
#include "released.h"

namespace quire::test {
namespace {

using BookPtr = Released<IBook>;
const std::string kPictures = std::string(QUIRE_TEST_DATA_DIR) + "/pictures/";

// Two pictures (PNG, JPEG) on two sheets and three comments with their authors.
BookPtr bookWithObjects() {
    BookPtr book(createBinaryBook());
    ISheet* first = book->addSheet(L"First", nullptr);
    ISheet* second = book->addSheet(L"Second", nullptr);
    const std::string png = readFile(kPictures + "red-200x100.png");
    const std::string jpeg = readFile(kPictures + "green-96x64.jpg");
    const int pngId = book->addPicture2(png.data(), static_cast<unsigned>(png.size()));
    const int jpegId = book->addPicture2(jpeg.data(), static_cast<unsigned>(jpeg.size()));
    first->writeStr(0, 0, L"cells and objects", nullptr, 0);
    first->setPicture2(2, 1, pngId, -1, -1, 10, 5, 0);
    second->setPicture2(4, 3, jpegId, 96, 64, 0, 0, 1);
    first->writeComment(0, 0, L"First comment", L"Alice", 200, 80);
    first->writeComment(5, 2, L"Second\nline two", nullptr, 0, 0);
    second->writeComment(1, 1, L"Third \x00e9\x4e2d", L"Bob", 150, 60);
    return book;
}

std::string savedTo(IBook& book, const std::string& dir) {
    const std::string path = dir + "/objects.xls";
    const char* data = nullptr;
    unsigned size = 0;
    if (!book.saveRaw(&data, &size)) return std::string();
    writeFile(path, std::string(data, size));
    return path;
}

TEST(DrawingReadElsewhere, XlrdReadsTheCommentsAndTheirAuthors) {
    if (!havePythonModule("xlrd")) GTEST_SKIP() << "python3-xlrd is not installed";
    BookPtr book = bookWithObjects();
    const std::string file = savedTo(*book, makeTempDir("quire-drawing-xlrd-"));
    ASSERT_FALSE(file.empty()) << book->errorMessage();
    std::string log;
    const Listing theirs = xlrdListing(file, log);
    const Listing ours = listBook(*book);
    ASSERT_EQ(theirs.size(), 2u) << log;
    for (size_t s = 0; s < 2; ++s) {
        ASSERT_EQ(theirs[s].comments.size(), ours[s].comments.size()) << theirs[s].name;
        for (size_t i = 0; i < ours[s].comments.size(); ++i) {
            EXPECT_EQ(theirs[s].comments[i].row, ours[s].comments[i].row);
            EXPECT_EQ(theirs[s].comments[i].col, ours[s].comments[i].col);
            EXPECT_EQ(theirs[s].comments[i].text, ours[s].comments[i].text);
            EXPECT_EQ(theirs[s].comments[i].author, ours[s].comments[i].author);
        }
    }
    EXPECT_EQ(theirs[0].comments[1].author, "quire");
}

// LibreOffice keeps pictures whole, but its copy of a JPEG runs on over the bytes that follow
// it in the store (it does so for the application's own files too): the picture we added must
// be where the copy starts.
TEST(DrawingReadElsewhere, LibreOfficeFindsThePicturesWhereWePutThemAndTheComments) {
#ifdef QUIRE_SANITIZED_BUILD
    GTEST_SKIP() << "checked in the plain build; the sanitizers watch our own code";
#endif
    if (!haveProgram("soffice")) GTEST_SKIP() << "LibreOffice is not installed";
    if (!havePythonModule("openpyxl") || !havePythonModule("lxml")) GTEST_SKIP() << "openpyxl or lxml missing";
    BookPtr book = bookWithObjects();
    const std::string file = savedTo(*book, makeTempDir("quire-drawing-lo-in-"));
    ASSERT_FALSE(file.empty()) << book->errorMessage();
    std::string log;
    const std::vector<Listing> converted = libreOfficeListings({file}, log);
    ASSERT_EQ(converted.size(), 1u);
    const Listing& theirs = converted[0];
    const Listing ours = listBook(*book);
    ASSERT_EQ(theirs.size(), 2u) << log;
    for (size_t s = 0; s < 2; ++s) {
        SCOPED_TRACE(ours[s].name);
        ASSERT_EQ(theirs[s].pictures.size(), 1u);
        const ListedPicture& mine = ours[s].pictures[0];
        const ListedPicture& seen = theirs[s].pictures[0];
        EXPECT_EQ(seen.fromRow, mine.fromRow);
        EXPECT_EQ(seen.fromCol, mine.fromCol);
        EXPECT_LE(std::abs(seen.toRow - mine.toRow), 1);
        EXPECT_LE(std::abs(seen.toCol - mine.toCol), 1);
        ASSERT_GE(seen.bytes.size(), mine.bytes.size());
        EXPECT_EQ(seen.bytes.substr(0, mine.bytes.size()), mine.bytes);
        ASSERT_EQ(theirs[s].comments.size(), ours[s].comments.size());
        for (size_t i = 0; i < ours[s].comments.size(); ++i) {
            EXPECT_EQ(theirs[s].comments[i].row, ours[s].comments[i].row);
            EXPECT_EQ(theirs[s].comments[i].col, ours[s].comments[i].col);
            EXPECT_EQ(theirs[s].comments[i].text, ours[s].comments[i].text);
        }
    }
    EXPECT_EQ(theirs[0].pictures[0].bytes, ours[0].pictures[0].bytes);  // the PNG exactly
}

}  // namespace
}  // namespace quire::test
