/*
 * Finds the application's files in the shared corpus, saves a book to a fresh temporary package
 * and runs compare_settings.py on the pair. The script's exit status and output become an empty
 * string when everything is equal, or otherwise the differences.
 */
#include "application_files.h"

#include <fstream>

#include "corpus.h"
#include "external_tools.h"

namespace quire::test {

std::string applicationFile(const std::string& name) {
    // Computed once per process; without the corpus or lxml every lookup returns empty, and the
    // tests skip.
    static const bool canCompare = !corpusDir().empty() && havePythonModule("lxml");
    if (!canCompare) return "";
    const std::string path = corpusDir() + "/xw/" + name;
    return std::ifstream(path).good() ? path : "";
}

std::string savedForComparison(IBookT<wchar_t>& book) {
    const std::string path = makeTempDir("quire-settings") + "/ours.xlsx";
    return book.save(std::wstring(path.begin(), path.end()).c_str(), false) ? path : "";
}

std::string compareWithApplication(const std::string& ours, const std::string& theirs,
                                   const std::vector<std::string>& parts) {
    std::string command = systemPython() + " " +
                          shellQuote(std::string(XLSX_SETTINGS_SCRIPTS_DIR) + "/compare_settings.py") + " " +
                          shellQuote(ours) + " " + shellQuote(theirs);
    for (const std::string& part : parts) command += " " + shellQuote(part);
    std::string output;
    const int status = runCommand(command + " 2>&1", &output);
    if (status == 0) return "";
    // A failure with no output still yields a non-empty message, so a caller never mistakes it for
    // equality.
    return output.empty() ? "compare_settings.py failed with status " + std::to_string(status) : output;
}

}  // namespace quire::test
