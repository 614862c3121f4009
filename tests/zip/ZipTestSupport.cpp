/*
 * Provides the shared test helpers, built on POSIX calls, the standard library and zlib. TempDir
 * creates a unique folder with mkdtemp and removes it with everything in it when destroyed. run
 * passes a command line to the shell through popen and collects its merged output and exit status;
 * haveProgram and runPython build their command lines on top of run, with quote wrapping each
 * argument. randomBytes and sampleText give the same data for the same seed on every run.
 * inflateWithZlib decodes a raw deflate stream and reports the first thing that goes wrong.
 */
#include "ZipTestSupport.h"

#include <zlib.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>

namespace ziptest {

TempDir::TempDir() {
    // mkdtemp replaces the trailing XXXXXX in place and creates the folder, so pattern holds the
    // real path only after the call succeeds.
    std::string pattern = (std::filesystem::temp_directory_path() / "quire-ziptest-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot create a temporary folder");
    m_path = pattern;
}

TempDir::~TempDir() {
    // The error_code overload keeps remove_all from throwing out of a destructor; a folder that
    // cannot be removed is left behind.
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

CommandResult run(const std::string& commandLine) {
    CommandResult result;
    // Appending 2>&1 makes the shell send stderr into the same pipe, so output holds both streams.
    // If popen fails, exitCode stays -1 and output stays empty.
    FILE* pipe = ::popen((commandLine + " 2>&1").c_str(), "r");
    if (!pipe) return result;
    std::array<char, 4096> buffer{};
    std::size_t got = 0;
    while ((got = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) result.output.append(buffer.data(), got);
    const int status = ::pclose(pipe);
    // A command ended by a signal has no exit status and is reported as -1, the same as a failed
    // popen.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

bool haveProgram(const std::string& name) { return run("command -v " + quote(name) + " >/dev/null").exitCode == 0; }

std::string quote(const std::string& text) {
    std::string out = "'";
    for (const char c : text) {
        // A single quote cannot appear inside single quotes, so it closes the quote, adds an
        // escaped quote and reopens it: it's becomes 'it'\''s'.
        if (c == '\'') out += "'\\''";
        else out += c;
    }
    return out + "'";
}

CommandResult runPython(const TempDir& dir, const std::string& script, const std::vector<std::string>& args) {
    // The script always has the same name, so a later call in the same folder overwrites it.
    const std::string scriptPath = dir.file("script.py");
    writeFile(scriptPath, script);
    std::string line = std::string(python) + " " + quote(scriptPath);
    for (const std::string& arg : args) line += " " + quote(arg);
    return run(line);
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    std::ostringstream data;
    data << in.rdbuf();
    return data.str();
}

void writeFile(const std::string& path, const std::string& data) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(data.data(), static_cast<std::streamsize>(data.size()));
    if (!out) throw std::runtime_error("cannot write " + path);
}

std::string randomBytes(std::uint32_t seed, std::size_t size) {
    std::mt19937 engine(seed);
    std::string data(size, '\0');
    // Each byte is the low 8 bits of one 32-bit draw.
    for (char& c : data) c = static_cast<char>(engine() & 0xFF);
    return data;
}

std::string sampleText(std::uint32_t seed, std::size_t size) {
    static const char* const words[] = {"<row r=\"", "\">",   "<c t=\"s\">", "<v>",     "</v></c>",       "sheet",
                                        "</row>\n",  "value", "42",          "3.14159", "xl/worksheets/", " "};
    std::mt19937 engine(seed);
    std::string text;
    while (text.size() < size) text += words[engine() % (sizeof words / sizeof words[0])];
    // Whole words are appended until the text is long enough, so the cut can split the last word;
    // size 0 gives an empty string.
    text.resize(size);
    return text;
}

std::string corpusDir() {
    const std::string dir = std::string(QUIRE_SHARED_DIR) + "/corpus";
    return std::filesystem::is_directory(dir) ? dir : std::string();
}

std::string inflateWithZlib(const std::vector<unsigned char>& stream, std::size_t expectedSize, std::string& problem) {
    z_stream inflater{};
    problem.clear();
    if (inflateInit2(&inflater, -MAX_WBITS) != Z_OK) {
        problem = "zlib did not start";
        return {};
    }
    // With one byte to spare, a stream longer than expectedSize produces more than expectedSize
    // bytes, and the caller sees the difference in the returned size.
    std::string out(expectedSize + 1, '\0');
    inflater.next_in = const_cast<Bytef*>(stream.data());
    inflater.avail_in = static_cast<uInt>(stream.size());
    inflater.next_out = reinterpret_cast<Bytef*>(out.data());
    inflater.avail_out = static_cast<uInt>(out.size());
    const int result = inflate(&inflater, Z_FINISH);
    if (result != Z_STREAM_END)
        problem = "inflate gave " + std::to_string(result) + (inflater.msg ? std::string(": ") + inflater.msg : "");
    else if (inflater.avail_in != 0)
        problem = "bytes after the final block";
    // The output is trimmed to what zlib produced, on failure as well.
    out.resize(inflater.total_out);
    inflateEnd(&inflater);
    return out;
}

}  // namespace ziptest
