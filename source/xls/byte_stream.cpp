/*
 * Implements ByteStream's pushes, which append little-endian values at the vector's end, and pops,
 * which advance head_ over the front instead of erasing. Removed bytes therefore stay in memory
 * until clear.
 */
#include "xls/byte_stream.h"

#include <cstring>

#include "common/qrerror.h"
#include "xls/little_endian.h"

namespace quire::xls {

void ByteStream::clear() {
    bytes_.clear();
    head_ = 0;
}

void ByteStream::pushInt8(uint8_t v) { appendU8(bytes_, v); }
void ByteStream::pushInt16(uint16_t v) { appendU16(bytes_, v); }
void ByteStream::pushInt32(uint32_t v) { appendU32(bytes_, v); }
void ByteStream::pushDouble(double v) { appendDouble(bytes_, v); }

void ByteStream::pushBytes(const uint8_t* data, size_t size) {
    if (size == 0) return;
    // A source inside our own vector would be invalidated if insert reallocates, as with
    // pushBytes(*this).
    if (data >= bytes_.data() && data < bytes_.data() + bytes_.size()) {
        // Appending our own bytes: copy first, the vector may move.
        const std::vector<uint8_t> copy(data, data + size);
        bytes_.insert(bytes_.end(), copy.begin(), copy.end());
        return;
    }
    bytes_.insert(bytes_.end(), data, data + size);
}

// Checks against the bytes not yet removed and throws qrerror with the caller's message. The
// returned pointer is valid only until the next push, which may reallocate.
const uint8_t* ByteStream::take(size_t n, const char* message) {
    if (size() < n) throw qrerror(message);
    const uint8_t* p = bytes_.data() + head_;
    head_ += n;
    return p;
}

uint8_t ByteStream::popInt8() { return *take(1, "ByteStream::popInt8() error"); }
uint16_t ByteStream::popInt16() { return loadU16(take(2, "ByteStream::popInt16() error")); }
uint32_t ByteStream::popInt32() { return loadU32(take(4, "ByteStream::popInt32() error")); }
double ByteStream::popDouble() { return loadDouble(take(8, "ByteStream::popDouble() error")); }

void ByteStream::popBytes(uint8_t* out, size_t size) {
    const uint8_t* p = take(size, "ByteStream::popBytes() error");
    // The size check skips memcpy for an empty read, where out may be null.
    if (size > 0) std::memcpy(out, p, size);
}

}  // namespace quire::xls
