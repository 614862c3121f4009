// A copied sheet keeps its drawing: the drawing part is copied with the parts it refers to.
// Pictures of this book stay shared, pictures of another book are added to this one, and
// charts with their own parts (chart user shapes, styles, colours, embedded data) are copied
// under new names, each keeping its relationships.
#include <cctype>
#include <map>
#include <memory>

#include "common/text_codec.h"
#include "xlsx/drawing_parts.h"
#include "xlsx/parts.h"
#include "xlsx/xml_book_impl.h"
#include "xlsx/xml_sheet_impl.h"

namespace quire {
namespace {

// Chains of parts deeper than this are not copied further (a chart's user shapes hold pictures,
// nothing the application writes goes deeper).
constexpr int kDeepestCopy = 8;

// "/xl/charts/chart3.xml" -> "/xl/charts/chart" and ".xml", for the copy's name.
void splitNumberedName(const std::string& name, std::string& prefix, std::string& suffix) {
    const std::size_t slash = name.rfind('/');
    std::size_t dot = name.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) dot = name.size();
    std::size_t digits = dot;
    while (digits > slash + 1 && std::isdigit(static_cast<unsigned char>(name[digits - 1]))) --digits;
    prefix = name.substr(0, digits);
    suffix = name.substr(dot);
}

template <class Book, class Tag>
class DrawingCopier {
public:
    DrawingCopier(Book& from, Book& to) : from_(from), to_(to) {}

    // The name of the copy of the source part `name` in the target book: a new part, or the
    // same part where both books are one and the part is a picture, which drawings share.
    std::string copyPart(const std::string& name, int depth) {
        if (auto done = copied_.find(name); done != copied_.end()) return done->second;
        XFile* source = from_.findPart(name);
        if (!source || depth > kDeepestCopy) return std::string();
        if (from_.pictureOfMedia(name) >= 0) {
            const std::string picture = copyPicture(name, *source);
            if (!picture.empty()) return copied_[name] = picture;
        }

        std::string prefix, suffix;
        splitNumberedName(name, prefix, suffix);
        const std::string copy = drawing_parts::freePartName(to_.parts(), prefix, suffix);
        copied_[name] = copy;
        to_.insertPart(copy, duplicate(*source));
        copyContentType(name, copy);
        copyRelationships(name, copy, depth);
        return copy;
    }

private:
    std::string copyPicture(const std::string& name, XFile& source) {
        if (&from_ == &to_) return name;
        const auto* media = dynamic_cast<const BinaryFile*>(&source);
        if (!media) return std::string();
        try {
            const int added = to_.addMediaPicture(media->bytes().data(), media->bytes().size(), std::string());
            return to_.pictures()[static_cast<std::size_t>(added)].mediaPart;
        } catch (const qrerror&) {
            return std::string();  // not a format pictures are made of: copied as a part of its own
        }
    }

    // The same part once more: a drawing stays a bound drawing, so that pictures can be placed
    // on the copy; any other part is copied as its bytes.
    std::unique_ptr<XFile> duplicate(XFile& source) {
        if (auto* drawing = dynamic_cast<Drawing<Tag>*>(&source)) {
            auto copy = std::make_unique<Drawing<Tag>>();
            copy->document() = drawing->document();
            return copy;
        }
        if (auto* bytes = dynamic_cast<BinaryFile*>(&source)) return std::make_unique<BinaryFile>(bytes->bytes());
        std::string text;
        source.write(std::string(), text);
        return std::make_unique<BinaryFile>(std::move(text));
    }

    void copyContentType(const std::string& from, const std::string& to) {
        ContentTypes* sourceTypes = from_.contentTypes();
        ContentTypes* targetTypes = to_.contentTypes();
        if (!sourceTypes || !targetTypes) return;
        const std::string type = sourceTypes->contentType(from);
        if (!type.empty() && targetTypes->contentType(to) != type) targetTypes->setOverride(to, type);
    }

    // The copy's relationships carry the source's ids, so that the copied part refers to them
    // unchanged; internal targets name the copies.
    void copyRelationships(const std::string& from, const std::string& to, int depth) {
        const std::string sourceRelsName = from_.relationshipsPartOf(from);
        const auto* sourceRels =
            sourceRelsName.empty() ? nullptr : dynamic_cast<const Relationships*>(from_.findPart(sourceRelsName));
        if (!sourceRels) return;
        Relationships built;
        const std::string folder = package::partFolder(from);
        const auto& list = sourceRels->document();
        for (std::size_t i = 0; i < list.size_Relationship(); ++i) {
            auto rel = list.get_Relationship(i);
            const bool external =
                rel.isset_TargetMode() && rel.get_TargetMode() == relationships::ST_TargetMode_External;
            if (!external) {
                const std::string target = package::resolveRelative(
                    folder, drawing_parts::unescapedTarget(toUtf8(rel.get_Target())));
                const std::string copy = copyPart(target, depth + 1);
                if (copy.empty()) continue;  // a part that is not there: the reference has nothing to keep
                std::string escaped;
                for (char c : drawing_parts::targetFrom(to, copy)) escaped += c == ' ' ? std::string("%20") : std::string(1, c);
                rel.set_Target(fromUtf8(escaped));
            }
            built.document().append_Relationship() = rel;
        }
        std::string text;
        built.write(std::string(), text);
        const std::string relsName = package::relationshipsPartName(to);
        auto rels = std::make_unique<Relationships>();
        rels->read(relsName, text.data(), text.size());
        to_.insertPart(relsName, std::move(rels));
        if (ContentTypes* types = to_.contentTypes(); types && types->contentType(relsName).empty())
            types->setOverride(relsName, package::kRelationshipsType);
    }

    Book& from_;
    Book& to_;
    std::map<std::string, std::string> copied_;
};

}  // namespace

template <class TCHAR, class Tag>
void XMLSheetImplT<TCHAR, Tag>::copyDrawing(XMLSheetImplT& source) {
    if (!source.isBound() || !book_ || !source.document().find_drawing()) return;
    const std::string sourceName = source.drawingPartName();
    if (sourceName.empty() || !source.book_->findPart(sourceName)) return;
    DrawingCopier<Book, Tag> copier(*source.book_, *book_);
    const std::string copy = copier.copyPart(sourceName, 0);
    if (copy.empty()) return;
    const std::string id = sheetRelationships(true)->add(drawing_parts::kRelDrawing, drawing_parts::targetFrom(
                                                                                        book_->sheetPath(indexInBook()), copy));
    this->document().get_drawing().set_id(fromUtf8(id));
}

template void XMLSheetImplT<wchar_t, excelNormal_tag>::copyDrawing(XMLSheetImplT&);
template void XMLSheetImplT<wchar_t, excelStrict_tag>::copyDrawing(XMLSheetImplT&);

}  // namespace quire
