// The direct reader of rows takes inline strings of one plain text itself, keeps each as its
// text rather than as an element, and gives the same document as the general reader; anything
// richer it leaves to the general reader, which keeps plain ones as text too.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "inline_packages.h"
#include "xlsx/xml_sheet_impl.h"

namespace quire {
namespace {

using Sheet = XMLSheetImplT<wchar_t, excelNormal_tag>;
// Name of the worksheet part passed with each package text to the readers.
const char* const kPart = "/xl/worksheets/sheet1.xml";

// Writes the sheet's worksheet into a string, so that two sheets can be compared by their output.
std::string written(Sheet& sheet) {
    std::string text;
    sheet.write(std::string(), text);
    return text;
}

// Wraps the given cells in row 1 of a sheetData element.
std::string oneCell(const std::string& cell) { return "<sheetData><row r=\"1\">" + cell + "</row></sheetData>"; }

// One layout of sheetData, with whether the direct reader takes it and whether cell A1 ends up
// holding plain text.
struct ScanCase {
    const char* what;
    std::string sheetData;
    bool direct;  // read by the direct reader
    bool plain;   // A1 kept as plain text
};

TEST(DirectInlineStrings, ReadAsTheGeneralReaderReadsThem) {
    // The last two cases are refused by the direct reader because of what follows is, yet the
    // general reader still keeps their text plain; the other refused ones keep an element.
    const ScanCase cases[] = {
        {"plain", oneCell("<c r=\"A1\" t=\"inlineStr\"><is><t>x</t></is></c>"), true, true},
        {"empty", oneCell("<c r=\"A1\" t=\"inlineStr\"><is><t/></is></c>"), true, true},
        {"preserved", oneCell("<c r=\"A1\" t=\"inlineStr\"><is><t xml:space=\"preserve\"> x </t></is></c>"), true,
         true},
        // Written back as read: xml:space where the file had it, and only there.
        {"preserved without need", oneCell("<c r=\"A1\" t=\"inlineStr\"><is><t xml:space=\"preserve\">x</t></is></c>"),
         true, true},
        {"spaces without preserve", oneCell("<c r=\"A1\" t=\"inlineStr\"><is><t> x </t></is></c>"), true, true},
        {"references", oneCell("<c r=\"A1\" t=\"inlineStr\"><is><t>&amp;&#x41;&#10;&lt;</t></is></c>"), true, true},
        {"formula and style",
         oneCell("<c r=\"A1\" s=\"1\" t=\"inlineStr\"><f>\"a\"</f><is><t>a</t></is></c><c r=\"B1\"><v>2</v></c>"),
         true, true},
        {"no cell reference", "<sheetData><row><c t=\"inlineStr\"><is><t>a</t></is></c>"
                              "<c t=\"inlineStr\"><is><t>b</t></is></c></row></sheetData>",
         true, true},
        {"white space inside is", oneCell("<c r=\"A1\" t=\"inlineStr\"><is>\n <t>x</t> </is></c>"), true, true},
        {"rich", oneCell("<c r=\"A1\" t=\"inlineStr\"><is><r><t>x</t></r></is></c>"), false, false},
        {"phonetic", oneCell("<c r=\"A1\" t=\"inlineStr\"><is><t>x</t><rPh sb=\"0\" eb=\"1\"><t>y</t></rPh></is></c>"),
         false, false},
        {"xml:space default", oneCell("<c r=\"A1\" t=\"inlineStr\"><is><t xml:space=\"default\">x</t></is></c>"), false,
         false},
        {"a value as well", oneCell("<c r=\"A1\" t=\"inlineStr\"><v>1</v><is><t>x</t></is></c>"), false, false},
        {"empty is", oneCell("<c r=\"A1\" t=\"inlineStr\"><is/></c>"), false, false},
        {"foreign attribute on t",
         oneCell("<c r=\"A1\" t=\"inlineStr\" xmlns:y=\"urn:y\"><is><t y:a=\"1\">x</t></is></c>"), false, false},
        {"is before f", oneCell("<c r=\"A1\" t=\"inlineStr\"><is><t>x</t></is><f>1</f></c>"), false, true},
        {"extension list after", oneCell("<c r=\"A1\" t=\"inlineStr\"><is><t>x</t></is><extLst/></c>"), false, true},
    };
    // Every case is read by both readers, and the written sheets must match whichever reader took
    // the part.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string part = test::inlineSheetPart(c.sheetData);
        Sheet viaRows, viaReader;
        // readRows tries the direct reader and leaves what it refuses to the general one, while
        // read goes straight to the general reader.
        viaRows.readRows(kPart, part.data(), part.size(), -1, -1);
        viaReader.read(kPart, part.data(), part.size());
        EXPECT_EQ(written(viaRows), written(viaReader));
        // readCellsDirectly reports whether the direct reader accepts this part. It is true for a
        // single plain t and false once a run, phonetic text, a value, an odd attribute or an
        // element after is turns up.
        EXPECT_EQ(viaRows.readCellsDirectly(kPart, part.data(), part.size()), c.direct);
        for (Sheet* sheet : {&viaRows, &viaReader}) {
            const auto& cell = sheet->document().get_sheetData().get_row(0).get_c(0);
            EXPECT_EQ(cell.has_plain_is(), c.plain);
            // isset_is holds for plain text as well as for an element, so callers need not know
            // which form a cell keeps.
            EXPECT_TRUE(cell.isset_is());
            if (c.plain) {
                // Plain text is held with no is element at all.
                EXPECT_EQ(cell.find_is(), nullptr);
            }
        }
    }
}

TEST(DirectInlineStrings, PlainOnesAreWrittenAsRead) {
    const std::string sheetData =
        "<sheetData><row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t xml:space=\"preserve\">x</t></is></c>"
        "<c r=\"B1\" t=\"inlineStr\"><is><t>a&amp;b</t></is></c><c r=\"C1\" t=\"inlineStr\"><is><t/></is></c>"
        "</row></sheetData>";
    const std::string part = test::inlineSheetPart(sheetData);
    Sheet sheet;
    sheet.readRows(kPart, part.data(), part.size(), -1, -1);
    const std::string text = written(sheet);
    // xml:space appears only on A1, where it was read; the ampersand is escaped again, and the
    // empty t comes out with an end tag.
    for (const char* expected : {"<c r=\"A1\" t=\"inlineStr\"><is><t xml:space=\"preserve\">x</t></is></c>",
                                 "<c r=\"B1\" t=\"inlineStr\"><is><t>a&amp;b</t></is></c>",
                                 "<c r=\"C1\" t=\"inlineStr\"><is><t></t></is></c>"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << " in " << text;
}

// A cell that changes keeps nothing of the inline string it had, and one given a value as
// well keeps the string as its element.
TEST(DirectInlineStrings, ChangedCellsKeepTheirTextsApart) {
    const std::string part =
        test::inlineSheetPart(oneCell("<c r=\"A1\" t=\"inlineStr\"><is><t xml:space=\"preserve\"> x </t></is></c>"));
    Sheet sheet;
    sheet.readRows(kPart, part.data(), part.size(), -1, -1);
    auto& cell = sheet.document().get_sheetData().get_row(0).get_c(0);
    // The preserve flag read from the file is kept along with the plain text.
    EXPECT_TRUE(cell.plain_is_preserved());
    EXPECT_TRUE(cell.get_v().empty());
    EXPECT_FALSE(cell.isset_v());
    // Giving the cell a value turns its plain text into an element, which keeps both the spaced
    // text and xml:space preserve.
    cell.set_v("7");
    EXPECT_FALSE(cell.has_plain_is());
    ASSERT_NE(cell.find_is(), nullptr);
    ASSERT_NE(cell.find_is()->find_t(), nullptr);
    EXPECT_EQ(cell.find_is()->find_t()->get_value(), L" x ");
    EXPECT_EQ(cell.find_is()->find_t()->get_space(), L"preserve");
    EXPECT_EQ(cell.get_v(), "7");

    auto& other = sheet.document().get_sheetData().get_row(0).append_c();
    other.set_plain_is("y", false);
    // An edit through get_is goes to the element, and the plain text set just before is dropped.
    other.get_is().get_t().set_value(L"z");
    EXPECT_FALSE(other.has_plain_is());
    EXPECT_EQ(other.find_is()->find_t()->get_value(), L"z");
    // Setting plain text again drops the element: a cell holds only one form at a time.
    other.set_plain_is("w", false);
    EXPECT_EQ(other.find_is(), nullptr);
    // unset_is clears either form and leaves the value unset as well.
    other.unset_is();
    EXPECT_FALSE(other.isset_is());
    EXPECT_TRUE(other.get_v().empty());
    EXPECT_FALSE(other.isset_v());
}

// Streaming writers repeat the same strings in every row: a long one is held once, and the
// cells that share it stay whole when others change or go.
TEST(DirectInlineStrings, RepeatedLongTextsAreHeldOnce) {
    // Per its own text, too long to be held inside a cell, so it is held apart where cells can
    // share it.
    const std::string text = "a text longer than a cell holds inside";
    std::string rows = "<sheetData>";
    // Three rows, each with the long text and then short, with no cell references.
    for (int r = 1; r <= 3; ++r)
        rows += "<row r=\"" + std::to_string(r) + "\"><c t=\"inlineStr\"><is><t>" + text +
                "</t></is></c><c t=\"inlineStr\"><is><t>short</t></is></c></row>";
    const std::string part = test::inlineSheetPart(rows + "</sheetData>");
    auto sheet = std::make_unique<Sheet>();
    sheet->readRows(kPart, part.data(), part.size(), -1, -1);
    auto& data = sheet->document().get_sheetData();
    ASSERT_EQ(data.size_row(), 3u);
    // The same data pointer in all three rows shows that the long text is held once.
    const char* first = data.get_row(0).get_c(0).plain_is().data();
    EXPECT_EQ(data.get_row(1).get_c(0).plain_is().data(), first);
    EXPECT_EQ(data.get_row(2).get_c(0).plain_is().data(), first);
    EXPECT_EQ(data.get_row(2).get_c(1).plain_is(), "short");

    // kept is a copy of the cell, not a reference, so it must hold its own share of the text.
    auto kept = data.get_row(1).get_c(0);
    // Replacing the first row's text and deleting the third row leave the middle row's text whole.
    data.get_row(0).get_c(0).set_plain_is("another", false);
    data.delete_row(2);
    EXPECT_EQ(data.get_row(1).get_c(0).plain_is(), text);
    // Even with the whole sheet destroyed, the copy still reads the text, so the shared text lasts
    // as long as any cell holding it.
    sheet.reset();
    EXPECT_EQ(kept.plain_is(), text);
}

}  // namespace
}  // namespace quire
