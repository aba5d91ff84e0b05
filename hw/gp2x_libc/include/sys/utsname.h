/* The kernel's names (the layout of Linux's new_utsname). */
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

struct utsname {
  char sysname[65];
  char nodename[65];
  char release[65];
  char version[65];
  char machine[65];
  char domainname[65];
};

int uname(struct utsname* names);

#ifdef __cplusplus
}
#endif
