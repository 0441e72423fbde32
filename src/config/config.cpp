// The configuration file: located in the home folder, written once with defaults, read twice.
#include "config/config.hpp"

#include <cerrno>
#include <fmt/format.h>
#include <system_error>

#include "platform/files.hpp"
#include "platform/folders.hpp"
#include "platform/os_error.hpp"
#include "unicode/text.hpp"

namespace orvane {
namespace {

std::string system_description(int code) { return errno_text(code); }

ConfigError failure(std::string_view message, std::string description = {}) {
  return ConfigError{std::string(message), std::move(description)};
}

}  // namespace

const std::string_view DEFAULT_CONFIG_CONTENTS =
    "Bienvenue sur le fichier de configuration de l'assistant Orvane\n"
    "\n"
    "afficher_le_logo = oui\n"
    "afficher_simulation_chargement = oui\n"
    "aide_vocale = non\n"
    "nom_de_l_assistant = Didoze\n"
    "votre_nom = utilisateur\n"
    "afficher_la_meteo_au_demarrage = non\n"
    "ville_par_defaut = Paris\n"
    "apikey =000000000000000\n";

std::string ConfigError::to_text() const {
  return system_description.empty() ? message : message + ": " + system_description;
}

std::expected<std::filesystem::path, ConfigError> locate_config(
    const std::optional<std::filesystem::path>& home_folder) {
  if (!home_folder) return std::unexpected(failure("Impossible de trouver le fichier configuration"));
  return *home_folder / CONFIG_FILE_NAME;
}

std::expected<bool, ConfigError> ensure_config_file(const std::filesystem::path& config_path) {
  std::error_code error;
  const auto status = std::filesystem::symlink_status(config_path, error);
  // Anything already there, or a path we cannot even look at, is left for the reading to judge.
  const bool absent = error == std::errc::no_such_file_or_directory || error == std::errc::not_a_directory;
  if (std::filesystem::exists(status) || (error && !absent)) return false;

  if (config_path.has_parent_path()) {
    std::filesystem::create_directories(config_path.parent_path(), error);
    if (error)
      return std::unexpected(failure("Erreur lors de la création du dossier", system_description(error.value())));
  }
  // Written under a hidden name and renamed into place once complete and on disk: a write that
  // fails (full disk, quota) leaves no file behind, so the next start writes the defaults again.
  // A start killed while writing left its hidden piece here; it would stay unseen for good.
  remove_abandoned_pieces(config_path);
  // The file holds the weather key: only its owner may read it.
  auto file = create_pending_file(config_path, FileAccess::owner_only);
  if (!file) return std::unexpected(failure("Erreur lors de la création du fichier", file.error()));
  if (auto written = append_to_file(*file, DEFAULT_CONFIG_CONTENTS); !written)
    return std::unexpected(failure("Erreur lors de l’écriture des valeurs par défaut", written.error()));
  if (auto committed = commit_pending_file(*file); !committed)
    return std::unexpected(failure("Erreur lors de l’écriture des valeurs par défaut", committed.error()));
  return true;
}

std::expected<ConfigMap, ConfigError> parse_config(std::string_view contents) {
  ConfigMap map;
  std::size_t line_number = 0;
  std::size_t pos = 0;
  while (pos < contents.size()) {
    ++line_number;
    std::size_t end = contents.find('\n', pos);
    std::string_view raw = contents.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
    pos = end == std::string_view::npos ? contents.size() : end + 1;
    if (raw.ends_with('\r')) raw.remove_suffix(1);
    if (!is_valid_utf8(raw))
      return std::unexpected(failure("Erreur lecture ligne", fmt::format("texte UTF-8 invalide à la ligne {}", line_number)));

    const std::string line = trim_white_space(raw);
    if (line.empty() || line.starts_with("Bienvenue")) continue;
    const std::size_t equals = line.find('=');
    if (equals == std::string::npos) continue;
    std::string key = replace_all(to_lower(trim_white_space(std::string_view(line).substr(0, equals))), " ", "_");
    std::string written = trim_white_space(std::string_view(line).substr(equals + 1));
    std::string value = to_lower(written);
    map.insert_or_assign(std::move(key), ConfigValue{.value = std::move(value), .written = std::move(written)});
  }
  return map;
}

std::expected<ConfigMap, ConfigError> read_config(const std::filesystem::path& config_path) {
  // Read without waiting: a FIFO in the file's place would otherwise hold the start for ever.
  auto contents = read_regular_file(config_path);
  if (!contents) {
    const bool opened = contents.error().kind == FileReadFailureKind::cannot_read;
    return std::unexpected(failure(opened ? "Erreur lecture ligne" : "Impossible d’ouvrir le fichier de config",
                                   contents.error().text));
  }
  return parse_config(*contents);
}

std::optional<std::string> config_value(const ConfigMap& map, std::string_view key) {
  const auto found = map.find(std::string(key));
  if (found == map.end()) return std::nullopt;
  return found->second.value;
}

std::optional<std::string> config_written_value(const ConfigMap& map, std::string_view key) {
  const auto found = map.find(std::string(key));
  if (found == map.end()) return std::nullopt;
  return found->second.written;
}

}  // namespace orvane
