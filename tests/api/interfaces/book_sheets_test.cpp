/*
 * Checks how a book keeps its list of sheets on both engines, using the parameterized BookTest
 * fixture: adding, inserting, moving, deleting and looking sheets up by index, copying sheets
 * within one book and from another, book-wide flags, pictures held in memory, and failed loads and
 * saves. SetUp makes a fresh empty book with the engine's create function and TearDown releases
 * it, so no state carries from one test to the next. Where the engines answer differently, the
 * expected value comes from the Engine record. Otherwise both engines must give the same value or
 * message. Most failures are checked by reading errorMessage right after the call, and a
 * successful call is expected to leave "ok" there.
 */
#include <string>

#include "book_fixture.h"

namespace quire {
namespace {

using BookSheets = BookTest;

// Wraps the name in a wstring so that the checks below compare text rather than addresses.
std::wstring nameOf(ISheet* sheet) { return sheet->name(); }

// The version number is the same for both engines. biffVersion comes from the engine record:
// 0x0600 for the binary engine and 0 for Open XML.
TEST_P(BookSheets, NewBookHasNoSheetAndTheFirstBecomesActive) {
    EXPECT_EQ(book->sheetCount(), 0);
    EXPECT_EQ(message(), "ok");
    ISheet* first = addSheet(L"First");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(message(), "ok");
    EXPECT_EQ(book->activeSheet(), 0);
    EXPECT_EQ(book->getSheet(0), first);
    EXPECT_EQ(book->version(), 0x03080800);
    EXPECT_EQ(book->biffVersion(), engine().biffVersion);
}

// After "A" the count is 1, so index 1 appends at the end. Index 3 is past the count of 2 and is
// refused, as is -1. Inserting "C" at 0 shifts the others, giving the order C, A, B.
TEST_P(BookSheets, InsertAppendsAtCountAndRefusesBeyond) {
    addSheet(L"A");
    EXPECT_NE(book->insertSheet(1, L"B", nullptr), nullptr);
    EXPECT_EQ(book->insertSheet(3, L"C", nullptr), nullptr);
    EXPECT_EQ(message(), "index is out of range");
    EXPECT_EQ(book->insertSheet(-1, L"C", nullptr), nullptr);
    EXPECT_NE(book->insertSheet(0, L"C", nullptr), nullptr);
    EXPECT_EQ(nameOf(book->getSheet(0)), L"C");
    EXPECT_EQ(nameOf(book->getSheet(2)), L"B");
    // Inserting before the active sheet moves the active index with it.
    EXPECT_EQ(book->activeSheet(), 1);
}

// dstIndex is the position the sheet lands before, so moving to its own index or to the one after
// changes nothing and is refused. dstIndex may equal the count (here 2): moving S0 there puts it
// last, giving S1, S0.
TEST_P(BookSheets, MoveSheetRefusesMovesThatChangeNothing) {
    addSheet(L"S0");
    addSheet(L"S1");
    EXPECT_FALSE(book->moveSheet(0, 1));
    EXPECT_EQ(message(), "there is no sense: srcIndex is equal to dstIndex - 1");
    EXPECT_FALSE(book->moveSheet(1, 1));
    EXPECT_EQ(message(), "there is no sense: srcIndex is equal to dstIndex");
    EXPECT_FALSE(book->moveSheet(2, 0));
    EXPECT_EQ(message(), "srcIndex is out of range");
    EXPECT_FALSE(book->moveSheet(0, 3));
    EXPECT_EQ(message(), "dstIndex is out of range");
    EXPECT_EQ(nameOf(book->getSheet(0)), L"S0");
    EXPECT_TRUE(book->moveSheet(0, 2));
    EXPECT_EQ(nameOf(book->getSheet(0)), L"S1");
    EXPECT_EQ(nameOf(book->getSheet(1)), L"S0");
    EXPECT_TRUE(book->moveSheet(1, 0));
    EXPECT_EQ(nameOf(book->getSheet(0)), L"S0");
}

// Deleting the active sheet when it is last leaves the active index on the new last sheet, here 1
// of 2.
TEST_P(BookSheets, DeleteKeepsAtLeastOneSheet) {
    addSheet(L"Only");
    EXPECT_FALSE(book->delSheet(0));
    EXPECT_EQ(message(), "can't remove the last sheet in workbook");
    addSheet(L"Second");
    addSheet(L"Third");
    book->setActiveSheet(2);
    EXPECT_TRUE(book->delSheet(2));
    EXPECT_EQ(book->sheetCount(), 2);
    EXPECT_EQ(book->activeSheet(), 1);
    EXPECT_FALSE(book->delSheet(5));
    EXPECT_EQ(message(), "index is out of range");
}

// A bad index makes sheetType answer SheetTypeUnknown instead of failing outright, but it still
// sets the engine's message. setActiveSheet reports the same text on both engines.
TEST_P(BookSheets, GetSheetAndTypesReportBadIndexes) {
    addSheet(L"One");
    EXPECT_EQ(book->getSheet(1), nullptr);
    EXPECT_EQ(message(), engine().badSheetIndex);
    EXPECT_EQ(book->sheetType(0), SheetTypeSheet);
    EXPECT_EQ(book->sheetType(7), SheetTypeUnknown);
    EXPECT_EQ(message(), engine().badSheetIndex);
    EXPECT_EQ(std::wstring(book->getSheetName(0)), L"One");
    book->setActiveSheet(3);
    EXPECT_EQ(message(), "index is out of range");
}

// Within one book a copy keeps the same cell values, strings and merges and points at the same
// format objects, so formatSize does not change. Its cells are its own, though: writing 7 into the
// copy leaves 42 in the source.
TEST_P(BookSheets, CopyOfASheetTakesItsCellsUnderTheNewName) {
    ISheet* source = addSheet(L"Source");
    IFormat* format = book->addFormat(nullptr);
    source->writeNum(1, 1, 42, format);
    source->writeStr(2, 2, L"text", nullptr, 2);
    source->setMerge(5, 6, 0, 3);
    const int formats = book->formatSize();
    ISheet* copy = book->addSheet(L"Copy", source);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->readNum(1, 1, nullptr), 42);
    // Within one book the copy shares the formats.
    EXPECT_EQ(copy->cellFormat(1, 1), format);
    EXPECT_EQ(book->formatSize(), formats);
    EXPECT_EQ(std::wstring(copy->readStr(2, 2, nullptr)), L"text");
    EXPECT_EQ(copy->mergeSize(), 1);
    EXPECT_EQ(nameOf(copy), L"Copy");
    copy->writeNum(1, 1, 7, nullptr);
    EXPECT_EQ(source->readNum(1, 1, nullptr), 42);
}

// The style numbers and string indexes of a sheet name entries of its own book: a copy into
// another book, from a book of either engine, takes copies of the formats its cells use, each
// once, and of its strings.
TEST_P(BookSheets, CopyFromAnotherBookCopiesFormatsToo) {
    // Formats, a custom number format and a string of this book where the source has its own.
    IFont* italic = book->addFont(nullptr);
    italic->setItalic(true);
    IFormat* own = book->addFormat(nullptr);
    own->setFont(italic);
    own->setNumFormat(book->addCustomNumFormat(L"0.0"));
    ISheet* mine = addSheet(L"Mine");
    mine->writeStr(0, 0, L"mine", own, 2);
    // Copies from a book of each engine in turn into the book under test, so the two
    // instantiations cover all four source and target pairs. Copies from earlier passes stay in
    // the book, which is why formatsBefore is taken again on each pass.
    for (const Engine* from : {&kBinary, &kOpenXml}) {
        SCOPED_TRACE(std::string("from a book of the engine ") + from->name);
        IBook* other = from->create();
        ISheet* source = other->addSheet(L"There", nullptr);
        IFormat* bold = other->addFormat(nullptr);
        IFont* font = other->addFont(nullptr);
        font->setBold(true);
        bold->setFont(font);
        bold->setNumFormat(other->addCustomNumFormat(L"0.0000"));
        source->writeNum(0, 0, 3.25, bold);
        source->writeStr(1, 0, L"theirs", nullptr, 2);
        source->writeNum(2, 0, 7, bold);
        const int formatsBefore = book->formatSize();
        const std::string sourceEngine = from->name;
        // Widens each character of the engine name, which is plain ASCII, so the sheet is named,
        // for example, "FromBinary".
        const std::wstring name = L"From" + std::wstring(sourceEngine.begin(), sourceEngine.end());
        ISheet* copy = book->addSheet(name.c_str(), source);
        ASSERT_NE(copy, nullptr) << message();
        EXPECT_EQ(message(), "ok");
        // The bold format and the one of the string cell, whatever the source numbers them.
        EXPECT_EQ(book->formatSize(), formatsBefore + 2);
        IFormat* format = nullptr;
        EXPECT_EQ(copy->readNum(0, 0, &format), 3.25);
        ASSERT_NE(format, nullptr);
        // The copied format is new. It is not matched to "own", which has an italic font and the
        // number format "0.0".
        EXPECT_NE(format, own);
        ASSERT_NE(format->font(), nullptr);
        EXPECT_TRUE(format->font()->bold());
        EXPECT_FALSE(format->font()->italic());
        // The number format id is looked up in this book's table, where "0.0000" was added during
        // the copy alongside the existing "0.0".
        const wchar_t* numberFormat = book->customNumFormat(format->numFormat());
        ASSERT_NE(numberFormat, nullptr) << message();
        EXPECT_EQ(std::wstring(numberFormat), L"0.0000");
        // The second cell that uses "bold" maps to the same copied format, so each source format
        // is copied only once.
        EXPECT_EQ(copy->cellFormat(2, 0), format);
        const wchar_t* text = copy->readStr(1, 0, nullptr);
        ASSERT_NE(text, nullptr) << message();
        EXPECT_EQ(std::wstring(text), L"theirs");
        EXPECT_EQ(std::wstring(mine->readStr(0, 0, nullptr)), L"mine");
        EXPECT_EQ(mine->cellFormat(0, 0), own);
        // The source keeps its own.
        EXPECT_EQ(source->cellFormat(0, 0), bold);
        other->release();
    }
}

// In the 1904 system serial 1 is 1904-01-02. setLocale(nullptr) fails and sets its own message.
TEST_P(BookSheets, BookWideFlagsAndLocale) {
    EXPECT_FALSE(book->isDate1904());
    book->setDate1904(true);
    EXPECT_TRUE(book->isDate1904());
    EXPECT_EQ(book->datePack(1904, 1, 2, 0, 0, 0, 0), 1.0);
    EXPECT_FALSE(book->isTemplate());
    EXPECT_FALSE(book->rgbMode());
    EXPECT_FALSE(book->refR1C1());
    addSheet(L"R");
    book->setRefR1C1(true);
    EXPECT_TRUE(book->refR1C1());
    EXPECT_TRUE(book->setLocale("UTF-8.comma"));
    EXPECT_EQ(message(), "ok");
    EXPECT_FALSE(book->setLocale(nullptr));
    EXPECT_EQ(message(), "setlocale error (1)");
}

TEST_P(BookSheets, PicturesAreRegisteredFromMemory) {
    // A PNG signature and the header chunk of a 1 x 1 picture.
    const char png[] = "\x89PNG\r\n\x1A\n\0\0\0\x0DIHDR\0\0\0\x01\0\0\0\x01\x08\x06\0\0\0\x1F\x15\xC4\x89";
    // The first picture gets index 0. getPicture then reports sizeof png, which counts the string
    // literal's closing null as well.
    EXPECT_EQ(book->addPicture2(png, sizeof png), 0);
    EXPECT_EQ(book->pictureSize(), 1);
    const char* data = nullptr;
    unsigned size = 0;
    EXPECT_EQ(book->getPicture(0, &data, &size), PictureTypePNG);
    EXPECT_EQ(size, sizeof png);
    EXPECT_EQ(book->getPicture(1, &data, &size), PictureTypeError);
    EXPECT_EQ(message(), "index is out of range");
    EXPECT_EQ(book->addPicture(L"/nonexistent/picture.png"), -1);
    EXPECT_EQ(message(), "can't open file");
    // The message comes from the engine record: the binary engine refuses links to pictures
    // altogether, while Open XML fails to open the missing file.
    EXPECT_EQ(book->addPictureAsLink(L"/nonexistent/x.png", false), -1);
    EXPECT_EQ(message(), engine().linkRefused);
}

// After load(nullptr) the binary engine resets the book to a new one (0 sheets, 21 formats). Open
// XML keeps the added sheet and format (1 sheet, 1 + 1 = 2 formats).
TEST_P(BookSheets, FailedLoadsAndSaves) {
    addSheet(L"Before");
    book->addFormat(nullptr);
    EXPECT_FALSE(book->load(nullptr, nullptr));
    EXPECT_EQ(message(), engine().nullLoadName);
    const int kept = engine().failedLoadKeepsTheBook ? 1 : 0;  // else the book is new again
    EXPECT_EQ(book->sheetCount(), kept);
    EXPECT_EQ(book->formatSize(), engine().formatCount + kept);
    EXPECT_FALSE(book->load(L"/nonexistent/book", nullptr));
    EXPECT_EQ(message(), "can't open file for reading");
    EXPECT_FALSE(book->save(nullptr, false));
    EXPECT_EQ(message(), "file name can't be 0");
}

// Runs every BookSheets test once per engine. engineName puts the engine's name into each test
// name.
INSTANTIATE_TEST_SUITE_P(, BookSheets, ::testing::Values(kBinary, kOpenXml), engineName);

}  // namespace
}  // namespace quire
