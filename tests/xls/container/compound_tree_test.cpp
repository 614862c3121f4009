// Storages and streams besides the workbook stream: a tree written at any
// depth reads back as written; the writer refuses what the format forbids;
// damage in the tree leaves the damaged part out and keeps the rest.

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "test_support.h"
#include "xls/compound_file.h"
#include "xls/directory_names.h"

using namespace quire::xls;
using namespace quire::xls::test;

namespace {

// The free-sector marker of the compound file format.
constexpr uint32_t FreeSect = 0xFFFFFFFF;

std::vector<uint8_t> patterned(size_t n, uint8_t salt) {
    std::vector<uint8_t> v(n);
    // 29 * 256 is a multiple of 256, so without i >> 8 every 256 bytes would repeat; salt makes
    // each stream's bytes differ from the others'.
    for (size_t i = 0; i < n; ++i) v[i] = static_cast<uint8_t>(i * 29 + salt + (i >> 8));
    return v;
}

CompoundEntry stream(const std::u16string& name, std::vector<uint8_t> data) {
    CompoundEntry e;
    e.name = name;
    e.type = DirEntry::Stream;
    e.data = std::move(data);
    return e;
}

// The salt also varies the class id, state bits and times, so a round trip that dropped or swapped
// them would be caught by difference.
CompoundEntry storage(const std::u16string& name, std::vector<CompoundEntry> children, uint8_t salt = 0) {
    CompoundEntry e;
    e.name = name;
    e.type = DirEntry::Storage;
    for (size_t i = 0; i < e.clsid.size(); ++i) e.clsid[i] = static_cast<uint8_t>(salt + 17 * i);
    e.stateBits = salt * 3u;
    e.creationTime = 0x01D0000000000000ull + salt;
    e.modificationTime = 0x01D1000000000000ull + salt;
    e.children = std::move(children);
    return e;
}

CompoundEntry rootWith(std::vector<CompoundEntry> children) {
    CompoundEntry root = CompoundEntry::emptyRoot();
    // A nonzero class id, so that the test below can see the root keeps it.
    root.clsid = {0x20, 0x08, 0x02, 0, 0, 0, 0, 0, 0xC0, 0, 0, 0, 0, 0, 0, 0x46};
    root.children = std::move(children);
    return root;
}

// "" when both trees hold the same entries in the same order, else where they differ.
std::string difference(const CompoundEntry& a, const CompoundEntry& b, const std::string& path = "/") {
    std::string here = path;
    // The path shows ASCII characters as they are and any other character as '?'.
    for (char16_t c : a.name) here += c < 0x80 && c >= 0x20 ? static_cast<char>(c) : '?';
    if (a.name != b.name) return here + ": names differ";
    if (a.type != b.type) return here + ": types differ";
    if (a.clsid != b.clsid || a.stateBits != b.stateBits) return here + ": class ids or state bits differ";
    if (a.creationTime != b.creationTime || a.modificationTime != b.modificationTime) return here + ": times differ";
    // Checks stop at the first field that differs, so the message names one place.
    if (a.data != b.data) return here + ": bytes differ";
    if (a.children.size() != b.children.size())
        return here + ": " + std::to_string(a.children.size()) + " children against " +
               std::to_string(b.children.size());
    for (size_t i = 0; i < a.children.size(); ++i) {
        const std::string d = difference(a.children[i], b.children[i], here + "/");
        if (!d.empty()) return d;
    }
    return "";
}

std::vector<uint8_t> written(const CompoundEntry& root, const std::vector<uint8_t>& workbook) {
    std::vector<uint8_t> file;
    // Writes the workbook stream and the tree under root into file.
    writeCompoundFile(workbook, root, file);
    return file;
}

CompoundFile reopen(const std::vector<uint8_t>& file) {
    CompoundFile xls;
    xls.open(file.data(), file.size());
    return xls;
}

// Directory index of the first entry of that name.
uint32_t entryIndex(const std::vector<uint8_t>& file, const std::u16string& name) {
    const CompoundFile xls = reopen(file);
    for (uint32_t i = 0; i < xls.directory().size(); ++i)
        if (xls.directory()[i].nameString() == name) return i;
    // Failing the test and returning 0 lets the caller go on; 0 is the root's index.
    ADD_FAILURE() << "no entry of that name";
    return 0;
}

// Byte offsets within a 128-byte directory entry.
const size_t LeftSibling = 68, RightSibling = 72, Child = 76, StartingSector = 116;

// Three storages deep, with streams in the mini stream and in regular sectors at every level.
CompoundEntry deepTree() {
    return rootWith({
        stream(u"\x05SummaryInformation", patterned(412, 1)),
        storage(u"_VBA_PROJECT_CUR",
                {
                    stream(u"PROJECT", patterned(700, 2)),
                    stream(u"PROJECTwm", patterned(64, 3)),
                    storage(u"VBA",
                            {
                                stream(u"_VBA_PROJECT", patterned(4095, 4)),
                                stream(u"dir", patterned(4096, 5)),
                                stream(u"Module1", patterned(20000, 6)),
                                stream(u"Empty", {}),
                                storage(u"Forms", {stream(u"f", patterned(1, 7)), stream(u"o", patterned(9000, 8))}, 9),
                            },
                            10),
                },
                11),
        storage(u"MBD0001ABCD", {}, 12),
        stream(u"Ctls", patterned(5000, 13)),
    });
}

}  // namespace

