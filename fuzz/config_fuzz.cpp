// The configuration reader on arbitrary bytes as the file's contents.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "config/config.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view contents(reinterpret_cast<const char*>(data), size);
  const auto map = orvane::parse_config(contents);
  if (map) {
    for (const std::string_view key : {"apikey", "votre_nom", "nom_de_l_assistant", "ville_par_defaut",
                                       "serveur_meteo", "afficher_le_logo"})
      (void)orvane::config_value(*map, key);
  } else {
    (void)map.error().to_text();
  }
  return 0;
}
