#include "api/number_sample.h"

#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cwctype>
#include <limits>
#include <vector>

namespace quire {

namespace {

// A sample this long stands for no format the application would show.
constexpr std::size_t kMaxSampleLength = 1000;

std::wstring printed(const char* format, ...) {
    char small[128];
    va_list args;
    va_start(args, format);
    va_list again;
    va_copy(again, args);
    const int needed = std::vsnprintf(small, sizeof small, format, args);
    va_end(args);
    std::string text;
    if (needed < 0) {
        text.clear();
    } else if (static_cast<std::size_t>(needed) < sizeof small) {
        text = small;
    } else {
        std::vector<char> large(static_cast<std::size_t>(needed) + 1);
        std::vsnprintf(large.data(), large.size(), format, again);
        text = large.data();
    }
    va_end(again);
    return std::wstring(text.begin(), text.end());
}

// The value truncated toward zero, held to the 64-bit range.
long long integerPart(double value) {
    if (std::isnan(value)) return 0;
    if (value >= 9.2233720368547758e18) return std::numeric_limits<long long>::max();
    if (value <= -9.2233720368547758e18) return std::numeric_limits<long long>::min();
    return static_cast<long long>(value);
}

std::wstring withSpaces(std::wstring text, long long count) {
    if (count > 0) text.append(static_cast<std::size_t>(count), L' ');
    return text;
}

// Printed integer, then one space per three characters and `extra` more (separators, currency).
std::wstring integerWithSpaces(double value, int extra) {
    const std::wstring text = printed("%lld", integerPart(value));
    return withSpaces(text, static_cast<long long>(text.size()) / 3 + extra);
}

// Two decimals, then one space per three characters of the integer digits and `extra` more.
std::wstring decimalsWithSpaces(double value, int extra) {
    const std::wstring text = printed("%.2f", value);
    return withSpaces(text, (static_cast<long long>(text.size()) - 3) / 3 + extra);
}

std::wstring generalSample(double value) { return printed("%.10g", value); }

bool startsWithNoCase(const std::wstring& text, std::size_t at, const wchar_t* word) {
    for (std::size_t i = 0; word[i]; ++i)
        if (at + i >= text.size() || std::towlower(static_cast<wint_t>(text[at + i])) != static_cast<wint_t>(word[i]))
            return false;
    return true;
}

bool isPlaceholder(wchar_t c) { return c == L'0' || c == L'#' || c == L'?'; }

bool isDateLetter(wchar_t c) {
    const auto lower = std::towlower(static_cast<wint_t>(c));
    return lower == L'd' || lower == L'm' || lower == L'h' || lower == L's' || lower == L'y';
}

// Sections at each ";" outside quoted text (a backslash makes the next character literal).
std::vector<std::wstring> sectionsOf(const std::wstring& text) {
    std::vector<std::wstring> sections(1);
    bool quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const wchar_t c = text[i];
        if (c == L'"') quoted = !quoted;
        if (!quoted && c == L'\\' && i + 1 < text.size()) {
            sections.back() += c;
            sections.back() += text[++i];
            continue;
        }
        if (!quoted && c == L';') sections.emplace_back();
        else sections.back() += c;
    }
    return sections;
}

// Sample digits for a run of one date or time letter: numbers as two or four digits, names as
// the wide letter m (three for short names, six for the longest full ones, one for initials).
std::wstring dateSample(wchar_t letter, std::size_t run) {
    const auto lower = std::towlower(static_cast<wint_t>(letter));
    if (lower == L'y') return run <= 2 ? L"00" : L"0000";
    if ((lower == L'm' || lower == L'd') && run >= 3) return run == 3 ? L"mmm" : run == 5 ? L"m" : L"mmmmmm";
    return L"00";
}

class SectionSample {
public:
    SectionSample(const std::wstring& section, double magnitude) : section_(section), magnitude_(magnitude) {
        for (std::size_t i = 0; i + 1 < section.size(); ++i)
            if ((section[i] == L'E' || section[i] == L'e') && (section[i + 1] == L'+' || section[i + 1] == L'-'))
                scientific_ = true;
        for (wchar_t c : section)
            if (isPlaceholder(c)) hasPlaceholders_ = true;
    }

