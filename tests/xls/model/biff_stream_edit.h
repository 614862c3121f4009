#pragma once
// Editing the record stream of a saved workbook, to make the shapes that other programs write:
// records taken apart, patched, inserted, and put back into a compound file.
#include <cstdint>
#include <string>
#include <vector>

namespace quire::test {

struct BiffRecord {
    uint16_t type = 0;
    std::vector<uint8_t> data;
};

// The records of a workbook stream, globals and sheets, up to the EOF that ends the last sheet
// (a stream may be padded after it).
struct BiffStream {
    std::vector<BiffRecord> records;

    static BiffStream fromFile(const std::string& fileBytes);
    // The compound file holding the records as its "Workbook" stream; each BoundSheet8 points
    // at the BOF of its sheet wherever the edits moved it.
    std::string toFile() const;

    // Position in `records` of the first record of the type in a substream (0: the globals,
    // 1: the first sheet, ...); -1 when there is none.
    int find(uint16_t type, int substream) const;
    // Position of the EOF that ends the substream.
    int endOf(int substream) const;
    // The records of one substream, BOF to EOF.
    std::vector<BiffRecord> substream(int index) const;
};

// The raw workbook stream of a compound file, and the file with one directory entry renamed.
std::vector<uint8_t> workbookStreamOf(const std::string& fileBytes);
std::string withStreamRenamed(const std::string& fileBytes, const std::u16string& from, const std::u16string& to);

}  // namespace quire::test
