#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "api/IBookT.h"
#include "api/book_message.h"
#include "api/enums.h"
#include "api/locale_settings.h"
#include "api/number_formats.h"
#include "api/palette.h"
#include "api/text_measure.h"
#include "font_impl.h"
#include "format_impl.h"
#include "workbook_contents.h"

namespace quire {

class SheetImplT;
struct LoadRequest;

// The binary (.xls) workbook.
class BookImplT : public IBookT<wchar_t> {
public:
    BookImplT();
    ~BookImplT() override;

    // IBookT
    bool load(const wchar_t* fileName, const wchar_t* tempFile) override;
    bool loadSheet(const wchar_t* fileName, int sheetIndex, const wchar_t* tempFile) override;
    bool loadPartially(const wchar_t* fileName, int sheetIndex, int firstRow, int lastRow,
                       const wchar_t* tempFile) override;
    bool loadInfo(const wchar_t* fileName) override;
    bool save(const wchar_t* fileName, bool useTempFile) override;
    bool loadRaw(const char* data, unsigned size, int sheetIndex, int firstRow, int lastRow) override;
    bool saveRaw(const char** data, unsigned* size) override;
    ISheetT<wchar_t>* addSheet(const wchar_t* name, ISheetT<wchar_t>* initSheet) override;
    ISheetT<wchar_t>* insertSheet(int index, const wchar_t* name, ISheetT<wchar_t>* initSheet) override;
    ISheetT<wchar_t>* getSheet(int index) override;
    const wchar_t* getSheetName(int index) override;
    int sheetType(int index) override;
    bool moveSheet(int srcIndex, int dstIndex) override;
    bool delSheet(int index) override;
    int sheetCount() override;
    IFormatT<wchar_t>* addFormat(IFormatT<wchar_t>* initFormat) override;
    IFontT<wchar_t>* addFont(IFontT<wchar_t>* initFont) override;
    int addCustomNumFormat(const wchar_t* customNumFormat) override;
    const wchar_t* customNumFormat(int fmt) override;
    IFormatT<wchar_t>* format(int index) override;
    int formatSize() override;
    IFontT<wchar_t>* font(int index) override;
    int fontSize() override;
    double datePack(int year, int month, int day, int hour, int min, int sec, int msec) override;
    bool dateUnpack(double value, int* year, int* month, int* day, int* hour, int* min, int* sec, int* msec) override;
    int colorPack(int red, int green, int blue) override;
    void colorUnpack(int color, int* red, int* green, int* blue) override;
    int activeSheet() override;
    void setActiveSheet(int index) override;
    int pictureSize() override;
    int getPicture(int index, const char** data, unsigned* size) override;
    int addPicture(const wchar_t* fileName) override;
    int addPicture2(const char* data, unsigned size) override;
    int addPictureAsLink(const wchar_t* fileName, bool insert) override;
    const wchar_t* defaultFont(int* fontSize) override;
    void setDefaultFont(const wchar_t* fontName, int fontSize) override;
    bool refR1C1() override;
    void setRefR1C1(bool refR1C1) override;
    bool rgbMode() override { return rgbMode_; }
    void setRgbMode(bool rgbMode) override { rgbMode_ = rgbMode; }
    int version() override;
    int biffVersion() override;
    bool isDate1904() override;
    void setDate1904(bool date1904) override;
    bool isTemplate() override;
    void setTemplate(bool tmpl) override;
    bool setLocale(const char* locale) override;
    const char* errorMessage() override { return message_.c_str(); }
    void release() override;
    void setMessage(const char* text) override { message_.set(text); }

    // Engine side.
    BookMessage& message() { return message_; }
    bool rgbMode() const { return rgbMode_; }
    wchar_t listSeparator() const { return locale_.listSeparator; }
    // What the book holds as its file has it; the operations change it.
    const WorkbookContents& contents() const { return contents_; }
    NumFormatRegistry& numFormats() { return contents_.numFormats; }
    SharedStringTable& sharedStrings() { return contents_.sharedStrings; }
    std::vector<DefinedName>& names() { return contents_.names; }
    xls::DrawingGroup& drawingGroup() { return contents_.drawingGroup; }
    BoundSheet8& boundSheet(int index) { return contents_.boundSheets.at(index); }
    // Measures cell texts for column auto-fit in the unit of the default font.
    TextMeasure& textMeasure() { return textMeasure_; }

    // Fonts by the index the file uses (index 4 never names a font).
    FontImplT* fontByFileIndex(int fileIndex);
    int fileIndexOfFont(const IFontT<wchar_t>* font) const;
    static int fileIndexForPosition(int position) { return position < 4 ? position : position + 1; }
    FontImplT* addFontCopy(IFontT<wchar_t>* source);

    // XF index of a format of this book, -1 for any other pointer.
    int xfIndexOf(const IFormatT<wchar_t>* format) const;
    FormatImplT* formatAt(int xfIndex);

    int sheetIndexOf(const SheetImplT* sheet) const;
    // True when no other sheet than `except` has this name (A to Z compared without case).
    bool nameIsFree(const std::wstring& name, const SheetImplT* except) const;
    // True when the sheet is the only one not hidden.
    bool isLastVisibleSheet(const SheetImplT* sheet) const;

    // The XTI index of sheets first..last of this book, added (with the self-reference SupBook)
    // when missing and `create` is set; -1 otherwise.
    int externSheetIndex(int firstSheet, int lastSheet, bool create);
    // The sheet an XTI entry of this book names when it names exactly one; -1 otherwise.
    int sheetOfExternSheet(unsigned xti) const;

private:
    // Back to the state of a new book: no sheets, the default fonts, formats and styles.
    void resetToNew();
    // The default font is the unit of column widths.
    void measureDefaultFont();
    void addDefaultStyles();
    FontImplT* appendFont();
    FormatImplT* appendFormat();
    // The XF index of every format, after the list was replaced as a whole.
    void indexFormats();
    // Reads a file into this book, which was reset to new.
    void readFile(const uint8_t* bytes, size_t size, const LoadRequest& request);
    // Follows a change of sheet positions: oldToNew[i] is the new index of sheet i, -1 if deleted.
    void remapSheetReferences(const std::vector<int>& oldToNew);
    SheetImplT* createSheet(int index, const std::wstring& name, ISheetT<wchar_t>* initSheet);
    std::string narrowFileName(const wchar_t* fileName) const;

    BookMessage message_;
    WorkbookContents contents_;
    std::unordered_map<const void*, int> xfIndexes_;
    std::array<bool, kPaletteSize> paletteInUse_{};
    bool rgbMode_ = false;
    bool refR1C1_ = false;
    LocaleSettings locale_;
    std::wstring stringResult_;
    std::vector<uint8_t> savedFile_;
    TextMeasure textMeasure_;
};

}  // namespace quire
