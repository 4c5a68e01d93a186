# 64-bit ARM (AArch64), the processor of current Android phones.
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(TABLORIX_TRIPLET aarch64-linux-gnu)
set(TABLORIX_QEMU qemu-aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
