// Tables of Open XML sheets as the sheet lists them: name, range and header and totals rows, in
// both flavours, and the messages when the package does not lead to the table.
#include <gtest/gtest.h>

#include <string>

#include "api/book_factory.h"
#include "released.h"
#include "zip_entries.h"

namespace quire::test {
namespace {

// Namespaces of the transitional flavour; the strict pair below takes their place when
// TablePackage::strict is set.
const char* const kMain = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
const char* const kRel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
const char* const kStrictMain = "http://purl.oclc.org/ooxml/spreadsheetml/main";
const char* const kStrictRel = "http://purl.oclc.org/ooxml/officeDocument/relationships";

// Replaces each occurrence of from; the search resumes past the inserted text, so a replacement
// that contains from is not scanned again. Example: replacing MAIN with x in "MAIN MAIN" gives "x
// x".
std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// What a package is made of; each test changes one thing.
struct TablePackage {
    // Three parts in the sheet, matched by id to the three relationships below.
    std::string tableParts =
        R"(<tableParts count="3"><tablePart r:id="rId1"/><tablePart r:id="rId2"/><tablePart r:id="rId3"/></tableParts>)";
    // The second target is absolute from the package root while the others are relative to the
    // sheet's folder, so both ways of naming a table part are read.
    std::string sheetRels =
        R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/table" Target="../tables/table1.xml"/>)"
        R"(<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/table" Target="/xl/tables/table2.xml"/>)"
        R"(<Relationship Id="rId3" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/table" Target="../tables/table3.xml"/>)";
    // False leaves the sheet's relationship part out of the package altogether.
    bool withSheetRels = true;
    bool strict = false;
    // Header row by default, no totals; the second without header and with totals; the third a
    // single cell with its name left to displayName.
    std::string tables[3] = {
        R"(<table xmlns="MAIN" id="1" name="Sales" displayName="Sales" ref="B2:D6"><tableColumns count="3"><tableColumn id="1" name="a"/><tableColumn id="2" name="b"/><tableColumn id="3" name="c"/></tableColumns></table>)",
        R"(<table xmlns="MAIN" id="2" name="Totals" displayName="Totals" ref="F10:G14" headerRowCount="0" totalsRowCount="1"><tableColumns count="2"><tableColumn id="1" name="x"/><tableColumn id="2" name="y"/></tableColumns></table>)",
        R"(<table xmlns="MAIN" id="3" displayName="Single" ref="K1"><tableColumns count="1"><tableColumn id="1" name="k"/></tableColumns></table>)",
    };

    // Builds the zip from the fields as they stand at call time, so a test changes the fields
    // first and then calls this.
    std::string bytes() const {
        const std::string main = strict ? kStrictMain : kMain;
        const std::string rel = strict ? kStrictRel : kRel;
        // Fills placeholders: MAIN becomes the main namespace and RELNS the relationships
        // namespace; in strict mode the transitional relationship type prefix is also swapped,
        // which moves each Type attribute to the strict form. The content types part does not pass
        // through it and is the same in both flavours.
        auto names = [&](const std::string& text) {
            std::string out = replaceAll(text, "MAIN", main);
            if (strict) {
                out = replaceAll(out, "http://schemas.openxmlformats.org/officeDocument/2006/relationships/", rel + "/");
            }
            return replaceAll(out, "RELNS", rel);
        };
        ZipEntries entries = {
            {"[Content_Types].xml",
             R"(<?xml version="1.0" encoding="UTF-8"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
             R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)"
             R"(<Default Extension="xml" ContentType="application/xml"/>)"
             R"(<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>)"
             R"(<Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>)"
             R"(<Override PartName="/xl/tables/table1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.table+xml"/>)"
             R"(<Override PartName="/xl/tables/table2.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.table+xml"/>)"
             R"(<Override PartName="/xl/tables/table3.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.table+xml"/>)"
             R"(</Types>)"},
            {"_rels/.rels",
             names(R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/></Relationships>)")},
            {"xl/workbook.xml",
             names(R"(<workbook xmlns="MAIN" xmlns:r="RELNS"><sheets><sheet name="Sheet1" sheetId="1" r:id="rId1"/></sheets></workbook>)")},
            {"xl/_rels/workbook.xml.rels",
             names(R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/></Relationships>)")},
            {"xl/worksheets/sheet1.xml",
             names(R"(<worksheet xmlns="MAIN" xmlns:r="RELNS"><sheetData/>)" + tableParts + "</worksheet>")},
        };
        // Without this entry the sheet still names rId1 to rId3, but nothing resolves them.
        if (withSheetRels)
            entries.emplace_back("xl/worksheets/_rels/sheet1.xml.rels",
                                 names(R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)" +
                                       sheetRels + "</Relationships>"));
        // The table parts are written even when no relationship reaches them.
        for (int i = 0; i < 3; ++i)
            entries.emplace_back("xl/tables/table" + std::to_string(i + 1) + ".xml", names(tables[i]));
        return zipped(entries);
    }
};

