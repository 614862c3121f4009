// Shapes of real .xls files that other readers open: settings records of odd sizes, cell
// records with padding, records of type 0, a workbook stream named in capitals. Each file is
// our own workbook with its records edited; it must load, read as python3-xlrd reads it, and
// survive a save with the records we do not understand written back as they came.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>

#include "api/book_factory.h"
#include "api/enums.h"
#include "biff_stream_edit.h"
#include "cell_dump.h"
#include "corpus.h"
#include "external_tools.h"
#include "released.h"

namespace quire::test {
namespace {

using BookPtr = quire::test::Released<IBook>;

// Record types as the file format numbers them.
enum : uint16_t {
    // Only the types these tests find, edit or insert. Each is matched against BiffRecord::type
    // and passed to BiffStream::find.
    Formula = 0x0006,
    CalcCount = 0x000C,
    CalcMode = 0x000D,
    CalcPrecision = 0x000E,
    CalcRefMode = 0x000F,
    CalcDelta = 0x0010,
    CalcIter = 0x0011,
    Protect = 0x0012,
    Password = 0x0013,
    Header = 0x0014,
    Footer = 0x0015,
    WinProtect = 0x0019,
    HorizontalPageBreaks = 0x001B,
    Date1904 = 0x0022,
    LeftMargin = 0x0026,
    RightMargin = 0x0027,
    TopMargin = 0x0028,
    BottomMargin = 0x0029,
    PrintRowCol = 0x002A,
    PrintGrid = 0x002B,
    Window1 = 0x003D,
    Backup = 0x0040,
    Pane = 0x0041,
    CodePage = 0x0042,
    DefColWidth = 0x0055,
    Uncalced = 0x005E,
    CalcSaveRecalc = 0x005F,
    Guts = 0x0080,
    WsBool = 0x0081,
    GridSet = 0x0082,
    HCenter = 0x0083,
    VCenter = 0x0084,
    Country = 0x008C,
    HideObj = 0x008D,
    BuiltInFnGroupCount = 0x009C,
    Scl = 0x00A0,
    Setup = 0x00A1,
    MulRk = 0x00BD,
    MulBlank = 0x00BE,
    Mms = 0x00C1,
    BookBool = 0x00DA,
    InterfaceHdr = 0x00E1,
    InterfaceEnd = 0x00E2,
    LabelSst = 0x00FD,
    UsesElfs = 0x0160,
    Dsf = 0x0161,
    Prot4Rev = 0x01AF,
    RefreshAll = 0x01B7,
    Prot4RevPass = 0x01BC,
    RecalcId = 0x01C1,
    Dimensions = 0x0200,
    Blank = 0x0201,
    Number = 0x0203,
    Label = 0x0204,
    BoolErr = 0x0205,
    Row = 0x0208,
    DefaultRowHeight = 0x0225,
    Window2 = 0x023E,
    Rk = 0x027E,
    SheetExt = 0x0862,
};
// Substream numbers given to BiffStream::find: 0 for the globals and 1 for the first sheet, "One",
// which the base workbook adds first.
constexpr int kGlobals = 0, kFirstSheet = 1;

// Our workbook with every kind of cell and a sheet whose settings differ from the defaults,
// so that each settings record carries a value worth reading.
const std::string& baseWorkbook() {
    // Built once per test process on first use and shared by every test, each of which edits a
    // copy of the bytes. A failed save is reported in whichever test calls this first.
    static const std::string bytes = [] {
        BookPtr book(createBinaryBook());
        ISheet* one = book->addSheet(L"One", nullptr);
        one->writeNum(0, 0, 1.5, nullptr);
        one->writeNum(0, 1, 0.1, nullptr);
        one->writeStr(0, 2, L"text", nullptr, 2);
        one->writeBool(1, 0, true, nullptr, ErrorTypeNoError);
        one->writeError(1, 1, ErrorTypeDiv0, nullptr);
        one->writeBlank(1, 2, book->addFormat(nullptr));
        one->writeFormulaNum(2, 0, L"A1*2", 3, nullptr);
        one->writeFormulaStr(2, 1, L"C1&\"!\"", L"text!", nullptr);
        // Each setting from here on moves a sheet value off its default, so that settingsSeen
        // compares something real for the record that carries it.
        one->setPrintGridlines(true);
        one->setPrintRowCol(true);
        one->setHCenter(true);
        one->setMarginLeft(1.25);
        one->setMarginBottom(0.5);
        one->setHeader(L"&CPage &P", 0.4);
        one->setLandscape(true);
        one->setPaper(PaperA4);
        one->setZoom(150);
        one->split(2, 1);
        one->setHorPageBreak(5, true);
        one->setProtectEx(true, L"secret", ProtectDefault);
        one->setTabColor(ColorRed);
        one->setDisplayGridlines(false);
        // Row 3 gets 30 points, which are 600 twips; RowHeightFlag looks for that value in the
        // height field of the Row record.
        one->setRow(3, 30, nullptr, false);
        // The second sheet, "Two", gives a substream after the first; EveryShapeAtOnce reads both
        // sheets by name.
        book->addSheet(L"Two", nullptr)->writeNum(0, 0, 7, nullptr);
        const char* data = nullptr;
        unsigned size = 0;
        EXPECT_TRUE(book->saveRaw(&data, &size)) << book->errorMessage();
        return std::string(data, size);
    }();
    return bytes;
}

// Loads the bytes into a new book and returns null when the load fails; the message is filled
// either way. Calls on the base workbook dereference the result directly, since that workbook is
// expected to load.
BookPtr loaded(const std::string& bytes, std::string* message = nullptr) {
    BookPtr book(createBinaryBook());
    bool ok = book->loadRaw(bytes.data(), static_cast<unsigned>(bytes.size()), -1, -1, -1);
    if (message) *message = book->errorMessage();
    if (!ok) book.reset();
    return book;
}

// An empty string stands for a failed save; callers check for it and print the book's message.
std::string saved(IBook& book) {
    const char* data = nullptr;
    unsigned size = 0;
    if (!book.saveRaw(&data, &size)) return std::string();
    return std::string(data, size);
}

// What the API reports of the settings the edited records carry.
std::string settingsSeen(IBook& book) {
    // Writes every setting the edited records carry into one line, so two books are compared with
    // a single string equality. Sheet settings come from sheet 0 only. Column 5 and row 5 are
    // never set, so their width and height are the sheet's defaults.
    std::ostringstream out;
    out << "active " << book.activeSheet() << " date1904 " << book.isDate1904() << " refR1C1 " << book.refR1C1();
    ISheet* s = book.getSheet(0);
    int fitW = 0, fitH = 0, splitRow = 0, splitCol = 0, top = 0, left = 0;
    bool fit = s->getPrintFit(&fitW, &fitH);
    bool split = s->splitInfo(&splitRow, &splitCol);
    s->getTopLeftView(&top, &left);
    out << " grid " << s->displayGridlines() << " printGrid " << s->printGridlines() << " zoom " << s->zoom()
        << " printZoom " << s->printZoom() << " fit " << fit << " " << fitW << " " << fitH << " landscape "
        << s->landscape() << " paper " << s->paper() << " header " << utf8(s->header()) << " " << s->headerMargin()
        << " footer " << utf8(s->footer()) << " " << s->footerMargin() << " centre " << s->hCenter() << s->vCenter()
        << " margins " << s->marginLeft() << " " << s->marginRight() << " " << s->marginTop() << " "
        << s->marginBottom() << " rowCol " << s->printRowCol() << " protect " << s->protect() << " split " << split
        << " " << splitRow << " " << splitCol << " view " << top << " " << left << " breaks "
        << s->getHorPageBreakSize() << " " << s->getHorPageBreak(0) << " summary " << s->groupSummaryBelow()
        << s->groupSummaryRight() << " rtl " << s->rightToLeft() << " width " << s->colWidth(5) << " height "
        << s->rowHeight(5);
    return out.str();
}

// The cells as python3-xlrd reads them, in the dump format of the corpus.
const char* kXlrdDump = R"PY(
import sys, xlrd
ERR = {0x00: "#NULL!", 0x07: "#DIV/0!", 0x0F: "#VALUE!", 0x17: "#REF!", 0x1D: "#NAME?", 0x24: "#NUM!", 0x2A: "#N/A"}
esc = lambda s: s.replace("\\", "\\\\").replace("\n", "\\n").replace("\r", "\\r").replace("\t", "\\t")
book = xlrd.open_workbook(sys.argv[1], ragged_rows=True)
for si in range(book.nsheets):
    sheet = book.sheet_by_index(si)
    print("S %d %s" % (si, esc(sheet.name)))
    for r in range(sheet.nrows):
        for c in range(sheet.row_len(r)):
            cell = sheet.cell(r, c)
            if cell.ctype in (xlrd.XL_CELL_NUMBER, xlrd.XL_CELL_DATE):
                print("C %d %d N %r" % (r, c, float(cell.value)))
            elif cell.ctype == xlrd.XL_CELL_TEXT:
                print("C %d %d S %s" % (r, c, esc(cell.value)))
            elif cell.ctype == xlrd.XL_CELL_BOOLEAN:
                print("C %d %d B %d" % (r, c, 1 if cell.value else 0))
            elif cell.ctype == xlrd.XL_CELL_ERROR:
                print("C %d %d E %s" % (r, c, ERR.get(cell.value, "#%d" % cell.value)))
)PY";

// Probed once and cached, because every check would otherwise start Python again.
bool haveXlrd() {
    static const bool have = havePythonModule("xlrd");
    return have;
}

// Fails the test when xlrd cannot open the bytes or sees other cells than `ours`.
void expectXlrdSees(const std::string& bytes, const CellDump& ours, const std::string& what) {
    // Without xlrd the check is skipped and the test passes.
    if (!haveXlrd()) return;
    // One directory serves the whole run. The counter gives each call its own file, f0.xls,
    // f1.xls, …, so no call overwrites the bytes of another.
    static const std::string dir = makeTempDir("quire-liberal-");
    static int files = 0;
    std::string script = dir + "/dump.py", path = dir + "/f" + std::to_string(files++) + ".xls";
    writeFile(script, kXlrdDump);
    writeFile(path, bytes);
    std::string output;
    int status = runCommand(systemPython() + " " + shellQuote(script) + " " + shellQuote(path), &output);
    // A fatal assertion here ends only this function, not the calling test, which goes on to its
    // next step.
    ASSERT_EQ(status, 0) << what << ": xlrd refused it\n" << output;
    // xlrd warns on stderr about the padded stream; only dump lines count.
    std::istringstream lines(output);
    std::string line, dump;
    // rfind at position 0 tests for a prefix, so only lines starting with "S " or "C " reach the
    // dump.
    while (std::getline(lines, line))
        if (line.rfind("S ", 0) == 0 || line.rfind("C ", 0) == 0) dump += line + "\n";
    for (const auto& difference : compareDumps(parseCellDump(dump), ours))
        ADD_FAILURE() << what << ", xlrd against us: " << difference;
}

// Filler bytes that change from position to position, 0xA5 ^ (i * 17) kept to eight bits: 0xA5,
// 0xB4, 0x87, … As a result, padding is not a run of zeros.
std::vector<uint8_t> pattern(size_t count) {
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i < count; ++i) bytes.push_back(static_cast<uint8_t>(0xA5 ^ (i * 17)));
    return bytes;
}

