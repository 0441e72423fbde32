// The assistant's fixed phrases and how one is picked.
#include "session/phrases.hpp"

#include "unicode/text.hpp"

namespace orvane {

const std::array<std::string_view, 36> GREETING_PROMPTS{{
    "Commençons, que puis-je faire pour vous",
    "Bien, Que désirez-vous faire",
    "Parfait ! Comment puis-je vous assister aujourd'hui",
    "Bon choix ! Quels services puis-je vous offrir",
    "Et bien commençons veux tu ? Comment puis-je rendre votre journée meilleure",
    "Comment puis-je vous assister aujourd'hui",
    "Quels services puis-je vous offrir",
    "Et bien commençons ! Comment puis-je rendre votre journée meilleure",
    "Que puis-je faire pour améliorer votre expérience",
    "Je suis à votre service. Que désirez-vous savoir",
    "Quelles informations ou assistance puis-je vous fournir aujourd'hui",
    "Prêt à démarrer ? Dites-moi ce que je peux faire pour vous",
    "Quel sujet aimeriez-vous aborder",
    "Ravi de vous revoir ! Qu'est-ce qui vous amène aujourd'hui",
    "Comment puis-je vous être utile",
    "Quelles questions avez-vous en tête",
    "Que souhaitez-vous explorer avec moi",
    "Je suis là pour vous ! Quelles sont vos préoccupations",
    "Salut ! Alors, on commence ? Qu’est-ce que je peux faire pour toi aujourd’hui",
    "Heureux de te voir ! Quel est notre plan pour aujourd’hui",
    "C’est reparti ! Quelle est la mission du jour",
    "Toujours prêt ! Qu’est-ce qui te ferait plaisir maintenant",
    "Je suis tout ouïe ! Dis-moi ce dont tu as besoin",
    "Allons-y ! Quel objectif veux-tu atteindre maintenant",
    "Prêt à avancer ? Dis-moi ce que je peux faire pour t’aider",
    "Objectif en vue ! Par quoi commence-t-on",
    "Top départ ! Quelle est la première étape",
    "On attaque ? J’ai hâte de commencer",
    "Comment puis-je rendre votre journée plus productive",
    "Je suis à votre disposition pour toute demande",
    "Puis-je vous guider dans votre prochaine tâche",
    "Quelles sont vos priorités pour aujourd’hui",
    "Souhaitez-vous que je vous accompagne sur un sujet précis",
    "Je ne lis pas encore dans les pensées, alors parle-moi",
    "C’est le moment de me mettre au travail, chef",
    "J’ai affûté mes circuits, je suis prêt",
}};

const std::array<std::string_view, 15> FAREWELLS{{
    "Merci d'avoir fait appel à moi, à bientôt !",
    "Au revoir ! En espérant que vous reviendrez vite",
    "Merci de m'avoir choisi, passez une belle journée !",
    "À la prochaine ! Prenez soin de vous",
    "Merci et à la prochaine fois !",
    "C’était un plaisir de vous aider, à très bientôt",
    "À très vite, et prenez bien soin de vous",
    "Merci pour cette conversation, revenez quand vous voulez",
    "Passez une excellente journée et à bientôt",
    "Au plaisir de vous revoir bientôt",
    "Mission accomplie ! À la prochaine",
    "On se retrouve bientôt pour de nouvelles aventures",
    "Merci et bonne continuation",
    "À bientôt, et que la productivité soit avec vous",
    "Je reste dans le coin si besoin, à plus tard",
}};

const std::array<std::string_view, 2> JOKE_TRIGGERS{{
    "quelle est la taille de ma bite",
    "donne moi la taille de ma bite",
}};

const std::array<std::string_view, 15> JOKE_ANSWERS{{
    "Néant.",
    "Infiniment petit.",
    "Une légende... mais dans l'autre sens.",
    "Invisible même avec un télescope.",
    "Plus abstrait que concret.",
    "Conceptuel, pas physique.",
    "Microscopique… et encore, je suis gentil.",
    "On a vu plus grand… chez les fourmis.",
    "Taille confidentielle, classée secret-défense.",
    "Format miniature de collection.",
    "Tellement petit qu'il échappe aux lois de la physique.",
    "Indétectable même par la NASA.",
    "Une entité quantique : là et pas là en même temps.",
    "Plus petit que le pixel d’un écran cassé.",
    "Une rumeur urbaine, mais sans preuves.",
}};

std::string_view time_greeting(int hour) { return hour >= 6 && hour <= 17 ? "Bonjour" : "Bonsoir"; }

bool is_joke_request(std::string_view line) {
  for (const auto trigger : JOKE_TRIGGERS)
    if (contains(line, trigger)) return true;
  return false;
}

std::string_view choose(Services& services, std::span<const std::string_view> table) {
  return table[services.random_below(table.size())];
}

}  // namespace orvane