// A table as the sheet reports it; every field starts at -1, so a value that was never written
// stands out in a failure.
struct Listed {
    std::wstring name;
    int rowFirst = -1, rowLast = -1, colFirst = -1, colLast = -1, header = -1, totals = -1;
    bool operator==(const Listed& o) const {
        return name == o.name && rowFirst == o.rowFirst && rowLast == o.rowLast && colFirst == o.colFirst &&
               colLast == o.colLast && header == o.header && totals == o.totals;
    }
};

// gtest uses this overload to print Listed in failure messages; each wide character is narrowed by
// plain conversion.
void PrintTo(const Listed& t, std::ostream* out) {
    *out << std::string(t.name.begin(), t.name.end()) << " rows " << t.rowFirst << "-" << t.rowLast << " cols "
         << t.colFirst << "-" << t.colLast << " header " << t.header << " totals " << t.totals;
}

class LoadedTables : public ::testing::Test {
protected:
    // Returns the first sheet, or null when the package does not load.
    ISheet* load(const TablePackage& package) {
        // Held in the fixture rather than in a local, so the buffer lives as long as the book.
        bytes_ = package.bytes();
        if (!book_->loadRaw(bytes_.data(), static_cast<unsigned>(bytes_.size()), -1, -1, -1)) return nullptr;
        return book_->getSheet(0);
    }
    // The name stays empty when table returns null; the other fields keep whatever table left in
    // them.
    Listed listed(ISheet* sheet, int index) {
        Listed t;
        const wchar_t* name =
            sheet->table(index, &t.rowFirst, &t.rowLast, &t.colFirst, &t.colLast, &t.header, &t.totals);
        if (name) t.name = name;
        return t;
    }
    std::string message() { return book_->errorMessage(); }

    Released<IBook> book_{createXmlBook()};
    std::string bytes_;
};

TEST_F(LoadedTables, ListsEveryTableInBothFlavours) {
    // The same package in both flavours must list the same tables.
    for (bool strict : {false, true}) {
        SCOPED_TRACE(strict ? "strict" : "transitional");
        TablePackage package;
        package.strict = strict;
        ISheet* sheet = load(package);
        ASSERT_NE(sheet, nullptr) << message();
        EXPECT_EQ(sheet->tableSize(), 3);
        // B2:D6 gives zero-based rows 1 to 5 and columns 1 to 3; with the attributes absent the
        // header count is 1 and the totals count 0.
        EXPECT_EQ(listed(sheet, 0), (Listed{L"Sales", 1, 5, 1, 3, 1, 0}));
        // The second table sets headerRowCount to 0 and totalsRowCount to 1, and is reached
        // through the absolute target.
        EXPECT_EQ(listed(sheet, 1), (Listed{L"Totals", 9, 13, 5, 6, 0, 1}));
        // A single-cell ref gives equal first and last; with no name attribute, the displayName is
        // what is listed.
        EXPECT_EQ(listed(sheet, 2), (Listed{L"Single", 0, 0, 10, 10, 1, 0}));
        // After successful calls the book's message reads "ok".
        EXPECT_EQ(message(), "ok");
        // Null out-parameters are allowed.
        EXPECT_NE(sheet->table(0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), nullptr);
    }
}

