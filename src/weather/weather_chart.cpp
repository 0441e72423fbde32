// The terminal chart of the coming days: bars of eighth blocks, the axis, the days, the rain.
#include "weather/weather_chart.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

#include "session/console.hpp"
#include "session/dates.hpp"
#include "session/palette.hpp"
#include "weather/forecast_views.hpp"
#include "weather/weather_numbers.hpp"

namespace orvane {
namespace {

// Eight rows of eight steps each: enough to read a day's curve, small enough for any screen.
constexpr std::size_t ROWS = 8;
constexpr std::size_t STEPS_PER_ROW = 8;
// A step of the forecast never takes more columns than this, however wide the terminal.
constexpr std::size_t WIDEST_STEP = 3;

constexpr std::array<std::string_view, 7> SHORT_DAYS{"dim.", "lun.", "mar.", "mer.", "jeu.", "ven.", "sam."};
constexpr std::array<std::string_view, 7> DAYS{"dimanche", "lundi", "mardi", "mercredi", "jeudi", "vendredi", "samedi"};

// What each look draws with: the cell at 0 to 8 eighths, the axis and its marks.
struct Glyphs {
  std::array<std::string_view, 9> cells;
  std::string_view tick;       // the axis where a value is named
  std::string_view axis;       // the axis elsewhere
  std::string_view corner;
  std::string_view line;
  std::string_view highest;    // under the highest step
  std::string_view lowest;     // under the lowest step
};

constexpr Glyphs BLOCKS{{" ", "▁", "▂", "▃", "▄", "▅", "▆", "▇", "█"}, "┤", "│", "└", "─", "▲", "▼"};
constexpr Glyphs ASCII{{" ", ".", ".", ".", ":", ":", ":", ":", "#"}, "+", "|", "+", "-", "^", "v"};

// Rain over a step, in mm, from which each level of the rain row starts: a fixed scale, so
// that a drizzle never looks like a storm because nothing heavier is coming.
constexpr std::array<double, 8> RAIN_LEVELS{0.05, 0.3, 0.6, 1.0, 2.0, 4.0, 7.0, 10.0};

// Cold to warm: the colour of a bar from the temperature it stands for.
struct Band {
  double below;
  Rgb rgb;
};
constexpr std::array<Band, 4> TEMPERATURE_BANDS{{{0.5, {100, 180, 255}},
                                                 {10.5, {80, 220, 220}},
                                                 {20.5, {255, 215, 0}},
                                                 {1e9, {255, 120, 60}}}};

Rgb band_colour(double temperature) {
  for (const Band& band : TEMPERATURE_BANDS)
    if (temperature < band.below) return band.rgb;
  return TEMPERATURE_BANDS.back().rgb;
}

struct Date {
  int year = 0;
  int month = 0;
  int day = 0;
};

std::optional<Date> read_date(std::string_view text) {
  if (text.size() < 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  Date date;
  const auto number = [&](std::size_t from, std::size_t length, int& into) {
    const char* first = text.data() + from;
    const auto [end, error] = std::from_chars(first, first + length, into);
    return error == std::errc{} && end == first + length;
  };
  if (!number(0, 4, date.year) || !number(5, 2, date.month) || !number(8, 2, date.day)) return std::nullopt;
  if (date.month < 1 || date.month > 12 || date.day < 1 || date.day > 31) return std::nullopt;
  return date;
}

std::optional<std::size_t> weekday(std::string_view date_text) {
  const auto date = read_date(date_text);
  if (!date) return std::nullopt;
  // 1970-01-01 was a Thursday.
  const std::int64_t days = days_from_civil(date->year, date->month, date->day) + 4;
  return static_cast<std::size_t>(((days % 7) + 7) % 7);
}

std::string degrees(double value, bool unicode) { return one_decimal(value) + (unicode ? " °C" : " C"); }

// One column of the chart: the steps it stands for, merged.
struct Column {
  std::string date{};                  // of its first step
  std::optional<double> temperature{};  // the mean of its steps that have one
  std::optional<double> rain{};         // the sum of its steps that have some
  bool highest = false;
  bool lowest = false;
};

// The steps spread over at most `width` columns: each step takes the same number of columns
// when they fit, and neighbouring steps share a column when they do not.
std::vector<Column> columns_for(std::span<const ChartPoint> points, std::size_t width) {
  std::vector<Column> columns;
  if (points.empty() || width == 0) return columns;
  const std::size_t count = points.size();
  const std::size_t per_step = std::clamp<std::size_t>(width / count, 1, WIDEST_STEP);
  const std::size_t groups = std::min(count, width);
  // The steps holding the extremes, so that merging never hides which column holds them.
  std::optional<std::size_t> highest;
  std::optional<std::size_t> lowest;
  for (std::size_t i = 0; i < count; ++i) {
    const auto& value = points[i].temperature;
    if (!value) continue;
    if (!highest || *value > *points[*highest].temperature) highest = i;
    if (!lowest || *value < *points[*lowest].temperature) lowest = i;
  }
  for (std::size_t group = 0; group < groups; ++group) {
    const std::size_t first = group * count / groups;
    const std::size_t end = (group + 1) * count / groups;
    Column column;
    column.date = points[first].when.substr(0, 10);
    double sum = 0;
    std::size_t known = 0;
    for (std::size_t i = first; i < end; ++i) {
      if (points[i].temperature) {
        sum += *points[i].temperature;
        ++known;
      }
      if (points[i].rain) column.rain = column.rain.value_or(0) + *points[i].rain;
      column.highest = column.highest || highest == i;
      column.lowest = column.lowest || lowest == i;
    }
    if (known > 0) column.temperature = sum / static_cast<double>(known);
    columns.push_back(column);
    // A step drawn wider repeats its bar; its mark stays under the first column.
    column.highest = false;
    column.lowest = false;
    if (groups == count) columns.insert(columns.end(), per_step - 1, column);
  }
  return columns;
}

// Eighths of the chart's height: 1 for the lowest value, all of them for the highest; a flat
// series stands at half height.
std::size_t eighths(double value, double lowest, double highest) {
  constexpr std::size_t TOTAL = ROWS * STEPS_PER_ROW;
  if (!(highest - lowest > 1e-9)) return TOTAL / 2;
  const double share = (value - lowest) / (highest - lowest);
  return 1 + static_cast<std::size_t>(std::lround(share * static_cast<double>(TOTAL - 1)));
}

std::size_t rain_level(const std::optional<double>& rain) {
  if (!rain) return 0;
  return static_cast<std::size_t>(std::ranges::count_if(RAIN_LEVELS, [&](double from) { return *rain >= from; }));
}

// Adds `text` painted, or plain when colours are off; runs of one colour are painted as one.
class Painter {
 public:
  explicit Painter(bool colour) : colour_(colour) {}
  void add(std::string_view text, std::optional<Rgb> rgb) {
    if (!colour_ || !rgb) {
      flush();
      line_ += text;
      return;
    }
    if (run_colour_ && (run_colour_->red != rgb->red || run_colour_->green != rgb->green || run_colour_->blue != rgb->blue))
      flush();
    run_colour_ = rgb;
    run_ += text;
  }
  std::string take() {
    flush();
    return std::move(line_);
  }

 private:
  void flush() {
    if (run_colour_) line_ += paint(true, *run_colour_, run_);
    run_.clear();
    run_colour_.reset();
  }
  bool colour_;
  std::string line_{};
  std::string run_{};
  std::optional<Rgb> run_colour_{};
};

std::string padded_left(std::string text, std::size_t width) {
  if (text.size() < width) text.insert(0, width - text.size(), ' ');
  return text;
}

// The days' names under the axis, each at the first column of its day, as long as there is
// room before the next one: "mer. 16", else "16", else nothing.
std::string day_row(const std::vector<Column>& columns) {
  std::string row(columns.size(), ' ');
  std::vector<std::size_t> starts;
  for (std::size_t c = 0; c < columns.size(); ++c)
    if (c == 0 || columns[c].date != columns[c - 1].date) starts.push_back(c);
  for (std::size_t s = 0; s < starts.size(); ++s) {
    const std::size_t start = starts[s];
    const std::size_t room = (s + 1 < starts.size() ? starts[s + 1] : columns.size()) - start;
    const std::string& date = columns[start].date;
    std::string label;
    if (auto name = short_day_name(date); name && name->size() < room) {
      label = *name;
    } else if (auto read = read_date(date); read && std::to_string(read->day).size() < room) {
      label = std::to_string(read->day);
    }
    row.replace(start, label.size(), label);
  }
  while (!row.empty() && row.back() == ' ') row.pop_back();
  return row;
}

// Rain and snow together, in mm; nothing when the service gives neither.
std::optional<double> fallen(const Sky& sky) {
  if (!sky.rain && !sky.snow) return std::nullopt;
  return sky.rain.value_or(0) + sky.snow.value_or(0);
}

}  // namespace

std::vector<ChartPoint> chart_points(const ForecastResponse& forecast) {
  std::vector<ChartPoint> points;
  points.reserve(forecast.list.size());
  for (const ForecastEntry& entry : forecast.list) {
    const auto date = forecast_date(entry);
    if (!date || !read_date(*date)) continue;
    const auto time = forecast_time(entry);
    points.push_back(ChartPoint{.when = std::string(*date) + " " + std::string(time.value_or("00:00")),
                                .temperature = std::isfinite(entry.main.temp) ? std::optional(entry.main.temp)
                                                                              : std::nullopt,
                                .rain = fallen(entry.sky),
                                .wind = std::isfinite(entry.wind.speed) ? std::optional(entry.wind.speed)
                                                                        : std::nullopt});
  }
  return points;
}

std::optional<std::string> short_day_name(std::string_view date) {
  const auto read = read_date(date);
  const auto day = weekday(date);
  if (!read || !day) return std::nullopt;
  return fmt::format("{} {}", SHORT_DAYS[*day], read->day);
}

std::optional<std::string> day_name(std::string_view date) {
  const auto read = read_date(date);
  const auto day = weekday(date);
  if (!read || !day) return std::nullopt;
  return fmt::format("{} {}", DAYS[*day], read->day);
}

std::vector<std::string> temperature_chart(std::span<const ChartPoint> points, const ChartLook& look) {
  const Glyphs& glyphs = look.unicode ? BLOCKS : ASCII;
  std::optional<double> lowest;
  std::optional<double> highest;
  for (const ChartPoint& point : points) {
    if (!point.temperature) continue;
    lowest = std::min(lowest.value_or(*point.temperature), *point.temperature);
    highest = std::max(highest.value_or(*point.temperature), *point.temperature);
  }
  if (!lowest || !highest) return {};

  const std::string top_label = degrees(*highest, look.unicode);
  const std::string bottom_label = degrees(*lowest, look.unicode);
  const std::string rain_label = "pluie";
  // Labels are ASCII but for the degree sign, which takes one column.
  const auto columns_of = [](const std::string& text) {
    return static_cast<std::size_t>(std::ranges::count_if(text, [](char c) { return (static_cast<unsigned char>(c) & 0xC0U) != 0x80U; }));
  };
  const std::size_t label_width = std::max({columns_of(top_label), columns_of(bottom_label), rain_label.size()});
  // The label, a space, the axis; and the last column of the terminal stays free, so that no
  // terminal wraps the line early.
  const std::size_t taken = label_width + 2 + 1;
  const std::size_t plot_width = look.width > taken + 1 ? look.width - taken : 1;
  const std::vector<Column> columns = columns_for(points, plot_width);

  const bool flat = !(*highest - *lowest > 1e-9);
  std::vector<std::string> lines;
  lines.reserve(ROWS + 3);
  for (std::size_t row = 0; row < ROWS; ++row) {
    std::string label;
    if (flat ? row == ROWS / 2 : row == 0) label = top_label;
    if (!flat && row == ROWS - 1) label = bottom_label;
    Painter painter(look.colour);
    painter.add(std::string(label_width - columns_of(label), ' ') + label + " ", std::nullopt);
    painter.add(label.empty() ? glyphs.axis : glyphs.tick, palette::SECONDARY);
    const std::size_t floor = (ROWS - 1 - row) * STEPS_PER_ROW;
    for (const Column& column : columns) {
      if (!column.temperature) {
        painter.add(" ", std::nullopt);
        continue;
      }
      const std::size_t height = eighths(*column.temperature, *lowest, *highest);
      const std::size_t level = height > floor ? std::min(height - floor, STEPS_PER_ROW) : 0;
      painter.add(glyphs.cells[level], level == 0 ? std::nullopt : std::optional(band_colour(*column.temperature)));
    }
    std::string line = painter.take();
    while (!line.empty() && line.back() == ' ') line.pop_back();
    lines.push_back(std::move(line));
  }

  Painter base(look.colour);
  base.add(std::string(label_width + 1, ' '), std::nullopt);
  base.add(glyphs.corner, palette::SECONDARY);
  for (const Column& column : columns) {
    if (column.highest && !flat) {
      base.add(glyphs.highest, palette::TROUBLE);
    } else if (column.lowest && !flat) {
      base.add(glyphs.lowest, palette::UNDER_WAY);
    } else {
      base.add(glyphs.line, palette::SECONDARY);
    }
  }
  lines.push_back(base.take());

  const std::string days = day_row(columns);
  if (!days.empty()) lines.push_back(std::string(label_width + 2, ' ') + days);

  if (std::ranges::any_of(columns, [](const Column& column) { return column.rain.has_value(); })) {
    Painter rain(look.colour);
    rain.add(padded_left(rain_label, label_width) + " ", std::nullopt);
    rain.add(glyphs.axis, palette::SECONDARY);
    for (const Column& column : columns) {
      const std::size_t level = rain_level(column.rain);
      rain.add(glyphs.cells[level], level == 0 ? std::nullopt : std::optional(palette::UNDER_WAY));
    }
    std::string line = rain.take();
    while (!line.empty() && line.back() == ' ') line.pop_back();
    lines.push_back(std::move(line));
  }
  return lines;
}

std::string chart_summary(std::span<const ChartPoint> points) {
  const ChartPoint* highest = nullptr;
  const ChartPoint* lowest = nullptr;
  std::optional<double> rain;
  for (const ChartPoint& point : points) {
    if (point.rain) rain = rain.value_or(0) + *point.rain;
    if (!point.temperature) continue;
    if (highest == nullptr || *point.temperature > *highest->temperature) highest = &point;
    if (lowest == nullptr || *point.temperature < *lowest->temperature) lowest = &point;
  }
  if (highest == nullptr || lowest == nullptr) return "Aucune température dans les prévisions.";
  const auto when = [](const ChartPoint& point) {
    const std::string date = point.when.substr(0, 10);
    std::string text = "le " + day_name(date).value_or(date);
    if (point.when.size() >= 13) {
      int hour = 0;
      const char* first = point.when.data() + 11;
      if (std::from_chars(first, first + 2, hour).ec == std::errc{}) text += fmt::format(" à {} h", hour);
    }
    return text;
  };
  std::string summary = fmt::format("Maximum {} {}, minimum {} {}", degrees(*highest->temperature, true),
                                    when(*highest), degrees(*lowest->temperature, true), when(*lowest));
  if (!rain) return summary + ".";
  if (*rain < RAIN_LEVELS.front()) return summary + " ; pas de pluie prévue.";
  return summary + fmt::format(" ; pluie : {} mm en tout.", one_decimal(*rain));
}

}  // namespace orvane
