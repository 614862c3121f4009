// The drawing layer's building blocks: the MD4 digest that names pictures, and the blip records
// that hold them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "corpus.h"
#include "quire.h"
#include "xls/drawing/blip.h"
#include "xls/drawing/drawing_group.h"
#include "xls/drawing/md4.h"
#include "xls/drawing/sheet_drawing.h"

namespace quire::test {
namespace {

// Folder of sample picture files; the PNG and JPEG cases below read their bytes from it.
const std::string kPictures = std::string(QUIRE_TEST_DATA_DIR) + "/pictures/";

// Writes each of the 16 bytes as two lowercase hex digits, high half first, so 0x31 becomes "31"
// and the result can be compared with the expected strings as written.
std::string hex(const std::array<uint8_t, 16>& digest) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (uint8_t b : digest) {
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

// The test suite of RFC 1320, appendix A.5.
TEST(Md4, MatchesTheReferenceDigests) {
    const std::pair<std::string, std::string> cases[] = {
        {"", "31d6cfe0d16ae931b73c59d7e0c089c0"},
        {"a", "bde52cb31de33e46245e05fbdbd6fb24"},
        {"abc", "a448017aaf21d8525fc10ae87aa6729d"},
        {"message digest", "d9130a8164549fe818874806e1c7014b"},
        {"abcdefghijklmnopqrstuvwxyz", "d79e1c308aa5bbcdeea8ed63df412da9"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "043f8582f241db351ce627e153e7f0e4"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "e33b4ddc9c38f2199c3e7b164fcc0536"},
    };
    // Only the text's own bytes are hashed, with no closing zero, so the empty case digests zero
    // bytes.
    for (const auto& [text, digest] : cases)
        EXPECT_EQ(hex(xls::md4(reinterpret_cast<const uint8_t*>(text.data()), text.size())), digest) << text;
}

// Appends the low 16 bits of v low byte first; 1440 (0x05A0) becomes A0 05.
void put16(std::string& out, int v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
}
// Writes the low half and then the high half, so 0x10000 comes out as 00 00 01 00.
void put32(std::string& out, long v) {
    put16(out, static_cast<int>(v & 0xFFFF));
    put16(out, static_cast<int>((v >> 16) & 0xFFFF));
}

// A placeable Windows metafile: its header (bounds 0,0-1000,500 at 1440 per inch) and a body.
std::string windowsMetafile() {
    std::string header;
    put32(header, 0x9AC6CDD7L);
    put16(header, 0);
    for (int v : {0, 0, 1000, 500}) put16(header, v);
    // At 1440 units per inch, the bounds of 1000 by 500 units match the 67 x 33 pixels expected in
    // blipCases if taken at 96 pixels per inch and rounded: 66.7 and 33.3.
    put16(header, 1440);
    put32(header, 0);
    // The checksum XORs the ten little-endian words written so far; it is worked out before it is
    // appended, so it does not cover itself.
    int checksum = 0;
    for (size_t i = 0; i < header.size(); i += 2)
        checksum ^= static_cast<uint8_t>(header[i]) | (static_cast<uint8_t>(header[i + 1]) << 8);
    put16(header, checksum);
    std::string body;
    put16(body, 1);  // a metafile header of 9 words and the closing record of 3
    put16(body, 9);
    put16(body, 0x300);
    // This 12 is the body's whole length in 16-bit words: the nine of the header and the three of
    // the closing record.
    put32(body, 12);
    put16(body, 0);
    put32(body, 3);
    put16(body, 0);
    put32(body, 3);
    put16(body, 0);
    return header + body + body;
}

// An enhanced metafile: its header record (bounds 0,0-99,49; frame 2646 x 1323 hundredths of
// a millimetre, 100 x 50 pixels) and the end record.
std::string enhancedMetafile() {
    std::string emf;
    put32(emf, 1);
    put32(emf, 88);
    for (long v : {0L, 0L, 99L, 49L, 0L, 0L, 2646L, 1323L}) put32(emf, v);
    emf += " EMF";
    put32(emf, 0x10000);
    put32(emf, 108);  // file size
    put32(emf, 2);
    put16(emf, 0);
    put16(emf, 0);
    for (int i = 0; i < 8; ++i) put32(emf, 0);
    put32(emf, 14);  // EMR_EOF
    put32(emf, 20);
    put32(emf, 0);
    put32(emf, 16);
    put32(emf, 20);
    return emf;
}

std::string bitmapFile() {
    std::string bmp = "BM";
    // The file length is the 14-byte file header, the 40-byte info header and 16 bytes of pixels;
    // the 54 two lines down is the pixels' offset, 14 + 40.
    put32(bmp, 14 + 40 + 16);
    put32(bmp, 0);
    put32(bmp, 54);
    put32(bmp, 40);
    put32(bmp, 2);  // 2 x 2 pixels, 24 bits
    put32(bmp, 2);
    put16(bmp, 1);
    put16(bmp, 24);
    // Of the six fields here only the second, the image size, is set: 16 bytes, because each
    // 2-pixel row of 24 bits takes 6 bytes and is padded to 8.
    for (int i = 0; i < 6; ++i) put32(bmp, i == 1 ? 16 : 0);
    bmp += std::string(16, '\x7F');
    return bmp;
}

// One picture kind to round-trip: its file bytes and the size in pixels that pictureSizeInPixels
// must report for them.
struct BlipCase {
    const char* name;
    int type;
    std::string bytes;
    int width, height;
};

std::vector<BlipCase> blipCases() {
    return {
        {"PNG", PictureTypePNG, readFile(kPictures + "red-200x100.png"), 200, 100},
        {"JPEG", PictureTypeJPEG, readFile(kPictures + "green-96x64.jpg"), 96, 64},
        {"bitmap", PictureTypeDIB, bitmapFile(), 2, 2},
        {"WMF", PictureTypeWMF, windowsMetafile(), 67, 33},
        {"EMF", PictureTypeEMF, enhancedMetafile(), 100, 50},
    };
}

// Each file is wrapped by encodeBlip and unwrapped by decodeBlip; the kind and the bytes must come
// back unchanged, and the size is read from the original bytes, not from the record.
TEST(Blips, EveryStorableTypeComesBackAsTheSameFileWithItsSize) {
    for (const BlipCase& c : blipCases()) {
        SCOPED_TRACE(c.name);
        const std::vector<char> bytes(c.bytes.begin(), c.bytes.end());
        std::array<uint8_t, 16> uid{};
        const std::vector<uint8_t> blip = xls::encodeBlip(c.type, bytes, uid);
        std::vector<char> back;
        EXPECT_EQ(xls::decodeBlip(blip.data(), blip.size(), back), c.type);
        EXPECT_EQ(std::string(back.begin(), back.end()), c.bytes);
        int width = 0, height = 0;
        ASSERT_TRUE(xls::pictureSizeInPixels(c.type, bytes, width, height));
        EXPECT_EQ(width, c.width);
        EXPECT_EQ(height, c.height);
    }
}

// Failures show up as exceptions whose exact texts are checked, so any change to those messages
// breaks this test.
TEST(Blips, DamagedRecordsFailWithTheirMessage) {
    const std::string png = readFile(kPictures + "red-200x100.png");
    std::array<uint8_t, 16> uid{};
    std::vector<uint8_t> blip = xls::encodeBlip(PictureTypePNG, std::vector<char>(png.begin(), png.end()), uid);
    std::vector<char> out;
    try {
        // Only the first 20 bytes of a much longer record are passed, so the length in its header
        // runs past the end of the buffer.
        xls::decodeBlip(blip.data(), 20, out);  // a header that claims more than there is
        ADD_FAILURE() << "a cut record was read";
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "OfficeArtBlip: buffer is empty");
    }
    const std::string emf = enhancedMetafile();
    blip = xls::encodeBlip(PictureTypeEMF, std::vector<char>(emf.begin(), emf.end()), uid);
    // 58 = 8 bytes of record header + the 16-byte uid + 34 bytes before the compressed data;
    // flipping every bit of that byte makes the decompression fail.
    blip[8 + 16 + 34] ^= 0xFF;  // the compressed data's first byte
    try {
        xls::decodeBlip(blip.data(), blip.size(), out);
        ADD_FAILURE() << "damaged compressed data was read";
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "error in record OfficeArtBlipEMF");
    }
    // Once the record type is changed, decodeBlip does not throw but returns PictureTypeError,
    // even though the data behind it is still damaged.
    blip[2] = 0x29;  // a TIFF blip: not a picture kind the book lists
    EXPECT_EQ(xls::decodeBlip(blip.data(), blip.size(), out), PictureTypeError);
}

// blipTypeOf returns 0 for a kind it will not store and a nonzero blip type otherwise; 6 for PNG
// matches the btWin32 value set in the last test.
TEST(Blips, OnlyTheStorableTypesAreTaken) {
    for (int type : {PictureTypeGIF, PictureTypeTIFF, PictureTypePICT, PictureTypeError})
        EXPECT_EQ(xls::blipTypeOf(type), 0) << type;
    EXPECT_EQ(xls::blipTypeOf(PictureTypePNG), 6);
    EXPECT_EQ(xls::blipTypeOf(PictureTypeJPEG), 5);
}

// A drawing container with its drawing record and a group holding only the group's own shape.
std::vector<uint8_t> drawingOfTheGroupShapeAlone() {
    return {0x0F, 0x00, 0x02, 0xF0, 0x38, 0, 0, 0,                           // OfficeArtDgContainer
            0x10, 0x00, 0x08, 0xF0, 0x08, 0, 0, 0, 1, 0, 0, 0, 0, 0x0C, 0, 0,  // OfficeArtFDG
            0x0F, 0x00, 0x03, 0xF0, 0x20, 0, 0, 0,                           // OfficeArtSpgrContainer
            0x0F, 0x00, 0x04, 0xF0, 0x18, 0, 0, 0,                           // OfficeArtSpContainer
            0x01, 0x00, 0x09, 0xF0, 0x10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
}

TEST(SheetDrawingRecords, AChartWithoutItsEndKeepsTheDrawingAsReadAndRefusesAdditions) {
    // The start of an embedded chart that never ends after the drawing.
    const std::vector<uint8_t> art = drawingOfTheGroupShapeAlone();
    // The drawing record is followed by a chart's opening record and one more record, but there is
    // no record that closes the chart.
    const std::vector<KeptRecord> records = {{0x00EC, art}, {0x0809, std::vector<uint8_t>(16, 0)},
                                                  {0x0012, {0, 0}}};
    xls::DrawingGroup group;
    xls::SheetDrawing drawing;
    drawing.load(records, {}, group);
    EXPECT_NE(drawing.problem().find("a chart in the drawing has no EOF record"), std::string::npos)
        << drawing.problem();

    std::vector<KeptRecord> written, notes;
    // When the drawing cannot be read, emit must write the kept records back unchanged, with the
    // same ids, bytes and order.
    drawing.emit(written, notes);
    ASSERT_EQ(written.size(), records.size());
    for (size_t i = 0; i < records.size(); ++i) {
        EXPECT_EQ(written[i].id, records[i].id);
        EXPECT_EQ(written[i].data, records[i].data);
    }
    // A drawing that loaded with a problem refuses new objects by throwing.
    EXPECT_THROW(drawing.addComment(xls::CellNote{1, 1, L"note", L"me"}, xls::ClientAnchor{}, group),
                 std::exception);

    // With the chart's end the same drawing is read and takes a comment.
    std::vector<KeptRecord> closed = records;
    // The 0x000A record closes the chart, the EOF record that the problem message above asks for.
    closed.push_back({0x000A, {}});
    // The same object is loaded again, and the test expects the earlier problem to be cleared by
    // the new load.
    drawing.load(closed, {}, group);
    EXPECT_EQ(drawing.problem(), "");
    drawing.addComment(xls::CellNote{1, 1, L"note", L"me"}, xls::ClientAnchor{}, group);
    ASSERT_EQ(drawing.comments().size(), 1u);
    EXPECT_EQ(drawing.comments()[0].text, L"note");
}

TEST(SheetDrawingRecords, RecordsBeforeTheDrawingBytesStayFirst) {
    const std::vector<uint8_t> art = drawingOfTheGroupShapeAlone();
    // A record with id 0x003C is placed before the drawing record; emit must keep it ahead of the
    // drawing bytes.
    const std::vector<KeptRecord> records = {{0x003C, {1, 2, 3}}, {0x00EC, art}};
    xls::DrawingGroup group;
    xls::SheetDrawing drawing;
    drawing.load(records, {}, group);
    EXPECT_EQ(drawing.problem(), "");
    drawing.addComment(xls::CellNote{2, 3, L"note", L"me"}, xls::ClientAnchor{}, group);

    std::vector<KeptRecord> written, notes;
    drawing.emit(written, notes);
    ASSERT_GE(written.size(), 2u);
    EXPECT_EQ(written[0].id, 0x003C);
    EXPECT_EQ(written[0].data, records[0].data);
    EXPECT_EQ(written[1].id, 0x00EC);
    xls::SheetDrawing again;
    // The comment's text leaves emit in the separate notes list, so load needs both lists to find
    // it again.
    again.load(written, notes, group);
    EXPECT_EQ(again.problem(), "");
    ASSERT_EQ(again.comments().size(), 1u);
    EXPECT_EQ(again.comments()[0].text, L"note");
}

TEST(DrawingGroupRecords, AnEmptyPictureStoreIsWrittenBackSoALaterOneDoesNotTakeItsPlace) {
    std::vector<uint8_t> dgg = {
        0x0F, 0x00, 0x00, 0xF0, 0x54, 0, 0, 0,                                            // OfficeArtDggContainer
        0x00, 0x00, 0x06, 0xF0, 0x10, 0, 0, 0, 0x01, 0x04, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // FDGG
        0x0F, 0x00, 0x01, 0xF0, 0x00, 0, 0, 0,                                            // an empty store
        0x1F, 0x00, 0x01, 0xF0, 0x2C, 0, 0, 0,                                            // a second one
        0x02, 0x00, 0x07, 0xF0, 0x24, 0, 0, 0};                                           // its FBSE
    // The 36 bytes added make up the FBSE's body; only the first of them is set, on the next line,
    // and the rest stay zero.
    dgg.resize(dgg.size() + 36, 0);
    dgg[dgg.size() - 36] = 6;  // btWin32: PNG
    xls::DrawingGroup group;
    group.load({KeptRecord{0x00EB, dgg}});
    EXPECT_EQ(group.problem(), "");
    // An FBSE with no picture data behind it yields no pictures, yet load reports no problem.
    EXPECT_TRUE(group.pictures().empty());
    // save must return exactly the bytes it was given, the empty store included, so that the
    // second store stays second.
    EXPECT_EQ(group.save(), dgg);
}

}  // namespace
}  // namespace quire::test
