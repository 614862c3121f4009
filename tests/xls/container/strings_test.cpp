// XLUnicodeString, ShortXLUnicodeString and XLUnicodeStringNoCch, read and written.

#include <gtest/gtest.h>

#include "test_support.h"
#include "xls/little_endian.h"
#include "xls/strings.h"
#include "common/text_codec.h"

using namespace quire::xls;
using namespace quire::xls::test;

namespace {

// Reads one string from the first record of 'stream'.
template <typename Read>
XLString readFirst(const std::vector<uint8_t>& stream, Read read, size_t* left = nullptr) {
    // The record's data length seeds remaining, which the read callback lowers by what it
    // consumes; left receives what is still unread.
    RecordReader reader(stream);
    RecordHeader h;
    reader.readHeader(h);
    size_t remaining = h.length;
    XLString s = read(reader, remaining);
    if (left) *left = remaining;
    return s;
}

XLString readLong(const std::vector<uint8_t>& stream) {
    return readFirst(stream, [](RecordReader& r, size_t& n) { return readXLUnicodeString(r, n); });
}

}  // namespace

TEST(XLUnicodeString, OneByteAndUtf16CharactersAreRead) {
    // cch 3, flags 0: one byte per character, with 0xE9 read as U+00E9.
    std::vector<uint8_t> data = {3, 0, 0, 'a', 0xE9, 'c'};
    std::vector<uint8_t> stream;
    appendRecord(stream, 0x0204, data);
    XLString s = readLong(stream);
    EXPECT_FALSE(s.highByte());
    EXPECT_EQ(s.chars, u"a\u00e9c");

    stream.clear();
    // Flags 1: two UTF-16 little-endian characters.
    appendRecord(stream, 0x0204, {2, 0, 1, 0x2D, 0x4E, 0x87, 0x65});
    s = readLong(stream);
    EXPECT_TRUE(s.highByte());
    EXPECT_EQ(s.chars, u"\u4e2d\u6587");
}

TEST(XLUnicodeString, EmptyStringAtTheRecordEndHasNoFlagsByte) {
    std::vector<uint8_t> stream;
    // Only the two-byte cch, ending the record: the flags byte is not taken from the next record.
    appendRecord(stream, 0x0204, {0, 0});
    appendRecord(stream, 0x000A, {});
    size_t left = 99;
    const XLString s = readFirst(
        stream, [](RecordReader& r, size_t& n) { return readXLUnicodeString(r, n); }, &left);
    EXPECT_TRUE(s.chars.empty());
    EXPECT_EQ(left, 0u);

    stream.clear();
    // With bytes left after cch 0, the flags byte is consumed, leaving only the 9.
    appendRecord(stream, 0x0204, {0, 0, 1, 9});
    readFirst(
        stream, [](RecordReader& r, size_t& n) { return readXLUnicodeString(r, n); }, &left);
    EXPECT_EQ(left, 1u);  // the flags byte was read
}

TEST(XLUnicodeString, CharactersGoOnInContinueRecordsWithTheSameWidth) {
    std::vector<uint8_t> stream;
    // cch 4 in UTF-16: one character here, then two and one in CONTINUE records, which carry no
    // flags byte of their own.
    appendRecord(stream, 0x0204, {4, 0, 1, 'a', 0});
    appendRecord(stream, 0x003C, {'b', 0, 'c', 0});
    appendRecord(stream, 0x003C, {'d', 0});
    EXPECT_EQ(readLong(stream).chars, u"abcd");
}

TEST(XLUnicodeString, BrokenContinuationsAreRefused) {
    std::vector<uint8_t> stream;
    // Two of four characters, then a record that is not CONTINUE.
    appendRecord(stream, 0x0204, {4, 0, 0, 'a', 'b'});
    appendRecord(stream, 0x000A, {});
    EXPECT_EQ(failureOf([&] { readLong(stream); }), "error in XLUnicodeString record #1");

    stream.clear();
    // The first record ends halfway through the second UTF-16 character.
    appendRecord(stream, 0x0204, {4, 0, 1, 'a', 0, 'b'});
    appendRecord(stream, 0x003C, {0, 'c', 0, 'd', 0});
    EXPECT_EQ(failureOf([&] { readLong(stream); }), "error in XLUnicodeString record #2");

    stream.clear();
    // The CONTINUE record exists but holds no bytes.
    appendRecord(stream, 0x0204, {4, 0, 0, 'a', 'b'});
    appendRecord(stream, 0x003C, {});
    EXPECT_EQ(failureOf([&] { readLong(stream); }), "XLUnicodeString::read(): data is empty");
}

