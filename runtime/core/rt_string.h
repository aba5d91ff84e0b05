// RtString: the game language's text. A byte string that owns its buffer (no sharing, no
// copy-on-write); empty texts point at one shared read-only empty text; buffers grow in steps of
// 512 bytes and never shrink. TextArg is the non-owning view every command takes for its text
// arguments, so a command accepts an RtString or a raw literal alike.
#pragma once

#include <cstdint>

#include "runtime/core/number.h"

template <typename T>
class RtArray;

namespace rt_detail {
// The one shared empty text: never written, never freed.
extern char shared_empty_text[1];
}  // namespace rt_detail

class RtString {
 public:
  // Constant-initialised, so a global text is valid before any static initialiser runs, in
  // whatever order the game's files are initialised.
  constexpr RtString() : data_(rt_detail::shared_empty_text), capacity_(0), length_(0) {}
  RtString(const char* text);  // NOLINT: literals convert implicitly, as in the game language
  RtString(const RtString& other);
  RtString(RtString&& other) noexcept;
  explicit RtString(int32_t value);
  explicit RtString(Number value);
  explicit RtString(float value);
  ~RtString();

  RtString& operator=(const RtString& other);
  RtString& operator=(const char* text);
  RtString& operator=(int32_t value);
  RtString& operator=(Number value);

  RtString& operator+=(const RtString& other);
  RtString& operator+=(const char* text);
  RtString& operator+=(int32_t value);
  RtString& operator+=(Number value);

  // Raw text access: never null; an empty text gives a static "".
  const char* c_str() const { return length_ > 0 ? data_ : ""; }
  // The buffer itself (the shared empty text while capacity is 0).
  const char* data() const { return data_; }
  uint32_t length() const { return length_; }
  uint32_t capacity() const { return capacity_; }

  // Room for n bytes plus the terminator; capacity becomes (n rounded down to 512) + 512.
  // A size that cannot be met is runtime error 7.
  void reserve(uint32_t n);
  // reserve(n), then the buffer for a command to write up to n bytes and a terminator into;
  // the caller then calls recount().
  char* buffer(uint32_t n);
  // Length = bytes before the first 0, scanning at most the capacity.
  void recount();
  // Ends the text at byte p (nothing happens when p lies outside the buffer).
  void cut(uint32_t p);

 private:
  void assign_bytes(const char* bytes, uint32_t count);
  void append_bytes(const char* bytes, uint32_t count);
  // Grows to hold `total` bytes plus terminator; `total` beyond 32 bits is runtime error 7.
  void reserve_total(uint64_t total);

  char* data_;
  uint32_t capacity_;
  uint32_t length_;
};

// A command's text argument: bytes and length, borrowed from an RtString or a raw text.
struct TextArg {
  const char* data;
  uint32_t length;
  TextArg(const RtString& text);  // NOLINT: implicit by design
  TextArg(const char* text);      // NOLINT: implicit by design
};

// Concatenation: the result is built from the left operand, then the right one is appended.
RtString operator+(const RtString& a, const RtString& b);
RtString operator+(const RtString& a, const char* b);
RtString operator+(const char* a, const RtString& b);
RtString operator+(const RtString& a, int32_t b);
RtString operator+(int32_t a, const RtString& b);
RtString operator+(const RtString& a, Number b);
RtString operator+(Number a, const RtString& b);
RtString operator+(const RtString& a, float b);
RtString operator+(float a, const RtString& b);

// Byte-wise comparison as unsigned bytes (a prefix sorts first): negative, 0 or positive.
int32_t text_compare(TextArg a, TextArg b);
// A text against a number compares the text's numeric prefix: -1, 0 or 1.
int32_t text_compare(TextArg a, Number b);

// Comparisons return the truth Numbers 1.0 / 0.0.
#define QUORVEX_RT_TEXT_COMPARISON(op)                      \
  Number operator op(const RtString& a, const RtString& b); \
  Number operator op(const RtString& a, const char* b);     \
  Number operator op(const char* a, const RtString& b);     \
  Number operator op(const RtString& a, Number b);          \
  Number operator op(Number a, const RtString& b);          \
  Number operator op(const RtString& a, int32_t b);         \
  Number operator op(int32_t a, const RtString& b);         \
  Number operator op(const RtString& a, float b);           \
  Number operator op(float a, const RtString& b);
QUORVEX_RT_TEXT_COMPARISON(==)
QUORVEX_RT_TEXT_COMPARISON(!=)
QUORVEX_RT_TEXT_COMPARISON(<)
QUORVEX_RT_TEXT_COMPARISON(<=)
QUORVEX_RT_TEXT_COMPARISON(>)
QUORVEX_RT_TEXT_COMPARISON(>=)
#undef QUORVEX_RT_TEXT_COMPARISON

// Text commands.
Number TEXTLENGTH(TextArg text);
Number CHARCODE(TextArg text);
RtString CODECHAR(Number code);
RtString TEXTPART(TextArg text, Number start, Number count);
Number TEXTFIND(TextArg text, TextArg sought);
RtString TEXTUPPER(TextArg text);
RtString TEXTLOWER(TextArg text);
// Splits text at any byte of `delimiters` into `tokens` (re-dimensioned to the token count);
// runs of delimiters, leading and trailing ones included, give no empty tokens.
Number TEXTSPLIT(TextArg text, RtArray<RtString>& tokens, TextArg delimiters);
// printf "%<width>.<decimals>f" of value; a result over 255 bytes is refused with the empty text.
RtString NUMBERFORMAT(Number width, Number decimals, Number value);
