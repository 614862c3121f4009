// One rule for text in every encoding: lone surrogates kept where UTF-16 carries them and
// replaced where UTF-8 cannot; invalid UTF-8 read as one U+FFFD per invalid sequence.
#include <gtest/gtest.h>

#include <string>

#include "common/text_codec.h"
#include "quire.h"

using namespace quire;

namespace {

// Each code becomes one wchar_t as given, so a case can hold a surrogate pair as two separate
// units or an astral code point as a single one, and the tests can tell the two forms apart.
std::wstring wide(std::initializer_list<char32_t> codes) {
    std::wstring out;
    for (const char32_t c : codes) out += static_cast<wchar_t>(c);
    return out;
}

// Builds the expected UTF-16 units exactly as listed, with pairs written out unit by unit and no
// conversion.
std::u16string units(std::initializer_list<char16_t> codes) { return std::u16string(codes); }

// One input and what each conversion should give. For every case utf16Length equals the size of
// utf16: 0x1F600 gives 2, and 0x110000 gives 1 because it becomes a single 0xFFFD.
struct WideCase {
    const char* what;
    std::wstring text;
    std::u16string utf16;    // what toUtf16 gives
    std::wstring fromUtf16;  // what that reads back as
    std::string utf8;        // what toUtf8 gives
    size_t utf16Length;
};

// Expected in UTF-8 in place of each lone surrogate and of each code past U+10FFFF, once per
// offending unit; the reversed pair case therefore expects two copies.
const std::string kReplacement = "\xEF\xBF\xBD";

TEST(TextCodec, WideTextToUtf16AndUtf8) {
    const WideCase cases[] = {
        {"lone high surrogate", wide({'a', 0xD800, 'z'}), units({'a', 0xD800, 'z'}), wide({'a', 0xD800, 'z'}),
         "a" + kReplacement + "z", 3},
        {"lone low surrogate", wide({0xDC00}), units({0xDC00}), wide({0xDC00}), kReplacement, 1},
        {"high surrogate at the end", wide({'a', 0xDBFF}), units({'a', 0xDBFF}), wide({'a', 0xDBFF}),
         "a" + kReplacement, 2},
        {"reversed pair", wide({0xDC00, 0xD800}), units({0xDC00, 0xD800}), wide({0xDC00, 0xD800}),
         kReplacement + kReplacement, 2},
        {"pair held as two units", wide({0xD83D, 0xDE00}), units({0xD83D, 0xDE00}), wide({0x1F600}), "\xF0\x9F\x98\x80",
         2},
        {"astral code point", wide({0x1F600}), units({0xD83D, 0xDE00}), wide({0x1F600}), "\xF0\x9F\x98\x80", 2},
        {"U+FFFF", wide({0xFFFF}), units({0xFFFF}), wide({0xFFFF}), "\xEF\xBF\xBF", 1},
        {"U+10FFFF", wide({0x10FFFF}), units({0xDBFF, 0xDFFF}), wide({0x10FFFF}), "\xF4\x8F\xBF\xBF", 2},
        {"beyond U+10FFFF", wide({'x', 0x110000}), units({'x', 0xFFFD}), wide({'x', 0xFFFD}), "x" + kReplacement, 2},
        {"embedded zero", wide({'a', 0, 'b'}), units({'a', 0, 'b'}), wide({'a', 0, 'b'}), std::string("a\0b", 3), 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // In the pair held as two units, toUtf16 keeps 0xD83D 0xDE00 and fromUtf16 joins them into
        // 0x1F600. The arithmetic: 0x1F600 minus 0x10000 is 0xF600, whose top ten bits 0x3D and
        // low ten bits 0x200 are added to 0xD800 and 0xDC00.
        const std::u16string utf16 = toUtf16(std::wstring_view(c.text));
        EXPECT_EQ(utf16, c.utf16);
        EXPECT_EQ(fromUtf16(utf16.data(), utf16.size()), c.fromUtf16);
        EXPECT_EQ(toUtf8(std::wstring_view(c.text)), c.utf8);
        // Reading the expected UTF-8 and writing it again must give the same bytes, so a
        // replacement read back as U+FFFD is written as itself and not changed a second time.
        EXPECT_EQ(toUtf8(fromUtf8(c.utf8)), c.utf8);  // what UTF-8 is given is valid UTF-8
        EXPECT_EQ(utf16Length(std::wstring_view(c.text)), c.utf16Length);
        // Ties the length function to the converter, so a caller that sizes a buffer by it gets
        // exactly the number of units that toUtf16 writes.
        EXPECT_EQ(utf16Length(std::wstring_view(c.text)), utf16.size());
        // The host's UTF-32 text takes the same way.
        const std::u32string host(c.text.begin(), c.text.end());
        // Runs the same expectations through the overload that takes a pointer and a count of
        // char32_t, built here by widening each wchar_t.
        EXPECT_EQ(toUtf16(host.data(), host.size()), c.utf16);
    }
}

TEST(TextCodec, InvalidUtf8ReadsAsOneReplacementPerSequence) {
    const struct {
        const char* what;
        std::string utf8;
        std::wstring text;
    } cases[] = {
        {"overlong slash", "a\xC0\xAFz", wide({'a', 0xFFFD, 'z'})},
        {"overlong three bytes", "\xE0\x80\xAF", wide({0xFFFD})},
        {"cut short at the end", "ab\xE2\x82", wide({'a', 'b', 0xFFFD})},
        {"cut short before ASCII", "\xE2\x82z", wide({0xFFFD, 'z'})},
        {"stray continuation bytes",
         "a\x80\x80"
         "b",
         wide({'a', 0xFFFD, 'b'})},
        {"byte that starts nothing", "\xFFq", wide({0xFFFD, 'q'})},
        {"encoded high surrogate", "\xED\xA0\x80", wide({0xFFFD})},
        {"encoded low surrogate after text", "\xC3\xA9\xED\xBF\xBF", wide({0xE9, 0xFFFD})},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80!", wide({0xFFFD, '!'})},
        {"U+FFFF", "\xEF\xBF\xBF", wide({0xFFFF})},
        {"U+10FFFF", "\xF4\x8F\xBF\xBF", wide({0x10FFFF})},
        {"mixed valid text around damage",
         "\xE2\x82\xAC"
         "1\xC3\xE2\x82\xAC",
         wide({0x20AC, '1', 0xFFFD, 0x20AC})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(fromUtf8(c.utf8), c.text);
    }
}

TEST(TextCodec, CutsNeverSplitAPair) {
    const std::wstring astral = wide({'a', 0x1F600, 'b'});
    // 'a' takes one unit and 0x1F600 takes two. A limit of 2 would split the pair, so the pair is
    // dropped whole; a limit of 3 fits both.
    EXPECT_EQ(cutToUtf16Units(astral, 2), L"a");
    EXPECT_EQ(cutToUtf16Units(astral, 3), wide({'a', 0x1F600}));
    const std::wstring heldAsUnits = wide({'a', 0xD83D, 0xDE00});
    // Two wchar_t units that already form a pair count as one character, so the same limit of 2
    // drops both of them.
    EXPECT_EQ(cutToUtf16Units(heldAsUnits, 2), L"a");
    EXPECT_EQ(cutToUtf16Units(heldAsUnits, 3), heldAsUnits);
    // A high surrogate followed by 'x' is no pair, so it is one unit on its own and fits the limit
    // of 1.
    EXPECT_EQ(cutToUtf16Units(wide({0xD800, 'x'}), 1), wide({0xD800}));
    // A null pointer counts as empty text: its length is 0 and it gives no bytes.
    EXPECT_EQ(utf16Length(static_cast<const wchar_t*>(nullptr)), 0u);
    EXPECT_EQ(toUtf8(static_cast<const wchar_t*>(nullptr)), "");
}

// A lone surrogate that a binary workbook holds is written back as it was; an Open XML book
// keeps it through its own escape for characters XML cannot hold.
TEST(TextCodec, LoneSurrogatesSurviveABookRoundTrip) {
    // Holds a lone high surrogate, a lone low surrogate and an astral code point, so the round
    // trip must keep unpaired units and real pairs alike.
    const std::wstring text = wide({'a', 0xD800, 'b', 0xDC01, 0x1F600});
    // Each engine saves with its own book and loads into a fresh book of the same kind.
    for (BookHandle (*create)() : {qrCreateBookCW, qrCreateXMLBookCW}) {
        BookHandle book = create();
        SheetHandle sheet = qrBookAddSheetW(book, L"Sheet1", nullptr);
        ASSERT_TRUE(qrSheetWriteStrW(sheet, 0, 0, text.c_str(), nullptr)) << qrBookErrorMessageW(book);
        const char* saved = nullptr;
        unsigned size = 0;
        ASSERT_TRUE(qrBookSaveRawW(book, &saved, &size)) << qrBookErrorMessageW(book);
        BookHandle again = create();
        ASSERT_TRUE(qrBookLoadRawW(again, saved, size)) << qrBookErrorMessageW(again);
        const wchar_t* read = qrSheetReadStrW(qrBookGetSheetW(again, 0), 0, 0, nullptr);
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(std::wstring(read), text);
        qrBookReleaseW(again);
        qrBookReleaseW(book);
    }
}

}  // namespace
