// The pictures of an Open XML book: media parts in /xl/media and linked picture files.
#include <algorithm>
#include <cstdio>

#include "api/enums.h"
#include "api/picture_type.h"
#include "xlsx/book_pictures.h"
#include "xlsx/xml_book_impl.h"

namespace quire {
namespace {

// Reads the whole file in 64 KiB chunks; a file that can't be opened or yields no bytes throws, so
// callers always get bytes to sniff.
std::string readWholeFile(const std::string& path) {
    std::FILE* in = std::fopen(path.c_str(), "rb");
    if (!in) throw qrerror("can't open file");
    std::string bytes;
    char chunk[65536];
    std::size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, in)) > 0) bytes.append(chunk, got);
    std::fclose(in);
    if (bytes.empty()) throw qrerror("file is empty");
    return bytes;
}

// Turns an unrecognised format into an exception for the adding paths, while registerLoadedPicture
// calls mediaFormatOf itself so it can keep such parts.
MediaFormat checkedFormat(const char* data, std::size_t size) {
    const MediaFormat format = mediaFormatOf(data, size);
    if (format.type == PictureTypeError) throw qrerror("unknown picture format");
    return format;
}

}  // namespace

// Linear search; an empty name returns -1 at once, so linked-only pictures, whose mediaPart is
// empty, never match.
template <class TCHAR, class Tag>
int XMLBookImplT<TCHAR, Tag>::pictureOfMedia(const std::string& partName) const {
    for (std::size_t i = 0; i < pictures_.size(); ++i)
        if (!partName.empty() && pictures_[i].mediaPart == partName) return static_cast<int>(i);
    return -1;
}

// Same search by link target; an empty target never matches the pictures added without a link.
template <class TCHAR, class Tag>
int XMLBookImplT<TCHAR, Tag>::pictureOfLink(const std::string& target) const {
    for (std::size_t i = 0; i < pictures_.size(); ++i)
        if (!target.empty() && pictures_[i].linkTarget == target) return static_cast<int>(i);
    return -1;
}

// The format, the content-types part and the pixel size are all checked before any part is made,
// so a refused picture leaves the table unchanged.
template <class TCHAR, class Tag>
int XMLBookImplT<TCHAR, Tag>::addMediaPicture(const char* data, std::size_t size, const std::string& linkTarget) {
    const MediaFormat format = checkedFormat(data, size);
    if (!contentTypes_) throw qrerror("workbook content types are not found");
    BookPicture picture;
    picture.type = format.type;
    picture.linkTarget = linkTarget;
    readMediaSize(format, data, size, picture.width, picture.height);
    std::string name;
    // Tries image1, image2 and so on until a name is free: with image1.png and image2.png present
    // a new PNG becomes /xl/media/image3.png, while image1.jpeg would still be free.
    for (int n = 1;; ++n) {
        name = "/xl/media/image" + std::to_string(n) + "." + format.extension;
        if (!findPart(name)) break;
    }
    // The Default is added once per extension, so a second picture of the same kind adds none.
    if (!contentTypes_->hasDefault(format.extension)) contentTypes_->addDefault(format.extension, format.contentType);
    // The bytes are copied into a part that the table then owns.
    insertPart(name, std::make_unique<BinaryFile>(std::string(data, size)));
    picture.mediaPart = name;
    pictures_.push_back(std::move(picture));
    // The index is the picture's position in pictures_, the index getPicture takes.
    return static_cast<int>(pictures_.size()) - 1;
}

