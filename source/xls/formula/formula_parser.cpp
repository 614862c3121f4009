/*
 * Turns formula text into a FormulaNode tree by recursive descent over the tokens from
 * splitFormula, with one method per binding level. expression handles binary operators by
 * precedence, postfix the percent sign, prefix the signs, intersection and range the reference
 * operators, and primary the literals, words, calls and brackets. Words are resolved through the
 * FormulaContext into cells, areas, 3-D sheet spans and defined names, and calls are checked
 * against the function table. The cursor pos_ and the recursion counter depth_ belong to one
 * parse, so each call of parseFormula builds its own Parser.
 */
#include "xls/formula/formula_parser.h"

#include "common/qrerror.h"
#include "xls/formula/formula_context.h"
#include "xls/formula/formula_text.h"
#include "xls/formula/function_table.h"
#include "xls/formula/ptg.h"
#include "common/ascii_case.h"

namespace quire::xls {

namespace {

constexpr size_t MaxArguments = 127;  // ptgFuncVar holds the count in 7 bits
constexpr int MaxDepth = 512;         // nesting of brackets and operators
constexpr size_t MaxTokens = 4096;

// badToken is used where a word, sheet or name cannot be resolved, and badFormula where the
// structure is wrong; these are the same two messages the lexer fails with.
[[noreturn]] void badToken() { throw qrerror("incorrect token in formula"); }
[[noreturn]] void badFormula() { throw qrerror("error in formula"); }

// Precedence of the binary operators (higher binds tighter); -1 for others.
int binaryLevel(const FormulaToken& t) {
    // Percent and colon get -1 here, so the loop in expression stops at them; postfix and range
    // consume them instead.
    if (t.kind != FormulaToken::Operator) return -1;
    const std::wstring& op = t.text;
    if (op == L"^") return 7;
    if (op == L"*" || op == L"/") return 6;
    if (op == L"+" || op == L"-") return 5;
    if (op == L"<" || op == L">" || op == L"<=" || op == L">=") return 4;
    if (op == L"=" || op == L"<>") return 3;
    if (op == L"&") return 2;
    return -1;
}

// Only reached for tokens whose binaryLevel is at least 2, so the one operator left after these
// checks is "<>".
uint8_t binaryPtg(const std::wstring& op) {
    if (op == L"+") return ptg::Add;
    if (op == L"-") return ptg::Sub;
    if (op == L"*") return ptg::Mul;
    if (op == L"/") return ptg::Div;
    if (op == L"^") return ptg::Power;
    if (op == L"&") return ptg::Concat;
    if (op == L"<") return ptg::Lt;
    if (op == L"<=") return ptg::Le;
    if (op == L"=") return ptg::Eq;
    if (op == L">=") return ptg::Ge;
    if (op == L">") return ptg::Gt;
    return ptg::Ne;
}

FormulaNode binary(uint8_t op, FormulaNode left, FormulaNode right) {
    FormulaNode n;
    n.kind = FormulaNode::Binary;
    n.op = op;
    n.children.push_back(std::move(left));
    n.children.push_back(std::move(right));
    return n;
}

// A Paren counts because brackets may hold a reference or a union. Intersection only continues
// after a node of these kinds, so "1 A1" is not read as an intersection and fails at the End
// check.
bool isReferenceNode(const FormulaNode& n) {
    return n.kind == FormulaNode::Ref || n.kind == FormulaNode::Area || n.kind == FormulaNode::Name ||
           n.kind == FormulaNode::Paren ||
           (n.kind == FormulaNode::Binary && (n.op == ptg::Range || n.op == ptg::Isect));
}

// Values that cannot stand for a reference. Errors can: a deleted reference prints as #REF!.
bool isConstantNode(const FormulaNode& n) {
    return n.kind == FormulaNode::Number || n.kind == FormulaNode::String || n.kind == FormulaNode::Bool ||
           n.kind == FormulaNode::Array || n.kind == FormulaNode::Missing;
}

class Parser {
public:
    Parser(const std::wstring& text, FormulaContext& book, int sheet)
        : tokens_(splitFormula(text)), book_(book), sheet_(sheet) {}

