// Files we write, checked by independent readers: xlrd (through the system
// python3) and LibreOffice. Skipped when those programs are not installed.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>

#include "test_support.h"
#include "xls/compound_file.h"

using namespace quire::xls;
using namespace quire::xls::test;

namespace {

// Byte i is i*31 + salt + i/1024, cut to 8 bits. The i>>10 term moves the pattern on every KiB:
// with salt 1, byte 0 is 1 and byte 1024 is 2, since 31*1024 is a multiple of 256. The salt keeps
// the streams of one test apart, so a stream read from the wrong sectors gets a different md5.
std::vector<uint8_t> patterned(size_t n, uint8_t salt) {
    std::vector<uint8_t> v(n);
    for (size_t i = 0; i < n; ++i) v[i] = static_cast<uint8_t>(i * 31 + salt + (i >> 10));
    return v;
}

// Encodes each UTF-16 unit on its own as one to three UTF-8 bytes, which covers the Basic
// Multilingual Plane text these tests use. For example, U+00E9 becomes C3 A9 and U+4E2D becomes E4
// B8 AD.
std::string utf8(const std::u16string& s) {
    std::string out;
    for (char16_t c : s) {
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

// Takes the file path and then stream names, and prints name, length and md5 for each stream as
// xlrd's CompDoc extracts it. The four characters \x05 in a name are turned back into the 0x05
// byte. The log goes to /dev/null, so only these lines reach the compared output.
const char* const CompdocScript = R"(
import sys, hashlib, xlrd.compdoc
data = open(sys.argv[1], 'rb').read()
log = open('/dev/null', 'w')
cd = xlrd.compdoc.CompDoc(data, logfile=log)
for name in sys.argv[2:]:
    s = cd.get_named_stream(name.replace('\\x05', '\x05'))
    print(name, len(s), hashlib.md5(s).hexdigest())
)";

// Hashes with the md5sum tool. The first 32 characters are the hex digest, which drops the
// trailing newline; the tag gives each caller its own temp file name.
std::string md5Of(const std::vector<uint8_t>& data, const std::string& tag) {
    const std::string path = tempPath("md5_" + tag + ".bin");
    writeFileBytes(path, data);
    std::string out;
    runCommand("md5sum '" + path + "' | cut -d' ' -f1", out);
    return out.substr(0, 32);
}

// The digit loop inserts each digit of i at position 5, lowest digit first, so each later digit
// lands in front: for i=12 it gives "cell 2" and then "cell 12", and i=0 stays "cell ". Remainders
// 1 and 2 add Latin and CJK text, so the table mixes strings with and without characters above
// 0xFF.
std::vector<std::u16string> sampleCells(size_t count) {
    std::vector<std::u16string> cells;
    for (size_t i = 0; i < count; ++i) {
        std::u16string s = u"cell ";
        for (size_t k = i; k > 0; k /= 10) s.insert(5, 1, static_cast<char16_t>(u'0' + k % 10));
        if (i % 3 == 1) s += u" \u00e9t\u00e9";
        if (i % 3 == 2) s += u" \u4e2d\u6587";
        cells.push_back(s);
    }
    cells.push_back(std::u16string(9000, u'L'));  // crosses CONTINUE records
    return cells;
}

}  // namespace

// The 200-byte stream lies under the compound file format's 4096-byte mini-stream cutoff, and the
// other two lie above it. xlrd's lengths and digests must match ours byte for byte.
TEST(ExternalReaders, XlrdReadsOurCompoundFileStreams) {
    if (!xlrdAvailable()) GTEST_SKIP() << "/usr/bin/python3 with xlrd is not installed";
    const std::vector<uint8_t> workbook = patterned(300000, 1);
    const std::vector<uint8_t> summary = patterned(200, 2);
    const std::vector<uint8_t> big = patterned(9000, 3);
    CompoundFile writer;
    writer.setWorkbookStream(workbook);
    writer.addStream(u"\x05SummaryInformation", summary);
    writer.addStream(u"Big", big);
    const std::string path = tempPath("compdoc_check.xls");
    writer.close(path);

    std::string out;
    ASSERT_EQ(runPython(CompdocScript, {path, "Workbook", "\\x05SummaryInformation", "Big"}, out), 0) << out;
    EXPECT_EQ(out, "Workbook 300000 " + md5Of(workbook, "w") + "\n\\x05SummaryInformation 200 " + md5Of(summary, "s") +
                       "\nBig 9000 " + md5Of(big, "b") + "\n");
}

// Storages three deep with streams in the mini stream and in regular sectors, as xlrd's CompDoc
// lists them: every entry, the storages' class ids, state bits and times, the streams' bytes.
TEST(ExternalReaders, XlrdListsOurStoragesAtEveryDepth) {
    if (!xlrdAvailable()) GTEST_SKIP() << "/usr/bin/python3 with xlrd is not installed";
    auto stream = [](const std::u16string& name, std::vector<uint8_t> data) {
        CompoundEntry e;
        e.name = name;
        e.data = std::move(data);
        return e;
    };
    // Each storage's class id, state bits and both times are derived from its salt, so metadata
    // swapped between storages shows in the comparison.
    auto storage = [](const std::u16string& name, std::vector<CompoundEntry> children, uint8_t salt) {
        CompoundEntry e;
        e.name = name;
        e.type = DirEntry::Storage;
        e.clsid[0] = salt;
        e.clsid[15] = 0x46;
        e.stateBits = salt;
        e.creationTime = 0x01D0000000000000ull + salt;
        e.modificationTime = 0x01D1000000000000ull + salt;
        e.children = std::move(children);
        return e;
    };
    // The root's class id is set nonzero so that its value is checked too.
    CompoundEntry root = CompoundEntry::emptyRoot();
    root.clsid[0] = 0x20;
    root.children = {
        stream(u"\x05SummaryInformation", patterned(300, 1)),
        storage(u"_VBA_PROJECT_CUR",
                {stream(u"PROJECT", patterned(500, 2)),
                 storage(u"VBA",
                         {stream(u"dir", patterned(900, 3)), stream(u"Module1", patterned(12000, 4)),
                          storage(u"Form", {stream(u"o", patterned(4096, 5)), stream(u"f", patterned(4095, 6))}, 7)},
                         8)},
                9),
        storage(u"Empty", {}, 10),
        stream(u"Ctls", patterned(6000, 11)),
    };
    const std::vector<uint8_t> workbook = patterned(20000, 12);
    std::vector<uint8_t> file;
    writeCompoundFile(workbook, root, file);
    const std::string path = tempPath("compdoc_tree.xls");
    writeFileBytes(path, file);

    std::vector<std::string> expected;
    // Lowercase hex, two digits per byte, in byte order.
    auto hex = [](const std::array<uint8_t, 16>& bytes) {
        std::string out;
        for (uint8_t b : bytes) {
            out += "0123456789abcdef"[b >> 4];
            out += "0123456789abcdef"[b & 15];
        }
        return out;
    };
    // The walk is depth first, one line per entry, with the path joined by "/" from an empty
    // prefix, as in "/_VBA_PROJECT_CUR/VBA/Form/o".
    std::function<void(const CompoundEntry&, const std::string&)> list = [&](const CompoundEntry& e,
                                                                             const std::string& prefix) {
        for (const CompoundEntry& child : e.children) {
            std::string name = utf8(child.name);
            // A leading 0x05 is spelled as the text \x05 in the expected lines.
            if (name[0] == '\x05') name = "\\x05" + name.substr(1);
            const std::string here = prefix + "/" + name;
            if (child.type == DirEntry::Storage) {
                expected.push_back("storage " + here + " " + hex(child.clsid) + " " + std::to_string(child.stateBits) +
                                   " " + std::to_string(child.creationTime) + " " +
                                   std::to_string(child.modificationTime));
                list(child, here);
            } else {
                expected.push_back("stream " + here + " " + std::to_string(child.data.size()) + " " +
                                   md5Of(child.data, "tree"));
            }
        }
    };
    list(root, "");
    expected.push_back("root " + hex(root.clsid));
    // Sorting makes the expected text independent of the order in which the tree is walked.
    std::sort(expected.begin(), expected.end());
    std::string want;
    for (const std::string& line : expected) want += line + "\n";
    // The last expected line names the workbook streams found, which here is only Workbook.
    want += "workbook streams ['Workbook']\n";

    std::string out;
    ASSERT_EQ(runCommand("/usr/bin/python3 '" + std::string(QUIRE_CONTAINER_TEST_DIR) + "/compdoc_entries.py' '" +
                             path + "' 2>&1",
                         out),
              0)
        << out;
    EXPECT_EQ(out, want);
}

// A 512-byte sector holds 128 FAT entries, and the header holds 109 DIFAT entries. The 152 FAT
// sectors left over need ceil(152/127) = 2 DIFAT sectors.
TEST(ExternalReaders, XlrdReadsOurDifatChain) {
    if (!xlrdAvailable()) GTEST_SKIP() << "/usr/bin/python3 with xlrd is not installed";
    // 16 MB: 261 FAT sectors, two DIFAT sectors.
    const std::vector<uint8_t> workbook = patterned(size_t{16} << 20, 4);
    CompoundFile writer;
    writer.setWorkbookStream(workbook);
    const std::string path = tempPath("compdoc_difat.xls");
    writer.close(path);
    std::string out;
    ASSERT_EQ(runPython(CompdocScript, {path, "Workbook"}, out), 0) << out;
    EXPECT_EQ(out, "Workbook 16777216 " + md5Of(workbook, "difat") + "\n");
}

// 12000 cells plus the 9000-character one push the shared strings over many CONTINUE records. The
// Ü sheet name checks non-ASCII BoundSheet8 names.
TEST(ExternalReaders, XlrdOpensAMinimalWorkbookWithSharedStrings) {
    if (!xlrdAvailable()) GTEST_SKIP() << "/usr/bin/python3 with xlrd is not installed";
    const std::vector<std::u16string> cells = sampleCells(12000);
    CompoundFile writer;
    writer.setWorkbookStream(minimalWorkbookStream({u"Data", u"\u00dcbersicht", u"Third"}, cells));
    const std::string path = tempPath("minimal_xlrd.xls");
    writer.close(path);

    const std::string script = R"(
import sys, xlrd
bk = xlrd.open_workbook(sys.argv[1], logfile=open('/dev/null', 'w'))
out = open(sys.argv[2], 'w', encoding='utf-8')
out.write('|'.join(bk.sheet_names()) + '\n')
sh = bk.sheet_by_index(0)
for r in range(sh.nrows):
    out.write(sh.cell_value(r, 0) + '\n')
)";
    // The dump goes to a file opened as UTF-8, so the compared bytes do not depend on the console
    // encoding.
    const std::string dump = tempPath("minimal_xlrd.txt");
    std::string out;
    ASSERT_EQ(runPython(script, {path, dump}, out), 0) << out;
    std::string expected = "Data|" + utf8(u"\u00dcbersicht") + "|Third\n";
    for (const std::u16string& c : cells) expected += utf8(c) + "\n";
    const std::vector<uint8_t> got = readFileBytes(dump);
    EXPECT_EQ(std::string(got.begin(), got.end()), expected);
}

