// Built-in defined names (print area, print titles, ...): a one-character code in binary
// files, the text after "_xlnm." in Open XML; callers list them by their text.
#pragma once

namespace quire {

// Text of a built-in name code ("Print_Area" for 0x06); null for an unknown code.
const wchar_t* builtInNameText(wchar_t code);

constexpr wchar_t kPrintArea = 0x06;
constexpr wchar_t kPrintTitles = 0x07;

// What Open XML puts before the text of a built-in name.
constexpr const wchar_t* kBuiltInNamePrefix = L"_xlnm.";

}  // namespace quire
