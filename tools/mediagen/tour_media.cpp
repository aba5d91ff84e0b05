// The engine tour's media: its pictures, its large font, three short sound effects, a music
// loop and the house model that quorvex-tool turns into a mesh file. Sounds are synthesised
// here as 16-bit mono WAV files from fixed formulas, so two builds write the same bytes.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <string>

#include "canvas.h"
#include "media.h"

namespace mediagen {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kRate = 22050;

// The key colour the engine gives sprites at start-up (R 255, G 0, B 128): pixels of exactly
// this colour in an opaque picture become transparent when it is loaded.
constexpr Rgba kKey{255, 0, 128, 255};

// A canonical 44-byte RIFF header and the samples, clipped to 16 bits.
std::vector<uint8_t> wav(const std::vector<double>& samples) {
  std::vector<uint8_t> out;
  const uint32_t data_bytes = uint32_t(samples.size() * 2);
  out.insert(out.end(), {'R', 'I', 'F', 'F'});
  put_le32(out, 36 + data_bytes);
  out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  put_le32(out, 16);
  put_le16(out, 1);  // PCM
  put_le16(out, 1);  // mono
  put_le32(out, kRate);
  put_le32(out, kRate * 2);
  put_le16(out, 2);
  put_le16(out, 16);
  out.insert(out.end(), {'d', 'a', 't', 'a'});
  put_le32(out, data_bytes);
  for (double s : samples) {
    const double clipped = s > 1.0 ? 1.0 : (s < -1.0 ? -1.0 : s);
    put_le16(out, uint32_t(int32_t(std::lround(clipped * 32000.0))) & 0xFFFF);
  }
  return out;
}

double note_hz(int semitones_from_a4) {
  return 440.0 * std::pow(2.0, semitones_from_a4 / 12.0);
}

}  // namespace

// A star-cut gem on the key colour, 32 x 32 and opaque: the key makes its background vanish.
Canvas tour_gem() {
  Canvas c(32, 32, kKey);
  std::vector<Pt> outline;
  for (int k = 0; k < 10; ++k) {
    const double a = -kPi / 2 + k * kPi / 5;
    const double r = k % 2 ? 7.0 : 15.0;
    outline.push_back({16 + std::cos(a) * r, 16 + std::sin(a) * r});
  }
  c.poly(outline, vgrad(ramps::gold, 2, 30));
  c.disc(16, 16, 4, pal::gold4);
  c.disc(13, 12, 1.5, pal::white);
  return c;
}

// A shaded ball with transparent corners (alpha), 32 x 32.
Canvas tour_ball() {
  Canvas c(32, 32);
  c.ball(16, 16, 14, 14, ramps::ice, 0.1);
  c.outline(pal::ink);
  return c;
}

// A 64 x 64 tile for polygon textures: a checker of two blues with a red border and a snowflake.
Canvas tour_tile() {
  Canvas c(64, 64, pal::sky2);
  for (int y = 0; y < 64; y += 16)
    for (int x = 0; x < 64; x += 16)
      if (((x + y) / 16) % 2) c.rect(x, y, 16, 16, pal::sky4);
  c.frame(0, 0, 64, 64, pal::red2);
  c.frame(1, 1, 62, 62, pal::red3);
  for (int k = 0; k < 6; ++k) {
    const double a = k * kPi / 3;
    c.thick_line(32, 32, 32 + std::cos(a) * 20, 32 + std::sin(a) * 20, 3, pal::white);
  }
  c.disc(32, 32, 5, pal::snow4);
  return c;
}

// The large font: a 16 x 8 grid of 12 x 16 cells, the pixel font doubled, gold on black (the
// engine's fonts take black as transparent).
Canvas tour_big_font() {
  Canvas c(16 * 12, 8 * 16, rgb(0x000000));
  for (int code = 32; code < 127; ++code) {
    const int x = (code % 16) * 12, y = (code / 16) * 16;
    const std::string s(1, char(code));
    c.text(x + 1, y + 1, s, pal::gold0, 2);
    c.text(x, y, s, pal::gold3, 2);
  }
  return c;
}

// A bell that rings for about a second and a half.
std::vector<uint8_t> tour_chime() {
  std::vector<double> s(size_t(kRate * 3 / 2));
  for (size_t i = 0; i < s.size(); ++i) {
    const double t = double(i) / kRate;
    const double env = std::exp(-t * 2.5) * std::min(1.0, t * 200.0);
    s[i] = env * (0.5 * std::sin(2 * kPi * 880 * t) + 0.25 * std::sin(2 * kPi * 1320 * t) +
                  0.12 * std::sin(2 * kPi * 2217 * t));
  }
  return wav(s);
}

