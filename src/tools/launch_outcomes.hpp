// The launcher's lines: one function per outcome, so that every way words it alike, and the
// start of a program once our own lines are out.
#pragma once

#include <expected>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/process.hpp"
#include "session/services.hpp"

namespace orvane {

// "Tentative de lancement de l'application à : " and the path in quoted form.
void report_attempt(std::ostream& out, std::string_view path);
// "L'application '…' a été lancée avec succès." for what the user named, or the plain path
// form of the file found for it.
void report_launched(std::ostream& out, std::string_view shown);
// "Erreur lors du lancement de l'application '…': " and the error: the system's text, or the
// exit code of a program that failed at once.
void report_launch_failure(std::ostream& out, std::string_view shown, std::string_view error);
// "Aucune application trouvée pour '…'" with the name as the user gave it.
void report_not_found(std::ostream& out, std::string_view name);

// Anything the started program writes would otherwise come out before our own lines.
[[nodiscard]] std::expected<StartedProcess, std::string> start_after_flush(Services& services,
                                                                           const std::string& program,
                                                                           const std::vector<std::string>& arguments,
                                                                           ProcessOptions options = {});

}  // namespace orvane
