# Cross-compiling for Windows 64-bit with Debian's MinGW-w64 (the posix thread model: the win32
# one lacks std::thread in GCC 12). Libraries are taken static, so the programs need no MinGW DLL.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(VARNET_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${VARNET_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VARNET_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${VARNET_MINGW_TRIPLE}-windres)
set(CMAKE_AR ${VARNET_MINGW_TRIPLE}-ar CACHE FILEPATH "")
set(CMAKE_RANLIB ${VARNET_MINGW_TRIPLE}-ranlib CACHE FILEPATH "")

# Our own prefixes (the statically built libxml2) come before the MinGW sysroot.
set(CMAKE_FIND_ROOT_PATH /usr/${VARNET_MINGW_TRIPLE} ${CMAKE_PREFIX_PATH})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# zlib from libz-mingw-w64-dev as its static archive, not the import library of zlib1.dll.
set(ZLIB_USE_STATIC_LIBS ON)

# GCC 12 warns falsely about std::string's own memcpy when optimising for MinGW (GCC bug 105329).
set(CMAKE_CXX_FLAGS_INIT "-Wno-restrict")

# No libgcc, libstdc++ or winpthread DLL at run time.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# The statically built libxml2's own package file carries LIBXML_STATIC; CMake's find module
# would not, and the headers would then expect a DLL.
set(CMAKE_FIND_PACKAGE_PREFER_CONFIG ON)