    std::wstring render() {
        for (std::size_t i = 0; i < section_.size(); ++i) i = step(i);
        return out_;
    }

private:
    // Renders what starts at `i`; returns the index of the last character used.
    std::size_t step(std::size_t i) {
        const wchar_t c = section_[i];
        const std::size_t n = section_.size();
        if (c == L'"') {
            const std::size_t close = section_.find(L'"', i + 1);
            const std::size_t end = close == std::wstring::npos ? n : close;
            out_ += section_.substr(i + 1, end - i - 1);
            return end;
        }
        if (c == L'\\' && i + 1 < n) return out_ += section_[i + 1], i + 1;
        if (c == L'_' && i + 1 < n) return out_ += L' ', i + 1;  // room as wide as a character
        if (c == L'*' && i + 1 < n) return i + 1;                 // fills whatever room is left
        if (c == L'[') return bracket(i);
        if (startsWithNoCase(section_, i, L"general")) return out_ += generalSample(magnitude_), i + 6;
        if (startsWithNoCase(section_, i, L"am/pm")) return out_ += L"AM", i + 4;
        if (startsWithNoCase(section_, i, L"a/p")) return out_ += L"A", i + 2;
        if (scientific_ && (c == L'E' || c == L'e') && i + 1 < n && (section_[i + 1] == L'+' || section_[i + 1] == L'-')) {
            out_ += L'E';
            out_ += section_[i + 1];
            exponent_ = true;
            return i + 1;
        }
        if (isDateLetter(c)) {
            std::size_t end = i;
            while (end + 1 < n && std::towlower(static_cast<wint_t>(section_[end + 1])) == std::towlower(static_cast<wint_t>(c)))
                ++end;
            out_ += dateSample(c, end - i + 1);
            return end;
        }
        if (isPlaceholder(c)) return placeholder(i);
        if (c == L'.') {
            out_ += c;
            if (integerDone_ || (i + 1 < n && isPlaceholder(section_[i + 1]))) decimals_ = true;
            return i;
        }
        if (c == L',' && hasPlaceholders_) return i;  // a scaling comma shows nothing
        if (c == L'%') return out_ += L"00%", i;
        out_ += c;
        return i;
    }

    // Colours and conditions show nothing; a currency shows its symbol; elapsed time, digits.
    std::size_t bracket(std::size_t i) {
        const std::size_t close = section_.find(L']', i + 1);
        if (close == std::wstring::npos) return section_.size() - 1;
        const std::wstring inside = section_.substr(i + 1, close - i - 1);
        if (!inside.empty() && inside[0] == L'$') {
            out_ += inside.substr(1, inside.find(L'-') == std::wstring::npos ? std::wstring::npos : inside.find(L'-') - 1);
        } else if (!inside.empty()) {
            bool elapsed = true;
            for (wchar_t letter : inside) {
                const auto lower = std::towlower(static_cast<wint_t>(letter));
                if (lower != L'h' && lower != L'm' && lower != L's') elapsed = false;
            }
            if (elapsed) out_ += L"00";
        }
        return close;
    }

    // The first run of integer placeholders shows the integer's digits once (one space for each
    // three when a thousands comma stands in the run); every other placeholder a sample digit.
    std::size_t placeholder(std::size_t i) {
        if (integerDone_ || decimals_ || exponent_) return out_ += L'0', i;
        std::size_t end = i;
        int zeros = 0;
        bool thousands = false;
        for (std::size_t j = i; j < section_.size() && (isPlaceholder(section_[j]) || section_[j] == L','); ++j) {
            if (section_[j] == L',') {
                if (j + 1 < section_.size() && isPlaceholder(section_[j + 1])) thousands = true;
                continue;
            }
            if (section_[j] == L'0') ++zeros;
            end = j;
        }
        std::wstring digits = scientific_ ? L"0" : printed("%lld", integerPart(magnitude_));
        if (digits == L"0" && zeros == 0) digits.clear();
        if (static_cast<int>(digits.size()) < zeros) digits.insert(0, static_cast<std::size_t>(zeros) - digits.size(), L'0');
        out_ += digits;
        if (thousands) out_.append(digits.size() / 3, L' ');
        integerDone_ = true;
        return end;
    }

