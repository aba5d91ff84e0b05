/* Memory maps on the console's kernel (the values of Linux on ARM). */
#pragma once

#include <sys/types.h>

#ifdef __cplusplus
extern "C" {
#endif

#define PROT_NONE 0
#define PROT_READ 1
#define PROT_WRITE 2
#define PROT_EXEC 4
#define MAP_SHARED 1
#define MAP_PRIVATE 2
#define MAP_FIXED 0x10
#define MAP_ANONYMOUS 0x20
#define MAP_ANON MAP_ANONYMOUS
#define MAP_FAILED ((void*)-1)

/* The offset is taken as unsigned: the console's register blocks and upper memory lie above
   2 GB, which a 32-bit off_t holds only as a negative number. It must be a multiple of 4096. */
void* mmap(void* address, size_t size, int protection, int flags, int fd, off_t offset);
int munmap(void* address, size_t size);

/* An anonymous file for memory shared between two maps. Linux 2.4 has none (ENOSYS); only the
   emulated board uses it, under qemu on a current kernel. */
#define MFD_CLOEXEC 1U
int memfd_create(const char* name, unsigned int flags);

#ifdef __cplusplus
}
#endif
