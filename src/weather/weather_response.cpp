// Strict decoding of the weather service's JSON. The document is read into a small tree that keeps
// every member in order, duplicates included, and number kinds exactly as written (65 is not
// 65.0); the records are then taken from that tree member by member.
#include "weather/weather_response.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstddef>
#include <span>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "base/try.hpp"
#include "unicode/text.hpp"

namespace orvane {
namespace {

// --- reading the document ---------------------------------------------------------------------

struct JsonValue {
  // `overflowing`: a number too large for a double, kept as written in `text`.
  enum class Kind : std::uint8_t {
    null, boolean, unsigned_integer, negative_integer, floating, overflowing, string, array, object
  };
  Kind kind = Kind::null;
  bool boolean = false;
  std::uint64_t unsigned_integer = 0;
  std::int64_t negative_integer = 0;  // also "-0", which is written negative
  double floating = 0;
  std::string text{};                // a string's value, or a fractional number as written
  std::vector<JsonValue> items{};    // array elements, or object member values
  std::vector<std::string> keys{};   // object member names, beside their values in `items`
};

// --- numbers too large for a double ------------------------------------------------------------
//
// The JSON reader stops at a number too large for a double wherever it stands, yet a member the
// records never read must not sink the whole answer. Such numbers are found beforehand and swapped
// for a finite number of the same length, so the reader's positions stay true; the tree then marks
// them, and only a member that is read fails on one.

struct OverflowingNumber {
  std::size_t ordinal = 0;  // among all the number tokens of the document, from 0
  std::string written{};
};

struct PatchedDocument {
  std::string text{};  // the body with every such number swapped; empty when none was found
  std::vector<OverflowingNumber> numbers{};
};

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Exactly the JSON number grammar: -? (0 | [1-9][0-9]*) (.[0-9]+)? ([eE][+-]?[0-9]+)?
bool is_json_number(std::string_view token) {
  std::size_t pos = 0;
  auto digits = [&token, &pos] {
    const std::size_t start = pos;
    while (pos < token.size() && is_digit(token[pos])) ++pos;
    return pos > start;
  };
  if (pos < token.size() && token[pos] == '-') ++pos;
  if (pos < token.size() && token[pos] == '0') {
    ++pos;
  } else if (!digits()) {
    return false;
  }
  if (pos < token.size() && token[pos] == '.' && (++pos, !digits())) return false;
  if (pos < token.size() && (token[pos] == 'e' || token[pos] == 'E')) {
    ++pos;
    if (pos < token.size() && (token[pos] == '+' || token[pos] == '-')) ++pos;
    if (!digits()) return false;
  }
  return pos == token.size();
}

// For a valid JSON number out of a double's range: whether it is too large (rather than too small).
bool is_too_large(std::string_view token) {
  if (token.starts_with('-')) token.remove_prefix(1);
  const std::size_t exponent_mark = token.find_first_of("eE");
  long long exponent = 0;
  if (exponent_mark != std::string_view::npos) {
    std::string_view written = token.substr(exponent_mark + 1);
    const bool negative = written.starts_with('-');
    if (negative || written.starts_with('+')) written.remove_prefix(1);
    for (const char c : written) exponent = std::min(exponent * 10 + (c - '0'), 1'000'000'000LL);
    if (negative) exponent = -exponent;
    token = token.substr(0, exponent_mark);
  }
  const std::size_t point = std::min(token.find('.'), token.size());
  const std::string_view whole = token.substr(0, point);
  if (whole != "0") return static_cast<long long>(whole.size()) + exponent > 0;
  const std::string_view fraction = token.substr(std::min(point + 1, token.size()));
  const std::size_t first_figure = fraction.find_first_not_of('0');
  if (first_figure == std::string_view::npos) return false;  // zero is never out of range
  return exponent - static_cast<long long>(first_figure) > 0;
}

bool overflows_double(std::string_view token) {
  if (!is_json_number(token)) return false;  // the reader judges it
  double value = 0;
  const auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), value);
  return end == token.data() + token.size() && error == std::errc::result_out_of_range && is_too_large(token);
}

bool is_number_character(char c) { return is_digit(c) || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E'; }

// Outside strings, a number token is a run of number characters that starts with '-' or a digit;
// in a valid document these runs are exactly the reader's number tokens, in the same order.
PatchedDocument patch_overflowing_numbers(std::string_view body) {
  PatchedDocument patched;
  std::size_t ordinal = 0;
  std::size_t pos = 0;
  while (pos < body.size()) {
    const char c = body[pos];
    if (c == '"') {
      for (++pos; pos < body.size() && body[pos] != '"'; ++pos) {
        if (body[pos] == '\\') ++pos;
      }
      ++pos;
      continue;
    }
    if (c != '-' && !is_digit(c)) {
      ++pos;
      continue;
    }
    std::size_t end = pos;
    while (end < body.size() && is_number_character(body[end])) ++end;
    const std::string_view token = body.substr(pos, end - pos);
    // The shortest number too large for a double takes five characters ("2e308").
    if (token.size() >= 3 && overflows_double(token)) {
      if (patched.text.empty()) patched.text.assign(body);
      patched.text.replace(pos, token.size(), "0e" + std::string(token.size() - 2, '0'));
      patched.numbers.push_back(OverflowingNumber{ordinal, std::string(token)});
    }
    ++ordinal;
    pos = end;
  }
  return patched;
}

// Deeper documents are refused rather than risking the stack on the way down or while freeing.
constexpr std::size_t MAX_DEPTH = 128;

using Json = nlohmann::json;

class TreeBuilder final : public nlohmann::json_sax<Json> {
 public:
  JsonValue root{};
  std::string error{};

  explicit TreeBuilder(std::span<const OverflowingNumber> overflowing) : overflowing_(overflowing) {}

  bool null() override { return add(JsonValue::Kind::null) != nullptr; }
  bool boolean(bool value) override {
    add(JsonValue::Kind::boolean)->boolean = value;
    return true;
  }
  bool number_integer(number_integer_t value) override {
    if (add_overflowing()) return true;
    add(JsonValue::Kind::negative_integer)->negative_integer = value;
    return true;
  }
  bool number_unsigned(number_unsigned_t value) override {
    if (add_overflowing()) return true;
    add(JsonValue::Kind::unsigned_integer)->unsigned_integer = value;
    return true;
  }
  bool number_float(number_float_t value, const string_t& written) override {
    if (add_overflowing()) return true;
    JsonValue* added = add(JsonValue::Kind::floating);
    added->floating = value;
    added->text = written;
    return true;
  }
  bool string(string_t& value) override {
    add(JsonValue::Kind::string)->text = std::move(value);
    return true;
  }
  bool binary(binary_t&) override { return false; }  // JSON text has none
  bool start_object(std::size_t) override { return open(JsonValue::Kind::object); }
  bool key(string_t& name) override {
    open_values_.back()->keys.push_back(std::move(name));
    return true;
  }
  bool end_object() override {
    open_values_.pop_back();
    return true;
  }
  bool start_array(std::size_t) override { return open(JsonValue::Kind::array); }
  bool end_array() override {
    open_values_.pop_back();
    return true;
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& failure) override {
    // "[json.exception.parse_error.101] parse error at line 1, column 9: ..." without its tag.
    const std::string_view text = failure.what();
    const std::size_t tag_end = text.starts_with('[') ? text.find("] ") : std::string_view::npos;
    error = std::string(tag_end == std::string_view::npos ? text : text.substr(tag_end + 2));
    return false;
  }

 private:
  std::vector<JsonValue*> open_values_{};
  std::span<const OverflowingNumber> overflowing_;
  std::size_t numbers_seen_ = 0;

  // Stands in for the next number when it is one that was swapped before reading.
  bool add_overflowing() {
    const std::size_t ordinal = numbers_seen_++;
    if (overflowing_.empty() || overflowing_.front().ordinal != ordinal) return false;
    add(JsonValue::Kind::overflowing)->text = overflowing_.front().written;
    overflowing_ = overflowing_.subspan(1);
    return true;
  }

  JsonValue* add(JsonValue::Kind kind) {
    JsonValue* value = &root;
    if (!open_values_.empty()) value = &open_values_.back()->items.emplace_back();
    value->kind = kind;
    return value;
  }

  bool open(JsonValue::Kind kind) {
    if (open_values_.size() >= MAX_DEPTH) {
      error = fmt::format("document imbriqué sur plus de {} niveaux", MAX_DEPTH);
      return false;
    }
    // The parent does not grow while this value is open, so the pointer stays good.
    open_values_.push_back(add(kind));
    return true;
  }
};

std::expected<JsonValue, std::string> read_document(std::string_view body) {
  const PatchedDocument patched = patch_overflowing_numbers(body);
  if (!patched.numbers.empty()) body = patched.text;
  TreeBuilder builder(patched.numbers);
  // Strict: anything but white space after the document is an error.
  if (!Json::sax_parse(body, &builder, nlohmann::detail::input_format_t::json, true)) {
    return std::unexpected(builder.error.empty() ? std::string("document JSON invalide") : std::move(builder.error));
  }
  return std::move(builder.root);
}

// --- failure texts ----------------------------------------------------------------------------

// Where a value sits in the document; rendered only when something is wrong with it.
struct Path {
  const Path* parent = nullptr;
  std::string_view member{};
  std::size_t index = 0;
  bool is_index = false;

  Path member_path(std::string_view name) const { return Path{this, name, 0, false}; }
  Path index_path(std::size_t position) const { return Path{this, {}, position, true}; }
};

std::string render(const Path& path) {
  if (path.parent == nullptr) return {};
  std::string parent = render(*path.parent);
  if (path.is_index) return fmt::format("{}[{}]", parent, path.index);
  return parent.empty() ? std::string(path.member) : fmt::format("{}.{}", parent, path.member);
}

std::string where(const Path& path) {
  if (path.parent == nullptr) return "à la racine du document";
  return fmt::format("à `{}`", render(path));
}

constexpr std::size_t QUOTED_TEXT_LIMIT = 40;

std::string describe(const JsonValue& value) {
  switch (value.kind) {
    case JsonValue::Kind::null:
      return "null";
    case JsonValue::Kind::boolean:
      return value.boolean ? "booléen true" : "booléen false";
    case JsonValue::Kind::unsigned_integer:
      return fmt::format("nombre {}", value.unsigned_integer);
    case JsonValue::Kind::negative_integer:
      return value.negative_integer == 0 ? "nombre -0" : fmt::format("nombre {}", value.negative_integer);
    case JsonValue::Kind::floating:
    case JsonValue::Kind::overflowing:
      return fmt::format("nombre {}", value.text);
    case JsonValue::Kind::string: {
      if (value.text.size() <= QUOTED_TEXT_LIMIT) return fmt::format("texte \"{}\"", value.text);
      std::size_t cut = QUOTED_TEXT_LIMIT;
      while (cut > 0 && (static_cast<unsigned char>(value.text[cut]) & 0xC0) == 0x80) --cut;
      return fmt::format("texte \"{}…\"", std::string_view(value.text).substr(0, cut));
    }
    case JsonValue::Kind::array:
      return fmt::format("tableau de {} éléments", value.items.size());
    case JsonValue::Kind::object:
      return "objet";
  }
  return "valeur";
}

std::unexpected<std::string> wrong_type(const JsonValue& value, const Path& path, std::string_view expected) {
  return std::unexpected(fmt::format("type invalide {} : {}, attendu {}", where(path), describe(value), expected));
}

std::unexpected<std::string> out_of_range(const JsonValue& value, const Path& path, std::string_view expected) {
  return std::unexpected(fmt::format("valeur hors limites {} : {}, attendu {}", where(path), describe(value), expected));
}

// --- members and values -----------------------------------------------------------------------

struct RecordShape {
  std::string_view name;  // as the failure texts call it
  std::span<const std::string_view> members;  // in declaration order
  std::ptrdiff_t optional_member = -1;        // may be missing or null
};

constexpr std::array<std::string_view, 4> MAIN_MEMBERS{"temp", "humidity", "pressure", "feels_like"};
constexpr std::array<std::string_view, 2> WIND_MEMBERS{"speed", "deg"};
constexpr std::array<std::string_view, 1> WEATHER_MEMBERS{"description"};
constexpr std::array<std::string_view, 4> WEATHER_RESPONSE_MEMBERS{"main", "weather", "name", "wind"};
constexpr std::array<std::string_view, 1> CITY_MEMBERS{"name"};
constexpr std::array<std::string_view, 4> FORECAST_ENTRY_MEMBERS{"dt_txt", "main", "weather", "wind"};
constexpr std::array<std::string_view, 2> FORECAST_RESPONSE_MEMBERS{"list", "city"};

constexpr RecordShape MAIN_SHAPE{"struct Main", MAIN_MEMBERS, 3};
constexpr RecordShape WIND_SHAPE{"struct Wind", WIND_MEMBERS};
constexpr RecordShape WEATHER_SHAPE{"struct Weather", WEATHER_MEMBERS};
constexpr RecordShape WEATHER_RESPONSE_SHAPE{"struct WeatherResponse", WEATHER_RESPONSE_MEMBERS};
constexpr RecordShape CITY_SHAPE{"struct City", CITY_MEMBERS};
constexpr RecordShape FORECAST_ENTRY_SHAPE{"struct ForecastEntry", FORECAST_ENTRY_MEMBERS};
constexpr RecordShape FORECAST_RESPONSE_SHAPE{"struct ForecastResponse", FORECAST_RESPONSE_MEMBERS};

constexpr std::size_t MOST_MEMBERS = 4;
// The value of each member in declaration order; null where the optional member is absent.
using MemberValues = std::array<const JsonValue*, MOST_MEMBERS>;

std::expected<MemberValues, std::string> record_members(const JsonValue& value, const Path& path,
                                                        const RecordShape& shape) {
  MemberValues found{};
  const std::size_t count = shape.members.size();
  if (value.kind == JsonValue::Kind::array) {
    if (value.items.size() != count) {
      return std::unexpected(fmt::format("longueur invalide {} : {}, attendu {} avec {} éléments", where(path),
                                         describe(value), shape.name, count));
    }
    for (std::size_t i = 0; i < count; ++i) found[i] = &value.items[i];
  } else if (value.kind == JsonValue::Kind::object) {
    for (std::size_t i = 0; i < value.keys.size(); ++i) {
      for (std::size_t member = 0; member < count; ++member) {
        if (value.keys[i] != shape.members[member]) continue;
        if (found[member] != nullptr) {
          return std::unexpected(
              fmt::format("champ `{}` en double dans {} {}", shape.members[member], shape.name, where(path)));
        }
        found[member] = &value.items[i];
        break;
      }
    }
    for (std::size_t member = 0; member < count; ++member) {
      if (found[member] == nullptr && static_cast<std::ptrdiff_t>(member) != shape.optional_member) {
        return std::unexpected(
            fmt::format("champ `{}` manquant dans {} {}", shape.members[member], shape.name, where(path)));
      }
    }
  } else {
    return wrong_type(value, path, shape.name);
  }
  if (shape.optional_member >= 0) {
    const JsonValue*& optional = found[static_cast<std::size_t>(shape.optional_member)];
    if (optional != nullptr && optional->kind == JsonValue::Kind::null) optional = nullptr;
  }
  return found;
}

std::expected<double, std::string> read_float(const JsonValue& value, const Path& path) {
  switch (value.kind) {
    case JsonValue::Kind::unsigned_integer:
      return static_cast<double>(value.unsigned_integer);
    case JsonValue::Kind::negative_integer:
      return value.negative_integer == 0 ? -0.0 : static_cast<double>(value.negative_integer);
    case JsonValue::Kind::floating:
      return value.floating;
    case JsonValue::Kind::overflowing:
      return out_of_range(value, path, "un nombre à virgule de 64 bits");
    default:
      return wrong_type(value, path, "un nombre");
  }
}

// Only a plain integer (no fraction, no exponent) that is not negative and fits.
std::expected<std::uint64_t, std::string> read_unsigned(const JsonValue& value, const Path& path, int bits) {
  const std::string expected = fmt::format("un entier non signé de {} bits", bits);
  const std::uint64_t largest = bits >= 64 ? UINT64_MAX : (std::uint64_t{1} << bits) - 1;
  if (value.kind == JsonValue::Kind::overflowing) return out_of_range(value, path, expected);
  if (value.kind != JsonValue::Kind::unsigned_integer) return wrong_type(value, path, expected);
  if (value.unsigned_integer > largest) return out_of_range(value, path, expected);
  return value.unsigned_integer;
}

std::expected<std::string, std::string> read_text(const JsonValue& value, const Path& path) {
  if (value.kind != JsonValue::Kind::string) return wrong_type(value, path, "un texte");
  return value.text;
}

template <typename Record, typename ReadRecord>
std::expected<std::vector<Record>, std::string> read_list(const JsonValue& value, const Path& path,
                                                         ReadRecord read_record) {
  if (value.kind != JsonValue::Kind::array) return wrong_type(value, path, "une liste");
  std::vector<Record> records;
  records.reserve(value.items.size());
  for (std::size_t i = 0; i < value.items.size(); ++i) {
    TRY_LET(record, read_record(value.items[i], path.index_path(i)));
    records.push_back(std::move(record));
  }
  return records;
}

std::expected<Main, std::string> read_main(const JsonValue& value, const Path& path) {
  TRY_LET(members, record_members(value, path, MAIN_SHAPE));
  Main main;
  TRY_ASSIGN(main.temp, read_float(*members[0], path.member_path("temp")));
  TRY_ASSIGN(main.humidity, read_unsigned(*members[1], path.member_path("humidity"), 64));
  TRY_ASSIGN(main.pressure, read_unsigned(*members[2], path.member_path("pressure"), 64));
  if (members[3] != nullptr) TRY_ASSIGN(main.feels_like, read_float(*members[3], path.member_path("feels_like")));
  return main;
}

std::expected<Wind, std::string> read_wind(const JsonValue& value, const Path& path) {
  TRY_LET(members, record_members(value, path, WIND_SHAPE));
  Wind wind;
  TRY_ASSIGN(wind.speed, read_float(*members[0], path.member_path("speed")));
  TRY_LET(deg, read_unsigned(*members[1], path.member_path("deg"), 16));
  wind.deg = static_cast<std::uint16_t>(deg);  // the reader checked that it fits
  return wind;
}

std::expected<Weather, std::string> read_weather(const JsonValue& value, const Path& path) {
  TRY_LET(members, record_members(value, path, WEATHER_SHAPE));
  Weather weather;
  TRY_ASSIGN(weather.description, read_text(*members[0], path.member_path("description")));
  return weather;
}

std::expected<WeatherResponse, std::string> read_weather_response(const JsonValue& value, const Path& path) {
  TRY_LET(members, record_members(value, path, WEATHER_RESPONSE_SHAPE));
  WeatherResponse response;
  TRY_ASSIGN(response.main, read_main(*members[0], path.member_path("main")));
  TRY_ASSIGN(response.weather, read_list<Weather>(*members[1], path.member_path("weather"), read_weather));
  TRY_ASSIGN(response.name, read_text(*members[2], path.member_path("name")));
  TRY_ASSIGN(response.wind, read_wind(*members[3], path.member_path("wind")));
  return response;
}

std::expected<City, std::string> read_city(const JsonValue& value, const Path& path) {
  TRY_LET(members, record_members(value, path, CITY_SHAPE));
  City city;
  TRY_ASSIGN(city.name, read_text(*members[0], path.member_path("name")));
  return city;
}

std::expected<ForecastEntry, std::string> read_forecast_entry(const JsonValue& value, const Path& path) {
  TRY_LET(members, record_members(value, path, FORECAST_ENTRY_SHAPE));
  ForecastEntry entry;
  TRY_ASSIGN(entry.dt_txt, read_text(*members[0], path.member_path("dt_txt")));
  TRY_ASSIGN(entry.main, read_main(*members[1], path.member_path("main")));
  TRY_ASSIGN(entry.weather, read_list<Weather>(*members[2], path.member_path("weather"), read_weather));
  TRY_ASSIGN(entry.wind, read_wind(*members[3], path.member_path("wind")));
  return entry;
}

std::expected<ForecastResponse, std::string> read_forecast_response(const JsonValue& value, const Path& path) {
  TRY_LET(members, record_members(value, path, FORECAST_RESPONSE_SHAPE));
  ForecastResponse response;
  TRY_ASSIGN(response.list,
            read_list<ForecastEntry>(*members[0], path.member_path("list"), read_forecast_entry));
  TRY_ASSIGN(response.city, read_city(*members[1], path.member_path("city")));
  return response;
}

// The characters of `text` from the code point `first` on, `count` of them, when it has that many.
std::optional<std::string_view> code_points(std::string_view text, std::size_t first, std::size_t count) {
  std::size_t pos = 0;
  std::size_t begin = 0;
  for (std::size_t taken = 0; taken < first + count; ++taken) {
    if (taken == first) begin = pos;
    if (pos >= text.size()) return std::nullopt;
    next_code_point(text, pos);
  }
  return text.substr(begin, pos - begin);
}

}  // namespace

std::expected<WeatherResponse, std::string> decode_weather_response(std::string_view body) {
  TRY_LET(document, read_document(body));
  return read_weather_response(document, Path{});
}

std::expected<ForecastResponse, std::string> decode_forecast_response(std::string_view body) {
  TRY_LET(document, read_document(body));
  return read_forecast_response(document, Path{});
}

std::optional<std::string_view> forecast_date(const ForecastEntry& entry) { return code_points(entry.dt_txt, 0, 10); }

std::optional<std::string_view> forecast_time(const ForecastEntry& entry) { return code_points(entry.dt_txt, 11, 5); }

DayRanges day_temperature_ranges(const ForecastResponse& forecast) {
  DayRanges ranges;
  for (const ForecastEntry& entry : forecast.list) {
    const auto date = forecast_date(entry);
    if (!date) continue;
    const double temperature = entry.main.temp;
    const auto found = ranges.find(*date);
    if (found == ranges.end()) {
      ranges.emplace(std::string(*date), TemperatureRange{temperature, temperature});
      continue;
    }
    if (found->second.lowest > temperature) found->second.lowest = temperature;
    if (temperature > found->second.highest) found->second.highest = temperature;
  }
  return ranges;
}

ForecastResponse showable_forecast(ForecastResponse forecast, NeedsTime needs_time) {
  std::erase_if(forecast.list, [needs_time](const ForecastEntry& entry) {
    return entry.weather.empty() || !forecast_date(entry) || (needs_time == NeedsTime::yes && !forecast_time(entry));
  });
  return forecast;
}

}  // namespace orvane
