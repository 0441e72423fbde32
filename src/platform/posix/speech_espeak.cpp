// French speech on espeak-ng, synthesised on a thread of our own and played through pcaudiolib.
// espeak's own playback reports success even without a sound card while the sound libraries
// print their complaints on standard error; retrieving the samples and opening the device
// ourselves turns that into an error we can handle.
//
// The speech libraries and the sound stack behind them are loaded on the first spoken text, not
// at start: relocating them cost about a sixth of a start's work, for a voice most sessions
// never use.
#include <alsa/asoundlib.h>
#include <dlfcn.h>
#include <espeak-ng/speak_lib.h>
#include <pcaudiolib/audio.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdarg>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

#include "base/try.hpp"
#include "platform/speech.hpp"

namespace orvane {
namespace {

constexpr int NORMAL_WORDS_PER_MINUTE = 175;

// The functions we call, looked up once in the libraries of this system's packages.
struct SpeechLibrary {
  decltype(&::espeak_Initialize) initialize;
  decltype(&::espeak_SetVoiceByName) set_voice_by_name;
  decltype(&::espeak_SetSynthCallback) set_synth_callback;
  decltype(&::espeak_SetParameter) set_parameter;
  decltype(&::espeak_Synth) synth;
  decltype(&::create_audio_device_object) create_audio_device_object;
  decltype(&::audio_object_open) audio_object_open;
  decltype(&::audio_object_close) audio_object_close;
  decltype(&::audio_object_destroy) audio_object_destroy;
  decltype(&::audio_object_write) audio_object_write;
  decltype(&::audio_object_strerror) audio_object_strerror;
  decltype(&::snd_lib_error_set_handler) set_alsa_error_handler;  // null without ALSA
};

template <class Function>
bool look_up(void* library, const char* name, Function& function) {
  function = reinterpret_cast<Function>(::dlsym(library, name));
  return function != nullptr;
}

std::expected<SpeechLibrary, std::string> load_speech_library() {
  void* espeak = ::dlopen("libespeak-ng.so.1", RTLD_NOW | RTLD_LOCAL);
  if (espeak == nullptr) return std::unexpected(std::string(::dlerror()));
  void* pcaudio = ::dlopen("libpcaudio.so.0", RTLD_NOW | RTLD_LOCAL);
  if (pcaudio == nullptr) return std::unexpected(std::string(::dlerror()));
  SpeechLibrary library{};
  const bool found =
      look_up(espeak, "espeak_Initialize", library.initialize) &&
      look_up(espeak, "espeak_SetVoiceByName", library.set_voice_by_name) &&
      look_up(espeak, "espeak_SetSynthCallback", library.set_synth_callback) &&
      look_up(espeak, "espeak_SetParameter", library.set_parameter) && look_up(espeak, "espeak_Synth", library.synth) &&
      look_up(pcaudio, "create_audio_device_object", library.create_audio_device_object) &&
      look_up(pcaudio, "audio_object_open", library.audio_object_open) &&
      look_up(pcaudio, "audio_object_close", library.audio_object_close) &&
      look_up(pcaudio, "audio_object_destroy", library.audio_object_destroy) &&
      look_up(pcaudio, "audio_object_write", library.audio_object_write) &&
      look_up(pcaudio, "audio_object_strerror", library.audio_object_strerror);
  if (!found) return std::unexpected(std::string(::dlerror()));
  // pcaudiolib has loaded ALSA already where there is one; this only finds it.
  if (void* alsa = ::dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD); alsa != nullptr)
    look_up(alsa, "snd_lib_error_set_handler", library.set_alsa_error_handler);
  return library;
}

// The libraries stay loaded for the life of the program: their threads and callbacks may
// outlive any one voice.
const std::expected<SpeechLibrary, std::string>& speech_library() {
  static const std::expected<SpeechLibrary, std::string> library = load_speech_library();
  return library;
}

// espeak keeps global state: every call into it goes through this lock.
std::mutex& espeak_lock() {
  static std::mutex lock;
  return lock;
}

int espeak_sample_rate = 0;  // guarded by espeak_lock; 0 until initialised

std::expected<int, std::string> initialise_espeak() {
  if (espeak_sample_rate > 0) return espeak_sample_rate;
  const auto& library = speech_library();
  TRY(library);
  const int rate = library->initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr, espeakINITIALIZE_DONT_EXIT);
  if (rate <= 0) return std::unexpected(std::string("données de synthèse vocale introuvables"));
  if (library->set_voice_by_name("fr") != EE_OK) return std::unexpected(std::string("voix française introuvable"));
  espeak_sample_rate = rate;
  return rate;
}

int collect_samples(short* samples, int count, espeak_EVENT* events) {
  if (samples != nullptr && count > 0 && events != nullptr && events->user_data != nullptr) {
    auto* out = static_cast<std::vector<std::int16_t>*>(events->user_data);
    out->insert(out->end(), samples, samples + count);
  }
  return 0;
}

