/*
 * Decodes a raw deflate stream only far enough to measure it. walkDeflateStream reads each block
 * header through a BitReader and checks the lengths of stored blocks. For Huffman blocks it builds
 * HuffmanTables from the fixed code or from readDynamicCodes, then walkCompressedBlock steps over
 * every literal and match without writing output. The returned layout (final header position, end
 * bit, inflated size) is what continueDeflateStream needs to make the stream continuable by a
 * following piece. Any inconsistency goes through damaged(), which throws the zlib data error
 * code.
 */
#include "ZipDeflateJoin.h"

#include "ZipException.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace quire::zip {

namespace {

constexpr int maxCodeLength = 15;
constexpr int literalLengthSymbols = 288;
constexpr int distanceSymbols = 32;
constexpr int endOfBlock = 256;

constexpr std::array<std::uint16_t, 29> lengthBase = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                                      31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::array<std::uint8_t, 29> lengthExtraBits = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                          2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr std::array<std::uint16_t, 30> distanceBase = {1,    2,    3,    4,    5,    7,    9,    13,    17,    25,
                                                        33,   49,   65,   97,   129,  193,  257,  385,   513,   769,
                                                        1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr std::array<std::uint8_t, 30> distanceExtraBits = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                                            6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
// The order in which a dynamic block lists the lengths of its code-length code.
constexpr std::array<std::uint8_t, 19> codeLengthOrder = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                                          11, 4,  12, 3, 13, 2, 14, 1, 15};

[[noreturn]] void damaged() { throw CZipException(CZipException::zlibDataError); }

// Reads bits from the least significant end of each byte, as deflate packs them. Reading past the
// end gives zero bits; the walker checks the position against the end after each code instead
// of before every read.
class BitReader {
public:
    BitReader(const unsigned char* data, std::size_t size) : m_data(data), m_size(size) {}

    // At least 57 bits from the current position.
    std::uint64_t peek() const {
        const std::size_t byte = static_cast<std::size_t>(m_position >> 3);
        std::uint64_t value = 0;
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
        // With eight bytes available, one unaligned load fills the value; on little-endian targets
        // its byte order already matches deflate's.
        if (byte < m_size && m_size - byte >= 8) {
            std::memcpy(&value, m_data + byte, 8);
            return value >> (m_position & 7);
        }
#endif
        // Near or past the end, only the bytes present are assembled and the missing ones stay
        // zero.
        const std::size_t available = byte < m_size ? std::min<std::size_t>(8, m_size - byte) : 0;
        for (std::size_t i = 0; i < available; ++i) value |= std::uint64_t(m_data[byte + i]) << (8 * i);
        // At most seven bits of the first byte are shifted out, which is why 57 of the 64 loaded
        // bits are usable.
        return value >> (m_position & 7);
    }
    std::uint32_t take(int count) {
        // count must stay below 32 for this mask; the callers here take at most 16 bits at once.
        const auto value = static_cast<std::uint32_t>(peek() & ((std::uint64_t(1) << count) - 1));
        m_position += static_cast<unsigned>(count);
        return value;
    }
    void skip(std::uint64_t bits) { m_position += bits; }
    // Rounds up to the next multiple of eight: position 11 becomes 16, and an aligned position
    // stays put.
    void alignToByte() { m_position = (m_position + 7) & ~std::uint64_t(7); }
    std::uint64_t position() const { return m_position; }
    void requireWithinData() const {
        // Only positions beyond the last bit are rejected; ending exactly at size * 8 is allowed.
        if (m_position > std::uint64_t(m_size) * 8) damaged();
    }

private:
    const unsigned char* m_data;
    std::size_t m_size;
    std::uint64_t m_position = 0;
};

// A canonical Huffman code as a table indexed by the next bits of the stream (as many as its
// longest code): each entry is symbol << 4 | code length, 0 for bits that start no code.
class HuffmanTable {
public:
    // Works in three passes: it counts the codes of each length, checks that no length is
    // overfull, then gives each length's symbols consecutive codes in symbol order.
    void build(const std::uint8_t* lengths, int symbolCount) {
        std::array<int, maxCodeLength + 1> counts{};
        for (int symbol = 0; symbol < symbolCount; ++symbol) ++counts[lengths[symbol]];
        // Unused symbols have length 0 and must not count as codes.
        counts[0] = 0;
        m_bits = 0;
        for (int length = 1; length <= maxCodeLength; ++length)
            if (counts[length] > 0) m_bits = length;
        // More codes than their lengths leave room for cannot be decoded.
        int room = 1;
        for (int length = 1; length <= maxCodeLength; ++length) {
            // Each length doubles the free code space and spends one slot per code. For example,
            // three 1-bit codes give room 2 - 3 = -1 and reject the table. Leftover room is
            // allowed, and its entries stay 0.
            room = room * 2 - counts[length];
            if (room < 0) damaged();
        }
        std::array<std::uint32_t, maxCodeLength + 2> nextCode{};
        for (int length = 1; length <= maxCodeLength; ++length)
            nextCode[length + 1] = (nextCode[length] + static_cast<std::uint32_t>(counts[length])) << 1;
        const std::size_t tableSize = std::size_t(1) << m_bits;
        m_entries.assign(tableSize, 0);
        m_mask = tableSize - 1;
        for (int symbol = 0; symbol < symbolCount; ++symbol) {
            const int length = lengths[symbol];
            if (length == 0) continue;
            const std::uint32_t code = nextCode[length]++;
            std::uint32_t reversed = 0;
            // Codes are stored most significant bit first while BitReader yields the least
            // significant bit first, so each code is reversed before it serves as an index.
            for (int bit = 0; bit < length; ++bit) reversed |= ((code >> bit) & 1u) << (length - 1 - bit);
            // Symbols reach at most 287 and lengths 15, so the entry fits 16 bits; a real entry is
            // never 0 because its length is at least 1.
            const auto entry = static_cast<std::uint16_t>(symbol << 4 | length);
            // A code shorter than m_bits owns every index whose low bits match it: with m_bits 3,
            // a 2-bit reversed code 2 fills indexes 2 and 6.
            for (std::size_t index = reversed; index < tableSize; index += std::size_t(1) << length)
                m_entries[index] = entry;
        }
    }

