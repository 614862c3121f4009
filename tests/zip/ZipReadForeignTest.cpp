// Archives written by other programs (Info-ZIP zip, python's zipfile,
// LibreOffice) read back byte for byte, from a path and from memory.
#include "ZipReader.h"
#include "ZipTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

using namespace ziptest;
using quire::zip::ZipReader;

namespace {

using Entries = std::map<std::string, std::string>;  // UTF-8 name -> content

// Takes the output path, a mode, a source root and entry names. stored and bzip2 pick those
// methods, and any other mode deflates. stream writes to stdout, deflated adds an archive comment,
// and both zip64 modes write each entry with force_zip64.
const char* const pythonWriter = R"(
import os, sys, zipfile
out, mode, root = sys.argv[1:4]
names = sys.argv[4:]
if mode == 'zip64-everywhere':
    # Small thresholds make every offset and size take its Zip64 form.
    zipfile.ZIP64_LIMIT = 1
    zipfile.ZIP_FILECOUNT_LIMIT = 1
method = {'stored': zipfile.ZIP_STORED, 'bzip2': zipfile.ZIP_BZIP2}.get(mode, zipfile.ZIP_DEFLATED)
target = sys.stdout.buffer if mode == 'stream' else out
with zipfile.ZipFile(target, 'w', method) as archive:
    if mode == 'deflated':
        archive.comment = b'an archive comment'
    for name in names:
        data = open(os.path.join(root, name), 'rb').read()
        if mode in ('zip64-forced', 'zip64-everywhere'):
            with archive.open(name, 'w', force_zip64=True) as entry:
                entry.write(data)
        else:
            archive.writestr(name, data)
)";

// Writes each entry's content to outdir/<index> and the newline-joined names to outdir/names. This
// serves as the reference for archives the tests did not build.
const char* const pythonDumper = R"(
import os, sys, zipfile
archive, outdir = sys.argv[1:3]
with zipfile.ZipFile(archive) as z:
    names = z.namelist()
    for i, name in enumerate(names):
        open(os.path.join(outdir, str(i)), 'wb').write(z.read(name))
    open(os.path.join(outdir, 'names'), 'wb').write('\n'.join(names).encode('utf-8'))
)";

// Each test gets a fresh TempDir holding seven files under src/, so external tools store relative
// names. The files cover empty, tiny, compressible, incompressible and large mixed content, plus a
// nested path and a non-ASCII UTF-8 name.
class ForeignArchives : public ::testing::Test {
protected:
    void SetUp() override {
        m_entries["empty.txt"] = "";
        m_entries["tiny.txt"] = "abc";
        m_entries["text.xml"] = sampleText(1, 200000);
        m_entries["random.bin"] = randomBytes(2, 100000);
        m_entries["big.xml"] = sampleText(3, 1500000) + randomBytes(4, 300000);
        m_entries["sub/dir/nested.xml"] = sampleText(5, 10000);
        m_entries["d\xC3\xA9j\xC3\xA0 vu.xml"] = sampleText(6, 777);
        std::filesystem::create_directories(m_dir.file("src/sub/dir"));
        for (const auto& [name, data] : m_entries) writeFile(m_dir.file("src/" + name), data);
    }

    // Each quoted name gets a leading space, so the result appends straight onto a command line.
    std::string nameArgs() const {
        std::string args;
        for (const auto& entry : m_entries) args += " " + quote(entry.first);
        return args;
    }

    std::vector<std::string> nameList() const {
        std::vector<std::string> names;
        for (const auto& entry : m_entries) names.push_back(entry.first);
        return names;
    }

    void makeWithPython(const std::string& mode, const std::string& archive) {
        std::vector<std::string> args = {archive, mode, m_dir.file("src")};
        for (const std::string& name : nameList()) args.push_back(name);
        // Running through the shell gives a pipe instead of a seekable file, which is what forces
        // data descriptors.
        if (mode == "stream") {
            writeFile(m_dir.file("writer.py"), pythonWriter);
            std::string line = std::string(python) + " " + quote(m_dir.file("writer.py"));
            for (const std::string& arg : args) line += " " + quote(arg);
            // Through a pipe the writer cannot seek back: it uses data descriptors.
            const CommandResult made = run(line + " | cat > " + quote(archive));
            ASSERT_EQ(made.exitCode, 0) << made.output;
            return;
        }
        const CommandResult made = runPython(m_dir, pythonWriter, args);
        ASSERT_EQ(made.exitCode, 0) << made.output;
    }

