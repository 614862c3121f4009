// Hand-written inline-string cells read through the public functions as written, as openpyxl
// reads them, and the same again after a save; cell copies, sheet copies and column fitting see
// the same text; malformed inline strings fail with a message.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "corpus.h"
#include "external_tools.h"
#include "inline_packages.h"

namespace quire::test {
namespace {

// content is spliced between the cell tags as it stands, so it must already be escaped XML;
// expected is what reading the cell must give.
struct InlineCase {
    const char* what;
    std::string content;   // of the cell, between its start and end tags
    std::string expected;  // UTF-8
};

// Close to the 32,767 characters a cell of either kind holds.
const std::string kLong = [] {
    // Chunks of at most 24 characters, each numbered and holding an ampersand, are added until the
    // text reaches 32000 bytes, so it ends below 32,024 and needs escaping.
    std::string text;
    while (text.size() < 32000) text += "long text " + std::to_string(text.size()) + " & more; ";
    return text;
}();

// Escapes only ampersands, which is enough for kLong, as it has no angle brackets or quotes.
std::string escapedForXml(const std::string& text) {
    std::string out;
    for (char ch : text) out += ch == '&' ? std::string("&amp;") : std::string(1, ch);
    return out;
}

const std::vector<InlineCase>& cases() {
    // Built once, on the first call. The expected texts show the reading rules: CR LF and a lone
    // CR become LF, a tab stays, rich runs are joined and phonetic runs are left out.
    static const std::vector<InlineCase> table = {
        {"plain", "<is><t>plain text</t></is>", "plain text"},
        {"empty t", "<is><t/></is>", ""},
        {"empty t with an end tag", "<is><t></t></is>", ""},
        {"spaces preserved", "<is><t xml:space=\"preserve\">  two spaces  </t></is>", "  two spaces  "},
        {"references", "<is><t>a &amp; b &#x41;&#10;c &lt;&gt;&quot;&apos;&#66;</t></is>", "a & b A\nc <>\"'B"},
        {"line ends", "<is><t>x\r\ny\rz\tw</t></is>", "x\ny\nz\tw"},
        {"non-ASCII", "<is><t>Gr\xC3\xBC\xC3\x9F" "e \xE2\x80\x93 \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x98\x80</t></is>",
         "Gr\xC3\xBC\xC3\x9F" "e \xE2\x80\x93 \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x98\x80"},
        {"very long", "<is><t>" + escapedForXml(kLong) + "</t></is>", kLong},
        {"white space around t", "<is>\n  <t>spaced</t>\n</is>", "spaced"},
        {"rich", "<is><r><rPr><b/></rPr><t>bold</t></r><r><t xml:space=\"preserve\"> plain</t></r></is>",
         "bold plain"},
        {"phonetic", "<is><t>\xE6\x9D\xB1\xE4\xBA\xAC</t><rPh sb=\"0\" eb=\"2\"><t>\xE3\x81\xA8</t></rPh></is>",
         "\xE6\x9D\xB1\xE4\xBA\xAC"},
        {"xml:space default", "<is><t xml:space=\"default\">kept as read</t></is>", "kept as read"},
    };
    return table;
}

// Row r + 1 holds case r in A, a shared string in B, a number in C; the last row holds an
// inline string with a style and a formula.
std::string sheetData() {
    // XML row n holds case n - 1, while B points at shared string 0 or 1 in turn and C holds n.5.
    std::string rows = "<sheetData>";
    for (std::size_t i = 0; i < cases().size(); ++i) {
        const std::string n = std::to_string(i + 1);
        rows += "<row r=\"" + n + "\"><c r=\"A" + n + "\" t=\"inlineStr\">" + cases()[i].content +
                "</c><c r=\"B" + n + "\" t=\"s\"><v>" + std::to_string(i % 2) + "</v></c><c r=\"C" + n +
                "\"><v>" + n + ".5</v></c></row>";
    }
    // An extra last row carries style 1 and the formula "con"&"cat", with its ampersand escaped in
    // the XML.
    const std::string last = std::to_string(cases().size() + 1);
    rows += "<row r=\"" + last + "\"><c r=\"A" + last +
            "\" s=\"1\" t=\"inlineStr\"><f>\"con\"&amp;\"cat\"</f><is><t>concat</t></is></c></row></sheetData>";
    return rows;
}

class InlineCells : public ::testing::Test {
protected:
    // Each test starts from a fresh temp dir holding the package, which TearDown removes.
    void SetUp() override {
        dir_ = makeTempDir("quire-inline-cells-");
        original_ = dir_ + "/original.xlsx";
        writeFile(original_, inlinePackage(sheetData()));
    }
    void TearDown() override { runCommand("rm -rf " + shellQuote(dir_)); }

