// The sheet-name rules, the same in both engines: null refused, long names cut to 31 UTF-16
// units with a warning, names unique without regard to the case of A to Z, for new sheets and
// renamed ones alike, and kept through a save and a load.
#include <gtest/gtest.h>

#include <string>

#include "quire.h"

namespace {

struct Engine {
    const char* name;
    BookHandle (*create)();
};

class SheetNames : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override { book = GetParam().create(); }
    void TearDown() override { qrBookReleaseW(book); }
    std::string message() const { return qrBookErrorMessageW(book); }
    SheetHandle add(const wchar_t* name) { return qrBookAddSheetW(book, name, nullptr); }
    static std::wstring nameOf(SheetHandle sheet) { return qrSheetNameW(sheet); }

    BookHandle book = nullptr;
};

const std::wstring k33 = L"abcdefghijklmnopqrstuvwxyz0123456";

TEST_P(SheetNames, NewSheets) {
    EXPECT_EQ(add(nullptr), nullptr);
    EXPECT_EQ(message(), "sheet name can't be 0");

    SheetHandle cut = add(k33.c_str());
    ASSERT_NE(cut, nullptr);
    EXPECT_EQ(message(), "warning: sheet's name is cut to 31 characters");
    EXPECT_EQ(nameOf(cut), k33.substr(0, 31));
    // The cut name is the one that must be unique.
    EXPECT_EQ(add((k33.substr(0, 31) + L"ZZ").c_str()), nullptr);
    EXPECT_EQ(message(), "book already contains such sheet name");

    ASSERT_NE(add(L"Data"), nullptr);
    EXPECT_EQ(message(), "ok");
    EXPECT_EQ(add(L"dATA"), nullptr);
    EXPECT_EQ(message(), "book already contains such sheet name");
    // Letters beyond A to Z compare by their code.
    EXPECT_NE(add(L"\u00E9t\u00E9"), nullptr);
    EXPECT_NE(add(L"\u00C9t\u00E9"), nullptr);
    EXPECT_EQ(qrBookSheetCountW(book), 4);

    // 30 units and a character of two: cut before the pair, never inside it.
    const std::wstring astral = std::wstring(30, L'x') + L"\U0001F600";
    SheetHandle beforePair = add(astral.c_str());
    ASSERT_NE(beforePair, nullptr);
    EXPECT_EQ(message(), "warning: sheet's name is cut to 31 characters");
    EXPECT_EQ(nameOf(beforePair), std::wstring(30, L'x'));
}

TEST_P(SheetNames, RenamedSheets) {
    SheetHandle first = add(L"First");
    SheetHandle second = add(L"Second");
    qrSheetSetNameW(first, nullptr);
    EXPECT_EQ(message(), "incorrect sheet name");
    EXPECT_EQ(nameOf(first), L"First");

    qrSheetSetNameW(first, L"FIRST");  // its own name in other letters
    EXPECT_EQ(message(), "ok");
    EXPECT_EQ(nameOf(first), L"FIRST");
    qrSheetSetNameW(second, L"first");
    EXPECT_EQ(message(), "book already contains such sheet name");
    EXPECT_EQ(nameOf(second), L"Second");

    qrSheetSetNameW(second, k33.c_str());
    EXPECT_EQ(message(), "warning: sheet's name is cut to 31 characters");
    EXPECT_EQ(nameOf(second), k33.substr(0, 31));
}

TEST_P(SheetNames, KeptThroughSaveAndLoad) {
    const std::wstring names[] = {L"Plain", L"\u00C9t\u00E9 \U0001F600", k33.substr(0, 31)};
    for (const std::wstring& name : names) ASSERT_NE(add(name.c_str()), nullptr) << message();
    const char* saved = nullptr;
    unsigned size = 0;
    ASSERT_TRUE(qrBookSaveRawW(book, &saved, &size)) << message();
    BookHandle again = GetParam().create();
    ASSERT_TRUE(qrBookLoadRawW(again, saved, size)) << qrBookErrorMessageW(again);
    ASSERT_EQ(qrBookSheetCountW(again), 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(nameOf(qrBookGetSheetW(again, i)), names[i]);
    qrBookReleaseW(again);
}

INSTANTIATE_TEST_SUITE_P(BothEngines, SheetNames,
                         ::testing::Values(Engine{"Binary", qrCreateBookCW}, Engine{"OpenXml", qrCreateXMLBookCW}),
                         [](const ::testing::TestParamInfo<Engine>& engine) { return std::string(engine.param.name); });

}  // namespace
