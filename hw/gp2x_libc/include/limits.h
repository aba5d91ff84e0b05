/* newlib's limits.h, and the longest path name where it gives none in this configuration. */
#pragma once
#include_next <limits.h>
#ifndef PATH_MAX
#define PATH_MAX 4096
#endif
