// The launcher's outcome lines, each written in one place.
#include "tools/launch_outcomes.hpp"

#include "tools/launcher.hpp"
#include "unicode/printable_text.hpp"

namespace orvane {

void report_attempt(std::ostream& out, std::string_view path) {
  out << "Tentative de lancement de l'application à : " << quoted_path_form(path) << '\n';
}

void report_launched(std::ostream& out, std::string_view shown) {
  out << "L'application '" << shown << "' a été lancée avec succès.\n";
}

void report_launch_failure(std::ostream& out, std::string_view shown, std::string_view error) {
  out << "Erreur lors du lancement de l'application '" << shown << "': " << error << '\n';
}

void report_not_found(std::ostream& out, std::string_view name) {
  // The name is the user's own typing: a pasted terminal sequence must not act.
  out << "Aucune application trouvée pour '" << printable_text(name) << "'\n";
}

std::expected<StartedProcess, std::string> start_after_flush(Services& services, const std::string& program,
                                                             const std::vector<std::string>& arguments,
                                                             ProcessOptions options) {
  services.out.flush();
  return services.start_process(program, arguments, options);
}

}  // namespace orvane
