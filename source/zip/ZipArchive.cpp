/*
 * Reads and writes ZIP archives held in a CZipAbstractFile. In read-only mode, open loads the
 * central directory. extractFile then checks an entry's method, encryption and declared sizes,
 * seeks past its local header, and copies or decompresses the data while checking the CRC, the
 * real size and the inflation ratio as bytes arrive. In create mode, each entry is appended at the
 * end of the storage through an EntryWriter, either from a whole source (addNewFile) or piece by
 * piece (openNewFile, writeNewFile, closeNewFile); its local header is written first and patched
 * with the CRC and sizes afterwards, and close writes the central directory. A failed entry is
 * removed by cutting the storage back to where the entry began.
 */
#include "ZipArchive.h"

#include "ZipBytes.h"
#include "ZipCompressor.h"
#include "ZipError.h"
#include "ZipFile.h"
#include "ZipNameCodec.h"
#include "common/text_codec.h"

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>
#include <zlib.h>

namespace quire::zip {

namespace {

// Entries at least this close to 4 GiB get Zip64 local sizes up front, since
// deflate may grow incompressible data slightly past the 32-bit limit.
constexpr std::uint64_t zip64Margin = 0x1000000;

// zlib's crc32 takes a uInt length, so data is fed to it in pieces of at most 2^30 bytes; callers
// start from 0, which is zlib's initial CRC value.
std::uint32_t updateCrc(std::uint32_t crc, const unsigned char* data, std::size_t size) {
    while (size > 0) {
        const auto chunk = static_cast<uInt>(std::min<std::size_t>(size, 0x40000000));
        crc = static_cast<std::uint32_t>(crc32(crc, data, chunk));
        data += chunk;
        size -= chunk;
    }
    return crc;
}

void checkDeclaredSizes(const CZipFileHeader& header) {
    // Encrypted entries of every kind are rejected before any data is read, since no decryption
    // happens here.
    if (header.method == CZipFileHeader::winZipAes) throw CZipException(CZipException::aesNotEnabled);
    if (header.isEncrypted() || (header.flags() & CZipFileHeader::strongEncryption))
        throw CZipException(CZipException::badPassword);
    switch (header.method) {
        case CZipFileHeader::stored:
            // Stored data is copied unchanged, so its two sizes must match.
            if (header.compressedSize != header.uncompressedSize) throw CZipException(CZipException::badZipFile);
            break;
        case CZipFileHeader::deflated:
            // The first test keeps compressedSize * maxDeflateRatio + deflateRatioAllowance from
            // overflowing; above that bound the declared size is not checked here, and only the
            // limits in extractFile and decompressEntry apply.
            if (header.compressedSize <= (UINT64_MAX - deflateRatioAllowance) / maxDeflateRatio &&
                header.uncompressedSize > header.compressedSize * maxDeflateRatio + deflateRatioAllowance)
                throw CZipException(CZipException::tooBigSize);
            break;
        // bzip2 entries pass with no ratio check here.
        case CZipFileHeader::bzip2: break;
        default:
            // Methods without a codec here (deflate64, LZMA, ...) cannot be read.
            throw CZipException(CZipException::badZipFile);
    }
}

// Scratch space that data is read or inflated into before it is used: left uninitialised, and
// no larger than the entry needs, since most entries of a package are a few hundred bytes.
class TransferBuffer {
public:
    // The size is needed, clamped to [1, bufferSize]: with a 65536-byte buffer, a 300-byte entry
    // gets 300 bytes, an empty entry gets 1 byte and a 10 MB entry gets 65536.
    TransferBuffer(std::uint64_t needed, std::size_t bufferSize)
        : size_(static_cast<std::size_t>(std::max<std::uint64_t>(1, std::min<std::uint64_t>(needed, bufferSize)))),
          data_(new unsigned char[size_]) {}
    unsigned char* data() { return data_.get(); }
    std::size_t size() const { return size_; }

private:
    std::size_t size_;
    std::unique_ptr<unsigned char[]> data_;
};

}  // namespace

// Drops everything without writing a central directory, so an archive that was created but never
// closed is left without one.
CZipArchive::~CZipArchive() { abandon(); }

void CZipArchive::requireMode(OpenMode wanted) const {
    if (!m_storage || m_mode != wanted) throw CZipException(CZipException::internalError);
}

void CZipArchive::open(const std::string& path, OpenMode mode) {
    auto file = std::make_unique<CZipFile>(path, mode == create ? CZipFile::Mode::create : CZipFile::Mode::readOnly);
    open(*file, mode);
    // Ownership is taken only after open succeeds, because open begins with abandon(), which would
    // reset m_ownedStorage; if open throws, the file object is destroyed here.
    m_ownedStorage = std::move(file);
}

void CZipArchive::open(CZipAbstractFile& storage, OpenMode mode) {
    // Any previous archive is dropped first, and m_storage is set only after reading succeeds, so
    // a failed open leaves the object closed.
    abandon();
    if (mode != openReadOnly && mode != create) throw CZipException(EINVAL);
    if (mode == create) {
        // Create mode discards whatever the storage held.
        storage.setLength(0);
        storage.seek(0);
    } else {
        m_centralDir.read(storage);
    }
    // This overload only borrows the storage, which must outlive its use by the archive.
    m_storage = &storage;
    m_mode = mode;
}

void CZipArchive::close() {
    if (!m_storage) return;
    // A streamed entry that was never closed is cut off and left out of the directory.
    abandonNewFile();
    try {
        if (m_mode == create) {
            m_storage->seekToEnd();
            m_centralDir.write(*m_storage);
            m_storage->flush();
        }
        if (m_ownedStorage) m_ownedStorage->close();
    } catch (...) {
        // On any failure the archive is dropped completely, so the object ends up closed either
        // way.
        abandon();
        throw;
    }
    m_ownedStorage.reset();
    m_storage = nullptr;
    m_centralDir.clear();
}

void CZipArchive::abandon() noexcept {
    // The open entry refers to the storage, so it must go before the storage is destroyed.
    m_openEntry.reset();
    if (m_ownedStorage) {
        try {
            m_ownedStorage->close();
        } catch (...) {
            // Nothing more can be done for a storage being dropped.
        }
    }
    m_ownedStorage.reset();
    m_storage = nullptr;
    m_centralDir.clear();
}

std::size_t CZipArchive::findFile(const std::wstring& name, bool caseSensitive) const {
    return m_centralDir.find(name, caseSensitive);
}

std::uint64_t CZipArchive::seekToEntryData(const CZipFileHeader& header) {
    const std::uint64_t length = m_storage->length();
    // The central directory's offset is shifted by bytesBeforeZip to get a position in the
    // storage.
    const std::uint64_t start = m_centralDir.bytesBeforeZip() + header.localHeaderOffset;
    // The bounds are tested as length minus start so that the comparison itself cannot overflow.
    if (start > length || length - start < CZipFileHeader::localFixedSize)
        throw CZipException(CZipException::badZipFile, m_storage->filePath());
    unsigned char local[CZipFileHeader::localFixedSize];
    m_storage->seek(start);
    m_storage->readExactly(local, sizeof local, CZipException::badZipFile);
    ZipFieldReader fields(local, sizeof local);
    if (fields.u32() != CZipFileHeader::localSignature)
        throw CZipException(CZipException::badZipFile, m_storage->filePath());
    // Skips the fields between the signature and the name length. The sizes and CRC come from the
    // central directory's header, but the local name and extra lengths, which may differ from the
    // central copies, decide where the data starts.
    fields.skip(22);
    const std::uint16_t nameLength = fields.u16();
    const std::uint16_t extraLength = fields.u16();
    // Example: a local header at 1000 with a 12-byte name and no extra field puts the data at 1000
    // + localFixedSize + 12.
    const std::uint64_t dataStart = start + CZipFileHeader::localFixedSize + nameLength + extraLength;
    if (dataStart > length || length - dataStart < header.compressedSize)
        throw CZipException(CZipException::badZipFile, m_storage->filePath());
    m_storage->seek(dataStart);
    return dataStart;
}

std::uint64_t CZipArchive::inflateAllowance(const CZipFileHeader& header) const {
    // A ratio of 0 means no limit, and so does a compressed size large enough to overflow the
    // product.
    if (m_maxInflateRatio == 0 || header.compressedSize > UINT64_MAX / m_maxInflateRatio) return UINT64_MAX;
    // Small entries may pass the ratio up to inflateRatioExemptSize. With a ratio of 100, a
    // 50-byte entry is allowed 5000 bytes, or the exempt size if that is larger.
    return std::max(header.compressedSize * m_maxInflateRatio, inflateRatioExemptSize);
}

void CZipArchive::refuseInflation(const CZipFileHeader& header) const {
    // Always throws a ZipError, not a CZipException, with the entry name converted to UTF-8.
    throw ZipError("compression ratio limit exceeded: " + toUtf8(header.fileName()) + " inflates to more than " +
                   std::to_string(m_maxInflateRatio) + " times its compressed size");
}

void CZipArchive::extractFile(std::size_t index, CZipAbstractFile& destination, std::size_t bufferSize) {
    requireMode(openReadOnly);
    const CZipFileHeader& header = m_centralDir.at(index);
    // The method, encryption and size claims are checked before the storage is touched.
    checkDeclaredSizes(header);
    if (header.uncompressedSize > inflateAllowance(header)) refuseInflation(header);
    if (bufferSize == 0) bufferSize = defaultTransferBufferSize;
    seekToEntryData(header);
    // Data is written at the destination's current position. On failure, whatever was written
    // stays there, so the caller must discard the destination.
    if (header.method == CZipFileHeader::stored) copyStored(header, destination, bufferSize);
    else decompressEntry(header, destination, bufferSize);
}

void CZipArchive::extractFile(std::size_t index, const std::string& path, std::size_t bufferSize) {
    requireMode(openReadOnly);
    const CZipFileHeader& header = m_centralDir.at(index);
    checkDeclaredSizes(header);
    // Checked again here so that a refused entry never creates a file on disk.
    if (header.uncompressedSize > inflateAllowance(header)) refuseInflation(header);
    CZipFile file(path, CZipFile::Mode::create);
    try {
        extractFile(index, file, bufferSize);
        file.close();
    } catch (...) {
        // Only a file that we created is removed: a partial entry is no entry.
        file.abandon();
        // The error_code form of remove does not throw, so the original exception is the one
        // rethrown.
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
        throw;
    }
}

void CZipArchive::copyStored(const CZipFileHeader& header, CZipAbstractFile& destination, std::size_t bufferSize) {
    // checkDeclaredSizes has already made compressedSize equal to uncompressedSize.
    TransferBuffer buffer(header.compressedSize, bufferSize);
    std::uint32_t crc = 0;
    std::uint64_t remaining = header.compressedSize;
    while (remaining > 0) {
        const auto chunk = static_cast<std::size_t>(std::min<std::uint64_t>(remaining, buffer.size()));
        m_storage->readExactly(buffer.data(), chunk, CZipException::badZipFile);
        crc = updateCrc(crc, buffer.data(), chunk);
        destination.write(buffer.data(), chunk);
        remaining -= chunk;
    }
    // The CRC is checked only after every byte has been written, so a mismatch leaves the data in
    // the destination.
    if (crc != header.crc32) throw CZipException(CZipException::badCrc, m_storage->filePath());
}

void CZipArchive::decompressEntry(const CZipFileHeader& header, CZipAbstractFile& destination, std::size_t bufferSize) {
    // The codec is chosen by method; checkDeclaredSizes lets only deflated and bzip2 entries reach
    // this point.
    std::unique_ptr<CZipCompressor> codec = CZipCompressor::forMethod(header.method);
    if (!codec) throw CZipException(CZipException::badZipFile);
    codec->beginDecompression();

    TransferBuffer input(header.compressedSize, bufferSize);
    // Each buffer is sized for its own side, so a small entry does not allocate the full buffer
    // twice.
    TransferBuffer output(header.uncompressedSize, bufferSize);
    std::uint64_t unread = header.compressedSize;
    std::size_t inputStart = 0;
    std::size_t inputEnd = 0;
    std::uint64_t written = 0;
    std::uint32_t crc = 0;
    // Counted as the data comes: the declared sizes alone prove nothing.
    const std::uint64_t allowance = inflateAllowance(header);
    for (;;) {
        // Input is refilled only once the codec has taken all of it; calls made with no input left
        // still drain pending output.
        if (inputStart == inputEnd && unread > 0) {
            const auto chunk = static_cast<std::size_t>(std::min<std::uint64_t>(unread, input.size()));
            m_storage->readExactly(input.data(), chunk, CZipException::badZipFile);
            unread -= chunk;
            inputStart = 0;
            inputEnd = chunk;
        }
        const CZipCompressor::Progress step =
            codec->decompress(input.data() + inputStart, inputEnd - inputStart, output.data(), output.size());
        inputStart += step.consumed;
        if (step.produced > 0) {
            // The header's size is a hard ceiling: data that inflates beyond
            // it is damaged or hostile, and is not written anywhere.
            if (step.produced > allowance - written) refuseInflation(header);
            if (step.produced > header.uncompressedSize - written)
                throw CZipException(CZipException::badZipFile, m_storage->filePath());
            crc = updateCrc(crc, output.data(), step.produced);
            destination.write(output.data(), step.produced);
            written += step.produced;
        }
        if (step.finished) break;
        // No progress at all means the data ended early if the input is exhausted, or the codec
        // stalled if input is still pending.
        if (step.consumed == 0 && step.produced == 0) {
            if (inputStart == inputEnd && unread == 0)
                throw CZipException(codec->truncatedDataCode(), m_storage->filePath());
            if (inputStart != inputEnd) throw CZipException(CZipException::internalError);  // a codec that stalls
        }
    }
    // Data that ends short of the declared size does not match its header.
    if (written != header.uncompressedSize || crc != header.crc32)
        throw CZipException(CZipException::badCrc, m_storage->filePath());
}

void CZipArchive::addNewFile(const std::string& sourcePath, const std::wstring& nameInZip, int level, int options,
                             std::size_t bufferSize) {
    // requireMode runs before the source is opened, so a read-only archive never opens it.
    requireMode(create);
    CZipFile source(sourcePath, CZipFile::Mode::readOnly);
    addNewFile(source, nameInZip, level, options, bufferSize);
}

// Compresses an entry's data as it arrives, counting CRC and sizes, and completes the local
// header once the data has ended.
class CZipArchive::EntryWriter {
public:
    // Writes the local header at the storage's current position, which callers have moved to the
    // end, and finish later overwrites its CRC and sizes. Without a codec, data is written
    // straight through, so the output buffer is only one byte.
    EntryWriter(CZipAbstractFile& storage, CZipFileHeader header, int level, std::size_t bufferSize)
        : m_storage(storage),
          m_header(std::move(header)),
          m_codec(CZipCompressor::forWriting(m_header.method)),
          m_output(m_codec ? bufferSize : 1, bufferSize) {
        m_start = m_storage.position();
        m_header.localHeaderOffset = m_start;
        // The Zip64 reservation depends on the declared uncompressed size; for openNewFile that is
        // whatever newHeader left in the header, since nothing there sets it.
        m_reserveZip64 = m_header.uncompressedSize >= CZipFileHeader::max32 - zip64Margin;
        const std::string local = m_header.localRecord(m_reserveZip64);
        m_storage.write(local.data(), local.size());
        if (m_codec) m_codec->beginCompression(level);
    }