    FormulaNode run() {
        // No formula that fits a record has this many tokens; the cap also
        // bounds the depth of the tree.
        if (tokens_.size() > MaxTokens) badFormula();
        // An empty formula is rejected before any parsing.
        if (peek().kind == FormulaToken::End) badFormula();
        // Level 2 is the lowest binary level (&), so this takes every binary operator. A top-level
        // comma is left unread and fails the End check, because unions are only read inside
        // brackets.
        FormulaNode root = expression(2);
        if (peek().kind != FormulaToken::End) badFormula();
        return root;
    }

private:
    const FormulaToken& peek() const { return tokens_[pos_]; }
    // Returns the current token and advances, but never past the last token, so reads at the end
    // keep returning that final token instead of going beyond the vector.
    const FormulaToken& take() { return tokens_[pos_ < tokens_.size() - 1 ? pos_++ : pos_]; }

    // Counts nesting in depth_ for as long as the guard lives. The destructor restores the count
    // both on return and when an exception unwinds. Guards sit in expression, prefix and primary,
    // which between them lie on every recursive path.
    struct DepthGuard {
        explicit DepthGuard(int& d) : depth(d) {
            if (++depth > MaxDepth) badFormula();
        }
        ~DepthGuard() { --depth; }
        int& depth;
    };

    // Binary operators of level minLevel and up, left to right.
    FormulaNode expression(int minLevel) {
        DepthGuard guard(depth_);
        FormulaNode left = postfix();
        while (true) {
            const int level = binaryLevel(peek());
            if (level < minLevel) return left;
            const uint8_t op = binaryPtg(take().text);
            // The right side is parsed at level + 1, so operators of the same level group to the
            // left. For "1-2-3", the right side of the first "-" stops before the second (5 < 6),
            // giving (1-2)-3; "2^3^2" likewise gives (2^3)^2.
            FormulaNode right = expression(level + 1);
            left = binary(op, std::move(left), std::move(right));
        }
    }

    // Postfix percent binds looser than the prefix signs: -A1% is (-A1)%.
    FormulaNode postfix() {
        FormulaNode operand = prefix();
        while (peek().kind == FormulaToken::Operator && peek().text == L"%") {
            take();
            FormulaNode n;
            n.kind = FormulaNode::Unary;
            n.op = ptg::Percent;
            n.children.push_back(std::move(operand));
            operand = std::move(n);
        }
        return operand;
    }

    FormulaNode prefix() {
        DepthGuard guard(depth_);
        const FormulaToken& t = peek();
        // Signs nest by recursion: "--1" is Uminus(Uminus(1)), and the guard in this method bounds
        // long runs of signs.
        if (t.kind == FormulaToken::Operator && (t.text == L"-" || t.text == L"+")) {
            const uint8_t op = t.text == L"-" ? ptg::Uminus : ptg::Uplus;
            take();
            FormulaNode n;
            n.kind = FormulaNode::Unary;
            n.op = op;
            n.children.push_back(prefix());
            return n;
        }
        return intersection();
    }

    // Reference operators bind tighter than every other: range, then
    // intersection (a space between two references).
    FormulaNode intersection() {
        FormulaNode left = range();
        // Needs a reference on the left and a Word or "(" written after a space. "A1:B2 B1:C3"
        // gives Isect of the two areas; each new operand is read by range, so longer chains group
        // to the left.
        while (isReferenceNode(left) && peek().spaceBefore &&
               (peek().kind == FormulaToken::Word || peek().kind == FormulaToken::Open)) {
            FormulaNode right = range();
            left = binary(ptg::Isect, std::move(left), std::move(right));
        }
        return left;
    }

    FormulaNode range() {
        FormulaNode left = primary();
        // Only a separate ":" operator token reaches here; colons inside a single word are split
        // by word instead.
        while (peek().kind == FormulaToken::Operator && peek().text == L":") {
            take();
            FormulaNode right = primary();
            // A constant can never be a range's corner; "A1 :1" is no formula.
            if (isConstantNode(left) || isConstantNode(right)) badFormula();
            left = binary(ptg::Range, std::move(left), std::move(right));
        }
        return left;
    }

    FormulaNode primary() {
        DepthGuard guard(depth_);
        // The token is consumed before the switch, so for Function and Open the cursor already
        // stands on the token after it.
        const FormulaToken& t = take();
        FormulaNode n;
        switch (t.kind) {
            case FormulaToken::Number:
                n.kind = FormulaNode::Number;
                n.text = t.text;
                return n;
            case FormulaToken::String:
                n.kind = FormulaNode::String;
                n.text = t.text;
                return n;
            case FormulaToken::Error:
                n.kind = FormulaNode::Error;
                n.code = t.code;
                return n;
            case FormulaToken::Array:
                n.kind = FormulaNode::Array;
                n.rows = t.rows;
                return n;
            case FormulaToken::Word: return word(t);
            case FormulaToken::Function: return call(t.text);
            case FormulaToken::Open: return brackets();
            case FormulaToken::End:
            case FormulaToken::Operator:
            case FormulaToken::Separator:
            case FormulaToken::Close: break;
        }
        // Operators, separators, ")" and End cannot start an operand.
        badFormula();
    }

