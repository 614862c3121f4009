// Opening compound files: header checks, DIFAT, FAT, mini FAT, directory and
// stream extraction, including hostile chains.

#include <gtest/gtest.h>

#include <numeric>

#include "common/qrerror.h"
#include "test_support.h"
#include "xls/compound_file.h"

using namespace quire::xls;
using namespace quire::xls::test;

namespace {

// The end-of-chain marker of the compound file format, which FAT and header fields use to say no
// further sector follows.
constexpr uint32_t EndOfChain = 0xFFFFFFFE;

// i * 7 alone repeats every 256 bytes; the i / 251 term adds 2 or 3 per 512-byte sector, so
// neighbouring sectors differ and a chain read in the wrong order gives the wrong bytes.
std::vector<uint8_t> countingBytes(size_t n) {
    std::vector<uint8_t> v(n);
    for (size_t i = 0; i < n; ++i) v[i] = static_cast<uint8_t>(i * 7 + i / 251);
    return v;
}

// The message that opening these bytes fails with, or "" if opening succeeds, as failureOf reports
// it.
std::string openFailure(const std::vector<uint8_t>& file) {
    return failureOf([&] {
        CompoundFile xls;
        xls.open(file.data(), file.size());
    });
}

// Writes the name into the entry's 32 UTF-16 slots, zero-filling the rest, and sets the length
// field at offset 64 in bytes including the terminator: "Book" gives 4 * 2 + 2 = 10.
void renameEntry(std::vector<uint8_t>& file, uint32_t index, const std::u16string& name) {
    const size_t at = dirEntryOffset(file, index);
    for (size_t i = 0; i < 32; ++i) setU16(file, at + 2 * i, i < name.size() ? static_cast<uint16_t>(name[i]) : 0);
    setU16(file, at + 64, static_cast<uint16_t>(name.size() * 2 + 2));
}

// Sector n starts at (n + 1) * 512, after the header, so a file of 7 * 512 bytes holds 6 sectors,
// numbered 0 to 5.
uint32_t sectorCount(const std::vector<uint8_t>& file) { return static_cast<uint32_t>(file.size() / 512 - 1); }

}  // namespace

TEST(CompoundFileHeader, InputShorterThanAHeaderIsRefused) {
    // Both 511 bytes and empty input fail the size check before the signature is looked at.
    EXPECT_EQ(openFailure(std::vector<uint8_t>(511, 0)), "readHeader: file is corrupt (size < 512 bytes)");
    EXPECT_EQ(openFailure({}), "readHeader: file is corrupt (size < 512 bytes)");
}

TEST(CompoundFileHeader, WrongSignatureIsNotACompoundFile) {
    std::vector<uint8_t> file = compoundFileWith(countingBytes(100));
    file.resize(512);
    // Byte 7 is the last byte of the 8-byte signature at offset 0; the ZIP start below is padded
    // to 4096 bytes so that its length is not what refuses it.
    file[7] = 0;
    EXPECT_EQ(openFailure(file), "invalid file format");
    std::vector<uint8_t> zip = {'P', 'K', 3, 4};
    zip.resize(4096);
    EXPECT_EQ(openFailure(zip), "invalid file format");
}

TEST(CompoundFileHeader, SectorShiftsThatGiveNoSizeAreRefused) {
    std::vector<uint8_t> file = compoundFileWith(countingBytes(100));
    std::vector<uint8_t> bad = file;
    // Offset 30 holds the sector shift; 40 is too large, and the reader reports a sector size of
    // 0.
    setU16(bad, 30, 40);
    EXPECT_EQ(openFailure(bad), "Xls::readHeader(): _sectorSize can't be 0");
    bad = file;
    // Offset 32 holds the mini sector shift, checked the same way.
    setU16(bad, 32, 32);
    EXPECT_EQ(openFailure(bad), "Xls::readHeader(): _miniSectorSize can't be 0");
    bad = file;
    setU16(bad, 30, 30);  // a gigabyte sector cannot be laid out
    EXPECT_EQ(openFailure(bad), "invalid file format");
}

