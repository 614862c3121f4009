/*
 * Provides two readers over one record's bytes and the little-endian append helpers that build
 * record data. FieldCursor reads strictly and throws qrerror with its stored message when a field
 * would run past the end. PresentFields reads leniently: a field past the end leaves its target
 * untouched, but the position still advances. The put helpers write in the same byte order the
 * readers decode.
 */
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "common/qrerror.h"

namespace quire {

// Reads little-endian fields from one record's data; running past the end throws the
// record's own message.
class FieldCursor {
public:
    // The cursor keeps the data and message pointers without copying, so both must outlive it.
    FieldCursor(const uint8_t* data, size_t size, const char* message) : data_(data), size_(size), message_(message) {}

    uint8_t u8() {
        need(1);
        return data_[pos_++];
    }
    uint16_t u16() {
        need(2);
        // Bytes are combined low byte first, so the result does not depend on the host's byte
        // order.
        uint16_t v = static_cast<uint16_t>(data_[pos_] | (data_[pos_ + 1] << 8));
        pos_ += 2;
        return v;
    }
    uint32_t u32() {
        need(4);
        uint32_t v = static_cast<uint32_t>(data_[pos_]) | (static_cast<uint32_t>(data_[pos_ + 1]) << 8) |
                     (static_cast<uint32_t>(data_[pos_ + 2]) << 16) | (static_cast<uint32_t>(data_[pos_ + 3]) << 24);
        pos_ += 4;
        return v;
    }
    double f64() {
        need(8);
        double v;
        std::memcpy(&v, data_ + pos_, 8);
        pos_ += 8;
        return v;
    }
    void skip(size_t n) {
        need(n);
        pos_ += n;
    }

    size_t pos() const { return pos_; }
    void setPos(size_t pos) { pos_ = pos; }
    size_t left() const { return size_ - pos_; }
    const uint8_t* data() const { return data_; }
    size_t size() const { return size_; }

private:
    void need(size_t n) const {
        // Comparing the bytes left with n, rather than pos_ + n with size_, keeps a large n from
        // overflowing the sum while pos_ is within size_.
        if (size_ - pos_ < n) throw qrerror(message_);
    }

    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
    const char* message_;
};

// Reads the fields a record holds into their targets, in order; a field the record is too
// short for keeps the value its target had, the default of the setting.
class PresentFields {
public:
    PresentFields(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    // pos_ can run past size_ after skips, so it is checked first to keep the subtraction from
    // wrapping.
    bool has(size_t bytes) const { return pos_ <= size_ && size_ - pos_ >= bytes; }
    PresentFields& u8(uint8_t& target) {
        if (has(1)) target = data_[pos_];
        // The position advances even for a missing field, keeping later fields at their offsets.
        // On a 3-byte record, two u16 reads fill the first target and leave the second at its
        // default.
        return skip(1);
    }
    PresentFields& u16(uint16_t& target) {
        if (has(2)) target = static_cast<uint16_t>(data_[pos_] | (data_[pos_ + 1] << 8));
        return skip(2);
    }
    PresentFields& i16(int16_t& target) {
        // The bytes 0xFF, 0xFF read as -1.
        if (has(2)) target = static_cast<int16_t>(data_[pos_] | (data_[pos_ + 1] << 8));
        return skip(2);
    }
    PresentFields& f64(double& target) {
        if (has(8)) std::memcpy(&target, data_ + pos_, 8);
        return skip(8);
    }
    PresentFields& skip(size_t bytes) {
        pos_ += bytes;
        return *this;
    }

private:
    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
};

// Little-endian appends for building record data.
inline void putU8(std::vector<uint8_t>& out, uint8_t v) { out.push_back(v); }
inline void putU16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}
inline void putU32(std::vector<uint8_t>& out, uint32_t v) {
    // The low byte goes first, so 0x12345678 is appended as 78 56 34 12.
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
inline void putF64(std::vector<uint8_t>& out, double v) {
    uint8_t bytes[8];
    std::memcpy(bytes, &v, 8);
    out.insert(out.end(), bytes, bytes + 8);
}

}  // namespace quire
