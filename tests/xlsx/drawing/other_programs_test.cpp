// Pictures we place, as other programs read them: openpyxl finds each image with its anchor
// cells and bytes; LibreOffice opens the file and, converting it to .xlsx again, still has
// every image with the same bytes.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>

#include "api/book_factory.h"
#include "corpus.h"
#include "drawing_samples.h"
#include "external_tools.h"
#include "released.h"

namespace quire::test {
namespace {

using BookPtr = Released<IBook>;

// A PNG twice and a JPEG on the first sheet, the JPEG on the second, and a sheet copied from
// the first.
std::string writePictureBook() {
    BookPtr book(createXmlBook());
    ISheet* first = book->addSheet(L"Pictures", nullptr);
    ISheet* second = book->addSheet(L"More", nullptr);
    const std::string png = realPicture("red-200x100.png");
    const std::string jpeg = realPicture("green-96x64.jpg");
    const int pngId = book->addPicture2(png.data(), static_cast<unsigned>(png.size()));
    const int jpegId = book->addPicture2(jpeg.data(), static_cast<unsigned>(jpeg.size()));
    first->setPicture(1, 1, pngId, 1.0, 5, 3, 1);
    first->setPicture(10, 4, jpegId, 1.0, 0, 0, 0);
    first->setPicture2(20, 0, pngId, 50, 25, 0, 0, 2);
    second->writeNum(0, 0, 1, nullptr);
    second->setPicture(3, 2, jpegId, 0.5, 0, 0, 1);
    book->addSheet(L"Copy", first);
    EXPECT_STREQ(book->errorMessage(), "ok");
    return savedBook(*book, "pictures.xlsx");
}

const char* const kListImages = R"(import sys, hashlib, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
for ws in wb.worksheets:
    for image in ws._images:
        a = image.anchor
        data = image._data()
        print('%s %d %d %d %d %s' % (ws.title, a._from.row, a._from.col, a.to.row, a.to.col,
                                     hashlib.sha1(data).hexdigest()))
)";

std::string sha1Lines(const std::string& path) {
    std::string output;
    runCommand(systemPython() + " -c " + shellQuote(kListImages) + " " + shellQuote(path) + " 2>&1", &output);
    return output;
}

TEST(OtherPrograms, OpenpyxlFindsEveryPictureAtItsAnchor) {
#ifdef QUIRE_SANITIZED_BUILD
    GTEST_SKIP() << "checked in the plain build; the sanitizers watch our own code";
#endif
    if (!havePythonModule("openpyxl") || !havePythonModule("PIL")) GTEST_SKIP() << "openpyxl or PIL is missing";
    const std::string path = writePictureBook();
    ASSERT_FALSE(path.empty());
    std::string sums;
    runCommand("sha1sum " + shellQuote(std::string(QUIRE_TEST_PICTURES_DIR) + "/red-200x100.png") + " " +
                   shellQuote(std::string(QUIRE_TEST_PICTURES_DIR) + "/green-96x64.jpg"),
               &sums);
    const std::string png = sums.substr(0, 40), jpeg = sums.substr(sums.find('\n') + 1, 40);
    // The PNG spans 200 by 100 pixels from 5 and 3 pixels into B2 over columns of 64 and rows
    // of 20 (or whatever this platform measures: only the start cells are fixed here).
    const std::string listed = sha1Lines(path);
    std::istringstream lines(listed);
    std::multiset<std::string> starts;
    std::string sheet, hash;
    int fromRow = 0, fromCol = 0, toRow = 0, toCol = 0;
    int count = 0;
    while (lines >> sheet >> fromRow >> fromCol >> toRow >> toCol >> hash) {
        ++count;
        starts.insert(sheet + " " + std::to_string(fromRow) + " " + std::to_string(fromCol) + " " +
                      (hash == png ? "png" : hash == jpeg ? "jpeg" : hash));
        EXPECT_GE(toRow, fromRow);
        EXPECT_GE(toCol, fromCol);
    }
    EXPECT_EQ(count, 7) << listed;
    const std::multiset<std::string> expected = {
        "Pictures 1 1 png", "Pictures 10 4 jpeg", "Pictures 20 0 png", "More 3 2 jpeg",
        "Copy 1 1 png",     "Copy 10 4 jpeg",     "Copy 20 0 png",
    };
    EXPECT_EQ(starts, expected) << listed;
}

TEST(OtherPrograms, LibreOfficeKeepsEveryPictureThroughItsOwnConversion) {
#ifdef QUIRE_SANITIZED_BUILD
    GTEST_SKIP() << "checked in the plain build; the sanitizers watch our own code";
#endif
    if (!haveProgram("soffice")) GTEST_SKIP() << "LibreOffice is not installed";
    if (!havePythonModule("openpyxl") || !havePythonModule("PIL")) GTEST_SKIP() << "openpyxl or PIL is missing";
    const std::string path = writePictureBook();
    ASSERT_FALSE(path.empty());
    const std::string out = makeTempDir("quire-drawing-lo-");
    std::string output;
    const int status = runCommand("soffice -env:UserInstallation=file:///tmp/lo-pictures --headless --convert-to xlsx "
                                  "--outdir " + shellQuote(out) + " " + shellQuote(path) + " 2>&1",
                                  &output);
    ASSERT_EQ(status, 0) << output;
    const std::string converted = out + "/pictures.xlsx";
    ASSERT_FALSE(readFile(converted).empty()) << output;
    // The same pictures at the same cells, by their bytes.
    auto withoutEnds = [](const std::string& listing) {
        std::istringstream lines(listing);
        std::multiset<std::string> kept;
        std::string sheet, hash;
        int fromRow = 0, fromCol = 0, toRow = 0, toCol = 0;
        while (lines >> sheet >> fromRow >> fromCol >> toRow >> toCol >> hash)
            kept.insert(sheet + " " + std::to_string(fromRow) + " " + std::to_string(fromCol) + " " + hash);
        return kept;
    };
    const auto ours = withoutEnds(sha1Lines(path));
    const auto theirs = withoutEnds(sha1Lines(converted));
    EXPECT_EQ(ours.size(), 7u);
    EXPECT_EQ(ours, theirs) << sha1Lines(converted);
}

}  // namespace
}  // namespace quire::test
