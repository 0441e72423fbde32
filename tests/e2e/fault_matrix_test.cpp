// The built program against what goes wrong around it: broken servers, odd configuration files,
// input that stops anywhere. Every row names a fault and what the user sees; after each one the
// program is back at its prompt (or has ended the way it must), nothing the user had is lost,
// and the weather key shows up in no output.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "support/compressed_body.hpp"
#include "support/http_loopback.hpp"
#include "support/private_mounts.hpp"
#include "support/run_program.hpp"
#include "support/temp_dir.hpp"
#include "support/weather_server.hpp"

namespace orvane {
namespace {

using testing::ProgramRun;
using testing::ProgramSetup;
using testing::TempDir;

// Every configuration that carries an apikey gets this value, and expect_no_key then checks that
// it never reaches standard output or standard error.
constexpr std::string_view KEY = "c0ffee5ecre7c0ffee5ecre7c0ffee51";
// This is written as the download archive before a run and read back afterwards: if the bytes are
// still equal, no update replaced or damaged the file.
constexpr std::string_view OLD_ARCHIVE = "l'archive d'avant";
// A user id without an entry in the password database and without any privilege.
constexpr std::string_view NOBODY_UID = "54321";

// The program as a user without privileges when the tests run as root, whom permission bits
// hold back from nothing; as it is otherwise. The folder must let that user in.
std::vector<std::string> unprivileged(const std::filesystem::path& home) {
  // Without root, permission bits already hold the program back, so it runs as it is.
  if (::geteuid() != 0) return {ORVANE_BINARY};
  // The folder is opened to everyone so that the other user can enter it and write in it.
  std::filesystem::permissions(home, std::filesystem::perms::all);
  // setpriv changes the user and group ids and drops the supplementary groups before it executes
  // the program. This needs root, which the check above guarantees.
  return {"/usr/bin/setpriv", "--reuid=" + std::string(NOBODY_UID), "--regid=" + std::string(NOBODY_UID),
          "--clear-groups", ORVANE_BINARY};
}

// Both streams are checked, so the key cannot leak through an error message any more than through
// a normal answer.
void expect_no_key(const ProgramRun& run) {
  EXPECT_EQ(run.out.find(KEY), std::string::npos);
  EXPECT_EQ(run.err.find(KEY), std::string::npos);
}

// The Content-Length always matches the body, and the connection is closed after one reply. Each
// extra header must end in \r\n itself, because the blank line follows at once. For example, ("200
// OK", "{}") gives "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\n{}".
std::string http_reply(std::string_view status, std::string_view body, std::string_view extra_headers = "") {
  return "HTTP/1.1 " + std::string(status) + "\r\nContent-Length: " + std::to_string(body.size()) +
         "\r\nConnection: close\r\n" + std::string(extra_headers) + "\r\n" + std::string(body);
}

// The seed is fixed, so every run gets the same bytes, and a failing row can be replayed exactly.
std::string garbage(std::size_t size) {
  std::string bytes(size, '\0');
  std::uint32_t state = 12345;
  for (char& byte : bytes) {
    // A linear congruential step: unsigned arithmetic wraps, so the value stays modulo 2^32.
    state = state * 1664525u + 1013904223u;
    // Only the top eight bits are kept, as they vary more than the low ones in such a generator.
    byte = static_cast<char>(state >> 24);
  }
  return bytes;
}

// --- servers ------------------------------------------------------------------------------------

// Something at an address: the address, and whatever must live as long as the run.
struct Endpoint {
  // This is the scheme, host and port, used as the server setting in the configuration.
  std::string base;
  // This holds the server object so it keeps serving until the Endpoint goes away.
  // shared_ptr<void> still runs the right destructor. It stays empty when nothing listens behind
  // the address.
  std::shared_ptr<void> keep_alive{};
  // The address names a host: the run looks it up in /etc/hosts alone, without the runs' proxy,
  // so that no query leaves the machine.
  bool names_a_host = false;
};

// This is a server that sends the same fixed reply to any request. The stalled row passes hold
// with an empty reply.
Endpoint raw(std::string reply, bool hold = false) {
  auto server = std::make_shared<testing::RawServer>(std::move(reply), hold);
  // The shared_ptr to the server converts to shared_ptr<void> for keep_alive.
  return {server->base(), server};
}

// A row is a fault, with the text expected after the weather question and after the update. Only
// the name is printed when a test fails.
struct ServerFault {
  std::string name;
  // The scratch folder is for files the server needs, such as the certificate of the TLS row.
  std::function<Endpoint(const std::filesystem::path& scratch)> serve;
  std::string weather_outcome;  // shown after "météo à pau"
  std::string update_outcome;   // shown after "maj"; empty: the row leaves the update server out
};

// The expected outcomes are found with find, not compared, so a prefix such as REQUEST_ERROR
// accepts any detail after it.
const std::string NO_CONNECTION = "Erreur : impossible de se connecter à Internet. Vérifiez votre connexion.";
const std::string JSON_ERROR = "Erreur lors de la conversion du JSON : ";
const std::string REQUEST_ERROR = "Erreur lors de la requête HTTP : ";
// This is the text shown when a body inflates past 4 MB.
const std::string TOO_LARGE = REQUEST_ERROR + "réponse trop volumineuse, plus de 4 Mo une fois décompressée";
const std::string UPDATE_ERROR = "Erreur pendant la mise à jour : ";
// A 200 whose body is not an archive replaces nothing.
const std::string NOT_AN_ARCHIVE = UPDATE_ERROR + "le serveur n'a pas renvoyé une archive ZIP";

// In this list, only GzipBomb leaves update_outcome empty and so never types "maj". Every row, bad
// certificate included, must still leave the session at its prompt. Two rows expect the same 4 MB
// refusal: the compressed bomb, and a plain 10 MiB body.
std::vector<ServerFault> server_faults() {
  return {
      {"Refused", [](auto&) { return Endpoint{"http://127.0.0.1:" + std::to_string(testing::closed_port())}; },
       NO_CONNECTION, UPDATE_ERROR},
      {"Unresolvable", [](auto&) { return Endpoint{.base = "http://orvane-faute.invalid", .names_a_host = true}; },
       NO_CONNECTION, UPDATE_ERROR + "nom d’hôte introuvable (curl 6) (http://orvane-faute.invalid/"},
      // The weather request gives up after its 30 s limit and the download after 60 s without
      // a byte; the row is slow on purpose.
      {"StalledPastTheLimit", [](auto&) { return raw("", true); },
       // The runs shorten the limits ten times: 30 s and 60 s become 3 s and 6 s.
       REQUEST_ERROR + "délai dépassé après 3",
       UPDATE_ERROR + "transfert trop lent, moins de 1024 octets par seconde pendant 6 s (curl 28)"},
      {"ClosedMidBody", [](auto&) { return raw("HTTP/1.1 200 OK\r\nContent-Length: 5000\r\n\r\n{\"main\":{\"te"); },
       // A body cut short never reached the decoder: the request failed.
       REQUEST_ERROR + "réponse incomplète : 12 octets reçus sur 5000 (curl 18)", UPDATE_ERROR},
      {"BadChunkSizes",
       [](auto&) { return raw("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n{}\r\n0\r\n\r\n"); },
       REQUEST_ERROR, UPDATE_ERROR},
      {"ContentEncodingThatLies",
       [](auto&) { return raw(http_reply("200 OK", R"({"main":{}})", "Content-Encoding: gzip\r\n")); },
       REQUEST_ERROR + "contenu compressé illisible (curl 61)", UPDATE_ERROR},
      {"HugeHeaders",
       [](auto&) { return raw(http_reply("200 OK", "{}", "X-Bourrage: " + std::string(1 << 20, 'a') + "\r\n")); },
       REQUEST_ERROR, UPDATE_ERROR},
      // A few hundred kilobytes that inflate to 256 MB: the weather request stops at its limit.
      {"GzipBomb",
       [](auto&) { return raw(http_reply("200 OK", testing::gzip_of_spaces(256 << 20), "Content-Encoding: gzip\r\n")); },
       TOO_LARGE, ""},
      {"RedirectLoop",
       [](auto&) { return raw(http_reply("302 Found", "", "Location: /encore\r\n")); },
       REQUEST_ERROR + "trop de redirections (plus de 10) (curl 47)",
       UPDATE_ERROR + "trop de redirections (plus de 10) (curl 47)"},
      {"TenMebibytesOfGarbageAsTheBody",
       [](auto&) { return raw(http_reply("200 OK", garbage(10 << 20))); }, TOO_LARGE, NOT_AN_ARCHIVE},
      {"TenMebibytesOfGarbageInsteadOfHttp", [](auto&) { return raw(garbage(10 << 20)); },
       REQUEST_ERROR, UPDATE_ERROR},
      {"JsonOfTheWrongShape",
       [](auto&) { return raw(http_reply("200 OK", R"({"main":[1,2],"weather":{"description":3},"name":null})")); },
       JSON_ERROR, NOT_AN_ARCHIVE},
      {"DuplicateMembers",
       [](auto&) {
         // Every member has the right type here, but "temp" appears twice in "main". The row
         // expects this to be refused as a JSON error, not resolved to one of the two values.
         return raw(http_reply(
             "200 OK",
             R"({"main":{"temp":1,"humidity":2,"pressure":3,"temp":4},"weather":[{"description":"pluie"}],)"
             R"("name":"Pau","wind":{"speed":1,"deg":2}})"));
       },
       JSON_ERROR, NOT_AN_ARCHIVE},
      {"SelfSignedCertificate",
       [](const std::filesystem::path& scratch) {
         // The certificate and its key are written into the scratch folder, which lives as long as
         // the test.
         const auto certificate = testing::make_self_signed_certificate(scratch);
         // An httplib TLS server with a certificate the program cannot verify. The row expects
         // this to count as no connection at all.
         auto server = std::make_shared<testing::LoopbackServer>(
             std::make_unique<httplib::SSLServer>(certificate.certificate.c_str(), certificate.key.c_str()), "https");
         // The server is started before its address is handed out.
         server->start();
         return Endpoint{server->base(), server};
       },
       NO_CONNECTION, UPDATE_ERROR},
  };
}

// Rows print as their names when a test fails, not as bytes.
void PrintTo(const ServerFault& fault, std::ostream* out) { *out << fault.name; }

// This fixture is parameterized by ServerFault. Each row runs both tests below.
class ServerFaults : public ::testing::TestWithParam<ServerFault> {};

// The fault decides what the weather and update servers answer. The test then checks the message
// and that the prompt follows, and that neither the configuration nor the download folder changed.
TEST_P(ServerFaults, ShownThenBackAtThePromptWithNothingLost) {
  const ServerFault& fault = GetParam();
  TempDir home;
  TempDir scratch;
  // The endpoint is created first, because its address goes into the configuration. It lives until
  // the end of the test.
  const Endpoint endpoint = fault.serve(scratch.path());
  std::vector<std::string> command{ORVANE_BINARY};
  // HOME points the program at the temporary configuration. NO_COLOR keeps the output free of
  // escape codes, so it can be matched as text.
  std::map<std::string, std::string> environment{{"HOME", home.path().string()}, {"NO_COLOR", "1"}, {"TZ", "UTC"}};
  // The host name must fail at lookup without querying any server. An nsswitch.conf with "hosts:
  // files" is bound over the system file in a private mount namespace, and no_proxy="*" keeps any
  // proxy out of the way.
  if (endpoint.names_a_host) {
    if (!testing::private_mounts_work()) GTEST_SKIP() << "no private mount namespace to keep the lookup here";
    testing::write_file(scratch / "nsswitch.conf", "hosts: files\n");
    command = testing::with_system_file("/etc/nsswitch.conf", scratch / "nsswitch.conf", command);
    environment["no_proxy"] = "*";
  }
  // Without an expected update outcome, only the weather line is typed.
  const bool with_update = !fault.update_outcome.empty();
  // A closed port stands for the update server when the row leaves it out, so it never reaches the
  // faulty endpoint.
  const std::string update_server =
      with_update ? endpoint.base : "http://127.0.0.1:" + std::to_string(testing::closed_port());
  // write_config returns the text it wrote, which is compared with the file after the run.
  const std::string config = testing::write_config(
      home.path(),
      "afficher_le_logo = non\nafficher_simulation_chargement = non\nnom_de_l_assistant = Vedidi\n"
      "votre_nom = Marie\napikey = " +
          std::string(KEY) + "\nserveur_meteo = " + endpoint.base + "\nserveur_mise_a_jour = " + update_server + "\n");
  // user-dirs.dirs puts the download folder inside the temporary home, so the old archive is where
  // an update would write.
  std::filesystem::create_directories(home / ".config");
  testing::write_file(home / ".config" / "user-dirs.dirs", "XDG_DOWNLOAD_DIR=\"$HOME/Téléchargements\"\n");
  const auto downloads = home / "Téléchargements";
  std::filesystem::create_directories(downloads);
  testing::write_file(downloads / "AssistantOrvaneWindows.zip", OLD_ARCHIVE);

  // 170 s leaves room for the slow rows, whose limits of 3 s and 6 s add up within a single run.
  const auto run =
      testing::run_program(command, ProgramSetup{.input = with_update ? "météo à pau\nmaj\n" : "météo à pau\n",
                                                 .environment = environment,
                                                 .time_limit = std::chrono::seconds(170)});

  EXPECT_EQ(run.status, 0) << run.err;
  expect_no_key(run);
  // This is the start of the assistant's answer to the first question. Later searches begin here,
  // so an outcome must appear after it, not in a banner.
  const std::size_t weather = run.out.find("\n Marie: \n ✨ Vedidi ✨ ");
  ASSERT_NE(weather, std::string::npos) << run.out;
  EXPECT_NE(run.out.find(fault.weather_outcome, weather), std::string::npos) << run.out;
  if (with_update) {
    // The search starts after the weather answer, so the update message must follow it.
    const std::size_t update = run.out.find("Téléchargement de la mise à jour en cours…", weather);
    ASSERT_NE(update, std::string::npos) << run.out;
    EXPECT_NE(run.out.find(fault.update_outcome, update), std::string::npos) << run.out;
  }
  // Standard input ended while the program waited at its prompt, which shows that no fault ended
  // the session early.
  EXPECT_TRUE(run.out.ends_with("\n Marie: \n")) << run.out;
  EXPECT_EQ(testing::read_file(home / "assistantorvaneconf.tkt"), config);
  // A failed download leaves the archive that was there, and no piece of its own.
  EXPECT_EQ(testing::read_file(downloads / "AssistantOrvaneWindows.zip"), OLD_ARCHIVE);
  // Listing the folder catches a partial or temporary file left next to the old archive.
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(downloads)) names.push_back(entry.path().filename());
  EXPECT_EQ(names, std::vector<std::string>{"AssistantOrvaneWindows.zip"});
}

// The keyless service meets the same faults at its geocoding host: one failure block after the
// line, then the prompt, and the session goes on.
TEST_P(ServerFaults, KeylessServiceShowsOneFailureThenThePrompt) {
  // The configuration has no apikey, and both the geocoding and the forecast hosts point at the
  // fault. Only the continuation is checked: "2+2" must be answered after the weather block.
  const ServerFault& fault = GetParam();
  TempDir home;
  TempDir scratch;
  const Endpoint endpoint = fault.serve(scratch.path());
  std::vector<std::string> command{ORVANE_BINARY};
  std::map<std::string, std::string> environment{{"HOME", home.path().string()}, {"NO_COLOR", "1"}, {"TZ", "UTC"}};
  // The lookup is kept on this machine here too, in the same way as in the keyed test.
  if (endpoint.names_a_host) {
    if (!testing::private_mounts_work()) GTEST_SKIP() << "no private mount namespace to keep the lookup here";
    testing::write_file(scratch / "nsswitch.conf", "hosts: files\n");
    command = testing::with_system_file("/etc/nsswitch.conf", scratch / "nsswitch.conf", command);
    environment["no_proxy"] = "*";
  }
  testing::write_config(home.path(),
                        "afficher_le_logo = non\nafficher_simulation_chargement = non\nnom_de_l_assistant = Vedidi\n"
                        "votre_nom = Marie\nservice_meteo = open-meteo\nserveur_geocodage = " +
                            endpoint.base + "\nserveur_open_meteo = " + endpoint.base +
                            "\nserveur_mise_a_jour = " + std::string(testing::NOWHERE) + "\n");
  const auto run = testing::run_program(
      command, ProgramSetup{.input = "météo à pau\n2+2\n", .environment = environment,
                            .time_limit = std::chrono::seconds(170)});
  EXPECT_EQ(run.status, 0) << run.err;
  const std::size_t weather = run.out.find("\n Marie: \n ✨ Vedidi ✨ ");
  ASSERT_NE(weather, std::string::npos) << run.out;
  EXPECT_NE(run.out.find("2 + 2 = 4", weather), std::string::npos) << run.out;
  EXPECT_TRUE(run.out.ends_with("\n Marie: \n")) << run.out;
}

// Rows are named after their name field, so each name must be made of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(FaultMatrix, ServerFaults, ::testing::ValuesIn(server_faults()),
                         [](const auto& info) { return info.param.name; });

