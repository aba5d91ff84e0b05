// The one palette every picture of the game is painted from, and the ramps (dark to light)
// that shading and dithering step along. Keeping all pictures on these colours is what makes
// them look like one game.
#pragma once

#include <cstdint>
#include <vector>

namespace mediagen {

struct Rgba {
  uint8_t r = 0, g = 0, b = 0, a = 0;
  constexpr bool operator==(const Rgba&) const = default;
};

constexpr Rgba rgb(uint32_t hex) {
  return Rgba{uint8_t(hex >> 16), uint8_t(hex >> 8), uint8_t(hex), 255};
}

constexpr Rgba kClear{0, 0, 0, 0};

using Ramp = std::vector<Rgba>;

namespace pal {
// Outlines and the darkest shadows: a blue-black, never pure black (pure black is the
// engine font's key colour, and a softer ink reads better on the small screen).
constexpr Rgba ink = rgb(0x141428);
constexpr Rgba white = rgb(0xffffff);

// Sky, from the night's top down to the day's horizon.
constexpr Rgba sky0 = rgb(0x0d0e2a), sky1 = rgb(0x182050), sky2 = rgb(0x243a78),
               sky3 = rgb(0x3a5ca0), sky4 = rgb(0x6488c4), sky5 = rgb(0x9cb8e0),
               sky6 = rgb(0xcadcf0), dusk = rgb(0xe8c8d8);
// Snow: blue in its shadows, white where the light falls.
constexpr Rgba snow0 = rgb(0x4a5888), snow1 = rgb(0x7484b8), snow2 = rgb(0xa2b2dc),
               snow3 = rgb(0xccd8f0), snow4 = rgb(0xeef4fc);
constexpr Rgba ice0 = rgb(0x3c78a8), ice1 = rgb(0x68a8d0), ice2 = rgb(0xa8d8f0);
constexpr Rgba water0 = rgb(0x163456), water1 = rgb(0x225482), water2 = rgb(0x3c7cb0);
// Wood, from the gap between planks to the sunlit edge.
constexpr Rgba wood0 = rgb(0x2c1812), wood1 = rgb(0x4c2c1c), wood2 = rgb(0x70442a),
               wood3 = rgb(0x98623a), wood4 = rgb(0xc48c56);
constexpr Rgba stone0 = rgb(0x23222e), stone1 = rgb(0x3c3a4c), stone2 = rgb(0x5c5a70),
               stone3 = rgb(0x82809a), stone4 = rgb(0xaaa8be);
constexpr Rgba pine0 = rgb(0x0c2420), pine1 = rgb(0x163c30), pine2 = rgb(0x225a40),
               pine3 = rgb(0x347a50), pine4 = rgb(0x4e9c5e);
constexpr Rgba red0 = rgb(0x4c0c18), red1 = rgb(0x84182a), red2 = rgb(0xc02c30),
               red3 = rgb(0xe85a44), red4 = rgb(0xff9070);
constexpr Rgba gold0 = rgb(0x6c4210), gold1 = rgb(0xb07a1c), gold2 = rgb(0xe8b430),
               gold3 = rgb(0xffe070), gold4 = rgb(0xfff6c0);
constexpr Rgba skin0 = rgb(0xb0705a), skin1 = rgb(0xe0a080), skin2 = rgb(0xf8ccaa);
constexpr Rgba metal0 = rgb(0x2e3444), metal1 = rgb(0x525c72), metal2 = rgb(0x7c88a0),
               metal3 = rgb(0xaab6c8), metal4 = rgb(0xdce4ee);
constexpr Rgba green0 = rgb(0x14401c), green1 = rgb(0x246c2c), green2 = rgb(0x3c9a3c),
               green3 = rgb(0x6cc85c);
constexpr Rgba fire0 = rgb(0xa8280c), fire1 = rgb(0xf06818), fire2 = rgb(0xffb028),
               fire3 = rgb(0xfff088);
constexpr Rgba pink = rgb(0xff78b0), violet = rgb(0xa060e0), orange = rgb(0xf47c20),
               cyan = rgb(0x60e8f0), straw0 = rgb(0x9c7430), straw1 = rgb(0xd4b050);
}  // namespace pal

namespace ramps {
inline const Ramp snow{pal::snow0, pal::snow1, pal::snow2, pal::snow3, pal::snow4};
inline const Ramp snow_hi{pal::snow1, pal::snow2, pal::snow3, pal::snow4, pal::white};
inline const Ramp wood{pal::wood0, pal::wood1, pal::wood2, pal::wood3, pal::wood4};
inline const Ramp stone{pal::stone0, pal::stone1, pal::stone2, pal::stone3, pal::stone4};
inline const Ramp pine{pal::pine0, pal::pine1, pal::pine2, pal::pine3, pal::pine4};
inline const Ramp red{pal::red0, pal::red1, pal::red2, pal::red3, pal::red4};
inline const Ramp gold{pal::gold0, pal::gold1, pal::gold2, pal::gold3, pal::gold4};
inline const Ramp metal{pal::metal0, pal::metal1, pal::metal2, pal::metal3, pal::metal4};
inline const Ramp skin{pal::skin0, pal::skin1, pal::skin2};
inline const Ramp green{pal::green0, pal::green1, pal::green2, pal::green3};
inline const Ramp fire{pal::fire0, pal::fire1, pal::fire2, pal::fire3};
inline const Ramp ice{pal::ice0, pal::ice1, pal::ice2, pal::snow4};
inline const Ramp water{pal::water0, pal::water1, pal::water2, pal::ice1};
inline const Ramp day_sky{pal::sky3, pal::sky4, pal::sky5, pal::sky6};
inline const Ramp night_sky{pal::sky0, pal::sky1, pal::sky2, pal::sky3};
inline const Ramp fur{pal::snow1, pal::snow2, pal::snow3, pal::snow4};
}  // namespace ramps

}  // namespace mediagen
