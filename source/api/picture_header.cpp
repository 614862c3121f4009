/*
 * Reads a picture's pixel size from the first bytes of its data, with one reader per format chosen
 * by readPictureHeader. Each reader checks the byte count before its fixed-offset reads and
 * returns either a sized header or a damaged one carrying a reason text. The little- and
 * big-endian helpers build each field from single bytes, so host byte order and alignment do not
 * matter. Metafile extents are turned into 96-dpi pixels by roundedPixels.
 */
#include "picture_header.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "enums.h"

namespace quire {
namespace {

// The signed readers below reinterpret these unsigned values through the fixed-width signed type,
// so bytes FE FF read by i16le give -2.
std::uint32_t u16le(const unsigned char* p) { return static_cast<std::uint32_t>(p[0] | (p[1] << 8)); }
std::uint32_t u32le(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint32_t u16be(const unsigned char* p) { return static_cast<std::uint32_t>((p[0] << 8) | p[1]); }
std::uint32_t u32be(const unsigned char* p) {
    return (static_cast<std::uint32_t>(p[0]) << 24) | (static_cast<std::uint32_t>(p[1]) << 16) |
           (static_cast<std::uint32_t>(p[2]) << 8) | p[3];
}
long long i16le(const unsigned char* p) { return static_cast<std::int16_t>(u16le(p)); }
long long i32le(const unsigned char* p) { return static_cast<std::int32_t>(u32le(p)); }
long long i16be(const unsigned char* p) { return static_cast<std::int16_t>(u16be(p)); }

PictureHeader sized(long long width, long long height) {
    PictureHeader header;
    header.width = width;
    header.height = height;
    return header;
}

PictureHeader damaged(const char* why) {
    PictureHeader header;
    header.damage = why;
    return header;
}

// Rounded to the nearest whole pixel, halves away from zero.
long long roundedPixels(long long numerator, long long denominator) {
    // Doubling before the division keeps the half that integer truncation would drop: 7/2 gives
    // twice 7, then (7+1)/2 = 4; -7/2 gives twice -7, then -((1+7)/2) = -4. The denominator must
    // not be 0; both callers pass a positive one.
    const long long twice = 2 * numerator / denominator;
    return twice >= 0 ? (twice + 1) / 2 : -((1 - twice) / 2);
}

PictureHeader png(const unsigned char* d, std::size_t n) {
    // Signature (8), IHDR length and type (8), then width and height.
    if (n < 24) return damaged("png picture is corrupted");
    // The signature bytes are not checked here; the two unsigned 32-bit fields are returned as
    // they stand.
    return sized(u32be(d + 16), u32be(d + 20));
}

bool isFrameHeader(unsigned marker) {
    // SOF0-SOF15, less DHT (C4), JPG (C8) and DAC (CC), which share the range.
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

PictureHeader jpeg(const unsigned char* d, std::size_t n) {
    constexpr const char* kCorrupted = "jpg picture is corrupted";
    // Each pass expects 0xFF, skips any further fill bytes, reads one marker and either moves on
    // or skips that marker's segment.
    std::size_t pos = 2;  // after SOI
    for (;;) {
        if (pos >= n) return damaged("invalid jpg file");
        if (d[pos] != 0xFF) return damaged(kCorrupted);
        while (pos < n && d[pos] == 0xFF) ++pos;  // a marker may be preceded by fill bytes
        if (pos >= n) return damaged(kCorrupted);
        const unsigned marker = d[pos++];
        if (marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) continue;  // no length
        if (marker == 0xD9 || marker == 0xDA) return damaged("invalid jpg file");  // image without a frame
        // The segment length counts its own two bytes, so a value below 2 is invalid, and pos +=
        // length lands on the next marker.
        if (n - pos < 2) return damaged(kCorrupted);
        const std::size_t length = u16be(d + pos);
        if (length < 2 || length > n - pos) return damaged(kCorrupted);
        if (isFrameHeader(marker)) {
            // Length, precision, height, width.
            if (length < 7) return damaged(kCorrupted);
            // pos is at the length field, so height is at +3 and width at +5; a length of at least
            // 7 keeps both inside the segment already checked against n.
            return sized(u16be(d + pos + 5), u16be(d + pos + 3));
        }
        pos += length;
    }
}

PictureHeader gif(const unsigned char* d, std::size_t n) {
    // "GIF87a" or "GIF89a", then the logical screen width and height.
    if (n < 10) return damaged("gif picture is corrupted");
    return sized(u16le(d + 6), u16le(d + 8));
}

PictureHeader bitmap(const unsigned char* d, std::size_t n) {
    // A "BM" file header takes 14 bytes before the DIB header; without it the data is read as a
    // bare DIB header from offset 0.
    const std::size_t at = n >= 2 && d[0] == 'B' && d[1] == 'M' ? 14 : 0;
    if (n < at + 12) return damaged("bmp picture is corrupted");
    const std::uint32_t headerSize = u32le(d + at);
    if (headerSize == 12) return sized(u16le(d + at + 4), u16le(d + at + 6));  // BITMAPCOREHEADER
    // Header sizes from 16 up read width and height at +4 and +8, which the earlier check of at +
    // 12 bytes already covers.
    if (headerSize < 16) return damaged("bmp picture is corrupted");
    // BITMAPINFOHEADER and its later versions; a negative height is a top-down bitmap.
    return sized(i32le(d + at + 4), std::llabs(i32le(d + at + 8)));
}

PictureHeader windowsMetafile(const unsigned char* d, std::size_t n) {
    constexpr std::uint32_t kPlaceableKey = 0x9AC6CDD7;
    if (n < 22 || u32le(d) != kPlaceableKey) return damaged("wmf picture is corrupted");
    const long long left = i16le(d + 6), top = i16le(d + 8), right = i16le(d + 10), bottom = i16le(d + 12);
    // A units-per-inch field of 0 is replaced by 1440 so the division below never divides by zero;
    // for example a box 0 to 2880 at 1440 per inch gives 2880 * 96 / 1440 = 192 pixels.
    const long long perInch = u16le(d + 14) ? u16le(d + 14) : 1440;
    return sized(roundedPixels((right - left) * 96, perInch), roundedPixels((bottom - top) * 96, perInch));
}

PictureHeader enhancedMetafile(const unsigned char* d, std::size_t n) {
    // EMR_HEADER: type, size, rclBounds (device units), rclFrame (hundredths of a millimetre).
    if (n < 40 || u32le(d) != 1) return damaged("emf picture is corrupted");
    // The frame occupies bytes 24 to 39, which the check of 40 bytes covers; for example a frame
    // 2540 wide gives 2540 * 360 / 9525 = 96 pixels.
    const long long width = i32le(d + 32) - i32le(d + 24);
    const long long height = i32le(d + 36) - i32le(d + 28);
    // 0.01 mm is 360 EMU, a pixel 9525 EMU.
    return sized(roundedPixels(width * 360, 9525), roundedPixels(height * 360, 9525));
}

PictureHeader pict(const unsigned char* d, std::size_t n) {
    constexpr std::size_t kFileHeader = 512;
    if (n < kFileHeader + 10) return damaged("pict picture is corrupted");
    const unsigned char* frame = d + kFileHeader + 2;  // after the picture size word
    // The frame holds top, left, bottom and right as big-endian shorts at 0, 2, 4 and 6; the last
    // byte read is at 521, within the 522 required.
    return sized(i16be(frame + 6) - i16be(frame + 2), i16be(frame + 4) - i16be(frame));
}

}  // namespace

PictureHeader readPictureHeader(int pictureType, const unsigned char* data, std::size_t size) {
    // Null data is treated as empty, so every reader fails its size check and never dereferences
    // the pointer.
    if (!data) size = 0;
    switch (pictureType) {
        case PictureTypePNG: return png(data, size);
        case PictureTypeJPEG:
            // Fewer than 2 bytes is reported as corrupted rather than as the "invalid jpg file"
            // the parser gives when it runs out; the two start-of-image bytes are not checked.
            if (size < 2) return damaged("jpg picture is corrupted");
            return jpeg(data, size);
        case PictureTypeGIF: return gif(data, size);
        case PictureTypeDIB: return bitmap(data, size);
        case PictureTypeWMF: return windowsMetafile(data, size);
        case PictureTypeEMF: return enhancedMetafile(data, size);
        case PictureTypePICT: return pict(data, size);
        // Any other type, TIFF among them, has no size reader.
        default: return damaged("unknown picture format");
    }
}

}  // namespace quire
