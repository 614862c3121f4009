// The piece-by-piece deflater on its own, with its pieces compressed by zlib (so that the joining,
// queueing and draining are checked apart from libdeflate) or by a compressor that fails on a
// marked piece: the failure must reach the caller whichever thread met it, and a deflater dropped
// with pieces in flight must stop without them. Built with QUIRE_FAST_DEFLATE only.
#if QUIRE_ZIP_LIBDEFLATE

#include "ZipLibdeflateCompressor.h"
#include "ZipLimits.h"
#include "ZipTestSupport.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

using namespace ziptest;
using quire::zip::CZipLibdeflateCompressor;
using quire::zip::deflatePieceSize;

namespace {

using Bytes = std::vector<unsigned char>;
constexpr char refusedMarker = '!';

void zlibPiece(const Bytes& input, Bytes& output, int level) {
    z_stream stream{};
    if (deflateInit2(&stream, std::min(level, 9), Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("deflateInit2 failed");
    output.resize(deflateBound(&stream, input.size()));
    stream.next_in = const_cast<Bytef*>(input.data());
    stream.avail_in = static_cast<uInt>(input.size());
    stream.next_out = output.data();
    stream.avail_out = static_cast<uInt>(output.size());
    const int result = deflate(&stream, Z_FINISH);
    output.resize(stream.total_out);
    deflateEnd(&stream);
    if (result != Z_STREAM_END) throw std::runtime_error("zlib deflate failed");
}

void refusingPiece(const Bytes& input, Bytes& output, int level) {
    if (!input.empty() && input[0] == refusedMarker) throw std::runtime_error("piece refused");
    zlibPiece(input, output, level);
}

// Feeds data in writes of writeSize through output buffers of outputSize, as the archive does.
Bytes deflateAll(CZipLibdeflateCompressor& codec, const std::string& data, std::size_t writeSize,
                 std::size_t outputSize) {
    codec.beginCompression(5);
    Bytes joined;
    Bytes buffer(outputSize);
    const auto* input = reinterpret_cast<const unsigned char*>(data.data());
    for (std::size_t offset = 0; offset < data.size();) {
        const std::size_t size = std::min(writeSize, data.size() - offset);
        for (std::size_t consumed = 0; consumed < size;) {
            const auto step =
                codec.compress(input + offset + consumed, size - consumed, buffer.data(), buffer.size(), false);
            EXPECT_TRUE(step.consumed > 0 || step.produced > 0) << "a call that did nothing";
            consumed += step.consumed;
            joined.insert(joined.end(), buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(step.produced));
        }
        offset += size;
    }
    for (bool finished = false; !finished;) {
        const auto step = codec.compress(nullptr, 0, buffer.data(), buffer.size(), true);
        joined.insert(joined.end(), buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(step.produced));
        finished = step.finished;
    }
    return joined;
}

std::string zlibInflate(const Bytes& stream, std::size_t expectedSize) {
    std::string problem;
    std::string out = ziptest::inflateWithZlib(stream, expectedSize, problem);
    EXPECT_EQ(problem, "");
    return out;
}

// Pieces of text, the one at index refused starting with the marker.
std::string piecesWithRefused(std::size_t pieces, std::size_t refused) {
    std::string data = sampleText(51, pieces * deflatePieceSize);
    std::replace(data.begin(), data.end(), refusedMarker, '?');
    data[refused * deflatePieceSize] = refusedMarker;
    return data;
}

}  // namespace

TEST(ZipLibdeflateCompressor, JoinsPiecesWhateverTheWriteAndOutputSizes) {
    struct Case {
        const char* name;
        std::size_t size;
        std::size_t writeSize;
        std::size_t outputSize;
    };
    const Case cases[] = {
        {"empty", 0, 1, 1},
        {"one byte into one-byte output", 1, 1, 1},
        {"one piece in one write", deflatePieceSize, deflatePieceSize, 0x10000},
        {"a piece and a byte into small output", deflatePieceSize + 1, 0x10000, 7},
        {"many pieces in odd writes", 5 * deflatePieceSize + 3, 99991, 0x10000},
        {"many pieces into one-byte output", 4 * deflatePieceSize, 0x10000, 1},
        {"many pieces in one write", 6 * deflatePieceSize - 1, 6 * deflatePieceSize, 4096},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string data = sampleText(61, c.size);
        CZipLibdeflateCompressor codec(zlibPiece);
        EXPECT_TRUE(zlibInflate(deflateAll(codec, data, c.writeSize, c.outputSize), data.size()) == data);
    }
}

TEST(ZipLibdeflateCompressor, ThePieceCompressorsFailureReachesTheCaller) {
    // The first piece, one the worker or the caller may take, and the final piece.
    for (std::size_t refused : {0u, 2u, 5u}) {
        SCOPED_TRACE(refused);
        const std::string data = piecesWithRefused(6, refused);
        CZipLibdeflateCompressor codec(refusingPiece);
        try {
            deflateAll(codec, data, 0x10000, 0x10000);
            ADD_FAILURE() << "the refused piece went unnoticed";
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), "piece refused");
        }
    }
}

TEST(ZipLibdeflateCompressor, DroppedWithPiecesInFlightItStops) {
    const std::string data = sampleText(71, 3 * deflatePieceSize + 5);
    const auto* input = reinterpret_cast<const unsigned char*>(data.data());
    Bytes buffer(0x10000);
    for (std::size_t outputSize : {std::size_t(1), buffer.size()}) {
        CZipLibdeflateCompressor codec(zlibPiece);
        codec.beginCompression(-1);
        std::size_t consumed = 0;
        while (consumed < data.size())
            consumed +=
                codec.compress(input + consumed, data.size() - consumed, buffer.data(), outputSize, false).consumed;
        // Restarting drops the unfinished stream the same way.
        codec.beginCompression(-1);
        const std::string small = "<c/>";
        EXPECT_TRUE(zlibInflate(deflateAll(codec, small, 4, 64), small.size()) == small);
    }
}

#endif
