// Our hyperlinks and protection options as other programs read them (python3-xlrd; LibreOffice
// converting to Open XML, read by python3-openpyxl and by our own Open XML engine), and the
// links of the application's files in the shared corpus kept through a load and a save.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "api/book_factory.h"
#include "api/enums.h"
#include "cell_dump.h"
#include "corpus.h"
#include "external_tools.h"
#include "link_test_support.h"

namespace quire::test {
namespace {

struct WrittenLink {
    const wchar_t* text;
    int row;
};

const WrittenLink kWrittenLinks[] = {
    {L"https://example.com/page?q=1", 0},
    {L"mailto:someone@example.com", 1},
    {L"C:\\Data\\book.xls#Sheet2!B3", 2},
    {L"#Sheet2!C5", 3},
    {L"..\\reports\\May.xls", 4},
    {L"\\\\server\\share\\book.xls", 5},
    {L"D:\\Donn\u00E9es\\\u00E9t\u00E9 \u4E2D.xls", 6},
};

constexpr int kProtectionOptions =
    ProtectSelLockedCells | ProtectSelUnlockedCells | ProtectFormatCells | ProtectInsertRows | ProtectSort;

// Sheet1 with a text and a link in each of A1:A7, protected with some actions allowed; Sheet2
// for the links to point into.
class XlsLinksReadByOthers : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        BookPtr book(createBinaryBook());
        ISheet* sheet = book->addSheet(L"Sheet1", nullptr);
        book->addSheet(L"Sheet2", nullptr)->writeStr(2, 1, L"target", nullptr, 2);
        for (const WrittenLink& link : kWrittenLinks) {
            sheet->writeStr(link.row, 0, (L"link " + std::to_wstring(link.row)).c_str(), nullptr, 2);
            sheet->addHyperlink(link.text, link.row, link.row, 0, 0);
        }
        sheet->setProtectEx(true, nullptr, kProtectionOptions);
        sheet->addIgnoredError(0, 1, 5, 1, IgnoreErrorNumberStoredAsText);
        dir_ = makeTempDir("quire-xls-links-");
        path_ = dir_ + "/links.xls";
        writeFile(path_, savedBytes(*book));
    }

    static inline std::string dir_, path_;
};

const char* kXlrdLinks = R"PY(
import sys, xlrd
book = xlrd.open_workbook(sys.argv[1], logfile=open("/dev/null", "w"))
for h in book.sheet_by_index(0).hyperlink_list:
    path = h.url_or_path
    if isinstance(path, bytes):
        path = path.decode("latin-1")
    print("link", h.frowx, h.lrowx, h.fcolx, h.lcolx, h.type, path, h.textmark)
)PY";

TEST_F(XlsLinksReadByOthers, XlrdReadsEveryLink) {
    if (!havePythonModule("xlrd")) GTEST_SKIP() << "python3-xlrd is not installed";
    int status = 0;
    std::string output = runPythonOn(kXlrdLinks, path_, status);
    ASSERT_EQ(status, 0) << output;
    const std::string expected[] = {
        "link 0 0 0 0 url https://example.com/page?q=1 None",
        "link 1 1 0 0 url mailto:someone@example.com None",
        "link 2 2 0 0 local file C:\\Data\\book.xls Sheet2!B3",
        "link 3 3 0 0 workbook None Sheet2!C5",
        "link 4 4 0 0 local file ..\\reports\\May.xls None",
        "link 5 5 0 0 unc \\\\server\\share\\book.xls None",
        // The path in UTF-16 as well, since its single-byte form loses characters.
        "link 6 6 0 0 local file D:\\Donn\u00E9es\\\u00E9t\u00E9 \u4E2D.xls None",
    };
    for (const std::string& line : expected)
        EXPECT_NE(output.find(line + "\n"), std::string::npos) << "missing: " << line << "\n" << output;
}

// LibreOffice keeps links and protection options in its Open XML copy; it drops ignored errors
// (the copy has no ignoredErrors element), so those are checked by our own load alone.
const char* kOpenpyxlLinks = R"PY(
import sys, openpyxl
ws = openpyxl.load_workbook(sys.argv[1])["Sheet1"]
for row in range(1, 7):
    link = ws.cell(row=row, column=1).hyperlink
    print("cell", row, link.target if link else None, link.location if link else None)
p = ws.protection
print("protection", p.sheet, p.objects, p.scenarios, p.formatCells, p.formatColumns, p.insertRows,
      p.insertColumns, p.sort, p.autoFilter, p.selectLockedCells, p.selectUnlockedCells)
)PY";

