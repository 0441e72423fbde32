// Running the assistant as a user would: the parts every system shares.
#include "support/run_program.hpp"

namespace orvane::testing {

ProgramRun run_orvane(const ProgramSetup& setup) { return run_program({ORVANE_BINARY}, setup); }

std::string quiet_config(std::string_view extra_lines) {
  std::string config =
      "afficher_le_logo = non\n"
      "afficher_simulation_chargement = non\n"
      "nom_de_l_assistant = Vedidi\n"
      "votre_nom = Marie\n"
      "apikey = 0123456789abcdef0123456789abcdef\n"
      // Nothing listens on port 9 here: the version check fails at once, without leaving the machine.
      "serveur_mise_a_jour = http://127.0.0.1:9\n";
  config += extra_lines;
  return config;
}

}  // namespace orvane::testing
