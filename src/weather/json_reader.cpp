// Reading a JSON document into the tree of json_reader.hpp, and taking values from it with
// failure texts that say where and what.
#include "weather/json_reader.hpp"

#include <algorithm>
#include <charconv>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "base/ascii.hpp"

namespace orvane {
namespace {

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


// Exactly the JSON number grammar: -? (0 | [1-9][0-9]*) (.[0-9]+)? ([eE][+-]?[0-9]+)?
bool is_json_number(std::string_view token) {
  std::size_t pos = 0;
  auto digits = [&token, &pos] {
    const std::size_t start = pos;
    while (pos < token.size() && is_ascii_digit(token[pos])) ++pos;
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

bool is_number_character(char c) { return is_ascii_digit(c) || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E'; }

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
    if (c != '-' && !is_ascii_digit(c)) {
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

}  // namespace

std::expected<JsonValue, std::string> read_json_document(std::string_view body) {
  const PatchedDocument patched = patch_overflowing_numbers(body);
  if (!patched.numbers.empty()) body = patched.text;
  TreeBuilder builder(patched.numbers);
  // Strict: anything but white space after the document is an error.
  if (!Json::sax_parse(body, &builder, nlohmann::detail::input_format_t::json, true)) {
    return std::unexpected(builder.error.empty() ? std::string("document JSON invalide") : std::move(builder.error));
  }
  return std::move(builder.root);
}

namespace {

// --- failure texts ----------------------------------------------------------------------------

std::string render(const JsonPath& path) {
  if (path.parent == nullptr) return {};
  std::string parent = render(*path.parent);
  if (path.is_index) return fmt::format("{}[{}]", parent, path.index);
  return parent.empty() ? std::string(path.member) : fmt::format("{}.{}", parent, path.member);
}

std::string where(const JsonPath& path) {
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

}  // namespace

std::unexpected<std::string> wrong_type(const JsonValue& value, const JsonPath& path, std::string_view expected) {
  return std::unexpected(fmt::format("type invalide {} : {}, attendu {}", where(path), describe(value), expected));
}

std::unexpected<std::string> out_of_range(const JsonValue& value, const JsonPath& path, std::string_view expected) {
  return std::unexpected(fmt::format("valeur hors limites {} : {}, attendu {}", where(path), describe(value), expected));
}

std::expected<void, std::string> find_record_members(const JsonValue& value, const JsonPath& path,
                                                    std::string_view record, std::span<const RecordMember> members,
                                                    std::span<const JsonValue*> found) {
  std::ranges::fill(found, nullptr);
  const std::size_t count = members.size();
  if (value.kind == JsonValue::Kind::array) {
    if (value.items.size() != count) {
      return std::unexpected(fmt::format("longueur invalide {} : {}, attendu {} avec {} éléments", where(path),
                                         describe(value), record, count));
    }
    for (std::size_t i = 0; i < count; ++i) found[i] = &value.items[i];
  } else if (value.kind == JsonValue::Kind::object) {
    for (std::size_t i = 0; i < value.keys.size(); ++i) {
      for (std::size_t member = 0; member < count; ++member) {
        if (value.keys[i] != members[member].name) continue;
        if (found[member] != nullptr) {
          return std::unexpected(
              fmt::format("champ `{}` en double dans {} {}", members[member].name, record, where(path)));
        }
        found[member] = &value.items[i];
        break;
      }
    }
    for (std::size_t member = 0; member < count; ++member) {
      if (found[member] == nullptr && members[member].presence == Presence::required) {
        return std::unexpected(
            fmt::format("champ `{}` manquant dans {} {}", members[member].name, record, where(path)));
      }
    }
  } else {
    return wrong_type(value, path, record);
  }
  for (std::size_t member = 0; member < count; ++member) {
    const JsonValue*& given = found[member];
    if (members[member].presence == Presence::optional && given != nullptr && given->kind == JsonValue::Kind::null)
      given = nullptr;
  }
  return {};
}

std::expected<double, std::string> read_float(const JsonValue& value, const JsonPath& path) {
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

std::expected<std::uint64_t, std::string> read_unsigned(const JsonValue& value, const JsonPath& path, int bits) {
  const std::string expected = fmt::format("un entier non signé de {} bits", bits);
  const std::uint64_t largest = bits >= 64 ? UINT64_MAX : (std::uint64_t{1} << bits) - 1;
  if (value.kind == JsonValue::Kind::overflowing) return out_of_range(value, path, expected);
  if (value.kind != JsonValue::Kind::unsigned_integer) return wrong_type(value, path, expected);
  if (value.unsigned_integer > largest) return out_of_range(value, path, expected);
  return value.unsigned_integer;
}

std::expected<std::string, std::string> read_text(const JsonValue& value, const JsonPath& path) {
  if (value.kind != JsonValue::Kind::string) return wrong_type(value, path, "un texte");
  return value.text;
}

}  // namespace orvane
