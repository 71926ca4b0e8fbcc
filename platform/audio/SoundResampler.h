#pragma once
// Brings a decoded sound to the output's rate and channels once, when it is loaded, so that
// playing it is a plain sum of samples. Rates are converted by band-limited (sinc)
// interpolation, which keeps what the new rate cannot carry from folding back as noise.
//
// Channels: a mono sound feeds every output channel; a mono output hears the average of all
// the sound's channels; otherwise each output channel takes the sound's channel of the same
// number, and those the sound lacks stay silent.
#include "platform/audio/DecodedSound.h"

#include <memory>
#include <string>

namespace platform {

class SoundResampler {
public:
    // The same sound when it has that format already. Absent, with the reason in `error`
    // (when given), when the rates are more than 256 times apart or the result would be
    // longer than a decoded sound may be.
    static std::shared_ptr<const DecodedSound> convert(std::shared_ptr<const DecodedSound> sound,
                                                       AudioFormat format, std::string* error);
};

} // namespace platform