// Grows data by change bytes of the pattern or, for a negative change, cuts that many bytes from
// the end. The caller must keep the cut no larger than the data, as the odd-size test asserts
// before calling.
void resize(std::vector<uint8_t>& data, int change) {
    if (change >= 0) {
        std::vector<uint8_t> extra = pattern(static_cast<size_t>(change));
        data.insert(data.end(), extra.begin(), extra.end());
    } else {
        data.resize(data.size() - static_cast<size_t>(-change));
    }
}

// The data of the first record of the type in a substream of a saved file.
std::optional<std::vector<uint8_t>> savedRecord(const std::string& file, uint16_t type, int substream) {
    // Reads a saved file back into records, and only the first record of the type in that
    // substream counts. nullopt tells a dropped record apart from one kept with no data, which the
    // type-0 test needs.
    BiffStream stream = BiffStream::fromFile(file);
    int at = stream.find(type, substream);
    if (at < 0) return std::nullopt;
    return stream.records[at].data;
}

template <class Case>
std::string caseName(const ::testing::TestParamInfo<Case>& param) {
    // gtest builds the test names from these, so every name in a table must be unique and made of
    // letters, digits and underscores.
    return param.param.name;
}

// ---------------------------------------------------------------------------------------------
// Settings records of other sizes than their layouts'