TEST(CompoundTree, ThreeLevelsOfStoragesReadBackAsWritten) {
    const CompoundEntry tree = deepTree();
    const std::vector<uint8_t> workbook = patterned(30000, 20);
    const std::vector<uint8_t> file = written(tree, workbook);
    const CompoundFile xls = reopen(file);
    EXPECT_EQ(xls.workbookStream(), workbook);
    EXPECT_EQ(difference(xls.otherEntries(), tree), "");
    // The short streams went to the mini stream, the others to regular sectors.
    EXPECT_NE(getU32(file, 60), 0xFFFFFFFEu);
    // The mini stream holds the short streams exactly: 412, 700, 64, 4095 and 1 bytes.
    EXPECT_EQ(xls.directory()[0].streamSize, (7u + 11 + 1 + 64 + 1) * 64);
    // At exactly 4096 bytes, dir is at the cutoff and goes to regular sectors.
    EXPECT_EQ(xls.directory()[entryIndex(file, u"dir")].streamSize, 4096u);
    // Storages carry no sector; the root keeps its class id.
    const DirEntry& vba = xls.directory()[entryIndex(file, u"VBA")];
    // A storage is written with starting sector 0 and size 0.
    EXPECT_EQ(vba.startingSector, 0u);
    EXPECT_EQ(vba.streamSize, 0u);
    EXPECT_EQ(xls.directory()[0].clsid[0], 0x20);
    EXPECT_EQ(xls.directory()[0].creationTime, 0u);
    // A second round changes nothing.
    EXPECT_EQ(written(xls.otherEntries(), workbook), file);
}

TEST(CompoundTree, EveryStorageHoldsARedBlackTreeOfItsChildren) {
    // Every third child, from the first on, is a storage with no children, so some storages are
    // empty.
    for (int count = 0; count <= 20; ++count) {
        std::vector<CompoundEntry> inner;
        for (int i = 0; i < count; ++i) {
            std::u16string name = u"N" + std::u16string(static_cast<size_t>(i % 4), u'Q');
            name += static_cast<char16_t>(u'A' + i);
            inner.push_back(i % 3 ? stream(name, patterned(static_cast<size_t>(300 * i), 1)) : storage(name, {}));
        }
        const std::vector<uint8_t> file =
            written(rootWith({storage(u"OUTER", {storage(u"MIDDLE", inner), stream(u"X", {1})})}), patterned(10, 0));
        const CompoundFile xls = reopen(file);
        const std::vector<DirEntry>& dir = xls.directory();
        for (uint32_t i = 0; i < dir.size(); ++i)
            if (dir[i].type == DirEntry::Storage || dir[i].type == DirEntry::Root) {
                // An empty storage's child is NoStream, for which 0 is accepted; any other storage
                // must head a tree that passes.
                EXPECT_GE(checkSiblingTree(dir, dir[i].child), dir[i].child == DirEntry::NoStream ? 0 : 1)
                    << count << " entries, storage " << i;
            }
        // OUTER's first child is MIDDLE, which holds the count entries.
        EXPECT_EQ(xls.otherEntries().children.at(0).children.at(0).children.size(), static_cast<size_t>(count));
    }
}

