#pragma once
// What the tests of system sounds need to see between a creation and the decode it starts on
// the worker: nothing here changes what the sounds do unless a test holds the decodes.
#include <cstdint>

namespace platform {

// Decodes that have finished on the worker (well or not) since the program started.
uint64_t systemSoundDecodesFinishedForTesting();
// Voices the system sounds have handed to the audio output since the program started.
uint64_t systemSoundVoicesStartedForTesting();
// While held, a decode waits on the worker before it begins; releasing lets it go on.
void holdSystemSoundDecodesForTesting(bool hold);

} // namespace platform
