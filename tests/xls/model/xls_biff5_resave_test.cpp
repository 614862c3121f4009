// A BIFF5 workbook (Excel 5 and 95) loads, and is saved as a BIFF8 workbook throughout: no record
// of the older layout goes into the file we write.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "api/book_factory.h"
#include "biff_stream_edit.h"
#include "corpus.h"
#include "external_tools.h"
#include "released.h"

namespace quire::test {
namespace {

using BookPtr = quire::test::Released<IBook>;

// Builds a byte string with a one-byte length in front, so "Old" gives {3, 'O', 'l', 'd'}. The
// length is cast to eight bits, so text longer than 255 bytes does not fit the field.
std::vector<uint8_t> byteString8(const std::string& text) {
    std::vector<uint8_t> out(1 + text.size());
    out[0] = static_cast<uint8_t>(text.size());
    std::copy(text.begin(), text.end(), out.begin() + 1);
    return out;
}

// Joins two byte vectors. `a` is taken by value, so the left operand (often a temporary) is
// extended and returned, and the caller's vector is not touched.
std::vector<uint8_t> operator+(std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Globals and one sheet as Excel 95 writes them: byte strings with 8-bit lengths (16-bit in
// cells), 16-byte XFs, a 1252 code page and a WriteAccess padded with spaces to 32 bytes.
std::string biff5Workbook() {
    BiffStream stream;
    // Records are appended in call order, and that order is the file's order: the globals come
    // first, and the sheet's records follow the first end record.
    auto add = [&](uint16_t type, std::vector<uint8_t> data) { stream.records.push_back({type, std::move(data)}); };
    std::vector<uint8_t> writeAccess = byteString8("Excel 95 user");
    // The WriteAccess data is padded with spaces to 32 bytes after its length byte and text.
    writeAccess.resize(32, ' ');
    add(0x0809, {0x00, 0x05, 0x05, 0x00, 0x9A, 0x20, 0xCD, 0x07});
    add(0x005C, writeAccess);
    add(0x0042, {0xE4, 0x04});  // CodePage 1252
    add(0x003D, {0x00, 0x00, 0x00, 0x00, 0x00, 0x40, 0x00, 0x20, 0x38, 0x00, 0, 0, 0, 0, 1, 0, 0x58, 0x02});
    const std::vector<uint8_t> font =
        std::vector<uint8_t>{0xC8, 0x00, 0x00, 0x00, 0xFF, 0x7F, 0x90, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00} +
        byteString8("Arial");
    // The same font record is added four times.
    for (int i = 0; i < 4; ++i) add(0x0031, font);
    // Sixteen XF records are added. The last one differs from the other fifteen only in its fifth
    // byte.
    for (int i = 0; i < 16; ++i)
        add(0x00E0, {0x00, 0x00, 0x00, 0x00, static_cast<uint8_t>(i == 15 ? 0x01 : 0xF5), 0xFF, 0x20, 0x00, 0xC0, 0x20,
                     0x00, 0x00, 0x00, 0x00, 0x00, 0x00});
    add(0x0085, std::vector<uint8_t>{0, 0, 0, 0, 0x00, 0x00} + byteString8("Old"));
    add(0x000A, {});
    add(0x0809, {0x00, 0x05, 0x10, 0x00, 0x9A, 0x20, 0xCD, 0x07});
    add(0x0200, {0, 0, 2, 0, 0, 0, 1, 0, 0, 0});
    const std::string text = "caf\xE9 1995";  // 1252: the e with acute accent
    // The string's length goes in as a 16-bit field, here 9 for the nine bytes of "caf\xE9 1995".
    // The bytes follow as they are, one per character in code page 1252.
    add(0x0204, std::vector<uint8_t>{0, 0, 0, 0, 15, 0, static_cast<uint8_t>(text.size()), 0} +
                    std::vector<uint8_t>(text.begin(), text.end()));
    add(0x0203, {1, 0, 0, 0, 15, 0, 0, 0, 0, 0, 0, 0, 0x45, 0x40});  // 42
    add(0x000A, {});
    // The workbook stream is renamed "Book", the name the older layout uses for it.
    return withStreamRenamed(stream.toFile(), u"Workbook", u"Book");
}

TEST(Biff5Workbook, LoadsAndIsSavedAsBiff8) {
    const std::string original = biff5Workbook();
    BookPtr book(createBinaryBook());
    ASSERT_TRUE(book->loadRaw(original.data(), static_cast<unsigned>(original.size()), -1, -1, -1))
        << book->errorMessage();
    // The loaded book reports 0x0500, so the reader took the input in its older layout.
    EXPECT_EQ(book->biffVersion(), 0x0500);
    ISheet* sheet = book->getSheet(0);
    ASSERT_NE(sheet, nullptr);
    EXPECT_STREQ(sheet->name(), L"Old");
    EXPECT_STREQ(sheet->readStr(0, 0, nullptr), L"caf\u00E9 1995");
    EXPECT_EQ(sheet->readNum(1, 0, nullptr), 42.0);

    const char* data = nullptr;
    unsigned size = 0;
    ASSERT_TRUE(book->saveRaw(&data, &size)) << book->errorMessage();
    const std::string saved(data, size);
    // Each of the two substreams must open with a 16-byte record of type 0x0809. Its first two
    // bytes, read little-endian, must give 0x0600.
    const BiffStream written = BiffStream::fromFile(saved);
    for (int substream : {0, 1}) {
        const int bof = written.find(0x0809, substream);
        ASSERT_GE(bof, 0);
        const std::vector<uint8_t>& fields = written.records[bof].data;
        ASSERT_EQ(fields.size(), 16u) << substream;
        EXPECT_EQ(fields[0] | (fields[1] << 8), 0x0600) << substream;
    }
    const int codePage = written.find(0x0042, 0);
    ASSERT_GE(codePage, 0);
    EXPECT_EQ(written.records[codePage].data, (std::vector<uint8_t>{0xB0, 0x04}));  // 1200: UTF-16
    const int writeAccess = written.find(0x005C, 0);
    ASSERT_GE(writeAccess, 0);
    // The saved WriteAccess is 112 bytes, not the 32 bytes of the input.
    EXPECT_EQ(written.records[writeAccess].data.size(), 112u);

    // Loading the saved bytes again must report 0x0600 and still decode the accented text, now
    // read from the file written here.
    BookPtr again(createBinaryBook());
    ASSERT_TRUE(again->loadRaw(saved.data(), size, -1, -1, -1)) << again->errorMessage();
    EXPECT_EQ(again->biffVersion(), 0x0600);
    EXPECT_STREQ(again->getSheet(0)->readStr(0, 0, nullptr), L"caf\u00E9 1995");

    // The skip comes after the in-process checks, so those checks run on every machine.
    if (!havePythonModule("xlrd")) GTEST_SKIP() << "python3-xlrd is not installed";
    const std::string dir = makeTempDir("quire-biff5-");
    writeFile(dir + "/original.xls", original);
    writeFile(dir + "/saved.xls", saved);
    for (const auto& [file, version] :
         {std::pair<const char*, const char*>{"original.xls", "70"}, {"saved.xls", "80"}}) {
        std::string out;
        const std::string script =
            "import sys, xlrd; b = xlrd.open_workbook(sys.argv[1]); s = b.sheet_by_index(0); "
            "print(b.biff_version, b.user_name, s.name, ascii(s.cell_value(0, 0)), s.cell_value(1, 0))";
        ASSERT_EQ(
            runCommand(systemPython() + " -c " + shellQuote(script) + " " + shellQuote(dir + "/" + file) + " 2>&1",
                       &out),
            0)
            << file << ": " << out;
        // The copy's user name is expected to be "quire", not the name written in the input. xlrd
        // reports version 70 for the input and 80 for the copy.
        const std::string user = std::string(file) == "saved.xls" ? "quire" : "Excel 95 user";
        // ascii() prints the accented character as \xe9, so the expected text carries an escaped
        // backslash.
        EXPECT_EQ(out, std::string(version) + " " + user + " Old 'caf\\xe9 1995' 42.0\n") << file;
    }
}

}  // namespace
}  // namespace quire::test
