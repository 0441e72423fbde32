// The weather page: three panels drawn as SVG by hand, one step of the forecast per slot.
#include "weather/weather_page.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <vector>

#include "weather/weather_numbers.hpp"

namespace orvane {
namespace {

// The chart is drawn in a viewBox 960 units wide. The left and right margins leave 960 − 64 − 16 =
// 880 units, which the points share as equal slots.
constexpr double WIDTH = 960;
constexpr double LEFT = 64;    // room for the values on the left
constexpr double RIGHT = 16;
constexpr double PANEL_GAP = 44;

// The title and unit make the panel's heading, and height is its vertical size in SVG units. The
// colour fills the rain bars or strokes the curve.
struct Panel {
  std::string_view title;
  std::string_view unit;
  double height;
  std::string_view colour;
};

constexpr Panel TEMPERATURE_PANEL{"Température", "°C", 240, "#e8590c"};
constexpr Panel RAIN_PANEL{"Pluie", "mm", 120, "#1c7ed6"};
constexpr Panel WIND_PANEL{"Vent", "m/s", 120, "#2b8a3e"};

using Value = std::optional<double>;

// Every value printed on the chart goes through one_decimal, so the axis labels and the extreme
// labels all show one digit after the point.
std::string number(double value) { return one_decimal(value); }

// The lowest and highest of the values that are there, widened so that a flat series still has
// a height, and held to zero from below when `from_zero`.
std::optional<std::pair<double, double>> value_range(const std::vector<Value>& values, bool from_zero) {
  std::optional<std::pair<double, double>> range;
  for (const Value& value : values) {
    if (!value) continue;
    // The first present value seeds both ends of the range, so the min and max that follow compare
    // against real data.
    if (!range) range = std::pair{*value, *value};
    range->first = std::min(range->first, *value);
    range->second = std::max(range->second, *value);
  }
  if (!range) return std::nullopt;
  // Rain and wind pass from_zero. Rain values {0.5, 3.0} give (0, 3), so bars rise from zero
  // rather than from the smallest value.
  if (from_zero) range->first = std::min(range->first, 0.0);
  // A flat series such as {2.0, 2.4} becomes (2.0, 3.0). This keeps high − low at 1 or more, so
  // Frame::y never divides by zero.
  if (range->second - range->first < 1.0) range->second = range->first + 1.0;
  return range;
}

// Frame maps a point's index to x and a value to y inside one panel. top and height are SVG
// coordinates, low and high are the value range, and count is the number of slots.
struct Frame {
  double top;
  double height;
  double low;
  double high;
  std::size_t count;

