/*
 * Builds short byte strings in PNG, JPEG, GIF, BMP, WMF and EMF layout, with the requested
 * dimensions written where each format's header keeps them. The tests feed these strings to the
 * book as pictures. The little- and big-endian writers at the top append integers byte by byte for
 * every builder. Further helpers let the drawing tests fix a default font, save a book into a
 * fresh temporary directory, and read a saved package. The package readers reopen the zip on each
 * call and return an empty string for anything not found.
 */
#include "drawing_samples.h"

#include <gtest/gtest.h>

#include "corpus.h"
#include "zip/ZipReader.h"

namespace quire::test {
namespace {

// Appends the value as four bytes, most significant first: 13 gives 00 00 00 0D.
void be32(std::string& out, unsigned value) {
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((value >> shift) & 0xFF);
}
void be16(std::string& out, unsigned value) {
    out += static_cast<char>((value >> 8) & 0xFF);
    out += static_cast<char>(value & 0xFF);
}
// Appends the least significant byte first. le32 builds on it: the low 16 bits, then the high 16.
void le16(std::string& out, unsigned value) {
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>((value >> 8) & 0xFF);
}
void le32(std::string& out, unsigned value) {
    le16(out, value & 0xFFFF);
    le16(out, value >> 16);
}

}  // namespace

// The string is the signature, the IHDR length 13, the chunk type, width, height, five more header
// bytes and a zero CRC: 33 bytes for any size.
std::string pngImage(unsigned width, unsigned height) {
    std::string out("\x89PNG\r\n\x1A\n", 8);
    be32(out, 13);
    out += "IHDR";
    be32(out, width);
    be32(out, height);
    out += std::string("\x08\x02\x00\x00\x00", 5);
    be32(out, 0);  // CRC: not read for the size
    return out;
}

// before is placed between the start marker and the frame header, so a segment such as exifSegment
// can come first. sof becomes the frame marker's second byte.
std::string jpegImage(unsigned width, unsigned height, unsigned sof, const std::string& before) {
    std::string out("\xFF\xD8", 2);
    out += before;
    out += '\xFF';
    out += static_cast<char>(sof);
    // The length 17 counts itself (2), the precision byte (1), height and width (2 each) and the
    // 10 component bytes.
    be16(out, 17);
    out += '\x08';
    // Height is written before width here, unlike in the other formats of this file.
    be16(out, height);
    be16(out, width);
    out += std::string("\x03\x01\x22\x00\x02\x11\x01\x03\x11\x01", 10);
    out += std::string("\xFF\xD9", 2);
    return out;
}

std::string exifSegment() {
    // The body is 306 bytes. The length field written below is 308, because it counts its own two
    // bytes.
    std::string body = std::string("Exif\0\0", 6) + std::string(300, 'x');
    // A marker-like byte pair inside the segment must not be taken for a marker.
    body[100] = '\xFF';
    body[101] = '\xC0';
    std::string out("\xFF\xE1", 2);
    be16(out, static_cast<unsigned>(body.size() + 2));
    return out + body;
}

std::string gifImage(unsigned width, unsigned height) {
    std::string out = "GIF89a";
    le16(out, width);
    le16(out, height);
    // After width and height come three bytes, six zero bytes and the ';' trailer: 20 bytes in
    // all.
    out += std::string("\x80\x00\x00", 3);
    return out + std::string(6, '\0') + ";";
}

std::string bitmapImage(int width, int height, unsigned headerSize, bool fileHeader) {
    std::string info;
    le32(info, headerSize);
    // A headerSize of 12 takes the short form, with 16-bit width and height. Any other size gets
    // 32-bit fields, with zeros padding the 16 bytes written so far up to headerSize: 24 zeros for
    // 40.
    if (headerSize == 12) {
        le16(info, static_cast<unsigned>(width));
        le16(info, static_cast<unsigned>(height));
        le16(info, 1);
        le16(info, 24);
    } else {
        le32(info, static_cast<unsigned>(width));
        le32(info, static_cast<unsigned>(height));
        le16(info, 1);
        le16(info, 24);
        info += std::string(headerSize - 16, '\0');
    }
    info += std::string(16, '\x7F');  // some pixels
    // Without the file header the string starts at the info header.
    if (!fileHeader) return info;
    std::string out = "BM";
    // The file size and pixel offset follow from headerSize: 40 gives an info part of 56 bytes, so
    // a size of 70 and an offset of 54.
    le32(out, static_cast<unsigned>(14 + info.size()));
    le32(out, 0);
    le32(out, 14 + headerSize);
    return out + info;
}

std::string windowsMetafile(int widthTwips, int heightTwips) {
    std::string out("\xD7\xCD\xC6\x9A", 4);
    le16(out, 0);
    for (int v : {0, 0, widthTwips, heightTwips}) le16(out, static_cast<unsigned>(v));
    // The word after the bounds is 1440, the number of twips per inch, so the bounds read as the
    // twip sizes passed in.
    le16(out, 1440);
    le32(out, 0);
    le16(out, 0);  // checksum: not read
    // The metafile header (type 1, 9 words) and an end record.
    for (unsigned v : {1u, 9u, 0x300u, 12u, 0u, 0u, 3u, 0u, 0u}) le16(out, v);
    for (unsigned v : {3u, 0u, 0u}) le16(out, v);
    // The result is a 22-byte leading header, 18 header bytes and a 6-byte end record: 46 bytes.
    return out;
}

std::string enhancedMetafile(int widthHundredthsMm, int heightHundredthsMm) {
    std::string out;
    le32(out, 1);   // EMR_HEADER
    le32(out, 88);  // its size
    for (int v : {0, 0, 99, 49}) le32(out, static_cast<unsigned>(v));                                // bounds
    for (int v : {0, 0, widthHundredthsMm, heightHundredthsMm}) le32(out, static_cast<unsigned>(v));  // frame
    out += " EMF";
    le32(out, 0x10000);
    le32(out, 108);  // bytes in the file
    le32(out, 2);    // records
    le16(out, 0);
    le16(out, 0);
    // 60 bytes are written by this point, so 28 zeros bring the header to its declared 88. The
    // 20-byte end record then gives the 108 bytes and 2 records the header states.
    out += std::string(88 - static_cast<int>(out.size()), '\0');
    le32(out, 14);  // EMR_EOF
    le32(out, 20);
    out += std::string(12, '\0');
    return out;
}

std::string realPicture(const std::string& name) { return readFile(std::string(QUIRE_TEST_PICTURES_DIR) + "/" + name); }

bool useDigitWidthSeven(IBookT<wchar_t>& book) {
    // Probes the first sheet, adding "Sheet1" only when the book has no sheet.
    ISheetT<wchar_t>* probe = book.sheetCount() > 0 ? book.getSheet(0) : book.addSheet(L"Sheet1", nullptr);
    if (!probe) return false;
    // A probe column 64 pixels wide means the font already fits. Otherwise the default font is
    // switched to Arial 10 and the width checked once more. The result tells the caller whether to
    // go on.
    if (probe->colWidthPx(16000) == 64) return true;
    book.setDefaultFont(L"Arial", 10);
    return probe->colWidthPx(16000) == 64;
}

std::string savedBook(IBookT<wchar_t>& book, const std::string& name) {
    const std::string path = makeTempDir("quire-drawing-") + "/" + name;
    // A failed save adds a non-fatal failure and returns an empty path, and the calling test
    // carries on.
    if (!book.save(std::wstring(path.begin(), path.end()).c_str(), false)) {
        ADD_FAILURE() << "save failed: " << book.errorMessage();
        return "";
    }
    return path;
}

std::string entryOf(const std::string& path, const std::string& entry) {
    zip::ZipReader reader;
    reader.open(path);
    for (std::size_t i = 0; i < reader.entryCount(); ++i) {
        const std::wstring name = reader.entryName(i);
        // Names are narrowed char by char before comparing. The first match is extracted. An
        // absent entry comes back as "", just like an empty one.
        if (std::string(name.begin(), name.end()) == entry) return reader.extract(i);
    }
    return "";
}

std::string entryNames(const std::string& path) {
    zip::ZipReader reader;
    reader.open(path);
    std::string names;
    for (std::size_t i = 0; i < reader.entryCount(); ++i) {
        const std::wstring name = reader.entryName(i);
        // One name per line, so callers can search or count paths with plain substring tests.
        names += std::string(name.begin(), name.end()) + "\n";
    }
    return names;
}

int occurrences(const std::string& text, const std::string& needle) {
    int count = 0;
    // Matches do not overlap, because the search resumes past each one: "aa" occurs twice in
    // "aaaa", not three times.
    for (std::size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + needle.size()))
        ++count;
    return count;
}

}  // namespace quire::test
