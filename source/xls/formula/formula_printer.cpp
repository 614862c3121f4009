/*
 * Converts a formula's BIFF token stream back into infix text with a stack machine. Each ptg
 * either pushes its text as an Operand or pops operands and pushes their combined text, so token
 * order decides the layout, and brackets appear only from ptgParen or the range rule. in_ holds
 * rgce's tokens and extra_ holds rgcb's data, which array constants and ptgMemArea consume in
 * order. The FormulaContext supplies names, sheets, external sheets and the list separator. The
 * FormulaOrigin gives the cell for relative references and the sheet for name scopes.
 */
#include "xls/formula/formula_printer.h"

#include <vector>

#include "common/qrerror.h"
#include "common/text_codec.h"
#include "xls/byte_stream.h"
#include "xls/formula/cell_reference.h"
#include "xls/formula/formula_text.h"
#include "xls/formula/function_table.h"
#include "xls/formula/ptg.h"

namespace quire::xls {

namespace {

// Texts longer than any formula Excel writes; hostile token arrays could
// otherwise grow them quadratically.
constexpr size_t MaxText = 65536;

struct Operand {
    std::wstring text;
    // Set for a ptgMissArg operand and cleared once a sign or percent is applied to it.
    bool missing = false;  // an empty argument ("MISS")
};

// Whether the text ends in a reference with a sheet part ("Sheet2!A1", "'S 1'!B2").
bool endsSheetQualified(const std::wstring& text) {
    // Walks back over name characters, "$", ":", "!" and quotes to the start of the trailing
    // reference, then looks for "!" inside it. "1+Sheet2!A1" gives true, while "Sheet2!A1+B1"
    // gives false because the scan stops at "+".
    size_t start = text.size();
    while (start > 0 && (isNameChar(text[start - 1]) || text[start - 1] == L'$' || text[start - 1] == L':' ||
                         text[start - 1] == L'!' || text[start - 1] == L'\''))
        --start;
    return text.find(L'!', start) != std::wstring::npos;
}

class Printer {
public:
    Printer(const uint8_t* rgce, size_t cce, const uint8_t* rgcb, size_t cbSize, const FormulaContext& book,
            const FormulaOrigin& origin)
        : in_(rgce, cce), extra_(rgcb, cbSize), book_(book), origin_(origin), separator_(book.listSeparator()) {}

    std::wstring run() {
        while (!in_.empty()) token(in_.popInt8());
        if (stack_.size() != 1) throw qrerror("can't build infix formula string");
        std::wstring text = std::move(stack_.back().text);
        // A single leading space is dropped from the result.
        if (!text.empty() && text[0] == L' ') text.erase(0, 1);
        return text;
    }

private:
    void push(std::wstring text, bool missing = false) {
        // Every combining step ends in a push, so this cap keeps each intermediate text within
        // MaxText.
        if (text.size() > MaxText) throw qrerror("can't build infix formula string");
        stack_.push_back({std::move(text), missing});
    }

    // Callers check the stack size before popping.
    Operand pop() {
        Operand o = std::move(stack_.back());
        stack_.pop_back();
        return o;
    }

    void skip(size_t n) {
        // Checks that n bytes remain before consuming any of them.
        if (in_.size() < n) throw qrerror("GetFormula move1 error");
        for (size_t i = 0; i < n; ++i) in_.popInt8();
    }

