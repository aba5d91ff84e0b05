/* Folder listings over the kernel's getdents64 (the C library has none for this target). */
#pragma once

#include <sys/types.h>

#ifdef __cplusplus
extern "C" {
#endif

#define DT_UNKNOWN 0
#define DT_DIR 4
#define DT_REG 8
#define DT_LNK 10

struct dirent {
  unsigned long long d_ino;
  unsigned char d_type;
  char d_name[256];
};

typedef struct quorvex_dir DIR;

DIR* opendir(const char* path);
struct dirent* readdir(DIR* listing);
int closedir(DIR* listing);

#ifdef __cplusplus
}
#endif
