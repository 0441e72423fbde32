// Natural French lines through the whole command loop, with the forgiving mode off (the fixed
// phrases, as they have always answered) and on: the feature each line reaches and the city the
// weather service is asked for, seen from what the loopback service receives and what is printed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <ostream>

#include "app/command_loop.hpp"
#include "support/fake_services.hpp"
#include "support/loopback_server.hpp"
#include "support/temp_dir.hpp"
#include "support/weather_server.hpp"

namespace orvane {
namespace {

using testing::FakeWorld;
using testing::WeatherServer;

enum class Feature {
  prompt_again,
  quit,
  about,
  launcher_mode,
  update,
  forecast,
  detailed_forecast,
  current_weather,
  missing_city,
  time,
  launch,
  joke,
  clean_joke,
  help,
  calculator,
  search,
  date,
  timer,
  never_mind,
  unknown,
};

std::string_view feature_name(Feature feature) {
  constexpr std::array<std::string_view, 20> NAMES{
      "invite à nouveau", "quitter",       "à propos", "mode launcher", "mise à jour", "prévisions",
      "prévisions détaillées", "météo actuelle", "ville introuvable", "heure", "lancement", "blague",
      "blague tout public", "aide",             "calculatrice",  "recherche", "date", "minuteur", "laisser tomber", "inconnu"};
  return NAMES[static_cast<std::size_t>(feature)];
}

// The feature reached and, for weather, the city asked of the service (for a launch, the name;
// for a calculation, its result, empty for an error).
struct Outcome {
  Feature feature = Feature::unknown;
  std::string city{};
  bool operator==(const Outcome&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Outcome& outcome) {
  out << feature_name(outcome.feature);
  if (!outcome.city.empty()) out << " « " << outcome.city << " »";
  return out;
}

Outcome current(std::string city) { return {Feature::current_weather, std::move(city)}; }
Outcome forecast(std::string city) { return {Feature::forecast, std::move(city)}; }
Outcome detailed(std::string city) { return {Feature::detailed_forecast, std::move(city)}; }
Outcome launch(std::string name) { return {Feature::launch, std::move(name)}; }
Outcome result(std::string value) { return {Feature::calculator, std::move(value)}; }
const Outcome SEARCH{Feature::search};
const Outcome CALCULATOR{Feature::calculator};  // with an error
const Outcome HELP{Feature::help};
const Outcome TIME{Feature::time};
const Outcome MISSING_CITY{Feature::missing_city};
const Outcome DATE{Feature::date};
const Outcome TIMER{Feature::timer};
const Outcome NEVER_MIND{Feature::never_mind};

struct Row {
  std::string_view line;
  Outcome forgiving;  // the right answer, which the forgiving mode gives
  Outcome fixed;      // what the fixed phrases give, as with the mode off
};

// The default city of the test session is "Paris".
const std::vector<Row> ROWS{
    {"meteo lyon", current("lyon"), SEARCH},
    {"METEO PARIS", current("paris"), SEARCH},
    {"meteo", current("Paris"), SEARCH},
    {"météo", current("Paris"), current("météo")},
    {"Météo Paris", current("paris"), current("paris")},
    {"météo à Lyon ?", current("lyon"), current("lyon ?")},
    {"peux-tu me donner la météo de Lyon ?", current("lyon"), current("peux-tu me donner la lyon ?")},
    {"quelle est la météo à Pau", current("pau"), current("pau")},
    {"donne-moi la météo de Bordeaux", current("bordeaux"), current("donne-moi la bordeaux")},
    {"donne moi la météo de la rochelle", current("la rochelle"), current("la rochelle")},
    {"la météo de Paris ?", current("paris"), current("la paris ?")},
    {"Météo à Brest !", current("brest"), current("brest !")},
    {"la météo à Marseille stp", current("marseille"), current("la marseille stp")},
    {"météo de Lyon s'il te plaît", current("lyon"), current("lyon s'il te plaît")},
    {"météo de Lyon s’il vous plaît", current("lyon"), current("lyon s’il vous plaît")},
    {"météo Toulouse, merci", current("toulouse"), current("toulouse, merci")},
    {"météo à Rio de Janeiro", current("rio de janeiro"), current("rio de janeiro")},
    {"météo Aix en Provence", current("aix en provence"), current("aix en provence")},
    {"météo d'Ajaccio", current("ajaccio"), current("d'ajaccio")},
    {"météo Saint-Malo", current("saint-malo"), current("saint-malo")},
    {"météo à new york", current("new york"), current("new york")},
    {"meteo a new york", current("new york"), SEARCH},
    {"Météo  à   Paris", current("paris"), current("à   paris")},
    {"météo à Majorque", current("majorque"), {Feature::update}},
    {"quel temps fait-il à Lille", current("lille"), CALCULATOR},
    {"quel temps fait-il", current("Paris"), CALCULATOR},
    {"il fait quel temps à Nice ?", current("nice"), SEARCH},
    {"il fait quel temps", current("Paris"), SEARCH},
    {"quel temps à Lyon", current("lyon"), SEARCH},
    {"quelle est la météo actuelle à Dijon", current("dijon"), current("quelle est la actuelle à dijon")},
    {"prévisions météo new york", forecast("new york"), forecast("york")},
    {"prevision meteo bordeaux", forecast("bordeaux"), SEARCH},
    {"prévisions météo pour la rochelle", forecast("la rochelle"), forecast("rochelle")},
    {"prévisions météo la rochelle sur 5 jours", forecast("la rochelle"), forecast("rochelle")},
    {"prévisions météo à saint-étienne sur 5 jours", forecast("saint-étienne"), forecast("saint-étienne")},
    {"météo sur 5 jours Pau", forecast("pau"), forecast("pau")},
    {"météo sur 3 jours à Grenoble", forecast("grenoble"), forecast("grenoble")},
    {"prévisions météo", forecast("Paris"), MISSING_CITY},
    {"prévisions météo paris ?", forecast("paris"), MISSING_CITY},
    {"quel temps fera-t-il à Bayonne", forecast("bayonne"), forecast("bayonne")},
    {"quel temps fera-t-il à Nice demain", forecast("nice"), forecast("demain")},
    {"temps prévu à Lyon", forecast("lyon"), forecast("lyon")},
    {"météo demain à Lyon", forecast("lyon"), current("demain à lyon")},
    {"météo de Rennes pour demain", forecast("rennes"), current("rennes pour demain")},
    {"météo pour 2 jours à Lille", forecast("lille"), current("à lille")},
    {"météo pour les 5 prochains jours à Nantes", forecast("nantes"),
     current("pour les 5 prochains jours à nantes")},
    {"prévisions météo détaillées Pau", detailed("pau"), detailed("pau")},
    {"previsions detaillees pour Lyon", detailed("lyon"), SEARCH},
    {"prévisions heure par heure à Bordeaux", detailed("bordeaux"), TIME},
    {"météo heure par heure Lyon", detailed("lyon"), current("heure par heure lyon")},
    {"Quelle heure est-il ?", TIME, TIME},
    {"heure", TIME, TIME},
    {"lance steam", launch("steam"), launch("steam")},
    {"lance moi calculatrice", launch("calculatrice"), launch("calculatrice")},
    {"ouvre firefox", launch("firefox"), SEARCH},
    {"lancer steam", launch("steam"), SEARCH},
    {"démarre spotify", launch("spotify"), SEARCH},
    {"exécute blender", launch("blender"), SEARCH},
    {"peux-tu lancer firefox stp", launch("firefox"), CALCULATOR},
    {"aide", HELP, HELP},
    {"AIDE", HELP, HELP},
    {"?", HELP, HELP},
    {"aide moi", HELP, SEARCH},
    {"aide-moi", HELP, CALCULATOR},
    {"qui es-tu ?", {Feature::about}, CALCULATOR},
    {"qui est Orvane ?", {Feature::about}, {Feature::about}},
    {"c'est quoi Orvane ?", {Feature::about}, SEARCH},
    {"", {Feature::prompt_again}, SEARCH},
    {"2+2", result("4"), result("4")},
    {"10 / 4", result("2.5"), result("2.5")},
    {"c'est quoi le covid-19", SEARCH, CALCULATOR},
    {"quel jour sommes-nous ?", DATE, DATE},
    {"quelle est la date", DATE, DATE},
    {"tu peux me donner la date", DATE, SEARCH},
    {"minuteur 5 minutes", TIMER, TIMER},
    // Comes before the clock, which takes any line with "heure".
    {"minuteur 1 heure", TIMER, TIMER},
    {"timer 5 minutes", TIMER, SEARCH},
    {"laisse tomber", NEVER_MIND, NEVER_MIND},
    {"laisse tomber stp", NEVER_MIND, SEARCH},
    {"Quelle est la taille de ma bite", {Feature::joke}, SEARCH},
    {"quitter", {Feature::quit}, {Feature::quit}},
    {"launcher", {Feature::launcher_mode}, {Feature::launcher_mode}},
    {"mise à jour", {Feature::update}, {Feature::update}},
    // A launch is asked for by a line that starts with its verb.
    {"qui a lancé htop ?", SEARCH, SEARCH},
    {"comment lancer htop", SEARCH, SEARCH},
    {"je veux lancer une recherche sur les chats", SEARCH, SEARCH},
    {"démarre la voiture", SEARCH, SEARCH},
    {"ne lance pas firefox", SEARCH, launch("ne pas firefox")},
    {"qui lance steam ?", SEARCH, launch("qui steam ?")},
    {"tu peux lancer steam ?", launch("steam"), SEARCH},
    {"je voudrais ouvrir firefox", launch("firefox"), SEARCH},
    // Never a download from a refusal or a question.
    {"ne fais pas la mise à jour", SEARCH, {Feature::update}},
    {"pas de mise à jour merci", SEARCH, {Feature::update}},
    {"c'est quoi la maj", SEARCH, {Feature::update}},
    {"fais la mise à jour stp", {Feature::update}, {Feature::update}},
    // A polite request is no question, whatever its form.
    {"peux-tu faire la mise à jour ?", {Feature::update}, {Feature::update}},
    {"tu peux mettre à jour l'assistant", {Feature::update}, {Feature::update}},
    // Arithmetic in a sentence.
    {"calcule 7 * 6", result("42"), CALCULATOR},
    {"combien font 12 * 3", result("36"), CALCULATOR},
    {"combien fait 12 * 3 ?", result("36"), CALCULATOR},
    {"12 fois 3", result("36"), SEARCH},
    {"10 divisé par 4", result("2.5"), SEARCH},
    // Small talk.
    {"c'est qui orvane ?", {Feature::about}, SEARCH},
    {"au revoir", {Feature::quit}, SEARCH},
    {"à plus", {Feature::quit}, SEARCH},
    {"bye", {Feature::quit}, SEARCH},
    {"Au revoir !", {Feature::quit}, SEARCH},
    {"raconte-moi une blague", {Feature::clean_joke}, CALCULATOR},
    {"une blague stp", {Feature::clean_joke}, SEARCH},
    // Only the city is the city.
    {"météo à Lyon la semaine prochaine", forecast("lyon"), current("lyon la semaine prochaine")},
    {"météo à Lyon cet après-midi", current("lyon"), current("lyon cet après-midi")},
    {"météo à Lyon demain matin", forecast("lyon"), current("lyon demain matin")},
    {"météo à Lyon ce soir", current("lyon"), current("lyon ce soir")},
    {"météo à Lyon et à Paris", current("lyon"), current("lyon et à paris")},
    {"la météo est nulle aujourd'hui", current("Paris"), current("la est nulle aujourd'hui")},
    {"météo au Mans", current("le mans"), current("au mans")},
    {"météo du Havre", current("le havre"), current("du havre")},
    {"météo aux Sables-d'Olonne", current("les sables-d'olonne"), current("aux sables-d'olonne")},
    {"météo Lyon, France", current("lyon"), current("lyon, france")},
};

std::string percent_decoded(std::string_view text) {
  std::string decoded;
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (text[at] == '%' && at + 2 < text.size()) {
      decoded += static_cast<char>(std::strtol(std::string(text.substr(at + 1, 2)).c_str(), nullptr, 16));
      at += 2;
    } else {
      decoded += text[at];
    }
  }
  return decoded;
}

std::string requested_city(std::string_view target) {
  const std::size_t start = target.find("?q=") + 3;
  return percent_decoded(target.substr(start, target.find('&', start) - start));
}

// The name a launch was made for, from its message.
std::string launched_name(const std::string& printed) {
  for (const std::string_view opening : {"Aucune application trouvée pour '", "L'application '"}) {
    const std::size_t start = printed.find(opening);
    if (start == std::string::npos) continue;
    const std::size_t from = start + opening.size();
    return printed.substr(from, printed.find('\'', from) - from);
  }
  return {};
}

class ForgivingModeTable : public ::testing::Test {
 protected:
  testing::TempDir folder;  // the help page goes to the working folder
  std::filesystem::path previous = std::filesystem::current_path();
  WeatherServer server;

