// Cell notes of Open XML sheets through our own interface: messages, the parts a note makes and
// removes, authors, replacing, round trips through a save and a load, a loaded VML drawing with
// shapes other than notes, copied sheets and the Strict flavour.
#include <gtest/gtest.h>

#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "common/text_codec.h"
#include "released.h"
#include "xlsx/relationships.h"
#include "xlsx/xml_book_impl.h"
#include "zip_entries.h"

namespace quire {
namespace {

using Book = XMLBookImplT<wchar_t, excelNormal_tag>;
using StrictBook = XMLBookImplT<wchar_t, excelStrict_tag>;
using BookPtr = test::Released<Book>;

// Part names as findPart takes them, with a leading slash. These are the parts of the first
// sheet's notes.
const char* const kComments = "/xl/comments1.xml";
const char* const kVml = "/xl/drawings/vmlDrawing1.vml";
const char* const kSheetRels = "/xl/worksheets/_rels/sheet1.xml.rels";
const char* const kTypes = "/[Content_Types].xml";

// The text a part is written as; "" when the book has no such part.
template <class B>
std::string partText(B& book, const std::string& name) {
    // findPart answers null when the book has no such part, which gives the empty string.
    XFile* part = book.findPart(name);
    if (!part) return "";
    std::string text;
    part->write("", text);
    return text;
}

// The search restarts one past the last hit, so overlapping matches count. "aa" occurs 3 times in
// "aaaa".
std::size_t count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// True when the text has an element `tag` with every one of the attributes, in any order.
bool hasElement(const std::string& text, const std::string& tag, const std::vector<std::string>& attributes) {
    // The tag must be followed by a space, '>' or '/', so "Default" does not match a longer tag
    // name. Each attribute is looked for as a substring with a leading space, which makes their
    // order free.
    const std::regex element("<" + tag + "[ >/][^>]*>");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), element); it != std::sregex_iterator(); ++it) {
        const std::string found = it->str();
        bool all = true;
        for (const std::string& attribute : attributes) all = all && found.find(" " + attribute) != std::string::npos;
        if (all) return true;
    }
    return false;
}

// Saves to memory and loads the bytes into a fresh book of the same type. The failures are
// EXPECTs, not ASSERTs, so the caller still gets a book it can look at after a failed save or
// load.
template <class B>
test::Released<B> reloaded(B& book) {
    const char* data = nullptr;
    unsigned size = 0;
    EXPECT_TRUE(book.saveRaw(&data, &size)) << book.errorMessage();
    test::Released<B> again(new B());
    EXPECT_TRUE(again->loadRaw(data, size, -1, -1, -1)) << again->errorMessage();
    return again;
}

// Each test gets a new book with one sheet, so the part names above are the ones its first note
// makes.
struct Notes : ::testing::Test {
    BookPtr book{new Book()};
    ISheetT<wchar_t>* sheet = book->addSheet(L"Sheet1", nullptr);
    std::string message() const { return book->errorMessage(); }
    // "(null)" keeps a missing note apart from a note whose text is empty.
    std::string read(int row, int col) {
        const wchar_t* text = sheet->readComment(row, col);
        return text ? toUtf8(text) : "(null)";
    }
};

