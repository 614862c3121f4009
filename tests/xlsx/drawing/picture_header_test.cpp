// The pixel size of every image format from its header, and damaged headers: each is refused
// with its reason and none is read beyond its end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "api/enums.h"
#include "api/picture_header.h"
#include "drawing_samples.h"
#include "xlsx/book_pictures.h"

namespace quire::test {
namespace {

// One sample: its bytes, the type and extension mediaFormatOf should find for them, and the pixel
// size readPictureHeader should read from them.
struct HeaderCase {
    const char* name;
    std::string bytes;
    int type;
    const char* extension;
    long long width, height;
};

std::vector<HeaderCase> headerCases() {
    // Fill bytes, since 0xFF may repeat before a JPEG marker; only two of these three are put
    // before the EXIF segment.
    const std::string fill("\xFF\xFF\xFF", 3);
    // A comment segment, marker 0xFFFE, whose length 7 counts its own two length bytes and the
    // five of hello.
    const std::string comment = std::string("\xFF\xFE\x00\x07", 4) + "hello";
    // A table segment, marker 0xFFDB, of length 4: the two length bytes and two bytes of content.
    const std::string table = std::string("\xFF\xDB\x00\x04\x00\x00", 6);
    // The metafiles come out at 96 pixels per inch: 1440 by 720 twips is one inch by half an inch,
    // so 96 by 48; 2646 by 1323 hundredths of a millimetre over 2540 per inch is 100 by 50 after
    // rounding. The top-down bitmap's height of -7 is read as 7, and frame header 0xC1 is taken as
    // well as 0xC0 and 0xC2.
    return {
        {"PNG", pngImage(200, 100), PictureTypePNG, "png", 200, 100},
        {"baseline JPEG", jpegImage(96, 64), PictureTypeJPEG, "jpg", 96, 64},
        {"progressive JPEG", jpegImage(640, 480, 0xC2), PictureTypeJPEG, "jpg", 640, 480},
        {"EXIF before the frame", jpegImage(4000, 3000, 0xC0, exifSegment()), PictureTypeJPEG, "jpg", 4000, 3000},
        {"comment, table and fill bytes", jpegImage(33, 44, 0xC1, comment + table + fill.substr(0, 2) + exifSegment()),
         PictureTypeJPEG, "jpg", 33, 44},
        {"GIF", gifImage(320, 200), PictureTypeGIF, "gif", 320, 200},
        {"bitmap file", bitmapImage(5, 7), PictureTypeDIB, "bmp", 5, 7},
        {"top-down bitmap", bitmapImage(5, -7), PictureTypeDIB, "bmp", 5, 7},
        {"bare DIB", bitmapImage(9, 4, 40, false), PictureTypeDIB, "bmp", 9, 4},
        {"bare core header", bitmapImage(3, 2, 12, false), PictureTypeDIB, "bmp", 3, 2},
        {"bare V4 header", bitmapImage(8, 8, 108, false), PictureTypeDIB, "bmp", 8, 8},
        {"bare V5 header", bitmapImage(6, 10, 124, false), PictureTypeDIB, "bmp", 6, 10},
        {"placeable WMF", windowsMetafile(1440, 720), PictureTypeWMF, "wmf", 96, 48},
        {"EMF", enhancedMetafile(2646, 1323), PictureTypeEMF, "emf", 100, 50},
    };
}

// Detection works on the raw chars, while the header is read with the type the case expects, so a
// size is checked even when detection went wrong.
TEST(PictureHeaders, EveryFormatGivesItsTypeExtensionAndPixelSize) {
    for (const HeaderCase& c : headerCases()) {
        SCOPED_TRACE(c.name);
        const MediaFormat format = mediaFormatOf(c.bytes.data(), c.bytes.size());
        EXPECT_EQ(format.type, c.type);
        // An ASSERT ends the whole test here, not just this case, so a missing extension stops the
        // loop.
        ASSERT_NE(format.extension, nullptr);
        EXPECT_STREQ(format.extension, c.extension);
        const PictureHeader header =
            readPictureHeader(c.type, reinterpret_cast<const unsigned char*>(c.bytes.data()), c.bytes.size());
        EXPECT_EQ(header.damage, nullptr);
        EXPECT_EQ(header.width, c.width);
        EXPECT_EQ(header.height, c.height);
    }
}

// Each entry holds five bytes or fewer; an entry with a null content type must match no signature
// at all.
TEST(PictureHeaders, TheSignatureTableDecidesInItsOrder) {
    struct Signature {
        std::string bytes;
        const char* contentType;  // null: no format
    };
    const Signature signatures[] = {
        {std::string("\x01\x00\x00\x00\x58", 5), "image/x-emf"},  // 0x01 0x00 is an enhanced metafile
        {std::string("\x89PNG\x00", 5), "image/png"},
        {std::string("\xFF\xD8\xFF\xE0\x00", 5), "image/jpeg"},
        {std::string("\xD7\xCD\xC6\x9A\x00", 5), "image/x-wmf"},
        {std::string("BMxyz", 5), "image/bmp"},
        {std::string("\x28\x00\x00\x00\x01", 5), "image/bmp"},
        {std::string("\x7C\x00\x00\x00\x01", 5), "image/bmp"},
        {std::string("GIF87", 5), "image/gif"},
        {std::string("\x89PNG", 4), nullptr},  // four bytes are too few
        {std::string("II*\x00\x08", 5), nullptr},
        {std::string("hello", 5), nullptr},
    };
    for (const Signature& s : signatures) {
        const MediaFormat format = mediaFormatOf(s.bytes.data(), s.bytes.size());
        if (!s.contentType) {
            EXPECT_EQ(format.type, PictureTypeError) << s.bytes;
            continue;
        }
        ASSERT_NE(format.contentType, nullptr) << s.bytes;
        EXPECT_STREQ(format.contentType, s.contentType);
    }
    // A Windows metafile without its placeable header is not stored as an enhanced one.
    std::string bare("\x01\x00\x09\x00\x00\x03", 6);
    // Sixty zero bytes after the six-byte header make 66 bytes. Its first two bytes, 0x01 0x00,
    // are those of the enhanced metafile entry above, yet the check must still give a Windows
    // metafile.
    bare += std::string(60, '\0');
    EXPECT_STREQ(mediaFormatOf(bare.data(), bare.size()).contentType, "image/x-wmf");
}

// Each sample is still recognised by mediaFormatOf, so the refusal comes from readMediaSize, which
// throws an exception whose what() text is the reason.
TEST(PictureHeaders, DamagedHeadersAreRefusedWithTheirReason) {
    struct Damaged {
        const char* name;
        std::string bytes;
        const char* damage;
    };
    const std::string jpeg = jpegImage(10, 10);
    // After a whole comment segment, a byte that is no marker.
    const std::string wrongMarker = std::string("\xFF\xD8\xFF\xFE\x00\x03xy", 8) + jpeg.substr(3);
    // An APP0 segment claiming 0x7FFF bytes while only the four of JFIF follow.
    std::string longSegment = std::string("\xFF\xD8\xFF\xE0\x7F\xFF", 6) + "JFIF";
    // The two invalid cases are whole segments that end with no frame header: a scan marker 0xFFDA
    // of length 2 followed by the end marker, and a comment of length 3 (its length bytes and x)
    // after which the data stops. In wrongMarker the same comment is followed by y where a 0xFF
    // belongs. The GIF is cut after its six signature bytes and its width, before the height.
    const Damaged cases[] = {
        {"GIF cut in its screen descriptor", gifImage(1, 1).substr(0, 8), "gif picture is corrupted"},
        {"JPEG segment longer than the data", longSegment, "jpg picture is corrupted"},
        {"JPEG without a marker where one belongs", wrongMarker, "jpg picture is corrupted"},
        {"JPEG frame header cut short", jpeg.substr(0, 8), "jpg picture is corrupted"},
        {"JPEG scan before any frame", std::string("\xFF\xD8\xFF\xDA\x00\x02\xFF\xD9", 8), "invalid jpg file"},
        {"JPEG ending before any frame", std::string("\xFF\xD8\xFF\xFE\x00\x03x", 7), "invalid jpg file"},
        {"PNG without its IHDR", pngImage(1, 1).substr(0, 20), "png picture is corrupted"},
        {"bitmap header cut", bitmapImage(1, 1).substr(0, 20), "bmp picture is corrupted"},
        {"EMF header cut", enhancedMetafile(10, 10).substr(0, 30), "emf picture is corrupted"},
    };
    for (const Damaged& c : cases) {
        SCOPED_TRACE(c.name);
        const MediaFormat format = mediaFormatOf(c.bytes.data(), c.bytes.size());
        ASSERT_NE(format.type, PictureTypeError);
        int width = 0, height = 0;
        try {
            readMediaSize(format, c.bytes.data(), c.bytes.size(), width, height);
            ADD_FAILURE() << "a damaged header was read";
        } catch (const std::exception& e) {
            EXPECT_STREQ(e.what(), c.damage);
        }
    }
}

// Every prefix of every sample: the reader answers from the bytes it was given and nothing
// beyond them (the sanitizer build watches each read).
TEST(PictureHeaders, EveryCutOfEverySampleIsReadWithinItsBounds) {
    for (const HeaderCase& c : headerCases()) {
        for (std::size_t length = 0; length <= c.bytes.size(); ++length) {
            // Copied into a vector of exactly this length, so any read past the prefix leaves the
            // allocation and the sanitizer build reports it.
            std::vector<unsigned char> exact(c.bytes.begin(), c.bytes.begin() + static_cast<long>(length));
            // An empty prefix is passed as a null pointer with length 0.
            const PictureHeader header = readPictureHeader(c.type, exact.empty() ? nullptr : exact.data(), length);
            // A damaged prefix passes as long as it was read within bounds; only an undamaged
            // answer is checked for its size.
            if (!header.damage) {
                EXPECT_GE(header.width, 0) << c.name << " cut at " << length;
            }
        }
    }
}

}  // namespace
}  // namespace quire::test
