// The cold half of the array accessor: the text of a failed bounds check.
#include "runtime/core/rt_array.h"

#include <string>

namespace rt_detail {

namespace {

// "(a, b)": a figure for each dimension the array has, and for any non-zero index beyond them.
std::string shape_text(ArrayShape figures, ArrayShape size) {
  std::string text = "(" + std::to_string(figures.i1);
  const int32_t rest[3] = {figures.i2, figures.i3, figures.i4};
  const int32_t sizes[3] = {size.i2, size.i3, size.i4};
  for (int k = 0; k < 3; ++k) {
    if (sizes[k] != 0 || rest[k] != 0) text += ", " + std::to_string(rest[k]);
  }
  return text + ")";
}

}  // namespace

void array_index_error(bool dimensioned, ArrayShape index, ArrayShape size) {
  if (!dimensioned) runtime_error(kErrorIndex, "array used before it was dimensioned");
  runtime_error(kErrorIndex, "index " + shape_text(index, size) + " outside an array of size " +
                                 shape_text(size, size));
}

}  // namespace rt_detail
