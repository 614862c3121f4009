#pragma once
// The text that stands for a number shown in a number format when a column is fitted to its
// cells: as wide as what the application displays, without formatting the number for real.
#include <string>

namespace quire {

// `formatText` is the text the book holds for `numFormatId` (custom formats, and built-in ids
// 23 to 36 when a loaded file gave them a text), null otherwise. Empty: nothing to measure.
std::wstring numberSample(double value, int numFormatId, const wchar_t* formatText);

// The sample built from a format text (see number_sample.cpp for the rules).
std::wstring sampleFromFormatText(double value, const std::wstring& formatText);

}  // namespace quire
