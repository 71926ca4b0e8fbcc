#pragma once
// Sounds for the audio tests: files written with the same decoder library the device reads,
// and decoded sounds made in memory.
#include "platform/audio/DecodedSound.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace audiotest {

enum class ToneFormat { Caf, Wav, Aiff };

// A sine tone of `seconds` at `rate` with `channels`; answers false when it could not be written.
bool writeTone(const std::filesystem::path& file, double seconds, int rate = 8000, int channels = 1,
               ToneFormat format = ToneFormat::Caf);
// The same tone as bytes in memory (empty on failure).
std::string toneBytes(double seconds, int rate = 8000, int channels = 1,
                      ToneFormat format = ToneFormat::Caf);
// A decoded sound of those interleaved samples.
std::shared_ptr<const platform::DecodedSound> decodedSound(int rate, int channels,
                                                           std::vector<float> samples);

} // namespace audiotest
