#include "weather/forecast_views.hpp"

#include <gtest/gtest.h>

namespace orvane {
namespace {

ForecastEntry entry_at(std::string dt_txt, double temp) {
  ForecastEntry entry;
  entry.dt_txt = std::move(dt_txt);
  entry.main.temp = temp;
  return entry;
}

TEST(ForecastViews, DateAndTimeComeFromTheStamp) {
  const ForecastEntry entry = entry_at("2025-03-14 21:00:00", 0);
  EXPECT_EQ(forecast_date(entry), "2025-03-14");
  EXPECT_EQ(forecast_time(entry), "21:00");
  EXPECT_EQ(forecast_date(entry_at("2025-03-14", 0)), "2025-03-14");
  EXPECT_EQ(forecast_time(entry_at("2025-03-14", 0)), std::nullopt);
  EXPECT_EQ(forecast_time(entry_at("2025-03-14 21:0", 0)), std::nullopt);
  EXPECT_EQ(forecast_time(entry_at("2025-03-14 21:00", 0)), "21:00");
  EXPECT_EQ(forecast_date(entry_at("2025-03-1", 0)), std::nullopt);
  EXPECT_EQ(forecast_date(entry_at("", 0)), std::nullopt);
  // Characters, not bytes: a wide digit counts as one.
  EXPECT_EQ(forecast_date(entry_at("２025-03-14 09:00:00", 0)), "２025-03-14");
  EXPECT_EQ(forecast_time(entry_at("２025-03-14 09:00:00", 0)), "09:00");
}

TEST(ForecastViews, RangesCoverEveryEntryOfADate) {
  ForecastResponse forecast;
  forecast.list = {entry_at("2025-03-14 09:00:00", 9.5), entry_at("2025-03-14 12:00:00", 7.25),
                   entry_at("2025-03-15 00:00:00", -2), entry_at("2025-03-14 15:00:00", 11.0),
                   entry_at("bad", -40)};
  const DayRanges ranges = day_temperature_ranges(forecast);
  ASSERT_EQ(ranges.size(), 2U);
  EXPECT_EQ(ranges.at("2025-03-14").lowest, 7.25);
  EXPECT_EQ(ranges.at("2025-03-14").highest, 11.0);
  EXPECT_EQ(ranges.at("2025-03-15").lowest, -2.0);
  EXPECT_EQ(ranges.at("2025-03-15").highest, -2.0);
}

}  // namespace
}  // namespace orvane
