// The F200's built-in touch calibration a0..a6: a raw sample (rx, ry) is the pixel
// ((a0 rx + a1 ry + a2) / a6, (a3 rx + a4 ry + a5) / a6). Input uses it where /etc/pointercal is
// missing or unusable; the emulated board inverts it to turn a pixel into a raw sample.
#pragma once

#include <cstdint>

namespace hw {

inline constexpr int32_t kBuiltinCalibration[7] = {6203, 0, -1501397, 0, -4200, 16132680, 65536};

}  // namespace hw
