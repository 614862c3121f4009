/*
 * quire: reading and writing spreadsheet files (.xls and .xlsx).
 *
 * The flat C interface of the library. Every function takes an opaque handle first and
 * forwards to one operation of the book, sheet, format, font, autofilter or filter column
 * behind it. Conventions:
 *   - Booleans are int: 0 is false, any other value true (the few functions that count only
 *     positive values as true say so); results are 0 or 1.
 *   - Text is zero-terminated wide strings. Returned strings belong to the book and stay valid
 *     until the next call returning a string on the same book (or sheet); copy them.
 *     The error message alone is a narrow string.
 *   - Out-parameters may be null when the value is not wanted.
 *   - Handles are owned by their book and die with it in qrBookReleaseW. Functions do not
 *     check their handle: null or released handles are caller errors.
 *   - Failures never raise: a function returns 0, -1 or null and qrBookErrorMessageW tells why
 *     ("ok" after success).
 */
#ifndef QUIRE_H
#define QUIRE_H

#include <wchar.h>

#ifndef QUIRE_API
#if defined(__GNUC__) || defined(__clang__)
#define QUIRE_API __attribute__((visibility("default")))
#else
#define QUIRE_API
#endif
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Opaque handles: the addresses of the library's objects. */
typedef struct quire_book* BookHandle;
typedef struct quire_sheet* SheetHandle;
typedef struct quire_format* FormatHandle;
typedef struct quire_font* FontHandle;
typedef struct quire_auto_filter* AutoFilterHandle;
typedef struct quire_filter_column* FilterColumnHandle;

/* ---- Enumerations (passed as int) ---- */

enum Color {
    ColorBlack = 8,
    ColorWhite = 9,
    ColorRed = 10,
    ColorBrightgreen = 11,
    ColorBlue = 12,
    ColorYellow = 13,
    ColorPink = 14,
    ColorTurquoise = 15,
    ColorDarkred = 16,
    ColorGreen = 17,
    ColorDarkblue = 18,
    ColorDarkyellow = 19,
    ColorViolet = 20,
    ColorTeal = 21,
    ColorGray25 = 22,
    ColorGray50 = 23,
    ColorPeriwinkleCf = 24,
    ColorPlumCf = 25,
    ColorIvoryCf = 26,
    ColorLightturquoiseCf = 27,
    ColorDarkpurpleCf = 28,
    ColorCoralCf = 29,
    ColorOceanblueCf = 30,
    ColorIceblueCf = 31,
    ColorDarkblueCl = 32,
    ColorPinkCl = 33,
    ColorYellowCl = 34,
    ColorTurquoiseCl = 35,
    ColorVioletCl = 36,
    ColorDarkredCl = 37,
    ColorTealCl = 38,
    ColorBlueCl = 39,
    ColorSkyblue = 40,
    ColorLightturquoise = 41,
    ColorLightgreen = 42,
    ColorLightyellow = 43,
    ColorPaleblue = 44,
    ColorRose = 45,
    ColorLavender = 46,
    ColorTan = 47,
    ColorLightblue = 48,
    ColorAqua = 49,
    ColorLime = 50,
    ColorGold = 51,
    ColorLightorange = 52,
    ColorOrange = 53,
    ColorBluegray = 54,
    ColorGray40 = 55,
    ColorDarkteal = 56,
    ColorSeagreen = 57,
    ColorDarkgreen = 58,
    ColorOlivegreen = 59,
    ColorBrown = 60,
    ColorPlum = 61,
    ColorIndigo = 62,
    ColorGray80 = 63,
    ColorDefaultForeground = 64,
    ColorDefaultBackground = 65,
    ColorTooltip = 81,
    ColorNone = 0x7F,
    ColorAuto = 0x7FFF
};

enum NumFormat {
    NumformatGeneral = 0,
    NumformatNumber = 1,
    NumformatNumberD2 = 2,
    NumformatNumberSep = 3,
    NumformatNumberSepD2 = 4,
    NumformatCurrencyNegbra = 5,
    NumformatCurrencyNegbraRed = 6,
    NumformatCurrencyD2Negbra = 7,
    NumformatCurrencyD2NegbraRed = 8,
    NumformatPercent = 9,
    NumformatPercentD2 = 10,
    NumformatScientificD2 = 11,
    NumformatFractionOneDig = 12,
    NumformatFractionTwoDig = 13,
    NumformatDate = 14,
    NumformatCustomDMonYY = 15,
    NumformatCustomDMon = 16,
    NumformatCustomMonYY = 17,
    NumformatCustomHMMAM = 18,
    NumformatCustomHMMSSAM = 19,
    NumformatCustomHMM = 20,
    NumformatCustomHMMSS = 21,
    NumformatCustomMDYYYYHMM = 22,
    NumformatNumberSepNegbra = 37,
    NumformatNumberSepNegbraRed = 38,
    NumformatNumberD2SepNegbra = 39,
    NumformatNumberD2SepNegbraRed = 40,
    NumformatAccount = 41,
    NumformatAccountcur = 42,
    NumformatAccountD2 = 43,
    NumformatAccountD2Cur = 44,
    NumformatCustoMMMSS = 45,
    NumformatCustomH0MMSS = 46,
    NumformatCustoMMMSS0 = 47,
    NumformatCustom000P0EPlus0 = 48,
    NumformatText = 49
};

enum AlignH {
    AlignHGeneral = 0,
    AlignHLeft = 1,
    AlignHCenter = 2,
    AlignHRight = 3,
    AlignHFill = 4,
    AlignHJustify = 5,
    AlignHMerge = 6,
    AlignHDistributed = 7
};

enum AlignV { AlignVTop = 0, AlignVCenter = 1, AlignVBottom = 2, AlignVJustify = 3, AlignVDistributed = 4 };

enum BorderStyle {
    BorderStyleNone = 0,
    BorderStyleThin = 1,
    BorderStyleMedium = 2,
    BorderStyleDashed = 3,
    BorderStyleDotted = 4,
    BorderStyleThick = 5,
    BorderStyleDouble = 6,
    BorderStyleHair = 7,
    BorderStyleMediumdashed = 8,
    BorderStyleDashdot = 9,
    BorderStyleMediumdashdot = 10,
    BorderStyleDashdotdot = 11,
    BorderStyleMediumdashdotdot = 12,
    BorderStyleSlantdashdot = 13
};

enum BorderDiagonal { BorderDiagonalNone = 0, BorderDiagonalDown = 1, BorderDiagonalUp = 2, BorderDiagonalBoth = 3 };

enum FillPattern {
    FillPatternNone = 0,
    FillPatternSolid = 1,
    FillPatternGray50 = 2,
    FillPatternGray75 = 3,
    FillPatternGray25 = 4,
    FillPatternHorstripe = 5,
    FillPatternVerstripe = 6,
    FillPatternRevdiagstripe = 7,
    FillPatternDiagstripe = 8,
    FillPatternDiagcrosshatch = 9,
    FillPatternThickdiagcrosshatch = 10,
    FillPatternThinhorstripe = 11,
    FillPatternThinverstripe = 12,
    FillPatternThinrevdiagstripe = 13,
    FillPatternThindiagstripe = 14,
    FillPatternThinhorcrosshatch = 15,
    FillPatternThindiagcrosshatch = 16,
    FillPatternGray12P5 = 17,
    FillPatternGray6P25 = 18
};

enum Underline {
    UnderlineNone = 0,
    UnderlineSingle = 1,
    UnderlineDouble = 2,
    UnderlineSingleacc = 0x21,
    UnderlineDoubleacc = 0x22
};

enum Script { ScriptNormal = 0, ScriptSuper = 1, ScriptSub = 2 };

enum CellType {
    CellTypeEmpty = 0,
    CellTypeNumber = 1,
    CellTypeString = 2,
    CellTypeBoolean = 3,
    CellTypeBlank = 4,
    CellTypeError = 5
};

enum ErrorType {
    ErrorTypeNull = 0x00,
    ErrorTypeDiv0 = 0x07,
    ErrorTypeValue = 0x0F,
    ErrorTypeRef = 0x17,
    ErrorTypeName = 0x1D,
    ErrorTypeNum = 0x24,
    ErrorTypeNA = 0x2A,
    ErrorTypeNoError = 0xFF
};

enum SheetType { SheetTypeSheet = 0, SheetTypeChart = 1, SheetTypeUnknown = 2 };

