#pragma once
// What an autofilter asks of one cell: the comparisons behind value filters, custom filters,
// top-ten filters and the average filters, without regard to how the sheet stores its cells.
#include <string>
#include <vector>

namespace quire {

// One cell of a filtered column as a filter sees it.
struct FilterCell {
    enum class Kind { Blank, Number, Text, Boolean, Error };
    Kind kind = Kind::Blank;
    double number = 0;  // numbers (dates too)
    std::wstring text;  // what the cell shows: numbers through their format where it is known
    bool isDate = false;
};

// A date or time a date filter groups by, down to `grouping` (0 year, 1 month, 2 day,
// 3 hour, 4 minute, 5 second: the order of the file's dateTimeGrouping).
struct DateGroup {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    int grouping = 0;
};

// Texts compared as the application compares them in filters: without regard to the case of
// the letters A to Z.
bool sameFilterText(const std::wstring& a, const std::wstring& b);
int compareFilterText(const std::wstring& a, const std::wstring& b);

// `*` stands for any run of characters, `?` for one, `~` makes the next character plain.
bool wildcardMatch(const std::wstring& pattern, const std::wstring& text);

// A criterion that reads wholly as a number, without locale.
bool parseFilterNumber(const std::wstring& text, double& value);

// What a number shows under a built-in number format; the general format for any other.
std::wstring displayedNumber(double value, int numFormat);

// A value filter entry: the shown text, or the number the entry stands for.
bool matchesFilterValue(const std::wstring& value, const FilterCell& cell);

// One condition of a custom filter. `op` is an interface Operator (0 equal, 1 greaterThan,
// 2 greaterThanOrEqual, 3 lessThan, 4 lessThanOrEqual, 5 notEqual).
bool passesCondition(int op, const std::wstring& value, const FilterCell& cell);

// The smallest value (top) or the largest (bottom) that a top-ten filter keeps of `numbers`;
// false when there are none.
bool top10Threshold(std::vector<double> numbers, double val, bool top, bool percent, double& threshold);

// Whether a date's parts fall in the group.
bool inDateGroup(const DateGroup& group, int year, int month, int day, int hour, int minute, int second);

}  // namespace quire
