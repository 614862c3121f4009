#pragma once
#include "IBookT.h"

namespace quire {

// Each engine defines its factory; null when memory cannot be obtained.
// A new empty binary (.xls) book.
IBook* createBinaryBook() noexcept;
// A new empty Open XML (.xlsx) book, transitional until a load finds a Strict package.
IBook* createXmlBook() noexcept;

}  // namespace quire
