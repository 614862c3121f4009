/*
 * Reads and writes the BIFF8 string structures. Each reader gets the character count (two bytes,
 * one byte, or given by the caller) and then the optional flags byte. It hands the characters to
 * readStringCharacters, which counts down the shared `remaining` (bytes left in the current
 * record) and moves on to CONTINUE records as needed. The writers append count, flags and
 * characters to a record's data; length limits are checked before the first byte is appended, so a
 * failing call leaves `out` unchanged.
 */
#include "xls/strings.h"

#include "common/qrerror.h"
#include "common/text_codec.h"

namespace quire::xls {

namespace {

// The short form stores its count in one byte, so 255 characters is the longest it can hold; the
// long form's two-byte count stops at 65535.
constexpr size_t ShortStringLimit = 256;  // characters allowed: fewer than this
constexpr size_t LongStringLimit = 65536;

uint8_t readFlags(RecordReader& reader, size_t& remaining) {
    uint8_t flags;
    reader.readWithContinueRecords(&flags, 1, remaining);
    return flags;
}

XLString readCountedString(RecordReader& reader, size_t& remaining, size_t cch, bool hasFlags) {
    XLString result;
    // An empty string at the very end of the record's data has no flags byte, so the result stays
    // flags 0 with no characters and nothing more is read.
    if (cch == 0 && remaining == 0) return result;
    if (hasFlags) result.flags = readFlags(reader, remaining);
    // The characters of these structures keep one fHighByte across CONTINUE records, hence
    // flagsOnContinue false.
    readStringCharacters(reader, remaining, cch, result.highByte(), false, result.chars);
    return result;
}

}  // namespace

// Each pass takes as much of the rest as the current record holds. Example: cch 10 in UTF-16 with
// remaining 6 gives a 6-byte piece (3 characters). At remaining 0 the next CONTINUE is entered,
// and with flagsOnContinue its first byte may switch to one byte per character, so the rest needs
// 7 bytes.
void readStringCharacters(RecordReader& reader, size_t& remaining, size_t cch, bool highByte, bool flagsOnContinue,
                          std::u16string& out) {
    const size_t start = out.size();
    out.reserve(start + cch);
    size_t read = 0;
    while (read < cch) {
        if (remaining == 0) {
            // Characters are still owed but the record is used up: without a CONTINUE record to
            // enter, the string is cut short and reading fails.
            if (!reader.enterContinue(remaining)) throw qrerror("error in XLUnicodeString record #1");
            if (flagsOnContinue) {
                if (remaining == 0) throw qrerror("XLUnicodeString::read(): data is empty");
                // A CONTINUE record holding only this flags byte leaves remaining 0, and that case
                // fails below as empty data.
                highByte = (reader.readUInt8(remaining) & StringFlags::HighByte) != 0;
            }
        }
        const size_t needed = highByte ? (cch - read) * 2 : cch - read;
        const size_t piece = needed < remaining ? needed : remaining;
        if (piece == 0) throw qrerror("XLUnicodeString::read(): data is empty");
        // A UTF-16 character split across two records is refused rather than joined: remaining 5
        // with 8 bytes needed gives an odd piece of 5.
        if (highByte && piece % 2 != 0) throw qrerror("error in XLUnicodeString record #2");
        const uint8_t* p = reader.readBytes(piece, remaining);
        if (highByte) {
            if (read + piece / 2 > cch) throw qrerror("error in XLUnicodeString record #3");
            // Each pair of bytes becomes one UTF-16 code unit; surrogate pairs stay as two units
            // and count as two characters of cch.
            for (size_t i = 0; i < piece; i += 2) out.push_back(static_cast<char16_t>(loadU16(p + i)));
            read += piece / 2;
        } else {
            if (read + piece > cch) throw qrerror("error in XLUnicodeString record #4");
            // Each byte widens to the char16_t of the same value, so byte 0xE9 becomes U+00E9.
            out.append(p, p + piece);
            read += piece;
        }
    }
}

XLString readXLUnicodeString(RecordReader& reader, size_t& remaining, bool hasFlags) {
    // The two-byte count comes first; flags and characters follow as readCountedString reads them.
    const size_t cch = reader.readInt16(remaining);
    return readCountedString(reader, remaining, cch, hasFlags);
}

XLString readShortXLUnicodeString(RecordReader& reader, size_t& remaining, bool hasFlags) {
    uint8_t cch;
    reader.readWithContinueRecords(&cch, 1, remaining);
    return readCountedString(reader, remaining, cch, hasFlags);
}

XLString readXLUnicodeStringNoCch(RecordReader& reader, size_t& remaining, size_t cch) {
    XLString result;
    // Unlike the counted forms, the flags byte is read even when cch is 0.
    result.flags = readFlags(reader, remaining);
    readStringCharacters(reader, remaining, cch, result.highByte(), false, result.chars);
    return result;
}

// Compares each UTF-16 code unit against 0xFF; an empty string fits.
bool fitsOneByte(const std::u16string& chars) {
    for (char16_t c : chars)
        if (c > 0xFF) return false;
    return true;
}

void appendStringCharacters(std::vector<uint8_t>& out, const std::u16string& chars, bool highByte) {
    if (highByte) {
        for (char16_t c : chars) appendU16(out, static_cast<uint16_t>(c));
    } else {
        // Keeps only the low byte of each character, so callers pass one-byte storage only for
        // text that fitsOneByte accepts.
        for (char16_t c : chars) out.push_back(static_cast<uint8_t>(c));
    }
}

void writeShortXLUnicodeString(std::vector<uint8_t>& out, const std::u16string& text) {
    if (text.size() >= ShortStringLimit) throw qrerror("ShortXLUnicodeString: string is too long");
    out.push_back(static_cast<uint8_t>(text.size()));
    // The flags byte is fHighByte alone, so ExtSt and RichSt are never set by these writers.
    out.push_back(StringFlags::HighByte);
    appendStringCharacters(out, text, true);
}

void writeXLUnicodeString(std::vector<uint8_t>& out, const std::u16string& text) {
    if (text.size() >= LongStringLimit) throw qrerror("string is too long");
    // The limit check above keeps the size within the uint16_t count.
    appendU16(out, static_cast<uint16_t>(text.size()));
    out.push_back(StringFlags::HighByte);
    appendStringCharacters(out, text, true);
}

void writeXLUnicodeString(std::vector<uint8_t>& out, const XLString& text) {
    if (text.chars.size() >= LongStringLimit) throw qrerror("string is too long");
    // A one-byte string that gained wider characters must switch to UTF-16.
    const bool highByte = text.highByte() || !fitsOneByte(text.chars);
    appendU16(out, static_cast<uint16_t>(text.chars.size()));
    // Only fHighByte is written; any other bits in text.flags are dropped.
    out.push_back(highByte ? StringFlags::HighByte : 0);
    appendStringCharacters(out, text.chars, highByte);
}

void writeShortXLUnicodeString(std::vector<uint8_t>& out, const wchar_t* text) {
    if (!text) throw qrerror("ShortXLUnicodeString: incorrect string");
    writeShortXLUnicodeString(out, toUtf16(text));
}

void writeXLUnicodeString(std::vector<uint8_t>& out, const wchar_t* text) {
    if (!text) return;
    writeXLUnicodeString(out, toUtf16(text));
}

}  // namespace quire::xls