    int decode(BitReader& bits) const {
        unsigned used = 0;
        const int symbol = decode(bits.peek(), used);
        bits.skip(used);
        return symbol;
    }
    // Decodes from the low bits of window shifted by used, then adds the code's length to used.
    int decode(std::uint64_t window, unsigned& used) const {
        const std::uint16_t entry = m_entries[static_cast<std::size_t>((window >> used) & m_mask)];
        // An index that no code covers, or a table not yet built, means damaged data.
        if (entry == 0) damaged();
        used += entry & 15u;
        return entry >> 4;
    }

private:
    // One zero entry with mask 0 lets decode on an unbuilt table throw instead of indexing an
    // empty vector.
    std::vector<std::uint16_t> m_entries = std::vector<std::uint16_t>(1, 0);
    int m_bits = 0;
    std::size_t m_mask = 0;
};

struct BlockCodes {
    HuffmanTable literalLength;
    HuffmanTable distance;
};

const BlockCodes& fixedCodes() {
    static const BlockCodes codes = [] {
        BlockCodes fixed;
        std::array<std::uint8_t, literalLengthSymbols> lengths{};
        for (int symbol = 0; symbol < literalLengthSymbols; ++symbol)
            lengths[symbol] = symbol < 144 ? 8 : symbol < 256 ? 9 : symbol < 280 ? 7 : 8;
        fixed.literalLength.build(lengths.data(), literalLengthSymbols);
        std::array<std::uint8_t, distanceSymbols> distanceLengths{};
        // All 32 fixed distance codes are 5 bits; walkCompressedBlock rejects codes 30 and 31.
        distanceLengths.fill(5);
        fixed.distance.build(distanceLengths.data(), distanceSymbols);
        return fixed;
    }();
    return codes;
}

void readDynamicCodes(BitReader& bits, BlockCodes& codes) {
    // The header stores the three counts as offsets: 5 bits plus 257, 5 bits plus 1, and 4 bits
    // plus 4.
    const int literalCount = static_cast<int>(bits.take(5)) + 257;
    const int distanceCount = static_cast<int>(bits.take(5)) + 1;
    const int codeLengthCount = static_cast<int>(bits.take(4)) + 4;
    // The fields can reach 288 and 32, but only 286 and 30 fit the length array below.
    if (literalCount > 286 || distanceCount > 30) damaged();
    std::array<std::uint8_t, codeLengthOrder.size()> codeLengthLengths{};
    // Code-length lengths that the header leaves out stay 0, so those symbols get no code.
    for (int i = 0; i < codeLengthCount; ++i)
        codeLengthLengths[codeLengthOrder[i]] = static_cast<std::uint8_t>(bits.take(3));
    HuffmanTable codeLengthCode;
    codeLengthCode.build(codeLengthLengths.data(), static_cast<int>(codeLengthLengths.size()));

    // Literal/length and distance lengths form one sequence, so a repeat may run from one into the
    // other.
    std::array<std::uint8_t, 286 + 30> lengths{};
    const int total = literalCount + distanceCount;
    for (int filled = 0; filled < total;) {
        const int symbol = codeLengthCode.decode(bits);
        // Checked after each code, so zero bits read past the end are caught before they become
        // lengths.
        bits.requireWithinData();
        if (symbol < 16) {
            lengths[filled++] = static_cast<std::uint8_t>(symbol);
            continue;
        }
        std::uint8_t repeated = 0;
        int count = 0;
        // 16 repeats the previous length 3-6 times, 17 writes 3-10 zeros and 18 writes 11-138
        // zeros.
        if (symbol == 16) {
            if (filled == 0) damaged();
            repeated = lengths[filled - 1];
            count = 3 + static_cast<int>(bits.take(2));
        } else if (symbol == 17) {
            count = 3 + static_cast<int>(bits.take(3));
        } else {
            count = 11 + static_cast<int>(bits.take(7));
        }
        // A run may not overshoot the declared counts: with 2 lengths left, a count of 3 is
        // damaged.
        if (count > total - filled) damaged();
        for (int i = 0; i < count; ++i) lengths[filled++] = repeated;
    }
    if (lengths[endOfBlock] == 0) damaged();  // a block that could never end
    // Distance lengths start right after the literalCount literal/length lengths.
    codes.literalLength.build(lengths.data(), literalCount);
    codes.distance.build(lengths.data() + literalCount, distanceCount);
}

// Decodes the codes of one compressed block up to its end code; returns what it inflates to.
// Codes are decoded from one read of the stream for as long as it holds enough bits.
std::uint64_t walkCompressedBlock(BitReader& bits, const BlockCodes& codes, std::uint64_t inflatedBefore) {
    constexpr unsigned windowBits = 57;  // what BitReader::peek guarantees
    constexpr unsigned longestCode = maxCodeLength;
    constexpr unsigned longestMatchRest = 5 + maxCodeLength + 13;  // length bits, distance code and bits
    std::uint64_t inflated = inflatedBefore;
    std::uint64_t window = bits.peek();
    unsigned used = 0;
    // Moves the reader past the bits decoded so far, checks that they lay within the data and
    // reloads the window from there.
    auto refill = [&] {
        bits.skip(used);
        bits.requireWithinData();
        window = bits.peek();
        used = 0;
    };
    for (;;) {
        // Refilling once fewer than 15 unused bits remain keeps the next code whole: used 43
        // triggers a refill, while used 42 leaves exactly 15.
        if (used > windowBits - longestCode) refill();
        const int symbol = codes.literalLength.decode(window, used);
        if (symbol < endOfBlock) {
            // A literal inflates to one byte and carries no extra bits.
            ++inflated;
            continue;
        }
        if (symbol == endOfBlock) {
            // The refill leaves the reader just past the end code, which walkDeflateStream then
            // records as the stream's end.
            refill();
            return inflated - inflatedBefore;
        }
        // A match still needs up to 33 bits, so the window is refilled when fewer remain.
        if (used > windowBits - longestMatchRest) refill();
        const int lengthCode = symbol - 257;
        // Symbols 286 and 287, which the fixed code can yield, have no length.
        if (lengthCode >= static_cast<int>(lengthBase.size())) damaged();
        const unsigned lengthBits = lengthExtraBits[lengthCode];
        const auto length =
            lengthBase[lengthCode] + static_cast<std::uint32_t>((window >> used) & ((1u << lengthBits) - 1));
        used += lengthBits;
        const int distanceCode = codes.distance.decode(window, used);
        if (distanceCode >= static_cast<int>(distanceBase.size())) damaged();
        const unsigned distanceBits = distanceExtraBits[distanceCode];
        const auto distance =
            distanceBase[distanceCode] + static_cast<std::uint32_t>((window >> used) & ((1u << distanceBits) - 1));
        used += distanceBits;
        if (distance > inflated) damaged();  // reaches back before the stream began
        // Only the size is counted; the copy itself is never performed.
        inflated += length;
    }
}

}  // namespace