TEST(ExternalReaders, LibreOfficeConvertsAMinimalWorkbook) {
    if (!sofficeAvailable()) GTEST_SKIP() << "LibreOffice is not installed";
    const std::vector<std::u16string> cells = sampleCells(3000);
    CompoundFile writer;
    writer.setWorkbookStream(minimalWorkbookStream({u"Data"}, cells));
    writer.addStream(u"\x05SummaryInformation", std::vector<uint8_t>(48, 0));
    const std::string path = tempPath("minimal_lo.xls");
    writer.close(path);
    const std::string outDir = tempPath("lo_out");
    // A fresh profile directory keeps the run apart from any user installation.
    const std::string profile = tempPath("lo_profile");
    std::string log;
    // The timeout makes a hung conversion end with a nonzero code. Options 44 and 34 are the ASCII
    // comma and double quote.
    const int rc = runCommand("timeout 180 soffice -env:UserInstallation=file://" + profile +
                                  " --headless --convert-to csv:\"Text - txt - csv (StarCalc)\":44,34,76 --outdir '" +
                                  outDir + "' '" + path + "' 2>&1",
                              log);
    ASSERT_EQ(rc, 0) << log;
    const std::vector<uint8_t> csv = readFileBytes(outDir + "/minimal_lo.csv");
    std::string expected;
    // No cell holds a comma or quote, so each CSV line is expected to be the bare cell text.
    for (const std::u16string& c : cells) expected += utf8(c) + "\n";
    EXPECT_EQ(std::string(csv.begin(), csv.end()), expected) << log;
}
