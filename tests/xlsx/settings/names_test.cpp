// Print areas, print titles and named ranges of Open XML sheets as the workbook's definedName
// elements: their texts, their order, their scopes, what a loaded file had that they do not
// model, and a save and load through our own reader.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "api/enums.h"
#include "released.h"
#include "xlsx/xml_book_impl.h"

namespace quire {
namespace {

using Book = XMLBookImplT<wchar_t, excelNormal_tag>;
using BookPtr = test::Released<Book>;

// Each definedName as "name[@localSheetId]=text".
std::vector<std::wstring> definedNames(Book& book) {
    // Walks the definedNames element in stored order; when the element is absent the list is
    // empty. Example: a print area on the first sheet gives "_xlnm.Print_Area@0=Sheet1!$A$1".
    std::vector<std::wstring> out;
    const auto* names = book.document().find_definedNames();
    for (std::size_t i = 0; names && i < names->size_definedName(); ++i) {
        const auto& name = names->get_definedName(i);
        std::wstring text = name.get_name();
        if (name.isset_localSheetId()) text += L"@" + std::to_wstring(name.get_localSheetId());
        out.push_back(text + L"=" + name.get_value());
    }
    return out;
}

void addDefinedName(Book& book, const wchar_t* name, const wchar_t* text, int scope = -1) {
    // Appends straight to the workbook's definedNames, bypassing the sheet setters, as a loaded
    // file's names would arrive; a negative scope leaves out localSheetId, making the name
    // workbook-wide.
    auto& added = book.document().get_definedNames().append_definedName();
    added.set_name(name);
    added.set_value(text);
    if (scope >= 0) added.set_localSheetId(static_cast<std::uint32_t>(scope));
}

// The book saved into memory and loaded into a new one.
BookPtr reloaded(Book& book) {
    // Failures are reported but do not stop the test, so a failed save or load shows up in the
    // comparisons that follow.
    const char* data = nullptr;
    unsigned size = 0;
    EXPECT_TRUE(book.saveRaw(&data, &size)) << book.errorMessage();
    BookPtr again(new Book());
    EXPECT_TRUE(again->loadRaw(data, size, -1, -1, -1)) << again->errorMessage();
    return again;
}

TEST(DefinedNameTexts, AsTheApplicationWritesThem) {
    const struct {
        const wchar_t* sheetName;
        void (*set)(ISheet*);
        const wchar_t* expected;
    } cases[] = {
        {L"Sheet1", [](ISheet* s) { s->setPrintArea(0, 0, 0, 0); }, L"_xlnm.Print_Area@0=Sheet1!$A$1"},
        {L"Sheet1", [](ISheet* s) { s->setPrintArea(0, 0, 0, 6); }, L"_xlnm.Print_Area@0=Sheet1!$A$1:$G$1"},
        {L"Sheet1", [](ISheet* s) { s->setPrintArea(0, 0, 0, 16383); }, L"_xlnm.Print_Area@0=Sheet1!$1:$1"},
        {L"Sheet1", [](ISheet* s) { s->setPrintArea(0, 1048575, 1, 2); }, L"_xlnm.Print_Area@0=Sheet1!$B:$C"},
        {L"My Sheet", [](ISheet* s) { s->setPrintArea(0, 1, 0, 1); }, L"_xlnm.Print_Area@0='My Sheet'!$A$1:$B$2"},
        {L"Sheet'1", [](ISheet* s) { s->setPrintRepeatRows(0, 1); }, L"_xlnm.Print_Titles@0='Sheet''1'!$1:$2"},
        {L"Sheet-1", [](ISheet* s) { s->setPrintRepeatRows(0, 1); }, L"_xlnm.Print_Titles@0='Sheet-1'!$1:$2"},
        {L"Sheet_1", [](ISheet* s) { s->setPrintRepeatRows(0, 1); }, L"_xlnm.Print_Titles@0=Sheet_1!$1:$2"},
        {L"A1", [](ISheet* s) { s->setPrintRepeatCols(0, 1); }, L"_xlnm.Print_Titles@0='A1'!$A:$B"},
        {L"Sheet1",
         [](ISheet* s) {
             // Repeat rows and columns together make a single Print_Titles whose text lists the
             // columns first, joined by a comma.
             s->setPrintRepeatRows(0, 0);
             s->setPrintRepeatCols(0, 0);
         },
         L"_xlnm.Print_Titles@0=Sheet1!$A:$A,Sheet1!$1:$1"},
        {L"sheet One", [](ISheet* s) { s->setNamedRange(L"Sales", 0, 9, 6, 7, ScopeWorkbook); },
         L"Sales='sheet One'!$G$1:$H$10"},
        {L"Sheet1", [](ISheet* s) { s->setNamedRange(L"Here", 2, 2, 2, 2, 0); }, L"Here@0=Sheet1!$C$3"},
    };
    for (const auto& c : cases) {
        // A new book for each case, so exactly one defined name can exist.
        BookPtr book(new Book());
        ISheet* sheet = book->addSheet(c.sheetName, nullptr);
        c.set(sheet);
        EXPECT_EQ(book->errorMessage(), std::string("ok"));
        // Examples from the table: a sheet name with a space, quote or hyphen, or one that reads
        // as a cell reference, is quoted, and an inner quote is doubled; a whole row reads
        // "$1:$1".
        EXPECT_EQ(definedNames(*book), std::vector<std::wstring>{c.expected});
    }
}

// The application keeps its names sorted by name, built-in ones by the text after "_xlnm.",
// names of one text by the name of their sheet.
TEST(DefinedNameTexts, KeptInTheApplicationsOrder) {
    BookPtr book(new Book());
    ISheet* sheet = book->addSheet(L"Sheet1", nullptr);
    ISheet* list = book->addSheet(L"List", nullptr);
    const wchar_t* names[] = {L"étude", L"b",       L"eésumé", L"afoo.bar", L"\\__",
                              L"a3f6",  L"Query_3", L"Query_", L"query"};
    for (const wchar_t* name : names) ASSERT_TRUE(sheet->setNamedRange(name, 0, 0, 0, 0, ScopeWorkbook));
    sheet->setPrintArea(0, 0, 0, 0);
    list->setPrintArea(0, 0, 0, 0);
    std::vector<std::wstring> order;
    // Only the name and scope part before "=" matters for the order.
    for (const std::wstring& text : definedNames(*book)) order.push_back(text.substr(0, text.find(L'=')));
    // Letters compare ignoring case and accents ("eésumé" before "étude", "query" before
    // "Query_"); the two print areas sort by sheet name, so List's localSheetId 1 comes before
    // Sheet1's 0.
    EXPECT_EQ(order, (std::vector<std::wstring>{L"\\__", L"a3f6", L"afoo.bar", L"b", L"eésumé", L"étude",
                                                L"_xlnm.Print_Area@1", L"_xlnm.Print_Area@0", L"query", L"Query_",
                                                L"Query_3"}));
}

// A loaded file's names that are no rectangle are kept as they were and left out of the list.
TEST(DefinedNameTexts, OtherDefinitionsAreKeptAndSkipped) {
    BookPtr book(new Book());
    ISheet* sheet = book->addSheet(L"Data", nullptr);
    book->addSheet(L"Other", nullptr);
    // Constants, formulas, external references, #REF! targets, two-area texts and a name on the
    // other sheet.
    const std::vector<std::wstring> kept = {
        L"Constant=1",      L"Formula=SUM(Data!$A$1:$A$3)*2", L"External=[1]Data!$A$1",
        L"Gone=Data!#REF!", L"Two=Data!$A$1,Data!$C$3",       L"Elsewhere=Other!$B$2"};
    for (const std::wstring& text : kept) {
        const std::size_t eq = text.find(L'=');
        addDefinedName(*book, text.substr(0, eq).c_str(), text.substr(eq + 1).c_str());
    }
    sheet->setNamedRange(L"Plain", 0, 1, 0, 1, ScopeWorkbook);
    // Only "Plain" is a rectangle on Data; the warning tells that the other names were passed
    // over.
    EXPECT_EQ(sheet->namedRangeSize(), 1);
    EXPECT_EQ(book->errorMessage(), std::string("warning: some parts were skipped"));
    EXPECT_EQ(std::wstring(sheet->namedRange(0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr)), L"Plain");
    EXPECT_EQ(book->errorMessage(), std::string("warning: some parts were skipped"));
    // "Elsewhere" is Other's one rectangle, and nothing there is skipped, so the message is "ok".
    EXPECT_EQ(book->getSheet(1)->namedRangeSize(), 1);
    EXPECT_EQ(book->errorMessage(), std::string("ok"));
    // A name whose text is a formula cannot be read back as a range.
    EXPECT_FALSE(sheet->getNamedRange(L"Formula", nullptr, nullptr, nullptr, nullptr, ScopeUndefined, nullptr));
    EXPECT_EQ(book->errorMessage(), std::string("named range not found"));

    BookPtr again = reloaded(*book);
    std::vector<std::wstring> afterLoad = definedNames(*again);
    // Each kept text must reappear unchanged after the reload, wherever it ends up in the list.
    for (const std::wstring& text : kept)
        EXPECT_NE(std::find(afterLoad.begin(), afterLoad.end(), text), afterLoad.end())
            << std::string(text.begin(), text.end());
}

TEST(DefinedNameTexts, RenamingASheetRenamesItsReferences) {
    BookPtr book(new Book());
    ISheet* sheet = book->addSheet(L"Data", nullptr);
    // Only a whole "Data!" reference changes: the one inside the string literal and "Datas!A1"
    // stay as they are.
    addDefinedName(*book, L"Formula", L"SUM(Data!$A$1:$A$3)+LEN(\"Data!x\")+Datas!A1");
    sheet->setPrintArea(0, 1, 0, 1);
    sheet->setName(L"New Data");
    // The new name holds a space, so both texts quote it.
    EXPECT_EQ(definedNames(*book),
              (std::vector<std::wstring>{L"Formula=SUM('New Data'!$A$1:$A$3)+LEN(\"Data!x\")+Datas!A1",
                                         L"_xlnm.Print_Area@0='New Data'!$A$1:$B$2"}));
}

TEST(DefinedNameTexts, SurviveSaveAndLoad) {
    BookPtr book(new Book());
    ISheet* sheet = book->addSheet(L"My Sheet", nullptr);
    book->addSheet(L"Second", nullptr)->setPrintRepeatCols(1, 2);
    sheet->setPrintArea(2, 20, 1, 5);
    sheet->setPrintRepeatRows(0, 1);
    sheet->setPrintRepeatCols(0, 0);
    sheet->setNamedRange(L"Sales", 0, 9, 6, 7, ScopeWorkbook);
    // Scope 1 is the second sheet, so the name is written with localSheetId 1 though it is set
    // through the first sheet.
    sheet->setNamedRange(L"Local", 3, 3, 3, 3, 1);
    const std::vector<std::wstring> before = definedNames(*book);

    BookPtr again = reloaded(*book);
    // Same texts in the same order after the reload.
    EXPECT_EQ(definedNames(*again), before);
    ISheet* loaded = again->getSheet(0);
    int rf = -1, rl = -1, cf = -1, cl = -1;
    EXPECT_TRUE(loaded->printArea(&rf, &rl, &cf, &cl));
    EXPECT_EQ(std::vector<int>({rf, rl, cf, cl}), std::vector<int>({2, 20, 1, 5}));
    EXPECT_TRUE(loaded->printRepeatRows(&rf, &rl));
    EXPECT_EQ(rl, 1);
    EXPECT_TRUE(loaded->printRepeatCols(&cf, &cl));
    EXPECT_EQ(cl, 0);
    // Found through scope 1 from the first sheet, as it was set.
    EXPECT_TRUE(loaded->getNamedRange(L"Local", &rf, &rl, &cf, &cl, 1, nullptr));
    EXPECT_EQ(rf, 3);
    EXPECT_TRUE(again->getSheet(1)->printRepeatCols(&cf, &cl));
    EXPECT_EQ(cl, 2);
}

TEST(DefinedNameTexts, StrictBooksToo) {
    // Strict books use the same setters and getters.
    test::Released<XMLBookImplT<wchar_t, excelStrict_tag>> book(new XMLBookImplT<wchar_t, excelStrict_tag>());
    ISheet* sheet = book->addSheet(L"Sheet1", nullptr);
    sheet->setPrintArea(0, 1, 0, 1);
    sheet->setNamedRange(L"Name", 1, 1, 1, 1, ScopeWorkbook);
    int rf = -1;
    // Null out-pointers are accepted for bounds the caller does not want.
    EXPECT_TRUE(sheet->printArea(&rf, nullptr, nullptr, nullptr));
    EXPECT_TRUE(sheet->getNamedRange(L"Name", &rf, nullptr, nullptr, nullptr, ScopeWorkbook, nullptr));
    EXPECT_EQ(rf, 1);
    // The print area's built-in name counts here alongside "Name".
    EXPECT_EQ(sheet->namedRangeSize(), 2);
}

}  // namespace
}  // namespace quire
