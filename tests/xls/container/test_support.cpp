/*
 * Holds the helpers the container tests share: catching qrerror text, reading and writing files in
 * a tmp folder under the test binary directory, building record streams by hand, and locating FAT
 * and directory entries in a compound file of 512-byte sectors. minimalWorkbookStream writes the
 * globals through a RecordWriter first and, as each sheet's BOF is reached, patches that sheet's
 * stream position into the record written for it earlier. External tools are started through popen
 * and judged by exit status. checkSiblingTree checks a directory's sibling tree recursively
 * against red-black and name-order rules.
 */
#include "test_support.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "common/qrerror.h"
#include "xls/compound_file.h"
#include "xls/little_endian.h"
#include "xls/record_writer.h"
#include "xls/sst_records.h"
#include "xls/strings.h"

namespace quire::xls::test {

// Only qrerror is caught; any other exception leaves through the caller, and no throw at all gives
// "".
std::string failureOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const qrerror& e) {
        return e.what();
    }
    return "";
}

std::vector<uint8_t> readFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void writeFileBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// mkdir's result is ignored so an existing folder is reused; the returned path itself is not
// created.
std::string tempPath(const std::string& name) {
    const std::string dir = std::string(QUIRE_TEST_BINARY_DIR) + "/tmp";
    mkdir(dir.c_str(), 0755);
    return dir + "/" + name;
}

void appendRecord(std::vector<uint8_t>& stream, uint16_t type, const std::vector<uint8_t>& data) {
    appendU16(stream, type);
    appendU16(stream, static_cast<uint16_t>(data.size()));
    stream.insert(stream.end(), data.begin(), data.end());
}

uint32_t getU32(const std::vector<uint8_t>& bytes, size_t offset) { return loadU32(bytes.data() + offset); }
void setU32(std::vector<uint8_t>& bytes, size_t offset, uint32_t value) { storeU32(bytes.data() + offset, value); }
void setU16(std::vector<uint8_t>& bytes, size_t offset, uint16_t value) { storeU16(bytes.data() + offset, value); }

std::vector<uint8_t> compoundFileWith(const std::vector<uint8_t>& workbook) {
    CompoundFile xls;
    xls.setWorkbookStream(workbook);
    std::vector<uint8_t> out;
    xls.close(out);
    return out;
}

// Header offset 76 lists FAT sector numbers; each 512-byte sector holds 128 four-byte entries, and
// sector n starts at (n + 1) * 512. For index 130: the sector listed at 80, entry 2, eight bytes
// in.
size_t fatEntryOffset(const std::vector<uint8_t>& file, uint32_t index) {
    const uint32_t fatSector = getU32(file, 76 + 4 * (index / 128));
    return (size_t{fatSector} + 1) * 512 + 4 * (index % 128);
}

// Header offset 48 names the first directory sector; with four 128-byte entries per sector the FAT
// chain is followed index / 4 times. For index 9: two hops, then 128 bytes in.
size_t dirEntryOffset(const std::vector<uint8_t>& file, uint32_t index) {
    uint32_t sector = getU32(file, 48);
    for (uint32_t i = 0; i < index / 4; ++i) sector = getU32(file, fatEntryOffset(file, sector));
    return (size_t{sector} + 1) * 512 + 128 * (index % 4);
}

