# Cross build for Debian armel: 32-bit ARM, soft float, the console's ARMv4T instruction set.
# Our code is compiled for the ARM920T; the libraries are Debian's own armel builds, unpacked
# into a sysroot by scripts/arm-sysroot. Tests and build-time tools run under qemu-arm.
#
#   cmake -S . -B build-arm -DCMAKE_TOOLCHAIN_FILE=cmake/armel-toolchain.cmake \
#         -DQUORVEX_ARM_SYSROOT=$PWD/build-arm/sysroot
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR arm)
set(CMAKE_C_COMPILER arm-linux-gnueabi-gcc)
set(CMAKE_CXX_COMPILER arm-linux-gnueabi-g++)

if(NOT QUORVEX_ARM_SYSROOT)
  if(DEFINED ENV{QUORVEX_ARM_SYSROOT})
    set(QUORVEX_ARM_SYSROOT $ENV{QUORVEX_ARM_SYSROOT})
  else()
    get_filename_component(QUORVEX_ARM_SYSROOT ${CMAKE_CURRENT_LIST_DIR}/../build-arm/sysroot
                           ABSOLUTE)
  endif()
endif()
set(QUORVEX_ARM_SYSROOT ${QUORVEX_ARM_SYSROOT} CACHE PATH "Unpacked Debian armel libraries")
if(NOT EXISTS ${QUORVEX_ARM_SYSROOT}/usr/lib/arm-linux-gnueabi)
  message(FATAL_ERROR "no armel sysroot at ${QUORVEX_ARM_SYSROOT}: run scripts/install-deps --arm")
endif()
# try_compile projects read this file again without the cache.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES QUORVEX_ARM_SYSROOT)

# The C library and libstdc++ headers come from the cross compiler itself; with --sysroot it
# searches the sysroot's include folders after its own, which is where the libraries' headers
# are, and the linker finds their .so files and their dependencies there.
set(CMAKE_SYSROOT ${QUORVEX_ARM_SYSROOT})

# ARM920T: ARMv4T, ARM state (no Thumb interworking cost in the inner loops), no FPU.
set(QUORVEX_ARM_FLAGS "-march=armv4t -mtune=arm920t -marm -mfloat-abi=soft")
set(CMAKE_C_FLAGS_INIT "${QUORVEX_ARM_FLAGS}")
set(CMAKE_CXX_FLAGS_INIT "${QUORVEX_ARM_FLAGS}")
# ARMv4T and ARMv5 have no 64-bit atomic instructions: GCC calls libatomic for a 64-bit
# std::atomic instead, which the link must then name. Only programs that use it depend on it.
set(QUORVEX_ARM_LIBS "-Wl,--push-state,--as-needed -latomic -Wl,--pop-state")
set(CMAKE_C_STANDARD_LIBRARIES_INIT "${QUORVEX_ARM_LIBS}")
set(CMAKE_CXX_STANDARD_LIBRARIES_INIT "${QUORVEX_ARM_LIBS}")

set(CMAKE_FIND_ROOT_PATH ${QUORVEX_ARM_SYSROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config reads the armel .pc files and prefixes their paths with the sysroot.
set(ENV{PKG_CONFIG_SYSROOT_DIR} ${QUORVEX_ARM_SYSROOT})
set(ENV{PKG_CONFIG_LIBDIR}
    "${QUORVEX_ARM_SYSROOT}/usr/lib/arm-linux-gnueabi/pkgconfig:${QUORVEX_ARM_SYSROOT}/usr/share/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")

# ctest, gtest's test discovery and the build-time generators run ARM programs through this.
# Debian's armel libraries need ARMv5TE, and its SDL2 issues ARMv6 memory barriers (the headless
# program opens SDL's silent audio and its controller support too), so the programs run on an
# ARM1136. Our own code is ARMv4T, which that core runs unchanged.
find_program(QUORVEX_QEMU_ARM qemu-arm REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${QUORVEX_QEMU_ARM} -cpu arm1136 -L ${QUORVEX_ARM_SYSROOT})