struct OddSizeCase {
    const char* name;
    uint16_t type;
    // kGlobals or kFirstSheet: the substream whose first record of the type is edited.
    int substream;
    int sizeChange;           // bytes added (of a pattern) or, when negative, cut off
    bool xlrdReadsIt = true;  // xlrd refuses a few sizes on its own account
};

// gtest prints a parameter with PrintTo, so failures name the case rather than dumping its bytes.
void PrintTo(const OddSizeCase& c, std::ostream* out) { *out << c.name; }

class OddSizedSettingsRecord : public ::testing::TestWithParam<OddSizeCase> {};

// The record is edited in the base workbook, and the loaded cells must equal the base's. After a
// save, the record must come back byte for byte as edited, since no operation touched its setting.
TEST_P(OddSizedSettingsRecord, LoadsReadsLikeXlrdAndIsWrittenBackAsRead) {
    const OddSizeCase& c = GetParam();
    BiffStream stream = BiffStream::fromFile(baseWorkbook());
    int at = stream.find(c.type, c.substream);
    ASSERT_GE(at, 0) << "the base workbook has no such record";
    std::vector<uint8_t>& data = stream.records[at].data;
    // A cut may not exceed the record, or resize would be asked for a negative size.
    ASSERT_GE(static_cast<int>(data.size()) + c.sizeChange, 0);
    resize(data, c.sizeChange);
    // Kept before loading, so the saved record is compared with what the file held.
    const std::vector<uint8_t> odd = data;
    std::string file = stream.toFile();

    std::string message;
    BookPtr book = loaded(file, &message);
    ASSERT_TRUE(book) << message;
    CellDump cells = dumpBook(*book);
    EXPECT_TRUE(compareDumps(dumpBook(*loaded(baseWorkbook())), cells).empty());
    if (c.xlrdReadsIt) expectXlrdSees(file, cells, "as edited");
    // Only a grown record still has every field of its layout, so its settings must read as in the
    // base. A cut record may lose a field, so its settings are not compared with the base.
    if (c.sizeChange > 0) {
        EXPECT_EQ(settingsSeen(*book), settingsSeen(*loaded(baseWorkbook())));
    }

    std::string again = saved(*book);
    ASSERT_FALSE(again.empty()) << book->errorMessage();
    auto written = savedRecord(again, c.type, c.substream);
    ASSERT_TRUE(written) << "the record was dropped";
    // The untouched setting is written back with its padding or its cut. For example,
    // CalcDeltaOf16Bytes comes back as its 8 original bytes plus 8 bytes of the pattern.
    EXPECT_EQ(*written, odd);
    BookPtr reloaded = loaded(again, &message);
    ASSERT_TRUE(reloaded) << message;
    for (const auto& difference : compareDumps(cells, dumpBook(*reloaded))) ADD_FAILURE() << difference;
    // Compared with the first load rather than the base, so a setting that a cut record lost must
    // stay lost in the same way.
    EXPECT_EQ(settingsSeen(*reloaded), settingsSeen(*book));
    if (c.xlrdReadsIt) expectXlrdSees(again, cells, "saved again");
}

