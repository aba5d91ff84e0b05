// Exact reciprocals without a division: the console's processor has no divide instruction, and
// the library's software division costs a few hundred instructions where these cost a few dozen.
// Each answer is the exact floor a division gives, so pixels drawn from them stay the same on
// every processor.
#pragma once

#include <cstdint>

namespace gl {

// floor(2^62 / v) for 2^31 <= v < 2^32 (a result from 2^30 to 2^31).
uint32_t quarter_reciprocal(uint32_t v);

// floor(2^40 / d) for 2^9 < d <= 2^28: 1 / d in 8.24 fixed point for a 16.16 distance d above
// 1/128 (at 1/128 exactly it would not fit).
int32_t reciprocal_40(uint32_t d);

}  // namespace gl
