/*
 * These helpers read strings from the bytes of one record and append strings to record data. Each
 * reader starts at pos, moves pos past the string on success, and turns any qrerror into one
 * carrying the caller's message. readByteString differs from readUnicodeString only in passing
 * false to the same xls readers. The shortCount flag selects the short form of the string in both
 * reading and writing.
 */
#include "record_text.h"

#include "common/qrerror.h"
#include "common/text_codec.h"
#include "xls/strings.h"

namespace quire {

std::wstring readUnicodeString(const uint8_t* data, size_t size, size_t& pos, bool shortCount, const char* message) {
    if (pos > size) throw qrerror(message);
    xls::RecordReader reader(data + pos, size - pos);
    size_t remaining = size - pos;
    try {
        xls::XLString text =
            shortCount ? xls::readShortXLUnicodeString(reader, remaining) : xls::readXLUnicodeString(reader, remaining);
        // The xls reader lowers remaining by what it consumed. With size 20, pos 8 and 5 bytes
        // consumed, remaining is 7 and pos becomes 13.
        pos = size - remaining;
        return fromUtf16(text.chars.data(), text.chars.size());
    } catch (const qrerror&) {
        throw qrerror(message);
    }
}

std::wstring readByteString(const uint8_t* data, size_t size, size_t& pos, bool shortCount, const char* message) {
    if (pos > size) throw qrerror(message);
    xls::RecordReader reader(data + pos, size - pos);
    size_t remaining = size - pos;
    try {
        xls::XLString text = shortCount ? xls::readShortXLUnicodeString(reader, remaining, false)
                                        : xls::readXLUnicodeString(reader, remaining, false);
        pos = size - remaining;
        return fromUtf16(text.chars.data(), text.chars.size());
    } catch (const qrerror&) {
        throw qrerror(message);
    }
}

void appendUnicodeString(std::vector<uint8_t>& out, const std::wstring& text, bool shortCount) {
    // Strings are always written in the Unicode form, converted to UTF-16 first.
    if (shortCount) xls::writeShortXLUnicodeString(out, toUtf16(text));
    else xls::writeXLUnicodeString(out, toUtf16(text));
}

}  // namespace quire
