// Runs every input kept under tests/data/fuzz/<target>/ (seeds and inputs of fixed findings)
// through the body of that fuzz target, so that the normal suite replays them.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "fuzz_targets.h"

namespace {

namespace fs = std::filesystem;

// Pairs the name of a target's directory under the fuzz data directory with the entry point that
// runs one input; the name also becomes the suffix of the test's name.
struct Target {
    const char* name;
    void (*fuzzOne)(const uint8_t*, size_t);
};

// Each entry becomes one test, and a target listed here needs a matching directory holding at
// least one regular file, or its test fails on the asserts below.
const Target kTargets[] = {
    {"compound_file", quire::fuzz::compound_file::fuzzOne},
    {"record_reader", quire::fuzz::record_reader::fuzzOne},
    {"xls_book", quire::fuzz::xls_book::fuzzOne},
    {"drawing", quire::fuzz::drawing::fuzzOne},
    {"zip", quire::fuzz::zip::fuzzOne},
    {"xml", quire::fuzz::xml::fuzzOne},
    {"xlsx_book", quire::fuzz::xlsx_book::fuzzOne},
    {"formula_compiler", quire::fuzz::formula_compiler::fuzzOne},
    {"formula_printer", quire::fuzz::formula_printer::fuzzOne},
    {"number_format", quire::fuzz::number_format::fuzzOne},
    {"cell_address", quire::fuzz::cell_address::fuzzOne},
};

class KeptInputs : public ::testing::TestWithParam<Target> {};

// A file that cannot be opened gives an empty vector, not an error.
std::vector<uint8_t> readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

TEST_P(KeptInputs, RunWithoutDefects) {
    const fs::path dir = fs::path(QUIRE_FUZZ_DATA_DIR) / GetParam().name;
    ASSERT_TRUE(fs::is_directory(dir)) << dir << " is missing";
    std::vector<fs::path> inputs;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir))
        if (entry.is_regular_file()) inputs.push_back(entry.path());
    // Directory iteration order is unspecified, so sorting keeps the replay order the same on
    // every run and host.
    std::sort(inputs.begin(), inputs.end());
    ASSERT_FALSE(inputs.empty()) << "no inputs kept in " << dir;
    for (const fs::path& input : inputs) {
        // Any failure raised inside the target carries the path of the input that caused it.
        SCOPED_TRACE(input.string());
        const std::vector<uint8_t> bytes = readFile(input);
        // Through an exact-size copy, as the fuzzer passes it.
        std::unique_ptr<uint8_t[]> copy(new uint8_t[bytes.size()]);
        // An empty file gives a zero-length array, and the target still runs with size zero.
        std::copy(bytes.begin(), bytes.end(), copy.get());
        GetParam().fuzzOne(copy.get(), bytes.size());
    }
}

// The lambda names each instance after its target, so a test reads as
// Targets/KeptInputs.RunWithoutDefects/zip; names may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Targets, KeptInputs, ::testing::ValuesIn(kTargets),
                         [](const ::testing::TestParamInfo<Target>& test) { return std::string(test.param.name); });
