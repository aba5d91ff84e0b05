// The sound and music commands a program calls, and the three movie commands, which on this
// platform only say that movies are not available.
//
// A sound lives in a slot 0..127 (a larger slot number means 127; a negative one is refused).
// A playing sound is named by its channel handle, channel + 256 x slot; a handle below 0 means
// nothing was started. Volumes are fractions, 1 being full volume; a volume that is not a finite
// number counts as 0.
#pragma once

#include "runtime/core/number.h"
#include "runtime/core/rt_string.h"

// Loads the sound file `name` into `slot`, found as every media file is (loose beside the
// program in any letter case, else out of the media archive). The slot's old sound goes first;
// a file that cannot be found or decoded leaves the slot empty, without a message. `name` itself
// is left as it was. The buffer count is ignored. Sounds are WAV, AIFF, Ogg (Vorbis, Opus), FLAC
// or MP3 files; tracker modules, MIDI and VOC files are refused, since the length of their sound
// is set by the song or the block headers rather than the file (a 2 KB module can ask for minutes
// of sound).
void SOUNDLOAD(TextArg name, Number slot, Number buffers);
// Plays the slot's sound once at `volume` (0..1), centred: the pan has no effect. The channel
// handle, or -1 when the slot is empty or refused or every channel is busy.
Number SOUNDPLAY(Number slot, Number pan, Number volume);
// 1 while the handle's channel plays, else 0 (also for a handle below 0 or whose channel part,
// its low 8 bits, is not a mixing channel).
Number SOUNDBUSY(Number handle);
// Stops every sound.
void SOUNDSTOPALL();

// Stops and frees the music, then plays the file `name` (its exact name: no letter-case search,
// no archive) repeating forever. A file that does not load writes "PLAYMUSIC:" and the mixer's
// reason on standard output. Either way the music volume becomes 128, the full volume.
void PLAYMUSIC(TextArg name);
// Stops and frees the music, if any.
void MUSICSTOP();
// Music volume = whole-number part of volume x 128, at most 128; a negative result leaves the
// volume as it was.
void MUSICLEVEL(Number volume);

void PLAYMOVIE(TextArg name);
void LOOPMOVIE(TextArg name);
Number MOVIEBUSY();
