/*
 * Tests dates, time zones, formatting and calendars against fixed instants. Zone names resolve
 * through NSTimeZone. A formatter combines a zone, a locale and a pattern to turn an NSDate into
 * text and back. A calendar splits a date into fields in its own zone. Tests that read the user's
 * locale or the clock install a fake device host, and tests of the local zone change the
 * process-wide TZ variable and restore it afterwards.
 */
#include "FakeDeviceHost.h"

#include "platform/foundation/NSCalendar.h"
#include "platform/foundation/NSDateFormatter.h"
#include "platform/foundation/NSTimeZone.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// 2026-05-10 07:00:00 UTC, a Sunday: 15:00 in Shanghai.
constexpr double kTenMay = 1778396400;

// An unknown name fails the current test but still returns the zero-offset zone, so the caller
// keeps going instead of reading an empty optional.
NSTimeZone zone(const char* name) {
    auto z = NSTimeZone::timeZoneWithName(name);
    EXPECT_TRUE(z) << name;
    return z.value_or(NSTimeZone::timeZoneForSecondsFromGMT(0));
}

// Sets TZ for one test and puts the previous value back.
class ScopedTZ {
public:
    // TZ is remembered only if it was set, so the destructor can tell "put it back" from "remove
    // it".
    explicit ScopedTZ(const char* value) {
        if (const char* old = std::getenv("TZ")) {
            old_ = old;
        }
        // The final 1 tells setenv to overwrite any existing value.
        setenv("TZ", value, 1);
    }
    ~ScopedTZ() {
        if (old_) {
            setenv("TZ", old_->c_str(), 1);
        } else {
            unsetenv("TZ");
        }
    }

private:
    // Stays empty when TZ was unset before the test.
    std::optional<std::string> old_;
};

TEST(NSDateFormatter, FormatsPatternsInAPinnedZone) {
    struct Case {
        const char* zone;
        const char* pattern;
        const char* text;
    };
    const Case cases[] = {
        {"Asia/Shanghai", "yyyy-MM-dd HH:mm", "2026-05-10 15:00"},
        {"Asia/Shanghai", "MM-dd", "05-10"},
        {"Asia/Shanghai", "HH:mm", "15:00"},
        {"Asia/Shanghai", "yyyy-MM-dd HH:mm:ss", "2026-05-10 15:00:00"},
        {"Asia/Shanghai", "M月d日 HH:mm", "5月10日 15:00"},
        {"Asia/Shanghai", "eee", "Sun"},
        {"Asia/Shanghai", "yyyy-MM", "2026-05"},
        {"UTC", "yyyy-MM-dd HH:mm", "2026-05-10 07:00"},
        {"UTC", "MM-dd", "05-10"},
        {"UTC", "HH:mm", "07:00"},
        {"America/Los_Angeles", "yyyy-MM-dd HH:mm", "2026-05-10 00:00"},
    };
    // One formatter is reused, so each case sets both the zone and the pattern before formatting.
    NSDateFormatter formatter;
    // Los Angeles in May is seven hours behind UTC, so 07:00 UTC reads as 00:00 on the same day.
    for (const auto& c : cases) {
        formatter.setTimeZone(zone(c.zone));
        formatter.setDateFormat(c.pattern);
        EXPECT_EQ(formatter.stringFromDate(NSDate::dateWithTimeIntervalSince1970(kTenMay)), c.text)
            << c.zone << " " << c.pattern;
    }
    // An empty pattern formats to empty text rather than failing.
    formatter.setDateFormat("");
    EXPECT_EQ(formatter.stringFromDate(NSDate{kTenMay}), "");
}

TEST(NSDateFormatter, ParsesWhatItFormats) {
    NSDateFormatter formatter;
    formatter.setTimeZone(zone("Asia/Shanghai"));
    formatter.setDateFormat("yyyy-MM-dd HH:mm:ss");
    auto date = formatter.dateFromString("2026-05-10 15:00:00");
    ASSERT_TRUE(date);
    EXPECT_EQ(date->timeIntervalSince1970(), kTenMay);
    EXPECT_EQ(formatter.stringFromDate(*date), "2026-05-10 15:00:00");

    formatter.setTimeZone(zone("UTC"));
    // The same wall-clock text read in UTC instead of Shanghai (UTC+8) lands eight hours later.
    EXPECT_EQ(formatter.dateFromString("2026-05-10 15:00:00")->timeIntervalSince1970(),
              kTenMay + 8 * 3600);
}

