// The texts that stand for formatted numbers when a column is fitted: every built-in id, and
// format texts of custom formats.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "api/number_sample.h"

namespace quire {
namespace {

// Builds a run of count wide spaces, so the table below can write separator and currency padding
// as a count instead of typing blanks by hand.
std::wstring spaces(int count) { return std::wstring(static_cast<size_t>(count), L' '); }

// One expected result: numberSample given this built-in id and value, with no format text, must
// return exactly this sample.
struct BuiltIn {
    int id;
    double value;
    std::wstring sample;
};

// Written out by hand from the rules: n is the length of the first printing, spaces stand for
// thousands separators (n / 3, or (n - 3) / 3 after two decimals) and currency symbols.
const BuiltIn kBuiltIns[] = {
    {0, 1234567.891, L"1234567.891"},
    {0, 1e20, L"1e+20"},
    {1, 1234567.891, L"1234567"},
    {1, -42.9, L"-42"},
    {2, 1234567.891, L"1234567.89"},
    {3, 1234567, L"1234567" + spaces(2)},
    {3, -42.5, L"-42" + spaces(1)},
    {3, 0.5, L"0"},
    {4, 1234567.891, L"1234567.89" + spaces(2)},
    {4, 1.5, L"1.50"},
    {5, 1234567.891, L"1234567" + spaces(9)},
    {6, 12, L"12" + spaces(7)},
    {7, 1234567.891, L"1234567.89" + spaces(9)},
    {8, 1.5, L"1.50" + spaces(7)},
    {9, 12.7, L"1200%"},
    {10, 0.1234, L"12.34%"},
    {11, 1234567.891, L"1.23E+06"},
    {12, 3.5, L"3 0/0"},
    {13, 3.5, L"3 00/00"},
    {14, 45000, L"00.00.0000"},
    {15, 45000, L"00.mmm.00"},
    {16, 45000, L"00.mmm"},
    {17, 45000, L"mmm.00"},
    {18, 0.5, L"00:00 AM"},
    {19, 0.5, L"00:00:00 AM"},
    {20, 0.5, L"00:00"},
    {21, 0.5, L"00:00:00"},
    {22, 45000.5, L"00.00.0000 00:00"},
    {37, 1234567.891, L"1234567" + spaces(5)},
    {38, -1, L"-1" + spaces(3)},
    {39, 1234567.891, L"1234567.89" + spaces(5)},
    {40, 1.5, L"1.50" + spaces(3)},
    {41, 1234567.891, L"1234567" + spaces(11)},
    {42, 100, L"100" + spaces(10)},
    {43, 1234567.891, L"1234567.89" + spaces(11)},
    {44, 1.5, L"1.50" + spaces(9)},
    {45, 0.25, L"00:00"},
    {46, 2.5, L"0000000:00:00"},
    {47, 0.01, L"00:00,0"},
    {48, 12345, L"00,0E+0"},
    {49, 12345678901234.0, L"123456789012"},
    {49, 42, L"42"},
};

// Every row passes a null text, so only the id picks the rule. Worked from the rule above: id 3
// with 1234567 prints "1234567", n = 7, so 7 / 3 = 2 spaces follow; id 4 prints "1234567.89", n =
// 10, so (10 - 3) / 3 = 2 spaces; -42.5 under id 3 prints "-42", giving 3 / 3 = 1 space. The id
// and value are streamed so a failing row can be found.
TEST(NumberSample, EveryBuiltInIdHasItsSample) {
    for (const auto& row : kBuiltIns)
        EXPECT_EQ(numberSample(row.value, row.id, nullptr), row.sample) << "id " << row.id << " value " << row.value;
}

// Id 3 is given the text "0.000" but still yields id 3's sample from the table (digits plus two
// spaces), not three zero decimals, so a built-in id with a rule wins over any text.
TEST(NumberSample, BuiltInIdsIgnoreAnyTextTheBookGivesThem) {
    EXPECT_EQ(numberSample(1234567, 3, L"0.000"), L"1234567  ");
}

// Integer printing clamps to the signed 64-bit range: 1e30 becomes the largest value, -1e30 the
// smallest, and NaN prints as 0.
TEST(NumberSample, IntegersBeyondSixtyFourBitsAreHeldAtTheLimit) {
    EXPECT_EQ(numberSample(1e30, 1, nullptr), L"9223372036854775807");
    EXPECT_EQ(numberSample(-1e30, 1, nullptr), L"-9223372036854775808");
    EXPECT_EQ(numberSample(std::nan(""), 1, nullptr), L"0");
}

// These ids have no rule and no text here, so 2.5 comes back as general printing would show it,
// like id 0.
TEST(NumberSample, IdsWithoutTextShowAsGeneral) {
    for (int id : {23, 30, 36, 50, 163, 164, 392}) EXPECT_EQ(numberSample(2.5, id, nullptr), L"2.5") << id;
}

// A custom row: the format text, the value and the sample it must yield.
struct Custom {
    const wchar_t* format;
    double value;
    const wchar_t* sample;
};

const Custom kCustom[] = {
    {L"0.000", -3.25, L"-3.000"},
    {L"#,##0.00", 1234567.891, L"1234567  .00"},
    {L"#,##0", 999, L"999 "},
    {L"000000", 42, L"000042"},
    {L"#", 0, L""},
    {L"0.00%", 0.1234, L"0.0000%"},
    {L"yyyy-mm-dd", 45000, L"0000-00-00"},
    {L"d/m/yy", 45000, L"00/00/00"},
    {L"dd mmm yyyy", 45000, L"00 mmm 0000"},
    {L"dddd, mmmm d", 45000, L"mmmmmm, mmmmmm 00"},
    {L"mmmmm", 45000, L"m"},
    {L"h:mm AM/PM", 0.5, L"00:00 AM"},
    {L"h:mm a/p", 0.5, L"00:00 A"},
    {L"[h]:mm:ss", 2.5, L"00:00:00"},
    {L"[Red]0.0;[Blue]-0.0", -5, L"-5.0"},
    {L"[Red]0.0;[Blue]-0.0", 5, L"5.0"},
    {L"0;-0;\"zero\"", 0, L"zero"},
    {L"0;(0)", -7, L"(7)"},
    {L"\"USD\" #,##0", 1000, L"USD 1000 "},
    {L"[$\x20AC-407] #,##0.00", 12.5, L"\x20AC 12.00"},
    {L"0.00E+00", 12345, L"0.00E+00"},
    {L"# ?/?", 3.5, L"3 0/0"},
    {L"0_);(0)", 5, L"5 "},
    {L"*-0", 5, L"5"},
    {L"\\$0", 5, L"$5"},
    {L"0.0,,", 12345678, L"12345678.0"},
    {L"General", 0.25, L"0.25"},
    {L"\"a;b\"0", 1, L"a;b1"},
    {L";;;", 5, L""},
};

// Every row uses id 200, so the text alone decides. For example "0;(0)" with -7 takes the second
// section and gives "(7)", and ";;;" with 5 gives an empty sample because the positive section is
// empty.
TEST(NumberSample, CustomFormatsAreDrawnFromTheirText) {
    for (const auto& row : kCustom)
        EXPECT_EQ(numberSample(row.value, 200, row.format), row.sample) << "format " << testing::PrintToString(std::wstring(row.format));
}

// Id 27 has no rule of its own, so the text passed in is used: each date part becomes zeros and
// the quoted characters pass through as they are.
TEST(NumberSample, BuiltInIdsWithoutARuleUseTheTextALoadedFileGaveThem) {
    EXPECT_EQ(numberSample(45000, 27, L"yyyy\"\x5E74\"m\"\x6708\"d\"\x65E5\""), L"0000\x5E74" L"00\x6708" L"00\x65E5");
}

// The quotes and the digit around 999 x's make a 1000-character sample, which is dropped in favour
// of the bare "7"; 998 x's make 999 characters, which is still used, so samples must stay under
// 1000 characters.
TEST(NumberSample, ASampleOfAThousandCharactersIsNotUsed) {
    const std::wstring longText = L"\"" + std::wstring(999, L'x') + L"\"0";
    EXPECT_EQ(numberSample(7, 200, longText.c_str()), L"7");
    const std::wstring shorter = L"\"" + std::wstring(998, L'x') + L"\"0";
    EXPECT_EQ(numberSample(7, 200, shorter.c_str()).size(), 999u);
}

}  // namespace
}  // namespace quire
