// The workbook globals' own records, each one's parse and write side by side.
#include "globals_records.h"

#include <algorithm>

#include "common/text_codec.h"
#include "field_cursor.h"
#include "record_text.h"
#include "workbook_contents.h"
#include "xls/little_endian.h"
#include "xls/record_reader.h"
#include "xls/record_writer.h"
#include "xls/sst_records.h"

namespace quire {

// ---- BoundSheet8 ----

BoundSheet8 readBoundSheetRecord(const uint8_t* data, size_t size, bool biff5) {
    const char* const wrongSize = "BoundSheet8 size is incorrect";
    // Eight bytes is the fixed part: lbPlyPos, hsState, dt and the two leading bytes of the name.
    if (size < 8) throw qrerror(wrongSize);
    FieldCursor in(data, size, wrongSize);
    BoundSheet8 sheet;
    sheet.lbPlyPos = in.u32();
    // Only the low two bits of the state byte are kept.
    sheet.hsState = in.u8() & 0x03;
    sheet.dt = in.u8();
    size_t pos = in.pos();
    sheet.stName =
        biff5 ? readByteString(data, size, pos, true, wrongSize) : readUnicodeString(data, size, pos, true, wrongSize);
    return sheet;
}

std::vector<size_t> writeBoundSheetRecords(const std::vector<BoundSheet8>& sheets, xls::RecordWriter& out) {
    std::vector<size_t> positions;
    std::vector<uint8_t> data;
    for (const auto& sheet : sheets) {
        data.clear();
        // lbPlyPos is written as 0 and patched later. The recorded position adds the 4-byte record
        // header, so for a record starting at 100 the position is 104.
        putU32(data, 0);
        putU8(data, sheet.hsState);
        putU8(data, sheet.dt);
        // The name is always written in the Unicode form, even when it was read as a BIFF5 byte
        // string.
        appendUnicodeString(data, sheet.stName, true);
        positions.push_back(out.position() + 4);
        out.writeRecord(GlobalsRecord::BoundSheet8, data);
    }
    return positions;
}

// ---- Window1 and Date1904 ----

namespace {

constexpr size_t kDate1904Size = 2;
constexpr size_t kWindow1Size = 18;

}  // namespace

bool isGlobalsSetting(uint16_t type) { return type == GlobalsRecord::Window1 || type == GlobalsRecord::Date1904; }

void readGlobalsSetting(WorkbookContents& contents, uint16_t type, const uint8_t* data, size_t size) {
    WorkbookGlobals& globals = contents.globals;
    size_t layoutSize = 0;
    if (type == GlobalsRecord::Date1904) {
        layoutSize = kDate1904Size;
        uint16_t date1904 = 0;
        // A record too short to hold the field leaves date1904 at 0.
        PresentFields(data, size).u16(date1904);
        contents.date1904 = (date1904 & 1) != 0;
    } else if (type == GlobalsRecord::Window1) {
        // Our own form of it starts from the fields it holds, whole 16-bit fields only.
        layoutSize = kWindow1Size;
        // A Window1 of any other size is stored as the default record with the read bytes laid
        // over it. The copy is rounded down to whole 16-bit fields and capped at 18 bytes, so a
        // 13-byte record copies 12.
        if (size != layoutSize) {
            std::vector<uint8_t> fields = WorkbookGlobals::defaultWindow1();
            std::copy(data, data + std::min(size, fields.size()) / 2 * 2, fields.begin());
            globals.singles[GlobalsRecord::Window1] = fields;
        }
        uint16_t itabCur = 0;
        // itabCur starts at byte 10. If the record is too short to hold it, the active sheet
        // becomes 0.
        PresentFields(data, size).skip(10).u16(itabCur);
        contents.activeSheet = itabCur;
    } else {
        return;
    }
    // A record of an unexpected size is also kept byte for byte.
    if (size != layoutSize) globals.keptAsRead.keep(type, data, size);
}

bool globalsSettingData(const WorkbookContents& contents, uint16_t type, std::vector<uint8_t>& out) {
    out.clear();
    if (type == GlobalsRecord::Date1904) {
        putU16(out, contents.date1904 ? 1 : 0);
        return true;
    }
    if (type != GlobalsRecord::Window1) return false;
    const std::vector<uint8_t>* loaded = contents.globals.single(GlobalsRecord::Window1);
    // A stored copy shorter than 18 bytes is replaced by the default, so bytes 10 to 15 below are
    // always in range.
    out = loaded && loaded->size() >= kWindow1Size ? *loaded : WorkbookGlobals::defaultWindow1();
    int active = contents.activeSheet;
    out[10] = static_cast<uint8_t>(active);
    out[11] = static_cast<uint8_t>(active >> 8);
    // With 3 sheets, a stored first tab of 5 is reset to 0.
    if (out[12] | out[13]) {  // the first visible tab must still exist
        int first = xls::loadU16(&out[12]);
        if (first >= static_cast<int>(contents.sheets.size())) out[12] = out[13] = 0;
    }
    out[14] = 1;  // one selected sheet: the active one
    out[15] = 0;
    return true;
}

// ---- The shared string table ----

void readSharedStrings(SharedStringTable& strings, xls::RecordReader& reader, const xls::RecordHeader& header) {
    xls::SstRecords table;
    // The table is read before the old strings are cleared, so a read that throws leaves them
    // intact.
    table.read(reader, header);
    strings.clear();
    for (size_t i = 0; i < table.size(); ++i) {
        const xls::SharedString& s = table.at(i);
        SharedStringEntry entry;
        entry.text = fromUtf16(s.chars.data(), s.chars.size());
        entry.flags = s.flags;
        entry.runs = s.runs;
        entry.extRst = s.extRst;
        strings.append(std::move(entry));
    }
}

void writeSharedStrings(const SharedStringTable& strings, uint32_t references, xls::RecordWriter& out) {
    xls::SstRecords table;
    for (size_t i = 0; i < strings.size(); ++i) {
        const SharedStringEntry& entry = strings.entry(static_cast<uint32_t>(i));
        xls::SharedString s;
        s.chars = toUtf16(entry.text);
        s.flags = entry.flags;
        s.runs = entry.runs;
        s.extRst = entry.extRst;
        table.append(std::move(s));
    }
    // This count is of string cells, so it can be larger than the number of distinct strings.
    table.setTotalReferences(references);
    table.write(out);
}

}  // namespace quire
