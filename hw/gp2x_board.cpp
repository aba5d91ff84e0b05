// The real console: device files, /dev/mem and the ARM920T's cache.
#include "hw/gp2x_board.h"
#include "hw/gp2x_map.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/time.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>

namespace hw {

Gp2xBoard::~Gp2xBoard() {
  if (mem_fd_ >= 0) close(mem_fd_);
}

// Only the opening matters: the module maps upper memory cacheable for us while it is loaded.
bool Gp2xBoard::ensure_mmuhack() {
  int fd = open("/dev/mmuhack", O_RDWR);
  if (fd < 0) {
    // The module file lies in the working directory, the program folder.
    if (std::system("/sbin/insmod mmuhack.o") != 0) {
      // insmod reports its own failure; the second open decides.
    }
    fd = open("/dev/mmuhack", O_RDWR);
  }
  if (fd < 0) return false;
  close(fd);
  return true;
}

void* Gp2xBoard::map_physical(uint32_t phys, uint32_t size) {
  if (mem_fd_ < 0) mem_fd_ = open("/dev/mem", O_RDWR);
  if (mem_fd_ < 0) return nullptr;
    // The register blocks lie above 2 GB: with a 32-bit off_t their address would turn negative,
    // so the offset goes through the 64-bit call where the C library has it.
#if defined(__GLIBC__)
  void* p = mmap64(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, mem_fd_, off64_t(phys));
#else
  void* p = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, mem_fd_, off_t(phys));
#endif
  if (p == MAP_FAILED) return nullptr;
  // The register blocks double as the windows the accessors use.
  if (phys == kDisplayRegsPhys && size >= kDisplayRegsSize && !display_)
    display_ = static_cast<volatile uint16_t*>(p);
  if (phys == kBlitterRegsPhys && size >= kBlitterRegsSize && !blitter_)
    blitter_ = static_cast<volatile uint32_t*>(p);
  return p;
}

void Gp2xBoard::unmap_physical(void* virt, uint32_t size) {
  if (!virt) return;
  if (virt == const_cast<uint16_t*>(display_)) display_ = nullptr;
  if (virt == const_cast<uint32_t*>(blitter_)) blitter_ = nullptr;
  munmap(virt, size);
}

volatile uint16_t* Gp2xBoard::display_regs() {
  if (!display_) map_physical(kDisplayRegsPhys, kDisplayRegsSize);
  return display_;
}

volatile uint32_t* Gp2xBoard::blitter_regs() {
  if (!blitter_) map_physical(kBlitterRegsPhys, kBlitterRegsSize);
  return blitter_;
}

uint16_t Gp2xBoard::display_read16(uint32_t offset) {
  volatile uint16_t* regs = display_regs();
  return regs && offset < kDisplayRegsSize ? regs[offset >> 1] : 0;
}

void Gp2xBoard::display_write16(uint32_t offset, uint16_t value) {
  volatile uint16_t* regs = display_regs();
  if (regs && offset < kDisplayRegsSize) regs[offset >> 1] = value;
}

uint32_t Gp2xBoard::blitter_read32(uint32_t offset) {
  volatile uint32_t* regs = blitter_regs();
  return regs && offset < kBlitterRegsSize ? regs[offset >> 2] : 0;
}

void Gp2xBoard::blitter_write32(uint32_t offset, uint32_t value) {
  volatile uint32_t* regs = blitter_regs();
  if (regs && offset < kBlitterRegsSize) regs[offset >> 2] = value;
}

// The ARM920T data cache does not see what the blitter writes: drain the write buffer, clean
// and invalidate every line by index (8 segments of 64 lines), then invalidate both caches.
void Gp2xBoard::clean_data_cache() {
#if defined(__arm__)
  unsigned zero = 0;
  asm volatile("mcr p15, 0, %0, c7, c10, 4" : : "r"(zero) : "memory");
  for (unsigned segment = 0; segment < 8; ++segment) {
    for (unsigned line = 0; line < 64; ++line) {
      unsigned index = (line << 26) | (segment << 5);
      asm volatile("mcr p15, 0, %0, c7, c14, 2" : : "r"(index) : "memory");
    }
  }
  asm volatile("mcr p15, 0, %0, c7, c7, 0" : : "r"(zero) : "memory");
#endif
}

int Gp2xBoard::open_device(Device which) {
  if (which == Device::Buttons) return open("/dev/GPIO", O_RDWR | O_NONBLOCK);
  return open("/dev/touchscreen/wm97xx", O_RDONLY | O_NOCTTY);
}

long Gp2xBoard::read_device(int fd, void* buffer, size_t size) {
  return long(read(fd, buffer, size));
}

void Gp2xBoard::close_device(int fd) {
  if (fd >= 0) close(fd);
}

// At most 200 bytes in one read, as the console's tools write the file.
bool Gp2xBoard::read_calibration(std::string& contents) {
  int fd = open("/etc/pointercal", O_RDONLY);
  if (fd < 0) return false;
  char buffer[200];
  ssize_t n = read(fd, buffer, sizeof buffer);
  close(fd);
  contents.assign(buffer, n > 0 ? size_t(n) : 0);
  return true;
}

int64_t Gp2xBoard::time_of_day_us() {
  timeval tv{};
  gettimeofday(&tv, nullptr);
  return int64_t(tv.tv_sec) * 1000000 + tv.tv_usec;
}

void Gp2xBoard::sleep_us(int64_t microseconds) {
  if (microseconds <= 0) return;
  timespec ts{time_t(microseconds / 1000000), long(microseconds % 1000000) * 1000};
  while (nanosleep(&ts, &ts) != 0) {
  }
}

// The F100 has no touch controller, so its device file is absent.
bool Gp2xBoard::has_touch_screen() const {
  return access("/dev/touchscreen/wm97xx", F_OK) == 0;
}

std::string Gp2xBoard::sd_folder() {
  if (sd_folder_.empty()) sd_folder_ = default_sd_folder();
  return sd_folder_;
}

}  // namespace hw