// --- configuration ------------------------------------------------------------------------------

struct ConfigFault {
  // Row names, not only their fields, also choose behaviour: "NoHomeAtAll" is the one run without
  // HOME.
  std::string name;
  // prepare builds the broken state of the configuration file inside the home folder before the
  // run.
  std::function<void(const TempDir& home)> prepare;
  // Empty: the session goes on and calculates; otherwise the error that ends the program.
  std::string ending_error{};
  // When this is set, the test is skipped unless it runs as root, and then runs under setpriv as
  // uid 54321.
  bool as_unprivileged_user = false;  // permission bits hold nothing back from root
  // The ByteOrderMark row expects the fallback name instead of Marie.
  std::string prompt = "\n Marie: ";
};

// These four lines are shared by the rows, which add votre_nom and anything else they need.
const std::string QUIET = "afficher_le_logo = non\nafficher_simulation_chargement = non\napikey = " + std::string(KEY) +
                          "\nserveur_mise_a_jour = " + std::string(testing::NOWHERE) + "\n";

// Rows without an ending error expect "5 + 3" to be answered. Rows with one expect exit status 1
// and that message at the start of standard error.
std::vector<ConfigFault> config_faults() {
  return {
      {"NoHomeAtAll", [](const TempDir&) {}, "Impossible de trouver le fichier configuration", true},
      {"FolderWhereTheFileShouldBe",
       [](const TempDir& home) { std::filesystem::create_directory(home / "assistantorvaneconf.tkt"); },
       "Impossible d’ouvrir le fichier de config"},
      // Opening a FIFO for reading would wait for a writer for ever, beyond Ctrl+C's reach.
      {"FifoWhereTheFileShouldBe",
       [](const TempDir& home) { ASSERT_EQ(::mkfifo((home / "assistantorvaneconf.tkt").c_str(), 0600), 0); },
       "Impossible d’ouvrir le fichier de config: ce n’est pas un fichier ordinaire"},
      {"NoReadPermission",
       [](const TempDir& home) {
         // The user has to be unprivileged, because root reads a file whatever its mode.
         testing::write_config(home.path(), QUIET + "votre_nom = Marie\n");
         std::filesystem::permissions(home / "assistantorvaneconf.tkt", std::filesystem::perms::none);
       },
       "Impossible d’ouvrir le fichier de config", true},
      {"InvalidUtf8",
       [](const TempDir& home) {
         testing::write_config(home.path(), QUIET + "votre_nom = Marie\nville_par_defaut = \xff\xfe\xc3\n");
       },
       "Erreur lecture ligne: texte UTF-8 invalide à la ligne 6"},
      {"TenMebibyteLine",
       [](const TempDir& home) {
         // A single 10 MiB line is accepted, and the session goes on.
         testing::write_config(home.path(), QUIET + "votre_nom = Marie\nnote = " + std::string(10 << 20, 'a') + "\n");
       }},
      {"NulBytes",
       [](const TempDir& home) {
         // The length is given explicitly, because the literal would stop at its first NUL. The 30
         // characters run up to and including the last \n.
         testing::write_config(home.path(), QUIET + std::string("votre_nom = Marie\nnote = a\0b\0\n", 30));
       }},
      {"CrLf",
       [](const TempDir& home) {
         // Every \n of the configuration becomes \r\n, character by character.
         std::string crlf;
         for (const char c : testing::with_loopback_servers(QUIET + "votre_nom = Marie\n"))
           crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
         testing::write_config(home.path(), crlf);
       }},
      // The mark stays on the first key, which is then not recognised: the name falls back.
      {"ByteOrderMark",
       [](const TempDir& home) { testing::write_config(home.path(), "\xef\xbb\xbfvotre_nom = Marie\n" + QUIET); }, "",
       false, "\n Utilisateur: "},
  };
}

