// Writes one short sound in every container the mixer's loader decodes into the folder named on
// the command line: the starting inputs of the sound harness. Each is a few hundred frames of a
// square wave, small enough that fuzzing mutates it quickly, and valid, so that mutations start
// from inside each decoder rather than at its magic-number check. Formats whose encoder library
// the build did not find are left out.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#if QUORVEX_SEEDS_VORBIS
#include <vorbis/vorbisenc.h>
#endif
#if QUORVEX_SEEDS_FLAC
#include <FLAC/stream_encoder.h>
#endif
#if QUORVEX_SEEDS_OPUS
#include <ogg/ogg.h>
#include <opus/opus.h>
#endif

namespace {

using Bytes = std::vector<uint8_t>;

// One rate for the 16-bit WAV, IMA and Microsoft ADPCM, AIFF, Vorbis and FLAC seeds; the 8-bit WAV
// and G.711 seeds use 8000 Hz, the VOC block its own time constant, and Opus 48 kHz.
constexpr int kRate = 22050;
// 600 frames is about 27 ms at 22050 Hz; each seed's length in frames follows from it unless it
// counts blocks or packets.
constexpr int kFrames = 600;

// Square wave of amplitude 8000: channel 0 flips every 25 frames (a 50-frame period, 441 Hz at
// 22050 Hz) and channel 1 every 40, so a decoder that swaps or merges channels changes the output.
int16_t sample_at(int frame, int channel) {
  const int half_period = channel == 0 ? 25 : 40;
  return (frame / half_period) % 2 == 0 ? 8000 : -8000;
}

// Writes the low 16 bits least significant byte first; higher bits of v are dropped, so callers
// may pass sign-extended 16-bit samples.
void le16(Bytes& out, uint32_t v) {
  out.push_back(uint8_t(v));
  out.push_back(uint8_t(v >> 8));
}
// Built from two le16 calls, low half first, which gives the four bytes in little-endian order.
void le32(Bytes& out, uint32_t v) {
  le16(out, v & 0xffff);
  le16(out, v >> 16);
}
// Big-endian counterparts, for the AIFF, MOD and MIDI seeds.
void be16(Bytes& out, uint32_t v) {
  out.push_back(uint8_t(v >> 8));
  out.push_back(uint8_t(v));
}
void be32(Bytes& out, uint32_t v) {
  be16(out, v >> 16);
  be16(out, v & 0xffff);
}
// Copies exactly four characters, so the argument must hold at least four and its terminator is
// never written.
void tag(Bytes& out, const char* four) {
  out.insert(out.end(), four, four + 4);
}

// A RIFF/WAVE file: the fmt chunk's body (format tag onwards) and the data chunk's bytes.
Bytes wave_file(const Bytes& fmt, const Bytes& data, uint32_t frames_for_fact = 0) {
  // Byte layout: RIFF, size, WAVE, fmt chunk, optional fact chunk, data chunk.
  Bytes out;
  tag(out, "RIFF");
  // The RIFF size is unknown until the whole file is built; this zero is overwritten below.
  le32(out, 0);
  tag(out, "WAVE");
  tag(out, "fmt ");
  le32(out, uint32_t(fmt.size()));
  out.insert(out.end(), fmt.begin(), fmt.end());
  // Only the callers with a compressed or float format pass a frame count, so plain PCM files get
  // no fact chunk.
  if (frames_for_fact != 0) {
    tag(out, "fact");
    le32(out, 4);
    le32(out, frames_for_fact);
  }
  tag(out, "data");
  le32(out, uint32_t(data.size()));
  out.insert(out.end(), data.begin(), data.end());
  // RIFF chunks start on even offsets, so an odd data chunk gets one pad byte that its stated size
  // does not count.
  if (data.size() % 2 != 0) out.push_back(0);
  // The RIFF size counts everything after the first eight bytes (the RIFF tag and this size
  // field).
  const uint32_t riff = uint32_t(out.size() - 8);
  std::memcpy(out.data() + 4, &riff, 4);  // little-endian hosts only, like the rest of the build
  return out;
}

Bytes fmt_body(uint16_t format, int channels, int rate, int block_align, int bits,
               const Bytes& extra = {}, bool with_size = false) {
  Bytes f;
  le16(f, format);
  le16(f, uint32_t(channels));
  le32(f, uint32_t(rate));
  // The byte rate is frames per second times bytes per frame, for example 22050 × 4 = 88200 for
  // 16-bit stereo.
  le32(f, uint32_t(rate * block_align));
  le16(f, uint32_t(block_align));
  le16(f, uint32_t(bits));
  // with_size writes a zero extension size even without extra bytes, making the 18-byte fmt body
  // the float and G.711 seeds use; plain PCM keeps the 16-byte body.
  if (with_size || !extra.empty()) {
    le16(f, uint32_t(extra.size()));
    f.insert(f.end(), extra.begin(), extra.end());
  }
  return f;
}

Bytes wav_pcm16(int channels) {
  Bytes data;
  for (int i = 0; i < kFrames; ++i) {
    // The uint16_t cast keeps the two's-complement bit pattern, so -8000 is written as 0xE0C0.
    for (int c = 0; c < channels; ++c) le16(data, uint16_t(sample_at(i, c)));
  }
  return wave_file(fmt_body(1, channels, kRate, 2 * channels, 16), data);
}

Bytes wav_u8_mono() {
  Bytes data;
  // Unsigned 8-bit samples centre on 128; 8000 / 256 truncates to 31, giving 159 and 97.
  for (int i = 0; i < kFrames; ++i) data.push_back(uint8_t(128 + sample_at(i, 0) / 256));
  return wave_file(fmt_body(1, 1, 8000, 1, 8), data);
}

Bytes wav_s24_stereo() {
  Bytes data;
  for (int i = 0; i < kFrames; ++i) {
    for (int c = 0; c < 2; ++c) {
      // Multiplying by 256 moves the 16-bit value into the top of 24 bits (8000 becomes 2048000);
      // the three low bytes of the result are the sample.
      const int32_t v = int32_t(sample_at(i, c)) * 256;
      data.push_back(uint8_t(v));
      data.push_back(uint8_t(v >> 8));
      data.push_back(uint8_t(v >> 16));
    }
  }
  return wave_file(fmt_body(1, 2, kRate, 6, 24), data);
}

Bytes wav_float_mono() {
  Bytes data;
  for (int i = 0; i < kFrames; ++i) {
    // 8000 / 32768 is about 0.244, well inside the ±1.0 float range.
    const float v = float(sample_at(i, 0)) / 32768.0f;
    uint32_t bits;
    // memcpy reads the float's bit pattern without breaking aliasing rules; le32 then stores it in
    // file order.
    std::memcpy(&bits, &v, 4);
    le32(data, bits);
  }
  return wave_file(fmt_body(3, 1, kRate, 4, 32, {}, true), data, kFrames);
}

// G.711: the byte is the sample's companded form; a constant byte is enough to decode.
Bytes wav_g711(uint16_t format, uint8_t high, uint8_t low) {
  Bytes data;
  // Only two byte values appear, one for each half of the square wave, chosen by the caller per
  // format.
  for (int i = 0; i < kFrames; ++i) data.push_back(sample_at(i, 0) > 0 ? high : low);
  return wave_file(fmt_body(format, 1, 8000, 1, 8, {}, true), data, kFrames);
}

// IMA ADPCM: per block and channel a 4-byte header (first sample, step index), then 4-bit codes
// interleaved in 4-byte words per channel.
Bytes wav_ima_adpcm(int channels) {
  // 256 bytes per channel per block; per_block counts frames: each channel's 4-byte header carries
  // one sample and each remaining byte two 4-bit codes, so 2 channels give (512 - 8) × 8 / 8 + 1 =
  // 505.
  const int block_align = 256 * channels;
  const int per_block = (block_align - 4 * channels) * 8 / (4 * channels) + 1;
  Bytes extra;
  le16(extra, uint32_t(per_block));
  Bytes data;
  const int blocks = 3;
  for (int b = 0; b < blocks; ++b) {
    for (int c = 0; c < channels; ++c) {
      // Header: first sample (little-endian), step index 20 + c, then a zero byte.
      le16(data, uint16_t(sample_at(b * per_block, c)));
      data.push_back(uint8_t(20 + c));
      data.push_back(0);
    }
    // The code bytes repeat a seven-step pattern so that the decoder moves through varied steps
    // rather than holding still.
    for (int i = 4 * channels; i < block_align; ++i) data.push_back(uint8_t(0x17 + 0x10 * (i % 7)));
  }
  // The fact chunk states 3 × 505 = 1515 frames, matching what the three blocks decode to.
  return wave_file(fmt_body(0x11, channels, kRate, block_align, 4, extra), data,
                   uint32_t(blocks * per_block));
}

// Microsoft ADPCM: the fmt extension carries the seven standard predictor pairs; each block and
// channel starts with a predictor index, a delta and two whole samples.
Bytes wav_ms_adpcm(int channels) {
  const int block_align = 256 * channels;
  // Each channel's 7-byte header carries two samples, so mono gives (256 - 7) × 8 / 4 + 2 = 500
  // frames a block, and stereo 500 as well.
  const int per_block = (block_align - 7 * channels) * 8 / (4 * channels) + 2;
  static const int16_t kCoef[7][2] = {{256, 0}, {512, -256}, {0, 0},     {192, 64},
                                      {240, 0}, {460, -208}, {392, -232}};
  Bytes extra;
  le16(extra, uint32_t(per_block));
  // The extension holds frames per block, the number of coefficient pairs, then the pairs
  // themselves, after the size that fmt_body writes.
  le16(extra, 7);
  for (const auto& pair : kCoef) {
    le16(extra, uint16_t(pair[0]));
    le16(extra, uint16_t(pair[1]));
  }
  Bytes data;
  const int blocks = 3;
  for (int b = 0; b < blocks; ++b) {
    // (b + c) % 7 stays within 0..6, so each block and channel picks one of the seven pairs
    // written above, and the blocks use different ones.
    for (int c = 0; c < channels; ++c) data.push_back(uint8_t((b + c) % 7));
    for (int c = 0; c < channels; ++c) le16(data, 64);
    // The sample at frame 1 is stored before the one at frame 0, matching the header order named
    // above.
    for (int c = 0; c < channels; ++c) le16(data, uint16_t(sample_at(1, c)));
    for (int c = 0; c < channels; ++c) le16(data, uint16_t(sample_at(0, c)));
    // Filler codes from a byte-truncated multiply and xor, so the nibbles vary through the block.
    for (int i = 7 * channels; i < block_align; ++i) data.push_back(uint8_t(0x71 ^ (i * 13)));
  }
  return wave_file(fmt_body(2, channels, kRate, block_align, 4, extra), data,
                   uint32_t(blocks * per_block));
}

// The 80-bit extended float AIFF keeps its sample rate in.
void extended_rate(Bytes& out, uint32_t rate) {
  // The exponent bias 16383 plus 63 treats the integer as a 64-bit mantissa; the loop then shifts
  // until the top bit is set. For 22050 (highest set bit 14) that is 49 shifts, leaving 16397 =
  // 16383 + 14.
  int exponent = 16383 + 63;
  uint64_t mantissa = rate;
  // A rate of zero would never set the top bit; every caller passes kRate.
  while ((mantissa & (uint64_t(1) << 63)) == 0) {
    mantissa <<= 1;
    --exponent;
  }
  be16(out, uint32_t(exponent));
  be32(out, uint32_t(mantissa >> 32));
  be32(out, uint32_t(mantissa));
}

Bytes aiff(int channels, int bits) {
  // Only 8 and 16 bits are handled: bytes == 1 picks the signed 8-bit path, anything else writes
  // 16-bit words.
  const int bytes = bits / 8;
  Bytes comm;
  be16(comm, uint32_t(channels));
  be32(comm, kFrames);
  be16(comm, uint32_t(bits));
  extended_rate(comm, kRate);
  Bytes ssnd;
  // A zero offset and block size put the samples right after these two fields.
  be32(ssnd, 0);  // offset
  be32(ssnd, 0);  // block size
  for (int i = 0; i < kFrames; ++i) {
    for (int c = 0; c < channels; ++c) {
      const int16_t v = sample_at(i, c);
      if (bytes == 1) {
        ssnd.push_back(uint8_t(int8_t(v / 256)));
      } else {
        be16(ssnd, uint16_t(v));
      }
    }
  }
  Bytes out;
  tag(out, "FORM");
  // The FORM size counts the AIFF type, each chunk's 8-byte header and its body; for 16-bit stereo
  // that is 4 + 8 + 18 + 8 + 2408 = 2446. Both chunk bodies have even sizes, so no pad byte is
  // needed.
  be32(out, uint32_t(4 + 8 + comm.size() + 8 + ssnd.size()));
  tag(out, "AIFF");
  tag(out, "COMM");
  be32(out, uint32_t(comm.size()));
  out.insert(out.end(), comm.begin(), comm.end());
  tag(out, "SSND");
  be32(out, uint32_t(ssnd.size()));
  out.insert(out.end(), ssnd.begin(), ssnd.end());
  return out;
}

// Creative Voice: the 26-byte header, one 8-bit sound block, a silence block, the terminator.
Bytes voc() {
  const char kMagic[] = "Creative Voice File\x1a";
  // Twenty bytes: the string literal without its terminating NUL.
  Bytes out(kMagic, kMagic + 20);
  // 26 is the header size: the 20 magic bytes plus the three 16-bit fields written here.
  le16(out, 26);
  le16(out, 0x010a);
  le16(out, 0x1129);
  out.push_back(1);  // sound data
  // The 24-bit block length counts the time constant and the codec byte before the 600 samples.
  const uint32_t length = kFrames + 2;
  out.push_back(uint8_t(length));
  out.push_back(uint8_t(length >> 8));
  out.push_back(uint8_t(length >> 16));
  // 1000000 / 11025 truncates to 90, so the byte is 166.
  out.push_back(uint8_t(256 - 1000000 / 11025));  // time constant
  out.push_back(0);                               // 8-bit unsigned
  for (int i = 0; i < kFrames; ++i) out.push_back(uint8_t(128 + sample_at(i, 0) / 256));
  out.push_back(3);  // silence
  // The silence block's length is 3: a 16-bit length field (200) and a time-constant byte.
  out.push_back(3);
  out.push_back(0);
  out.push_back(0);
  le16(out, 200);
  out.push_back(uint8_t(256 - 1000000 / 11025));
  out.push_back(0);  // end
  return out;
}

// MPEG-1 layer III: frames of digital silence (a header, zero side information, zero main data)
// after an ID3v2 tag, which the mixer's detection also recognises.
Bytes mp3() {
  // An ID3v2 header whose four size bytes give 10, matched by the ten zero bytes of tag body
  // inserted next.
  Bytes out = {'I', 'D', '3', 3, 0, 0, 0, 0, 0, 10};
  const uint8_t kPadding[10] = {};
  out.insert(out.end(), kPadding, kPadding + 10);
  // 128 kbit/s, 44100 Hz, no padding, joint stereo: 144 * 128000 / 44100 = 417 bytes a frame.
  for (int frame = 0; frame < 4; ++frame) {
    const uint8_t header[4] = {0xff, 0xfb, 0x90, 0x64};
    out.insert(out.end(), header, header + 4);
    // Each frame is 417 bytes, so the four frames after the tag come to 1668 bytes of zeros behind
    // their headers.
    out.insert(out.end(), 417 - 4, 0);
  }
  return out;
}

// A four-channel module with one pattern cut to 16 rows: four notes on an 8-bit sample.
Bytes mod() {
  Bytes out;
  // The remaining 16 bytes of the 20-byte title are zero-initialised.
  const char kTitle[20] = "seed";
  out.insert(out.end(), kTitle, kTitle + 20);
  for (int s = 0; s < 31; ++s) {
    const char name[22] = {};
    out.insert(out.end(), name, name + 22);
    // Only sample 1 has data (64 words, 128 bytes, at volume 64); the other 30 records are empty.
    const int words = s == 0 ? 64 : 0;
    be16(out, uint32_t(words));  // length in words
    out.push_back(0);            // finetune
    out.push_back(s == 0 ? 64 : 0);
    be16(out, 0);  // loop start
    // Sample 1 loops over all 64 words; the empty samples store a loop length of 1.
    be16(out, s == 0 ? uint32_t(words) : 1);
  }
  out.push_back(1);    // song length
  out.push_back(127);  // restart
  // Every order entry is pattern 0, so exactly one pattern follows the M.K. tag.
  Bytes order(128, 0);
  out.insert(out.end(), order.begin(), order.end());
  tag(out, "M.K.");
  for (int row = 0; row < 64; ++row) {
    for (int channel = 0; channel < 4; ++channel) {
      // Channel 0 plays a note on rows 0, 4, 8 and 12, the four notes inside the 16 rows played.
      const bool note = channel == 0 && row % 4 == 0;
      const bool stop = channel == 1 && row == 15;  // pattern break: the song ends after 16 rows
      const uint32_t period = note ? 428 : 0;
      out.push_back(uint8_t(period >> 8));
      out.push_back(uint8_t(period));
      // 0x10 puts the low nibble of sample number 1 in the upper half of the third byte; 0x0d is
      // effect D, the pattern break.
      out.push_back(note ? 0x10 : (stop ? 0x0d : 0));  // sample 1; effect D
      out.push_back(0);
    }
  }
  // The 128 sample bytes: 64 of +64 then 64 of -64 as signed 8-bit values, one period of a square
  // wave.
  for (int i = 0; i < 128; ++i) out.push_back(uint8_t(i < 64 ? 0x40 : 0xc0));
  return out;
}

// A one-track standard MIDI file: a tempo, one note on and off, end of track.
Bytes midi() {
  Bytes track = {0x00, 0xff, 0x51, 0x03, 0x07, 0xa1, 0x20, 0x00, 0x90, 0x3c,
                 0x60, 0x60, 0x80, 0x3c, 0x00, 0x00, 0xff, 0x2f, 0x00};
  Bytes out;
  tag(out, "MThd");
  be32(out, 6);
  // Format 0 with one track, at 96 ticks per quarter note.
  be16(out, 0);
  be16(out, 1);
  be16(out, 96);
  tag(out, "MTrk");
  be32(out, uint32_t(track.size()));
  out.insert(out.end(), track.begin(), track.end());
  return out;
}

#if QUORVEX_SEEDS_VORBIS
Bytes ogg_vorbis() {
  Bytes out;
  vorbis_info info;
  vorbis_info_init(&info);
  // A failed encoder setup returns an empty vector, which main reports as a seed it could not
  // encode.
  if (vorbis_encode_init_vbr(&info, 1, kRate, 0.1f) != 0) return out;
  vorbis_comment comment;
  vorbis_comment_init(&comment);
  vorbis_dsp_state dsp;
  vorbis_analysis_init(&dsp, &info);
  vorbis_block block;
  vorbis_block_init(&dsp, &block);
  ogg_stream_state stream;
  ogg_stream_init(&stream, 1);
  auto take_pages = [&](bool flush) {
    ogg_page page;
    while ((flush ? ogg_stream_flush(&stream, &page) : ogg_stream_pageout(&stream, &page)) != 0) {
      out.insert(out.end(), page.header, page.header + page.header_len);
      out.insert(out.end(), page.body, page.body + page.body_len);
    }
  };
  ogg_packet header, comments, code;
  vorbis_analysis_headerout(&dsp, &comment, &header, &comments, &code);
  ogg_stream_packetin(&stream, &header);
  ogg_stream_packetin(&stream, &comments);
  ogg_stream_packetin(&stream, &code);
  // Flushing here puts the three header packets on their own pages before any audio packet is
  // added.
  take_pages(true);
  float** buffer = vorbis_analysis_buffer(&dsp, kFrames);
  for (int i = 0; i < kFrames; ++i) buffer[0][i] = float(sample_at(i, 0)) / 32768.0f;
  vorbis_analysis_wrote(&dsp, kFrames);
  // Writing zero frames marks the end of the input, so blockout also returns the final, shorter
  // block.
  vorbis_analysis_wrote(&dsp, 0);
  while (vorbis_analysis_blockout(&dsp, &block) == 1) {
    vorbis_analysis(&block, nullptr);
    vorbis_bitrate_addblock(&block);
    ogg_packet packet;
    while (vorbis_bitrate_flushpacket(&dsp, &packet) == 1) {
      ogg_stream_packetin(&stream, &packet);
      take_pages(false);
    }
  }
  // A last flush writes the partial page that pageout keeps back.
  take_pages(true);
  ogg_stream_clear(&stream);
  vorbis_block_clear(&block);
  vorbis_dsp_clear(&dsp);
  vorbis_comment_clear(&comment);
  vorbis_info_clear(&info);
  return out;
}
#endif

#if QUORVEX_SEEDS_FLAC
Bytes flac() {
  Bytes out;
  FLAC__StreamEncoder* encoder = FLAC__stream_encoder_new();
  if (encoder == nullptr) return out;
  FLAC__stream_encoder_set_channels(encoder, 2);
  FLAC__stream_encoder_set_bits_per_sample(encoder, 16);
  FLAC__stream_encoder_set_sample_rate(encoder, kRate);
  FLAC__stream_encoder_set_blocksize(encoder, 192);
  // The write callback appends every byte the encoder emits; with no seek callback the encoder
  // cannot go back and rewrite its header.
  auto write = [](const FLAC__StreamEncoder*, const FLAC__byte bytes[], size_t count, uint32_t,
                  uint32_t, void* target) {
    auto* sink = static_cast<Bytes*>(target);
    sink->insert(sink->end(), bytes, bytes + count);
    return FLAC__STREAM_ENCODER_WRITE_STATUS_OK;
  };
  if (FLAC__stream_encoder_init_stream(encoder, write, nullptr, nullptr, nullptr, &out) ==
      FLAC__STREAM_ENCODER_INIT_STATUS_OK) {
    std::vector<FLAC__int32> samples;
    for (int i = 0; i < kFrames; ++i) {
      for (int c = 0; c < 2; ++c) samples.push_back(sample_at(i, c));
    }
    // The count is frames per channel, so the vector of 1200 interleaved values supplies 600
    // frames.
    FLAC__stream_encoder_process_interleaved(encoder, samples.data(), kFrames);
    FLAC__stream_encoder_finish(encoder);
  }
  FLAC__stream_encoder_delete(encoder);
  return out;
}
#endif

#if QUORVEX_SEEDS_OPUS
// Ogg Opus: the OpusHead and OpusTags packets, then 20 ms packets at 48 kHz.
Bytes ogg_opus() {
  Bytes out;
  int error = 0;
  OpusEncoder* encoder = opus_encoder_create(48000, 1, OPUS_APPLICATION_AUDIO, &error);
  if (encoder == nullptr) return out;
  ogg_stream_state stream;
  ogg_stream_init(&stream, 2);
  auto take_pages = [&](bool flush) {
    ogg_page page;
    while ((flush ? ogg_stream_flush(&stream, &page) : ogg_stream_pageout(&stream, &page)) != 0) {
      out.insert(out.end(), page.header, page.header + page.header_len);
      out.insert(out.end(), page.body, page.body + page.body_len);
    }
  };
  // Packets are built by hand because the OpusHead and OpusTags packets are made here rather than
  // by an encoder library.
  auto put = [&](Bytes& body, int64_t granule, bool first, bool last, int64_t number) {
    ogg_packet packet{};
    packet.packet = body.data();
    packet.bytes = long(body.size());
    packet.b_o_s = first;
    packet.e_o_s = last;
    packet.granulepos = granule;
    packet.packetno = number;
    ogg_stream_packetin(&stream, &packet);
  };
  Bytes head = {'O', 'p', 'u', 's', 'H', 'e', 'a', 'd', 1, 1};
  // The 312-frame pre-skip must agree with the granule positions given to the audio packets below.
  le16(head, 312);  // pre-skip
  le32(head, 48000);
  le16(head, 0);
  head.push_back(0);
  // The identification header is flushed onto its own first page, and the tags packet onto the
  // next, before any audio.
  put(head, 0, true, false, 0);
  take_pages(true);
  Bytes tags = {'O', 'p', 'u', 's', 'T', 'a', 'g', 's'};
  // The vendor string's length (4), its text, then a count of zero user comments.
  le32(tags, 4);
  tag(tags, "seed");
  le32(tags, 0);
  put(tags, 0, false, false, 1);
  take_pages(true);
  // 960 frames at 48 kHz is 20 ms per packet.
  constexpr int kPacketFrames = 960;
  const int packets = 3;
  std::vector<int16_t> pcm(kPacketFrames);
  for (int p = 0; p < packets; ++p) {
    for (int i = 0; i < kPacketFrames; ++i) pcm[size_t(i)] = sample_at(p * kPacketFrames + i, 0);
    Bytes body(1500);
    const int n = opus_encode(encoder, pcm.data(), kPacketFrames, body.data(), int(body.size()));
    if (n < 0) break;
    body.resize(size_t(n));
    // Granule positions count decoded frames including the pre-skip, so packet p ends at 312 + (p
    // + 1) × 960; only the last packet carries the end-of-stream flag.
    put(body, 312 + int64_t(p + 1) * kPacketFrames, false, p + 1 == packets, 2 + p);
  }
  take_pages(true);
  ogg_stream_clear(&stream);
  opus_encoder_destroy(encoder);
  return out;
}
#endif

bool write_file(const std::string& path, const Bytes& bytes) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  // An empty vector writes nothing; fclose runs either way, so the file is closed even when fwrite
  // fails.
  const bool ok = bytes.empty() || std::fwrite(bytes.data(), bytes.size(), 1, file) == 1;
  return std::fclose(file) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_sound_seeds FOLDER\n");
    return 2;
  }
  const std::string folder = argv[1];
  struct Seed {
    const char* name;
    Bytes bytes;
  };
  // The Vorbis, FLAC and Opus entries exist only when the build defines their flags.
  std::vector<Seed> seeds = {
    {"pcm16_mono.wav", wav_pcm16(1)},
    {"pcm16_stereo.wav", wav_pcm16(2)},
    {"u8_mono.wav", wav_u8_mono()},
    {"s24_stereo.wav", wav_s24_stereo()},
    {"float_mono.wav", wav_float_mono()},
    {"alaw.wav", wav_g711(6, 0xd5, 0x55)},
    {"mulaw.wav", wav_g711(7, 0x80, 0x00)},
    {"ima_adpcm_stereo.wav", wav_ima_adpcm(2)},
    {"ms_adpcm_mono.wav", wav_ms_adpcm(1)},
    {"ms_adpcm_stereo.wav", wav_ms_adpcm(2)},
    {"s8_mono.aiff", aiff(1, 8)},
    {"s16_stereo.aiff", aiff(2, 16)},
    {"u8.voc", voc()},
    {"silence.mp3", mp3()},
    {"one_pattern.mod", mod()},
    {"one_note.mid", midi()},
#if QUORVEX_SEEDS_VORBIS
    {"vorbis.ogg", ogg_vorbis()},
#endif
#if QUORVEX_SEEDS_FLAC
    {"stereo.flac", flac()},
#endif
#if QUORVEX_SEEDS_OPUS
    {"mono.opus", ogg_opus()},
#endif
  };
  // The first empty or unwritable seed stops the run with status 1; files already written stay in
  // the folder.
  for (const Seed& seed : seeds) {
    if (seed.bytes.empty()) {
      std::fprintf(stderr, "make_sound_seeds: could not encode %s\n", seed.name);
      return 1;
    }
    if (!write_file(folder + "/" + seed.name, seed.bytes)) {
      std::fprintf(stderr, "make_sound_seeds: cannot write %s/%s\n", folder.c_str(), seed.name);
      return 1;
    }
  }
  return 0;
}
