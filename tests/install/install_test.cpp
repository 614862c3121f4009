// `cmake --install` into a fresh prefix, then the two ways a C or C++ user finds the library:
// pkg-config and find_package(quire). Each builds a small program that writes and reads a book.
#include <gtest/gtest.h>

#include <string>

#include "corpus.h"
#include "external_tools.h"

namespace quire::test {
namespace {

// Both build tests compile this program against the installed tree. It saves a one-cell Open XML
// book to memory, loads it into a second book, prints that book's error message and the value
// read, and exits 0 only when 42 comes back; the tests expect the line "ok 42".
const char* const kProgram = R"(#include <quire.h>
#include <stdio.h>

int main(void) {
    BookHandle book = qrCreateXMLBookCW();
    SheetHandle sheet = qrBookAddSheetW(book, L"Sheet1", NULL);
    qrSheetWriteNumW(sheet, 0, 0, 42, NULL);
    const char* data = NULL;
    unsigned size = 0;
    int saved = qrBookSaveRawW(book, &data, &size);
    BookHandle again = qrCreateXMLBookCW();
    int loaded = saved && qrBookLoadRawW(again, data, size);
    double value = loaded ? qrSheetReadNumW(qrBookGetSheetW(again, 0), 0, 0, NULL) : 0;
    printf("%s %g\n", qrBookErrorMessageW(again), value);
    qrBookReleaseW(again);
    qrBookReleaseW(book);
    return value == 42 ? 0 : 1;
}
)";

class InstalledTree : public ::testing::Test {
protected:
    // Installs once for the whole suite into a new temporary directory; the status and the
    // combined output are kept so that each test's SetUp can fail with the install log.
    static void SetUpTestSuite() {
#ifndef QUIRE_SANITIZED_BUILD
        dir_ = makeTempDir("quire-install");
        prefix_ = dir_ + "/prefix";
        std::string output;
        status_ = runCommand(shellQuote(QUIRE_CMAKE_COMMAND) + " --install " + shellQuote(QUIRE_BUILD_DIR) +
                                 " --prefix " + shellQuote(prefix_) + " 2>&1",
                             &output);
        installLog_ = output;
        writeFile(dir_ + "/program.c", kProgram);
#endif
    }
    void SetUp() override {
#ifdef QUIRE_SANITIZED_BUILD
        // GTEST_SKIP returns from SetUp, so in a sanitized build status_ keeps its -1 and is never
        // checked.
        GTEST_SKIP() << "the installed tree is checked in the plain build";
#endif
        // A failed install fails every test of the suite and shows the install log.
        ASSERT_EQ(status_, 0) << installLog_;
    }
    static std::string libDir() {
        std::string output;
        // find's %h prints the containing directory with no newline, so the result can serve
        // directly as a path prefix; it is empty when no libquire.so was installed.
        runCommand("find " + shellQuote(prefix_) + " -name 'libquire.so' -printf '%h'", &output);
        return output;
    }
    static std::string dir_, prefix_, installLog_;
    static int status_;
};
std::string InstalledTree::dir_, InstalledTree::prefix_, InstalledTree::installLog_;
// -1 stands until SetUpTestSuite stores the exit status of the install command.
int InstalledTree::status_ = -1;

TEST_F(InstalledTree, HoldsWhatUsersLookFor) {
    const std::string lib = libDir();
    ASSERT_FALSE(lib.empty());
    // Header, plugin, command-line tool, man page, pkg-config file and CMake package file are each
    // checked on their own, so every missing file is reported.
    for (const std::string& path : {prefix_ + "/include/quire.h", lib + "/libquire_plugin.so", prefix_ + "/bin/quire",
                                    prefix_ + "/share/man/man1/quire.1", lib + "/pkgconfig/quire.pc",
                                    lib + "/cmake/quire/quireConfig.cmake"})
        EXPECT_EQ(runCommand("test -f " + shellQuote(path)), 0) << path;
    std::string soname;
    runCommand("readelf -d " + shellQuote(lib + "/libquire.so") + " | grep SONAME", &soname);
    // The SONAME must carry major version 3, the same major version that find_package asks for in
    // the CMake test.
    EXPECT_NE(soname.find("[libquire.so.3]"), std::string::npos) << soname;
    // The command finds the library beside it without a search path.
    std::string help;
    EXPECT_EQ(runCommand("env -u LD_LIBRARY_PATH " + shellQuote(prefix_ + "/bin/quire") + " --help", &help), 0) << help;
}

TEST_F(InstalledTree, BuildsACProgramThroughPkgConfig) {
    // Skips rather than fails on hosts without pkg-config; the CMake test needs only the cmake
    // used for the build.
    if (!haveProgram("pkg-config")) GTEST_SKIP() << "pkg-config is missing";
    const std::string lib = libDir();
    // Prefixed both to the compiler command and to the nested pkg-config inside $(...), so that
    // pkg-config finds the installed quire.pc first.
    const std::string env = "PKG_CONFIG_PATH=" + shellQuote(lib + "/pkgconfig") + " ";
    std::string output;
    // -Werror turns any warning the installed header raises under C11 into a failed build.
    ASSERT_EQ(runCommand(env + shellQuote(QUIRE_C_COMPILER) + " -std=c11 -Wall -Werror " +
                             shellQuote(dir_ + "/program.c") + " -o " + shellQuote(dir_ + "/by-pkg-config") +
                             " $(" + env + "pkg-config --cflags --libs quire) 2>&1",
                         &output),
              0)
        << output;
    std::string printed;
    // The program is run with LD_LIBRARY_PATH set to the installed library directory so that it
    // finds libquire.
    ASSERT_EQ(runCommand("LD_LIBRARY_PATH=" + shellQuote(lib) + " " + shellQuote(dir_ + "/by-pkg-config"), &printed),
              0)
        << printed;
    // The whole output must match: the error message "ok", then the value printed with %g.
    EXPECT_EQ(printed, "ok 42\n");
}

TEST_F(InstalledTree, BuildsACMakeProjectThroughFindPackage) {
    const std::string project = dir_ + "/project";
    runCommand("mkdir -p " + shellQuote(project));
    writeFile(project + "/program.c", kProgram);
    writeFile(project + "/CMakeLists.txt",
              "cmake_minimum_required(VERSION 3.16)\nproject(user C)\nfind_package(quire 3 REQUIRED)\n"
              "add_executable(program program.c)\ntarget_link_libraries(program PRIVATE quire::quire)\n");
    std::string output;
    // The configure step's output is discarded, so a failing configure shows an empty log; the &&
    // keeps the build step from running after it.
    ASSERT_EQ(runCommand(shellQuote(QUIRE_CMAKE_COMMAND) + " -S " + shellQuote(project) + " -B " +
                             shellQuote(project + "/build") + " -DCMAKE_PREFIX_PATH=" + shellQuote(prefix_) +
                             " -DCMAKE_C_COMPILER=" + shellQuote(QUIRE_C_COMPILER) + " > /dev/null 2>&1 && " +
                             shellQuote(QUIRE_CMAKE_COMMAND) + " --build " + shellQuote(project + "/build") + " 2>&1",
                         &output),
              0)
        << output;
    // The imported target carries the installed library's path; the build tree's rpath finds it.
    std::string printed;
    // Unlike the pkg-config test, no library path is set here.
    ASSERT_EQ(runCommand(shellQuote(project + "/build/program"), &printed), 0) << printed;
    EXPECT_EQ(printed, "ok 42\n");
}

}  // namespace
}  // namespace quire::test