enum SheetState { SheetStateVisible = 0, SheetStateHidden = 1, SheetStateVeryHidden = 2 };

/* Scope of a defined name; values from 0 are sheet indexes. */
enum Scope { ScopeWorkbook = -1, ScopeUndefined = -2 };

enum PictureType {
    PictureTypePNG = 0,
    PictureTypeJPEG = 1,
    PictureTypeGIF = 2,
    PictureTypeWMF = 3,
    PictureTypeDIB = 4,
    PictureTypeEMF = 5,
    PictureTypePICT = 6,
    PictureTypeTIFF = 7,
    PictureTypeError = 0xFF
};

/* Printer paper-size codes; 48 and 49 have no name. */
enum Paper {
    PaperDefault = 0,
    PaperLetter = 1,
    PaperLetterSmall = 2,
    PaperTabloid = 3,
    PaperLedger = 4,
    PaperLegal = 5,
    PaperStatement = 6,
    PaperExecutive = 7,
    PaperA3 = 8,
    PaperA4 = 9,
    PaperA4Small = 10,
    PaperA5 = 11,
    PaperB4 = 12,
    PaperB5 = 13,
    PaperFolio = 14,
    PaperQuatro = 15,
    Paper10X14 = 16,
    Paper10X17 = 17,
    PaperNote = 18,
    PaperEnvelope9 = 19,
    PaperEnvelope10 = 20,
    PaperEnvelope11 = 21,
    PaperEnvelope12 = 22,
    PaperEnvelope14 = 23,
    PaperCSize = 24,
    PaperDSize = 25,
    PaperESize = 26,
    PaperEnvelopeDL = 27,
    PaperEnvelopeC5 = 28,
    PaperEnvelopeC3 = 29,
    PaperEnvelopeC4 = 30,
    PaperEnvelopeC6 = 31,
    PaperEnvelopeC65 = 32,
    PaperEnvelopeB4 = 33,
    PaperEnvelopeB5 = 34,
    PaperEnvelopeB6 = 35,
    PaperEnvelope = 36,
    PaperEnvelopeMonarch = 37,
    PaperUSEnvelope = 38,
    PaperFanfold = 39,
    PaperGermanStdFanfold = 40,
    PaperGermanLegalFanfold = 41,
    PaperB4Iso = 42,
    PaperJapanesePostcard = 43,
    Paper9X11 = 44,
    Paper10X11 = 45,
    Paper15X11 = 46,
    PaperEnvelopeInvite = 47,
    PaperUSLetterExtra = 50,
    PaperUSLegalExtra = 51,
    PaperUSTabloidExtra = 52,
    PaperA4Extra = 53,
    PaperLetterTransverse = 54,
    PaperA4Transverse = 55,
    PaperLetterExtraTransverse = 56,
    PaperSupera = 57,
    PaperSuperb = 58,
    PaperUSLetterPlus = 59,
    PaperA4Plus = 60,
    PaperA5Transverse = 61,
    PaperB5Transverse = 62,
    PaperA3Extra = 63,
    PaperA5Extra = 64,
    PaperB5Extra = 65,
    PaperA2 = 66,
    PaperA3Transverse = 67,
    PaperA3ExtraTransverse = 68,
    PaperJapaneseDoublePostcard = 69,
    PaperA6 = 70,
    PaperJapaneseEnvelopeKaku2 = 71,
    PaperJapaneseEnvelopeKaku3 = 72,
    PaperJapaneseEnvelopeChou3 = 73,
    PaperJapaneseEnvelopeChou4 = 74,
    PaperLetterRotated = 75,
    PaperA3Rotated = 76,
    PaperA4Rotated = 77,
    PaperA5Rotated = 78,
    PaperB4Rotated = 79,
    PaperB5Rotated = 80,
    PaperJapanesePostcardRotated = 81,
    PaperDoubleJapanesePostcardRotated = 82,
    PaperA6Rotated = 83,
    PaperJapaneseEnvelopeKaku2Rotated = 84,
    PaperJapaneseEnvelopeKaku3Rotated = 85,
    PaperJapaneseEnvelopeChou3Rotated = 86,
    PaperJapaneseEnvelopeChou4Rotated = 87,
    PaperB6 = 88,
    PaperB6Rotated = 89,
    Paper12X11 = 90,
    PaperJapaneseEnvelopeYou4 = 91,
    PaperJapaneseEnvelopeYou4Rotated = 92,
    PaperPrc16K = 93,
    PaperPrc32K = 94,
    PaperPrc32KBig = 95,
    PaperPrcEnvelope1 = 96,
    PaperPrcEnvelope2 = 97,
    PaperPrcEnvelope3 = 98,
    PaperPrcEnvelope4 = 99,
    PaperPrcEnvelope5 = 100,
    PaperPrcEnvelope6 = 101,
    PaperPrcEnvelope7 = 102,
    PaperPrcEnvelope8 = 103,
    PaperPrcEnvelope9 = 104,
    PaperPrcEnvelope10 = 105,
    PaperPrc16KRotated = 106,
    PaperPrc32KRotated = 107,
    PaperPrc32KbigRotated = 108,
    PaperPrcEnvelope1Rotated = 109,
    PaperPrcEnvelope2Rotated = 110,
    PaperPrcEnvelope3Rotated = 111,
    PaperPrcEnvelope4Rotated = 112,
    PaperPrcEnvelope5Rotated = 113,
    PaperPrcEnvelope6Rotated = 114,
    PaperPrcEnvelope7Rotated = 115,
    PaperPrcEnvelope8Rotated = 116,
    PaperPrcEnvelope9Rotated = 117,
    PaperPrcEnvelope10Rotated = 118
};

/* Bit flags for qrSheetAddIgnoredErrorW. */
enum IgnoredError {
    IgnoreErrorNoError = 0,
    IgnoreErrorEvalError = 1,
    IgnoreErrorEmptyCellref = 2,
    IgnoreErrorNumberStoredAsText = 4,
    IgnoreErrorInconsistRange = 8,
    IgnoreErrorInconsistFormula = 16,
    IgnoreErrorTwodigTextyear = 32,
    IgnoreErrorUnlockFormula = 64,
    IgnoreErrorDataValidation = 128
};

/* Bit flags for qrSheetSetProtectExW. */
enum EnhancedProtection {
    ProtectDefault = -1,
    ProtectAll = 0,
    ProtectObjects = 1,
    ProtectScenarios = 2,
    ProtectFormatCells = 4,
    ProtectFormatColumns = 8,
    ProtectFormatRows = 16,
    ProtectInsertColumns = 32,
    ProtectInsertRows = 64,
    ProtectInsertHyperlinks = 128,
    ProtectDeleteColumns = 256,
    ProtectDeleteRows = 512,
    ProtectSelLockedCells = 1024,
    ProtectSort = 2048,
    ProtectAutofilter = 4096,
    ProtectPivottables = 8192,
    ProtectSelUnlockedCells = 16384
};

enum DataValidationType {
    ValidationTypeNone = 0,
    ValidationTypeWhole = 1,
    ValidationTypeDecimal = 2,
    ValidationTypeList = 3,
    ValidationTypeDate = 4,
    ValidationTypeTime = 5,
    ValidationTypeTextlength = 6,
    ValidationTypeCustom = 7
};

enum DataValidationOperator {
    ValidationOpBetween = 0,
    ValidationOpNotbetween = 1,
    ValidationOpEqual = 2,
    ValidationOpNotequal = 3,
    ValidationOpLessthan = 4,
    ValidationOpLessthanorequal = 5,
    ValidationOpGreaterthan = 6,
    ValidationOpGreaterthanorequal = 7
};

enum DataValidationErrorStyle {
    ValidationErrstyleStop = 0,
    ValidationErrstyleWarning = 1,
    ValidationErrstyleInformation = 2
};

enum FilterType {
    FilterValue = 0,
    FilterTop10 = 1,
    FilterCustom = 2,
    FilterDynamic = 3,
    FilterColor = 4,
    FilterIcon = 5,
    FilterExt = 6,
    FilterNotSet = 7
};

enum Operator {
    OperatorEqual = 0,
    OperatorGreaterThan = 1,
    OperatorGreaterThanOrEqual = 2,
    OperatorLessThan = 3,
    OperatorLessThanOrEqual = 4,
    OperatorNotEqual = 5
};

/* ---- Factories ---- */

