// What a sound file's headers state, read before the file is handed to the mixer: a stream the
// mixer's decoders would misread must not reach them.
#pragma once

#include <cstdint>
#include <cstdio>

// What stated_rate answers for a file whose header it does not know (or that is cut before the
// rate): the mixer's own reader decides.
constexpr int64_t kRateNotStated = -1;

// The fastest sample rate a sound or a music piece may state. The console plays 44,100 Hz; the
// mixer converts faster files with buffers that grow with the rate, and its FLAC decoder loses
// them when a damaged file fails to load (about 120 KB a load at 983,040 Hz).
constexpr int64_t kHighestRate = 192000;

// The rate in Hz of a WAV, AIFF, FLAC or Ogg Vorbis file, from its first 4 KiB; 0 where the
// header states 0, and for a FLAC stream that does not begin with its STREAMINFO block (the
// format requires it first; the mixer would decode such a stream without a rate). The file is
// rewound.
int64_t stated_rate(FILE* file);

// False for a FLAC stream with a frame of fewer channels than its STREAMINFO block states: the
// mixer's FLAC decoder reads every channel STREAMINFO promises from each frame, and a missing
// one is a null buffer. Every byte position that holds a frame header the decoder would accept
// (sync code, valid fields, matching CRC-8) is checked, so compressed data that passes for a
// header (about one position in 2^24) can refuse a file, never admit one. True for other files.
// The file is rewound.
bool flac_frames_match_stream_info(FILE* file);