// This prints only the row name, like the ServerFault overload above.
void PrintTo(const ConfigFault& fault, std::ostream* out) { *out << fault.name; }

class ConfigFaults : public ::testing::TestWithParam<ConfigFault> {};

// prepare runs first, so the "before" snapshot sees the faulty file.
TEST_P(ConfigFaults, SessionGoesOnOrEndsWithItsMessage) {
  const ConfigFault& fault = GetParam();
  TempDir home;
  fault.prepare(home);
  std::vector<std::string> command{ORVANE_BINARY};
  // HOME is left out for NoHomeAtAll. Together with a uid that has no password entry, this leaves
  // the program no way to find a home.
  std::map<std::string, std::string> environment{{"NO_COLOR", "1"}};
  if (fault.name != "NoHomeAtAll") environment["HOME"] = home.path().string();
  if (fault.as_unprivileged_user) {
    // Only root can switch to another uid.
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to run the program as a user without a home entry";
    command = unprivileged(home.path());
  }
  // Only a regular file is read. For the folder and the FIFO, "before" stays empty and the file is
  // not compared after the run.
  const std::string before = std::filesystem::is_regular_file(home / "assistantorvaneconf.tkt")
                                 ? testing::read_file(home / "assistantorvaneconf.tkt")
                                 : "";
  // The program calculates "5 + 3" when the configuration lets the session go on.
  const auto run = testing::run_program(command, ProgramSetup{.input = "5 + 3\n", .environment = environment});
  expect_no_key(run);
  // The expected end is the answer between two prompts.
  if (fault.ending_error.empty()) {
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_TRUE(run.out.ends_with(fault.prompt + "\n ✨ Vedidi ✨ Voici le résultat à votre calcul : 5 + 3 = 8\n" +
                                  fault.prompt + "\n"))
        << run.out;
  } else {
    // The error ends the program with status 1 before it reads any input.
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.err.starts_with(fault.ending_error)) << run.err;
  }
  // The program must not rewrite a configuration it could read or failed to read.
  if (!before.empty()) {
    EXPECT_EQ(testing::read_file(home / "assistantorvaneconf.tkt"), before);
  }
}

