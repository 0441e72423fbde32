// Speech on SAPI. The voice object speaks asynchronously (SPF_ASYNC), so `speak` queues the text
// behind what is playing and returns. Every failure, including a system whose voice cannot
// speak at all, comes back as an error value for the assistant to report.
#include <initguid.h>
#include <windows.h>
#include <objbase.h>
#include <sapi.h>

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "base/try.hpp"
#include "platform/speech.hpp"
#include "unicode/windows/utf16_windows.hpp"

namespace orvane {
namespace {

// The stream format identifier of a WAVEFORMATEX stream.
constexpr GUID WAVE_FORMAT_STREAM = {0xC31ADBAE, 0x527F, 0x4FF5, {0xA2, 0x30, 0xF6, 0x2B, 0xB6, 0x1F, 0xF7, 0x0C}};
constexpr DWORD SAMPLE_RATE = 22050;

struct Release {
  void operator()(IUnknown* object) const { object->Release(); }
};
template <typename T>
using ComPtr = std::unique_ptr<T, Release>;

std::string failure_text(std::string_view what, HRESULT result) {
  std::string message = system_message(static_cast<unsigned long>(result));
  if (message.ends_with('.')) message.pop_back();
  return fmt::format("{} : erreur SAPI 0x{:08X}{}{}", what, static_cast<unsigned long>(result), message.empty() ? "" : ", ",
                     message);
}

// SAPI's rate runs from -10 to 10, each step about a tenth of the way to three times (or a
// third of) the normal speed.
long sapi_rate(double multiplier) {
  const double steps = 10.0 * std::log(multiplier) / std::log(3.0);
  return std::clamp(std::lround(steps), -10L, 10L);
}

bool acceptable_rate(double rate) { return rate > 0.1 && rate < 10.0; }

std::expected<ComPtr<ISpVoice>, std::string> new_voice() {
  // The assistant uses COM from its main thread only; a thread already set up otherwise
  // (RPC_E_CHANGED_MODE) works just as well for a voice object.
  const HRESULT initialised = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
  if (FAILED(initialised) && initialised != RPC_E_CHANGED_MODE)
    return std::unexpected(failure_text("initialisation de COM", initialised));
  ISpVoice* raw = nullptr;
  const HRESULT created = CoCreateInstance(CLSID_SpVoice, nullptr, CLSCTX_ALL, IID_ISpVoice, reinterpret_cast<void**>(&raw));
  if (FAILED(created) || raw == nullptr) return std::unexpected(failure_text("voix introuvable", created));
  return ComPtr<ISpVoice>(raw);
}

}  // namespace

std::expected<Voice, std::string> create_system_voice() {
  TRY_LET(created, new_voice());
  std::shared_ptr<ISpVoice> voice(created.release(), Release{});
  Voice result;
  result.set_rate = [voice](double rate) -> std::expected<void, std::string> {
    if (!acceptable_rate(rate)) return std::unexpected(std::string("vitesse refusée"));
    if (const HRESULT set = voice->SetRate(sapi_rate(rate)); FAILED(set))
      return std::unexpected(failure_text("vitesse refusée", set));
    return {};
  };
  result.speak = [voice](std::string_view text) -> std::expected<void, std::string> {
    const std::wstring wide = to_utf16(text);
    // The text is the assistant's own or the user's: never read as SAPI markup.
    if (const HRESULT spoken = voice->Speak(wide.c_str(), SPF_ASYNC | SPF_IS_NOT_XML, nullptr); FAILED(spoken))
      return std::unexpected(failure_text("lecture impossible", spoken));
    return {};
  };
  result.stop = [voice] {
    // Purging with no text silences the voice and empties its queue.
    voice->Speak(nullptr, SPF_PURGEBEFORESPEAK | SPF_ASYNC, nullptr);
  };
  return result;
}

std::expected<std::vector<std::int16_t>, std::string> synthesize(std::string_view text, double rate) {
  if (!acceptable_rate(rate)) return std::unexpected(std::string("vitesse refusée"));
  TRY_LET(voice, new_voice());

  IStream* raw_memory = nullptr;
  if (const HRESULT made = CreateStreamOnHGlobal(nullptr, TRUE, &raw_memory); FAILED(made))
    return std::unexpected(failure_text("mémoire insuffisante", made));
  ComPtr<IStream> memory(raw_memory);
  ISpStream* raw_stream = nullptr;
  if (const HRESULT made = CoCreateInstance(CLSID_SpStream, nullptr, CLSCTX_ALL, IID_ISpStream,
                                            reinterpret_cast<void**>(&raw_stream));
      FAILED(made))
    return std::unexpected(failure_text("flux audio indisponible", made));
  ComPtr<ISpStream> stream(raw_stream);

  WAVEFORMATEX format{};
  format.wFormatTag = WAVE_FORMAT_PCM;
  format.nChannels = 1;
  format.nSamplesPerSec = SAMPLE_RATE;
  format.wBitsPerSample = 16;
  format.nBlockAlign = 2;
  format.nAvgBytesPerSec = SAMPLE_RATE * 2;
  HRESULT step = stream->SetBaseStream(memory.get(), WAVE_FORMAT_STREAM, &format);
  if (SUCCEEDED(step)) step = voice->SetOutput(stream.get(), TRUE);
  if (SUCCEEDED(step)) step = voice->SetRate(sapi_rate(rate));
  if (FAILED(step)) return std::unexpected(failure_text("synthèse impossible", step));
  const std::wstring wide = to_utf16(text);
  if (const HRESULT spoken = voice->Speak(wide.c_str(), SPF_IS_NOT_XML, nullptr); FAILED(spoken))
    return std::unexpected(failure_text("synthèse impossible", spoken));

  STATSTG status{};
  if (const HRESULT stat = memory->Stat(&status, STATFLAG_NONAME); FAILED(stat))
    return std::unexpected(failure_text("synthèse impossible", stat));
  HGLOBAL global = nullptr;
  if (const HRESULT got = GetHGlobalFromStream(memory.get(), &global); FAILED(got))
    return std::unexpected(failure_text("synthèse impossible", got));
  const auto* bytes = static_cast<const std::int16_t*>(GlobalLock(global));
  std::vector<std::int16_t> samples;
  if (bytes != nullptr) {
    samples.assign(bytes, bytes + status.cbSize.QuadPart / sizeof(std::int16_t));
    GlobalUnlock(global);
  }
  return samples;
}

}  // namespace orvane
