#pragma once
// Image data for the drawing tests, built byte by byte from the formats' own layouts (only as
// much of each as the headers need), and the ways the tests look into a saved package.
#include <string>

#include "api/IBookT.h"

namespace quire::test {

std::string pngImage(unsigned width, unsigned height);
// A JPEG with the frame header `sof` (0xC0 baseline, 0xC2 progressive) after the segments
// given, which may hold APPn, comment and table segments and fill bytes.
std::string jpegImage(unsigned width, unsigned height, unsigned sof = 0xC0, const std::string& before = "");
std::string exifSegment();  // APP1 "Exif" of some length, as cameras write it
std::string gifImage(unsigned width, unsigned height);
// A bitmap with an info header of `headerSize` bytes (12, 40, 108, 124), with or without the
// file header; a negative height is a top-down bitmap.
std::string bitmapImage(int width, int height, unsigned headerSize = 40, bool fileHeader = true);
// A placeable Windows metafile whose frame spans the twips given at 1440 per inch.
std::string windowsMetafile(int widthTwips, int heightTwips);
// An enhanced metafile whose frame spans the hundredths of a millimetre given.
std::string enhancedMetafile(int widthHundredthsMm, int heightHundredthsMm);

// The real pictures of tests/data/pictures.
std::string realPicture(const std::string& name);

// The application measures columns with Calibri 11, whose widest digit is 7 pixels wide; where
// the platform's fonts measure Calibri's stand-in otherwise, Arial 10 (7 pixels as well) is made
// the book's default font. False when no font here gives 7 (a default column is then not 64).
bool useDigitWidthSeven(IBookT<wchar_t>& book);

// Saves the book into a new temporary folder under `name`; "" (and a test failure) otherwise.
std::string savedBook(IBookT<wchar_t>& book, const std::string& name);
// The bytes of one entry of a saved package; "" when there is none.
std::string entryOf(const std::string& path, const std::string& entry);
// Every entry name of a saved package, one a line.
std::string entryNames(const std::string& path);
// How often `needle` stands in `text`.
int occurrences(const std::string& text, const std::string& needle);

}  // namespace quire::test
