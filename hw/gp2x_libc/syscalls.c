/* The system calls under newlib on the console: the kernel's old ARM interface, each call a
   "swi 0x900000 + number" with its arguments in r0-r5 and the result (or -errno) in r0. Only
   calls a Linux 2.4 kernel has are used (no clock_gettime, no exit_group, no statfs64).

   Newlib's own headers follow no particular kernel: its open flags, errno numbers, struct stat
   and time_t (64 bits) differ from the kernel's, so every call that passes them translates.
   The kernel's structures are declared here with the old interface's layout (64-bit members
   aligned to 4 bytes), which qemu-arm also gives a call made through swi 0x9000xx. */
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdarg.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/times.h>
#include <time.h>
#include <unistd.h>

#ifndef PATH_MAX
/* Gives the three buffers of realpath below their size when limits.h names no longest path. */
#define PATH_MAX 4096
#endif

#include "dirent.h"
#include "dlfcn.h"
#include "sys/mman.h"
#include "sys/statvfs.h"
#include "sys/utsname.h"

/* Call numbers of the kernel's old ARM interface. SWI adds each one to 0x900000, so read (3)
   becomes swi 0x900003. SYSCALL pastes NR_ before a name, so only names listed here can be called. */
enum {
  NR_exit = 1,
  NR_fork = 2,
  NR_read = 3,
  NR_write = 4,
  NR_open = 5,
  NR_close = 6,
  NR_link = 9,
  NR_unlink = 10,
  NR_execve = 11,
  NR_chdir = 12,
  NR_chmod = 15,
  NR_getpid = 20,
  NR_getuid = 24,
  NR_access = 33,
  NR_kill = 37,
  NR_rename = 38,
  NR_mkdir = 39,
  NR_rmdir = 40,
  NR_dup = 41,
  NR_pipe = 42,
  NR_times = 43,
  NR_brk = 45,
  NR_ioctl = 54,
  NR_fcntl = 55,
  NR_umask = 60,
  NR_dup2 = 63,
  NR_gettimeofday = 78,
  NR_readlink = 85,
  NR_munmap = 91,
  NR_ftruncate = 93,
  NR_statfs = 99,
  NR_wait4 = 114,
  NR_fsync = 118,
  NR_uname = 122,
  NR_llseek = 140,
  NR_nanosleep = 162,
  NR_getcwd = 183,
  NR_mmap2 = 192,
  NR_stat64 = 195,
  NR_lstat64 = 196,
  NR_fstat64 = 197,
  NR_getdents64 = 217,
  /* A Linux 2.4 kernel answers this call with -38. checked() turns that into -1 with errno ENOSYS,
     which is the failure the emulated board sees on the console. */
  NR_memfd_create = 385,
};

/* The number is part of the instruction, so each call site needs it as a constant. */
#define SWI(nr, a, b, c, d, e, f)                                                            \
  ({                                                                                         \
    register long r0 __asm__("r0") = (long)(a);                                              \
    register long r1 __asm__("r1") = (long)(b);                                              \
    register long r2 __asm__("r2") = (long)(c);                                              \
    register long r3 __asm__("r3") = (long)(d);                                              \
    register long r4 __asm__("r4") = (long)(e);                                              \
    register long r5 __asm__("r5") = (long)(f);                                              \
    __asm__ volatile("swi %[n]"                                                              \
                     : "+r"(r0)                                                              \
                     : [n] "i"(0x900000 + (nr)), "r"(r1), "r"(r2), "r"(r3), "r"(r4), "r"(r5) \
                     : "memory");                                                            \
    r0;                                                                                      \
  })
/* Pastes the name into swi6_<name>, so CALL(read, ...) calls swi6_read. The raw register result
   then goes through checked(), which turns a -errno result into -1 with errno set. */
#define CALL(nr, ...) checked(swi6_##nr(__VA_ARGS__))