// sizeChange applies to the record as the base workbook saved it: CalcDelta grows by 8 to 16 bytes
// or shrinks by 4 to 4, as the names say. Protect and Password appear twice, once per substream.
// EveryShapeAtOnce applies only the first case of each type and substream.
const OddSizeCase kOddSizes[] = {
    {"CalcDeltaOf16Bytes", CalcDelta, kFirstSheet, 8},
    {"CalcDeltaOf4Bytes", CalcDelta, kFirstSheet, -4},
    {"CalcModeLonger", CalcMode, kFirstSheet, 2},
    {"CalcModeShorter", CalcMode, kFirstSheet, -1},
    {"CalcCountLonger", CalcCount, kFirstSheet, 2},
    {"CalcCountShorter", CalcCount, kFirstSheet, -2},
    {"CalcRefModeLonger", CalcRefMode, kFirstSheet, 1},
    {"CalcRefModeShorter", CalcRefMode, kFirstSheet, -1},
    {"CalcIterLonger", CalcIter, kFirstSheet, 2},
    {"CalcSaveRecalcLonger", CalcSaveRecalc, kFirstSheet, 2},
    {"CalcSaveRecalcShorter", CalcSaveRecalc, kFirstSheet, -1},
    {"UncalcedLonger", Uncalced, kFirstSheet, 4},
    {"UncalcedEmpty", Uncalced, kFirstSheet, -2},
    {"PrintRowColLonger", PrintRowCol, kFirstSheet, 2},
    {"PrintGridLonger", PrintGrid, kFirstSheet, 2},
    {"PrintGridShorter", PrintGrid, kFirstSheet, -1},
    {"GridSetLonger", GridSet, kFirstSheet, 1},
    {"GutsLonger", Guts, kFirstSheet, 4},
    {"GutsShorter", Guts, kFirstSheet, -6},
    {"DefaultRowHeightLonger", DefaultRowHeight, kFirstSheet, 2},
    {"DefaultRowHeightShorter", DefaultRowHeight, kFirstSheet, -2},
    {"WsBoolLonger", WsBool, kFirstSheet, 2},
    {"WsBoolShorter", WsBool, kFirstSheet, -1},
    {"HorizontalPageBreaksLonger", HorizontalPageBreaks, kFirstSheet, 3},
    {"HorizontalPageBreaksShorter", HorizontalPageBreaks, kFirstSheet, -4},
    {"HeaderLonger", Header, kFirstSheet, 3},
    {"HeaderUnreadable", Header, kFirstSheet, -4},
    {"FooterOfOneByte", Footer, kFirstSheet, 1},
    {"HCenterLonger", HCenter, kFirstSheet, 2},
    {"VCenterShorter", VCenter, kFirstSheet, -1},
    {"LeftMarginLonger", LeftMargin, kFirstSheet, 4},
    {"RightMarginShorter", RightMargin, kFirstSheet, -3},
    {"TopMarginLonger", TopMargin, kFirstSheet, 8},
    {"BottomMarginLonger", BottomMargin, kFirstSheet, 1},
    {"SetupLonger", Setup, kFirstSheet, 6},
    {"SetupShorter", Setup, kFirstSheet, -10},
    {"ProtectLonger", Protect, kFirstSheet, 2},
    {"PasswordLonger", Password, kFirstSheet, 2},
    {"DefColWidthLonger", DefColWidth, kFirstSheet, 2},
    {"Window2Longer", Window2, kFirstSheet, 2},
    {"Window2Shorter", Window2, kFirstSheet, -8},
    {"SclLonger", Scl, kFirstSheet, 2, false},  // xlrd wants exactly 4 bytes
    {"SclShorter", Scl, kFirstSheet, -2, false},
    {"PaneLonger", Pane, kFirstSheet, 2},
    {"PaneShorter", Pane, kFirstSheet, -3, false},  // xlrd wants 9 bytes at least
    {"SheetExtLonger", SheetExt, kFirstSheet, 4},
    {"SheetExtShorter", SheetExt, kFirstSheet, -4},
    {"Window1Longer", Window1, kGlobals, 2},
    {"Window1Shorter", Window1, kGlobals, -2},
    {"Date1904Longer", Date1904, kGlobals, 2},
    {"CalcPrecisionLonger", CalcPrecision, kGlobals, 2},
    {"BackupLonger", Backup, kGlobals, 2},
    {"HideObjLonger", HideObj, kGlobals, 2},
    {"BookBoolLonger", BookBool, kGlobals, 2},
    {"RefreshAllLonger", RefreshAll, kGlobals, 2},
    {"CountryLonger", Country, kGlobals, 2},
    {"RecalcIdLonger", RecalcId, kGlobals, 4},
    {"RecalcIdShorter", RecalcId, kGlobals, -2},
    {"MmsLonger", Mms, kGlobals, 2},
    {"InterfaceHdrLonger", InterfaceHdr, kGlobals, 2},
    {"InterfaceEndWithData", InterfaceEnd, kGlobals, 3},
    {"UsesElfsLonger", UsesElfs, kGlobals, 2},
    {"WinProtectLonger", WinProtect, kGlobals, 2},
    {"BookProtectLonger", Protect, kGlobals, 2},
    {"BookPasswordLonger", Password, kGlobals, 2},
    {"Prot4RevLonger", Prot4Rev, kGlobals, 2},
    {"Prot4RevPassLonger", Prot4RevPass, kGlobals, 2},
    {"BuiltInFnGroupCountLonger", BuiltInFnGroupCount, kGlobals, 2},
    {"DsfLonger", Dsf, kGlobals, 2},
    {"CodePageLonger", CodePage, kGlobals, 2},
};

INSTANTIATE_TEST_SUITE_P(Records, OddSizedSettingsRecord, ::testing::ValuesIn(kOddSizes), caseName<OddSizeCase>);

// Once an operation changes the setting, the record is written in its own layout again.
struct ChangedSettingCase {
    // A setting read from an odd-sized record and then changed through the API. The save must drop
    // the odd size and write ownSize bytes.
    const char* name;
    uint16_t type;
    int substream;
    int sizeChange;
    size_t ownSize;  // the layout's size
    // Sets a value the base workbook does not have; changed must be false before this runs and
    // true after a reload.
    std::function<void(IBook&)> change;
    std::function<bool(IBook&)> changed;  // seen after a reload
};

void PrintTo(const ChangedSettingCase& c, std::ostream* out) { *out << c.name; }