/* A new empty binary (.xls) book; null when memory cannot be obtained. Release it with qrBookReleaseW. */
QUIRE_API BookHandle qrCreateBookCW(void);
/* A new empty Open XML (.xlsx) book; null when memory cannot be obtained. Release it with qrBookReleaseW. */
QUIRE_API BookHandle qrCreateXMLBookCW(void);

/* ---- Book ---- */

/* As qrBookLoadW; an Open XML book may unpack large parts through the file tempFile (binary books
   ignore it). */
QUIRE_API int qrBookLoadUsingTempFileW(BookHandle book, const wchar_t* fileName, const wchar_t* tempFile);
/* Loads a whole file, replacing the book's contents; 0 on failure. A failed load leaves a binary book as new;
   an Open XML book retries once in the other namespace flavour (Strict or transitional) before failing. */
QUIRE_API int qrBookLoadW(BookHandle book, const wchar_t* fileName);
/* As qrBookLoadPartiallyW, with tempFile as in qrBookLoadUsingTempFileW. */
QUIRE_API int qrBookLoadPartiallyUsingTempFileW(BookHandle book, const wchar_t* fileName, int sheetIndex, int firstRow,
                                                int lastRow, const wchar_t* tempFile);
/* Loads only sheet sheetIndex (0-based), and of it only rows firstRow..lastRow inclusive (-1: no bound);
   the book then holds that one sheet, at index 0. sheetIndex -1 keeps every sheet. 0 on failure. */
QUIRE_API int qrBookLoadPartiallyW(BookHandle book, const wchar_t* fileName, int sheetIndex, int firstRow, int lastRow);
/* As qrBookSaveW; a non-zero useTempFile lets an Open XML book build the archive through a temporary
   file (binary books ignore it). */
QUIRE_API int qrBookSaveUsingTempFileW(BookHandle book, const wchar_t* fileName, int useTempFile);
/* Saves the book to fileName in its own format (.xls or .xlsx), replacing the file; 0 on failure. */
QUIRE_API int qrBookSaveW(BookHandle book, const wchar_t* fileName);
/* As qrBookLoadPartiallyW from size bytes in memory. Binary books ignore sheetIndex and the rows and
   load the whole book. */
QUIRE_API int qrBookLoadRawPartiallyW(BookHandle book, const char* data, unsigned size, int sheetIndex, int firstRow,
                                      int lastRow);
/* Loads a whole book from size bytes in memory, replacing the book's contents; 0 on failure. */
QUIRE_API int qrBookLoadRawW(BookHandle book, const char* data, unsigned size);
/* Saves the book into memory: *data and *size receive the file's bytes; 0 on failure. The buffer belongs
   to the book and stays valid until the next save or the release. */
QUIRE_API int qrBookSaveRawW(BookHandle book, const char** data, unsigned* size);
/* Appends a sheet named name (at most 31 characters: longer names are cut, with a warning), empty or a
   copy of initSheet when that is not null; null on failure (null name, name already used). */
QUIRE_API SheetHandle qrBookAddSheetW(BookHandle book, const wchar_t* name, SheetHandle initSheet);
/* As qrBookAddSheetW, inserting the sheet at index (0 to qrBookSheetCountW inclusive). */
QUIRE_API SheetHandle qrBookInsertSheetW(BookHandle book, int index, const wchar_t* name, SheetHandle initSheet);
/* The sheet at index (0-based); null when index is out of range. */
QUIRE_API SheetHandle qrBookGetSheetW(BookHandle book, int index);
/* The SheetType of the sheet at index; SheetTypeUnknown (2) also when index is out of range. */
QUIRE_API int qrBookSheetTypeW(BookHandle book, int index);
/* Moves the sheet at srcIndex in front of the sheet at dstIndex (dstIndex = qrBookSheetCountW: to the end);
   0 on failure, including moves that would change nothing. */
QUIRE_API int qrBookMoveSheetW(BookHandle book, int srcIndex, int dstIndex);
/* Removes the sheet at index with its sheet-local names; 0 on failure (bad index, the last sheet). */
QUIRE_API int qrBookDelSheetW(BookHandle book, int index);
/* The number of sheets. */
QUIRE_API int qrBookSheetCountW(BookHandle book);
/* A new format with default properties, or a copy of initFormat (which may belong to another book: its
   font and custom number format are copied too); null on failure. */
QUIRE_API FormatHandle qrBookAddFormatW(BookHandle book, FormatHandle initFormat);
/* A new font (Arial, 10 points) or a copy of initFont; null on failure. */
QUIRE_API FontHandle qrBookAddFontW(BookHandle book, FontHandle initFont);
/* Registers a number format text ("0.000", "yyyy-mm-dd") and returns its id for
   qrFormatSetNumFormatW; the same text gives the same id. 0 on failure (no free id left). */
QUIRE_API int qrBookAddCustomNumFormatW(BookHandle book, const wchar_t* customNumFormat);
/* The text of the number format with id fmt (custom, or as read from the file); null when there is none. */
QUIRE_API const wchar_t* qrBookCustomNumFormatW(BookHandle book, int fmt);
/* The format at index (0 to qrBookFormatSizeW - 1); null when index is out of range. */
QUIRE_API FormatHandle qrBookFormatW(BookHandle book, int index);
/* The number of formats of the book. */
QUIRE_API int qrBookFormatSizeW(BookHandle book);
/* The font at index (0 to qrBookFontSizeW - 1); null when index is out of range. */
QUIRE_API FontHandle qrBookFontW(BookHandle book, int index);
/* The number of fonts of the book (not a font's size in points: see qrFontSizeW). */
QUIRE_API int qrBookFontSizeW(BookHandle book);
/* The date serial number of a date and time in the book's date system (see qrBookIsDate1904W); pass 0
   for unused time parts. Year, month and day all 0 give a pure time. */
QUIRE_API double qrBookDatePackW(BookHandle book, int year, int month, int day, int hour, int min, int sec, int msec);
/* Splits a date serial number into its parts; any out-parameter may be null. 0, with nothing written and
   the message unchanged, when value is out of range. */
QUIRE_API int qrBookDateUnpackW(BookHandle book, double value, int* year, int* month, int* day, int* hour, int* min,
                                int* sec, int* msec);
/* A colour for red, green and blue (0-255): in RGB mode the packed RGB value, else a palette index (binary
   books take a palette entry, ColorAuto when none is free; Open XML books the nearest default entry). */
QUIRE_API int qrBookColorPackW(BookHandle book, int red, int green, int blue);
/* The red, green and blue parts of a colour as qrBookColorPackW makes it; out-parameters may be null. */
QUIRE_API void qrBookColorUnpackW(BookHandle book, int color, int* red, int* green, int* blue);
/* The index of the sheet shown first when the file is opened. */
QUIRE_API int qrBookActiveSheetW(BookHandle book);
/* Makes the sheet at index the one shown first; see qrBookErrorMessageW for a bad index. */
QUIRE_API void qrBookSetActiveSheetW(BookHandle book, int index);
/* The number of pictures held by the book (placed or not). */
QUIRE_API int qrBookPictureSizeW(BookHandle book);
/* The PictureType of picture index, with its bytes through *data and *size (owned by the book);
   PictureTypeError (255) on failure. */
QUIRE_API int qrBookGetPictureW(BookHandle book, int index, const char** data, unsigned* size);
/* Adds the picture in file fileName (PNG, JPEG, GIF, WMF, EMF, ...) to the book and returns its id for
   qrSheetSetPictureW; -1 on failure. */
QUIRE_API int qrBookAddPictureW(BookHandle book, const wchar_t* fileName);
/* As qrBookAddPictureW from size bytes in memory (copied); -1 on failure. */
QUIRE_API int qrBookAddPicture2W(BookHandle book, const char* data, unsigned size);
/* The name of the book's default font (its first one), with its size in points through fontSize when
   not null; null on failure. */
