// View and print settings of Open XML sheets: what each operation writes into the worksheet
// part, the defaults read where nothing is written, what a loaded sheet keeps, and the settings
// after a save and a load by our own engine in both flavours.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "api/book_factory.h"
#include "api/enums.h"
#include "released.h"
#include "view_print_support.h"
#include "xlsx/xml_book_impl.h"

namespace quire::test {
namespace {

using BookPtr = Released<IBook>;

// The main namespace of the worksheet part, used in the hand-written sheet below.
const std::string kMain = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";

// Each test gets a new book holding one empty sheet.
struct NewSheet : ::testing::Test {
    void SetUp() override { sheet = book->addSheet(L"Sheet1", nullptr); }
    std::string message() const { return book->errorMessage(); }
    // The worksheet part after a save.
    std::string saved() { return worksheetXml(saveInTemp(*book, "settings.xlsx")); }

    // Created when the fixture is constructed, before SetUp adds the sheet.
    BookPtr book{createXmlBook()};
    ISheet* sheet = nullptr;
};

// split(row, col) writes ySplit = row and xSplit = col, omitting a zero. topLeftCell is the first
// unfrozen cell: (3, 2) gives C4. The active pane is bottomLeft with only rows frozen, topRight
// with only columns, and bottomRight with both.
TEST_F(NewSheet, SplitFreezesThePanesAboveAndLeftOfTheCell) {
    struct Case {
        int row, col;
        Attributes pane;
    } const cases[] = {
        {1, 0, {{"ySplit", "1"}, {"topLeftCell", "A2"}, {"activePane", "bottomLeft"}, {"state", "frozen"}}},
        {0, 1, {{"xSplit", "1"}, {"topLeftCell", "B1"}, {"activePane", "topRight"}, {"state", "frozen"}}},
        {3,
         2,
         {{"xSplit", "2"}, {"ySplit", "3"}, {"topLeftCell", "C4"}, {"activePane", "bottomRight"}, {"state", "frozen"}}},
    };
    // All cases run on the same sheet; each split replaces the last, as the expected pane shows no
    // leftover attribute.
    for (const auto& c : cases) {
        sheet->split(c.row, c.col);
        EXPECT_EQ(message(), "ok");
        int row = -1, col = -1;
        EXPECT_TRUE(sheet->splitInfo(&row, &col));
        EXPECT_EQ(row, c.row);
        EXPECT_EQ(col, c.col);
        const std::string xml = saved();
        EXPECT_EQ(attributesOf(xml, "pane"), c.pane) << c.row << "," << c.col;
        // The sheet view itself gains only workbookViewId: the panes' top-left cell is not copied
        // onto it.
        EXPECT_EQ(attributesOf(xml, "sheetView"), (Attributes{{"workbookViewId", "0"}}));
    }
    // Splitting at (0, 0) removes the pane element.
    sheet->split(0, 0);
    EXPECT_EQ(attributesOf(saved(), "pane"), (Attributes{{"-", "missing"}}));
    // Row 1048576 is one past the last zero-based row, so it is refused with the range in the
    // message.
    sheet->split(1048576, 0);
    EXPECT_EQ(message(), "row must be in range 0-1048575");
}

TEST_F(NewSheet, GettersAnswerTheDefaultsOfAbsentElements) {
    // Each check returns true when the getter gives the default, and the message must stay "ok"
    // after it.
    int row = -1, col = -1, w = 0, h = 0;
    std::vector<std::function<bool()>> checks = {
        [&] { return sheet->displayGridlines(); },
        [&] { return !sheet->printGridlines(); },
        [&] { return sheet->zoom() == 100 && sheet->printZoom() == 100; },
        [&] { return !sheet->rightToLeft() && !sheet->landscape() && sheet->paper() == PaperDefault; },
        [&] { return !sheet->getPrintFit(&w, &h) && w == 1 && h == 1; },
        [&] { return std::wstring(sheet->header()).empty() && std::wstring(sheet->footer()).empty(); },
        [&] { return sheet->headerMargin() == 0.3 && sheet->footerMargin() == 0.3; },
        [&] { return sheet->marginLeft() == 0.7 && sheet->marginRight() == 0.7; },
        [&] { return sheet->marginTop() == 0.75 && sheet->marginBottom() == 0.75; },
        [&] { return !sheet->hCenter() && !sheet->vCenter() && !sheet->printRowCol(); },
        [&] { return sheet->getHorPageBreakSize() == 0 && sheet->getVerPageBreakSize() == 0; },
        [&] { return sheet->groupSummaryBelow() && sheet->groupSummaryRight(); },
        [&] {
            sheet->getTopLeftView(&row, &col);
            return row == 0 && col == 0;
        },
    };
    for (std::size_t i = 0; i < checks.size(); ++i) {
        EXPECT_TRUE(checks[i]()) << "check " << i;
        EXPECT_EQ(message(), "ok") << "check " << i;
    }
    // splitInfo is the one getter that reports the absence of panes as a message rather than "ok".
    EXPECT_FALSE(sheet->splitInfo(&row, &col));
    EXPECT_EQ(message(), "worksheet is not splitted");
    // Nothing asked for, nothing written: setting a default does not create its element (the
    // dimension is always written).
    sheet->setDisplayGridlines(true);
    // Each of these calls sets a value that is already the default, so none of them may create its
    // element.
    sheet->setPrintGridlines(false);
    sheet->setRightToLeft(false);
    sheet->setZoom(100);
    sheet->setGroupSummaryBelow(true);
    // Only the dimension and sheetData remain, as the comment above says.
    EXPECT_EQ(worksheetChildren(saved()), (std::vector<std::string>{"dimension", "sheetData"}));
}

// The first margin setter writes all six margins, the other five at their defaults.
TEST_F(NewSheet, TheFirstMarginSetterWritesAllSixMargins) {
    sheet->setMarginLeft(1.0);
    EXPECT_EQ(attributesOf(saved(), "pageMargins"), (Attributes{{"left", "1"},
                                                                {"right", "0.7"},
                                                                {"top", "0.75"},
                                                                {"bottom", "0.75"},
                                                                {"header", "0.3"},
                                                                {"footer", "0.3"}}));
    EXPECT_DOUBLE_EQ(sheet->marginRight(), 0.7);
    // The header's margin goes into pageMargins' header attribute, and '&' is escaped as '&amp;'
    // in the text.
    EXPECT_TRUE(sheet->setHeader(L"&CTitle", 0.4));
    sheet->setMarginTop(1.5);
    const std::string xml = saved();
    EXPECT_EQ(attributesOf(xml, "pageMargins")["header"], "0.4");
    EXPECT_EQ(attributesOf(xml, "pageMargins")["top"], "1.5");
    EXPECT_NE(xml.find("<headerFooter><oddHeader>&amp;CTitle</oddHeader></headerFooter>"), std::string::npos) << xml;
    // An empty text removes the header and keeps the margin.
    EXPECT_TRUE(sheet->setHeader(L"", 0.2));
    EXPECT_EQ(std::wstring(sheet->header()), L"");
    EXPECT_DOUBLE_EQ(sheet->headerMargin(), 0.2);
}

// The cases run one after another on the same sheet, so each expected map shows the element after
// all earlier cases. For example, fitToHeight 0 appears without fitToWidth because the width is
// back at its default of 1.
TEST_F(NewSheet, PageSetupWritesWhatDiffersFromTheDefaults) {
    struct Case {
        std::function<void()> set;
        const char* element;
        Attributes expected;
    } const cases[] = {
        {[&] { sheet->setPrintFit(1, 1); }, "pageSetUpPr", {{"fitToPage", "1"}}},
        {[&] { sheet->setPrintFit(2, 1); }, "pageSetup", {{"fitToWidth", "2"}}},
        {[&] { sheet->setPrintFit(1, 0); }, "pageSetup", {{"fitToHeight", "0"}}},
        {[&] {
             // After the print zoom is set, pageSetUpPr is left without fitToPage, as the empty
             // map of the next case shows.
             sheet->setPrintFit(1, 1);
             sheet->setPrintZoom(75);
         },
         "pageSetup",
         {{"scale", "75"}}},
        {[&] {}, "pageSetUpPr", {}},
        {[&] { sheet->setPrintZoom(100); }, "pageSetup", {}},
        {[&] { sheet->setPaper(PaperA4); }, "pageSetup", {{"paperSize", "9"}}},
        {[&] { sheet->setLandscape(true); }, "pageSetup", {{"paperSize", "9"}, {"orientation", "landscape"}}},
        {[&] { sheet->setLandscape(false); }, "pageSetup", {{"paperSize", "9"}, {"orientation", "portrait"}}},
        {[&] { sheet->setPrintGridlines(true); }, "printOptions", {{"gridLines", "1"}}},
        {[&] { sheet->setPrintRowCol(true); }, "printOptions", {{"headings", "1"}, {"gridLines", "1"}}},
        {[&] { sheet->setHCenter(true); },
         "printOptions",
         {{"horizontalCentered", "1"}, {"headings", "1"}, {"gridLines", "1"}}},
        {[&] {
             // With the other three options turned off, printOptions holds only verticalCentered;
             // turning that off too removes the element.
             sheet->setPrintGridlines(false);
             sheet->setPrintRowCol(false);
             sheet->setHCenter(false);
             sheet->setVCenter(true);
         },
         "printOptions",
         {{"verticalCentered", "1"}}},
        {[&] { sheet->setVCenter(false); }, "printOptions", {{"-", "missing"}}},
        {[&] { sheet->setZoom(75); },
         "sheetView",
         {{"zoomScale", "75"}, {"zoomScaleNormal", "75"}, {"workbookViewId", "0"}}},
        {[&] { sheet->setZoom(100); }, "sheetView", {{"workbookViewId", "0"}}},
        {[&] { sheet->setDisplayGridlines(false); }, "sheetView", {{"showGridLines", "0"}, {"workbookViewId", "0"}}},
        {[&] {
             sheet->setDisplayGridlines(true);
             sheet->setRightToLeft(true);
         },
         "sheetView",
         {{"rightToLeft", "1"}, {"workbookViewId", "0"}}},
        {[&] {
             sheet->setRightToLeft(false);
             // Row 15 and column 6 zero-based give G16.
             sheet->setTopLeftView(15, 6);
         },
         "sheetView",
         {{"topLeftCell", "G16"}, {"workbookViewId", "0"}}},
        {[&] { sheet->setTopLeftView(0, 0); }, "sheetView", {{"workbookViewId", "0"}}},
        {[&] { sheet->setGroupSummaryBelow(false); }, "outlinePr", {{"summaryBelow", "0"}}},
        {[&] { sheet->setGroupSummaryRight(false); }, "outlinePr", {{"summaryBelow", "0"}, {"summaryRight", "0"}}},
        {[&] {
             // With both summary flags back at their defaults, outlinePr stays but is empty.
             sheet->setGroupSummaryBelow(true);
             sheet->setGroupSummaryRight(true);
         },
         "outlinePr",
         {}},
    };
    // The book is saved again after each case, and the message checked before the element is
    // compared.
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        cases[i].set();
        EXPECT_EQ(message(), "ok") << "case " << i;
        EXPECT_EQ(attributesOf(saved(), cases[i].element), cases[i].expected) << "case " << i;
    }
}

TEST_F(NewSheet, TabColours) {
    // An RGB tab colour is written with an opaque alpha byte, 255, 0, 0 giving FFFF0000.
    sheet->setTabRgbColor(255, 0, 0);
    EXPECT_EQ(attributesOf(saved(), "tabColor"), (Attributes{{"rgb", "FFFF0000"}}));
    // A named colour is written as an indexed colour, not as rgb.
    sheet->setTabColor(ColorBlue);
    EXPECT_EQ(attributesOf(saved(), "tabColor"), (Attributes{{"indexed", "12"}}));
    // In RGB mode, colorPack yields a value that setTabColor writes as rgb.
    book->setRgbMode(true);
    sheet->setTabColor(book->colorPack(0x12, 0x34, 0x56));
    EXPECT_EQ(attributesOf(saved(), "tabColor"), (Attributes{{"rgb", "FF123456"}}));
    book->setRgbMode(false);
    // ColorNone removes the tabColor element without error.
    sheet->setTabColor(ColorNone);
    EXPECT_EQ(message(), "ok");
    EXPECT_EQ(attributesOf(saved(), "tabColor"), (Attributes{{"-", "missing"}}));
    // A negative value other than the named colours is refused with "invalid color".
    sheet->setTabColor(-3);
    EXPECT_EQ(message(), "invalid color");
}

TEST_F(NewSheet, PageBreaksAreManualAndSpanTheSheet) {
    // Breaks set out of order are written sorted by id. Row breaks span to column 16383 and column
    // breaks to row 1048575, the last indexes of the sheet.
    EXPECT_TRUE(sheet->setHorPageBreak(7, true));
    EXPECT_TRUE(sheet->setHorPageBreak(3, true));
    EXPECT_TRUE(sheet->setVerPageBreak(2, true));
    std::string xml = saved();
    EXPECT_NE(xml.find("<rowBreaks count=\"2\" manualBreakCount=\"2\"><brk id=\"3\" max=\"16383\" man=\"1\"/>"
                       "<brk id=\"7\" max=\"16383\" man=\"1\"/></rowBreaks>"
                       "<colBreaks count=\"1\" manualBreakCount=\"1\"><brk id=\"2\" max=\"1048575\" man=\"1\"/>"
                       "</colBreaks>"),
              std::string::npos)
        << xml;
    // Removing a break that does not exist returns false with a message.
    EXPECT_FALSE(sheet->setHorPageBreak(4, false));
    EXPECT_EQ(message(), "pagebreak not found");
    // With two breaks, index 2 is out of range; so is -1. Both return -1.
    EXPECT_EQ(sheet->getHorPageBreak(2), -1);
    EXPECT_EQ(message(), "index is out of range");
    EXPECT_EQ(sheet->getHorPageBreak(-1), -1);
    EXPECT_TRUE(sheet->setHorPageBreak(3, false));
    EXPECT_TRUE(sheet->setHorPageBreak(7, false));
    EXPECT_TRUE(sheet->setVerPageBreak(2, false));
    xml = saved();
    // With every break removed, neither rowBreaks nor colBreaks is written.
    EXPECT_EQ(xml.find("Breaks"), std::string::npos) << xml;
    EXPECT_EQ(sheet->getHorPageBreakSize(), 0);
    EXPECT_EQ(sheet->getVerPageBreak(0), -1);
    EXPECT_EQ(message(), "index is out of range");
}

// The generated writer puts the children in the schema's order whatever order the calls come in.
TEST_F(NewSheet, ChildrenStayInTheSchemaOrder) {
    // The calls come in an order unlike the schema's, including a cell, groups and panes that add
    // cols, sheetFormatPr and sheetViews.
    sheet->writeNum(0, 0, 1, nullptr);
    sheet->setVerPageBreak(3, true);
    sheet->setHorPageBreak(4, true);
    sheet->setFooter(L"&P", 0.3);
    sheet->setPaper(PaperLetter);
    sheet->setMarginLeft(1);
    sheet->setPrintGridlines(true);
    sheet->groupCols(1, 2, false);
    sheet->groupRows(1, 2, false);
    sheet->split(1, 1);
    sheet->setTabColor(ColorRed);
    EXPECT_EQ(worksheetChildren(saved()),
              (std::vector<std::string>{"sheetPr", "dimension", "sheetViews", "sheetFormatPr", "cols", "sheetData",
                                        "printOptions", "pageMargins", "pageSetup", "headerFooter", "rowBreaks",
                                        "colBreaks"}));
}

// A sheet as another program wrote it: what no operation models stays as it was.
TEST(LoadedSheet, KeepsWhatIsNotModelledAndAnswersEveryGetter) {
    // A package saved by our writer gives the frame; only its first worksheet part is replaced by
    // the hand-written text below.
    BookPtr source(createXmlBook());
    source->addSheet(L"Sheet1", nullptr)->writeNum(0, 0, 1, nullptr);
    const std::string path = saveInTemp(*source, "plain.xlsx");
    // The hand-written sheet holds things no operation models: a code name, a theme tab colour
    // with tint, showZeros, a top-left cell that is not a cell, a fractional xSplit, a selection,
    // extra page-setup attributes, a first-page header and a break without an id.
    const std::string sheetXml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><worksheet xmlns=\"" + kMain +
        "\"><sheetPr codeName=\"Blatt1\"><tabColor theme=\"4\" tint=\"0.5\"/></sheetPr>"
        "<sheetViews><sheetView showZeros=\"0\" workbookViewId=\"0\" topLeftCell=\"not a cell\">"
        "<pane xSplit=\"2505.5\" ySplit=\"1200\" topLeftCell=\"C5\" activePane=\"bottomLeft\"/>"
        "<selection pane=\"bottomLeft\" activeCell=\"C7\" sqref=\"C7\"/></sheetView></sheetViews>"
        "<sheetData><row r=\"1\"><c r=\"A1\"><v>1</v></c></row></sheetData>"
        "<pageMargins left=\"0.25\" right=\"0.25\" top=\"1\" bottom=\"1\" header=\"0.5\" footer=\"0.5\"/>"
        "<pageSetup paperSize=\"8\" orientation=\"landscape\" blackAndWhite=\"1\" horizontalDpi=\"200\"/>"
        "<headerFooter differentFirst=\"1\"><oddHeader>odd</oddHeader><firstHeader>first</firstHeader>"
        "</headerFooter><rowBreaks count=\"3\" manualBreakCount=\"1\"><brk id=\"9\" max=\"16383\" man=\"1\"/>"
        "<brk id=\"20\" max=\"16383\"/><brk max=\"16383\"/></rowBreaks></worksheet>";
    const std::string bytes = withWorksheet(path, sheetXml);
    BookPtr book(createXmlBook());
    ASSERT_TRUE(book->loadRaw(bytes.data(), static_cast<unsigned>(bytes.size()), -1, -1, -1)) << book->errorMessage();
    ISheet* sheet = book->getSheet(0);
    int row = -1, col = -1;
    EXPECT_TRUE(sheet->splitInfo(&row, &col));
    // ySplit 1200 and xSplit 2505.5 come back as 1200 and 2505, the fraction dropped.
    EXPECT_EQ(row, 1200);
    EXPECT_EQ(col, 2505);
    // The unreadable top-left cell gives row 0 and still leaves the message at "ok".
    sheet->getTopLeftView(&row, &col);
    EXPECT_EQ(row, 0);
    EXPECT_EQ(std::string(book->errorMessage()), "ok");
    EXPECT_TRUE(sheet->landscape());
    // paperSize 8 is read as PaperA3.
    EXPECT_EQ(sheet->paper(), PaperA3);
    EXPECT_EQ(std::wstring(sheet->header()), L"odd");
    EXPECT_DOUBLE_EQ(sheet->marginTop(), 1);
    // All three breaks are counted, including the one without an id; asking for that one gives -1
    // and its message.
    EXPECT_EQ(sheet->getHorPageBreakSize(), 3);
    EXPECT_EQ(sheet->getHorPageBreak(1), 20);
    EXPECT_EQ(sheet->getHorPageBreak(2), -1);
    EXPECT_EQ(std::string(book->errorMessage()), "c_CT_Break without id");

    // Each of these edits touches an element that also holds unmodelled content.
    sheet->setLandscape(false);
    sheet->setHeader(L"new", 0.6);
    EXPECT_TRUE(sheet->setHorPageBreak(12, true));
    sheet->setZoom(120);
    sheet->setTabRgbColor(0, 0, 255);
    sheet->setMarginLeft(0.5);
    const std::string xml = worksheetXml(saveInTemp(*book, "kept.xlsx"));
    // The theme tab colour is replaced by the rgb one, its tint dropped, while codeName stays.
    EXPECT_EQ(attributesOf(xml, "sheetPr"), (Attributes{{"codeName", "Blatt1"}}));
    EXPECT_EQ(attributesOf(xml, "tabColor"), (Attributes{{"rgb", "FF0000FF"}}));
    EXPECT_EQ(attributesOf(xml, "selection"),
              (Attributes{{"pane", "bottomLeft"}, {"activeCell", "C7"}, {"sqref", "C7"}}));
    EXPECT_EQ(attributesOf(xml, "sheetView")["showZeros"], "0");
    // Turning landscape off writes orientation portrait explicitly, next to the untouched
    // attributes.
    EXPECT_EQ(attributesOf(xml, "pageSetup"),
              (Attributes{
                  {"paperSize", "8"}, {"orientation", "portrait"}, {"blackAndWhite", "1"}, {"horizontalDpi", "200"}}));
    EXPECT_EQ(
        attributesOf(xml, "pageMargins"),
        (Attributes{
            {"left", "0.5"}, {"right", "0.25"}, {"top", "1"}, {"bottom", "1"}, {"header", "0.6"}, {"footer", "0.5"}}));
    // Replacing the odd header keeps differentFirst and the first-page header.
    EXPECT_NE(xml.find("<headerFooter differentFirst=\"1\"><oddHeader>new</oddHeader><firstHeader>first</firstHeader>"),
              std::string::npos)
        << xml;
    // Break 12 goes between 9 and 20 in id order; count becomes 4 and manualBreakCount 2 (breaks 9
    // and 12), and the unmarked break and the one without an id are kept.
    EXPECT_NE(xml.find("<rowBreaks count=\"4\" manualBreakCount=\"2\"><brk id=\"9\" max=\"16383\" man=\"1\"/>"
                       "<brk id=\"12\" max=\"16383\" man=\"1\"/><brk id=\"20\" max=\"16383\"/>"
                       "<brk max=\"16383\"/></rowBreaks>"),
              std::string::npos)
        << xml;
}

// Sets each view and print setting away from its default; expectEverySetting checks the same list.
void setEverySetting(ISheet& sheet) {
    sheet.writeStr(0, 0, L"settings", nullptr, 0);
    sheet.split(2, 1);
    // A top-left view set alongside frozen panes must keep its own value.
    sheet.setTopLeftView(4, 3);
    sheet.setDisplayGridlines(false);
    sheet.setZoom(85);
    sheet.setRightToLeft(true);
    sheet.setPrintGridlines(true);
    sheet.setPrintZoom(70);
    sheet.setPrintFit(2, 3);
    sheet.setLandscape(true);
    sheet.setPaper(PaperLegal);
    sheet.setHeader(L"&LLeft &P", 0.25);
    sheet.setFooter(L"&RRight &N", 0.35);
    sheet.setHCenter(true);
    sheet.setVCenter(true);
    sheet.setMarginLeft(0.4);
    sheet.setMarginRight(0.45);
    sheet.setMarginTop(0.9);
    sheet.setMarginBottom(0.95);
    sheet.setPrintRowCol(true);
    sheet.setHorPageBreak(10, true);
    sheet.setHorPageBreak(20, true);
    sheet.setVerPageBreak(5, true);
    sheet.setTabRgbColor(0, 128, 0);
    // The row group is collapsed, which hides its rows; expectEverySetting checks row 4.
    sheet.groupRows(3, 6, true);
    sheet.groupCols(2, 4, false);
    sheet.setGroupSummaryBelow(false);
    sheet.setGroupSummaryRight(false);
}

void expectEverySetting(ISheet& sheet) {
    int row = -1, col = -1, w = 0, h = 0;
    EXPECT_TRUE(sheet.splitInfo(&row, &col));
    EXPECT_EQ(row, 2);
    EXPECT_EQ(col, 1);
    sheet.getTopLeftView(&row, &col);
    EXPECT_EQ(row, 4);
    EXPECT_EQ(col, 3);
    EXPECT_FALSE(sheet.displayGridlines());
    EXPECT_EQ(sheet.zoom(), 85);
    EXPECT_TRUE(sheet.rightToLeft());
    EXPECT_TRUE(sheet.printGridlines());
    EXPECT_EQ(sheet.printZoom(), 70);
    EXPECT_TRUE(sheet.getPrintFit(&w, &h));
    EXPECT_EQ(w, 2);
    EXPECT_EQ(h, 3);
    EXPECT_TRUE(sheet.landscape());
    EXPECT_EQ(sheet.paper(), PaperLegal);
    EXPECT_EQ(std::wstring(sheet.header()), L"&LLeft &P");
    EXPECT_EQ(std::wstring(sheet.footer()), L"&RRight &N");
    EXPECT_DOUBLE_EQ(sheet.headerMargin(), 0.25);
    EXPECT_DOUBLE_EQ(sheet.footerMargin(), 0.35);
    EXPECT_TRUE(sheet.hCenter());
    EXPECT_TRUE(sheet.vCenter());
    EXPECT_DOUBLE_EQ(sheet.marginLeft(), 0.4);
    EXPECT_DOUBLE_EQ(sheet.marginRight(), 0.45);
    EXPECT_DOUBLE_EQ(sheet.marginTop(), 0.9);
    EXPECT_DOUBLE_EQ(sheet.marginBottom(), 0.95);
    EXPECT_TRUE(sheet.printRowCol());
    EXPECT_EQ(sheet.getHorPageBreakSize(), 2);
    EXPECT_EQ(sheet.getHorPageBreak(1), 20);
    EXPECT_EQ(sheet.getVerPageBreak(0), 5);
    // Row 4 lies in the collapsed group of rows 3 to 6.
    EXPECT_TRUE(sheet.rowHidden(4));
    EXPECT_FALSE(sheet.groupSummaryBelow());
    EXPECT_FALSE(sheet.groupSummaryRight());
    // The groups are there: one crossing them is refused.
    EXPECT_FALSE(sheet.groupRows(5, 8, false));
    EXPECT_FALSE(sheet.groupCols(0, 3, false));
}

// The book type is built directly to choose the flavour from Tag. The result is always loaded
// through createXmlBook, so the default reader must read both flavours.
template <class Tag>
void settingsSurviveSaveAndLoad(const std::string& name) {
    BookPtr book(new XMLBookImplT<wchar_t, Tag>());
    ISheet* sheet = book->addSheet(L"Settings", nullptr);
    setEverySetting(*sheet);
    EXPECT_EQ(std::string(book->errorMessage()), "ok");
    // Checking before the save separates setter failures from writer or reader failures.
    expectEverySetting(*sheet);
    const std::string path = saveInTemp(*book, name);
    BookPtr loaded(createXmlBook());
    ASSERT_TRUE(loaded->load(widePath(path).c_str(), nullptr)) << loaded->errorMessage();
    // The loaded book's first sheet is the one saved.
    expectEverySetting(*loaded->getSheet(0));
}

TEST(SavedSettings, SurviveSaveAndLoadTransitional) { settingsSurviveSaveAndLoad<excelNormal_tag>("normal.xlsx"); }

TEST(SavedSettings, SurviveSaveAndLoadStrict) { settingsSurviveSaveAndLoad<excelStrict_tag>("strict.xlsx"); }

}  // namespace
}  // namespace quire::test