    // -D keeps directory entries out, so the entry set equals m_entries. In stream mode zip writes
    // to stdout through a pipe.
    void makeWithInfoZip(const std::string& options, const std::string& archive) {
        if (!haveProgram("zip")) GTEST_SKIP() << "Info-ZIP zip is not installed";
        const std::string cd = "cd " + quote(m_dir.file("src")) + " && ";
        const CommandResult made = options == "stream"
                                       ? run(cd + "zip -q -X -D - " + nameArgs() + " | cat > " + quote(archive))
                                       : run(cd + "zip -q -X -D " + options + " " + quote(archive) + nameArgs());
        ASSERT_EQ(made.exitCode, 0) << made.output;
    }

    // The exact count check makes any extra entry fail. EXPECT_TRUE on the comparison prints only
    // the two sizes on a mismatch, rather than both contents.
    static void expectEntries(ZipReader& reader, const Entries& expected) {
        ASSERT_EQ(reader.entryCount(), expected.size());
        for (const auto& [name, data] : expected) {
            const std::size_t index = reader.find(name);
            ASSERT_NE(index, ZipReader::npos) << name;
            EXPECT_EQ(reader.entryNameUtf8(index), name);
            EXPECT_EQ(reader.entrySize(index), data.size()) << name;
            const std::string got = reader.extract(index);
            EXPECT_TRUE(got == data) << name << ": " << got.size() << " bytes instead of " << data.size();
        }
    }

    // Reads the archive from its path, and from a memory copy of it.
    void expectArchiveReadsBack(const std::string& archive, const Entries& expected) {
        ZipReader fromPath;
        fromPath.open(archive);
        expectEntries(fromPath, expected);

        const std::string bytes = readFile(archive);
        ZipReader fromMemory;
        fromMemory.open(bytes.data(), bytes.size());
        expectEntries(fromMemory, expected);
    }

    TempDir m_dir;
    Entries m_entries;
};

}  // namespace

// Because of the archive comment, the end record is not the last 22 bytes, and the reader has to
// search back for it.
TEST_F(ForeignArchives, PythonDeflatedWithComment) {
    makeWithPython("deflated", m_dir.file("a.zip"));
    expectArchiveReadsBack(m_dir.file("a.zip"), m_entries);
}

TEST_F(ForeignArchives, PythonStored) {
    makeWithPython("stored", m_dir.file("a.zip"));
    expectArchiveReadsBack(m_dir.file("a.zip"), m_entries);
}

TEST_F(ForeignArchives, PythonBzip2) {
    makeWithPython("bzip2", m_dir.file("a.zip"));
    ZipReader reader;
    reader.open(m_dir.file("a.zip"));
    // Method 12 confirms python really wrote bzip2 rather than falling back to another method.
    EXPECT_EQ(reader.entryInfo(reader.find("text.xml")).method, 12);
    expectArchiveReadsBack(m_dir.file("a.zip"), m_entries);
}

TEST_F(ForeignArchives, PythonZip64Forced) {
    makeWithPython("zip64-forced", m_dir.file("a.zip"));
    expectArchiveReadsBack(m_dir.file("a.zip"), m_entries);
}

TEST_F(ForeignArchives, PythonZip64RecordsAndExtraFieldsEverywhere) {
    makeWithPython("zip64-everywhere", m_dir.file("a.zip"));
    ZipReader reader;
    reader.open(m_dir.file("a.zip"));
    EXPECT_TRUE(reader.archive().centralDir().isZip64());
    expectArchiveReadsBack(m_dir.file("a.zip"), m_entries);
}

TEST_F(ForeignArchives, PythonStreamedWithDataDescriptors) {
    makeWithPython("stream", m_dir.file("a.zip"));
    ZipReader reader;
    reader.open(m_dir.file("a.zip"));
    // Flag bit 0x0008 shows the first entry carries a data descriptor.
    EXPECT_NE(reader.entryInfo(0).flags() & 0x0008, 0);
    expectArchiveReadsBack(m_dir.file("a.zip"), m_entries);
}

TEST_F(ForeignArchives, PrependedDataIsSkipped) {
    makeWithPython("deflated", m_dir.file("a.zip"));
    // Every offset stored in the archive is now 5000 short of the real position, which the reader
    // has to compensate for.
    writeFile(m_dir.file("sfx.zip"), randomBytes(9, 5000) + readFile(m_dir.file("a.zip")));
    expectArchiveReadsBack(m_dir.file("sfx.zip"), m_entries);
}