std::vector<uint8_t> minimalWorkbookStream(const std::vector<std::u16string>& sheetNames,
                                           const std::vector<std::u16string>& cells) {
    RecordWriter w;
    // BIFF8 BOF; dt is 0x0005 for the globals and 0x0010 for a sheet.
    auto bof = [&](uint16_t dt) {
        std::vector<uint8_t> d;
        appendU16(d, 0x0600);
        appendU16(d, dt);
        appendU16(d, 0x209A);
        appendU16(d, 0x07CD);
        appendU32(d, 0x0000C0C9);
        appendU32(d, 0x00000306);
        w.writeRecord(RecordType::Bof, d);
    };
    bof(0x0005);
    w.writeRecord(0x0042, std::vector<uint8_t>{0xB0, 0x04});  // CodePage 1200
    std::vector<size_t> plyPositions;
    for (const std::u16string& name : sheetNames) {
        std::vector<uint8_t> d;
        appendU32(d, 0);
        d.push_back(0);
        d.push_back(0);
        writeShortXLUnicodeString(d, name);
        // Skips the four-byte record header to the first field, the sheet's stream position,
        // written as 0 and patched below.
        plyPositions.push_back(w.position() + 4);
        w.writeRecord(0x0085, d);
    }
    SstRecords sst;
    std::vector<size_t> indexes;
    // Equal cells share one SST index through add.
    for (const std::u16string& s : cells) indexes.push_back(sst.add(s));
    sst.write(w);
    w.writeRecord(RecordType::Eof, nullptr, 0);

    for (size_t sheet = 0; sheet < sheetNames.size(); ++sheet) {
        // Each sheet's position is the offset of its own BOF, known only after the globals are
        // written.
        w.patchUInt32(plyPositions[sheet], static_cast<uint32_t>(w.position()));
        bof(0x0010);
        const size_t rows = sheet == 0 ? cells.size() : 0;
        // First row 0, end row equal to the row count, first column 0, end column 1 when there are
        // cells, and a reserved zero.
        std::vector<uint8_t> dim;
        appendU32(dim, 0);
        appendU32(dim, static_cast<uint32_t>(rows));
        appendU16(dim, 0);
        appendU16(dim, rows ? 1 : 0);
        appendU16(dim, 0);
        w.writeRecord(0x0200, dim);
        for (size_t r = 0; r < rows; ++r) {
            // Row r, column 0, format index 0x000F, then the cell's SST index.
            std::vector<uint8_t> d;
            appendU16(d, static_cast<uint16_t>(r));
            appendU16(d, 0);
            appendU16(d, 0x000F);
            appendU32(d, static_cast<uint32_t>(indexes[r]));
            w.writeRecord(0x00FD, d);
        }
        w.writeRecord(RecordType::Eof, nullptr, 0);
    }
    return w.take();
}

// Returns the child's exit code, or -1 when popen fails or the child does not exit normally;
// output takes the command's stdout.
int runCommand(const std::string& command, std::string& output) {
    output.clear();
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return -1;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
    const int status = pclose(pipe);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool xlrdAvailable() {
    std::string out;
    return runCommand("/usr/bin/python3 -c 'import xlrd' 2>/dev/null", out) == 0;
}

// The script's file name mixes the process id with a hash of the script; stderr is sent into
// output as well.
int runPython(const std::string& script, const std::vector<std::string>& args, std::string& output) {
    const std::string path =
        tempPath("script_" + std::to_string(getpid()) + "_" + std::to_string(std::hash<std::string>{}(script)) + ".py");
    std::ofstream(path) << script;
    std::string command = "/usr/bin/python3 " + path;
    for (const std::string& a : args) command += " '" + a + "'";
    return runCommand(command + " 2>&1", output);
}

bool sofficeAvailable() {
    std::string out;
    return runCommand("command -v soffice >/dev/null 2>&1", out) == 0;
}

size_t treeBytes(const CompoundEntry& entry) {
    size_t total = entry.data.size();
    for (const CompoundEntry& child : entry.children) total += treeBytes(child);
    return total;
}

namespace {

// Counts black nodes on every path below node, giving -1 for an index out of range, a depth beyond
// the entry count, a name outside the (low, high) bounds, a red under a red, or unequal sides.
// Names order by length first, then unit values. A black node with two red leaves: empty links 0,
// reds 0, node 1.
int blackHeight(const std::vector<DirEntry>& dir, uint32_t node, bool parentRed, const std::u16string* low,
                const std::u16string* high, size_t depth) {
    if (node == DirEntry::NoStream) return 0;
    if (node >= dir.size() || depth > dir.size()) return -1;
    const DirEntry& e = dir[node];
    const std::u16string name = e.nameString();
    auto less = [](const std::u16string& a, const std::u16string& b) {
        return a.size() != b.size() ? a.size() < b.size() : a < b;
    };
    if ((low && !less(*low, name)) || (high && !less(name, *high))) return -1;
    const bool red = e.colour == DirEntry::Red;
    if (red && parentRed) return -1;
    const int left = blackHeight(dir, e.leftSibling, red, low, &name, depth + 1);
    const int right = blackHeight(dir, e.rightSibling, red, &name, high, depth + 1);
    if (left < 0 || right < 0 || left != right) return -1;
    return left + (red ? 0 : 1);
}

}  // namespace

int checkSiblingTree(const std::vector<DirEntry>& dir, uint32_t node) {
    // The root must be black.
    if (node != DirEntry::NoStream && node < dir.size() && dir[node].colour == DirEntry::Red) return -1;
    return blackHeight(dir, node, false, nullptr, nullptr, 0);
}

}  // namespace quire::xls::test
