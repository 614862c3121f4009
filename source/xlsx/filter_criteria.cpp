/*
 * Evaluates autofilter criteria against one cell described by FilterCell. Text is compared without
 * regard to ASCII case, and numbers with a relative tolerance. A criterion that reads wholly as a
 * number compares numerically, and any other is a wildcard pattern. passesCondition chooses among
 * the blank criterion, number and pattern cases; matchesFilterValue serves value lists;
 * top10Threshold finds the cut-off; inDateGroup compares date parts down to a depth.
 * displayedNumber renders a number as a built-in format shows it.
 */
#include "xlsx/filter_criteria.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "common/ascii_case.h"

namespace quire {

namespace {

// The order gives the numbers the header lists for `op`: 0 equal through 5 notEqual.
enum Operator { kEqual, kGreaterThan, kGreaterThanOrEqual, kLessThan, kLessThanOrEqual, kNotEqual };

// Numbers that print the same under the general format are equal to the eye: the filter
// entries are texts the application took from what the cells showed.
bool nearlyEqual(double a, double b) { return std::fabs(a - b) <= 1e-9 * std::max(std::fabs(a), std::fabs(b)); }

std::wstring widen(const char* begin, const char* end) { return std::wstring(begin, end); }

// 400 characters hold any finite double in fixed form (at most 309 integer digits plus sign, point
// and decimals); on failure the text is empty.
std::wstring fixed(double value, int decimals) {
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    if (result.ec != std::errc()) return L"";
    return widen(buffer, result.ptr);
}

// "1234567.5" -> "1,234,567.5"
std::wstring withThousands(const std::wstring& number) {
    // The sign is skipped so no comma follows the minus: "-123" stays as it is and "-1234" becomes
    // "-1,234".
    const std::size_t sign = !number.empty() && number[0] == L'-' ? 1 : 0;
    std::size_t end = number.find(L'.');
    if (end == std::wstring::npos) end = number.size();
    std::wstring out = number;
    // Commas go in from the right so positions to the left stay valid: for "1234567.5", end is 7
    // and commas go in at 4 and then 1.
    for (std::size_t at = end; at > sign + 3; at -= 3) out.insert(at - 3, 1, L',');
    return out;
}

std::wstring general(double value) {
    char buffer[64];
    // Ten significant digits, fixed or exponent as shorter: 1.0/3 gives "0.3333333333".
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 10);
    std::wstring text = widen(buffer, result.ptr);
    for (wchar_t& c : text) c = asciiUpper(c);  // 1E+20, as the application shows it
    return text;
}

bool blankCriterion(const std::wstring& value) {
    // An empty criterion or one of spaces only is the blank criterion.
    return value.find_first_not_of(L' ') == std::wstring::npos;
}

bool isBlank(const FilterCell& cell) {
    // A text cell with empty text counts as blank.
    return cell.kind == FilterCell::Kind::Blank || (cell.kind == FilterCell::Kind::Text && cell.text.empty());
}

// `order` is the sign of the cell against the criterion; equal and notEqual are decided elsewhere
// and give false here.
bool ordered(int op, int order) {
    switch (op) {
        case kGreaterThan: return order > 0;
        case kGreaterThanOrEqual: return order >= 0;
        case kLessThan: return order < 0;
        case kLessThanOrEqual: return order <= 0;
        default: return false;
    }
}

}  // namespace

bool sameFilterText(const std::wstring& a, const std::wstring& b) { return compareFilterText(a, b) == 0; }

int compareFilterText(const std::wstring& a, const std::wstring& b) {
    // Characters compare by code after ASCII lowering, so accented letters keep their code order;
    // a prefix sorts first ("ab" before "abc").
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const wchar_t x = asciiLower(a[i]), y = asciiLower(b[i]);
        if (x != y) return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

bool wildcardMatch(const std::wstring& pattern, const std::wstring& text) {
    // Pattern items: a plain character (escaped or not), `?` or `*`.
    struct Item {
        wchar_t c;
        bool wild;
    };
    std::vector<Item> items;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        // "~*" is a literal star; a "~" at the end of the pattern stays a plain "~".
        if (pattern[i] == L'~' && i + 1 < pattern.size()) items.push_back({pattern[++i], false});
        else items.push_back({pattern[i], pattern[i] == L'*' || pattern[i] == L'?'});
    }
    // Greedy match with one back-tracking point: the last `*` seen.
    std::size_t p = 0, t = 0, starItem = std::wstring::npos, starText = 0;
    // For pattern "a*c" and text "abxc", the star records t=1, "c" fails on "b" and "x" as t
    // advances, then matches at t=3, and every item is used.
    while (t < text.size()) {
        if (p < items.size() && items[p].wild && items[p].c == L'*') {
            starItem = p++;
            starText = t;
        } else if (p < items.size() &&
                   ((items[p].wild && items[p].c == L'?') || asciiLower(items[p].c) == asciiLower(text[t]))) {
            ++p;
            ++t;
        } else if (starItem != std::wstring::npos) {
            p = starItem + 1;
            t = ++starText;
        } else {
            return false;
        }
    }
    while (p < items.size() && items[p].wild && items[p].c == L'*') ++p;
    return p == items.size();
}