DeflateStreamLayout walkDeflateStream(const unsigned char* data, std::size_t size) {
    BitReader bits(data, size);
    // Reused by every dynamic block, and each such block rebuilds both tables.
    BlockCodes dynamicCodes;
    DeflateStreamLayout layout;
    for (bool final = false; !final;) {
        // Taken before the header is read, so for the final block it points at the final flag.
        const std::uint64_t headerBit = bits.position();
        final = bits.take(1) != 0;
        const std::uint32_t type = bits.take(2);
        if (type == 0) {
            // A stored block's length pair starts at the next byte boundary; the skipped bits are
            // not checked.
            bits.alignToByte();
            const std::uint32_t length = bits.take(16);
            const std::uint32_t complement = bits.take(16);
            bits.requireWithinData();
            // The second field must be the ones' complement of the length: a length of 5 needs
            // 0xFFFA.
            if ((length ^ 0xFFFFu) != complement) damaged();
            bits.skip(std::uint64_t(length) * 8);
            bits.requireWithinData();
            layout.inflatedSize += length;
        } else if (type == 1) {
            // The bytes inflated so far are passed in, so matches may reach back into earlier
            // blocks.
            layout.inflatedSize += walkCompressedBlock(bits, fixedCodes(), layout.inflatedSize);
        } else if (type == 2) {
            readDynamicCodes(bits, dynamicCodes);
            layout.inflatedSize += walkCompressedBlock(bits, dynamicCodes, layout.inflatedSize);
        } else {
            damaged();
        }
        // Only the final block's header position is kept, and the loop ends after that block.
        if (final) layout.finalHeaderBit = headerBit;
    }
    // Any padding bits after the final block's end code lie beyond endBit.
    layout.endBit = bits.position();
    return layout;
}