    void token(uint8_t id) {
        // Ids from Add to Range are the binary operators. The three reference operators among them
        // are handled in the switch; the rest are printed through operatorText, whose table must
        // list them in ptg order starting at Add.
        if (id >= ptg::Add && id <= ptg::Range && id != ptg::Isect && id != ptg::Union && id != ptg::Range) {
            binary(operatorText(id));
            return;
        }
        switch (id) {
            case ptg::Exp: throw qrerror("toInfix error: formula refers to a shared or array formula");
            case ptg::Tbl: throw qrerror("toInfix error: formula refers to a data table");
            // Intersection prints as a space between operands, and union as the book's list
            // separator.
            case ptg::Isect: binary(L" "); return;
            case ptg::Union: binary(std::wstring(1, separator_)); return;
            case ptg::Range: {
                if (stack_.size() < 2) throw qrerror("toInfix error: incorrect ptgRange expression");
                Operand right = pop();
                Operand left = pop();
                // The right operand gets brackets where it would otherwise be read back as part of
                // the left one or not at all: anything without a sheet of its own after a
                // sheet-qualified reference ("Sheet2!A1:B2" then "C3" would read as C3 of Sheet2,
                // "1:11" as rows of it), anything sheet-qualified after a reference without a sheet
                // ("A1:Sheet1!A3" does not read), and anything with both a sheet and colons.
                const bool ownSheet = right.text.find(L'!') != std::wstring::npos;
                const bool colons = right.text.find(L':') != std::wstring::npos;
                // "Sheet2!A1:B2" with right operand "C3" prints as "Sheet2!A1:B2:(C3)", and "A1"
                // with "Sheet1!A3" as "A1:(Sheet1!A3)". "A1" with "B2" stays "A1:B2".
                if (right.text[0] != L'(' && (endsSheetQualified(left.text) ? !ownSheet || colons : ownSheet))
                    right.text = L"(" + right.text + L")";
                push(left.text + L":" + right.text);
                return;
            }
            case ptg::Uplus:
            case ptg::Uminus:
                // Signs and percent change the top operand in place rather than pushing, so they
                // check the length cap themselves.
                if (stack_.empty())
                    throw qrerror(id == ptg::Uminus ? "toInfix error: incorrect unary minus expression"
                                                    : "toInfix error: incorrect unary plus expression");
                if (stack_.back().text.size() >= MaxText) throw qrerror("can't build infix formula string");
                stack_.back().text.insert(0, id == ptg::Uminus ? L"-" : L"+");
                stack_.back().missing = false;
                return;
            case ptg::Percent:
                if (stack_.empty()) throw qrerror("toInfix error: incorrect percent expression");
                if (stack_.back().text.size() >= MaxText) throw qrerror("can't build infix formula string");
                stack_.back().text += L'%';
                stack_.back().missing = false;
                return;
            case ptg::Paren:
                if (stack_.empty()) throw qrerror("toInfix error: incorrect brackets");
                push(L"(" + pop().text + L")");
                return;
            // An empty argument prints as nothing, so "SUM(1,)" comes back with its empty slot.
            case ptg::MissArg: push(std::wstring(), true); return;
            case ptg::Str: push(quoteString(shortString())); return;
            case ptg::Extend: throw qrerror("unknown Ptg 0x18");
            case ptg::Attr: attribute(); return;
            case ptg::Err: {
                // errorLiteral gives null for a code it does not know, and that fails the whole
                // formula.
                const wchar_t* text = errorLiteral(in_.popInt8());
                if (!text) throw qrerror("can't build infix formula string");
                push(text);
                return;
            }
            case ptg::Bool: push(in_.popInt8() ? L"TRUE" : L"FALSE"); return;
            case ptg::Int: push(std::to_wstring(in_.popInt16())); return;
            case ptg::Num: push(shortestNumberText(in_.popDouble())); return;
            default: break;
        }
        // Only ids 0x20 to 0x7F go on; baseId maps each to the base id that classed switches on.
        if (id < 0x20 || id >= 0x80) throw qrerror("can't recognize formula block: unknown ptg");
        classed(ptg::baseId(id));
    }

    static const wchar_t* operatorText(uint8_t id) {
        static const wchar_t* const texts[] = {L"+", L"-",  L"*", L"/",  L"^", L"&",
                                               L"<", L"<=", L"=", L">=", L">", L"<>"};
        // id - Add indexes the twelve texts.
        return texts[id - ptg::Add];
    }

    // Concatenates with no spaces or brackets added.
    void binary(const std::wstring& op) {
        if (stack_.size() < 2) throw qrerror("toInfix error: expected two operands for binary operator");
        Operand right = pop();
        Operand left = pop();
        push(left.text + op + right.text);
    }