TEST(CompoundTree, UnusedDirectoryEntriesAreEmpty) {
    // Root, workbook and one stream leave one unused entry in the directory sector.
    const std::vector<uint8_t> file = written(rootWith({stream(u"A", {1, 2})}), patterned(10, 0));
    // Entries are 128 bytes, four to a 512-byte sector, so index 3 is the unused fourth.
    const size_t at = dirEntryOffset(file, 3);
    for (size_t i = 0; i < 128; ++i) {
        // Bytes 68 to 79, the left, right and child pointers, must read 0xFF (no entry); every
        // other byte is 0.
        const bool pointer = i >= LeftSibling && i < Child + 4;
        EXPECT_EQ(file[at + i], pointer ? 0xFF : 0) << i;
    }
}

TEST(CompoundTree, WriterRefusesWhatTheFormatForbids) {
    // The writer's failure message, or "" when the tree is written.
    auto refusal = [](std::vector<CompoundEntry> children) {
        return failureOf([&] { written(rootWith(std::move(children)), {}); });
    };
    // A slash, an exclamation mark, an empty name and a 32-unit name are each refused.
    EXPECT_EQ(refusal({stream(u"a/b", {})}), "Xls::close(): invalid entry name");
    EXPECT_EQ(refusal({storage(u"S", {stream(u"x!", {})})}), "Xls::close(): invalid entry name");
    EXPECT_EQ(refusal({stream(u"", {})}), "Xls::close(): invalid entry name");
    EXPECT_EQ(refusal({stream(std::u16string(32, u'n'), {})}), "Xls::close(): invalid entry name");
    // A stream and a storage whose names differ only in case clash.
    EXPECT_EQ(refusal({stream(u"Data", {}), storage(u"DATA", {})}), "Xls::close(): duplicate entry name");
    // Case is folded beyond ASCII too: é and É clash.
    EXPECT_EQ(refusal({storage(u"S", {stream(u"\u00e9t\u00e9", {}), stream(u"\u00c9T\u00c9", {})})}),
              "Xls::close(): duplicate entry name");
    // One workbook stream only, under either of its names.
    EXPECT_EQ(refusal({stream(u"workbook", {})}), "Xls::close(): duplicate entry name");
    EXPECT_EQ(refusal({stream(u"Book", {})}), "Xls::close(): duplicate entry name");
    EXPECT_EQ(refusal({storage(u"S", {stream(u"Book", {1})})}), "");  // below the root it is any stream
    CompoundEntry streamWithChild = stream(u"S", {});
    streamWithChild.children.push_back(stream(u"T", {}));
    // Only storages may have children.
    EXPECT_EQ(refusal({streamWithChild}), "Xls::close(): a stream cannot hold entries");
    CompoundEntry unknown = stream(u"U", {});
    unknown.type = DirEntry::Root;
    // Root is not a type a child may have.
    EXPECT_EQ(refusal({unknown}), "Xls::close(): invalid entry type");

    CompoundEntry deepest = stream(u"S", {7});
    // The loop wraps MaxLevel - 1 storages around the stream, so counting the root's children as
    // level 1 the stream sits at level MaxLevel, which the writer accepts.
    for (size_t level = CompoundEntry::MaxLevel; level > 1; --level) deepest = storage(u"L", {deepest});
    EXPECT_EQ(refusal({deepest}), "");
    // One more storage puts the stream one level deeper, and the writer refuses.
    EXPECT_EQ(refusal({storage(u"L", {deepest})}), "Xls::close(): storages are nested too deeply");
}

