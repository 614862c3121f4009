/*
 * Checks the style tables of a book (fonts, cell formats, custom number formats and palette
 * colours) on both engines through BookTest. Binary-only behaviour goes through BinaryBookTest,
 * which casts the book, fonts and formats to the binary engine's implementation types from
 * book_impl.h so it can inspect stored records and fields. Expected values that differ between
 * engines come from the Engine record. Some binary tests write fields such as bls and ifnt
 * directly, to reach states the public setters never produce, and then check what the getters make
 * of them.
 */
#include <string>

#include "book_fixture.h"
#include "xls/model/book_impl.h"

namespace quire {
namespace {

using BookStyles = BookTest;
using BinaryBookStyles = BinaryBookTest;

// A new binary book holds 5 fonts and 21 formats, an Open XML book 1 and 1. A format added next
// takes index formatCount, and the index after that is out of range.
TEST_P(BookStyles, NewBookHoldsTheDefaultStyleSet) {
    EXPECT_EQ(book->fontSize(), engine().fontCount);
    EXPECT_EQ(book->formatSize(), engine().formatCount);
    IFormat* added = book->addFormat(nullptr);
    EXPECT_EQ(book->format(engine().formatCount), added);
    EXPECT_EQ(book->format(engine().formatCount + 1), nullptr);
    EXPECT_EQ(message(), "index is out of range");
    int size = 0;
    EXPECT_EQ(std::wstring(book->defaultFont(&size)), engine().defaultFont);
    EXPECT_EQ(size, engine().defaultFontSize);
}

TEST_F(BinaryBookStyles, NewBookHoldsTheBinaryStyleRecordsAndPalette) {
    // The cast holds only because BinaryBookTest always creates the book with the binary engine.
    // The checks compare fixed values of the default style and format records.
    auto* impl = static_cast<BookImplT*>(book);
    EXPECT_EQ(impl->contents().styles.size(), 6u);
    EXPECT_EQ(impl->contents().formats[15]->protection, 1);
    EXPECT_EQ(impl->contents().formats[16]->ifmt, 44);
    EXPECT_EQ(impl->contents().formats[20]->alignment, 0u);
    EXPECT_EQ(impl->contents().formats[0]->protection, 0xFFF5);
    EXPECT_FALSE(impl->contents().palette.changed);
    // Any colorPack call marks the palette as changed, even for pure red, which
    // ColourPackingUsesThePalette shows matches an entry already in the palette.
    book->colorPack(255, 0, 0);
    EXPECT_TRUE(impl->contents().palette.changed);
}

TEST_P(BookStyles, NewFormatAndFontDefaults) {
    // A new format uses font 0. Unset colours are ColorDefaultForeground and
    // ColorDefaultBackground in the binary engine and -1 in Open XML. A new font is Arial 10 in
    // the binary engine and has an empty name and size 11 in Open XML.
    IFormat* format = book->addFormat(nullptr);
    EXPECT_EQ(format->font(), book->font(0));
    EXPECT_EQ(format->numFormat(), NumformatGeneral);
    EXPECT_EQ(format->alignH(), AlignHGeneral);
    EXPECT_EQ(format->alignV(), AlignVBottom);
    EXPECT_EQ(format->borderLeft(), BorderStyleNone);
    EXPECT_EQ(format->borderLeftColor(), engine().unsetForeground);
    EXPECT_EQ(format->patternForegroundColor(), engine().unsetForeground);
    EXPECT_EQ(format->patternBackgroundColor(), engine().unsetBackground);
    EXPECT_TRUE(format->locked());
    EXPECT_FALSE(format->hidden());
    IFont* font = book->addFont(nullptr);
    EXPECT_EQ(std::wstring(font->name()), engine().newFontName);
    EXPECT_EQ(font->size(), engine().newFontSize);
    EXPECT_EQ(font->color(), engine().newFontColor);
    EXPECT_FALSE(font->bold());
    EXPECT_FALSE(font->italic());
    EXPECT_EQ(font->underline(), UnderlineNone);
}

// The Open XML engine stores any rotation as given.
TEST_F(BinaryBookStyles, RotationAcceptsDegreesAndStackedOnly) {
    // Accepted values are 0 to 180 and 255. Both 181 and -1 are refused and leave the earlier 255
    // in place.
    IFormat* format = book->addFormat(nullptr);
    EXPECT_TRUE(format->setRotation(180));
    EXPECT_TRUE(format->setRotation(255));
    EXPECT_FALSE(format->setRotation(181));
    EXPECT_EQ(message(), "rotation must be in range 0-180 or 255");
    EXPECT_FALSE(format->setRotation(-1));
    EXPECT_EQ(format->rotation(), 255);
}

TEST_P(BookStyles, SettersKeepValuesInsideTheirFields) {
    IFormat* format = book->addFormat(nullptr);
    format->setBorderLeft(BorderStyleThin);
    format->setIndent(16);  // wider than the binary 4 bits: must not reach shrink-to-fit
    EXPECT_FALSE(format->shrinkToFit());
    format->setBorderLeftColor(0x7FFF);  // a colour too wide for 7 bits must not change the right border
    EXPECT_EQ(format->borderRightColor(), engine().unsetForeground);
    EXPECT_EQ(format->borderLeft(), BorderStyleThin);
    // An out-of-range horizontal alignment must not spill into the wrap bit. Likewise, setting the
    // fill pattern and foreground colour leaves the background colour unset.
    format->setAlignH(9);
    EXPECT_FALSE(format->wrap());
    format->setFillPattern(FillPatternSolid);
    format->setPatternForegroundColor(ColorRed);
    EXPECT_EQ(format->fillPattern(), FillPatternSolid);
    EXPECT_EQ(format->patternForegroundColor(), ColorRed);
    EXPECT_EQ(format->patternBackgroundColor(), engine().unsetBackground);
}

TEST_P(BookStyles, SetBorderTouchesTheFourSidesOnly) {
    // setBorder and setBorderColor change the top, bottom, left and right borders, and the
    // diagonal kind and style set before them survive.
    IFormat* format = book->addFormat(nullptr);
    format->setBorderDiagonal(BorderDiagonalBoth);
    format->setBorderDiagonalStyle(BorderStyleDouble);
    format->setBorder(BorderStyleThin);
    format->setBorderColor(ColorBlue);
    EXPECT_EQ(format->borderTop(), BorderStyleThin);
    EXPECT_EQ(format->borderBottom(), BorderStyleThin);
    EXPECT_EQ(format->borderRightColor(), ColorBlue);
    EXPECT_EQ(format->borderDiagonal(), BorderDiagonalBoth);
    EXPECT_EQ(format->borderDiagonalStyle(), BorderStyleDouble);
}

// The Open XML engine keeps the size in points as given.
TEST_F(BinaryBookStyles, FontSizeIsKeptInTwentiethsUpTo409Points) {
    // dyHeight holds twentieths of a point: 409 points is 8180. Asking for 410 points (8200) is
    // clamped to 8191, which is 409.55 points, and size() reports that as 409.
    IFont* font = book->addFont(nullptr);
    font->setSize(409);
    EXPECT_EQ(font->size(), 409);
    font->setSize(410);
    EXPECT_EQ(font->size(), 409);
    EXPECT_EQ(static_cast<FontImplT*>(font)->dyHeight, 8191);
    font->setSize(100000);
    EXPECT_EQ(font->size(), 409);
}

TEST_F(BinaryBookStyles, BoldIsAWeight) {
    // bold() tests the weight instead of comparing it with 700: 600 reads as not bold and 800 as
    // bold.
    auto* font = static_cast<FontImplT*>(book->addFont(nullptr));
    font->setBold(true);
    EXPECT_TRUE(font->bold());
    EXPECT_EQ(font->bls, 700);
    font->bls = 600;
    EXPECT_FALSE(font->bold());
    font->bls = 800;
    EXPECT_TRUE(font->bold());
}

TEST_F(BinaryBookStyles, FontsAreNumberedWithoutIndexFour) {
    // The file numbering skips 4, so list positions 0 to 3 keep their numbers and position 5 is
    // written as 6. Setting ifnt to 4 by hand names no font, so font() answers null with
    // "incorrect font".
    IFont* sixth = book->addFont(nullptr);  // list position 5
    auto* impl = static_cast<BookImplT*>(book);
    EXPECT_EQ(impl->fileIndexOfFont(sixth), 6);
    IFormat* format = book->addFormat(nullptr);
    EXPECT_TRUE(format->setFont(sixth));
    EXPECT_EQ(format->font(), sixth);
    static_cast<FormatImplT*>(format)->ifnt = 4;
    EXPECT_EQ(format->font(), nullptr);
    EXPECT_EQ(message(), "incorrect font");
}

TEST_P(BookStyles, FontsOfAnotherBookAreRefused) {
    // The refusal leaves the format on font 0. The message comes from the engine record.
    IBook* other = engine().create();
    IFormat* format = book->addFormat(nullptr);
    EXPECT_FALSE(format->setFont(other->font(0)));
    EXPECT_EQ(message(), engine().foreignFont);
    EXPECT_EQ(format->font(), book->font(0));
    other->release();
}

TEST_P(BookStyles, CustomNumberFormatsUpTo392) {
    // The first custom id is 164 in the binary engine and 166 in Open XML. Adding the same string
    // twice returns the same id. Ids follow one another up to 392, which makes 229 binary or 227
    // Open XML formats; the next one answers 0.
    const int first = engine().firstCustomFormat;
    EXPECT_EQ(book->addCustomNumFormat(L"0.000"), first);
    EXPECT_EQ(book->addCustomNumFormat(L"0.000"), first);
    EXPECT_EQ(std::wstring(book->customNumFormat(first)), L"0.000");
    EXPECT_EQ(book->customNumFormat(200), nullptr);
    EXPECT_EQ(message(), "custom number format not found");
    for (int id = first + 1; id <= 392; ++id) EXPECT_EQ(book->addCustomNumFormat(std::to_wstring(id).c_str()), id);
    EXPECT_EQ(book->addCustomNumFormat(L"one too many"), 0);
    EXPECT_EQ(message(), "maximum number of custom formats is exceeded");
}

TEST_P(BookStyles, CopiedFormatsBringTheirFontAndNumberFormat) {
    // In the other book "first" takes the first custom id, so "0.00%" gets the one after it. In
    // this book it becomes the first, which shows ids are renumbered on copy. Each
    // addFormat(source) adds another copy of the font.
    IBook* other = engine().create();
    other->addCustomNumFormat(L"first");
    IFormat* source = other->addFormat(nullptr);
    source->setNumFormat(other->addCustomNumFormat(L"0.00%"));
    source->setBorderTopColor(ColorRed);
    source->setWrap(true);
    int fontsBefore = book->fontSize();
    IFormat* copy = book->addFormat(source);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(book->fontSize(), fontsBefore + 1);
    const int first = engine().firstCustomFormat;
    EXPECT_EQ(copy->numFormat(), first);
    EXPECT_EQ(std::wstring(book->customNumFormat(first)), L"0.00%");
    EXPECT_EQ(copy->borderTopColor(), ColorRed);
    EXPECT_TRUE(copy->wrap());
    book->addFormat(source);
    EXPECT_EQ(book->fontSize(), fontsBefore + 2);
    other->release();
}

// Open XML books in palette mode answer the nearest colour of a palette they never change, here
// and in the test below.
TEST_F(BinaryBookStyles, ColourPackingUsesThePalette) {
    // Pure red maps to the existing ColorRed entry. Index 7 is not a palette entry, so that unpack
    // fails and leaves red at -1.
    EXPECT_EQ(book->colorPack(255, 0, 0), ColorRed);
    int red = -1, green = -1, blue = -1;
    book->colorUnpack(ColorSkyblue, &red, &green, &blue);
    EXPECT_EQ(red, 0x00);
    EXPECT_EQ(green, 0xCC);
    EXPECT_EQ(blue, 0xFF);
    red = -1;
    book->colorUnpack(7, &red, nullptr, nullptr);
    EXPECT_EQ(message(), "invalid vector<T> subscript");
    EXPECT_EQ(red, -1);
}

TEST_F(BinaryBookStyles, PaletteFillsUpAfter56NewColours) {
    // New colours take indexes 8 to 63, 56 of them in all. The 57th distinct colour answers
    // ColorAuto.
    int first = book->colorPack(1, 2, 3);
    EXPECT_EQ(first, 8);
    for (int i = 1; i < 56; ++i) EXPECT_EQ(book->colorPack(1, 2, 3 + i), 8 + i);
    EXPECT_EQ(book->colorPack(200, 201, 202), ColorAuto);
    EXPECT_EQ(message(), "no free color index, limit is reached for xls format");
    EXPECT_EQ(book->colorPack(1, 2, 3), 8);  // an existing match still answers
}

// Runs every BookStyles test once per engine. The TEST_F suites run only on the binary engine.
INSTANTIATE_TEST_SUITE_P(, BookStyles, ::testing::Values(kBinary, kOpenXml), engineName);

}  // namespace
}  // namespace quire