    // "(" expression ")" or a union "(A1,B2)".
    FormulaNode brackets() {
        FormulaNode inner = expression(2);
        // Each comma inside brackets adds a Union, left to right: "(A1,B2,C3)" is
        // Paren(Union(Union(A1,B2),C3)).
        while (peek().kind == FormulaToken::Separator) {
            take();
            FormulaNode right = expression(2);
            inner = binary(ptg::Union, std::move(inner), std::move(right));
        }
        if (peek().kind != FormulaToken::Close) badFormula();
        take();
        FormulaNode n;
        n.kind = FormulaNode::Paren;
        n.children.push_back(std::move(inner));
        return n;
    }

    FormulaNode call(const std::wstring& name) {
        FormulaNode n;
        n.kind = FormulaNode::Call;
        n.function = findFunction(name);
        // USERDEFINED is the token that calls a function by its name; written out it is no
        // function of its own, only a name an add-in may define.
        if (n.function && n.function->id == FunctionUserDefined) n.function = nullptr;
        if (peek().kind != FormulaToken::Open) throw qrerror("error: function name without open parenthesis");
        take();
        // "F()" has no arguments. Every separator or ")" met where an argument should start adds a
        // Missing node: "F(1,)" has two arguments, 1 and Missing, and "F(,)" has two Missing ones.
        if (peek().kind == FormulaToken::Close) {
            take();
        } else {
            while (true) {
                const FormulaToken& t = peek();
                if (t.kind == FormulaToken::Separator || t.kind == FormulaToken::Close) {
                    FormulaNode missing;
                    missing.kind = FormulaNode::Missing;
                    n.children.push_back(std::move(missing));
                } else if (t.kind == FormulaToken::End) {
                    throw qrerror("error: function parentheses not found");
                } else {
                    n.children.push_back(expression(2));
                }
                // After each argument the next token must be "," to continue or ")" to finish; End
                // means the parentheses were never closed.
                const FormulaToken& after = take();
                if (after.kind == FormulaToken::Close) break;
                if (after.kind == FormulaToken::End) throw qrerror("error: function parentheses not found");
                if (after.kind != FormulaToken::Separator) badFormula();
            }
        }
        const size_t argc = n.children.size();
        if (n.function) {
            // A fixedArgs of 0 enforces no count here.
            if (n.function->fixedArgs != 0 && argc != n.function->fixedArgs)
                throw qrerror("incorrect number of function parameters");
            // TODAY is written as ptgFunc, which carries no argument count.
            if (n.function->id == FunctionToday && argc != 0) throw qrerror("incorrect number of function parameters");
            if (argc > MaxArguments) throw qrerror("incorrect number of function parameters");
        } else {
            // The check counts one operand more than the written arguments, so at most 126 are
            // accepted.
            if (argc + 1 > MaxArguments) throw qrerror("incorrect number of function parameters");
            n.userName = book_.userFunctionIndex(name);
            // A userFunctionIndex of 0 means the book has no such name.
            if (n.userName == 0) badToken();
        }
        return n;
    }

    // Sheet part "First" or "First:Last" to sheet indexes.
    void resolveSheets(const std::wstring& sheetText, FormulaNode& n) {
        // Both ends are looked up, then swapped if needed, so firstSheet is never above lastSheet:
        // "Sheet3:Sheet1" becomes the same span as "Sheet1:Sheet3". A part without a colon gives
        // equal first and last sheets, and an unknown sheet is a bad token.
        const size_t colon = sheetText.find(L':');
        const std::wstring first = colon == std::wstring::npos ? sheetText : sheetText.substr(0, colon);
        const std::wstring last = colon == std::wstring::npos ? sheetText : sheetText.substr(colon + 1);
        n.firstSheet = book_.sheetIndex(first);
        n.lastSheet = book_.sheetIndex(last);
        if (n.firstSheet < 0 || n.lastSheet < 0) badToken();
        if (n.lastSheet < n.firstSheet) std::swap(n.firstSheet, n.lastSheet);
    }