    std::uint64_t start() const { return m_start; }

    void write(const unsigned char* data, std::size_t size) {
        // The CRC and m_read count the uncompressed input, and m_written counts what reaches the
        // storage.
        m_crc = updateCrc(m_crc, data, size);
        m_read += size;
        if (!m_codec) {
            m_storage.write(data, size);
            m_written += size;
            return;
        }
        std::size_t consumed = 0;
        // The codec may take only part of the input per call, so it is called until all input is
        // consumed, and each step's output is written out.
        while (consumed < size) {
            const CZipCompressor::Progress step =
                m_codec->compress(data + consumed, size - consumed, m_output.data(), m_output.size(), false);
            consumed += step.consumed;
            emit(step.produced);
        }
    }

    CZipFileHeader finish(const std::string& sourceName) {
        if (m_codec) {
            // Passing finish=true with no input drains the codec until it reports the end of the
            // stream.
            for (bool finished = false; !finished;) {
                const CZipCompressor::Progress step =
                    m_codec->compress(nullptr, 0, m_output.data(), m_output.size(), true);
                emit(step.produced);
                finished = step.finished;
            }
        }
        m_header.crc32 = m_crc;
        m_header.uncompressedSize = m_read;
        m_header.compressedSize = m_written;
        // Without the reserved Zip64 room, the 32-bit fields cannot hold the sizes; the throw lets
        // the caller cut the entry off.
        if (!m_reserveZip64 && (m_read >= CZipFileHeader::max32 || m_written >= CZipFileHeader::max32))
            throw CZipException(CZipException::tooBigSize, sourceName);

        const std::uint64_t end = m_storage.position();
        // The 32-bit CRC, compressed size and uncompressed size lie side by side from
        // localCrcOffset; with Zip64, only the CRC is rewritten there.
        ZipFieldWriter patch;
        patch.u32(m_crc);
        if (!m_reserveZip64) {
            patch.u32(static_cast<std::uint32_t>(m_written));
            patch.u32(static_cast<std::uint32_t>(m_read));
        }
        m_storage.seek(m_header.localHeaderOffset + CZipFileHeader::localCrcOffset);
        m_storage.write(patch.data().data(), patch.size());
        if (m_reserveZip64) {
            // The Zip64 field holds the uncompressed size before the compressed size, the reverse
            // of the 32-bit order.
            ZipFieldWriter sizes;
            sizes.u64(m_read);
            sizes.u64(m_written);
            m_storage.seek(m_header.localHeaderOffset + m_header.localZip64SizesOffset());
            m_storage.write(sizes.data().data(), sizes.size());
        }
        // Seeks back to the end of the data so the next entry or the central directory follows it.
        m_storage.seek(end);
        return m_header;
    }

private:
    void emit(std::size_t produced) {
        m_storage.write(m_output.data(), produced);
        m_written += produced;
    }

