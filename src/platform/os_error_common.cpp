// French words for the C library's common error codes, which every system shares by name.
#include "platform/os_error.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <system_error>

namespace orvane {
namespace {

struct ErrnoWords {
  std::errc code;
  std::string_view words;
};

// The codes a user meets: files, folders, permissions, space, and the network.
constexpr std::array ERRNO_WORDS{
    ErrnoWords{std::errc::operation_not_permitted, "Opération non permise"},
    ErrnoWords{std::errc::no_such_file_or_directory, "Aucun fichier ou dossier de ce nom"},
    ErrnoWords{std::errc::interrupted, "Appel système interrompu"},
    ErrnoWords{std::errc::io_error, "Erreur d’entrée-sortie"},
    ErrnoWords{std::errc::no_such_device_or_address, "Aucun périphérique ou adresse de ce nom"},
    ErrnoWords{std::errc::argument_list_too_long, "Liste d’arguments trop longue"},
    ErrnoWords{std::errc::executable_format_error, "Format de programme non reconnu"},
    ErrnoWords{std::errc::bad_file_descriptor, "Descripteur de fichier invalide"},
    ErrnoWords{std::errc::resource_unavailable_try_again, "Ressource momentanément indisponible"},
    ErrnoWords{std::errc::not_enough_memory, "Mémoire insuffisante"},
    ErrnoWords{std::errc::permission_denied, "Permission refusée"},
    ErrnoWords{std::errc::device_or_resource_busy, "Périphérique ou ressource occupé"},
    ErrnoWords{std::errc::file_exists, "Le fichier existe déjà"},
    ErrnoWords{std::errc::cross_device_link, "Lien entre deux systèmes de fichiers impossible"},
    ErrnoWords{std::errc::no_such_device, "Aucun périphérique de ce type"},
    ErrnoWords{std::errc::not_a_directory, "N’est pas un dossier"},
    ErrnoWords{std::errc::is_a_directory, "Est un dossier"},
    ErrnoWords{std::errc::invalid_argument, "Argument invalide"},
    ErrnoWords{std::errc::too_many_files_open_in_system, "Trop de fichiers ouverts sur le système"},
    ErrnoWords{std::errc::too_many_files_open, "Trop de fichiers ouverts"},
    ErrnoWords{std::errc::text_file_busy, "Fichier exécutable occupé"},
    ErrnoWords{std::errc::file_too_large, "Fichier trop volumineux"},
    ErrnoWords{std::errc::no_space_on_device, "Plus de place sur le périphérique"},
    ErrnoWords{std::errc::read_only_file_system, "Système de fichiers en lecture seule"},
    ErrnoWords{std::errc::too_many_links, "Trop de liens"},
    ErrnoWords{std::errc::broken_pipe, "Tube rompu"},
    ErrnoWords{std::errc::filename_too_long, "Nom de fichier trop long"},
    ErrnoWords{std::errc::function_not_supported, "Fonction non prise en charge"},
    ErrnoWords{std::errc::directory_not_empty, "Le dossier n’est pas vide"},
    ErrnoWords{std::errc::too_many_symbolic_link_levels, "Trop de niveaux de liens symboliques"},
    ErrnoWords{std::errc::address_in_use, "Adresse déjà utilisée"},
    ErrnoWords{std::errc::network_down, "Le réseau ne fonctionne pas"},
    ErrnoWords{std::errc::network_unreachable, "Le réseau n’est pas accessible"},
    ErrnoWords{std::errc::connection_aborted, "Connexion abandonnée"},
    ErrnoWords{std::errc::connection_reset, "Connexion réinitialisée par le correspondant"},
    ErrnoWords{std::errc::not_connected, "Pas de connexion établie"},
    ErrnoWords{std::errc::timed_out, "Délai de connexion dépassé"},
    ErrnoWords{std::errc::connection_refused, "Connexion refusée"},
    ErrnoWords{std::errc::host_unreachable, "Aucune route vers l’hôte"},
    ErrnoWords{std::errc::operation_not_supported, "Opération non prise en charge"},
};

}  // namespace

std::optional<std::string_view> french_errno_text(int code) {
  const auto found = std::ranges::find_if(ERRNO_WORDS, [code](const ErrnoWords& row) {
    return static_cast<int>(row.code) == code;
  });
  if (found == ERRNO_WORDS.end()) return std::nullopt;
  return found->words;
}

std::string errno_text(int code) {
  // A call that failed without leaving a code must not be described as a success.
  if (code == 0) code = EIO;
  const auto words = french_errno_text(code);
  return fmt::format("{} (os error {})", words ? std::string(*words) : std::generic_category().message(code), code);
}

}  // namespace orvane
