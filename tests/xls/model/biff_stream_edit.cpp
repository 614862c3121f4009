/*
 * Takes the workbook stream out of a compound file, splits it into BIFF records kept in order, and
 * writes edited records back into a new compound file. Substreams are counted by top-level BOF/EOF
 * nesting: index 0 is the globals and each later top-level BOF starts the next sheet, which find,
 * endOf and substream all rely on. toFile recomputes each BoundSheet8's stream offset, so records
 * may be inserted or removed before saving.
 */
#include "biff_stream_edit.h"

#include <stdexcept>

#include "xls/compound_file.h"

namespace quire::test {
namespace {

constexpr uint16_t kBof = 0x0809, kEof = 0x000A, kBoundSheet8 = 0x0085;
constexpr size_t kDirEntrySize = 128;

// Little-endian 16-bit read, the byte order of BIFF and compound files.
uint16_t u16At(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

void putU16(std::vector<uint8_t>& out, size_t at, uint16_t v) {
    out[at] = static_cast<uint8_t>(v);
    out[at + 1] = static_cast<uint8_t>(v >> 8);
}

}  // namespace

std::vector<uint8_t> workbookStreamOf(const std::string& fileBytes) {
    xls::CompoundFile container;
    container.open(reinterpret_cast<const uint8_t*>(fileBytes.data()), fileBytes.size());
    return container.workbookStream();
}

BiffStream BiffStream::fromFile(const std::string& fileBytes) {
    std::vector<uint8_t> stream = workbookStreamOf(fileBytes);
    BiffStream result;
    size_t pos = 0;
    int depth = 0;
    size_t sheets = 0, ended = 0;
    // Stops when fewer than the four header bytes remain, and throws if a record's stated length
    // runs past the stream.
    while (stream.size() - pos >= 4) {
        uint16_t type = u16At(&stream[pos]), length = u16At(&stream[pos + 2]);
        if (stream.size() - pos - 4 < length) throw std::runtime_error("record runs past the stream");
        result.records.push_back({type, {stream.begin() + pos + 4, stream.begin() + pos + 4 + length}});
        pos += 4 + length;
        // Only BoundSheet8 records seen before the globals end count as sheets.
        if (type == kBoundSheet8 && ended == 0) ++sheets;
        if (type == kBof) ++depth;
        // Stops at the EOF ending the last sheet, with two BoundSheet8 records the third top-level
        // EOF, so padding after it is never parsed.
        if (type == kEof && --depth == 0 && ++ended == sheets + 1) break;
    }
    return result;
}

std::string BiffStream::toFile() const {
    std::vector<uint8_t> stream;
    std::vector<size_t> plyPositions, sheetStarts;
    int depth = 0;
    bool globalsDone = false;
    for (const BiffRecord& r : records) {
        // Start offset, header included, of each top-level BOF after the globals.
        if (r.type == kBof && depth == 0 && globalsDone) sheetStarts.push_back(stream.size());
        // Offset of the BoundSheet8's data past its 4-byte header; its first four bytes hold the
        // sheet's stream position.
        if (r.type == kBoundSheet8 && !globalsDone) plyPositions.push_back(stream.size() + 4);
        stream.push_back(static_cast<uint8_t>(r.type));
        stream.push_back(static_cast<uint8_t>(r.type >> 8));
        stream.push_back(static_cast<uint8_t>(r.data.size()));
        stream.push_back(static_cast<uint8_t>(r.data.size() >> 8));
        stream.insert(stream.end(), r.data.begin(), r.data.end());
        if (r.type == kBof) ++depth;
        if (r.type == kEof && --depth == 0) globalsDone = true;
    }
    // The i-th BoundSheet8 gets the i-th sheet's offset, little-endian; unmatched ones keep their
    // old value.
    for (size_t i = 0; i < plyPositions.size() && i < sheetStarts.size(); ++i)
        for (int b = 0; b < 4; ++b) stream[plyPositions[i] + b] = static_cast<uint8_t>(sheetStarts[i] >> (8 * b));
    xls::CompoundFile container;
    container.setWorkbookStream(stream);
    std::vector<uint8_t> file;
    container.close(file);
    return std::string(file.begin(), file.end());
}

int BiffStream::find(uint16_t type, int substream) const {
    int current = -1, depth = 0;
    for (size_t i = 0; i < records.size(); ++i) {
        const BiffRecord& r = records[i];
        // Only a BOF at depth 0 starts a new substream; nested BOF/EOF pairs stay part of the
        // enclosing one.
        if (r.type == kBof && depth++ == 0) ++current;
        if (current == substream && r.type == type) return static_cast<int>(i);
        if (r.type == kEof) --depth;
    }
    return -1;
}

int BiffStream::endOf(int substream) const {
    int current = -1, depth = 0;
    for (size_t i = 0; i < records.size(); ++i) {
        const BiffRecord& r = records[i];
        if (r.type == kBof && depth++ == 0) ++current;
        // Only the EOF that brings depth back to zero ends the substream.
        if (r.type == kEof && --depth == 0 && current == substream) return static_cast<int>(i);
    }
    return -1;
}

std::vector<BiffRecord> BiffStream::substream(int index) const {
    int end = endOf(index);
    if (end < 0) return {};
    int start = end;
    // Walks back from that EOF, counting EOFs up and BOFs down, to the BOF that opened it.
    for (int depth = 0; start >= 0; --start) {
        if (records[start].type == kEof) ++depth;
        if (records[start].type == kBof && --depth == 0) break;
    }
    return {records.begin() + start, records.begin() + end + 1};
}

std::string withStreamRenamed(const std::string& fileBytes, const std::u16string& from, const std::u16string& to) {
    std::vector<uint8_t> file(fileBytes.begin(), fileBytes.end());
    // Directory entries sit at multiples of their size from the start of the file.
    for (size_t at = 512; at + kDirEntrySize <= file.size(); at += kDirEntrySize) {
        // Offset 64 holds the name length in bytes with its terminating null, so an 8-character
        // name has 18.
        size_t length = u16At(&file[at + 64]);
        if (length != from.size() * 2 + 2) continue;
        bool same = true;
        for (size_t i = 0; i < from.size() && same; ++i) same = u16At(&file[at + 2 * i]) == from[i];
        if (!same) continue;
        // The new name overwrites all 32 UTF-16 units of the name field, zero-padded, and its
        // length is set the same way.
        for (size_t i = 0; i < 32; ++i) putU16(file, at + 2 * i, i < to.size() ? to[i] : 0);
        putU16(file, at + 64, static_cast<uint16_t>(to.size() * 2 + 2));
        return std::string(file.begin(), file.end());
    }
    throw std::runtime_error("no directory entry of that name");
}

}  // namespace quire::test