template <class TCHAR, class Tag>
void XMLBookImplT<TCHAR, Tag>::registerLoadedPicture(const std::string& partName) {
    // Only binary parts become pictures; a missing or non-binary part is skipped without an error.
    const auto* part = dynamic_cast<const BinaryFile*>(findPart(partName));
    if (!part) return;
    const std::string& bytes = part->bytes();
    BookPicture picture;
    picture.mediaPart = partName;
    const MediaFormat format = mediaFormatOf(bytes.data(), bytes.size());
    // When mediaFormatOf does not know the bytes, detectPictureType gives the type and the size is
    // left as it was.
    picture.type = format.type != PictureTypeError
                       ? format.type
                       : detectPictureType(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    // What another program wrote is kept as it is: a damaged header leaves the size unknown.
    if (format.type != PictureTypeError) {
        try {
            readMediaSize(format, bytes.data(), bytes.size(), picture.width, picture.height);
        } catch (const qrerror&) {
            // The picture is still registered, with size 0 × 0.
            picture.width = picture.height = 0;
        }
    }
    pictures_.push_back(std::move(picture));
}

template <class TCHAR, class Tag>
int XMLBookImplT<TCHAR, Tag>::pictureSize() {
    // The count includes linked pictures that have no media part.
    message_.ok();
    return static_cast<int>(pictures_.size());
}

// A linked picture without its bytes in the book answers with its type, no data and size 0:
// the bytes stay in the linked file.
template <class TCHAR, class Tag>
int XMLBookImplT<TCHAR, Tag>::getPicture(int index, const char** data, unsigned* size) {
    // PictureTypeError is the result when the body throws.
    return message_.guard<int>(PictureTypeError, [&]() -> int {
        if (index < 0 || index >= static_cast<int>(pictures_.size())) throw qrerror("index is out of range");
        const BookPicture& picture = pictures_[static_cast<std::size_t>(index)];
        const char* bytes = nullptr;
        std::size_t length = 0;
        if (!picture.mediaPart.empty()) {
            auto* part = dynamic_cast<BinaryFile*>(findPart(picture.mediaPart));
            if (!part) throw qrerror("index is out of range");
            // The pointer handed out points into the bytes held by the part, not into a copy.
            bytes = part->bytes().data();
            length = part->bytes().size();
        }
        if (data) *data = bytes;
        // The length is narrowed to unsigned for the interface.
        if (size) *size = static_cast<unsigned>(length);
        return picture.type;
    });
}

template <class TCHAR, class Tag>
int XMLBookImplT<TCHAR, Tag>::addPicture(const TCHAR* fileName) {
    return message_.guard<int>(-1, [&]() -> int {
        if (!fileName) throw qrerror("file name can't be 0");
        // The name is narrowed, the file read whole, and the picture added without a link target.
        const std::string bytes = readWholeFile(narrowFileName(fileName));
        return addMediaPicture(bytes.data(), bytes.size(), std::string());
    });
}

template <class TCHAR, class Tag>
int XMLBookImplT<TCHAR, Tag>::addPicture2(const char* data, unsigned size) {
    return message_.guard<int>(-1, [&]() -> int {
        // A null pointer or zero size is refused before the bytes are sniffed.
        if (!data || size == 0) throw qrerror("picture is empty");
        return addMediaPicture(data, size, std::string());
    });
}

// The file is read for its format and pixel size even when only the link goes into the book.
template <class TCHAR, class Tag>
int XMLBookImplT<TCHAR, Tag>::addPictureAsLink(const TCHAR* fileName, bool insert) {
    return message_.guard<int>(-1, [&]() -> int {
        if (!fileName) throw qrerror("file name can't be 0");
        const std::string path = narrowFileName(fileName);
        const std::string bytes = readWholeFile(path);
        // "file:///" and the path; an absolute POSIX path brings its own third slash.
        const std::string target = (path.size() > 0 && path[0] == '/' ? "file://" : "file:///") + path;
        // With insert the bytes become a media part and the link is recorded beside it; otherwise
        // only the link, type and size are kept.
        if (insert) return addMediaPicture(bytes.data(), bytes.size(), target);
        const MediaFormat format = checkedFormat(bytes.data(), bytes.size());
        BookPicture picture;
        picture.type = format.type;
        picture.linkTarget = target;
        readMediaSize(format, bytes.data(), bytes.size(), picture.width, picture.height);
        pictures_.push_back(std::move(picture));
        return static_cast<int>(pictures_.size()) - 1;
    });
}

// Explicit instantiations of these members for the two wchar_t flavours.
#define QUIRE_BOOK_PICTURE_MEMBERS(Tag)                                                                     \
    template int XMLBookImplT<wchar_t, Tag>::pictureOfMedia(const std::string&) const;                     \
    template int XMLBookImplT<wchar_t, Tag>::pictureOfLink(const std::string&) const;                      \
    template int XMLBookImplT<wchar_t, Tag>::addMediaPicture(const char*, std::size_t, const std::string&); \
    template void XMLBookImplT<wchar_t, Tag>::registerLoadedPicture(const std::string&);                   \
    template int XMLBookImplT<wchar_t, Tag>::pictureSize();                                                \
    template int XMLBookImplT<wchar_t, Tag>::getPicture(int, const char**, unsigned*);                     \
    template int XMLBookImplT<wchar_t, Tag>::addPicture(const wchar_t*);                                   \
    template int XMLBookImplT<wchar_t, Tag>::addPicture2(const char*, unsigned);                           \
    template int XMLBookImplT<wchar_t, Tag>::addPictureAsLink(const wchar_t*, bool);

QUIRE_BOOK_PICTURE_MEMBERS(excelNormal_tag)
QUIRE_BOOK_PICTURE_MEMBERS(excelStrict_tag)

}  // namespace quire
