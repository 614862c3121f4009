// Attributes that only describe the rest of a part (counts of entries and children, window
// geometry, version stamps) do not refuse a package when their values do not fit their types:
// the cells read as openpyxl reads them, and a save writes the true counts.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "cell_dump.h"
#include "corpus.h"
#include "external_tools.h"
#include "xlsx/xml_book_impl.h"
#include "zip/ZipReader.h"
#include "zip_entries.h"
#include "released.h"

namespace quire {
namespace {

using Book = XMLBookImplT<wchar_t, excelNormal_tag>;

using BookPtr = quire::test::Released<Book>;

using Entries = test::ZipEntries;

// Every part built below starts with this XML declaration; kMain is the SpreadsheetML namespace
// and kRel the relationships namespace that the r:id attribute uses.
const std::string kHead = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
const std::string kMain = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
const std::string kRel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

// Builds [Content_Types].xml for the package: defaults for .rels and .xml, plus one override for
// each of the four parts that advisoryPackage writes.
std::string contentTypes() {
    std::string types =
        kHead + "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">" +
        "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>" +
        "<Default Extension=\"xml\" ContentType=\"application/xml\"/>";
    // The second member is only the suffix after the spreadsheetml prefix, so "sheet.main+xml"
    // becomes "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml".
    const std::pair<const char*, const char*> overrides[] = {
        {"/xl/workbook.xml", "sheet.main+xml"},
        {"/xl/worksheets/sheet1.xml", "worksheet+xml"},
        {"/xl/sharedStrings.xml", "sharedStrings+xml"},
        {"/xl/styles.xml", "styles+xml"},
    };
    for (const auto& [part, type] : overrides)
        types += std::string("<Override PartName=\"") + part +
                 "\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml." + type + "\"/>";
    return types + "</Types>";
}

// Ids are numbered rId1, rId2 and so on, in the order the pairs are given. The workbook's sheet
// refers to rId1, so the worksheet must stay first in the list passed for the workbook's
// relationships.
std::string relationships(const std::vector<std::pair<std::string, std::string>>& typeAndTarget) {
    std::string rels = kHead + "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
    int id = 0;
    for (const auto& [type, target] : typeAndTarget)
        rels += "<Relationship Id=\"rId" + std::to_string(++id) +
                "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/" + type +
                "\" Target=\"" + target + "\"/>";
    return rels + "</Relationships>";
}

// Eight shared strings a..h in A1:A8 and A9 (a again), numbers n.5 in B1:B8 with the custom
// format 0.0; every count and size that describes the parts is out of its type's range.
Entries advisoryPackage(const std::string& sstCounts = "count=\"8876876876876\" uniqueCount=\"-8\"") {
    // Each row i+1 has A as a shared-string cell pointing at entry i, and B as the number i.5 with
    // style 1, the custom format 0.0. For example, i=3 gives A4="d" and B4=3.5.
    std::string rows;
    for (int i = 0; i < 8; ++i) {
        const std::string r = std::to_string(i + 1);
        rows += "<row r=\"" + r + "\"><c r=\"A" + r + "\" t=\"s\"><v>" + std::to_string(i) + "</v></c><c r=\"B" + r +
                "\" s=\"1\"><v>" + std::to_string(i) + ".5</v></c></row>";
    }
    // A9 points at entry 0 again. This gives nine string cells over eight unique strings, and it
    // carries an out-of-range vm that a save must keep.
    rows += "<row r=\"9\"><c r=\"A9\" t=\"s\" vm=\"-1\"><v>0</v></c></row>";
    std::string strings;
    for (char c = 'a'; c <= 'h'; ++c) strings += std::string("<si><t>") + c + "</t></si>";
    // The default sstCounts has a count too large for the attribute and a negative uniqueCount; a
    // caller can pass other values to test a different unfit count.
    return {
        {"[Content_Types].xml", contentTypes()},
        {"_rels/.rels", relationships({{"officeDocument", "xl/workbook.xml"}})},
        {"xl/workbook.xml",
         kHead + "<workbook xmlns=\"" + kMain + "\" xmlns:r=\"" + kRel +
             "\"><workbookPr defaultThemeVersion=\"-1\"/><bookViews><workbookView xWindow=\"99999999999\" "
             "yWindow=\"-1\" windowWidth=\"-5\" windowHeight=\"-2\" tabRatio=\"-600\"/></bookViews>"
             "<sheets><sheet name=\"Data\" sheetId=\"1\" r:id=\"rId1\"/></sheets><calcPr calcId=\"99999999999\"/>"
             "</workbook>"},
        {"xl/_rels/workbook.xml.rels", relationships({{"worksheet", "worksheets/sheet1.xml"},
                                                      {"sharedStrings", "sharedStrings.xml"},
                                                      {"styles", "styles.xml"}})},
        {"xl/worksheets/sheet1.xml",
         kHead + "<worksheet xmlns=\"" + kMain +
             "\"><dimension ref=\"not a range\"/><sheetFormatPr defaultRowHeight=\"15\" outlineLevelRow=\"300\"/>"
             "<sheetData>" +
             rows +
             "</sheetData><rowBreaks count=\"-1\" manualBreakCount=\"-1\">"
             "<brk id=\"3\" max=\"16383\" man=\"1\"/></rowBreaks></worksheet>"},
        {"xl/sharedStrings.xml", kHead + "<sst xmlns=\"" + kMain + "\" " + sstCounts + ">" + strings + "</sst>"},
        {"xl/styles.xml",
         kHead + "<styleSheet xmlns=\"" + kMain +
             "\"><numFmts count=\"99999999999\"><numFmt numFmtId=\"164\" formatCode=\"0.0\"/></numFmts>"
             "<fonts count=\"-1\"><font><sz val=\"11\"/><name val=\"Calibri\"/></font></fonts>"
             "<fills count=\"99999999999\"><fill><patternFill patternType=\"none\"/></fill>"
             "<fill><patternFill patternType=\"gray125\"/></fill></fills>"
             "<borders count=\"-1\"><border><left/><right/><top/><bottom/><diagonal/></border></borders>"
             "<cellStyleXfs count=\"4294967296\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/>"
             "</cellStyleXfs><cellXfs count=\"-2\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" "
             "xfId=\"0\"/><xf numFmtId=\"164\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" "
             "applyNumberFormat=\"1\"/></cellXfs><cellStyles count=\"-1\"><cellStyle name=\"Normal\" xfId=\"0\" "
             "builtinId=\"0\"/></cellStyles><dxfs count=\"99999999999\"/>"
             "<tableStyles count=\"-1\" defaultTableStyle=\"TableStyleMedium2\"/></styleSheet>"},
    };
}

// Uses EXPECT rather than ASSERT so the book is always returned. Callers then check getSheet for
// null when the load fails.
BookPtr loaded(const std::string& archive) {
    BookPtr book(new Book());
    EXPECT_TRUE(book->loadRaw(archive.data(), static_cast<unsigned>(archive.size()), -1, -1, -1))
        << book->errorMessage();
    return book;
}

// Copies the saved archive into a string. It is empty when saveRaw gives no data, and entry() on
// an empty string then finds nothing.
std::string savedBytes(Book& book) {
    const char* data = nullptr;
    unsigned size = 0;
    EXPECT_TRUE(book.saveRaw(&data, &size)) << book.errorMessage();
    return data ? std::string(data, size) : std::string();
}

// Returns an empty string when the entry is missing, so the find checks fail and print the part
// instead of stopping the test.
std::string entry(const std::string& archive, const std::string& name) {
    zip::ZipReader reader;
    reader.open(archive.data(), archive.size());
    const std::size_t index = reader.find(name);
    return index == zip::ZipReader::npos ? std::string() : reader.extract(index);
}

// The cells come from the shared strings and styles despite the unfit counts. A9 reads "a" through
// index 0, and B4 reads 3.5 with format 164, whose code is 0.0.
TEST(AdvisoryAttributes, UnfitCountsAndSizesDoNotRefuseThePackage) {
    BookPtr book = loaded(test::zipped(advisoryPackage()));
    ISheetT<wchar_t>* sheet = book->getSheet(0);
    ASSERT_NE(sheet, nullptr) << book->errorMessage();
    EXPECT_STREQ(sheet->readStr(0, 0, nullptr), L"a");
    EXPECT_STREQ(sheet->readStr(7, 0, nullptr), L"h");
    EXPECT_STREQ(sheet->readStr(8, 0, nullptr), L"a");
    IFormatT<wchar_t>* format = nullptr;
    EXPECT_EQ(sheet->readNum(3, 1, &format), 3.5);
    ASSERT_NE(format, nullptr);
    EXPECT_EQ(format->numFormat(), 164);
    EXPECT_STREQ(book->customNumFormat(164), L"0.0");
}

// What the engine reads to know the cells stays strict.
TEST(AdvisoryAttributes, ValuesTheCellsNeedStayStrict) {
    // Names the part to edit, the text to find in it, the text that replaces it, and the start of
    // the error message the load must give.
    struct Case {
        const char* part;
        const char* find;
        const char* replace;
        const char* message;
    };
    // Each case breaks a value the cells depend on: a number format id above its type's range, a
    // font size that is not a number, and a negative cell style index.
    const Case cases[] = {
        {"xl/styles.xml", "numFmtId=\"164\" fontId=\"0\"", "numFmtId=\"99999999999\" fontId=\"0\"",
         "Value greater than specified maximum in /xl/styles.xml (numFmtId)"},
        {"xl/styles.xml", "<sz val=\"11\"/>", "<sz val=\"eleven\"/>",
         "Invalid value format for this type in /xl/styles.xml (val)"},
        {"xl/worksheets/sheet1.xml", "<c r=\"B1\" s=\"1\">", "<c r=\"B1\" s=\"-1\">",
         "Value less than specified minimum in /xl/worksheets/sheet1.xml (s)"},
    };
    // Each case starts from a fresh package, so only one value is broken at a time.
    for (const Case& c : cases) {
        Entries entries = advisoryPackage();
        for (auto& [name, bytes] : entries) {
            if (name != c.part) continue;
            const std::size_t at = bytes.find(c.find);
            // Without this check, a change to advisoryPackage could leave the text unmatched, and
            // the case would then load an unbroken package.
            ASSERT_NE(at, std::string::npos) << c.find;
            bytes.replace(at, std::string(c.find).size(), c.replace);
        }
        const std::string archive = test::zipped(entries);
        BookPtr book(new Book());
        EXPECT_FALSE(book->loadRaw(archive.data(), static_cast<unsigned>(archive.size()), -1, -1, -1)) << c.replace;
        // rfind with position 0 only matches at the start, so this checks that the message begins
        // with the expected text.
        EXPECT_EQ(std::string(book->errorMessage()).rfind(c.message, 0), 0u) << book->errorMessage();
    }
}

// Once a cell changes, the dimension is made anew from the cells.
TEST(AdvisoryAttributes, ADimensionIsMadeAnewOnceACellChanges) {
    // Each case gives a name, an edit to the sheet, and the dimension the saved sheet must then
    // show.
    const struct {
        const char* name;
        void (*edit)(ISheet&);
        const char* dimension;
    } cases[] = {
        {"a cell written further out", [](ISheet& s) { s.writeNum(11, 3, 1, nullptr); }, "A1:D12"},
        {"the last row removed", [](ISheet& s) { s.removeRow(8, 8, true); }, "A1:B8"},
        {"nothing", [](ISheet&) {}, "not a range"},
    };
    // The cells span A1:B9. Writing at (11,3) adds D12, which widens the dimension to A1:D12.
    // Removing row index 8, which is row 9, leaves A1:B8. With no edit, the read text "not a
    // range" is written back unchanged.
    for (const auto& c : cases) {
        BookPtr book = loaded(test::zipped(advisoryPackage()));
        c.edit(*book->getSheet(0));
        const std::string sheet = entry(savedBytes(*book), "xl/worksheets/sheet1.xml");
        EXPECT_NE(sheet.find(std::string("<dimension ref=\"") + c.dimension + "\"/>"), std::string::npos)
            << c.name << ": " << sheet.substr(0, 300);
    }
}

// The save must rewrite the count attributes from what the book actually holds, and keep the other
// unfit attributes as they were read.
TEST(AdvisoryAttributes, SaveWritesTrueCountsAndKeepsTheRestAsItWas) {
    BookPtr book = loaded(test::zipped(advisoryPackage()));
    const std::string saved = savedBytes(*book);
    const std::string sst = entry(saved, "xl/sharedStrings.xml");
    // The shared strings have nine string cells, A1 to A9, but only eight unique strings, because
    // A9 repeats "a".
    EXPECT_NE(sst.find("count=\"9\""), std::string::npos) << sst;  // nine string cells
    EXPECT_NE(sst.find("uniqueCount=\"8\""), std::string::npos) << sst;
    const std::string styles = entry(saved, "xl/styles.xml");
    // Each count is the number of children the part actually has; for example there are two fills
    // (none and gray125) and two cellXfs.
    for (const char* list : {"<numFmts count=\"1\"", "<fonts count=\"1\"", "<fills count=\"2\"", "<borders count=\"1\"",
                             "<cellStyleXfs count=\"1\"", "<cellXfs count=\"2\"", "<cellStyles count=\"1\"",
                             "<dxfs count=\"0\"", "<tableStyles count=\"0\""})
        EXPECT_NE(styles.find(list), std::string::npos) << list << " in " << styles;
    const std::string sheet = entry(saved, "xl/worksheets/sheet1.xml");
    // A sheet whose cells did not change keeps the dimension it was read with.
    EXPECT_NE(sheet.find("<dimension ref=\"not a range\"/>"), std::string::npos) << sheet;
    // These are written back as read, even though they are out of range.
    EXPECT_NE(sheet.find("outlineLevelRow=\"300\""), std::string::npos) << sheet;
    EXPECT_NE(sheet.find("vm=\"-1\""), std::string::npos) << sheet;
    // rowBreaks holds one brk, so its count becomes 1, while manualBreakCount keeps its unfit -1.
    EXPECT_NE(sheet.find("<rowBreaks count=\"1\""), std::string::npos) << sheet;
    EXPECT_NE(sheet.find("manualBreakCount=\"-1\""), std::string::npos) << sheet;
    const std::string workbook = entry(saved, "xl/workbook.xml");
    for (const char* kept :
         {"xWindow=\"99999999999\"", "windowWidth=\"-5\"", "tabRatio=\"-600\"", "defaultThemeVersion=\"-1\""})
        EXPECT_NE(workbook.find(kept), std::string::npos) << kept << " in " << workbook;
    // The calculation id the save always gives replaces the one that did not fit.
    EXPECT_NE(workbook.find("calcId=\"125725\""), std::string::npos) << workbook;
    // xWindow's value is followed by a space rather than "/>", so this only fails if some element
    // still ends with the oversized value, as the old calcId did.
    EXPECT_EQ(workbook.find("99999999999\"/>"), std::string::npos) << workbook;

    // Saved again after a load, the counts stay what they now are.
    BookPtr again = loaded(saved);
    // The saved package loads again, and A9 still reads through the rewritten shared strings.
    EXPECT_STREQ(again->getSheet(0)->readStr(8, 0, nullptr), L"a");
}

// count is not a number here, so the saved count can only come from the cells. Writing C1 adds a
// tenth string cell. Replacing A1 keeps the cell count the same and adds "replaced" as a unique
// string, while "a" is still used by A9. This gives 10 cells and 10 unique strings.
TEST(AdvisoryAttributes, StringsAddedAfterAnUnfitCountAreCounted) {
    BookPtr book = loaded(test::zipped(advisoryPackage("count=\"x\" uniqueCount=\"8\"")));
    ISheetT<wchar_t>* sheet = book->getSheet(0);
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(sheet->writeStr(0, 2, L"new", nullptr, 2));
    EXPECT_TRUE(sheet->writeStr(0, 0, L"replaced", nullptr, 2));  // A1 stays a string cell
    const std::string sst = entry(savedBytes(*book), "xl/sharedStrings.xml");
    EXPECT_NE(sst.find("count=\"10\""), std::string::npos) << sst;
    EXPECT_NE(sst.find("uniqueCount=\"10\""), std::string::npos) << sst;
}

// A value the engine sets itself replaces the text it kept.
TEST(AdvisoryAttributes, AValueSetReplacesTheKeptText) {
    using Workbook = Book::Workbook;
    // calcId="-7" is out of range for the attribute, so the unmarshal must keep it as text instead
    // of failing.
    const std::string xml = kHead + "<workbook xmlns=\"" + kMain + "\" xmlns:r=\"" + kRel +
                            "\"><sheets><sheet name=\"A\" sheetId=\"1\" r:id=\"rId1\"/></sheets>"
                            "<calcPr calcId=\"-7\"/></workbook>";
    // Drives the generated workbook type directly through the lmx reader and writer, without
    // loading a whole package.
    lmx::c_xml_reader_memory reader(xml.data(), xml.size());
    ASSERT_EQ(reader.read_root(), lmx::ELMX_OK);
    Workbook workbook;
    ASSERT_EQ(workbook.unmarshal(reader, "workbook"), lmx::ELMX_OK);
    auto& calcPr = workbook.get_calcPr();
    // The unfit value reads as not set.
    EXPECT_FALSE(calcPr.isset_calcId());
    calcPr.set_calcId(125725);
    std::string out;
    {
        // The block ends the writer's life before out is searched.
        lmx::c_xml_writer writer(out);
        ASSERT_EQ(workbook.marshal(writer, "workbook"), lmx::ELMX_OK);
    }
    EXPECT_NE(out.find("calcId=\"125725\""), std::string::npos) << out;
    // The kept text "-7" must not be written alongside the new value.
    EXPECT_EQ(out.find("-7"), std::string::npos) << out;
}

// openpyxl reads both the built package and our save of it, and each result must match our own
// dump of the loaded book.
TEST(AdvisoryAttributes, CellsReadAsOpenpyxlReadsThemBeforeAndAfterASave) {
    if (!test::havePythonModule("openpyxl")) GTEST_SKIP() << "python3-openpyxl is not installed";
    const std::string dir = test::makeTempDir("quire-advisory");
    test::writeFile(dir + "/dump.py", test::kOpenpyxlCellDump);
    const std::string original = test::zipped(advisoryPackage());
    test::writeFile(dir + "/original.xlsx", original);
    BookPtr book = loaded(original);
    test::writeFile(dir + "/saved.xlsx", savedBytes(*book));
    const test::CellDump ours = test::dumpBook(*book);
    // There are 17 cells: nine in column A and eight in column B.
    ASSERT_EQ(ours.cells.size(), 17u);
    for (const char* file : {"original.xlsx", "saved.xlsx"}) {
        std::string out;
        // stderr is merged into the output, so a failing dump shows its own error.
        ASSERT_EQ(test::runCommand(test::systemPython() + " " + test::shellQuote(dir + "/dump.py") + " " +
                                       test::shellQuote(dir + "/" + file) + " 2>&1",
                                   &out),
                  0)
            << file << ": " << out;
        const auto differences = test::compareDumps(test::parseCellDump(out), ours);
        // gtest only evaluates the streamed message on failure, so front() is only called when
        // differences is not empty.
        EXPECT_TRUE(differences.empty()) << file << ": " << differences.front();
    }
    // Only reached when no ASSERT stopped the test early, so a failure leaves the files behind for
    // inspection.
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace quire
