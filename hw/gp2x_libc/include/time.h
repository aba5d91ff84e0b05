/* newlib's time.h, and the POSIX clocks and sleep it declares only for some systems. */
#pragma once
#include_next <time.h>

#ifdef __cplusplus
extern "C" {
#endif

#ifndef CLOCK_MONOTONIC
#define CLOCK_MONOTONIC ((clockid_t)4)
#endif
/* Both clocks read the time of day: the console's kernel has no other clock for user mode. */
int clock_gettime(clockid_t clock, struct timespec* now);
int nanosleep(const struct timespec* wanted, struct timespec* left);

#ifdef __cplusplus
}
#endif
