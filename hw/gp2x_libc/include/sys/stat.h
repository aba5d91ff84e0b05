/* newlib's sys/stat.h, and lstat, which it declares only for some systems. */
#pragma once
#include_next <sys/stat.h>

#ifdef __cplusplus
extern "C" {
#endif

int lstat(const char* path, struct stat* out);

#ifdef __cplusplus
}
#endif
