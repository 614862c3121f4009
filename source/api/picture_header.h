#pragma once
// The pixel size of a picture, read from the header of its image data. Both engines use it:
// the binary one to size a placed picture, the Open XML one to keep each book picture's size.
#include <cstddef>

namespace quire {

struct PictureHeader {
    // Null when the header could be read; otherwise why not ("jpg picture is corrupted", ...).
    const char* damage = nullptr;
    // As the header states them (96 pixels per inch for metafiles); may be 0 or negative when
    // the header says so, the caller decides what it accepts.
    long long width = 0;
    long long height = 0;
};

// Reads the header of data of the given PictureType. PNG (IHDR), JPEG (the frame header after
// any APPn, comment or table segments and fill bytes; baseline, extended, progressive and
// lossless frames), GIF (logical screen), BMP (a file header or a bare DIB header of any of the
// Windows versions; negative heights are top-down bitmaps), WMF (placeable header), EMF (the
// header's frame) and PICT (the frame after the 512-byte file header). Never reads outside
// [data, data + size).
PictureHeader readPictureHeader(int pictureType, const unsigned char* data, std::size_t size);

}  // namespace quire
