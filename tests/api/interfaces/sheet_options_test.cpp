/*
 * Exercises sheet-level view, print, visibility and protection options through ISheet, using the
 * fixture's sheet, addSheet() and message(). The TEST_P cases run once per engine, binary and Open
 * XML, through the instantiation at the end. The TEST_F cases use the binary-only fixture and cast
 * to SheetImplT to read stored state the interface does not return. After a refused call,
 * message() holds the refusal text. After the setters in a test have all succeeded, it reads "ok".
 */
#include <string>

#include "book_fixture.h"
#include "xls/model/sheet_impl.h"

namespace quire {
namespace {

using SheetOptions = SheetTest<BookTest>;
using BinarySheetOptions = SheetTest<BinaryBookTest>;

TEST_P(SheetOptions, Visibility) {
    ISheet* second = addSheet(L"Second");
    // The && evaluates left to right: hiding sheet is accepted, then hiding second would leave no
    // visible sheet, so it is refused and the expression is false. The later hidden() check shows
    // the first call took effect.
    EXPECT_FALSE(sheet->setHidden(SheetStateHidden) && second->setHidden(SheetStateHidden));
    EXPECT_EQ(message(), "a workbook must contain at least one visible worksheet");
    // Making second visible again is accepted, since it becomes the one visible sheet.
    EXPECT_TRUE(second->setHidden(SheetStateVisible));
    EXPECT_EQ(sheet->hidden(), SheetStateHidden);
    // 3 lies outside the SheetState values, so the call is refused with a range message rather
    // than clamped.
    EXPECT_FALSE(second->setHidden(3));
    EXPECT_EQ(message(), "hidden is out of range");
}

TEST_P(SheetOptions, ViewSettings) {
    EXPECT_TRUE(sheet->displayGridlines());
    sheet->setDisplayGridlines(false);
    EXPECT_FALSE(sheet->displayGridlines());
    EXPECT_EQ(sheet->zoom(), 100);
    sheet->setZoom(150);
    EXPECT_EQ(sheet->zoom(), 150);
    // Both engines keep the zoom within what spreadsheet programs accept.
    sheet->setZoom(5);
    // 5 rises to the floor of 10.
    EXPECT_EQ(sheet->zoom(), 10);
    sheet->setZoom(1000);
    // 1000 falls to the ceiling of 400.
    EXPECT_EQ(sheet->zoom(), 400);
    sheet->setTopLeftView(10, 3);
    int row = 0, col = 0;
    // The out-parameters come back row first, then column, in the order setTopLeftView takes them.
    sheet->getTopLeftView(&row, &col);
    EXPECT_EQ(row, 10);
    EXPECT_EQ(col, 3);
    EXPECT_FALSE(sheet->rightToLeft());
    sheet->setRightToLeft(true);
    EXPECT_TRUE(sheet->rightToLeft());
    EXPECT_EQ(message(), "ok");
}

TEST_P(SheetOptions, PrintSettings) {
    EXPECT_FALSE(sheet->landscape());
    sheet->setLandscape(true);
    EXPECT_TRUE(sheet->landscape());
    EXPECT_EQ(sheet->paper(), PaperDefault);
    sheet->setPaper(PaperA4);
    EXPECT_EQ(sheet->paper(), PaperA4);
    EXPECT_EQ(sheet->printZoom(), 100);
    sheet->setPrintZoom(80);
    EXPECT_EQ(sheet->printZoom(), 80);
    int w = 0, h = 0;
    // A fresh sheet has no fit-to-pages setting, so this returns false.
    EXPECT_FALSE(sheet->getPrintFit(&w, &h));
    sheet->setPrintFit(1, 2);
    EXPECT_TRUE(sheet->getPrintFit(&w, &h));
    EXPECT_EQ(w, 1);
    EXPECT_EQ(h, 2);
    // A print scale replaces fitting to pages.
    sheet->setPrintZoom(90);
    EXPECT_FALSE(sheet->getPrintFit(&w, &h));
    EXPECT_EQ(sheet->printZoom(), 90);
    // Header codes such as &C and &P are stored verbatim, and the second argument becomes the
    // header margin.
    EXPECT_TRUE(sheet->setHeader(L"&CPage &P", 0.4));
    EXPECT_EQ(std::wstring(sheet->header()), L"&CPage &P");
    EXPECT_DOUBLE_EQ(sheet->headerMargin(), 0.4);
    EXPECT_TRUE(sheet->setFooter(L"&RFooter", 0.2));
    EXPECT_EQ(std::wstring(sheet->footer()), L"&RFooter");
    EXPECT_DOUBLE_EQ(sheet->footerMargin(), 0.2);
    sheet->setMarginLeft(1.25);
    EXPECT_DOUBLE_EQ(sheet->marginLeft(), 1.25);
    sheet->setMarginBottom(0.5);
    EXPECT_DOUBLE_EQ(sheet->marginBottom(), 0.5);
    EXPECT_FALSE(sheet->hCenter());
    sheet->setHCenter(true);
    EXPECT_TRUE(sheet->hCenter());
    sheet->setVCenter(true);
    EXPECT_TRUE(sheet->vCenter());
    EXPECT_FALSE(sheet->printGridlines());
    sheet->setPrintGridlines(true);
    EXPECT_TRUE(sheet->printGridlines());
    sheet->setPrintRowCol(true);
    EXPECT_TRUE(sheet->printRowCol());
    EXPECT_EQ(message(), "ok");
}

// Open XML headers take any length.
TEST_F(BinarySheetOptions, HeadersAndFootersHoldAtMost255Characters) {
    // 256 characters is one past the binary limit in the test name.
    std::wstring tooLong(256, L'h');
    EXPECT_FALSE(sheet->setFooter(tooLong.c_str(), 0.3));
    EXPECT_EQ(message(), "footer is too long");
}

TEST_F(BinarySheetOptions, ProtectionStoresThePasswordVerifier) {
    EXPECT_FALSE(sheet->protect());
    sheet->setProtectEx(true, L"secret", ProtectDefault);
    EXPECT_TRUE(sheet->protect());
    // The binary sheet stores a 16-bit verifier derived from the password, not its text. The
    // expected value is the verifier for "secret".
    EXPECT_EQ(static_cast<SheetImplT*>(sheet)->protection().password, 0xDAA7);
}

TEST_F(BinarySheetOptions, HyperlinksIgnoredErrorsAndTabColour) {
    // The range comes back through the out-parameters in the same order, so the last column reads
    // 1.
    sheet->addHyperlink(L"https://example.com/", 0, 0, 0, 1);
    EXPECT_EQ(sheet->hyperlinkSize(), 1);
    int rf, rl, cf, cl;
    EXPECT_EQ(std::wstring(sheet->hyperlink(0, &rf, &rl, &cf, &cl)), L"https://example.com/");
    EXPECT_EQ(cl, 1);
    EXPECT_TRUE(sheet->delHyperlink(0));
    // The only link is gone, so index 0 is now out of range.
    EXPECT_FALSE(sheet->delHyperlink(0));
    EXPECT_EQ(message(), "index is out of range");
    EXPECT_TRUE(sheet->addIgnoredError(0, 0, 5, 5, IgnoreErrorNumberStoredAsText));
    // The same range with the same error type counts as a duplicate and is refused.
    EXPECT_FALSE(sheet->addIgnoredError(0, 0, 5, 5, IgnoreErrorNumberStoredAsText));
    EXPECT_EQ(message(), "ignored error already exists");
    sheet->setTabColor(ColorRed);
    EXPECT_EQ(static_cast<SheetImplT*>(sheet)->tabColor(), ColorRed);
    sheet->setTabRgbColor(0, 0, 255);
    // Pure blue given as RGB reads back as the palette's ColorBlue.
    EXPECT_EQ(static_cast<SheetImplT*>(sheet)->tabColor(), ColorBlue);
}

TEST_F(BinarySheetOptions, OpenXmlOnlyFeaturesAnswerPlainly) {
    EXPECT_EQ(sheet->autoFilter(), nullptr);
    EXPECT_EQ(sheet->tableSize(), 0);
    // Calls that only the Open XML kind supports return empty answers or set the unsupported
    // message rather than failing hard.
    sheet->addDataValidation(ValidationTypeWhole, ValidationOpBetween, 0, 1, 0, 1, L"1", L"2", true, false, true, true,
                             nullptr, nullptr, nullptr, nullptr, 0);
    EXPECT_EQ(message(), "function is not supported for xls files");
    sheet->removeDataValidations();
    EXPECT_EQ(message(), "function is not supported for xls files");
}

// Each TEST_P runs for both engines, and engineName turns the parameter into the test name suffix.
INSTANTIATE_TEST_SUITE_P(, SheetOptions, ::testing::Values(kBinary, kOpenXml), engineName);

}  // namespace
}  // namespace quire
