# Cross-compiling for 64-bit Windows with Debian's MinGW-w64.
#
# The -posix compilers are named on purpose: GCC's win32 thread model has no
# std::thread or std::mutex, and installing it flips the unsuffixed names.
# Libraries built for Windows are looked for only under the MinGW sysroot and
# under VELMORA_WINDOWS_PREFIX (a list), where scripts/windows/build.sh
# installs uchardet, GoogleTest and wxWidgets.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

# Try-compiles and nested projects get the prefix list too.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES VELMORA_WINDOWS_PREFIX)

execute_process(COMMAND ${CMAKE_C_COMPILER} -print-file-name=libkernel32.a
                OUTPUT_VARIABLE _velmora_kernel32 OUTPUT_STRIP_TRAILING_WHITESPACE)
get_filename_component(_velmora_sysroot "${_velmora_kernel32}/../.." ABSOLUTE)

set(CMAKE_FIND_ROOT_PATH "${_velmora_sysroot}" ${VELMORA_WINDOWS_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config must not hand out the build machine's libraries.
set(_velmora_pc_dirs "")
foreach(_velmora_prefix IN LISTS VELMORA_WINDOWS_PREFIX)
    list(APPEND _velmora_pc_dirs "${_velmora_prefix}/lib/pkgconfig")
endforeach()
list(JOIN _velmora_pc_dirs ":" _velmora_pc_path)
set(ENV{PKG_CONFIG_LIBDIR} "${_velmora_pc_path}")
set(ENV{PKG_CONFIG_PATH} "")

# Programs link the C and C++ runtimes in, so that they import only Windows' own DLLs.
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)

# Test programs run under wine, both for test discovery and under CTest.
set(CMAKE_CROSSCOMPILING_EMULATOR wine)