TEST(ShortXLUnicodeString, CountIsOneByteAndFlagsMayBeAbsent) {
    std::vector<uint8_t> stream;
    // One-byte cch 5, flags 0, then the name.
    appendRecord(stream, 0x0085, {5, 0, 'S', 'h', 'e', 'e', 't'});
    EXPECT_EQ(readFirst(stream, [](RecordReader& r, size_t& n) { return readShortXLUnicodeString(r, n); }).chars,
              u"Sheet");
    stream.clear();
    appendRecord(stream, 0x0085, {3, 'B', '5', '!'});  // BIFF5: no flags byte
    EXPECT_EQ(readFirst(stream, [](RecordReader& r, size_t& n) { return readShortXLUnicodeString(r, n, false); }).chars,
              u"B5!");
    stream.clear();
    // The caller gives the count, 2; flags 0, then 'x' and a NUL, which is kept as a character.
    appendRecord(stream, 0x0018, {0, 'x', 0});
    EXPECT_EQ(readFirst(stream, [](RecordReader& r, size_t& n) { return readXLUnicodeStringNoCch(r, n, 2); }).chars,
              std::u16string(u"x\0", 2));
}

TEST(StringWriting, LimitsCountUtf16Units) {
    std::vector<uint8_t> out;
    // 255 UTF-16 units is the most a one-byte count holds; wide-string input is written with
    // fHighByte set, even when it is ASCII.
    const std::wstring name255(255, L'n');
    writeShortXLUnicodeString(out, name255.c_str());
    ASSERT_EQ(out.size(), 2u + 255 * 2);
    EXPECT_EQ(out[0], 255);
    EXPECT_EQ(out[1], 1);  // fHighByte
    const std::wstring name256(256, L'n');
    EXPECT_EQ(failureOf([&] { writeShortXLUnicodeString(out, name256.c_str()); }),
              "ShortXLUnicodeString: string is too long");
    const std::wstring emoji128(128, static_cast<wchar_t>(0x1F600));  // 256 UTF-16 units
    EXPECT_EQ(failureOf([&] { writeShortXLUnicodeString(out, emoji128.c_str()); }),
              "ShortXLUnicodeString: string is too long");
    // A null pointer is refused here, while writeXLUnicodeString below writes nothing for null.
    EXPECT_EQ(failureOf([&] { writeShortXLUnicodeString(out, static_cast<const wchar_t*>(nullptr)); }),
              "ShortXLUnicodeString: incorrect string");

    out.clear();
    writeXLUnicodeString(out, static_cast<const wchar_t*>(nullptr));
    EXPECT_TRUE(out.empty());
    const std::wstring long65535(65535, L'x');
    writeXLUnicodeString(out, long65535.c_str());
    // Two-byte cch, the flags byte, then 65535 two-byte units.
    EXPECT_EQ(out.size(), 3u + 65535 * 2);
    const std::wstring long65536(65536, L'x');
    EXPECT_EQ(failureOf([&] { writeXLUnicodeString(out, long65536.c_str()); }), "string is too long");
}

TEST(StringWriting, WrittenStringsReadBack) {
    // U+1F600 becomes a surrogate pair in UTF-16, and fromUtf16 must join it back into one
    // wchar_t.
    const std::wstring text = L"Gr\u00fc\u00dfe \u4e16\u754c \U0001F600";
    std::vector<uint8_t> data;
    writeXLUnicodeString(data, text.c_str());
    std::vector<uint8_t> stream;
    appendRecord(stream, 0x0204, data);
    // readLong builds a fresh reader on each call, so reading the same stream twice gives the same
    // string.
    EXPECT_EQ(quire::fromUtf16(readLong(stream).chars.data(), readLong(stream).chars.size()), text);

    XLString narrow;
    narrow.chars = u"plain";
    data.clear();
    writeXLUnicodeString(data, narrow);
    EXPECT_EQ(data.size(), 3u + 5);  // one byte per character kept
    narrow.chars = u"wide \u0100";
    data.clear();
    writeXLUnicodeString(data, narrow);
    // U+0100 does not fit one byte, so the whole string is written as UTF-16.
    EXPECT_EQ(data[2], 1);  // switched to UTF-16
}