  [[nodiscard]] double x(std::size_t index) const {
    // With 10 points each slot is 88 wide, and index 0 lands at 64 + 44 = 108. The max with 1
    // keeps a count of zero from dividing by zero.
    const double slot = (WIDTH - LEFT - RIGHT) / static_cast<double>(std::max<std::size_t>(count, 1));
    return LEFT + slot * (static_cast<double>(index) + 0.5);
  }
  [[nodiscard]] double slot() const { return (WIDTH - LEFT - RIGHT) / static_cast<double>(std::max<std::size_t>(count, 1)); }
  // The y axis is inverted. With top 40, height 240, low 0 and high 10, the value 5 maps to 40 +
  // 240 − 120 = 160, and low maps to the panel's bottom edge.
  [[nodiscard]] double y(double value) const { return top + height - (value - low) / (high - low) * height; }
};

// The panel's frame, its title, its extreme values on the left and the day separators.
std::string panel_frame(const Panel& panel, const Frame& frame, std::span<const ChartPoint> points) {
  std::string svg = fmt::format(
      R"(<text x="{}" y="{}" class="titre">{} ({})</text>)"
      "\n"
      R"(<rect x="{}" y="{}" width="{}" height="{}" class="cadre"/>)"
      "\n",
      LEFT, frame.top - 10, panel.title, panel.unit, LEFT, frame.top, WIDTH - LEFT - RIGHT, frame.height);
  // The high value sits near the top edge and the low one on the bottom edge. Both are
  // right-aligned 6 units left of the plot by the valeur class.
  svg += fmt::format(R"(<text x="{}" y="{}" class="valeur">{}</text>)"
                     "\n"
                     R"(<text x="{}" y="{}" class="valeur">{}</text>)"
                     "\n",
                     LEFT - 6, frame.top + 12, number(frame.high), LEFT - 6, frame.top + frame.height, number(frame.low));
  for (std::size_t i = 0; i < points.size(); ++i) {
    // The first ten characters of `when` identify the day. A separator is drawn at the first point
    // and wherever those characters change from the previous point.
    if (i > 0 && points[i].when.substr(0, 10) == points[i - 1].when.substr(0, 10)) continue;
    // The separator goes on the slot's left edge, halfway between that point and the one before.
    const double x = frame.x(i) - frame.slot() / 2;
    svg += fmt::format(R"(<line x1="{:.1f}" y1="{}" x2="{:.1f}" y2="{}" class="jour"/>)"
                       "\n",
                       x, frame.top, x, frame.top + frame.height);
  }
  return svg;
}

// A line through the values that are there, broken where one is missing; a value alone
// between two gaps is a dot.
std::string curve(const Frame& frame, const std::vector<Value>& values, std::string_view colour) {
  std::string svg;
  std::vector<std::pair<double, double>> run;
  // A run of one point becomes a dot and a longer run becomes a polyline. Either way the run is
  // emptied, so the next segment starts fresh.
  const auto close_run = [&] {
    if (run.size() == 1) {
      svg += fmt::format(R"(<circle cx="{:.1f}" cy="{:.1f}" r="2" fill="{}"/>)"
                         "\n",
                         run.front().first, run.front().second, colour);
    } else if (run.size() > 1) {
      std::string coordinates;
      for (const auto& [x, y] : run) coordinates += fmt::format("{}{:.1f},{:.1f}", coordinates.empty() ? "" : " ", x, y);
      svg += fmt::format(R"(<polyline points="{}" fill="none" stroke="{}" stroke-width="2"/>)"
                         "\n",
                         coordinates, colour);
    }
    run.clear();
  };
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (values[i]) {
      run.emplace_back(frame.x(i), frame.y(*values[i]));
    } else {
      close_run();
    }
  }
  // This flushes the run that reaches the last value, which no gap would otherwise close.
  close_run();
  return svg;
}

std::string bars(const Frame& frame, const std::vector<Value>& values, std::string_view colour) {
  std::string svg;
  for (std::size_t i = 0; i < values.size(); ++i) {
    // Missing, zero and negative values draw no bar.
    if (!values[i] || *values[i] <= 0) continue;
    const double top = frame.y(*values[i]);
    svg += fmt::format(R"(<rect x="{:.1f}" y="{:.1f}" width="{:.1f}" height="{:.1f}" fill="{}"/>)"
                       "\n",
                       frame.x(i) - frame.slot() * 0.4, top, frame.slot() * 0.8, frame.y(frame.low) - top, colour);
  }
  return svg;
}

// The highest and the lowest temperature, marked where they are and named beside the mark.
std::string extremes(const Frame& frame, const std::vector<Value>& values) {
  std::optional<std::size_t> highest;
  std::optional<std::size_t> lowest;
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (!values[i]) continue;
    // The comparisons are strict, so on ties the earliest point is the one marked.
    if (!highest || *values[i] > *values[*highest]) highest = i;
    if (!lowest || *values[i] < *values[*lowest]) lowest = i;
  }
  std::string svg;
  // A shift of −8 puts the max label above its dot, and +16 puts the min label below.
  const auto mark = [&](std::size_t index, std::string_view name, std::string_view colour, double shift) {
    const double x = frame.x(index);
    const double y = frame.y(*values[index]);
    svg += fmt::format(R"(<circle cx="{:.1f}" cy="{:.1f}" r="4" fill="{}"/>)"
                       "\n"
                       R"(<text x="{:.1f}" y="{:.1f}" class="extreme" fill="{}">{} {} °C</text>)"
                       "\n",
                       x, y, colour, x, y + shift, colour, name, number(*values[index]));
  };
  if (highest) mark(*highest, "max", "#c92a2a", -8);
  // If every value is equal, or there is only one, both indexes are the same and only the max mark
  // is drawn.
  if (lowest && lowest != highest) mark(*lowest, "min", "#1864ab", 16);
  return svg;
}