    CZipAbstractFile& m_storage;
    CZipFileHeader m_header;
    std::unique_ptr<CZipCompressor> m_codec;
    TransferBuffer m_output;
    std::uint64_t m_start = 0;
    bool m_reserveZip64 = false;
    std::uint32_t m_crc = 0;
    std::uint64_t m_read = 0;
    std::uint64_t m_written = 0;
};

CZipArchive::CZipArchive() = default;

CZipFileHeader CZipArchive::newHeader(const std::wstring& nameInZip) const {
    requireMode(create);
    // Only one streamed entry may be open at a time, since it and a new entry would both append at
    // the end of the storage.
    if (m_openEntry) throw CZipException(CZipException::internalError);
    if (nameInZip.empty()) throw CZipException(EINVAL);
    CZipFileHeader header;
    header.setFileName(nameInZip);
    // The encoded name must fit the local header's 16-bit name length field.
    if (header.rawFileName().size() > 0xFFFF) throw CZipException(CZipException::tooLongData);
    header.setTime(std::time(nullptr));
    // Deflate is the default; addNewFile may switch small entries to stored, with the lower
    // version needed.
    header.method = CZipFileHeader::deflated;
    header.versionNeeded = 20;
    return header;
}

void CZipArchive::addNewFile(CZipAbstractFile& source, const std::wstring& nameInZip, int level, int options,
                             std::size_t bufferSize) {
    CZipFileHeader header = newHeader(nameInZip);
    const std::uint64_t sourceSize = source.length();
    if ((options & storeSmallEntries) != 0 && sourceSize < smallEntrySize) {
        header.method = CZipFileHeader::stored;
        header.versionNeeded = 10;
    }
    // The source length decides the Zip64 reservation, but finish still records the bytes actually
    // read.
    header.uncompressedSize = sourceSize;
    if (bufferSize == 0) bufferSize = defaultTransferBufferSize;

    m_storage->seekToEnd();
    // Recorded before the local header is written, so a rollback removes the header too.
    const std::uint64_t start = m_storage->position();
    try {
        EntryWriter entry(*m_storage, std::move(header), level, bufferSize);
        TransferBuffer input(sourceSize, bufferSize);
        source.seek(0);
        for (;;) {
            const std::size_t chunk = source.read(input.data(), input.size());
            entry.write(input.data(), chunk);
            // A short read ends the loop. Example: 100000 bytes with a 65536-byte buffer reads
            // 65536, then 34464, and stops; a length that is an exact multiple of the buffer costs
            // one extra read of 0 bytes.
            if (chunk < input.size()) break;
        }
        // The entry reaches the central directory only after finish succeeds.
        m_centralDir.add(entry.finish(source.filePath()));
    } catch (...) {
        try {
            m_storage->setLength(start);
            m_storage->seek(start);
        } catch (...) {
            // The original failure is the one worth reporting.
        }
        throw;
    }
}

void CZipArchive::openNewFile(const std::wstring& nameInZip, int level) {
    CZipFileHeader header = newHeader(nameInZip);
    m_storage->seekToEnd();
    // Streamed entries always use the default buffer size.
    m_openEntry = std::make_unique<EntryWriter>(*m_storage, std::move(header), level, defaultTransferBufferSize);
}

void CZipArchive::writeNewFile(const void* data, std::size_t size) {
    if (!m_openEntry) throw CZipException(CZipException::internalError);
    try {
        m_openEntry->write(static_cast<const unsigned char*>(data), size);
    } catch (...) {
        // A failed write cuts the entry off and discards it, so later writeNewFile calls throw
        // internalError.
        abandonNewFile();
        throw;
    }
}

void CZipArchive::closeNewFile() {
    if (!m_openEntry) throw CZipException(CZipException::internalError);
    try {
        m_centralDir.add(m_openEntry->finish(std::string()));
        // The writer is reset only after add succeeds; any failure rolls the entry back instead.
        m_openEntry.reset();
    } catch (...) {
        abandonNewFile();
        throw;
    }
}

void CZipArchive::abandonNewFile() noexcept {
    if (!m_openEntry) return;
    // start is read before reset destroys the writer that holds it.
    const std::uint64_t start = m_openEntry->start();
    m_openEntry.reset();
    try {
        m_storage->setLength(start);
        m_storage->seek(start);
    } catch (...) {
        // Nothing more can be done; the archive is abandoned by the caller.
    }
}

}  // namespace quire::zip