std::size_t continueDeflateStream(unsigned char* stream, std::size_t size, const DeflateStreamLayout& layout) {
    // A layout that walkDeflateStream produced from these same bytes passes this check.
    if (layout.endBit > std::uint64_t(size) * 8 || layout.finalHeaderBit >= layout.endBit)
        throw CZipException(CZipException::internalError);
    // Clears the final flag, bit finalHeaderBit & 7 of its byte, so that decoders expect another
    // block.
    stream[layout.finalHeaderBit >> 3] &= static_cast<unsigned char>(~(1u << (layout.finalHeaderBit & 7)));
    // Keep the final block's bits and clear the rest of its last byte: the empty block's
    // header (not final, stored) is three zero bits, and zero bits pad it to a byte.
    std::size_t end = static_cast<std::size_t>(layout.endBit >> 3);
    const unsigned usedBits = static_cast<unsigned>(layout.endBit & 7);
    // With 1 to 5 bits used, the zero header bits and the padding fit in the masked byte: endBit
    // 83 keeps bits 0-2 of byte 10, and the length words go at byte 11.
    if (usedBits > 0) {
        stream[end] &= static_cast<unsigned char>((1u << usedBits) - 1);
        ++end;
    }
    // With 6 or 7 bits used the header spills into a new byte, and with none used it starts one:
    // endBit 86 adds a zero byte 11, and the length words go at byte 12.
    if (usedBits == 0 || usedBits > 5) stream[end++] = 0;  // no room left for the three header bits
    // Length 0 followed by its complement 0xFFFF, least significant byte first.
    const unsigned char emptyStoredLength[] = {0x00, 0x00, 0xFF, 0xFF};
    std::memcpy(stream + end, emptyStoredLength, sizeof emptyStoredLength);
    // The result is at most five bytes past the old size: when endBit equals size * 8, one zero
    // byte and four length bytes are added.
    return end + sizeof emptyStoredLength;
}

}  // namespace quire::zip
