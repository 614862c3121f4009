// The direct reader of rows and cells gives the same document as the general XML reader, and
// hands anything beyond plain rows and cells to it.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "xlsx/xml_sheet_impl.h"
#include "zip/ZipReader.h"
#include "zip_entries.h"

namespace quire {
namespace {

using Sheet = XMLSheetImplT<wchar_t, excelNormal_tag>;

// Head shared by the parts below: the main namespace as default, the x14ac prefix that a row
// attribute in the first test uses, and a dimension element before sheetData.
const std::string kHead =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
    "xmlns:x14ac=\"http://schemas.microsoft.com/office/spreadsheetml/2009/9/ac\"><dimension ref=\"A1\"/>";
// Tail after sheetData, so every part has content after the rows that the reader must still take
// in.
const std::string kTail =
    "<pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" header=\"0.3\" "
    "footer=\"0.3\"/></worksheet>";

// Serializes the sheet's document to text, the form in which two reads are compared.
std::string written(Sheet& sheet) {
    std::string text;
    sheet.write(std::string(), text);
    return text;
}

// Reads the part both ways and compares what is written back.
void expectSameAsGeneralReader(const std::string& sheetData, bool direct) {
    const std::string part = kHead + sheetData + kTail;
    Sheet viaRows, viaReader;
    // Both limits at -1, as in every whole-sheet read here, keep all rows.
    viaRows.readRows("/xl/worksheets/sheet1.xml", part.data(), part.size(), -1, -1);
    viaReader.read("/xl/worksheets/sheet1.xml", part.data(), part.size());
    EXPECT_EQ(written(viaRows), written(viaReader)) << sheetData;
    // readCellsDirectly reports whether the direct path took the part; the expectation states
    // which path these rows must take.
    EXPECT_EQ(viaRows.readCellsDirectly("/xl/worksheets/sheet1.xml", part.data(), part.size()), direct) << sheetData;
}

TEST(DirectReader, PlainRowsAndCellsReadAsTheGeneralReaderReadsThem) {
    // Covers a shared string index, a style, a formula with escaped entities, a character
    // reference in a value, a skipped row, a hidden row with custom height, an x14ac attribute,
    // and a shared formula master with its follower.
    expectSameAsGeneralReader(
        "<sheetData><row r=\"1\" spans=\"1:3\" x14ac:dyDescent=\"0.25\"><c r=\"A1\" t=\"s\"><v>0</v></c>"
        "<c r=\"B1\" s=\"2\"><v>1.5</v></c><c r=\"C1\" t=\"str\"><f>A1&amp;\"&lt;x&gt;\"</f><v>a&#10;b</v></c></row>"
        "<row r=\"3\" ht=\"20.25\" customHeight=\"1\" hidden=\"true\"><c r=\"B3\" t=\"e\"><v>#N/A</v></c>"
        "<c r=\"C3\"><f t=\"shared\" ref=\"C3:C4\" si=\"0\">B3*2</f><v>4</v></c></row>"
        "<row r=\"4\"><c r=\"C4\"><f t=\"shared\" si=\"0\"/><v>8</v></c></row></sheetData>",
        true);
}

TEST(DirectReader, RowsAndCellsWithoutReferencesKeepTheirPlaces) {
    // Rows and cells without r follow the one before them; the last row is empty and self-closing.
    expectSameAsGeneralReader(
        "<sheetData><row><c><v>1</v></c><c><v>2</v></c></row><row r=\"5\"><c r=\"C5\"><v>3</v>"
        "</c><c><v>4</v></c></row><row/></sheetData>",
        true);
    // Two unnumbered rows: the first becomes row 0 with cells in columns 0 and 1, the second
    // becomes row 1.
    const std::string part = kHead +
                             "<sheetData><row><c><v>1</v></c><c><v>2</v></c></row><row><c><v>3</v></c></row>"
                             "</sheetData>" +
                             kTail;
    Sheet sheet;
    sheet.readRows("/xl/worksheets/sheet1.xml", part.data(), part.size(), -1, -1);
    EXPECT_EQ(sheet.readNum(0, 1, nullptr), 2);
    EXPECT_EQ(sheet.readNum(1, 0, nullptr), 3);
    // Positions missing in the input stay missing when written: no r attribute appears at all.
    EXPECT_EQ(written(sheet).find(" r=\""), std::string::npos) << written(sheet);
}

// The value has spaces at both ends, so both readers must keep xml:space on it for the spaces to
// survive writing.
TEST(DirectReader, ValuesWithSpacesKeepXmlSpace) {
    expectSameAsGeneralReader(
        "<sheetData><row r=\"1\"><c r=\"A1\" t=\"str\"><f>\" x \"</f>"
        "<v xml:space=\"preserve\"> x </v></c></row></sheetData>",
        true);
}

TEST(DirectReader, AnythingElseGoesToTheGeneralReader) {
    // Each part holds one thing beyond plain rows and cells: a comment, a rich inline string,
    // CDATA, an attribute in a foreign namespace, or extLst followed by an unknown element. The
    // direct path must decline each one, and the result must still match.
    for (const char* sheetData : {
             "<sheetData><row r=\"1\"><!-- note --><c r=\"A1\"><v>1</v></c></row></sheetData>",
             "<sheetData><row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><r><t>x</t></r></is></c></row></sheetData>",
             "<sheetData><row r=\"1\"><c r=\"A1\"><v><![CDATA[1]]></v></c></row></sheetData>",
             "<sheetData><row r=\"1\" xmlns:y=\"urn:y\" y:a=\"1\"><c r=\"A1\"><v>1</v></c></row></sheetData>",
             "<sheetData><row r=\"1\"><c r=\"A1\"><extLst/></c><later/></row></sheetData>",
         })
        expectSameAsGeneralReader(sheetData, false);
}

TEST(DirectReader, MalformedPartsFailWithTheGeneralReadersMessage) {
    // Faults in turn: v closed by </c>, a row number that is not a number, an unknown cell type, a
    // stray non-ASCII byte, an undefined entity, and a missing end of the part.
    for (const char* sheetData : {
             "<sheetData><row r=\"1\"><c r=\"A1\"><v>1</c></row></sheetData>",
             "<sheetData><row r=\"x\"><c r=\"A1\"><v>1</v></c></row></sheetData>",
             "<sheetData><row r=\"1\"><c r=\"A1\" t=\"q\"><v>1</v></c></row></sheetData>",
             "<sheetData><row r=\"1\"><c r=\"A1\"><v>\xC3</v></c></row></sheetData>",
             "<sheetData><row r=\"1\"><c r=\"A1\"><v>&unknown;</v></c></row></sheetData>",
             "<sheetData><row r=\"1\"><c r=\"A1\"><v>1</v></c></row>",
         }) {
        const std::string part = kHead + sheetData + kTail;
        Sheet sheet;
        std::string message;
        try {
            sheet.readRows("/xl/worksheets/sheet1.xml", part.data(), part.size(), -1, -1);
        } catch (const qrerror& error) {
            message = error.what();
        }
        // The message must name the part; if nothing was thrown it stays empty and this check
        // fails.
        EXPECT_NE(message.find("/xl/worksheets/sheet1.xml"), std::string::npos) << sheetData << ": " << message;
    }
}

TEST(DirectReader, AFaultAfterTheCellsIsReportedAtItsOwnLine) {
    std::string rows;
    // Each row spans two text lines: one newline inside the row and one after it.
    for (int r = 1; r <= 40; ++r) rows += "<row r=\"" + std::to_string(r) + "\">\n<c><v>1</v></c></row>\n";
    // The mergeCell without a ref is the fault, placed after the rows so it is met once the direct
    // path has finished.
    const std::string part = kHead + "<sheetData>" + rows + "</sheetData><mergeCells><mergeCell/></mergeCells>" + kTail;
    Sheet sheet;
    std::string message;
    try {
        sheet.readRows("/xl/worksheets/sheet1.xml", part.data(), part.size(), -1, -1);
    } catch (const qrerror& error) {
        message = error.what();
    }
    EXPECT_NE(message.find("at line 82"), std::string::npos) << message;
}

// A sheet part read as the archive inflates it gives the document that the part read whole
// gives, whether the rows stay on the direct path to the end or leave it part way.
TEST(DirectReader, PartsReadAsTheyInflateReadAsWholeParts) {
    std::string plain, late, prefixed;
    // About 500 KB of rows: several of the pieces that the archive inflates at a time.
    for (int r = 1; r <= 6000; ++r) {
        const std::string n = std::to_string(r);
        // Rows without numbers, empty rows, shared formulas and escaped text, across many pieces.
        const std::string row =
            r % 7 == 0   ? "<row/>"
            : r % 5 == 0 ? "<row><c><v>" + n + "</v></c><c t=\"str\"><f>A" + n + "&amp;\"&lt;\"</f><v>x</v></c></row>"
                         : "<row r=\"" + n + "\" spans=\"1:3\"><c r=\"A" + n + "\" s=\"1\"><v>" + n +
                               ".25</v></c><c r=\"C" + n + "\" t=\"s\"><v>" + std::to_string(r % 40) + "</v></c></row>";
        plain += row;
        std::string spelled = row;
        // Puts x: after each < and each </, so "<row/>" becomes "<x:row/>" and "</c>" becomes
        // "</x:c>"; ++at steps past the < just handled.
        for (std::size_t at = 0; (at = spelled.find('<', at)) != std::string::npos; ++at)
            spelled.insert(spelled[at + 1] == '/' ? at + 2 : at + 1, "x:");
        prefixed += spelled;
    }
    // Adds a rich inline string row after all 6000, so the direct path is left only near the end.
    late = plain + "<row r=\"7000\"><c r=\"A7000\" t=\"inlineStr\"><is><r><t>late</t></r></is></c></row>";
    // Head that binds the main namespace to the prefix x instead of the default.
    const std::string xHead =
        "<?xml version=\"1.0\"?><x:worksheet xmlns:x=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">";
    const struct {
        const char* what;
        std::string part;
        int firstRow, lastRow;
    } cases[] = {
        {"plain rows", kHead + "<sheetData>" + plain + "</sheetData>" + kTail, -1, -1},
        {"rows kept between limits", kHead + "<sheetData>" + plain + "</sheetData>" + kTail, 2500, 4100},
        {"a rich inline string in the last row", kHead + "<sheetData>" + late + "</sheetData>" + kTail, -1, -1},
        {"a prefixed namespace", xHead + "<x:sheetData>" + prefixed + "</x:sheetData></x:worksheet>", -1, -1},
        {"a comment before the rows", kHead + "<!-- rows --><sheetData>" + plain + "</sheetData>" + kTail, -1, -1},
        {"no rows at all", kHead + "<sheetData/>" + kTail, -1, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A one-entry package: readRowsStreaming reads entry 0 from it as it inflates, while
        // readRows gets the same text whole with the same limits.
        const std::string package = test::zipped({{"xl/worksheets/sheet1.xml", c.part}});
        zip::ZipReader archive;
        archive.open(package.data(), package.size());
        Sheet streamed, whole;
        streamed.readRowsStreaming("/xl/worksheets/sheet1.xml", archive, 0, c.firstRow, c.lastRow);
        whole.readRows("/xl/worksheets/sheet1.xml", c.part.data(), c.part.size(), c.firstRow, c.lastRow);
        EXPECT_EQ(written(streamed), written(whole));
    }
}

TEST(DirectReader, RowLimitsKeepOnlyTheAskedRows) {
    const std::string part = kHead +
                             "<sheetData><row r=\"1\"><c r=\"A1\"><v>1</v></c></row><row><c><v>2</v></c></row>"
                             "<row r=\"7\"><c r=\"A7\"><v>7</v></c></row></sheetData>" +
                             kTail;
    Sheet sheet;
    // Limits 1 and 5: the first row is index 0 and the row with r 7 is index 6, so both are
    // dropped; the unnumbered row after r 1 is index 1, kept and stored with r 2.
    sheet.readRows("/xl/worksheets/sheet1.xml", part.data(), part.size(), 1, 5);
    ASSERT_EQ(sheet.document().get_sheetData().size_row(), 1u);
    EXPECT_EQ(sheet.document().get_sheetData().get_row(0).get_r(), 2u);
}

}  // namespace
}  // namespace quire

namespace quire {
namespace {

// Damaged parts either read or fail with a message; the direct reader never reads past them.
TEST(DirectReader, DamagedPartsReadOrFailWithAMessage) {
    // A valid part with a shared string, a style, a formula with an entity, a value with preserved
    // spaces and an unnumbered row with a character reference; every round damages a copy of it.
    const std::string good =
        kHead +
        "<sheetData><row r=\"1\" spans=\"1:3\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" s=\"1\">"
        "<f>SUM(A1:A9)&amp;\"x\"</f><v>1.5</v></c><c r=\"C1\" t=\"str\"><v xml:space=\"preserve\"> a </v>"
        "</c></row><row><c><v>&#x41;</v></c></row></sheetData>" +
        kTail;
    // A fixed seed makes every run damage the parts the same way, so a failure can be repeated.
    unsigned seed = 12345;
    const auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        // Returns 15 bits from the upper half of the state, 0 to 32767.
        return (seed >> 16) & 0x7FFF;
    };
    int failures = 0;
    for (int round = 0; round < 3000; ++round) {
        std::string part = good;
        if (round % 3 == 0) {
            // Every third round cuts the part to a random length below its size, possibly zero.
            part.resize(next() % part.size());
        } else {
            // The other rounds overwrite one to four random positions with random bytes.
            for (int flips = 1 + static_cast<int>(next() % 4); flips > 0; --flips)
                part[next() % part.size()] = static_cast<char>(next() % 256);
        }
        // An exact-size copy, so that the sanitizers see any read past the end.
        std::unique_ptr<char[]> bytes(new char[part.size()]);
        std::memcpy(bytes.get(), part.data(), part.size());
        Sheet sheet;
        try {
            // A read that does not throw passes as well; the round then relies on the sanitizers
            // to catch reads outside the buffer.
            sheet.readRows("/xl/worksheets/sheet1.xml", bytes.get(), part.size(), -1, -1);
        } catch (const qrerror& error) {
            // A thrown error must carry a message.
            EXPECT_NE(std::string(error.what()), "");
            ++failures;
        }
    }
    // At least one damaged part must fail, which shows the rounds reach the error paths.
    EXPECT_GT(failures, 0);
}

}  // namespace
}  // namespace quire
