// What a binary workbook's compound file holds besides the workbook stream (VBA projects, ActiveX
// data, embedded objects, document properties) survives a load and save: as xlrd lists the
// entries, and as LibreOffice finds the macros and objects in the file we write.
#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "api/book_factory.h"
#include "corpus.h"
#include "external_tools.h"
#include "released.h"
#include "xls/compound_file.h"
#include "xls/little_endian.h"

namespace quire::test {
namespace {

using BookPtr = Released<IBook>;
using xls::CompoundEntry;

// Path of the Python script that lists compound-file entries, built from a directory the build
// defines.
const std::string kEntriesScript = std::string(QUIRE_CONTAINER_TEST_DIR) + "/compdoc_entries.py";

std::vector<uint8_t> bytesOf(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

// Loads a file from disk and saves it to memory. An empty string stands for a failed load or save,
// and callers either skip it or assert against it.
std::string savedCopy(const std::string& path) {
    BookPtr book(createBinaryBook());
    if (!book->load(std::wstring(path.begin(), path.end()).c_str(), nullptr)) return "";
    const char* data = nullptr;
    unsigned size = 0;
    if (!book->saveRaw(&data, &size)) return "";
    return std::string(data, size);
}

// Unlike savedCopy, this records a failed load as a test failure and a failed save as a non-fatal
// expectation. When firstCell is given, A1 of the first sheet is copied out with each wide
// character narrowed to one char, which is enough for the ASCII "hello" the tests compare. A cell
// with no text gives "".
std::string savedCopyOfBytes(const std::vector<uint8_t>& file, std::string* firstCell = nullptr) {
    BookPtr book(createBinaryBook());
    if (!book->loadRaw(reinterpret_cast<const char*>(file.data()), static_cast<unsigned>(file.size()), -1, -1, -1)) {
        ADD_FAILURE() << book->errorMessage();
        return "";
    }
    if (firstCell) {
        const wchar_t* text = book->getSheet(0)->readStr(0, 0, nullptr);
        *firstCell = text ? std::string(text, text + std::wcslen(text)) : "";
    }
    const char* data = nullptr;
    unsigned size = 0;
    EXPECT_TRUE(book->saveRaw(&data, &size)) << book->errorMessage();
    return std::string(data, size);
}

// A workbook stream with "hello" in A1, as we write it.
std::vector<uint8_t> helloWorkbookStream() {
    // Saves a one-sheet book, then opens the saved compound file and takes out only its workbook
    // stream. Tests use that stream to build their own containers around it.
    BookPtr book(createBinaryBook());
    book->addSheet(L"Data", nullptr)->writeStr(0, 0, L"hello", nullptr, 2);
    const char* data = nullptr;
    unsigned size = 0;
    EXPECT_TRUE(book->saveRaw(&data, &size));
    xls::CompoundFile container;
    container.open(reinterpret_cast<const uint8_t*>(data), size);
    return container.workbookStream();
}

// Opens a copy of the bytes in a compound-file reader and returns the reader.
xls::CompoundFile opened(const std::string& bytes) {
    xls::CompoundFile container;
    container.open(bytesOf(bytes));
    return container;
}

// "" when the trees agree in names, kinds, class ids, state bits, times and bytes.
std::string difference(const CompoundEntry& a, const CompoundEntry& b, const std::string& path = "") {
    // Each level adds "/name" to the path, so a failure names the entry where the trees first
    // part, such as "/A/B: bytes differ".
    const std::string here = path + "/" + std::string(a.name.begin(), a.name.end());
    // Checks run from the entry itself down to its children, and the first difference found ends
    // the walk. Children are compared pairwise in order, so the same children in another order
    // count as different.
    if (a.name != b.name || a.type != b.type) return here + ": a different entry";
    if (a.clsid != b.clsid || a.stateBits != b.stateBits || a.creationTime != b.creationTime ||
        a.modificationTime != b.modificationTime)
        return here + ": class id, state bits or times differ";
    if (a.data != b.data) return here + ": bytes differ";
    if (a.children.size() != b.children.size()) return here + ": children differ";
    for (size_t i = 0; i < a.children.size(); ++i) {
        std::string d = difference(a.children[i], b.children[i], here);
        if (!d.empty()) return d;
    }
    return "";
}

// The compound-file directory entry 'index' of a file with fewer than 110 FAT sectors.
size_t dirEntryOffset(const std::vector<uint8_t>& file, uint32_t index) {
    auto u32 = [&](size_t at) { return xls::loadU32(file.data() + at); };
    uint32_t sector = u32(48);
    // Walks the directory chain index/4 times. The FAT sector holding a sector's link is found
    // through the header's list of FAT sectors at 76, which covers only the first 109 of them,
    // hence the limit. For index 5 the loop runs once, and the entry sits 128 bytes into the
    // second directory sector.
    for (uint32_t i = 0; i < index / 4; ++i)
        sector = u32((size_t{u32(76 + 4 * (sector / 128))} + 1) * 512 + 4 * (sector % 128));
    return (size_t{sector} + 1) * 512 + 128 * (index % 4);
}

void renameEntry(std::vector<uint8_t>& file, uint32_t index, const std::u16string& name) {
    const size_t at = dirEntryOffset(file, index);
    // Writes the name as 32 UTF-16 units, zero-filled past its end, so no characters of a longer
    // old name remain.
    for (size_t i = 0; i < 32; ++i)
        xls::storeU16(file.data() + at + 2 * i, static_cast<uint16_t>(i < name.size() ? name[i] : 0));
    // The name size field counts bytes, including the terminating zero: "Book" gives 4*2+2 = 10.
    xls::storeU16(file.data() + at + 64, static_cast<uint16_t>(name.size() * 2 + 2));
}

// Names of the entries directly under the root, sorted.
std::vector<std::u16string> rootNames(const std::string& file) {
    std::vector<std::u16string> names;
    const xls::CompoundFile container = opened(file);
    const auto& dir = container.directory();
    // The root's children form a tree linked by left and right siblings, starting at the root's
    // child, and a stack walks it. Any index not below the directory size, such as the marker for
    // no sibling, ends that branch. Child storages are not entered, so only top-level names come
    // back.
    std::vector<uint32_t> pending{dir.at(0).child};
    while (!pending.empty()) {
        const uint32_t i = pending.back();
        pending.pop_back();
        if (i >= dir.size()) continue;
        names.push_back(dir[i].nameString());
        pending.push_back(dir[i].leftSibling);
        pending.push_back(dir[i].rightSibling);
    }
    // Sorting makes the result independent of the sibling tree's shape.
    std::sort(names.begin(), names.end());
    return names;
}

std::string corpusPath(const std::string& name) { return corpusDir() + "/" + name; }

}  // namespace

TEST(XlsContainerEntries, ANewBookWritesTheWorkbookStreamAlone) {
    BookPtr book(createBinaryBook());
    book->addSheet(L"Sheet1", nullptr)->writeNum(0, 0, 1, nullptr);
    const char* data = nullptr;
    unsigned size = 0;
    ASSERT_TRUE(book->saveRaw(&data, &size));
    const xls::CompoundFile container = opened(std::string(data, size));
    EXPECT_TRUE(container.otherEntries().children.empty());
    EXPECT_EQ(container.otherEntries().clsid, (std::array<uint8_t, 16>{}));
    // rootNames confirms that the workbook stream is the only top-level entry.
    EXPECT_EQ(rootNames(std::string(data, size)), std::vector<std::u16string>{u"Workbook"});
}

// Every corpus file that loads, saved again: xlrd lists the same storages (with class ids,
// state bits and times) and the same streams with the same bytes in the original and the copy.
TEST(XlsContainerEntries, CorpusFilesKeepEveryOtherEntryAsXlrdListsIt) {
    const auto files = corpusFiles({".xls"});
    if (files.empty()) GTEST_SKIP() << "the corpus is not present";
    if (!havePythonModule("xlrd")) GTEST_SKIP() << "xlrd is not installed";
    const std::string dir = makeTempDir("quire-entries-");
    std::ostringstream pairs;
    size_t saved = 0;
    for (const auto& file : files) {
        // Files the corpus marks as not loading are skipped, as are files whose load or save fails
        // here. saved counts only the copies written, which are named f0.xls, f1.xls and so on.
        if (!file.ok) continue;
        const std::string copy = savedCopy(file.path);
        if (copy.empty()) continue;
        const std::string path = dir + "/f" + std::to_string(saved++) + ".xls";
        writeFile(path, copy);
        // Each line of pairs.tsv holds an original path and its copy, tab-separated, for the
        // script's --pairs mode.
        pairs << file.path << "\t" << path << "\n";
    }
    writeFile(dir + "/pairs.tsv", pairs.str());
    std::string output;
    ASSERT_EQ(
        runCommand(systemPython() + " " + shellQuote(kEntriesScript) + " --pairs " + shellQuote(dir + "/pairs.tsv"),
                   &output),
        0)
        << output;
    std::istringstream lines(output);
    std::string line, last, differing;
    size_t same = 0, withEntries = 0;
    // A failing block of the script's output starts with a "differs " line and takes the "- " and
    // "+ " detail lines after it. Any other line closes the open block and reports it as one
    // failure. Detail lines that arrive with no open block are dropped.
    auto report = [&] {
        if (!differing.empty()) ADD_FAILURE() << differing;
        differing.clear();
    };
    while (std::getline(lines, line)) {
        last = line;
        const bool detail = line.rfind("- ", 0) == 0 || line.rfind("+ ", 0) == 0;
        if (!detail) report();
        if (line.rfind("differs ", 0) == 0 || (detail && !differing.empty())) differing += line + "\n";
        if (line.rfind("same ", 0) == 0) {
            ++same;
            // Counts "same" lines whose next field is not 0. The test wants at least 150 such
            // lines among at least 200 matching files.
            if (line.rfind("same 0 ", 0) != 0) ++withEntries;
        }
    }
    report();
    // The script's last line is its summary, and it must report no differing file. It is also
    // printed for the log.
    EXPECT_NE(last.find(" differing 0"), std::string::npos) << last;
    EXPECT_GE(same, 200u) << last;
    EXPECT_GE(withEntries, 150u) << last;  // most carry document properties at least
    std::printf("%s\n", last.c_str());
}

// The VBA project of a macro workbook comes back whole: the storage tree as our reader and as
// xlrd see it.
TEST(XlsContainerEntries, VbaProjectStorageIsKeptByteForByte) {
    if (corpusDir().empty()) GTEST_SKIP() << "the corpus is not present";
    // For each macro workbook, the copy's _VBA_PROJECT_CUR storage must match the original in
    // names, kinds, class ids, state bits, times and bytes. The root's class id must match too.
    for (const char* name : {"poi/SimpleMacro.xls", "poi/37376.xls", "poi/44840.xls"}) {
        const std::string original = readFile(corpusPath(name));
        const std::string copy = savedCopy(corpusPath(name));
        ASSERT_FALSE(copy.empty()) << name;
        const CompoundEntry before = opened(original).otherEntries();
        const CompoundEntry after = opened(copy).otherEntries();
        const CompoundEntry* project = before.child(u"_VBA_PROJECT_CUR");
        ASSERT_NE(project, nullptr) << name;
        ASSERT_NE(after.child(u"_VBA_PROJECT_CUR"), nullptr) << name;
        EXPECT_EQ(difference(*project, *after.child(u"_VBA_PROJECT_CUR")), "") << name;
        EXPECT_EQ(before.clsid, after.clsid) << name;

        // Without xlrd only the check through the compound-file reader runs, and continue moves on
        // to the next file.
        if (!havePythonModule("xlrd")) continue;
        const std::string dir = makeTempDir("quire-vba-");
        writeFile(dir + "/copy.xls", copy);
        auto projectLines = [&](const std::string& path) {
            std::string out;
            EXPECT_EQ(runCommand(systemPython() + " " + shellQuote(kEntriesScript) + " " + shellQuote(path), &out), 0)
                << out;
            std::istringstream in(out);
            std::string line, kept;
            while (std::getline(in, line))
                if (line.find(" /_VBA_PROJECT_CUR") != std::string::npos) kept += line + "\n";
            return kept;
        };
        const std::string expected = projectLines(corpusPath(name));
        // At least eight lines are required from the original, so the comparison below cannot pass
        // on an empty or near-empty listing.
        EXPECT_GE(std::count(expected.begin(), expected.end(), '\n'), 8) << expected;
        EXPECT_EQ(projectLines(dir + "/copy.xls"), expected) << name;
    }
}

// LibreOffice turns the VBA project into Basic modules and each embedded object into an object of
// its own when it converts a file: the saved copy gives the same ones as the original.
TEST(XlsContainerEntries, LibreOfficeFindsTheMacrosAndObjectsOfSavedCopies) {
#ifdef QUIRE_SANITIZED_BUILD
    GTEST_SKIP() << "checked in the plain build; the sanitizers watch our own code";
#endif
    if (corpusDir().empty()) GTEST_SKIP() << "the corpus is not present";
    if (!haveProgram("soffice")) GTEST_SKIP() << "LibreOffice is not installed";
    const std::vector<std::string> names = {"poi/WithEmbeddedObjects.xls", "poi/60460.xls",
                                            "poi/angelo.edu_content_files_19555-nsse-2011-multiyear-benchmark.xls",
                                            "poi/37376.xls", "poi/SimpleMacro.xls"};
    const std::string dir = makeTempDir("quire-lo-objects-");
    for (size_t i = 0; i < names.size(); ++i) {
        // Originals are written as o<i>.xls and copies as s<i>.xls, so each pair converts to a
        // matching o<i>.ods and s<i>.ods.
        writeFile(dir + "/o" + std::to_string(i) + ".xls", readFile(corpusPath(names[i])));
        const std::string copy = savedCopy(corpusPath(names[i]));
        ASSERT_FALSE(copy.empty()) << names[i];
        writeFile(dir + "/s" + std::to_string(i) + ".xls", copy);
    }
    std::string output;
    // A single soffice run converts every file in the directory. HOME points at the temporary
    // directory, and timeout stops the run after 900 seconds.
    ASSERT_EQ(runCommand("cd " + shellQuote(dir) + " && HOME=" + shellQuote(dir) +
                             " timeout 900 soffice --headless --norestore --convert-to ods --outdir " +
                             shellQuote(dir + "/ods") + " " + shellQuote(dir) + "/*.xls",
                         &output),
              0)
        << output;
    // Names of the Basic modules and objects, with digests of the module texts and object contents.
    const std::string script = R"(
import hashlib, sys, zipfile
z = zipfile.ZipFile(sys.argv[1])
for n in sorted(z.namelist()):
    if n.startswith('Basic/') or n.startswith('Object') :
        keep = n.startswith('Basic/') or n.endswith('content.xml') or n.startswith('ObjectReplacements/')
        print(n, hashlib.md5(z.read(n)).hexdigest() if keep else '')
)";
    // The script prints the names under Basic/ and Object. Module texts, content.xml files and
    // object replacements also get an MD5 digest; other object parts get their name alone.
    writeFile(dir + "/parts.py", script);
    auto parts = [&](const std::string& ods) {
        std::string out;
        EXPECT_EQ(runCommand(systemPython() + " " + shellQuote(dir + "/parts.py") + " " + shellQuote(ods), &out), 0)
            << out;
        return out;
    };
    for (size_t i = 0; i < names.size(); ++i) {
        const std::string expected = parts(dir + "/ods/o" + std::to_string(i) + ".ods");
        // An empty listing from the original would let the comparison pass vacuously, so it counts
        // as a failure.
        EXPECT_NE(expected, "") << names[i] << " converts without macros or objects";
        EXPECT_EQ(parts(dir + "/ods/s" + std::to_string(i) + ".ods"), expected) << names[i];
    }
}

// A file whose workbook stream has the older name "Book" is written with one workbook stream,
// "Workbook"; a stale "Book" beside a "Workbook" (as dual-format files carry) is not kept either.
TEST(XlsContainerEntries, OneWorkbookStreamIsWrittenWhateverItsNameWas) {
    const std::vector<uint8_t> workbook = helloWorkbookStream();
    xls::CompoundFile writer;
    // The test takes entry 1 of the written directory to be the workbook stream, and the rename
    // turns it into "Book".
    writer.setWorkbookStream(workbook);
    writer.addStream(u"\x05SummaryInformation", std::vector<uint8_t>(200, 7));
    std::vector<uint8_t> file;
    writer.close(file);
    renameEntry(file, 1, u"Book");
    std::string cell;
    std::string copy = savedCopyOfBytes(file, &cell);
    // The copy still reads "hello" from A1, and its stream comes back named "Workbook".
    EXPECT_EQ(cell, "hello");
    EXPECT_EQ(rootNames(copy), (std::vector<std::u16string>{u"\x05SummaryInformation", u"Workbook"}));

    // renameEntry changed only the bytes of file. Closing the writer again therefore writes the
    // workbook stream under "Workbook" once more, beside the 5000-byte stream at index 3 that
    // becomes a second "Book".
    writer.addStream(u"Bool", std::vector<uint8_t>(5000, 0x09));  // renamed "Book" below
    writer.close(file);
    renameEntry(file, 3, u"Book");
    copy = savedCopyOfBytes(file, &cell);
    EXPECT_EQ(cell, "hello");
    // The copy keeps the real workbook stream, as A1 shows, and drops the stale "Book".
    EXPECT_EQ(rootNames(copy), (std::vector<std::u16string>{u"\x05SummaryInformation", u"Workbook"}));
}

// An unencrypted workbook with stray parts of an encrypted package does not pass them on: other
// programs would take the copy for a package.
TEST(XlsContainerEntries, PartsOfAnEncryptedPackageAreNotKept) {
    auto entry = [](const std::u16string& name, uint8_t type, std::vector<uint8_t> data) {
        CompoundEntry e;
        e.name = name;
        e.type = type;
        e.data = std::move(data);
        return e;
    };
    // The tree is built by hand: two streams and a storage with a child stream, the parts of an
    // encrypted package, plus one unrelated stream, "Keep".
    CompoundEntry root = CompoundEntry::emptyRoot();
    root.children.push_back(entry(u"EncryptionInfo", xls::DirEntry::Stream, std::vector<uint8_t>(100, 1)));
    root.children.push_back(entry(u"EncryptedPackage", xls::DirEntry::Stream, std::vector<uint8_t>(5000, 2)));
    root.children.push_back(entry(u"\006DataSpaces", xls::DirEntry::Storage, {}));
    root.children.back().children.push_back(entry(u"Version", xls::DirEntry::Stream, {3}));
    root.children.push_back(entry(u"Keep", xls::DirEntry::Stream, {1, 2, 3}));
    std::vector<uint8_t> file;
    xls::writeCompoundFile(helloWorkbookStream(), root, file);
    std::string cell;
    const std::string copy = savedCopyOfBytes(file, &cell);
    EXPECT_EQ(cell, "hello");
    // Only "Keep" survives beside the workbook stream, and the storage goes together with its
    // child.
    EXPECT_EQ(rootNames(copy), (std::vector<std::u16string>{u"Keep", u"Workbook"}));
}

// A side stream whose chain is broken is dropped; the cells and the other streams stay.
TEST(XlsContainerEntries, ABrokenSideStreamDoesNotStopTheLoad) {
    xls::CompoundFile writer;
    writer.setWorkbookStream(helloWorkbookStream());
    writer.addStream(u"Good", std::vector<uint8_t>(5000, 1));
    // Both side streams take several 512-byte sectors; 6000 bytes needs 12.
    writer.addStream(u"Broken", std::vector<uint8_t>(6000, 2));
    std::vector<uint8_t> file;
    writer.close(file);
    // Reads the starting sector of directory entry 3, taken to be "Broken", from its field at
    // offset 116.
    const uint32_t start = xls::loadU32(file.data() + dirEntryOffset(file, 3) + 116);
    // Finds the link of sector start+2 in the FAT sector that the header lists first, at offset
    // 76. The next line overwrites that link, so the chain stops before the stream's 6000 bytes.
    const size_t fatEntry = (size_t{xls::loadU32(file.data() + 76)} + 1) * 512 + 4 * (start + 2);
    xls::storeU32(file.data() + fatEntry, 0xFFFFFFFF);
    std::string cell;
    const std::string copy = savedCopyOfBytes(file, &cell);
    EXPECT_EQ(cell, "hello");
    EXPECT_EQ(rootNames(copy), (std::vector<std::u16string>{u"Good", u"Workbook"}));
    const CompoundEntry kept = opened(copy).otherEntries();
    const CompoundEntry* good = kept.child(u"Good");
    ASSERT_NE(good, nullptr);
    // The intact side stream keeps all 5000 of its bytes.
    EXPECT_EQ(good->data, std::vector<uint8_t>(5000, 1));
}

}  // namespace quire::test