TEST_F(LoadedTables, MessagesWhenThePackageDoesNotLeadToTheTable) {
    struct Case {
        const char* what;
        void (*change)(TablePackage&);
        int index;
        const char* message;
    };
    // Each case starts from the default package and changes one thing; three different causes
    // share the message "table is not found", while a missing sheet relationship part has its own.
    const Case cases[] = {
        {"index below zero", [](TablePackage&) {}, -1, "index is out of range"},
        {"index past the last", [](TablePackage&) {}, 3, "index is out of range"},
        {"no sheet relationships", [](TablePackage& p) { p.withSheetRels = false; }, 0,
         "sheet relationships is not found"},
        {"relationship id unknown",
         [](TablePackage& p) { p.tableParts = R"(<tableParts count="1"><tablePart r:id="rId9"/></tableParts>)"; }, 0,
         "table is not found"},
        {"target names no part",
         [](TablePackage& p) {
             // The relationship exists, but its target names a part the package does not hold.
             p.sheetRels = R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/table" Target="../tables/missing.xml"/>)";
             p.tableParts = R"(<tableParts count="1"><tablePart r:id="rId1"/></tableParts>)";
         },
         0, "table is not found"},
        {"ref unreadable", [](TablePackage& p) { p.tables[0] = replaceAll(p.tables[0], "B2:D6", "nowhere"); }, 0,
         "table is not found"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TablePackage package;
        c.change(package);
        ISheet* sheet = load(package);
        // The sheet must still load; the fault only shows when the table is asked for.
        ASSERT_NE(sheet, nullptr) << message();
        // 7 is a marker: a failed call must not write to the out-parameter.
        int value = 7;
        EXPECT_EQ(sheet->table(c.index, &value, nullptr, nullptr, nullptr, nullptr, nullptr), nullptr);
        EXPECT_EQ(message(), c.message);
        EXPECT_EQ(value, 7) << "a failure leaves the out-parameters alone";
    }
}

TEST(NewSheetTables, HaveNone) {
    // Both the XML and the binary book start a new sheet with no tables, and asking one for index
    // 0 returns null.
    for (IBook* created : {createXmlBook(), createBinaryBook()}) {
        Released<IBook> book(created);
        ISheet* sheet = book->addSheet(L"Plain", nullptr);
        EXPECT_EQ(sheet->tableSize(), 0);
        EXPECT_EQ(sheet->table(0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), nullptr);
    }
}

TEST_F(LoadedTables, ACopiedSheetLeavesTheTablesToItsSource) {
    ISheet* sheet = load(TablePackage());
    ASSERT_NE(sheet, nullptr) << message();
    // Table names are unique in a book: the copy cannot own tables of the same names.
    ISheet* copy = book_->addSheet(L"Copy", sheet);
    ASSERT_NE(copy, nullptr) << message();
    EXPECT_EQ(copy->tableSize(), 0);
    EXPECT_EQ(sheet->tableSize(), 3);
}

TEST_F(LoadedTables, SurviveASaveAndALoad) {
    ISheet* sheet = load(TablePackage());
    ASSERT_NE(sheet, nullptr) << message();
    // Writes into B2, inside the header row of the Sales table, so the saved sheet holds a cell as
    // well as the tables.
    sheet->writeStr(1, 1, L"a", nullptr, 0);
    const char* data = nullptr;
    unsigned size = 0;
    ASSERT_TRUE(book_->saveRaw(&data, &size)) << message();
    // Copied out before the second book loads from it.
    const std::string saved(data, size);
    Released<IBook> again(createXmlBook());
    ASSERT_TRUE(again->loadRaw(saved.data(), size, -1, -1, -1)) << again->errorMessage();
    ISheet* reloaded = again->getSheet(0);
    ASSERT_EQ(reloaded->tableSize(), 3);
    Listed t;
    // The second table is checked because it has the absolute target and the non-default header
    // and totals counts.
    const wchar_t* name = reloaded->table(1, &t.rowFirst, &t.rowLast, &t.colFirst, &t.colLast, &t.header, &t.totals);
    ASSERT_NE(name, nullptr) << again->errorMessage();
    t.name = name;
    EXPECT_EQ(t, (Listed{L"Totals", 9, 13, 5, 6, 0, 1}));
}

}  // namespace
}  // namespace quire::test