TEST(CompoundTree, DirectoryNamesCompareInUpperCase) {
    // Length decides before letters, so the 2-unit name comes first.
    EXPECT_LT(compareDirectoryNames(u"Zz", u"AAA"), 0);  // shorter first
    EXPECT_EQ(compareDirectoryNames(u"dir", u"DIR"), 0);
    EXPECT_LT(compareDirectoryNames(u"a", u"B"), 0);
    // Upper-casing reaches beyond Latin-1: ÿ maps to Ÿ at U+0178, ā to Ā and ł to Ł.
    EXPECT_EQ(compareDirectoryNames(u"\u00e9\u00ff\u0101\u0142", u"\u00c9\u0178\u0100\u0141"), 0);
    EXPECT_EQ(compareDirectoryNames(u"\u03c3\u0436", u"\u03a3\u0416"), 0);
    // é upper-cases to É (0xC9), which sorts after E (0x45): accents are not folded away.
    EXPECT_GT(compareDirectoryNames(u"\u00e9", u"E"), 0);
    // A control character at the start of a name is allowed.
    EXPECT_TRUE(validDirectoryName(u"\x05SummaryInformation"));
    EXPECT_TRUE(validDirectoryName(std::u16string(31, u'x')));
    EXPECT_FALSE(validDirectoryName(std::u16string(32, u'x')));
    // Colon and backslash are refused like the slash and exclamation mark above.
    EXPECT_FALSE(validDirectoryName(u"a:b"));
    EXPECT_FALSE(validDirectoryName(u"a\\b"));
}

TEST(CompoundTree, ABrokenStreamChainLeavesThatStreamOut) {
    const CompoundEntry tree = rootWith({
        stream(u"Big", patterned(9000, 1)),
        stream(u"Small", patterned(300, 2)),
        storage(u"S", {stream(u"Inner", patterned(5000, 3)), stream(u"Tiny", patterned(100, 4))}),
    });
    const std::vector<uint8_t> workbook = patterned(6000, 5);
    const std::vector<uint8_t> good = written(tree, workbook);

    // A regular chain cut short: the stream goes, the rest stays.
    std::vector<uint8_t> file = good;
    const uint32_t big = getU32(file, dirEntryOffset(file, entryIndex(file, u"Big")) + StartingSector);
    // The 9000-byte stream takes 18 sectors written in a row, so big + 3 is its fourth; freeing
    // that FAT entry breaks its chain.
    setU32(file, fatEntryOffset(file, big + 3), FreeSect);
    CompoundFile xls = reopen(file);
    EXPECT_EQ(xls.workbookStream(), workbook);
    CompoundEntry expected = tree;
    // Only Big, the root's first child, is left out; the workbook and every other stream read back
    // whole.
    expected.children.erase(expected.children.begin());
    EXPECT_EQ(difference(xls.otherEntries(), expected), "");

    // A chain that ends before its size.
    file = good;
    const uint32_t inner = getU32(file, dirEntryOffset(file, entryIndex(file, u"Inner")) + StartingSector);
    // Inner's 5000 bytes need 10 sectors; ending the chain at its third leaves fewer bytes than
    // its declared size, so Inner is left out.
    setU32(file, fatEntryOffset(file, inner + 2), 0xFFFFFFFE);
    xls = reopen(file);
    expected = tree;
    expected.children[2].children.erase(expected.children[2].children.begin());
    EXPECT_EQ(difference(xls.otherEntries(), expected), "");

    // A mini stream chain that runs into another stream's mini sectors: the
    // sectors it took are not given out again, so both go, and the rest stays.
    file = good;
    const uint32_t small = getU32(file, dirEntryOffset(file, entryIndex(file, u"Small")) + StartingSector);
    const uint32_t tiny = getU32(file, dirEntryOffset(file, entryIndex(file, u"Tiny")) + StartingSector);
    // The mini FAT sector's byte offset; entry n sits 4 * n bytes into it.
    const size_t miniFat = (size_t{getU32(file, 60)} + 1) * 512;
    // Small's 300 bytes take 5 mini sectors, so the entry after its first now sends its chain into
    // Tiny's first mini sector.
    setU32(file, miniFat + 4 * (small + 1), tiny);
    xls = reopen(file);
    expected = rootWith({stream(u"Big", patterned(9000, 1)), storage(u"S", {stream(u"Inner", patterned(5000, 3))})});
    EXPECT_EQ(difference(xls.otherEntries(), expected), "");
    EXPECT_EQ(xls.workbookStream(), workbook);
}

