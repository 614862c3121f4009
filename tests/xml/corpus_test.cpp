/*
 * Checks the XML reader and writer against libxml2 by handing files to a Python script that uses
 * lxml, together with the path of the event-dump program. One test passes the whole shared corpus,
 * the other five hand-written documents saved into a work directory. Each test skips when lxml or
 * the corpus is missing, and removes its work directory after the check. The script's exit status
 * decides the result.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

// Wraps text in single quotes for the shell and turns each embedded quote into '\''; for example
// it's becomes 'it'\''s'.
std::string shell_quote(const std::string& text) {
    std::string quoted = "'";
    for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

int run_comparison(const std::string& arguments) {
    const std::string command = "/usr/bin/python3 " +
                                shell_quote(std::string(XML_TEST_SCRIPTS_DIR) + "/compare_with_libxml2.py") + " " +
                                shell_quote(XML_DUMP_PATH) + " " + arguments;
    // The tests only compare this status with 0.
    return std::system(command.c_str());
}

bool lxml_available() { return std::system("/usr/bin/python3 -c 'import lxml' 2>/dev/null") == 0; }

// Every XML part of the workbooks that an independent reader accepts must
// give libxml2's events, both as read and as written back by our writer.
TEST(LibxmlAgreement, CorpusPartsReadAndWriteAsInLibxml2) {
    const std::filesystem::path corpus = std::filesystem::path(QUIRE_SHARED_DIR) / "corpus";
    if (!std::filesystem::exists(corpus / "MANIFEST.tsv")) GTEST_SKIP() << "corpus not available";
    if (!lxml_available()) GTEST_SKIP() << "python3-lxml not installed";
    const std::string work = std::string(XML_TEST_WORK_DIR) + "/corpus_comparison";
    std::filesystem::create_directories(work);
    EXPECT_EQ(run_comparison(shell_quote(work) + " --corpus " + shell_quote(corpus.string())), 0);
    // EXPECT rather than ASSERT above lets this cleanup run even when the comparison fails.
    std::filesystem::remove_all(work);
}

// Small documents that exercise the corners of the syntax.
TEST(LibxmlAgreement, TrickyDocumentsReadAsInLibxml2) {
    if (!lxml_available()) GTEST_SKIP() << "python3-lxml not installed";
    const std::vector<std::string> documents = {
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<a xmlns=\"urn:a\" xmlns:p=\"urn:p\" p:x=\"1\r\n2\t3&#10;\">"
        "t&lt;&#x20AC;<![CDATA[c\r\nd]]><!-- c -->e<?pi?>f<p:b xml:lang=\"en\"/>\r\n</a>",
        "<!DOCTYPE a [<!ENTITY e \"x&#38;#60;y\"><!ENTITY f 'q&e;&amp;'>]><a v='&f;'>&f; &e;</a>",
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a b='\xE9'>\xFC\xA0</a>",
        "\xEF\xBB\xBF<a><b xmlns='urn:x'><c xmlns=''/></b>]>&gt;</a>",
        "<a x=\"'\" y='\"'>&apos;&quot;]]&gt;</a>",
    };
    const std::string work = std::string(XML_TEST_WORK_DIR) + "/tricky_comparison";
    std::filesystem::create_directories(work);
    std::string files;
    for (std::size_t i = 0; i < documents.size(); ++i) {
        const std::string path = work + "/tricky" + std::to_string(i) + ".xml";
        // Binary mode writes the bytes as given, so the CR characters and the bytes outside UTF-8
        // reach the script unchanged.
        std::ofstream(path, std::ios::binary) << documents[i];
        files += " " + shell_quote(path);
    }
    EXPECT_EQ(run_comparison(shell_quote(work + "/run") + " --files" + files), 0);
    std::filesystem::remove_all(work);
}

}  // namespace