// The days' names under the last panel, each centred on its day.
std::string day_labels(const Frame& frame, std::span<const ChartPoint> points, double y) {
  std::string svg;
  std::size_t start = 0;
  // The loop runs to points.size() inclusive so the last day's label is also written. An empty
  // span writes nothing.
  for (std::size_t i = 1; i <= points.size(); ++i) {
    if (i < points.size() && points[i].when.substr(0, 10) == points[start].when.substr(0, 10)) continue;
    const std::string date = points[start].when.substr(0, 10);
    // The label is centred between the first and last point of the day.
    const double middle = (frame.x(start) + frame.x(i - 1)) / 2;
    svg += fmt::format(R"(<text x="{:.1f}" y="{}" class="date">{}</text>)"
                       "\n",
                       middle, y, html_escaped(day_name(date).value_or(date)));
    start = i;
  }
  return svg;
}

std::vector<Value> series(std::span<const ChartPoint> points, Value ChartPoint::*member) {
  std::vector<Value> values;
  values.reserve(points.size());
  for (const ChartPoint& point : points) {
    const Value& value = point.*member;
    // NaN and infinite values become missing, so they break curves and are ignored by value_range.
    values.push_back(value && std::isfinite(*value) ? value : std::nullopt);
  }
  return values;
}

}  // namespace

// Both quote kinds are replaced, so the result can go inside a quoted attribute as well as an
// element.
std::string html_escaped(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return out;
}

std::string weather_chart_page(std::string_view city, std::span<const ChartPoint> points) {
  // The city is escaped once here. The title is then reused unescaped for the title element, the
  // heading and the aria-label.
  const std::string title = "Météo à " + html_escaped(city) + " : les prochains jours";
  std::string svg;
  double top = 40;
  const std::array<std::pair<const Panel*, std::vector<Value>>, 3> panels{
      {{&TEMPERATURE_PANEL, series(points, &ChartPoint::temperature)},
       {&RAIN_PANEL, series(points, &ChartPoint::rain)},
       {&WIND_PANEL, series(points, &ChartPoint::wind)}}};
  std::optional<Frame> last;
  for (const auto& [panel, values] : panels) {
    const bool is_temperature = panel == &TEMPERATURE_PANEL;
    // Only the temperature keeps a free range. Rain and wind are held to zero from below.
    const auto range = value_range(values, !is_temperature);
    // A panel with no usable value is skipped and takes no vertical room, so the panels below move
    // up.
    if (!range) continue;
    // All panels use points.size() as their slot count, so a given point has the same x in every
    // panel.
    const Frame frame{top, panel->height, range->first, range->second, points.size()};
    svg += panel_frame(*panel, frame, points);
    if (panel == &RAIN_PANEL) {
      svg += bars(frame, values, panel->colour);
    } else {
      svg += curve(frame, values, panel->colour);
    }
    if (is_temperature) svg += extremes(frame, values);
    // A temperature panel at top 40 with height 240 puts the next panel at 40 + 240 + 44 = 324.
    top += panel->height + PANEL_GAP;
    last = frame;
  }
  if (last) svg += day_labels(*last, points, last->top + last->height + 20);
  // The page is 36 units taller than the last panel's bottom edge. With no panel it is 80 tall and
  // holds only the no-data line.
  const double height = last ? last->top + last->height + 36 : 80;
  if (!last) svg += R"(<text x="480" y="40" class="date">Aucune donnée dans les prévisions.</text>)";

  // Doubled braces are literal CSS braces for fmt. {0} is the escaped title, used three times. The
  // policy meta permits only inline styles, so the page loads nothing. The svg texts were escaped
  // where they were built, and the summary is escaped here.
  return fmt::format(R"(<!DOCTYPE html>
<html lang="fr">
<head>
<meta charset="utf-8">
<meta http-equiv="Content-Security-Policy" content="default-src 'none'; style-src 'unsafe-inline'">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>{0}</title>
<style>
body {{ font-family: sans-serif; margin: 2em auto; max-width: 1000px; color: #212529; background: #fff; }}
h1 {{ font-size: 1.4em; }}
svg {{ width: 100%; height: auto; }}
.cadre {{ fill: none; stroke: #adb5bd; }}
.jour {{ stroke: #dee2e6; }}
.titre {{ font-size: 14px; font-weight: bold; }}
.valeur {{ font-size: 12px; text-anchor: end; fill: #495057; }}
.date {{ font-size: 13px; text-anchor: middle; }}
.extreme {{ font-size: 12px; text-anchor: middle; font-weight: bold; }}
</style>
</head>
<body>
<h1>{0}</h1>
<svg viewBox="0 0 {1} {2}" role="img" aria-label="{0}">
{3}</svg>
<p>{4}</p>
</body>
</html>
)",
                     title, WIDTH, height, svg, html_escaped(chart_summary(points)));
}

}  // namespace orvane
