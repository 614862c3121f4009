// Record framing, the continuation readers and the record writer.

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

#include "test_support.h"
#include "xls/little_endian.h"
#include "xls/record_reader.h"
#include "xls/record_writer.h"

using namespace quire::xls;
using namespace quire::xls::test;

namespace {

// Lets byte lists be written as int literals; each value is narrowed to 8 bits.
std::vector<uint8_t> bytesOf(std::initializer_list<int> values) {
    std::vector<uint8_t> v;
    for (int x : values) v.push_back(static_cast<uint8_t>(x));
    return v;
}

}  // namespace

// Each record is a 4-byte header (type, length) followed by its data, so the second record starts
// at 4 + 4 = 8.
TEST(RecordFraming, RecordsGiveTypeDataAndStreamOffset) {
    std::vector<uint8_t> stream;
    appendRecord(stream, 0x0809, bytesOf({1, 2, 3, 4}));
    appendRecord(stream, 0x0042, bytesOf({0xB0, 0x04}));
    appendRecord(stream, 0x000A, {});
    RecordReader reader(stream);
    Record r;
    ASSERT_TRUE(reader.next(r));
    EXPECT_EQ(r.type, 0x0809);
    EXPECT_EQ(r.offset, 0u);
    ASSERT_EQ(r.size, 4u);
    EXPECT_EQ(r.data[3], 4);
    ASSERT_TRUE(reader.next(r));
    EXPECT_EQ(r.type, 0x0042);
    EXPECT_EQ(r.offset, 8u);
    // The bytes B0 04 read little-endian give 0x04B0 = 1200.
    EXPECT_EQ(loadU16(r.data), 1200);
    ASSERT_TRUE(reader.next(r));
    EXPECT_EQ(r.type, RecordType::Eof);
    EXPECT_EQ(r.size, 0u);
    // After the EOF record, next fails only because the bytes have run out; the EOF type itself
    // does not stop it.
    EXPECT_FALSE(reader.next(r));
    EXPECT_TRUE(reader.atEnd());

    reader.seek(8);  // as a BoundSheet8's lbPlyPos does
    ASSERT_TRUE(reader.next(r));
    EXPECT_EQ(r.type, 0x0042);
    // Seeking one byte past the end is refused.
    EXPECT_EQ(failureOf([&] { reader.seek(stream.size() + 1); }), "read error: position is out of the stream");
}

