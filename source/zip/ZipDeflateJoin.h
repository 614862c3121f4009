// Joining raw deflate streams compressed one piece at a time into a single stream: every piece
// but the last loses its final-block flag and ends with an empty stored block, which leaves the
// next piece starting on a byte boundary, as a zlib sync flush does.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace quire::zip {

struct DeflateStreamLayout {
    std::uint64_t finalHeaderBit = 0;  // the final block's first header bit, its final flag
    std::uint64_t endBit = 0;          // the bit after the final block's end code
    std::uint64_t inflatedSize = 0;    // what the stream inflates to
};

// Walks the blocks of a complete raw deflate stream, decoding its codes but producing no data.
// Throws CZipException for a stream that is damaged or ends early.
DeflateStreamLayout walkDeflateStream(const unsigned char* data, std::size_t size);

// Bytes continueDeflateStream may add past the end of the stream.
constexpr std::size_t deflateContinuationSize = 5;

// Makes the complete stream in stream[0, size) one that continues: clears its final flag, drops
// the bits after the final block and appends an empty stored block. Returns the new size; the
// buffer must hold deflateContinuationSize bytes more than the stream.
std::size_t continueDeflateStream(unsigned char* stream, std::size_t size, const DeflateStreamLayout& layout);

}  // namespace quire::zip
