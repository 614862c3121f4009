// Deflates and inflates the XML parts of spreadsheet packages with zlib (levels 1-9),
// libdeflate (1-12) and ISA-L igzip (0-3), each part as one raw deflate stream as a ZIP entry
// holds it. Prints MB/s (10^6 bytes of XML per second, best of the runs) and the deflated size
// relative to zlib level 6. Then the ZIP layer's own streamed entry path on the same data.
//
//   deflate_codecs_bench [runs] [book.xlsx ...]
//
// Without books: every .xlsx/.xlsm of the shared corpus (when present), and the sheet part of a
// 1M-cell book (100,000 rows x 10 columns) generated in the form the library writes it.
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "zip/ZipReader.h"
#include "zip/ZipWriter.h"

#ifdef QUIRE_BENCH_LIBDEFLATE
#include <libdeflate.h>
#endif
#ifdef QUIRE_BENCH_ISAL
#include <isa-l/igzip_lib.h>
#endif

namespace {

using Clock = std::chrono::steady_clock;
using Bytes = std::vector<unsigned char>;

// Uncompressed parts grouped under one name. totalSize is the byte count that every MB/s figure is
// divided from.
struct DataSet {
    std::string name;
    std::vector<std::string> parts;
    std::size_t totalSize() const {
        std::size_t total = 0;
        for (const std::string& part : parts) total += part.size();
        return total;
    }
};

// One codec at one level: deflates a part into out (cleared first), inflates back into a
// buffer of the known size.
struct Codec {
    std::string name;
    // Resizes out to what it holds: the bare stream, or for the ZIP writer a whole archive.
    std::function<void(const std::string&, Bytes&)> deflate;
    // Must fill exactly the given size and throw if the stream gives more, less or fails, so
    // measure can trust the buffer.
    std::function<void(const Bytes&, unsigned char*, std::size_t)> inflate;
    // The deflated data's size, when out holds more than that.
    std::function<std::size_t(const Bytes&)> deflatedSize = [](const Bytes& out) { return out.size(); };
};

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// Best of the runs; a run slower than two seconds is not repeated, since it is not noise that
// makes it slow.
double bestSeconds(int runs, const std::function<void()>& work) {
    // Starts above any real time so the first run always replaces it.
    double best = 1e30;
    for (int run = 0; run < runs; ++run) {
        const Clock::time_point start = Clock::now();
        work();
        best = std::min(best, secondsSince(start));
        // Since best is the minimum, this stops only once every run so far took over two seconds.
        if (best > 2.0) break;
    }
    return best;
}

void zlibDeflate(int level, const std::string& in, Bytes& out) {
    z_stream stream{};
    // Negative window bits give a raw stream without zlib header or trailer, the form a ZIP entry
    // stores.
    if (deflateInit2(&stream, level, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("deflateInit2 failed");
    // deflateBound is the worst case for these settings, so the single Z_FINISH call has room to
    // finish.
    out.resize(deflateBound(&stream, static_cast<uLong>(in.size())));
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    stream.avail_in = static_cast<uInt>(in.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    const int result = deflate(&stream, Z_FINISH);
    // Keeps only the bytes written, which is the buffer size less the room left unused.
    out.resize(out.size() - stream.avail_out);
    // Ends the stream before any throw, so it is freed on failure as well.
    deflateEnd(&stream);
    if (result != Z_STREAM_END) throw std::runtime_error("zlib deflate failed");
}

void zlibInflate(const Bytes& in, unsigned char* out, std::size_t outSize) {
    z_stream stream{};
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) throw std::runtime_error("inflateInit2 failed");
    stream.next_in = const_cast<Bytef*>(in.data());
    stream.avail_in = static_cast<uInt>(in.size());
    stream.next_out = out;
    stream.avail_out = static_cast<uInt>(outSize);
    const int result = inflate(&stream, Z_FINISH);
    inflateEnd(&stream);
    // Z_STREAM_END alone would accept a stream shorter than the part, and a full buffer alone
    // would accept one cut short. Both are needed.
    if (result != Z_STREAM_END || stream.avail_out != 0) throw std::runtime_error("zlib inflate failed");
}

std::vector<Codec> zlibCodecs() {
    std::vector<Codec> codecs;
    // Each lambda captures its level by value. One inflate function serves every level, since
    // inflating does not depend on it.
    for (int level = 1; level <= 9; ++level)
        codecs.push_back({"zlib " + std::to_string(level),
                          [level](const std::string& in, Bytes& out) { zlibDeflate(level, in, out); }, zlibInflate});
    return codecs;
}

#ifdef QUIRE_BENCH_LIBDEFLATE
std::vector<Codec> libdeflateCodecs() {
    using Compressor = std::shared_ptr<libdeflate_compressor>;
    // A single decompressor is shared by all twelve codecs through copies of this pointer, and is
    // freed with the last of them.
    auto decompressor =
        std::shared_ptr<libdeflate_decompressor>(libdeflate_alloc_decompressor(), libdeflate_free_decompressor);
    auto inflate = [decompressor](const Bytes& in, unsigned char* out, std::size_t outSize) {
        std::size_t actual = 0;
        // Passing actual lets shorter output succeed, so the length is compared to outSize here.
        if (libdeflate_deflate_decompress(decompressor.get(), in.data(), in.size(), out, outSize, &actual) !=
                LIBDEFLATE_SUCCESS ||
            actual != outSize)
            throw std::runtime_error("libdeflate inflate failed");
    };
    std::vector<Codec> codecs;
    for (int level = 1; level <= 12; ++level) {
        // One compressor per level, as a writer would keep one for all its entries.
        Compressor compressor(libdeflate_alloc_compressor(level), libdeflate_free_compressor);
        auto deflate = [compressor](const std::string& in, Bytes& out) {
            // libdeflate returns 0 when the output does not fit. With room for the bound, 0 is
            // treated as failure.
            out.resize(libdeflate_deflate_compress_bound(compressor.get(), in.size()));
            const std::size_t size =
                libdeflate_deflate_compress(compressor.get(), in.data(), in.size(), out.data(), out.size());
            if (size == 0) throw std::runtime_error("libdeflate deflate failed");
            out.resize(size);
        };
        codecs.push_back({"libdeflate " + std::to_string(level), deflate, inflate});
    }
    return codecs;
}
#endif

#ifdef QUIRE_BENCH_ISAL
// Indexed by level, 0 to 3.
const std::uint32_t isalLevelBufferSizes[] = {ISAL_DEF_LVL0_DEFAULT, ISAL_DEF_LVL1_DEFAULT, ISAL_DEF_LVL2_DEFAULT,
                                              ISAL_DEF_LVL3_DEFAULT};

std::vector<Codec> isalCodecs() {
    auto inflate = [](const Bytes& in, unsigned char* out, std::size_t outSize) {
        // The stateless call decodes the whole stream in one call. The state is initialised afresh
        // for each part.
        inflate_state state;
        isal_inflate_init(&state);
        state.next_in = const_cast<unsigned char*>(in.data());
        state.avail_in = static_cast<std::uint32_t>(in.size());
        state.next_out = out;
        state.avail_out = static_cast<std::uint32_t>(outSize);
        if (isal_inflate_stateless(&state) != ISAL_DECOMP_OK || state.avail_out != 0)
            throw std::runtime_error("igzip inflate failed");
    };
    std::vector<Codec> codecs;
    for (int level = 0; level <= 3; ++level) {
        // One buffer per level is allocated once and reused by every call. The max keeps the
        // vector from being empty, while the stream is still told the library's own size.
        auto levelBuffer = std::make_shared<Bytes>(std::max<std::uint32_t>(1, isalLevelBufferSizes[level]));
        auto deflate = [level, levelBuffer](const std::string& in, Bytes& out) {
            isal_zstream stream;
            isal_deflate_init(&stream);
            stream.level = static_cast<std::uint32_t>(level);
            stream.level_buf = levelBuffer->data();
            stream.level_buf_size = static_cast<std::uint32_t>(isalLevelBufferSizes[level]);
            // The whole input is handed over at once and marked as the end, so one isal_deflate
            // call must finish the stream.
            stream.end_of_stream = 1;
            stream.flush = NO_FLUSH;
            // Output room is the input plus a sixteenth plus 1024; for example, a part of
            // 1,000,000 bytes gets 1,063,524. The ZSTATE_END check throws if the stream did not
            // finish within it.
            out.resize(in.size() + in.size() / 16 + 1024);
            stream.next_in = reinterpret_cast<std::uint8_t*>(const_cast<char*>(in.data()));
            stream.avail_in = static_cast<std::uint32_t>(in.size());
            stream.next_out = out.data();
            stream.avail_out = static_cast<std::uint32_t>(out.size());
            if (isal_deflate(&stream) != COMP_OK || stream.internal_state.state != ZSTATE_END)
                throw std::runtime_error("igzip deflate failed");
            out.resize(stream.total_out);
        };
        codecs.push_back({"igzip " + std::to_string(level), deflate, inflate});
    }
    return codecs;
}
#endif

// The ZIP layer's path for a part written in pieces, as a save streams it: 64 KiB writes into an
// in-memory archive at level 5, the level the xlsx writer asks for.
Codec zipWriterCodec() {
    // The result is a whole archive with headers and central directory. deflatedSize therefore
    // reads the entry's own compressed size instead of out's size.
    auto deflate = [](const std::string& in, Bytes& out) {
        quire::zip::ZipWriter writer;
        writer.createInMemory();
        writer.openEntry("part.xml", 5);
        // Writes in 64 KiB pieces, so a part of 150,000 bytes goes in as 65,536, 65,536 and
        // 18,928.
        for (std::size_t offset = 0; offset < in.size(); offset += 0x10000)
            writer.writeEntry(in.data() + offset, std::min<std::size_t>(0x10000, in.size() - offset));
        writer.closeEntry();
        writer.close();
        quire::zip::ZipBuffer archive = writer.takeBuffer();
        out.assign(archive.data(), archive.data() + archive.size());
    };
    auto inflate = [](const Bytes& archive, unsigned char* out, std::size_t outSize) {
        quire::zip::ZipReader reader;
        reader.open(archive.data(), archive.size());
        std::size_t offset = 0;
        reader.extractInPieces(0, [&](const char* data, std::size_t size) {
            // offset never exceeds outSize, so this subtraction cannot wrap. The check comes
            // before the copy, so nothing is written past out.
            if (size > outSize - offset) throw std::runtime_error("entry longer than its part");
            std::memcpy(out + offset, data, size);
            offset += size;
        });
        if (offset != outSize) throw std::runtime_error("entry shorter than its part");
    };
    // Counts only the entry's compressed bytes, comparable with the raw streams of the other
    // codecs.
    auto entrySize = [](const Bytes& archive) {
        quire::zip::ZipReader reader;
        reader.open(archive.data(), archive.size());
        return static_cast<std::size_t>(reader.entryInfo(0).compressedSize);
    };
    return {"ZipWriter streamed 5", deflate, inflate, entrySize};
}

bool isXmlPart(const std::string& name) {
    // A name shorter than the suffix never matches.
    auto endsWith = [&name](const char* suffix) {
        const std::size_t length = std::strlen(suffix);
        return name.size() >= length && name.compare(name.size() - length, length, suffix) == 0;
    };
    return endsWith(".xml") || endsWith(".rels") || endsWith(".vml");
}

void addXmlParts(const std::string& path, DataSet& set) {
    quire::zip::ZipReader reader;
    reader.open(path);
    for (std::size_t i = 0; i < reader.entryCount(); ++i) {
        // Only non-empty entries become parts, so every part has at least one byte.
        if (isXmlPart(reader.entryNameUtf8(i)) && reader.entrySize(i) > 0) set.parts.push_back(reader.extract(i));
    }
}

DataSet corpusParts() {
    DataSet set{"corpus XML parts", {}};
    // The folder comes from the build. Without it the set stays empty and main prints a note
    // instead of its figures.
    const std::string dir = std::string(QUIRE_SHARED_DIR) + "/corpus";
    if (!std::filesystem::is_directory(dir)) return set;
    std::vector<std::string> books;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
        const std::string extension = entry.path().extension().string();
        if (entry.is_regular_file() && (extension == ".xlsx" || extension == ".xlsm"))
            books.push_back(entry.path().string());
    }
    // Directory iteration order is unspecified, so sorting keeps the part order the same from run
    // to run.
    std::sort(books.begin(), books.end());
    for (const std::string& book : books) {
        try {
            // Parts taken from a book before it throws stay in the set.
            addXmlParts(book, set);
        } catch (const std::exception&) {
            // Damaged books of the corpus are there for the readers' tests, not for this one.
        }
    }
    return set;
}

// Covers only single letters, which is enough for columns 0 to 9 (A to J).
std::string columnName(int column) { return std::string(1, static_cast<char>('A' + column)); }

// The sheet of 100,000 rows x 10 columns as the library writes it: even columns numbers,
// odd columns shared strings from a pool of 5,000 used in turn.
DataSet generatedSheet() {
    constexpr int rows = 100000;
    constexpr int columns = 10;
    constexpr int pool = 5000;
    std::string xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
        "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
        "<dimension ref=\"A1:J100000\"/><sheetViews><sheetView workbookViewId=\"0\"/></sheetViews>"
        "<sheetFormatPr defaultRowHeight=\"15\"/><sheetData>";
    char number[64];
    for (int row = 0; row < rows; ++row) {
        // Sheet XML numbers rows from 1.
        const std::string rowName = std::to_string(row + 1);
        xml += "<row r=\"" + rowName + "\">";
        for (int column = 0; column < columns; ++column) {
            xml += "<c r=\"" + columnName(column) + rowName + "\"";
            if (column % 2 == 0) {
                // For example, row 3 column 2 writes 3.5, and row 4 column 0 writes 2.
                std::snprintf(number, sizeof number, "%.15g", row * 0.5 + column);
                xml += "><v>" + std::string(number) + "</v></c>";
            } else {
                // Index into the shared strings. For example, row 1000 column 3 gives (5000 + 1) %
                // 5000 = 1.
                xml += " t=\"s\"><v>" + std::to_string((row * (columns / 2) + column / 2) % pool) + "</v></c>";
            }
        }
        xml += "</row>";
    }
    xml +=
        "</sheetData><pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" header=\"0.3\" "
        "footer=\"0.3\"/></worksheet>";
    return {"1M-cell sheet (generated)", {xml}};
}

struct Result {
    std::string codec;
    std::size_t deflatedSize = 0;
    double deflateSeconds = 0;
    double inflateSeconds = 0;
};

Result measure(const Codec& codec, const DataSet& set, int runs) {
    // Each part's stream is kept from the deflate timing for the inflate timing and the round-trip
    // check.
    std::vector<Bytes> deflated(set.parts.size());
    Result result;
    result.codec = codec.name;
    result.deflateSeconds = bestSeconds(runs, [&] {
        for (std::size_t i = 0; i < set.parts.size(); ++i) codec.deflate(set.parts[i], deflated[i]);
    });
    // Summed through deflatedSize, so the ZIP writer's archive overhead is left out.
    for (const Bytes& part : deflated) result.deflatedSize += codec.deflatedSize(part);
    std::size_t largest = 0;
    for (const std::string& part : set.parts) largest = std::max(largest, part.size());
    // One buffer sized for the largest part serves every part. Each inflate is given its own
    // part's exact size.
    Bytes inflated(largest);
    result.inflateSeconds = bestSeconds(runs, [&] {
        for (std::size_t i = 0; i < set.parts.size(); ++i)
            codec.inflate(deflated[i], inflated.data(), set.parts[i].size());
    });
    // Every stream must give back its part, or its figures mean nothing.
    for (std::size_t i = 0; i < set.parts.size(); ++i) {
        // The check runs outside the timed loops, so comparing bytes does not count toward the
        // speeds.
        codec.inflate(deflated[i], inflated.data(), set.parts[i].size());
        if (std::memcmp(inflated.data(), set.parts[i].data(), set.parts[i].size()) != 0)
            throw std::runtime_error(codec.name + " does not round-trip");
    }
    return result;
}

void report(const DataSet& set, const std::vector<Codec>& codecs, int runs) {
    const std::size_t total = set.totalSize();
    std::printf("\n%s: %zu parts, %.2f MB of XML\n", set.name.c_str(), set.parts.size(), total / 1e6);
    std::printf("%-22s %12s %10s %12s %12s\n", "codec", "bytes", "vs zlib 6", "deflate MB/s", "inflate MB/s");
    std::vector<Result> results;
    for (const Codec& codec : codecs) results.push_back(measure(codec, set, runs));
    std::size_t reference = 0;
    // The zlib codecs are always listed, so a reference exists. It is 0 only when nothing was
    // deflated, and then 0.0% is printed.
    for (const Result& result : results)
        if (result.codec == "zlib 6") reference = result.deflatedSize;
    for (const Result& result : results) {
        // For example, 90,000 bytes against 100,000 prints 90.0%, and 5 MB inflated in 0.05 s
        // prints 100.0 MB/s.
        std::printf("%-22s %12zu %9.1f%% %12.1f %12.1f\n", result.codec.c_str(), result.deflatedSize,
                    reference ? 100.0 * result.deflatedSize / reference : 0.0, total / 1e6 / result.deflateSeconds,
                    total / 1e6 / result.inflateSeconds);
        std::fflush(stdout);
    }
}

}  // namespace

int main(int argc, char** argv) {
    try {
        int runs = 3;
        int first = 1;
        // An all-digit first argument is the run count. "0" still gives one run through max.
        if (argc > 1 && std::strspn(argv[1], "0123456789") == std::strlen(argv[1])) {
            runs = std::max(1, std::atoi(argv[1]));
            first = 2;
        }
        std::vector<DataSet> sets;
        for (int i = first; i < argc; ++i) {
            // Each named book is its own set. A book that cannot be read throws, ends the program
            // with status 1, and no tables are printed.
            DataSet set{std::string("XML parts of ") + argv[i], {}};
            addXmlParts(argv[i], set);
            sets.push_back(std::move(set));
        }
        // Without named books, the corpus (when present) and the generated sheet are measured.
        if (sets.empty()) {
            DataSet corpus = corpusParts();
            if (corpus.parts.empty()) std::printf("no shared corpus: its figures are skipped\n");
            else sets.push_back(std::move(corpus));
            sets.push_back(generatedSheet());
        }

        // Table rows follow this order: zlib, then whichever optional libraries were built in,
        // then the ZIP writer last.
        std::vector<Codec> codecs = zlibCodecs();
#ifdef QUIRE_BENCH_LIBDEFLATE
        for (Codec& codec : libdeflateCodecs()) codecs.push_back(std::move(codec));
#else
        std::printf("libdeflate not found: its figures are skipped\n");
#endif
#ifdef QUIRE_BENCH_ISAL
        for (Codec& codec : isalCodecs()) codecs.push_back(std::move(codec));
#else
        std::printf("ISA-L not found: its figures are skipped\n");
#endif
        codecs.push_back(zipWriterCodec());
        for (const DataSet& set : sets) report(set, codecs, runs);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "deflate_codecs_bench: %s\n", error.what());
        return 1;
    }
    return 0;
}