    // Every case, the neighbours and the styled formula cell, as `book` reads them.
    void expectCases(BookHandle book, const std::string& when) {
        SCOPED_TRACE(when);
        SheetHandle sheet = qrBookGetSheetW(book, 0);
        ASSERT_NE(sheet, nullptr);
        for (std::size_t i = 0; i < cases().size(); ++i) {
            SCOPED_TRACE(cases()[i].what);
            // The API counts rows from 0, so the case in XML row i + 1 is read at row i.
            const int row = static_cast<int>(i);
            ASSERT_EQ(qrSheetCellTypeW(sheet, row, 0), CellTypeString) << qrBookErrorMessageW(book);
            EXPECT_EQ(utf8(qrSheetReadStrW(sheet, row, 0, nullptr)), cases()[i].expected);
            // Shared strings 0 and 1 read as shared one and shared two, alternating by row.
            EXPECT_EQ(utf8(qrSheetReadStrW(sheet, row, 1, nullptr)), i % 2 ? "shared two" : "shared one");
            EXPECT_EQ(qrSheetReadNumW(sheet, row, 2, nullptr), static_cast<double>(i + 1) + 0.5);
        }
        // Zero-based row of the extra formula row.
        const int last = static_cast<int>(cases().size());
        EXPECT_EQ(qrSheetCellTypeW(sheet, last, 0), CellTypeString);
        EXPECT_TRUE(qrSheetIsFormulaW(sheet, last, 0));
        FormatHandle format = nullptr;
        EXPECT_EQ(utf8(qrSheetReadStrW(sheet, last, 0, &format)), "concat");
        ASSERT_NE(format, nullptr);
        EXPECT_EQ(qrFormatNumFormatW(format), 164);
        // The formula reads back with its ampersand unescaped.
        EXPECT_EQ(utf8(qrSheetReadFormulaW(sheet, last, 0, nullptr)), "\"con\"&\"cat\"");
    }