// A short square-wave blip rising in pitch.
std::vector<uint8_t> tour_blip() {
  std::vector<double> s(size_t(kRate / 6));
  double phase = 0.0;
  for (size_t i = 0; i < s.size(); ++i) {
    const double t = double(i) / kRate;
    phase += (600.0 + t * 3000.0) / kRate;
    s[i] = (std::fmod(phase, 1.0) < 0.5 ? 0.3 : -0.3) * (1.0 - t * 6.0);
  }
  return wav(s);
}

// Filtered noise swelling and fading: wind through the trees.
std::vector<uint8_t> tour_whoosh() {
  std::vector<double> s(size_t(kRate * 7 / 10));
  Rng rng(7);
  double low = 0.0;
  for (size_t i = 0; i < s.size(); ++i) {
    const double t = double(i) / (s.size() - 1);
    low += (rng.range(-1.0, 1.0) - low) * (0.05 + 0.3 * t);
    s[i] = low * 1.6 * std::sin(kPi * t);
  }
  return wav(s);
}

// Four bars of an arpeggio over a bass line, four seconds that loop without a seam (every note
// ends at silence).
std::vector<uint8_t> tour_music() {
  const int chords[4][3] = {{0, 4, 7}, {-3, 0, 4}, {-7, -3, 0}, {-5, -1, 2}};
  const double step = 0.125;
  std::vector<double> s(size_t(kRate * 4));
  for (size_t i = 0; i < s.size(); ++i) {
    const double t = double(i) / kRate;
    const int bar = int(t);
    const int n = int((t - bar) / step);
    const double in_note = t - bar - n * step;
    const int* chord = chords[bar % 4];
    const int pitch = chord[n % 3] + (n / 3 % 2) * 12 + 3;
    const double env = std::sin(kPi * in_note / step);
    const double bass_env = std::sin(kPi * (t - bar));
    s[i] = 0.22 * env * env * std::sin(2 * kPi * note_hz(pitch) * t) +
           0.25 * bass_env * std::sin(2 * kPi * note_hz(chord[0] - 24 + 3) * t);
  }
  return wav(s);
}

// A small house with a pitched roof and a chimney, as an OBJ model: faces wind counter-clockwise
// seen from outside.
std::string tour_house_obj() {
  std::string obj = "# A house for the engine tour: walls, a pitched roof and a chimney.\n";
  auto vertex = [&obj](double x, double y, double z) {
    char line[80];
    std::snprintf(line, sizeof line, "v %.3f %.3f %.3f\n", x, y, z);
    obj += line;
  };
  auto face = [&obj](std::initializer_list<int> corners) {
    obj += "f";
    for (int k : corners) obj += " " + std::to_string(k);
    obj += "\n";
  };
  // Walls: a box 2 wide, 1.2 high, 1.4 deep (vertices 1..8).
  const double w = 1.0, h = 1.2, d = 0.7;
  vertex(-w, 0, d), vertex(w, 0, d), vertex(w, h, d), vertex(-w, h, d);
  vertex(-w, 0, -d), vertex(w, 0, -d), vertex(w, h, -d), vertex(-w, h, -d);
  face({1, 2, 3, 4});  // front
  face({6, 5, 8, 7});  // back
  face({2, 6, 7, 3});  // right
  face({5, 1, 4, 8});  // left
  face({5, 6, 2, 1});  // floor
  // Roof: the ridge along x above the walls' middle, overhanging a little (vertices 9..14).
  const double o = 0.15, ridge = h + 0.8;
  vertex(-w - o, h - 0.1, d + o), vertex(w + o, h - 0.1, d + o);
  vertex(w + o, h - 0.1, -d - o), vertex(-w - o, h - 0.1, -d - o);
  vertex(-w - o, ridge, 0), vertex(w + o, ridge, 0);
  face({9, 10, 14, 13});   // front slope
  face({11, 12, 13, 14});  // back slope
  face({10, 11, 14});      // right gable
  face({12, 9, 13});       // left gable
  face({12, 11, 10, 9});   // underside
  // Chimney on the back slope (vertices 15..22).
  const double cx0 = 0.4, cx1 = 0.7, cz0 = -0.45, cz1 = -0.2, cy0 = h + 0.3, cy1 = ridge + 0.25;
  vertex(cx0, cy0, cz1), vertex(cx1, cy0, cz1), vertex(cx1, cy1, cz1), vertex(cx0, cy1, cz1);
  vertex(cx0, cy0, cz0), vertex(cx1, cy0, cz0), vertex(cx1, cy1, cz0), vertex(cx0, cy1, cz0);
  face({15, 16, 17, 18});
  face({20, 19, 22, 21});
  face({16, 20, 21, 17});
  face({19, 15, 18, 22});
  face({18, 17, 21, 22});  // top
  return obj;
}

}  // namespace mediagen
