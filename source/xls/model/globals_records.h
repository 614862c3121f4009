#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace quire {

struct BoundSheet8;
struct WorkbookContents;
class SharedStringTable;
namespace xls {
class RecordReader;
class RecordWriter;
struct RecordHeader;
}  // namespace xls

// The workbook globals' own records: BoundSheet8, the settings Window1 and Date1904, and the
// shared string table. Readers take one record's data; writers write the contents' records.

BoundSheet8 readBoundSheetRecord(const uint8_t* data, size_t size, bool biff5);
// One BoundSheet8 per sheet, each lbPlyPos left 0: returns where those fields are, to be set
// once the sheet substreams are placed.
std::vector<size_t> writeBoundSheetRecords(const std::vector<BoundSheet8>& sheets, xls::RecordWriter& out);

// Window1 and Date1904 hold values the book uses: the active sheet and the date system.
bool isGlobalsSetting(uint16_t type);
// Reads the value of one that came in any size (a short one gives the fields it has). Its
// bytes as read are already among the contents' single records.
void readGlobalsSetting(WorkbookContents& contents, uint16_t type, const uint8_t* data, size_t size);
// Our own form of one, for the contents as they stand; false for any other record type.
bool globalsSettingData(const WorkbookContents& contents, uint16_t type, std::vector<uint8_t>& out);

// The SST record whose header was just read, with its CONTINUE records, replacing the table.
void readSharedStrings(SharedStringTable& strings, xls::RecordReader& reader, const xls::RecordHeader& header);
// SST and ExtSst; `references` is the number of string cells that use the table.
void writeSharedStrings(const SharedStringTable& strings, uint32_t references, xls::RecordWriter& out);

}  // namespace quire
