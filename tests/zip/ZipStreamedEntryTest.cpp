// Entries written in pieces through ZipWriter::openEntry, at the sizes where a deflater that works
// on whole pieces changes course: nothing, one byte, a piece, a piece and a byte, more pieces than
// it keeps in flight. Each entry must read back through us, inflate with zlib alone to exactly its
// data, and pass python's zipfile and unzip. The build with QUIRE_FAST_DEFLATE=OFF runs the same
// cases through zlib.
#include "ZipLimits.h"
#include "ZipReader.h"
#include "ZipTestSupport.h"
#include "ZipWriter.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>
#include <string>
#include <vector>

using namespace ziptest;
using quire::zip::deflatePieceSize;
using quire::zip::ZipBuffer;
using quire::zip::ZipReader;
using quire::zip::ZipWriter;

namespace {

constexpr std::size_t piece = deflatePieceSize;

// Rows of a sheet in the form the library writes them, for the size bound.
std::string sheetRows(std::size_t size) {
    std::string xml = "<sheetData>";
    for (int row = 1; xml.size() < size; ++row) {
        const std::string name = std::to_string(row);
        xml += "<row r=\"" + name + "\">";
        for (int column = 0; column < 10; ++column) {
            xml += "<c r=\"" + std::string(1, static_cast<char>('A' + column)) + name + "\"";
            if (column % 2 == 0) xml += "><v>" + std::to_string(row * 0.5 + column) + "</v></c>";
            else xml += " t=\"s\"><v>" + std::to_string((row * 5 + column / 2) % 5000) + "</v></c>";
        }
        xml += "</row>";
    }
    xml.resize(size);
    return xml;
}

struct EntryCase {
    const char* name;
    std::string data;
    std::size_t writeSize;  // the caller's pieces; 0 for the whole entry in one write
};

std::vector<EntryCase> entryCases() {
    return {
        {"empty", "", 0},
        {"one byte", "x", 0},
        {"one piece less a byte", sampleText(1, piece - 1), 0x10000},
        {"exactly one piece", sampleText(2, piece), 0x10000},
        {"one piece and a byte", sampleText(3, piece + 1), 0x10000},
        {"exactly two pieces in one write", sampleText(4, 2 * piece), 0},
        {"many pieces in odd writes", sampleText(5, 7 * piece + 12345), 1000003},
        {"many pieces in small writes", sampleText(6, 5 * piece + 1), 4093},
        {"incompressible", randomBytes(7, 3 * piece + 99), 0x10000},
        {"one repeated byte", std::string(6 * piece + 5, 'q'), 0x10000},
        {"short repeated pattern",
         [] {
             std::string runs;
             while (runs.size() < 4 * piece) runs += "<c/>";
             return runs;
         }(),
         0x8000},
    };
}

void writeEntry(ZipWriter& writer, const EntryCase& entry, int level = 5) {
    writer.openEntry(entry.name, level);
    const std::size_t step = entry.writeSize ? entry.writeSize : std::max<std::size_t>(1, entry.data.size());
    for (std::size_t offset = 0; offset < entry.data.size(); offset += step)
        writer.writeEntry(entry.data.data() + offset, std::min(step, entry.data.size() - offset));
    writer.closeEntry();
}

std::string inMemoryArchive(const std::vector<EntryCase>& entries, int level = 5) {
    ZipWriter writer;
    writer.createInMemory();
    for (const EntryCase& entry : entries) writeEntry(writer, entry, level);
    writer.close();
    ZipBuffer archive = writer.takeBuffer();
    return std::string(reinterpret_cast<const char*>(archive.data()), archive.size());
}

unsigned littleEndian16(const std::string& bytes, std::size_t offset) {
    return static_cast<unsigned char>(bytes[offset]) | static_cast<unsigned char>(bytes[offset + 1]) << 8u;
}

// The entry's deflated bytes inflated by zlib on its own, in a single stream that must end
// exactly where the entry's data does.
std::string inflateWithZlib(const std::string& archive, ZipReader& reader, std::size_t index) {
    const auto& info = reader.entryInfo(index);
    const std::size_t local = static_cast<std::size_t>(info.localHeaderOffset);
    const std::size_t start = local + 30 + littleEndian16(archive, local + 26) + littleEndian16(archive, local + 28);
    z_stream stream{};
    EXPECT_EQ(inflateInit2(&stream, -MAX_WBITS), Z_OK);
    std::string out(static_cast<std::size_t>(info.uncompressedSize) + 1, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(archive.data() + start));
    stream.avail_in = static_cast<uInt>(info.compressedSize);
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(inflate(&stream, Z_FINISH), Z_STREAM_END) << (stream.msg ? stream.msg : "");
    EXPECT_EQ(stream.avail_in, 0u) << "deflated data after the final block";
    out.resize(stream.total_out);
    inflateEnd(&stream);
    return out;
}

const char* const pythonChecker = R"(
import os, sys, zipfile
archive, expected = sys.argv[1:3]
with zipfile.ZipFile(archive) as z:
    bad = z.testzip()
    if bad is not None:
        sys.exit('testzip failed on ' + bad)
    for i, info in enumerate(z.infolist()):
        if info.compress_type != zipfile.ZIP_DEFLATED:
            sys.exit('method %d for %s' % (info.compress_type, info.filename))
        if z.read(info) != open(os.path.join(expected, str(i)), 'rb').read():
            sys.exit('content differs: ' + info.filename)
print('OK')
)";

}  // namespace

