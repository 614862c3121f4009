/*
 * Maps result codes to fixed message texts and formats a c_error as a multi-line report.
 * error_message() handles the user-defined codes by computing an index and finds every other code
 * by scanning a table of code and text pairs. c_error::report() relies on error_message() for its
 * first line.
 */
#include "lmx/error.h"

#include <array>

namespace lmx {

namespace {

// One code paired with its message; the texts are string literals, so the views never dangle.
struct error_text {
    elmx_error code;
    std::string_view text;
};

// The array size must equal the number of initializers: one more is a compile error. One fewer
// would leave a trailing entry with code 0 and empty text, which the scan never reaches because
// the real ELMX_OK entry comes first.
constexpr std::array<error_text, 47> standard_error_texts{{
    {ELMX_OK, "No Error"},
    {ELMX_NO_FILE, "Unable to open file"},
    {ELMX_ALL_CARDINALITY_VIOLATION, "Violation of xs:all cardinality constraints"},
    {ELMX_ATTRIBUTE_ALREADY_READ, "Attribute has already been read"},
    {ELMX_ATTRIBUTES_IN_ANONYMOUS_COMPOSITOR, "Attributes found in anonymous compositor"},
    {ELMX_BADLY_FORMED, "XML badly formed"},
    {ELMX_BAD_CHAR_ENCODING, "XML character encoding not supported"},
    {ELMX_BAD_CHOICE, "Inappropriate choice option selected"},
    {ELMX_BAD_COMMENT, "Badly formed comment"},
    {ELMX_BAD_DTD, "Badly formed DTD"},
    {ELMX_BAD_END_OF_ELEMENT, "Bad end of element"},
    {ELMX_BAD_END_OF_START_TAG, "Bad start tag end"},
    {ELMX_BAD_END_TAG, "Syntax error in end tag"},
    {ELMX_BAD_XML_DECL, "Bad XML declaration"},
    {ELMX_BAD_XML_VERSION, "Unsupported XML version"},
    {ELMX_ENCODING_MISMATCH, "Mis-match between specified char encoding and read bytes"},
    {ELMX_ELEMENT_NOT_FOUND, "Element not found"},
    {ELMX_EXTERNAL_ENTITY, "Reference to external entity"},
    {ELMX_FRACTION_DIGITS_EXCEEDED, "Fraction digits exceeded"},
    {ELMX_LENGTH_TOO_LONG, "Length too long"},
    {ELMX_LENGTH_TOO_SHORT, "Length too short"},
    {ELMX_MANDATORY_ELEMENT_MISSING, "Mandatory element missing"},
    {ELMX_NO_PATTERN_MATCHED, "No pattern matched"},
    {ELMX_NOT_WELL_FORMED, "Not well formed"},
    {ELMX_RECURSIVE_ENTITY, "Recursive entity definition"},
    {ELMX_REQUIRED_ATTRIBUTES_MISSING, "Required attribute(s) missing"},
    {ELMX_OCCURRENCE_ERROR, "Element instances exceeds maxOccurs"},
    {ELMX_TOTAL_DIGITS_EXCEEDED, "Total digits exceeded"},
    {ELMX_UNABLE_TO_READ_ATTRIBUTE_VALUE, "Unable to read attribute value"},
    {ELMX_UNABLE_TO_READ_ELEMENT_VALUE, "Unable to read element value"},
    {ELMX_UNEXPECTED_ALL_EVENT, "Unknown element in xs:all"},
    {ELMX_UNEXPECTED_COMPLEX_ELEMENT, "Unknown element in complexContent"},
    {ELMX_UNEXPECTED_EMPTY_ELEMENT, "Unexpected empty element"},
    {ELMX_UNEXPECTED_ENTITY, "Unexpected entity"},
    {ELMX_UNEXPECTED_EOM, "Unexpected end of message"},
    {ELMX_VALUE_BAD_FORMAT, "Invalid value format for this type"},
    {ELMX_VALUE_EXCEEDS_MAX, "Value greater than specified maximum"},
    {ELMX_VALUE_EXCEEDS_MIN, "Value less than specified minimum"},
    {ELMX_VALUE_NOT_ENUMERATED, "Value does not match enumerations"},
    {ELMX_UNEXPECTED_ATTRIBUTE, "Unexpected attribute"},
    {ELMX_NILLED_ELEMENT_NOT_EMPTY, "Nilled element body not empty"},
    {ELMX_ENTITY_NOT_FOUND, "Entity not found"},
    {ELMX_UNDEFINED_ERROR, "Undefined error"},
    {ELMX_VALUE_DOES_NOT_MATCH_FIXED_CONSTRAINT, "Value does not match specified fixed constraint"},
    {ELMX_UNKNOWN_XSI_TYPE, "Unknown xsi:type"},
    {ELMX_TYPE_NOT_SET, "Type not set"},
    {ELMX_OCCURRENCES_ON_MARSHALING, "min/max occurs error on marshaling"},
}};

// Indexed by the code minus ELMX_USER_DEFINED_1, so the order must follow the codes 1000 to 1008.
constexpr std::array<std::string_view, 9> user_error_texts{
    "User defined error 1", "User defined error 2", "User defined error 3",
    "User defined error 4", "User defined error 5", "User defined error 6",
    "User defined error 7", "User defined error 8", "User defined error 9",
};

}  // namespace

std::string_view error_message(elmx_error code) {
    // The test compares the underlying int values, so codes 1001 to 1007 also qualify although
    // they have no enumerator names; for example, 1004 gives index 4 and "User defined error 5".
    if (code >= ELMX_USER_DEFINED_1 && code <= ELMX_USER_DEFINED_9)
        return user_error_texts[static_cast<std::size_t>(code - ELMX_USER_DEFINED_1)];
    // This is a linear scan over 47 entries; the first match wins, so a duplicated code would hide
    // its later text.
    for (const error_text& entry : standard_error_texts)
        if (entry.code == code) return entry.text;
    // A code in neither table, such as 500, gives an empty view rather than a placeholder text.
    return {};
}

std::string c_error::report() const {
    std::string text = "Error: ";
    text += error_message(code);
    text += '\n';
    // A success report is just "Error: No Error" and a line feed, plus the XML line when known,
    // because the item and program place mean nothing without an error.
    if (code != ELMX_OK) {
        text += "Item: " + item_name + '\n';
        text += "Program file: " + program_file + '\n';
        text += "Program line: " + std::to_string(program_line) + '\n';
    }
    if (xml_line != -1) text += "XML line: " + std::to_string(xml_line) + '\n';
    return text;
}

}  // namespace lmx
