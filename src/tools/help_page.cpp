// The help page: the document, writing it, opening it.
#include "tools/help_page.hpp"

#include <chrono>
#include <filesystem>
#include <ostream>
#include <system_error>

#include "platform/files.hpp"
#include "session/palette.hpp"
#include "session/speak.hpp"
#include "tools/forgiving_phrasing.hpp"

namespace orvane {
namespace {

void report(Services& services, std::string_view message, std::string_view description) {
  services.out << "\n "
               << paint(services.colour, Style{.basic = BasicColour::red},
                        std::string(message) + ": " + std::string(description))
               << '\n';
}

// Where the page is, for a user whose desktop could not show it (a remote shell, no display).
void tell_where(Services& services, const std::filesystem::path& file) {
  std::error_code error;
  const std::filesystem::path full = std::filesystem::absolute(file, error);
  services.out << " La page d'aide est enregistrée dans : " << display_path(error ? file : full) << '\n';
}

}  // namespace

const std::string_view HELP_PAGE_HTML = R"(<!DOCTYPE html>
<html lang="fr">
<head>
    <meta charset="UTF-8">
    <meta name="viewport" content="width=device-width, initial-scale=1.0">
    <title>Aide - Assistant Orvane</title>
    <style>
        body {
            background-color: #000000; /* Fond noir */
            font-family: Arial, sans-serif;
            line-height: 1.6;
            margin: 20px;
            color: #FFFFFF;
        }
        h1 {
            color: #00FF00;
        }
        h2 {
            color: #1E90FF;
        }
        ul {
            margin: 20px 0;
            padding-left: 20px;
        }
        li {
            margin-bottom: 10px;
        }
        lb {
            margin-bottom: 5px;
        }
    </style>
</head>
<body>
    <h1>Bienvenue dans l'aide de l'assistant Orvane</h1>
    <p>Voici une liste des fonctionnalités disponibles et des conseils pour interagir avec moi :</p>

    <h2>Fonctionnalités :</h2>
    <ul>
        <li><strong>Météo :</strong> Tapez 'météo' suivi de votre ville pour obtenir la météo en temps réel.</li>
        <li><strong>Prévisions météo :</strong> Tapez "prévisions météo" suivi de votre ville pour obtenir les prévisions sur 3 jours. Pour les prévisions de 5 jours (ou 3 jours) tapez "météo sur 5 jours" suivi de votre ville</li>
        <li><strong>Prévisions détaillées sur 3 jours :</strong> Tapez "prévision météo détaillé " suivi de votre ville pour obtenir les prévisions détaillées pour les 3 prochains jours.(une mise à jour viendra rajouter pour 5 jours)</li>
        <li><strong>Heure :</strong> Tapez 'heure' et l'assistant vous donnera l'heure actuelle.</li>
        <li><strong>Date :</strong> Demandez 'quelle est la date', 'quel jour sommes-nous' ou 'on est le combien' pour connaître la date du jour.</li>
        <li><strong>Minuteurs :</strong> Tapez 'minuteur 5 minutes', 'crée un minuteur pâtes de 10 minutes' ou 'minuteur 1 h 30 appelé thé' ; demandez 'combien de temps reste-t-il' ou 'liste des minuteurs' ; tapez 'annule le minuteur pâtes' ou 'arrête tous les minuteurs' ; 'mets le minuteur en pause' puis 'reprends le minuteur'. Un minuteur terminé s'affiche aussitôt au-dessus de l'invite, même pendant la saisie, avec une sonnerie.</li>
        <li><strong>Rappels :</strong> Tapez 'rappelle-moi dans 20 minutes de sortir le linge', 'rappelle-moi à 18 h 30 d’appeler Paul' ou 'rappelle-moi demain à 9 h de payer le loyer' ; 'mes rappels' les liste, 'annule le rappel linge' ou 'annule tous les rappels' les retire. Les rappels sont gardés d'une séance à l'autre : un rappel passé pendant que l'assistant était fermé s'affiche au démarrage suivant.</li>
        <li><strong>Commandes différées :</strong> Tapez 'dans 5 minutes lance firefox' ou 'météo à Lyon dans 10 minutes' : la commande s'exécute à l'heure dite, comme si vous l'aviez tapée.</li>
        <li><strong>Laisser tomber :</strong> Tapez 'laisse tomber', 'oublie', 'non rien' ou 'annule' pour passer à autre chose sans recherche sur Internet ; 'chut', 'silence' ou 'tais-toi' pour que l'assistant se taise.</li>
        <li><strong>Lancement d'application :</strong> Tapez 'lance' suivi de votre application pour l'exécuter sans la chercher partout. Attention certaines applications comme Netflix ne sont pas supportées.(soucis avec la version linux en cours de patch)</li>
        <li><strong>Quitter :</strong> Tapez 'quitter' ou 'exit' pour fermer l'application.</li>
        <li><strong>Calcul :</strong> Tapez un calcul simple (soustraction, division, multiplication et addition). L'assistant s'occupe du reste.</li>
        <li><strong>Mode Launcher :</strong> Tapez 'launcher' ou 'mode l' pour afficher la liste des projets Orvane avec les liens vers leurs sites. Vous pouvez ensuite choisir un projet pour l'ouvrir directement.</li>
        <li><strong>Mode mise à jour :</strong> Tapez 'update', 'upgrade', 'mise à jour' ou 'mettre à jour' pour télécharger une mise à jours.</li>
        <li><strong>Fichier de configuration :</strong> Un fichier de configuration est disponible pour améliorer l'expérience utilisateur en personnalisant certaines fonctionnalités.</li>
    </ul>