QUIRE_API const wchar_t* qrBookDefaultFontW(BookHandle book, int* fontSize);
/* Changes the name and size (points) of the book's default font. */
QUIRE_API void qrBookSetDefaultFontW(BookHandle book, const wchar_t* fontName, int fontSize);
/* Whether formulas are shown in R1C1 style (off in a new book). */
QUIRE_API int qrBookRefR1C1W(BookHandle book);
/* Sets R1C1 reference style for the book and every sheet. */
QUIRE_API void qrBookSetRefR1C1W(BookHandle book, int refR1C1);
/* Whether colour arguments of formats and fonts are packed RGB values (on) or palette indexes (off, new books). */
QUIRE_API int qrBookRgbModeW(BookHandle book);
/* Switches RGB mode; binary books store palette indexes whatever the mode. */
QUIRE_API void qrBookSetRgbModeW(BookHandle book, int rgbMode);
/* The library version, packed (0x03080800), the same for both kinds of book. */
QUIRE_API int qrBookVersionW(BookHandle book);
/* The BIFF version of a binary book (0x0600 for a new one); 0 for an Open XML book. */
QUIRE_API int qrBookBiffVersionW(BookHandle book);
/* Whether dates count from 1904-01-01 instead of 1900-01-01 (off in a new book). */
QUIRE_API int qrBookIsDate1904W(BookHandle book);
/* Chooses the 1904 date system; it changes the meaning of every date serial number in the book. */
QUIRE_API void qrBookSetDate1904W(BookHandle book, int date1904);
/* Whether the book is saved as a template (off in a new book). */
QUIRE_API int qrBookIsTemplateW(BookHandle book);
/* Marks the book to be saved as a template (.xlt / .xltx) or as an ordinary workbook. */
QUIRE_API void qrBookSetTemplateW(BookHandle book, int tmpl);
/* "UTF-8" (or "UTF-8.semicolon", "UTF-8.comma": formula argument separator) or a C locale name,
   which changes the character-type locale of the whole process; 0 on failure. */
QUIRE_API int qrBookSetLocaleW(BookHandle book, const char* locale);
/* Why the last operation on the book or on anything obtained from it failed: "ok" after success, a text
   beginning "warning: " after a success that adjusted the request. Narrow; valid until the next call. */
QUIRE_API const char* qrBookErrorMessageW(BookHandle book);
/* Destroys the book and everything obtained from it: every handle and string of the book is invalid after. */
QUIRE_API void qrBookReleaseW(BookHandle book);

/* ---- Sheet ---- */

/* Cells. The read functions return the cell's format through `format` when it is not null. */
/* The CellType of cell (row, col); a formula cell gives the type of its cached result, a cell never
   written CellTypeEmpty. */
QUIRE_API int qrSheetCellTypeW(SheetHandle sheet, int row, int col);
/* Whether the cell holds a formula. */
QUIRE_API int qrSheetIsFormulaW(SheetHandle sheet, int row, int col);
/* The format that applies to the cell (its own, else its row's or column's, else the book's first one);
   null on failure. */
QUIRE_API FormatHandle qrSheetCellFormatW(SheetHandle sheet, int row, int col);
/* Gives the cell a format of this book (an absent cell is created blank). A null format resets the cell to
   the default format in Open XML books and fails in binary books. */
QUIRE_API void qrSheetSetCellFormatW(SheetHandle sheet, int row, int col, FormatHandle format);
/* The text of a string cell; null when the cell holds no string. Valid until the sheet's next string result. */
QUIRE_API const wchar_t* qrSheetReadStrW(SheetHandle sheet, int row, int col, FormatHandle* format);
/* Writes a string (fewer than 32768 characters); a null format keeps the cell's format. 0 on failure. */
QUIRE_API int qrSheetWriteStrW(SheetHandle sheet, int row, int col, const wchar_t* value, FormatHandle format);
/* The value of a number cell (dates are numbers); 0 when the cell holds no number (check the message). */
QUIRE_API double qrSheetReadNumW(SheetHandle sheet, int row, int col, FormatHandle* format);
/* Writes a number; a null format keeps the cell's format. 0 on failure (cell out of range, foreign format). */
QUIRE_API int qrSheetWriteNumW(SheetHandle sheet, int row, int col, double value, FormatHandle format);
/* The value of a boolean cell; 0 also when the cell holds no boolean (check the message). */
QUIRE_API int qrSheetReadBoolW(SheetHandle sheet, int row, int col, FormatHandle* format);
/* Writes a boolean; a null format keeps the cell's format. 0 on failure. */
QUIRE_API int qrSheetWriteBoolW(SheetHandle sheet, int row, int col, int value, FormatHandle format);
/* Whether the cell is blank (a format without value), its format through `format`, which is required
   here: the format of a blank cell is all it has. */
QUIRE_API int qrSheetReadBlankW(SheetHandle sheet, int row, int col, FormatHandle* format);
/* Makes the cell blank: no value, only the format. 0 on failure. */
QUIRE_API int qrSheetWriteBlankW(SheetHandle sheet, int row, int col, FormatHandle format);
/* The formula of the cell as text, without the leading '='; null when the cell holds no formula. */
QUIRE_API const wchar_t* qrSheetReadFormulaW(SheetHandle sheet, int row, int col, FormatHandle* format);
/* Writes a formula (text without the leading '=', arguments separated as qrBookSetLocaleW chose) with
   no cached result; 0 when it cannot be parsed or the cell is out of range. */
QUIRE_API int qrSheetWriteFormulaW(SheetHandle sheet, int row, int col, const wchar_t* expr, FormatHandle format);
/* As qrSheetWriteFormulaW, with value stored as the formula's cached number result. */
QUIRE_API int qrSheetWriteFormulaNumW(SheetHandle sheet, int row, int col, const wchar_t* expr, double value,
                                      FormatHandle format);
/* As qrSheetWriteFormulaW, with value stored as the formula's cached string result. */
QUIRE_API int qrSheetWriteFormulaStrW(SheetHandle sheet, int row, int col, const wchar_t* expr, const wchar_t* value,
                                      FormatHandle format);
/* As qrSheetWriteFormulaW, with value stored as the formula's cached boolean result. */
QUIRE_API int qrSheetWriteFormulaBoolW(SheetHandle sheet, int row, int col, const wchar_t* expr, int value,
                                       FormatHandle format);
/* The text of the cell's comment (note); null when it has none. */
QUIRE_API const wchar_t* qrSheetReadCommentW(SheetHandle sheet, int row, int col);
/* Adds or replaces the cell's comment; a null author writes "quire", width and height are the box's
   size in pixels (0 or less: a default size). */
QUIRE_API void qrSheetWriteCommentW(SheetHandle sheet, int row, int col, const wchar_t* value, const wchar_t* author,
                                    int width, int height);
/* Removes the cell's comment, if any. */
QUIRE_API void qrSheetRemoveCommentW(SheetHandle sheet, int row, int col);
/* Whether the cell holds a number shown through a date or time number format. */
QUIRE_API int qrSheetIsDateW(SheetHandle sheet, int row, int col);
/* The ErrorType of an error cell; see qrBookErrorMessageW when the cell holds no error. */
QUIRE_API int qrSheetReadErrorW(SheetHandle sheet, int row, int col);
/* Writes an error value (an ErrorType such as ErrorTypeDiv0) into the cell. */
QUIRE_API void qrSheetWriteErrorW(SheetHandle sheet, int row, int col, int error, FormatHandle format);

/* Rows and columns */
/* The column's width in characters of the default font's widest digit (the default width when not set). */
QUIRE_API double qrSheetColWidthW(SheetHandle sheet, int col);
/* The row's height in points (the default height when not set). */
QUIRE_API double qrSheetRowHeightW(SheetHandle sheet, int row);
/* The column's width in pixels. */
QUIRE_API int qrSheetColWidthPxW(SheetHandle sheet, int col);
/* The row's height in pixels (96 per inch). */
QUIRE_API int qrSheetRowHeightPxW(SheetHandle sheet, int row);
/* Sets width (characters; negative: fit each column to its cells), format (null: keep) and hidden flag
   of columns colFirst..colLast inclusive; 0 on failure, or when a column to fit has nothing to measure. */
QUIRE_API int qrSheetSetColW(SheetHandle sheet, int colFirst, int colLast, double width, FormatHandle format,
                             int hidden);
/* Sets height (points, at most 409; negative: keep), format (null: keep) and hidden flag of a row; 0 on
   failure. */
QUIRE_API int qrSheetSetRowW(SheetHandle sheet, int row, double height, FormatHandle format, int hidden);
/* Whether the row is hidden. */
QUIRE_API int qrSheetRowHiddenW(SheetHandle sheet, int row);
/* Hides or shows the row; 0 on failure. */
QUIRE_API int qrSheetSetRowHiddenW(SheetHandle sheet, int row, int hidden);
/* Whether the column is hidden. */
QUIRE_API int qrSheetColHiddenW(SheetHandle sheet, int col);
/* Hides or shows the column; 0 on failure. */
QUIRE_API int qrSheetSetColHiddenW(SheetHandle sheet, int col, int hidden);

