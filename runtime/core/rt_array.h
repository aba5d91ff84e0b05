// RtArray<T>: the game language's array of one to four dimensions over Number, RtString or a
// record type of the game. The first index varies fastest; every access is bounds-checked and a
// failed check ends the program with runtime error 9. Blocks grow in rounded steps and are reused
// by later dimensionings; Number arrays of up to 16 elements live in an inline block.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <type_traits>
#include <utility>

#include "runtime/core/error.h"
#include "runtime/core/number.h"

namespace rt_detail {

// Storage directly after `data`: 16 Numbers for Number arrays, nothing for the others.
template <typename T>
struct InlineBlock {
  static constexpr int32_t kCount = 0;
  T* get() { return nullptr; }
};
template <>
struct InlineBlock<Number> {
  static constexpr int32_t kCount = 16;
  Number values[16];
  Number* get() { return values; }
};

// A failed bounds check: runtime error 9 with its cause ("index (a, b) outside an array of size
// (p, q)", or the array not yet dimensioned). Out of line and cold, so that the accessor that
// calls it stays small enough to inline everywhere.
struct ArrayShape {
  int32_t i1, i2, i3, i4;
};
[[noreturn, gnu::cold]] void array_index_error(bool dimensioned, ArrayShape index, ArrayShape size);

}  // namespace rt_detail

template <typename T>
class RtArray {
 public:
  static constexpr bool kNumber = std::is_same_v<T, Number>;
  // Capacity steps: Numbers are rounded to 8, texts and records to 64.
  static constexpr int64_t kStep = kNumber ? 8 : 64;

  // The array record. Read these freely; only dim/redim change them.
  T* data = nullptr;
  [[no_unique_address]] rt_detail::InlineBlock<T> inline_block{};
  int32_t stride2 = 0;
  int32_t stride3 = 0;
  int32_t stride4 = 0;
  int32_t size1 = 0;
  int32_t size2 = 0;
  int32_t size3 = 0;
  int32_t size4 = 0;
  int32_t dims = 0;
  int32_t capacity = 0;

  RtArray() = default;
  RtArray(const RtArray& other) { copy_from(other); }
  RtArray(RtArray&& other) noexcept { take(other); }
  RtArray& operator=(const RtArray& other) {
    if (this != &other) copy_from(other);
    return *this;
  }
  RtArray& operator=(RtArray&& other) noexcept {
    if (this != &other) {
      release();
      take(other);
    }
    return *this;
  }
  ~RtArray() { release(); }

  // Sizes the array to P × Q × R × S (0 for absent dimensions) and resets every element.
  void dim(Number p, Number q = 0, Number r = 0, Number s = 0) {
    bool fresh = false;
    if (p < 1.0) {
      p = 0.0;
      fresh = true;
    }
    const int64_t count = to_signed(p * at_least_one(q) * at_least_one(r) * at_least_one(s));
    const int64_t needed = (count / kStep) * kStep + kStep;
    if (fresh || capacity < needed) {
      release();
      allocate(needed);
    } else if constexpr (kNumber) {
      for (int32_t i = 0; i < capacity; ++i) data[i] = 0.0;
    } else {
      for (int64_t i = 0; i < needed; ++i) reset(data[i]);
    }
    size1 = to_signed(p);
    size2 = to_signed(q);
    size3 = to_signed(r);
    size4 = to_signed(s);
    dims = size4 ? 4 : size3 ? 3 : size2 ? 2 : size1 ? 1 : 0;
    // Products are taken in 64 bits; only shapes with a negative size can exceed 32 bits, and
    // those fail every access anyway.
    stride2 = size1;
    stride3 = static_cast<int32_t>(int64_t{size1} * size2);
    stride4 = static_cast<int32_t>(int64_t{size1} * size2 * size3);
  }

  // Sizes the array anew, keeping the elements whose indices fit both the old and new shape.
  void redim(Number p, Number q = 0, Number r = 0, Number s = 0) {
    RtArray fresh_array;
    fresh_array.dim(p, q, r, s);
    const int32_t m1 = std::min(size1, to_signed(p));
    const int32_t m2 = std::min(size2, to_signed(q));
    const int32_t m3 = std::min(size3, to_signed(r));
    const int32_t m4 = std::min(size4, to_signed(s));
    if (dims > 0 && m1 > 0) {
      for (int32_t i4 = 0; i4 < (m4 ? m4 : 1); ++i4)
        for (int32_t i3 = 0; i3 < (m3 ? m3 : 1); ++i3)
          for (int32_t i2 = 0; i2 < (m2 ? m2 : 1); ++i2)
            for (int32_t i1 = 0; i1 < m1; ++i1)
              fresh_array.data[fresh_array.offset(i1, i2, i3, i4)] = data[offset(i1, i2, i3, i4)];
    }
    release();
    take(fresh_array);
  }