TEST_F(Notes, OperationsAnswerWithTheirMessages) {
    // 32767 is the longest text accepted; one more unit is refused.
    const std::wstring longest(32767, L'x'), tooLong(32768, L'x');
    // Whatever the width of wchar_t, the limit is counted in UTF-16 units. A string of 16384
    // elements is therefore refused when every element needs a surrogate pair.
    const std::wstring pairs(16384, L'\U0001F600');  // 32768 UTF-16 units in 16384 characters
    // The cases run in order on the one fixture sheet. The reads after the loop see the notes that
    // earlier cases wrote.
    const struct {
        const char* what;
        std::function<void(ISheetT<wchar_t>&)> call;
        const char* message;
    } cases[] = {
        {"read where there is no note", [](ISheetT<wchar_t>& s) { s.readComment(0, 0); }, "error in readComment"},
        {"write row -1", [](ISheetT<wchar_t>& s) { s.writeComment(-1, 0, L"a", L"b", 0, 0); },
         "row must be in range 0-1048575"},
        {"write col 16384", [](ISheetT<wchar_t>& s) { s.writeComment(0, 16384, L"a", L"b", 0, 0); },
         "col must be in range 0-16383"},
        {"read row 1048576", [](ISheetT<wchar_t>& s) { s.readComment(1048576, 0); },
         "row must be in range 0-1048575"},
        {"remove col -1", [](ISheetT<wchar_t>& s) { s.removeComment(0, -1); }, "col must be in range 0-16383"},
        {"remove where there is no note", [](ISheetT<wchar_t>& s) { s.removeComment(5, 5); }, "ok"},
        {"longest text", [&](ISheetT<wchar_t>& s) { s.writeComment(0, 0, longest.c_str(), nullptr, 0, 0); }, "ok"},
        {"text too long", [&](ISheetT<wchar_t>& s) { s.writeComment(0, 1, tooLong.c_str(), nullptr, 0, 0); },
         "comment is too long"},
        {"surrogate pairs count twice",
         [&](ISheetT<wchar_t>& s) { s.writeComment(0, 2, pairs.c_str(), nullptr, 0, 0); }, "comment is too long"},
        {"null text and author", [](ISheetT<wchar_t>& s) { s.writeComment(3, 3, nullptr, nullptr, -5, -5); }, "ok"},
        {"last cell of the grid", [](ISheetT<wchar_t>& s) { s.writeComment(1048575, 16383, L"end", L"", 0, 0); },
         "ok"},
    };
    // The message is checked right after each call, so a call that succeeds must reset it. For
    // example, the removal at (5,5) reports "ok" right after a failing call.
    for (const auto& c : cases) {
        c.call(*sheet);
        EXPECT_EQ(message(), c.message) << c.what;
    }
    EXPECT_EQ(read(0, 0), toUtf8(longest));
    // The refused 32768-unit text must leave no note behind at (0,1).
    EXPECT_EQ(read(0, 1), "(null)") << "a refused note leaves nothing behind";
    // A null text is stored as an empty note, and the negative sizes are accepted.
    EXPECT_EQ(read(3, 3), "");
    EXPECT_EQ(read(1048575, 16383), "end");
    // The last read succeeded, so the message is back to "ok".
    EXPECT_EQ(message(), "ok");
}

// The first note brings up all of these together: comments1.xml, vmlDrawing1.vml, their content
// types, the sheet's relationships and its legacyDrawing element.
TEST_F(Notes, FirstNoteMakesItsPartsAndTheLastRemovesThem) {
    sheet->writeComment(1, 1, L"Some text", L"John", 0, 0);
    ASSERT_EQ(message(), "ok");
    const std::string comments = partText(*book, kComments), vml = partText(*book, kVml);
    EXPECT_NE(comments.find("<author>John</author>"), std::string::npos) << comments;
    EXPECT_NE(comments.find("<comment ref=\"B2\" authorId=\"0\">"), std::string::npos) << comments;
    EXPECT_NE(vml.find("<x:Row>1</x:Row>"), std::string::npos) << vml;
    // The shape ids follow the idmap block: with data 1 the first shape is _x0000_s1025, and the
    // copied-sheet test shows data 2 giving 2049.
    EXPECT_NE(vml.find("id=\"_x0000_s1025\""), std::string::npos) << vml;
    EXPECT_NE(vml.find("data=\"1\""), std::string::npos) << vml;
    const std::string types = partText(*book, kTypes);
    // The comments part gets an Override by part name, while VML is typed by a Default for its
    // extension.
    EXPECT_TRUE(hasElement(types, "Override",
                           {"PartName=\"/xl/comments1.xml\"",
                            "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.comments+xml\""}))
        << types;
    EXPECT_TRUE(hasElement(types, "Default",
                           {"Extension=\"vml\"", "ContentType=\"application/vnd.openxmlformats-officedocument.vmlDrawing\""}))
        << types;
    const std::string sheetText = partText(*book, "/xl/worksheets/sheet1.xml");
    std::smatch id;
    ASSERT_TRUE(std::regex_search(sheetText, id, std::regex("<legacyDrawing r:id=\"(rId[0-9]+)\"/>"))) << sheetText;
    const std::string rels = partText(*book, kSheetRels);
    EXPECT_TRUE(hasElement(rels, "Relationship",
                           {"Target=\"../comments1.xml\"",
                            "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/comments\""}))
        << rels;
    EXPECT_TRUE(hasElement(rels, "Relationship",
                           {"Id=\"" + id[1].str() + "\"", "Target=\"../drawings/vmlDrawing1.vml\"",
                            "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/vmlDrawing\""}))
        << rels;

    // Removing one of two notes keeps the parts and leaves one Note shape.
    sheet->writeComment(2, 2, L"More", L"John", 0, 0);
    sheet->removeComment(1, 1);
    EXPECT_EQ(message(), "ok");
    EXPECT_EQ(read(1, 1), "(null)");
    EXPECT_EQ(read(2, 2), "More");
    EXPECT_EQ(count(partText(*book, kVml), "ObjectType=\"Note\""), 1u);

    // Removing the last note deletes all three parts and every mention of them in the content
    // types and in the sheet.
    sheet->removeComment(2, 2);
    EXPECT_EQ(message(), "ok");
    EXPECT_EQ(book->findPart(kComments), nullptr);
    EXPECT_EQ(book->findPart(kVml), nullptr);
    EXPECT_EQ(book->findPart(kSheetRels), nullptr);
    EXPECT_EQ(partText(*book, kTypes).find("vml"), std::string::npos);
    EXPECT_EQ(partText(*book, kTypes).find("comments"), std::string::npos);
    EXPECT_EQ(partText(*book, "/xl/worksheets/sheet1.xml").find("legacyDrawing"), std::string::npos);
}

