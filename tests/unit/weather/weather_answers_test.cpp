// Weather questions typed into the command loop and answered from loopback services: the
// sentence each question gets from fixed answers of both weather services.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include "app/command_loop.hpp"
#include "support/fake_services.hpp"
#include "support/weather_server.hpp"
#include "weather/question_answer.hpp"

namespace orvane {
namespace {

using testing::WeatherServer;

// The key the fixture configures. Request targets are expected to carry it, and ask checks that
// printed output never does.
constexpr std::string_view KEY = "c0ffee5ecre7c0ffee5ecre7c0ffee51";

// Lille now: cold, felt colder, light rain, a moderate south wind with gusts, mostly cloudy.
constexpr std::string_view OWM_CURRENT =
    R"({"coord":{"lon":3.06,"lat":50.63},"weather":[{"id":500,"main":"Rain","description":"light rain"}],)"
    R"("main":{"temp":3,"feels_like":-1.2,"pressure":1016,"humidity":71},"visibility":10000,)"
    R"("wind":{"speed":4.5,"deg":190,"gust":9.3},"rain":{"1h":0.4},"clouds":{"all":75},"dt":1741946400,)"
    R"("sys":{"sunrise":1741931520,"sunset":1741974060},"timezone":3600,"name":"Lille","cod":200})";

// One 3-hour forecast entry in the first service's format. The felt temperature is two degrees
// below the temperature and the gust is twice the speed, so a 7.5 m/s step yields the 15 m/s gust
// in the answers.
std::string owm_entry(std::string_view stamp, double temperature, double speed, int direction, double rain) {
  // The rain member is written only when rain is positive, so dry entries have no rain object at
  // all rather than a zero.
  const std::string rain_member = rain > 0 ? fmt::format(R"(,"rain":{{"3h":{}}})", rain) : "";
  return fmt::format(R"({{"dt_txt":"{}","main":{{"temp":{},"feels_like":{},"pressure":1012,"humidity":80}},)"
                     R"("weather":[{{"description":"pluie modérée"}}],"clouds":{{"all":90}},)"
                     R"("wind":{{"speed":{},"deg":{},"gust":{}}}{}}})",
                     stamp, temperature, temperature - 2, speed, direction, speed * 2, rain_member);
}

// Lyon, one hour ahead of UTC: rain tomorrow from 10 h to 16 h local time, nothing today.
std::string owm_forecast() {
  // The answers read dt_txt shifted by the city's 3600-second offset. So the next day's rainy
  // steps stamped 09:00 and 12:00 become 10 h and 13 h, and the last step's three hours end the
  // span at 16 h.
  const std::string entries[] = {
      owm_entry("2025-03-14 09:00:00", 9, 2, 10, 0),      owm_entry("2025-03-14 18:00:00", 7, 3, 20, 0),
      owm_entry("2025-03-15 06:00:00", 2.5, 4, 180, 0),   owm_entry("2025-03-15 09:00:00", 6, 7.5, 225, 1.2),
      owm_entry("2025-03-15 12:00:00", 11.4, 6, 270, 0.3), owm_entry("2025-03-15 15:00:00", 8, 2, 300, 0),
  };
  std::string list;
  // Joins the entries with commas, with none before the first.
  for (const std::string& entry : entries) list += (list.empty() ? "" : ",") + entry;
  return R"({"cod":"200","list":[)" + list +
         R"(],"city":{"name":"Lyon","timezone":3600,"sunrise":1741931520,"sunset":1741974060}})";
}

// Each test gets a fresh fake world and loopback server. session is built from world, so world
// must stay declared before it.
class WeatherAnswers : public ::testing::Test {
 protected:
  testing::FakeWorld world;
  WeatherServer server;
  Session session = world.make_session();

  // Points the session at the loopback server and loads both fixed answers. A test replaces one by
  // calling server.answer again on the same path.
  WeatherAnswers() {
    // Friday 14 March 2025, 10:00.
    world.time = LocalTime{10, 0, 0, 2025, 3, 14, 5};
    // Colour off keeps escape sequences out of the text that ask compares.
    world.services.colour = false;
    session.settings.weather_server = server.base();
    session.settings.api_key = std::string(KEY);
    // The last test of this fixture turns forgiving_mode off to compare the default reading.
    session.settings.forgiving_mode = true;
    // With voice_help on, the spoken copy of each answer is checked in world.spoken.
    session.settings.voice_help = true;
    server.answer("/data/2.5/weather", {200, std::string(OWM_CURRENT)});
    server.answer("/data/2.5/forecast", {200, owm_forecast()});
  }

