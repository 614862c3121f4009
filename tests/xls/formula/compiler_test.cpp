// Formula text to tokens: exact bytes and the compiler's messages.

#include <gtest/gtest.h>

#include "fake_book.h"
#include "test_helpers.h"
#include "xls/formula/formula_compiler.h"

using namespace quire::xls;
using namespace quire::xls::test;

namespace {

// Returns only the token bytes (rgce) as hex; array-constant data in rgcb is checked separately in
// ArrayConstants.
std::string compile(const std::wstring& text, FakeBook& book, int sheet = 0) {
    return hex(MakeFormula(text, book, sheet).rgce);
}

// Each call gets a fresh FakeBook, so no name or XTI added by an earlier formula can change the
// bytes.
std::string compile(const std::wstring& text) {
    FakeBook book;
    return compile(text, book);
}

// Returns the message MakeFormula throws; the empty string expected for the 255-character string
// shows that a successful compile yields "".
std::string compileFailure(const std::wstring& text) {
    FakeBook book;
    return failure([&] { MakeFormula(text, book, 0); });
}

}  // namespace

// Tokens come out in postfix order: "1+2*3" gives the ptgInt operands 1e0100, 1e0200 and 1e0300,
// then 05 (multiply) before 03 (add), so the product is taken first.
TEST(Compiler, ArithmeticFollowsPrecedence) {
    EXPECT_EQ(compile(L"1+2*3"), "1e01001e02001e03000503");
    // The parentheses stay in the tokens as a 15 placed after the sum they enclose.
    EXPECT_EQ(compile(L"(1+2)*3"), "1e01001e020003151e030005");
    EXPECT_EQ(compile(L"1-2-3"), "1e01001e0200041e030004");  // left to right
    // Power groups to the left: 2 and 3 are raised (07) first, then the result is raised to 2.
    EXPECT_EQ(compile(L"2^3^2"), "1e02001e0300071e020007");
    EXPECT_EQ(compile(L"8/4"), "1e08001e040006");
}

TEST(Compiler, UnaryMinusBindsTighterThanPower) {
    // The unary minus 13 is applied to 2 before the power 07, so -2^2 is (-2)^2.
    EXPECT_EQ(compile(L"-2^2"), "1e0200131e020007");
    // A reference taken by an operator is written in value class (44); a bare reference stays 24.
    // Unary plus keeps its own 12 token.
    EXPECT_EQ(compile(L"+A1"), "44000000c012");
    // Each sign gives its own token, so two 13s follow the reference.
    EXPECT_EQ(compile(L"--A1"), "44000000c01313");
    EXPECT_EQ(compile(L"2*-3"), "1e02001e03001305");
    EXPECT_EQ(compile(L"1-(-1)"), "1e01001e0100131504");
}

TEST(Compiler, PercentIsPostfix) {
    EXPECT_EQ(compile(L"50%"), "1e320014");
    // The minus 13 comes before the percent 14, so the value is negated first.
    EXPECT_EQ(compile(L"-A1%"), "44000000c01314");
    // A minus after a percent sign subtracts.
    EXPECT_EQ(compile(L"10%-1"), "1e0a00141e010004");
}

TEST(Compiler, ComparisonsBindTighterThanEquality) {
    // A1=B1<C1 is A1=(B1<C1).
    EXPECT_EQ(compile(L"A1=B1<C1"), "44000000c044000001c044000002c0090b");
    EXPECT_EQ(compile(L"A1<=B1"), "44000000c044000001c00a");
    EXPECT_EQ(compile(L"A1>=B1"), "44000000c044000001c00c");
    EXPECT_EQ(compile(L"A1<>B1"), "44000000c044000001c00e");
    EXPECT_EQ(compile(L"A1>B1"), "44000000c044000001c00d");
}

// The string "a" is 17, count 01, flag 01, then 6100 as a two-byte character. The concatenation 08
// comes after the addition 03.
TEST(Compiler, ConcatenationBindsLoosest) { EXPECT_EQ(compile(L"\"a\"&1+2"), "17010161001e01001e02000308"); }

