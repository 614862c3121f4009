// Sheets of other books copied into an Open XML book: the formats, strings and differential
// formats they name come along, checked through our reader and through openpyxl after a save.
// Copies within one book and the rules both engines share run in tests/api/interfaces.
#include <gtest/gtest.h>

#include <string>

#include "api/book_factory.h"
#include "api/enums.h"
#include "corpus.h"
#include "external_tools.h"
#include "released.h"
#include "xlsx/xml_book_impl.h"

namespace quire {
namespace {

using BookPtr = test::Released<IBook>;

// Widens byte by byte, so only ASCII text converts correctly.
std::wstring wide(const std::string& text) { return std::wstring(text.begin(), text.end()); }

// Runs `script` with the system python on the arguments and returns what it printed.
std::string runPython(const std::string& dir, const std::string& script, const std::string& arguments) {
    // Each call rewrites the same script file in dir.
    test::writeFile(dir + "/script.py", script);
    std::string out;
    // A non-zero exit fails the test, but the output is still returned for the caller's own
    // comparison.
    EXPECT_EQ(test::runCommand(test::systemPython() + " " + dir + "/script.py " + arguments, &out), 0) << out;
    return out;
}

// A book of our own whose formats, custom number format and first shared string sit where the
// copied sheet's book has others: a copy that keeps the numbers shows these.
BookPtr bookWithFormatsOfItsOwn() {
    BookPtr book(createXmlBook());
    // The italic font, the custom 0.0 format and the string "mine" take slots in this book's
    // tables before any copy is made.
    IFont* italic = book->addFont(nullptr);
    italic->setItalic(true);
    IFormat* own = book->addFormat(nullptr);
    own->setFont(italic);
    own->setNumFormat(book->addCustomNumFormat(L"0.0"));
    // Written with the book's own format, so the save later shows whether this sheet was left
    // alone by the copies.
    book->addSheet(L"Mine", nullptr)->writeStr(0, 0, L"mine", own, 2);
    return book;
}

// Made by openpyxl, with a shared string table (a plain and a rich entry) put in by hand:
// openpyxl 3.0 writes strings inline.
const char* const kMakeSource = R"(import openpyxl,sys,zipfile
from openpyxl.styles import Font
from openpyxl.formatting.rule import CellIsRule
wb=openpyxl.Workbook();ws=wb.active;ws.title='There'
ws['A1']=3.25;ws['A1'].font=Font(name='Arial',bold=True);ws['A1'].number_format='0.0000'
ws['A2']='PLAIN';ws['A3']='RICH'
ws.row_dimensions[5].font=Font(name='Courier New')
ws.column_dimensions['C'].number_format='0.00%'
ws.conditional_formatting.add('A1:A3',CellIsRule(operator='greaterThan',formula=['1'],font=Font(color='FFFF0000',bold=True)))
wb.save(sys.argv[1]+'.tmp')
table=(b'<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" count="2" uniqueCount="2">'
       b'<si><t>theirs</t></si><si><r><rPr><b/></rPr><t>Bold</t></r><r><t xml:space="preserve"> text</t></r></si></sst>')
edits={'xl/worksheets/sheet1.xml':[(b't="inlineStr"><is><t>PLAIN</t></is>',b't="s"><v>0</v>'),
                                   (b't="inlineStr"><is><t>RICH</t></is>',b't="s"><v>1</v>')],
       '[Content_Types].xml':[(b'</Types>',b'<Override PartName="/xl/sharedStrings.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml"/></Types>')],
       'xl/_rels/workbook.xml.rels':[(b'</Relationships>',b'<Relationship Id="rIdStrings" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="sharedStrings.xml"/></Relationships>')]}
with zipfile.ZipFile(sys.argv[1]+'.tmp') as zin, zipfile.ZipFile(sys.argv[1],'w') as zout:
    for item in zin.infolist():
        data=zin.read(item.filename)
        for old,new in edits.get(item.filename,[]):
            assert old in data,(item.filename,old)
            data=data.replace(old,new)
        zout.writestr(item,data)
    zout.writestr('xl/sharedStrings.xml',table)
)";

TEST(SheetCopies, AnotherOpenXmlBookBringsFormatsStringsAndConditionalFormats) {
    if (!test::havePythonModule("openpyxl")) GTEST_SKIP() << "openpyxl is not installed";
    const std::string dir = test::makeTempDir("xlsx_copies");
    // Builds source.xlsx with openpyxl, then turns two inline strings into references to a shared
    // string table with one plain and one rich entry.
    runPython(dir, kMakeSource, dir + "/source.xlsx");
    BookPtr other(createXmlBook());
    ASSERT_TRUE(other->load(wide(dir + "/source.xlsx").c_str(), nullptr)) << other->errorMessage();

    BookPtr book = bookWithFormatsOfItsOwn();
    // Passing another book's sheet makes a copy in this book; a null result means the copy failed,
    // and errorMessage tells why.
    ISheet* copy = book->addSheet(L"Here", other->getSheet(0));
    ASSERT_NE(copy, nullptr) << book->errorMessage();
    IFormat* format = nullptr;
    EXPECT_EQ(copy->readNum(0, 0, &format), 3.25);
    ASSERT_NE(format, nullptr);
    EXPECT_TRUE(format->font()->bold());
    EXPECT_STREQ(format->font()->name(), L"Arial");
    // The custom format is looked up in our book, so the copy must have registered 0.0000 here
    // instead of reusing the number that 0.0 holds.
    EXPECT_STREQ(book->customNumFormat(format->numFormat()), L"0.0000");
    // Index 0 of the source table is "theirs"; a copy keeping the raw index would read "mine".
    EXPECT_STREQ(copy->readStr(1, 0, nullptr), L"theirs");
    // The rich entry reads as its runs joined: "Bold" and " text".
    EXPECT_STREQ(copy->readStr(2, 0, nullptr), L"Bold text");
    // Cells not written take the row's and the column's formats, copied too.
    ASSERT_NE(copy->cellFormat(4, 1), nullptr);
    EXPECT_STREQ(copy->cellFormat(4, 1)->font()->name(), L"Courier New");
    ASSERT_NE(copy->cellFormat(6, 2), nullptr);
    EXPECT_EQ(copy->cellFormat(6, 2)->numFormat(), NumformatPercentD2);
    // A number written with no format into column C picks up the copied column format.
    copy->writeNum(7, 2, 0.5, nullptr);
    EXPECT_EQ(copy->cellFormat(7, 2)->numFormat(), NumformatPercentD2);

    const std::string path = dir + "/copied.xlsx";
    ASSERT_TRUE(book->save(wide(path).c_str(), false)) << book->errorMessage();
    // Prints the copied cell's value and styles, the strings and defaults, the conditional rule's
    // font, our own sheet's cell, and whether the shared string table still holds a rich run.
    const std::string out = runPython(dir, R"(import openpyxl,sys,zipfile
wb=openpyxl.load_workbook(sys.argv[1]);ws=wb['Here'];a=ws['A1']
print(a.value,a.number_format,a.font.name,bool(a.font.b),bool(a.font.i))
print(ws['A2'].value,'|',ws['A3'].value,'|',ws['C8'].number_format)
print(ws.row_dimensions[5].font.name,ws.column_dimensions['C'].number_format)
rules=[r for cf in ws.conditional_formatting for r in cf.rules]
print(len(rules),rules[0].dxf.font.b,rules[0].dxf.font.color.rgb)
m=wb['Mine']['A1'];print(m.value,m.number_format,bool(m.font.i),bool(m.font.b))
print(b'<r>' in zipfile.ZipFile(sys.argv[1]).read('xl/sharedStrings.xml'))
)",
                                      path);
    // One conditional rule keeps its bold font and colour, our own sheet keeps 0.0 and italic, and
    // the last True shows the rich entry was saved with its runs.
    EXPECT_EQ(out,
              "3.25 0.0000 Arial True False\n"
              "theirs | Bold text | 0.00%\n"
              "Courier New 0.00%\n"
              "1 True FFFF0000\n"
              "mine 0.0 True False\n"
              "True\n");
}

