#pragma once
// Archives built in memory from named entries, for tests that need a package of an exact shape.
#include <string>
#include <utility>
#include <vector>

namespace quire::test {

using ZipEntries = std::vector<std::pair<std::string, std::string>>;

// The entries, deflated, in the order given (names repeated if they repeat).
std::string zipped(const ZipEntries& entries);

}  // namespace quire::test