    // ShortXLUnicodeString: cch, flags, characters.
    std::wstring shortString() {
        const uint8_t cch = in_.popInt8();
        const uint8_t flags = in_.popInt8();
        // Bit 0 of the flags selects two bytes per character.
        return characters(in_, cch, (flags & 0x01) != 0);
    }

    static std::wstring characters(ByteStream& s, size_t cch, bool highByte) {
        // Checks the byte length first: 10 characters with the high-byte flag need 20 bytes.
        if (s.size() < (highByte ? cch * 2 : cch)) throw qrerror("GetFormula move1 error");
        std::u16string units;
        units.reserve(cch);
        for (size_t i = 0; i < cch; ++i) units += static_cast<char16_t>(highByte ? s.popInt16() : s.popInt8());
        return fromUtf16(units.data(), units.size());
    }

    // Most attributes carry one 2-byte field and print nothing.
    void attribute() {
        const uint8_t kind = in_.popInt8();
        switch (kind) {
            case ptg::AttrVolatile:
            case ptg::AttrIf:
            case ptg::AttrGoto:
            case ptg::AttrBaxcel:
            case ptg::AttrBaxcelVolatile:
            case ptg::AttrSpace:
            case ptg::AttrSpaceVolatile: in_.popInt16(); return;
            case ptg::AttrChoose: {
                const uint16_t count = in_.popInt16();
                // The count is followed by count + 1 two-byte offsets: a count of 3 skips 8 bytes.
                skip((static_cast<size_t>(count) + 1) * 2);
                return;
            }
            // A one-argument SUM can be stored as this attribute; it wraps the top operand.
            case ptg::AttrSum:
                in_.popInt16();
                if (stack_.empty()) throw qrerror("toInfix error: incorrect function expression");
                push(L"SUM(" + pop().text + L")");
                return;
            default: throw qrerror("unknown Ptg 0x19");
        }
    }

    void classed(uint8_t base) {
        switch (base) {
            case ptg::Array:
                // Seven reserved bytes in rgce; the values come from extra_.
                skip(7);
                push(arrayText());
                return;
            case ptg::Func: {
                const uint16_t id = in_.popInt16();
                const FunctionInfo* f = functionById(id);
                if (!f) throw qrerror("toInfix error: incorrect function expression");
                // ptgFunc has no count field, so the table's fixed count says how many operands to
                // pop.
                function(f, f->fixedArgs);
                return;
            }
            case ptg::FuncVar: {
                // The low 7 bits are the argument count. A table field with bit 0x8000 set is not
                // looked up, so the call fails.
                const uint8_t argc = in_.popInt8() & 0x7F;
                const uint16_t tab = in_.popInt16();
                const FunctionInfo* f = (tab & 0x8000) ? nullptr : functionById(tab);
                if (!f) throw qrerror("toInfix error: incorrect function expression");
                function(f, argc);
                return;
            }
            // nameText rejects indexes above 0xFFFF.
            case ptg::Name: push(nameText(in_.popInt32())); return;
            case ptg::Ref: {
                const uint16_t row = in_.popInt16();
                const uint16_t col = in_.popInt16();
                push(cellText(row, col));
                return;
            }
            case ptg::Area: push(areaText()); return;
            case ptg::MemArea: {
                // Six bytes of rgce: the four skipped here and the 2-byte field popped next.
                skip(4);
                in_.popInt16();
                // Its extra data lists the cached areas; the subexpression follows.
                const uint16_t count = extra_.popInt16();
                // Each cached area takes 8 bytes of rgcb, so a count of 2 needs 16.
                if (extra_.size() < count * size_t{8}) throw qrerror("GetFormula move1 error");
                for (size_t i = 0; i < count * size_t{8}; ++i) extra_.popInt8();
                return;
            }
            // The same six bytes as ptgMemArea, with nothing in rgcb.
            case ptg::MemErr:
            case ptg::MemNoMem:
                skip(4);
                in_.popInt16();
                return;
            case ptg::MemFunc: in_.popInt16(); return;
            // Dead references print #REF! after their data is skipped: 4 bytes for a cell, 8 for
            // an area, and 6 and 10 for the 3-D forms.
            case ptg::RefErr:
                skip(4);
                push(L"#REF!");
                return;
            case ptg::AreaErr:
                skip(8);
                push(L"#REF!");
                return;
            case ptg::RefN: {
                const uint16_t row = in_.popInt16();
                const uint16_t col = in_.popInt16();
                push(relativeCellText(row, col));
                return;
            }
            case ptg::AreaN: {
                const uint16_t r1 = in_.popInt16();
                const uint16_t r2 = in_.popInt16();
                const uint16_t c1 = in_.popInt16();
                const uint16_t c2 = in_.popInt16();
                push(relativeCellText(r1, c1) + L":" + relativeCellText(r2, c2));
                return;
            }
            case ptg::NameX: {
                const uint16_t xti = in_.popInt16();
                const uint16_t index = in_.popInt16();
                in_.popInt16();
                push(externNameText(xti, index));
                return;
            }
            case ptg::Ref3d: {
                const uint16_t xti = in_.popInt16();
                const uint16_t row = in_.popInt16();
                const uint16_t col = in_.popInt16();
                std::wstring prefix;
                // A dead 3-D reference prints #REF!, but its row and column are still read so the
                // stream stays in step.
                push(sheetPart(xti, prefix) ? prefix + cellText(row, col) : L"#REF!");
                return;
            }
            case ptg::Area3d: {
                const uint16_t xti = in_.popInt16();
                std::wstring prefix;
                const bool live = sheetPart(xti, prefix);
                // areaText runs whether or not the sheet is live, so its 8 bytes are always
                // consumed.
                const std::wstring area = areaText();
                push(live ? prefix + area : L"#REF!");
                return;
            }
            case ptg::RefErr3d:
                skip(6);
                push(L"#REF!");
                return;
            case ptg::AreaErr3d:
                skip(10);
                push(L"#REF!");
                return;
            default: throw qrerror("can't recognize formula block: unknown ptg");
        }
    }

