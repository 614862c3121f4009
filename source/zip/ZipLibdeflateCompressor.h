// CZipLibdeflateCompressor: deflate (method 8) for writing through libdeflate, about twice as
// fast as zlib at the same size. libdeflate compresses whole buffers only, so an entry is cut into
// pieces of deflatePieceSize bytes, each compressed on its own and joined into one stream
// (ZipDeflateJoin.h). Once an entry outgrows one piece, a second thread compresses pieces while
// the caller fills the next; at most maxPiecesInFlight pieces wait to be written, so memory stays
// bounded however large the entry. Reading goes through zlib.
#pragma once

#include "ZipCompressor.h"
#include "ZipDeflateCompressor.h"

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace quire::zip {

class CZipLibdeflateCompressor final : public CZipCompressor {
public:
    static constexpr std::size_t maxPiecesInFlight = 3;
    // Compresses a whole piece into one complete raw deflate stream, resizing output to fit.
    using PieceCompressor = void (*)(const std::vector<unsigned char>& input, std::vector<unsigned char>& output,
                                     int level);

    // Compresses pieces with libdeflate.
    CZipLibdeflateCompressor();
    explicit CZipLibdeflateCompressor(PieceCompressor compressPiece);
    ~CZipLibdeflateCompressor() override;

    // level: zlib's scale (-1 for the default, 0 to 9), mapped by libdeflateLevel.
    void beginCompression(int level) override;
    Progress compress(const unsigned char* input, std::size_t inputSize, unsigned char* output, std::size_t outputSize,
                      bool lastInput) override;
    void beginDecompression() override { m_inflater.beginDecompression(); }
    Progress decompress(const unsigned char* input, std::size_t inputSize, unsigned char* output,
                        std::size_t outputSize) override {
        return m_inflater.decompress(input, inputSize, output, outputSize);
    }
    int truncatedDataCode() const override { return m_inflater.truncatedDataCode(); }

    // The libdeflate level for a zlib level: the default and 5 take the fastest level whose
    // output stays within a few percent of zlib's default on spreadsheet XML.
    static int libdeflateLevel(int zlibLevel);

private:
    struct Piece;
    void reset() noexcept;
    void appendInput(const unsigned char* input, std::size_t size);
    void submit(bool final);
    std::size_t drain(unsigned char* output, std::size_t size);
    void waitForOldest();
    void workerLoop();
    Piece* firstUnstarted();
    void deflateClaimed(Piece& piece);
    void deflateOutsideLock(std::unique_lock<std::mutex>& lock, Piece& piece);

    CZipDeflateCompressor m_inflater;
    PieceCompressor m_compressPiece;
    int m_level = 0;
    bool m_compressing = false;
    bool m_finalSubmitted = false;
    std::vector<unsigned char> m_filling;
    // Submitted pieces in stream order; only the caller's thread adds and removes them.
    std::deque<std::unique_ptr<Piece>> m_pieces;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::thread m_worker;
    bool m_stopping = false;
};

}  // namespace quire::zip
