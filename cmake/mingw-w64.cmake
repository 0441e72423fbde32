# Cross-compiling for 64-bit Windows with Debian's MinGW-w64 (POSIX threads flavour, which
# std::thread and std::mutex need). The libraries come from the MinGW tree only; the few
# header-only libraries shared with the Linux build are exposed through a folder of their own
# (see cmake/windows.cmake) so that /usr/include never lands on the cross compiler's path.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(ORVANE_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${ORVANE_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ORVANE_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${ORVANE_MINGW_TRIPLET}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${ORVANE_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Where the header-only libraries are taken from on this Linux host.
set(ORVANE_HOST_HEADERS /usr/include CACHE PATH "Host folder holding asio, nlohmann and fmt headers")
# Built programs run under Wine: tests, test discovery and the end-to-end runs.
set(ORVANE_RUN_WITH_WINE ON CACHE BOOL "Run the built Windows programs under Wine")
