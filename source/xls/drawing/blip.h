#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace quire::xls {

// The blip type of the stored-picture entry (FBSE) for a PictureType; 0 for a type the
// drawing layer cannot store.
uint8_t blipTypeOf(int pictureType);

// The blip record (header included) that stores picture bytes as the API takes them: a
// bitmap file without its file header, a metafile without its placeable header and
// compressed. `uid` receives the digest that names the picture.
std::vector<uint8_t> encodeBlip(int pictureType, const std::vector<char>& bytes, std::array<uint8_t, 16>& uid);

// The picture a blip record holds, as a file of its type: returns the PictureType and fills
// `bytes`. Throws with the record's message when the blip cannot be read; a record of another
// kind gives PictureTypeError.
int decodeBlip(const uint8_t* record, size_t size, std::vector<char>& bytes);

// The picture's own size in pixels (96 per inch), when its header tells it.
bool pictureSizeInPixels(int pictureType, const std::vector<char>& bytes, int& width, int& height);

}  // namespace quire::xls
