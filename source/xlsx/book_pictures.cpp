#include "xlsx/book_pictures.h"

#include <cstring>
#include <limits>

#include "api/enums.h"
#include "api/picture_header.h"
#include "common/qrerror.h"

namespace quire {
namespace {

bool begins(const unsigned char* data, std::size_t size, const char* signature, std::size_t length) {
    return size >= length && std::memcmp(data, signature, length) == 0;
}

// A metafile without placeable header begins 01 00 09 00 (or 02 00 09 00) and an enhanced
// metafile 01 00 00 00 with " EMF" at byte 40: the first two bytes alone would take the former
// for the latter and store a Windows metafile as image/x-emf, which no reader can show.
bool isBareWindowsMetafile(const unsigned char* d, std::size_t n) {
    const bool header = (d[0] == 1 || d[0] == 2) && d[1] == 0 && d[2] == 9 && d[3] == 0;
    const bool enhanced = n >= 44 && std::memcmp(d + 40, " EMF", 4) == 0;
    return header && !enhanced;
}

int clampedPixels(long long value) {
    if (value < 0) return 0;
    if (value > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    return static_cast<int>(value);
}

}  // namespace

MediaFormat mediaFormatOf(const char* data, std::size_t size) {
    MediaFormat none{PictureTypeError, nullptr, nullptr};
    if (!data || size <= 4) return none;
    const auto* d = reinterpret_cast<const unsigned char*>(data);
    if (begins(d, size, "\x89PNG", 4)) return {PictureTypePNG, "png", "image/png"};
    if (begins(d, size, "\xFF\xD8\xFF", 3)) return {PictureTypeJPEG, "jpg", "image/jpeg"};
    if (begins(d, size, "\xD7\xCD\xC6\x9A", 4)) return {PictureTypeWMF, "wmf", "image/x-wmf"};
    if (begins(d, size, "BM", 2)) return {PictureTypeDIB, "bmp", "image/bmp"};
    // The size of a bitmap info header in its first byte: a DIB without its file header.
    switch (d[0]) {
        case 0x0C:
        case 0x40:
        case 0x28:
        case 0x6C:
        case 0x7C: return {PictureTypeDIB, "bmp", "image/bmp"};
        default: break;
    }
    if (begins(d, size, "\x01\x00", 2)) {
        if (isBareWindowsMetafile(d, size)) return {PictureTypeWMF, "wmf", "image/x-wmf"};
        return {PictureTypeEMF, "emf", "image/x-emf"};
    }
    if (begins(d, size, "\x02\x00\x09\x00", 4)) return {PictureTypeWMF, "wmf", "image/x-wmf"};
    if (begins(d, size, "GIF", 3)) return {PictureTypeGIF, "gif", "image/gif"};
    return none;
}

void readMediaSize(const MediaFormat& format, const char* data, std::size_t size, int& width, int& height) {
    width = height = 0;
    // A bare Windows metafile states no size: it is shown at the size the caller gives it.
    const auto* d = reinterpret_cast<const unsigned char*>(data);
    if (format.type == PictureTypeWMF && !begins(d, size, "\xD7\xCD\xC6\x9A", 4)) return;
    const PictureHeader header = readPictureHeader(format.type, d, size);
    if (header.damage) throw qrerror(header.damage);
    width = clampedPixels(header.width);
    height = clampedPixels(header.height);
}

}  // namespace quire
