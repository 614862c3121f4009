// The BIFF8 record layer over a raw workbook stream: framing, CONTINUE merging, the string
// structures read across CONTINUE records, and the shared string table, which must also
// write and read back unchanged.
#include <cstdio>
#include <exception>
#include <vector>

#include "fuzz_support.h"
#include "fuzz_targets.h"
#include "xls/record_reader.h"
#include "xls/record_writer.h"
#include "xls/sst_records.h"
#include "xls/strings.h"

namespace quire::fuzz::record_reader {

namespace {

using namespace quire::xls;

bool sameStrings(const SstRecords& a, const SstRecords& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const SharedString& x = a.at(i);
        const SharedString& y = b.at(i);
        if (x.chars != y.chars || x.runs != y.runs || x.extRst != y.extRst) return false;
    }
    return true;
}

void roundTrip(const SstRecords& table) {
    try {
        RecordWriter writer;
        table.write(writer);
        RecordReader reader(writer.bytes());
        RecordHeader header;
        fuzzCheck(reader.readHeader(header) && header.type == RecordType::Sst, "a written SST starts with SST");
        SstRecords again;
        again.read(reader, header);
        fuzzCheck(sameStrings(table, again), "a shared string table reads back as written");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "SST round trip failed: %s\n", e.what());
        fuzzCheck(false, "a shared string table that was read writes and reads back");
    }
}

// One record's data read the way some record kind reads it; the record's type picks the way,
// so that the fuzzer can steer each record separately.
void readBody(RecordReader& reader, const RecordHeader& header) {
    size_t remaining = header.length;
    std::u16string text;
    switch (header.type & 7) {
        case 0: break;
        case 1: readXLUnicodeString(reader, remaining); break;
        case 2: readShortXLUnicodeString(reader, remaining); break;
        case 3:
            readShortXLUnicodeString(reader, remaining, false);
            readXLUnicodeString(reader, remaining, false);
            break;
        case 4:
            reader.readString(&text, remaining);
            reader.readStringWithoutNull(&text, remaining);
            break;
        case 5:
            while (remaining > 0 || reader.enterContinue(remaining))
                remaining >= 4 ? reader.readInt32(remaining) : reader.readInt16(remaining);
            break;
        case 6: {
            const size_t cch = reader.readInt16(remaining);
            readXLUnicodeStringNoCch(reader, remaining, cch);
            break;
        }
        default: {
            SstRecords::readString(reader, remaining);
            std::vector<uint8_t> bytes;
            reader.readWithContinueRecords(bytes, remaining, remaining);
            break;
        }
    }
    reader.skip(remaining, remaining);
}

}  // namespace

void fuzzOne(const uint8_t* data, size_t size) {
    // Framing alone, each record with its CONTINUE records merged.
    try {
        RecordReader reader(data, size);
        Record record;
        std::vector<uint8_t> scratch;
        while (reader.nextWithContinues(record, scratch)) {
            fuzzCheck(record.size <= size, "merged record data fits the stream");
        }
    } catch (const std::exception&) {}

    // Record bodies, until the first failure as in a load.
    try {
        RecordReader reader(data, size);
        RecordHeader header;
        while (reader.readHeader(header)) {
            if (header.type == RecordType::Sst) {
                SstRecords table;
                table.read(reader, header);
                roundTrip(table);
            } else {
                readBody(reader, header);
            }
        }
    } catch (const std::exception&) {}
}

}  // namespace quire::fuzz::record_reader
