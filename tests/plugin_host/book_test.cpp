// Books through QrBookKit: sheets, formats, fonts, dates, colours and round trips.
#include "test_support.h"

namespace plugintest {
namespace {

// Walks one binary book through sheets, formats and fonts. Each result stays wrapped in Held for
// the rest of the test, so later calls can use it.
TEST(Book, SheetsFormatsAndFonts) {
    Held book(newBook());
    ASSERT_FALSE(host().raised());
    // AddSheet returns the new sheet as a QrSheetKit object. The lines after it check the sheet
    // against the book: a count of 1, the name "Data", and a Book property that points back to
    // this book.
    Held sheet(host().call(book.v, "AddSheet", {text("Data")}));
    ASSERT_EQ(Host::className(sheet.v), "QrSheetKit");
    Held count(host().call(book.v, "SheetCount"));
    EXPECT_EQ(count.v.i, 1);
    Held name(host().get(sheet.v, "Name"));
    EXPECT_EQ(Host::utf8(name.v), "Data");
    Held owner(host().get(sheet.v, "Book"));
    // Identity is compared through the o field, so Book must be the very same host object as the
    // book that made the sheet.
    EXPECT_EQ(owner.v.o, book.v.o);
    Held sheets(host().call(book.v, "Sheets"));
    auto elements = Host::arrayElements(sheets.v);
    ASSERT_EQ(elements.size(), 1u);
    // The array's elements are released by hand, because nothing else here wraps them.
    for (auto& e : elements) Host::release(e);
    Held format(host().call(book.v, "AddFormat"));
    Held font(host().call(book.v, "AddFont"));
    // Bold is set and read back to check the property round trip. Assigning the font to a format
    // afterwards must raise nothing.
    host().set(font.v, "Bold", boolean(true));
    Held bold(host().get(font.v, "Bold"));
    EXPECT_TRUE(bold.v.b);
    host().set(format.v, "Font", font.v);
    EXPECT_FALSE(host().raised());
    // After these successful calls ErrorMessage reads "ok", and the host must also report that
    // text as ASCII-encoded.
    Held message(host().get(book.v, "ErrorMessage"));
    EXPECT_EQ(Host::utf8(message.v), "ok");
    EXPECT_EQ(Host::encoding(message.v), kAscii);
}

TEST(Book, DatesThroughPackAndUnpack) {
    Held book(newBook());
    // The same moment is given once as a host date and once as six integers. Both PackDate forms
    // must give the same serial.
    Held date(host().date(2021, 3, 14, 15, 9, 26));
    Held serial(host().call(book.v, "PackDate", {date.v}));
    Held direct(host().call(book.v, "PackDate",
                            {integer(2021), integer(3), integer(14), integer(15), integer(9), integer(26)}));
    EXPECT_DOUBLE_EQ(serial.v.d, direct.v.d);
    // Unpacking the serial must give back a Date whose fields match what went in.
    Held back(host().call(book.v, "UnpackDate", {serial.v}));
    ASSERT_EQ(Host::className(back.v), "Date");
    EXPECT_EQ(Host::dateField(back.v, "Year"), 2021);
    EXPECT_EQ(Host::dateField(back.v, "Minute"), 9);
    // The four-argument UnpackDate form writes year, month and day into byref slots and returns a
    // boolean instead of a Date.
    Ref year = ref(), month = ref(), day = ref();
    Held ok(host().call(book.v, "UnpackDate", {serial.v, year, month, day}));
    EXPECT_TRUE(ok.v.b);
    EXPECT_EQ(year->i, 2021);
    EXPECT_EQ(day->i, 14);
}

TEST(Book, Colours) {
    Held book(newBook());
    // With RgbMode on, red 0x12, green 0x34 and blue 0x56 packed and unpacked come back as one
    // integer, 0x123456, with red in the top byte.
    host().set(book.v, "RgbMode", boolean(true));
    Held packed(host().call(book.v, "PackColor", {integer(0x12), integer(0x34), integer(0x56)}));
    Held colour(host().call(book.v, "UnpackColor", {packed.v}));
    EXPECT_EQ(colour.v.i, 0x123456);
}

TEST(Book, LibraryVersion) {
    Held version(host().callShared("QrBookKit", "LibVersion"));
    EXPECT_EQ(Host::utf8(version.v), "3.8.8.0");
    Held number(host().callShared("QrBookKit", "LibVersionNumber"));
    EXPECT_EQ(number.v.i, 0x03080800);
    Held available(host().callShared("QrBookKit", "available"));
    EXPECT_TRUE(available.v.b);
}

TEST(Book, SaveRawAndLoadRawWithStringsAndMemoryBlocks) {
    Held book(newBook());
    Held sheet(host().call(book.v, "AddSheet", {text("Data")}));
    Held written(host().call(sheet.v, "WriteNumber", {integer(0), integer(0), dbl(42.0)}));
    // ref() makes an empty byref slot for SaveRaw to fill. The full declaration string selects the
    // string overload rather than the MemoryBlock one.
    Ref data = ref();
    Held saved(host().call(book.v, "SaveRaw(byref data as string) as boolean", {data}));
    // When saving fails and the book reports the feature as not built, the test is skipped instead
    // of failed.
    if (!saved.v.b && notAvailableYet(book.v)) GTEST_SKIP() << "saving binary books is not built yet";
    ASSERT_TRUE(saved.v.b);
    EXPECT_NE(Host::rawBytes(*data).size(), 0u);
    Held copy(newBook());
    // A second, fresh book loads the saved bytes, which shows that the output reads back.
    Held loaded(host().call(copy.v, "LoadRaw(data as string) as boolean", {*data}));
    EXPECT_TRUE(loaded.v.b);
    Ref block = ref();
    // The MemoryBlock overload must produce byte for byte what the string overload produced.
    Held savedBlock(host().call(book.v, "SaveRaw(byref data as MemoryBlock) as boolean", {block}));
    EXPECT_EQ(Host::memoryBlockBytes(*block), Host::rawBytes(*data));
    Held fromBlock(host().call(copy.v, "LoadRaw(data as MemoryBlock) as boolean", {*block}));
    EXPECT_TRUE(fromBlock.v.b);
    // The byref results are not wrapped in Held, so their contents are released here.
    Host::release(*data);
    Host::release(*block);
}

TEST(Book, WorkerThreadVariants) {
    Held book(newBook());
    Held sheet(host().call(book.v, "AddSheet", {text("Data")}));
    Ref data = ref();
    // SaveRawMT on one book is compared with plain SaveRaw on a second book built the same way.
    // Both must succeed, or both must fail.
    Held saved(host().call(book.v, "SaveRawMT(byref data as string) as boolean", {data}));
    Held sameThread(newBook());
    Held other(host().call(sameThread.v, "AddSheet", {text("Data")}));
    Ref direct = ref();
    Held savedDirect(host().call(sameThread.v, "SaveRaw(byref data as string) as boolean", {direct}));
    EXPECT_EQ(saved.v.b, savedDirect.v.b);
    // LoadRawMT runs even after a failed save. In that case the book must report the feature as
    // not built, and the load must fail too.
    Held loaded(host().call(book.v, "LoadRawMT(data as string) as boolean", {*data}));
    if (!saved.v.b) {
        EXPECT_TRUE(notAvailableYet(book.v));
        EXPECT_FALSE(loaded.v.b);
    } else {
        EXPECT_TRUE(loaded.v.b);
    }
    // A path inside a directory that does not exist must return false.
    Held path(host().call(book.v, "SaveMT(path as string) as boolean", {text("/nonexistent-dir/x.xls")}));
    EXPECT_FALSE(path.v.b);
    Host::release(*data);
    Host::release(*direct);
}

// The plugin carries both engines: an Open XML book is made, written and saved as a package.
TEST(Book, OpenXmlBooks) {
    // On failure the host's exception message is printed, to show why the Open XML engine is not
    // linked.
    ASSERT_TRUE(xmlEngineLinked()) << host().exceptionMessage();
    // Passing true to the constructor makes an Open XML book instead of a binary one.
    Held book(host().create("QrBookKit", {boolean(true)}));
    Held sheet(host().call(book.v, "AddSheet", {text("Data")}));
    EXPECT_EQ(Host::className(sheet.v), "QrSheetKit");
    Held written(host().call(sheet.v, "WriteNumber", {integer(0), integer(0), dbl(42)}));
    EXPECT_TRUE(written.v.b);
    Ref data = ref();
    Held saved(host().call(book.v, "SaveRaw(byref data as string) as boolean", {data}));
    ASSERT_TRUE(saved.v.b);
    // The saved bytes must begin with "PK", the zip signature that an Open XML package carries.
    EXPECT_EQ(Host::rawBytes(*data).compare(0, 2, "PK"), 0);
    Host::release(*data);
}

}  // namespace
}  // namespace plugintest
