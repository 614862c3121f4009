/*
 * Picks the library's binary or Open XML book by sniffing a file's first bytes, and owns the
 * resulting handle so it is released exactly once. load opens the file to surface an OS error,
 * sniffs its kind, creates a fresh book of that kind and loads the file into it. Each failure
 * leaves a reason in error_.
 */
#include "workbook.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "text.h"

namespace quire::cli {

FileKind sniffFileKind(const std::string& path) {
    unsigned char head[8] = {};
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return FileKind::Unknown;
    const std::size_t got = std::fread(head, 1, sizeof head, file);
    std::fclose(file);
    static const unsigned char compound[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    // The 8-byte compound-file signature means binary; "PK" followed by 3 and 4 is a ZIP local
    // header. Files shorter than the tested bytes fall through to Unknown.
    if (got == 8 && std::memcmp(head, compound, 8) == 0) return FileKind::Binary;
    if (got >= 4 && head[0] == 'P' && head[1] == 'K' && head[2] == 3 && head[3] == 4) return FileKind::OpenXml;
    // A bare workbook stream of the older binary versions: it starts with a BOF record.
    if (got >= 2 && head[0] == 0x09 && (head[1] == 0x00 || head[1] == 0x02 || head[1] == 0x04 || head[1] == 0x08))
        return FileKind::Binary;
    return FileKind::Unknown;
}

Workbook::~Workbook() {
    if (book_) qrBookReleaseW(book_);
}

bool Workbook::create(FileKind kind) {
    // Any existing book is released first, so create can be called again on the same object.
    if (book_) qrBookReleaseW(book_);
    kind_ = kind;
    book_ = kind == FileKind::Binary ? qrCreateBookCW() : qrCreateXMLBookCW();
    if (!book_) {
        error_ = "out of memory";
        return false;
    }
    // Formulas as the files spell them, with commas between arguments.
    qrBookSetLocaleW(book_, "UTF-8.comma");
    return true;
}

bool Workbook::load(const std::string& path) {
    // The file is opened only so that a missing or unreadable file reports strerror's text before
    // any book is made.
    std::FILE* probe = std::fopen(path.c_str(), "rb");
    if (!probe) {
        error_ = "can't open file: " + std::string(std::strerror(errno));
        return false;
    }
    std::fclose(probe);
    const FileKind kind = sniffFileKind(path);
    if (kind == FileKind::Unknown) {
        error_ = "not a workbook: neither a compound file (.xls) nor a ZIP package (.xlsx)";
        return false;
    }
    if (!create(kind)) return false;
    // The library takes a wide path; fromUtf8 turns undecodable bytes into U+FFFD in place.
    if (!qrBookLoadW(book_, fromUtf8(path).c_str())) {
        error_ = qrBookErrorMessageW(book_);
        return false;
    }
    return true;
}

}  // namespace quire::cli
