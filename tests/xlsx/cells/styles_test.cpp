// Formats and fonts over the styles part, checked through openpyxl after a save.
#include <gtest/gtest.h>

#include <string>

#include "api/enums.h"
#include "corpus.h"
#include "external_tools.h"
#include "xlsx/xml_book_impl.h"
#include "xlsx/xml_font_impl.h"
#include "released.h"

namespace quire {
namespace {

using Book = XMLBookImplT<wchar_t, excelNormal_tag>;
using BookPtr = quire::test::Released<Book>;

// A new book's stylesheet starts with two fills and one border, and the fill test below counts
// from these two.
TEST(Styles, NewBookHasTheDefaultStylesheet) {
    BookPtr book(new Book());
    auto& sheet = book->styles().document();
    EXPECT_EQ(sheet.get_fills().size_fill(), 2u);
    EXPECT_EQ(sheet.get_borders().size_border(), 1u);
}

// Giving format 0 a solid fill adds a third fill element instead of changing fill 0 or 1:
// afterwards fills 0 and 1 hold pattern types 0 and 17, and the new fill is the third of three.
TEST(Styles, FillOfFormatZeroGetsItsOwnElement) {
    BookPtr book(new Book());
    IFormatT<wchar_t>* format = book->format(0);
    format->setFillPattern(FillPatternSolid);
    auto& fills = book->styles().document().get_fills();
    EXPECT_EQ(fills.size_fill(), 3u);
    EXPECT_EQ(fills.get_fill(0).get_patternFill().get_patternType(), 0);
    EXPECT_EQ(fills.get_fill(1).get_patternFill().get_patternType(), 17);
    // Going back to no pattern leaves the count at three, so the added fill element stays in the
    // stylesheet even though the format now reports FillPatternNone.
    format->setFillPattern(FillPatternNone);
    EXPECT_EQ(fills.size_fill(), 3u);
    EXPECT_EQ(format->fillPattern(), FillPatternNone);
}

// A colour reads back according to the book's mode at the time of reading, not at the time it was
// set. In RGB mode, colorPack(255, 0, 0) reads as 0xFF0000; after setRgbMode(false), the same
// stored colour reads as palette index 10.
TEST(Styles, ColoursInPaletteAndRgbMode) {
    BookPtr book(new Book());
    book->setRgbMode(true);
    IFormatT<wchar_t>* format = book->addFormat(nullptr);
    format->setFillPattern(FillPatternSolid);
    format->setPatternForegroundColor(book->colorPack(255, 0, 0));
    EXPECT_EQ(format->patternForegroundColor(), 0xFF0000);
    book->setRgbMode(false);
    EXPECT_EQ(format->patternForegroundColor(), 10);
}

// The copy's own font element counts no size entries (size_b() is 0), yet copy->size() still
// returns the 14 set on the source font, so size() does not read that element alone.
TEST(Styles, AddFontCopiesOnlySetProperties) {
    BookPtr book(new Book());
    IFontT<wchar_t>* plain = book->addFont(nullptr);
    plain->setSize(14);
    IFontT<wchar_t>* copy = book->addFont(plain);
    // The cast reaches the XML element behind the interface and relies on addFont returning an
    // XMLFontImplT of the same tag.
    auto* element = &dynamic_cast<XMLFontImplT<wchar_t, excelNormal_tag>*>(copy)->element();
    EXPECT_EQ(element->size_b(), 0u);
    EXPECT_EQ(copy->size(), 14);
}

// Cell B2 is zero-based row 1, column 1, and the same goes for setRow(1) and setCol(1, 1), which
// become row 2 and column B in openpyxl. For example, setMerge(3, 4, 0, 2) covers rows 4–5 and
// columns A–C, which openpyxl prints as A4:C5.
TEST(Styles, OpenpyxlSeesFontsFillsBordersAlignmentAndNumberFormats) {
    BookPtr book(new Book());
    // In RGB mode, colorPack(0, 0, 255) is the blue that openpyxl prints as FF0000FF.
    book->setRgbMode(true);
    auto* sheet = book->addSheet(L"Styled", nullptr);
    IFontT<wchar_t>* font = book->addFont(nullptr);
    font->setName(L"Arial");
    font->setSize(14);
    font->setBold(true);
    font->setItalic(true);
    font->setUnderline(UnderlineSingle);
    font->setColor(book->colorPack(0, 0, 255));
    IFormatT<wchar_t>* format = book->addFormat(nullptr);
    format->setFont(font);
    format->setNumFormat(book->addCustomNumFormat(L"0.000"));
    format->setAlignH(AlignHCenter);
    format->setAlignV(AlignVTop);
    format->setWrap(true);
    format->setBorder(BorderStyleThin);
    format->setBorderBottom(BorderStyleDouble);
    format->setFillPattern(FillPatternSolid);
    format->setPatternForegroundColor(book->colorPack(255, 255, 0));
    ASSERT_TRUE(sheet->writeNum(1, 1, 3.5, format));
    ASSERT_TRUE(sheet->setRow(1, 30, nullptr, false));
    ASSERT_TRUE(sheet->setCol(1, 1, 20, nullptr, false));
    ASSERT_TRUE(sheet->setMerge(3, 4, 0, 2));
    const std::string dir = test::makeTempDir("xlsx_styles");
    const std::string path = dir + "/styled.xlsx";
    // The save comes before the openpyxl check, so a failed save fails the test even where Python
    // is missing.
    ASSERT_TRUE(book->save(std::wstring(path.begin(), path.end()).c_str(), false)) << book->errorMessage();
    if (!test::havePythonModule("openpyxl")) GTEST_SKIP() << "openpyxl is not installed";
    const std::string script =
        "import openpyxl,sys\n"
        "wb=openpyxl.load_workbook(sys.argv[1]);ws=wb['Styled'];c=ws['B2']\n"
        "print(c.value,c.number_format,c.font.name,c.font.sz,c.font.b,c.font.i,c.font.u,c.font.color.rgb)\n"
        "print(c.fill.fill_type,c.fill.fgColor.rgb,c.border.left.style,c.border.bottom.style)\n"
        "print(c.alignment.horizontal,c.alignment.vertical,c.alignment.wrap_text)\n"
        "print(ws.row_dimensions[2].height,ws.column_dimensions['B'].width,[str(r) for r in ws.merged_cells.ranges])\n";
    test::writeFile(dir + "/read.py", script);
    std::string out;
    ASSERT_EQ(test::runCommand(test::systemPython() + " " + dir + "/read.py " + path, &out), 0) << out;
    // openpyxl reports the font size, row height and column width as floats (14.0, 30.0, 20.0),
    // and each print call gives one line of the expected text.
    EXPECT_EQ(out,
              "3.5 0.000 Arial 14.0 True True single FF0000FF\n"
              "solid FFFFFF00 thin double\n"
              "center top True\n"
              "30.0 20.0 ['A4:C5']\n");
}

}  // namespace
}  // namespace quire