  ForgivingModeTable() {
    std::filesystem::current_path(folder.path());
    server.answer("/data/2.5/weather", {200, testing::weather_fixture("current_saint_etienne.json")});
    server.answer("/data/2.5/forecast", {200, testing::weather_fixture("forecast_pau.json")});
  }
  ~ForgivingModeTable() override { std::filesystem::current_path(previous); }

  // One line typed into a fresh session, then the end of input.
  Outcome outcome_of(std::string_view line, bool forgiving) {
    FakeWorld world;
    world.services.colour = false;
    world.input = {std::string(line)};
    Session session = world.make_session();
    session.settings.weather_server = server.base();
    session.settings.update_server = "http://127.0.0.1:" + std::to_string(testing::closed_port());
    session.settings.forgiving_mode = forgiving;
    const std::size_t asked_before = server.targets().size();
    const auto ended = testing::run_sync(run_command_loop(session));
    const std::string printed = world.out.str();

    const std::vector<std::string> targets = server.targets();
    if (targets.size() > asked_before) {
      const std::string& target = targets[asked_before];
      if (target.starts_with("/data/2.5/weather")) return current(requested_city(target));
      if (printed.find("Prévisions détaillées pour") != std::string::npos) return detailed(requested_city(target));
      return forecast(requested_city(target));
    }
    if (ended && *ended == Turn::quit) return {Feature::quit};
    const auto shows = [&printed](std::string_view text) { return printed.find(text) != std::string::npos; };
    if (shows("Ville introuvable dans la requête")) return MISSING_CITY;
    if (shows("=== Mode Launcher Orvane ===")) return {Feature::launcher_mode};
    if (shows("Téléchargement de la mise à jour")) return {Feature::update};
    if (shows("L'heure actuelle est")) return TIME;
    if (shows("Nous sommes le ")) return DATE;
    if (shows("C'est parti : minuteur")) return TIMER;
    if (shows("D'accord, on laisse tomber.")) return NEVER_MIND;
    if (!world.started.empty() || shows("Aucune application trouvée pour")) return launch(launched_name(printed));
    if (shows("Génération de la page d'aide")) return HELP;
    if (const std::size_t equals = printed.find(" = "); shows("Voici le résultat à votre calcul") && equals != std::string::npos)
      return result(printed.substr(equals + 3, printed.find('\n', equals) - equals - 3));
    if (shows("Il y a une erreur")) return CALCULATOR;
    if (shows("Désolé mais votre saisie est erronée")) return SEARCH;
    if (shows("✨ Vedidi ✨ Néant.")) return {Feature::joke};
    if (shows("✨ Vedidi ✨ J’ai voulu prendre une pause")) return {Feature::clean_joke};
    if (shows("Orvane est né d'une idée simple")) return {Feature::about};
    if (printed == "\n Marie: \n Marie: ") return {Feature::prompt_again};
    ADD_FAILURE() << "nothing recognisable for « " << line << " »:\n" << printed;
    return {};
  }
};

// "à Lyon et à Paris" asks for both: one report after the other, in the order asked.
TEST_F(ForgivingModeTable, EveryCityOfTheLineIsReportedInTurn) {
  for (const std::string_view line : {"météo à Lyon et au Mans", "prévisions météo à Lyon et au Mans sur 5 jours"}) {
    SCOPED_TRACE(line);
    FakeWorld world;
    world.services.colour = false;
    world.input = {std::string(line)};
    Session session = world.make_session();
    session.settings.weather_server = server.base();
    session.settings.forgiving_mode = true;
    const std::size_t asked_before = server.targets().size();
    ASSERT_TRUE(testing::run_sync(run_command_loop(session)));
    const std::vector<std::string> targets = server.targets();
    ASSERT_EQ(targets.size(), asked_before + 2) << world.out.str();
    EXPECT_EQ(requested_city(targets[asked_before]), "lyon");
    EXPECT_EQ(requested_city(targets[asked_before + 1]), "le mans");
  }
}

TEST_F(ForgivingModeTable, EachLineReachesItsFeatureAndCityInBothModes) {
  ASSERT_GE(ROWS.size(), 60U);
  std::size_t right_when_fixed = 0;
  std::size_t right_when_forgiving = 0;
  for (const Row& row : ROWS) {
    const Outcome fixed = outcome_of(row.line, false);
    EXPECT_EQ(fixed, row.fixed) << "mode off: « " << row.line << " »";
    const Outcome forgiving = outcome_of(row.line, true);
    EXPECT_EQ(forgiving, row.forgiving) << "mode on: « " << row.line << " »";
    right_when_fixed += fixed == row.forgiving ? 1 : 0;
    right_when_forgiving += forgiving == row.forgiving ? 1 : 0;
  }
  std::cout << "Lignes au bon endroit, mode souple désactivé : " << right_when_fixed << "/" << ROWS.size()
            << " ; activé : " << right_when_forgiving << "/" << ROWS.size() << '\n';
}

}  // namespace
}  // namespace orvane