// Authors are listed in order of first use. A null author is written as "quire" and an empty one
// as <author/>. A3 is John's second note, so it takes id 0.
TEST_F(Notes, EachAuthorIsListedOnceAndUnusedAuthorsGo) {
    sheet->writeComment(0, 0, L"a", L"John", 0, 0);
    sheet->writeComment(1, 0, L"b", L"Perl", 0, 0);
    sheet->writeComment(2, 0, L"c", L"John", 0, 0);
    sheet->writeComment(3, 0, L"d", nullptr, 0, 0);
    sheet->writeComment(4, 0, L"e", L"", 0, 0);
    std::string comments = partText(*book, kComments);
    EXPECT_NE(comments.find("<authors><author>John</author><author>Perl</author><author>quire</author><author/>"
                            "</authors>"),
              std::string::npos)
        << comments;
    EXPECT_NE(comments.find("ref=\"A3\" authorId=\"0\""), std::string::npos);
    // Perl's only note now comes from John: Perl leaves the list and the later ids move up.
    sheet->writeComment(1, 0, L"b2", L"John", 0, 0);
    comments = partText(*book, kComments);
    EXPECT_NE(comments.find("<authors><author>John</author><author>quire</author><author/></authors>"),
              std::string::npos)
        << comments;
    EXPECT_NE(comments.find("ref=\"A4\" authorId=\"1\""), std::string::npos) << comments;
    EXPECT_NE(comments.find("ref=\"A5\" authorId=\"2\""), std::string::npos) << comments;
}

TEST_F(Notes, WritingOnANotedCellReplacesTheNote) {
    sheet->writeComment(1, 1, L"first", L"John", 0, 0);
    // The size is given in pixels and written in points at 3 points to 4 pixels: 300 by 200
    // becomes 225pt by 150pt.
    sheet->writeComment(1, 1, L"second", L"John", 300, 200);
    EXPECT_EQ(message(), "ok");
    EXPECT_EQ(read(1, 1), "second");
    const std::string comments = partText(*book, kComments), vml = partText(*book, kVml);
    EXPECT_EQ(count(comments, "<comment "), 1u);
    EXPECT_EQ(count(vml, "<v:shape "), 1u);
    // The note is replaced in place, so there is still one comment and one shape, and the shape
    // keeps its first id.
    EXPECT_NE(vml.find("_x0000_s1025"), std::string::npos) << "the shape keeps its id";
    EXPECT_NE(vml.find("width:225pt;height:150pt"), std::string::npos) << vml;
}

TEST_F(Notes, CommentsKeepRowThenColumnOrder) {
    // The notes are written out of order. The part must list them by row, then column: (0,0) A1,
    // (0,3) D1, (6,2) C7, (9,4) E10, (13,6) G14.
    const int cells[][2] = {{6, 2}, {0, 3}, {0, 0}, {13, 6}, {9, 4}};
    for (const auto& cell : cells) sheet->writeComment(cell[0], cell[1], L"x", L"John", 0, 0);
    const std::string comments = partText(*book, kComments);
    std::vector<std::string> refs;
    const std::regex ref("<comment ref=\"([A-Z0-9]+)\"");
    for (auto it = std::sregex_iterator(comments.begin(), comments.end(), ref); it != std::sregex_iterator(); ++it)
        refs.push_back((*it)[1]);
    EXPECT_EQ(refs, (std::vector<std::string>{"A1", "D1", "C7", "E10", "G14"}));
}