  // Bounds-checked element access (indices already converted by the signed rule). Dimensions
  // the array does not have accept only index 0: any other index is runtime error 9 too, since
  // it would address outside the shape.
  T& at(int32_t i1, int32_t i2 = 0, int32_t i3 = 0, int32_t i4 = 0) {
    if (!data || i1 < 0 || i1 >= size1 || !index_fits(i2, size2) || !index_fits(i3, size3) ||
        !index_fits(i4, size4)) [[unlikely]] {
      rt_detail::array_index_error(data != nullptr, {i1, i2, i3, i4}, {size1, size2, size3, size4});
    }
    return data[offset(i1, i2, i3, i4)];
  }
  const T& at(int32_t i1, int32_t i2 = 0, int32_t i3 = 0, int32_t i4 = 0) const {
    return const_cast<RtArray*>(this)->at(i1, i2, i3, i4);
  }

  // The language's subscript: Number indices by the signed rule.
  T& operator()(Number i1, Number i2 = 0, Number i3 = 0, Number i4 = 0) {
    return at(to_signed(i1), to_signed(i2), to_signed(i3), to_signed(i4));
  }
  const T& operator()(Number i1, Number i2 = 0, Number i3 = 0, Number i4 = 0) const {
    return at(to_signed(i1), to_signed(i2), to_signed(i3), to_signed(i4));
  }

  // size1..size4 for k = 0..3, 0 for any other k.
  Number size_query(Number k) const {
    switch (to_signed(k)) {
      case 0:
        return size1;
      case 1:
        return size2;
      case 2:
        return size3;
      case 3:
        return size4;
      default:
        return 0.0;
    }
  }

  // Dimensions this array to the source's sizes, then copies all elements in block order.
  void copy_from(const RtArray& source) {
    if (this == &source) return;
    dim(source.size1, source.size2, source.size3, source.size4);
    if (!source.data) return;
    const int64_t count = int64_t{source.size1} * std::max(source.size2, 1) *
                          std::max(source.size3, 1) * std::max(source.size4, 1);
    for (int64_t i = 0; i < count && i < capacity && i < source.capacity; ++i) {
      data[i] = source.data[i];
    }
  }

  bool uses_inline_block() const {
    if constexpr (kNumber) {
      return data != nullptr && data == const_cast<RtArray*>(this)->inline_block.get();
    } else {
      return false;
    }
  }

 private:
  static Number at_least_one(Number n) { return n > 1.0 ? n : 1.0; }
  static bool index_fits(int32_t index, int32_t size) {
    return size ? (index >= 0 && index < size) : index == 0;
  }
  int64_t offset(int32_t i1, int32_t i2, int32_t i3, int32_t i4) const {
    return i1 + int64_t{i2} * stride2 + int64_t{i3} * stride3 + int64_t{i4} * stride4;
  }

  static void reset(T& element) {
    if constexpr (std::is_trivially_copyable_v<T>) {
      element = T();
    } else {
      // Destroy and build again: an assigned empty text would keep (or take) a buffer.
      element.~T();
      new (&element) T();
    }
  }

  // A block of `needed` elements, each at its initial value. The count is 64-bit: a block whose
  // element count or byte size does not fit is runtime error 7, like a failed allocation.
  void allocate(int64_t needed) {
    if constexpr (kNumber) {
      if (needed <= rt_detail::InlineBlock<Number>::kCount) {
        data = inline_block.get();
        for (int32_t i = 0; i < rt_detail::InlineBlock<Number>::kCount; ++i) data[i] = 0.0;
        capacity = static_cast<int32_t>(needed);
        return;
      }
    }
    if (needed > INT32_MAX || static_cast<uint64_t>(needed) > SIZE_MAX / sizeof(T)) {
      runtime_error(kErrorResource);
    }
    void* block = std::malloc(static_cast<size_t>(needed) * sizeof(T));
    if (!block) runtime_error(kErrorResource);
    data = static_cast<T*>(block);
    for (int64_t i = 0; i < needed; ++i) new (&data[i]) T();
    capacity = static_cast<int32_t>(needed);
  }

  void release() {
    if (data && !uses_inline_block()) {
      if constexpr (!std::is_trivially_destructible_v<T>) {
        for (int32_t i = 0; i < capacity; ++i) data[i].~T();
      }
      std::free(data);
    }
    data = nullptr;
    stride2 = stride3 = stride4 = 0;
    size1 = size2 = size3 = size4 = 0;
    dims = 0;
    capacity = 0;
  }

  // Moves other's block and shape into this (empty) record. An inline block cannot move, so its
  // values are copied into this record's own inline block.
  void take(RtArray& other) {
    if (other.uses_inline_block()) {
      if constexpr (kNumber) {
        inline_block = other.inline_block;
        data = inline_block.get();
      }
    } else {
      data = other.data;
    }
    stride2 = other.stride2;
    stride3 = other.stride3;
    stride4 = other.stride4;
    size1 = other.size1;
    size2 = other.size2;
    size3 = other.size3;
    size4 = other.size4;
    dims = other.dims;
    capacity = other.capacity;
    other.data = nullptr;
    other.release();
  }
};
