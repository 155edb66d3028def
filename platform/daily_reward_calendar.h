#pragma once
// Calendar days for the daily reward: whole local days counted from 1970-01-01, so that
// "the next day" is simply the number plus one, whatever the month or year.

namespace sr {

class DailyRewardCalendar {
 public:
  /// Day number of a date of the proleptic Gregorian calendar (1970-01-01 is 0); month 1..12,
  /// day 1..31.
  static int DayNumber(int year, int month, int day);
  /// Day number of today's date in the device's local time zone.
  static int Today();
};

}  // namespace sr
