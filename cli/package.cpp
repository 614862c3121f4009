/*
 * Reads a ZIP archive's central directory directly, listing entry names and extracting small
 * entries as text, inflating deflated ones with zlib. open finds the end-of-central-directory
 * record by scanning the file's tail backwards, then records each entry's name, method, sizes and
 * local header offset. has and text look entries up by a folded name: lower case, without a
 * leading slash. text reopens the file by the path open stored, so open must have succeeded first.
 * packageTraits uses these to report Strict namespaces, a macro-enabled content type and a VBA
 * project part.
 */
#include "package.h"

#include <zlib.h>

#include <algorithm>
#include <fstream>

#include "text.h"

namespace quire::cli {

namespace {

// Assembles a little-endian value: for bytes {0x34, 0x12} with bytes = 2, the result is 0x1234.
unsigned little(const unsigned char* p, int bytes) {
    unsigned value = 0;
    for (int i = bytes - 1; i >= 0; --i) value = (value << 8) | p[i];
    return value;
}

constexpr unsigned kEndSignature = 0x06054b50, kCentralSignature = 0x02014b50, kLocalSignature = 0x04034b50;
constexpr std::size_t kEndSize = 22, kCentralSize = 46, kLocalSize = 30;

// clear() comes first because an earlier short read leaves eof and fail set, and the seek would
// then fail. Returns true only when all size bytes arrived.
bool readAt(std::ifstream& in, unsigned long long offset, unsigned char* out, std::size_t size) {
    in.clear();
    in.seekg(static_cast<std::streamoff>(offset));
    in.read(reinterpret_cast<char*>(out), static_cast<std::streamsize>(size));
    return static_cast<std::size_t>(in.gcount()) == size;
}

// Package names compare without case, with or without a leading slash.
std::string folded(std::string name) {
    if (!name.empty() && name[0] == '/') name.erase(0, 1);
    return asciiLower(name);
}

}  // namespace

bool Package::open(const std::string& path) {
    path_ = path;
    entries_.clear();
    names_.clear();
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return false;
    const unsigned long long fileSize = static_cast<unsigned long long>(in.tellg());
    if (fileSize < kEndSize) return false;
    // The end record is followed by a comment of at most 65,535 bytes.
    const std::size_t tailSize = static_cast<std::size_t>(std::min<unsigned long long>(fileSize, kEndSize + 65535));
    std::vector<unsigned char> tail(tailSize);
    if (!readAt(in, fileSize - tailSize, tail.data(), tailSize)) return false;
    // The scan starts at the last offset where a whole 22-byte record fits and moves backwards, so
    // the record nearest the end wins; a 22-byte file tries only offset 0.
    std::size_t end = tailSize - kEndSize + 1;
    do {
        --end;
        if (little(&tail[end], 4) == kEndSignature) break;
    } while (end > 0);
    // The loop also ends at offset 0 without a match, so the signature is tested again here.
    if (little(&tail[end], 4) != kEndSignature) return false;
    const unsigned count = little(&tail[end + 10], 2);
    const unsigned long long directorySize = little(&tail[end + 12], 4);
    const unsigned long long directoryOffset = little(&tail[end + 16], 4);
    // The directory size and offset are 32-bit fields; a directory reaching past the end of the
    // file is rejected before its buffer is allocated.
    if (directoryOffset + directorySize > fileSize) return false;
    std::vector<unsigned char> directory(static_cast<std::size_t>(directorySize));
    if (!readAt(in, directoryOffset, directory.data(), directory.size())) return false;
    std::size_t at = 0;
    for (unsigned i = 0; i < count; ++i) {
        // Each record needs its signature and all 46 fixed bytes inside the directory. Extra and
        // comment lengths are only skipped, so an overrun they cause is caught on the next pass.
        if (at + kCentralSize > directory.size() || little(&directory[at], 4) != kCentralSignature) return false;
        const unsigned char* record = &directory[at];
        Entry entry;
        entry.method = little(record + 10, 2);
        entry.compressedSize = little(record + 20, 4);
        entry.size = little(record + 24, 4);
        const std::size_t nameSize = little(record + 28, 2);
        const std::size_t extraSize = little(record + 30, 2), commentSize = little(record + 32, 2);
        entry.headerOffset = little(record + 42, 4);
        if (at + kCentralSize + nameSize > directory.size()) return false;
        entry.name.assign(reinterpret_cast<const char*>(record + kCentralSize), nameSize);
        // names_ keeps the stored spelling in archive order, in step with entries_.
        names_.push_back(entry.name);
        entries_.push_back(std::move(entry));
        at += kCentralSize + nameSize + extraSize + commentSize;
    }
    return true;
}

bool Package::has(const std::string& name) const {
    const std::string wanted = folded(name);
    return std::any_of(names_.begin(), names_.end(), [&](const std::string& n) { return folded(n) == wanted; });
}

std::string Package::text(const std::string& name, std::size_t limit) const {
    const std::string wanted = folded(name);
    const auto entry = std::find_if(entries_.begin(), entries_.end(),
                                    [&](const Entry& e) { return folded(e.name) == wanted; });
    // Both declared sizes are checked against limit before any allocation; the default limit is 4
    // MiB.
    if (entry == entries_.end() || entry->size > limit || entry->compressedSize > limit) return "";
    std::ifstream in(path_, std::ios::binary);
    unsigned char local[kLocalSize];
    if (!readAt(in, entry->headerOffset, local, kLocalSize) || little(local, 4) != kLocalSignature) return "";
    // Data follows the local header's own name and extra fields (lengths at offsets 26 and 28),
    // which may differ from those in the central record.
    const unsigned long long dataOffset =
        entry->headerOffset + kLocalSize + little(local + 26, 2) + little(local + 28, 2);
    std::string compressed(static_cast<std::size_t>(entry->compressedSize), '\0');
    if (!readAt(in, dataOffset, reinterpret_cast<unsigned char*>(&compressed[0]), compressed.size())) return "";
    // Method 0 is stored data, returned unchanged.
    if (entry->method == 0) return compressed;
    if (entry->method != 8) return "";
    std::string out(static_cast<std::size_t>(entry->size), '\0');
    z_stream stream{};
    // Negative window bits select raw deflate with no zlib header, which is how ZIP entries hold
    // their data.
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) return "";
    stream.next_in = reinterpret_cast<Bytef*>(&compressed[0]);
    stream.avail_in = static_cast<uInt>(compressed.size());
    stream.next_out = reinterpret_cast<Bytef*>(&out[0]);
    stream.avail_out = static_cast<uInt>(out.size());
    const int status = inflate(&stream, Z_FINISH);
    // Output is kept only if the stream ended and produced exactly the declared size; anything
    // else gives "".
    const bool whole = status == Z_STREAM_END && stream.total_out == out.size();
    inflateEnd(&stream);
    return whole ? out : "";
}

PackageTraits packageTraits(const std::string& path) {
    PackageTraits traits;
    Package package;
    if (!package.open(path)) return traits;
    // Both checks match substrings, so a missing or oversized part counts as false.
    traits.strict = package.text("_rels/.rels").find("http://purl.oclc.org/ooxml/") != std::string::npos;
    traits.macroEnabled = package.text("[Content_Types].xml").find("macroEnabled.main+xml") != std::string::npos;
    for (const std::string& name : package.names()) {
        const std::size_t slash = name.rfind('/');
        // Only the last path component is compared, case-insensitively, so a vbaProject.bin in any
        // folder sets hasMacros.
        if (asciiLower(name.substr(slash == std::string::npos ? 0 : slash + 1)) == "vbaproject.bin") traits.hasMacros = true;
    }
    return traits;
}

}  // namespace quire::cli