/* Merged ranges */
/* The bounds (inclusive) of the merged range that contains cell (row, col); 0 when it is in none. */
QUIRE_API int qrSheetGetMergeW(SheetHandle sheet, int row, int col, int* rowFirst, int* rowLast, int* colFirst,
                               int* colLast);
/* Merges the cells of rows rowFirst..rowLast and columns colFirst..colLast (inclusive); 0 on failure. */
QUIRE_API int qrSheetSetMergeW(SheetHandle sheet, int rowFirst, int rowLast, int colFirst, int colLast);
/* Unmerges the merged range that contains cell (row, col); 0 when there is none. */
QUIRE_API int qrSheetDelMergeW(SheetHandle sheet, int row, int col);
/* The number of merged ranges. */
QUIRE_API int qrSheetMergeSizeW(SheetHandle sheet);
/* The bounds (inclusive) of merged range index (0 to qrSheetMergeSizeW - 1); 0 on a bad index. */
QUIRE_API int qrSheetMergeW(SheetHandle sheet, int index, int* rowFirst, int* rowLast, int* colFirst, int* colLast);
/* Unmerges merged range index; 0 on a bad index. */
QUIRE_API int qrSheetDelMergeByIndexW(SheetHandle sheet, int index);

/* Pictures */
/* The number of pictures placed on the sheet. */
QUIRE_API int qrSheetPictureSizeW(SheetHandle sheet);
/* Picture index placed on the sheet: returns its book picture id (-1 on failure), with its anchor cells,
   size in pixels and offsets in pixels into the top-left cell; out-parameters may be null. */
QUIRE_API int qrSheetGetPictureW(SheetHandle sheet, int index, int* rowTop, int* colLeft, int* rowBottom, int* colRight,
                                 int* width, int* height, int* offset_x, int* offset_y);
/* Places book picture pictureId with its top-left corner offset_x, offset_y pixels into cell (row, col),
   scaled by scale; position 0 moves and sizes with the cells, 1 only moves, 2 neither. */
QUIRE_API void qrSheetSetPictureW(SheetHandle sheet, int row, int col, int pictureId, double scale, int offset_x,
                                  int offset_y, int position);
/* As qrSheetSetPictureW with an explicit width and height in pixels (-1: the picture's own size). */
QUIRE_API void qrSheetSetPicture2W(SheetHandle sheet, int row, int col, int pictureId, int width, int height,
                                   int offset_x, int offset_y, int position);

/* Page breaks, panes, outline */
/* The row of horizontal page break index; see qrBookErrorMessageW on a bad index. */
QUIRE_API int qrSheetGetHorPageBreakW(SheetHandle sheet, int index);
/* The number of horizontal page breaks. */
QUIRE_API int qrSheetGetHorPageBreakSizeW(SheetHandle sheet);
/* The column of vertical page break index; see qrBookErrorMessageW on a bad index. */
QUIRE_API int qrSheetGetVerPageBreakW(SheetHandle sheet, int index);
/* The number of vertical page breaks. */
QUIRE_API int qrSheetGetVerPageBreakSizeW(SheetHandle sheet);
/* Adds (pageBreak non-zero) or removes a page break above row; 0 when it already exists, is not found
   or would pass 1026 breaks. */
QUIRE_API int qrSheetSetHorPageBreakW(SheetHandle sheet, int row, int pageBreak);
/* Adds (pageBreak non-zero) or removes a page break left of col; failures as qrSheetSetHorPageBreakW. */
QUIRE_API int qrSheetSetVerPageBreakW(SheetHandle sheet, int col, int pageBreak);
/* Freezes the panes above row and left of col (0, 0: no frozen panes). */
QUIRE_API void qrSheetSplitW(SheetHandle sheet, int row, int col);
/* The row and column where the panes are split; 0 when the sheet is not split. */
QUIRE_API int qrSheetSplitInfoW(SheetHandle sheet, int* row, int* col);
/* Groups rows rowFirst..rowLast (inclusive) one outline level deeper, collapsed or not; 0 on failure. */
QUIRE_API int qrSheetGroupRowsW(SheetHandle sheet, int rowFirst, int rowLast, int collapsed);
/* Groups columns colFirst..colLast (inclusive) one outline level deeper, collapsed or not; 0 on failure. */
QUIRE_API int qrSheetGroupColsW(SheetHandle sheet, int colFirst, int colLast, int collapsed);
/* Whether the summary row of a row group stands below it (else above). */
QUIRE_API int qrSheetGroupSummaryBelowW(SheetHandle sheet);
/* Puts the summary rows of row groups below (non-zero) or above them. */
QUIRE_API void qrSheetSetGroupSummaryBelowW(SheetHandle sheet, int below);
/* Whether the summary column of a column group stands right of it (else left). */
QUIRE_API int qrSheetGroupSummaryRightW(SheetHandle sheet);
/* Puts the summary columns of column groups right (non-zero) or left of them. */
QUIRE_API void qrSheetSetGroupSummaryRightW(SheetHandle sheet, int right);

/* Editing the grid */
/* Removes every cell of the rectangle rowFirst..rowLast, colFirst..colLast (inclusive). */
QUIRE_API void qrSheetClearW(SheetHandle sheet, int rowFirst, int rowLast, int colFirst, int colLast);
/* Inserts columns colFirst..colLast, moving later cells, merges, names and hyperlinks right; 0 on
   failure. */
QUIRE_API int qrSheetInsertColW(SheetHandle sheet, int colFirst, int colLast);
/* Inserts rows rowFirst..rowLast, moving later cells, merges, names and hyperlinks down; 0 on failure. */
QUIRE_API int qrSheetInsertRowW(SheetHandle sheet, int rowFirst, int rowLast);
/* Removes columns colFirst..colLast, moving later cells, merges, names and hyperlinks left; 0 on failure. */
QUIRE_API int qrSheetRemoveColW(SheetHandle sheet, int colFirst, int colLast);
/* Removes rows rowFirst..rowLast, moving later cells, merges, names and hyperlinks up; 0 on failure. */
QUIRE_API int qrSheetRemoveRowW(SheetHandle sheet, int rowFirst, int rowLast);
/* Copies a cell (its value or formula, and its format) to another cell; 0 on failure (empty source). */
QUIRE_API int qrSheetCopyCellW(SheetHandle sheet, int rowSrc, int colSrc, int rowDst, int colDst);
/* The first row that holds a cell (0 on an empty sheet). */
QUIRE_API int qrSheetFirstRowW(SheetHandle sheet);
/* One past the last row that holds a cell: loop for (r = qrSheetFirstRowW(s); r < qrSheetLastRowW(s); ++r). */
QUIRE_API int qrSheetLastRowW(SheetHandle sheet);
/* The first column that holds a cell (0 on an empty sheet). */
QUIRE_API int qrSheetFirstColW(SheetHandle sheet);
/* One past the last column that holds a cell. */
QUIRE_API int qrSheetLastColW(SheetHandle sheet);

/* View and print settings */
/* Whether gridlines are shown on screen; qrSheetSetDisplayGridlinesW shows (non-zero) or hides them. */
QUIRE_API int qrSheetDisplayGridlinesW(SheetHandle sheet);
QUIRE_API void qrSheetSetDisplayGridlinesW(SheetHandle sheet, int show);
/* Whether gridlines are printed; qrSheetSetPrintGridlinesW turns that on or off. */
QUIRE_API int qrSheetPrintGridlinesW(SheetHandle sheet);
QUIRE_API void qrSheetSetPrintGridlinesW(SheetHandle sheet, int print);
/* The zoom on screen in percent (100 when not set). */
QUIRE_API int qrSheetZoomW(SheetHandle sheet);
/* Sets the zoom on screen in percent; values outside 10..400 are brought into that range. */
QUIRE_API void qrSheetSetZoomW(SheetHandle sheet, int zoom);
/* The print scale in percent. */
QUIRE_API int qrSheetPrintZoomW(SheetHandle sheet);
/* Sets the print scale in percent (10..400, brought into range) and turns fitting to pages off. */
QUIRE_API void qrSheetSetPrintZoomW(SheetHandle sheet, int zoom);
/* Whether printing fits the sheet to pages, with the number of pages wide and high (0: as many as
   needed); out-parameters may be null. */
