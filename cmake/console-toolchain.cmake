# Cross build of the static program for the console itself: ARMv4T, soft float, newlib instead
# of a shared C library, and the kernel's old system-call interface (hw/gp2x_libc). The
# libraries (zlib, libpng, LZO) are built from Debian's sources by scripts/console-libs. Build
# tools (the media generator, the archive packer) are built the same way and run under qemu-arm
# on its ARMv4T core, as the programs do in `make console-test`.
#
#   cmake -S . -B build-console -DCMAKE_TOOLCHAIN_FILE=cmake/console-toolchain.cmake \
#         -DQUORVEX_CONSOLE_LIBS=$PWD/build-console/libs
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR arm)
set(CMAKE_C_COMPILER arm-none-eabi-gcc)
set(CMAKE_CXX_COMPILER arm-none-eabi-g++)

if(NOT QUORVEX_CONSOLE_LIBS)
  if(DEFINED ENV{QUORVEX_CONSOLE_LIBS})
    set(QUORVEX_CONSOLE_LIBS $ENV{QUORVEX_CONSOLE_LIBS})
  else()
    get_filename_component(QUORVEX_CONSOLE_LIBS ${CMAKE_CURRENT_LIST_DIR}/../build-console/libs
                           ABSOLUTE)
  endif()
endif()
set(QUORVEX_CONSOLE_LIBS ${QUORVEX_CONSOLE_LIBS} CACHE PATH "The console's libraries (scripts/console-libs)")
if(NOT EXISTS ${QUORVEX_CONSOLE_LIBS}/lib/libpng.a)
  message(FATAL_ERROR "no console libraries at ${QUORVEX_CONSOLE_LIBS}: run scripts/console-libs")
endif()
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES QUORVEX_CONSOLE_LIBS)
# The build's own system-call library is linked into every program, so the compiler checks
# cannot link one: they compile only.
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
# Read by the top CMakeLists.txt: build hw/gp2x_libc and leave out what needs threads.
set(QUORVEX_STATIC_CONSOLE ON)

get_filename_component(QUORVEX_CONSOLE_LIBC ${CMAKE_CURRENT_LIST_DIR}/../hw/gp2x_libc ABSOLUTE)
# ARM920T: ARMv4T, ARM state, no FPU. The headers newlib lacks (dirent, mmap, dlopen...) come
# first; the specs file names the start file and links the system calls. The bare-metal
# compiler makes int32_t a long, where every Linux compiler makes it an int: the engine's code
# mixes the two freely (std::max(int32_t, int)), so the build takes the Linux types. Both are
# 32 bits and passed alike; only C++ names differ, and no library linked here has int32_t in
# an interface of its own. _GNU_SOURCE: newlib declares POSIX's functions (lstat, mkdtemp...)
# only when asked, where glibc's C++ compiler always asks. thread_local: the program has one
# thread, and the console's kernel keeps no thread pointer for its storage (2.4 has no TLS), so
# a thread's own object is simply the program's.
set(QUORVEX_CONSOLE_FLAGS
    "-march=armv4t -mtune=arm920t -marm -mfloat-abi=soft -isystem ${QUORVEX_CONSOLE_LIBC}/include \
-U__INT32_TYPE__ -D__INT32_TYPE__=int -U__UINT32_TYPE__ -D__UINT32_TYPE__=unsigned \
-U__INT_LEAST32_TYPE__ -D__INT_LEAST32_TYPE__=int -U__UINT_LEAST32_TYPE__ \
-D__UINT_LEAST32_TYPE__=unsigned -D_GNU_SOURCE -Dthread_local=")
set(CMAKE_C_FLAGS_INIT "${QUORVEX_CONSOLE_FLAGS}")
set(CMAKE_CXX_FLAGS_INIT "${QUORVEX_CONSOLE_FLAGS}")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -specs=${QUORVEX_CONSOLE_LIBC}/console_link.gcc -Wl,--gc-sections")

set(CMAKE_FIND_ROOT_PATH ${QUORVEX_CONSOLE_LIBS})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")
set(ENV{PKG_CONFIG_LIBDIR} "${QUORVEX_CONSOLE_LIBS}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")

# The ARMv4T core of qemu's user mode, which takes the old interface's calls.
find_program(QUORVEX_QEMU_ARM qemu-arm REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${QUORVEX_QEMU_ARM} -cpu ti925t)