    void function(const FunctionInfo* f, size_t argc) {
        if (stack_.size() < argc) throw qrerror("toInfix error: incorrect function expression");
        std::vector<Operand> args(argc);
        // Pops in reverse, so args[0] is the operand pushed first, matching the written order.
        for (size_t i = argc; i-- > 0;) args[i] = pop();
        std::wstring text;
        size_t first = 0;
        if (f->id == FunctionUserDefined) {
            // The first operand names the add-in or macro function.
            if (argc == 0) throw qrerror("toInfix error: incorrect function expression");
            text = args[0].text;
            first = 1;
        } else {
            text = f->name;
        }
        text += L'(';
        for (size_t i = first; i < argc; ++i) {
            // Arguments are joined by the book's list separator; a call with no arguments prints
            // as its name followed by "()".
            if (i > first) text += separator_;
            text += args[i].text;
            if (text.size() > MaxText) throw qrerror("can't build infix formula string");
        }
        text += L')';
        push(std::move(text));
    }

    static std::wstring cellText(uint16_t row, uint16_t colField) {
        CellRef r;
        r.row = row;
        // The column field packs the column under ColumnMask together with the two relative flags.
        r.col = colField & ptg::ColumnMask;
        r.rowRelative = (colField & ptg::RowRelative) != 0;
        r.colRelative = (colField & ptg::ColRelative) != 0;
        return referenceText(r);
    }