TEST(CompoundFileDifat, ChainLongerOrShorterThanTheHeaderSaysIsRefused) {
    const std::vector<uint8_t> file = compoundFileWith(countingBytes(5000));
    std::vector<uint8_t> bad = file;
    setU32(bad, 68, 0);  // a DIFAT chain the header does not count
    // Offset 68 names the first DIFAT sector and offset 72 counts them; pointing 68 at sector 0
    // while the count stays 0 gives a chain longer than counted.
    EXPECT_EQ(openFailure(bad), "Xls::loadDifat(): difat chain contains more sectors than _header.numDifatSectors (0)");
    bad = file;
    // The first DIFAT sector is still end-of-chain, so the chain has 0 sectors against a count of
    // 2.
    setU32(bad, 72, 2);
    EXPECT_EQ(openFailure(bad), "Xls::loadDifat(): difat chain sectors (0) not equal _header.numDifatSectors (2)");
}

TEST(CompoundFileDifat, SectorsOutsideTheInputAreRefused) {
    std::vector<uint8_t> file = compoundFileWith(countingBytes(5000));
    std::vector<uint8_t> bad = file;
    // Sector 100000 starts far beyond the end of this input.
    setU32(bad, 68, 100000);
    setU32(bad, 72, 1);
    EXPECT_EQ(openFailure(bad), "loadDifat: file is corrupt [1]");
    // The last sector cut just before its next-sector pointer.
    bad = file;
    const uint32_t last = sectorCount(bad) - 1;
    // Sector last starts at (last + 1) * 512, so this keeps 508 of its bytes and drops the 4-byte
    // next-sector pointer at its end.
    bad.resize((last + 1) * 512 + 508);
    setU32(bad, 68, last);
    setU32(bad, 72, 1);
    EXPECT_EQ(openFailure(bad), "loadDifat: file is corrupt [2]");
}

TEST(CompoundFileDifat, SelfReferencingChainEndsWithAnError) {
    std::vector<uint8_t> file = compoundFileWith(countingBytes(5000));
    setU32(file, 68, 0);
    setU32(file, 72, 0xFFFFFFF0);  // the header's count gives no bound
    // Without a usable count, only the cycle check can stop the walk.
    setU32(file, 512 + 508, 0);    // sector 0 names itself as the next DIFAT sector
    EXPECT_EQ(openFailure(file), "Xls::loadDifat(): difat chain is cyclic");
}

TEST(CompoundFileFat, SectorCountMustMatchTheHeader) {
    std::vector<uint8_t> file = compoundFileWith(countingBytes(5000));
    const uint32_t count = getU32(file, 44);
    // Offset 44 holds the FAT sector count; raising it by one makes the sectors listed in the
    // header fall one short.
    setU32(file, 44, count + 1);
    EXPECT_EQ(openFailure(file), "Xls::loadFat(): extract fat sectors (" + std::to_string(count) +
                                     ") not equal _header.numFatSectors (" + std::to_string(count + 1) + ")");
}

TEST(CompoundFileFat, FatSectorsOutsideTheInputOrListedTwiceAreRefused) {
    const std::vector<uint8_t> file = compoundFileWith(countingBytes(5000));
    std::vector<uint8_t> bad = file;
    // Offset 76 is the first of the header's DIFAT entries, which name the FAT sectors.
    setU32(bad, 76, 100000);
    EXPECT_EQ(openFailure(bad), "loadFat: file is corrupt");
    bad = file;
    bad.resize(bad.size() - 512 * 2);  // cut the directory and the last FAT sector
    // Only that opening fails is checked here, not which check catches it.
    EXPECT_NE(openFailure(bad), "");
    bad = file;
    // Offset 80 normally names the second FAT sector; copying the first there lists one sector
    // twice.
    setU32(bad, 80, getU32(bad, 76));  // the same FAT sector twice
    EXPECT_EQ(openFailure(bad), "loadFat: file is corrupt");
}

