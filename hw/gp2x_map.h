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

namespace reg {

// Display controller: 16-bit registers, by byte offset.
inline constexpr uint32_t kPower = 0x0904;   // bit 0x0400 set while we own the display
inline constexpr uint32_t kPower2 = 0x090A;  // 0xFFFF while we own the display
inline constexpr uint32_t kClock = 0x0910;   // ((MHz * 3000000 / 7372800) - 8) * 256 + 4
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
inline constexpr uint32_t kHalfBit = 0x10;  // in a control word: the address starts 2 bytes further
inline constexpr uint32_t kKeyedBit =
    0x800;  // in the operation word: source pixels equal to the key skip

}  // namespace reg
}  // namespace hw