    // Whole columns and rows as A:C and 1:3, other areas as A1:C3.
    std::wstring areaText() {
        const uint16_t r1 = in_.popInt16();
        const uint16_t r2 = in_.popInt16();
        const uint16_t c1 = in_.popInt16();
        const uint16_t c2 = in_.popInt16();
        // The flags of both corners are combined, so a single relative row flag stops the area
        // from printing as whole columns.
        const bool rowsAbsolute = !((c1 | c2) & ptg::RowRelative);
        const bool colsAbsolute = !((c1 | c2) & ptg::ColRelative);
        // Rows 0 to MaxRow with columns 0 and 2, both relative, print "A:C", or "$A:C" when column
        // 0 is absolute. Rows print one-based, so rows 0 to 2 across all columns give "1:3".
        if (r1 == 0 && r2 == MaxRow && rowsAbsolute) {
            auto col = [](uint16_t field) {
                return ((field & ptg::ColRelative) ? L"" : L"$") + columnLetters(field & ptg::ColumnMask);
            };
            return col(c1) + L":" + col(c2);
        }
        if ((c1 & ptg::ColumnMask) == 0 && (c2 & ptg::ColumnMask) == MaxColumn && colsAbsolute) {
            auto row = [](uint16_t r, uint16_t field) {
                return ((field & ptg::RowRelative) ? L"" : L"$") + std::to_wstring(r + 1);
            };
            return row(r1, c1) + L":" + row(r2, c2);
        }
        return cellText(r1, c1) + L":" + cellText(r2, c2);
    }

    // ptgRefN / ptgAreaN parts: relative parts are offsets from the origin cell.
    std::wstring relativeCellText(uint16_t row, uint16_t colField) {
        const bool rowRelative = (colField & ptg::RowRelative) != 0;
        const bool colRelative = (colField & ptg::ColRelative) != 0;
        // Relative parts need an origin cell; references whose parts are all absolute print
        // without one.
        if ((rowRelative || colRelative) && (origin_.row < 0 || origin_.col < 0))
            throw qrerror("toInfix error: relative reference without a cell");
        CellRef r;
        r.rowRelative = rowRelative;
        r.colRelative = colRelative;
        // Offsets are signed and wrap, the row in 16 bits and the column in the 8 bits of the low
        // byte. With origin row 5, a stored row of 0xFFFF is -1 and gives row 4. With origin
        // column 2, a low byte of 0xFE is -2 and gives column 0.
        r.row = rowRelative ? (origin_.row + static_cast<int16_t>(row)) & 0xFFFF : row;
        r.col = colRelative ? (origin_.col + static_cast<int8_t>(colField & 0xFF)) & 0xFF : colField & ptg::ColumnMask;
        return referenceText(r);
    }

    // The "Sheet!" part of a 3-D reference; false when the reference is dead.
    bool sheetPart(uint16_t xti, std::wstring& prefix) const {
        ExternSheetTarget target;
        // An xti the book does not know is an error, unlike a dead target, which prints #REF!.
        if (!book_.externSheet(xti, target)) throw qrerror("toInfix error: unknown XTI index");
        switch (target.kind) {
            case ExternSheetTarget::Sheets:
                prefix = sheetPrefix(target.firstSheet, target.lastSheet) + L"!";
                return true;
            case ExternSheetTarget::External: {
                // The book name goes in brackets before the first sheet. The last sheet's argument
                // carries it only when that sheet equals the first.
                const std::wstring book = L"[" + target.book + L"]";
                prefix =
                    sheetPrefix(book + target.firstSheet,
                                target.lastSheet == target.firstSheet ? book + target.firstSheet : target.lastSheet) +
                    L"!";
                return true;
            }
            case ExternSheetTarget::Workbook:
            // Workbook and Deleted targets have no sheet part, so the caller prints #REF!.
            case ExternSheetTarget::Deleted: break;
        }
        return false;
    }

    std::wstring nameText(uint32_t index) const {
        std::wstring name;
        int scope = WorkbookScope;
        if (index > 0xFFFF || !book_.nameText(index, name, scope)) throw qrerror("toInfix error: unknown name");
        std::wstring sheet;
        // A sheet-scoped name gets its sheet prefix only when seen from another sheet. On its own
        // sheet, or at workbook scope, it prints bare, which the parser's findName resolves back
        // through the local scope first.
        if (scope >= 0 && scope != origin_.sheet && book_.sheetName(scope, sheet))
            return sheetPrefix(sheet, sheet) + L"!" + name;
        return name;
    }