TEST_F(ForeignArchives, InfoZipDefault) {
    makeWithInfoZip("", m_dir.file("a.zip"));
    expectArchiveReadsBack(m_dir.file("a.zip"), m_entries);
}

TEST_F(ForeignArchives, InfoZipBestCompression) {
    makeWithInfoZip("-9", m_dir.file("a.zip"));
    expectArchiveReadsBack(m_dir.file("a.zip"), m_entries);
}

TEST_F(ForeignArchives, InfoZipStored) {
    makeWithInfoZip("-0", m_dir.file("a.zip"));
    expectArchiveReadsBack(m_dir.file("a.zip"), m_entries);
}

TEST_F(ForeignArchives, InfoZipBzip2) {
    makeWithInfoZip("-Z bzip2", m_dir.file("a.zip"));
    expectArchiveReadsBack(m_dir.file("a.zip"), m_entries);
}

TEST_F(ForeignArchives, InfoZipZip64Forced) {
    makeWithInfoZip("-fz", m_dir.file("a.zip"));
    expectArchiveReadsBack(m_dir.file("a.zip"), m_entries);
}

TEST_F(ForeignArchives, InfoZipStreamed) {
    makeWithInfoZip("stream", m_dir.file("a.zip"));
    expectArchiveReadsBack(m_dir.file("a.zip"), m_entries);
}

// -r over "." adds directory entries sub/ and sub/dir/ with empty content, so the expectation adds
// them too.
TEST_F(ForeignArchives, InfoZipWithDirectoryEntries) {
    if (!haveProgram("zip")) GTEST_SKIP() << "Info-ZIP zip is not installed";
    const CommandResult made =
        run("cd " + quote(m_dir.file("src")) + " && zip -q -X -r " + quote(m_dir.file("a.zip")) + " .");
    ASSERT_EQ(made.exitCode, 0) << made.output;
    Entries expected = m_entries;
    expected["sub/"] = "";
    expected["sub/dir/"] = "";
    expectArchiveReadsBack(m_dir.file("a.zip"), expected);
    ZipReader reader;
    reader.open(m_dir.file("a.zip"));
    EXPECT_TRUE(reader.entryInfo(reader.find("sub/")).isDirectory());
}

TEST_F(ForeignArchives, LibreOfficeWorkbookMatchesPythonsReading) {
    if (!haveProgram("soffice")) GTEST_SKIP() << "LibreOffice is not installed";
    writeFile(m_dir.file("book.csv"), "name,value\nalpha,1\nbeta,2.5\ngamma,=B2+B3\n");
    // A private profile under the temp dir and a 180-second timeout keep the headless conversion
    // from depending on or hanging the user's setup. A missing output skips the test instead of
    // failing it.
    const CommandResult converted =
        run("cd " + quote(m_dir.path()) + " && timeout 180 soffice --headless --norestore " +
            "-env:UserInstallation=file://" + m_dir.file("profile") + " --convert-to xlsx --outdir " +
            quote(m_dir.path()) + " book.csv");
    if (!std::filesystem::exists(m_dir.file("book.xlsx")))
        GTEST_SKIP() << "LibreOffice did not convert: " << converted.output;

    std::filesystem::create_directories(m_dir.file("dump"));
    const CommandResult dumped = runPython(m_dir, pythonDumper, {m_dir.file("book.xlsx"), m_dir.file("dump")});
    ASSERT_EQ(dumped.exitCode, 0) << dumped.output;
    Entries expected;
    const std::string names = readFile(m_dir.file("dump/names"));
    std::size_t start = 0;
    // Looping while start <= size also takes the last name, which has no trailing newline. Index i
    // pairs each name with its dump file.
    for (int i = 0; start <= names.size(); ++i) {
        std::size_t end = names.find('\n', start);
        if (end == std::string::npos) end = names.size();
        expected[names.substr(start, end - start)] = readFile(m_dir.file("dump/" + std::to_string(i)));
        start = end + 1;
    }
    ASSERT_GE(expected.size(), 5u);
    ASSERT_TRUE(expected.count("xl/workbook.xml"));
    expectArchiveReadsBack(m_dir.file("book.xlsx"), expected);
}
