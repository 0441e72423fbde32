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

// The application named after the first launch verb ("lance", "lancer", "ouvre", "démarre",
// "exécute"...), without "moi", an article or "l'application" before it and without the
// polite tail; nothing when the line has no launch verb or names nothing after it.
std::optional<std::string> forgiving_application_name(std::string_view lowered);

// "aide", "aide-moi", "aidez-moi", "help", "j'ai besoin d'aide", with or without punctuation.
bool is_forgiving_help_request(std::string_view lowered);

// "qui es-tu ?", "présente-toi", "comment tu t'appelles" and the like.
bool is_forgiving_about_request(std::string_view lowered);

}  // namespace orvane
