# Shared part of the cross toolchains: Debian's cross compiler for TRIPLET, the libraries and
# pkg-config files of the matching multiarch packages (no sysroot), and qemu-user to run what
# was built. qemu takes "-L /": the target's loader and libraries live under / by multiarch.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_C_COMPILER ${TABLORIX_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${TABLORIX_TRIPLET}-g++)
set(CMAKE_LIBRARY_ARCHITECTURE ${TABLORIX_TRIPLET})
set(CMAKE_CROSSCOMPILING_EMULATOR ${TABLORIX_QEMU} -L /)
set(PKG_CONFIG_EXECUTABLE ${TABLORIX_TRIPLET}-pkg-config CACHE FILEPATH "pkg-config of the target")
# The host's own libraries (x86_64) must never be found.
set(CMAKE_IGNORE_PATH /usr/lib/x86_64-linux-gnu /usr/lib/x86_64-linux-gnu/cmake)
