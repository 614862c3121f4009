/*
 * Drives the scanner over documents with an internal DTD subset and checks both the expanded text
 * it reports and the error records it returns when a declaration, reference or expansion bound is
 * refused. Most cases go through events_of, which flattens the event stream into one string, or
 * error_of, which scans to the end and returns the error record. The billion_laughs helper builds
 * nested entity chains that exercise the expansion bounds. A last test runs the file reader over
 * workbook parts taken from a corpus archive.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "lmx/xml_reader.h"
#include "scan_support.h"

namespace {

using xml_test::error_of;
using xml_test::events_of;

// Declares lol as the leaf and lol1 to lol9, each holding ten references to the level below, so a
// single use of lol9 stands for 10^9 copies of the leaf and only a bound can end the scan.
std::string billion_laughs(const std::string& leaf) {
    std::string document = "<?xml version=\"1.0\"?>\n<!DOCTYPE lolz [\n <!ENTITY lol \"" + leaf + "\">\n";
    for (int level = 1; level <= 9; ++level) {
        const std::string previous = level == 1 ? "lol" : "lol" + std::to_string(level - 1);
        document += " <!ENTITY lol" + std::to_string(level) + " \"";
        for (int i = 0; i < 10; ++i) document += "&" + previous + ";";
        document += "\">\n";
    }
    return document + "]>\n<lolz>&lol9;</lolz>";
}

TEST(Doctype, InternalEntitiesExpandInTextAndAttributes) {
    // Entity values keep general references until use, so f resolves to a, then x&y from e, then
    // b, giving ax&yb in both the attribute and the text.
    EXPECT_EQ(events_of("<!DOCTYPE a [<!ENTITY e \"x&amp;y\"><!ENTITY f 'a&e;b'>]><a t='&f;'>&f;</a>"),
              "S{}a|A{}t=ax&yb|T ax&yb|E");
}

TEST(Doctype, CharacterReferencesInEntityValuesAreReplacedAtDeclaration) {
    // The character reference becomes an ampersand when e is declared, so the stored value is
    // itself a reference that yields '<' only when e is used.
    EXPECT_EQ(events_of("<!DOCTYPE a [<!ENTITY e \"&#38;#60;\">]><a>&e;</a>"), "S{}a|T <|E");
}

TEST(Doctype, OtherDeclarationsCommentsAndExternalSubsetAreSkipped) {
    // The quoted ATTLIST default contains '>', so skipping a declaration must honour quotes rather
    // than stop at the first '>'.
    EXPECT_EQ(events_of("<!DOCTYPE a SYSTEM \"a.dtd\" [<!ELEMENT a (#PCDATA)><!ATTLIST a x CDATA \"d>\">"
                        "<!-- c --><?p?><!NOTATION n SYSTEM 'n'>]>\n<a/>"),
              "S{}a|E");
}

TEST(Doctype, FirstDeclarationOfANameBinds) {
    // A second declaration of e is ignored rather than refused, so the text is 1.
    EXPECT_EQ(events_of("<!DOCTYPE a [<!ENTITY e '1'><!ENTITY e '2'>]><a>&e;</a>"), "S{}a|T 1|E");
}

TEST(Doctype, OnlyOnceAndBeforeTheRoot) {
    EXPECT_EQ(error_of("<!DOCTYPE a><!DOCTYPE a><a/>").detail, "Document Type Declaration already read");
    EXPECT_EQ(error_of("<a/><!DOCTYPE a>").detail, "Document Type Declaration not at start of document");
}

TEST(Doctype, ExternalEntitiesAreRefused) {
    // The PUBLIC case has no reference at all, so an external identifier is refused when declared,
    // not when used.
    const lmx::c_error error = error_of("<!DOCTYPE a [<!ENTITY e SYSTEM \"file:///etc/passwd\">]><a>&e;</a>");
    EXPECT_EQ(error.code, lmx::ELMX_EXTERNAL_ENTITY);
    EXPECT_EQ(error.detail, "External Entity definitions not supported");
    EXPECT_EQ(error_of("<!DOCTYPE a [<!ENTITY e PUBLIC 'p' 's'>]><a/>").code, lmx::ELMX_EXTERNAL_ENTITY);
}

TEST(Doctype, BadlyFormedSubset) {
    EXPECT_EQ(error_of("<!DOCTYPE a [<!ENTITY e 'x' junk>]><a/>").detail, "DTD not Well Formed (expected '>', got j)");
    EXPECT_EQ(error_of("<!DOCTYPE a [<!ENTITY e junk>]><a/>").detail,
              "Unexpected value in Entity definition:junk>]><a/>");
    EXPECT_EQ(error_of("<!DOCTYPE a [junk]><a/>").code, lmx::ELMX_BAD_DTD);
    // A parameter entity reference in the subset is not accepted.
    EXPECT_EQ(error_of("<!DOCTYPE a [%pe;]><a/>").code, lmx::ELMX_BAD_DTD);
}

TEST(Entities, UndeclaredEntityIsNotFound) {
    const lmx::c_error error = error_of("<a>&nope;</a>");
    EXPECT_EQ(error.code, lmx::ELMX_ENTITY_NOT_FOUND);
    EXPECT_EQ(error.detail, "Entity 'nope' not found");
}

TEST(Entities, SelfReferenceIsRecursive) {
    // Expanding e reaches e again inside its own value.
    const lmx::c_error error = error_of("<!DOCTYPE a [<!ENTITY e 'x&e;'>]><a>&e;</a>");
    EXPECT_EQ(error.code, lmx::ELMX_BAD_DTD);
    EXPECT_EQ(error.detail, "Recursive entity definition for: e");
}

TEST(Entities, IndirectReferenceIsRecursive) {
    // Loops through other entities are found too, and the error names e, which both starts and
    // closes the loop.
    const lmx::c_error error = error_of("<!DOCTYPE a [<!ENTITY e '&f;'><!ENTITY f '&g;'><!ENTITY g '&e;'>]><a>&e;</a>");
    EXPECT_EQ(error.code, lmx::ELMX_BAD_DTD);
    EXPECT_EQ(error.detail, "Recursive entity definition for: e");
}

TEST(Entities, MarkupInsideAnEntityIsRefused) {
    // Markup from an entity gives its own code in text, while in an attribute the '<' makes the
    // value not well formed.
    EXPECT_EQ(error_of("<!DOCTYPE a [<!ENTITY e '<b/>'>]><a>&e;</a>").code, lmx::ELMX_UNEXPECTED_ENTITY);
    EXPECT_EQ(error_of("<!DOCTYPE a [<!ENTITY e '<b/>'>]><a x='&e;'/>").code, lmx::ELMX_NOT_WELL_FORMED);
}

// Refused by the expansion bounds before the text is built; the suite's time limit catches a
// reader that tries.
TEST(EntityLimits, BillionLaughsIsRefused) {
    const lmx::c_error error = error_of(billion_laughs("lol"));
    EXPECT_EQ(error.code, lmx::ELMX_RECURSIVE_ENTITY);
}

// A refusal for a bound says which bound; a true recursion is not one.
TEST(EntityLimits, RefusalsNameTheLimitThatWasHit) {
    // A 64-byte leaf fills the 8388608-byte bound after 131072 copies, well before a million
    // references; an empty leaf adds no bytes, so only the reference count can trip.
    const lmx::c_error bytes = error_of(billion_laughs(std::string(64, 'x')));
    EXPECT_TRUE(bytes.limit_exceeded);
    EXPECT_EQ(bytes.detail, "Entity expansion exceeds 8388608 bytes");
    const lmx::c_error references = error_of(billion_laughs(""));
    EXPECT_TRUE(references.limit_exceeded);
    EXPECT_EQ(references.detail, "More than 1000000 entity references");
    lmx::c_xml_limits limits;
    limits.max_entity_depth = 2;
    // With max_entity_depth 2 the chain c, b, a is three levels deep and is refused.
    const lmx::c_error depth =
        error_of("<!DOCTYPE a [<!ENTITY a 'x'><!ENTITY b '&a;'><!ENTITY c '&b;'>]><a>&c;</a>", limits);
    EXPECT_TRUE(depth.limit_exceeded);
    EXPECT_EQ(depth.detail, "Entity references nested deeper than 2 levels");
    // A self-reference is refused as recursion, so it is not flagged as a limit.
    EXPECT_FALSE(error_of("<!DOCTYPE a [<!ENTITY e '&e;'>]><a>&e;</a>").limit_exceeded);
    EXPECT_FALSE(error_of("<a><b></a>").limit_exceeded);
}

TEST(EntityLimits, EmptyLeafStillCountsReferences) {
    // Leaves that add no text, or only what a predefined reference gives, are still refused by the
    // reference count.
    EXPECT_EQ(error_of(billion_laughs("")).code, lmx::ELMX_RECURSIVE_ENTITY);
    EXPECT_EQ(error_of(billion_laughs("&amp;")).code, lmx::ELMX_RECURSIVE_ENTITY);
}

TEST(EntityLimits, ModestNestingIsAllowed) {
    // Ten nested levels, e9 down to e0, stay within the default bounds.
    std::string document = "<!DOCTYPE a [<!ENTITY e0 'x'>";
    for (int level = 1; level < 10; ++level)
        document += "<!ENTITY e" + std::to_string(level) + " '&e" + std::to_string(level - 1) + ";'>";
    EXPECT_EQ(events_of(document + "]><a>&e9;</a>"), "S{}a|T x|E");
}

TEST(EntityLimits, DepthAndSizeFollowTheLimits) {
    lmx::c_xml_limits limits;
    limits.max_entity_depth = 2;
    EXPECT_EQ(error_of("<!DOCTYPE a [<!ENTITY a 'x'><!ENTITY b '&a;'><!ENTITY c '&b;'>]><a>&c;</a>", limits).code,
              lmx::ELMX_RECURSIVE_ENTITY);
    // Resets every limit to its default so only the expansion bound is changed next.
    limits = {};
    limits.max_entity_expansion = 10;
    // The expansion bound is cumulative over the document: one use of a adds 6 bytes and passes, a
    // second use brings the total to 12 and exceeds 10.
    EXPECT_EQ(error_of("<!DOCTYPE a [<!ENTITY a '123456'>]><a>&a;</a>", limits).code, lmx::ELMX_OK);
    EXPECT_EQ(error_of("<!DOCTYPE a [<!ENTITY a '123456'>]><a>&a;&a;</a>", limits).code, lmx::ELMX_RECURSIVE_ENTITY);
}

// Workbooks from the corpus whose parts carry a billion-laughs DTD.
TEST(EntityLimits, CorpusBillionLaughsPartsAreRefused) {
    const std::filesystem::path archive = std::filesystem::path(QUIRE_SHARED_DIR) / "corpus/poi/54764.xlsx";
    // The test is skipped rather than failed when the archive is absent.
    if (!std::filesystem::exists(archive)) GTEST_SKIP() << "corpus not available";
    const std::filesystem::path folder = std::filesystem::path(XML_TEST_WORK_DIR) / "entity_parts";
    // Clears the folder first so parts left from an earlier run are not counted again.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    // Extracts the archive with the zipfile module of python3, passing the archive and target
    // folder as arguments.
    const std::string command =
        "/usr/bin/python3 -c \"import sys, zipfile; zipfile.ZipFile(sys.argv[1]).extractall(sys.argv[2])\" '" +
        archive.string() + "' '" + folder.string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    int refused = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".xml") continue;
        std::ifstream file(entry.path(), std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        // Only parts that carry a DOCTYPE are checked; each is read in full to search for it.
        if (text.find("<!DOCTYPE") == std::string::npos) continue;
        lmx::c_xml_reader_file reader(entry.path().string());
        lmx::elmx_error code = reader.read_root();
        // The refusal may come while reading the root or later, so skip_element carries the scan
        // on to the end when read_root succeeds.
        if (code == lmx::ELMX_OK) code = reader.skip_element();
        EXPECT_EQ(code, lmx::ELMX_RECURSIVE_ENTITY) << entry.path();
        ++refused;
    }
    // At least two such parts must have been found, so an archive without them does not pass.
    EXPECT_GE(refused, 2);
}

}  // namespace