// Sheets that are not Open XML sheets of this flavour come cell by cell through the interface.
TEST(SheetCopies, BinaryAndStrictSheetsBringTheirFormats) {
    // A binary book and a Strict-flavour Open XML book each serve as the source in turn, both
    // copied into the same book.
    BookPtr binary(createBinaryBook());
    BookPtr strict(new XMLBookImplT<wchar_t, excelStrict_tag>());
    BookPtr book = bookWithFormatsOfItsOwn();
    for (IBook* other : {binary.get(), strict.get()}) {
        const bool fromBinary = other == binary.get();
        SCOPED_TRACE(fromBinary ? "from a binary book" : "from a Strict book");
        ISheet* source = other->addSheet(L"There", nullptr);
        ASSERT_NE(source, nullptr) << other->errorMessage();
        IFont* bold = other->addFont(nullptr);
        bold->setBold(true);
        IFormat* number = other->addFormat(nullptr);
        number->setFont(bold);
        number->setNumFormat(other->addCustomNumFormat(L"0.0000"));
        IFormat* date = other->addFormat(nullptr);
        date->setNumFormat(NumformatDate);
        // The source cells are a number, a date, a string sharing the number's format, a formula
        // with a cached 6.5, a bool, an error, a formatted blank and one merge.
        source->writeNum(0, 0, 3.25, number);
        source->writeNum(0, 1, 40000, date);
        source->writeStr(1, 0, L"theirs", number, 2);
        source->writeFormulaNum(2, 0, L"A1*2", 6.5, date);
        source->writeBool(3, 0, true, nullptr, ErrorTypeNoError);
        source->writeError(3, 1, ErrorTypeNA, nullptr);
        source->writeBlank(3, 2, date);
        // Rows 5 to 6 and columns 0 to 1, which openpyxl reports as A6:B7.
        source->setMerge(5, 6, 0, 1);

        // Counted before each copy, so each pass is measured on its own.
        const int formatsBefore = book->formatSize();
        ISheet* copy = book->addSheet(fromBinary ? L"FromBinary" : L"FromStrict", source);
        ASSERT_NE(copy, nullptr) << book->errorMessage();
        // The two formats written and the one of the cells written without a format.
        EXPECT_EQ(book->formatSize(), formatsBefore + 3);
        IFormat* format = nullptr;
        EXPECT_EQ(copy->readNum(0, 0, &format), 3.25);
        ASSERT_NE(format, nullptr);
        EXPECT_TRUE(format->font()->bold());
        EXPECT_STREQ(book->customNumFormat(format->numFormat()), L"0.0000");
        // The string was written with the same source format, so it must map to the same copied
        // format object, not to a second copy.
        EXPECT_EQ(copy->cellFormat(1, 0), format);
        EXPECT_STREQ(copy->readStr(1, 0, nullptr), L"theirs");
        EXPECT_TRUE(copy->isDate(0, 1));
        EXPECT_STREQ(copy->readFormula(2, 0, nullptr), L"A1*2");
        EXPECT_EQ(copy->readNum(2, 0, nullptr), 6.5);
        // The formula and the date cell shared the date format in the source and share one copy of
        // it here.
        EXPECT_EQ(copy->cellFormat(2, 0), copy->cellFormat(0, 1));
        EXPECT_TRUE(copy->readBool(3, 0, nullptr));
        EXPECT_EQ(copy->readError(3, 1), ErrorTypeNA);
        EXPECT_EQ(copy->cellType(3, 2), CellTypeBlank);
        EXPECT_EQ(copy->cellFormat(3, 2), copy->cellFormat(0, 1));
        EXPECT_EQ(copy->mergeSize(), 1);
    }
    // Two copies later, our own first sheet still reads its own string.
    EXPECT_STREQ(book->getSheet(0)->readStr(0, 0, nullptr), L"mine");

    // The checks above have already run; only the reading through openpyxl is skipped.
    if (!test::havePythonModule("openpyxl")) GTEST_SKIP() << "openpyxl is not installed";
    const std::string dir = test::makeTempDir("xlsx_copies");
    const std::string path = dir + "/copied.xlsx";
    ASSERT_TRUE(book->save(wide(path).c_str(), false)) << book->errorMessage();
    const std::string out = runPython(dir, R"(import openpyxl,sys
wb=openpyxl.load_workbook(sys.argv[1])
for name in ('FromBinary','FromStrict'):
    ws=wb[name];a=ws['A1']
    print(a.value,a.number_format,bool(a.font.b),ws['B1'].number_format,ws['A2'].value,ws['A2'].font.b)
    print(ws['A3'].value,ws['A3'].number_format,ws['A4'].value,ws['B4'].value,[str(r) for r in ws.merged_cells.ranges])
)",
                                      path);
    // Both copies must print the same two lines: the date format, the formula with its equals
    // sign, the error as #N/A and the merge as A6:B7.
    EXPECT_EQ(out,
              "3.25 0.0000 True mm-dd-yy theirs True\n"
              "=A1*2 mm-dd-yy True #N/A ['A6:B7']\n"
              "3.25 0.0000 True mm-dd-yy theirs True\n"
              "=A1*2 mm-dd-yy True #N/A ['A6:B7']\n");
}

}  // namespace
}  // namespace quire

