// RtString memory policy and operators, and the language's text commands.
#include "runtime/core/rt_string.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "runtime/core/error.h"
#include "runtime/core/rt_array.h"

namespace rt_detail {
char shared_empty_text[1] = {0};
}  // namespace rt_detail

namespace {

char* const shared_empty = rt_detail::shared_empty_text;

constexpr uint32_t kStep = 512;

uint32_t raw_length(const char* text) {
  if (!text) return 0;
  const size_t n = std::strlen(text);
  return n > UINT32_MAX - kStep ? UINT32_MAX - kStep : static_cast<uint32_t>(n);
}

}  // namespace

RtString::RtString(const char* text) : RtString() {
  assign_bytes(text, raw_length(text));
}

RtString::RtString(const RtString& other) : RtString() {
  assign_bytes(other.data_, other.length_);
}

RtString::RtString(RtString&& other) noexcept
    : data_(other.data_), capacity_(other.capacity_), length_(other.length_) {
  other.data_ = shared_empty;
  other.capacity_ = 0;
  other.length_ = 0;
}

RtString::RtString(int32_t value) : RtString() {
  *this = value;
}
RtString::RtString(Number value) : RtString() {
  *this = value;
}
RtString::RtString(float value) : RtString() {
  *this = static_cast<Number>(value);
}

RtString::~RtString() {
  if (data_ != shared_empty) std::free(data_);
  data_ = nullptr;
  capacity_ = 0;
  length_ = 0;
}

// Sizes are worked out in 64 bits: a request whose rounded capacity does not fit 32 bits, or
// whose buffer cannot be allocated, ends the program with runtime error 7 rather than handing
// back a buffer smaller than the caller is about to fill.
void RtString::reserve_total(uint64_t total) {
  if (capacity_ > total) return;
  const uint64_t wanted = (total / kStep) * kStep + kStep;
  if (wanted > UINT32_MAX) runtime_error(kErrorResource);
  char* fresh = static_cast<char*>(std::malloc(static_cast<size_t>(wanted)));
  if (!fresh) runtime_error(kErrorResource);
  if (data_ == shared_empty || capacity_ == 0) {
    fresh[0] = '\0';
  } else {
    std::memcpy(fresh, data_, length_);
    fresh[length_] = '\0';
    std::free(data_);
  }
  data_ = fresh;
  capacity_ = static_cast<uint32_t>(wanted);
}

void RtString::reserve(uint32_t n) {
  reserve_total(n);
}

char* RtString::buffer(uint32_t n) {
  reserve(n);
  return data_;
}

void RtString::recount() {
  if (capacity_ == 0) {
    length_ = 0;
    return;
  }
  const void* end = std::memchr(data_, 0, capacity_);
  if (end) {
    length_ = static_cast<uint32_t>(static_cast<const char*>(end) - data_);
  } else {
    // A command filled the whole buffer without a terminator: keep the last byte for it.
    data_[capacity_ - 1] = '\0';
    length_ = capacity_ - 1;
  }
}

void RtString::cut(uint32_t p) {
  if (p < capacity_) data_[p] = '\0';
  recount();
}

// The source may lie inside this text's own buffer (a text assigned a part of itself): the
// buffer then is already large enough, so reserving never moves it, and memmove handles overlap.
void RtString::assign_bytes(const char* bytes, uint32_t count) {
  reserve_total(count);
  if (count) std::memmove(data_, bytes, count);
  data_[count] = '\0';
  length_ = count;
}

void RtString::append_bytes(const char* bytes, uint32_t count) {
  const uint32_t old = length_;
  const bool self = bytes >= data_ && bytes < data_ + length_;
  const size_t offset = self ? static_cast<size_t>(bytes - data_) : 0;
  reserve_total(static_cast<uint64_t>(old) + count);
  if (self) bytes = data_ + offset;  // the buffer may have moved under a text appended to itself
  if (count) std::memmove(data_ + old, bytes, count);
  length_ = old + count;
  data_[length_] = '\0';
}

RtString& RtString::operator=(const RtString& other) {
  if (this != &other) {
    assign_bytes(other.data_, other.length_);
  } else {
    reserve_total(length_);
  }
  return *this;
}

RtString& RtString::operator=(const char* text) {
  assign_bytes(text ? text : "", raw_length(text));
  return *this;
}

RtString& RtString::operator=(int32_t value) {
  reserve(64);
  length_ = static_cast<uint32_t>(std::snprintf(data_, 64, "%d", value));
  return *this;
}

RtString& RtString::operator=(Number value) {
  reserve(64);
  length_ = static_cast<uint32_t>(number_to_text(value, data_, 10));
  return *this;
}

RtString& RtString::operator+=(const RtString& other) {
  append_bytes(other.data_, other.length_);
  return *this;
}

