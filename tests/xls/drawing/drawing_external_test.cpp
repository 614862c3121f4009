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

// Two pictures (PNG, JPEG) on two sheets, three comments with their authors and four
// hyperlinks: a web address, a file, a place in the book and a mail address.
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
    // Links on cells with text, which LibreOffice needs to keep them.
    first->writeStr(10, 0, L"web", nullptr, 0);
    first->writeStr(11, 0, L"file", nullptr, 0);
    second->writeStr(5, 0, L"place", nullptr, 0);
    second->writeStr(6, 0, L"mail", nullptr, 0);
    first->addHyperlink(L"https://example.com/page?q=1", 10, 10, 0, 0);
    first->addHyperlink(L"reports\\summary.xls", 11, 11, 0, 1);
    second->addHyperlink(L"#First!B3", 5, 5, 0, 0);
    second->addHyperlink(L"mailto:someone@example.com", 6, 6, 0, 0);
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
    for (size_t s = 0; s < 2; ++s) {
        ASSERT_EQ(theirs[s].hyperlinks.size(), ours[s].hyperlinks.size()) << theirs[s].name;
        for (size_t i = 0; i < ours[s].hyperlinks.size(); ++i) {
            EXPECT_EQ(theirs[s].hyperlinks[i].ref, ours[s].hyperlinks[i].ref);
            EXPECT_EQ(theirs[s].hyperlinks[i].target, ours[s].hyperlinks[i].target);
        }
    }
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
    // The links, but for the file's path, which LibreOffice writes in a form of its own.
    ASSERT_EQ(theirs[0].hyperlinks.size(), 2u);
    EXPECT_EQ(theirs[0].hyperlinks[0].target, "https://example.com/page?q=1");
    EXPECT_NE(theirs[0].hyperlinks[1].target.find("summary.xls"), std::string::npos) << theirs[0].hyperlinks[1].target;
    EXPECT_EQ(theirs[0].hyperlinks[1].ref, "A12");  // LibreOffice keeps links on cells with text only
    ASSERT_EQ(theirs[1].hyperlinks.size(), 2u);
    EXPECT_EQ(theirs[1].hyperlinks[0].target, "First!B3");
    EXPECT_EQ(theirs[1].hyperlinks[1].target, "mailto:someone@example.com");
}

}  // namespace
}  // namespace quire::test