INSTANTIATE_TEST_SUITE_P(FaultMatrix, ConfigFaults, ::testing::ValuesIn(config_faults()),
                         [](const auto& info) { return info.param.name; });

// --- standard input -----------------------------------------------------------------------------

ProgramRun run_with_input(const TempDir& home, const std::string& input) {
  // This configuration is rewritten on every call, so a home reused across runs starts each one
  // the same.
  testing::write_config(home.path(), QUIET + "votre_nom = Marie\nnom_de_l_assistant = Vedidi\n");
  return testing::run_orvane(ProgramSetup{.input = input, .environment = {{"HOME", home.path().string()}, {"NO_COLOR", "1"}}});
}

// A session through every kind of question, cut after each of its lines and inside each line.
TEST(FaultMatrix, InputEndingAnywhereEndsTheSessionQuietly) {
  // The lines visit the prompt, the launcher's question, the search offer and the farewell. "n"
  // and "non" answer the search offer, and "9" and "q" answer the launcher.
  const std::vector<std::string> lines{"5 + 3", "launcher", "9", "phrase que personne ne comprend", "n",
                                       "heure", "launcher", "q", "autre phrase inconnue", "non", "quitter"};
  TempDir home;
  std::string input;
  // The loop runs one step past the last line, so the complete input is tried too. Before step i,
  // input holds the first i lines.
  for (std::size_t i = 0; i <= lines.size(); ++i) {
    // Two cuts at each step: after a whole line, and three bytes into the next one, without its
    // newline. At i = 0 this gives "" and "5 +". On the last step both cuts are the full input.
    for (const std::string& cut : {input, i < lines.size() ? input + lines[i].substr(0, 3) : input}) {
      // The same home is used for every run, and run_with_input writes its configuration again
      // each time.
      const auto run = run_with_input(home, cut);
      SCOPED_TRACE("input: " + cut);
      EXPECT_EQ(run.status, 0) << run.err;
      EXPECT_EQ(run.err, "");
      // The last thing shown is a question waiting for its answer: the prompt, the launcher's
      // "> ", the search offer, or the farewell after "quitter".
      const bool waiting = run.out.ends_with("\n Marie: \n") || run.out.ends_with("> \n") ||
                           run.out.ends_with("(o/n)\n\n") || run.out.ends_with(" Marie.\n");
      // Only the last 300 bytes are shown, since earlier output can be long.
      EXPECT_TRUE(waiting) << run.out.substr(run.out.size() > 300 ? run.out.size() - 300 : 0);
    }
    // The line is added only after both cuts have run, so that i counts the complete lines.
    if (i < lines.size()) input += lines[i] + "\n";
  }
}

