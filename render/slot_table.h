// A table of per-slot records that only holds the pages a program has touched. The renderer has
// 65,536 sprite slots and a program uses a few dozen: a plain array of them costs megabytes to
// construct at start-up and a walk over every slot at shutdown.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <type_traits>

template <typename T, int32_t kCount, int32_t kPage = 256>
class SlotTable {
  static_assert(kCount % kPage == 0);

 public:
  SlotTable() = default;
  // Every slot starts as `initial` (copyable records only).
  explicit SlotTable(const T& initial) : initial_(initial) {}
  SlotTable(const SlotTable&) = delete;
  SlotTable& operator=(const SlotTable&) = delete;

  // The slot's record, made (with its page) on first use. The index must be in 0..kCount-1.
  T& operator[](int32_t slot) {
    std::unique_ptr<Page>& page = pages_[slot / kPage];
    if (!page) page = make_page();
    return (*page)[slot % kPage];
  }

  // Calls f(slot, record) for every record made so far, in slot order.
  template <typename F>
  void for_each_made(F&& f) {
    for (int32_t p = 0; p < kCount / kPage; ++p) {
      if (!pages_[p]) continue;
      for (int32_t k = 0; k < kPage; ++k) f(p * kPage + k, (*pages_[p])[k]);
    }
  }

 private:
  using Page = std::array<T, kPage>;

  std::unique_ptr<Page> make_page() const {
    auto page = std::make_unique<Page>();
    if constexpr (std::is_copy_assignable_v<T>) page->fill(initial_);
    return page;
  }

  std::unique_ptr<Page> pages_[kCount / kPage];
  T initial_{};
};