QUIRE_API int qrSheetGetPrintFitW(SheetHandle sheet, int* wPages, int* hPages);
/* Fits the printout to wPages pages wide and hPages pages high (0: as many as needed). */
QUIRE_API void qrSheetSetPrintFitW(SheetHandle sheet, int wPages, int hPages);
/* Whether the sheet prints in landscape orientation; qrSheetSetLandscapeW chooses landscape or portrait. */
QUIRE_API int qrSheetLandscapeW(SheetHandle sheet);
QUIRE_API void qrSheetSetLandscapeW(SheetHandle sheet, int landscape);
/* The paper size, a Paper value; qrSheetSetPaperW sets it. */
QUIRE_API int qrSheetPaperW(SheetHandle sheet);
QUIRE_API void qrSheetSetPaperW(SheetHandle sheet, int paper);
/* The page header text (with its &-codes); an empty string when there is none. */
QUIRE_API const wchar_t* qrSheetHeaderW(SheetHandle sheet);
/* Sets the page header text and its margin in inches; 0 on failure (binary books: more than 255
   characters). */
QUIRE_API int qrSheetSetHeaderW(SheetHandle sheet, const wchar_t* header, double margin);
/* The header margin in inches. */
QUIRE_API double qrSheetHeaderMarginW(SheetHandle sheet);
/* The page footer text (with its &-codes); an empty string when there is none. */
QUIRE_API const wchar_t* qrSheetFooterW(SheetHandle sheet);
/* Sets the page footer text and its margin in inches; failures as qrSheetSetHeaderW. */
QUIRE_API int qrSheetSetFooterW(SheetHandle sheet, const wchar_t* footer, double margin);
/* The footer margin in inches. */
QUIRE_API double qrSheetFooterMarginW(SheetHandle sheet);
/* Whether the printout is centred horizontally on the page; qrSheetSetHCenterW sets it. */
QUIRE_API int qrSheetHCenterW(SheetHandle sheet);
QUIRE_API void qrSheetSetHCenterW(SheetHandle sheet, int hCenter);
/* Whether the printout is centred vertically on the page; qrSheetSetVCenterW sets it. */
QUIRE_API int qrSheetVCenterW(SheetHandle sheet);
QUIRE_API void qrSheetSetVCenterW(SheetHandle sheet, int vCenter);
/* The page margins in inches: get and set left, right, top and bottom. */
QUIRE_API double qrSheetMarginLeftW(SheetHandle sheet);
QUIRE_API void qrSheetSetMarginLeftW(SheetHandle sheet, double margin);
QUIRE_API double qrSheetMarginRightW(SheetHandle sheet);
QUIRE_API void qrSheetSetMarginRightW(SheetHandle sheet, double margin);
QUIRE_API double qrSheetMarginTopW(SheetHandle sheet);
QUIRE_API void qrSheetSetMarginTopW(SheetHandle sheet, double margin);
QUIRE_API double qrSheetMarginBottomW(SheetHandle sheet);
QUIRE_API void qrSheetSetMarginBottomW(SheetHandle sheet, double margin);
/* Whether row numbers and column letters are printed; qrSheetSetPrintRowColW sets it. */
QUIRE_API int qrSheetPrintRowColW(SheetHandle sheet);
QUIRE_API void qrSheetSetPrintRowColW(SheetHandle sheet, int print);
/* The rows repeated at the top of every printed page; 0 when none are set. */
QUIRE_API int qrSheetPrintRepeatRowsW(SheetHandle sheet, int* rowFirst, int* rowLast);
/* Repeats rows rowFirst..rowLast (inclusive) at the top of every printed page. */
QUIRE_API void qrSheetSetPrintRepeatRowsW(SheetHandle sheet, int rowFirst, int rowLast);
/* The columns repeated at the left of every printed page; 0 when none are set. */
QUIRE_API int qrSheetPrintRepeatColsW(SheetHandle sheet, int* colFirst, int* colLast);
/* Repeats columns colFirst..colLast (inclusive) at the left of every printed page. */
QUIRE_API void qrSheetSetPrintRepeatColsW(SheetHandle sheet, int colFirst, int colLast);
/* The print area (inclusive bounds); 0 when none is set. */
QUIRE_API int qrSheetPrintAreaW(SheetHandle sheet, int* rowFirst, int* rowLast, int* colFirst, int* colLast);
/* Sets the print area to rows rowFirst..rowLast and columns colFirst..colLast (inclusive). */
QUIRE_API void qrSheetSetPrintAreaW(SheetHandle sheet, int rowFirst, int rowLast, int colFirst, int colLast);
/* Removes the repeated rows and columns. */
QUIRE_API void qrSheetClearPrintRepeatsW(SheetHandle sheet);
/* Removes the print area. */
QUIRE_API void qrSheetClearPrintAreaW(SheetHandle sheet);

/* Defined names, tables, hyperlinks, autofilter */
/* The bounds (inclusive) of the defined name `name` of scope scopeId (a Scope value or a sheet index)
   on this sheet, and whether it is hidden; 0 when not found. */
QUIRE_API int qrSheetGetNamedRangeW(SheetHandle sheet, const wchar_t* name, int* rowFirst, int* rowLast, int* colFirst,
                                    int* colLast, int scopeId, int* hidden);
/* Defines or moves a name for the rectangle on this sheet (no spaces); the name is local to the book's
   first sheet (scope 0), whichever sheet is called. 0 on failure. */
QUIRE_API int qrSheetSetNamedRangeW(SheetHandle sheet, const wchar_t* name, int rowFirst, int rowLast, int colFirst,
                                    int colLast);
/* Deletes the defined name `name` of scope scopeId (ScopeUndefined: any scope); 0 when not found. */
QUIRE_API int qrSheetDelNamedRangeW(SheetHandle sheet, const wchar_t* name, int scopeId);
/* The number of defined names that refer to a rectangle of this sheet. */
QUIRE_API int qrSheetNamedRangeSizeW(SheetHandle sheet);
/* Defined name index (0 to qrSheetNamedRangeSizeW - 1) of this sheet: its name (built-in names without
   prefix, e.g. "Print_Area"), bounds, scope and hidden flag; null on a bad index. */
QUIRE_API const wchar_t* qrSheetNamedRangeW(SheetHandle sheet, int index, int* rowFirst, int* rowLast, int* colFirst,
                                            int* colLast, int* scopeId, int* hidden);
/* The number of tables on the sheet (always 0 on binary sheets). */
QUIRE_API int qrSheetTableSizeW(SheetHandle sheet);
/* The name of table index, with its inclusive range and the numbers of header and totals rows; null on
   failure. */
QUIRE_API const wchar_t* qrSheetTableW(SheetHandle sheet, int index, int* rowFirst, int* rowLast, int* colFirst,
                                       int* colLast, int* headerRowCount, int* totalsRowCount);
/* The number of hyperlinks on the sheet. */
QUIRE_API int qrSheetHyperlinkSizeW(SheetHandle sheet);
/* The target of hyperlink index, with the cells it covers (inclusive); null on a bad index. */
QUIRE_API const wchar_t* qrSheetHyperlinkW(SheetHandle sheet, int index, int* rowFirst, int* rowLast, int* colFirst,
                                           int* colLast);
/* Removes hyperlink index; 0 on a bad index. */
QUIRE_API int qrSheetDelHyperlinkW(SheetHandle sheet, int index);
/* Adds a hyperlink to target `hyperlink` (a URL, a file, or "#Sheet1!A1" within the book) over the
   rectangle rowFirst..rowLast, colFirst..colLast. */
QUIRE_API void qrSheetAddHyperlinkW(SheetHandle sheet, const wchar_t* hyperlink, int rowFirst, int rowLast,
                                    int colFirst, int colLast);
/* The sheet's autofilter (owned by the book). Null for binary sheets, which have no autofilter. */
QUIRE_API AutoFilterHandle qrSheetAutoFilterW(SheetHandle sheet);
/* Hides the rows of the autofilter range that its filter columns reject (nothing on binary sheets). */
QUIRE_API void qrSheetApplyFilterW(SheetHandle sheet);
/* Removes the sheet's autofilter (nothing on binary sheets). */
QUIRE_API void qrSheetRemoveFilterW(SheetHandle sheet);

/* Name, protection, visibility, view */
/* The sheet's name. */
QUIRE_API const wchar_t* qrSheetNameW(SheetHandle sheet);
/* Renames the sheet (names longer than 31 characters are cut, with a warning; a null name fails). */
QUIRE_API void qrSheetSetNameW(SheetHandle sheet, const wchar_t* name);
/* Whether the sheet is protected. */
QUIRE_API int qrSheetProtectW(SheetHandle sheet);
/* Protects (non-zero) or unprotects the sheet, with a password (null: none) and an EnhancedProtection
   mask of what stays allowed (ProtectDefault: the application's defaults). */
