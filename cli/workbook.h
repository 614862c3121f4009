#pragma once
// A workbook file opened through the library, with the kind its first bytes show.
#include <string>

#include "quire.h"

namespace quire::cli {

enum class FileKind { Binary, OpenXml, Unknown };

// The kind of file by its signature: a compound file, a ZIP package, or neither.
FileKind sniffFileKind(const std::string& path);

// Owns a book handle; releases it when it goes.
class Workbook {
public:
    Workbook() = default;
    ~Workbook();
    Workbook(const Workbook&) = delete;
    Workbook& operator=(const Workbook&) = delete;

    // Loads the file with the engine its kind needs; false with `error()` telling why.
    bool load(const std::string& path);
    // A new empty book of the kind a file name's ending asks for (.xls or an Open XML ending).
    bool create(FileKind kind);

    BookHandle handle() const { return book_; }
    FileKind kind() const { return kind_; }
    const std::string& error() const { return error_; }
    std::string message() const { return book_ ? qrBookErrorMessageW(book_) : error_; }

private:
    BookHandle book_ = nullptr;
    FileKind kind_ = FileKind::Unknown;
    std::string error_;
};

}  // namespace quire::cli
