/*
 * Declares the host-facing entry points of QrBookKit, grouped by the source that defines them.
 * Storage calls load and save a book by path or by bytes. Content calls expose its settings,
 * sheets, formats, fonts, pictures, dates and colours. Shared calls work without an instance.
 * Instance calls take the host object first and reach the library through that object's book
 * handle. Property getters take a trailing unnamed RBInteger, and setters add the value after it.
 * Most calls return 0, false or nil when a library entry they need is missing.
 */
#pragma once
// The host methods and property accessors of QrBookKit.
#include "host_sdk.h"

namespace quire_plugin {

// Storage
RBBoolean bookLoadRawPartiallyString(REALobject self, REALstring data, RBInteger sheet, RBInteger first,
                                     RBInteger last);
// The Block form reads bytes from a host memory block and the String form from a host string. Both
// pass sheet, first and last to the same partial-load entry.
RBBoolean bookLoadRawPartiallyBlock(REALobject self, REALobject data, RBInteger sheet, RBInteger first, RBInteger last);
RBBoolean bookLoadPartiallyString(REALobject self, REALstring path, RBInteger sheet, RBInteger first, RBInteger last);
RBBoolean bookLoadPartiallyFolder(REALobject self, REALobject path, RBInteger sheet, RBInteger first, RBInteger last);
// The Temp forms also pass a temporary file to the library, as a string or as a folder item.
RBBoolean bookLoadPartiallyTempString(REALobject self, REALstring path, RBInteger sheet, RBInteger first,
                                      RBInteger last, REALstring tempFile);
RBBoolean bookLoadPartiallyTempFolder(REALobject self, REALobject path, RBInteger sheet, RBInteger first,
                                      RBInteger last, REALobject tempFile);
RBBoolean bookSaveTempString(REALobject self, REALstring path, RBBoolean useTempFile);
RBBoolean bookSaveTempFolder(REALobject self, REALobject path, RBBoolean useTempFile);
RBBoolean bookLoadTempString(REALobject self, REALstring path, REALstring tempFile);
RBBoolean bookLoadTempFolder(REALobject self, REALobject path, REALobject tempFile);
RBBoolean bookSaveString(REALobject self, REALstring path);
RBBoolean bookSaveFolder(REALobject self, REALobject path);
RBBoolean bookLoadString(REALobject self, REALstring path);
RBBoolean bookLoadFolder(REALobject self, REALobject path);
// Raw saves clear their output before anything else and fill it only when the save succeeds with a
// non-empty result.
RBBoolean bookSaveRawString(REALobject self, REALstring* data);
RBBoolean bookSaveRawBlock(REALobject self, REALobject* data);
RBBoolean bookLoadRawString(REALobject self, REALstring data);
RBBoolean bookLoadRawBlock(REALobject self, REALobject data);
// The MT forms hand a WorkerJob to the worker thread and report its result once that call returns.
RBBoolean bookSaveMTString(REALobject self, REALstring path);
RBBoolean bookSaveMTFolder(REALobject self, REALobject path);
RBBoolean bookLoadMTString(REALobject self, REALstring path);
RBBoolean bookLoadMTFolder(REALobject self, REALobject path);
RBBoolean bookSaveRawMTString(REALobject self, REALstring* data);
RBBoolean bookSaveRawMTBlock(REALobject self, REALobject* data);
RBBoolean bookLoadRawMTString(REALobject self, REALstring data);
RBBoolean bookLoadRawMTBlock(REALobject self, REALobject data);

// Content
void bookConstructor(REALobject self, RBBoolean xml);
// Releases the book handle and clears it, so a later call finds no handle.
void bookDestructor(REALobject self);
REALstring bookErrorMessage(REALobject self, RBInteger);
RBBoolean bookIsTemplate(REALobject self, RBInteger);
void bookSetIsTemplate(REALobject self, RBInteger, RBBoolean value);
RBBoolean bookIsDate1904(REALobject self, RBInteger);
void bookSetIsDate1904(REALobject self, RBInteger, RBBoolean value);
RBBoolean bookRgbMode(REALobject self, RBInteger);
void bookSetRgbMode(REALobject self, RBInteger, RBBoolean value);
RBInteger bookActiveSheet(REALobject self, RBInteger);
void bookSetActiveSheet(REALobject self, RBInteger, RBInteger value);
RBInteger bookRefR1C1(REALobject self, RBInteger);
void bookSetRefR1C1(REALobject self, RBInteger, RBInteger value);
RBInteger bookBiffVersion(REALobject self, RBInteger);
// Debugging has no instance argument: it reads and sets one plugin-wide flag.
RBBoolean bookDebugging(RBInteger);
void bookSetDebugging(RBInteger, RBBoolean value);
RBBoolean bookMoveSheet(REALobject self, RBInteger source, RBInteger dest);
RBInteger bookSheetType(REALobject self, RBInteger index);
RBInteger bookVersion(REALobject self);
REALarray bookSheets(REALobject self);
REALarray bookFormats(REALobject self);
REALarray bookFonts(REALobject self);
REALobject bookInsertSheet(REALobject self, RBInteger index, REALstring name, REALobject initSheet);
REALobject bookAddSheet(REALobject self, REALstring name, REALobject initSheet);
// Sheet, Font and Format raise a range exception for an index outside the current count. Sheets,
// Fonts and Formats return every item as an array.
REALobject bookSheet(REALobject self, RBInteger index);
RBInteger bookSheetCount(REALobject self);
RBBoolean bookDelSheet(REALobject self, RBInteger index);
void bookSetLocale(REALobject self, REALstring locale);
RBInteger bookAddCustomNumFormat(REALobject self, REALstring format);
REALstring bookCustomNumFormat(REALobject self, RBInteger format);
REALobject bookAddFormat(REALobject self, REALobject initFormat);
REALobject bookAddFont(REALobject self, REALobject initFont);
REALobject bookFont(REALobject self, RBInteger index);
RBInteger bookFontCount(REALobject self);
REALobject bookFormat(REALobject self, RBInteger index);
RBInteger bookFormatCount(REALobject self);
REALstring bookDefaultFont(REALobject self, RBInteger* fontSize);
void bookSetDefaultFont(REALobject self, REALstring fontName, RBInteger fontSize);
RBInteger bookAddPictureFolder(REALobject self, REALobject path);
RBInteger bookAddPictureString(REALobject self, REALstring path);
RBInteger bookAddPictureData(REALobject self, REALstring data);
RBInteger bookPicture(REALobject self, RBInteger index, REALstring* data);
RBInteger bookPictureCount(REALobject self);
double bookPackDateObject(REALobject self, REALobject date);
REALobject bookUnpackDateObject(REALobject self, double value);
double bookPackDate(REALobject self, RBInteger year, RBInteger month, RBInteger day, RBInteger hour, RBInteger minute,
                    RBInteger second, RBInteger msec);
// Date6 and Date3 forward to Date7, with null outputs for the parts they omit.
RBBoolean bookUnpackDate7(REALobject self, double value, RBInteger* year, RBInteger* month, RBInteger* day,
                          RBInteger* hour, RBInteger* minute, RBInteger* second, RBInteger* msec);
RBBoolean bookUnpackDate6(REALobject self, double value, RBInteger* year, RBInteger* month, RBInteger* day,
                          RBInteger* hour, RBInteger* minute, RBInteger* second);
RBBoolean bookUnpackDate3(REALobject self, double value, RBInteger* year, RBInteger* month, RBInteger* day);
// The Value forms exchange one host colour as 0xRRGGBB; the others pass the components separately.
RBColor bookUnpackColorValue(REALobject self, RBInteger color);
void bookUnpackColor(REALobject self, RBInteger color, RBInteger* red, RBInteger* green, RBInteger* blue);
RBInteger bookPackColorValue(REALobject self, RBColor color);
RBInteger bookPackColor(REALobject self, RBInteger red, RBInteger green, RBInteger blue);

// Shared
RBBoolean bookLoadLibraryString(REALstring path);
// Both forms clear the previous library error before loading, so LoadError describes only the
// latest attempt.
RBBoolean bookLoadLibraryFolder(REALobject file);
REALstring bookLoadError();
RBBoolean bookAvailable();
// The Load2 forms create their own book, trying the binary kind first and then Open XML. The
// Message forms also return the Open XML book's error text.
REALobject bookLoad2String(REALstring path);
REALobject bookLoad2Folder(REALobject path);
REALobject bookLoadRaw2String(REALstring data);
REALobject bookLoadRaw2Block(REALobject data);
REALobject bookLoad2StringMessage(REALstring path, REALstring* message);
REALobject bookLoad2FolderMessage(REALobject path, REALstring* message);
REALobject bookLoadRaw2StringMessage(REALstring data, REALstring* message);
REALobject bookLoadRaw2BlockMessage(REALobject data, REALstring* message);
// LibVersion formats the number from LibVersionNumber as four dotted bytes.
REALstring bookLibVersion();
RBInteger bookLibVersionNumber();

}  // namespace quire_plugin