    const std::wstring& section_;
    double magnitude_;
    std::wstring out_;
    bool scientific_ = false, hasPlaceholders_ = false;
    bool integerDone_ = false, decimals_ = false, exponent_ = false;
};

}  // namespace

// Rules for a format text:
// - the sections are cut at ";" outside quoted text; a negative value takes the second section
//   when there is one (its own sign being part of that section's text), zero the third, anything
//   else the first (a negative value then printed with a minus sign);
// - quoted text and the character after a backslash are copied; "_x" is a space; "*x" nothing;
//   "[...]" nothing, except a currency "[$sym-...]" (sym) and elapsed time "[h]" (two digits);
// - "General" is the value as the General format shows it; "AM/PM" and "A/P" are "AM" and "A";
// - a run of d, m, h, s or y is two sample digits ("yyyy" four), "mmm" and "ddd" stand for short
//   names as "mmm", longer names as "mmmmmm", "mmmmm" (an initial) as "m";
// - the first run of the integer placeholders 0 # ? shows the integer's digits once, as many as
//   its 0s at least, with one space per three digits when a thousands comma stands in the run;
//   every other placeholder (decimals, exponent, fraction) is the digit 0;
// - "%" is "00%" (the two more digits of the value times 100); a scaling comma is nothing;
//   other characters are copied.
std::wstring sampleFromFormatText(double value, const std::wstring& formatText) {
    const std::vector<std::wstring> sections = sectionsOf(formatText);
    std::size_t chosen = 0;
    if (value < 0 && sections.size() >= 2) chosen = 1;
    else if (value == 0 && sections.size() >= 3) chosen = 2;
    const bool ownSign = chosen == 1;
    std::wstring sample = SectionSample(sections[chosen], std::fabs(value)).render();
    if (value < 0 && !ownSign && !sample.empty()) sample.insert(0, 1, L'-');
    return sample;
}

std::wstring numberSample(double value, int id, const wchar_t* formatText) {
    const long long integer = integerPart(value);
    switch (id) {
        case 0: return generalSample(value);
        case 1: return printed("%lld", integer);
        case 2: return printed("%.2f", value);
        case 3: return integerWithSpaces(value, 0);
        case 4: return decimalsWithSpaces(value, 0);
        case 5:
        case 6: return integerWithSpaces(value, 7);
        case 7:
        case 8: return decimalsWithSpaces(value, 7);
        case 9: return printed("%lld00%%", integer);
        case 10: return printed("%.2f%%", value * 100);
        case 11: return printed("%.2E", value);
        case 12: return printed("%lld 0/0", integer);
        case 13: return printed("%lld 00/00", integer);
        case 14: return L"00.00.0000";
        case 15: return L"00.mmm.00";
        case 16: return L"00.mmm";
        case 17: return L"mmm.00";
        case 18: return L"00:00 AM";
        case 19: return L"00:00:00 AM";
        case 20:
        case 45: return L"00:00";
        case 21: return L"00:00:00";
        case 22: return L"00.00.0000 00:00";
        case 37:
        case 38: return integerWithSpaces(value, 3);
        case 39:
        case 40: return decimalsWithSpaces(value, 3);
        case 41:
        case 42: return integerWithSpaces(value, 9);
        case 43:
        case 44: return decimalsWithSpaces(value, 9);
        case 46: return L"0000000:00:00";
        case 47: return L"00:00,0";
        case 48: return L"00,0E+0";
        case 49: return printed("%lld", integer).substr(0, 12);
        default: break;
    }
    // Other ids are drawn from their text; without one (an id the book never named) the
    // application shows the number as General does.
    if (formatText && *formatText) {
        std::wstring sample = sampleFromFormatText(value, formatText);
        if (sample.size() < kMaxSampleLength) return sample;
    }
    return generalSample(value);
}

}  // namespace quire
