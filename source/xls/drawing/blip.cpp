/*
 * Converts between picture files as the API takes them and OfficeArt blip records. A fixed table
 * ties each picture type to its record type, instance and blip type. encodeBlip strips a bitmap
 * file header or placeable WMF header and digests the remaining bytes with md4. It then stores a
 * bitmap as-is behind a tag byte, or deflates a metafile behind a 34-byte metafile header.
 * decodeBlip rebuilds the stripped header, inflates within a limit derived from the compressed
 * size, and puts 512 zero bytes in front of a PICT.
 */
#include "blip.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "api/enums.h"
#include "api/picture_header.h"
#include "common/qrerror.h"
#include "md4.h"
#include "officeart.h"
#include "xls/little_endian.h"

namespace quire::xls {
namespace {

// One row per picture type a blip can hold; `message` is what is thrown when a record of that kind
// cannot be read.
struct BlipKind {
    int pictureType;
    uint16_t recordType;
    uint16_t instance;  // with one digest; instance + 1 carries a second one
    uint8_t blipType;
    bool metafile;
    const char* message;
};

// Lookups scan this table linearly; each picture type and each record type appears in exactly one
// row.
const BlipKind kKinds[] = {
    {PictureTypeEMF, 0xF01A, 0x3D4, 2, true, "error in record OfficeArtBlipEMF"},
    {PictureTypeWMF, 0xF01B, 0x216, 3, true, "error in record OfficeArtBlipWMF"},
    {PictureTypePICT, 0xF01C, 0x542, 4, true, "error in record OfficeArtBlipPICT"},
    {PictureTypeJPEG, 0xF01D, 0x46A, 5, false, "error in record OfficeArtBlipJPEG"},
    {PictureTypePNG, 0xF01E, 0x6E0, 6, false, "error in record OfficeArtBlipPNG"},
    {PictureTypeDIB, 0xF01F, 0x7A8, 7, false, "error in record OfficeArtBlipDIB"},
};
// A second instance accepted for JPEG records only when decoding; encodeBlip never writes it.
constexpr uint16_t kJpegCmykInstance = 0x6E2;

const BlipKind* kindOfType(int pictureType) {
    for (const BlipKind& kind : kKinds)
        if (kind.pictureType == pictureType) return &kind;
    return nullptr;
}

const BlipKind* kindOfRecord(uint16_t recordType) {
    for (const BlipKind& kind : kKinds)
        if (kind.recordType == recordType) return &kind;
    return nullptr;
}

const uint8_t* asBytes(const std::vector<char>& bytes) { return reinterpret_cast<const uint8_t*>(bytes.data()); }

// Reinterprets the unsigned value as two's complement, so 0xFFFF reads as -1.
int16_t loadI16(const uint8_t* p) { return static_cast<int16_t>(loadU16(p)); }
int32_t loadI32(const uint8_t* p) { return static_cast<int32_t>(loadU32(p)); }

constexpr uint32_t kPlaceableKey = 0x9AC6CDD7;
constexpr size_t kPlaceableSize = 22;
constexpr size_t kBitmapFileHeaderSize = 14;
constexpr size_t kPictHeaderSize = 512;
constexpr double kEmuPerInch = 914400.0;

// The fields of the metafile header (OfficeArtMetafileHeader) that a blip of ours carries.
struct MetafileBounds {
    int32_t left = 0, top = 0, right = 0, bottom = 0;  // rcBounds
    int32_t widthEmu = 0, heightEmu = 0;               // ptSize
};

// compressBound gives the worst-case size, so one compress2 call suffices; the buffer is then
// shrunk to the bytes actually written.
std::vector<uint8_t> deflated(const uint8_t* data, size_t size) {
    uLongf capacity = compressBound(static_cast<uLong>(size));
    std::vector<uint8_t> out(capacity);
    if (compress2(out.data(), &capacity, data, static_cast<uLong>(size), Z_BEST_SPEED) != Z_OK)
        throw qrerror("picture can't be compressed");
    out.resize(capacity);
    return out;
}

// Inflates at most `limit` bytes; deflate cannot expand more than about 1032 times, so the
// caller's limit follows from the compressed size whatever the header claims.
bool inflated(const uint8_t* data, size_t size, size_t limit, std::vector<uint8_t>& out) {
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK) return false;
    // Starting size is four times the input, at least 4096 and never above the limit: a 100-byte
    // input with limit 1,000,000 starts at 4096.
    out.resize(std::min<size_t>(limit, std::max<size_t>(size * 4, 4096)));
    stream.next_in = const_cast<Bytef*>(data);
    stream.avail_in = static_cast<uInt>(size);
    int status = Z_OK;
    while (status == Z_OK) {
        // A full buffer doubles up to the limit; once full at the limit the loop stops with status
        // still Z_OK, so output that would exceed the limit counts as failure.
        if (stream.total_out == out.size()) {
            if (out.size() >= limit) break;
            out.resize(std::min(limit, out.size() * 2));
        }
        stream.next_out = out.data() + stream.total_out;
        stream.avail_out = static_cast<uInt>(out.size() - stream.total_out);
        status = inflate(&stream, Z_NO_FLUSH);
    }
    // The output is trimmed to the bytes produced, on failure too.
    out.resize(stream.total_out);
    inflateEnd(&stream);
    return status == Z_STREAM_END;
}

// The distance between two coordinates of a header, which may be anything.
double span(int32_t from, int32_t to) { return static_cast<double>(to) - static_cast<double>(from); }
int32_t clampedEmu(double emu) {
    // The negated comparisons also send NaN to INT32_MIN; values outside the int32 range saturate.
    if (!(emu > -2147483648.0)) return INT32_MIN;
    if (!(emu < 2147483647.0)) return INT32_MAX;
    return static_cast<int32_t>(std::lround(emu));
}

MetafileBounds metafileBounds(int pictureType, const uint8_t* data, size_t size) {
    MetafileBounds b;
    // Placeable header: signed 16-bit bounds at offsets 6 to 12 and units per inch at 14, where
    // zero is treated as 1440. Bounds 0 to 1440 at 1440 per inch give 914400 EMU, one inch.
    if (pictureType == PictureTypeWMF && size >= kPlaceableSize && loadU32(data) == kPlaceableKey) {
        b.left = loadI16(data + 6);
        b.top = loadI16(data + 8);
        b.right = loadI16(data + 10);
        b.bottom = loadI16(data + 12);
        const double inch = loadU16(data + 14) ? loadU16(data + 14) : 1440.0;
        b.widthEmu = clampedEmu(span(b.left, b.right) * kEmuPerInch / inch);
        b.heightEmu = clampedEmu(span(b.top, b.bottom) * kEmuPerInch / inch);
    } else if (pictureType == PictureTypeEMF && size >= 40) {
        b.left = loadI32(data + 8);
        b.top = loadI32(data + 12);
        b.right = loadI32(data + 16);
        b.bottom = loadI32(data + 20);
        // rclFrame is in hundredths of a millimetre; 360 EMU each.
        b.widthEmu = clampedEmu(span(loadI32(data + 24), loadI32(data + 32)) * 360);
        b.heightEmu = clampedEmu(span(loadI32(data + 28), loadI32(data + 36)) * 360);
    }
    return b;
}

// A placeable header again in front of a stored Windows metafile.
std::vector<char> withPlaceableHeader(const MetafileBounds& b, const std::vector<uint8_t>& body) {
    std::vector<uint8_t> header;
    appendU32(header, kPlaceableKey);
    appendU16(header, 0);
    // Bounds are truncated to 16 bits here, after a zero handle at offset 4.
    for (int32_t v : {b.left, b.top, b.right, b.bottom}) appendU16(header, static_cast<uint16_t>(v));
    uint16_t inch = 1440;
    // Units per inch are recovered from the stored EMU width: width 1440 with 914400 EMU gives
    // 1440. An empty or inverted width, or a result outside 1 to 65535, keeps 1440.
    if (b.widthEmu > 0 && b.right > b.left) {
        const double perInch = std::round(span(b.left, b.right) * kEmuPerInch / b.widthEmu);
        if (perInch > 0 && perInch < 65536) inch = static_cast<uint16_t>(perInch);
    }
    appendU16(header, inch);
    appendU32(header, 0);
    uint16_t checksum = 0;
    // The header is 20 bytes here, so the checksum is the XOR of its ten 16-bit words.
    for (size_t i = 0; i + 1 < header.size(); i += 2) checksum ^= loadU16(header.data() + i);
    appendU16(header, checksum);
    std::vector<char> file(header.begin(), header.end());
    file.insert(file.end(), body.begin(), body.end());
    return file;
}

// The file header of a bitmap in front of a stored device-independent bitmap.
std::vector<char> withBitmapFileHeader(const uint8_t* dib, size_t size) {
    // The pixel-data offset is 14 plus the info header, its colour table and any masks.
    uint32_t offset = static_cast<uint32_t>(kBitmapFileHeaderSize);
    if (size >= 4) {
        const uint32_t headerSize = loadU32(dib);
        offset += headerSize;
        if (headerSize >= 40 && size >= 36) {
            const uint16_t bitCount = loadU16(dib + 14);
            const uint32_t compression = loadU32(dib + 16);
            uint32_t colours = loadU32(dib + 32);
            // Zero colours at 8 bits or fewer means a full palette, capped at 256: an 8-bit bitmap
            // gives 256 * 4 = 1024, so the offset is 14 + 40 + 1024 = 1078.
            if (colours == 0 && bitCount <= 8) colours = 1u << bitCount;
            if (colours > 256) colours = 256;
            offset += colours * 4;
            // After a 40-byte header only, compression 3 adds three 4-byte masks and 6 adds four.
            if (headerSize == 40 && (compression == 3 || compression == 6)) offset += compression == 3 ? 12 : 16;
        } else if (headerSize == 12 && size >= 12) {
            const uint16_t bitCount = loadU16(dib + 10);
            // A 12-byte header has 3-byte palette entries: 8 bits give 3 << 8 = 768 bytes.
            if (bitCount <= 8) offset += 3u << bitCount;
        }
    }
    std::vector<uint8_t> header = {'B', 'M'};
    appendU32(header, static_cast<uint32_t>(kBitmapFileHeaderSize + size));
    appendU32(header, 0);
    appendU32(header, offset);
    std::vector<char> file(header.begin(), header.end());
    file.insert(file.end(), dib, dib + size);
    return file;
}

}  // namespace