class OddSizedSettingChanged : public ::testing::TestWithParam<ChangedSettingCase> {};

// An edited record is loaded, its setting changed, and the save must write the layout's size.
// PrintGrid, grown by 2 bytes, must come back at its own 2 bytes; Window2, cut by 8, must come
// back at 18.
TEST_P(OddSizedSettingChanged, IsWrittenInItsOwnLayout) {
    const ChangedSettingCase& c = GetParam();
    BiffStream stream = BiffStream::fromFile(baseWorkbook());
    int at = stream.find(c.type, c.substream);
    ASSERT_GE(at, 0);
    resize(stream.records[at].data, c.sizeChange);
    std::string message;
    BookPtr book = loaded(stream.toFile(), &message);
    ASSERT_TRUE(book) << message;
    // The value must not hold already, or changed after the reload would prove nothing about the
    // write.
    EXPECT_FALSE(c.changed(*book));
    c.change(*book);

    std::string again = saved(*book);
    ASSERT_FALSE(again.empty()) << book->errorMessage();
    auto written = savedRecord(again, c.type, c.substream);
    ASSERT_TRUE(written);
    EXPECT_EQ(written->size(), c.ownSize);
    BookPtr reloaded = loaded(again, &message);
    ASSERT_TRUE(reloaded) << message;
    EXPECT_TRUE(c.changed(*reloaded));
    // xlrd must read the rewritten file and find the cells of the reload.
    expectXlrdSees(again, dumpBook(*reloaded), "changed and saved");
}

// Sheet "One", on which the change lambdas below act.
ISheet& firstSheet(IBook& book) { return *book.getSheet(0); }

// Each change moves a value away from what the base workbook has. Printed gridlines go off, the
// left margin goes from 1.25 to 2.5, landscape becomes portrait, zoom goes from 150 to 80, hidden
// gridlines are shown, the active sheet becomes 1 and date1904 turns on.
const ChangedSettingCase kChanges[] = {
    {"PrintGrid", PrintGrid, kFirstSheet, 2, 2, [](IBook& b) { firstSheet(b).setPrintGridlines(false); },
     [](IBook& b) { return !firstSheet(b).printGridlines(); }},
    {"LeftMargin", LeftMargin, kFirstSheet, 4, 8, [](IBook& b) { firstSheet(b).setMarginLeft(2.5); },
     [](IBook& b) { return firstSheet(b).marginLeft() == 2.5; }},
    {"Setup", Setup, kFirstSheet, 6, 34, [](IBook& b) { firstSheet(b).setLandscape(false); },
     [](IBook& b) { return !firstSheet(b).landscape(); }},
    {"Scl", Scl, kFirstSheet, 2, 4, [](IBook& b) { firstSheet(b).setZoom(80); },
     [](IBook& b) { return firstSheet(b).zoom() == 80; }},
    {"Window2", Window2, kFirstSheet, -8, 18, [](IBook& b) { firstSheet(b).setDisplayGridlines(true); },
     [](IBook& b) { return firstSheet(b).displayGridlines(); }},
    {"UnreadableHeader", Header, kFirstSheet, -4, 9, [](IBook& b) { firstSheet(b).setHeader(L"new", 0.4); },
     [](IBook& b) { return utf8(firstSheet(b).header()) == "new"; }},
    {"Window1", Window1, kGlobals, 2, 18, [](IBook& b) { b.setActiveSheet(1); },
     [](IBook& b) { return b.activeSheet() == 1; }},
    {"Date1904", Date1904, kGlobals, 2, 2, [](IBook& b) { b.setDate1904(true); },
     [](IBook& b) { return b.isDate1904(); }},
};

INSTANTIATE_TEST_SUITE_P(Records, OddSizedSettingChanged, ::testing::ValuesIn(kChanges), caseName<ChangedSettingCase>);

// ---------------------------------------------------------------------------------------------
// Cell records longer than their fields

std::vector<uint8_t> bytes(std::initializer_list<int> values) {
    std::vector<uint8_t> out;
    for (int v : values) out.push_back(static_cast<uint8_t>(v));
    return out;
}

// Records our writer never makes, put in after the cells of the first sheet.
const std::vector<uint8_t> kLabel = bytes({6, 0, 0, 0, 15, 0, 3, 0, 0, 'a', 'b', 'c'});  // row 6: "abc"
const std::vector<uint8_t> kMulRk = bytes({5, 0, 2, 0, 15, 0, 0x0E, 0, 0, 0,             // row 5, cols 2-3: 3, 4
                                           15, 0, 0x12, 0, 0, 0, 3, 0});
const std::vector<uint8_t> kMulBlank = bytes({7, 0, 1, 0, 15, 0, 15, 0, 2, 0});  // row 7, cols 1-2

// A case either carries its own data in inserted, or leaves inserted empty to pad the base
// workbook's first record of the type in sheet One. The padding bytes come from pattern.
struct PaddedCellCase {
    const char* name;
    uint16_t type;
    std::vector<uint8_t> inserted;  // empty: the record of the type that the base workbook has
    int padding;
    bool xlrdReadsIt;  // xlrd misreads a few padded layouts on its own account
};

void PrintTo(const PaddedCellCase& c, std::ostream* out) { *out << c.name; }