// The boxes of the application's files (xw comment01, comment03) and one of our own size. They
// were made with default columns of 64 pixels, from a font whose digits are 7 pixels wide, as
// Arial 10 has them (here Liberation Sans, made to Arial's metrics).
TEST_F(Notes, BoxStandsWhereTheApplicationPutsIt) {
    book->setDefaultFont(L"Arial", 10);
    if (sheet->colWidthPx(0) != 64) GTEST_SKIP() << "no font of Arial's metrics is installed";
    // Traced for B2: the box starts in column 2 at 15 pixels and ends in column 4 at 15 pixels, or
    // 49+64+15 = 128 px = 96pt. With 20-pixel rows it runs from row 0 at 10 pixels to row 4 at 4
    // pixels, or 10+60+4 = 74 px = 55.5pt. margin-left is 64+64+15 = 143 px = 107.25pt. At A1 the
    // box starts in row 0 at 2. At the last cell it moves left and up to stay inside the grid.
    const struct {
        int row, col, width, height;
        const char* anchor;
        const char* style;
    } cases[] = {
        {1, 1, 0, 0, "2, 15, 0, 10, 4, 15, 4, 4", "margin-left:107.25pt;margin-top:7.5pt;width:96pt;height:55.5pt"},
        {0, 0, 0, 0, "1, 15, 0, 2, 3, 15, 3, 16", "margin-left:59.25pt;margin-top:1.5pt;width:96pt;height:55.5pt"},
        {1048575, 16383, 0, 0, "16380, 49, 1048571, 14, 16382, 49, 1048575, 8",
         "margin-left:786276.75pt;margin-top:15728575.5pt;width:96pt;height:55.5pt"},
        {1, 1, 200, 100, "2, 15, 0, 10, 5, 23, 5, 10", "margin-left:107.25pt;margin-top:7.5pt;width:150pt;height:75pt"},
    };
    // The 200 by 100 case spans 49+128+23 = 200 px across and 10+80+10 = 100 px down, matching its
    // anchor.
    for (const auto& c : cases) {
        sheet->writeComment(c.row, c.col, L"x", L"John", c.width, c.height);
        const std::string vml = partText(*book, kVml);
        EXPECT_NE(vml.find(std::string("<x:Anchor>\n    ") + c.anchor + "</x:Anchor>"), std::string::npos)
            << c.anchor << "\n" << vml;
        EXPECT_NE(vml.find(c.style), std::string::npos) << c.style << "\n" << vml;
        // The note is removed, so each case starts from a book without notes.
        sheet->removeComment(c.row, c.col);
    }
}

TEST_F(Notes, RoundTripThroughSaveAndLoad) {
    // The texts cover line breaks, outer spaces, XML specials, a literal "_x0041_" that must come
    // back as typed, a character beyond the BMP and an empty text.
    const std::vector<std::pair<std::wstring, std::wstring>> notes = {
        {L"Plain", L"John"},
        {L"Line one\nline two", L"Zoë"},
        {L"  spaced  ", L""},
        {L"<markup> & \"quotes\"", L"A & B"},
        {L"_x0041_ stays as typed; \u00e9\u4e2d\U0001F600", L"quire"},
        {L"", L"Nobody"},
    };
    // Note i goes to row 3i, column i, so every note has its own cell.
    for (std::size_t i = 0; i < notes.size(); ++i)
        sheet->writeComment(static_cast<int>(i) * 3, static_cast<int>(i), notes[i].first.c_str(),
                            notes[i].second.c_str(), 0, 0);
    ASSERT_EQ(message(), "ok");
    auto again = reloaded(*book);
    ISheetT<wchar_t>* loaded = again->getSheet(0);
    for (std::size_t i = 0; i < notes.size(); ++i) {
        const wchar_t* text = loaded->readComment(static_cast<int>(i) * 3, static_cast<int>(i));
        ASSERT_NE(text, nullptr) << again->errorMessage();
        EXPECT_EQ(std::wstring(text), notes[i].first);
    }
    const std::string comments = partText(*again, kComments);
    // A non-ASCII author is stored as UTF-8 in the part, and "&" is escaped.
    EXPECT_NE(comments.find("<author>Zo\xC3\xAB</author>"), std::string::npos) << comments;
    EXPECT_NE(comments.find("<author>A &amp; B</author>"), std::string::npos) << comments;

    // Removing in the loaded book, saving and loading again.
    loaded->removeComment(0, 0);
    // (3,1) already holds the second note, so this write replaces it; only (0,0) is really gone.
    loaded->writeComment(3, 1, L"replaced", L"John", 0, 0);
    auto third = reloaded(*again);
    ISheetT<wchar_t>* last = third->getSheet(0);
    EXPECT_EQ(last->readComment(0, 0), nullptr);
    EXPECT_EQ(std::string(third->errorMessage()), "error in readComment");
    EXPECT_EQ(std::wstring(last->readComment(3, 1)), L"replaced");
    // Five of the six notes remain after one removal and one replacement.
    EXPECT_EQ(count(partText(*third, kVml), "ObjectType=\"Note\""), notes.size() - 1);
    for (std::size_t i = 1; i < notes.size(); ++i) last->removeComment(static_cast<int>(i) * 3, static_cast<int>(i));
    // Once every note is removed, the next save writes no comments or VML part.
    auto empty = reloaded(*third);
    EXPECT_EQ(empty->findPart(kComments), nullptr);
    EXPECT_EQ(empty->findPart(kVml), nullptr);
}

