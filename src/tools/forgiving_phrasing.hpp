// The local tools' lines read the way people type them, for the forgiving mode: the launch verbs
// people use, help asked in a sentence, questions put to the assistant, and arithmetic told
// apart from hyphenated words such as "fait-il".
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace orvane {

// A digit, an operator among + - * / and a digit, with spaces or not between them: "2+2",
// "10 / 4". Never "fait-il", "sommes-nous" or "covid-19".
bool looks_like_arithmetic(std::string_view line);

// The application named after the launch verb ("lance", "lancer", "ouvre", "démarre",
// "exécute"...) that opens the line, perhaps after a polite opening ("peux-tu", "tu peux",
// "je voudrais"...), without "moi", "l'application" or an article and a kind of program
// ("le navigateur") before it and without the polite tail. Nothing for a question, a
// negation, an article before any other thing ("démarre la voiture"), or no name at all.
std::optional<std::string> forgiving_application_name(std::string_view lowered);

// "aide", "aide-moi", "aidez-moi", "help", "j'ai besoin d'aide", with or without punctuation.
bool is_forgiving_help_request(std::string_view lowered);

// "qui es-tu ?", "présente-toi", "comment tu t'appelles" and the like.
bool is_forgiving_about_request(std::string_view lowered);

// The arithmetic in a sentence, written for the calculator: "calcule 7 * 6", "combien font
// 12 * 3 ?", "12 fois 3", "10 divisé par 4" give "7 * 6", "12 * 3", "12 * 3", "10 / 4".
// Nothing when what is left does not look like arithmetic.
std::optional<std::string> forgiving_expression(std::string_view lowered);

}  // namespace orvane
