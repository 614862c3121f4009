/*
 * Gives tests a new binary book from createBinaryBook, wrapped in Released<IBook>.
 */
#pragma once
#include <memory>

#include "api/book_factory.h"
#include "released.h"

namespace quire::test {

using BookPtr = quire::test::Released<IBook>;

inline BookPtr newBinaryBook() { return BookPtr(createBinaryBook()); }

}  // namespace quire::test
