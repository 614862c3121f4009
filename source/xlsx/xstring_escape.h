#pragma once
// The file form of text in Open XML parts: characters XML cannot carry travel as "_xHHHH_".
#include <string>

namespace quire {

std::wstring encodeXstring(const std::wstring& text);
// Taken by value: a text without escapes, the usual case, comes back as it went in, uncopied.
std::wstring decodeXstring(std::wstring text);

}  // namespace quire