QUIRE_API void qrSheetSetProtectExW(SheetHandle sheet, int protect, const wchar_t* password, int enhancedProtection);
/* Protects or unprotects the sheet, with no password and the default options (ProtectDefault). */
QUIRE_API void qrSheetSetProtectW(SheetHandle sheet, int protect);
/* The sheet's SheetState: visible, hidden or very hidden. */
QUIRE_API int qrSheetHiddenW(SheetHandle sheet);
/* Sets the sheet's SheetState; 0 on failure (a value outside 0..2, hiding the last visible sheet). */
QUIRE_API int qrSheetSetHiddenW(SheetHandle sheet, int state);
/* The first visible row and column of the sheet's window; out-parameters may be null. */
QUIRE_API void qrSheetGetTopLeftViewW(SheetHandle sheet, int* row, int* col);
/* Scrolls the sheet's window so that cell (row, col) is its top-left cell. */
QUIRE_API void qrSheetSetTopLeftViewW(SheetHandle sheet, int row, int col);
/* Whether the sheet is shown right to left; qrSheetSetRightToLeftW sets it. */
QUIRE_API int qrSheetRightToLeftW(SheetHandle sheet);
QUIRE_API void qrSheetSetRightToLeftW(SheetHandle sheet, int rightToLeft);
/* Fits the widths of columns colFirst..colLast to the cells of rows rowFirst up to, not including,
   rowLast (note the argument order); -1 for rowLast or colLast: to the end of the used range. */
QUIRE_API void qrSheetSetAutoFitAreaW(SheetHandle sheet, int rowFirst, int colFirst, int rowLast, int colLast);
/* Parses an A1 reference such as "$B$3" into 0-based row and col, and whether each part is relative
   (no `$`); out-parameters may be null. */
QUIRE_API void qrSheetAddrToRowColW(SheetHandle sheet, const wchar_t* addr, int* row, int* col, int* rowRelative,
                                    int* colRelative);
/* The A1 reference of cell (row, col). Only a positive rowRelative / colRelative means relative;
   0 and negative give `$`. Null on failure. */
QUIRE_API const wchar_t* qrSheetRowColToAddrW(SheetHandle sheet, int row, int col, int rowRelative, int colRelative);
/* Colours the sheet's tab with an RGB colour (binary books take a palette entry as qrBookColorPackW does). */
QUIRE_API void qrSheetSetTabRgbColorW(SheetHandle sheet, int red, int green, int blue);
/* Colours the sheet's tab with a Color (Open XML books: packed RGB in RGB mode; ColorNone: no tab colour). */
QUIRE_API void qrSheetSetTabColorW(SheetHandle sheet, int color);
/* Stops the error checks of the IgnoredError bit mask iError in the rectangle (note the argument
   order: rowFirst, colFirst, rowLast, colLast); 0 on failure, also when the same entry exists. */
QUIRE_API int qrSheetAddIgnoredErrorW(SheetHandle sheet, int rowFirst, int colFirst, int rowLast, int colLast,
                                      int iError);
/* Adds a data validation rule (DataValidationType, DataValidationOperator, bounds as formula text)
   over the rectangle. The four option flags count as true only when positive. Open XML books only: binary
   books add nothing and leave a message. */
QUIRE_API void qrSheetAddDataValidationExW(SheetHandle sheet, int type, int op, int rowFirst, int rowLast, int colFirst,
                                           int colLast, const wchar_t* value1, const wchar_t* value2, int allowBlank,
                                           int hideDropDown, int showInputMessage, int showErrorMessage,
                                           const wchar_t* promptTitle, const wchar_t* prompt, const wchar_t* errorTitle,
                                           const wchar_t* error, int errorStyle);
/* As qrSheetAddDataValidationExW; allows blanks, shows the drop-down and both messages (without
   texts), stop style. */
QUIRE_API void qrSheetAddDataValidationW(SheetHandle sheet, int type, int op, int rowFirst, int rowLast, int colFirst,
                                         int colLast, const wchar_t* value1, const wchar_t* value2);
/* As qrSheetAddDataValidationExW with the two bounds as numbers. */
QUIRE_API void qrSheetAddDataValidationDoubleExW(SheetHandle sheet, int type, int op, int rowFirst, int rowLast,
                                                 int colFirst, int colLast, double value1, double value2,
                                                 int allowBlank, int hideDropDown, int showInputMessage,
                                                 int showErrorMessage, const wchar_t* promptTitle,
                                                 const wchar_t* prompt, const wchar_t* errorTitle, const wchar_t* error,
                                                 int errorStyle);
/* As qrSheetAddDataValidationW with the two bounds as numbers. */
QUIRE_API void qrSheetAddDataValidationDoubleW(SheetHandle sheet, int type, int op, int rowFirst, int rowLast,
                                               int colFirst, int colLast, double value1, double value2);
/* Removes every data validation rule of the sheet (Open XML books only, as qrSheetAddDataValidationExW). */
QUIRE_API void qrSheetRemoveDataValidationsW(SheetHandle sheet);

/* ---- Format ---- */

/* The format's font (shared: changing it changes every format that uses it); null when it is missing. */
QUIRE_API FontHandle qrFormatFontW(FormatHandle format);
/* Gives the format a font of the same book; 0 when the font belongs to another book. */
QUIRE_API int qrFormatSetFontW(FormatHandle format, FontHandle font);
/* The number format id: a NumFormat value, or an id from qrBookAddCustomNumFormatW. */
QUIRE_API int qrFormatNumFormatW(FormatHandle format);
/* Sets the number format id (not checked: register custom texts with qrBookAddCustomNumFormatW). */
QUIRE_API void qrFormatSetNumFormatW(FormatHandle format, int numFormat);
/* Horizontal alignment, an AlignH value: get and set. */
QUIRE_API int qrFormatAlignHW(FormatHandle format);
QUIRE_API void qrFormatSetAlignHW(FormatHandle format, int align);
/* Vertical alignment, an AlignV value: get and set. */
QUIRE_API int qrFormatAlignVW(FormatHandle format);
QUIRE_API void qrFormatSetAlignVW(FormatHandle format, int align);
/* Whether text wraps within the cell: get and set. */
QUIRE_API int qrFormatWrapW(FormatHandle format);
QUIRE_API void qrFormatSetWrapW(FormatHandle format, int wrap);
/* Text rotation in degrees: 0-90 counter-clockwise, 91-180 clockwise (91 is 1 degree down), 255 stacked. */
QUIRE_API int qrFormatRotationW(FormatHandle format);
/* Sets the text rotation; 0 and no change for values other than 0-180 and 255. */
QUIRE_API int qrFormatSetRotationW(FormatHandle format, int rotation);
/* Indent level: get and set (binary books keep the low 4 bits, 0-15; Open XML books ignore values outside 0-250). */
QUIRE_API int qrFormatIndentW(FormatHandle format);
QUIRE_API void qrFormatSetIndentW(FormatHandle format, int indent);
/* Whether text shrinks to fit the cell: get and set. */
QUIRE_API int qrFormatShrinkToFitW(FormatHandle format);
QUIRE_API void qrFormatSetShrinkToFitW(FormatHandle format, int shrinkToFit);
/* Sets the BorderStyle of all four sides (not the diagonal). */
QUIRE_API void qrFormatSetBorderW(FormatHandle format, int style);
/* Sets the colour of all four sides. */
QUIRE_API void qrFormatSetBorderColorW(FormatHandle format, int color);
/* BorderStyle of each side: get and set left, right, top and bottom. */
QUIRE_API int qrFormatBorderLeftW(FormatHandle format);
QUIRE_API void qrFormatSetBorderLeftW(FormatHandle format, int style);
QUIRE_API int qrFormatBorderRightW(FormatHandle format);
QUIRE_API void qrFormatSetBorderRightW(FormatHandle format, int style);
QUIRE_API int qrFormatBorderTopW(FormatHandle format);
QUIRE_API void qrFormatSetBorderTopW(FormatHandle format, int style);
QUIRE_API int qrFormatBorderBottomW(FormatHandle format);
QUIRE_API void qrFormatSetBorderBottomW(FormatHandle format, int style);
/* Colour of each side: get and set left, right, top and bottom. */
QUIRE_API int qrFormatBorderLeftColorW(FormatHandle format);
QUIRE_API void qrFormatSetBorderLeftColorW(FormatHandle format, int color);
QUIRE_API int qrFormatBorderRightColorW(FormatHandle format);
QUIRE_API void qrFormatSetBorderRightColorW(FormatHandle format, int color);
QUIRE_API int qrFormatBorderTopColorW(FormatHandle format);
QUIRE_API void qrFormatSetBorderTopColorW(FormatHandle format, int color);
QUIRE_API int qrFormatBorderBottomColorW(FormatHandle format);
QUIRE_API void qrFormatSetBorderBottomColorW(FormatHandle format, int color);
/* Which diagonals are drawn, a BorderDiagonal value: get and set. */
QUIRE_API int qrFormatBorderDiagonalW(FormatHandle format);
QUIRE_API void qrFormatSetBorderDiagonalW(FormatHandle format, int border);
/* BorderStyle of the diagonals: get and set. */
QUIRE_API int qrFormatBorderDiagonalStyleW(FormatHandle format);
QUIRE_API void qrFormatSetBorderDiagonalStyleW(FormatHandle format, int style);
/* Colour of the diagonals: get and set. */
QUIRE_API int qrFormatBorderDiagonalColorW(FormatHandle format);
QUIRE_API void qrFormatSetBorderDiagonalColorW(FormatHandle format, int color);
/* Fill pattern, a FillPattern value: get and set. */
QUIRE_API int qrFormatFillPatternW(FormatHandle format);
QUIRE_API void qrFormatSetFillPatternW(FormatHandle format, int pattern);
/* Colour of the pattern, the fill colour for FillPatternSolid: get and set. */
QUIRE_API int qrFormatPatternForegroundColorW(FormatHandle format);
QUIRE_API void qrFormatSetPatternForegroundColorW(FormatHandle format, int color);
/* Colour behind the pattern: get and set. */
QUIRE_API int qrFormatPatternBackgroundColorW(FormatHandle format);
QUIRE_API void qrFormatSetPatternBackgroundColorW(FormatHandle format, int color);
/* Whether the cell is locked when its sheet is protected: get and set. */
QUIRE_API int qrFormatLockedW(FormatHandle format);
QUIRE_API void qrFormatSetLockedW(FormatHandle format, int locked);
/* Whether the cell's formula is hidden when its sheet is protected: get and set. */
QUIRE_API int qrFormatHiddenW(FormatHandle format);
QUIRE_API void qrFormatSetHiddenW(FormatHandle format, int hidden);