// Builds the edited file for a case at a given padding. Padding 0 gives the unpadded reference
// through the same path, so the two files differ only in the padding.
std::string withCellRecord(const PaddedCellCase& c, int padding) {
    BiffStream stream = BiffStream::fromFile(baseWorkbook());
    int at;
    if (c.inserted.empty()) {
        at = stream.find(c.type, kFirstSheet);
    } else {
        // Inserted records go just before Window2 of sheet One, after its cells. After the insert,
        // at points at the new record, since Window2 moves one place on.
        at = stream.find(Window2, kFirstSheet);
        stream.records.insert(stream.records.begin() + at, BiffRecord{c.type, c.inserted});
    }
    // Thrown out of the test body, where gtest reports it as a failure of that case.
    if (at < 0) throw std::runtime_error("the base workbook has no such record");
    resize(stream.records[at].data, padding);
    return stream.toFile();
}

class PaddedCellRecord : public ::testing::TestWithParam<PaddedCellCase> {};

// The padded file is compared with the unpadded one of the same case rather than with the base,
// because an inserted record adds cells of its own.
TEST_P(PaddedCellRecord, IsReadFromItsFields) {
    const PaddedCellCase& c = GetParam();
    std::string message;
    BookPtr plain = loaded(withCellRecord(c, 0), &message);
    ASSERT_TRUE(plain) << message;
    std::string file = withCellRecord(c, c.padding);
    BookPtr padded = loaded(file, &message);
    ASSERT_TRUE(padded) << message;
    CellDump cells = dumpBook(*padded);
    for (const auto& difference : compareDumps(dumpBook(*plain), cells)) ADD_FAILURE() << difference;
    if (c.xlrdReadsIt) expectXlrdSees(file, cells, "padded");

    std::string again = saved(*padded);
    ASSERT_FALSE(again.empty()) << padded->errorMessage();
    BookPtr reloaded = loaded(again, &message);
    ASSERT_TRUE(reloaded) << message;
    for (const auto& difference : compareDumps(cells, dumpBook(*reloaded))) ADD_FAILURE() << difference;
    // xlrd checks the saved copy in every case, even where it misreads the padded input, so the
    // save must write the record in a form xlrd reads.
    expectXlrdSees(again, cells, "saved again");
}

// Padding is given in bytes per record; for example, BoolErr grows by 1 from 8 to 9 bytes. Label,
// MulRk and MulBlank are inserted from the tables above, and the rest are the base workbook's own
// records.
const PaddedCellCase kPaddedCells[] = {
    {"BoolErrOf9Bytes", BoolErr, {}, 1, true},
    {"Number", Number, {}, 1, true},
    {"Rk", Rk, {}, 2, true},
    {"LabelSst", LabelSst, {}, 1, false},  // xlrd wants exactly 10 bytes
    {"Blank", Blank, {}, 2, true},
    {"Formula", Formula, {}, 1, true},
    {"Row", Row, {}, 4, true},
    {"Dimensions", Dimensions, {}, 2, true},
    {"Label", Label, kLabel, 1, true},
    {"MulRk", MulRk, kMulRk, 1, false},  // xlrd takes the last column from the record's end
    {"MulBlank", MulBlank, kMulBlank, 1, true},
};

INSTANTIATE_TEST_SUITE_P(Records, PaddedCellRecord, ::testing::ValuesIn(kPaddedCells), caseName<PaddedCellCase>);

// Shorter than their fields they cannot be read: the load fails and names the record.
struct ShortCellCase {
    const char* name;
    uint16_t type;
    std::vector<uint8_t> inserted;
    int cut;
    const char* message;
};

class ShortCellRecord : public ::testing::TestWithParam<ShortCellCase> {};

TEST_P(ShortCellRecord, FailsWithItsMessage) {
    const ShortCellCase& c = GetParam();
    // Reuses the padding path with a negative change; xlrdReadsIt is not read on this path.
    PaddedCellCase shape{c.name, c.type, c.inserted, -c.cut, false};
    std::string message;
    BookPtr book = loaded(withCellRecord(shape, -c.cut), &message);
    // loaded returns null on failure, so the book is expected to be empty.
    EXPECT_FALSE(book);
    EXPECT_EQ(message, c.message);
}

void PrintTo(const ShortCellCase& c, std::ostream* out) { *out << c.name; }

// For example, the cuts take the 12-byte Label down by 3 to 9, the 18-byte MulRk by 14 to 4 and
// the 10-byte MulBlank by 6 to 4.
const ShortCellCase kShortCells[] = {
    {"BoolErr", BoolErr, {}, 1, "BoolErr size is incorrect"},
    {"Number", Number, {}, 1, "Number size is incorrect"},
    {"Rk", Rk, {}, 1, "RK size is incorrect"},
    {"LabelSst", LabelSst, {}, 1, "LabelSst size is incorrect"},
    {"Blank", Blank, {}, 1, "Blank size is incorrect"},
    {"Formula", Formula, {}, 16, "Formula size is incorrect"},
    {"Row", Row, {}, 1, "Row size is incorrect"},
    {"Label", Label, kLabel, 3, "Label size is incorrect"},
    {"MulRk", MulRk, kMulRk, 14, "MulRk size is incorrect"},
    {"MulBlank", MulBlank, kMulBlank, 6, "MulBlank size is incorrect"},
};

INSTANTIATE_TEST_SUITE_P(Records, ShortCellRecord, ::testing::ValuesIn(kShortCells), caseName<ShortCellCase>);

// ---------------------------------------------------------------------------------------------
// Records of type 0 and the workbook stream's name

// Type 0 is the dimensions record of the oldest versions: ten bytes in the globals, where
// xlrd skips it, and none between the cells, where xlrd skips the empty one.
// Older writers set bit 15 of a row's height on rows of the default height; the height is the
// other fifteen bits (xlrd reads it so too), and the flag is written back as read.
std::vector<uint8_t>* rowRecord(BiffStream& stream, int row) {
    for (int at = stream.find(Row, kFirstSheet); at >= 0 && at < stream.endOf(kFirstSheet); ++at) {
        std::vector<uint8_t>& data = stream.records[at].data;
        if (stream.records[at].type == Row && data.size() >= 16 && (data[0] | data[1] << 8) == row) return &data;
    }
    return nullptr;
}