    std::string dir_, original_;
};

TEST_F(InlineCells, ReadAsWrittenBeforeAndAfterASave) {
    std::string message;
    BookHandle book = loadedBook(original_, message);
    ASSERT_NE(book, nullptr) << message;
    expectCases(book, "loaded");
    const std::string saved = dir_ + "/saved.xlsx";
    ASSERT_TRUE(savedBook(book, saved, message)) << message;
    // Released before the saved copy is loaded, so only one book is open at a time.
    qrBookReleaseW(book);
    BookHandle again = loadedBook(saved, message);
    ASSERT_NE(again, nullptr) << message;
    expectCases(again, "saved and loaded again");
    qrBookReleaseW(again);
}

TEST_F(InlineCells, ReadAsOpenpyxlReadsThemBeforeAndAfterASave) {
#ifdef QUIRE_SANITIZED_BUILD
    GTEST_SKIP() << "checked in the plain build; the sanitizers watch our own code";
#endif
    if (!havePythonModule("openpyxl")) GTEST_SKIP() << "python3-openpyxl is not installed";
    std::string message;
    BookHandle book = loadedBook(original_, message);
    ASSERT_NE(book, nullptr) << message;
    const std::string saved = dir_ + "/saved.xlsx";
    ASSERT_TRUE(savedBook(book, saved, message)) << message;
    qrBookReleaseW(book);
    // Each case row has three cells and the last row one: 12 * 3 + 1 = 37 cells, checked for the
    // original and the saved file alike; the 13 A cells stay inline strings after the save.
    for (const std::string& file : {original_, saved}) expectReadAsOpenpyxlReads(file, cases().size() * 3 + 1, false);
    // The save keeps them inline strings.
    EXPECT_EQ(savedInlineCells(saved), static_cast<int>(cases().size()) + 1);
}

TEST_F(InlineCells, CopiesOfCellsAndSheetsReadTheSameText) {
    std::string message;
    BookHandle book = loadedBook(original_, message);
    ASSERT_NE(book, nullptr) << message;
    SheetHandle sheet = qrBookGetSheetW(book, 0);
    BookHandle binary = qrCreateBookCW();
    // One copy goes into the same book and one into a book made by qrCreateBookCW, both from the
    // loaded sheet.
    SheetHandle sameKind = qrBookAddSheetW(book, L"Copy", sheet);
    SheetHandle otherKind = qrBookAddSheetW(binary, L"Copy", sheet);
    ASSERT_NE(sameKind, nullptr) << qrBookErrorMessageW(book);
    ASSERT_NE(otherKind, nullptr) << qrBookErrorMessageW(binary);
    for (std::size_t i = 0; i < cases().size(); ++i) {
        SCOPED_TRACE(cases()[i].what);
        const int row = static_cast<int>(i);
        // Copies column A to column F of the same row, which must then read the same text.
        ASSERT_TRUE(qrSheetCopyCellW(sheet, row, 0, row, 5)) << qrBookErrorMessageW(book);
        EXPECT_EQ(utf8(qrSheetReadStrW(sheet, row, 5, nullptr)), cases()[i].expected);
        EXPECT_EQ(utf8(qrSheetReadStrW(sameKind, row, 0, nullptr)), cases()[i].expected);
        EXPECT_EQ(utf8(qrSheetReadStrW(otherKind, row, 0, nullptr)), cases()[i].expected);
    }
    qrBookReleaseW(binary);
    qrBookReleaseW(book);
}

// Column fitting measures the text: the same texts as shared strings fit to the same widths.
TEST_F(InlineCells, ColumnsFitAsTheSameSharedStringsDo) {
    // Four rows of column B in each layout: inline texts under xml:space preserve, and shared
    // strings 0 and 1 in turn.
    std::string inlineRows = "<sheetData>", sharedRows = "<sheetData>";
    const char* texts[] = {"short", "a rather longer text than the others", "  spaced  ", "W"};
    for (int i = 0; i < 4; ++i) {
        const std::string n = std::to_string(i + 1);
        inlineRows += "<row r=\"" + n + "\"><c r=\"B" + n + "\" t=\"inlineStr\"><is><t xml:space=\"preserve\">" +
                      texts[i] + "</t></is></c></row>";
        sharedRows += "<row r=\"" + n + "\"><c r=\"B" + n + "\" t=\"s\"><v>" + std::to_string(i % 2) + "</v></c></row>";
    }
    // The shared-string package holds "shared one" and "shared two": fit those as inline strings too.
    std::string sharedAsInline = "<sheetData>";
    for (int i = 0; i < 4; ++i) {
        const std::string n = std::to_string(i + 1);
        sharedAsInline += "<row r=\"" + n + "\"><c r=\"B" + n + "\" t=\"inlineStr\"><is><t>" +
                          (i % 2 ? "shared two" : "shared one") + "</t></is></c></row>";
    }
    // Writes the rows as a package, loads it, fits column B and returns its width, or -1 when the
    // package does not load.
    auto fitted = [&](const std::string& rows) {
        const std::string path = dir_ + "/fit.xlsx";
        writeFile(path, inlinePackage(rows + "</sheetData>"));
        std::string message;
        BookHandle book = loadedBook(path, message);
        EXPECT_NE(book, nullptr) << message;
        if (!book) return -1.0;
        SheetHandle sheet = qrBookGetSheetW(book, 0);
        qrSheetSetAutoFitAreaW(sheet, 0, 1, -1, 1);
        EXPECT_TRUE(qrSheetSetColW(sheet, 1, 1, -1, nullptr, 0)) << qrBookErrorMessageW(book);
        const double width = qrSheetColWidthW(sheet, 1);
        qrBookReleaseW(book);
        return width;
    };
    // The same two texts, inline or shared, must fit to the same width.
    EXPECT_EQ(fitted(sharedAsInline), fitted(sharedRows));
    // And a longer inline text makes a wider column than the short ones.
    EXPECT_GT(fitted(inlineRows), fitted(sharedRows));
}

TEST_F(InlineCells, MalformedInlineStringsFailWithAMessage) {
    // Each breaks the XML or its encoding: a t or is never closed, an unknown entity, an invalid
    // UTF-8 sequence, a t inside a t, an unterminated attribute value, a reference to character 0,
    // a stray end tag and a cut-off text.
    const char* malformed[] = {
        "<is><t>x</is>",
        "<is><t>x</t>",
        "<is><t>&bogus;</t></is>",
        "<is><t>\xC3(</t></is>",
        "<is><t>a<t>b</t></t></is>",
        "<is><t xml:space=\"preserve>x</t></is>",
        "<is><t>&#0;</t></is>",
        "<is><t>x</t></is></is>",
        "<is><t>unfinished",
    };
    for (const char* content : malformed) {
        SCOPED_TRACE(content);
        const std::string path = dir_ + "/malformed.xlsx";
        // Rewritten for each case, so one file name serves all of them.
        writeFile(path, inlinePackage("<sheetData><row r=\"1\"><c r=\"A1\" t=\"inlineStr\">" + std::string(content) +
                                      "</c></row></sheetData>"));
        std::string message;
        BookHandle book = loadedBook(path, message);
        // Loading must fail, and the message must name the worksheet part at fault.
        EXPECT_EQ(book, nullptr);
        if (book) qrBookReleaseW(book);
        EXPECT_NE(message.find("sheet1.xml"), std::string::npos) << message;
    }
}

}  // namespace
}  // namespace quire::test