    <h2>Conseils d'utilisation :</h2>
    <ul>
        <li>Formulez vos questions de manière claire et concise.</li>
        <li>Utilisez des mots-clés simples pour activer les fonctionnalités.</li>
        <li>N'hésitez pas à explorer les différentes commandes disponibles.</li>
        <li>Pas de stress ! Si je ne comprends pas, je lance la recherche pour vous.</li>
    </ul>

    <h2>Fonctionnalités futures :</h2>
    <ul>
        <li>Plus de fonctionnalités sur l’heure, la météo ainsi que des dialogues mieux formés.</li>
        <li>Possibilité d’afficher/générer une image.</li>
        <li>Dans le meilleur des cas, énoncer vocalement les résultats.</li>
        <li>Interactivité Améliorée : Un système de chat où l'utilisateur peut poser plusieurs questions à la suite, et l'assistant garde le contexte de la conversation.</li>
        <li>Ajout d'Autres Sources d'Information : Intégration d'API pour fournir des informations complémentaires comme des actualités locales, des recommandations d'activités selon la météo, ou des alertes météorologiques.</li>
        <li>Visualisation des Données : Graphiques ou visualisations pour montrer les tendances météorologiques, en utilisant une interface graphique ou une sortie dans un navigateur.</li>
        <li>Réponses Humoristiques ou Personnalisées : Ajout de personnalités et d’humour dans les réponses de l'assistant, en fonction de l'historique de l'utilisateur.</li>
        <li>Notifications Météorologiques : Système de notifications pour informer l'utilisateur des changements météorologiques significatifs (comme des alertes de tempête).</li>
        <li>Entraînement du Modèle de Langage pour améliorer la compréhension des requêtes.</li>
        <li>Fonctionnalités supplémentaires comme : "calcul de meilleur itinéraire", "coach de sport", "coach nutritif", "créateur de script".</li>
        <li>Intégration multiplateforme : Linux, Mac, iPhone, Android.</li>
        <li>Ajout d’une fonction pour parler et une fonction pour écouter.</li>
    </ul>

    <p>Merci d'avoir choisi l'assistant Orvane !</p>
</body>
</html>
)";

bool write_help_page(Services& services) {
  const std::filesystem::path file_name(HELP_PAGE_FILE);
  // Written under a new name beside it and renamed into place: whatever "aide.html" was (a link
  // to another file among them) is replaced, never written through.
  auto page = create_pending_file(file_name);
  if (!page) {
    report(services, "Impossible de créer le fichier", page.error());
    return false;
  }
  if (auto written = append_to_file(*page, HELP_PAGE_HTML); !written) {
    report(services, "Erreur d'écriture dans le fichier", written.error());
    return false;
  }
  if (auto placed = commit_pending_file(*page); !placed) {
    report(services, "Impossible de créer le fichier", placed.error());
    return false;
  }
  if (auto opened = services.open_file(std::string(HELP_PAGE_FILE)); !opened) {
    report(services, "Impossible d'ouvrir la page web", opened.error());
    tell_where(services, file_name);
    return false;
  }
  return true;
}

bool is_help_request(const Session& session) { return session.lowered_line == "aide" || session.lowered_line == "?"; }

// NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters): lent by the main task
asio::awaitable<TurnResult> show_help(Session& session) {
  show_reply(session, Style{.rgb = palette::ANSWER}, reply_frame(session, " Génération de la page d'aide..."));
  speak(session, "Génération de la page d'aide");
  session.services.out.flush();
  co_await session.services.wait(std::chrono::seconds(3));
  if (!write_help_page(session.services)) session.line_failed = true;
  co_return Turn::next;
}

bool holds_forgiving_help(const Session& session) {
  return is_help_request(session) || is_forgiving_help_request(session.lowered_line);
}

}  // namespace orvane
