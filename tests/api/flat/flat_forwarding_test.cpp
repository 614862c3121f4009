// The flat entry points against recording doubles of the interfaces. Entry points that follow the
// naming rule (see make_rule_checks.py) are checked by the generated table kRuleChecks; the ones
// that do more (fixed arguments, another operation's name, flags true only when positive) have a
// BEYOND_RULE row below, which the generator requires of every entry point outside the rule.
#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "api/handles.h"
#include "recording_mocks.h"

namespace {

using namespace quire::recording;
using quire::flat::toHandle;

// Recording doubles, one per interface. Each label is what the call log shows wherever that object
// is passed as an argument.
RecordingBook bookDouble{"B"};
RecordingSheet sheetDouble{"S"};
RecordingFormat formatDouble{"F"};
RecordingFont fontDouble{"T"};
RecordingAutoFilter autoFilterDouble{"A"};
RecordingFilterColumn filterColumnDouble{"C"};

// Each double is cast to its interface before it becomes a handle. That way the handle is the
// interface subobject's address, which is what shown() compares against and what
// HandlesAreTheObjectsAddresses checks.
const BookHandle book = toHandle(static_cast<quire::IBook*>(&bookDouble));
const SheetHandle sheet = toHandle(static_cast<quire::ISheet*>(&sheetDouble));
const FormatHandle format = toHandle(static_cast<quire::IFormat*>(&formatDouble));
const FontHandle font = toHandle(static_cast<quire::IFont*>(&fontDouble));
const AutoFilterHandle autoFilter = toHandle(static_cast<quire::IAutoFilter*>(&autoFilterDouble));
const FilterColumnHandle filterColumn = toHandle(static_cast<quire::IFilterColumn*>(&filterColumnDouble));

// Out-parameter targets for the hand-written calls. Each double writes kOutInt plus the
// parameter's position into them.
int ints[8] = {};  // out-parameter targets of the hand-written calls

// What the doubles answer: true and the doubles themselves, or (flipped) false and null.
void cannedResults(bool flipped) {
    // Unflipped, operations return true and the doubles. Flipped, they return false and null. A
    // rule check run both ways proves that results are passed through, not made up.
    resultBool = outBool = !flipped;
    resultBook = flipped ? nullptr : &bookDouble;
    resultSheet = flipped ? nullptr : &sheetDouble;
    resultFormat = flipped ? nullptr : &formatDouble;
    resultFont = flipped ? nullptr : &fontDouble;
    resultAutoFilter = flipped ? nullptr : &autoFilterDouble;
    resultFilterColumn = flipped ? nullptr : &filterColumnDouble;
}

// A result or out-value as text: handles by the label of the double at that address.
template <class T>
std::string shown(T value) {
    // Pointers to class types are handles, shown by the label of the global handle with the same
    // address, null as "null" and anything else as "?". All other values go to describe.
    if constexpr (std::is_pointer_v<T> && std::is_class_v<std::remove_pointer_t<T>>) {
        const std::pair<const void*, const char*> labels[] = {{book, "B"},      {sheet, "S"},      {format, "F"},
                                                              {font, "T"},      {autoFilter, "A"}, {filterColumn, "C"},
                                                              {nullptr, "null"}};
        for (const auto& [address, label] : labels) {
            if (address == static_cast<const void*>(value)) return label;
        }
        return "?";
    } else {
        return describe(value);
    }
}

// Joins the shown values, each followed by a space: outcome(true, 7) gives "true 7 ".
template <class... Values>
std::string outcome(Values... values) {
    std::string text;
    ((text += shown(values), text += ' '), ...);
    return text;
}

// One generated check: which entry point, which canned results, a function that calls it and
// returns its outcome, and the single logged call and outcome expected.
struct RuleCheck {
    const char* entryPoint;
    bool flipped;              // the canned results to answer with
    std::string (*call)();     // calls the entry point: its result and out-values
    const char* expectedCall;  // the one operation call it must make
    std::string expectedOutcome;
};

#include "rule_checks.inc"

// Canned results are set and the log is cleared before each call, so each row sees only its own
// call. Exactly one operation call must be logged, and the result plus out-values must match.
TEST(FlatForwarding, EntryPointsOfTheRuleCallTheirOperationOnceWithTheCallersArguments) {
    for (const RuleCheck& check : kRuleChecks) {
        SCOPED_TRACE(check.entryPoint);
        cannedResults(check.flipped);
        calls.clear();
        const std::string got = check.call();
        EXPECT_EQ(calls, std::vector<std::string>{check.expectedCall});
        EXPECT_EQ(got, check.expectedOutcome);
    }
}

// One hand-written check: the call's source text, a function that makes the call, and the single
// operation call it must log.
struct HandCheck {
    const char* call;
    void (*run)();
    const char* expectedCall;
};

// Turns the call into its own label with #call and wraps it in a capture-less lambda, which
// converts to the run pointer. The (void) cast discards whatever the entry point returns.
#define BEYOND_RULE(call, expected)           \
    {                                         \
#call, [] { (void)(call); }, expected \
    }

// Shows what these entry points add. Shorter load, save and custom-filter forms fill in null,
// false or -1 for the parameters they lack. WriteStr adds 2, writeBool adds 255, getPicture and
// setNamedRange add 0, and insert and remove add true. The save and protect flags and writeBool's
// value are true for any non-zero value, including -1.
const HandCheck kBeyondTheRule[] = {
    BEYOND_RULE(qrBookLoadUsingTempFileW(book, L"w1", L"w2"), "load(L'w1',L'w2')"),
    BEYOND_RULE(qrBookLoadW(book, L"w1"), "load(L'w1',null)"),
    BEYOND_RULE(qrBookLoadPartiallyUsingTempFileW(book, L"w1", 1, 2, 3, L"w2"), "loadPartially(L'w1',1,2,3,L'w2')"),
    BEYOND_RULE(qrBookLoadPartiallyW(book, L"w1", 1, 2, 3), "loadPartially(L'w1',1,2,3,null)"),
    BEYOND_RULE(qrBookSaveUsingTempFileW(book, L"w1", 5), "save(L'w1',true)"),
    BEYOND_RULE(qrBookSaveUsingTempFileW(book, L"w1", -1), "save(L'w1',true)"),
    BEYOND_RULE(qrBookSaveUsingTempFileW(book, L"w1", 0), "save(L'w1',false)"),
    BEYOND_RULE(qrBookSaveW(book, L"w1"), "save(L'w1',false)"),
    BEYOND_RULE(qrBookLoadRawPartiallyW(book, "n1", 9u, 1, 2, 3), "loadRaw('n1',9u,1,2,3)"),
    BEYOND_RULE(qrBookLoadRawW(book, "n1", 9u), "loadRaw('n1',9u,-1,-1,-1)"),

    BEYOND_RULE(qrSheetWriteStrW(sheet, 1, 2, L"w1", format), "writeStr(1,2,L'w1',F,2)"),
    BEYOND_RULE(qrSheetWriteBoolW(sheet, 1, 2, 5, format), "writeBool(1,2,true,F,255)"),
    BEYOND_RULE(qrSheetWriteBoolW(sheet, 1, 2, -1, nullptr), "writeBool(1,2,true,null,255)"),
    BEYOND_RULE(qrSheetWriteBoolW(sheet, 1, 2, 0, format), "writeBool(1,2,false,F,255)"),
    BEYOND_RULE(
        qrSheetGetPictureW(sheet, 1, &ints[0], &ints[1], &ints[2], &ints[3], &ints[4], &ints[5], &ints[6], &ints[7]),
        "getPicture(1,out,out,out,out,out,out,out,out,0)"),
    BEYOND_RULE(qrSheetGetPictureW(sheet, 1, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr),
                "getPicture(1,null,null,null,null,null,null,null,null,0)"),
    BEYOND_RULE(qrSheetInsertColW(sheet, 1, 2), "insertCol(1,2,true)"),
    BEYOND_RULE(qrSheetInsertRowW(sheet, 1, 2), "insertRow(1,2,true)"),
    BEYOND_RULE(qrSheetRemoveColW(sheet, 1, 2), "removeCol(1,2,true)"),
    BEYOND_RULE(qrSheetRemoveRowW(sheet, 1, 2), "removeRow(1,2,true)"),
    BEYOND_RULE(qrSheetSetNamedRangeW(sheet, L"w1", 1, 2, 3, 4), "setNamedRange(L'w1',1,2,3,4,0)"),
    BEYOND_RULE(qrSheetSetProtectW(sheet, 5), "setProtectEx(true,null,-1)"),
    BEYOND_RULE(qrSheetSetProtectW(sheet, 0), "setProtectEx(false,null,-1)"),
    // Address flags and data validation options count as true only when positive.
    BEYOND_RULE(qrSheetRowColToAddrW(sheet, 1, 2, 5, 5), "rowColToAddr(1,2,true,true)"),
    BEYOND_RULE(qrSheetRowColToAddrW(sheet, 0, 0, 1, 1), "rowColToAddr(0,0,true,true)"),
    BEYOND_RULE(qrSheetRowColToAddrW(sheet, 0, 0, -1, -1), "rowColToAddr(0,0,false,false)"),
    BEYOND_RULE(qrSheetRowColToAddrW(sheet, 0, 0, 0, 0), "rowColToAddr(0,0,false,false)"),
    BEYOND_RULE(qrSheetRowColToAddrW(sheet, 0, 0, 1, -1), "rowColToAddr(0,0,true,false)"),
    BEYOND_RULE(qrSheetRowColToAddrW(sheet, 0, 0, -5, 9), "rowColToAddr(0,0,false,true)"),
    BEYOND_RULE(
        qrSheetAddDataValidationExW(sheet, 1, 2, 3, 4, 5, 6, L"w1", L"w2", 1, 0, -1, 2, L"w3", L"w4", L"w5", L"w6", 11),
        "addDataValidation(1,2,3,4,5,6,L'w1',L'w2',true,false,false,true,"
        "L'w3',L'w4',L'w5',L'w6',11)"),
    BEYOND_RULE(qrSheetAddDataValidationW(sheet, 1, 2, 3, 4, 5, 6, L"w1", L"w2"),
                "addDataValidation(1,2,3,4,5,6,L'w1',L'w2',true,false,true,true,"
                "null,null,null,null,0)"),
    BEYOND_RULE(qrSheetAddDataValidationDoubleExW(sheet, 1, 2, 3, 4, 5, 6, 1.5, 2.5, -1, 3, 0, -7, L"w1", L"w2", L"w3",
                                                  L"w4", 11),
                "addDataValidationDouble(1,2,3,4,5,6,1.5d,2.5d,false,true,false,false,"
                "L'w1',L'w2',L'w3',L'w4',11)"),
    BEYOND_RULE(qrSheetAddDataValidationDoubleW(sheet, 1, 2, 3, 4, 5, 6, 1.5, 2.5),
                "addDataValidationDouble(1,2,3,4,5,6,1.5d,2.5d,true,false,true,true,"
                "null,null,null,null,0)"),

    BEYOND_RULE(qrFilterColumnSetCustomFilterExW(filterColumn, 1, L"w1", 2, L"w2", 3),
                "setCustomFilter(1,L'w1',2,L'w2',true)"),
    BEYOND_RULE(qrFilterColumnSetCustomFilterExW(filterColumn, 1, L"w1", 2, L"w2", 0),
                "setCustomFilter(1,L'w1',2,L'w2',false)"),
    BEYOND_RULE(qrFilterColumnSetCustomFilterW(filterColumn, 1, L"w1"), "setCustomFilter(1,L'w1',0,null,false)"),
};

// Only the logged call is compared here, so one setting of canned results serves every row.
TEST(FlatForwarding, EntryPointsBeyondTheRuleAddTheirFixedArguments) {
    cannedResults(false);
    for (const HandCheck& check : kBeyondTheRule) {
        SCOPED_TRACE(check.call);
        calls.clear();
        check.run();
        EXPECT_EQ(calls, std::vector<std::string>{check.expectedCall});
    }
}

// The address takes position 0 in the log, so the row and column out-parameters, at positions 1
// and 2, receive kOutInt + 1 and kOutInt + 2 even though both flag pointers are null.
TEST(FlatForwarding, AddressFlagsCanBeLeftOutWhileRowAndColumnAreWanted) {
    cannedResults(false);
    calls.clear();
    qrSheetAddrToRowColW(sheet, L"C5", &ints[0], &ints[1], nullptr, nullptr);
    EXPECT_EQ(calls, std::vector<std::string>{"addrToRowCol(L'C5',out,out,null,null)"});
    EXPECT_EQ(ints[0], kOutInt + 1);
    EXPECT_EQ(ints[1], kOutInt + 2);
}

// Handles are the interface pointers themselves, with no wrapper object in between.
TEST(FlatForwarding, HandlesAreTheObjectsAddresses) {
    EXPECT_EQ(static_cast<const void*>(sheet), static_cast<const void*>(static_cast<quire::ISheet*>(&sheetDouble)));
    EXPECT_EQ(static_cast<const void*>(filterColumn),
              static_cast<const void*>(static_cast<quire::IFilterColumn*>(&filterColumnDouble)));
}

}  // namespace
