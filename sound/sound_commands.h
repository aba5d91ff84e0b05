// The arithmetic behind the sound commands (sound/commands.h), kept apart from the mixer so it
// can be checked on its own.
#pragma once

#include "runtime/core/number.h"
#include "sound/commands.h"

// The arithmetic behind the commands, without the mixer.
namespace sound_rules {

// The slot a slot number addresses: truncated toward zero, at most 127; -1 when negative.
int slot_index(Number slot);
// A SOUNDPLAY volume as a percentage 0..100: volume x 100, truncated, clamped.
int volume_percent(Number volume);
// The mixer volume 0..128 a percentage gives a sound: percent x 128 / 100, truncated.
int chunk_volume(int percent);
// The handle of a sound started on `channel` from `slot`; a channel below 0 is passed through.
Number channel_handle(int channel, int slot);
// The mixing channel a handle names, or -1 for a handle below 0 or a channel part above 7.
int handle_channel(Number handle);
// The music volume MUSICLEVEL sets, or -1 when it leaves the volume unchanged.
int music_level(Number volume);

}  // namespace sound_rules
