#pragma once
// The text of a hyperlink as the sheet operations of both engines take and give it: a target
// (a URL, a file, an e-mail address) and a place inside it, written "file.xlsx#Sheet1!A1"; a
// place in this book alone, "Sheet1!A1" (or "#Sheet1!A1" when given).
#include <string>

namespace quire {

struct LinkParts {
    std::wstring target;    // empty for a place in this book
    std::wstring location;  // empty when the link names no place inside its target
};

// A URL ("://") is a target whole; otherwise the text splits at its first "#"; a text with "!"
// and no "#" is a place in this book; any other text is a target.
LinkParts splitLinkText(const std::wstring& text);

// The text for the parts: the target, then "#" and the place when there are both.
std::wstring joinLinkText(const std::wstring& target, const std::wstring& location);

}  // namespace quire
