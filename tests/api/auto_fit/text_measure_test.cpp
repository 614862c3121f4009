// The measuring context on its own: the unit of widths, lines, rotation and fonts it cannot find.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "api/text_measure.h"

namespace quire {
namespace {

const MeasuredFont kArial10{L"Arial", 10, false};

TEST(TextMeasure, DisplayFontsAreMadeInWholePixels) {
    EXPECT_EQ(TextMeasure::pixelSize(10), 13);  // 13.33
    EXPECT_EQ(TextMeasure::pixelSize(11), 15);  // 14.67
    EXPECT_EQ(TextMeasure::pixelSize(20), 27);  // 26.67
    EXPECT_EQ(TextMeasure::pixelSize(9), 12);
}

TEST(TextMeasure, TheUnitIsTheDefaultFontsWidestDigitOrSevenPixels) {
    TextMeasure measure;
    EXPECT_EQ(measure.maxDigitWidth(), 7);
    measure.setDefaultFont(L"Arial", 10);
    EXPECT_EQ(measure.maxDigitWidth(), 7);
    measure.setDefaultFont(L"Arial", 20);
    EXPECT_EQ(measure.maxDigitWidth(), 15);
    measure.setDefaultFont(L"No Such Family At All", 10);
    EXPECT_EQ(measure.maxDigitWidth(), 7);
    measure.setDefaultFont(L"", 10);
    EXPECT_EQ(measure.maxDigitWidth(), 7);
    measure.setDefaultFont(L"Arial", 0);
    EXPECT_EQ(measure.maxDigitWidth(), 7);
}

TEST(TextMeasure, AFontWithoutAFileCannotBeMeasured) {
    TextMeasure measure;
    EXPECT_EQ(measure.textWidth(L"text", MeasuredFont{L"No Such Family At All", 10, false}, 0), -1.0);
    EXPECT_EQ(measure.textWidth(L"text", MeasuredFont{L"Arial", 0, false}, 0), -1.0);
    EXPECT_EQ(measure.textWidth(L"text", MeasuredFont{L"Arial", 100000, false}, 0), -1.0);
}

TEST(TextMeasure, DigitsOfTheDefaultFontAreOneCharacterEach) {
    TextMeasure measure;
    measure.setDefaultFont(L"Arial", 10);
    // Arial's digits share one advance: seven pixels at 13 pixels.
    EXPECT_DOUBLE_EQ(measure.textWidth(L"0123456789", kArial10, 0), 10.0);
}

TEST(TextMeasure, TheLongestLineByCharactersIsMeasured) {
    TextMeasure measure;
    measure.setDefaultFont(L"Arial", 10);
    const double longer = measure.textWidth(L"iiiiii", kArial10, 0);
    // Five wide letters are wider than six narrow ones, but the line of six is the longer one.
    EXPECT_DOUBLE_EQ(measure.textWidth(L"WWWWW\niiiiii", kArial10, 0), longer);
    EXPECT_DOUBLE_EQ(measure.textWidth(L"iiiiii\nWWWWWW", kArial10, 0), longer);  // the first of equals
    EXPECT_DOUBLE_EQ(measure.textWidth(L"\niiiiii\n", kArial10, 0), longer);
}

TEST(TextMeasure, RotatedTextTakesTheRoomOfItsTurnedBox) {
    TextMeasure measure;
    measure.setDefaultFont(L"Arial", 10);
    const std::wstring text = L"A rather long line of text";
    TextMeasure::Extent extent;
    ASSERT_TRUE(measure.lineExtent(text, kArial10, extent));
    EXPECT_DOUBLE_EQ(extent.cy, 15);  // ascent 12 and descent 3 at 13 pixels
    EXPECT_NEAR(measure.textWidth(text, kArial10, 90), extent.cy / 7, 1e-9);
    EXPECT_DOUBLE_EQ(measure.textWidth(text, kArial10, 180), measure.textWidth(text, kArial10, 90));
    EXPECT_DOUBLE_EQ(measure.textWidth(text, kArial10, 135), measure.textWidth(text, kArial10, 45));
    EXPECT_NEAR(measure.textWidth(text, kArial10, 45), (extent.cx + extent.cy) * std::sqrt(0.5) / 7, 1e-9);
    // Stacked characters need the widest of them, never a negative width.
    EXPECT_NEAR(measure.textWidth(text, kArial10, 255), extent.widestChar / 7, 1e-9);
    EXPECT_GT(measure.textWidth(text, kArial10, 255), 0);
}

TEST(TextMeasure, BoldIsWiderAndCharactersTheFontLacksStillCount) {
    TextMeasure measure;
    measure.setDefaultFont(L"Arial", 10);
    const std::wstring text = L"Quarterly results";
    EXPECT_GT(measure.textWidth(text, MeasuredFont{L"Arial", 10, true}, 0), measure.textWidth(text, kArial10, 0));
    EXPECT_GT(measure.textWidth(L"\x4E2D\x6587", kArial10, 0), 0);
    EXPECT_DOUBLE_EQ(measure.textWidth(L"", kArial10, 0), 0);
}

}  // namespace
}  // namespace quire