/* ---- Font ---- */

/* Size in points: get and set (binary books keep at most 409 points). */
QUIRE_API int qrFontSizeW(FontHandle font);
QUIRE_API void qrFontSetSizeW(FontHandle font, int size);
/* Italic: get and set. */
QUIRE_API int qrFontItalicW(FontHandle font);
QUIRE_API void qrFontSetItalicW(FontHandle font, int italic);
/* Strike-out: get and set. */
QUIRE_API int qrFontStrikeOutW(FontHandle font);
QUIRE_API void qrFontSetStrikeOutW(FontHandle font, int strikeOut);
/* Colour, a Color (packed RGB in RGB mode, Open XML books): get and set. */
QUIRE_API int qrFontColorW(FontHandle font);
QUIRE_API void qrFontSetColorW(FontHandle font, int color);
/* Bold: get and set (a binary font is bold from weight 700). */
QUIRE_API int qrFontBoldW(FontHandle font);
QUIRE_API void qrFontSetBoldW(FontHandle font, int bold);
/* Superscript or subscript, a Script value: get and set. */
QUIRE_API int qrFontScriptW(FontHandle font);
QUIRE_API void qrFontSetScriptW(FontHandle font, int script);
/* Underline, an Underline value: get and set. */
QUIRE_API int qrFontUnderlineW(FontHandle font);
QUIRE_API void qrFontSetUnderlineW(FontHandle font, int underline);
/* The typeface name; it belongs to the font and stays valid until the font's next name call. */
QUIRE_API const wchar_t* qrFontNameW(FontHandle font);
/* Sets the typeface name; 0 on failure. */
QUIRE_API int qrFontSetNameW(FontHandle font, const wchar_t* name);

/* ---- AutoFilter ---- */

/* The autofilter's range (inclusive bounds); 0 when none is set. */
QUIRE_API int qrAutoFilterGetRefW(AutoFilterHandle autoFilter, int* rowFirst, int* rowLast, int* colFirst,
                                  int* colLast);
/* Sets the autofilter's range: the header row and the rows it filters. */
QUIRE_API void qrAutoFilterSetRefW(AutoFilterHandle autoFilter, int rowFirst, int rowLast, int colFirst, int colLast);
/* The filter column colId (0 is the range's first column), created when absent; null when colId lies
   outside the range. */
QUIRE_API FilterColumnHandle qrAutoFilterColumnW(AutoFilterHandle autoFilter, int colId);
/* The number of filter columns present. */
QUIRE_API int qrAutoFilterColumnSizeW(AutoFilterHandle autoFilter);
/* Filter column index (0 to qrAutoFilterColumnSizeW - 1); null on a bad index. */
QUIRE_API FilterColumnHandle qrAutoFilterColumnByIndexW(AutoFilterHandle autoFilter, int index);
/* The range of the autofilter's sort state (inclusive bounds); 0 when there is none. */
QUIRE_API int qrAutoFilterGetSortRangeW(AutoFilterHandle autoFilter, int* rowFirst, int* rowLast, int* colFirst,
                                        int* colLast);
/* The sort column index and direction; 0 when the autofilter is not sorted. */
QUIRE_API int qrAutoFilterGetSortW(AutoFilterHandle autoFilter, int* columnIndex, int* descending);
/* Sorts the autofilter range by column columnIndex, descending when non-zero; 0 on failure (no range,
   column outside it). */
QUIRE_API int qrAutoFilterSetSortW(AutoFilterHandle autoFilter, int columnIndex, int descending);

/* ---- FilterColumn ---- */

/* The column's position within the autofilter range (0 is its first column). */
QUIRE_API int qrFilterColumnIndexW(FilterColumnHandle filterColumn);
/* The FilterType of the column's filter; FilterNotSet when it has none. */
QUIRE_API int qrFilterColumnFilterTypeW(FilterColumnHandle filterColumn);
/* The number of values of the column's value filter; 0 when it has none. */
QUIRE_API int qrFilterColumnFilterSizeW(FilterColumnHandle filterColumn);
/* Value index of the column's value filter; null on a bad index or without value filter. */
QUIRE_API const wchar_t* qrFilterColumnFilterW(FilterColumnHandle filterColumn, int index);
/* Adds a value to the column's value filter, creating the filter when absent. */
QUIRE_API void qrFilterColumnAddFilterW(FilterColumnHandle filterColumn, const wchar_t* value);
/* The column's top-ten filter: the count or percentage, whether it keeps the top (else bottom) and
   whether value is a percentage; 0 when the column has none. */
QUIRE_API int qrFilterColumnGetTop10W(FilterColumnHandle filterColumn, double* value, int* top, int* percent);
/* Replaces the column's filter by a top-ten filter; value must lie in 1..500, else nothing changes. */
QUIRE_API void qrFilterColumnSetTop10W(FilterColumnHandle filterColumn, double value, int top, int percent);
/* The column's custom filter: one or two Operator conditions, the second joined by and (non-zero)
   or or; 0 when the column has none. Null out-parameters are skipped. */
QUIRE_API int qrFilterColumnGetCustomFilterW(FilterColumnHandle filterColumn, int* op1, const wchar_t** value1,
                                             int* op2, const wchar_t** value2, int* andOp);
/* Replaces the column's filter by a custom filter: op1 value1, and, when value2 is not null,
   op2 value2, joined by and (andOp non-zero) or or. */
QUIRE_API void qrFilterColumnSetCustomFilterExW(FilterColumnHandle filterColumn, int op1, const wchar_t* value1,
                                                int op2, const wchar_t* value2, int andOp);
/* One condition: `op1` against `value1`. */
QUIRE_API void qrFilterColumnSetCustomFilterW(FilterColumnHandle filterColumn, int op1, const wchar_t* value1);
/* Removes every filter of the column. */
QUIRE_API void qrFilterColumnClearW(FilterColumnHandle filterColumn);

#ifdef __cplusplus
}
#endif

#endif /* QUIRE_H */