// Type 0 is the dimensions record of the oldest versions; some tools still write it.
TEST(RecordFraming, RecordTypeZeroIsFramedLikeAnyOther) {
    std::vector<uint8_t> stream;
    appendRecord(stream, 0x0809, bytesOf({1, 2}));
    appendRecord(stream, 0x0000, bytesOf({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    appendRecord(stream, 0x0000, {});
    appendRecord(stream, 0x000A, {});
    RecordReader reader(stream);
    Record r;
    // The first call reads the 0x0809 record.
    ASSERT_TRUE(reader.next(r));
    ASSERT_TRUE(reader.next(r));
    EXPECT_EQ(r.type, 0);
    EXPECT_EQ(r.size, 10u);
    EXPECT_EQ(r.data[9], 10);
    ASSERT_TRUE(reader.next(r));
    EXPECT_EQ(r.type, 0);
    EXPECT_EQ(r.size, 0u);
    ASSERT_TRUE(reader.next(r));
    EXPECT_EQ(r.type, RecordType::Eof);
    EXPECT_FALSE(reader.next(r));
}

TEST(RecordFraming, LengthsThatLieAreRefused) {
    std::vector<uint8_t> stream;
    appendRecord(stream, 0x0809, bytesOf({1, 2, 3, 4}));
    // The length field at offset 2 becomes 65535, far past the 4 data bytes.
    setU16(stream, 2, 0xFFFF);
    RecordReader reader(stream);
    Record r;
    EXPECT_EQ(failureOf([&] { reader.next(r); }), "read error: record is truncated");

    std::vector<uint8_t> cut;
    appendRecord(cut, 0x0809, bytesOf({1, 2}));
    // A lone byte after a whole record is less than a 4-byte header and counts as truncated, not
    // as the end of the stream.
    cut.push_back(0x0A);  // half a header
    RecordReader reader2(cut);
    ASSERT_TRUE(reader2.next(r));
    EXPECT_EQ(failureOf([&] { reader2.next(r); }), "read error: record is truncated");
}

TEST(RecordFraming, FieldReadsStayInsideTheRecord) {
    std::vector<uint8_t> stream;
    appendRecord(stream, 0x0055, bytesOf({8, 0}));
    appendRecord(stream, 0x000A, {});
    RecordReader reader(stream);
    RecordHeader h;
    ASSERT_TRUE(reader.readHeader(h));
    size_t remaining = h.length;
    // This uses up both bytes of the record, so the next read would run into the EOF header and is
    // refused.
    EXPECT_EQ(reader.readUInt16(remaining), 8);
    EXPECT_EQ(failureOf([&] { reader.readUInt8(remaining); }), "read error: record is too short");
}

TEST(RecordFraming, SizeChecksNameTheRecord) {
    // A false check throws with the record's name, and a true one throws nothing.
    EXPECT_EQ(failureOf([] { checkRecordSize(false, "Window2"); }), "Window2 size is incorrect");
    EXPECT_EQ(failureOf([] { checkRecordSize(true, "Window2"); }), "");
}

// readInt32 takes 44 33 from the record and 22 11 from the first CONTINUE. readInt16 takes BB,
// skips the empty CONTINUE and takes AA. The last two bytes are 5 and 6, leaving nothing.
TEST(ContinueReaders, ValueSplitAcrossAContinueRecordIsJoined) {
    std::vector<uint8_t> stream;
    appendRecord(stream, 0x0017, bytesOf({0x44, 0x33}));
    appendRecord(stream, RecordType::Continue, bytesOf({0x22, 0x11, 0xBB}));
    appendRecord(stream, RecordType::Continue, {});
    appendRecord(stream, RecordType::Continue, bytesOf({0xAA, 5, 6}));
    RecordReader reader(stream);
    RecordHeader h;
    reader.readHeader(h);
    size_t remaining = h.length;
    EXPECT_EQ(reader.readInt32(remaining), 0x11223344u);
    EXPECT_EQ(reader.readInt16(remaining), 0xAABB);  // steps over the empty CONTINUE
    uint8_t two[2];
    reader.readWithContinueRecords(two, 2, remaining);
    EXPECT_EQ(two[1], 6);
    EXPECT_EQ(remaining, 0u);
}

TEST(ContinueReaders, MissingContinueRecordIsReportedByEachReader) {
    std::vector<uint8_t> stream;
    // The record has 3 bytes and is followed by EOF, not CONTINUE. A 4-byte read from the start,
    // or a 2-byte read after skipping 2, each fail.
    appendRecord(stream, 0x0017, bytesOf({0x44, 0x33, 0x22}));
    appendRecord(stream, 0x000A, {});
    auto failureAfter = [&](size_t skip, const std::function<void(RecordReader&, size_t&)>& read) {
        RecordReader reader(stream);
        RecordHeader h;
        reader.readHeader(h);
        size_t remaining = h.length;
        reader.skip(skip, remaining);
        return failureOf([&] { read(reader, remaining); });
    };
    EXPECT_EQ(failureAfter(0, [](RecordReader& r, size_t& n) { r.readInt32(n); }),
              "readInt32: CONTINUE record not found");
    EXPECT_EQ(failureAfter(2, [](RecordReader& r, size_t& n) { r.readInt16(n); }),
              "readInt16: CONTINUE record not found");
    EXPECT_EQ(failureAfter(0,
                           [](RecordReader& r, size_t& n) {
                               uint8_t b[4];
                               r.readWithContinueRecords(b, 4, n);
                           }),
              "readWithContinueRecords: CONTINUE record not found");
    // A count no stream could satisfy fails before anything is allocated.
    EXPECT_EQ(failureAfter(0,
                           [](RecordReader& r, size_t& n) {
                               std::vector<uint8_t> out;
                               r.readWithContinueRecords(out, size_t{1} << 40, n);
                           }),
              "readWithContinueRecords: CONTINUE record not found");
}

TEST(ContinueReaders, ZeroTerminatedStringsCrossContinueRecords) {
    std::vector<uint8_t> stream;
    // The 16-bit units are 'a', 'b', 0 and then 'c'.
    appendRecord(stream, 0x0017, bytesOf({'a', 0, 'b'}));
    appendRecord(stream, RecordType::Continue, bytesOf({0, 0, 0, 'c', 0}));
    RecordReader reader(stream);
    RecordHeader h;
    reader.readHeader(h);
    size_t remaining = h.length;
    std::u16string s;
    // readString keeps the terminating zero unit, so s has length 3.
    reader.readString(&s, remaining);
    EXPECT_EQ(s, std::u16string(u"ab\0", 3));
    std::u16string t;
    EXPECT_EQ(failureOf([&] { reader.readStringWithoutNull(&t, remaining); }),
              "readWithContinueRecords: CONTINUE record not found");
    // The units read before the failure stay in t.
    EXPECT_EQ(t, u"c");
    EXPECT_EQ(failureOf([&] { reader.readString(nullptr, remaining); }), "Xls::readString(): s == 0");
    EXPECT_EQ(failureOf([&] { reader.readStringWithoutNull(nullptr, remaining); }),
              "Xls::readStringWithoutNull(): s == 0");
}

// nextWithContinues joins the data of the following CONTINUE records into one record and counts
// them.
TEST(ContinueReaders, MergedRecordCarriesAllItsContinueData) {
    std::vector<uint8_t> stream;
    appendRecord(stream, 0x00EB, bytesOf({1, 2}));
    appendRecord(stream, RecordType::Continue, bytesOf({3}));
    appendRecord(stream, RecordType::Continue, bytesOf({4, 5}));
    appendRecord(stream, 0x000A, {});
    RecordReader reader(stream);
    Record r;
    std::vector<uint8_t> scratch;
    ASSERT_TRUE(reader.nextWithContinues(r, scratch));
    EXPECT_EQ(r.type, 0x00EB);
    EXPECT_EQ(r.continueCount, 2u);
    EXPECT_EQ(std::vector<uint8_t>(r.data, r.data + r.size), bytesOf({1, 2, 3, 4, 5}));
    ASSERT_TRUE(reader.nextWithContinues(r, scratch));
    EXPECT_EQ(r.type, RecordType::Eof);
}

TEST(RecordWriting, LongDataIsSplitIntoContinueRecords) {
    std::vector<uint8_t> data(20000);
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i);
    RecordWriter writer;
    writer.writeRecord(0x00EB, data);
    const std::vector<uint8_t>& out = writer.bytes();
    // Each record holds at most 8224 data bytes: 20000 = 8224 + 8224 + 3552 makes three records,
    // and so 12 header bytes.
    ASSERT_EQ(out.size(), 20000u + 3 * 4);
    EXPECT_EQ(loadU16(&out[0]), 0x00EB);
    EXPECT_EQ(loadU16(&out[2]), 8224);
    EXPECT_EQ(loadU16(&out[4 + 8224]), RecordType::Continue);
    EXPECT_EQ(loadU16(&out[4 + 8224 + 2]), 8224);
    EXPECT_EQ(loadU16(&out[2 * (4 + 8224) + 2]), 20000 - 2 * 8224);

    RecordReader reader(out);
    Record r;
    std::vector<uint8_t> scratch;
    ASSERT_TRUE(reader.nextWithContinues(r, scratch));
    EXPECT_EQ(std::vector<uint8_t>(r.data, r.data + r.size), data);
}

// reserveRoom(6) starts a CONTINUE when fewer than 6 bytes are left. The first record takes the
// count and 1370 XTIs, which is 8222 bytes, and the CONTINUE takes the other 630 XTIs, which is
// 3780 bytes.
TEST(RecordWriting, PatchedLengthsAndIndivisibleItems) {
    RecordWriter writer;
    writer.beginRecord(0x0017);  // ExternSheet: a count, then 6-byte XTIs
    writer.writeUInt16(2000);
    for (int i = 0; i < 2000; ++i) {
        writer.reserveRoom(6, "error in record ExternSheet");
        writer.writeUInt16(0);
        writer.writeUInt16(static_cast<uint16_t>(i));
        writer.writeUInt16(static_cast<uint16_t>(i));
    }
    writer.endRecord();
    RecordReader reader(writer.bytes());
    Record r;
    size_t total = 0;
    size_t records = 0;
    while (reader.next(r)) {
        EXPECT_LE(r.size, MaxRecordData);
        if (records > 0) {
            EXPECT_EQ(r.type, RecordType::Continue);
        }
        EXPECT_EQ((records == 0 ? r.size - 2 : r.size) % 6, 0u);  // no XTI is split
        total += r.size;
        ++records;
    }
    EXPECT_EQ(total, 2u + 2000 * 6);
    EXPECT_EQ(records, 2u);

    RecordWriter other;
    other.beginRecord(0x0017);
    // A reservation larger than any record can hold fails with the given message.
    EXPECT_EQ(failureOf([&] { other.reserveRoom(9000, "error in record ExternSheet"); }),
              "error in record ExternSheet");
    other.writeBytes(std::vector<uint8_t>(9000));
    // writeBytes writes all 9000 bytes into one record without splitting, so endRecord refuses the
    // length.
    EXPECT_EQ(failureOf([&] { other.endRecord(); }), "record is too long");
}

// Its speed is measured by bench/xls_cells_bench, not here.
TEST(RecordReading, LargeStreamIsReadWhole) {
    // About 64 MB of cell-sized records, the shape of a big sheet.
    RecordWriter writer;
    std::vector<uint8_t> rk(10, 7);
    // Each record is 4 + 10 = 14 bytes, so count is 67108864 / 14 = 4793490.
    const size_t count = (size_t{64} << 20) / 14;
    for (size_t i = 0; i < count; ++i) writer.writeRecord(0x027E, rk);
    const std::vector<uint8_t> stream = writer.take();

    RecordReader reader(stream);
    Record r;
    size_t records = 0;
    uint64_t checksum = 0;
    while (reader.next(r)) {
        ++records;
        // The last data byte of every record is 7, so a total of count*7 shows that the data of
        // each record was reached.
        checksum += r.data[r.size - 1];
    }
    ASSERT_EQ(records, count);
    EXPECT_EQ(checksum, count * 7);
}
