// The channel readers over any file. The first 16 bytes are the program: each byte picks a read
// command (and, for a text, its count) and runs it on the file made of the remaining bytes.
// Reading past the end is runtime error 3, which ends a program through END; but a line
// read while bytes are left must give the line. Anything else (a crash, a sanitizer report,
// another error number, a line refused before the end) is a finding.
#include <cstdlib>

#include "files/files.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool handler_ready = [] {
    fuzz::expect_runtime_errors();
    return true;
  }();
  (void)handler_ready;
  const size_t program = size < 16 ? size : 16;
  const std::string path = fuzz::write_input(data + program, size - program, "in.bin");
  bool line_before_end = false;
  try {
    if (CHANNELOPEN(3, path.c_str(), 1) != 1.0) std::abort();
    Number value = 0;
    RtString text;
    for (size_t i = 0; i < program; ++i) {
      const uint8_t op = data[i];
      switch (op % 8) {
        case 0:
          CHANNELGETBYTE(3, value);
          break;
        case 1:
          CHANNELGETWORD(3, value);
          break;
        case 2:
          CHANNELGETLONG(3, value);
          break;
        case 3:
          CHANNELGETNUMBER(3, value);
          break;
        case 4:
        case 5:
          line_before_end = CHANNELATEND(3) == 0.0;
          if (op % 8 == 4) {
            CHANNELGETLINE(3, text);
          } else {
            CHANNELGETLINENUMBER(3, value);
          }
          line_before_end = false;
          break;
        case 6:  // small counts and, from the high bits, huge ones
          CHANNELGETTEXT(3, text, op >= 0xF0 ? 2e9 : op >> 3);
          break;
        default:
          if (CHANNELATEND(3) == 1.0 && (op & 0x80) != 0) CHANNELOPEN(3, path.c_str(), 1);
          break;
      }
    }
  } catch (const fuzz::RuntimeErrorRaised& raised) {
    if (raised.number != kErrorFileIo || line_before_end) std::abort();
  }
  close_all_channels();
  return 0;
}
