#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace quire {

struct DefinedName;
struct SupBookBlock;
struct XtiEntry;
namespace xls {
class RecordWriter;
}

// Lbl and ExternSheet records, their CONTINUE data merged: a defined name, the XTI table.
DefinedName readLblRecord(const uint8_t* data, size_t size);
std::vector<XtiEntry> readExternSheetRecord(const uint8_t* data, size_t size);

// The SupBook blocks as kept; the self-reference's sheet count is set to `sheetCount`.
void writeSupBookRecords(const std::vector<SupBookBlock>& supBooks, size_t sheetCount, xls::RecordWriter& out);
void writeExternSheetRecord(const std::vector<XtiEntry>& entries, xls::RecordWriter& out);
void writeLblRecords(const std::vector<DefinedName>& names, xls::RecordWriter& out);

}  // namespace quire
