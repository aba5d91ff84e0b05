// The bound on the memory a sound's decoding may take.
//
// The mixer decodes a sound whole when it is loaded, into its own output format (44100 Hz,
// 16-bit stereo: 176,400 bytes a second), and what a file decodes to is not bounded by its own
// size: a 41 KB FLAC of silence or a 2 KB WAV at 1 Hz decode to more than a gigabyte, and a
// damaged VOC's block headers claim megabytes each. The console has 64 MB in all. So while the
// mixer loads a sound or a music piece, the memory it takes through SDL (where every decoded
// buffer and conversion buffer comes from) is counted, and a request that would take the count
// past kSoundDecodeLimit is refused: the mixer then gives up on the file like on any
// undecodable one. 16 MiB holds 95 seconds of decoded sound, the conversion buffers included for
// a sound already at 44100 Hz stereo, less for one that must be converted.
#pragma once

#include <cstddef>

struct MixerLibrary;

constexpr size_t kSoundDecodeLimit = 16u << 20;

// Puts the counting allocator in front of SDL's own (once, when the mixer library is loaded);
// it hands every block on to SDL's own functions.
void install_decode_budget(const MixerLibrary& mixer);

// While one exists, SDL's allocations are counted against kSoundDecodeLimit. One at a time, on
// the main thread.
class DecodeBudget {
 public:
  DecodeBudget();
  ~DecodeBudget();
  DecodeBudget(const DecodeBudget&) = delete;
  DecodeBudget& operator=(const DecodeBudget&) = delete;
  // Whether a request was refused since this budget opened.
  bool exceeded() const;
};
