/*
 * Tests ByteStream, whose pushes append little-endian values of 1, 2, 4 or 8 bytes at the end and
 * whose pops consume them from the front.
 */
#include <gtest/gtest.h>

#include "test_support.h"
#include "xls/byte_stream.h"

using namespace quire::xls;
using quire::xls::test::failureOf;

TEST(ByteStream, ValuesComeOutInTheOrderAndByteOrderTheyWentIn) {
    ByteStream s;
    s.pushInt8(0x17);
    s.pushInt16(0xBEEF);
    s.pushInt32(0x01020304);
    s.pushDouble(-2.5);
    // One byte, two, four and eight: 1 + 2 + 4 + 8 = 15.
    ASSERT_EQ(s.size(), 15u);
    EXPECT_EQ(s.data()[1], 0xEF);  // little-endian
    EXPECT_EQ(s.data()[2], 0xBE);
    EXPECT_EQ(s.popInt8(), 0x17);
    EXPECT_EQ(s.popInt16(), 0xBEEF);
    EXPECT_EQ(s.popInt32(), 0x01020304u);
    EXPECT_EQ(s.popDouble(), -2.5);
    EXPECT_TRUE(s.empty());
}

TEST(ByteStream, PoppingMoreThanRemainsFailsAndKeepsTheBytes) {
    ByteStream s;
    s.pushInt8(1);
    // Each failed pop throws before consuming anything, so the lone byte survives all three
    // attempts, as the size check below confirms.
    EXPECT_EQ(failureOf([&] { s.popInt16(); }), "ByteStream::popInt16() error");
    EXPECT_EQ(failureOf([&] { s.popInt32(); }), "ByteStream::popInt32() error");
    EXPECT_EQ(failureOf([&] { s.popDouble(); }), "ByteStream::popDouble() error");
    EXPECT_EQ(s.size(), 1u);
    EXPECT_EQ(s.popInt8(), 1);
    EXPECT_EQ(failureOf([&] { s.popInt8(); }), "ByteStream::popInt8() error");
}

TEST(ByteStream, AppendingItsOwnBytesIsSafe) {
    ByteStream s;
    for (uint8_t i = 0; i < 100; ++i) s.pushInt8(i);
    s.popInt8();
    // After one pop, data() starts at the 99 unread bytes 1 to 99; appending them to themselves
    // gives 198 bytes, so index 99 is the first byte of the copy (1) and index 197 is its last
    // (99).
    s.pushBytes(s);
    ASSERT_EQ(s.size(), 198u);
    EXPECT_EQ(s.data()[99], 1);
    EXPECT_EQ(s.data()[197], 99);
}
