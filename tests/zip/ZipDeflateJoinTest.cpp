// Deflate streams compressed piece by piece and joined: each piece is walked to its final block,
// left open for the next, and the joined stream must inflate with zlib to the pieces together.
// The pieces come from zlib with every kind of block it writes, and from libdeflate when the build
// writes with it; damaged streams must be refused, not walked past their end.
#include "ZipDeflateJoin.h"
#include "ZipException.h"
#include "ZipTestSupport.h"

#include <gtest/gtest.h>
#include <zlib.h>

#if QUIRE_ZIP_LIBDEFLATE
#include <libdeflate.h>
#endif

#include <functional>
#include <string>
#include <vector>

using namespace ziptest;
using quire::zip::continueDeflateStream;
using quire::zip::CZipException;
using quire::zip::deflateContinuationSize;
using quire::zip::DeflateStreamLayout;
using quire::zip::walkDeflateStream;

namespace {

using Bytes = std::vector<unsigned char>;
using PieceDeflater = std::function<Bytes(const std::string&)>;

PieceDeflater zlibDeflater(int level, int strategy) {
    return [level, strategy](const std::string& piece) {
        z_stream stream{};
        EXPECT_EQ(deflateInit2(&stream, level, Z_DEFLATED, -MAX_WBITS, 8, strategy), Z_OK);
        Bytes out(deflateBound(&stream, piece.size()) + 16);
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(piece.data()));
        stream.avail_in = static_cast<uInt>(piece.size());
        stream.next_out = out.data();
        stream.avail_out = static_cast<uInt>(out.size());
        EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
        out.resize(stream.total_out);
        deflateEnd(&stream);
        return out;
    };
}

#if QUIRE_ZIP_LIBDEFLATE
PieceDeflater libdeflateDeflater(int level) {
    return [level](const std::string& piece) {
        libdeflate_compressor* compressor = libdeflate_alloc_compressor(level);
        Bytes out(libdeflate_deflate_compress_bound(compressor, piece.size()));
        out.resize(libdeflate_deflate_compress(compressor, piece.data(), piece.size(), out.data(), out.size()));
        libdeflate_free_compressor(compressor);
        EXPECT_FALSE(out.empty());
        return out;
    };
}
#endif

// Inflates a whole raw stream with zlib, which must end exactly at the end of the data.
std::string zlibInflate(const Bytes& stream, std::size_t expectedSize) {
    std::string problem;
    std::string out = ziptest::inflateWithZlib(stream, expectedSize, problem);
    EXPECT_EQ(problem, "");
    return out;
}

// Cuts data into pieces of the given sizes (the rest in a last piece), deflates and joins them.
Bytes joinPieces(const std::string& data, const std::vector<std::size_t>& pieceSizes, const PieceDeflater& deflater) {
    std::vector<std::string> pieces;
    std::size_t offset = 0;
    for (std::size_t size : pieceSizes) {
        pieces.push_back(data.substr(offset, size));
        offset += pieces.back().size();
    }
    pieces.push_back(data.substr(offset));

    Bytes joined;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        Bytes stream = deflater(pieces[i]);
        const DeflateStreamLayout layout = walkDeflateStream(stream.data(), stream.size());
        EXPECT_EQ(layout.inflatedSize, pieces[i].size());
        EXPECT_LT(layout.finalHeaderBit, layout.endBit);
        EXPECT_EQ((layout.endBit + 7) / 8, stream.size()) << "the final block ends in the last byte";
        if (i + 1 < pieces.size()) {
            stream.resize(stream.size() + deflateContinuationSize);
            stream.resize(continueDeflateStream(stream.data(), stream.size() - deflateContinuationSize, layout));
            // Left open, the stream walks on into the empty block and past the end.
            EXPECT_THROW(walkDeflateStream(stream.data(), stream.size()), CZipException);
        }
        joined.insert(joined.end(), stream.begin(), stream.end());
    }
    return joined;
}

struct DeflaterCase {
    std::string name;
    PieceDeflater deflater;
};