RtString& RtString::operator+=(const char* text) {
  append_bytes(text ? text : "", raw_length(text));
  return *this;
}

RtString& RtString::operator+=(int32_t value) {
  return *this += RtString(value);
}
RtString& RtString::operator+=(Number value) {
  return *this += RtString(value);
}

TextArg::TextArg(const RtString& text) : data(text.c_str()), length(text.length()) {}
TextArg::TextArg(const char* text) : data(text ? text : ""), length(raw_length(text)) {}

// --- concatenation ---

RtString operator+(const RtString& a, const RtString& b) {
  RtString r(a);
  r += b;
  return r;
}
RtString operator+(const RtString& a, const char* b) {
  RtString r(a);
  r += b;
  return r;
}
RtString operator+(const char* a, const RtString& b) {
  RtString r(a);
  r += b;
  return r;
}
RtString operator+(const RtString& a, int32_t b) {
  RtString r(a);
  r += b;
  return r;
}
RtString operator+(int32_t a, const RtString& b) {
  RtString r(a);
  r += b;
  return r;
}
RtString operator+(const RtString& a, Number b) {
  RtString r(a);
  r += b;
  return r;
}
RtString operator+(Number a, const RtString& b) {
  RtString r(a);
  r += b;
  return r;
}
RtString operator+(const RtString& a, float b) {
  return a + static_cast<Number>(b);
}
RtString operator+(float a, const RtString& b) {
  return static_cast<Number>(a) + b;
}

// --- comparison ---

int32_t text_compare(TextArg a, TextArg b) {
  const uint32_t n = std::min(a.length, b.length);
  const int c = n ? std::memcmp(a.data, b.data, n) : 0;  // memcmp compares unsigned bytes
  if (c != 0) return c < 0 ? -1 : 1;
  if (a.length == b.length) return 0;
  return a.length < b.length ? -1 : 1;
}

int32_t text_compare(TextArg a, Number b) {
  const Number v = text_to_number(a.data);
  if (v < b) return -1;
  if (v > b) return 1;
  return 0;
}

namespace {

Number texts_equal(const RtString& a, const RtString& b) {
  if (a.length() != b.length()) return 0.0;
  return truth(text_compare(a, b) == 0);
}

}  // namespace

Number operator==(const RtString& a, const RtString& b) {
  return texts_equal(a, b);
}
Number operator!=(const RtString& a, const RtString& b) {
  return truth(texts_equal(a, b) == 0.0);
}

#define QUORVEX_TEXT_TEXT(op)                            \
  Number operator op(const RtString& a, const char* b) { \
    return truth(text_compare(a, b) op 0);               \
  }                                                      \
  Number operator op(const char* a, const RtString& b) { \
    return truth(text_compare(a, b) op 0);               \
  }
#define QUORVEX_TEXT_TEXT_ORDER(op)                          \
  Number operator op(const RtString& a, const RtString& b) { \
    return truth(text_compare(a, b) op 0);                   \
  }                                                          \
  QUORVEX_TEXT_TEXT(op)
// A number on the left compares as the mirrored form with the text on the left.
#define QUORVEX_TEXT_NUMBER(op)                      \
  Number operator op(const RtString& a, Number b) {  \
    return truth(text_compare(a, b) op 0);           \
  }                                                  \
  Number operator op(Number a, const RtString& b) {  \
    return truth(0 op text_compare(b, a));           \
  }                                                  \
  Number operator op(const RtString& a, int32_t b) { \
    return a op static_cast<Number>(b);              \
  }                                                  \
  Number operator op(int32_t a, const RtString& b) { \
    return static_cast<Number>(a) op b;              \
  }                                                  \
  Number operator op(const RtString& a, float b) {   \
    return a op static_cast<Number>(b);              \
  }                                                  \
  Number operator op(float a, const RtString& b) {   \
    return static_cast<Number>(a) op b;              \
  }

QUORVEX_TEXT_TEXT(==)
QUORVEX_TEXT_TEXT(!=)
QUORVEX_TEXT_TEXT_ORDER(<)
QUORVEX_TEXT_TEXT_ORDER(<=)
QUORVEX_TEXT_TEXT_ORDER(>)
QUORVEX_TEXT_TEXT_ORDER(>=)
QUORVEX_TEXT_NUMBER(==)
QUORVEX_TEXT_NUMBER(!=)
QUORVEX_TEXT_NUMBER(<)
QUORVEX_TEXT_NUMBER(<=)
QUORVEX_TEXT_NUMBER(>)
QUORVEX_TEXT_NUMBER(>=)
#undef QUORVEX_TEXT_TEXT
#undef QUORVEX_TEXT_TEXT_ORDER
#undef QUORVEX_TEXT_NUMBER

// --- text commands ---

Number TEXTLENGTH(TextArg text) {
  return static_cast<Number>(text.length);
}