TEST(ZipStreamedEntry, ReadsBackAndInflatesWithZlibAlone) {
    const std::vector<EntryCase> entries = entryCases();
    const std::string archive = inMemoryArchive(entries);
    ZipReader reader;
    reader.open(archive.data(), archive.size());
    ASSERT_EQ(reader.entryCount(), entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        SCOPED_TRACE(entries[i].name);
        EXPECT_EQ(reader.entryNameUtf8(i), entries[i].name);
        EXPECT_EQ(reader.entryInfo(i).method, 8);
        EXPECT_EQ(reader.entrySize(i), entries[i].data.size());
        EXPECT_TRUE(reader.extract(i) == entries[i].data);
        EXPECT_TRUE(inflateWithZlib(archive, reader, i) == entries[i].data);
    }
}

TEST(ZipStreamedEntry, EveryLevelGivesBackItsData) {
    const EntryCase entry{"levels", sampleText(31, 2 * piece + 7) + randomBytes(32, 1000), 0x10000};
    for (int level : {-1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 42}) {
        SCOPED_TRACE(level);
        const std::string archive = inMemoryArchive({entry}, level);
        ZipReader reader;
        reader.open(archive.data(), archive.size());
        EXPECT_TRUE(reader.extract(0) == entry.data);
        EXPECT_TRUE(inflateWithZlib(archive, reader, 0) == entry.data);
        if (level == 0) EXPECT_GT(reader.entryInfo(0).compressedSize, entry.data.size());
        else EXPECT_LT(reader.entryInfo(0).compressedSize, entry.data.size() / 2);
    }
}

// The level a save asks for must cost no more than a few percent of size over zlib's default,
// pieces and all.
TEST(ZipStreamedEntry, SheetXmlStaysWithinFivePercentOfZlibDefault) {
    const std::string xml = sheetRows(6 * piece + 4321);
    const std::string archive = inMemoryArchive({{"sheet1.xml", xml, 0x4000}}, 5);
    ZipReader reader;
    reader.open(archive.data(), archive.size());
    const auto written = reader.entryInfo(0).compressedSize;

    z_stream stream{};
    ASSERT_EQ(deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY), Z_OK);
    std::string reference(deflateBound(&stream, xml.size()), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(xml.data()));
    stream.avail_in = static_cast<uInt>(xml.size());
    stream.next_out = reinterpret_cast<Bytef*>(reference.data());
    stream.avail_out = static_cast<uInt>(reference.size());
    ASSERT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
    const auto zlibDefault = stream.total_out;
    deflateEnd(&stream);
    EXPECT_LE(written, zlibDefault * 105 / 100) << "zlib's default: " << zlibDefault;
}

TEST(ZipStreamedEntry, OutsideProgramsAcceptTheArchive) {
    TempDir dir;
    const std::vector<EntryCase> entries = entryCases();
    {
        ZipWriter writer;
        writer.create(dir.file("streamed.zip"));
        for (const EntryCase& entry : entries) writeEntry(writer, entry);
        writer.add("added whole.xml", entries[4].data.data(), entries[4].data.size());
        writer.close();
    }
    std::filesystem::create_directories(dir.file("expected"));
    for (std::size_t i = 0; i < entries.size(); ++i)
        writeFile(dir.file("expected/" + std::to_string(i)), entries[i].data);
    writeFile(dir.file("expected/" + std::to_string(entries.size())), entries[4].data);

    const CommandResult checked = runPython(dir, pythonChecker, {dir.file("streamed.zip"), dir.file("expected")});
    EXPECT_EQ(checked.exitCode, 0) << checked.output;
    EXPECT_EQ(checked.output, "OK\n");
    if (haveProgram("unzip")) {
        const CommandResult tested = run("unzip -t -qq " + quote(dir.file("streamed.zip")));
        EXPECT_EQ(tested.exitCode, 0) << tested.output;
    }
}

// Entries left open while pieces are still being deflated: the archive is cut back to where the
// entry began and the writer carries on, or is dropped without waiting on anything but its work.
TEST(ZipStreamedEntry, AbandonedEntriesLeaveNothingBehind) {
    const std::string big = sampleText(41, 5 * piece + 3);
    const EntryCase kept{"kept.xml", sampleText(42, piece + 1), 0x10000};
    {
        ZipWriter writer;
        writer.createInMemory();
        writer.openEntry("dropped.xml", 5);
        writer.writeEntry(big.data(), big.size());
        // Opening another entry while one is open is refused.
        EXPECT_ANY_THROW(writer.openEntry("second.xml", 5));
        writer.abandon();
    }
    {
        ZipWriter writer;
        writer.createInMemory();
        writer.openEntry("never closed.xml", 5);
        for (std::size_t offset = 0; offset < big.size(); offset += 0x10000)
            writer.writeEntry(big.data() + offset, std::min<std::size_t>(0x10000, big.size() - offset));
    }  // destroyed with the entry open
    TempDir dir;
    {
        ZipWriter writer;
        writer.create(dir.file("cut.zip"));
        writer.openEntry("dropped.xml", 5);
        writer.writeEntry(big.data(), big.size());
        writer.close();  // drops the open entry, then writes the directory
        ZipReader reader;
        reader.open(dir.file("cut.zip"));
        EXPECT_EQ(reader.entryCount(), 0u);
    }
    ZipWriter writer;
    writer.createInMemory();
    writeEntry(writer, kept);
    writer.close();
    ZipBuffer archive = writer.takeBuffer();
    ZipReader reader;
    reader.open(archive.data(), archive.size());
    ASSERT_EQ(reader.entryCount(), 1u);
    EXPECT_TRUE(reader.extract(0) == kept.data);
}