TEST(CompoundTree, CyclesAndSharedEntriesAreFollowedOnce) {
    const CompoundEntry tree = rootWith({
        stream(u"A", patterned(10, 1)),
        stream(u"B", patterned(20, 2)),
        stream(u"C", patterned(30, 3)),
        storage(u"S1", {stream(u"X", patterned(40, 4)), storage(u"T", {stream(u"Y", patterned(50, 5))})}),
        storage(u"S2", {stream(u"Z", patterned(60, 6))}),
    });
    const std::vector<uint8_t> workbook = patterned(5000, 7);
    const std::vector<uint8_t> good = written(tree, workbook);

    // A sibling pointing back at the top of its tree.
    std::vector<uint8_t> file = good;
    // The root's child is the top of the sibling tree of the root's entries.
    const uint32_t top = getU32(file, dirEntryOffset(file, 0) + Child);
    for (const char16_t* name : {u"A", u"B", u"C", u"S1", u"S2"}) {
        const size_t at = dirEntryOffset(file, entryIndex(file, name));
        // Each empty sibling pointer is sent back to the top, making cycles; every entry must
        // still be read exactly once.
        if (getU32(file, at + LeftSibling) == DirEntry::NoStream) setU32(file, at + LeftSibling, top);
        if (getU32(file, at + RightSibling) == DirEntry::NoStream) setU32(file, at + RightSibling, top);
    }
    EXPECT_EQ(difference(reopen(file).otherEntries(), tree), "");

    // A storage whose child is its own parent: the parent is kept once, above.
    file = good;
    setU32(file, dirEntryOffset(file, entryIndex(file, u"T")) + Child, entryIndex(file, u"S1"));
    CompoundEntry expected = tree;
    // T loses its only child, Y, since the only child pointer into T's tree now leads to S1,
    // already taken.
    expected.children[3].children[1].children.clear();
    EXPECT_EQ(difference(reopen(file).otherEntries(), expected), "");

    // Two storages naming the same child: the first keeps it.
    file = good;
    setU32(file, dirEntryOffset(file, entryIndex(file, u"S2")) + Child, entryIndex(file, u"T"));
    expected = tree;
    // S2's own child Z is no longer pointed at, and T already sits under S1, so S2 comes out
    // empty.
    expected.children[4].children.clear();
    EXPECT_EQ(difference(reopen(file).otherEntries(), expected), "");

    // A child pointer to the root or past the directory.
    file = good;
    // A child pointer to the root and one to index 5000, past the end of the directory: both
    // storages come out empty.
    setU32(file, dirEntryOffset(file, entryIndex(file, u"S2")) + Child, 0);
    setU32(file, dirEntryOffset(file, entryIndex(file, u"T")) + Child, 5000);
    expected = tree;
    expected.children[3].children[1].children.clear();
    expected.children[4].children.clear();
    EXPECT_EQ(difference(reopen(file).otherEntries(), expected), "");
}

TEST(CompoundTree, StoragesNestedTooDeeplyAreCutAtTheLimit) {
    // Two chains of 20 storages; the second is then hung below the first, 40 deep.
    auto chain = [](const std::u16string& letter) {
        auto name = [&](int level) {
            // Names are the letter and two digits, C01 to C20 for the first chain.
            return letter + static_cast<char16_t>(u'0' + level / 10) + static_cast<char16_t>(u'0' + level % 10);
        };
        // The innermost storage, level 20, holds the chain's only stream.
        CompoundEntry e = storage(name(20), {stream(letter + u"S", patterned(50, 1))});
        for (int level = 19; level >= 1; --level) e = storage(name(level), {e});
        return e;
    };
    // Sorted C01, D01, Workbook: D01 tops the root's tree with C01 left and Workbook right.
    std::vector<uint8_t> file = written(rootWith({chain(u"C"), chain(u"D")}), patterned(5000, 2));
    const uint32_t c01 = entryIndex(file, u"C01"), d01 = entryIndex(file, u"D01"), c20 = entryIndex(file, u"C20");
    ASSERT_EQ(getU32(file, dirEntryOffset(file, 0) + Child), d01);
    // The root's tree now starts at C01, whose right sibling is set to entry 1, the workbook
    // stream, so D01 is reachable only below C20.
    setU32(file, dirEntryOffset(file, 0) + Child, c01);
    setU32(file, dirEntryOffset(file, c01) + RightSibling, 1);
    // Hanging D01 below C20 makes one chain of 40 storages.
    setU32(file, dirEntryOffset(file, c20) + Child, d01);

    const CompoundFile xls = reopen(file);
    EXPECT_EQ(xls.workbookStream(), patterned(5000, 2));
    const CompoundEntry root = xls.otherEntries();
    // The workbook stream is not among otherEntries, so only C01 remains at the root.
    ASSERT_EQ(root.children.size(), 1u);
    const CompoundEntry* e = &root.children[0];
    size_t level = 1;
    // Walks down the first storage child at each level, counting C01 as level 1.
    while (!e->children.empty() && e->children[0].type == DirEntry::Storage) {
        e = &e->children[0];
        ++level;
    }
    EXPECT_EQ(level, CompoundEntry::MaxLevel);
    // C01 to C20 are levels 1 to 20, so D12 is level 32, the level the test expects MaxLevel to
    // be; its children are cut off.
    EXPECT_EQ(e->name, u"D12");
    EXPECT_TRUE(e->children.empty());
    // The cut tree stays within the writer's own depth limit.
    EXPECT_NO_THROW(written(root, {}));  // what was kept can be written
}

