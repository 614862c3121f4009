// Host dates made by the plugin on hosts whose Date class offers fewer constructors.
#include "test_support.h"

namespace plugintest {
namespace {

// Looks for an exact match among the captured debug lines.
bool hasLine(const std::string& wanted) {
    for (const std::string& line : host().debugLines())
        if (line == wanted) return true;
    return false;
}

class DateConstructors : public testing::Test {
protected:
    // Each test starts with no captured lines, so hasLine sees only what that test logged.
    void SetUp() override { host().clearDebugLines(); }
    void TearDown() override {
        // The host and its shared switch outlive each test, so both date constructors are restored
        // and debugging is switched off.
        host().setDateConstructors(true, true);
        host().setShared("QrBookKit", "Debugging", boolean(false));
    }

    // A date serial of the book unpacked into a new host date by the plugin.
    static Value unpacked(const Value& book) {
        Held serial(host().call(book, "PackDate",
                                {integer(2021), integer(3), integer(14), integer(15), integer(9), integer(26)}));
        // The declaration selects the form that turns a double into a new Date.
        return host().call(book, "UnpackDate(Value as double) as date", {serial.v});
    }

    static void expectFields(const Value& date) {
        ASSERT_EQ(Host::className(date), "Date");
        EXPECT_EQ(Host::dateField(date, "Year"), 2021);
        EXPECT_EQ(Host::dateField(date, "Month"), 3);
        EXPECT_EQ(Host::dateField(date, "Day"), 14);
        EXPECT_EQ(Host::dateField(date, "Hour"), 15);
        EXPECT_EQ(Host::dateField(date, "Minute"), 9);
        EXPECT_EQ(Host::dateField(date, "Second"), 26);
    }
};

// With both constructors present, the one taking an offset is used. GMTOffsetGiven is 1 and no
// property is set afterwards.
TEST_F(DateConstructors, ConstructorWithTimeZoneOffsetComesFirst) {
    Held book(newBook());
    host().setShared("QrBookKit", "Debugging", boolean(true));
    Held date(unpacked(book.v));
    expectFields(date.v);
    // The local time zone is asked for with the offset -10000.
    EXPECT_EQ(Host::dateField(date.v, "GMTOffsetGiven"), 1);
    EXPECT_TRUE(Host::propertiesSet(date.v).empty());
    EXPECT_TRUE(hasLine("Kit Debug: NewDate 2021, 3, 14, 15, 9, 26"));
    EXPECT_FALSE(hasLine("Date Constructor 3 missing!?"));
}

TEST_F(DateConstructors, PlainConstructorWithoutOffset) {
    // The first flag off leaves only the plain constructor, so the offset is not given and still
    // no property is set.
    host().setDateConstructors(false, true);
    Held book(newBook());
    Held date(unpacked(book.v));
    expectFields(date.v);
    EXPECT_EQ(Host::dateField(date.v, "GMTOffsetGiven"), 0);
    EXPECT_TRUE(Host::propertiesSet(date.v).empty());
    EXPECT_FALSE(hasLine("Date Constructor 3 missing!?"));
    // The NewDate line is written only while debugging, and this test leaves debugging off.
    EXPECT_FALSE(hasLine("Kit Debug: NewDate 2021, 3, 14, 15, 9, 26")) << "logged while not debugging";
}

TEST_F(DateConstructors, PropertiesWhenNoConstructorIsFound) {
    // With both flags off, the plugin builds the date by setting properties, and logs a line about
    // the absent constructor.
    host().setDateConstructors(false, false);
    Held book(newBook());
    Held date(unpacked(book.v));
    expectFields(date.v);
    // The day goes to 3 first so that no step passes through a day its month lacks.
    EXPECT_EQ(Host::propertiesSet(date.v),
              (std::vector<std::string>{"Day", "Year", "Month", "Day", "Hour", "Minute", "Second"}));
    // Written whether or not debugging is on.
    EXPECT_TRUE(hasLine("Date Constructor 3 missing!?"));
}

TEST_F(DateConstructors, SheetDatesThroughTheFallback) {
    host().setDateConstructors(false, false);
    Held book(newBook());
    Held sheet(host().call(book.v, "AddSheet", {text("Dates")}));
    // February 29 exists only in leap years, so this day tests the property path on a sheet.
    Held leapDay(host().date(2020, 2, 29, 23, 59, 58));
    Held ok(host().call(sheet.v, "WriteDate", {integer(0), integer(0), leapDay.v}));
    EXPECT_TRUE(ok.v.b);
    Held back(host().call(sheet.v, "ReadDate(row as integer, col as integer) as date", {integer(0), integer(0)}));
    ASSERT_EQ(Host::className(back.v), "Date");
    EXPECT_EQ(Host::dateField(back.v, "Year"), 2020);
    EXPECT_EQ(Host::dateField(back.v, "Month"), 2);
    EXPECT_EQ(Host::dateField(back.v, "Day"), 29);
    EXPECT_EQ(Host::dateField(back.v, "Hour"), 23);
    EXPECT_EQ(Host::dateField(back.v, "Minute"), 59);
    EXPECT_EQ(Host::dateField(back.v, "Second"), 58);
    Ref format = ref();
    // The three-argument ReadDate also fills a byref QrFormatKit for the cell. That format is
    // released by hand because it is not wrapped in Held.
    Held withFormat(host().call(sheet.v,
                                "ReadDate(row as integer, col as integer, byref format as QrFormatKit) as date",
                                {integer(0), integer(0), format}));
    EXPECT_EQ(Host::dateField(withFormat.v, "Day"), 29);
    EXPECT_EQ(Host::className(*format), "QrFormatKit");
    Host::release(*format);
}

}  // namespace
}  // namespace plugintest