std::vector<DeflaterCase> deflaterCases() {
    std::vector<DeflaterCase> cases = {
        {"zlib stored", zlibDeflater(0, Z_DEFAULT_STRATEGY)},
        {"zlib 1", zlibDeflater(1, Z_DEFAULT_STRATEGY)},
        {"zlib 6", zlibDeflater(6, Z_DEFAULT_STRATEGY)},
        {"zlib 9", zlibDeflater(9, Z_DEFAULT_STRATEGY)},
        {"zlib fixed codes", zlibDeflater(6, Z_FIXED)},
        {"zlib Huffman only", zlibDeflater(6, Z_HUFFMAN_ONLY)},
        {"zlib runs", zlibDeflater(6, Z_RLE)},
    };
#if QUIRE_ZIP_LIBDEFLATE
    for (int level = 0; level <= 12; ++level)
        cases.push_back({"libdeflate " + std::to_string(level), libdeflateDeflater(level)});
#endif
    return cases;
}

struct DataCase {
    const char* name;
    std::string data;
    std::vector<std::size_t> pieceSizes;
};

std::vector<DataCase> dataCases() {
    const std::string text = sampleText(7, 300000);
    const std::string noise = randomBytes(8, 150000);
    std::string mixed = sampleText(9, 70000) + randomBytes(10, 70000) + std::string(70000, 'x');
    return {
        {"empty pieces", "", {0, 0}},
        {"one byte after an empty piece", "a", {0}},
        {"one byte before an empty piece", "a", {1}},
        {"text in one piece", text, {}},
        {"text in two pieces", text, {150000}},
        {"text in uneven pieces", text, {1, 65535, 65536, 100000}},
        {"noise in pieces", noise, {50000, 50000}},
        {"one repeated byte", std::string(200000, 'r'), {70000, 70000}},
        {"text, noise and runs", mixed, {69999, 70002, 3}},
    };
}

}  // namespace

TEST(ZipDeflateJoin, JoinedPiecesInflateWithZlibToTheWhole) {
    for (const DeflaterCase& deflater : deflaterCases()) {
        for (const DataCase& data : dataCases()) {
            SCOPED_TRACE(deflater.name + ", " + data.name);
            const Bytes joined = joinPieces(data.data, data.pieceSizes, deflater.deflater);
            EXPECT_TRUE(zlibInflate(joined, data.data.size()) == data.data);
            // Joined, the stream is again one complete stream with a single final block.
            EXPECT_EQ(walkDeflateStream(joined.data(), joined.size()).inflatedSize, data.data.size());
        }
    }
}

TEST(ZipDeflateJoin, EveryCutShortStreamIsRefused) {
    const std::string text = sampleText(21, 5000) + randomBytes(22, 300);
    for (const DeflaterCase& deflater : deflaterCases()) {
        SCOPED_TRACE(deflater.name);
        const Bytes stream = deflater.deflater(text);
        for (std::size_t size = 0; size < stream.size(); ++size)
            EXPECT_THROW(walkDeflateStream(stream.data(), size), CZipException) << "cut to " << size;
    }
}

TEST(ZipDeflateJoin, DamagedBlocksAreRefused) {
    struct Case {
        const char* name;
        Bytes stream;
    };
    const Case cases[] = {
        {"reserved block type", {0x07, 0x00}},
        {"stored length without its complement", {0x01, 0x05, 0x00, 0x00, 0x00, 'h', 'e', 'l', 'l', 'o'}},
        {"stored block longer than the data", {0x01, 0x05, 0x00, 0xFA, 0xFF, 'h', 'e'}},
        // Fixed codes: a match at distance 1 before any byte was written.
        {"distance before the start", {0x03, 0x02, 0x00}},
        // A dynamic block whose code-length code is all zero lengths.
        {"no code lengths", {0x05, 0x00, 0x00, 0x00, 0x00, 0x00}},
    };
    for (const Case& c : cases) {
        try {
            walkDeflateStream(c.stream.data(), c.stream.size());
            ADD_FAILURE() << c.name << " was walked";
        } catch (const CZipException& error) {
            EXPECT_FALSE(std::string(error.what()).empty()) << c.name;
        }
    }
}

TEST(ZipDeflateJoin, NoiseIsWalkedOrRefusedWithinItsBytes) {
    for (std::uint32_t seed = 1; seed <= 3000; ++seed) {
        const std::string noise = randomBytes(seed, 1 + seed % 700);
        const auto* data = reinterpret_cast<const unsigned char*>(noise.data());
        try {
            const DeflateStreamLayout layout = walkDeflateStream(data, noise.size());
            EXPECT_LE(layout.endBit, noise.size() * 8u) << "seed " << seed;
        } catch (const CZipException&) {
            // Refusing is the usual outcome.
        }
    }
}
