/*
 * These functions parse and build the name-related records of the workbook globals: Lbl for
 * defined names, ExternSheet for the XTI table, and the SupBook blocks. An Lbl record has a fixed
 * header, then the name's characters behind one flag byte that selects one or two bytes per
 * character, then cce bytes of rgce. Everything left after that is taken as rgcb. The writer
 * mirrors this layout and uses the one-byte form when every unit is below 0x100. Header fields
 * that are not kept are skipped on reading and written as zeros.
 */
#include "name_records.h"

#include "common/text_codec.h"
#include "defined_names.h"
#include "field_cursor.h"
#include "workbook_globals.h"
#include "xls/record_writer.h"
#include "xls/little_endian.h"

namespace quire {
namespace {

constexpr size_t kMaxLblLength = 8223;

}  // namespace

DefinedName readLblRecord(const uint8_t* data, size_t size) {
    FieldCursor in(data, size, "Lbl: file is corrupt");
    DefinedName name;
    name.flags = in.u16();
    name.chKey = in.u8();
    // This is a count of characters, not bytes.
    size_t count = in.u8();
    size_t cce = in.u16();
    in.skip(2);
    name.itab = in.u16();
    in.skip(4);
    if (count > 0) {
        // With the low bit set, each character takes two bytes; otherwise the bytes are taken as
        // code points 0 to 255.
        bool highByte = (in.u8() & 0x01) != 0;
        std::u16string units;
        for (size_t i = 0; i < count; ++i) units.push_back(highByte ? in.u16() : in.u8());
        name.text = fromUtf16(units.data(), units.size());
    }
    // The formula bytes must fit in the data. rgcb gets whatever follows, which can be nothing.
    if (in.left() < cce) throw qrerror("Lbl: file is corrupt");
    name.rgce.assign(data + in.pos(), data + in.pos() + cce);
    name.rgcb.assign(data + in.pos() + cce, data + size);
    return name;
}

std::vector<XtiEntry> readExternSheetRecord(const uint8_t* data, size_t size) {
    if (size < 2) throw qrerror("error in record ExternSheet");
    size_t count = xls::loadU16(data);
    // The size must match exactly: 2 entries need 2 + 12 = 14 bytes.
    if (size != 2 + 6 * count) throw qrerror("error in record ExternSheet");
    FieldCursor in(data + 2, size - 2, "error in XTI");
    std::vector<XtiEntry> entries;
    for (size_t i = 0; i < count; ++i) {
        XtiEntry e;
        e.iSupBook = in.u16();
        e.itabFirst = in.u16();
        e.itabLast = in.u16();
        entries.push_back(e);
    }
    return entries;
}

void writeSupBookRecords(const std::vector<SupBookBlock>& supBooks, size_t sheetCount, xls::RecordWriter& out) {
    for (const auto& block : supBooks) {
        for (size_t i = 0; i < block.records.size(); ++i) {
            // The record is copied so that patching the sheet count leaves the kept block
            // unchanged.
            KeptRecord record = block.records[i];
            if (i == 0 && block.selfReference()) {
                auto sheets = static_cast<uint16_t>(sheetCount);
                record.data[0] = static_cast<uint8_t>(sheets);
                record.data[1] = static_cast<uint8_t>(sheets >> 8);
            }
            out.writeRecord(record.id, record.data);
        }
    }
}

void writeExternSheetRecord(const std::vector<XtiEntry>& entries, xls::RecordWriter& out) {
    out.beginRecord(GlobalsRecord::ExternSheet);
    out.writeUInt16(static_cast<uint16_t>(entries.size()));
    for (const auto& e : entries) {
        out.reserveRoom(6, "error in record ExternSheet");
        out.writeUInt16(e.iSupBook);
        out.writeUInt16(e.itabFirst);
        out.writeUInt16(e.itabLast);
    }
    out.endRecord();
}

void writeLblRecords(const std::vector<DefinedName>& names, xls::RecordWriter& out) {
    std::vector<uint8_t> data;
    for (const auto& name : names) {
        std::u16string units = toUtf16(name.text);
        bool oneByte = true;
        // The one-byte form is used only when every unit is below 0x100, which matches the
        // reader's flag value of 0.
        for (char16_t unit : units) oneByte = oneByte && unit < 0x100;
        data.clear();
        putU16(data, name.flags);
        putU8(data, name.chKey);
        putU8(data, static_cast<uint8_t>(units.size()));
        putU16(data, static_cast<uint16_t>(name.rgce.size()));
        putU16(data, 0);
        putU16(data, name.itab);
        putU32(data, 0);
        if (!units.empty()) {
            putU8(data, oneByte ? 0 : 1);
            for (char16_t unit : units) {
                if (oneByte) putU8(data, static_cast<uint8_t>(unit));
                else putU16(data, static_cast<uint16_t>(unit));
            }
        }
        data.insert(data.end(), name.rgce.begin(), name.rgce.end());
        data.insert(data.end(), name.rgcb.begin(), name.rgcb.end());
        if (data.size() > kMaxLblLength) data.resize(kMaxLblLength);
        out.writeRecord(GlobalsRecord::Lbl, data);
    }
}

}  // namespace quire