struct InputFault {
  std::string name;
  std::string line;
};

void PrintTo(const InputFault& fault, std::ostream* out) { *out << fault.name; }

class InputFaults : public ::testing::TestWithParam<InputFault> {};

// The faulty line gets the search offer, "n" declines it, and "5 + 3" shows that the prompt works
// again.
TEST_P(InputFaults, OfferedASearchThenBackAtThePrompt) {
  TempDir home;
  const auto run = run_with_input(home, GetParam().line + "\nn\n5 + 3\n");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_NE(run.out.find("Voulez-vous que je recherche sur Internet ? (o/n)"), std::string::npos);
  EXPECT_TRUE(run.out.ends_with("\n Marie: \n ✨ Vedidi ✨ Voici le résultat à votre calcul : 5 + 3 = 8\n\n Marie: \n"))
      << run.out.substr(run.out.size() > 300 ? run.out.size() - 300 : 0);
}

// The rows are a 10 MiB line, bytes that are not valid UTF-8, and control characters with an
// escape sequence that would clear a terminal.
INSTANTIATE_TEST_SUITE_P(FaultMatrix, InputFaults,
                         ::testing::Values(InputFault{"TenMebibyteLine", std::string(10 << 20, 'z')},
                                           InputFault{"InvalidUtf8", "bon\xff\xfejour \xc3"},
                                           InputFault{"ControlCharacters", "bon\x01\x1b[2J\x7f\bjour\r\t"}),
                         [](const auto& info) { return info.param.name; });

