// Corrupt and hostile .xls input fails with a message: never a crash, a hang or runaway memory.
#include <gtest/gtest.h>

#include <memory>
#include <random>

#include "api/book_factory.h"
#include "api/enums.h"
#include "corpus.h"
#include "xls/compound_file.h"
#include "xls/record_reader.h"
#include "released.h"

namespace quire::test {
namespace {

using BookPtr = quire::test::Released<IBook>;

// A record of the workbook stream without its four-byte header: fileOf puts the type and the
// length of the data back in front of it.
struct Rec {
    uint16_t type;
    std::vector<uint8_t> data;
};

// Saves a small two-sheet book to bytes that each test edits or cuts. Sheet1 gets fifty rows of a
// number and a string, and the strings repeat with r % 7, so the shared string table holds seven.
// Sheet2 gets one boolean.
std::string savedBook() {
    BookPtr book(createBinaryBook());
    ISheet* sheet = book->addSheet(L"Sheet1", nullptr);
    for (int r = 0; r < 50; ++r) {
        sheet->writeNum(r, 0, r * 1.5, nullptr);
        sheet->writeStr(r, 1, (L"text " + std::to_wstring(r % 7)).c_str(), nullptr, 2);
    }
    book->addSheet(L"Sheet2", nullptr)->writeBool(0, 0, true, nullptr, ErrorTypeNoError);
    const char* data = nullptr;
    unsigned size = 0;
    EXPECT_TRUE(book->saveRaw(&data, &size));
    return std::string(data, size);
}

// Reads the records of the workbook stream in order. The loop stops at the first record of type 0,
// so anything after one is dropped, whether it is padding or not.
std::vector<Rec> workbookRecords(const std::string& file) {
    xls::CompoundFile container;
    container.open(reinterpret_cast<const uint8_t*>(file.data()), file.size());
    xls::RecordReader reader(container.workbookStream());
    std::vector<Rec> records;
    xls::Record record;
    uint16_t next = 0;
    // The stream may be padded with zeros after its last EOF.
    while (reader.peekType(next) && next != 0 && reader.next(record))
        records.push_back({record.type, {record.data, record.data + record.size}});
    return records;
}

// Writes each record as a little-endian type and length followed by its data. The stream then goes
// alone into a new compound file, so only the workbook stream of the input is carried into the
// edited file.
std::string fileOf(const std::vector<Rec>& records) {
    std::vector<uint8_t> stream;
    for (const auto& r : records) {
        stream.push_back(static_cast<uint8_t>(r.type));
        stream.push_back(static_cast<uint8_t>(r.type >> 8));
        stream.push_back(static_cast<uint8_t>(r.data.size()));
        stream.push_back(static_cast<uint8_t>(r.data.size() >> 8));
        stream.insert(stream.end(), r.data.begin(), r.data.end());
    }
    xls::CompoundFile container;
    container.setWorkbookStream(stream);
    std::vector<uint8_t> file;
    container.close(file);
    return std::string(file.begin(), file.end());
}

// Returns "loaded" or the load's message. A failed load must leave the book as a new one: no
// sheets and the 21 formats a new book starts with.
std::string loadMessage(const std::string& bytes) {
    BookPtr book(createBinaryBook());
    bool loaded = book->loadRaw(bytes.data(), static_cast<unsigned>(bytes.size()), -1, -1, -1);
    std::string message = book->errorMessage();
    if (!loaded) {
        EXPECT_NE(message, "ok");
        EXPECT_EQ(book->sheetCount(), 0) << "a failed load leaves a new book";
        EXPECT_EQ(book->formatSize(), 21);
    }
    return loaded ? "loaded" : message;
}

// Null when the type is absent. The tests dereference the result, so the saved book must hold a
// record of each type they ask for.
Rec* firstOf(std::vector<Rec>& records, uint16_t type) {
    for (auto& r : records)
        if (r.type == type) return &r;
    return nullptr;
}

TEST(XlsCorruptInput, RecordsThatBreakTheRulesNameTheRecord) {
    std::string good = savedBook();
    ASSERT_EQ(loadMessage(good), "loaded");

    // Each case starts again from the records of the good file, so only one edit is in force at a
    // time.
    auto records = workbookRecords(good);
    records[0].data[1] = 0x04;  // BOF version 0x0400
    EXPECT_EQ(loadMessage(fileOf(records)), "This file format isn't supported");

    records = workbookRecords(good);
    // A record of type 0x002F straight after the globals BOF makes the load stop with the
    // encryption message.
    records.insert(records.begin() + 1, Rec{0x002F, {0, 0, 0, 0, 0, 0}});
    EXPECT_EQ(loadMessage(fileOf(records)), "workbook is encrypted");

    records = workbookRecords(good);
    firstOf(records, 0x00E0)->data.push_back(0);
    EXPECT_EQ(loadMessage(fileOf(records)), "XF size is incorrect");

    records = workbookRecords(good);
    firstOf(records, 0x0031)->data.resize(10);
    EXPECT_EQ(loadMessage(fileOf(records)), "Font size is incorrect");

    records = workbookRecords(good);
    firstOf(records, 0x027E)->data.resize(9);
    EXPECT_EQ(loadMessage(fileOf(records)), "RK size is incorrect");

    // Bytes 6 and 7 of the first 0x00FD record become 0xFFFF, while the table holds only seven
    // strings.
    records = workbookRecords(good);
    firstOf(records, 0x00FD)->data[6] = 0xFF;  // a string index far past the table
    firstOf(records, 0x00FD)->data[7] = 0xFF;
    EXPECT_EQ(loadMessage(fileOf(records)), "StrMap: sst is out of range (2)");

    // Without its EOF the last sheet runs into the stream's zero padding, read as records of
    // type 0 up to the end of the stream, where a last piece of a header may be left over.
    records = workbookRecords(good);
    // Records come in stream order with the globals first, so the last one dropped here is
    // Sheet2's EOF.
    records.pop_back();
    std::string unended = loadMessage(fileOf(records));
    EXPECT_TRUE(unended == "sheet EOF record not found" || unended == "read error: record is truncated") << unended;

    records = workbookRecords(good);
    // Bytes 0 and 3 of the little-endian offset in the first 0x0085 record are raised, so the
    // offset is at least 0x7F0000FF. Only a failure is required here, whatever its message.
    firstOf(records, 0x0085)->data[0] = 0xFF;  // a sheet substream beyond the stream
    firstOf(records, 0x0085)->data[3] = 0x7F;
    EXPECT_NE(loadMessage(fileOf(records)), "loaded");
}

TEST(XlsCorruptInput, EveryTruncationFailsCleanly) {
    std::string good = savedBook();
    // The prefixes are 0, 61, 122, … bytes long. The full length is never reached, so every prefix
    // is short of the file.
    for (size_t length = 0; length < good.size(); length += 61) {
        std::string cut = good.substr(0, length);
        std::string message = loadMessage(cut);
        EXPECT_NE(message, "loaded") << "a file cut at " << length << " of " << good.size() << " bytes loaded";
    }
    // A workbook stream cut inside its records.
    auto records = workbookRecords(good);
    std::string stream = fileOf(records);
    // Keeps the first 1, 4, 7, … records, never all of them. fileOf rebuilds a well-formed
    // container around them, so only the record stream is short.
    for (size_t keep = 1; keep < records.size(); keep += 3) {
        std::vector<Rec> head(records.begin(), records.begin() + static_cast<long>(keep));
        EXPECT_NE(loadMessage(fileOf(head)), "loaded") << keep << " records";
    }
}

TEST(XlsCorruptInput, FlippedBytesNeverCrash) {
    std::string good = savedBook();
    // A fixed seed makes every run overwrite the same bytes, so a failure can be repeated. Each
    // round overwrites 1 to 8 bytes (round % 8 plus one), and a byte may get its old value back.
    std::mt19937 random(1234);
    for (int round = 0; round < 400; ++round) {
        std::string bad = good;
        int flips = 1 + round % 8;
        for (int i = 0; i < flips; ++i) bad[random() % bad.size()] = static_cast<char>(random());
        loadMessage(bad);  // loads or fails; the sanitizers watch the rest
    }
}

TEST(XlsCorruptInput, CorpusFilesWithFlippedBytesNeverCrash) {
    auto files = corpusFiles({".xls"});
    if (files.empty()) GTEST_SKIP() << "the corpus is not present";
    std::mt19937 random(99);
    int tried = 0;
    for (const auto& file : files) {
        // The counter moves only on files marked ok, so every eighth of those is tried, starting
        // with the first; with 16 such files, the 1st and the 9th.
        if (!file.ok || tried++ % 8 != 0) continue;
        std::string good = readFile(file.path);
        // An empty file is skipped because the byte positions are taken modulo its size.
        if (good.empty()) continue;
        for (int round = 0; round < 20; ++round) {
            std::string bad = good;
            for (int i = 0; i < 4; ++i) bad[random() % bad.size()] = static_cast<char>(random());
            // Names the file in any failure that this round's load reports.
            SCOPED_TRACE(file.name);
            loadMessage(bad);
        }
    }
}

}  // namespace
}  // namespace quire::test
