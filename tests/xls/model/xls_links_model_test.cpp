// Hyperlinks, sheet protection options and ignored errors of a binary book: written on save in
// the records of the file format, read back by our own load, moved with rows and columns.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "api/book_factory.h"
#include "api/enums.h"
#include "cell_dump.h"
#include "link_test_support.h"

namespace quire::test {
namespace {

// Names each instantiated case after its name field.
template <class Case>
std::string caseName(const ::testing::TestParamInfo<Case>& param) {
    return param.param.name;
}

// ---------------------------------------------------------------------------------------------
// Link texts

struct LinkCase {
    const char* name;
    const wchar_t* text;    // given to addHyperlink
    const wchar_t* listed;  // what hyperlink() gives, before and after a save
};

void PrintTo(const LinkCase& c, std::ostream* out) { *out << c.name; }

// Each text is added at rows 3-4, columns 1-2. Where the listed text differs, it is the form the
// reader gives back, and the same form must be listed before the save.
const LinkCase kLinks[] = {
    {"Https", L"https://example.com/page?q=1#part", L"https://example.com/page?q=1#part"},
    {"Mailto", L"mailto:someone@example.com", L"mailto:someone@example.com"},
    {"News", L"news:comp.lang.c", L"news:comp.lang.c"},
    {"FileUrl", L"file:///C:/Data/x.xls", L"file:///C:/Data/x.xls"},
    {"RelativeFile", L"..\\reports\\May.xls", L"..\\reports\\May.xls"},
    // Levels up are counted, and read back in the backslash form.
    {"RelativeFileSlashes", L"../../reports/May.xls", L"..\\..\\reports/May.xls"},
    {"FileHere", L"other.xls", L"other.xls"},
    {"AbsoluteFileAndPlace", L"C:\\Data\\book.xls#Sheet2!B3", L"C:\\Data\\book.xls#Sheet2!B3"},
    {"UnicodeFile", L"D:\\Donn\u00E9es\\\u00E9t\u00E9 \u4E2D.xls", L"D:\\Donn\u00E9es\\\u00E9t\u00E9 \u4E2D.xls"},
    {"Unc", L"\\\\server\\share\\book.xls", L"\\\\server\\share\\book.xls"},
    // A place in this book is listed without "#", as the Open XML sheet lists it.
    {"PlaceWithHash", L"#Sheet2!C5", L"Sheet2!C5"},
    {"Place", L"'My Sheet'!A1:B2", L"'My Sheet'!A1:B2"},
};

class XlsLinkText : public ::testing::TestWithParam<LinkCase> {};

TEST_P(XlsLinkText, IsListedTheSameBeforeAndAfterASave) {
    const LinkCase& c = GetParam();
    BookPtr book(createBinaryBook());
    ISheet* sheet = book->addSheet(L"Sheet1", nullptr);
    sheet->writeStr(3, 1, L"link", nullptr, 2);
    // Argument order is text, first row, last row, first column, last column; the listing below
    // prints them in that order.
    sheet->addHyperlink(c.text, 3, 4, 1, 2);
    ASSERT_STREQ(book->errorMessage(), "ok");
    // For example "other.xls 3 4 1 2"; utf8 turns the wide text into the bytes listedLinks
    // compares with.
    const std::string expected = utf8(c.listed) + " 3 4 1 2";
    ASSERT_EQ(listedLinks(*sheet), std::vector<std::string>{expected});

    std::string file = savedBytes(*book);
    ASSERT_FALSE(file.empty()) << book->errorMessage();
    ASSERT_EQ(recordsOf(file, kFirstSheetStream, kHLinkRecord).size(), 1u);
    std::string message;
    BookPtr loaded = loadedBook(file, &message);
    ASSERT_TRUE(loaded) << message;
    EXPECT_EQ(listedLinks(*loaded->getSheet(0)), std::vector<std::string>{expected});
    // A loaded link goes back as it came.
    std::string again = savedBytes(*loaded);
    // The reloaded book writes records equal to those it loaded, so load and save lose nothing of
    // any text shape.
    EXPECT_EQ(recordsOf(again, kFirstSheetStream, kHLinkRecord), recordsOf(file, kFirstSheetStream, kHLinkRecord));
}

INSTANTIATE_TEST_SUITE_P(Texts, XlsLinkText, ::testing::ValuesIn(kLinks), caseName<LinkCase>);

// ---------------------------------------------------------------------------------------------
// Links as records

const uint8_t kHyperlinkId[16] = {0xD0, 0xC9, 0xEA, 0x79, 0xF9, 0xBA, 0xCE, 0x11,
                                  0x8C, 0x82, 0x00, 0xAA, 0x00, 0x4B, 0xA9, 0x0B};
const uint8_t kUrlMonikerId[16] = {0xE0, 0xC9, 0xEA, 0x79, 0xF9, 0xBA, 0xCE, 0x11,
                                   0x8C, 0x82, 0x00, 0xAA, 0x00, 0x4B, 0xA9, 0x0B};

// The first 32 bytes of a link written by us: range, the 16 id bytes, version 2 and the flags.
std::vector<uint8_t> linkHead(uint16_t r1, uint16_t r2, uint16_t c1, uint16_t c2, uint32_t flags) {
    std::vector<uint8_t> out;
    for (uint16_t v : {r1, r2, c1, c2}) appendU16(out, v);
    out.insert(out.end(), kHyperlinkId, kHyperlinkId + 16);
    appendU32(out, 2);  // stream version
    appendU32(out, flags);
    return out;
}

void appendCountedText(std::vector<uint8_t>& out, const std::u16string& text, bool countBytes) {
    appendU32(out, static_cast<uint32_t>((text.size() + 1) * (countBytes ? 2 : 1)));
    for (char16_t unit : text) appendU16(out, static_cast<uint16_t>(unit));
    appendU16(out, 0);
}

TEST(XlsHyperlinkRecords, AreLaidOutAsTheFormatSays) {
    BookPtr book(createBinaryBook());
    ISheet* sheet = book->addSheet(L"Sheet1", nullptr);
    // The range arguments become 1, 2, 3, 4 in the record, in the order first row, last row, first
    // column, last column.
    sheet->addHyperlink(L"http://a.example/", 1, 2, 3, 4);
    sheet->addHyperlink(L"#Sheet1!B2", 5, 5, 0, 0);
    std::string file = savedBytes(*book);
    auto records = recordsOf(file, kFirstSheetStream, kHLinkRecord);
    ASSERT_EQ(records.size(), 2u);

    // A URL moniker: has a moniker, absolute; the URL's length in bytes with its NUL.
    std::vector<uint8_t> url = linkHead(1, 2, 3, 4, 0x03);
    // The URL form: the moniker id, then the text counted in bytes.
    url.insert(url.end(), kUrlMonikerId, kUrlMonikerId + 16);
    appendCountedText(url, u"http://a.example/", true);
    EXPECT_EQ(records[0], url);
    // A place only: the location string, counted in characters with its NUL.
    std::vector<uint8_t> place = linkHead(5, 5, 0, 0, 0x08);
    // The "#" given to addHyperlink is not written; the location holds "Sheet1!B2".
    appendCountedText(place, u"Sheet1!B2", false);
    EXPECT_EQ(records[1], place);
}

TEST(XlsHyperlinkRecords, ATargetTooLongForARecordIsRefused) {
    BookPtr book(createBinaryBook());
    ISheet* sheet = book->addSheet(L"Sheet1", nullptr);
    // More than 5000 characters; the add is refused, and the sheet keeps no link.
    std::wstring url = L"https://example.com/" + std::wstring(5000, L'a');
    sheet->addHyperlink(url.c_str(), 0, 0, 0, 0);
    EXPECT_STREQ(book->errorMessage(), "hyperlink is too long");
    EXPECT_EQ(sheet->hyperlinkSize(), 0);
    // A null target is refused with its own message rather than being written as an empty link.
    sheet->addHyperlink(nullptr, 0, 0, 0, 0);
    EXPECT_STREQ(book->errorMessage(), "hyperlink can't be 0");
}

// Three links saved, loaded, moved and removed; what stays keeps its bytes but for its range.
class XlsLoadedLinks : public ::testing::Test {
protected:
    // Saves three links and loads them back, so each test works on links that came from a file
    // rather than from addHyperlink.
    void SetUp() override {
        BookPtr book(createBinaryBook());
        ISheet* sheet = book->addSheet(L"Sheet1", nullptr);
        sheet->addHyperlink(L"https://example.com/", 2, 2, 1, 3);
        sheet->addHyperlink(L"C:\\x.xls#Sheet1!A1", 5, 6, 2, 2);
        sheet->addHyperlink(L"#Sheet1!C3", 8, 8, 0, 0);
        // file_ and original_ keep what was first saved, as the reference for every test.
        file_ = savedBytes(*book);
        original_ = recordsOf(file_, kFirstSheetStream, kHLinkRecord);
        ASSERT_EQ(original_.size(), 3u);
        std::string message;
        loaded_ = loadedBook(file_, &message);
        ASSERT_TRUE(loaded_) << message;
        sheet_ = loaded_->getSheet(0);
    }

