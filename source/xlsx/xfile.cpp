/*
 * Writes a part's finished text either into a file or, with an empty file name, into the caller's
 * buffer. It also builds the message for a failed XML read from the reader's error record, naming
 * the part, the item and the line when they are known.
 */
#include "xlsx/xfile.h"

#include <cstdio>

namespace quire {

void writeXmlText(const std::string& fileName, std::string& buffer, const std::string& text) {
    // An empty file name means in-memory output, and the buffer is replaced rather than appended
    // to.
    if (fileName.empty()) {
        buffer = text;
        return;
    }
    std::FILE* out = std::fopen(fileName.c_str(), "wb");
    if (!out) throw qrerror("can't open file for writing");
    // The result of the write is kept and the file is closed before it is checked, so the handle
    // is closed even after a short write. A short write and a failed close both raise the same
    // qrerror.
    const bool written = std::fwrite(text.data(), 1, text.size(), out) == text.size();
    if (std::fclose(out) != 0 || !written) throw qrerror("can't open file for writing");
}

void BinaryFile::write(const std::string& fileName, std::string& buffer) { writeXmlText(fileName, buffer, bytes_); }

std::string xmlErrorText(const std::string& partName, const lmx::c_xml_reader& reader, lmx::elmx_error code) {
    const lmx::c_error& error = reader.error();
    // A document past one of the reader's bounds is told by the bound, not by the code.
    if (error.limit_exceeded) {
        std::string text = error.detail + " in " + partName;
        if (error.xml_line > 0) text += " at line " + std::to_string(error.xml_line);
        return text;
    }
    std::string text(lmx::error_message(error.code != lmx::ELMX_OK ? error.code : code));
    if (text.empty()) text = "XML error " + std::to_string(static_cast<int>(code));
    text += " in " + partName;
    if (!error.item_name.empty()) text += " (" + error.item_name + ")";
    if (error.xml_line > 0) text += " at line " + std::to_string(error.xml_line);
    return text;
}

}  // namespace quire
