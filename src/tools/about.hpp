// Questions about the assistant itself, answered with the about text.
#pragma once

#include <asio/awaitable.hpp>

#include <array>
#include <expected>
#include <string>
#include <string_view>

#include "session/command_row.hpp"

namespace orvane {

// The story of the assistant and its maker, as one text of paragraphs.
extern const std::string_view ABOUT_TEXT;
extern const std::array<std::string_view, 22> ABOUT_PHRASES;

// Whether the text asks about the subject: both are normalized (no accents, lower case, single
// spaces), the text must name the subject, and then either hold one of the phrases or put the
// subject next to "marque", "entreprise" or "societe", or right after "qui est" and the like.
bool is_question_about(std::string_view text, std::string_view subject);

// The grey answer: the reply frame, a line break and the about text wrapped to 80 columns.
std::string about_answer(const Session& session);

// A question about Orvane.
bool is_about_request(const Session& session);
// The forgiving mode also takes "qui es-tu", "c'est quoi Orvane" and the like.
bool holds_forgiving_about(const Session& session);
[[nodiscard]] asio::awaitable<TurnResult> answer_about(Session& session);

inline constexpr CommandRow ABOUT_ROW{is_about_request, answer_about, holds_forgiving_about};

}  // namespace orvane