    // Returns 0 when nothing is found. A sheet part limits the lookup to that sheet, with no
    // fallback to the workbook, and a 3-D part "First:Last" holds no name. Without a sheet part, a
    // name local to the formula's sheet wins over a workbook name with the same text.
    unsigned findName(const std::wstring& name, const FormulaToken& t) {
        if (t.hasSheet) {
            if (t.sheet.find(L':') != std::wstring::npos) return 0;
            const int scope = book_.sheetIndex(t.sheet);
            return scope < 0 ? 0 : book_.nameIndex(name, scope);
        }
        if (sheet_ >= 0)
            if (const unsigned local = book_.nameIndex(name, sheet_)) return local;
        return book_.nameIndex(name, WorkbookScope);
    }

    // One part of a word: a cell, or a defined name.
    bool cellOrName(const std::wstring& part, const FormulaToken& t, FormulaNode& n) {
        try {
            // The cell reading is tried first, so text that is both a cell and a name is taken as
            // the cell.
            if (isReference(part, n.first)) {
                n.kind = FormulaNode::Ref;
                return true;
            }
        } catch (const qrerror&) {
            // Out of the sheet's range: only a defined name of that text saves it.
            if (const unsigned index = findName(part, t)) {
                n.kind = FormulaNode::Name;
                n.nameIndex = index;
                return true;
            }
            throw;
        }
        // Text that is no reference may still be a name. False tells the caller that neither
        // reading works, without throwing.
        if (const unsigned index = findName(part, t)) {
            n.kind = FormulaNode::Name;
            n.nameIndex = index;
            return true;
        }
        return false;
    }

    FormulaNode word(const FormulaToken& t) {
        FormulaNode n;
        const std::wstring& text = t.text;
        if (!t.hasSheet) {
            const std::wstring upper = asciiUpper(text);
            // TRUE and FALSE are recognised in any ASCII case, and only without a sheet part.
            if (upper == L"TRUE" || upper == L"FALSE") {
                n.kind = FormulaNode::Bool;
                n.code = upper == L"TRUE" ? 1 : 0;
                return n;
            }
            // A function name written without "(" is an error unless the book defines a name with
            // that text.
            if (findFunction(text) && !findName(text, t))
                throw qrerror("error: function name without open parenthesis");
        }

        const size_t colon = text.find(L':');
        if (colon == std::wstring::npos) {
            if (!cellOrName(text, t, n)) badToken();
            // Only a cell takes the sheet part here; a name has already used it as its scope in
            // findName.
            if (n.kind == FormulaNode::Ref && t.hasSheet) resolveSheets(t.sheet, n);
            return n;
        }

        const std::wstring a = text.substr(0, colon);
        const std::wstring b = text.substr(colon + 1);
        // With exactly one colon, "A1:B2", "A:C" and "1:3" become one Area. A pair that is not an
        // area, such as a cell and a name, falls through to the chain below.
        if (b.find(L':') == std::wstring::npos && areaOf(a, b, n)) {
            if (t.hasSheet) resolveSheets(t.sheet, n);
            return n;
        }

        // Anything else with colons: its parts joined by the range operator. A part that is
        // no cell or name starts whole rows or columns with the part after it ("A3:1:11").
        std::vector<std::wstring> parts;
        // Splits at every colon and keeps empty parts: "A1::B2" gives "A1", "", "B2", and the
        // empty part is rejected below.
        for (size_t start = 0;;) {
            const size_t end = text.find(L':', start);
            parts.push_back(text.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start));
            if (end == std::wstring::npos) break;
            start = end + 1;
        }
        const std::vector<bool> paired = pairings(parts, t);
        FormulaNode result;
        bool firstOperand = true;
        for (size_t i = 0; i < parts.size(); ++i) {
            FormulaNode p;
            if (parts[i].empty()) badToken();
            // With a pairing, a paired part forms an area with the next part and skips it, and an
            // unpaired part is re-read as the cell or name that pairings already saw succeed.
            // Without one, each part is read alone and paired only when that fails, so badToken
            // comes at the first part that cannot be read.
            if (paired.empty() ? !cellOrName(parts[i], t, p) : paired[i]) {
                if (i + 1 == parts.size() || !areaOf(parts[i], parts[i + 1], p)) badToken();
                ++i;
            } else if (!paired.empty()) {
                cellOrName(parts[i], t, p);
            }
            if ((p.kind == FormulaNode::Ref || p.kind == FormulaNode::Area) && t.hasSheet) resolveSheets(t.sheet, p);
            // Operands are joined by Range from left to right: the word "A1:B2:C3" becomes
            // Range(Range(A1,B2),C3).
            result = firstOperand ? std::move(p) : binary(ptg::Range, std::move(result), std::move(p));
            firstOperand = false;
        }
        return result;
    }

