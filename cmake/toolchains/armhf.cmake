# 32-bit ARMv7 with hardware floating point, the processor of many low-cost Android phones:
# 32-bit long, size_t and time_t, unsigned plain char.
set(CMAKE_SYSTEM_PROCESSOR armv7l)
set(TABLORIX_TRIPLET arm-linux-gnueabihf)
set(TABLORIX_QEMU qemu-arm)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