TEST(NSDateFormatter, TextThatDoesNotMatchGivesNoDate) {
    NSDateFormatter formatter;
    formatter.setTimeZone(zone("UTC"));
    formatter.setDateFormat("yyyy-MM-dd HH:mm:ss");
    // Each text fails for its own reason: it is empty, not a date, too short, followed by extra
    // text, has month 13 or day 32, or uses the wrong separators.
    for (const char* text : {"", "yesterday", "2026-05-10", "2026-05-10 15:00:00 extra",
                             "2026-13-10 15:00:00", "2026-05-32 15:00:00", "2026/05/10 15:00:00"}) {
        EXPECT_FALSE(formatter.dateFromString(text)) << text;
    }
}

// Names follow the user's region format; numbers read the same in every region, even where
// the region has its own calendar (th_TH, fa_IR) or digits (ar_EG).
TEST(NSDateFormatter, NamesFollowTheCurrentLocaleNumbersDoNot) {
    struct Case {
        const char* locale;
        const char* weekday;
    };
    const Case cases[] = {
        {"en_US", "Sun"}, {"zh_CN", "周日"},  {"zh-Hans", "周日"}, {"de_DE", "So."},
        {"ja_JP", "日"},  {"ar_EG", "الأحد"}, {"th_TH", "อา."},    {"fa_IR", "یکشنبه"},
    };
    // The fake host supplies the user's locale identifier, which a formatter without its own
    // locale follows.
    foundation_test::ScopedFakeHost host;
    NSDateFormatter formatter;
    formatter.setTimeZone(zone("Asia/Shanghai"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale);
        host->setLocaleIdentifier(c.locale);
        // The formatter's locale tracks the host's setting as it changes within the loop.
        EXPECT_EQ(formatter.locale().localeIdentifier(), c.locale);
        formatter.setDateFormat("eee");
        EXPECT_EQ(formatter.stringFromDate(NSDate{kTenMay}), c.weekday);
        // For each pattern the output must equal that of an en_US_POSIX formatter, so digits and
        // calendar stay fixed whatever the user's region.
        for (const char* pattern : {"yyyy-MM-dd HH:mm:ss", "M月d日 HH:mm", "yyyy-MM"}) {
            NSDateFormatter posix;
            posix.setLocale(NSLocale::localeWithLocaleIdentifier("en_US_POSIX"));
            posix.setTimeZone(zone("Asia/Shanghai"));
            posix.setDateFormat(pattern);
            formatter.setDateFormat(pattern);
            EXPECT_EQ(formatter.stringFromDate(NSDate{kTenMay}),
                      posix.stringFromDate(NSDate{kTenMay}))
                << pattern;
        }
        formatter.setDateFormat("yyyy-MM-dd HH:mm:ss");
        // Numeric text also parses the same way in every region and lands on the same instant.
        auto parsed = formatter.dateFromString("2026-05-10 15:00:00");
        ASSERT_TRUE(parsed);
        EXPECT_EQ(parsed->timeIntervalSince1970(), kTenMay);
    }
}

TEST(NSDateFormatter, AChosenLocaleStaysWhateverTheUsersIs) {
    foundation_test::ScopedFakeHost host;
    host->setLocaleIdentifier("de_DE");
    NSDateFormatter formatter;
    formatter.setTimeZone(zone("UTC"));
    formatter.setLocale(NSLocale::localeWithLocaleIdentifier("en_US"));
    formatter.setDateFormat("eee");
    EXPECT_EQ(formatter.stringFromDate(NSDate{kTenMay}), "Sun");
    host->setLocaleIdentifier("zh_CN");
    // Changing the user's locale after setLocale does not affect this formatter.
    EXPECT_EQ(formatter.stringFromDate(NSDate{kTenMay}), "Sun");
    // A name ICU cannot read falls back to its root names rather than to nothing.
    formatter.setLocale(NSLocale::localeWithLocaleIdentifier("xx_YY"));
    EXPECT_FALSE(formatter.stringFromDate(NSDate{kTenMay}).empty());
}

