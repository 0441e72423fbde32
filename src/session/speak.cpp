// Spoken replies, and what happens when the voice lets us down.
#include "session/palette.hpp"
#include "session/speak.hpp"

namespace orvane {
namespace {

void give_up_speech(Session& session, const std::string& reason) {
  // Said once: voice help goes off, so later replies are printed only.
  session.settings.voice_help = false;
  session.services.out << "\n " << paint(session.services.colour, palette::TROUBLE,
                                         "Synthèse vocale indisponible (" + reason + ") : l'assistant continue sans la voix.")
                       << '\n';
}

}  // namespace

void speak(Session& session, std::string_view text) {
  if (!session.settings.voice_help) return;
  if (!session.voice.speak) {
    give_up_speech(session, "voix non créée");
    return;
  }
  if (auto spoken = session.voice.speak(text); !spoken) give_up_speech(session, spoken.error());
}

void set_speaking_rate(Session& session, double rate) {
  if (!session.voice.set_rate) return;
  if (auto set = session.voice.set_rate(rate); !set && session.settings.voice_help) give_up_speech(session, set.error());
}

}  // namespace orvane
