// The configuration file: where it lives, its default contents, and how it is read.
#pragma once

#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace orvane {

inline constexpr std::string_view CONFIG_FILE_NAME = "assistantorvaneconf.tkt";
extern const std::string_view DEFAULT_CONFIG_CONTENTS;

// A value trimmed and lower-cased, as every setting compares it, beside the same value trimmed
// only, for the names that are shown as the user wrote them.
struct ConfigValue {
  std::string value{};
  std::string written{};
};

using ConfigMap = std::unordered_map<std::string, ConfigValue>;

// The French message and, for a failure reported by the system, its description.
struct ConfigError {
  std::string message;
  std::string system_description;
  std::string to_text() const;  // "message: description"
};

[[nodiscard]] std::expected<std::filesystem::path, ConfigError> locate_config(
    const std::optional<std::filesystem::path>& home_folder);
// Writes the default file when nothing exists at the path; tells whether it did.
[[nodiscard]] std::expected<bool, ConfigError> ensure_config_file(const std::filesystem::path& config_path);
[[nodiscard]] std::expected<ConfigMap, ConfigError> read_config(const std::filesystem::path& config_path);
// Parses the file's contents by the same rules as `read_config`.
[[nodiscard]] std::expected<ConfigMap, ConfigError> parse_config(std::string_view contents);

std::optional<std::string> config_value(const ConfigMap& map, std::string_view key);
// The value as written in the file, only trimmed.
std::optional<std::string> config_written_value(const ConfigMap& map, std::string_view key);

}  // namespace orvane
