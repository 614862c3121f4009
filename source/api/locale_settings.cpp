/*
 * Turns a locale request into two settings: whether strings are UTF-8 and which list separator is
 * used. The names UTF-8, UTF-8.semicolon and UTF-8.comma are handled without touching the C
 * library locale. Any other name is passed to setlocale for LC_CTYPE, and the separator is then
 * chosen from the name the library reports back.
 */
#include "locale_settings.h"

#include <clocale>
#include <cstring>

#include "common/qrerror.h"

namespace quire {
namespace {

// Countries whose decimal separator is a comma, each by its Windows name and its POSIX code.
const char* const kSemicolonCountries[][2] = {
    {"Azerbaijan", "_AZ."},  {"Belarus", "_BY."},        {"Bulgaria", "_BG."},   {"Bosnia and Herzegovina", "_BA."},
    {"Spain", "_ES."},       {"Czech Republic", "_CZ."}, {"Denmark", "_DK."},    {"Austria", "_AT."},
    {"Belgium", "_BE."},     {"Germany", "_DE."},        {"Luxembourg", "_LU."}, {"Cyprus", "_CY."},
    {"Greece", "_GR."},      {"Latin America", "_AN."},  {"Estonia", "_EE."},    {"Finland", "_FI."},
    {"Canada", "_CA."},      {"France", "_FR."},         {"Croatia", "_HR."},    {"Hungary", "_HU."},
    {"Indonesia", "_ID."},   {"Iceland", "_IS."},        {"Italy", "_IT."},      {"Georgia", "_GE."},
    {"Kazakhstan", "_KZ."},  {"Kyrgyzstan", "_KG."},     {"Lithuania", "_LT."},  {"Latvia", "_LV."},
    {"Madagascar", "_MG."},  {"Mongolia", "_MN."},       {"Macedonia", "_MK."},  {"Norway", "_NO."},
    {"Netherlands", "_NL."}, {"Afghanistan", "_AW."},    {"Poland", "_PL."},     {"Brazil", "_BR."},
    {"Portugal", "_PT."},    {"Romania", "_RO."},        {"Russia", "_RU."},     {"Ukraine", "_UA."},
    {"Kinyarwanda", "_RW."}, {"Slovakia", "_SK."},       {"Slovenia", "_SI."},   {"Montenegro", "_ME."},
    {"Albania", "_AL."},     {"Serbia", "_RS."},         {"Sweden", "_SE."},     {"Tajikistan", "_TJ."},
    {"Turkey", "_TR."},      {"Senegal", "_SN."},        {"Morocco", "_MA."},    {"South Africa", "_ZA."},
};

}  // namespace

// Substring match, so either form of name hits. For example, "German_Germany.1252" contains
// "Germany" and "de_DE.UTF-8" contains "_DE.", and both give ';'. A name matching no entry gives
// ','.
wchar_t listSeparatorForLocaleName(const std::string& localeName) {
    for (const auto& pair : kSemicolonCountries) {
        if (localeName.find(pair[0]) != std::string::npos || localeName.find(pair[1]) != std::string::npos) return L';';
    }
    return L',';
}

void applyLocale(LocaleSettings& settings, const char* locale) {
    // A null locale throws before any field of settings is changed.
    if (!locale) throw qrerror("setlocale error (1)");
    if (std::strcmp(locale, "UTF-8") == 0 || std::strcmp(locale, "UTF-8.semicolon") == 0) {
        settings.utf8Mode = true;
        settings.listSeparator = L';';
        return;
    }
    if (std::strcmp(locale, "UTF-8.comma") == 0) {
        settings.utf8Mode = true;
        settings.listSeparator = L',';
        return;
    }
    // The old LC_CTYPE name is saved before switching; it is stored as empty when the query
    // returns null.
    settings.utf8Mode = false;
    const char* current = std::setlocale(LC_CTYPE, nullptr);
    settings.previousCtype = current ? current : "";
    const char* applied = std::setlocale(LC_CTYPE, locale);
    // On failure the separator is still set to ';' before throwing, and previousCtype already
    // holds the old name.
    if (!applied) {
        settings.listSeparator = L';';
        throw qrerror("setlocale error (2)");
    }
    settings.listSeparator = listSeparatorForLocaleName(applied);
}

}  // namespace quire