/* errno numbers 1-34 are the same in newlib and the kernel; past them they part ways. */
static int newlib_errno(long kernel) {
  /* Maps the kernel's number to newlib's. For example, 36 becomes ENAMETOOLONG, 2 stays 2, and an
     unlisted number past 34, such as 100, becomes EIO. */
  switch (kernel) {
    case 35:
      return EDEADLK;
    case 36:
      return ENAMETOOLONG;
    case 37:
      return ENOLCK;
    case 38:
      return ENOSYS;
    case 39:
      return ENOTEMPTY;
    case 40:
      return ELOOP;
    case 75:
      return EOVERFLOW;
    case 95:
      return EOPNOTSUPP;
    case 110:
      return ETIMEDOUT;
    default:
      return kernel <= 34 ? (int)kernel : EIO;
  }
}

/* Only the top 4095 values of the unsigned range are -errno. A result of -2 gives -1 with errno 2.
   Mapping addresses and byte counts lie below that range and pass through unchanged. */
static long checked(long result) {
  if ((unsigned long)result >= (unsigned long)-4095) {
    errno = newlib_errno(-result);
    return -1;
  }
  return result;
}

/* One function a call, so SWI sees a constant number. */
#define SYSCALL(name)                                                       \
  static long swi6_##name(long a, long b, long c, long d, long e, long f) { \
    return SWI(NR_##name, a, b, c, d, e, f);                                \
  }
/* Each name here defines a static swi6_<name>. A name used with CALL, C1, C2 or C3 must appear
   here, or the paste finds no function. */
SYSCALL(exit)
SYSCALL(read) SYSCALL(write) SYSCALL(open) SYSCALL(close) SYSCALL(link) SYSCALL(unlink)
    SYSCALL(execve) SYSCALL(chdir) SYSCALL(chmod) SYSCALL(getpid) SYSCALL(getuid) SYSCALL(access)
        SYSCALL(kill) SYSCALL(rename) SYSCALL(mkdir) SYSCALL(rmdir) SYSCALL(dup) SYSCALL(pipe)
            SYSCALL(times) SYSCALL(brk) SYSCALL(ioctl) SYSCALL(fcntl) SYSCALL(umask) SYSCALL(dup2)
                SYSCALL(gettimeofday) SYSCALL(readlink) SYSCALL(munmap) SYSCALL(ftruncate)
                    SYSCALL(statfs) SYSCALL(wait4) SYSCALL(fsync) SYSCALL(uname) SYSCALL(llseek)
                        SYSCALL(nanosleep) SYSCALL(getcwd) SYSCALL(fork) SYSCALL(mmap2)
                            SYSCALL(memfd_create) SYSCALL(stat64) SYSCALL(lstat64) SYSCALL(fstat64)
                                SYSCALL(getdents64)
#define C1(name, a) CALL(name, (long)(a), 0, 0, 0, 0, 0)
#define C2(name, a, b) CALL(name, (long)(a), (long)(b), 0, 0, 0, 0)
#define C3(name, a, b, c) CALL(name, (long)(a), (long)(b), (long)(c), 0, 0, 0)

    /* --- process --- */

    void _exit(int status) {
  /* Goes through the raw swi, since exit has no result to check. The loop keeps _exit from ever
     returning. */
  for (;;) swi6_exit(status, 0, 0, 0, 0, 0);
}
/* getpid takes no argument; C1 needs one, so 0 fills the register. */
int _getpid(void) {
  return (int)C1(getpid, 0);
}
uid_t getuid(void) {
  return (uid_t)C1(getuid, 0);
}
/* Only the page size is answered. It is 4096, the unit mmap below requires of its offset. Every
   other name fails with EINVAL. */
long sysconf(int name) {
  if (name == _SC_PAGESIZE) return 4096;
  errno = EINVAL;
  return -1;
}
int _kill(int pid, int signal) {
  return (int)C2(kill, pid, signal);
}
int _execve(const char* path, char* const argv[], char* const envp[]) {
  return (int)C3(execve, path, argv, envp);
}
extern char** environ;
int execv(const char* path, char* const argv[]) {
  return _execve(path, argv, environ);
}
/* Collects the arguments into a fixed array of 32. The loop stops after storing the terminating
   NULL. argv[31] is always set to NULL, so the list passed to execve ends even after 31 arguments. */
