/* The console's program is static: there are no shared libraries to load. dlopen fails with a
   reason, so code that loads a library when it first needs it (the window, the sound mixer, the
   HTTP library) takes its "not available" path. */
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

#define RTLD_LAZY 1
#define RTLD_NOW 2
#define RTLD_LOCAL 0
#define RTLD_GLOBAL 0x100

void* dlopen(const char* file, int mode);
void* dlsym(void* handle, const char* name);
int dlclose(void* handle);
char* dlerror(void);

#ifdef __cplusplus
}
#endif
