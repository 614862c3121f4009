#pragma once

// Helpers shared by the fuzz targets.

#include <cstddef>
#include <cstdint>
#include <string>

namespace quire::fuzz {

// Reports a broken invariant and aborts, so that the fuzzer keeps the input.
void fuzzCheck(bool condition, const char* what);

// Text from any bytes: UTF-8 sequences become their code points (surrogates and values up to
// 0x10FFFF included, so that damaged text reaches the converters); other bytes stand for
// themselves.
std::wstring wideFromBytes(const uint8_t* data, size_t size);

// Printable ASCII as it is, everything else as \u{hex}, for reports.
std::string printable(const std::wstring& text);

// Takes structured values off the front of an input; past the end every value is zero.
class InputCursor {
public:
    InputCursor(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    uint8_t byte() { return pos_ < size_ ? data_[pos_++] : 0; }
    uint16_t u16() {
        const uint16_t low = byte();
        return static_cast<uint16_t>(low | (byte() << 8));
    }
    uint32_t u32() {
        const uint32_t low = u16();
        return low | (static_cast<uint32_t>(u16()) << 16);
    }
    const uint8_t* rest() const { return data_ + pos_; }
    size_t restSize() const { return size_ - pos_; }

private:
    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
};

}  // namespace quire::fuzz
