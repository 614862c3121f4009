/*
 * Reads values out of records and follows a value into the CONTINUE records after it when the
 * current record runs out. The bytes left in the current record travel by reference: enterContinue
 * refills that count from the next CONTINUE header, and readContinuedByte and
 * readWithContinueRecords call it whenever the count reaches zero, failing when no CONTINUE
 * follows. nextWithContinues instead copies a record and all its following CONTINUE records into
 * one buffer that the caller owns.
 */
#include "xls/record_reader.h"

#include <cstring>

namespace quire::xls {

// A position equal to the size is allowed and leaves the reader at its end.
void RecordReader::seek(size_t position) {
    if (position > size_) throw qrerror("read error: position is out of the stream");
    pos_ = position;
}

bool RecordReader::nextWithContinues(Record& record, std::vector<uint8_t>& scratch) {
    if (!next(record)) return false;
    uint16_t type;
    // A record with no CONTINUE after it keeps its view into the stream, and scratch is not
    // touched.
    if (!peekType(type) || type != RecordType::Continue) return true;
    // The merged data is at most the rest of the stream.
    scratch.assign(record.data, record.data + record.size);
    Record piece;
    while (peekType(type) && type == RecordType::Continue) {
        next(piece);
        scratch.insert(scratch.end(), piece.data, piece.data + piece.size);
        ++record.continueCount;
    }
    // From here record.data points into scratch, so it stays valid only while scratch is neither
    // changed nor destroyed.
    record.data = scratch.data();
    record.size = scratch.size();
    return true;
}

bool RecordReader::enterContinue(size_t& remaining) {
    uint16_t type;
    // Entering only at zero remaining means no unread byte of the current record is ever passed
    // over.
    if (remaining != 0 || !peekType(type) || type != RecordType::Continue) return false;
    RecordHeader header;
    readHeader(header);
    remaining = header.length;
    return true;
}

uint8_t RecordReader::readContinuedByte(size_t& remaining, const char* message) {
    // Empty CONTINUE records are stepped over; each costs a header, so the
    // loop ends with the stream.
    while (remaining == 0)
        if (!enterContinue(remaining)) throw qrerror(message);
    return readUInt8(remaining);
}

uint16_t RecordReader::readInt16(size_t& remaining) {
    const uint8_t lo = readContinuedByte(remaining, "readInt16: CONTINUE record not found");
    const uint8_t hi = readContinuedByte(remaining, "readInt16: CONTINUE record not found");
    // Little-endian: bytes 0x34 then 0x12 give 0x1234, and the high byte may come from the next
    // CONTINUE record.
    return static_cast<uint16_t>(lo | (hi << 8));
}

uint32_t RecordReader::readInt32(size_t& remaining) {
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i)
        value |= static_cast<uint32_t>(readContinuedByte(remaining, "readInt32: CONTINUE record not found")) << (8 * i);
    return value;
}

void RecordReader::readWithContinueRecords(uint8_t* out, size_t n, size_t& remaining) {
    while (n > 0) {
        while (remaining == 0)
            if (!enterContinue(remaining)) throw qrerror("readWithContinueRecords: CONTINUE record not found");
        // Copies what the current record still holds: for n 10 with 6 remaining it copies 6,
        // enters the CONTINUE, then copies 4.
        const size_t piece = n < remaining ? n : remaining;
        std::memcpy(out, readBytes(piece, remaining), piece);
        out += piece;
        n -= piece;
    }
}

void RecordReader::readWithContinueRecords(std::vector<uint8_t>& out, size_t n, size_t& remaining) {
    // Oversized counts fail here, before resize would allocate them.
    if (n > size_ - pos_) throw qrerror("readWithContinueRecords: CONTINUE record not found");
    const size_t start = out.size();
    out.resize(start + n);
    readWithContinueRecords(out.data() + start, n, remaining);
}

void RecordReader::readString(std::u16string* s, size_t& remaining) {
    if (!s) throw qrerror("Xls::readString(): s == 0");
    uint8_t unit[2];
    // The terminating zero is appended too, after whatever s already holds.
    do {
        readWithContinueRecords(unit, 2, remaining);
        s->push_back(static_cast<char16_t>(loadU16(unit)));
    } while (s->back() != 0);
}

void RecordReader::readStringWithoutNull(std::u16string* s, size_t& remaining) {
    if (!s) throw qrerror("Xls::readStringWithoutNull(): s == 0");
    uint8_t unit[2];
    for (;;) {
        readWithContinueRecords(unit, 2, remaining);
        const char16_t c = static_cast<char16_t>(loadU16(unit));
        if (c == 0) break;
        s->push_back(c);
    }
}

}  // namespace quire::xls
