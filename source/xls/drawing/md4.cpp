/*
 * Computes the MD4 digest of a byte buffer. md4 feeds each whole 64-byte block of the input to
 * transform, then builds one or two padded blocks from the leftover bytes and the bit length, and
 * finally reads the digest out of the four state words, low byte first. The four state words are
 * the only thing carried from one block to the next, so blocks must go through transform in input
 * order.
 */
#include "md4.h"

#include <cstring>

namespace quire::xls {
namespace {

inline uint32_t rotl(uint32_t x, int s) { return (x << s) | (x >> (32 - s)); }
inline uint32_t f(uint32_t x, uint32_t y, uint32_t z) { return (x & y) | (~x & z); }
inline uint32_t g(uint32_t x, uint32_t y, uint32_t z) { return (x & y) | (x & z) | (y & z); }
inline uint32_t h(uint32_t x, uint32_t y, uint32_t z) { return x ^ y ^ z; }

// Loads the block as sixteen little-endian words, mixes them into copies of the state over three
// rounds, then adds the copies back into the state.
void transform(uint32_t state[4], const uint8_t block[64]) {
    uint32_t x[16];
    for (int i = 0; i < 16; ++i)
        x[i] = static_cast<uint32_t>(block[4 * i]) | (static_cast<uint32_t>(block[4 * i + 1]) << 8) |
               (static_cast<uint32_t>(block[4 * i + 2]) << 16) | (static_cast<uint32_t>(block[4 * i + 3]) << 24);
    uint32_t a = state[0], b = state[1], c = state[2], d = state[3];

    // Round 1: F, shifts 3 7 11 19, words in order.
    static const int r1[4] = {3, 7, 11, 19};
    for (int i = 0; i < 16; ++i) {
        uint32_t t = rotl(a + f(b, c, d) + x[i], r1[i % 4]);
        // The registers change roles after every step, so the next step updates what was d, with
        // the new value as its first input; after four steps the names are back in place.
        a = d, d = c, c = b, b = t;
    }
    // Round 2: G with 0x5A827999, shifts 3 5 9 13, words by columns.
    static const int r2[4] = {3, 5, 9, 13};
    for (int i = 0; i < 16; ++i) {
        // For example, i=1 gives k=4 and i=4 gives k=1, so the words are taken as
        // 0,4,8,12,1,5,9,13 and so on.
        int k = (i % 4) * 4 + i / 4;
        uint32_t t = rotl(a + g(b, c, d) + x[k] + 0x5A827999u, r2[i % 4]);
        a = d, d = c, c = b, b = t;
    }
    // Round 3: H with 0x6ED9EBA1, shifts 3 9 11 15, words in bit-reversed order.
    static const int r3[4] = {3, 9, 11, 15};
    static const int order3[16] = {0, 8, 4, 12, 2, 10, 6, 14, 1, 9, 5, 13, 3, 11, 7, 15};
    for (int i = 0; i < 16; ++i) {
        uint32_t t = rotl(a + h(b, c, d) + x[order3[i]] + 0x6ED9EBA1u, r3[i % 4]);
        a = d, d = c, c = b, b = t;
    }
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
}

}  // namespace

std::array<uint8_t, 16> md4(const uint8_t* data, size_t size) {
    uint32_t state[4] = {0x67452301u, 0xEFCDAB89u, 0x98BADCFEu, 0x10325476u};
    // For example, size 130 gives whole 128: two blocks go through here, and 2 bytes are left for
    // the tail.
    size_t whole = size - size % 64;
    for (size_t pos = 0; pos < whole; pos += 64) transform(state, data + pos);

    // Padding: a one bit, zeros to 56 mod 64, then the length in bits, little-endian.
    uint8_t tail[128] = {};
    size_t rest = size - whole;
    if (rest) std::memcpy(tail, data + whole, rest);
    tail[rest] = 0x80;
    // If 56 or more bytes are left, the 0x80 byte leaves no room for the 8-byte length. For
    // example, rest 60 puts 0x80 at 60 and the length at 120..127, so two blocks are needed. An
    // empty input gives one block that starts with 0x80.
    size_t tailSize = rest < 56 ? 64 : 128;
    uint64_t bits = static_cast<uint64_t>(size) * 8;
    for (int i = 0; i < 8; ++i) tail[tailSize - 8 + i] = static_cast<uint8_t>(bits >> (8 * i));
    for (size_t pos = 0; pos < tailSize; pos += 64) transform(state, tail + pos);

    std::array<uint8_t, 16> digest{};
    // Digest byte i is byte i%4 of state word i/4.
    for (int i = 0; i < 16; ++i) digest[i] = static_cast<uint8_t>(state[i / 4] >> (8 * (i % 4)));
    return digest;
}

}  // namespace quire::xls