// --- files --------------------------------------------------------------------------------------

TEST(FaultMatrix, HelpPageThatCannotBeWritten) {
  TempDir home;
  TempDir working;
  // A folder has the name of the help page, so the page cannot be written in the working folder.
  std::filesystem::create_directory(working / "aide.html");
  testing::write_config(home.path(), QUIET + "votre_nom = Marie\nnom_de_l_assistant = Vedidi\n");
  const auto run = testing::run_orvane(ProgramSetup{.input = "aide\n5 + 3\n",
                                                    .environment = {{"HOME", home.path().string()}, {"NO_COLOR", "1"}},
                                                    .working_folder = working.path()});
  EXPECT_EQ(run.status, 0) << run.err;
  // The generation is announced, then the session must go on to the calculation without an error
  // status.
  EXPECT_NE(run.out.find("Génération de la page d'aide..."), std::string::npos) << run.out;
  EXPECT_TRUE(run.out.ends_with("Voici le résultat à votre calcul : 5 + 3 = 8\n\n Marie: \n")) << run.out;
  // The folder was not removed to make room for the page.
  EXPECT_TRUE(std::filesystem::is_directory(working / "aide.html"));
}

TEST(FaultMatrix, ReadOnlyDownloadsFolderKeepsTheArchiveThatWasThere) {
  TempDir home;
  // The body opens with the bytes that start a ZIP file, so the failure can only come from
  // writing, not from the content.
  const auto server = raw(http_reply("200 OK", "PK\x03\x04 la nouvelle archive"));
  testing::write_config(home.path(),
                        "afficher_le_logo = non\nafficher_simulation_chargement = non\nvotre_nom = Marie\n"
                        "nom_de_l_assistant = Vedidi\napikey = " +
                            std::string(KEY) + "\nserveur_mise_a_jour = " + server.base + "\n");
  std::filesystem::create_directories(home / ".config");
  testing::write_file(home / ".config" / "user-dirs.dirs", "XDG_DOWNLOAD_DIR=\"$HOME/Téléchargements\"\n");
  const auto downloads = home / "Téléchargements";
  std::filesystem::create_directories(downloads);
  testing::write_file(downloads / "AssistantOrvaneWindows.zip", OLD_ARCHIVE);
  // The program runs unprivileged before the folder is locked, because root could write there
  // anyway.
  const auto command = unprivileged(home.path());
  using std::filesystem::perms;
  // Read and enter only, for everyone: no file can be created, renamed or removed in the folder.
  std::filesystem::permissions(downloads, perms::owner_read | perms::owner_exec | perms::group_read |
                                              perms::group_exec | perms::others_read | perms::others_exec);

  const auto run = testing::run_program(
      command, ProgramSetup{.input = "maj\n5 + 3\n", .environment = {{"HOME", home.path().string()}, {"NO_COLOR", "1"}}});
  // Write permission is restored before any assertion can return early, so TempDir can remove the
  // folder.
  std::filesystem::permissions(downloads, perms::owner_all);

  EXPECT_EQ(run.status, 0) << run.err;
  expect_no_key(run);
  const std::size_t update = run.out.find("Téléchargement de la mise à jour en cours…");
  ASSERT_NE(update, std::string::npos) << run.out;
  EXPECT_NE(run.out.find(UPDATE_ERROR, update), std::string::npos) << run.out;
  // The permission error must reach the user with its system error number.
  EXPECT_NE(run.out.find("Permission refusée (os error 13)", update), std::string::npos) << run.out;
  EXPECT_TRUE(run.out.ends_with("Voici le résultat à votre calcul : 5 + 3 = 8\n\n Marie: \n")) << run.out;
  // Only the old archive is left: no partial download was created.
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(downloads)) names.push_back(entry.path().filename());
  EXPECT_EQ(names, std::vector<std::string>{"AssistantOrvaneWindows.zip"});
  EXPECT_EQ(testing::read_file(downloads / "AssistantOrvaneWindows.zip"), OLD_ARCHIVE);
}

