#pragma once
#include <cstdint>
#include <vector>

namespace quire {

class SheetImplT;
class SharedStringTable;
namespace xls {
class RecordReader;
class RecordWriter;
}  // namespace xls

// What part of a sheet substream becomes cells.
struct SheetReadOptions {
    int firstRow = -1;  // first row stored; -1: no bound
    int endRow = -1;    // one past the last row stored; -1: no bound
    bool skipBlanks = false;
    bool biff5 = false;
};

// Reads a worksheet substream from its BOF (at the reader's position) to its EOF. Its string
// cells index the book's shared strings, read before.
void readSheetSubstream(SheetImplT& sheet, const SharedStringTable& strings, xls::RecordReader& reader,
                        const SheetReadOptions& options);

// Writes the sheet's substream, BOF to EOF. Its BOF follows the book's (`globalsBof`) but for the
// substream type; its string cells must index `strings`.
void writeSheetSubstream(const SheetImplT& sheet, const std::vector<uint8_t>& globalsBof,
                         const SharedStringTable& strings, xls::RecordWriter& out);

}  // namespace quire
