// Hyperlink, protection and feature records in the shapes other writers give them, or that we
// cannot read: the load goes on, and what we do not model is written back as it came, where it
// stood.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "api/book_factory.h"
#include "api/enums.h"
#include "cell_dump.h"
#include "corpus.h"
#include "external_tools.h"
#include "link_test_support.h"

namespace quire::test {
namespace {

// Turns the case's own name into the test name, so each instantiated case is reported by its name
// field rather than by its index.
template <class Case>
std::string caseName(const ::testing::TestParamInfo<Case>& param) {
    return param.param.name;
}

// The 16 bytes written straight after a link's cell range in every link record built here; the
// shapes below vary what follows them, not these bytes.
const uint8_t kHyperlinkId[16] = {0xD0, 0xC9, 0xEA, 0x79, 0xF9, 0xBA, 0xCE, 0x11,
                                  0x8C, 0x82, 0x00, 0xAA, 0x00, 0x4B, 0xA9, 0x0B};
// Put in front of the URL in the application-shaped link; the byte count that follows it covers
// the URL and the 24 bytes after it.
const uint8_t kUrlMonikerId[16] = {0xE0, 0xC9, 0xEA, 0x79, 0xF9, 0xBA, 0xCE, 0x11,
                                   0x8C, 0x82, 0x00, 0xAA, 0x00, 0x4B, 0xA9, 0x0B};
// Used only by the CompositeMoniker case, as a moniker of a kind the reader is expected to reject.
const uint8_t kCompositeMonikerId[16] = {0x09, 0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                                         0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46};

// Appends exactly 16 bytes; the array-reference parameter makes the compiler reject arrays of any
// other length.
void appendBytes(std::vector<uint8_t>& out, const uint8_t (&bytes)[16]) { out.insert(out.end(), bytes, bytes + 16); }

// Writes each UTF-16 unit as a little 16-bit value and then a zero unit, so "ab" takes six bytes.
// The caller writes any count before it.
void appendText(std::vector<uint8_t>& out, const std::u16string& text) {
    for (char16_t unit : text) appendU16(out, static_cast<uint16_t>(unit));
    appendU16(out, 0);
}

// A string of the hyperlink object: characters counted with the NUL.
void appendLinkString(std::vector<uint8_t>& out, const std::u16string& text) {
    // The count is in characters and includes the NUL, so "_blank" is written as 7 followed by 14
    // bytes of text.
    appendU32(out, static_cast<uint32_t>(text.size() + 1));
    appendText(out, text);
}

// Starts a link record for the single cell (row, col): first row, last row, first column, last
// column. Then come the 16 id bytes, the version and the flags. A test that wants another range or
// version patches these first 32 bytes or passes other arguments.
std::vector<uint8_t> linkStart(uint16_t row, uint16_t col, uint32_t version, uint32_t flags) {
    std::vector<uint8_t> out;
    for (uint16_t v : {row, row, col, col}) appendU16(out, v);
    appendBytes(out, kHyperlinkId);
    appendU32(out, version);
    appendU32(out, flags);
    return out;
}

// As the application writes a URL link: display name, the URL moniker with the GUID, version
// and flags that newer writers add, a target frame, a GUID and a creation time.
std::vector<uint8_t> applicationLink(uint16_t row, uint16_t col) {
    // Version 2, and flags for every optional part that follows: display name, frame, URL moniker
    // and the trailing GUID and time.
    std::vector<uint8_t> out = linkStart(row, col, 2, 0x01 | 0x02 | 0x04 | 0x10 | 0x20 | 0x40 | 0x80);
    appendLinkString(out, u"Shown text");
    appendLinkString(out, u"_blank");
    appendBytes(out, kUrlMonikerId);
    const std::u16string url = u"http://example.org/app";
    // The byte count covers the URL and its NUL, then the 24 bytes written after it (16 serial
    // bytes and two 32-bit values). For this 22-character URL that is 23 * 2 + 24 = 70.
    appendU32(out, static_cast<uint32_t>((url.size() + 1) * 2 + 24));
    appendText(out, url);
    const uint8_t serial[16] = {0x79, 0x58, 0x81, 0xF4, 0x3B, 0x1D, 0x7F, 0x48,
                                0xAF, 0x2C, 0x82, 0x5D, 0xC4, 0x85, 0x27, 0x63};
    // These 16 bytes and the two values after them are kept as they are. The tests only need the
    // record to come back byte for byte.
    out.insert(out.end(), serial, serial + 16);
    appendU32(out, 0);
    appendU32(out, 0xABA5);
    for (int i = 0; i < 16; ++i) out.push_back(static_cast<uint8_t>(0x10 + i));  // GUID
    for (int i = 0; i < 8; ++i) out.push_back(static_cast<uint8_t>(0x40 + i));   // creation time
    return out;
}

// The tooltip record repeats its own record type as the first two bytes of its data. It then gives
// the same one-cell range as its link and the text with a NUL but without a count.
std::vector<uint8_t> tooltip(uint16_t row, uint16_t col, const std::u16string& text) {
    std::vector<uint8_t> out;
    appendU16(out, kHLinkTooltipRecord);
    for (uint16_t v : {row, row, col, col}) appendU16(out, v);
    appendText(out, text);
    return out;
}

// A 12-byte header: the record type in the first two bytes, then ten zero bytes. Both feature
// record builders below start with it.
std::vector<uint8_t> frtHeader(uint16_t type) {
    std::vector<uint8_t> out;
    appendU16(out, type);
    out.resize(12, 0);
    return out;
}

// A feature header: the common 12 bytes, the feature type, a one-byte value of 1, the 32-bit flag
// saying whether header data follows, and then that data. With 0xFFFFFFFF and four bytes of
// options this is the protection shape the other tests expect.
std::vector<uint8_t> featureHeader(uint16_t featureType, uint32_t dataFlag, const std::vector<uint8_t>& data) {
    std::vector<uint8_t> out = frtHeader(kFeatHdrRecord);
    appendU16(out, featureType);
    out.push_back(1);
    appendU32(out, dataFlag);
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

// One feature record over rows row..row of column 0, carrying data. The dataSize field is written
// as given, so a test can make it disagree with the data actually appended.
std::vector<uint8_t> feat(uint16_t featureType, uint16_t row, uint32_t dataSize, const std::vector<uint8_t>& data) {
    std::vector<uint8_t> out = frtHeader(kFeatRecord);
    appendU16(out, featureType);
    out.push_back(0);
    appendU32(out, 0);
    // The number of ranges that follow; this builder always writes exactly one.
    appendU16(out, 1);
    // The declared size of the data after the range. Passing 0 while appending four bytes gives
    // the "no data size" shape that the reader cannot use.
    appendU32(out, dataSize);
    appendU16(out, 0);
    // Range order is first row, last row, first column, last column, with both columns 0.
    for (uint16_t v : {row, row, uint16_t{0}, uint16_t{0}}) appendU16(out, v);
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

// Four little-endian bytes of value, used as the option or flag data of feature records.
std::vector<uint8_t> bytesOf(uint32_t value) {
    std::vector<uint8_t> out;
    appendU32(out, value);
    return out;
}

// One sheet with a cell, a merged range and one link of ours at A1.
const std::string& baseBook() {
    // Built once, on first use, and shared by every test. The tests only read it and parse copies
    // of it, so one test's changes cannot reach another.
    static const std::string bytes = [] {
        BookPtr book(createBinaryBook());
        ISheet* sheet = book->addSheet(L"Sheet1", nullptr);
        sheet->writeStr(0, 0, L"ours", nullptr, 2);
        sheet->setMerge(10, 11, 0, 1);
        sheet->addHyperlink(L"https://example.com/", 0, 0, 0, 0);
        return savedBytes(*book);
    }();
    return bytes;
}

// The base book with records put in before the sheet's EOF.
std::string withRecordsAtTheEnd(const std::vector<BiffRecord>& added) {
    BiffStream stream = BiffStream::fromFile(baseBook());
    // The index of the first sheet's EOF. Inserting at that index places the new records just
    // before it, so EOF stays last.
    int eof = stream.endOf(kFirstSheetStream);
    stream.records.insert(stream.records.begin() + eof, added.begin(), added.end());
    return stream.toFile();
}

// The records of the sheet after its view records, as (type, data).
std::vector<BiffRecord> sheetEnding(const std::string& file) {
    std::vector<BiffRecord> out;
    bool inView = false;
    // Keeps every record from the first WINDOW2 onward, WINDOW2 included. Records before it are
    // not part of the comparison.
    for (const BiffRecord& r : BiffStream::fromFile(file).substream(kFirstSheetStream)) {
        // Once set, inView stays true for the rest of the sheet.
        inView = inView || r.type == kWindow2Record;
        if (inView) out.push_back(r);
    }
    return out;
}

bool sameRecords(const std::vector<BiffRecord>& a, const std::vector<BiffRecord>& b) {
    // The four-iterator std::equal also requires equal lengths, so an extra, missing or moved
    // record fails as well as changed bytes.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const BiffRecord& x, const BiffRecord& y) { return x.type == y.type && x.data == y.data; });
}

// ---------------------------------------------------------------------------------------------
// Links we cannot read

struct UnreadableLinkCase {
    // Used both as the printed case name and as the test name suffix, so it must be a valid
    // identifier.
    const char* name;
    // A captureless lambda in the table converts to this function pointer; each call builds the
    // record afresh.
    std::vector<uint8_t> (*make)();
};

// Lets gtest print the case by name rather than by dumping the struct's bytes.
void PrintTo(const UnreadableLinkCase& c, std::ostream* out) { *out << c.name; }

// Each case is a link record put right after the sheet's own link. The load must go on, list only
// our link and write this one back unchanged in the same place.
const UnreadableLinkCase kUnreadableLinks[] = {
    {"CompositeMoniker",
     [] {
         // Version 2 with flags 0x03, the same flags the other file's URL link uses. It is
         // followed by the composite moniker id and a count of zero monikers.
         std::vector<uint8_t> out = linkStart(2, 0, 2, 0x03);
         appendBytes(out, kCompositeMonikerId);
         appendU32(out, 0);  // no monikers in it
         return out;
     }},
    {"Truncated",
     [] {
         std::vector<uint8_t> out = applicationLink(2, 0);
         // Cuts the last 40 bytes: the 8-byte time, the 16-byte GUID and 16 of the 24 bytes after
         // the URL. The URL's byte count and the flags then promise more than the record holds.
         out.resize(out.size() - 40);
         return out;
     }},
    {"OtherVersion",
     [] {
         // Version 3 where every other link here has version 2; the rest is a readable place-only
         // link.
         std::vector<uint8_t> out = linkStart(2, 0, 3, 0x08);
         appendLinkString(out, u"Sheet1!A1");
         return out;
     }},
    {"RangeUpsideDown",
     [] {
         std::vector<uint8_t> out = linkStart(2, 0, 2, 0x08);
         // Patches the low byte of the first row from 2 to 9, leaving the last row at 2, so the
         // range runs backwards.
         out[0] = 9;  // first row below the last
         appendLinkString(out, u"Sheet1!A1");
         return out;
     }},
    {"StringLongerThanTheRecord",
     [] {
         std::vector<uint8_t> out = linkStart(2, 0, 2, 0x08);
         // A character count of 0x7FFFFFFF, far past the 20 bytes that follow. Reading it must not
         // run off the record.
         appendU32(out, 0x7FFFFFFF);
         appendText(out, u"Sheet1!A1");
         return out;
     }},
};

// Parameterised over kUnreadableLinks through the INSTANTIATE below.
class XlsUnreadableLink : public ::testing::TestWithParam<UnreadableLinkCase> {};

TEST_P(XlsUnreadableLink, IsNotListedAndIsWrittenBackWhereItStood) {
    // Built once and used both as the inserted record and as the expected bytes after the delete.
    const std::vector<uint8_t> odd = GetParam().make();
    BiffStream stream = BiffStream::fromFile(baseBook());
    int ours = stream.find(kHLinkRecord, kFirstSheetStream);
    ASSERT_GE(ours, 0);
    // Inserted directly after our link, so both stand together in the HLINK block and the order
    // check below sees the odd one after ours.
    stream.records.insert(stream.records.begin() + ours + 1, BiffRecord{kHLinkRecord, odd});
    std::string file = stream.toFile();
    std::string message;
    BookPtr book = loadedBook(file, &message);
    ASSERT_TRUE(book) << message;
    ISheet* sheet = book->getSheet(0);
    // Only the link from baseBook is listed; the odd record adds no entry.
    EXPECT_EQ(listedLinks(*sheet), std::vector<std::string>{"https://example.com/ 0 0 0 0"});
    // The saved sheet, from WINDOW2 to EOF, must match the input record for record, so the odd
    // link is kept both in its bytes and in its position.
    EXPECT_TRUE(sameRecords(sheetEnding(savedBytes(*book)), sheetEnding(file)));
    // Deleting the one we list leaves the other as it came.
    ASSERT_TRUE(sheet->delHyperlink(0));
    // Deleting index 0 removes our link. The only HLINK left is the odd one, with unchanged bytes.
    EXPECT_EQ(recordsOf(savedBytes(*book), kFirstSheetStream, kHLinkRecord), std::vector<std::vector<uint8_t>>{odd});
}

INSTANTIATE_TEST_SUITE_P(Shapes, XlsUnreadableLink, ::testing::ValuesIn(kUnreadableLinks),
                         caseName<UnreadableLinkCase>);

// ---------------------------------------------------------------------------------------------
// Links as the application writes them

const char* kXlrdLinks = R"PY(
import sys, xlrd
book = xlrd.open_workbook(sys.argv[1], logfile=open("/dev/null", "w"))
for h in book.sheet_by_index(0).hyperlink_list:
    print("link", h.frowx, h.lrowx, h.fcolx, h.lcolx, h.type, h.url_or_path, h.textmark, h.desc, h.quicktip)
)PY";

// An application-shaped link with a tooltip, placed after ours, must survive load and save. It
// must move with a row insert and then be deleted together with its tooltip.
TEST(XlsApplicationLink, KeepsItsNameFrameAndTooltipAndMovesWithItsCell) {
    BiffStream stream = BiffStream::fromFile(baseBook());
    int ours = stream.find(kHLinkRecord, kFirstSheetStream);
    ASSERT_GE(ours, 0);
    const std::vector<uint8_t> link = applicationLink(4, 2);
    // The tooltip goes immediately after its link, the order the reader pairs them in.
    stream.records.insert(stream.records.begin() + ours + 1,
                          {BiffRecord{kHLinkRecord, link}, BiffRecord{kHLinkTooltipRecord, tooltip(4, 2, u"A tip")}});
    std::string file = stream.toFile();
    std::string message;
    BookPtr book = loadedBook(file, &message);
    ASSERT_TRUE(book) << message;
    ISheet* sheet = book->getSheet(0);
    const std::vector<std::string> listed = {"https://example.com/ 0 0 0 0", "http://example.org/app 4 4 2 2"};
    EXPECT_EQ(listedLinks(*sheet), listed);
    EXPECT_TRUE(sameRecords(sheetEnding(savedBytes(*book)), sheetEnding(file)));

    // Inserts three rows, 1 through 3, so the link and tooltip at row 4 end up at row 7, while
    // ours at row 0 stays.
    ASSERT_TRUE(sheet->insertRow(1, 3, true));
    std::string moved = savedBytes(*book);
    auto links = recordsOf(moved, kFirstSheetStream, kHLinkRecord);
    ASSERT_EQ(links.size(), 2u);
    // Only the range bytes differ from the input; every byte past them, including the serial, GUID
    // and time, must come back unchanged.
    std::vector<uint8_t> expected = applicationLink(7, 2);
    EXPECT_EQ(links[1], expected);
    EXPECT_EQ(recordsOf(moved, kFirstSheetStream, kHLinkTooltipRecord),
              std::vector<std::vector<uint8_t>>{tooltip(7, 2, u"A tip")});
    // Optional cross-check with xlrd. It runs only if that Python module is present, so the test
    // still passes without it.
    if (havePythonModule("xlrd")) {
        // xlrd checks that the tooltip's range is its link's.
        static const std::string dir = makeTempDir("quire-app-link-");
        writeFile(dir + "/moved.xls", moved);
        int status = 0;
        // The script prints one line per link: the range, the type, the URL, the text mark, the
        // description and the tooltip.
        std::string output = runPythonOn(kXlrdLinks, dir + "/moved.xls", status);
        ASSERT_EQ(status, 0) << output;
        // Expects the moved range 7 7 2 2, the display text as description and the tooltip text
        // paired with it.
        EXPECT_NE(output.find("link 7 7 2 2 url http://example.org/app None Shown text A tip"), std::string::npos)
            << output;
    }

    // The tooltip goes with its link.
    ASSERT_TRUE(sheet->delHyperlink(1));
    std::string deleted = savedBytes(*book);
    // No tooltip is left behind, and only our link remains.
    EXPECT_TRUE(recordsOf(deleted, kFirstSheetStream, kHLinkTooltipRecord).empty());
    EXPECT_EQ(recordsOf(deleted, kFirstSheetStream, kHLinkRecord).size(), 1u);
}

TEST(XlsApplicationLink, ATooltipWithoutItsLinkIsKept) {
    BiffStream stream = BiffStream::fromFile(baseBook());
    int ours = stream.find(kHLinkRecord, kFirstSheetStream);
    ASSERT_GE(ours, 0);
    // Placed before our link, so no link precedes it to claim it; it must neither add a listed
    // link nor be dropped.
    stream.records.insert(stream.records.begin() + ours, BiffRecord{kHLinkTooltipRecord, tooltip(9, 9, u"lost")});
    std::string file = stream.toFile();
    BookPtr book = loadedBook(file);
    ASSERT_TRUE(book);
    // Only our link counts; the stray tooltip does not make a second one.
    EXPECT_EQ(book->getSheet(0)->hyperlinkSize(), 1);
    EXPECT_TRUE(sameRecords(sheetEnding(savedBytes(*book)), sheetEnding(file)));
}

// Links added to a sheet that has data validation go before it, where the application has them.
TEST(XlsApplicationLink, OnesAddedGoBeforeDataValidation) {
    BookPtr plain(createBinaryBook());
    plain->addSheet(L"Sheet1", nullptr)->writeNum(0, 0, 1, nullptr);
    BiffStream stream = BiffStream::fromFile(savedBytes(*plain));
    // Data for a data-validation record. The test only needs it to be present after the view
    // records; its contents are not checked.
    std::vector<uint8_t> dval;
    appendU16(dval, 0);
    appendU32(dval, 0);
    appendU32(dval, 0);
    appendU32(dval, 0xFFFFFFFF);
    appendU32(dval, 0);
    // Placed before the sheet's EOF, after the view records, as withRecordsAtTheEnd does.
    stream.records.insert(stream.records.begin() + stream.endOf(kFirstSheetStream), BiffRecord{kDValRecord, dval});
    BookPtr book = loadedBook(stream.toFile());
    ASSERT_TRUE(book);
    book->getSheet(0)->addHyperlink(L"https://example.com/", 0, 0, 0, 0);
    std::vector<uint16_t> types = typesAfterView(savedBytes(*book), kFirstSheetStream);
    ASSERT_GE(positionOf(types, kDValRecord), 0);
    // A link added after the load is written before the validation record that was loaded.
    EXPECT_LT(positionOf(types, kHLinkRecord), positionOf(types, kDValRecord));
}

// ---------------------------------------------------------------------------------------------
// SheetProtection of other sizes

TEST(XlsOddSheetProtection, LongerIsReadAndWrittenBackUntilTheOptionsChange) {
    // The usual protection header with two extra bytes after the options, so the record is longer
    // than the writer would make it.
    std::vector<uint8_t> longer = featureHeader(2, 0xFFFFFFFF, bytesOf(0x4400));
    longer.push_back(0x5A);
    longer.push_back(0xA5);
    std::string file = withRecordsAtTheEnd({BiffRecord{kFeatHdrRecord, longer}});
    BookPtr book = loadedBook(file);
    ASSERT_TRUE(book);
    EXPECT_EQ(recordsOf(savedBytes(*book), kFirstSheetStream, kFeatHdrRecord),
              std::vector<std::vector<uint8_t>>{longer});
    // Once the options change, the record is rebuilt, and the two extra bytes are gone.
    book->getSheet(0)->setProtectEx(true, nullptr, ProtectSort);
    // The rebuilt record is the standard shape with ProtectSort as its four option bytes.
    EXPECT_EQ(recordsOf(savedBytes(*book), kFirstSheetStream, kFeatHdrRecord),
              std::vector<std::vector<uint8_t>>{featureHeader(2, 0xFFFFFFFF, bytesOf(ProtectSort))});
}

TEST(XlsOddSheetProtection, WithoutOptionsIsWrittenBackAsRead) {
    // Protection type with data flag 0 and no option bytes; it must be written back unchanged
    // instead of gaining options.
    const std::vector<uint8_t> bare = featureHeader(2, 0, {});
    std::string file = withRecordsAtTheEnd({BiffRecord{kFeatHdrRecord, bare}});
    BookPtr book = loadedBook(file);
    ASSERT_TRUE(book);
    EXPECT_EQ(recordsOf(savedBytes(*book), kFirstSheetStream, kFeatHdrRecord), std::vector<std::vector<uint8_t>>{bare});
}

TEST(XlsOddSheetProtection, TooShortToSayItsTypeIsKept) {
    // Three bytes cannot reach the feature type, which is read only after the 12-byte header.
    const std::vector<uint8_t> stub = {0x67, 0x08, 0x00};
    std::string file = withRecordsAtTheEnd({BiffRecord{kFeatHdrRecord, stub}});
    BookPtr book = loadedBook(file);
    ASSERT_TRUE(book);
    EXPECT_TRUE(sameRecords(sheetEnding(savedBytes(*book)), sheetEnding(file)));
}

// ---------------------------------------------------------------------------------------------
// Features of other types, and error-check records we cannot read

TEST(XlsOtherFeatures, StayInPlaceAroundOurs) {
    // Protected ranges follow the protection header; smart tags are a feature of their own.
    const std::vector<uint8_t> protection = featureHeader(2, 0xFFFFFFFF, bytesOf(0x4400));
    // A protection feature record over row 3 with a declared size of 0 and six bytes of data. It
    // belongs under the protection header before it.
    const std::vector<uint8_t> protectedRange = feat(2, 3, 0, {0x00, 0x00, 0x00, 0x00, 0x01, 0x00});
    const std::vector<uint8_t> smartTagHeader = featureHeader(4, 0, {});
    // A feature of type 4 over row 6 under its own header, which the sheet does not model.
    const std::vector<uint8_t> smartTag = feat(4, 6, 0, {0x01, 0x02, 0x03});
    std::string file =
        withRecordsAtTheEnd({BiffRecord{kFeatHdrRecord, protection}, BiffRecord{kFeatRecord, protectedRange},
                             BiffRecord{kFeatHdrRecord, smartTagHeader}, BiffRecord{kFeatRecord, smartTag}});
    BookPtr book = loadedBook(file);
    ASSERT_TRUE(book);
    EXPECT_TRUE(sameRecords(sheetEnding(savedBytes(*book)), sheetEnding(file)));

    // Ignored errors added go after the protection feature, before the smart tags.
    ASSERT_TRUE(book->getSheet(0)->addIgnoredError(1, 1, 1, 1, IgnoreErrorEvalError));
    std::vector<BiffRecord> ending = sheetEnding(savedBytes(*book));
    std::vector<uint16_t> types;
    for (const auto& r : ending) types.push_back(r.type);
    int first = positionOf(types, kFeatHdrRecord);
    ASSERT_GE(first, 0);
    // Makes sure the seven indexes read below exist before they are used.
    ASSERT_GE(types.size(), static_cast<size_t>(first) + 7);
    EXPECT_EQ(ending[first].data, protection);
    EXPECT_EQ(ending[first + 1].data, protectedRange);
    // The new error-check header is written with no header data, directly after the protected
    // range. That puts it between the protection block and the smart-tag block.
    EXPECT_EQ(ending[first + 2].data, featureHeader(3, 0, {}));
    EXPECT_EQ(ending[first + 3].type, kFeatRecord);
    EXPECT_EQ(ending[first + 4].data, smartTagHeader);
    EXPECT_EQ(ending[first + 5].data, smartTag);
    EXPECT_EQ(ending[first + 6].type, kEofRecord);
}

TEST(XlsOtherFeatures, AnErrorCheckFeatWeCannotReadIsKeptUnderItsHeader) {
    const std::vector<uint8_t> header = featureHeader(3, 0, {});
    // Readable error-check feature: data size 4 matching the four flag bytes, over row 2.
    const std::vector<uint8_t> readable = feat(3, 2, 4, bytesOf(IgnoreErrorNumberStoredAsText));
    // Same shape over row 4 but declaring 0 data bytes. The flags are there, yet the reader is not
    // expected to take this range into the sheet's list.
    const std::vector<uint8_t> odd = feat(3, 4, 0, bytesOf(IgnoreErrorEvalError));  // no data size
    std::string file = withRecordsAtTheEnd(
        {BiffRecord{kFeatHdrRecord, header}, BiffRecord{kFeatRecord, readable}, BiffRecord{kFeatRecord, odd}});
    BookPtr book = loadedBook(file);
    ASSERT_TRUE(book);
    ISheet* sheet = book->getSheet(0);
    EXPECT_TRUE(sameRecords(sheetEnding(savedBytes(*book)), sheetEnding(file)));
    // The readable range is the sheet's; the other one is not known to it.
    EXPECT_FALSE(sheet->addIgnoredError(2, 0, 2, 0, IgnoreErrorNumberStoredAsText));
    // Row 4 is not in the sheet's list, so adding it is accepted rather than refused as a
    // duplicate.
    EXPECT_TRUE(sheet->addIgnoredError(4, 0, 4, 0, IgnoreErrorEvalError));
    // Removing the rows of the readable range leaves the header for the kept record.
    BookPtr other = loadedBook(file);
    // A fresh load, so the range just added above plays no part. Removing row 2 empties the
    // readable feature, and it is no longer written.
    ASSERT_TRUE(other->getSheet(0)->removeRow(2, 2, true));
    auto headers = recordsOf(savedBytes(*other), kFirstSheetStream, kFeatHdrRecord);
    auto feats = recordsOf(savedBytes(*other), kFirstSheetStream, kFeatRecord);
    // The header stays because the kept record still sits under it, and it keeps its exact bytes.
    EXPECT_EQ(headers, std::vector<std::vector<uint8_t>>{header});
    EXPECT_EQ(feats, std::vector<std::vector<uint8_t>>{odd});
}

// ---------------------------------------------------------------------------------------------
// Damaged records

// Every way of cutting each record short, and every byte of it set to 0x00, 0x7F and 0xFF: the
// book loads, and what we save loads again.
TEST(XlsDamagedLinkAndFeatureRecords, LoadAndSaveWhateverTheirBytes) {
    // One sample of each link and feature shape. For the application link's 190 bytes, the loop
    // below makes 190 prefixes and 570 changed copies.
    const std::vector<uint8_t> records[] = {
        applicationLink(4, 2),
        tooltip(4, 2, u"tip"),
        featureHeader(2, 0xFFFFFFFF, bytesOf(0x4400)),
        featureHeader(3, 0, {}),
        feat(3, 2, 4, bytesOf(IgnoreErrorEvalError)),
    };
    const uint16_t types[] = {kHLinkRecord, kHLinkTooltipRecord, kFeatHdrRecord, kFeatHdrRecord, kFeatRecord};
    int loads = 0;
    // Each record gives 4 * size variants: every prefix shorter than the whole, and each byte set
    // to each of the three values.
    for (size_t r = 0; r < 5; ++r) {
        std::vector<std::vector<uint8_t>> variants;
        // Prefix lengths run from 0 up to size - 1, so the empty record is tried as well.
        for (size_t size = 0; size < records[r].size(); ++size)
            variants.emplace_back(records[r].begin(), records[r].begin() + static_cast<long>(size));
        for (size_t at = 0; at < records[r].size(); ++at) {
            for (uint8_t value : {0x00, 0x7F, 0xFF}) {
                std::vector<uint8_t> changed = records[r];
                changed[at] = value;
                variants.push_back(changed);
            }
        }
        for (const auto& variant : variants) {
            // The link first, so that a damaged tooltip has a link to belong to.
            std::vector<BiffRecord> added;
            // A damaged tooltip is put after a good link, so it is tried in the position where it
            // can be paired with one.
            if (types[r] == kHLinkTooltipRecord) added.push_back(BiffRecord{kHLinkRecord, applicationLink(4, 2)});
            added.push_back(BiffRecord{types[r], variant});
            std::string message;
            BookPtr book = loadedBook(withRecordsAtTheEnd(added), &message);
            ASSERT_TRUE(book) << "record " << r << ": " << message;
            ISheet* sheet = book->getSheet(0);
            // Inserting a row and adding an ignored error make the writer move and rebuild its
            // records next to the damaged one. Only the save and reload that follow are checked.
            sheet->insertRow(0, 0, true);
            sheet->addIgnoredError(9, 9, 9, 9, IgnoreErrorEvalError);
            std::string again = savedBytes(*book);
            ASSERT_FALSE(again.empty()) << "record " << r << ": " << book->errorMessage();
            ASSERT_TRUE(loadedBook(again, &message)) << "record " << r << ": " << message;
            ++loads;
        }
    }
    // Guards against the loops silently producing few variants; the five records together give
    // well over 1000.
    EXPECT_GT(loads, 1000);
}

}  // namespace
}  // namespace quire::test