TEST(Compiler, IntegersAndDoubles) {
    EXPECT_EQ(compile(L"0"), "1e0000");
    EXPECT_EQ(compile(L"65535"), "1effff");
    // 65536 does not fit in ptgInt's two bytes, so it becomes ptgNum 1f with an eight-byte double.
    EXPECT_EQ(compile(L"65536"), "1f000000000000f040");
    EXPECT_EQ(compile(L"1.5"), "1f000000000000f83f");
    // A number written with an exponent is also stored as a double.
    EXPECT_EQ(compile(L"1E3"), "1f0000000000408f40");
    EXPECT_EQ(compile(L"000012"), "1f0000000000002840");  // six digits: not ptgInt
}

TEST(Compiler, StringsBooleansErrors) {
    // Doubled quotes collapse to one: "say "hi"" is 8 characters, stored with flag 01 at two bytes
    // each.
    EXPECT_EQ(compile(L"\"say \"\"hi\"\"\""), "17080173006100790020002200680069002200");
    EXPECT_EQ(compile(L"\"\""), "170001");
    // Booleans are 1d followed by 01 or 00; lower-case names are accepted.
    EXPECT_EQ(compile(L"TRUE"), "1d01");
    EXPECT_EQ(compile(L"false"), "1d00");
    // Error constants are 1c followed by one code byte.
    EXPECT_EQ(compile(L"#N/A"), "1c2a");
    EXPECT_EQ(compile(L"#DIV/0!"), "1c07");
    EXPECT_EQ(compile(L"#NULL!"), "1c00");
    EXPECT_EQ(compile(L"#VALUE!"), "1c0f");
    EXPECT_EQ(compile(L"#REF!"), "1c17");
    EXPECT_EQ(compile(L"#NAME?"), "1c1d");
    EXPECT_EQ(compile(L"#NUM!"), "1c24");
    // 256 characters overflow the one-byte count of the string token; 255 is the longest that
    // compiles.
    EXPECT_EQ(compileFailure(std::wstring(256, L'x').insert(0, L"\"") + L"\""),
              "ShortXLUnicodeString: string is too long");
    EXPECT_EQ(compileFailure(L"\"" + std::wstring(255, L'x') + L"\""), "");
}

TEST(Compiler, SingleErrorIsDetected) {
    FakeBook book;
    uint8_t code = 0;
    // A formula made only of one error constant is recognised, and its code is returned through
    // `code`.
    EXPECT_TRUE(isSingleError(MakeFormula(L"#N/A", book, 0), code));
    EXPECT_EQ(code, 0x2A);
    EXPECT_FALSE(isSingleError(MakeFormula(L"1", book, 0), code));
}

TEST(Compiler, References) {
    EXPECT_EQ(compile(L"A1"), "24000000c0");
    // The column word carries two flags: c0 makes both row and column relative, 00 makes both
    // absolute, 40 makes only the column relative and 80 makes only the row relative.
    EXPECT_EQ(compile(L"$A$1"), "2400000000");
    EXPECT_EQ(compile(L"A$1"), "2400000040");
    EXPECT_EQ(compile(L"$A1"), "2400000080");
    // IV65536 is the last cell: row ffff and column ff, both relative.
    EXPECT_EQ(compile(L"IV65536"), "24ffffffc0");
    // An area (25) holds first row, last row, first column and last column, two bytes each.
    EXPECT_EQ(compile(L"A1:B2"), "250000010000c001c0");
    EXPECT_EQ(compile(L"$A$1:$B$2"), "250000010000000100");
    // A:C spans rows 0000 to ffff with relative columns 0040 and 0240. The rows 2:3 become rows 1
    // and 2 across columns 0 to ff, with only the rows relative (80).
    EXPECT_EQ(compile(L"A:C"), "250000ffff00400240");
    EXPECT_EQ(compile(L"2:3"), "25010002000080ff80");
}

TEST(Compiler, ReferenceLimits) {
    // IV is the last column and 65536 the last row, so IW and 65537 are one past them; row 0 does
    // not exist.
    EXPECT_EQ(compileFailure(L"IW1"), "Column is out of range");
    EXPECT_EQ(compileFailure(L"A65537"), "Row is out of range");
    EXPECT_EQ(compileFailure(L"A0"), "Row is out of range");
    EXPECT_EQ(compileFailure(L"A1:IW2"), "Column is out of range");
    // Too many digits fail in the number conversion before any range check.
    EXPECT_EQ(compileFailure(L"A12345678901"), "MakeFormula::isReference: can't convert string to number");
}