TEST(CompoundFileMiniFat, BrokenChainsAreRefused) {
    const std::vector<uint8_t> file = compoundFileWith(countingBytes(5000));
    const uint32_t sectors = sectorCount(file);
    // Offset 60 names the first mini FAT sector and offset 64 counts them.
    auto withMiniFat = [&](uint32_t first, uint32_t count) {
        std::vector<uint8_t> bad = file;
        setU32(bad, 60, first);
        setU32(bad, 64, count);
        return bad;
    };
    std::vector<uint8_t> bad = withMiniFat(0, 1);
    // The FAT makes sector 0 its own successor: a one-sector loop.
    setU32(bad, fatEntryOffset(bad, 0), 0);
    EXPECT_EQ(openFailure(bad), "loadMiniFat: error in fat");

    bad = withMiniFat(0, 100);
    // A two-sector loop 0 to 1 to 0, with a count of 100 so that the count cannot end the walk
    // first.
    setU32(bad, fatEntryOffset(bad, 0), 1);
    setU32(bad, fatEntryOffset(bad, 1), 0);
    EXPECT_EQ(openFailure(bad), "loadMiniFat: error in fat");

    // The first mini FAT sector lies beyond both the FAT and the input.
    bad = withMiniFat(100000, 1);
    EXPECT_EQ(openFailure(bad), "error in loading minifat");

    bad = withMiniFat(0, 1);
    setU32(bad, fatEntryOffset(bad, 0), 0xFFFFFFFF);  // ends in a free sector
    EXPECT_EQ(openFailure(bad), "error in loading minifat");

    bad = withMiniFat(0, 1);  // a chain of 2 where the header counts 1
    setU32(bad, fatEntryOffset(bad, 0), 1);
    setU32(bad, fatEntryOffset(bad, 1), EndOfChain);
    EXPECT_EQ(openFailure(bad), "Xls::loadMiniFat(): file is corrupt");

    bad = withMiniFat(sectors + 5, 1);  // inside the FAT, beyond the input
    // The FAT entry now ends the chain at that sector, so only the check against the input's
    // length can refuse it.
    setU32(bad, fatEntryOffset(bad, sectors + 5), EndOfChain);
    EXPECT_EQ(openFailure(bad), "loadMiniFat: file is corrupt");
}

TEST(CompoundFileDirectory, BrokenChainsAreRefused) {
    const std::vector<uint8_t> file = compoundFileWith(countingBytes(5000));
    // Offset 48 names the first directory sector.
    const uint32_t dirSector = getU32(file, 48);
    std::vector<uint8_t> bad = file;
    setU32(bad, 48, 100000);
    // 100000 has no entry in the FAT, which the message reports.
    EXPECT_EQ(openFailure(bad), "Xls::loadDir(): sector #100000 is not found in _fat");

    bad = file;
    // The directory's only sector names itself as its successor.
    setU32(bad, fatEntryOffset(bad, dirSector), dirSector);
    EXPECT_EQ(openFailure(bad), "loadDir: error in fat [1]");

    bad = file;  // a two-sector loop through a data sector
    setU32(bad, fatEntryOffset(bad, dirSector), 0);
    setU32(bad, fatEntryOffset(bad, 0), dirSector);
    EXPECT_EQ(openFailure(bad), "loadDir: error in fat [1]");

    bad = file;
    const uint32_t beyond = sectorCount(file) + 3;
    setU32(bad, 48, beyond);
    // The chain is well formed in the FAT, but its sector lies past the end of the input.
    setU32(bad, fatEntryOffset(bad, beyond), EndOfChain);
    EXPECT_EQ(openFailure(bad), "loadDir: file is corrupt [1]");
}

TEST(CompoundFileWorkbook, StreamNamedBookOrInAnyLetterCaseIsFound) {
    const std::vector<uint8_t> content = countingBytes(6000);
    std::vector<uint8_t> file = compoundFileWith(content);
    // Entry 1 is the workbook stream the writer made; the older name Book is also taken as the
    // workbook stream.
    renameEntry(file, 1, u"Book");
    CompoundFile xls;
    xls.open(file.data(), file.size());
    EXPECT_FALSE(xls.encrypted());
    EXPECT_EQ(xls.workbookStreamName(), u"Book");
    EXPECT_EQ(xls.workbookStream(), content);

    // The same CompoundFile object is opened again; the name matches whatever the case of its
    // letters.
    renameEntry(file, 1, u"wORKbook");
    xls.open(file.data(), file.size());
    EXPECT_EQ(xls.workbookStream(), content);
}

TEST(CompoundFileWorkbook, EncryptedPackageIsReportedAsEncrypted) {
    std::vector<uint8_t> file = compoundFileWith(countingBytes(6000));
    // With no workbook stream but an EncryptionInfo entry, opening succeeds and marks the file
    // encrypted; only reading the workbook stream then fails.
    renameEntry(file, 1, u"EncryptionInfo");
    CompoundFile xls;
    xls.open(file.data(), file.size());
    EXPECT_TRUE(xls.encrypted());
    EXPECT_EQ(failureOf([&] { xls.workbookStream(); }), "workbook is encrypted");

    renameEntry(file, 1, u"Something");
    // With neither a workbook stream nor EncryptionInfo, opening fails.
    EXPECT_EQ(openFailure(file), "Xls::read(): EncryptionInfo section is not found");
}