namespace quire {
namespace {

// A copy's hyperlinks have relationships of the copy's own, to the same targets, in the same
// book or another; removing the source's links leaves the copy's alone.
TEST(SheetCopies, HyperlinksComeWithTheirTargets) {
    BookPtr source(createXmlBook());
    ISheet* original = source->addSheet(L"Links", nullptr);
    // Three kinds of target: a URL, a place in this book and a place in another file.
    original->addHyperlink(L"https://example.com/a", 0, 0, 0, 0);
    original->addHyperlink(L"Links!B2", 1, 1, 0, 0);
    original->addHyperlink(L"book.xlsx#Other!A1", 2, 2, 0, 0);
    // A copy within the source book, and below one into another book.
    ISheet* sameBook = source->addSheet(L"Same", original);
    ASSERT_NE(sameBook, nullptr) << source->errorMessage();
    BookPtr other(createXmlBook());
    ISheet* otherBook = other->addSheet(L"Other", original);
    ASSERT_NE(otherBook, nullptr) << other->errorMessage();
    // Deleting the source's first link after both copies must leave each copy with all three.
    EXPECT_TRUE(original->delHyperlink(0));

    const std::wstring expected[] = {L"https://example.com/a", L"Links!B2", L"book.xlsx#Other!A1"};
    for (IBook* book : {source.get(), other.get()}) {
        // Each book saves to its own temporary directory.
        const std::string path = test::makeTempDir("quire-copy-links") + "/copy.xlsx";
        ASSERT_TRUE(book->save(wide(path).c_str(), false)) << book->errorMessage();
        BookPtr loaded(createXmlBook());
        ASSERT_TRUE(loaded->load(wide(path).c_str(), nullptr)) << loaded->errorMessage();
        // The copy is the last sheet of each book: Same in the source, Other in the other book.
        ISheet* copy = loaded->getSheet(loaded->sheetCount() - 1);
        ASSERT_EQ(copy->hyperlinkSize(), 3);
        for (int i = 0; i < 3; ++i) {
            int rf = 0, rl = 0, cf = 0, cl = 0;
            const wchar_t* text = copy->hyperlink(i, &rf, &rl, &cf, &cl);
            ASSERT_NE(text, nullptr) << loaded->errorMessage();
            EXPECT_EQ(std::wstring(text), expected[i]);
            // The links were placed on rows 0, 1 and 2 in order, so link i starts at row i.
            EXPECT_EQ(rf, i);
        }
    }
}

}  // namespace
}  // namespace quire