// 3D references (3a, 3b, 5a) carry an XTI index, and this book appends one XTI per new sheet pair.
// Sheet2 is 0, Sheet3 is 1, 'My Sheet' is 2, Sheet1:Sheet3 is 3 and '2019' is 4. The lower-case
// sheet2 reuses 0, which makes 5 in all.
TEST(Compiler, ThreeDimensionalReferencesGoThroughTheXtiTable) {
    FakeBook book;
    EXPECT_EQ(compile(L"Sheet2!A1", book), "3a0000000000c0");
    EXPECT_EQ(compile(L"Sheet3!$B$2:C4", book), "3b010001000300010002c0");
    EXPECT_EQ(compile(L"'My Sheet'!A1+sheet2!B1", book), "5a0200000000c05a0000000001c003");
    EXPECT_EQ(compile(L"Sheet1:Sheet3!A1", book), "3a0300000000c0");
    // A quoted all-digit sheet name is a sheet, not a number.
    EXPECT_EQ(compile(L"'2019'!A1", book), "3a0400000000c0");
    ASSERT_EQ(book.xtis.size(), 5u);
    EXPECT_EQ(book.xtis[0].first, 1);
    EXPECT_EQ(book.xtis[3].first, 0);
    EXPECT_EQ(book.xtis[3].last, 2);
    EXPECT_EQ(compileFailure(L"Nowhere!A1"), "incorrect token in formula");
}

TEST(Compiler, DefinedNames) {
    FakeBook book;
    // Names are numbered from 1 in the order added: the workbook's Rate is 1 and sheet 1's Rate is
    // 2. A ptgName token 23 carries that index in four bytes.
    const unsigned global = book.addName(L"Rate");
    const unsigned local = book.addName(L"Rate", 1);
    EXPECT_EQ(global, 1u);
    // The sheet's own name wins over the workbook's.
    EXPECT_EQ(compile(L"Rate*2", book, 0), "23010000001e020005");
    // The name lookup ignores case.
    EXPECT_EQ(compile(L"rate*2", book, 1), "23020000001e020005");
    // Qualifying the name with its owning sheet picks the sheet-scoped 2, even when compiling on
    // sheet 0.
    EXPECT_EQ(compile(L"Sheet2!Rate", book, 0), "2302000000");
    EXPECT_EQ(local, 2u);
    EXPECT_EQ(failure([&] { MakeFormula(L"Unknown+1", book, 0); }), "incorrect token in formula");
    // A name that would be out of the sheet's columns as a reference.
    book.addName(L"TAX2019");
    // TAX2019 compiles as name 3 (23 03000000), not as a cell reference.
    EXPECT_EQ(compile(L"TAX2019", book), "2303000000");
}

TEST(Compiler, FixedArityFunctions) {
    // Fixed-arity functions use ptgFunc 41 with a two-byte function index and no argument count,
    // so a wrong count is refused.
    EXPECT_EQ(compile(L"ROUND(A1,2)"), "24000000c01e0200411b00");
    EXPECT_EQ(compile(L"MID(\"abc\",2,1)"), "1703016100620063001e02001e0100411f00");
    EXPECT_EQ(compile(L"DATE(2024,1,31)"), "1ee8071e01001e1f00414100");
    EXPECT_EQ(compileFailure(L"ROUND(A1)"), "incorrect number of function parameters");
    EXPECT_EQ(compileFailure(L"ISNA()"), "incorrect number of function parameters");
}

TEST(Compiler, VariableArityFunctions) {
    // Variable-arity functions use ptgFuncVar 42, then an argument-count byte, then the index: IF
    // with three arguments ends in 42 03 0100.
    EXPECT_EQ(compile(L"IF(A1>0,1,2)"),
              "44000000c01e00000d1e01001e0200420301"
              "00");
    EXPECT_EQ(compile(L"MAX(A1:B3,C1)"),
              "250000020000c001c024000002c0420207"
              "00");
    EXPECT_EQ(compile(L"PI()"), "42001300");
    // An empty argument becomes ptgMissArg 16.
    EXPECT_EQ(compile(L"IF(A1,,2)"),
              "24000000c0161e0200420301"
              "00");
    // COUNTIF is emitted as fixed-arity 41 with index 5a01; its argument ">1" is stored as a
    // two-character string.
    EXPECT_EQ(compile(L"COUNTIF(A1:A9,\">1\")"),
              "250000080000c000c0170201"
              "3e003100"
              "41"
              "5a01");
}

