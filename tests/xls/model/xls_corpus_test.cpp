// Every .xls of the shared corpus: loads (or is refused) as other readers do, and survives a
// save and reload unchanged.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>

#include "api/book_factory.h"
#include "api/enums.h"
#include "cell_dump.h"
#include "corpus.h"
#include "external_tools.h"
#include "xls/compound_file.h"
#include "released.h"

namespace quire::test {
namespace {

using BookPtr = quire::test::Released<IBook>;

std::vector<CorpusFile> xlsFiles() { return corpusFiles({".xls"}); }

std::string testName(const ::testing::TestParamInfo<CorpusFile>& info) {
    std::string name = info.param.name;
    for (char& c : name)
        if (!isalnum(static_cast<unsigned char>(c))) c = '_';
    return name + "_" + std::to_string(info.index);
}

// Versions before BIFF5 are refused on purpose; other readers still open some of them.
bool olderThanBiff5(const std::string& path) {
    std::string head = readFile(path).substr(0, 2);
    if (head.size() == 2 && head[0] == 0x09 && (head[1] == 0x00 || head[1] == 0x02 || head[1] == 0x04))
        return true;  // a bare record stream of the oldest versions
    try {
        xls::CompoundFile container;
        container.open(path);
        const auto& stream = container.workbookStream();
        return stream.size() >= 6 && (stream[4] | (stream[5] << 8)) < 0x0500;
    } catch (...) {
        return false;
    }
}

class XlsCorpus : public ::testing::TestWithParam<CorpusFile> {};

TEST_P(XlsCorpus, LoadsLikeAnotherReaderAndSurvivesARoundTrip) {
    const CorpusFile& file = GetParam();
    BookPtr book(createBinaryBook());
    std::wstring path(file.path.begin(), file.path.end());
    bool loaded = book->load(path.c_str(), nullptr);
    std::string message = book->errorMessage();
    if (!file.ok) {
        // Refused with a message; a few that one reader refuses for its own limits are sound
        // files that load here and then must survive a round trip like any other.
        if (!loaded) {
            EXPECT_NE(message, "ok");
            EXPECT_FALSE(message.empty());
            return;
        }
    }
    if (!loaded && message == "This file format isn't supported" && olderThanBiff5(file.path)) return;
    ASSERT_TRUE(loaded) << message;

    CellDump ours = dumpBook(*book);
    std::string cellsPath = file.path + ".cells";
    std::string expectedText;
    try {
        expectedText = readFile(cellsPath);
    } catch (...) {}
    if (file.ok && !expectedText.empty()) {
        auto differences = compareDumps(parseCellDump(expectedText), ours);
        for (const auto& d : differences) ADD_FAILURE() << d;
    }

    const char* data = nullptr;
    unsigned size = 0;
    ASSERT_TRUE(book->saveRaw(&data, &size)) << book->errorMessage();
    BookPtr reloaded(createBinaryBook());
    ASSERT_TRUE(reloaded->loadRaw(data, size, -1, -1, -1)) << reloaded->errorMessage();
    auto differences = compareDumps(ours, dumpBook(*reloaded));
    for (const auto& d : differences) ADD_FAILURE() << "after a round trip: " << d;
    EXPECT_EQ(reloaded->formatSize(), book->formatSize());
    EXPECT_EQ(reloaded->fontSize(), book->fontSize());
}

INSTANTIATE_TEST_SUITE_P(Files, XlsCorpus, ::testing::ValuesIn(xlsFiles()), testName);

// Every corpus file we load and save again opens in LibreOffice: all converted in one run.
TEST(XlsCorpusSavedFiles, OpenInLibreOffice) {
#ifdef QUIRE_SANITIZED_BUILD
    GTEST_SKIP() << "checked in the plain build; the sanitizers watch our own code";
#endif
    auto files = xlsFiles();
    if (files.empty()) GTEST_SKIP() << "the corpus is not present";
    if (!haveProgram("soffice")) GTEST_SKIP() << "LibreOffice is not installed";
    std::string dir = makeTempDir("quire-resaved-");
    std::vector<std::string> saved;
    for (const auto& file : files) {
        if (!file.ok) continue;
        BookPtr book(createBinaryBook());
        if (!book->load(std::wstring(file.path.begin(), file.path.end()).c_str(), nullptr)) continue;
        std::string name = "f" + std::to_string(saved.size());
        std::string path = dir + "/" + name + ".xls";
        ASSERT_TRUE(book->save(std::wstring(path.begin(), path.end()).c_str(), false)) << file.name;
        saved.push_back(file.name);
    }
    std::string output;
    int status = runCommand("cd " + shellQuote(dir) + " && HOME=" + shellQuote(dir) +
                                " timeout 1200 soffice --headless --norestore --convert-to csv --outdir " +
                                shellQuote(dir + "/csv") + " " + shellQuote(dir) + "/*.xls",
                            &output);
    ASSERT_EQ(status, 0) << output;
    for (size_t i = 0; i < saved.size(); ++i) {
        std::ifstream csv(dir + "/csv/f" + std::to_string(i) + ".csv");
        EXPECT_TRUE(csv.good()) << "LibreOffice did not open the saved copy of " << saved[i];
    }
}
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(XlsCorpus);

}  // namespace
}  // namespace quire::test