  // The answer line of `line`, without the frame.
  std::string ask(std::string line) {
    // run_line is a coroutine; run_sync drives it to completion so the output is whole before it
    // is read.
    testing::run_sync(run_line(session, std::move(line)));
    std::string text = world.out.str();
    // Clearing the stream makes each call return only its own line's output.
    world.out.str("");
    // Every printed line, success or failure, is checked for the API key.
    EXPECT_EQ(text.find(KEY), std::string::npos) << text;
    const std::string frame = "\n ✨ Vedidi ✨ ";
    // Only text that starts with the frame and ends with a newline is unwrapped. Anything else
    // comes back whole, trailing newline included.
    if (text.starts_with(frame) && text.ends_with("\n")) return text.substr(frame.size(), text.size() - frame.size() - 1);
    return text;
  }
};

// One question line and the exact sentence expected for it.
struct Asked {
  std::string_view line;
  std::string_view answer;
};

// Lille's current report is 3 °C, felt as -1.2 °C. The "froid" and "chaud" questions therefore
// share their figures, differ only in Oui or Non, and both add the advice for the cold.
TEST_F(WeatherAnswers, EachQuestionGetsItsSentence) {
  // The sunrise is the city's seconds timestamp shifted by its 3600-second offset, giving 6 h 52.
  // The next day's entries hold 2.5, 6, 11.4 and 8 °C, hence 2.5 to 11.4 °C. The strongest wind,
  // 7.5 m/s, brings its 225° direction. Saturday is the day after the fixed Friday, so "samedi"
  // reads like "demain", while Wednesday lies past the last entry. The forecast's city object
  // holds a single sunrise and sunset pair, and a sunset asked for the next day is reported
  // unavailable.
  const Asked cases[] = {
      {"fait-il froid à Lille", "Oui, il fait 3 °C à Lille, ressenti -1.2 °C : couvrez-vous."},
      {"fait-il chaud à Lille ?", "Non, il fait 3 °C à Lille, ressenti -1.2 °C : couvrez-vous."},
      {"quelle température fait-il à Lille", "Il fait 3 °C à Lille, ressenti -1.2 °C : couvrez-vous."},
      {"la température ressentie à Lille", "À Lille, la température ressentie est de -1.2 °C (il fait 3 °C)."},
      {"donne-moi la vitesse du vent à Lille", "À Lille, le vent souffle à 4.5 m/s, de direction sud (190°)."},
      {"y a-t-il du vent aujourd'hui à Lille", "Non, à Lille le vent souffle à 4.5 m/s, de direction sud (190°)."},
      {"y a-t-il des rafales à Lille", "À Lille, les rafales atteignent 9.3 m/s."},
      {"quelle est la pression atmosphérique à Lille", "À Lille, la pression atmosphérique est de 1016 hPa."},
      {"quelle est l'humidité à Lille", "À Lille, l'humidité est de 71 %."},
      {"le ciel est-il couvert à Lille", "Oui, à Lille les nuages couvrent 75 % du ciel."},
      {"y a-t-il du soleil à Lille", "Non, à Lille les nuages couvrent 75 % du ciel."},
      {"est-ce qu'il pleut à Lille", "Oui, il pleut à Lille en ce moment (0.4 mm en une heure)."},
      {"neige-t-il à Lille", "Non, il ne neige pas à Lille en ce moment."},
      {"l'indice UV à Lille", "L'indice UV n'est pas disponible auprès de ce service météo."},
      {"va-t-il pleuvoir demain à Lyon", "Oui, de la pluie est prévue demain à Lyon entre 10 h et 16 h."},
      {"va-t-il pleuvoir aujourd'hui à Lyon", "Non, pas de pluie prévue aujourd'hui à Lyon."},
      {"va-t-il neiger samedi à Lyon", "Non, pas de neige prévue samedi à Lyon."},
      {"quelle température fera-t-il demain à Lyon",
       "Demain à Lyon, la température ira de 2.5 °C à 11.4 °C : couvrez-vous."},
      {"y aura-t-il du vent demain à Lyon", "Oui, demain à Lyon le vent soufflera jusqu'à 7.5 m/s, de direction sud-ouest (225°)."},
      {"les rafales demain à Lyon", "Demain à Lyon, les rafales atteindront 15 m/s."},
      {"l'humidité demain à Lyon", "Demain à Lyon, l'humidité sera de 80 %."},
      {"va-t-il pleuvoir mercredi à Lyon", "Les prévisions pour Lyon ne vont pas jusqu'à mercredi."},
      {"à quelle heure se lève le soleil à Lyon", "À Lyon, le soleil se lève à 6 h 52."},
      {"à quelle heure se couche le soleil à Lyon", "À Lyon, le soleil se couche à 18 h 41."},
      {"à quelle heure se couche le soleil demain à Lyon",
       "L'heure du coucher du soleil pour demain n'est pas disponible auprès de ce service météo."},
  };
  // SCOPED_TRACE names the question in any failure, since all rows run in one test.
  for (const Asked& row : cases) {
    SCOPED_TRACE(row.line);
    EXPECT_EQ(ask(std::string(row.line)), row.answer);
  }
  // No row may write to the error stream, the "Non" answers included.
  EXPECT_EQ(world.err.str(), "");
}

// Each question sends exactly one request, to the report its wording needs: the current report for
// a present-tense question, the forecast for a future one.
TEST_F(WeatherAnswers, OneRequestOfTheReportsPerQuestionAndTheAnswerSpoken) {
  EXPECT_EQ(ask("fait-il froid à Lille"), "Oui, il fait 3 °C à Lille, ressenti -1.2 °C : couvrez-vous.");
  EXPECT_EQ(ask("va-t-il pleuvoir demain à Lyon"), "Oui, de la pluie est prévue demain à Lyon entre 10 h et 16 h.");
  // The city from the question is sent lower-cased, and only the forecast carries lang=fr.
  EXPECT_EQ(server.targets(),
            (std::vector<std::string>{"/data/2.5/weather?q=lille&appid=" + std::string(KEY) + "&units=metric",
                                      "/data/2.5/forecast?q=lyon&appid=" + std::string(KEY) + "&units=metric&lang=fr"}));
  // The spoken copy says the °C units in words and otherwise keeps the printed sentence.
  EXPECT_EQ(world.spoken, (std::vector<std::string>{"Oui, il fait 3 degrés à Lille, ressenti -1.2 degrés : couvrez-vous.",
                                                    "Oui, de la pluie est prévue demain à Lyon entre 10 h et 16 h."}));
}

TEST_F(WeatherAnswers, WithoutACityTheConversationsThenTheDefaultOneOrOneLineAndNothingSent) {
  session.settings.default_city = "Lille";
  EXPECT_EQ(ask("fait-il froid ?"), "Oui, il fait 3 °C à Lille, ressenti -1.2 °C : couvrez-vous.");
  // The default city is sent as configured, capital kept, unlike a city taken from the question.
  EXPECT_EQ(server.targets().back(), "/data/2.5/weather?q=Lille&appid=" + std::string(KEY) + "&units=metric");

  // Once the conversation is about a city, a question without one is about it.
  ask("fait-il froid à Brest ?");
  // After a question about Brest, a question with no city is sent for brest, even though the
  // default city is still set.
  ask("y a-t-il du vent ?");
  EXPECT_EQ(server.targets().back(), "/data/2.5/weather?q=brest&appid=" + std::string(KEY) + "&units=metric");

  // With neither a conversation city nor a default, the line fails with a usage example and sends
  // nothing.
  session.conversation = {};
  session.settings.default_city = "";
  const std::size_t sent = server.targets().size();
  // The expected text keeps its newline because this line was not printed inside the answer frame,
  // so ask returned it whole.
  EXPECT_EQ(ask("y a-t-il du vent ?"), "Ville introuvable dans la question. Exemple : « fait-il froid à Lyon ? »\n");
  EXPECT_TRUE(session.line_failed);
  EXPECT_EQ(server.targets().size(), sent);
}

// Each failure becomes one readable line. A 404 names the city and the status. A forecast missing
// a required member names the member, the struct and the JSON path. A key not accepted as real
// stops the question before any request.
TEST_F(WeatherAnswers, FailuresAreTheReportsLines) {
  server.answer("/data/2.5/weather", {404, R"({"cod":"404","message":"city not found"})"});
  EXPECT_EQ(ask("fait-il froid à xyz"), "Impossible de trouver la ville 'xyz'. Statut : 404 Not Found");
  // line_failed records the failure for whoever ran the line.
  EXPECT_TRUE(session.line_failed);
  server.answer("/data/2.5/forecast", {200, R"({"list":[{"dt_txt":"x"}],"city":{"name":"Pau"}})"});
  EXPECT_EQ(ask("va-t-il pleuvoir demain à Pau"),
            " Erreur lors de la conversion du JSON : champ `main` manquant dans struct ForecastEntry à `list[0]`");
  session.settings.api_key = "000000000000000";
  const std::size_t sent = server.targets().size();
  EXPECT_EQ(ask("fait-il froid à Lille"), "Aucune vraie clé API renseignée. La météo ne sera pas affichée.");
  EXPECT_EQ(server.targets().size(), sent);
}

// The default reading leaves the lines other features claim where they went, and answers the
// ones that would have ended in the search offer.
TEST_F(WeatherAnswers, TheDefaultReadingOnlyTakesUnclaimedLines) {
  // With forgiving mode off, the pressure and UV questions are still answered. The sunrise
  // question is taken as a clock question printing the fixed time, and the wind question ends in
  // an error line.
  session.settings.forgiving_mode = false;
  EXPECT_EQ(ask("quelle est la pression atmosphérique à Lille"), "À Lille, la pression atmosphérique est de 1016 hPa.");
  EXPECT_EQ(ask("l'indice uv à lille"), "L'indice UV n'est pas disponible auprès de ce service météo.");
  // A new fixed time, so the clock answer can be matched exactly.
  world.time = LocalTime{12, 34, 56, 2025, 3, 14, 5};
  EXPECT_NE(ask("à quelle heure se lève le soleil à Lyon").find("L'heure actuelle est 12:34:56"), std::string::npos);
  EXPECT_NE(ask("y a-t-il du vent à Lille").find("Il y a une erreur"), std::string::npos);
  // The fixture sends nothing itself, so these four lines sent two requests in all.
  EXPECT_EQ(server.targets().size(), 2U);
}

// --- the keyless service -------------------------------------------------------------------------

// London now: rain, a felt temperature, gusts, a full cover and a moderate UV index.
constexpr std::string_view OPEN_METEO_CURRENT =
    R"({"latitude":51.5,"longitude":-0.12,"timezone":"Europe/London","current":{"time":"2025-03-14T10:00",)"
    R"("interval":900,"temperature_2m":8.4,"relative_humidity_2m":81,"pressure_msl":1019.6,"wind_speed_10m":3.61,)"
    R"("wind_direction_10m":250,"weather_code":61,"apparent_temperature":5.9,"wind_gusts_10m":8.2,)"
    R"("cloud_cover":100,"rain":0.3,"snowfall":0.0,"uv_index":3.55}})";

// 48 hours from 2025-03-14T00:00: rain tomorrow from 9 h to 15 h, the UV index at its highest
// (5.2) tomorrow at noon, null where the service has no value; sunrise and sunset of both days.
std::string open_meteo_hourly() {
  // One comma-separated list per hourly field, filled together over 48 steps, so index i is the
  // same hour in every array.
  std::string time, temperature, humidity, pressure, speed, direction, code, felt, gusts, clouds, rain, snow, uv;
  for (int i = 0; i < 48; ++i) {
    const std::string_view comma = i == 0 ? "" : ",";
    const int hour = i % 24;
    const bool tomorrow = i >= 24;
    // i / 24 picks the day and i % 24 the hour, so index 33 is 09:00 on the second day.
    time += fmt::format("{}\"2025-03-{:02}T{:02}:00\"", comma, 14 + i / 24, hour);
    // Today is flat at 10.0. The second day rises half a degree an hour from 20.0.
    temperature += fmt::format("{}{}", comma, tomorrow ? 20 + hour / 2.0 : 10.0);
    humidity += fmt::format("{}60", comma);
    pressure += fmt::format("{}1013.4", comma);
    // A single strong wind, 9.25 m/s from 315°, at 15 h on the second day; the wind answer must
    // find it as that day's maximum.
    speed += fmt::format("{}{}", comma, tomorrow && hour == 15 ? 9.25 : 2.5);
    direction += fmt::format("{}{}", comma, tomorrow && hour == 15 ? 315 : 180);
    // The rain code and amount mark hours 9 to 14 of the second day. Each is an hourly step, so
    // the rain ends at 15 h, as the answer states.
    code += fmt::format("{}{}", comma, tomorrow && hour >= 9 && hour < 15 ? 63 : 0);
    felt += fmt::format("{}{}", comma, tomorrow ? 19.0 + hour / 2.0 : 8.0);
    // A null gust in the third hour of the first day checks that nulls inside hourly arrays are
    // read.
    gusts += fmt::format("{}{}", comma, i == 2 ? "null" : "5");
    clouds += fmt::format("{}{}", comma, tomorrow ? 20 : 90);
    rain += fmt::format("{}{}", comma, tomorrow && hour >= 9 && hour < 15 ? 0.5 : 0.0);
    snow += fmt::format("{}0", comma);
    // UV peaks at 5.2 at noon on the second day and is null after 20 h each day. The answer rounds
    // 5.2 to 5.
    uv += fmt::format("{}{}", comma, tomorrow && hour == 12 ? "5.2" : (hour > 20 ? "null" : "1"));
  }
  // The daily block gives a sunrise and sunset for both days, so the next day's sunrise can be
  // answered, unlike with the first service.
  return fmt::format(
      R"({{"latitude":51.5,"longitude":-0.12,"timezone":"Europe/London","hourly":{{"time":[{}],)"
      R"("temperature_2m":[{}],"relative_humidity_2m":[{}],"pressure_msl":[{}],"wind_speed_10m":[{}],)"
      R"("wind_direction_10m":[{}],"weather_code":[{}],"apparent_temperature":[{}],"wind_gusts_10m":[{}],)"
      R"("cloud_cover":[{}],"rain":[{}],"snowfall":[{}],"uv_index":[{}]}},)"
      R"("daily":{{"time":["2025-03-14","2025-03-15"],"sunrise":["2025-03-14T06:10","2025-03-15T06:08"],)"
      R"("sunset":["2025-03-14T18:02","2025-03-15T18:04"]}}}})",
      time, temperature, humidity, pressure, speed, direction, code, felt, gusts, clouds, rain, snow, uv);
}

// Reuses the whole WeatherAnswers setup, then switches to the keyless service. Its forecast and
// geocoding addresses both point at the same loopback server, and the key is cleared.
class KeylessWeatherAnswers : public WeatherAnswers {
 protected:
  KeylessWeatherAnswers() {
    session.settings.weather_service = WeatherService::open_meteo;
    session.settings.open_meteo_server = server.base();
    session.settings.geocoding_server = server.base();
    session.settings.api_key = "";
    // The city is resolved through the search path, which answers every question from one fixed
    // fixture.
    server.answer("/v1/search", {200, testing::weather_fixture("open_meteo_search_londres.json")});
  }
};

TEST_F(KeylessWeatherAnswers, EachQuestionGetsItsSentence) {
  // The current report is served first. The forecast path is later re-answered with hourly data
  // for the forward-looking questions.
  server.answer("/v1/forecast", {200, std::string(OPEN_METEO_CURRENT)});
  // Figures are rounded where the sentence uses whole numbers: UV 3.55 becomes 4 and pressure
  // 1019.6 hPa becomes 1020.
  const Asked now[] = {
      {"fait-il froid à Londres", "Non, il fait 8.4 °C à Londres, ressenti 5.9 °C."},
      {"l'indice UV à Londres", "À Londres, l'indice UV est de 4 (modéré)."},
      {"y a-t-il des rafales à Londres", "À Londres, les rafales atteignent 8.2 m/s."},
      {"est-ce qu'il pleut à Londres", "Oui, il pleut à Londres en ce moment (0.3 mm en une heure)."},
      {"le ciel est-il couvert à Londres", "Oui, à Londres les nuages couvrent 100 % du ciel."},
      {"quelle est la pression à Londres", "À Londres, la pression atmosphérique est de 1020 hPa."},
  };
  for (const Asked& row : now) {
    SCOPED_TRACE(row.line);
    EXPECT_EQ(ask(std::string(row.line)), row.answer);
  }

  server.answer("/v1/forecast", {200, open_meteo_hourly()});
  // Tomorrow and Saturday both mean the second day of the hourly data, so both rain questions give
  // 9 h to 15 h.
  const Asked later[] = {
      {"va-t-il pleuvoir demain à Londres", "Oui, de la pluie est prévue demain à Londres entre 9 h et 15 h."},
      {"fera-t-il chaud demain à Londres",
       "Oui, demain à Londres la température ira de 20.0 °C à 30.5 °C : pensez à boire de l'eau."},
      {"l'indice UV demain à Londres", "Demain à Londres, l'indice UV atteindra 5 (modéré)."},
      {"la température ressentie demain à Londres", "Demain à Londres, la température ressentie ira de 19.0 °C à 29.5 °C."},
      {"y aura-t-il du vent demain à Londres",
       "Oui, demain à Londres le vent soufflera jusqu'à 9.25 m/s, de direction nord-ouest (315°)."},
      {"y aura-t-il du soleil demain à Londres", "Oui, demain à Londres les nuages couvriront en moyenne 20 % du ciel."},
      {"à quelle heure se lève le soleil demain à Londres", "Demain à Londres, le soleil se lèvera à 6 h 08."},
      {"à quelle heure se couche le soleil à Londres", "À Londres, le soleil se couche à 18 h 02."},
      {"va-t-il pleuvoir samedi à Londres", "Oui, de la pluie est prévue samedi à Londres entre 9 h et 15 h."},
  };
  for (const Asked& row : later) {
    SCOPED_TRACE(row.line);
    EXPECT_EQ(ask(std::string(row.line)), row.answer);
  }
  // None of the fifteen questions writes to the error stream, null hourly values included.
  EXPECT_EQ(world.err.str(), "");
}

// The keyless service's answers as the reports have always received them, without the members
// the questions read, still make their answers: what is missing is said to be unavailable.
TEST_F(KeylessWeatherAnswers, AnswersWithoutTheNewMembersSayWhatIsMissing) {
  // These fixtures lack the UV, gust and daily members. Each missing one yields an "unavailable"
  // sentence, while present fields such as humidity are still answered.
  server.answer("/v1/forecast", {200, testing::weather_fixture("open_meteo_current_londres.json")});
  EXPECT_EQ(ask("l'indice UV à Londres"), "L'indice UV n'est pas disponible auprès de ce service météo.");
  EXPECT_EQ(ask("y a-t-il des rafales à Londres"), "Les rafales ne sont pas disponibles auprès de ce service météo.");
  EXPECT_EQ(ask("quelle est l'humidité à Londres"), "À Londres, l'humidité est de 81 %.");
  server.answer("/v1/forecast", {200, testing::weather_fixture("open_meteo_hourly_londres.json")});
  EXPECT_EQ(ask("à quelle heure se lève le soleil à Londres"),
            "L'heure du lever du soleil pour aujourd'hui n'est pas disponible auprès de ce service météo.");
}

// spoken_answer rewrites unit symbols into words and leaves the numbers, the direction in degrees
// and the rest of the sentence as written.
TEST(WeatherAnswerSpeech, UnitsAreSaidInWords) {
  EXPECT_EQ(spoken_answer("À Brest, le vent souffle à 4.5 m/s, de direction sud (190°)."),
            "À Brest, le vent souffle à 4.5 mètres par seconde, de direction sud (190°).");
  EXPECT_EQ(spoken_answer("À Brest, la pression atmosphérique est de 1016 hPa et l'humidité de 71 %."),
            "À Brest, la pression atmosphérique est de 1016 hectopascals et l'humidité de 71 pour cent.");
}

}  // namespace
}  // namespace orvane