Number CHARCODE(TextArg text) {
  return text.length ? static_cast<Number>(static_cast<unsigned char>(text.data[0])) : 0.0;
}

RtString CODECHAR(Number code) {
  const char bytes[2] = {static_cast<char>(to_unsigned(code) & 0xFF), 0};
  return RtString(bytes);
}

// The rules run on Numbers as the language defines them; the final byte range is clipped to the
// text so that fractional or extreme arguments can never read outside it.
RtString TEXTPART(TextArg text, Number start, Number count) {
  RtString result;
  const Number length = static_cast<Number>(text.length);
  if (static_cast<Number>(to_unsigned(start + count)) > length) count = length - start;
  if (count <= 0.0) return result;
  if (start > length || start < 0.0) return result;
  const uint32_t from = std::min(static_cast<uint32_t>(to_signed(start)), text.length);
  const uint32_t take = std::min(to_unsigned(count), text.length - from);
  result = "";
  char* out = result.buffer(take);
  std::memcpy(out, text.data + from, take);
  out[take] = '\0';
  result.recount();
  return result;
}

Number TEXTFIND(TextArg text, TextArg sought) {
  if (sought.length == 0) return 0.0;
  if (sought.length > text.length) return -1.0;
  for (uint32_t i = 0; i + sought.length <= text.length; ++i) {
    if (std::memcmp(text.data + i, sought.data, sought.length) == 0) return static_cast<Number>(i);
  }
  return -1.0;
}

namespace {

RtString map_bytes(TextArg text, char from, char to) {
  RtString result;
  result = "";
  char* out = result.buffer(text.length);
  for (uint32_t i = 0; i < text.length; ++i) {
    const char c = text.data[i];
    out[i] = (c >= from && c <= to) ? static_cast<char>(c - from + (from == 'a' ? 'A' : 'a')) : c;
  }
  out[text.length] = '\0';
  result.recount();
  return result;
}

}  // namespace

RtString TEXTUPPER(TextArg text) {
  return map_bytes(text, 'a', 'z');
}
RtString TEXTLOWER(TextArg text) {
  return map_bytes(text, 'A', 'Z');
}

// The text and the delimiter set are copied first: either may be an element of `tokens`
// itself, which the re-dimensioning below destroys.
Number TEXTSPLIT(TextArg text_arg, RtArray<RtString>& tokens, TextArg delimiters_arg) {
  const RtString text(text_arg.data);
  const RtString delimiters(delimiters_arg.data);
  bool is_delimiter[256] = {};
  for (uint32_t i = 0; i < delimiters.length(); ++i) {
    is_delimiter[static_cast<unsigned char>(delimiters.c_str()[i])] = true;
  }

  struct Span {
    uint32_t start, length;
  };
  std::vector<Span> found;
  found.reserve(512);
  const char* bytes = text.c_str();
  const uint32_t end = text.length();
  uint32_t pos = 0;
  tokens.redim(0);
  while (pos < end) {
    while (pos < end && is_delimiter[static_cast<unsigned char>(bytes[pos])]) ++pos;
    if (pos == end) break;  // only delimiters were left: they make no empty tokens
    uint32_t stop = pos;
    while (stop < end && !is_delimiter[static_cast<unsigned char>(bytes[stop])]) ++stop;
    found.push_back({pos, stop - pos});
    pos = stop < end ? stop + 1 : end;
  }

  const int32_t count = static_cast<int32_t>(std::min<size_t>(found.size(), INT32_MAX));
  tokens.redim(count);
  for (int32_t i = 0; i < count; ++i) {
    RtString& slot = tokens.at(i);
    slot = "";
    char* out = slot.buffer(found[i].length);
    std::memcpy(out, bytes + found[i].start, found[i].length);
    out[found[i].length] = '\0';
    slot.recount();
  }
  return static_cast<Number>(count);
}

// The format is built from the clipped integer width and decimals and kept in one static buffer,
// as every call overwrites it. A result that would not fit 255 bytes is refused with the empty
// text instead of being cut to a misleading number. A negative decimals count has no printf
// meaning in "%w.df"; it is formatted as if the precision were absent (six decimals).
RtString NUMBERFORMAT(Number width, Number decimals, Number value) {
  static char format[32];
  const int32_t w = std::clamp(to_signed(width), -1000, 1000);
  const int32_t d = to_signed(decimals);
  if (d >= 0) {
    std::snprintf(format, sizeof format, "%%%d.%df", w, std::min(d, 1000));
  } else {
    std::snprintf(format, sizeof format, "%%%df", w);
  }
  RtString result;
  char* out = result.buffer(256);
  const int n = std::snprintf(out, 256, format, value);
  if (n < 0 || n > 255) out[0] = '\0';
  result.recount();
  return result;
}
