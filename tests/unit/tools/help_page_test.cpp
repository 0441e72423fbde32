// The help page: the document on disk, the sequence around it, a folder in its way and a
// failing opener (the other failures only POSIX can stage: help_page_posix_test.cpp).
#include "tools/help_page.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "app/command_loop.hpp"
#include "platform/files.hpp"
#include "platform/os_error.hpp"
#include "support/help_page_fixture.hpp"

namespace orvane {
namespace {

namespace fs = std::filesystem;

// Each test runs in a fresh working folder from the fixture, and the page is written there as
// aide.html.
class HelpPage : public testing::InFreshWorkingFolder {
 protected:
  std::string page() const { return testing::read_file(folder_ / "aide.html"); }
};

using testing::red;

// The texts of the list items, tags inside them taken out.
std::vector<std::string> list_items(std::string_view html) {
  std::vector<std::string> items;
  // Each pass starts from just after the previous "<li>" and reads up to the next "</li>"; without
  // one, find gives npos and substr takes the rest of the text.
  for (std::size_t at = html.find("<li>"); at != std::string_view::npos; at = html.find("<li>", at)) {
    at += 4;
    std::string item(html.substr(at, html.find("</li>", at) - at));
    // Only <strong> and </strong> are removed, each search starting again from the beginning so
    // every occurrence goes; any other tag stays in the item text.
    for (const std::string_view tag : {"<strong>", "</strong>"})
      for (std::size_t t = item.find(tag); t != std::string::npos; t = item.find(tag)) item.erase(t, tag.size());
    items.push_back(std::move(item));
  }
  return items;
}

// Beyond equality with HELP_PAGE_HTML, the checks below spell out the page's content apart from
// that constant.
TEST_F(HelpPage, WritesTheDocumentWithItsExactTexts) {
  write_help_page(world_.services);
  const std::string html = page();
  EXPECT_EQ(html, HELP_PAGE_HTML);

  const std::string_view in_order[] = {
      "<!DOCTYPE html>",
      "<html lang=\"fr\">",
      "<head>",
      "<meta charset=\"UTF-8\">",
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1.0\">",
      "<title>Aide - Assistant Orvane</title>",
      "<style>",
      "body {",
      "background-color: #000000; /* Fond noir */",
      "font-family: Arial, sans-serif;",
      "line-height: 1.6;",
      "margin: 20px;",
      "color: #FFFFFF;",
      "h1 {",
      "color: #00FF00;",
      "h2 {",
      "color: #1E90FF;",
      "ul {",
      "margin: 20px 0;",
      "padding-left: 20px;",
      "li {",
      "margin-bottom: 10px;",
      "lb {",
      "margin-bottom: 5px;",
      "</style>",
      "</head>",
      "<body>",
      "<h1>Bienvenue dans l'aide de l'assistant Orvane</h1>",
      "<p>Voici une liste des fonctionnalités disponibles et des conseils pour interagir avec moi :</p>",
      "<h2>Fonctionnalités :</h2>",
      "<ul>",
      "<h2>Conseils d'utilisation :</h2>",
      "<h2>Fonctionnalités futures :</h2>",
      "<p>Merci d'avoir choisi l'assistant Orvane !</p>",
      "</body>",
      "</html>",
  };
  // Each piece is searched for after the end of the previous match, so the pieces must appear in
  // this order and none can reuse text already matched.
  std::size_t at = 0;
  for (const auto piece : in_order) {
    const std::size_t found = html.find(piece, at);
    ASSERT_NE(found, std::string::npos) << "missing or out of order: " << piece;
    at = found + piece.size();
  }

  // list_items collects the items of every list in document order, so this one vector also fixes
  // which list comes first: features, then tips, then future features.
  const std::vector<std::string> expected = {
      "Météo : Tapez 'météo' suivi de votre ville pour obtenir la météo en temps réel.",
      "Prévisions météo : Tapez \"prévisions météo\" suivi de votre ville pour obtenir les prévisions sur 3 jours. "
      "Pour les prévisions de 5 jours (ou 3 jours) tapez \"météo sur 5 jours\" suivi de votre ville",
      "Prévisions détaillées sur 3 jours : Tapez \"prévision météo détaillé \" suivi de votre ville pour obtenir les "
      "prévisions détaillées pour les 3 prochains jours.(une mise à jour viendra rajouter pour 5 jours)",
      "Heure : Tapez 'heure' et l'assistant vous donnera l'heure actuelle.",
      "Date : Demandez 'quelle est la date', 'quel jour sommes-nous' ou 'on est le combien' pour connaître la date du jour.",
      "Minuteurs : Tapez 'minuteur 5 minutes', 'crée un minuteur pâtes de 10 minutes' ou 'minuteur 1 h 30 appelé thé' ; demandez 'combien de temps reste-t-il' ou 'liste des minuteurs' ; tapez 'annule le minuteur pâtes' ou 'arrête tous les minuteurs' ; 'mets le minuteur en pause' puis 'reprends le minuteur'. Un minuteur terminé s'affiche aussitôt au-dessus de l'invite, même pendant la saisie, avec une sonnerie.",
      "Rappels : Tapez 'rappelle-moi dans 20 minutes de sortir le linge', 'rappelle-moi à 18 h 30 d’appeler Paul' ou 'rappelle-moi demain à 9 h de payer le loyer' ; 'mes rappels' les liste, 'annule le rappel linge' ou 'annule tous les rappels' les retire. Les rappels sont gardés d'une séance à l'autre : un rappel passé pendant que l'assistant était fermé s'affiche au démarrage suivant.",
      "Commandes différées : Tapez 'dans 5 minutes lance firefox' ou 'météo à Lyon dans 10 minutes' : la commande s'exécute à l'heure dite, comme si vous l'aviez tapée.",
      "Laisser tomber : Tapez 'laisse tomber', 'oublie', 'non rien' ou 'annule' pour passer à autre chose sans recherche sur Internet ; 'chut', 'silence' ou 'tais-toi' pour que l'assistant se taise.",
      "Lancement d'application : Tapez 'lance' suivi de votre application pour l'exécuter sans la chercher partout. "
      "Attention certaines applications comme Netflix ne sont pas supportées.(soucis avec la version linux en cours "
      "de patch)",
      "Quitter : Tapez 'quitter' ou 'exit' pour fermer l'application.",
      "Calcul : Tapez un calcul simple (soustraction, division, multiplication et addition). L'assistant s'occupe du "
      "reste.",
      "Mode Launcher : Tapez 'launcher' ou 'mode l' pour afficher la liste des projets Orvane avec les liens vers "
      "leurs sites. Vous pouvez ensuite choisir un projet pour l'ouvrir directement.",
      "Mode mise à jour : Tapez 'update', 'upgrade', 'mise à jour' ou 'mettre à jour' pour télécharger une mise à "
      "jours.",
      "Fichier de configuration : Un fichier de configuration est disponible pour améliorer l'expérience "
      "utilisateur en personnalisant certaines fonctionnalités.",
      "Formulez vos questions de manière claire et concise.",
      "Utilisez des mots-clés simples pour activer les fonctionnalités.",
      "N'hésitez pas à explorer les différentes commandes disponibles.",
      "Pas de stress ! Si je ne comprends pas, je lance la recherche pour vous.",
      "Plus de fonctionnalités sur l’heure, la météo ainsi que des dialogues mieux formés.",
      "Possibilité d’afficher/générer une image.",
      "Dans le meilleur des cas, énoncer vocalement les résultats.",
      "Interactivité Améliorée : Un système de chat où l'utilisateur peut poser plusieurs questions à la suite, et "
      "l'assistant garde le contexte de la conversation.",
      "Ajout d'Autres Sources d'Information : Intégration d'API pour fournir des informations complémentaires comme "
      "des actualités locales, des recommandations d'activités selon la météo, ou des alertes météorologiques.",
      "Visualisation des Données : Graphiques ou visualisations pour montrer les tendances météorologiques, en "
      "utilisant une interface graphique ou une sortie dans un navigateur.",
      "Réponses Humoristiques ou Personnalisées : Ajout de personnalités et d’humour dans les réponses de "
      "l'assistant, en fonction de l'historique de l'utilisateur.",
      "Notifications Météorologiques : Système de notifications pour informer l'utilisateur des changements "
      "météorologiques significatifs (comme des alertes de tempête).",
      "Entraînement du Modèle de Langage pour améliorer la compréhension des requêtes.",
      "Fonctionnalités supplémentaires comme : \"calcul de meilleur itinéraire\", \"coach de sport\", \"coach "
      "nutritif\", \"créateur de script\".",
      "Intégration multiplateforme : Linux, Mac, iPhone, Android.",
      "Ajout d’une fonction pour parler et une fonction pour écouter.",
  };
  // Comparing whole vectors catches a missing, extra or reordered item.
  EXPECT_EQ(list_items(html), expected);
  // A successful write opens the page once, by its relative name, and prints nothing.
  EXPECT_EQ(world_.opened_files, std::vector<std::string>{"aide.html"});
  EXPECT_EQ(world_.out.str(), "");
}

// An existing aide.html far longer than the page must be replaced whole. If it were overwritten in
// place, a tail of dots would remain and page() would differ.
TEST_F(HelpPage, CommandLoopAnnouncesWaitsThenWritesAndReplacesThePage) {
  testing::write_file(folder_ / "aide.html", "<p>modifiée à la main, et bien plus longue que la page elle-même" +
                                                 std::string(20000, '.') + "</p>");
  Session session = world_.make_session();
  // "  AIDE " is trimmed and folded to lower case, and "?" also asks for help; per the comment
  // below, "aide moi" does not.
  world_.input = {"  AIDE ", "?", "aide moi"};
  testing::run_sync(run_command_loop(session));

  EXPECT_EQ(page(), HELP_PAGE_HTML);
  const std::string announcement = "\n \x1b[38;2;255;255;0m✨ Vedidi ✨ Génération de la page d'aide...\x1b[0m\n";
  const std::string out = world_.out.str();
  // The output begins with the prompt, the announcement, the prompt again and the announcement
  // again, then the third prompt. So a successful help request prints only its announcement.
  EXPECT_TRUE(out.starts_with("\n \x1b[1;34mMarie: \x1b[0m" + announcement + "\n \x1b[1;34mMarie: \x1b[0m" +
                              announcement + "\n \x1b[1;34mMarie: \x1b[0m"))
      << out;
  // Each of the two help requests records one three-second wait.
  EXPECT_EQ(world_.waits, (std::vector<std::chrono::milliseconds>{std::chrono::seconds(3), std::chrono::seconds(3)}));
  EXPECT_EQ(world_.opened_files, (std::vector<std::string>{"aide.html", "aide.html"}));
  // "aide moi" is no request for help: the line goes on to the web search offer.
  ASSERT_GE(world_.spoken.size(), 3u);
  // The spoken announcement drops the trailing dots of the printed one.
  EXPECT_EQ(world_.spoken[0], "Génération de la page d'aide");
  EXPECT_EQ(world_.spoken[1], "Génération de la page d'aide");
  // The third spoken line is the web search offer for "aide moi", which starts with "Désolé".
  EXPECT_TRUE(world_.spoken[2].starts_with("Désolé")) << world_.spoken[2];
}

TEST_F(HelpPage, AFolderInTheWayIsReportedAndNothingIsOpened) {
  // Each system describes the refusal in its own words.
#ifdef _WIN32
  const std::string refusal = os_error_text(5);  // ERROR_ACCESS_DENIED, as the system words it
#else
  const std::string refusal = "Est un dossier (os error 21)";
#endif
  // A folder at the page's path makes creating the file fail; the system's refusal is printed in
  // red after the message, and nothing is opened.
  fs::create_directory(folder_ / "aide.html");
  write_help_page(world_.services);
  EXPECT_EQ(world_.out.str(), red("Impossible de créer le fichier: " + refusal));
  EXPECT_TRUE(world_.opened_files.empty());
}

// With browser_fails set, the page is still written. The open failure is printed in red, followed
// by where the page was saved, and the loop goes on to answer "2+2".
TEST_F(HelpPage, AnOpenerThatFailsIsReportedAfterTheFileIsWritten) {
  world_.browser_fails = true;
  Session session = world_.make_session();
  world_.input = {"aide", "2+2"};
  testing::run_sync(run_command_loop(session));
  EXPECT_EQ(page(), HELP_PAGE_HTML);
  const std::string out = world_.out.str();
  // The page is there all the same, for a user who can open it by hand.
  const std::string where =
      " La page d'aide est enregistrée dans : " + display_path(fs::current_path() / "aide.html") + "\n";
  EXPECT_NE(out.find(red("Impossible d'ouvrir la page web: pas de navigateur") + where), std::string::npos) << out;
  // The loop goes on.
  EXPECT_NE(out.find("2 + 2 = 4"), std::string::npos);
}

}  // namespace
}  // namespace orvane
