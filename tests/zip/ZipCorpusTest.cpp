// The shared corpus: every readable Open XML workbook opens and every entry
// extracts with a matching CRC-32; refused files fail with an error, not a crash.
#include "ZipError.h"
#include "ZipException.h"
#include "ZipReader.h"
#include "ZipTestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using namespace ziptest;
using quire::zip::CZipException;
using quire::zip::ZipError;
using quire::zip::ZipReader;

namespace {

// One manifest line: ok is true only for the status text "ok".
struct CorpusFile {
    bool ok = false;
    std::string path;
};

// Reads "status<TAB>path" lines from dir/MANIFEST.tsv and prefixes each path with dir. Lines
// without a tab are skipped, and a missing manifest yields an empty list.
std::vector<CorpusFile> corpusFiles(const std::string& dir) {
    std::vector<CorpusFile> files;
    std::ifstream manifest(dir + "/MANIFEST.tsv");
    std::string line;
    while (std::getline(manifest, line)) {
        const std::size_t tab = line.find('\t');
        if (tab == std::string::npos) continue;
        files.push_back({line.substr(0, tab) == "ok", dir + "/" + line.substr(tab + 1)});
    }
    return files;
}

bool isOpenXmlPackage(const std::string& path) {
    // The suffix check is case-sensitive. It needs at least one character before the extension, so
    // a bare ".xlsx" does not match.
    for (const char* extension : {".xlsx", ".xlsm", ".xltx"}) {
        const std::string suffix = extension;
        if (path.size() > suffix.size() && path.compare(path.size() - suffix.size(), suffix.size(), suffix) == 0)
            return true;
    }
    return false;
}

// Extracts every entry; returns the first failure, or empty.
std::string extractEverything(ZipReader& reader) {
    // Stops at the first entry that throws or whose extracted length differs from its recorded
    // size, and returns that entry's name with the reason.
    for (std::size_t i = 0; i < reader.entryCount(); ++i) {
        try {
            const std::string data = reader.extract(i);
            if (data.size() != reader.entrySize(i)) return reader.entryNameUtf8(i) + ": wrong size";
        } catch (const std::exception& error) {
            return reader.entryNameUtf8(i) + ": " + error.what();
        }
    }
    return {};
}

}  // namespace

TEST(ZipCorpus, EveryReadableWorkbookExtractsWithMatchingCrc) {
    const std::string dir = corpusDir();
    if (dir.empty()) GTEST_SKIP() << "the shared corpus is not present";
    std::size_t checked = 0;
    std::size_t entries = 0;
    std::vector<std::string> failures;
    for (const CorpusFile& file : corpusFiles(dir)) {
        if (!file.ok || !isOpenXmlPackage(file.path)) continue;
        ++checked;
        try {
            ZipReader fromPath;
            // Each workbook is opened twice, from its path and from a copy in memory, so both ways
            // of opening are covered.
            fromPath.open(file.path);
            entries += fromPath.entryCount();
            if (fromPath.entryCount() == 0) failures.push_back(file.path + ": no entries");
            std::string failure = extractEverything(fromPath);

            const std::string bytes = readFile(file.path);
            ZipReader fromMemory;
            fromMemory.open(bytes.data(), bytes.size());
            // The in-memory copy is extracted only when the path-based pass found nothing, so each
            // file adds at most one failure line.
            if (failure.empty()) failure = extractEverything(fromMemory);
            if (!failure.empty()) failures.push_back(file.path + ": " + failure);
        } catch (const std::exception& error) {
            failures.push_back(file.path + ": " + error.what());
        }
    }
    // The lower bounds guard against a manifest or corpus that silently shrank: over 800 workbooks
    // and on average more than 5 entries each.
    EXPECT_GT(checked, 800u);
    EXPECT_GT(entries, checked * 5);
    std::ostringstream list;
    for (const std::string& failure : failures) list << failure << "\n";
    EXPECT_TRUE(failures.empty()) << failures.size() << " of " << checked << " failed:\n" << list.str();
}

TEST(ZipCorpus, RefusedAndBinaryFilesFailCleanly) {
    const std::string dir = corpusDir();
    if (dir.empty()) GTEST_SKIP() << "the shared corpus is not present";
    std::size_t notArchives = 0;
    for (const CorpusFile& file : corpusFiles(dir)) {
        // This takes every file the first test skips: files not marked ok and files without a
        // workbook extension.
        if (file.ok && isOpenXmlPackage(file.path)) continue;
        ZipReader reader;
        try {
            // Some binary workbooks embed a small package (a theme) near
            // their end and open like a self-extractor; that is fine too.
            reader.open(file.path);
            extractEverything(reader);  // failures are expected; crashes are not
        } catch (const CZipException& error) {
            // Only the bad-zip-file code counts as a file recognised as not an archive. Other
            // CZipException codes and any ZipError are caught, while any other exception leaves
            // the test and fails it.
            if (error.code() == CZipException::badZipFile) ++notArchives;
        } catch (const ZipError&) {}
    }
    EXPECT_GT(notArchives, 100u);
}