TEST(RowHeightFlag, BitFifteenIsNoPartOfTheHeight) {
    BiffStream stream = BiffStream::fromFile(baseWorkbook());
    std::vector<uint8_t>* row = rowRecord(stream, 3);
    ASSERT_TRUE(row);
    (*row)[7] |= 0x80;  // miyRw: 600 twips and the flag
    // 600 is 0x0258, so byte 7, the high byte of the height at offset 6, goes from 0x02 to 0x82,
    // and the field reads 0x8258.
    const std::string file = stream.toFile();
    std::string message;
    BookPtr book = loaded(file, &message);
    ASSERT_TRUE(book) << message;
    // The height keeps only the low fifteen bits: 600 twips are 30 points.
    EXPECT_EQ(book->getSheet(0)->rowHeight(3), 30.0);
    // 30 points at 96 pixels per inch are 40 pixels (30 × 96 / 72).
    EXPECT_EQ(book->getSheet(0)->rowHeightPx(3), 40);
    if (haveXlrd()) {
        const std::string path = makeTempDir("quire-row-flag-") + "/flagged.xls";
        writeFile(path, file);
        std::string height;
        // The exit status is not checked; a failed run leaves other text in height, and the
        // comparison below fails.
        runCommand(systemPython() + " -c " +
                       shellQuote("import sys, xlrd; print(xlrd.open_workbook(sys.argv[1], formatting_info=True)"
                                  ".sheet_by_index(0).rowinfo_map[3].height)") +
                       " " + shellQuote(path),
                   &height);
        EXPECT_EQ(height, "600\n");
    }
    BiffStream again = BiffStream::fromFile(saved(*book));
    row = rowRecord(again, 3);
    ASSERT_TRUE(row);
    // The flag is written back as read: 0x8000 | 600 = 0x8258.
    EXPECT_EQ((*row)[6] | (*row)[7] << 8, 0x8000 | 600);
}

TEST(RecordOfTypeZero, IsSkippedAndWrittenBackLikeAnyUnknownRecord) {
    // Adds a ten-byte type-0 record after CodePage in the globals and an empty one after
    // Dimensions in sheet One. Both must be passed over on load and saved in the same substream
    // with the same data.
    BiffStream stream = BiffStream::fromFile(baseWorkbook());
    const std::vector<uint8_t> dimensions = pattern(10);
    stream.records.insert(stream.records.begin() + stream.find(CodePage, kGlobals) + 1, BiffRecord{0, dimensions});
    stream.records.insert(stream.records.begin() + stream.find(Dimensions, kFirstSheet) + 1, BiffRecord{0, {}});
    std::string file = stream.toFile();

    std::string message;
    BookPtr book = loaded(file, &message);
    ASSERT_TRUE(book) << message;
    CellDump cells = dumpBook(*book);
    EXPECT_TRUE(compareDumps(dumpBook(*loaded(baseWorkbook())), cells).empty());
    EXPECT_EQ(settingsSeen(*book), settingsSeen(*loaded(baseWorkbook())));
    expectXlrdSees(file, cells, "with records of type 0");

    std::string again = saved(*book);
    ASSERT_FALSE(again.empty()) << book->errorMessage();
    // The first type-0 record of each substream: the globals one keeps its pattern bytes, and the
    // sheet one stays empty.
    auto inGlobals = savedRecord(again, 0, kGlobals);
    ASSERT_TRUE(inGlobals);
    EXPECT_EQ(*inGlobals, dimensions);
    auto inSheet = savedRecord(again, 0, kFirstSheet);
    ASSERT_TRUE(inSheet);
    EXPECT_TRUE(inSheet->empty());
    BookPtr reloaded = loaded(again, &message);
    ASSERT_TRUE(reloaded) << message;
    EXPECT_TRUE(compareDumps(cells, dumpBook(*reloaded)).empty());
    expectXlrdSees(again, cells, "saved again");
}

// Among the cells the ten-byte form is one xlrd refuses (it reads it as the newer dimensions),
// while LibreOffice skips it; so do we.
TEST(RecordOfTypeZero, OfTenBytesAmongTheCellsIsKeptWhereItStood) {
    // No xlrd check here, since xlrd refuses this file. The record must be passed over on load and
    // saved again in sheet One with its ten bytes.
    BiffStream stream = BiffStream::fromFile(baseWorkbook());
    const std::vector<uint8_t> dimensions = pattern(10);
    stream.records.insert(stream.records.begin() + stream.find(Dimensions, kFirstSheet) + 1, BiffRecord{0, dimensions});
    std::string message;
    BookPtr book = loaded(stream.toFile(), &message);
    ASSERT_TRUE(book) << message;
    CellDump cells = dumpBook(*book);
    EXPECT_TRUE(compareDumps(dumpBook(*loaded(baseWorkbook())), cells).empty());
    std::string again = saved(*book);
    auto kept = savedRecord(again, 0, kFirstSheet);
    ASSERT_TRUE(kept);
    EXPECT_EQ(*kept, dimensions);
    BookPtr reloaded = loaded(again, &message);
    ASSERT_TRUE(reloaded) << message;
    EXPECT_TRUE(compareDumps(cells, dumpBook(*reloaded)).empty());
}

class WorkbookStreamName : public ::testing::TestWithParam<const char16_t*> {};

