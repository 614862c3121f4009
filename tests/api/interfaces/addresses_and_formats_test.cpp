/*
 * Exercises the standalone helpers directly, without a book: building and parsing A1 addresses,
 * telling date formats from others by built-in id or by format text, assigning ids in the
 * number-format registry, choosing the list separator from a locale name, the legacy password
 * verifier, detecting picture types from leading bytes, and UTF-16 counting and conversion.
 * Failures are reported as qrerror exceptions, which several tests expect.
 */
#include <gtest/gtest.h>

#include <string>

#include "api/cell_address.h"
#include "api/locale_settings.h"
#include "api/number_formats.h"
#include "api/password_hash.h"
#include "api/picture_type.h"
#include "api/enums.h"
#include "common/qrerror.h"
#include "common/text_codec.h"

namespace quire {
namespace {

// A true flag leaves that part without $. A part given as -1 is left out, so (-1, 2) gives only
// "$C". Row 1048575 and column 16383 are the largest accepted, and one past either throws.
TEST(CellAddress, BuildsA1ReferencesWithAndWithoutDollars) {
    EXPECT_EQ(rowColToAddr(0, 0, true, true), L"A1");
    EXPECT_EQ(rowColToAddr(9, 27, false, false), L"$AB$10");
    EXPECT_EQ(rowColToAddr(1048575, 16383, true, true), L"XFD1048576");
    EXPECT_EQ(rowColToAddr(-1, 2, true, false), L"$C");
    EXPECT_EQ(rowColToAddr(4, -1, false, true), L"$5");
    EXPECT_THROW(rowColToAddr(1048576, 0, true, true), qrerror);
    EXPECT_THROW(rowColToAddr(0, 16384, true, true), qrerror);
}

// Bijective base 26 has no zero digit: A to Z are 0 to 25, AA to ZZ cover the next 676, so 701 is
// ZZ and 702 starts AAA.
TEST(CellAddress, ColumnLettersAreBijectiveBase26) {
    EXPECT_EQ(columnLetters(0), L"A");
    EXPECT_EQ(columnLetters(25), L"Z");
    EXPECT_EQ(columnLetters(26), L"AA");
    EXPECT_EQ(columnLetters(701), L"ZZ");
    EXPECT_EQ(columnLetters(702), L"AAA");
}

// A $ before a part reports it as not relative, and null flag pointers may be passed. The loop
// round-trips row 41 through the column edges at each letter-count change and the last column.
TEST(CellAddress, ParsesReferencesAndTheirAnchors) {
    int row = -9, col = -9;
    bool rowRel = true, colRel = true;
    addrToRowCol(L"$C$5", &row, &col, &rowRel, &colRel);
    EXPECT_EQ(row, 4);
    EXPECT_EQ(col, 2);
    EXPECT_FALSE(rowRel);
    EXPECT_FALSE(colRel);
    addrToRowCol(L"C5", &row, &col, &rowRel, &colRel);
    EXPECT_TRUE(rowRel);
    EXPECT_TRUE(colRel);
    addrToRowCol(L"AB10", &row, &col, nullptr, nullptr);
    EXPECT_EQ(row, 9);
    EXPECT_EQ(col, 27);
    for (int c : {0, 25, 26, 701, 702, 16383}) {
        addrToRowCol(rowColToAddr(41, c, true, true).c_str(), &row, &col, nullptr, nullptr);
        EXPECT_EQ(row, 41);
        EXPECT_EQ(col, c);
    }
}

// Worked: "ZZZZZ" read bijectively is 26 + 26² + … + 26⁵ = 12356630, less one gives 12356629. Nine
// 9s give 999999999, less one gives 999999998. Empty or null text sets both parts to -1.
TEST(CellAddress, HostileAddressesStayBounded) {
    // Far too many letters and digits: the parts stop growing instead of overflowing.
    int row = 0, col = 0;
    addrToRowCol(L"ZZZZZZZZZZZZZZZZZZZZZZZ99999999999999999999", &row, &col, nullptr, nullptr);
    EXPECT_EQ(row, 999999998);  // digits after the ninth are not read
    EXPECT_EQ(col, 12356629);   // "ZZZZZ": letters before the last five are not read
    for (const wchar_t* empty : {L"", static_cast<const wchar_t*>(nullptr)}) {
        row = col = 7;
        addrToRowCol(empty, &row, &col, nullptr, nullptr);
        EXPECT_EQ(row, -1);
        EXPECT_EQ(col, -1);
    }
}

// ByText means the id alone does not decide, and the format's text must be examined.
TEST(NumberFormats, BuiltInIdsClassifyAsDatesOrNot) {
    for (int id : {14, 15, 22, 45, 46, 47}) EXPECT_EQ(classifyNumFormatId(id), DateIdKind::Date) << id;
    for (int id : {0, 13, 37, 44, 48, 49}) EXPECT_EQ(classifyNumFormatId(id), DateIdKind::NotDate) << id;
    for (int id : {23, 36, 50, 164}) EXPECT_EQ(classifyNumFormatId(id), DateIdKind::ByText) << id;
}

// Letters inside quotes or brackets are ignored. "[Red]" holds a d but stays non-date, while an h
// outside the quotes in "\"at\" h" counts.
TEST(NumberFormats, DateLettersCountOnlyOutsideQuotesAndBrackets) {
    EXPECT_TRUE(isDateFormatText(L"yyyy-mm-dd"));
    EXPECT_TRUE(isDateFormatText(L"[h]:mm"));
    EXPECT_FALSE(isDateFormatText(L"[Red]0.00"));
    EXPECT_FALSE(isDateFormatText(L"0.00\" days\""));
    EXPECT_FALSE(isDateFormatText(L"#,##0"));
    EXPECT_FALSE(isDateFormatText(nullptr));
    EXPECT_TRUE(isDateFormatText(L"\"at\" h"));
}

// Adding a known text returns its id again. New texts get the lowest free id from 164, skipping
// ids taken by put. Traced: "0.000" takes 164, "a" takes 165, 166 is taken by put, so "b" takes
// 167, and "loaded" finds 166.
TEST(NumberFormats, RegistryReusesTextsAndTakesTheLowestFreeId) {
    NumFormatRegistry registry;
    EXPECT_EQ(registry.add(L"0.000", 164), 164);
    EXPECT_EQ(registry.add(L"0.000", 164), 164);
    registry.put(166, L"loaded");
    EXPECT_EQ(registry.add(L"a", 164), 165);
    EXPECT_EQ(registry.add(L"b", 164), 167);
    EXPECT_EQ(registry.add(L"loaded", 164), 166);
}

// "UTF-8.comma" turns on UTF-8 mode with a comma separator, and plain "UTF-8" uses ';'. A null
// name throws. A refused name throws "setlocale error (2)", after which the separator still reads
// ';' while utf8Mode reads false.
TEST(LocaleSettings, UtfModesChooseTheSeparator) {
    LocaleSettings settings;
    applyLocale(settings, "UTF-8.comma");
    EXPECT_TRUE(settings.utf8Mode);
    EXPECT_EQ(settings.listSeparator, L',');
    applyLocale(settings, "UTF-8");
    EXPECT_EQ(settings.listSeparator, L';');
    EXPECT_THROW(applyLocale(settings, nullptr), qrerror);
    try {
        applyLocale(settings, "xx_NOWHERE.bogus");
        FAIL() << "an unknown locale must be refused";
    } catch (const qrerror& e) {
        EXPECT_STREQ(e.what(), "setlocale error (2)");
    }
    EXPECT_EQ(settings.listSeparator, L';');
    EXPECT_FALSE(settings.utf8Mode);
}

// The country in the name decides, in both naming styles: Germany and Brazil give ';', while the
// US and "C" give ','.
TEST(LocaleSettings, CountryTableDecidesTheSeparator) {
    EXPECT_EQ(listSeparatorForLocaleName("de_DE.UTF-8"), L';');
    EXPECT_EQ(listSeparatorForLocaleName("German_Germany.1252"), L';');
    EXPECT_EQ(listSeparatorForLocaleName("en_US.UTF-8"), L',');
    EXPECT_EQ(listSeparatorForLocaleName("C"), L',');
    EXPECT_EQ(listSeparatorForLocaleName("pt_BR.UTF-8"), L';');
}

// Verifiers as another program (openpyxl's hash_password) computes them.
TEST(PasswordHash, MatchesTheLegacyVerifier) {
    // Empty and null passwords both give a verifier of 0.
    EXPECT_EQ(passwordVerifier(L"secret"), 0xDAA7);
    EXPECT_EQ(passwordVerifier(L"a"), 0xCE88);
    EXPECT_EQ(passwordVerifier(L"Password1"), 0xE1EE);
    EXPECT_EQ(passwordVerifier(L""), 0);
    EXPECT_EQ(passwordVerifier(nullptr), 0);
}

// The signature must be present in full: only three bytes of the PNG signature are not recognised.
TEST(PictureType, RecognisesSignatures) {
    const unsigned char png[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0};
    const unsigned char jpeg[] = {0xFF, 0xD8, 0xFF, 0xE0};
    const unsigned char gif[] = {'G', 'I', 'F', '8', '9', 'a'};
    const unsigned char text[] = {'h', 'e', 'l', 'l', 'o'};
    EXPECT_EQ(detectPictureType(png, sizeof png), PictureTypePNG);
    EXPECT_EQ(detectPictureType(jpeg, sizeof jpeg), PictureTypeJPEG);
    EXPECT_EQ(detectPictureType(gif, sizeof gif), PictureTypeGIF);
    EXPECT_EQ(detectPictureType(text, sizeof text), PictureTypeError);
    EXPECT_EQ(detectPictureType(png, 3), PictureTypeError);
}

// A character outside the BMP counts as two UTF-16 units. Cutting to 2 units drops it whole rather
// than splitting the pair, and 3 keeps it. A broken UTF-8 sequence decodes to U+FFFD followed by
// the byte after it.
TEST(WideText, CountsAndCutsInUtf16Units) {
    std::wstring astral = L"a\U0001F600b";
    EXPECT_EQ(utf16Length(astral), 4u);
    EXPECT_EQ(cutToUtf16Units(astral, 2), L"a");
    EXPECT_EQ(cutToUtf16Units(astral, 3), L"a\U0001F600");
    EXPECT_EQ(fromUtf8(toUtf8(astral)), astral);
    std::u16string units = toUtf16(astral);
    EXPECT_EQ(fromUtf16(units.data(), units.size()), astral);
    EXPECT_EQ(fromUtf8("\xC3\x28"), L"\xFFFD(");  // a broken sequence becomes a replacement character
}

}  // namespace
}  // namespace quire
