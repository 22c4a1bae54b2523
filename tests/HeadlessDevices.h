#pragma once
// The devices of a program that runs the game without a screen or a sound
// card: SDL's offscreen video and dummy audio, the game's sound kept in
// memory, and Mesa drawing on the calling thread. Values already set win.
#include <stdlib.h>

namespace headless {

inline void UseHeadlessDevices() {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("DELVOR_AUDIO_OUTPUT", "capture", 0);  // sound without a device, one block per update
    setenv("LP_NUM_THREADS", "0", 0);
}

}  // namespace headless
