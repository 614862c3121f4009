/*
 * Reads and writes the 8-byte headers of OfficeArt records, and writes and searches simple
 * property tables. readRecord decodes a header and checks that the body fits before a limit.
 * appendHeader and patchLength let a writer put down a header with a provisional length and fill
 * in the real length once the body is complete. propertyTable and findProperty write and scan the
 * 6-byte entries of a table.
 */
#include "officeart.h"

#include "common/qrerror.h"
#include "xls/little_endian.h"

namespace quire::xls::art {

Record readRecord(const uint8_t* data, size_t pos, size_t end, const char* message) {
    // pos is checked against end first, so the unsigned end - pos cannot wrap.
    if (pos > end || end - pos < kHeaderSize) throw qrerror(message);
    Record r;
    const uint16_t verInst = loadU16(data + pos);
    // The low 4 bits are the version and the upper 12 bits the instance. For example, 0x0033 gives
    // version 3 and instance 3.
    r.version = verInst & 0x0F;
    r.instance = static_cast<uint16_t>(verInst >> 4);
    r.type = loadU16(data + pos + 2);
    r.length = loadU32(data + pos + 4);
    r.start = pos;
    r.body = pos + kHeaderSize;
    // Comparing with end - body avoids overflowing body + length.
    if (r.length > end - r.body) throw qrerror(message);
    r.end = r.body + r.length;
    return r;
}

void appendHeader(std::vector<uint8_t>& out, uint16_t version, uint16_t instance, uint16_t type, uint32_t length) {
    // Only the low 12 bits of instance survive the shift into 16 bits.
    appendU16(out, static_cast<uint16_t>((version & 0x0F) | (instance << 4)));
    appendU16(out, type);
    appendU32(out, length);
}

// The header must already be in out; the length field sits 4 bytes into it.
void patchLength(std::vector<uint8_t>& out, size_t header, uint32_t length) { storeU32(out.data() + header + 4, length); }

std::vector<uint8_t> propertyTable(const std::vector<Property>& properties, uint16_t type) {
    std::vector<uint8_t> out;
    // The instance holds the entry count, and the length is 6 bytes per entry. For example, three
    // properties give instance 3 and length 18.
    appendHeader(out, 3, static_cast<uint16_t>(properties.size()), type, static_cast<uint32_t>(6 * properties.size()));
    for (const Property& p : properties) {
        appendU16(out, p.id);
        appendU32(out, p.value);
    }
    return out;
}

bool findProperty(const uint8_t* body, size_t length, uint16_t count, uint16_t id, uint32_t& value) {
    // The loop stops at count or at the last whole entry inside length, whichever comes first, so
    // an oversized count never reads past the body. The first match wins.
    for (size_t i = 0; i < count && 6 * (i + 1) <= length; ++i) {
        // The mask drops the top two bits, which hold the flags.
        if ((loadU16(body + 6 * i) & 0x3FFF) == id) {
            value = loadU32(body + 6 * i + 2);
            return true;
        }
    }
    return false;
}

}  // namespace quire::xls::art
