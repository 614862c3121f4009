/*
 * Reads and writes the formula of a defined name when it is a single absolute 3-D area or cell,
 * and tells SupBook blocks apart by the marker bytes of their first record. area() decodes the
 * little-endian fields from rgce, and setArea() writes the 11-byte area form that area() reads
 * back.
 */
#include "defined_names.h"
#include "xls/little_endian.h"

namespace quire {
namespace {

constexpr uint8_t kPtgArea3d = 0x3B;
constexpr uint8_t kPtgRef3d = 0x3A;

}  // namespace

bool DefinedName::area(uint16_t& xti, int& rowFirst, int& rowLast, int& colFirst, int& colLast) const {
    // Only the exact sizes match: 11 bytes (token, xti and four 16-bit fields) or 7 bytes (token,
    // xti, row and column). Comparing the low 5 bits of the token lets any class variant of the
    // token match. The 0x3FFF mask drops the two high bits of each column field.
    if (rgce.size() == 11 && (rgce[0] & 0x1F) == (kPtgArea3d & 0x1F)) {
        xti = xls::loadU16(&rgce[1]);
        rowFirst = xls::loadU16(&rgce[3]);
        rowLast = xls::loadU16(&rgce[5]);
        colFirst = xls::loadU16(&rgce[7]) & 0x3FFF;
        colLast = xls::loadU16(&rgce[9]) & 0x3FFF;
        return true;
    }
    if (rgce.size() == 7 && (rgce[0] & 0x1F) == (kPtgRef3d & 0x1F)) {
        xti = xls::loadU16(&rgce[1]);
        rowFirst = rowLast = xls::loadU16(&rgce[3]);
        colFirst = colLast = xls::loadU16(&rgce[5]) & 0x3FFF;
        return true;
    }
    return false;
}

// Writes each value low byte first, so colFirst 0x0105 becomes the bytes 0x05, 0x01. rgcb is
// cleared because this formula carries no extra data.
void DefinedName::setArea(uint16_t xti, int rowFirst, int rowLast, int colFirst, int colLast) {
    // Absolute references: the row and column relative flags stay clear.
    rgce = {kPtgArea3d,
            static_cast<uint8_t>(xti),
            static_cast<uint8_t>(xti >> 8),
            static_cast<uint8_t>(rowFirst),
            static_cast<uint8_t>(rowFirst >> 8),
            static_cast<uint8_t>(rowLast),
            static_cast<uint8_t>(rowLast >> 8),
            static_cast<uint8_t>(colFirst),
            static_cast<uint8_t>((colFirst >> 8) & 0x3F),
            static_cast<uint8_t>(colLast),
            static_cast<uint8_t>((colLast >> 8) & 0x3F)};
    rgcb.clear();
}

bool SupBookBlock::selfReference() const {
    // Both checks need a first record of at least 4 bytes, so an empty block, or one with a
    // shorter first record, is neither kind.
    return !records.empty() && records[0].data.size() >= 4 && records[0].data[2] == 0x01 && records[0].data[3] == 0x04;
}

bool SupBookBlock::addIn() const {
    return !records.empty() && records[0].data.size() >= 4 && records[0].data[2] == 0x01 && records[0].data[3] == 0x3A;
}

}  // namespace quire
