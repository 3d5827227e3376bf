// The mixer's output device: the default playback device, opened once when sound starts. A
// machine without one keeps the mixer running on a clock of its own (blocks are mixed as fast as
// a device would take them, so voices advance and end as they would be heard) and tries the
// device again only for a playback device SDL did not list at the failed try.
#pragma once

#include <cstdint>

union SDL_Event;

// True when the mixer has its stream. Without one, the first call after start-up (or after a
// playback device was added) initialises SDL's audio and opens the default device; a failure
// logs "sound: " with SDL's message once and is not tried again until a device is added (its
// event, or at the next sound start the list of devices).
bool MixerOpenDevice();
// An SDL event: a playback device added after the failed try makes the next frame try again.
void MixerDeviceEvent(const SDL_Event& event);
// Bytes the output holds that the device has not played yet: the stream's queue, or without a
// stream what the deviceless clock has not used up since the last block.
int MixerQueuedBytes();
// A rendered block of `frames` output frames that had no stream to go into: the deviceless
// clock counts it as queued.
void MixerDevicelessPut(uint32_t frames);
// Empties the deviceless clock (the stream took over).
void MixerDevicelessReset();
// The mixer's shutdown: empties the deviceless clock. A failed try stays failed for the process
// until a device is added: the next sound module tries again only when SDL now lists a playback
// device it did not list at the failed try (one added while no game pumped SDL's events).
void MixerDeviceShutdown();