TEST_P(WorkbookStreamName, IsFoundInAnyLetterCase) {
    // Renames the workbook stream in the container to the parameter. The load must find the stream
    // whatever its letter case, while our save writes it under Workbook again.
    std::string file = withStreamRenamed(baseWorkbook(), u"Workbook", GetParam());
    std::string message;
    BookPtr book = loaded(file, &message);
    ASSERT_TRUE(book) << message;
    CellDump cells = dumpBook(*book);
    EXPECT_TRUE(compareDumps(dumpBook(*loaded(baseWorkbook())), cells).empty());
    expectXlrdSees(file, cells, "stream renamed");
    std::string again = saved(*book);
    ASSERT_FALSE(again.empty()) << book->errorMessage();
    EXPECT_NO_THROW(withStreamRenamed(again, u"Workbook", u"Workbook"));  // saved under its own name
    BookPtr reloaded = loaded(again, &message);
    ASSERT_TRUE(reloaded) << message;
    EXPECT_TRUE(compareDumps(cells, dumpBook(*reloaded)).empty());
}

// gtest numbers each of the four names, since no name generator is passed.
INSTANTIATE_TEST_SUITE_P(Names, WorkbookStreamName, ::testing::Values(u"BOOK", u"Book", u"book", u"WORKBOOK"));

// ---------------------------------------------------------------------------------------------
// Every shape in one file, read by LibreOffice before and after our round trip

// The sheets LibreOffice exports as CSV files named after the prefix, in one run.
std::string libreOfficeSheets(const std::string& dir, const std::vector<std::string>& names, std::string* log) {
    std::string command = "cd " + shellQuote(dir) + " && HOME=" + shellQuote(dir) +
                          " timeout 300 soffice --headless --norestore --convert-to "
                          "'csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false,false,false,-1' "
                          "--outdir " +
                          shellQuote(dir + "/csv");
    // Every file is converted in a single soffice run.
    for (const std::string& name : names) command += " " + shellQuote(dir + "/" + name + ".xls");
    // Empty when soffice fails or times out; the log then holds its output.
    return runCommand(command, log) == 0 ? dir + "/csv" : std::string();
}

TEST(EveryShapeAtOnce, LibreOfficeReadsTheFileAndOurSavedCopyAlike) {
#ifdef QUIRE_SANITIZED_BUILD
    GTEST_SKIP() << "checked in the plain build; the sanitizers watch our own code";
#endif
    if (!haveProgram("soffice")) GTEST_SKIP() << "LibreOffice is not installed";
    // All edits of the tables above go into one file: the odd sizes, the padded and inserted
    // cells, three type-0 records and a stream named BOOK.
    BiffStream stream = BiffStream::fromFile(baseWorkbook());
    std::vector<std::pair<uint16_t, int>> edited;
    for (const OddSizeCase& c : kOddSizes) {
        // Only the first case of each type and substream is applied, for example
        // CalcDeltaOf16Bytes and not CalcDeltaOf4Bytes, since a second edit would stack on the
        // first.
        if (std::find(edited.begin(), edited.end(), std::make_pair(c.type, c.substream)) != edited.end()) continue;
        edited.emplace_back(c.type, c.substream);
        // find is not checked here; every type in kOddSizes is present, as OddSizedSettingsRecord
        // asserts case by case.
        resize(stream.records[stream.find(c.type, c.substream)].data, c.sizeChange);
    }
    for (const PaddedCellCase& c : kPaddedCells) {
        if (c.type == MulRk) continue;  // LibreOffice reads the last column from the record's end
        // Each inserted record goes just before Window2, so they follow one another in table
        // order: Label, then MulBlank.
        int at = c.inserted.empty() ? stream.find(c.type, kFirstSheet) : stream.find(Window2, kFirstSheet);
        if (!c.inserted.empty()) stream.records.insert(stream.records.begin() + at, BiffRecord{c.type, c.inserted});
        resize(stream.records[at].data, c.padding);
    }
    stream.records.insert(stream.records.begin() + stream.find(CodePage, kGlobals) + 1, BiffRecord{0, pattern(10)});
    stream.records.insert(stream.records.begin() + stream.find(Dimensions, kFirstSheet) + 1, BiffRecord{0, {}});
    // Inserted at the same place after the empty one, so the ten-byte record ends up first, right
    // after Dimensions.
    stream.records.insert(stream.records.begin() + stream.find(Dimensions, kFirstSheet) + 1,
                          BiffRecord{0, pattern(10)});
    std::string file = withStreamRenamed(stream.toFile(), u"Workbook", u"BOOK");

    std::string message;
    BookPtr book = loaded(file, &message);
    ASSERT_TRUE(book) << message;
    std::string again = saved(*book);
    ASSERT_FALSE(again.empty()) << book->errorMessage();

    std::string dir = makeTempDir("quire-liberal-lo-");
    writeFile(dir + "/edited.xls", file);
    writeFile(dir + "/resaved.xls", again);
    std::string log;
    std::string csv = libreOfficeSheets(dir, {"edited", "resaved"}, &log);
    ASSERT_FALSE(csv.empty()) << log;
    // LibreOffice must export each sheet of the edited file and give the same CSV for our saved
    // copy.
    for (const char* sheet : {"One", "Two"}) {
        std::string before = readFile(csv + "/edited-" + sheet + ".csv");
        // An empty CSV would let the comparison pass with nothing read.
        EXPECT_FALSE(before.empty()) << sheet;
        EXPECT_EQ(readFile(csv + "/resaved-" + sheet + ".csv"), before) << sheet;
    }
}

}  // namespace
}  // namespace quire::test
