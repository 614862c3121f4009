// The copy methods through the host: CopyContent, both CopySheet forms and CopyRow, with and
// without a QrCopyOptionsKit, their nil and missing-entry exceptions and their debug labels.
#include "test_support.h"

namespace plugintest {
namespace {

// Passing true to the constructor gives an Open XML book, while newBook gives a binary one.
Value xmlBook() { return host().create("QrBookKit", {boolean(true)}); }

// The integer is copied out of the result before its Held wrapper goes out of scope.
Integer sheetCount(const Value& book) {
    Held count(host().call(book, "SheetCount"));
    return count.v.i;
}

Integer integerProperty(const Value& object, const std::string& name) {
    Held value(host().get(object, name));
    return value.v.i;
}

double readNumber(const Value& sheet, int row, int col) {
    // The declaration string selects the overload taking row and column as integers.
    Held value(host().call(sheet, "ReadNumber(row as integer, col as integer) as double", {integer(row), integer(col)}));
    return value.v.d;
}

std::string readString(const Value& sheet, int row, int col) {
    Held value(host().call(sheet, "ReadString(row as integer, col as integer) as string", {integer(row), integer(col)}));
    return Host::utf8(value.v);
}

// A source book of either kind with two sheets: numbers, a string, a merge through row 0.
Value sourceBook(bool xml) {
    Value book = xml ? xmlBook() : newBook();
    Held first(host().call(book, "AddSheet", {text("Data")}));
    // The Data sheet holds 42.5 at (0,0), "copied" at (0,1) and 7 at (2,0). The merge is read back
    // later as row 0 to 0, columns 1 to 2, so SetMerge takes first row, last row, first column,
    // last column.
    Held a(host().call(first.v, "WriteNumber", {integer(0), integer(0), dbl(42.5)}));
    Held b(host().call(first.v, "WriteString", {integer(0), integer(1), text("copied")}));
    Held c(host().call(first.v, "WriteNumber", {integer(2), integer(0), dbl(7)}));
    Held merge(host().call(first.v, "SetMerge", {integer(0), integer(0), integer(1), integer(2)}));
    // A second sheet lets the tests check that copies carry every sheet, in order.
    Held second(host().call(book, "AddSheet", {text("More")}));
    Held d(host().call(second.v, "WriteString", {integer(1), integer(1), text("second")}));
    // The second sheet is made active, so a copy must carry an active sheet other than the first.
    host().set(book, "ActiveSheet", integer(1));
    // Callers wrap the returned book in Held.
    return book;
}

// The pair means (source is Open XML, destination is Open XML). The four instances cover each
// direction between the two engines.
class CopyMethods : public ::testing::TestWithParam<std::pair<bool, bool>> {};

TEST_P(CopyMethods, CopyContentCarriesEverySheetInOrderWithTheActiveSheet) {
    // Any case that involves an Open XML book is skipped when that engine is not linked; binary to
    // binary always runs.
    if ((GetParam().first || GetParam().second) && !xmlEngineLinked()) GTEST_SKIP();
    Held source(sourceBook(GetParam().first));
    Held dest(GetParam().second ? xmlBook() : newBook());
    Held none(host().call(source.v, "CopyContent", {dest.v}));
    // The assertion prints the exception message, so a failed copy shows its reason.
    ASSERT_FALSE(host().raised()) << host().exceptionMessage();
    ASSERT_EQ(sheetCount(dest.v), 2);
    EXPECT_EQ(integerProperty(dest.v, "ActiveSheet"), 1);
    Held first(host().call(dest.v, "Sheet", {integer(0)}));
    Held second(host().call(dest.v, "Sheet", {integer(1)}));
    Held firstName(host().get(first.v, "Name"));
    EXPECT_EQ(Host::utf8(firstName.v), "Data");
    EXPECT_EQ(readNumber(first.v, 0, 0), 42.5);
    EXPECT_EQ(readString(first.v, 0, 1), "copied");
    EXPECT_EQ(readNumber(first.v, 2, 0), 7);
    // A MergeSize of 1 means the single merged range reached the copied sheet.
    EXPECT_EQ(integerProperty(first.v, "MergeSize"), 1);
    EXPECT_EQ(readString(second.v, 1, 1), "second");
}

INSTANTIATE_TEST_SUITE_P(Directions, CopyMethods,
                         ::testing::Values(std::make_pair(false, false), std::make_pair(false, true),
                                           std::make_pair(true, false), std::make_pair(true, true)));

TEST(CopySheet, IntoABookAndOntoASheetWithAndWithoutOptions) {
    Held source(sourceBook(false));
    Held sheet(host().call(source.v, "Sheet", {integer(0)}));
    Held dest(newBook());
    // The book overload appends the sheet as a new sheet. Without options it copies merges too, as
    // the check near the end of the test shows.
    Held intoBook(host().call(sheet.v, "CopySheet(dest as QrBookKit, Options as QrCopyOptionsKit = nil)", {dest.v}));
    ASSERT_FALSE(host().raised()) << host().exceptionMessage();
    ASSERT_EQ(sheetCount(dest.v), 1);

    Held options(host().create("QrCopyOptionsKit"));
    // Options with CopyMerge switched off are used for the second copy only.
    host().set(options.v, "CopyMerge", boolean(false));
    Held target(host().call(dest.v, "AddSheet", {text("Target")}));
    // The sheet overload writes into the existing Target sheet. The count reaches 2 only because
    // Target was added, not through the copy.
    Held onto(host().call(sheet.v, "CopySheet(dest as QrSheetKit, Options as QrCopyOptionsKit = nil)",
                          {target.v, options.v}));
    ASSERT_FALSE(host().raised()) << host().exceptionMessage();
    EXPECT_EQ(sheetCount(dest.v), 2);
    EXPECT_EQ(readNumber(target.v, 0, 0), 42.5);
    // The switch kept the merged range out.
    EXPECT_EQ(integerProperty(target.v, "MergeSize"), 0);
    // The first copy, made without options, kept its merge, so the difference comes from the
    // option and not from the overload.
    Held copied(host().call(dest.v, "Sheet", {integer(0)}));
    EXPECT_EQ(integerProperty(copied.v, "MergeSize"), 1);
}

TEST(CopyRow, ShiftsTheMergedRangesThroughTheRowUnlessSwitchedOff) {
    Held source(sourceBook(false));
    Held sheet(host().call(source.v, "Sheet", {integer(0)}));
    Held dest(newBook());
    Held target(host().call(dest.v, "AddSheet", {text("Rows")}));
    // Row 0 of Data is copied to row 5 of the target. Its cells keep their columns.
    Held row(host().call(sheet.v, "CopyRow", {target.v, integer(0), integer(5)}));
    ASSERT_FALSE(host().raised()) << host().exceptionMessage();
    EXPECT_EQ(readNumber(target.v, 5, 0), 42.5);
    EXPECT_EQ(readString(target.v, 5, 1), "copied");
    ASSERT_EQ(integerProperty(target.v, "MergeSize"), 1);
    // Every byref slot starts at 0, so a field left unwritten shows up as a mismatch.
    Ref rowFirst = ref(integer(0)), rowLast = ref(integer(0)), colFirst = ref(integer(0)), colLast = ref(integer(0));
    Held found(host().call(target.v,
                           "Merge(index as Integer, byref rowFirst as integer, byref rowLast as integer, byref "
                           "colFirst as integer, byref colLast as integer) as Boolean",
                           {integer(0), rowFirst, rowLast, colFirst, colLast}));
    // The merge moves with the row: rows 0..0 become 5..5 while columns stay 1..2.
    EXPECT_EQ(rowFirst->i, 5);
    EXPECT_EQ(rowLast->i, 5);
    EXPECT_EQ(colFirst->i, 1);
    EXPECT_EQ(colLast->i, 2);

    Held options(host().create("QrCopyOptionsKit"));
    host().set(options.v, "CopyMerge", boolean(false));
    Held other(host().call(dest.v, "AddSheet", {text("NoMerges")}));
    // The options go as the fourth argument. The cells still arrive, at row 3, but the merged
    // range does not.
    Held again(host().call(sheet.v, "CopyRow", {other.v, integer(0), integer(3), options.v}));
    EXPECT_EQ(readNumber(other.v, 3, 0), 42.5);
    EXPECT_EQ(integerProperty(other.v, "MergeSize"), 0);
}

TEST(CopyExceptions, NilDestinationsAndTheirDebugLabels) {
    Held source(sourceBook(false));
    Held sheet(host().call(source.v, "Sheet", {integer(0)}));
    // The shared Debugging switch makes the glue write a "Kit Debug:" line for each nil
    // destination. Lines are cleared first so that only these calls are captured.
    host().setShared("QrBookKit", "Debugging", boolean(true));
    host().clearDebugLines();
    // Each call passes nil as the destination and gets a NilObjectException whose message is
    // specific to the method.
    Held content(host().call(source.v, "CopyContent(dest as QrBookKit, Options as QrCopyOptionsKit = nil)", {nil()}));
    EXPECT_EQ(host().exceptionClass(), "NilObjectException");
    EXPECT_EQ(host().exceptionMessage(), "Dest book is nil");
    Held toBook(host().call(sheet.v, "CopySheet(dest as QrBookKit, Options as QrCopyOptionsKit = nil)", {nil()}));
    EXPECT_EQ(host().exceptionMessage(), "destBook is nil");
    Held toSheet(host().call(sheet.v, "CopySheet(dest as QrSheetKit, Options as QrCopyOptionsKit = nil)", {nil()}));
    EXPECT_EQ(host().exceptionMessage(), "destSheet is nil");
    Held row(host().call(sheet.v,
                         "CopyRow(dest as QrSheetKit, SourceRow as Integer, DestRow as Integer, Options as "
                         "QrCopyOptionsKit = nil)",
                         {nil(), integer(0), integer(0)}));
    EXPECT_EQ(host().exceptionClass(), "NilObjectException");
    EXPECT_EQ(host().exceptionMessage(), "destSheet is nil");
    // Debugging is switched off before the lines are checked, so later tests run without it.
    host().setShared("QrBookKit", "Debugging", boolean(false));
    // Labels and messages differ: CopyContent logs "dest is nil" while raising "Dest book is nil",
    // and CopyRow shares its label with the sheet form of CopySheet.
    const std::vector<std::string> expected = {"Kit Debug: dest is nil", "Kit Debug: destBook is nil",
                                               "Kit Debug: destSheet is nil", "Kit Debug: destSheet is nil"};
    EXPECT_EQ(host().debugLines(), expected);
}

TEST(CopyExceptions, DestinationWithoutABookAndSourceWithoutAHandle) {
    Held source(sourceBook(false));
    Held dest(newBook());
    // Each Handle is saved and written back after its step, because zeroing it only hides the
    // library object from the glue.
    Held handle(host().get(dest.v, "Handle"));
    // A destination with a zero handle counts as a nil book and gets the same message as a nil
    // argument.
    host().set(dest.v, "Handle", integer(0));
    Held content(host().call(source.v, "CopyContent", {dest.v}));
    EXPECT_EQ(host().exceptionClass(), "NilObjectException");
    EXPECT_EQ(host().exceptionMessage(), "Dest book is nil");
    host().set(dest.v, "Handle", integer(handle.v.i));

    Held sourceHandle(host().get(source.v, "Handle"));
    // A zero handle on the source gives the general "Object not initialized." message instead, so
    // the source is checked apart from the destination.
    host().set(source.v, "Handle", integer(0));
    Held own(host().call(source.v, "CopyContent", {dest.v}));
    EXPECT_EQ(host().exceptionMessage(), "Object not initialized.");
    host().set(source.v, "Handle", integer(sourceHandle.v.i));

    Held sheet(host().call(source.v, "Sheet", {integer(0)}));
    Held sheetHandle(host().get(sheet.v, "Handle"));
    // A sheet with a zero handle fails the same way when it is the source of CopySheet.
    host().set(sheet.v, "Handle", integer(0));
    Held copied(host().call(sheet.v, "CopySheet(dest as QrBookKit, Options as QrCopyOptionsKit = nil)", {dest.v}));
    EXPECT_EQ(host().exceptionMessage(), "Object not initialized.");
    host().set(sheet.v, "Handle", integer(sheetHandle.v.i));
}

// What the destination cannot hold arrives, counted, as an exception after the copy.
TEST(CopyWarnings, CellsPastTheLastBinaryRowAreCountedAndRaised) {
    // The source must be an Open XML book, so the test is skipped without that engine.
    if (!xmlEngineLinked()) GTEST_SKIP();
    Held source(xmlBook());
    Held sheet(host().call(source.v, "AddSheet", {text("Tall")}));
    Held kept(host().call(sheet.v, "WriteNumber", {integer(10), integer(0), dbl(1)}));
    // Rows 70000 and 80000 lie past the binary destination's last row, while row 10 fits. The two
    // far cells give the count of 2 in the warning.
    Held far1(host().call(sheet.v, "WriteNumber", {integer(70000), integer(0), dbl(2)}));
    Held far2(host().call(sheet.v, "WriteString", {integer(80000), integer(3), text("far")}));
    Held dest(newBook());
    Held copied(host().call(sheet.v, "CopySheet(dest as QrBookKit, Options as QrCopyOptionsKit = nil)", {dest.v}));
    // The warning is raised as a RuntimeException only after the copy, so the cell at row 10 can
    // still be read from the new sheet.
    EXPECT_EQ(host().exceptionClass(), "RuntimeException");
    EXPECT_EQ(host().exceptionMessage(), "warning: 2 cells past the last row of the destination were not copied");
    Held target(host().call(dest.v, "Sheet", {integer(0)}));
    EXPECT_EQ(readNumber(target.v, 10, 0), 1);
}

// Each of these switches the function table to a module lacking one entry, for good: they run
// alone, one process each.
Value switchToModule(const char* path) {
    // LoadLibrary switches the shared function table to the module at the path. The book is made
    // after the switch, so it uses the new table.
    Held loaded(host().callShared("QrBookKit", "LoadLibrary(Path as string) as boolean", {text(path)}));
    // EXPECT is used rather than ASSERT because the helper returns a value.
    EXPECT_TRUE(loaded.v.b);
    return newBook();
}

TEST(CopyExternalWithoutRemoveFilter, SheetAndRowCopiesRaiseBeforeWriting) {
    Held source(switchToModule(QUIRE_MODULE_WITHOUT_REMOVE_FILTER));
    Held sheet(host().call(source.v, "AddSheet", {text("S")}));
    Held dest(newBook());
    Held target(host().call(dest.v, "AddSheet", {text("T")}));
    host().setShared("QrBookKit", "Debugging", boolean(true));
    host().clearDebugLines();
    // Both CopySheet forms and CopyRow need the remove-filter entry, and each raises
    // FunctionNotFoundException before writing anything.
    Held toBook(host().call(sheet.v, "CopySheet(dest as QrBookKit, Options as QrCopyOptionsKit = nil)", {dest.v}));
    EXPECT_EQ(host().exceptionClass(), "FunctionNotFoundException");
    EXPECT_EQ(host().exceptionMessage(), "_qrSheetRemoveFilterW missing");
    Held toSheet(host().call(sheet.v, "CopySheet(dest as QrSheetKit, Options as QrCopyOptionsKit = nil)", {target.v}));
    EXPECT_EQ(host().exceptionMessage(), "_qrSheetRemoveFilterW missing");
    Held row(host().call(sheet.v, "CopyRow", {target.v, integer(0), integer(0)}));
    EXPECT_EQ(host().exceptionMessage(), "_qrSheetRemoveFilterW missing");
    host().setShared("QrBookKit", "Debugging", boolean(false));
    // One debug line per failing call, three in all, each naming the entry as nil.
    EXPECT_EQ(host().debugLines(), std::vector<std::string>(3, "Kit Debug: _qrSheetRemoveFilterW is nil"));
    // The destination still holds only the T sheet added before the calls.
    EXPECT_EQ(sheetCount(dest.v), 1);
    // A book copy does not need it.
    Held content(host().call(source.v, "CopyContent", {dest.v}));
    EXPECT_FALSE(host().raised()) << host().exceptionMessage();
    EXPECT_EQ(sheetCount(dest.v), 2);
}

TEST(CopyExternalWithoutCellType, EveryCopyRaisesBeforeWriting) {
    Held source(switchToModule(QUIRE_MODULE_WITHOUT_CELL_TYPE));
    Held sheet(host().call(source.v, "AddSheet", {text("S")}));
    Held dest(newBook());
    Held target(host().call(dest.v, "AddSheet", {text("T")}));
    // Without the cell-type entry, CopyContent fails as well, unlike the remove-filter case.
    Held content(host().call(source.v, "CopyContent", {dest.v}));
    EXPECT_EQ(host().exceptionClass(), "FunctionNotFoundException");
    EXPECT_EQ(host().exceptionMessage(), "_qrSheetCellTypeW missing");
    Held toBook(host().call(sheet.v, "CopySheet(dest as QrBookKit, Options as QrCopyOptionsKit = nil)", {dest.v}));
    EXPECT_EQ(host().exceptionMessage(), "_qrSheetCellTypeW missing");
    Held row(host().call(sheet.v, "CopyRow", {target.v, integer(0), integer(0)}));
    EXPECT_EQ(host().exceptionMessage(), "_qrSheetCellTypeW missing");
    // Nothing was added before the check.
    EXPECT_EQ(sheetCount(dest.v), 1);
}

TEST(CopyExternalWithoutSetMerge, MergesAreSkippedAndTheRestCopied) {
    Held source(switchToModule(QUIRE_MODULE_WITHOUT_SET_MERGE));
    Held sheet(host().call(source.v, "AddSheet", {text("S")}));
    Held value(host().call(sheet.v, "WriteNumber", {integer(0), integer(0), dbl(3)}));
    Held dest(newBook());
    // Without the merge entry, CopyContent still raises nothing. Merges are left out, but the
    // number at (0,0) arrives.
    Held content(host().call(source.v, "CopyContent", {dest.v}));
    EXPECT_FALSE(host().raised()) << host().exceptionMessage();
    Held copied(host().call(dest.v, "Sheet", {integer(0)}));
    EXPECT_EQ(readNumber(copied.v, 0, 0), 3);
}

}  // namespace
}  // namespace plugintest
