/*
 * Parses and writes the formatting records of the workbook globals: fonts, number formats, XFs,
 * styles and the palette. Each reader takes one record's bytes through a FieldCursor into a font,
 * format, style or the registry, and throws qrerror when the length does not fit. Each writer
 * emits the BIFF8 form of what the contents hold, one record per entry, through an
 * xls::RecordWriter. BIFF5 input is converted on the way in, so the writers only ever produce the
 * newer layout.
 */
#include "style_records.h"

#include "common/text_codec.h"
#include "field_cursor.h"
#include "font_impl.h"
#include "format_impl.h"
#include "record_text.h"
#include "workbook_contents.h"
#include "xls/record_writer.h"
#include "xls/little_endian.h"

namespace quire {
namespace {

constexpr uint16_t kFontRecord = 0x0031;
constexpr uint16_t kFormatRecord = 0x041E;
constexpr uint16_t kXfRecord = 0x00E0;
constexpr uint16_t kStyleRecord = 0x0293;
constexpr uint16_t kPaletteRecord = 0x0092;

// BIFF5 XFs keep alignment and borders in other places; these convert through the setters.
void readBiff5XfTail(FormatImplT& format, FieldCursor& in) {
    // The tail is 10 bytes: two bytes, then two 32-bit words whose bit fields are spread over the
    // format's setters below.
    uint8_t align = in.u8();
    uint8_t orientation = in.u8();
    uint32_t fillAndBottom = in.u32();
    uint32_t borders = in.u32();
    format.setAlignH(align & 7);
    format.setWrap((align >> 3) & 1);
    format.setAlignV((align >> 4) & 7);
    // Maps the low two bits of the orientation byte to a rotation; for example, orientation 2
    // becomes 90.
    static const int rotations[] = {0, 255, 90, 180};
    format.setRotation(rotations[orientation & 3]);
    format.setPatternForegroundColor(fillAndBottom & 0x7F);
    format.setPatternBackgroundColor((fillAndBottom >> 7) & 0x7F);
    format.setFillPattern((fillAndBottom >> 16) & 0x3F);
    format.setBorderBottom((fillAndBottom >> 22) & 7);
    format.setBorderBottomColor((fillAndBottom >> 25) & 0x7F);
    format.setBorderTop(borders & 7);
    format.setBorderLeft((borders >> 3) & 7);
    format.setBorderRight((borders >> 6) & 7);
    format.setBorderTopColor((borders >> 9) & 0x7F);
    format.setBorderLeftColor((borders >> 16) & 0x7F);
    format.setBorderRightColor((borders >> 23) & 0x7F);
}

}  // namespace

// The 14-byte minimum covers the five 16-bit and four 8-bit fixed fields that come before the
// name.
void readFontRecord(FontImplT& font, const uint8_t* data, size_t size, bool biff5) {
    if (size < 14) throw qrerror("Font size is incorrect");
    FieldCursor in(data, size, "error in Font record");
    font.dyHeight = in.u16();
    font.grbit = in.u16();
    font.icv = in.u16();
    font.bls = in.u16();
    font.sss = in.u16();
    font.uls = in.u8();
    font.bFamily = in.u8();
    font.bCharSet = in.u8();
    font.reserved = in.u8();
    size_t pos = in.pos();
    // The name starts right after the fixed fields; BIFF5 stores it as a byte string, later
    // versions as a Unicode string.
    font.fontName = biff5 ? readByteString(data, size, pos, true, "error in Font record")
                          : readUnicodeString(data, size, pos, true, "error in Font record");
}

void readFormatRecord(NumFormatRegistry& numFormats, const uint8_t* data, size_t size, bool biff5) {
    if (size < 3) throw qrerror("Format size is incorrect");
    FieldCursor in(data, size, "Format size is incorrect");
    uint16_t id = in.u16();
    // Some writers declare one character more than they store; the characters present are kept.
    size_t count = biff5 ? in.u8() : in.u16();
    // Only BIFF8 has a flags byte after the count, and bit 0 selects two-byte characters; BIFF5
    // text is always one byte per character.
    bool highByte = !biff5 && in.left() > 0 && (in.u8() & 0x01) != 0;
    size_t available = highByte ? in.left() / 2 : in.left();
    // For example, a declared count of 5 with the high-byte flag and 8 bytes left gives 4
    // available characters, so only 4 are read.
    if (count > available) count = available;
    std::wstring text;
    text.reserve(count);
    const uint8_t* chars = data + in.pos();
    if (highByte) {
        std::u16string units(count, u'\0');
        for (size_t i = 0; i < count; ++i) units[i] = static_cast<char16_t>(xls::loadU16(chars + 2 * i));
        text = fromUtf16(units.data(), units.size());
    } else {
        // Each byte becomes one wide character by its own value.
        text.assign(chars, chars + count);
    }
    // The format text is stored under the record's id.
    numFormats.put(id, text);
}

void readXfRecord(FormatImplT& format, const uint8_t* data, size_t size, bool biff5) {
    FieldCursor in(data, size, "XF size is incorrect");
    // A record may stop after any of the first fields; the rest keep their defaults.
    format.ifnt = in.u16();
    // Each check stops before the next read, so a short record leaves the later fields at their
    // defaults instead of throwing.
    if (in.left() == 0) return;
    format.ifmt = in.u16();
    if (in.left() == 0) return;
    format.protection = in.u16();
    if (in.left() == 0) return;
    if (biff5) {
        readBiff5XfTail(format, in);
        // This runs after the setters, so these attribute flags end up cleared whatever the
        // setters did with them.
        format.alignment &= ~(FormatImplT::kAtrNum | FormatImplT::kAtrFnt | FormatImplT::kAtrAlc |
                              FormatImplT::kAtrBdr | FormatImplT::kAtrPat | FormatImplT::kAtrProt);
    } else {
        // A complete BIFF8 XF is 20 bytes: three 16-bit fields, three 32-bit fields and a 16-bit
        // fill.
        format.alignment = in.u32();
        if (in.left() == 0) return;
        format.border1 = in.u32();
        if (in.left() == 0) return;
        format.border2 = in.u32();
        if (in.left() == 0) return;
        format.fill = in.u16();
    }
    // Bytes beyond the last field are rejected, as a length that matches no known layout.
    if (in.left() != 0) throw qrerror("XF size is incorrect");
}

StyleRecord readStyleRecord(const uint8_t* data, size_t size, bool biff5) {
    FieldCursor in(data, size, "Style size is incorrect");
    StyleRecord style;
    style.ixfe = in.u16();
    // Bit 15 of ixfe, read just above, decides whether two built-in bytes or a name follow.
    if (style.builtIn()) {
        style.istyBuiltIn = in.u8();
        style.iLevel = in.u8();
    } else {
        size_t pos = in.pos();
        style.name = biff5 ? readByteString(data, size, pos, true, "Style size is incorrect")
                           : readUnicodeString(data, size, pos, false, "Style size is incorrect");
        // Moves the cursor past the name, so the leftover check below counts the bytes the string
        // read consumed.
        in.setPos(pos);
    }
    if (in.left() != 0) throw qrerror("Style size is incorrect");
    return style;
}

void readPaletteRecord(BookPalette& palette, const uint8_t* data, size_t size) {
    FieldCursor in(data, size, "Palette size is incorrect");
    uint16_t count = in.u16();
    // The length must match the count exactly; for example, 56 colours need 2 + 224 = 226 bytes.
    if (size != 2 + 4u * count) throw qrerror("Palette size is incorrect");
    auto& colors = palette.colors;
    for (uint16_t i = 0; i < count; ++i) {
        // The top byte of each entry is dropped, which keeps only the red, green and blue bytes.
        uint32_t rgb = in.u32() & 0x00FFFFFF;
        if (i < colors.size()) colors[i] = rgb;  // a longer palette than 56 entries has no indexes
    }
    // It is set even when the record has no entries, so the writer will emit a palette for any
    // book that had a Palette record.
    palette.changed = true;
}

void writeFontRecords(const std::vector<std::unique_ptr<FontImplT>>& fonts, xls::RecordWriter& out) {
    std::vector<uint8_t> data;
    for (const auto& font : fonts) {
        // A single buffer is reused, cleared before each record.
        data.clear();
        putU16(data, font->dyHeight);
        putU16(data, font->grbit);
        putU16(data, font->icv);
        putU16(data, font->bls);
        putU16(data, font->sss);
        putU8(data, font->uls);
        putU8(data, font->bFamily);
        putU8(data, font->bCharSet);
        putU8(data, font->reserved);
        // Fonts are written in vector order with the same field order the reader uses, so a font
        // round-trips field by field.
        appendUnicodeString(data, font->fontName, true);
        out.writeRecord(kFontRecord, data);
    }
}

void writeFormatRecords(const NumFormatRegistry& numFormats, xls::RecordWriter& out) {
    std::vector<uint8_t> data;
    for (const auto& entry : numFormats.all()) {
        data.clear();
        // Ids wider than 16 bits are cut to their low 16 bits.
        putU16(data, static_cast<uint16_t>(entry.first));
        appendUnicodeString(data, entry.second, false);
        out.writeRecord(kFormatRecord, data);
    }
}

void writeXfRecords(const std::vector<std::unique_ptr<FormatImplT>>& formats, xls::RecordWriter& out) {
    std::vector<uint8_t> data;
    for (const auto& format : formats) {
        data.clear();
        // Every XF is written in the 20-byte BIFF8 layout, including those read from BIFF5 or from
        // short records, with their defaulted fields.
        putU16(data, format->ifnt);
        putU16(data, format->ifmt);
        putU16(data, format->protection);
        putU32(data, format->alignment);
        putU32(data, format->border1);
        putU32(data, format->border2);
        putU16(data, format->fill);
        out.writeRecord(kXfRecord, data);
    }
}

void writeStyleRecords(const std::vector<StyleRecord>& styles, xls::RecordWriter& out) {
    std::vector<uint8_t> data;
    for (const auto& style : styles) {
        data.clear();
        putU16(data, style.ixfe);
        if (style.builtIn()) {
            putU8(data, style.istyBuiltIn);
            putU8(data, style.iLevel);
        } else {
            appendUnicodeString(data, style.name, false);
        }
        out.writeRecord(kStyleRecord, data);
        // The StyleExt records follow their own Style directly, in the order they were read.
        for (const auto& ext : style.extensions) out.writeRecord(ext.id, ext.data);
    }
}

void writePaletteRecord(const BookPalette& palette, xls::RecordWriter& out) {
    // A book whose palette was never read or changed gets no Palette record.
    if (!palette.changed) return;
    std::vector<uint8_t> data;
    // The count is the full array size, so every palette entry is written, not only the ones a
    // file brought.
    putU16(data, static_cast<uint16_t>(palette.colors.size()));
    for (uint32_t rgb : palette.colors) putU32(data, rgb & 0x00FFFFFF);
    out.writeRecord(kPaletteRecord, data);
}

}  // namespace quire