TEST_F(XlsLinksReadByOthers, LibreOfficeKeepsLinksAndProtectionOptionsInOpenXml) {
#ifdef QUIRE_SANITIZED_BUILD
    GTEST_SKIP() << "checked in the plain build; the sanitizers watch our own code";
#endif
    if (!haveProgram("soffice")) GTEST_SKIP() << "LibreOffice is not installed";
    if (!havePythonModule("openpyxl")) GTEST_SKIP() << "python3-openpyxl is not installed";
    std::string output;
    int status = runCommand("cd " + shellQuote(dir_) + " && HOME=" + shellQuote(dir_) +
                                " timeout 300 soffice --headless --norestore --convert-to xlsx --outdir " +
                                shellQuote(dir_ + "/xlsx") + " " + shellQuote(path_),
                            &output);
    ASSERT_EQ(status, 0) << output;
    const std::string converted = dir_ + "/xlsx/links.xlsx";
    output = runPythonOn(kOpenpyxlLinks, converted, status);
    ASSERT_EQ(status, 0) << output;
    const std::string expected[] = {
        "cell 1 https://example.com/page?q=1 None",
        "cell 2 mailto:someone@example.com None",
        "cell 4 None Sheet2!C5",
        // Set bits allow: objects and scenarios stay protected, the other allowed actions are
        // false (not locked), and the selections keep their defaults.
        "protection True True True False True False True False True False False",
    };
    for (const std::string& line : expected)
        EXPECT_NE(output.find(line + "\n"), std::string::npos) << "missing: " << line << "\n" << output;
    // The file link keeps its place; LibreOffice writes the file's path its own way.
    EXPECT_NE(output.find("book.xls Sheet2!B3\n"), std::string::npos) << output;

    // Our Open XML engine lists the copy's links with the texts the binary sheet gives.
    BookPtr xlsx(createXmlBook());
    ASSERT_TRUE(xlsx->load(std::wstring(converted.begin(), converted.end()).c_str(), nullptr)) << xlsx->errorMessage();
    std::vector<std::string> links = listedLinks(*xlsx->getSheet(0));
    for (const std::string& line :
         {std::string("https://example.com/page?q=1 0 0 0 0"), std::string("mailto:someone@example.com 1 1 0 0"),
          std::string("Sheet2!C5 3 3 0 0")})
        EXPECT_NE(std::find(links.begin(), links.end(), line), links.end()) << line;
    BookPtr ours = loadedBook(readFile(path_));
    ASSERT_TRUE(ours);
    std::vector<std::string> binary = listedLinks(*ours->getSheet(0));
    ASSERT_EQ(binary.size(), 7u);
    EXPECT_EQ(binary[0], "https://example.com/page?q=1 0 0 0 0");
    EXPECT_EQ(binary[3], "Sheet2!C5 3 3 0 0");
}

// ---------------------------------------------------------------------------------------------
// The application's files

struct LinkedFile {
    CorpusFile file;
    std::vector<std::vector<BiffRecord>> links;  // HLink and HLinkTooltip records per substream
};

std::vector<std::vector<BiffRecord>> linkRecords(const std::string& bytes) {
    BiffStream stream = BiffStream::fromFile(bytes);
    std::vector<std::vector<BiffRecord>> out;
    for (int substream = 0; stream.endOf(substream) >= 0; ++substream) {
        std::vector<BiffRecord> links;
        for (const BiffRecord& r : stream.substream(substream))
            if (r.type == kHLinkRecord || r.type == kHLinkTooltipRecord) links.push_back(r);
        out.push_back(links);
    }
    return out;
}

bool sameRecords(const std::vector<std::vector<BiffRecord>>& a, const std::vector<std::vector<BiffRecord>>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].size() != b[i].size()) return false;
        for (size_t j = 0; j < a[i].size(); ++j)
            if (a[i][j].type != b[i][j].type || a[i][j].data != b[i][j].data) return false;
    }
    return true;
}

// The corpus's .xls files that other readers open and that hold links.
std::vector<LinkedFile> linkedFiles() {
    std::vector<LinkedFile> found;
    for (const CorpusFile& file : corpusFiles({".xls"})) {
        if (!file.ok) continue;
        try {
            LinkedFile linked{file, linkRecords(readFile(file.path))};
            for (const auto& links : linked.links) {
                if (links.empty()) continue;
                found.push_back(linked);
                break;
            }
        } catch (const std::exception&) {
            // Not a compound file with a workbook stream we can take apart: not one of these.
        }
    }
    return found;
}

const char* kXlrdLinkCounts = R"PY(
import sys, xlrd
for path in open(sys.argv[1]).read().splitlines():
    book = xlrd.open_workbook(path, logfile=open("/dev/null", "w"))
    print("file", sum(len(book.sheet_by_index(i).hyperlink_list) for i in range(book.nsheets)), path)
)PY";

TEST(XlsCorpusLinks, AreListedAsXlrdListsThemAndKeptByteForByte) {
    std::vector<LinkedFile> files = linkedFiles();
    if (files.empty()) GTEST_SKIP() << "the corpus is not present";
    std::map<std::string, int> ours;
    for (const LinkedFile& linked : files) {
        SCOPED_TRACE(linked.file.name);
        BookPtr book(createBinaryBook());
        ASSERT_TRUE(book->load(std::wstring(linked.file.path.begin(), linked.file.path.end()).c_str(), nullptr))
            << book->errorMessage();
        int count = 0;
        for (int i = 0; i < book->sheetCount(); ++i)
            if (ISheet* sheet = book->getSheet(i)) count += sheet->hyperlinkSize();
        ours[linked.file.path] = count;
        std::string saved = savedBytes(*book);
        ASSERT_FALSE(saved.empty()) << book->errorMessage();
        EXPECT_TRUE(sameRecords(linkRecords(saved), linked.links)) << "links not written back as they came";
    }
    if (!havePythonModule("xlrd")) GTEST_SKIP() << "python3-xlrd is not installed";
    std::string list;
    for (const LinkedFile& linked : files) list += linked.file.path + "\n";
    const std::string listPath = makeTempDir("quire-corpus-links-") + "/files.txt";
    writeFile(listPath, list);
    int status = 0;
    std::string output = runPythonOn(kXlrdLinkCounts, listPath, status);
    ASSERT_EQ(status, 0) << output;
    std::istringstream lines(output);
    std::string line;
    int compared = 0;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string word, path;
        int count = 0;
        if (!(fields >> word >> count) || word != "file") continue;
        std::getline(fields >> std::ws, path);
        ASSERT_TRUE(ours.count(path)) << path;
        EXPECT_EQ(ours[path], count) << path;
        ++compared;
    }
    EXPECT_EQ(compared, static_cast<int>(files.size())) << output;
}

}  // namespace
}  // namespace quire::test