TEST(Compiler, NestedCalls) {
    // Inner calls are emitted first: ABS, SQRT, then ROUND after its second argument.
    EXPECT_EQ(compile(L"ROUND(SQRT(ABS(-4)),1)"),
              "1e040013411800411400"
              "1e0100411b00");
    EXPECT_EQ(compile(L"IF(ISNA(A1),0,MAX(A1,B1))"),
              "24000000c0410200"
              "1e0000"
              "24000000c024000001c0420207"
              "00"
              "420301"
              "00");
}

TEST(Compiler, ArgumentSeparators) {
    // A semicolon works as an argument separator like a comma, and spaces around parentheses and
    // separators are dropped.
    EXPECT_EQ(compile(L"SUM(1;2)"), compile(L"SUM(1,2)"));
    EXPECT_EQ(compile(L"SUM(1,2)"),
              "1e01001e0200420204"
              "00");
    EXPECT_EQ(compile(L"SUM ( 1 , 2 )"),
              "1e01001e0200420204"
              "00");
}

TEST(Compiler, SumWithOneArgumentIsAnAttribute) {
    // A one-argument SUM becomes the attribute 19 10 0000 after its argument, while SUM() stays
    // ptgFuncVar with count 0.
    EXPECT_EQ(compile(L"SUM(A1:A3)"), "250000020000c000c019100000");
    EXPECT_EQ(compile(L"SUM()"), "42000400");
}

TEST(Compiler, TodayIsVolatile) {
    EXPECT_EQ(compile(L"TODAY()"),
              "19010000"
              "41dd00");
    // The volatile attribute opens the token array, wherever TODAY stands.
    EXPECT_EQ(compile(L"1+TODAY()"),
              "19010000"
              "1e0100"
              "41dd00"
              "03");
    // Two TODAY calls still give a single volatile attribute at the front.
    EXPECT_EQ(compile(L"TODAY()-TODAY()"),
              "19010000"
              "41dd00"
              "41dd00"
              "04");
    EXPECT_EQ(compileFailure(L"TODAY(1)"), "incorrect number of function parameters");
}

TEST(Compiler, SumProductTakesArrays) {
    // SUMPRODUCT's arguments are array class, so areas are 65 rather than 25, including those
    // inside an expression argument.
    EXPECT_EQ(compile(L"SUMPRODUCT(A1:A3,B1:B3)"), "650000020000c000c0650000020001c001c04202e400");
    EXPECT_EQ(compile(L"SUMPRODUCT((A1:A3>1)*B1:B3)"), "650000020000c000c01e01000d15650000020001c001c0054201e400");
    // Nested calls keep their own classes.
    EXPECT_EQ(compile(L"SUMPRODUCT(SUM(A1:A3))"), "250000020000c000c0191000004201e400");
}

TEST(Compiler, OffsetIsReferenceClass) {
    // OFFSET is emitted in reference class (22) rather than value class (42).
    EXPECT_EQ(compile(L"OFFSET(A1,1,1)"), "24000000c01e01001e010022034e00");
    EXPECT_EQ(compile(L"SUM(OFFSET(A1,1,1,2,2))"), "24000000c01e01001e01001e02001e020022054e0019100000");
}

TEST(Compiler, RangeAndUnionOperators) {
    // INDEX(...) returns a reference, so the range operator 11 can join it to A1.
    EXPECT_EQ(compile(L"A1:INDEX(B1:B5,2)"),
              "24000000c0250000040001c001c01e0200420"
              "21d0011");
    // A union (10) inside parentheses keeps its 15, then feeds the one-argument SUM attribute.
    EXPECT_EQ(compile(L"SUM((A1,B1))"), "24000000c024000001c0101519100000");
    // A space between two areas is the intersection operator 0f.
    EXPECT_EQ(compile(L"A1:B2 B1:C3"), "250000010000c001c0250000020001c002c00f");
}

