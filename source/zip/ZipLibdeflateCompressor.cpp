#include "ZipLibdeflateCompressor.h"

#include "ZipDeflateJoin.h"
#include "ZipException.h"
#include "ZipLimits.h"

#include <libdeflate.h>

#include <algorithm>
#include <cstring>
#include <exception>
#include <new>
#include <system_error>

namespace quire::zip {

namespace {

// One compressor per thread, kept between entries: allocating one costs more than deflating
// the small parts of a package.
class ThreadCompressor {
public:
    ~ThreadCompressor() { libdeflate_free_compressor(m_compressor); }

    libdeflate_compressor* forLevel(int level) {
        if (m_compressor && m_level == level) return m_compressor;
        libdeflate_free_compressor(m_compressor);
        m_compressor = libdeflate_alloc_compressor(level);
        if (!m_compressor) throw CZipException(CZipException::zlibMemError);
        m_level = level;
        return m_compressor;
    }

private:
    libdeflate_compressor* m_compressor = nullptr;
    int m_level = -1;
};

thread_local ThreadCompressor threadCompressor;

}  // namespace

struct CZipLibdeflateCompressor::Piece {
    std::vector<unsigned char> input;
    std::vector<unsigned char> output;
    std::size_t drained = 0;
    bool final = false;
    // Guarded by the mutex: a piece is claimed by one thread, which marks it done.
    bool claimed = false;
    bool done = false;
    std::exception_ptr error;
};

namespace {

void libdeflatePiece(const std::vector<unsigned char>& input, std::vector<unsigned char>& output, int level) {
    libdeflate_compressor* compressor = threadCompressor.forLevel(level);
    // Room for the continuation too, so that adding it never moves the stream.
    output.resize(libdeflate_deflate_compress_bound(compressor, input.size()) + deflateContinuationSize);
    const std::size_t size =
        libdeflate_deflate_compress(compressor, input.data(), input.size(), output.data(), output.size());
    if (size == 0) throw CZipException(CZipException::internalError);
    output.resize(size);
}

// Compresses a piece into one stream; every piece but the last is left open for the next.
void deflatePiece(CZipLibdeflateCompressor::PieceCompressor compressPiece, std::vector<unsigned char>& input,
                  std::vector<unsigned char>& output, bool final, int level) {
    compressPiece(input, output, level);
    if (!final) {
        const std::size_t size = output.size();
        const DeflateStreamLayout layout = walkDeflateStream(output.data(), size);
        // The walk decodes every code: a stream that does not give back its piece is not ours.
        if (layout.inflatedSize != input.size()) throw CZipException(CZipException::internalError);
        output.resize(size + deflateContinuationSize);
        output.resize(continueDeflateStream(output.data(), size, layout));
    }
    std::vector<unsigned char>().swap(input);
}

}  // namespace

int CZipLibdeflateCompressor::libdeflateLevel(int zlibLevel) {
    if (zlibLevel < 0 || zlibLevel > 9 || zlibLevel == 5) return 4;
    return zlibLevel;
}

CZipLibdeflateCompressor::CZipLibdeflateCompressor() : m_compressPiece(libdeflatePiece) {}

CZipLibdeflateCompressor::CZipLibdeflateCompressor(PieceCompressor compressPiece) : m_compressPiece(compressPiece) {}

CZipLibdeflateCompressor::~CZipLibdeflateCompressor() { reset(); }

void CZipLibdeflateCompressor::reset() noexcept {
    if (m_worker.joinable()) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stopping = true;
        }
        m_changed.notify_all();
        m_worker.join();  // after the piece it is deflating, if any
    }
    m_stopping = false;
    m_pieces.clear();
    std::vector<unsigned char>().swap(m_filling);
    m_compressing = false;
    m_finalSubmitted = false;
}

void CZipLibdeflateCompressor::beginCompression(int level) {
    reset();
    m_level = libdeflateLevel(level);
    m_compressing = true;
}

