#include "application_files.h"

namespace quire::test {

// Filled in by the comparison script's driver; until then every comparison skips.
std::string applicationFile(const std::string&) { return ""; }

std::string compareWithApplication(const std::string&, const std::string&, const std::vector<std::string>&) {
    return "not compared";
}

}  // namespace quire::test