uint8_t blipTypeOf(int pictureType) {
    const BlipKind* kind = kindOfType(pictureType);
    // PICT has a row only so it can be decoded; it and unknown types get 0, meaning the store
    // cannot take them.
    return kind && pictureType != PictureTypePICT ? kind->blipType : 0;
}

std::vector<uint8_t> encodeBlip(int pictureType, const std::vector<char>& bytes, std::array<uint8_t, 16>& uid) {
    const BlipKind* kind = kindOfType(pictureType);
    if (!kind || pictureType == PictureTypePICT) throw qrerror("unknown picture format");
    const uint8_t* data = asBytes(bytes);
    size_t size = bytes.size();
    std::vector<uint8_t> out;
    if (!kind->metafile) {
        // A bitmap file loses its 'BM' header, so the digest and stored bytes cover only the
        // bitmap itself.
        if (pictureType == PictureTypeDIB && size > kBitmapFileHeaderSize && data[0] == 'B' && data[1] == 'M') {
            data += kBitmapFileHeaderSize;
            size -= kBitmapFileHeaderSize;
        }
        uid = md4(data, size);
        // The length 17 + size is the 16-byte digest, the 0xFF tag byte and the picture.
        art::appendHeader(out, 0, kind->instance, kind->recordType, static_cast<uint32_t>(17 + size));
        out.insert(out.end(), uid.begin(), uid.end());
        out.push_back(0xFF);
        out.insert(out.end(), data, data + size);
        return out;
    }
    const MetafileBounds bounds = metafileBounds(pictureType, data, size);
    // The placeable header is stripped only after its bounds were read, so its fields survive only
    // in the metafile header.
    if (pictureType == PictureTypeWMF && size >= kPlaceableSize && loadU32(data) == kPlaceableKey) {
        data += kPlaceableSize;
        size -= kPlaceableSize;
    }
    uid = md4(data, size);
    const std::vector<uint8_t> packed = deflated(data, size);
    // The length is the 16-byte digest, the 34-byte metafile header (size, bounds, EMU size,
    // packed size, two method bytes) and the deflated bytes.
    art::appendHeader(out, 0, kind->instance, kind->recordType, static_cast<uint32_t>(16 + 34 + packed.size()));
    out.insert(out.end(), uid.begin(), uid.end());
    // The uncompressed size, which decodeBlip uses as its inflate limit.
    appendU32(out, static_cast<uint32_t>(size));
    for (int32_t v : {bounds.left, bounds.top, bounds.right, bounds.bottom}) appendU32(out, static_cast<uint32_t>(v));
    appendU32(out, static_cast<uint32_t>(bounds.widthEmu));
    appendU32(out, static_cast<uint32_t>(bounds.heightEmu));
    appendU32(out, static_cast<uint32_t>(packed.size()));
    out.push_back(0x00);  // deflate
    out.push_back(0xFE);  // no filter
    out.insert(out.end(), packed.begin(), packed.end());
    return out;
}

