// Spelling of sheet names and numbers inside reference and formula text, the same in every
// file kind: "'My Sheet'!$A$1", "Sheet1!$1:$2", "0.1", "1E+20".
#pragma once

#include <string>

namespace quire {

// Characters of names and references in formula text.
bool isNameChar(wchar_t c);

// Whether a sheet name must stand in apostrophes before "!": names with other characters than
// those of names, beginning with a digit or ".", or that read as a cell reference.
bool sheetNameNeedsQuotes(const std::wstring& name);

// The text between two `quote` characters, inner ones doubled: "'Bob''s'" for sheet names in
// apostrophes, "\"say \"\"hi\"\"\"" for string literals in double quotes.
std::wstring enclosed(const std::wstring& text, wchar_t quote);
// The name as it stands before "!": in apostrophes when it needs them.
std::wstring quotedSheetName(const std::wstring& name);

// Shortest text that reads back as the same double, without locale ("0.1", "1E+20", "0" for
// -0); non-finite values as "#NUM!".
std::wstring shortestNumberText(double value);

}  // namespace quire
