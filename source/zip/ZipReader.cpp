/*
 * Reads the entries of a CZipArchive opened from a path or from a caller's buffer, and delivers
 * each entry into a string, a byte vector, a detached buffer, a callback or a file. Each in-memory
 * route first calls checkedMemorySize, which throws on an unknown or oversized declared size
 * before any memory is set aside. It then reserves initialCapacity bytes and lets extractFile
 * write into a sink. The sinks are CZipAbstractFile adapters that accept only sequential writes: a
 * seek to anywhere but the current end throws. Allocation failures caught during extraction become
 * a ZipError with one fixed message.
 */
#include "ZipReader.h"

#include "ZipError.h"
#include "ZipException.h"
#include "ZipLimits.h"
#include "ZipNameCodec.h"
#include "common/text_codec.h"

#include <cerrno>
#include <filesystem>
#include <new>
#include <stdexcept>
#include <unistd.h>

namespace quire::zip {

namespace {

constexpr const char* incorrectSizeMessage = "incorrect file size in archive";
constexpr const char* allocationFailureMessage = "Zip Memory Allocation Failure";

// Deletes the file and ignores any error, since it runs while another exception is already leaving
// the function.
void removeQuietly(const std::string& path) noexcept {
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
}

// Collects an entry at the end of a string or byte vector.
template <class Container>
class AppendingSink final : public CZipAbstractFile {
public:
    // Holds only a reference, so the container must outlive the sink; in extractInto both are
    // locals of one call.
    explicit AppendingSink(Container& target) : m_target(target) {}
    std::size_t read(void*, std::size_t) override { return 0; }
    void write(const void* data, std::size_t size) override {
        const auto* bytes = static_cast<const typename Container::value_type*>(data);
        m_target.insert(m_target.end(), bytes, bytes + size);
    }
    // The extractor may only seek to where it already is; any other position throws internalError,
    // because appended data is never rewound or skipped.
    void seek(std::uint64_t position) override {
        if (position != m_target.size()) throw CZipException(CZipException::internalError);
    }
    std::uint64_t position() const override { return m_target.size(); }
    std::uint64_t length() const override { return m_target.size(); }
    // May shrink the container or grow it; growth fills with zero values.
    void setLength(std::uint64_t length) override { m_target.resize(static_cast<std::size_t>(length)); }
    void close() override {}
    bool isClosed() const override { return false; }

private:
    Container& m_target;
};

// Hands each inflated piece on as it comes.
class PieceSink final : public CZipAbstractFile {
public:
    // Keeps a reference to the caller's callback, which lives for the whole extractInPieces call
    // that owns this sink.
    explicit PieceSink(const std::function<void(const char*, std::size_t)>& consume) : m_consume(consume) {}
    std::size_t read(void*, std::size_t) override { return 0; }
    void write(const void* data, std::size_t size) override {
        m_consume(static_cast<const char*>(data), size);
        // Counts the bytes handed on, so position and length both report the total delivered so
        // far.
        m_position += size;
    }
    void seek(std::uint64_t position) override {
        if (position != m_position) throw CZipException(CZipException::internalError);
    }
    std::uint64_t position() const override { return m_position; }
    std::uint64_t length() const override { return m_position; }
    // Bytes already passed on cannot be taken back or padded, so only the current length is
    // accepted.
    void setLength(std::uint64_t length) override {
        if (length != m_position) throw CZipException(CZipException::internalError);
    }
    void close() override {}
    bool isClosed() const override { return false; }

private:
    const std::function<void(const char*, std::size_t)>& m_consume;
    std::uint64_t m_position = 0;
};

// How much memory to set aside before extracting: the declared size, but
// never more than the compressed data could expand to with deflate, so that
// a false size (bzip2 has no such bound) costs memory only as data arrives.
std::size_t initialCapacity(const CZipFileHeader& header, std::size_t declared) {
    const std::uint64_t compressed = header.compressedSize;
    // Guards the product below: if compressed * maxDeflateRatio + deflateRatioAllowance would
    // exceed UINT64_MAX, no bound can be computed and the declared size is used.
    if (compressed > (UINT64_MAX - deflateRatioAllowance) / maxDeflateRatio) return declared;
    const std::uint64_t plausible = compressed * maxDeflateRatio + deflateRatioAllowance;
    // With compressed size c the bound is c * maxDeflateRatio + deflateRatioAllowance; the smaller
    // of that and the declared size is reserved. The cast cannot truncate, because plausible is
    // below declared, which is already a size_t.
    return plausible < declared ? static_cast<std::size_t>(plausible) : declared;
}

}  // namespace

void ZipReader::open(const std::string& path) {
    // Closing first lets one reader be reopened, and drops any previous archive or attached buffer
    // before the new one is read.
    close();
    m_archive.open(path, CZipArchive::openReadOnly);
}

void ZipReader::open(const void* data, std::size_t size) {
    close();
    // The memory file must hold the buffer before the archive opens it, because open reads through
    // m_memFile.
    m_memFile.attachReadOnly(data, size);
    m_archive.open(m_memFile, CZipArchive::openReadOnly);
}

void ZipReader::close() noexcept {
    // The archive is let go before the memory file is detached, so it never refers to a dropped
    // buffer.
    m_archive.abandon();
    m_memFile.attachReadOnly(nullptr, 0);  // drops the caller's buffer without freeing it
}

std::string ZipReader::entryNameUtf8(std::size_t index) const { return toUtf8(entryName(index)); }

std::size_t ZipReader::find(const std::wstring& name, bool caseSensitive) const {
    return m_archive.findFile(name, caseSensitive);
}

std::size_t ZipReader::find(const std::string& utf8Name, bool caseSensitive) const {
    // The UTF-8 name is widened first, so both overloads compare against the same wide entry
    // names.
    return m_archive.findFile(fromUtf8(utf8Name), caseSensitive);
}

std::size_t ZipReader::checkedMemorySize(std::size_t index) const {
    const std::uint64_t size = m_archive.getFileInfo(index).uncompressedSize;
    // A saturated 32-bit size without its Zip64 value is no size at all.
    if (size == CZipFileHeader::max32) throw ZipError(incorrectSizeMessage);
    // The SIZE_MAX test matters where size_t is 32 bits: a size that passes m_maxEntrySize but
    // does not fit in size_t is refused instead of being truncated by the cast below.
    if (size > m_maxEntrySize || size > SIZE_MAX) throw CZipException(CZipException::tooBigSize);
    return static_cast<std::size_t>(size);
}

template <class Container>
Container ZipReader::extractInto(std::size_t index) {
    // Checked before anything is reserved, so a bad size throws with nothing allocated.
    const std::size_t size = checkedMemorySize(index);
    Container out;
    try {
        // The reservation is only a first guess; AppendingSink grows the container as inflated
        // data arrives.
        out.reserve(initialCapacity(m_archive.getFileInfo(index), size));
        AppendingSink<Container> sink(out);
        m_archive.extractFile(index, sink, defaultTransferBufferSize);
    } catch (const std::bad_alloc&) {
        throw ZipError(allocationFailureMessage);
    } catch (const std::length_error&) {
        throw ZipError(allocationFailureMessage);
    }
    return out;
}

std::string ZipReader::extract(std::size_t index) { return extractInto<std::string>(index); }

std::vector<unsigned char> ZipReader::extractBytes(std::size_t index) {
    return extractInto<std::vector<unsigned char>>(index);
}

ZipBuffer ZipReader::extractBuffer(std::size_t index) {
    const std::size_t size = checkedMemorySize(index);
    CZipMemFile sink;
    try {
        sink.reserve(initialCapacity(m_archive.getFileInfo(index), size));
        m_archive.extractFile(index, sink, defaultTransferBufferSize);
    } catch (const std::bad_alloc&) {
        throw ZipError(allocationFailureMessage);
    } catch (const CZipException& error) {
        // Of the CZipExceptions, only one carrying ENOMEM is mapped to the allocation message; any
        // other code is rethrown unchanged.
        if (error.code() == ENOMEM) throw ZipError(allocationFailureMessage);
        throw;
    }
    // detach passes the extracted bytes to the returned ZipBuffer, which the caller takes over.
    return sink.detach();
}

void ZipReader::extractInPieces(std::size_t index, const std::function<void(const char*, std::size_t)>& consume) {
    // The result is discarded; only the throw on an unknown or oversized size matters here.
    checkedMemorySize(index);  // the same bound as for an entry held whole
    PieceSink sink(consume);
    try {
        m_archive.extractFile(index, sink, defaultTransferBufferSize);
    } catch (const std::bad_alloc&) {
        throw ZipError(allocationFailureMessage);
    }
}

void ZipReader::extractToFile(std::size_t index, const std::string& path) {
    m_archive.extractFile(index, path, defaultTransferBufferSize);
}

std::string ZipReader::extractToTempFile(std::size_t index) {
    // The entry is looked up before any file is made, so a failing lookup leaves no temporary file
    // behind.
    m_archive.getFileInfo(index);
    std::error_code error;
    std::filesystem::path directory = std::filesystem::temp_directory_path(error);
    if (error) directory = "/tmp";
    // mkstemp replaces the six X characters in place, so path ends up naming the file it created.
    std::string path = (directory / "quire-zip-XXXXXX").string();
    const int descriptor = ::mkstemp(path.data());
    if (descriptor < 0) throw CZipException(CZipException::fromErrno(errno), path);
    ::close(descriptor);
    try {
        extractToFile(index, path);
    } catch (...) {
        removeQuietly(path);
        throw;
    }
    return path;
}

}  // namespace quire::zip