TEST(CompoundTree, InvalidNamesAndSecondWorkbookStreamsAreLeftOut) {
    const CompoundEntry tree = rootWith({stream(u"Good", patterned(10, 1)), stream(u"Bool", patterned(20, 2)),
                                         stream(u"Colon", patterned(30, 3)), stream(u"Twin", patterned(40, 4)),
                                         storage(u"S", {stream(u"Bool", patterned(50, 5))})});
    std::vector<uint8_t> file = written(tree, patterned(5000, 6));
    // Names patched in place keep their length, so the sibling order still holds.
    auto patchName = [&](uint32_t index, const std::u16string& name) {
        const size_t at = dirEntryOffset(file, index);
        for (size_t i = 0; i < name.size(); ++i) setU16(file, at + 2 * i, static_cast<uint16_t>(name[i]));
    };
    patchName(entryIndex(file, u"Bool"), u"Book");  // at the root: a stale copy of an older workbook stream
    patchName(entryIndex(file, u"Bool"), u"Book");  // in S: any stream
    patchName(entryIndex(file, u"Colon"), u"Co:on");
    // Twin becomes GOOD, which upper-cased matches Good, the entry read first.
    patchName(entryIndex(file, u"Twin"), u"GOOD");  // the same name as Good, once upper-cased
    // Of the patched entries, Book at the root is a second workbook stream, Co:on is invalid and
    // GOOD duplicates Good, so all three are left out; Book inside S is kept.
    const CompoundEntry read = reopen(file).otherEntries();
    CompoundEntry expected =
        rootWith({stream(u"Good", patterned(10, 1)), storage(u"S", {stream(u"Book", patterned(50, 5))})});
    EXPECT_EQ(difference(read, expected), "");
}

TEST(CompoundTree, EntriesSharingOneChainGiveItToTheFirstOnly) {
    std::vector<CompoundEntry> many;
    auto name = [](int i) {
        std::u16string n = u"S";
        // Four digits give S0000 to S1999, so the names are unique and of one length.
        for (int d = 1000; d > 0; d /= 10) n += static_cast<char16_t>(u'0' + (i / d) % 10);
        return n;
    };
    // Odd-numbered streams have 100 bytes and go to the mini stream; even-numbered ones have 5000
    // and go to regular sectors.
    for (int i = 0; i < 2000; ++i) many.push_back(stream(name(i), patterned(i % 2 ? 100 : 5000, 1)));
    std::vector<uint8_t> file = written(rootWith(many), patterned(5000, 2));
    // Every short stream starts where the first one does, every long one where the second does.
    const uint32_t first = entryIndex(file, name(0));
    // The entry after name(0) is name(1), the first short stream, while name(0) is the first long
    // one.
    const uint32_t shortStart = getU32(file, dirEntryOffset(file, first + 1) + StartingSector);
    const uint32_t longStart = getU32(file, dirEntryOffset(file, first) + StartingSector);
    // Every later entry is pointed at one of those two chains, by its own size.
    for (uint32_t i = 2; i < 2000; ++i)
        setU32(file, dirEntryOffset(file, first + i) + StartingSector, i % 2 ? shortStart : longStart);
    const CompoundFile xls = reopen(file);
    EXPECT_EQ(xls.workbookStream(), patterned(5000, 2));
    // Once a chain is taken it is not given out again, so only the first two streams are kept and
    // the other 1998 are left out.
    EXPECT_EQ(difference(xls.otherEntries(), rootWith({many[0], many[1]})), "");
}
