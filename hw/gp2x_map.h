// The GP2X's fixed memory map and register offsets: where upper memory, the two framebuffers
// and the register blocks sit physically, and what the offsets inside the register blocks mean.
// One place for these numbers, because the video output writes the registers and the emulated
// console has to read the very same ones.
#pragma once

#include <cstdint>

namespace hw {

// Physical layout of the console.
inline constexpr uint32_t kUpperPhys = 0x02000000;
inline constexpr uint32_t kUpperSize = 0x02000000;  // 32 MB
inline constexpr uint32_t kFramebufferAPhys = 0x03101000;
inline constexpr uint32_t kFramebufferBPhys = 0x03381000;
inline constexpr uint32_t kDisplayRegsPhys = 0xC0000000;
inline constexpr uint32_t kDisplayRegsSize = 0x10000;
inline constexpr uint32_t kBlitterRegsPhys = 0xE0020000;
inline constexpr uint32_t kBlitterRegsSize = 0x100;
inline constexpr int kScreenWidth = 320;
inline constexpr int kScreenHeight = 240;
inline constexpr uint32_t kFramebufferBytes = kScreenWidth * kScreenHeight * 2;

// Button word bits of /dev/GPIO (bit n = 1 << n).
enum ButtonBit : uint32_t {
  kButtonUp = 1u << 0,
  kButtonUpLeft = 1u << 1,
  kButtonLeft = 1u << 2,
  kButtonDownLeft = 1u << 3,
  kButtonDown = 1u << 4,
  kButtonDownRight = 1u << 5,
  kButtonRight = 1u << 6,
  kButtonUpRight = 1u << 7,
  kButtonStart = 1u << 8,
  kButtonSelect = 1u << 9,
  kButtonL = 1u << 10,
  kButtonR = 1u << 11,
  kButtonA = 1u << 12,
  kButtonB = 1u << 13,
  kButtonX = 1u << 14,
  kButtonY = 1u << 15,
  kButtonVolDown = 1u << 16,
  kButtonVolUp = 1u << 17,
  kButtonPush = 1u << 18,
};

namespace reg {

// Display controller: 16-bit registers, by byte offset.
inline constexpr uint32_t kPower = 0x0904;  // kPowerOursBit set while we own the display
inline constexpr uint16_t kPowerOursBit = 0x0400;
inline constexpr uint32_t kPower2 = 0x090A;  // kPower2Ours while we own the display
inline constexpr uint16_t kPower2Ours = 0xFFFF;
inline constexpr uint32_t kClock = 0x0910;  // ((MHz * 3000000 / 7372800) - 8) * 256 + 4
inline constexpr uint32_t kSyncStatus = 0x1182;
inline constexpr uint16_t kSyncBit = 0x0010;
inline constexpr uint32_t kStartLow = 0x2912;
inline constexpr uint32_t kStartLowCopy = 0x290E;
inline constexpr uint32_t kStartHigh = 0x2914;
inline constexpr uint32_t kStartHighCopy = 0x2910;
inline constexpr uint32_t kSyncPolarity = 0x2920;
inline constexpr uint16_t kPolarityBit = 0x0040;

// Blitter: 32-bit registers, by byte offset.
inline constexpr uint32_t kBlitDstCtrl = 0x00;
inline constexpr uint32_t kBlitDstAddr = 0x04;
inline constexpr uint32_t kBlitDstStride = 0x08;
inline constexpr uint32_t kBlitSrcCtrl = 0x0C;
inline constexpr uint32_t kBlitSrcAddr = 0x10;
inline constexpr uint32_t kBlitSrcStride = 0x14;
inline constexpr uint32_t kBlitPatCtrl = 0x20;
inline constexpr uint32_t kBlitForeground = 0x24;
inline constexpr uint32_t kBlitBackground = 0x28;
inline constexpr uint32_t kBlitSize = 0x2C;
inline constexpr uint32_t kBlitOperation = 0x30;
inline constexpr uint32_t kBlitStart = 0x34;  // write 1 to start; bit 0 reads 1 while busy
// In a control word: the address starts 2 bytes further.
inline constexpr uint32_t kHalfBit = 0x10;
// In the operation word: source pixels equal to the key (the word's high half) are skipped.
inline constexpr uint32_t kKeyedBit = 0x800;

// Raster operations, the low byte of the operation word in the common ternary encoding.
inline constexpr uint8_t kRopSource = 0xCC;       // copy the source
inline constexpr uint8_t kRopPattern = 0xF0;      // the pattern (foreground) colour
inline constexpr uint8_t kRopDestination = 0xAA;  // keep the destination

// The words the video output writes. A control word takes the half bit besides.
inline constexpr uint32_t kDstCtrl = 0x20;      // destination of every drawing operation
inline constexpr uint32_t kDstCtrlNoop = 0x60;  // destination of the do-nothing blit
inline constexpr uint32_t kSrcCtrl = 0x1A0;     // a source picture in memory
inline constexpr uint32_t kSrcCtrlNoop = 0x100;
inline constexpr uint32_t kPatCtrlSolid = 0x30;  // a solid pattern of the foreground colour
inline constexpr uint32_t kOpCopy = 0x700 | kRopSource;
inline constexpr uint32_t kOpCopyKeyed = kKeyedBit | kOpCopy;
inline constexpr uint32_t kOpFill = 0x700 | kRopPattern;
inline constexpr uint32_t kOpClear = 0x300 | kRopPattern;
inline constexpr uint32_t kOpNoop = 0x300 | kRopDestination;
// The size register: width in the low half, height in the high half.
constexpr uint32_t blit_size(uint32_t width, uint32_t height) {
  return width | height << 16;
}
inline constexpr uint32_t kSizeNoop = blit_size(8, 1);

}  // namespace reg
}  // namespace hw