// Caller holds espeak_lock.
std::expected<std::vector<std::int16_t>, std::string> synthesize_locked(std::string_view text, double rate) {
  TRY(initialise_espeak());
  const SpeechLibrary& library = *speech_library();
  library.set_synth_callback(collect_samples);
  library.set_parameter(espeakRATE, static_cast<int>(NORMAL_WORDS_PER_MINUTE * rate + 0.5), 0);
  std::vector<std::int16_t> samples;
  const std::string owned(text);
  const espeak_ERROR error = library.synth(owned.c_str(), owned.size() + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8,
                                           nullptr, &samples);
  if (error != EE_OK) return std::unexpected(std::string("la synthèse vocale a échoué"));
  return samples;
}

void silent_alsa(const char*, int, const char*, int, const char*, ...) {}

struct Utterance {
  std::string text;
  double rate;
};

// The queue and the audio device, shared by the Voice's operations and the speech thread.
struct Engine {
  std::mutex mutex;
  std::condition_variable wake;
  std::deque<Utterance> queue;
  bool stopping = false;
  // Moved on by every stop: what was being played under an older one is cut short.
  std::atomic<std::uint64_t> silenced{0};
  int sample_rate = 0;
  double rate = 1.0;
  audio_object* audio = nullptr;
  bool audio_failed = false;
  std::string audio_error;
  std::thread thread;

  ~Engine() {
    {
      std::lock_guard lock(mutex);
      stopping = true;
      queue.clear();
    }
    wake.notify_all();
    if (thread.joinable()) thread.join();
    if (audio != nullptr) {
      speech_library()->audio_object_close(audio);
      speech_library()->audio_object_destroy(audio);
    }
  }

  std::expected<void, std::string> open_audio() {
    if (audio != nullptr) return {};
    if (audio_failed) return std::unexpected(audio_error);
    int opened_rate = 0;
    {
      std::lock_guard lock(espeak_lock());
      auto initialised = initialise_espeak();
      if (!initialised) {
        audio_failed = true;
        audio_error = initialised.error();
        return std::unexpected(audio_error);
      }
      opened_rate = *initialised;
    }
    // Loaded, since espeak is initialised.
    const SpeechLibrary& library = *speech_library();
    if (library.set_alsa_error_handler != nullptr) library.set_alsa_error_handler(silent_alsa);
    audio_object* object = library.create_audio_device_object(nullptr, "orvane", "Assistant Orvane");
    if (object == nullptr) {
      audio_failed = true;
      audio_error = "aucune sortie audio";
      return std::unexpected(audio_error);
    }
    const int error =
        library.audio_object_open(object, AUDIO_OBJECT_FORMAT_S16LE, static_cast<uint32_t>(opened_rate), 1);
    if (error != 0) {
      audio_failed = true;
      const char* reason = library.audio_object_strerror(object, error);
      audio_error = reason != nullptr ? reason : "sortie audio indisponible";
      library.audio_object_destroy(object);
      return std::unexpected(audio_error);
    }
    audio = object;
    this->sample_rate = opened_rate;
    thread = std::thread([this] { play_queue(); });
    return {};
  }

  void play_queue() {
    while (true) {
      Utterance next;
      std::uint64_t generation = 0;
      {
        std::unique_lock lock(mutex);
        wake.wait(lock, [this] { return stopping || !queue.empty(); });
        if (stopping) return;
        next = std::move(queue.front());
        queue.pop_front();
        generation = silenced.load();
      }
      std::expected<std::vector<std::int16_t>, std::string> samples;
      {
        std::lock_guard lock(espeak_lock());
        samples = synthesize_locked(next.text, next.rate);
      }
      if (!samples) continue;
      // Written a tenth of a second at a time, so that a stop is heard at once.
      const std::size_t chunk = std::max<std::size_t>(1, static_cast<std::size_t>(sample_rate) / 10);
      for (std::size_t at = 0; at < samples->size() && silenced.load() == generation; at += chunk) {
        const std::size_t count = std::min(chunk, samples->size() - at);
        speech_library()->audio_object_write(audio, samples->data() + at, count * sizeof(std::int16_t));
      }
    }
  }
};

}  // namespace

std::expected<std::vector<std::int16_t>, std::string> synthesize(std::string_view text, double rate) {
  std::lock_guard lock(espeak_lock());
  return synthesize_locked(text, rate);
}

std::expected<Voice, std::string> create_system_voice() {
  auto engine = std::make_shared<Engine>();
  Voice voice;
  voice.set_rate = [engine](double rate) -> std::expected<void, std::string> {
    if (!(rate > 0.1 && rate < 10.0)) return std::unexpected(std::string("vitesse refusée"));
    std::lock_guard lock(engine->mutex);
    engine->rate = rate;
    return {};
  };
  voice.speak = [engine](std::string_view text) -> std::expected<void, std::string> {
    if (auto opened = engine->open_audio(); !opened) return opened;
    {
      std::lock_guard lock(engine->mutex);
      engine->queue.push_back(Utterance{std::string(text), engine->rate});
    }
    engine->wake.notify_one();
    return {};
  };
  voice.stop = [engine] {
    {
      std::lock_guard lock(engine->mutex);
      engine->queue.clear();
      ++engine->silenced;
    }
  };
  return voice;
}

}  // namespace orvane
