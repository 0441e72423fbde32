#include "config/config.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <ostream>

#include "support/temp_dir.hpp"

namespace orvane {
namespace {

using testing::TempDir;

TEST(ConfigFile, LocatedInTheHomeFolder) {
  EXPECT_EQ(*locate_config(std::filesystem::path("/home/u")), std::filesystem::path("/home/u/assistantorvaneconf.tkt"));
  const auto missing = locate_config(std::nullopt);
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().to_text(), "Impossible de trouver le fichier configuration");
}

TEST(ConfigFile, FirstStartWritesTheDefaultsForTheOwnerOnly) {
  TempDir home;
  const auto path = home / "assistantorvaneconf.tkt";
  ASSERT_EQ(ensure_config_file(path), true);
  EXPECT_EQ(testing::read_file(path),
            "Bienvenue sur le fichier de configuration de l'assistant Orvane\n\n"
            "afficher_le_logo = oui\nafficher_simulation_chargement = oui\naide_vocale = non\n"
            "nom_de_l_assistant = Didoze\nvotre_nom = utilisateur\n"
            "afficher_la_meteo_au_demarrage = non\nville_par_defaut = Paris\napikey =000000000000000\n");
#ifndef _WIN32
  // On Windows the file takes the access list of the profile folder it sits in.
  struct stat info {};
  ASSERT_EQ(::stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600);
#endif

  // A second start leaves the user's edits alone.
  testing::write_file(path, "votre_nom = zoé\n");
  EXPECT_EQ(ensure_config_file(path), false);
  EXPECT_EQ(testing::read_file(path), "votre_nom = zoé\n");
}

TEST(ConfigFile, DefaultsReadBackAsDocumented) {
  const auto map = parse_config(DEFAULT_CONFIG_CONTENTS);
  ASSERT_TRUE(map);
  EXPECT_EQ(map->size(), 8U);
  EXPECT_EQ(config_value(*map, "nom_de_l_assistant"), "didoze");
  EXPECT_EQ(config_written_value(*map, "nom_de_l_assistant"), "Didoze");
  EXPECT_EQ(config_value(*map, "ville_par_defaut"), "paris");
  EXPECT_EQ(config_value(*map, "apikey"), "000000000000000");
}

struct ParseCase {
  const char* name;
  std::string contents;
  std::string key;
  std::optional<std::string> value;
};

// Rows print as their names when a test fails, not as bytes.
void PrintTo(const ParseCase& row, std::ostream* out) { *out << row.name; }

class ConfigParsing : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ConfigParsing, ReadsLinesByTheRules) {
  const auto map = parse_config(GetParam().contents);
  ASSERT_TRUE(map);
  EXPECT_EQ(config_value(*map, GetParam().key), GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, ConfigParsing,
    ::testing::Values(
        ParseCase{"SpacesInKeysAndCase", "Nom De L Assistant = Zoé\n", "nom_de_l_assistant", "zoé"},
        ParseCase{"NoSpacesCapitals", "aide_vocale=OUI", "aide_vocale", "oui"},
        ParseCase{"FirstEqualsSplits", "apikey = abc=def\n", "apikey", "abc=def"},
        ParseCase{"LineWithoutEqualsIgnored", "aide vocale\n", "aide_vocale", std::nullopt},
        ParseCase{"BienvenueSkippedEvenWithEquals", "Bienvenue x = y\n", "bienvenue_x", std::nullopt},
        ParseCase{"BienvenueIsCaseSensitive", "bienvenue = y\n", "bienvenue", "y"},
        ParseCase{"LaterKeyWins", "votre_nom = a\nvotre_nom = b\n", "votre_nom", "b"},
        ParseCase{"EmptyValue", "votre_nom =\n", "votre_nom", ""},
        ParseCase{"CrLfLikeLf", "votre_nom = a\r\nville_par_defaut = Pau\r\n", "ville_par_defaut", "pau"},
        ParseCase{"LastLineWithoutLineFeed", "a = 1\nb = 2", "b", "2"},
        ParseCase{"UnicodeWhiteSpaceTrimmed", "\u00A0\u2003votre_nom = Zoé\u3000\n", "votre_nom", "zoé"},
        ParseCase{"HashIsNoComment", "#x = y\n", "#x", "y"},
        ParseCase{"ByteOrderMarkStaysOnTheKey", "\xEF\xBB\xBFvotre_nom = a\n", "votre_nom", std::nullopt},
        ParseCase{"FullLowerCasing", "ville_par_defaut = ÉVRY\n", "ville_par_defaut", "évry"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ConfigParsing, InvalidUtf8StopsWithTheLineError) {
  const auto map = parse_config("votre_nom = Zo\xE9\n");
  ASSERT_FALSE(map);
  EXPECT_EQ(map.error().message, "Erreur lecture ligne");
}

TEST(ConfigFile, UnreadableFileReportsTheSystemReason) {
  TempDir home;
  const auto folder = home / "assistantorvaneconf.tkt";
  std::filesystem::create_directory(folder);
  const auto read = read_config(folder);
  ASSERT_FALSE(read);
  EXPECT_EQ(read.error().to_text(), "Impossible d’ouvrir le fichier de config: Est un dossier (os error 21)");

  const auto missing = read_config(home / "absent");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().to_text(), "Impossible d’ouvrir le fichier de config: Aucun fichier ou dossier de ce nom (os error 2)");
}

TEST(ConfigFile, UncreatableFileReportsTheStep) {
  TempDir home;
  testing::write_file(home / "plain", "x");
  const auto created = ensure_config_file(home / "plain" / "assistantorvaneconf.tkt");
  ASSERT_FALSE(created);
  EXPECT_EQ(created.error().message, "Erreur lors de la création du dossier");
}

}  // namespace
}  // namespace orvane