TEST(NSTimeZone, OffsetsFollowTheZoneAndTheDate) {
    const NSDate winter{1768478400}; // 2026-01-15 12:00 UTC
    const NSDate summer{1782907200}; // 2026-07-01 12:00 UTC
    EXPECT_EQ(zone("Asia/Shanghai").secondsFromGMTForDate(winter), 8 * 3600);
    EXPECT_EQ(zone("UTC").secondsFromGMTForDate(summer), 0);
    EXPECT_EQ(zone("Europe/Berlin").secondsFromGMTForDate(winter), 3600);
    EXPECT_EQ(zone("Europe/Berlin").secondsFromGMTForDate(summer), 7200);
    // -(5*3600 + 30*60) is -19800 seconds, and the fixed zone names itself by that offset.
    auto fixed = NSTimeZone::timeZoneForSecondsFromGMT(-(5 * 3600 + 30 * 60));
    EXPECT_EQ(fixed.name(), "GMT-0530");
    EXPECT_EQ(fixed.secondsFromGMTForDate(summer), -(5 * 3600 + 30 * 60));
    // Unknown names and empty names both give no zone.
    EXPECT_FALSE(NSTimeZone::timeZoneWithName("Mars/Olympus"));
    EXPECT_FALSE(NSTimeZone::timeZoneWithName(""));
}

TEST(NSTimeZone, LocalZoneFollowsTZ) {
    {
        ScopedTZ tz("Asia/Shanghai");
        // localTimeZone sees the TZ value set just above.
        EXPECT_EQ(NSTimeZone::localTimeZone().name(), "Asia/Shanghai");
        EXPECT_EQ(NSTimeZone::localTimeZone().secondsFromGMT(), 8 * 3600);
    }
    {
        ScopedTZ tz("UTC");
        EXPECT_EQ(NSTimeZone::localTimeZone().secondsFromGMT(), 0);
        NSDateFormatter formatter; // takes the local zone
        formatter.setDateFormat("HH:mm");
        EXPECT_EQ(formatter.stringFromDate(NSDate{kTenMay}), "07:00");
    }
}

TEST(NSCalendar, ComponentsInTheCalendarsZone) {
    ScopedTZ tz("Asia/Shanghai");
    NSCalendar calendar = NSCalendar::currentCalendar();
    EXPECT_EQ(calendar.timeZone().name(), "Asia/Shanghai");
    // 2026-05-10 23:30 UTC is already the 11th in Shanghai.
    const NSDate late{kTenMay + 16.5 * 3600};
    auto c = calendar.components(
        NSYearCalendarUnit | NSMonthCalendarUnit | NSDayCalendarUnit | NSHourCalendarUnit, late);
    EXPECT_EQ(c.year, 2026);
    EXPECT_EQ(c.month, 5);
    EXPECT_EQ(c.day, 11);
    EXPECT_EQ(c.hour, 7);
    // Minutes were not among the requested units, yet the test expects them filled.
    EXPECT_EQ(c.minute, 30);

    calendar.setTimeZone(zone("UTC"));
    // In UTC the same instant is still the 10th, at 23:00.
    c = calendar.components(late);
    EXPECT_EQ(c.day, 10);
    EXPECT_EQ(c.hour, 23);
    // Weekday counts from 1 for Sunday.
    EXPECT_EQ(calendar.components(NSDate{kTenMay}).weekday, 1); // Sunday

    // In UTC, 2026-05-10 07:00 is exactly kTenMay.
    auto back = calendar.dateFromComponents({.year = 2026, .month = 5, .day = 10, .hour = 7});
    ASSERT_TRUE(back);
    EXPECT_EQ(back->timeIntervalSince1970(), kTenMay);
}

TEST(NSDate, NowComesFromTheDeviceClockWhenThereIsOne) {
    foundation_test::ScopedFakeHost host;
    // The fake host's clock drives NSDate::date, so "now" is pinned to kTenMay.
    host->setNow(kTenMay);
    EXPECT_EQ(NSDate::date().timeIntervalSince1970(), kTenMay);
    const NSDate later = NSDate::date().dateByAddingTimeInterval(90);
    EXPECT_EQ(later.timeIntervalSinceDate(NSDate::dateWithTimeIntervalSince1970(kTenMay)), 90);
    EXPECT_LT(NSDate::date(), later);
}

} // namespace
