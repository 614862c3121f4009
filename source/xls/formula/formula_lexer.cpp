/*
 * Splits formula text into FormulaTokens for the parser, scanning left to right and calling next
 * once per token start. Spaces are skipped and recorded on the following token's spaceBefore, and
 * the list ends with a default-constructed token that keeps any trailing space. Words holding
 * names, references, ranges and sheet qualifiers are scanned greedily, then cut back where a colon
 * turns out to be the range operator or a call begins; row ranges that start with digits are tried
 * before numbers. An array constant is read whole into one token with its values already
 * converted. Bad text throws qrerror, "error in formula" when a string, quoted sheet name or array
 * runs off the end, "incorrect token in formula" otherwise.
 */
#include "xls/formula/formula_lexer.h"

#include "common/qrerror.h"
#include "xls/formula/formula_text.h"
#include "common/ascii_case.h"

namespace quire::xls {

namespace {

bool isDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }
bool isSpace(wchar_t c) { return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n'; }
// Characters of a word: names, references, ranges and the sheet separator.
bool isWordChar(wchar_t c) { return isNameChar(c) || c == L'$' || c == L':' || c == L'!'; }

[[noreturn]] void badToken() { throw qrerror("incorrect token in formula"); }
[[noreturn]] void badFormula() { throw qrerror("error in formula"); }

class Lexer {
public:
    explicit Lexer(const std::wstring& text) : s_(text) {}

    std::vector<FormulaToken> run() {
        while (true) {
            bool space = false;
            while (i_ < s_.size() && isSpace(s_[i_])) {
                ++i_;
                space = true;
            }
            // next can push more than one token, as in a range split before a call; only the first
            // of them gets the space flag.
            const size_t before = out_.size();
            if (i_ >= s_.size()) {
                FormulaToken end;
                end.spaceBefore = space;
                out_.push_back(end);
                return std::move(out_);
            }
            next();
            if (out_.size() > before) out_[before].spaceBefore = space;
        }
    }

private:
    void push(FormulaToken::Kind kind, std::wstring text = {}) {
        FormulaToken t;
        t.kind = kind;
        t.text = std::move(text);
        out_.push_back(std::move(t));
    }

    void next() {
        const wchar_t c = s_[i_];
        if (c == L'"') {
            push(FormulaToken::String, readString());
        } else if (c == L'#') {
            FormulaToken t;
            t.kind = FormulaToken::Error;
            const size_t n = matchErrorLiteral(s_.data() + i_, s_.size() - i_, t.code);
            if (n == 0) badToken();
            i_ += n;
            out_.push_back(t);
        } else if (isDigit(c) || (c == L'.' && i_ + 1 < s_.size() && isDigit(s_[i_ + 1]))) {
            if (!readRowRange()) push(FormulaToken::Number, readNumber());
        } else if (c == L'\'' || (isWordChar(c) && c != L':' && c != L'!')) {
            readWord();
        } else if (c == L'{') {
            readArray();
        } else if (c == L'(') {
            ++i_;
            push(FormulaToken::Open, L"(");
        } else if (c == L')') {
            ++i_;
            push(FormulaToken::Close, L")");
        } else if (c == L',' || c == L';') {
            ++i_;
            push(FormulaToken::Separator, std::wstring(1, c));
        } else if (c == L'<' || c == L'>') {
            std::wstring op(1, c);
            ++i_;
            // Two-character comparisons are "<=", ">=" and "<>"; "><" stays two separate tokens.
            if (i_ < s_.size() && (s_[i_] == L'=' || (c == L'<' && s_[i_] == L'>'))) op += s_[i_++];
            push(FormulaToken::Operator, op);
        } else if (c == L'+' || c == L'-' || c == L'*' || c == L'/' || c == L'^' || c == L'&' || c == L'=' ||
                   c == L'%' || c == L':') {
            ++i_;
            push(FormulaToken::Operator, std::wstring(1, c));
        } else {
            badToken();
        }
    }

    std::wstring readString() {
        std::wstring value;
        ++i_;  // opening quote
        while (true) {
            if (i_ >= s_.size()) badFormula();
            if (s_[i_] == L'"') {
                // A doubled quote is one quote in the value: "a""b" gives a"b.
                if (i_ + 1 < s_.size() && s_[i_ + 1] == L'"') {
                    value += L'"';
                    i_ += 2;
                    continue;
                }
                ++i_;
                return value;
            }
            value += s_[i_++];
        }
    }

    std::wstring readNumber() {
        const size_t start = i_;
        while (i_ < s_.size() && isDigit(s_[i_])) ++i_;
        if (i_ < s_.size() && s_[i_] == L'.') {
            ++i_;
            while (i_ < s_.size() && isDigit(s_[i_])) ++i_;
        }
        // The exponent is taken only when a digit follows the e and its optional sign; "1e" reads
        // as "1" and leaves "e" for the next token.
        if (i_ < s_.size() && (s_[i_] == L'e' || s_[i_] == L'E')) {
            size_t k = i_ + 1;
            if (k < s_.size() && (s_[k] == L'+' || s_[k] == L'-')) ++k;
            if (k < s_.size() && isDigit(s_[k])) {
                while (k < s_.size() && isDigit(s_[k])) ++k;
                i_ = k;
            }
        }
        return s_.substr(start, i_ - start);
    }

    // Whole rows: "1:3", "1:$3" (a word, not a number).
    bool readRowRange() {
        size_t k = i_;
        while (k < s_.size() && isDigit(s_[k])) ++k;
        // Example "1:$3": k stops at the colon, m skips the '$' and the 3, and with nothing after
        // it the whole "1:$3" is pushed as a word.
        if (k >= s_.size() || s_[k] != L':') return false;
        size_t m = k + 1;
        if (m < s_.size() && s_[m] == L'$') ++m;
        const size_t digits = m;
        while (m < s_.size() && isDigit(s_[m])) ++m;
        if (m == digits) return false;
        if (m < s_.size() && s_[m] == L':') {
            // "1:3:A5": a chain of ranges, one word that the parser splits; a colon that
            // ends it belongs to the operator after it.
            while (m < s_.size() && isWordChar(s_[m])) ++m;
            while (s_[m - 1] == L':') --m;
            // "1:3:INDEX(...)": a call ends the chain; its name is read as a word of its own.
            size_t after = m;
            while (after < s_.size() && isSpace(s_[after])) ++after;
            // Example "1:3:INDEX(": m first reaches the '(', then backs up to the second colon, so
            // the word is "1:3" and ':' and INDEX are lexed next.
            if (after < s_.size() && s_[after] == L'(') m = s_.rfind(L':', m - 1);
        } else if (m < s_.size() && isWordChar(s_[m])) {
            // "1:3A" is not a row range; false lets the number path take "1" and the rest be lexed
            // from the colon.
            return false;
        }
        push(FormulaToken::Word, s_.substr(i_, m - i_));
        i_ = m;
        return true;
    }

    void readWord() {
        FormulaToken t;
        t.kind = FormulaToken::Word;
        if (s_[i_] == L'\'') {
            // Quoted sheet name, quotes doubled inside; "!" must follow.
            ++i_;
            while (true) {
                if (i_ >= s_.size()) badFormula();
                if (s_[i_] == L'\'') {
                    if (i_ + 1 < s_.size() && s_[i_ + 1] == L'\'') {
                        t.sheet += L'\'';
                        i_ += 2;
                        continue;
                    }
                    ++i_;
                    break;
                }
                t.sheet += s_[i_++];
            }
            if (i_ >= s_.size() || s_[i_] != L'!') badToken();
            ++i_;
            t.hasSheet = true;
        }
        const size_t start = i_;
        while (i_ < s_.size() && isWordChar(s_[i_])) ++i_;
        std::wstring word = s_.substr(start, i_ - start);
        if (!t.hasSheet) {
            // An unquoted sheet name arrives inside the word: "Sheet1!A1" splits at the first '!'
            // into sheet Sheet1 and word A1.
            const size_t bang = word.find(L'!');
            if (bang != std::wstring::npos) {
                t.hasSheet = true;
                t.sheet = word.substr(0, bang);
                word.erase(0, bang + 1);
            }
        }
        if (t.hasSheet) {
            // "Sheet1!A1:Sheet1!B2" and "'S 1'!A1:'S 1'!B2": the range
            // operator between two sheet-qualified references.
            const size_t bang = word.find(L'!');
            // With word "A1:Sheet1!B2", colon is the last ':' before the '!'; the word is cut to
            // "A1" and i_ moved back so ":Sheet1!B2" is lexed again as operator and operand.
            const size_t colon = word.rfind(L':', bang);
            if (bang != std::wstring::npos && colon != std::wstring::npos) {
                i_ -= word.size() - colon;
                word.erase(colon);
            }
        }
        // "A1:'S 1'!B2", "A1:(B2)", "A1:-B2": a colon that ends the word is
        // the range operator before an operand the word cannot hold.
        while (word.size() > 1 && word.back() == L':') {
            --i_;
            word.pop_back();
        }
        // A '!' left here is a second qualifier with no range before it, as in "S!A!B"; an empty
        // word is a sheet name with nothing after it.
        if (word.empty() || word.find(L'!') != std::wstring::npos) badToken();

        size_t k = i_;
        while (k < s_.size() && isSpace(s_[k])) ++k;
        // Spaces may stand between a name and its '(' and it is still a call.
        const bool call = k < s_.size() && s_[k] == L'(';
        // A sheet-qualified word before '(' is not split here and is pushed as a plain word.
        if (call && !t.hasSheet) {
            // "A1:INDEX(...)": a range whose second operand is a call.
            const size_t colon = word.rfind(L':');
            if (colon != std::wstring::npos) {
                if (colon == 0 || colon + 1 == word.size()) badToken();
                t.text = word.substr(0, colon);
                out_.push_back(t);
                // Example "A1:INDEX(": pushes word A1, the ':' operator, then the function INDEX.
                push(FormulaToken::Operator, L":");
                word.erase(0, colon + 1);
            }
            // "A1:1(2)": a function's name starts as a name does, never with a digit.
            if (isDigit(word[0]) || word[0] == L'.' || word[0] == L'$') badToken();
            push(FormulaToken::Function, word);
            return;
        }
        t.text = std::move(word);
        out_.push_back(std::move(t));
    }

    // {1,2;3,4}: "," between columns, ";" between rows.
    void readArray() {
        FormulaToken t;
        t.kind = FormulaToken::Array;
        ++i_;
        t.rows.emplace_back();
        while (true) {
            skipSpaces();
            t.rows.back().push_back(readArrayElement());
            skipSpaces();
            if (i_ >= s_.size()) badFormula();
            // Each element must be followed by ',', ';' or '}'; running out of text means the
            // brace was never closed.
            const wchar_t c = s_[i_++];
            if (c == L',') continue;
            if (c == L';') {
                t.rows.emplace_back();
                continue;
            }
            if (c != L'}') badToken();
            break;
        }
        // Every row must match the first row's length: {1,2;3} throws "error in formula".
        for (const auto& row : t.rows)
            if (row.size() != t.rows.front().size()) badFormula();
        out_.push_back(std::move(t));
    }

    ArrayElement readArrayElement() {
        ArrayElement e;
        if (i_ >= s_.size()) badFormula();
        const wchar_t c = s_[i_];
        if (c == L'"') {
            e.kind = ArrayElement::String;
            e.text = readString();
            return e;
        }
        if (c == L'#') {
            e.kind = ArrayElement::Error;
            const size_t n = matchErrorLiteral(s_.data() + i_, s_.size() - i_, e.code);
            if (n == 0) badToken();
            i_ += n;
            return e;
        }
        bool negative = false;
        if (c == L'-' || c == L'+') {
            negative = c == L'-';
            ++i_;
        }
        if (i_ < s_.size() && (isDigit(s_[i_]) || s_[i_] == L'.')) {
            if (!parseNumber(readNumber(), e.number)) badToken();
            if (negative) e.number = -e.number;
            return e;
        }
        const size_t start = i_;
        while (i_ < s_.size() && isNameChar(s_[i_])) ++i_;
        std::wstring word = s_.substr(start, i_ - start);
        // A sign is allowed only before a number, so "-TRUE" and "+x" are refused.
        if (negative || c == L'+') badToken();
        // TRUE and FALSE match in any ASCII case.
        word = asciiUpper(word);
        if (word == L"TRUE" || word == L"FALSE") {
            e.kind = ArrayElement::Bool;
            e.code = word == L"TRUE" ? 1 : 0;
            return e;
        }
        badToken();
    }

    void skipSpaces() {
        while (i_ < s_.size() && isSpace(s_[i_])) ++i_;
    }

    // Refers to the caller's text, which has to outlive the Lexer; splitFormula keeps it alive for
    // the single run.
    const std::wstring& s_;
    size_t i_ = 0;
    std::vector<FormulaToken> out_;
};

}  // namespace

std::vector<FormulaToken> splitFormula(const std::wstring& text) { return Lexer(text).run(); }

}  // namespace quire::xls