    // The saved links' data past their ranges equals that of the links first saved.
    void expectBodies(const std::vector<int>& originals) {
        // originals[i] gives the index in original_ of the link expected at saved position i.
        auto records = recordsOf(savedBytes(*loaded_), kFirstSheetStream, kHLinkRecord);
        ASSERT_EQ(records.size(), originals.size());
        for (size_t i = 0; i < records.size(); ++i) {
            // Bytes 0-7 are the four 16-bit range values and may change; everything after them
            // must match.
            const auto& was = original_[static_cast<size_t>(originals[i])];
            EXPECT_EQ(std::vector<uint8_t>(records[i].begin() + 8, records[i].end()),
                      std::vector<uint8_t>(was.begin() + 8, was.end()))
                << "link " << i;
        }
    }

    // The bytes first saved by SetUp.
    std::string file_;
    // The three HLINK records of file_, in saved order.
    std::vector<std::vector<uint8_t>> original_;
    // Book loaded from file_, changed by each test.
    BookPtr loaded_;
    // Points into loaded_, which owns it.
    ISheet* sheet_ = nullptr;
};

// Trace: two rows at 1 move the first link to row 4 and the second to 7-8. Removing column 0 drops
// the third link and shifts the others left by one; the column insert at 10 is past them all.
// Removing row 7 leaves the second link at 7-7.
TEST_F(XlsLoadedLinks, FollowInsertedAndRemovedRowsAndColumns) {
    ASSERT_TRUE(sheet_->insertRow(1, 2, true));
    ASSERT_TRUE(sheet_->removeCol(0, 0, true));  // takes the third link's only column
    ASSERT_TRUE(sheet_->insertCol(10, 10, true));
    ASSERT_TRUE(sheet_->removeRow(7, 7, true));  // cuts the second link down to one row
    const std::vector<std::string> moved = {"https://example.com/ 4 4 0 2", "C:\\x.xls#Sheet1!A1 7 7 1 1"};
    EXPECT_EQ(listedLinks(*sheet_), moved);
    expectBodies({0, 1});
    auto records = recordsOf(savedBytes(*loaded_), kFirstSheetStream, kHLinkRecord);
    std::vector<uint8_t> range;
    for (uint16_t v : {7, 7, 1, 1}) appendU16(range, v);
    // The range bytes of the second link are exactly 7, 7, 1, 1 after the moves.
    EXPECT_EQ(std::vector<uint8_t>(records[1].begin(), records[1].begin() + 8), range);
    BookPtr again = loadedBook(savedBytes(*loaded_));
    ASSERT_TRUE(again);
    EXPECT_EQ(listedLinks(*again->getSheet(0)), moved);
}

TEST_F(XlsLoadedLinks, DeletedOneIsNotWritten) {
    ASSERT_TRUE(sheet_->delHyperlink(0));
    // After the delete, two links remain, so index 2 is past the end; it fails and sets the error
    // message.
    EXPECT_FALSE(sheet_->delHyperlink(2));
    EXPECT_STREQ(loaded_->errorMessage(), "index is out of range");
    expectBodies({1, 2});
}

TEST_F(XlsLoadedLinks, NewOnesFollowTheLoadedOnes) {
    // A link added after the load is written after the three loaded ones, which keep their bytes.
    sheet_->addHyperlink(L"mailto:a@example.com", 0, 0, 0, 0);
    auto records = recordsOf(savedBytes(*loaded_), kFirstSheetStream, kHLinkRecord);
    ASSERT_EQ(records.size(), 4u);
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(records[i], original_[i]);
}

// ---------------------------------------------------------------------------------------------
// Ignored errors

std::vector<uint8_t> featureHeader(uint16_t type) {
    // The 12-byte header that the feature records start with: the record type and ten zero bytes.
    std::vector<uint8_t> out;
    appendU16(out, type);
    out.resize(12, 0);  // no flags, no range
    return out;
}

// An error-check feature with one range per entry in ranges, each entry as first row, last row,
// first column, last column. The four flag bytes follow as its data.
std::vector<uint8_t> errorCheckFeat(const std::vector<std::vector<uint16_t>>& ranges, uint32_t flags) {
    std::vector<uint8_t> out = featureHeader(kFeatRecord);
    appendU16(out, 3);  // formula-error feature
    out.push_back(0);
    appendU32(out, 0);
    // The range count, so several ranges with the same flags share one record.
    appendU16(out, static_cast<uint16_t>(ranges.size()));
    appendU32(out, 4);  // its data: the flags
    appendU16(out, 0);
    // The ranges are written in the order given, which the tests set to the order the ranges were
    // added.
    for (const auto& range : ranges)
        for (uint16_t v : range) appendU16(out, v);
    appendU32(out, flags);
    return out;
}

// The error-check header as the writer makes it: type 3, the byte 1 and a data flag of 0.
std::vector<uint8_t> errorCheckHeader() {
    std::vector<uint8_t> out = featureHeader(kFeatHdrRecord);
    appendU16(out, 3);
    out.push_back(1);
    appendU32(out, 0);  // no header data
    return out;
}

// Ranges with equal flags are joined in one record, in the order they were added. The repeated add
// is refused and adds nothing.
TEST(XlsIgnoredErrors, AreWrittenAsOneFeatPerFlagsValue) {
    BookPtr book(createBinaryBook());
    ISheet* sheet = book->addSheet(L"Sheet1", nullptr);
    // Arguments are first row, first column, last row, last column: (0, 0, 5, 1) is written as
    // rows 0-5, columns 0-1.
    EXPECT_TRUE(sheet->addIgnoredError(0, 0, 5, 1, IgnoreErrorNumberStoredAsText));
    EXPECT_TRUE(sheet->addIgnoredError(20, 0, 20, 0, IgnoreErrorEvalError | IgnoreErrorInconsistFormula));
    EXPECT_TRUE(sheet->addIgnoredError(10, 2, 12, 3, IgnoreErrorNumberStoredAsText));
    EXPECT_FALSE(sheet->addIgnoredError(10, 2, 12, 3, IgnoreErrorNumberStoredAsText));
    EXPECT_STREQ(book->errorMessage(), "ignored error already exists");
    std::string file = savedBytes(*book);
    EXPECT_EQ(recordsOf(file, kFirstSheetStream, kFeatHdrRecord),
              std::vector<std::vector<uint8_t>>{errorCheckHeader()});
    // One record per distinct flags value, with the NumberStoredAsText ranges first because that
    // value was added first.
    const std::vector<std::vector<uint8_t>> feats = {
        errorCheckFeat({{0, 5, 0, 1}, {10, 12, 2, 3}}, IgnoreErrorNumberStoredAsText),
        errorCheckFeat({{20, 20, 0, 0}}, IgnoreErrorEvalError | IgnoreErrorInconsistFormula),
    };
    EXPECT_EQ(recordsOf(file, kFirstSheetStream, kFeatRecord), feats);
}

TEST(XlsIgnoredErrors, LoadedRangesJoinTheSheetsListAndMoveWithRows) {
    BookPtr book(createBinaryBook());
    ISheet* sheet = book->addSheet(L"Sheet1", nullptr);
    // Rows 2-3 of column 0; after a save and a load it must be known to the loaded sheet.
    sheet->addIgnoredError(2, 0, 3, 0, IgnoreErrorEmptyCellref);
    BookPtr loaded = loadedBook(savedBytes(*book));
    ASSERT_TRUE(loaded);
    ISheet* again = loaded->getSheet(0);
    // The loaded range counts as existing, so adding it again is refused.
    EXPECT_FALSE(again->addIgnoredError(2, 0, 3, 0, IgnoreErrorEmptyCellref));
    EXPECT_STREQ(loaded->errorMessage(), "ignored error already exists");
    // The same range with other flags is a different entry and is accepted.
    EXPECT_TRUE(again->addIgnoredError(2, 0, 3, 0, IgnoreErrorTwodigTextyear));
    // Inserting row 0 moves both loaded ranges from rows 2-3 to rows 3-4.
    ASSERT_TRUE(again->insertRow(0, 0, true));
    EXPECT_TRUE(again->addIgnoredError(7, 1, 7, 1, IgnoreErrorEmptyCellref));
    std::string file = savedBytes(*loaded);
    const std::vector<std::vector<uint8_t>> feats = {
        errorCheckFeat({{3, 4, 0, 0}, {7, 7, 1, 1}}, IgnoreErrorEmptyCellref),
        errorCheckFeat({{3, 4, 0, 0}}, IgnoreErrorTwodigTextyear),
    };
    EXPECT_EQ(recordsOf(file, kFirstSheetStream, kFeatRecord), feats);
    EXPECT_EQ(recordsOf(file, kFirstSheetStream, kFeatHdrRecord).size(), 1u);
    BookPtr third = loadedBook(file);
    ASSERT_TRUE(third);
    // In the third load, the ranges at their moved positions are known, so these adds are refused.
    EXPECT_FALSE(third->getSheet(0)->addIgnoredError(3, 0, 4, 0, IgnoreErrorTwodigTextyear));
    EXPECT_FALSE(third->getSheet(0)->addIgnoredError(7, 1, 7, 1, IgnoreErrorEmptyCellref));
    // Rows 2-3 no longer hold that range after the move, so adding it there is accepted.
    EXPECT_TRUE(third->getSheet(0)->addIgnoredError(2, 0, 3, 0, IgnoreErrorEmptyCellref));
}

// ---------------------------------------------------------------------------------------------
// Sheet protection options

struct ProtectionCase {
    const char* name;
    bool protect;
    int mask;     // EnhancedProtection bits given to setProtectEx
    int written;  // options in the SheetProtection record; -1: none written
};

void PrintTo(const ProtectionCase& c, std::ostream* out) { *out << c.name; }

// Default and an unprotected sheet write no options record. Bits above 0x7FFF are dropped: 0x18000
// | ProtectScenarios is written as ProtectScenarios alone.
const ProtectionCase kProtections[] = {
    {"Default", true, ProtectDefault, -1},
    {"Nothing", true, ProtectAll, 0},
    {"SelectingCells", true, ProtectSelLockedCells | ProtectSelUnlockedCells, 0x4400},
    {"FormatInsertSort", true, ProtectFormatCells | ProtectInsertRows | ProtectSort | ProtectObjects, 0x0845},
    {"Everything", true, 0x7FFF, 0x7FFF},
    {"BitsBeyondTheOptions", true, 0x18000 | ProtectScenarios, ProtectScenarios},
    {"Unprotected", false, ProtectFormatCells, -1},
};

// The protection header as the writer makes it: type 2, the byte 1, the 0xFFFFFFFF data flag and
// four bytes of options.
std::vector<uint8_t> sheetProtection(uint32_t options) {
    std::vector<uint8_t> out = featureHeader(kFeatHdrRecord);
    appendU16(out, 2);  // the protection feature
    out.push_back(1);
    appendU32(out, 0xFFFFFFFF);  // header data present: the options
    appendU32(out, options);
    return out;
}

class XlsProtectionOptions : public ::testing::TestWithParam<ProtectionCase> {};

TEST_P(XlsProtectionOptions, AreWrittenInSheetProtectionAndReadBack) {
    const ProtectionCase& c = GetParam();
    BookPtr book(createBinaryBook());
    ISheet* sheet = book->addSheet(L"Sheet1", nullptr);
    sheet->setProtectEx(c.protect, L"secret", c.mask);
    EXPECT_STREQ(book->errorMessage(), "ok");
    std::string file = savedBytes(*book);
    std::vector<std::vector<uint8_t>> expected;
    // An empty expected list means the sheet must have no FeatHdr record at all.
    if (c.written >= 0) expected.push_back(sheetProtection(static_cast<uint32_t>(c.written)));
    EXPECT_EQ(recordsOf(file, kFirstSheetStream, kFeatHdrRecord), expected);
    // The protect record is written only when the sheet is protected, whatever the mask.
    EXPECT_EQ(recordsOf(file, kFirstSheetStream, 0x0012).size(), c.protect ? 1u : 0u);  // Protect

    BookPtr loaded = loadedBook(file);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->getSheet(0)->protect(), c.protect);
    // The loaded options are written back unchanged by a plain re-save.
    EXPECT_EQ(recordsOf(savedBytes(*loaded), kFirstSheetStream, kFeatHdrRecord), expected);
}

INSTANTIATE_TEST_SUITE_P(Masks, XlsProtectionOptions, ::testing::ValuesIn(kProtections), caseName<ProtectionCase>);

TEST(XlsProtectionOptionsChanged, ReplaceOrDropTheLoadedOnes) {
    BookPtr book(createBinaryBook());
    book->addSheet(L"Sheet1", nullptr)->setProtectEx(true, nullptr, ProtectSort);
    BookPtr loaded = loadedBook(savedBytes(*book));
    ASSERT_TRUE(loaded);
    // New options replace the loaded record rather than adding a second one.
    loaded->getSheet(0)->setProtectEx(true, nullptr, ProtectAutofilter);
    EXPECT_EQ(recordsOf(savedBytes(*loaded), kFirstSheetStream, kFeatHdrRecord),
              std::vector<std::vector<uint8_t>>{sheetProtection(ProtectAutofilter)});
    // Unprotecting removes the options record entirely.
    loaded->getSheet(0)->setProtectEx(false, nullptr, ProtectDefault);
    EXPECT_TRUE(recordsOf(savedBytes(*loaded), kFirstSheetStream, kFeatHdrRecord).empty());
}

// ---------------------------------------------------------------------------------------------
// Where the records stand

TEST(XlsSheetSettingsOrder, LinksFollowTheMergesAndTheFeaturesEndTheSheet) {
    BookPtr book(createBinaryBook());
    ISheet* sheet = book->addSheet(L"Sheet1", nullptr);
    sheet->setMerge(0, 1, 0, 1);
    sheet->addHyperlink(L"https://example.com/", 3, 3, 0, 0);
    sheet->setTabColor(ColorRed);
    sheet->setProtectEx(true, nullptr, ProtectSelLockedCells);
    sheet->addIgnoredError(5, 0, 5, 0, IgnoreErrorEvalError);
    std::string file = savedBytes(*book);
    // The last seven record types of the sheet. Merges come before the link, and SheetExt before
    // the protection header and the error-check header with its feature; EOF is last.
    const std::vector<uint16_t> tail = {kMergeCellsRecord, kHLinkRecord, kSheetExtRecord, kFeatHdrRecord,
                                        kFeatHdrRecord,    kFeatRecord,  kEofRecord};
    std::vector<uint16_t> types = typesAfterView(file, kFirstSheetStream);
    ASSERT_GE(types.size(), tail.size());
    // Only the end of the sheet is compared, so records earlier after the view do not matter.
    EXPECT_EQ(std::vector<uint16_t>(types.end() - static_cast<long>(tail.size()), types.end()), tail);
    // The first FeatHdr is the protection's.
    auto headers = recordsOf(file, kFirstSheetStream, kFeatHdrRecord);
    ASSERT_EQ(headers.size(), 2u);
    EXPECT_EQ(headers[0], sheetProtection(ProtectSelLockedCells));
    EXPECT_EQ(headers[1], errorCheckHeader());

    // Loaded and saved again, the sheet ends the same way byte for byte.
    BookPtr loaded = loadedBook(file);
    ASSERT_TRUE(loaded);
    std::string again = savedBytes(*loaded);
    // Same window as sheetEnding in the other test file: from WINDOW2 to the end, as (type, data)
    // pairs.
    auto ending = [](const std::string& bytes) {
        std::vector<BiffRecord> records = BiffStream::fromFile(bytes).substream(kFirstSheetStream);
        std::vector<std::pair<uint16_t, std::vector<uint8_t>>> out;
        bool inView = false;
        for (const auto& r : records) {
            inView = inView || r.type == kWindow2Record;
            if (inView) out.emplace_back(r.type, r.data);
        }
        return out;
    };
    // A loaded book must write the whole sheet ending unchanged, order and bytes alike.
    EXPECT_EQ(ending(again), ending(file));
}

}  // namespace
}  // namespace quire::test