    std::wstring externNameText(uint16_t xti, uint16_t index) const {
        std::wstring name;
        if (book_.externNameText(xti, index, name)) return name;
        // Otherwise a defined name of this book, seen from a sheet or the workbook.
        ExternSheetTarget target;
        int scope = WorkbookScope;
        // Only a Sheets or a Workbook target can refer to this book's names; anything else falls
        // through to the error.
        if (book_.externSheet(xti, target) && book_.nameText(index, name, scope)) {
            if (target.kind == ExternSheetTarget::Sheets)
                return sheetPrefix(target.firstSheet, target.lastSheet) + L"!" + name;
            if (target.kind == ExternSheetTarget::Workbook) return name;
        }
        throw qrerror("toInfix error: unknown name");
    }

    // PtgExtraArray from rgcb: columns - 1, rows - 1, then SerAr values by row.
    std::wstring arrayText() {
        // Both sizes are stored minus one. A column byte of 2 and a row count of 1 give 3 columns
        // and 2 rows, printed as "{a,b,c;d,e,f}" with fixed "," and ";" rather than the list
        // separator.
        const size_t cols = extra_.popInt8() + size_t{1};
        const size_t rows = extra_.popInt16() + size_t{1};
        std::wstring text = L"{";
        for (size_t r = 0; r < rows; ++r) {
            if (r > 0) text += L';';
            for (size_t c = 0; c < cols; ++c) {
                if (c > 0) text += L',';
                text += arrayValue();
                if (text.size() > MaxText) throw qrerror("can't build infix formula string");
            }
        }
        return text + L"}";
    }

    std::wstring arrayValue() {
        // Each value starts with a type byte. Numbers, empties, booleans and errors then take 8
        // bytes; strings take a 16-bit length, a flags byte and the characters.
        const uint8_t type = extra_.popInt8();
        switch (type) {
            case 0x00:  // empty
                // The 8 data bytes are consumed, and the value prints as nothing between its
                // separators.
                extra_.popDouble();
                return std::wstring();
            case 0x01: return shortestNumberText(extra_.popDouble());
            case 0x02: {
                const uint16_t cch = extra_.popInt16();
                const uint8_t flags = extra_.popInt8();
                return quoteString(characters(extra_, cch, (flags & 0x01) != 0));
            }
            case 0x04: {
                const uint8_t value = extra_.popInt8();
                // One value byte followed by 7 padding bytes, the same layout as an error value.
                extra_.popInt32();
                extra_.popInt16();
                extra_.popInt8();
                return value ? L"TRUE" : L"FALSE";
            }
            case 0x10: {
                const wchar_t* text = errorLiteral(extra_.popInt8());
                extra_.popInt32();
                extra_.popInt16();
                extra_.popInt8();
                if (!text) throw qrerror("can't build infix formula string");
                return text;
            }
            default: throw qrerror("can't recognize formula block: unknown ptg");
        }
    }

    // The tokens of rgce, read from start to end by run.
    ByteStream in_;
    // The data of rgcb, read only by ptgArray and ptgMemArea, in token order.
    ByteStream extra_;
    const FormulaContext& book_;
    FormulaOrigin origin_;
    // Read once from the book and used for unions and function arguments.
    wchar_t separator_;
    // Operand texts built so far; run requires exactly one at the end.
    std::vector<Operand> stack_;
};

}  // namespace

std::wstring toInfix(const uint8_t* rgce, size_t cce, const uint8_t* rgcb, size_t cbSize, const FormulaContext& book,
                     const FormulaOrigin& origin) {
    // A null pointer is treated as zero length, whatever size comes with it.
    return Printer(rgce, rgce ? cce : 0, rgcb, rgcb ? cbSize : 0, book, origin).run();
}

std::wstring toInfix(const ParsedFormula& formula, const FormulaContext& book, const FormulaOrigin& origin) {
    // Forwards the stored token vector and extra data vector.
    return toInfix(formula.rgce.data(), formula.rgce.size(), formula.rgcb.data(), formula.rgcb.size(), book, origin);
}

}  // namespace quire::xls
