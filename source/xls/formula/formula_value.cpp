/*
 * Converts the 8-byte cached formula result between its stored bytes and a FormulaValue tagged by
 * kind. Each factory sets the kind and at most one matching field, and leaves the other fields at
 * their defaults. readFormulaValue separates numbers from the other kinds by the marker in bytes
 * 6-7, then takes the kind from byte 0 and the payload from byte 2. writeFormulaValue produces the
 * same layout, so a written value reads back as the same kind, except a NaN number.
 */
#include "xls/formula/formula_value.h"

#include <cmath>
#include <cstring>

#include "common/qrerror.h"
#include "xls/little_endian.h"

namespace quire::xls {

namespace {

constexpr uint16_t NotANumber = 0xFFFF;  // fExprO: bytes 6-7 of a non-number result
constexpr uint8_t ErrorNum = 0x24;

}  // namespace

FormulaValue FormulaValue::ofNumber(double v) {
    FormulaValue f;
    f.kind = Number;
    f.number = v;
    return f;
}

FormulaValue FormulaValue::ofString() {
    FormulaValue f;
    f.kind = String;
    return f;
}

FormulaValue FormulaValue::ofBoolean(bool v) {
    FormulaValue f;
    f.kind = Boolean;
    f.boolean = v;
    return f;
}

FormulaValue FormulaValue::ofError(uint8_t code) {
    FormulaValue f;
    f.kind = Error;
    f.error = code;
    return f;
}

FormulaValue FormulaValue::ofBlank() {
    FormulaValue f;
    f.kind = Blank;
    return f;
}

FormulaValue readFormulaValue(const uint8_t* bytes) {
    // Bytes 6-7 of a double hold its sign, exponent and high mantissa bits, and 0xFFFF there is a
    // NaN pattern. So any other value there is a real number.
    if (loadU16(bytes + 6) != NotANumber) return FormulaValue::ofNumber(loadDouble(bytes));
    switch (bytes[0]) {
        case 0: return FormulaValue::ofString();
        case 1: return FormulaValue::ofBoolean(bytes[2] != 0);
        case 2: return FormulaValue::ofError(bytes[2]);
        case 3: return FormulaValue::ofBlank();
        // A kind byte above 3 stops the read with an error; the value is not guessed.
        default: throw qrerror("FormulaBlock: file is corrupt");
    }
}

void writeFormulaValue(const FormulaValue& value, uint8_t* bytes) {
    // Zeroing first leaves the unused bytes 1 and 3-5 at zero for the non-number kinds.
    std::memset(bytes, 0, FormulaValueSize);
    // A non-NaN number, infinities included, is stored as its raw IEEE bits in little-endian
    // order, the layout loadDouble reads.
    if (value.kind == FormulaValue::Number && !std::isnan(value.number)) {
        storeU64(bytes, [&] {
            uint64_t bits;
            std::memcpy(&bits, &value.number, sizeof bits);
            return bits;
        }());
        return;
    }
    switch (value.kind) {
        // Only NaN reaches this case, since every other number returned above.
        case FormulaValue::Number:  // NaN
            bytes[0] = 2;
            bytes[2] = ErrorNum;
            break;
        case FormulaValue::String: bytes[0] = 0; break;
        case FormulaValue::Boolean:
            bytes[0] = 1;
            bytes[2] = value.boolean ? 1 : 0;
            break;
        case FormulaValue::Error:
            bytes[0] = 2;
            bytes[2] = value.error;
            break;
        case FormulaValue::Blank: bytes[0] = 3; break;
    }
    // Written for every non-number kind; readFormulaValue checks this marker before it looks at
    // byte 0.
    storeU16(bytes + 6, NotANumber);
}

}  // namespace quire::xls
