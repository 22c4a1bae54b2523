/*
 * Checks Calendar against fixed epoch seconds: UtcDate splits a time into year, month and day,
 * UtcDayOfYear counts from 1 on January 1, and LocalStamp formats a time in the zone that TZ
 * names.
 */
#include "platform/Calendar.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>

#include "tests/ScopedEnv.h"

namespace {

using platform::Calendar;

TEST(Calendar, UtcDatesAndDaysOfYear) {
    const struct {
        std::time_t t;
        int year, month, day, dayOfYear;
    } cases[] = {
        {0, 1970, 1, 1, 1},
        {951782400, 2000, 2, 29, 60},         // leap day
        {978263999, 2000, 12, 31, 366},       // last second of a leap year
        {1234567890, 2009, 2, 13, 44},
    };
    for (const auto& c : cases) {
        int year = 0, month = 0, day = 0;
        Calendar::UtcDate(c.t, year, month, day);
        EXPECT_EQ(year, c.year) << c.t;
        EXPECT_EQ(month, c.month) << c.t;
        EXPECT_EQ(day, c.day) << c.t;
        EXPECT_EQ(Calendar::UtcDayOfYear(c.t), c.dayOfYear) << c.t;
    }
}

TEST(Calendar, LocalStampUsesEnglishMonthsInTheLocalZone) {
    {
        const testenv::ScopedEnv zone("TZ", "UTC");
        tzset();
        EXPECT_EQ(Calendar::LocalStamp(951782400 + 3600 * 14 + 60 * 5 + 9), "2000-Feb-29 14:05:09");
        zone.Set("CET-1");
        // tzset after each change of TZ makes the C library reread the zone; without it,
        // LocalStamp could go on using the previous zone.
        tzset();
        EXPECT_EQ(Calendar::LocalStamp(1234567890), "2009-Feb-14 00:31:30");
    }
    // Once the scope has ended, this tzset makes the zone rules follow whatever TZ now holds, so
    // later tests do not run in CET-1.
    tzset();
}

}  // namespace
