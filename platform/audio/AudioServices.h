#pragma once
// System sounds: short sound files registered once and played by id, fire and forget.
#include "platform/audio/Forward.h"
#include "platform/foundation/NSURL.h"

#include <cstdint>

constexpr OSStatus kAudioServicesNoError = 0;
// A URL that is not a file URL of a device path, or no place for the id.
constexpr OSStatus kAudio_ParamError = -50;
// The file is missing or is not a sound the device can decode.
constexpr OSStatus kAudioServicesSystemSoundUnspecifiedError = -1500;
// The id names no registered sound.
constexpr OSStatus kAudioServicesBadSpecifierError =
    0x73706563; // the four-char code of a bad specifier

// All three are safe from any thread and return at once: none waits for a decode, and the
// most any does with the file is read its header. A sound's samples are decoded and brought to
// the output's format on one audio worker thread, once for all the ids of an unchanged file
// (same path, modification time and size) while any of them lives. A decode in flight counts
// as activity for the run loop's idle test; the worker is left running when the program exits.
//
// Checks the file now by reading its header only, so that a missing or unreadable file, or one
// that is not a sound the device can decode, fails here and nothing is registered. On success
// answers kAudioServicesNoError, stores a new id in `outID` and starts the decode on the worker
// (unless one of this file is already there). A file whose header is good but whose samples
// then fail to decode keeps its id and plays nothing.
OSStatus AudioServicesCreateSystemSoundID(const NSURL& fileURL, SystemSoundID* outID);
// Fire and forget: returns at once, the play is recorded on the device now, and the sound
// plays to its end; several plays overlap. If the decode is done the sound starts on the
// calling thread; otherwise the worker starts it, and every other play asked for meanwhile,
// when the decode ends. An unknown id plays nothing.
void AudioServicesPlaySystemSound(SystemSoundID inSystemSoundID);
// Forgets the id; a play already asked for still runs to its end, even one still waiting for
// its decode.
OSStatus AudioServicesDisposeSystemSoundID(SystemSoundID inSystemSoundID);