TEST(CompoundFileWorkbook, BrokenStreamChainsAreRefused) {
    const std::vector<uint8_t> file = compoundFileWith(countingBytes(6000));
    const size_t entry = dirEntryOffset(file, 1);
    std::vector<uint8_t> bad = file;
    // Offset 116 of a directory entry holds its starting sector; end-of-chain gives a stream with
    // no sectors.
    setU32(bad, entry + 116, EndOfChain);
    EXPECT_EQ(openFailure(bad), "Xls::read(): stream is empty");

    bad = file;
    // A starting sector with no entry in the FAT.
    setU32(bad, entry + 116, 100000);
    EXPECT_EQ(openFailure(bad), "Xls::read(): sector is out of fat");

    bad = file;  // sector 5 leads back to sector 2
    // 6000 bytes need 12 sectors, chained 0 to 11; sending 5 back to 2 makes a loop.
    setU32(bad, fatEntryOffset(bad, 5), 2);
    EXPECT_EQ(openFailure(bad), "Xls::read(): error in fat");

    bad = file;  // sector 5 leads to a free sector
    setU32(bad, fatEntryOffset(bad, 5), 0xFFFFFFFF);
    EXPECT_EQ(openFailure(bad), "Xls::read(): sector is out of fat");
}

TEST(CompoundFileWorkbook, DeclaredSizeIsBoundedByTheChain) {
    const std::vector<uint8_t> content = countingBytes(6000);
    std::vector<uint8_t> file = compoundFileWith(content);
    const size_t entry = dirEntryOffset(file, 1);
    setU32(file, entry + 120, 0xFFFFFFF0);  // a size no chain of this file can hold
    CompoundFile xls;
    xls.open(file.data(), file.size());
    // Reading stops at the chain's 12 sectors, 12 * 512 = 6144 bytes: the 6000 written bytes
    // followed by the writer's padding.
    ASSERT_EQ(xls.workbookStream().size(), 12u * 512);
    EXPECT_TRUE(std::equal(content.begin(), content.end(), xls.workbookStream().begin()));

    setU32(file, entry + 120, 6000);
    // Offset 124 holds the high 32 bits of the stream size.
    setU32(file, entry + 124, 0xDEADBEEF);  // version 3 ignores the high half
    xls.open(file.data(), file.size());
    EXPECT_EQ(xls.workbookStream(), content);
}

TEST(CompoundFileWorkbook, ChainEndingEarlyGivesTheBytesItHas) {
    std::vector<uint8_t> file = compoundFileWith(countingBytes(6000));
    // Ending the chain at sector 3 keeps sectors 0 to 3; the shortfall against the declared 6000
    // bytes is not an error.
    setU32(file, fatEntryOffset(file, 3), EndOfChain);
    CompoundFile xls;
    xls.open(file.data(), file.size());
    // 4 * 512 = 2048 bytes.
    EXPECT_EQ(xls.workbookStream().size(), 4u * 512);
}

TEST(CompoundFileWorkbook, ShortStreamIsReadFromTheMiniStream) {
    // 700 bytes are below the 4096-byte cutoff, so this stream is written to the mini stream.
    const std::vector<uint8_t> small = countingBytes(700);
    CompoundFile writer;
    writer.setWorkbookStream(countingBytes(5000));
    writer.addStream(u"Small", small);
    std::vector<uint8_t> file;
    writer.close(file);
    // Make the short stream the workbook stream.
    renameEntry(file, 1, u"Large");
    renameEntry(file, 2, u"Workbook");
    CompoundFile xls;
    xls.open(file.data(), file.size());
    EXPECT_EQ(xls.workbookStream(), small);
}

TEST(CompoundFileWorkbook, MiniStreamLoopIsRefused) {
    CompoundFile writer;
    writer.setWorkbookStream(countingBytes(5000));
    writer.addStream(u"Small", countingBytes(700));
    std::vector<uint8_t> file;
    writer.close(file);
    renameEntry(file, 1, u"Large");
    renameEntry(file, 2, u"Workbook");
    // Offset 60 names the first mini FAT sector; Small's 700 bytes use 11 mini sectors of 64
    // bytes, chained from 0 through that sector's entries.
    const uint32_t miniFatSector = getU32(file, 60);
    // Entry 3 sits 4 * 3 bytes into the mini FAT sector; pointing it at 1 makes the loop 1, 2, 3,
    // 1.
    setU32(file, (miniFatSector + 1) * 512 + 4 * 3, 1);  // mini sector 3 back to 1
    EXPECT_EQ(openFailure(file), "Xls::read(): error in fat");
}