TEST(Compiler, ArrayConstants) {
    FakeBook book;
    const ParsedFormula f = MakeFormula(L"SUM({1,2;-3,\"a\"})", book, 0);
    // rgce holds ptgArray 60 with seven zero bytes; the values go to rgcb.
    EXPECT_EQ(hex(f.rgce),
              "60000000000000001910"
              "0000");
    // rgcb starts with columns minus one (01) and rows minus one (0100), then row by row each
    // value with a type byte. Type 01 is a double (1, 2, -3); type 02 is a string with count 0100,
    // flag 01 and 6100 for "a".
    EXPECT_EQ(hex(f.rgcb),
              "01"
              "0100"
              "01000000000000f03f"
              "010000000000000040"
              "0100000000000008c0"
              "0201000161"
              "00");
}

TEST(Compiler, UserFunctionsGoThroughNames) {
    FakeBook book;
    // The prefixed function is added to the book as name 1. It is pushed as 23 before its
    // arguments, then called through 42 with count 03 (the name plus two arguments) and index
    // ff00.
    EXPECT_EQ(compile(L"_xlfn.IFERROR(A1,0)", book),
              "230100000024000000c01e0000420"
              "3ff00");
    EXPECT_EQ(book.names.at(0).text, L"_xlfn.IFERROR");
    // With user functions disabled, an unknown function name is refused instead of being added.
    book.allowUserFunctions = false;
    EXPECT_EQ(failure([&] { MakeFormula(L"MYFUNC(1)", book, 0); }), "incorrect token in formula");
}

TEST(Compiler, Failures) {
    // Bracket and call problems have their own messages; other malformed input gets the generic
    // "error in formula".
    EXPECT_EQ(compileFailure(L"SUM A1"), "error: function name without open parenthesis");
    EXPECT_EQ(compileFailure(L"SUM(1,2"), "error: function parentheses not found");
    EXPECT_EQ(compileFailure(L"SUM((1,2)"), "error: function parentheses not found");
    EXPECT_EQ(compileFailure(L"1+"), "error in formula");
    EXPECT_EQ(compileFailure(L""), "error in formula");
    EXPECT_EQ(compileFailure(L"(1+2"), "error in formula");
    EXPECT_EQ(compileFailure(L"1+2)"), "error in formula");
    EXPECT_EQ(compileFailure(L"1 2"), "error in formula");
    // The range operator joins references only.
    for (const wchar_t* constantCorner : {L"A1 :1", L"1: A1", L"A1 :\"x\"", L"TRUE :A1", L"A1 :{1}"})
        EXPECT_EQ(compileFailure(constantCorner), "error in formula") << constantCorner;
    EXPECT_EQ(compileFailure(L"\"open"), "error in formula");
    // An unknown character or error literal is an incorrect token, not a syntax error.
    EXPECT_EQ(compileFailure(L"1@2"), "incorrect token in formula");
    EXPECT_EQ(compileFailure(L"#BAD!"), "incorrect token in formula");
    // A function's name starts as a name does, after a range's colon too.
    for (const wchar_t* numberCall : {L"C2:1(\"!\")", L"A1:2.5(1)", L"A1:$B(1)"})
        EXPECT_EQ(compileFailure(numberCall), "incorrect token in formula") << numberCall;
    // Both 2000 nested parentheses and a chain of 5001 added terms are refused with the generic
    // message.
    EXPECT_EQ(compileFailure(std::wstring(2000, L'(') + L"1" + std::wstring(2000, L')')), "error in formula");
    std::wstring longSum = L"1";
    for (int i = 0; i < 5000; ++i) longSum += L"+1";
    EXPECT_EQ(compileFailure(longSum), "error in formula");
}

// Sheet2!A1 would add an XTI before the dangling '+' is found; the failed compile must leave the
// table empty.
TEST(Compiler, NothingIsLeftInTheBookWhenCompilingFails) {
    FakeBook book;
    EXPECT_NE(failure([&] { MakeFormula(L"Sheet2!A1+", book, 0); }), "");
    EXPECT_TRUE(book.xtis.empty());
}