int decodeBlip(const uint8_t* record, size_t size, std::vector<char>& bytes) {
    if (size == 0) throw qrerror("OfficeArtBlip: buffer is empty");
    const art::Record header = art::readRecord(record, 0, size, "OfficeArtBlip: buffer is empty");
    const BlipKind* kind = kindOfRecord(header.type);
    if (!kind) return PictureTypeError;
    // The low instance bit flags a second 16-byte digest: instance 0x6E1 is PNG with two digests,
    // and its data starts 32 bytes into the body.
    const uint16_t base = static_cast<uint16_t>(header.instance & ~1u);
    const bool twoDigests = (header.instance & 1u) != 0;
    const char* message = kind->message;
    if (base != kind->instance && !(kind->pictureType == PictureTypeJPEG && base == kJpegCmykInstance))
        throw qrerror(kind->pictureType == PictureTypeJPEG ? "error in record OfficeArtBlipJPEG (2)" : message);
    size_t pos = header.body + (twoDigests ? 32 : 16);
    // A record too short for its digests puts pos past the end.
    if (pos > header.end) throw qrerror(message);
    if (!kind->metafile) {
        if (header.end - pos < 1) throw qrerror(message);
        // One tag byte precedes bitmap data; everything after it to the record end is the picture.
        ++pos;  // tag
        const uint8_t* data = record + pos;
        const size_t length = header.end - pos;
        if (kind->pictureType == PictureTypeDIB)
            bytes = withBitmapFileHeader(data, length);
        else
            bytes.assign(data, data + length);
        return kind->pictureType;
    }
    if (header.end - pos < 34) throw qrerror(message);
    const uint8_t* meta = record + pos;
    const uint32_t cbSize = loadU32(meta);
    MetafileBounds bounds;
    bounds.left = loadI32(meta + 4);
    bounds.top = loadI32(meta + 8);
    bounds.right = loadI32(meta + 12);
    bounds.bottom = loadI32(meta + 16);
    bounds.widthEmu = loadI32(meta + 20);
    bounds.heightEmu = loadI32(meta + 24);
    const uint32_t cbSave = loadU32(meta + 28);
    const uint8_t compression = meta[32];
    pos += 34;
    // cbSave is clipped to the bytes the record actually holds.
    const size_t stored = std::min<size_t>(cbSave, header.end - pos);
    std::vector<uint8_t> body;
    if (compression == 0x00) {
        // The claimed size is capped at 1032 times the stored size plus 1024: 1000 stored bytes
        // claiming 4 GB get a 1,033,024-byte limit. Output larger than cbSize fails and throws.
        const size_t limit = std::min<size_t>(cbSize, stored * 1032 + 1024);
        if (!inflated(record + pos, stored, limit, body)) throw qrerror(message);
    } else {
        body.assign(record + pos, record + pos + stored);
    }
    switch (kind->pictureType) {
        case PictureTypeWMF: bytes = withPlaceableHeader(bounds, body); break;
        case PictureTypePICT:
            // A PICT file gets 512 zero bytes in front as its header.
            bytes.assign(kPictHeaderSize, 0);
            bytes.insert(bytes.end(), body.begin(), body.end());
            break;
        default: bytes.assign(body.begin(), body.end()); break;
    }
    return kind->pictureType;
}

bool pictureSizeInPixels(int pictureType, const std::vector<char>& bytes, int& width, int& height) {
    const PictureHeader header = readPictureHeader(pictureType, asBytes(bytes), bytes.size());
    if (header.damage) return false;
    // Each side must be from 1 to 1,000,000; on false, width and height are left untouched.
    if (header.width <= 0 || header.height <= 0 || header.width > 1000000 || header.height > 1000000) return false;
    width = static_cast<int>(header.width);
    height = static_cast<int>(header.height);
    return true;
}

}  // namespace quire::xls