// --- the launcher -------------------------------------------------------------------------------

// The user's own program folder holds a link back to itself, a folder nobody may read and a file
// with the right name but no execute bit: the search gets past all three, finds the real program
// further on, and says plainly when there is none.
TEST(FaultMatrix, LauncherGetsPastCyclesClosedFoldersAndPlainFiles) {
  TempDir home;
  testing::write_config(home.path(), QUIET + "votre_nom = Marie\nnom_de_l_assistant = Vedidi\n");
  // The program's search covers this folder and the folders below it, links included.
  const auto bin = home / ".local" / "bin";
  std::filesystem::create_directories(bin / "ferme");
  std::filesystem::create_directories(bin / "plus-loin");
  // This link leads from plus-loin back to bin, which makes a loop the search must not follow for
  // ever.
  std::filesystem::create_directory_symlink("..", bin / "plus-loin" / "boucle");
  // This link points bin at itself.
  std::filesystem::create_directory_symlink(".", bin / "ici");
  testing::write_file(bin / "ferme" / "orvane-faute-cachee", "#!/bin/sh\n");
  // write_file gives no execute bit, so the search finds this file and must still refuse it.
  testing::write_file(bin / "orvane-faute-texte", "#!/bin/sh\necho ran >> \"$HOME/ran\"\n");
  // The real program lies beyond the closed folder and both links, in plus-loin.
  testing::write_script(bin / "plus-loin" / "orvane-faute-vrai", "#!/bin/sh\necho ran >> \"$HOME/ran\"\n");
  const auto command = unprivileged(home.path());
  // The other user must be able to enter and list .local and bin.
  std::filesystem::permissions(home / ".local", std::filesystem::perms::all);
  std::filesystem::permissions(bin, std::filesystem::perms::all);
  std::filesystem::permissions(bin / "ferme", std::filesystem::perms::none);

  const auto run = testing::run_program(
      command, ProgramSetup{.input = "lance orvane-faute-texte\nlance orvane-faute-cachee\nlance orvane-faute-vrai\n",
                            .environment = {{"HOME", home.path().string()}, {"NO_COLOR", "1"}}});
  // The closed folder is opened again, so TempDir can remove it.
  std::filesystem::permissions(bin / "ferme", std::filesystem::perms::owner_all);

  EXPECT_EQ(run.status, 0) << run.err;
  const auto found = bin / "plus-loin" / "orvane-faute-vrai";
  // The first two names get the same message, whether the file could not be run or could not be
  // seen. Only the script in plus-loin is launched, and its full path is shown.
  EXPECT_TRUE(run.out.ends_with(
      "\n Marie: Aucune application trouvée pour 'orvane-faute-texte'\n"
      "\n Marie: Aucune application trouvée pour 'orvane-faute-cachee'\n"
      "\n Marie: Tentative de lancement de l'application à : \"" + found.string() + "\"\n"
      "L'application '" + found.string() + "' a été lancée avec succès.\n"
      "\n Marie: \n"))
      << run.out;
  // One line shows that the real script ran exactly once and the plain text file never ran.
  EXPECT_EQ(testing::read_file(home / "ran"), "ran\n");
}

}  // namespace
}  // namespace orvane
