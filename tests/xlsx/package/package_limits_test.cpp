// Packages that are ambiguous, or made to exhaust memory or time, are refused with a message
// that says why. Every archive is built here byte for byte, so that each case has exactly the
// shape under test.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "corpus.h"
#include "package_support.h"
#include "xlsx/xml_book_proxy.h"
#include "zip/ZipError.h"
#include "zip/ZipMemFile.h"
#include "zip/ZipReader.h"
#include "zip_entries.h"

namespace quire::test {
namespace {

using Entries = ZipEntries;

// The transitional and strict namespace pairs; sheetXml and package take either, so the same
// archive can be built in both flavours.
const char* const kTransitionalMain = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
const char* const kTransitionalRel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
const char* const kStrictMain = "http://purl.oclc.org/ooxml/spreadsheetml/main";
const char* const kStrictRel = "http://purl.oclc.org/ooxml/officeDocument/relationships";

// A worksheet whose A1 holds `number`; `beforeData` goes between the root and sheetData,
// `afterData` after it.
std::string sheetXml(int number, const std::string& beforeData = "", const std::string& afterData = "",
                     const char* mainNamespace = kTransitionalMain) {
    // A1 holds the number as a plain value, so readNum(0, 0) reads it back; whatever beforeData
    // and afterData add stays outside every cell.
    return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?><worksheet xmlns=\"") + mainNamespace + "\">" +
           beforeData + "<sheetData><row r=\"1\"><c r=\"A1\"><v>" + std::to_string(number) +
           "</v></c></row></sheetData>" + afterData + "</worksheet>";
}

// A one-sheet package, the sheet last so that entries added after it follow it.
Entries package(const std::string& sheet, const char* mainNamespace = kTransitionalMain,
                const char* relNamespace = kTransitionalRel) {
    // The entries keep this order, so the sheet stays last and its central header is the last one,
    // which the header patching further down relies on.
    return {
        {"[Content_Types].xml",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Types "
         "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
         "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
         "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
         "<Default Extension=\"bin\" ContentType=\"application/octet-stream\"/>"
         "<Override PartName=\"/xl/workbook.xml\" "
         "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
         "<Override PartName=\"/xl/worksheets/sheet1.xml\" "
         "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/></Types>"},
        {"_rels/.rels",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships "
         "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship Id=\"rId1\" "
         "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
         "Target=\"xl/workbook.xml\"/></Relationships>"},
        {"xl/workbook.xml", std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?><workbook xmlns=\"") +
                                mainNamespace + "\" xmlns:r=\"" + relNamespace +
                                "\"><sheets><sheet name=\"Data\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
        {"xl/_rels/workbook.xml.rels",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships "
         "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship Id=\"rId1\" "
         "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
         "Target=\"worksheets/sheet1.xml\"/></Relationships>"},
        {"xl/worksheets/sheet1.xml", sheet},
    };
}

// What a load leaves behind: whether it loaded, the book's message, A1 of the first sheet and
// whether the book read the strict flavour. a1 stays 0 unless the load succeeded and the sheet
// exists.
struct LoadOutcome {
    bool loaded = false;
    std::string message;
    double a1 = 0;
    bool strict = false;
};

// Loads through the book the C interface hands out; ratio 100 is the book's own default.
LoadOutcome loadPackage(const std::string& archive, unsigned maxInflateRatio = 100) {
    IBook* book = newXmlBook();
    auto* proxy = dynamic_cast<XMLBookProxy*>(book);
    EXPECT_NE(proxy, nullptr);
    // Without the proxy no limit can be set, so the outcome keeps its defaults and reports a
    // failed load.
    if (!proxy) return {};
    // The default is checked before it is overwritten, so every call also shows that a new book
    // starts at 100.
    EXPECT_EQ(proxy->maxInflateRatio(), 100u);
    proxy->setMaxInflateRatio(maxInflateRatio);
    LoadOutcome outcome;
    outcome.loaded = book->loadRaw(archive.data(), static_cast<unsigned>(archive.size()), -1, -1, -1);
    // The message is taken even after a successful load, so a test can print it when a load it
    // expected to pass fails.
    outcome.message = book->errorMessage();
    outcome.strict = proxy->isStrict();
    if (outcome.loaded)
        if (ISheet* sheet = book->getSheet(0)) outcome.a1 = sheet->readNum(0, 0, nullptr);
    book->release();
    return outcome;
}

TEST(PackageLimits, SoundPackageLoads) {
    const LoadOutcome outcome = loadPackage(zipped(package(sheetXml(42))));
    EXPECT_TRUE(outcome.loaded) << outcome.message;
    EXPECT_EQ(outcome.a1, 42);
}

// ---- Two entries for one part ----

struct SamePart {
    const char* first;
    const char* second;
    const char* message;
};

// Each row pairs a name with another spelling of the same part: case differs, backslashes replace
// slashes, or a leading slash is added. An exact repeat has its own message, and the other rows
// name both entries as written, the earlier one first.
const SamePart kSameParts[] = {
    {"xl/worksheets/sheet1.xml", "xl/worksheets/sheet1.xml",
     "load error: the archive holds two entries named xl/worksheets/sheet1.xml"},
    {"xl/worksheets/sheet1.xml", "XL/Worksheets/SHEET1.xml",
     "load error: the archive entries xl/worksheets/sheet1.xml and XL/Worksheets/SHEET1.xml name the same part"},
    {"xl/worksheets/sheet1.xml", "xl\\worksheets\\sheet1.xml",
     "load error: the archive entries xl/worksheets/sheet1.xml and xl\\worksheets\\sheet1.xml name the same part"},
    {"xl/worksheets/sheet1.xml", "/xl/worksheets/sheet1.xml",
     "load error: the archive entries xl/worksheets/sheet1.xml and /xl/worksheets/sheet1.xml name the same part"},
    {"[Content_Types].xml", "[content_types].XML",
     "load error: the archive entries [Content_Types].xml and [content_types].XML name the same part"},
    // A part the book never reads is no less ambiguous.
    {"docProps/extra.bin", "DOCPROPS\\EXTRA.BIN",
     "load error: the archive entries docProps/extra.bin and DOCPROPS\\EXTRA.BIN name the same part"},
};

// The package with an entry `first` (added unless it has one) and, after it, `second`.
void addSecondEntry(Entries& entries, const SamePart& names) {
    // The sheet and [Content_Types].xml are already in the package, so only the docProps row adds
    // its first entry here. Adding it again would turn that row into an exact repeat.
    bool present = false;
    for (const auto& entry : entries) present = present || entry.first == names.first;
    if (!present) entries.emplace_back(names.first, sheetXml(1));
    // The second spelling is added after the first, the order in which the expected messages name
    // them.
    entries.emplace_back(names.second, sheetXml(2));
}

class TwoEntriesForOnePart : public ::testing::TestWithParam<SamePart> {};

TEST_P(TwoEntriesForOnePart, AreRefusedNamingTheEntries) {
    const SamePart& names = GetParam();
    Entries entries = package(sheetXml(1));
    addSecondEntry(entries, names);
    const LoadOutcome outcome = loadPackage(zipped(entries));
    EXPECT_FALSE(outcome.loaded);
    EXPECT_EQ(outcome.message, names.message);
}

// The same cases loaded from a file on disk instead of from memory, with no temporary file path.
TEST_P(TwoEntriesForOnePart, AreRefusedFromAFileToo) {
    const SamePart& names = GetParam();
    Entries entries = package(sheetXml(1));
    addSecondEntry(entries, names);
    const std::string dir = makeTempDir("quire-same-part");
    writeFile(dir + "/book.xlsx", zipped(entries));
    IBook* book = newXmlBook();
    EXPECT_FALSE(book->load(widen(dir + "/book.xlsx").c_str(), nullptr));
    EXPECT_STREQ(book->errorMessage(), names.message);
    book->release();
    std::filesystem::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Spellings, TwoEntriesForOnePart, ::testing::ValuesIn(kSameParts));

// Near misses stay separate parts: a suffix, a doubled slash and an inner space each change the
// name, so the package loads with all three extras.
TEST(PackageLimits, NamesThatOnlyLookAlikeAreDistinct) {
    Entries entries = package(sheetXml(1));
    entries.emplace_back("xl/worksheets/sheet1.xml.bak", "x");
    entries.emplace_back("xl/worksheets//sheet1.xml", "x");
    entries.emplace_back("xl/worksheets/sheet1 .xml", "x");
    const LoadOutcome outcome = loadPackage(zipped(entries));
    EXPECT_TRUE(outcome.loaded) << outcome.message;
}

// ---- Entries that inflate far beyond their size ----

constexpr std::size_t kMiB = std::size_t{1} << 20;

// A sheet padded with white space, which deflates about a thousandfold.
std::string bomb(std::size_t padding) { return zipped(package(sheetXml(42, std::string(padding, ' ')))); }

// The message carries the limit as it was set, so a book given another ratio names that number
// instead, as the lowered case checks with 20.
const char* const kRatioMessage =
    "compression ratio limit exceeded: xl/worksheets/sheet1.xml inflates to more than 100 times its compressed size";

TEST(InflationLimit, BombIsRefusedByDefault) {
    const std::string archive = bomb(8 * kMiB);
    // 8 MiB of padding in an archive under 8 MiB / 200 = 41 943 bytes means the sheet inflates
    // more than 200 times, twice the default limit, so the refusal does not hinge on where exactly
    // the check falls.
    ASSERT_LT(archive.size(), 8 * kMiB / 200);
    const LoadOutcome outcome = loadPackage(archive);
    EXPECT_FALSE(outcome.loaded);
    EXPECT_EQ(outcome.message, kRatioMessage);
}

TEST(InflationLimit, BombLoadsWhenTheCallerRaisesTheLimit) {
    const std::string archive = bomb(8 * kMiB);
    // 100000 is far above the sheet's ratio, and 0 switches the limit off altogether.
    const LoadOutcome raised = loadPackage(archive, 100000);
    EXPECT_TRUE(raised.loaded) << raised.message;
    EXPECT_EQ(raised.a1, 42);
    const LoadOutcome unbounded = loadPackage(archive, 0);
    EXPECT_TRUE(unbounded.loaded) << unbounded.message;
    // A lower limit is named as it was set.
    const LoadOutcome lowered = loadPackage(archive, 20);
    EXPECT_FALSE(lowered.loaded);
    EXPECT_NE(lowered.message.find("more than 20 times"), std::string::npos) << lowered.message;
}

TEST(InflationLimit, SmallEntriesAreExempt) {
    // Padding of 1 MiB - 4096 = 1 044 480 bytes plus the short XML around it keeps the inflated
    // sheet under 1 MiB; it deflates as well as the bomb, yet it loads at the default ratio.
    const LoadOutcome outcome = loadPackage(bomb(kMiB - 4096));
    EXPECT_TRUE(outcome.loaded) << outcome.message;
    EXPECT_EQ(outcome.a1, 42);
}

TEST(InflationLimit, LoadsThroughATemporaryFileAreBoundToo) {
    const std::string dir = makeTempDir("quire-bomb");
    writeFile(dir + "/bomb.xlsx", bomb(8 * kMiB));
    IBook* book = newXmlBook();
    // The second path is where the part would be inflated to; after the refusal no file may be
    // left there.
    EXPECT_FALSE(book->load(widen(dir + "/bomb.xlsx").c_str(), widen(dir + "/part.tmp").c_str()));
    EXPECT_STREQ(book->errorMessage(), kRatioMessage);
    EXPECT_FALSE(std::filesystem::exists(dir + "/part.tmp"));
    book->release();
    std::filesystem::remove_all(dir);
}

TEST(InflationLimit, TheLimitHoldsForTheOtherFlavourToo) {
    // The same 8 MiB padding, with every namespace in the strict flavour.
    const std::string archive =
        zipped(package(sheetXml(42, std::string(8 * kMiB, ' '), "", kStrictMain), kStrictMain, kStrictRel));
    const LoadOutcome refused = loadPackage(archive);
    EXPECT_FALSE(refused.loaded);
    EXPECT_EQ(refused.message, kRatioMessage);
    const LoadOutcome raised = loadPackage(archive, 100000);
    EXPECT_TRUE(raised.loaded) << raised.message;
    // strict confirms the book read this archive as strict, so the refusal above covered that
    // flavour.
    EXPECT_TRUE(raised.strict);
    EXPECT_EQ(raised.a1, 42);
}

// The ZIP reader counts what it inflates; a header that understates the size does not get
// the data past it.
TEST(InflationLimit, ReaderCountsTheDataNotTheHeader) {
    const std::string archive = bomb(8 * kMiB);
    zip::ZipReader reader;
    reader.open(archive.data(), archive.size());
    const std::size_t sheet = reader.find("xl/worksheets/sheet1.xml");
    ASSERT_NE(sheet, zip::ZipReader::npos);
    // A bare reader starts at ratio 0, no limit, so the whole sheet comes out and its length
    // equals the size recorded for the entry.
    EXPECT_EQ(reader.maxInflateRatio(), 0u);
    EXPECT_EQ(reader.extract(sheet).size(), reader.entrySize(sheet));
    reader.setMaxInflateRatio(100);
    // Once the ratio is 100, extraction to memory and to a file both throw, and the file is not
    // created.
    EXPECT_THROW(reader.extract(sheet), zip::ZipError);
    const std::string dir = makeTempDir("quire-bomb");
    EXPECT_THROW(reader.extractToFile(sheet, dir + "/sheet.xml"), zip::ZipError);
    EXPECT_FALSE(std::filesystem::exists(dir + "/sheet.xml"));
    std::filesystem::remove_all(dir);

    // The same archive with the sheet's sizes claimed to be 64 KiB in both headers.
    std::string lying = archive;
    // Writes 65 536 little-endian into the four bytes at `at`: 0x00, 0x00, 0x01, 0x00.
    auto patch = [&](std::size_t at) {
        for (int i = 0; i < 4; ++i) lying[at + i] = static_cast<char>(((64u << 10) >> (8 * i)) & 0xFF);
    };
    const zip::CZipFileHeader& header = reader.entryInfo(sheet);
    // In a ZIP local file header the uncompressed size is at offset 22.
    patch(static_cast<std::size_t>(header.localHeaderOffset) + 22);
    // The last central directory header belongs to the sheet; its uncompressed size is at offset
    // 24.
    const std::size_t central = lying.rfind(std::string("PK\x01\x02", 4));
    ASSERT_NE(central, std::string::npos);  // the sheet is the last entry
    patch(central + 24);
    // A fresh reader parses the patched headers. The test asks only for some exception, so it does
    // not tie the failure to the ratio message.
    zip::ZipReader liar;
    liar.open(lying.data(), lying.size());
    liar.setMaxInflateRatio(100);
    EXPECT_ANY_THROW(liar.extract(sheet));
}

// ---- XML past the reader's bounds ----

TEST(XmlLimits, DeepNestingNamesTheLimit) {
    std::string deep;
    // 100000 levels, far past the 1024 the message names.
    for (int i = 0; i < 100000; ++i) deep += "<a>";
    for (int i = 0; i < 100000; ++i) deep += "</a>";
    const LoadOutcome outcome =
        loadPackage(zipped(package(sheetXml(1, "", "<extLst><ext uri=\"{0}\">" + deep + "</ext></extLst>"))));
    EXPECT_FALSE(outcome.loaded);
    // rfind from position 0 tests a prefix, so the message may go on with more detail.
    EXPECT_EQ(outcome.message.rfind("XML nesting deeper than 1024 levels in /xl/worksheets/sheet1.xml", 0), 0u)
        << outcome.message;
}

TEST(XmlLimits, EntityExpansionNamesTheLimit) {
    // l0 is 64 bytes, and each of l1 to l9 holds ten references to the level below, so l9 expands
    // to 64 × 10^9 bytes, far past the 8 388 608 named in the message.
    std::string doctype = "<!DOCTYPE worksheet [<!ENTITY l0 \"" + std::string(64, 'x') + "\">";
    for (int level = 1; level < 10; ++level) {
        doctype += "<!ENTITY l" + std::to_string(level) + " \"";
        for (int i = 0; i < 10; ++i) doctype += "&l" + std::to_string(level - 1) + ";";
        doctype += "\">";
    }
    doctype += "]>";
    std::string sheet = sheetXml(1);
    // The DOCTYPE goes after the XML declaration and before the root element.
    sheet.insert(sheet.find("<worksheet"), doctype);
    // The only reference to l9 is the value of a string cell in row 2, so reading that value needs
    // the full expansion.
    sheet.insert(sheet.find("</sheetData>"), "<row r=\"2\"><c r=\"A2\" t=\"str\"><v>&l9;</v></c></row>");
    const LoadOutcome outcome = loadPackage(zipped(package(sheet)));
    EXPECT_FALSE(outcome.loaded);
    EXPECT_EQ(outcome.message.rfind("Entity expansion exceeds 8388608 bytes in /xl/worksheets/sheet1.xml", 0), 0u)
        << outcome.message;
}

// ---- An archive without entries ----

// The central directory of an empty archive is empty: reading it reads nothing into nowhere.
TEST(PackageLimits, EmptyArchiveIsRefusedCleanly) {
    const std::string archive = zipped({});
    // 22 bytes is an end of central directory record alone, so the archive has no entries at all.
    ASSERT_EQ(archive.size(), 22u);
    const LoadOutcome outcome = loadPackage(archive);
    EXPECT_FALSE(outcome.loaded);
    // With no entries, the first part missed is the content types, and that is the part the
    // message names.
    EXPECT_EQ(outcome.message, "load error: workbook content types are not found");
}

TEST(PackageLimits, EmptyReadsFromMemoryTouchNoBuffer) {
    const char bytes[4] = {'a', 'b', 'c', 'd'};
    zip::CZipMemFile file;
    file.attachReadOnly(bytes, sizeof bytes);
    // A zero-length read into nullptr returns 0. The full read after it still starts at the first
    // byte, so the empty read did not move the position.
    EXPECT_EQ(file.read(nullptr, 0), 0u);
    char out[4] = {};
    EXPECT_EQ(file.read(out, sizeof out), 4u);
    EXPECT_EQ(std::string(out, 4), "abcd");
}

}  // namespace
}  // namespace quire::test