// A package the application could have written: a note on A1 in rich text, and a button whose
// caption holds a line break written as the application writes it, "<br>" with no end tag.
const char* const kButtonShape =
    "<v:shape id=\"_x0000_s1026\" type=\"#_x0000_t201\" style='position:absolute;margin-left:200pt;"
    "margin-top:10pt;width:60pt;height:20pt;z-index:2' o:button=\"t\" fillcolor=\"buttonFace [67]\">\n"
    "  <v:textbox style='mso-direction-alt:auto' o:singleclick=\"f\">\n"
    "   <div style='text-align:center'><font face=\"Tahoma\">Run<br>me</font></div>\n"
    "  </v:textbox>\n"
    "  <x:ClientData ObjectType=\"Button\">\n"
    "   <x:Anchor>\n    4, 0, 0, 13, 5, 16, 1, 13</x:Anchor>\n"
    "   <x:FmlaMacro>[0]!Macro1</x:FmlaMacro>\n"
    "  </x:ClientData>\n"
    " </v:shape>";

// `unboxed`: one more comment, on B5, that no shape shows. `otherVml`: that VML part instead.
std::string packageWithButton(bool unboxed = false, const std::string* otherVml = nullptr) {
    // By default the drawing holds idmap data 1, a Note shape for A1 with id 1025 and z-index 1,
    // and then the button with id 1026 and z-index 2. The VML part is typed only by its Default
    // extension.
    const std::string vml = otherVml ? *otherVml :
        "<xml xmlns:v=\"urn:schemas-microsoft-com:vml\"\n xmlns:o=\"urn:schemas-microsoft-com:office:office\"\n"
        " xmlns:x=\"urn:schemas-microsoft-com:office:excel\">\n"
        " <o:shapelayout v:ext=\"edit\">\n  <o:idmap v:ext=\"edit\" data=\"1\"/>\n </o:shapelayout>"
        "<v:shapetype id=\"_x0000_t202\" coordsize=\"21600,21600\" o:spt=\"202\"\n  path=\"m,l,21600r21600,l21600,xe\">\n"
        "  <v:stroke joinstyle=\"miter\"/>\n  <v:path gradientshapeok=\"t\" o:connecttype=\"rect\"/>\n </v:shapetype>"
        "<v:shape id=\"_x0000_s1025\" type=\"#_x0000_t202\" style='position:absolute;margin-left:59.25pt;"
        "margin-top:1.5pt;width:96pt;height:55.5pt;z-index:1;visibility:hidden' fillcolor=\"#ffffe1\" "
        "o:insetmode=\"auto\">\n  <x:ClientData ObjectType=\"Note\">\n   <x:MoveWithCells/>\n   <x:SizeWithCells/>\n"
        "   <x:Anchor>\n    1, 15, 0, 2, 3, 15, 3, 16</x:Anchor>\n   <x:AutoFill>False</x:AutoFill>\n"
        "   <x:Row>0</x:Row>\n   <x:Column>0</x:Column>\n  </x:ClientData>\n </v:shape>" +
        std::string(kButtonShape) + "</xml>";
    const std::string main = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
    const std::string rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
    return test::zipped({
        {"[Content_Types].xml",
         "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
         "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
         "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
         "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
         "<Default Extension=\"vml\" ContentType=\"application/vnd.openxmlformats-officedocument.vmlDrawing\"/>"
         "<Override PartName=\"/xl/workbook.xml\" "
         "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
         "<Override PartName=\"/xl/worksheets/sheet1.xml\" "
         "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>"
         "<Override PartName=\"/xl/comments1.xml\" "
         "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.comments+xml\"/></Types>"},
        {"_rels/.rels",
         "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
         "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
         "<Relationship Id=\"rId1\" Type=\"" + rel + "/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>"},
        {"xl/workbook.xml",
         "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<workbook xmlns=\"" + main +
             "\" xmlns:r=\"" + rel + "\"><sheets><sheet name=\"Sheet1\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
        {"xl/_rels/workbook.xml.rels",
         "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
         "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
         "<Relationship Id=\"rId1\" Type=\"" + rel + "/worksheet\" Target=\"worksheets/sheet1.xml\"/></Relationships>"},
        {"xl/worksheets/sheet1.xml",
         "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<worksheet xmlns=\"" + main +
             "\" xmlns:r=\"" + rel + "\"><sheetData/><legacyDrawing r:id=\"rId1\"/></worksheet>"},
        {"xl/worksheets/_rels/sheet1.xml.rels",
         "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
         "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
         "<Relationship Id=\"rId2\" Type=\"" + rel + "/comments\" Target=\"../comments1.xml\"/>"
         "<Relationship Id=\"rId1\" Type=\"" + rel + "/vmlDrawing\" Target=\"../drawings/vmlDrawing1.vml\"/>"
         "</Relationships>"},
        {"xl/comments1.xml",
         "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<comments xmlns=\"" + main +
             "\"><authors><author>Ann</author></authors><commentList><comment ref=\"A1\" authorId=\"0\"><text>"
             "<r><rPr><b/><sz val=\"9\"/></rPr><t>Ann:</t></r><r><t xml:space=\"preserve\"> bold name</t></r>"
             "</text></comment>" +
             (unboxed ? std::string("<comment ref=\"B5\" authorId=\"0\"><text><t>no box</t></text></comment>") : "") +
             "</commentList></comments>"},
        {"xl/drawings/vmlDrawing1.vml", vml},
    });
}

TEST(LoadedNotes, OtherShapesOfTheVmlDrawingStayAsTheyAre) {
    const std::string package = packageWithButton();
    BookPtr book(new Book());
    ASSERT_TRUE(book->loadRaw(package.data(), static_cast<unsigned>(package.size()), -1, -1, -1))
        << book->errorMessage();
    ISheetT<wchar_t>* sheet = book->getSheet(0);
    ASSERT_NE(sheet->readComment(0, 0), nullptr) << book->errorMessage();
    // The rich-text runs "Ann:" and " bold name" are read back joined as one plain text.
    EXPECT_EQ(std::wstring(sheet->readComment(0, 0)), L"Ann: bold name");

    sheet->writeComment(2, 1, L"new", L"John", 0, 0);
    ASSERT_EQ(std::string(book->errorMessage()), "ok");
    auto again = reloaded(*book);
    std::string vml = partText(*again, kVml);
    // The button shape must come back unchanged, character for character.
    EXPECT_NE(vml.find(kButtonShape), std::string::npos) << vml;
    // The new shape gets the next id and z-index after the highest ones in the drawing: the
    // button's 1026 and 2 give 1027 and 3.
    EXPECT_NE(vml.find("id=\"_x0000_s1027\""), std::string::npos) << "past the button's id\n" << vml;
    EXPECT_NE(vml.find("z-index:3"), std::string::npos) << vml;
    const std::string comments = partText(*again, kComments);
    // Only the new note is written fresh; the loaded one keeps its runs.
    EXPECT_NE(comments.find("<r><rPr><b/><sz val=\"9\"/></rPr><t>Ann:</t></r>"), std::string::npos)
        << "the untouched note keeps its rich text\n" << comments;
    ISheetT<wchar_t>* loaded = again->getSheet(0);
    EXPECT_EQ(std::wstring(loaded->readComment(2, 1)), L"new");

    // Without notes the comments part goes; the button keeps the drawing and the sheet's link to it.
    loaded->removeComment(0, 0);
    loaded->removeComment(2, 1);
    EXPECT_EQ(std::string(again->errorMessage()), "ok");
    auto last = reloaded(*again);
    EXPECT_EQ(last->findPart(kComments), nullptr);
    vml = partText(*last, kVml);
    EXPECT_NE(vml.find(kButtonShape), std::string::npos) << vml;
    EXPECT_EQ(vml.find("ObjectType=\"Note\""), std::string::npos) << vml;
    EXPECT_NE(partText(*last, "/xl/worksheets/sheet1.xml").find("<legacyDrawing r:id=\"rId1\"/>"), std::string::npos);
}

TEST(LoadedNotes, UntouchedPackageIsWrittenBackByteForByte) {
    const std::string package = packageWithButton();
    BookPtr book(new Book());
    ASSERT_TRUE(book->loadRaw(package.data(), static_cast<unsigned>(package.size()), -1, -1, -1));
    const std::string before = partText(*book, kVml);
    EXPECT_NE(book->getSheet(0)->readComment(0, 0), nullptr);
    book->getSheet(0)->removeComment(7, 7);  // no note there: nothing changes
    EXPECT_EQ(partText(*book, kVml), before);
    EXPECT_NE(before.find("Run<br>me"), std::string::npos);
}

// Damaged VML parts: the notes still work or fail with a message; nothing hangs or crashes.
TEST(LoadedNotes, DamagedVmlDrawings) {
    std::string manyOpen;
    // 100000 shape elements that are never closed give a deeply nested drawing.
    for (int i = 0; i < 100000; ++i) manyOpen += "<v:shape id=\"_x0000_s1025\">";
    // The drawings are: empty, cut off, deeply nested, a shape id beyond any int, idmap and
    // z-index values that are huge, negative or not numbers, and an attribute that never ends.
    const std::vector<std::string> drawings = {
        "",
        "<xml",
        "<xml xmlns:v=\"urn:schemas-microsoft-com:vml\">" + manyOpen + "</xml>",
        "<xml><v:shape id='_x0000_s99999999999'><x:ClientData ObjectType='Note'><x:Row>0</x:Row>"
        "<x:Column>0</x:Column></x:ClientData></v:shape></xml>",
        "<xml><o:idmap data=\"4294967295,0,-3,x\"/><v:shape style='z-index:2147483647'/></xml>",
        "<xml attr='unterminated><v:shape></xml>",
    };
    for (const std::string& drawing : drawings) {
        SCOPED_TRACE(drawing.substr(0, 60));
        const std::string package = packageWithButton(false, &drawing);
        BookPtr book(new Book());
        book->setMaxInflateRatio(0);  // the repeated shapes pack tightly
        ASSERT_TRUE(book->loadRaw(package.data(), static_cast<unsigned>(package.size()), -1, -1, -1))
            << book->errorMessage();
        ISheetT<wchar_t>* sheet = book->getSheet(0);
        sheet->writeComment(3, 3, L"new", L"John", 0, 0);
        const std::string written = book->errorMessage();
        // Writing a note may fail, but only with this message.
        EXPECT_TRUE(written == "ok" || written == "the VML drawing part can't be read") << written;
        if (written == "ok") {
            EXPECT_EQ(std::wstring(sheet->readComment(3, 3)), L"new");
        }
        // Removals must answer "ok" whatever the drawing holds, and the save after them must
        // succeed.
        sheet->removeComment(0, 0);
        sheet->removeComment(3, 3);
        EXPECT_EQ(std::string(book->errorMessage()), "ok");
        const char* data = nullptr;
        unsigned size = 0;
        EXPECT_TRUE(book->saveRaw(&data, &size)) << book->errorMessage();
    }
}

TEST(CopiedSheets, CopyHasNotesOfItsOwn) {
    BookPtr book(new Book());
    ISheetT<wchar_t>* source = book->addSheet(L"Source", nullptr);
    source->writeComment(0, 0, L"first", L"John", 0, 0);
    source->writeComment(4, 2, L"second", L"Perl", 0, 0);
    // Copying within the book gives the copy its own parts, numbered 2, with idmap data 2. Its
    // shapes are therefore 2049 and 2050, one per copied note.
    ISheetT<wchar_t>* copy = book->addSheet(L"Copy", source);
    ASSERT_NE(copy, nullptr) << book->errorMessage();
    EXPECT_EQ(std::wstring(copy->readComment(0, 0)), L"first");
    EXPECT_EQ(std::wstring(copy->readComment(4, 2)), L"second");
    const std::string vml = partText(*book, "/xl/drawings/vmlDrawing2.vml");
    EXPECT_NE(vml.find("data=\"2\""), std::string::npos) << vml;
    EXPECT_NE(vml.find("_x0000_s2049"), std::string::npos) << vml;
    EXPECT_NE(vml.find("_x0000_s2050"), std::string::npos) << vml;
    EXPECT_NE(partText(*book, "/xl/comments2.xml").find("<author>Perl</author>"), std::string::npos);

    // The copy's notes are its own: removing one there leaves the source's note in place.
    copy->removeComment(0, 0);
    EXPECT_EQ(std::wstring(source->readComment(0, 0)), L"first") << "the source keeps its note";
    auto again = reloaded(*book);
    EXPECT_EQ(std::wstring(again->getSheet(1)->readComment(4, 2)), L"second");
    EXPECT_EQ(again->getSheet(1)->readComment(0, 0), nullptr);
    EXPECT_EQ(std::wstring(again->getSheet(0)->readComment(0, 0)), L"first");

    // Into another book of the same flavour.
    BookPtr other(new Book());
    // In a new book the copy is the first sheet with notes, so its parts are numbered 1 and its
    // shapes start again at 1025.
    ISheetT<wchar_t>* there = other->addSheet(L"There", source);
    ASSERT_NE(there, nullptr) << other->errorMessage();
    EXPECT_EQ(std::wstring(there->readComment(4, 2)), L"second");
    EXPECT_NE(partText(*other, kVml).find("_x0000_s1025"), std::string::npos);
}

// The loaded sheet has a note on B5 with no shape. The copy makes a Note shape for every note, so
// it has two, and it leaves the button behind.
TEST(CopiedSheets, CopyOfALoadedSheetShowsEveryNoteAndNoButton) {
    const std::string package = packageWithButton(true);
    BookPtr book(new Book());
    ASSERT_TRUE(book->loadRaw(package.data(), static_cast<unsigned>(package.size()), -1, -1, -1))
        << book->errorMessage();
    ISheetT<wchar_t>* copy = book->addSheet(L"Copy", book->getSheet(0));
    ASSERT_NE(copy, nullptr) << book->errorMessage();
    EXPECT_EQ(std::wstring(copy->readComment(0, 0)), L"Ann: bold name");
    EXPECT_EQ(std::wstring(copy->readComment(4, 1)), L"no box");
    const std::string vml = partText(*book, "/xl/drawings/vmlDrawing2.vml");
    EXPECT_EQ(vml.find("Button"), std::string::npos) << "the button stays with its own sheet\n" << vml;
    EXPECT_EQ(count(vml, "ObjectType=\"Note\""), 2u) << vml;
    // B5 is row 4, column 1 in the copy's ClientData.
    EXPECT_NE(vml.find("<x:Row>4</x:Row>\n   <x:Column>1</x:Column>"), std::string::npos) << vml;
    EXPECT_NE(vml.find("id=\"_x0000_s2049\""), std::string::npos) << vml;
    EXPECT_NE(vml.find("id=\"_x0000_s2050\""), std::string::npos) << vml;
    EXPECT_NE(vml.find("data=\"2\""), std::string::npos) << vml;
    EXPECT_NE(partText(*book, kVml).find(kButtonShape), std::string::npos);
}

TEST(StrictBooks, NotesRoundTrip) {
    test::Released<StrictBook> book(new StrictBook());
    ISheetT<wchar_t>* sheet = book->addSheet(L"Sheet1", nullptr);
    sheet->writeComment(2, 3, L"strict note", L"Ann", 0, 0);
    ASSERT_EQ(std::string(book->errorMessage()), "ok");
    auto again = reloaded(*book);
    const wchar_t* text = again->getSheet(0)->readComment(2, 3);
    ASSERT_NE(text, nullptr) << again->errorMessage();
    EXPECT_EQ(std::wstring(text), L"strict note");
    // The Strict flavour writes its comments part in the purl.oclc.org namespaces, and the note
    // still loads back.
    EXPECT_NE(partText(*again, kComments).find("purl.oclc.org"), std::string::npos);
}

}  // namespace
}  // namespace quire