CZipCompressor::Progress CZipLibdeflateCompressor::compress(const unsigned char* input, std::size_t inputSize,
                                                            unsigned char* output, std::size_t outputSize,
                                                            bool lastInput) {
    if (!m_compressing || (m_finalSubmitted && inputSize > 0)) throw CZipException(CZipException::zlibStreamError);
    Progress progress;
    for (;;) {
        progress.produced += drain(output + progress.produced, outputSize - progress.produced);
        const bool outputFull = progress.produced == outputSize;
        const bool allTaken = progress.consumed == inputSize;
        const bool final = lastInput && allTaken;
        if (!m_finalSubmitted && (m_filling.size() == deflatePieceSize || final)) {
            if (m_pieces.size() < maxPiecesInFlight) submit(final);
            else if (outputFull) break;  // the oldest piece needs room the caller has to make first
            else waitForOldest();
            continue;
        }
        if (!allTaken) {
            const std::size_t take = std::min(inputSize - progress.consumed, deflatePieceSize - m_filling.size());
            appendInput(input + progress.consumed, take);
            progress.consumed += take;
            continue;
        }
        if (!lastInput || outputFull) break;
        if (m_pieces.empty()) {
            progress.finished = true;
            reset();
            break;
        }
        waitForOldest();
    }
    return progress;
}

void CZipLibdeflateCompressor::appendInput(const unsigned char* input, std::size_t size) {
    // Grown as data comes: most entries of a package are far smaller than a piece.
    const std::size_t needed = m_filling.size() + size;
    if (needed > m_filling.capacity())
        m_filling.reserve(std::min(deflatePieceSize, std::max(needed, 2 * m_filling.capacity())));
    m_filling.insert(m_filling.end(), input, input + size);
}

void CZipLibdeflateCompressor::submit(bool final) {
    auto piece = std::make_unique<Piece>();
    piece->input.swap(m_filling);
    piece->final = final;
    m_finalSubmitted = final;
    if (final && m_pieces.empty()) {
        // The whole entry fits in one piece: no thread is worth starting for it.
        deflatePiece(m_compressPiece, piece->input, piece->output, true, m_level);
        piece->claimed = piece->done = true;
        std::lock_guard<std::mutex> lock(m_mutex);
        m_pieces.push_back(std::move(piece));
        return;
    }
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_pieces.push_back(std::move(piece));
    }
    if (!m_worker.joinable()) {
        try {
            m_worker = std::thread(&CZipLibdeflateCompressor::workerLoop, this);
        } catch (const std::system_error&) {
            // No thread to be had: the caller deflates every piece itself as it waits for them.
        }
    }
    m_changed.notify_all();
}

std::size_t CZipLibdeflateCompressor::drain(unsigned char* output, std::size_t size) {
    std::size_t produced = 0;
    while (produced < size && !m_pieces.empty()) {
        Piece& front = *m_pieces.front();
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (!front.done) break;
        }
        // A done piece is no longer touched by the worker.
        if (front.error) std::rethrow_exception(front.error);
        const std::size_t chunk = std::min(size - produced, front.output.size() - front.drained);
        std::memcpy(output + produced, front.output.data() + front.drained, chunk);
        front.drained += chunk;
        produced += chunk;
        if (front.drained == front.output.size()) {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_pieces.pop_front();
        }
    }
    return produced;
}

CZipLibdeflateCompressor::Piece* CZipLibdeflateCompressor::firstUnstarted() {
    for (const std::unique_ptr<Piece>& piece : m_pieces)
        if (!piece->claimed) return piece.get();
    return nullptr;
}

// Deflates a piece claimed under the lock; the lock is not held meanwhile.
void CZipLibdeflateCompressor::deflateClaimed(Piece& piece) {
    try {
        deflatePiece(m_compressPiece, piece.input, piece.output, piece.final, m_level);
    } catch (...) {
        piece.error = std::current_exception();
    }
}

// Rather than wait idle, the caller deflates pieces the worker has not reached.
void CZipLibdeflateCompressor::waitForOldest() {
    std::unique_lock<std::mutex> lock(m_mutex);
    Piece& oldest = *m_pieces.front();
    while (!oldest.done) {
        if (Piece* piece = firstUnstarted()) deflateOutsideLock(lock, *piece);
        else m_changed.wait(lock);
    }
}

// Claims the piece, deflates it with the lock released, and tells the waiting side it is done.
void CZipLibdeflateCompressor::deflateOutsideLock(std::unique_lock<std::mutex>& lock, Piece& piece) {
    piece.claimed = true;
    lock.unlock();
    deflateClaimed(piece);
    lock.lock();
    piece.done = true;
    m_changed.notify_all();
}

void CZipLibdeflateCompressor::workerLoop() {
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        Piece* piece = nullptr;
        m_changed.wait(lock, [&] { return m_stopping || (piece = firstUnstarted()) != nullptr; });
        if (m_stopping) return;
        deflateOutsideLock(lock, *piece);
    }
}

}  // namespace quire::zip