    // Which parts of a chain start whole rows or columns with the part after them. A part that
    // is a cell or a name stands alone where the rest of the chain can still be read ("C:D:E"
    // with a name C is C:(D:E)); otherwise it pairs ("C:D:E5" is (C:D):E5 whatever C names).
    // Empty when no reading exists: the caller reads it part by part and says where it fails.
    std::vector<bool> pairings(const std::vector<std::wstring>& parts, const FormulaToken& t) {
        // readable[i] says whether parts i onward can be read, filled from the end, and a
        // standalone reading is tried before pairing. For "A3:1:11", with "11" neither a cell nor
        // a name, readable[2] is false. "1" then pairs with "11" as rows, and "A3" stands alone
        // before them, giving paired {false, true, false} and Range(A3, 1:11).
        const size_t n = parts.size();
        std::vector<bool> readable(n + 1, false), paired(n, false);
        readable[n] = true;
        for (size_t i = n; i-- > 0;) {
            if (parts[i].empty()) return {};
            FormulaNode ignored;
            if (readable[i + 1] && succeeds([&] { return cellOrName(parts[i], t, ignored); })) {
                readable[i] = true;
            } else if (i + 1 < n && readable[i + 2] && succeeds([&] { return areaOf(parts[i], parts[i + 1], ignored); })) {
                readable[i] = paired[i] = true;
            }
        }
        if (!readable[0]) return {};
        return paired;
    }

    // Turns a reading that throws qrerror into false, so pairings can try the other reading
    // instead of failing.
    template <typename Reading>
    static bool succeeds(Reading reading) {
        try {
            return reading();
        } catch (const qrerror&) {
            return false;
        }
    }

    // "A1:B2", whole columns "A:C", whole rows "1:3".
    bool areaOf(const std::wstring& a, const std::wstring& b, FormulaNode& n) {
        CellRef first, last;
        bool ok = false;
        // A failure from isReference is passed on only when both texts look like references.
        // Otherwise the pair may still be whole columns or whole rows.
        try {
            ok = isReference(a, first) && isReference(b, last);
        } catch (const qrerror&) {
            if (isReferenceShape(a) && isReferenceShape(b)) throw;
            ok = false;
        }
        if (!ok) {
            int c1 = 0, c2 = 0, r1 = 0, r2 = 0;
            bool rel1 = false, rel2 = false;
            // Whole columns span rows 0 to MaxRow with absolute rows, and whole rows span columns
            // 0 to MaxColumn with absolute columns. These are exactly the shapes the printer's
            // areaText prints back as "A:C" and "1:3".
            if (isColumnOnly(a, c1, rel1) && isColumnOnly(b, c2, rel2)) {
                first = {0, c1, false, rel1};
                last = {MaxRow, c2, false, rel2};
                ok = true;
            } else if (isRowOnly(a, r1, rel1) && isRowOnly(b, r2, rel2)) {
                first = {r1, 0, rel1, false};
                last = {r2, MaxColumn, rel2, false};
                ok = true;
            }
        }
        if (!ok) return false;
        n.kind = FormulaNode::Area;
        n.first = first;
        n.last = last;
        return true;
    }

    // True when the text reads as a reference, and also when reading it throws, so out-of-range
    // text still counts as reference-shaped.
    static bool isReferenceShape(const std::wstring& text) {
        CellRef ignored;
        try {
            return isReference(text, ignored);
        } catch (const qrerror&) {
            return true;
        }
    }

    std::vector<FormulaToken> tokens_;
    // Index of the next token; take and peek are its only readers.
    size_t pos_ = 0;
    FormulaContext& book_;
    // The formula's sheet, -1 for none; findName uses it as the local name scope.
    int sheet_;
    int depth_ = 0;
};

}  // namespace

FormulaNode parseFormula(const std::wstring& text, FormulaContext& book, int sheet) {
    return Parser(text, book, sheet).run();
}

}  // namespace quire::xls