TEST(CompoundFileOpen, FromPathAndFromMemoryAgree) {
    const std::vector<uint8_t> content = countingBytes(10000);
    const std::vector<uint8_t> file = compoundFileWith(content);
    const std::string path = tempPath("from_path.xls");
    writeFileBytes(path, file);
    CompoundFile fromPath;
    // The same object then gets the failing open below.
    fromPath.open(path);
    CompoundFile fromMemory;
    fromMemory.open(file.data(), file.size());
    EXPECT_EQ(fromPath.workbookStream(), fromMemory.workbookStream());
    EXPECT_EQ(fromPath.workbookStream(), content);
    EXPECT_EQ(failureOf([&] { fromPath.open(tempPath("does_not_exist.xls")); }), "can't open file");
}

TEST(CompoundFileOpen, FailedOpenLeavesNothingBehind) {
    const std::vector<uint8_t> good = compoundFileWith(countingBytes(5000));
    CompoundFile xls;
    xls.open(good.data(), good.size());
    std::vector<uint8_t> bad = good;
    // The first object held a good file; this open fails at the directory.
    setU32(bad, 48, 100000);
    EXPECT_THROW(xls.open(bad.data(), bad.size()), qrerror);
    // The failed open clears what the good one loaded, so no stale directory or workbook stream is
    // left to read.
    EXPECT_TRUE(xls.directory().empty());
    EXPECT_EQ(failureOf([&] { xls.workbookStream(); }), "Xls::read(): stream is empty");
}

TEST(CompoundFileOpen, RandomCorruptionNeverCrashesOrHangs) {
    CompoundFile writer;
    writer.setWorkbookStream(countingBytes(9000));
    // Streams at the root and a storage two deep, so that corruption also reaches child pointers.
    auto entry = [](const std::u16string& name, uint8_t type, std::vector<uint8_t> data) {
        CompoundEntry e;
        e.name = name;
        e.type = type;
        e.data = std::move(data);
        return e;
    };
    CompoundEntry root = CompoundEntry::emptyRoot();
    // Sizes on both sides of the 4096-byte cutoff put streams in both the mini stream and regular
    // sectors.
    root.children.push_back(entry(u"\x05SummaryInformation", DirEntry::Stream, countingBytes(300)));
    root.children.push_back(entry(u"Big", DirEntry::Stream, countingBytes(5000)));
    root.children.push_back(entry(u"S", DirEntry::Storage, {}));
    root.children.back().children.push_back(entry(u"T", DirEntry::Storage, {}));
    root.children.back().children.back().children.push_back(entry(u"u", DirEntry::Stream, countingBytes(200)));
    root.children.back().children.push_back(entry(u"v", DirEntry::Stream, countingBytes(4500)));
    writer.setOtherEntries(root);
    std::vector<uint8_t> file;
    writer.close(file);
    // A fixed seed makes the same 3000 corruptions on every run, so a failure can be replayed.
    uint32_t seed = 12345;
    auto random = [&] {
        // A linear congruential step; the shift drops the low bits, which repeat with short
        // periods in such a generator.
        seed = seed * 1103515245u + 12345u;
        return seed >> 8;
    };
    // Corrupt the tables (header, FAT, directory) far more than the data.
    const size_t tablesStart = (size_t{getU32(file, 60)} + 1) * 512;  // mini FAT, FAT, directory
    for (int round = 0; round < 3000; ++round) {
        std::vector<uint8_t> bad = file;
        // One to four edits per round.
        const int edits = 1 + random() % 4;
        for (int e = 0; e < edits; ++e) {
            // A third of the edits land in the 512-byte header, the rest anywhere from the tables
            // to the end of the file.
            size_t at = random() % 3 == 0 ? random() % 512 : tablesStart + random() % (bad.size() - tablesStart);
            if (random() % 2) bad[at] = static_cast<uint8_t>(random());
            else if (at + 4 <= bad.size()) setU32(bad, at & ~size_t{3}, random() % 64);
        }
        // One round in eight also cuts the file at a random length.
        if (random() % 8 == 0) bad.resize(random() % bad.size());
        try {
            CompoundFile xls;
            xls.open(bad.data(), bad.size());
            if (!xls.encrypted()) {
                // Whatever is read back can be no larger than the input it came from.
                EXPECT_LE(xls.workbookStream().size(), bad.size());
            }
            EXPECT_LE(treeBytes(xls.otherEntries()), bad.size());
        } catch (const qrerror&) {}
    }
}
