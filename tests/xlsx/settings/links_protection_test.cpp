// Hyperlinks, protection, ignored errors and data validation of Open XML sheets: the elements
// and relationships they write, their messages, and a save and load through our own reader.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "api/enums.h"
#include "released.h"
#include "common/text_codec.h"
#include "xlsx/relationships.h"
#include "xlsx/xml_book_impl.h"

namespace quire {
namespace {

using Book = XMLBookImplT<wchar_t, excelNormal_tag>;
using Sheet = XMLSheetImplT<wchar_t, excelNormal_tag>;
using BookPtr = test::Released<Book>;

// Path of the relationships part of the first sheet. The tests expect findPart to return null for
// it after only failed adds, and again once the last link that used it is deleted.
const char* const kSheetRels = "/xl/worksheets/_rels/sheet1.xml.rels";

// Each test gets a fresh book holding one sheet named Sheet1. Members initialize in declaration
// order, so book exists before addSheet is called on it. sheet points into book and must not be
// used after book is gone.
struct Fixture : ::testing::Test {
    BookPtr book{new Book()};
    // The cast to the implementation type lets the tests reach document(), the sheet's XML model,
    // and check the elements written directly.
    Sheet* sheet = static_cast<Sheet*>(book->addSheet(L"Sheet1", nullptr));
    // Holds the result of the book's last call. Tests compare it with "ok" after calls that should
    // succeed.
    std::string message() const { return book->errorMessage(); }
    auto& worksheet() { return sheet->document(); }
    // Each relationship of the sheet as "Id Target TargetMode".
    std::vector<std::wstring> relationships() const {
        std::vector<std::wstring> out;
        // rels is null when the sheet has no relationships part or the part has another type. The
        // loop then does not run and the result is empty.
        const auto* rels = dynamic_cast<Relationships*>(book->findPart(kSheetRels));
        for (std::size_t i = 0; rels && i < rels->count(); ++i) {
            const auto& rel = rels->document().get_Relationship(i);
            out.push_back(rel.get_Id() + L" " + rel.get_Target() +
                          (rel.isset_TargetMode() && rel.get_TargetMode() == relationships::ST_TargetMode_External
                               ? L" External"
                               : L""));
        }
        return out;
    }
    // Saves to memory and loads the bytes into a second book. It uses EXPECT rather than ASSERT
    // because gtest's fatal assertions need a void function. On failure the test goes on with a
    // book that did not load.
    BookPtr reloaded() {
        const char* data = nullptr;
        unsigned size = 0;
        EXPECT_TRUE(book->saveRaw(&data, &size)) << message();
        BookPtr again(new Book());
        EXPECT_TRUE(again->loadRaw(data, size, -1, -1, -1)) << again->errorMessage();
        return again;
    }
};

using Hyperlinks = Fixture;
using Protection = Fixture;
using IgnoredErrors = Fixture;
using DataValidations = Fixture;

// Each text is split into an external target, kept in a relationship, and a location attribute.
// "file.xlsx#Sheet1!A1" gives file.xlsx and Sheet1!A1, "#Sheet1!B2" and "Sheet2!A1:A5" give a
// location only, and "#" in an http URL stays in the target.
TEST_F(Hyperlinks, TextSplitsIntoTargetAndLocation) {
    const struct {
        const wchar_t* text;
        const wchar_t* ref;
        const wchar_t* target;  // "" for none
        const wchar_t* location;
    } cases[] = {
        {L"http://www.perl.org/", L"A1", L"http://www.perl.org/", L""},
        {L"https://example.com/page#part", L"A2", L"https://example.com/page#part", L""},
        {L"file.xlsx#Sheet1!A1", L"A3", L"file.xlsx", L"Sheet1!A1"},
        {L"Sheet2!A1:A5", L"A4", L"", L"Sheet2!A1:A5"},
        {L"'Data Sheet'!D5", L"A5", L"", L"'Data Sheet'!D5"},
        {L"#Sheet1!B2", L"A6", L"", L"Sheet1!B2"},
        {L"subdir\\blank.xlsx", L"A7:B8", L"subdir\\blank.xlsx", L""},
    };
    int row = 0;
    for (const auto& c : cases) {
        // Only the seventh case, at row 6, spans rows 6 to 7 and columns 0 to 1, giving the ref
        // A7:B8. Every other case covers one cell in column A of its own row.
        const int last = row == 6 ? 7 : row;
        sheet->addHyperlink(c.text, row, last, 0, row == 6 ? 1 : 0);
        ASSERT_EQ(message(), "ok");
        // Links are appended in call order, so the element at index row is the one just added.
        const auto& link = worksheet().get_hyperlinks().get_hyperlink(static_cast<std::size_t>(row));
        EXPECT_EQ(link.get_ref(), c.ref);
        EXPECT_EQ(link.get_location(), c.location);
        const auto* rels = dynamic_cast<Relationships*>(book->findPart(kSheetRels));
        ASSERT_NE(rels, nullptr);
        // target takes the id as UTF-8. For links with only a location, the case expects an empty
        // target.
        EXPECT_EQ(fromUtf8(rels->target(toUtf8(link.get_id()))), c.target) << c.text;
        ++row;
    }
    // Only the four links with a target take a relationship, so the ids run rId1 to rId4 without
    // gaps, even though internal links sit between them.
    EXPECT_EQ(relationships(),
              (std::vector<std::wstring>{L"rId1 http://www.perl.org/ External",
                                         L"rId2 https://example.com/page#part External", L"rId3 file.xlsx External",
                                         L"rId4 subdir\\blank.xlsx External"}));
    // Read back as given, "#" and all.
    int rf = -1, rl = -1, cf = -1, cl = -1;
    EXPECT_EQ(std::wstring(sheet->hyperlink(2, &rf, &rl, &cf, &cl)), L"file.xlsx#Sheet1!A1");
    // The leading "#" of "#Sheet1!B2" does not come back, because only the location was stored and
    // nothing is there to join it to.
    EXPECT_EQ(std::wstring(sheet->hyperlink(5, &rf, &rl, &cf, &cl)), L"Sheet1!B2");
    EXPECT_EQ(std::wstring(sheet->hyperlink(6, &rf, &rl, &cf, &cl)), L"subdir\\blank.xlsx");
    // The out parameters hold the range from the last call, index 6: rows 6 to 7 and columns 0 to
    // 1.
    EXPECT_EQ(std::vector<int>({rf, rl, cf, cl}), std::vector<int>({6, 7, 0, 1}));
    EXPECT_EQ(sheet->hyperlinkSize(), 7);
}

// Each bad call sets its message and adds nothing. No relationships part is created by the failed
// adds.
TEST_F(Hyperlinks, BadArgumentsAndIndexes) {
    sheet->addHyperlink(nullptr, 0, 0, 0, 0);
    EXPECT_EQ(message(), "hyperlink can't be 0");
    sheet->addHyperlink(L"http://x.org/", 2, 1, 0, 0);
    EXPECT_EQ(message(), "rowLast must be greater than or equal to rowFirst");
    // Column 16384 is one past the last column, 16383.
    sheet->addHyperlink(L"http://x.org/", 0, 0, 0, 16384);
    EXPECT_EQ(message(), "col must be in range 0-16383");
    EXPECT_EQ(sheet->hyperlinkSize(), 0);
    // Out-of-range indexes return null, and null out parameters are accepted here.
    EXPECT_EQ(sheet->hyperlink(0, nullptr, nullptr, nullptr, nullptr), nullptr);
    EXPECT_EQ(message(), "index is out of range");
    EXPECT_FALSE(sheet->delHyperlink(-1));
    EXPECT_EQ(message(), "index is out of range");
    EXPECT_EQ(book->findPart(kSheetRels), nullptr);
}

// A relationship is removed only when no remaining link refers to its id. The part itself is
// removed once it is empty.
TEST_F(Hyperlinks, DeletingDropsTheRelationshipNothingElseUses) {
    sheet->addHyperlink(L"http://one.org/", 0, 0, 0, 0);
    sheet->addHyperlink(L"http://two.org/", 1, 1, 0, 0);
    sheet->addHyperlink(L"Sheet1!C3", 2, 2, 0, 0);
    // A loaded file may point two links at one relationship.
    worksheet().get_hyperlinks().get_hyperlink(2).set_id(L"rId2");
    // This deletes the second link, but rId2 stays because the former third link, now index 1,
    // still uses it.
    EXPECT_TRUE(sheet->delHyperlink(1));
    EXPECT_EQ(relationships(),
              (std::vector<std::wstring>{L"rId1 http://one.org/ External", L"rId2 http://two.org/ External"}));
    // The shared target and the link's own location are joined with "#".
    EXPECT_EQ(std::wstring(sheet->hyperlink(1, nullptr, nullptr, nullptr, nullptr)), L"http://two.org/#Sheet1!C3");
    // With its last user gone, rId2 is removed. The next delete then removes rId1, and with no
    // links left the hyperlinks element goes as well.
    EXPECT_TRUE(sheet->delHyperlink(1));
    EXPECT_TRUE(sheet->delHyperlink(0));
    EXPECT_EQ(sheet->hyperlinkSize(), 0);
    EXPECT_EQ(worksheet().find_hyperlinks(), nullptr);
    EXPECT_EQ(book->findPart(kSheetRels), nullptr);  // the empty relationships part goes too
}

TEST_F(Hyperlinks, SurviveSaveAndLoad) {
    sheet->addHyperlink(L"http://www.perl.org/", 0, 0, 0, 0);
    // A relative path starting with "..\\" together with a location, spanning rows 2 to 3 and
    // columns 1 to 2. It checks that both the split and the range survive the reload.
    sheet->addHyperlink(L"..\\foo.xlsx#Sheet1!A1", 2, 3, 1, 2);
    sheet->addHyperlink(L"Sheet1!J1", 4, 4, 4, 4);
    BookPtr again = reloaded();
    ISheet* loaded = again->getSheet(0);
    ASSERT_EQ(loaded->hyperlinkSize(), 3);
    int rf = -1, rl = -1, cf = -1, cl = -1;
    EXPECT_EQ(std::wstring(loaded->hyperlink(1, &rf, &rl, &cf, &cl)), L"..\\foo.xlsx#Sheet1!A1");
    EXPECT_EQ(std::vector<int>({rf, rl, cf, cl}), std::vector<int>({2, 3, 1, 2}));
    EXPECT_EQ(std::wstring(loaded->hyperlink(2, nullptr, nullptr, nullptr, nullptr)), L"Sheet1!J1");
    loaded->addHyperlink(L"http://www.cpan.org/", 5, 5, 0, 0);  // numbered after the loaded ones
    // The new link lands at index 3, after the three loaded ones, and reads back unchanged.
    EXPECT_EQ(std::wstring(loaded->hyperlink(3, nullptr, nullptr, nullptr, nullptr)), L"http://www.cpan.org/");
}

// Which attributes each allowed action leaves: set bits allow, clear bits forbid.
TEST_F(Protection, EnhancedBitsMapOntoTheAttributes) {
    // allowed is a bit mask of Protect flags. attributes lists, in schema order, each attribute
    // written: the bare name for true, name=0 for false.
    const struct {
        int allowed;
        const char* attributes;
    } cases[] = {
        {ProtectDefault, "sheet objects scenarios"},
        {ProtectAll, "sheet objects scenarios selectLockedCells selectUnlockedCells"},
        {ProtectObjects | ProtectScenarios, "sheet selectLockedCells selectUnlockedCells"},
        {ProtectFormatCells | ProtectSelLockedCells | ProtectSelUnlockedCells, "sheet objects scenarios formatCells=0"},
        {32767 & ~(ProtectSelLockedCells | ProtectSelUnlockedCells),
         "sheet formatCells=0 formatColumns=0 formatRows=0 insertColumns=0 insertRows=0 insertHyperlinks=0 "
         "deleteColumns=0 deleteRows=0 selectLockedCells sort=0 autoFilter=0 pivotTables=0 selectUnlockedCells"},
    };
    for (const auto& c : cases) {
        // Unprotecting first removes the element, so attributes from the previous case cannot
        // carry over into this one.
        sheet->setProtectEx(false, nullptr, ProtectDefault);
        sheet->setProtectEx(true, nullptr, c.allowed);
        EXPECT_EQ(message(), "ok");
        const auto& p = worksheet().get_sheetProtection();
        std::string written;
        // Unset attributes are skipped. For example, ProtectFormatCells with both selection bits
        // gives "sheet objects scenarios formatCells=0".
        auto note = [&](const char* name, bool set, bool value) {
            if (!set) return;
            written += written.empty() ? "" : " ";
            written += name;
            if (!value) written += "=0";
        };
        note("sheet", p.isset_sheet(), p.get_sheet());
        note("objects", p.isset_objects(), p.get_objects());
        note("scenarios", p.isset_scenarios(), p.get_scenarios());
        note("formatCells", p.isset_formatCells(), p.get_formatCells());
        note("formatColumns", p.isset_formatColumns(), p.get_formatColumns());
        note("formatRows", p.isset_formatRows(), p.get_formatRows());
        note("insertColumns", p.isset_insertColumns(), p.get_insertColumns());
        note("insertRows", p.isset_insertRows(), p.get_insertRows());
        note("insertHyperlinks", p.isset_insertHyperlinks(), p.get_insertHyperlinks());
        note("deleteColumns", p.isset_deleteColumns(), p.get_deleteColumns());
        note("deleteRows", p.isset_deleteRows(), p.get_deleteRows());
        note("selectLockedCells", p.isset_selectLockedCells(), p.get_selectLockedCells());
        note("sort", p.isset_sort(), p.get_sort());
        note("autoFilter", p.isset_autoFilter(), p.get_autoFilter());
        note("pivotTables", p.isset_pivotTables(), p.get_pivotTables());
        note("selectUnlockedCells", p.isset_selectUnlockedCells(), p.get_selectUnlockedCells());
        // On failure the mask is printed, showing which case failed.
        EXPECT_EQ(written, c.attributes) << c.allowed;
    }
}

TEST_F(Protection, PasswordVerifierAndUnprotecting) {
    // A new sheet is not protected.
    EXPECT_FALSE(sheet->protect());
    sheet->setProtectEx(true, L"password", ProtectDefault);
    EXPECT_TRUE(sheet->protect());
    // The password is stored as a verifier, compared by its hex form, not as the text.
    EXPECT_EQ(worksheet().get_sheetProtection().get_password().to_hex(), "83AF");
    BookPtr again = reloaded();
    // Protection is still on after a save and load through our reader.
    EXPECT_TRUE(again->getSheet(0)->protect());
    // Protecting again without a password removes the password attribute but keeps protection.
    sheet->setProtectEx(true, nullptr, ProtectDefault);
    EXPECT_FALSE(worksheet().get_sheetProtection().isset_password());
    // Unprotecting removes the whole element, even when a password is passed.
    sheet->setProtectEx(false, L"password", ProtectDefault);
    EXPECT_FALSE(sheet->protect());
    EXPECT_EQ(worksheet().find_sheetProtection(), nullptr);
}

// Arguments here are rowFirst, colFirst, rowLast, colLast, then a mask of kinds; addHyperlink
// takes both rows first. Ranges with the same kinds join one element's sqref, and a range already
// covered by those kinds is refused.
TEST_F(IgnoredErrors, SameKindsGrowOneElementAndTwiceFails) {
    EXPECT_TRUE(sheet->addIgnoredError(0, 0, 9, 0, IgnoreErrorNumberStoredAsText));
    EXPECT_FALSE(sheet->addIgnoredError(0, 0, 9, 0, IgnoreErrorNumberStoredAsText));
    EXPECT_EQ(message(), "ignored error already exists");
    // Rows 2 to 3 of column A lie inside A1:A10, which already has this kind, so the call fails
    // even though the range differs.
    EXPECT_FALSE(sheet->addIgnoredError(2, 0, 3, 0, IgnoreErrorNumberStoredAsText));  // already covered
    // C1 with the same kind is added to the first element's sqref, joined by a space, instead of
    // starting a new element.
    EXPECT_TRUE(sheet->addIgnoredError(0, 2, 0, 2, IgnoreErrorNumberStoredAsText));
    // A different mask makes a second element, with one attribute set for each bit.
    EXPECT_TRUE(sheet->addIgnoredError(1, 0, 1, 0, IgnoreErrorEvalError | IgnoreErrorInconsistFormula));
    // Here rowFirst is 1 and rowLast is 0.
    EXPECT_FALSE(sheet->addIgnoredError(1, 0, 0, 0, IgnoreErrorEvalError));
    EXPECT_EQ(message(), "rowLast must be greater than or equal to rowFirst");
    const auto& errors = worksheet().get_ignoredErrors();
    ASSERT_EQ(errors.size_ignoredError(), 2u);
    EXPECT_EQ(errors.get_ignoredError(0).get_sqref(), L"A1:A10 C1");
    EXPECT_TRUE(errors.get_ignoredError(0).get_numberStoredAsText());
    EXPECT_EQ(errors.get_ignoredError(1).get_sqref(), L"A2");
    // IgnoreErrorInconsistFormula is written as the formula attribute.
    EXPECT_TRUE(errors.get_ignoredError(1).get_evalError() && errors.get_ignoredError(1).get_formula());
    EXPECT_FALSE(errors.get_ignoredError(1).get_numberStoredAsText());
    BookPtr again = reloaded();
    // After a reload, the duplicate check also finds C1 among the loaded elements.
    EXPECT_FALSE(again->getSheet(0)->addIgnoredError(0, 2, 0, 2, IgnoreErrorNumberStoredAsText));
    EXPECT_EQ(std::string(again->errorMessage()), "ignored error already exists");
}

TEST_F(DataValidations, RulesAsWritten) {
    // Arguments are type, operator, rowFirst, rowLast, colFirst, colLast, two values, four flags,
    // four texts and the error style. Here rows 1 to 1 and columns 2 to 2 give C2.
    sheet->addDataValidation(ValidationTypeList, ValidationOpBetween, 1, 1, 2, 2, L"\"Foo,Bar,Baz\"", nullptr, true,
                             false, true, true, nullptr, nullptr, nullptr, nullptr, ValidationErrstyleStop);
    // Rows 0 to 4 and columns 0 to 1 give A1:B5. The second flag being true writes showDropDown.
    // Passing false for allowBlank leaves that attribute out.
    sheet->addDataValidation(ValidationTypeWhole, ValidationOpNotbetween, 0, 4, 0, 1, L"1", L"10", false, true, false,
                             true, L"Title", L"Enter 1 to 10", L"Oops", L"Not 1 to 10", ValidationErrstyleWarning);
    sheet->addDataValidationDouble(ValidationTypeDecimal, ValidationOpGreaterthan, 0, 0, 3, 3, 0.1, 5, false, false,
                                   false, false, nullptr, nullptr, nullptr, nullptr, ValidationErrstyleInformation);
    // The bounds are kept in the order given even though 1e20 is larger than -2.5. The error style
    // 9 is expected to come out as stop.
    sheet->addDataValidationDouble(ValidationTypeDecimal, ValidationOpBetween, 0, 0, 4, 4, 1e20, -2.5, false, false,
                                   false, false, nullptr, nullptr, nullptr, nullptr, 9);
    EXPECT_EQ(message(), "ok");
    const auto& rules = worksheet().get_dataValidations();
    ASSERT_EQ(rules.size_dataValidation(), 4u);
    // The count attribute matches the number of rules.
    EXPECT_EQ(rules.get_count(), 4u);
    const auto& list = rules.get_dataValidation(0);
    EXPECT_EQ(list.get_sqref(), L"C2");
    EXPECT_EQ(list.get_type(), ValidationTypeList);
    EXPECT_EQ(list.get_formula1(), L"\"Foo,Bar,Baz\"");
    EXPECT_FALSE(list.isset_formula2());
    EXPECT_TRUE(list.get_allowBlank() && list.get_showInputMessage() && list.get_showErrorMessage());
    EXPECT_FALSE(list.isset_showDropDown());  // the in-cell list is shown
    EXPECT_FALSE(list.isset_prompt());
    const auto& whole = rules.get_dataValidation(1);
    EXPECT_EQ(whole.get_sqref(), L"A1:B5");
    EXPECT_EQ(whole.get_operator(), ValidationOpNotbetween);
    EXPECT_EQ(whole.get_formula2(), L"10");
    EXPECT_TRUE(whole.get_showDropDown());
    EXPECT_FALSE(whole.isset_allowBlank());
    EXPECT_EQ(
        whole.get_promptTitle() + L"|" + whole.get_prompt() + L"|" + whole.get_errorTitle() + L"|" + whole.get_error(),
        L"Title|Enter 1 to 10|Oops|Not 1 to 10");
    EXPECT_EQ(whole.get_errorStyle(), ValidationErrstyleWarning);
    EXPECT_EQ(rules.get_dataValidation(2).get_formula1(), L"0.1");
    EXPECT_FALSE(rules.get_dataValidation(2).isset_formula2());  // greaterThan has one bound
    EXPECT_EQ(rules.get_dataValidation(2).get_errorStyle(), ValidationErrstyleInformation);
    // The doubles are written as text: 1e20 as "1E+20" and -2.5 unchanged.
    EXPECT_EQ(rules.get_dataValidation(3).get_formula1(), L"1E+20");
    EXPECT_EQ(rules.get_dataValidation(3).get_formula2(), L"-2.5");
    EXPECT_EQ(rules.get_dataValidation(3).get_errorStyle(), ValidationErrstyleStop);

    BookPtr again = reloaded();
    auto* loaded = static_cast<Sheet*>(again->getSheet(0));
    ASSERT_NE(loaded->document().find_dataValidations(), nullptr);
    EXPECT_EQ(loaded->document().find_dataValidations()->size_dataValidation(), 4u);
    // Removing works on rules that came from a loaded file, and it removes the element itself, not
    // just its children.
    loaded->removeDataValidations();
    EXPECT_EQ(std::string(again->errorMessage()), "ok");
    EXPECT_EQ(loaded->document().find_dataValidations(), nullptr);
}

TEST_F(DataValidations, FailuresLeaveNothing) {
    // With no rules present, the call fails and sets this message.
    sheet->removeDataValidations();
    EXPECT_EQ(message(), "data validations are not found");
    const struct {
        int type, op, rowLast;
        const char* message;
    } cases[] = {
        {8, ValidationOpBetween, 0, "validation type is out of range"},
        {-1, ValidationOpBetween, 0, "validation type is out of range"},
        {ValidationTypeWhole, 8, 0, "validation operator is out of range"},
        {ValidationTypeWhole, ValidationOpEqual, 1048576, "row must be in range 0-1048575"},
    };
    for (const auto& c : cases) {
        sheet->addDataValidation(c.type, c.op, 0, c.rowLast, 0, 0, L"1", nullptr, true, false, true, true, nullptr,
                                 nullptr, nullptr, nullptr, 0);
        EXPECT_EQ(message(), c.message);
    }
    // None of the failed adds left an empty dataValidations element behind.
    EXPECT_EQ(worksheet().find_dataValidations(), nullptr);
}

}  // namespace
}  // namespace quire
