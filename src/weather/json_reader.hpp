// A strict reader of the JSON that weather services answer with, and the pieces a service's
// decoder takes its records from. The document becomes a small tree that keeps every member in
// order, duplicates included, and number kinds exactly as written (65 is not 65.0); a decoder
// then reads its records from the tree member by member, and every failure says where in the
// document it lies and what was expected there.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/try.hpp"

namespace orvane {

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

// The body as one document. Anything but white space after it, and nesting deeper than 128
// levels, fail. A number too large for a double does not: it is kept as written, so that a
// member no record reads cannot sink the whole answer, and fails only where it is read.
[[nodiscard]] std::expected<JsonValue, std::string> read_json_document(std::string_view body);

// Where a value sits in the document; rendered only when something is wrong with it.
struct JsonPath {
  const JsonPath* parent = nullptr;  // none: the document's root
  std::string_view member{};
  std::size_t index = 0;
  bool is_index = false;

  JsonPath member_path(std::string_view name) const { return JsonPath{this, name, 0, false}; }
  JsonPath index_path(std::size_t position) const { return JsonPath{this, {}, position, true}; }
};

// "type invalide à `main.temp` : texte \"12\", attendu un nombre" and its like: the place, the
// value found, briefly, and what was expected (`expected`, in words or a record's name).
[[nodiscard]] std::unexpected<std::string> wrong_type(const JsonValue& value, const JsonPath& path,
                                                      std::string_view expected);
[[nodiscard]] std::unexpected<std::string> out_of_range(const JsonValue& value, const JsonPath& path,
                                                        std::string_view expected);

// --- records -------------------------------------------------------------------------------------

enum class Presence : std::uint8_t {
  required,
  optional,  // may be missing or null
};

struct RecordMember {
  std::string_view name{};
  Presence presence = Presence::required;
};

// A record as a decoder declares it: its name in the failure texts, and its members in
// declaration order.
template <std::size_t count>
struct RecordShape {
  std::string_view name{};
  std::array<RecordMember, count> members{};
};

// The value of each member of `shape`, in declaration order; null where an optional member is
// missing or null. The record is a JSON object whose members we do not know are skipped and
// whose known ones come once each, or an array of exactly its members' values in order.
[[nodiscard]] std::expected<void, std::string> find_record_members(const JsonValue& value, const JsonPath& path,
                                                                   std::string_view record,
                                                                   std::span<const RecordMember> members,
                                                                   std::span<const JsonValue*> found);

template <std::size_t count>
[[nodiscard]] std::expected<std::array<const JsonValue*, count>, std::string> record_members(
    const JsonValue& value, const JsonPath& path, const RecordShape<count>& shape) {
  std::array<const JsonValue*, count> found{};
  TRY(find_record_members(value, path, shape.name, shape.members, found));
  return found;
}

// --- values ------------------------------------------------------------------------------------

// Any number, whole ones included, as a 64-bit float.
[[nodiscard]] std::expected<double, std::string> read_float(const JsonValue& value, const JsonPath& path);
// Only a plain integer (no fraction, no exponent) that is not negative and fits in `bits`.
[[nodiscard]] std::expected<std::uint64_t, std::string> read_unsigned(const JsonValue& value, const JsonPath& path,
                                                                      int bits);
[[nodiscard]] std::expected<std::string, std::string> read_text(const JsonValue& value, const JsonPath& path);

// An array, each element read by `read_record(element, its path)`.
template <typename Record, typename ReadRecord>
[[nodiscard]] std::expected<std::vector<Record>, std::string> read_list(const JsonValue& value, const JsonPath& path,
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

}  // namespace orvane
