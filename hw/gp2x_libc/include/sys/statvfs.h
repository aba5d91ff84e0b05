/* File-system sizes (statvfs over the kernel's statfs). */
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

struct statvfs {
  unsigned long f_bsize, f_frsize;
  unsigned long f_blocks, f_bfree, f_bavail;
  unsigned long f_files, f_ffree, f_favail;
  unsigned long f_fsid, f_flag, f_namemax;
};

int statvfs(const char* path, struct statvfs* info);

#ifdef __cplusplus
}
#endif
