/*
 * FontImplT keeps the fields of one Font record as public members, and its interface methods read
 * and write them. Size is stored in twentieths of a point, so 200 is 10 points. Bold is stored as
 * a weight, and italic and strike-out are bits of grbit. Every has* query returns true because
 * each of these attributes is always present in the record. The name, its text setter and the RGB
 * mode are defined outside this header.
 */
#pragma once
#include <cstdint>
#include <string>

#include "api/IFontT.h"

namespace quire {

class BookImplT;

// One Font record of a binary book; the operations read and write its fields.
class FontImplT : public IFontPrivate<wchar_t> {
public:
    explicit FontImplT(BookImplT* book) : book_(book) {}
    void copyFrom(IFontT<wchar_t>& other);

    // Integer division truncates, so a dyHeight of 230 (11.5 points) reads back as 11.
    int size() const override { return dyHeight / 20; }
    void setSize(int size) override;
    bool italic() const override { return (grbit & kItalic) != 0; }
    void setItalic(bool italic) override { setBit(kItalic, italic); }
    bool strikeOut() const override { return (grbit & kStrikeOut) != 0; }
    void setStrikeOut(bool strikeOut) override { setBit(kStrikeOut, strikeOut); }
    int color() const override { return icv; }
    // The cast keeps only the low 16 bits of the colour.
    void setColor(int color) override { icv = static_cast<uint16_t>(color); }
    // Any weight of 700 or more counts as bold, so a stored weight of 800 still reads as bold.
    bool bold() const override { return bls >= 700; }
    // The weight decides; the first option bit goes with it as the spreadsheet application writes
    // it, because some readers take boldness from that bit alone.
    void setBold(bool bold) override {
        bls = bold ? 700 : 400;
        setBit(kBoldBit, bold);
    }
    int script() const override { return sss; }
    void setScript(int script) override { sss = static_cast<uint16_t>(script); }
    int underline() const override { return uls; }
    // Only the low 8 bits of the value are stored.
    void setUnderline(int underline) override { uls = static_cast<uint8_t>(underline); }
    const wchar_t* name() override;
    bool setName(const wchar_t* name) override;

    bool hasSize() const override { return true; }
    bool hasItalic() const override { return true; }
    bool hasStrikeOut() const override { return true; }
    bool hasColor() const override { return true; }
    bool hasBold() const override { return true; }
    bool hasScript() const override { return true; }
    bool hasUnderline() const override { return true; }
    bool hasName() const override { return true; }
    bool rgbMode() const override;
    void setRgbMode(bool rgbMode) override;

    BookImplT* book() const { return book_; }

    // Font record fields.
    uint16_t dyHeight = 200;
    uint16_t grbit = 0;
    uint16_t icv = 0x7FFF;
    uint16_t bls = 400;
    uint16_t sss = 0;
    uint8_t uls = 0;
    uint8_t bFamily = 0;
    uint8_t bCharSet = 0;
    uint8_t reserved = 0;
    std::wstring fontName = L"Arial";

    static constexpr uint16_t kBoldBit = 0x0001;
    static constexpr uint16_t kItalic = 0x0002;
    static constexpr uint16_t kStrikeOut = 0x0008;
    // 8191 twentieths is 409.55 points.
    static constexpr int kMaxHeight = 8191;  // twentieths of a point

private:
    // Sets or clears only the given bit and leaves the other option bits as they are.
    void setBit(uint16_t bit, bool on) { grbit = on ? (grbit | bit) : (grbit & ~bit); }

    BookImplT* book_;
};

}  // namespace quire
