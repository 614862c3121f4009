// A book with print areas and titles, named ranges, hyperlinks, protection, ignored errors and
// data validation, saved by us and read back by other programs: openpyxl, and LibreOffice
// through a conversion to .ods and back.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "api/enums.h"
#include "corpus.h"
#include "external_tools.h"
#include "released.h"
#include "xlsx/xml_book_impl.h"

namespace quire {
namespace {

using Book = XMLBookImplT<wchar_t, excelNormal_tag>;
using Sheet = XMLSheetImplT<wchar_t, excelNormal_tag>;
using BookPtr = test::Released<Book>;

// Builds the book of these checks and saves it at `path`.
void saveSettingsBook(const std::string& path) {
    // The first sheet gets 20 rows by 5 columns of numbers. A1 to A3 are then overwritten with
    // text for the three links.
    BookPtr book(new Book());
    ISheet* sheet = book->addSheet(L"My Sheet", nullptr);
    ISheet* second = book->addSheet(L"Second", nullptr);
    for (int row = 0; row < 20; ++row)
        for (int col = 0; col < 5; ++col) sheet->writeNum(row, col, row * 10 + col, nullptr);
    sheet->writeStr(0, 0, L"Perl", nullptr, 0);
    sheet->writeStr(1, 0, L"File", nullptr, 0);
    sheet->writeStr(2, 0, L"Inside", nullptr, 0);
    second->writeStr(1, 1, L"Here", nullptr, 0);

    // Arguments are rowFirst, rowLast, colFirst, colLast, so rows 1 to 19 and columns 1 to 4 give
    // B2:E20, as openpyxl reports it.
    sheet->setPrintArea(1, 19, 1, 4);
    sheet->setPrintRepeatRows(0, 1);
    sheet->setPrintRepeatCols(0, 1);
    second->setPrintArea(0, 2, 0, 2);
    sheet->setNamedRange(L"Sales", 0, 9, 6, 7, ScopeWorkbook);
    // Scope 0 makes the name local to the first sheet, which openpyxl shows as localSheetId 0.
    sheet->setNamedRange(L"Local", 2, 2, 2, 2, 0);
    sheet->addHyperlink(L"http://www.perl.org/", 0, 0, 0, 0);
    sheet->addHyperlink(L"file.xlsx#Sheet1!A1", 1, 1, 0, 0);
    sheet->addHyperlink(L"Second!B2", 2, 2, 0, 0);
    // With formatCells and sort allowed, openpyxl reports both as False.
    sheet->setProtectEx(true, L"password", ProtectFormatCells | ProtectSort);
    sheet->addIgnoredError(0, 0, 9, 0, IgnoreErrorNumberStoredAsText);
    sheet->addIgnoredError(0, 1, 0, 1, IgnoreErrorEvalError);
    sheet->addDataValidation(ValidationTypeList, ValidationOpBetween, 1, 1, 2, 2, L"\"Foo,Bar\"", nullptr, true, false,
                             true, true, L"Pick", L"One of two", L"No", L"Foo or Bar only", ValidationErrstyleStop);
    sheet->addDataValidation(ValidationTypeWhole, ValidationOpBetween, 1, 4, 3, 3, L"1", L"10", false, false, true,
                             true, nullptr, nullptr, nullptr, nullptr, ValidationErrstyleWarning);
    sheet->addDataValidationDouble(ValidationTypeDecimal, ValidationOpGreaterthan, 5, 5, 5, 5, 0.5, 0, false, true,
                                   false, true, nullptr, nullptr, nullptr, nullptr, ValidationErrstyleInformation);
    ASSERT_EQ(std::string(book->errorMessage()), "ok");
    // Each byte of the path becomes one wchar_t, which keeps ASCII paths unchanged.
    ASSERT_TRUE(book->save(std::wstring(path.begin(), path.end()).c_str(), false)) << book->errorMessage();
}

void skipUnlessPlainBuild() {
#ifdef QUIRE_SANITIZED_BUILD
    GTEST_SKIP() << "checked in the plain build; the sanitizers watch our own code";
#endif
}

// The script prints one line per fact it reads, and the whole output is compared at once, so any
// difference shows in context.
TEST(NamesAndLinksReadByOthers, Openpyxl) {
    skipUnlessPlainBuild();
    if (!test::havePythonModule("openpyxl")) GTEST_SKIP() << "openpyxl is not installed";
    const std::string dir = test::makeTempDir("quire-names-openpyxl");
    const std::string path = dir + "/settings.xlsx";
    saveSettingsBook(path);
    const std::string script =
        "import sys, zipfile, openpyxl\n"
        "from openpyxl.worksheet.errors import IgnoredErrors\n"
        "from openpyxl.xml.functions import fromstring\n"
        "from openpyxl.xml.constants import SHEET_MAIN_NS\n"
        "wb = openpyxl.load_workbook(sys.argv[1])\n"
        "for ws in wb:\n"
        "    print('area', ws.title, ws.print_area, ws.print_title_rows, ws.print_title_cols)\n"
        "for dn in wb.defined_names.definedName:\n"
        "    print('name', dn.name, dn.localSheetId, dn.attr_text)\n"
        "ws = wb['My Sheet']\n"
        "for row in ws.iter_rows(max_col=1, max_row=3):\n"
        "    for c in row:\n"
        "        print('link', c.coordinate, c.hyperlink.target, c.hyperlink.location)\n"
        "p = ws.protection\n"
        "print('protect', p.sheet, p.password, p.objects, p.formatCells, p.sort, p.insertRows, p.selectLockedCells)\n"
        "for v in ws.data_validations.dataValidation:\n"
        "    print('valid', v.sqref, v.type, v.operator, v.formula1, v.formula2, v.allow_blank, v.showDropDown,\n"
        "          v.showInputMessage, v.showErrorMessage, v.promptTitle, v.prompt, v.errorTitle, v.error, "
        "v.errorStyle)\n"
        "root = fromstring(zipfile.ZipFile(sys.argv[1]).read('xl/worksheets/sheet1.xml'))\n"
        "for e in IgnoredErrors.from_tree(root.find('{%s}ignoredErrors' % SHEET_MAIN_NS)).ignoredError:\n"
        "    print('ignored', e.sqref, e.numberStoredAsText, e.evalError)\n";
    test::writeFile(dir + "/read.py", script);
    std::string out;
    // stderr is merged into the output, so a Python traceback appears in the failure message.
    ASSERT_EQ(test::runCommand(test::systemPython() + " " + dir + "/read.py " + path + " 2>&1", &out), 0) << out;
    // openpyxl reads the titles as "$1:$2", says None for an operator left at its default
    // and True for protection attributes left at theirs (insertRows).
    EXPECT_EQ(out,
              "area My Sheet ['$B$2:$E$20'] $1:$2 $A:$B\n"
              "area Second ['$A$1:$C$3'] None None\n"
              "name Local 0 'My Sheet'!$C$3\n"
              "name Sales None 'My Sheet'!$G$1:$H$10\n"
              "link A1 http://www.perl.org/ None\n"
              "link A2 file.xlsx Sheet1!A1\n"
              "link A3 None Second!B2\n"
              "protect True 83AF True False False True True\n"
              "valid C2 list between \"Foo,Bar\" None True None True True Pick One of two No Foo or Bar only stop\n"
              "valid D2:D5 whole between 1 10 False None True True None None None None warning\n"
              "valid F6 decimal greaterThan 0.5 None False True True True None None None None information\n"
              "ignored A1:A10 True False\n"
              "ignored B1 False True\n");
}

// LibreOffice opens the file, writes it as .ods and back as .xlsx; the print area and the
// validations come back.
TEST(NamesAndLinksReadByOthers, LibreOfficeRoundTrip) {
    skipUnlessPlainBuild();
    if (!test::haveProgram("soffice")) GTEST_SKIP() << "LibreOffice is not installed";
    const std::string dir = test::makeTempDir("quire-names-lo");
    saveSettingsBook(dir + "/settings.xlsx");
    std::string output;
    // Setting HOME to the temp directory gives soffice a user profile there, not in the user's own
    // home. timeout stops a conversion that hangs after 300 seconds.
    const std::string home = "HOME=" + test::shellQuote(dir) + " timeout 300 soffice --headless --norestore ";
    const std::string steps[] = {
        "mkdir -p " + test::shellQuote(dir + "/ods") + " && " + home + "--convert-to ods --outdir " +
            test::shellQuote(dir + "/ods") + " " + test::shellQuote(dir + "/settings.xlsx"),
        "mkdir -p " + test::shellQuote(dir + "/back") + " && " + home + "--convert-to xlsx --outdir " +
            test::shellQuote(dir + "/back") + " " + test::shellQuote(dir + "/ods/settings.ods"),
    };
    // The steps run in order: the second converts the .ods written by the first.
    for (const std::string& step : steps) ASSERT_EQ(test::runCommand(step + " 2>&1", &output), 0) << output;

    BookPtr book(new Book());
    const std::string back = dir + "/back/settings.xlsx";
    ASSERT_TRUE(book->load(std::wstring(back.begin(), back.end()).c_str(), nullptr)) << book->errorMessage();
    auto* sheet = static_cast<Sheet*>(book->getSheet(0));
    ASSERT_NE(sheet, nullptr);
    int rf = -1, rl = -1, cf = -1, cl = -1;
    EXPECT_TRUE(sheet->printArea(&rf, &rl, &cf, &cl)) << book->errorMessage();
    EXPECT_EQ(std::vector<int>({rf, rl, cf, cl}), std::vector<int>({1, 19, 1, 4}));
    EXPECT_TRUE(book->getSheet(1)->printArea(&rf, &rl, &cf, &cl)) << book->errorMessage();
    EXPECT_EQ(std::vector<int>({rf, rl, cf, cl}), std::vector<int>({0, 2, 0, 2}));
    // The name is looked up with undefined scope, and only its last row is checked.
    EXPECT_TRUE(sheet->getNamedRange(L"Sales", &rf, &rl, &cf, &cl, ScopeUndefined, nullptr)) << book->errorMessage();
    EXPECT_EQ(rl, 9);

    const auto* rules = sheet->document().find_dataValidations();
    ASSERT_NE(rules, nullptr);
    std::set<std::wstring> found;
    for (std::size_t i = 0; i < rules->size_dataValidation(); ++i) {
        const auto& rule = rules->get_dataValidation(i);
        // LibreOffice writes a second bound of 0 where the operator takes one bound.
        const bool twoBounds = rule.get_type() != ValidationTypeList && rule.get_operator() == ValidationOpBetween;
        found.insert(rule.get_sqref() + L" " + std::to_wstring(rule.get_type()) + L" " + rule.get_formula1() +
                     (twoBounds ? L" " + rule.get_formula2() : L""));
    }
    // A set is used, so the order in which the rules come back does not matter.
    EXPECT_EQ(found, (std::set<std::wstring>{L"C2 3 \"Foo,Bar\"", L"D2:D5 1 1 10", L"F6 2 0.5"}));
}

}  // namespace
}  // namespace quire