int execl(const char* path, const char* argument, ...) {
  const char* argv[32];
  int count = 0;
  va_list list;
  va_start(list, argument);
  for (const char* next = argument; count < 31; next = va_arg(list, const char*)) {
    argv[count++] = next;
    if (next == NULL) break;
  }
  va_end(list);
  argv[31] = NULL;
  return _execve(path, (char* const*)argv, environ);
}
/* fork, not vfork: newlib's system() runs code of its own in the child before the exec. */
int _fork(void) {
  return (int)C1(fork, 0);
}
/* wait4 with pid -1 waits for any child. No resource-usage pointer is passed. */
int _wait(int* status) {
  return (int)CALL(wait4, -1, (long)status, 0, 0, 0, 0);
}
int waitpid(int pid, int* status, int options) {
  return (int)CALL(wait4, pid, (long)status, options, 0, 0, 0);
}

/* newlib's system() is a stub that always fails here; the console board runs insmod with it. */
int system(const char* command) {
  /* A null command asks whether a shell exists; the answer is 1. */
  if (command == NULL) return 1;
  const int pid = _fork();
  if (pid < 0) return -1;
  /* In the child, the command runs through /bin/sh -c. If execve returns at all, it failed, and
     the child exits with 127. */
  if (pid == 0) {
    const char* const argv[] = {"sh", "-c", command, NULL};
    _execve("/bin/sh", (char* const*)argv, environ);
    _exit(127);
  }
  /* The raw wait status is returned undecoded. wait4 is retried while a signal interrupts it
     (EINTR); any other failure gives -1. */
  int status = 0;
  while (CALL(wait4, pid, (long)&status, 0, 0, 0, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return status;
}

/* The program break, learned on first use from brk(0), which returns the current break without
   moving it. */
static char* heap_end;
void* _sbrk(ptrdiff_t increment) {
  if (heap_end == NULL) heap_end = (char*)swi6_brk(0, 0, 0, 0, 0, 0);
  char* const old = heap_end;
  char* const wanted = old + increment;
  /* The kernel's brk returns the new break on success and the old one on failure. Any answer but
     the wanted address therefore means no memory, so it bypasses checked(). A negative increment
     lowers the break the same way. */
  if ((char*)swi6_brk((long)wanted, 0, 0, 0, 0, 0) != wanted) {
    errno = ENOMEM;
    return (void*)-1;
  }
  heap_end = wanted;
  return old;
}

/* --- files --- */

/* Newlib's open flags in the kernel's (ARM) numbering. */
static long kernel_open_flags(int flags) {
  /* The access modes (0, 1, 2) match in both numberings and pass as they are. Every other flag is
     mapped bit by bit. For example, O_WRONLY|O_CREAT becomes 01 | 0100, and with O_LARGEFILE
     0400101. */
  long out = flags & O_ACCMODE;
  if (flags & O_CREAT) out |= 0100;
  if (flags & O_EXCL) out |= 0200;
  if (flags & O_NOCTTY) out |= 0400;
  if (flags & O_TRUNC) out |= 01000;
  if (flags & O_APPEND) out |= 02000;
  if (flags & O_NONBLOCK) out |= 04000;
  if (flags & O_SYNC) out |= 010000;
#ifdef O_DIRECTORY
  if (flags & O_DIRECTORY) out |= 040000;
#endif
#ifdef O_CLOEXEC
  if (flags & O_CLOEXEC) out |= 02000000;
#endif
  return out | 0400000; /* O_LARGEFILE: sizes past 2 GB are the kernel's business */
}

int _open(const char* path, int flags, ...) {
  va_list list;
  va_start(list, flags);
  /* The mode is read from the variable arguments only when O_CREAT supplies one; otherwise 0 is
     passed. */
  const int mode = (flags & O_CREAT) ? va_arg(list, int) : 0;
  va_end(list);
  return (int)C3(open, path, kernel_open_flags(flags), mode);
}
int _close(int fd) {
  return (int)C1(close, fd);
}
int _read(int fd, void* buffer, size_t size) {
  return (int)C3(read, fd, buffer, size);
}
int _write(int fd, const void* buffer, size_t size) {
  return (int)C3(write, fd, buffer, size);
}
/* llseek takes the 64-bit offset as high and low words and writes the new position into result. An
   offset of 5000 goes as high 0, low 5000. A position past LONG_MAX fails with EOVERFLOW instead
   of being cut short. */
off_t _lseek(int fd, off_t offset, int whence) {
  long long result = 0;
  const long long wide = offset;
  if (CALL(llseek, fd, (long)(wide >> 32), (long)(wide & 0xffffffff), (long)&result, whence, 0) < 0)
    return -1;
  if (result > LONG_MAX) {
    errno = EOVERFLOW;
    return -1;
  }
  return (off_t)result;
}
int _link(const char* old_path, const char* new_path) {
  return (int)C2(link, old_path, new_path);
}
int _unlink(const char* path) {
  return (int)C1(unlink, path);
}
int _rename(const char* old_path, const char* new_path) {
  return (int)C2(rename, old_path, new_path);
}
/* newlib's own rename links the new name and unlinks the old, which fails when the new name
   exists: a replacement must be the kernel's one rename. */
int rename(const char* old_path, const char* new_path) {
  return _rename(old_path, new_path);
}
int _mkdir(const char* path, mode_t mode) {
  return (int)C2(mkdir, path, mode);
}
/* Defined over _mkdir, so mkdir and mkdtemp below reach the kernel call directly. */
int mkdir(const char* path, mode_t mode) {
  return _mkdir(path, mode);
}
int rmdir(const char* path) {
  return (int)C1(rmdir, path);
}
int chdir(const char* path) {
  return (int)C1(chdir, path);
}
int chmod(const char* path, mode_t mode) {
  return (int)C2(chmod, path, mode);
}
mode_t umask(mode_t mask) {
  return (mode_t)C1(umask, mask);
}
int access(const char* path, int mode) {
  return (int)C2(access, path, mode);
}
int fsync(int fd) {
  return (int)C1(fsync, fd);
}
int ftruncate(int fd, off_t size) {
  return (int)C2(ftruncate, fd, size);
}
int dup(int fd) {
  return (int)C1(dup, fd);
}
int dup2(int fd, int to) {
  return (int)C2(dup2, fd, to);
}
int pipe(int fds[2]) {
  return (int)C1(pipe, fds);
}
/* Of the flag words only the status flags (F_SETFL) need the translation. */
int _fcntl(int fd, int command, int argument) {
  return (int)C3(fcntl, fd, command, command == F_SETFL ? kernel_open_flags(argument) : argument);
}
/* Only the first variable argument is taken, as a pointer. An integer argument passes through the
   same register unchanged. */
int ioctl(int fd, unsigned long request, ...) {
  va_list list;
  va_start(list, request);
  void* argument = va_arg(list, void*);
  va_end(list);
  return (int)C3(ioctl, fd, request, argument);
}
/* A descriptor counts as a terminal exactly when the terminal-settings request succeeds. Any
   failure reports ENOTTY, whatever the kernel's errno was. */
int _isatty(int fd) {
  unsigned char terminal[64]; /* struct termios, larger than the kernel's */
  if (C3(ioctl, fd, 0x5401 /* TCGETS */, terminal) < 0) {
    errno = ENOTTY;
    return 0;
  }
  return 1;
}
ssize_t readlink(const char* path, char* buffer, size_t size) {
  return C3(readlink, path, buffer, size);
}
/* A null buffer is refused with EINVAL. On success the kernel's byte count is dropped and the
   caller's buffer is returned. */
char* getcwd(char* buffer, size_t size) {
  if (buffer == NULL || size == 0) {
    errno = EINVAL;
    return NULL;
  }
  return C2(getcwd, buffer, size) < 0 ? NULL : buffer;
}

/* The kernel's struct stat64 of the old interface: 96 bytes, 64-bit members at 4-byte steps. */
struct kernel_stat64 {
  unsigned long long dev;
  unsigned char pad0[4];
  unsigned long short_ino;
  unsigned int mode, nlink;
  unsigned long uid, gid;
  unsigned long long rdev;
  unsigned char pad3[4];
  long long size;
  unsigned long blksize;
  unsigned long long blocks;
  unsigned long atime, atime_ns, mtime, mtime_ns, ctime, ctime_ns;
  unsigned long long ino;
} __attribute__((packed, aligned(4)));
_Static_assert(sizeof(struct kernel_stat64) == 96, "the old interface's stat64");

/* Takes the checked call result, so the three stat callers share one failure path: on -1, *to is
   left untouched. Fields are copied one by one because newlib's widths differ, and the full 64-bit
   ino is used rather than short_ino. */
static int to_newlib_stat(long result, const struct kernel_stat64* from, struct stat* to) {
  if (result < 0) return -1;
  memset(to, 0, sizeof *to);
  to->st_dev = (dev_t)from->dev;
  to->st_ino = (ino_t)from->ino;
  to->st_mode = from->mode;
  to->st_nlink = (nlink_t)from->nlink;
  to->st_uid = (uid_t)from->uid;
  to->st_gid = (gid_t)from->gid;
  to->st_rdev = (dev_t)from->rdev;
  /* The size is checked after the earlier fields are written, so on EOVERFLOW *to holds a partial
     copy. */
  if (from->size > LONG_MAX) {
    errno = EOVERFLOW;
    return -1;
  }
  to->st_size = (off_t)from->size;
  to->st_blksize = (blksize_t)from->blksize;
  to->st_blocks = (blkcnt_t)from->blocks;
  to->st_atim.tv_sec = from->atime;
  to->st_atim.tv_nsec = (long)from->atime_ns;
  to->st_mtim.tv_sec = from->mtime;
  to->st_mtim.tv_nsec = (long)from->mtime_ns;
  to->st_ctim.tv_sec = from->ctime;
  to->st_ctim.tv_nsec = (long)from->ctime_ns;
  return 0;
}
int _stat(const char* path, struct stat* out) {
  struct kernel_stat64 k;
  return to_newlib_stat(C2(stat64, path, &k), &k, out);
}
int _fstat(int fd, struct stat* out) {
  struct kernel_stat64 k;
  return to_newlib_stat(C2(fstat64, fd, &k), &k, out);
}
int lstat(const char* path, struct stat* out) {
  struct kernel_stat64 k;
  return to_newlib_stat(C2(lstat64, path, &k), &k, out);
}

int statvfs(const char* path, struct statvfs* info) {
  /* The old interface's struct statfs: ten words plus five spare, filled by the 32-bit statfs
     call. */
  struct {
    unsigned long type, bsize, blocks, bfree, bavail, files, ffree, fsid[2], namelen, frsize;
    unsigned long spare[5];
  } k;
  if (C2(statfs, path, &k) < 0) return -1;
  memset(info, 0, sizeof *info);
  info->f_bsize = k.bsize;
  info->f_frsize = k.frsize != 0 ? k.frsize : k.bsize; /* 2.4 kernels leave it zero */
  info->f_blocks = k.blocks;
  info->f_bfree = k.bfree;
  info->f_bavail = k.bavail;
  info->f_files = k.files;
  /* f_favail copies the free-inode count, and f_flag stays zero from the memset. */
  info->f_ffree = info->f_favail = k.ffree;
  info->f_fsid = k.fsid[0];
  info->f_namemax = k.namelen;
  return 0;
}

int uname(struct utsname* names) {
  return (int)C1(uname, names);
}

/* --- folders --- */

struct quorvex_dir {
  int fd;
  long used, filled;
  struct dirent entry;
  char records[4096];
};

DIR* opendir(const char* path) {
  /* Opens with the kernel's flag numbers directly (directory only, large file, close on exec),
     skipping _open's translation. */
  const int fd = (int)C3(open, path, 040000 /* O_DIRECTORY */ | 0400000 | 02000000, 0);
  if (fd < 0) return NULL;
  DIR* listing = malloc(sizeof *listing);
  if (listing == NULL) {
    swi6_close(fd, 0, 0, 0, 0, 0);
    errno = ENOMEM;
    return NULL;
  }
  listing->fd = fd;
  listing->used = listing->filled = 0;
  return listing;
}

/* Each record: 64-bit inode, 64-bit offset, 16-bit length, type byte, the name and its NUL. */
struct dirent* readdir(DIR* listing) {
  /* Refills only once every record in the buffer is used. A return of 0 (end of the folder) or an
     error gives NULL; errno is set only in the error case. */
  if (listing->used >= listing->filled) {
    const long got = C3(getdents64, listing->fd, listing->records, sizeof listing->records);
    if (got <= 0) return NULL;
    listing->used = 0;
    listing->filled = got;
  }
  const char* record = listing->records + listing->used;
  unsigned short length;
  memcpy(&listing->entry.d_ino, record, 8);
  memcpy(&length, record + 16, 2);
  listing->entry.d_type = (unsigned char)record[18];
  /* The name is bounded by the record's length, so strnlen stops at the record's end even without
     a NUL. A length of 19 or less gives an empty name, and names longer than 255 bytes are cut to
     fit d_name. */
  const size_t name_room = length > 19 ? (size_t)length - 19 : 0;
  const size_t name_length = strnlen(record + 19, name_room);
  const size_t kept = name_length < 255 ? name_length : 255;
  memcpy(listing->entry.d_name, record + 19, kept);
  listing->entry.d_name[kept] = '\0';
  listing->used += length != 0 ? length : listing->filled; /* a zero length ends the buffer */
  return &listing->entry;
}

int closedir(DIR* listing) {
  if (listing == NULL) return 0;
  const int result = (int)C1(close, listing->fd);
  free(listing);
  return result;
}

/* newlib's mkdtemp is built without mkdir for this target and always fails. */
int getentropy(void* buffer, size_t size);
int _gettimeofday(struct timeval* now, void* zone);
/* Replaces the six X with letters and tries mkdir. A name that already exists is retried with a
   new mix, up to 1000 times. Any other mkdir failure ends the call at once with that errno. */
char* mkdtemp(char* pattern) {
  const size_t length = strlen(pattern);
  if (length < 6 || strcmp(pattern + length - 6, "XXXXXX") != 0) {
    errno = EINVAL;
    return NULL;
  }
  static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  static unsigned long counter;
  for (int attempt = 0; attempt < 1000; ++attempt) {
    unsigned long long mix = 0;
    /* When /dev/urandom cannot be read, the time of day is used instead. The pid and a counter
       that advances every attempt are mixed in either way, so retries within one microsecond still
       differ. */
    if (getentropy(&mix, sizeof mix) != 0) {
      struct timeval now;
      _gettimeofday(&now, NULL);
      mix = ((unsigned long long)now.tv_usec << 20) ^ (unsigned long long)now.tv_sec;
    }
    mix ^= (unsigned long long)_getpid() << 32 ^ ++counter * 0x9e3779b97f4a7c15ULL;
    /* Six base-62 digits of mix, least significant first. A mix of 63 gives "bbaaaa". */
    for (int i = 0; i < 6; ++i) {
      pattern[length - 6 + i] = letters[mix % 62];
      mix /= 62;
    }
    if (mkdir(pattern, 0700) == 0) return pattern;
    if (errno != EEXIST) return NULL;
  }
  errno = EEXIST;
  return NULL;
}

/* The canonical absolute name: "." and ".." resolved, symbolic links followed. */
char* realpath(const char* path, char* resolved) {
  /* Builds the answer in work one component at a time, while rest holds what is still to resolve.
     work starts as "/" or as the current folder. */
  char work[PATH_MAX], rest[PATH_MAX], link[PATH_MAX];
  if (path == NULL || path[0] == '\0') {
    errno = path == NULL ? EINVAL : ENOENT;
    return NULL;
  }
  if (strlen(path) >= sizeof rest) {
    errno = ENAMETOOLONG;
    return NULL;
  }
  strcpy(rest, path);
  if (rest[0] == '/') {
    strcpy(work, "/");
  } else if (getcwd(work, sizeof work) == NULL) {
    return NULL;
  }
  int links = 0;
  char* next = rest;
  while (*next != '\0') {
    while (*next == '/') ++next;
    char* end = next;
    while (*end != '\0' && *end != '/') ++end;
    const size_t part = (size_t)(end - next);
    /* Empty parts, from repeated or trailing slashes, and "." are skipped. */
    if (part == 0 || (part == 1 && next[0] == '.')) {
      next = end;
      continue;
    }
    /* ".." drops the last component of work. At the root it stays "/": for "/a" the slash is at
       work[0], so work becomes "/". */
    if (part == 2 && next[0] == '.' && next[1] == '.') {
      char* slash = strrchr(work, '/');
      if (slash == work)
        work[1] = '\0';
      else
        *slash = '\0';
      next = end;
      continue;
    }
    const size_t have = strlen(work);
    if (have + 1 + part >= sizeof work) {
      errno = ENAMETOOLONG;
      return NULL;
    }
    /* The root already ends in a slash, so none is added after it. "/" plus "usr" gives "/usr",
       and "/usr" plus "bin" gives "/usr/bin". */
    if (have > 1) work[have] = '/';
    memcpy(work + (have > 1 ? have + 1 : have), next, part);
    work[(have > 1 ? have + 1 : have) + part] = '\0';
    struct stat st;
    /* Each prefix is checked with lstat, so a missing component fails with the kernel's errno, and
       a link is seen as a link rather than as its target. */
    if (lstat(work, &st) != 0) return NULL;
    /* The link's text plus the unresolved remainder becomes the new rest. An absolute target
       restarts from "/", a relative one from the link's folder. Example: /a/l pointing to b, with
       "/c" left, cuts work back to "/a" and then resolves "b/c" to /a/b/c. More than 40 links give
       ELOOP. */
    if (S_ISLNK(st.st_mode)) {
      if (++links > 40) {
        errno = ELOOP;
        return NULL;
      }
      const ssize_t n = readlink(work, link, sizeof link - 1);
      if (n < 0) return NULL;
      link[n] = '\0';
      if (n + strlen(end) + 1 >= sizeof link) {
        errno = ENAMETOOLONG;
        return NULL;
      }
      strcat(link, end);
      strcpy(rest, link);
      next = rest;
      if (rest[0] == '/') {
        strcpy(work, "/");
      } else {
        work[have > 1 ? have : 1] = '\0';
      }
      continue;
    }
    /* A component followed by more path must be a folder; the last one may be anything. */
    if (*end != '\0' && !S_ISDIR(st.st_mode)) {
      errno = ENOTDIR;
      return NULL;
    }
    next = end;
  }
  /* With a null resolved, the result comes from strdup and the caller frees it. Otherwise resolved
     must hold PATH_MAX bytes, the most work can fill. */
  if (resolved == NULL) return strdup(work);
  strcpy(resolved, work);
  return resolved;
}

/* --- memory maps --- */

void* mmap(void* address, size_t size, int protection, int flags, int fd, off_t offset) {
  /* Reading the offset as unsigned keeps a physical address above 2 GB whole. mmap2 counts in
     4096-byte pages, so 0x03101000 becomes page 0x3101. */
  const unsigned long bytes = (unsigned long)offset;
  if (bytes & 4095) {
    errno = EINVAL;
    return MAP_FAILED;
  }
  const long result =
      CALL(mmap2, (long)address, (long)size, protection, flags, fd, (long)(bytes >> 12));
  /* checked() has already turned a kernel error into -1, which is MAP_FAILED's value. */
  return result == -1 ? MAP_FAILED : (void*)result;
}
int munmap(void* address, size_t size) {
  return (int)C2(munmap, address, size);
}
int memfd_create(const char* name, unsigned int flags) {
  /* Only close-on-exec is passed, as the kernel's value 1; every other bit of flags is dropped. */
  return (int)C2(memfd_create, name, (flags & MFD_CLOEXEC) ? 1 : 0);
}

/* --- time --- */

struct kernel_time {
  /* The old interface's timeval and timespec: two 32-bit words, seconds then microseconds or
     nanoseconds. newlib's time_t is 64 bits, so values are copied across field by field. */
  long seconds, fraction;
};

int _gettimeofday(struct timeval* now, void* zone) {
  struct kernel_time k;
  /* The zone argument is not used; the kernel is passed 0 for it. */
  if (C2(gettimeofday, &k, 0) < 0) return -1;
  if (now != NULL) {
    now->tv_sec = k.seconds;
    now->tv_usec = k.fraction;
  }
  return 0;
}

/* Linux 2.4 has no clock_gettime: both clocks read the time of day. */
int clock_gettime(clockid_t clock, struct timespec* now) {
  struct timeval tv;
  if (_gettimeofday(&tv, NULL) != 0) return -1;
  now->tv_sec = tv.tv_sec;
  /* The clock argument is never looked at. Microseconds are scaled up, so the result steps only in
     whole microseconds: a tv_usec of 500000 reads as 500000000 ns. */
  now->tv_nsec = tv.tv_usec * 1000;
  return 0;
}

int nanosleep(const struct timespec* wanted, struct timespec* left) {
  struct kernel_time in = {(long)wanted->tv_sec, wanted->tv_nsec}, out = {0, 0};
  const long result = C2(nanosleep, &in, &out);
  /* When a signal cuts the sleep short, the kernel writes the time left into out, and it is copied
     back. A caller that passes the same timespec twice, as Gp2xBoard::sleep_us does, then resumes
     with the remainder. */
  if (result < 0 && left != NULL) {
    left->tv_sec = out.seconds;
    left->tv_nsec = out.fraction;
  }
  return (int)result;
}
int usleep(useconds_t microseconds) {
  /* Split into seconds and nanoseconds: 2500000 µs becomes 2 s and 500000000 ns. */
  const struct timespec wanted = {microseconds / 1000000, (long)(microseconds % 1000000) * 1000};
  return nanosleep(&wanted, NULL);
}

/* Returns the kernel's tick count unchanged; the kernel fills out directly. */
clock_t _times(struct tms* out) {
  return (clock_t)C1(times, out);
}

/* --- what a static program cannot have --- */

int getentropy(void* buffer, size_t size) {
  /* Reads /dev/urandom until size bytes are in. A read of 0 bytes or an error closes the file and
     fails with EIO. */
  const int fd = _open("/dev/urandom", O_RDONLY);
  if (fd < 0) return -1;
  size_t got = 0;
  while (got < size) {
    const int n = _read(fd, (char*)buffer + got, size - got);
    if (n <= 0) {
      _close(fd);
      errno = EIO;
      return -1;
    }
    got += (size_t)n;
  }
  _close(fd);
  return 0;
}

/* Always fails; dlerror gives the reason, and dlsym finds nothing either. */
void* dlopen(const char* file, int mode) {
  return NULL;
}
void* dlsym(void* handle, const char* name) {
  return NULL;
}
/* Reports success for any handle, since nothing was ever loaded. */
int dlclose(void* handle) {
  return 0;
}
char* dlerror(void) {
  return (char*)"no shared libraries in the console's static program";
}