bool parseFilterNumber(const std::wstring& text, double& value) {
    std::string narrow;
    for (wchar_t c : text) {
        // Any non-ASCII character makes the criterion text, not a number.
        if (c > 0x7F) return false;
        narrow += static_cast<char>(c);
    }
    // Spaces on both ends are trimmed, and one leading "+" is dropped because from_chars does not
    // take it.
    std::size_t begin = narrow.find_first_not_of(' ');
    const std::size_t last = narrow.find_last_not_of(' ');
    if (begin == std::string::npos) return false;
    if (narrow[begin] == '+') ++begin;
    const char* first = narrow.data() + begin;
    const char* end = narrow.data() + last + 1;
    if (first == end) return false;
    const auto result = std::from_chars(first, end, value);
    // The whole trimmed text must be read: "12abc" and "1 2" are not numbers.
    return result.ec == std::errc() && result.ptr == end;
}

// Formats 9 and 10 multiply by 100: 0.125 under format 10 shows "12.50%".
std::wstring displayedNumber(double value, int numFormat) {
    if (!std::isfinite(value)) return L"#NUM!";
    switch (numFormat) {
        case 1: return fixed(value, 0);
        case 2: return fixed(value, 2);
        case 3: return withThousands(fixed(value, 0));
        case 4: return withThousands(fixed(value, 2));
        case 9: return fixed(value * 100, 0) + L"%";
        case 10: return fixed(value * 100, 2) + L"%";
        default: return general(value);
    }
}

bool matchesFilterValue(const std::wstring& value, const FilterCell& cell) {
    // A blank cell matches no entry, not even an empty one.
    if (isBlank(cell)) return false;
    // The shown text is tried first; an entry "1.50" still matches the number 1.5 through the
    // numeric comparison.
    if (sameFilterText(value, cell.text)) return true;
    double number = 0;
    return cell.kind == FilterCell::Kind::Number && parseFilterNumber(value, number) &&
           nearlyEqual(number, cell.number);
}

bool passesCondition(int op, const std::wstring& value, const FilterCell& cell) {
    // An operator out of range is taken as equal.
    if (op < kEqual || op > kNotEqual) op = kEqual;
    // The application's spelling of "(Blanks)" and "(NonBlanks)": equal or notEqual to " ".
    if (blankCriterion(value)) {
        // Blank criteria have no order, so the other operators give false.
        if (op == kEqual) return isBlank(cell);
        if (op == kNotEqual) return !isBlank(cell);
        return false;
    }
    double number = 0;
    if (parseFilterNumber(value, number)) {
        if (cell.kind == FilterCell::Kind::Number) {
            const int order = nearlyEqual(cell.number, number) ? 0 : (cell.number < number ? -1 : 1);
            if (op == kEqual) return order == 0;
            if (op == kNotEqual) return order != 0;
            return ordered(op, order);
        }
        // Text, blanks and the rest never equal a number nor stand in order with it.
        const bool same = sameFilterText(value, cell.text) && !isBlank(cell);
        if (op == kEqual) return same;
        if (op == kNotEqual) return !same;
        return false;
    }
    if (op == kEqual) return wildcardMatch(value, cell.text) && !isBlank(cell);
    if (op == kNotEqual) return !wildcardMatch(value, cell.text) || isBlank(cell);
    // Order against a text holds for text cells only.
    if (cell.kind != FilterCell::Kind::Text) return false;
    // Wildcards are plain characters in an ordering comparison.
    return ordered(op, compareFilterText(cell.text, value));
}

bool top10Threshold(std::vector<double> numbers, double val, bool top, bool percent, double& threshold) {
    if (numbers.empty()) return false;
    // At least one item, at most all; a value of another program that is no number keeps one.
    const double wanted = percent ? std::floor(numbers.size() * val / 100.0) : std::floor(val);
    std::size_t count = 1;
    if (wanted >= static_cast<double>(numbers.size())) count = numbers.size();
    else if (wanted > 1) count = static_cast<std::size_t>(wanted);
    // nth_element puts the count-th largest (or smallest) at count-1: {5,1,9,3}, top 2, gives 5.
    if (top) std::nth_element(numbers.begin(), numbers.begin() + (count - 1), numbers.end(), std::greater<double>());
    else std::nth_element(numbers.begin(), numbers.begin() + (count - 1), numbers.end());
    threshold = numbers[count - 1];
    return true;
}

bool inDateGroup(const DateGroup& group, int year, int month, int day, int hour, int minute, int second) {
    const int wanted[] = {group.year, group.month, group.day, group.hour, group.minute, group.second};
    const int actual[] = {year, month, day, hour, minute, second};
    // The grouping is clamped to 0..5; grouping 2 compares year, month and day only.
    const int depth = std::min(std::max(group.grouping, 0), 5);
    for (int i = 0; i <= depth; ++i)
        if (wanted[i] != actual[i]) return false;
    return true;
}

}  // namespace quire
