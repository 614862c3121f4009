#pragma once
// The pictures of an Open XML book: which image formats a package takes, and what the book
// keeps of each picture.
#include <cstddef>
#include <string>

namespace quire {

// One picture of the book. An embedded picture has its media part; a linked one its target
// ("file:///" and the path); a picture linked and embedded at once has both.
struct BookPicture {
    int type = 0;             // PictureType
    std::string mediaPart;    // "/xl/media/image1.png", or empty
    std::string linkTarget;   // "file:///C:/pictures/logo.png", or empty
    int width = 0;            // pixels, from the image's header
    int height = 0;
};

// An image format a package can hold, recognised by the first bytes of the data.
struct MediaFormat {
    int type = 0;                       // PictureType; PictureTypeError when not recognised
    const char* extension = nullptr;    // "png"
    const char* contentType = nullptr;  // "image/png"
};

// The format of image data by its signature; data of 4 bytes or fewer has none.
MediaFormat mediaFormatOf(const char* data, std::size_t size);

// The pixel size of image data of a recognised format. Throws with the reason ("gif picture is
// corrupted", "jpg picture is corrupted", "invalid jpg file", ...) when the header is damaged.
void readMediaSize(const MediaFormat& format, const char* data, std::size_t size, int& width, int& height);

}  // namespace quire
