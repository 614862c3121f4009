#pragma once
// Text conversions of the command: the library speaks wide text, the terminal UTF-8.
#include <string>

namespace quire::cli {

std::string toUtf8(const wchar_t* text);  // null gives ""
std::wstring fromUtf8(const std::string& text);
// A..Z to a..z; other bytes as they are (file endings and package part names).
std::string asciiLower(std::string text);

}  // namespace quire::cli
