/*
 * Helpers for the link tests: in-memory save and load of a book, record lookups in a saved file
 * through BiffStream, a text listing of a sheet's hyperlinks, little-endian appenders for building
 * record bodies, and a runner for Python scripts against a file.
 */
#include "link_test_support.h"

#include "api/book_factory.h"
#include "cell_dump.h"
#include "corpus.h"
#include "external_tools.h"

namespace quire::test {

// Returns an empty string when saving fails.
std::string savedBytes(IBook& book) {
    const char* data = nullptr;
    unsigned size = 0;
    if (!book.saveRaw(&data, &size)) return std::string();
    return std::string(data, size);
}

// message receives the error text whether or not loading succeeded; on failure the returned
// BookPtr is empty.
BookPtr loadedBook(const std::string& bytes, std::string* message) {
    BookPtr book(createBinaryBook());
    bool ok = book->loadRaw(bytes.data(), static_cast<unsigned>(bytes.size()), -1, -1, -1);
    if (message) *message = book->errorMessage();
    if (!ok) book.reset();
    return book;
}

std::vector<std::vector<uint8_t>> recordsOf(const std::string& file, int substream, uint16_t type) {
    std::vector<std::vector<uint8_t>> found;
    for (const BiffRecord& record : BiffStream::fromFile(file).substream(substream))
        if (record.type == type) found.push_back(record.data);
    return found;
}

// Types from the first Window2 record, itself included, to the substream's end; empty when it has
// none.
std::vector<uint16_t> typesAfterView(const std::string& file, int substream) {
    std::vector<uint16_t> types;
    bool inView = false;
    for (const BiffRecord& record : BiffStream::fromFile(file).substream(substream)) {
        inView = inView || record.type == kWindow2Record;
        if (inView) types.push_back(record.type);
    }
    return types;
}

int positionOf(const std::vector<uint16_t>& types, uint16_t type) {
    for (size_t i = 0; i < types.size(); ++i)
        if (types[i] == type) return static_cast<int>(i);
    return -1;
}

// One line per hyperlink: its text, then first and last row and first and last column.
std::vector<std::string> listedLinks(ISheet& sheet) {
    std::vector<std::string> lines;
    for (int i = 0; i < sheet.hyperlinkSize(); ++i) {
        int r1 = -1, r2 = -1, c1 = -1, c2 = -1;
        const wchar_t* text = sheet.hyperlink(i, &r1, &r2, &c1, &c2);
        lines.push_back(utf8(text) + " " + std::to_string(r1) + " " + std::to_string(r2) + " " + std::to_string(c1) +
                        " " + std::to_string(c2));
    }
    return lines;
}

void appendU16(std::vector<uint8_t>& out, uint16_t value) {
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

void appendU32(std::vector<uint8_t>& out, uint32_t value) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// The directory is made once per process and the counter gives each script its own file, so
// earlier scripts are never overwritten; status receives runCommand's result.
std::string runPythonOn(const std::string& script, const std::string& path, int& status) {
    static const std::string dir = makeTempDir("quire-links-py-");
    static int scripts = 0;
    const std::string file = dir + "/s" + std::to_string(scripts++) + ".py";
    writeFile(file, script);
    std::string output;
    status = runCommand(systemPython() + " " + shellQuote(file) + " " + shellQuote(path), &output);
    return output;
}

}  // namespace quire::test
