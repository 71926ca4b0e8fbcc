/*
 * Turns a sound file, named by path or held as bytes in memory, into samples in memory through the
 * sound file library. probeFile opens the file only to read the header the library fills in,
 * closes it at once and checks channels, rate and length against DecodedSound::kMaxSamples.
 * decodeFile opens by path. decodeMemory opens through virtual I/O callbacks that read a
 * MemoryReader over the caller's bytes. Both hand the open handle to readAll, which closes it on
 * every path it returns by. Every failure reason goes through setError, so a null `error` only
 * drops the text.
 */
#include "platform/audio/SoundDecoder.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace platform {

namespace {

// `bytes` must outlive the open handle; `position` always stays within 0..size.
struct MemoryReader {
    const std::string* bytes;
    sf_count_t position = 0;
};

sf_count_t memLength(void* user) {
    return sf_count_t(static_cast<MemoryReader*>(user)->bytes->size());
}

// Seeks past either end are clamped, not refused: with 100 bytes at position 90, SEEK_CUR +20
// lands on 100 and SEEK_SET -5 on 0.
sf_count_t memSeek(sf_count_t offset, int whence, void* user) {
    auto* r = static_cast<MemoryReader*>(user);
    const auto size = sf_count_t(r->bytes->size());
    sf_count_t base = whence == SEEK_CUR ? r->position : whence == SEEK_END ? size : 0;
    r->position = std::clamp<sf_count_t>(base + offset, 0, size);
    return r->position;
}

// Copies at most what is left. At the end, or for a negative count, it returns 0, which the
// library reads as the end of the data.
sf_count_t memRead(void* out, sf_count_t count, void* user) {
    auto* r = static_cast<MemoryReader*>(user);
    const auto size = sf_count_t(r->bytes->size());
    const sf_count_t n =
        std::clamp<sf_count_t>(size - r->position, 0, std::max<sf_count_t>(count, 0));
    std::memcpy(out, r->bytes->data() + r->position, size_t(n));
    r->position += n;
    return n;
}

// The reader is only opened for reading; any write reports nothing written.
sf_count_t memWrite(const void*, sf_count_t, void*) {
    return 0;
}

sf_count_t memTell(void* user) {
    return static_cast<MemoryReader*>(user)->position;
}

void setError(std::string* error, std::string text) {
    if (error) {
        *error = std::move(text);
    }
}

// Reads until the decoder stops rather than trusting the header's frame count, which some
// formats leave unknown or wrong for cut-off files.
std::shared_ptr<const DecodedSound> readAll(SNDFILE* file, const SF_INFO& info,
                                            std::string* error) {
    // Checked before the chunk buffer is sized by channels. Also closes the handle, as each return
    // below does, because the caller passed its ownership here.
    if (info.channels <= 0 || info.samplerate <= 0) {
        sf_close(file);
        setError(error, "no audio channels");
        return nullptr;
    }
    auto sound = std::make_shared<DecodedSound>();
    sound->sampleRate = info.samplerate;
    sound->channels = info.channels;
    constexpr sf_count_t kChunk = 4096;
    // Holds kChunk frames of interleaved samples, such as 8192 floats for stereo.
    std::vector<float> chunk(size_t(kChunk) * size_t(info.channels));
    for (;;) {
        const sf_count_t got = sf_readf_float(file, chunk.data(), kChunk);
        // Zero covers both the end of the data and a read error; sf_error below tells them apart.
        if (got <= 0) {
            break;
        }
        const size_t n = size_t(got) * size_t(info.channels);
        // The whole decode fails rather than keeping a cut-off sound. For stereo the limit of
        // 57,600,000 samples is crossed by the first chunk that would go past 28,800,000 frames.
        if (sound->samples.size() + n > DecodedSound::kMaxSamples) {
            sf_close(file);
            setError(error, "sound too long");
            return nullptr;
        }
        // A float file may hold NaN or infinity; through the resampler's filter one such sample
        // would spoil its neighbours, and in the mix the whole buffer.
        std::replace_if(
            chunk.begin(), chunk.begin() + long(n), [](float s) { return !std::isfinite(s); },
            0.0f);
        sound->samples.insert(sound->samples.end(), chunk.begin(), chunk.begin() + long(n));
    }
    const int status = sf_error(file);
    // The reason is copied before sf_close, after which the handle may no longer be used.
    std::string reason = status != SF_ERR_NO_ERROR ? sf_strerror(file) : "";
    sf_close(file);
    if (status != SF_ERR_NO_ERROR) {
        setError(error, reason);
        return nullptr;
    }
    return sound;
}

} // namespace

std::optional<SoundFileInfo> SoundDecoder::probeFile(const std::filesystem::path& path,
                                                     std::string* error) {
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file) {
        // With no handle, sf_strerror reports why the last open failed.
        setError(error, sf_strerror(nullptr));
        return std::nullopt;
    }
    sf_close(file);
    if (info.channels <= 0 || info.samplerate <= 0) {
        setError(error, "no audio channels");
        return std::nullopt;
    }
    // The decode would refuse it too; a header that understates its length is caught there.
    if (info.frames > sf_count_t(DecodedSound::kMaxSamples / size_t(info.channels))) {
        setError(error, "sound too long");
        return std::nullopt;
    }
    return SoundFileInfo{{info.samplerate, info.channels}, (long long)(info.frames)};
}

std::shared_ptr<const DecodedSound> SoundDecoder::decodeFile(const std::filesystem::path& path,
                                                             std::string* error) {
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file) {
        setError(error, sf_strerror(nullptr));
        return nullptr;
    }
    return readAll(file, info, error);
}

std::shared_ptr<const DecodedSound> SoundDecoder::decodeMemory(const std::string& bytes,
                                                               std::string* error) {
    SF_VIRTUAL_IO io{memLength, memSeek, memRead, memWrite, memTell};
    // `bytes` stays alive for this whole call, and readAll closes the handle before it returns.
    MemoryReader reader{&bytes};
    SF_INFO info{};
    SNDFILE* file = sf_open_virtual(&io, SFM_READ, &info, &reader);
    if (!file) {
        setError(error, sf_strerror(nullptr));
        return nullptr;
    }
    return readAll(file, info, error);
}

} // namespace platform
