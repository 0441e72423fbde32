// Startup: configuration, logo, greeting, then the command loop.
#include "app/startup.hpp"

#include <chrono>
#include <ostream>

#include "app/command_loop.hpp"
#include "app/one_shot.hpp"
#include "base/try.hpp"
#include "build_settings.hpp"
#include "config/config.hpp"
#include "config/settings.hpp"
#include "platform/files.hpp"
#include "session/palette.hpp"
#include "session/phrases.hpp"
#include "session/speak.hpp"
#include "tools/reminders.hpp"
#include "unicode/printable_text.hpp"
#include "update/version_check.hpp"
#include "weather/current_weather_report.hpp"
#include "weather/weather_client.hpp"

namespace orvane {
namespace {


constexpr std::string_view LOGO =
    "\n"
    "     ██████╗ ██╗███████╗██╗███████╗██╗   ██╗\n"
    "     ██╔══██╗██║╚══███╔╝██║╚══███╔╝██║   ██║\n"
    "     ██║  ██║██║  ███╔╝ ██║  ███╔╝ ██║   ██║\n"
    "     ██║  ██║██║ ███╔╝  ██║ ███╔╝  ██║   ██║\n"
    "     ██████╔╝██║███████╗██║███████╗╚██████╔╝\n"
    "     ╚═════╝ ╚═╝╚══════╝╚═╝╚══════╝ ╚═════╝ \n"
    "            Bienvenue dans l'assistant Orvane\n"
    "    ";

constexpr std::string_view LOADING_TEXT = "Chargement de l'assistant Orvane";
constexpr std::string_view RIGHTS_NOTICE = "Assistant Orvane, tous droits réservés à son créateur (v_l_" ORVANE_VERSION ").";
std::expected<void, Failure> fail(const ConfigError& error) { return std::unexpected(Failure{error.to_text()}); }

}  // namespace

void print_logo(Services& services) {
  const Rgb colour{static_cast<std::uint8_t>(services.random_below(256)),
                   static_cast<std::uint8_t>(services.random_below(256)),
                   static_cast<std::uint8_t>(services.random_below(256))};
  services.out << paint(services.colour, colour, LOGO) << '\n';
}

void loading_animation(Services& services) {
  constexpr std::array<std::string_view, 4> ENDINGS{"", ".", "..", "..."};
  for (const auto ending : ENDINGS) {
    services.out << '\r' << LOADING_TEXT << ending << std::flush;
    services.sleep(std::chrono::milliseconds(1000));
  }
  services.out << '\r' << std::string(LOADING_TEXT.size() + 3, ' ') << '\r' << std::flush;
}

// NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters): lent by the main task
asio::awaitable<std::expected<void, Failure>> run_main_task(Services& services, OneShot* one_shot_run) {
  const bool one_shot = one_shot_run != nullptr;
  Session session{.services = services};
  std::ostream& out = services.out;

  const auto located = locate_config(services.home_folder());
  if (!located) co_return fail(located.error());
  session.config_path = *located;
  const auto created = ensure_config_file(session.config_path);
  if (!created) co_return fail(created.error());
  if (*created) out << "Le fichier assistantorvaneconf.tkt a été créé à : " << display_path(session.config_path) << '\n';

  session.sparkle = sparkle_mark(services);

  // The file is read twice, as it always was: the second reading sees a change made while the
  // logo and the animation were on screen.
  const auto first = read_config(session.config_path);
  if (!first) co_return fail(first.error());
  const Settings early = settings_from(*first);
  // The version check runs on a worker while the logo and the animation hold this thread.
  BackgroundResult<std::string> version_check;
  if (!one_shot) version_check = start_version_check(services, early.update_server);
  if (!one_shot && early.show_logo) print_logo(services);
  if (!one_shot && early.loading_animation) loading_animation(services);

  const auto second = read_config(session.config_path);
  if (!second) co_return fail(second.error());
  session.settings = settings_from(*second);
  Settings& settings = session.settings;
  // The assistant's name and the update server are the ones the first reading saw: the name
  // has been on screen since then, and the version was checked on that server.
  settings.assistant_name = early.assistant_name;
  settings.update_server = early.update_server;
  // Names from the file are printed on every turn: no control character of theirs reaches the terminal.
  settings.assistant_name = printable_text(settings.assistant_name);
  settings.user_name = printable_text(settings.user_name);
  settings.default_city_written = printable_text(settings.default_city_written);
  const bool keyless = settings.weather_service == WeatherService::open_meteo;
  if (!keyless && !is_real_api_key(settings.api_key)) {
    services.err << "⚠️  " << NO_REAL_API_KEY_WARNING << '\n';
    // Said only to those who have not chosen a service yet.
    if (!settings.weather_service_named)
      services.err << paint(services.colour, palette::FINE_PRINT, keyless_service_hint(session.config_path)) << '\n';
    services.err << std::flush;
  }

  // Created even when voice help is off; a voice that cannot be had leaves speech silent.
  if (auto voice = services.create_voice()) session.voice = std::move(*voice);
  if (one_shot) {
    set_speaking_rate(session, 1.33);
    CO_TRY_LET(ran, co_await run_lines(session, std::move(one_shot_run->lines)));
    one_shot_run->all_succeeded = ran;
    co_return std::expected<void, Failure>{};
  }
  if (!settings.voice_help) out << paint(services.colour, palette::REFUSAL, " Aide vocale désactivée.") << "\n\n";

  {
    const WaitIndicator waiting = indicate_wait(services, "Vérification de la version…");
    session.version_status = co_await background_result(std::move(version_check));
  }
  out << paint(services.colour, palette::FINE_PRINT, RIGHTS_NOTICE) << ' '
      << paint(services.colour, palette::UNDER_WAY, session.version_status) << '\n';

  set_speaking_rate(session, 1.33);

  session.greeting_word = time_greeting(services.local_time().hour);
  out << paint(services.colour, palette::CONVERSATION,
               " \n " + session.greeting_word + " " + settings.user_name + ", bienvenue sur l'assistant Orvane !")
      << '\n';
  // What came due while the assistant was closed, then the rest of the reminders for later.
  open_reminders(session);

  // Without a real key the warning above has said it: no weather is shown.
  if (settings.startup_weather && (keyless || is_real_api_key(settings.api_key))) {
    const std::string announcement =
        "Affichage automatique de la météo pour la ville : " + settings.default_city_written;
    out << paint(services.colour, palette::CONVERSATION, "\n " + reply_frame(session, " " + announcement)) << '\n';
    speak(session, announcement);
    std::string city = settings.default_city;
    co_await show_current_weather(session, std::move(city));
  }

  const std::string_view prompt = choose(services, GREETING_PROMPTS);
  out << paint(services.colour, palette::CONVERSATION, "\n " + std::string(prompt) + " ?") << '\n';
  speak(session, std::string(prompt) + " " + settings.user_name);

  open_history(session, settings.keep_history);
  CO_TRY_LET(ended, co_await run_command_loop(session));
  if (ended == Turn::end_of_input) out << '\n';
  out.flush();
  co_return std::expected<void, Failure>{};
}

}  // namespace orvane
