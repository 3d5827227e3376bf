// The data section of a compiled level module. Everything a module keeps (descriptors, state
// and function records, statics, the host's tables) lies in one section named "__kvn_<LEVEL>",
// writable and kept by the linker, whose start and end the linker gives: on ELF through the
// symbols __start___kvn_<LEVEL> and __stop___kvn_<LEVEL> (the name is a C identifier; the
// address sanitizer leaves such sections' objects without red zones, so the section can be
// copied as one block), on Mach-O through section$start$ and section$end$ of
// __DATA,__kvn_<LEVEL>.
#pragma once

#include <cstdint>

#if defined(__APPLE__)
#define KVN_SCRIPT_DATA(level) __attribute__((section("__DATA,__kvn_" #level), used))
#define KVN_SCRIPT_SECTION_BOUNDS(level)                                                          \
    extern uint8_t kvn_script_start_##level[] __asm("section$start$__DATA$__kvn_" #level); \
    extern uint8_t kvn_script_stop_##level[] __asm("section$end$__DATA$__kvn_" #level)
#define KVN_SCRIPT_SECTION_START(level) kvn_script_start_##level
#define KVN_SCRIPT_SECTION_STOP(level) kvn_script_stop_##level
#else
#define KVN_SCRIPT_DATA(level) __attribute__((section("__kvn_" #level), used, retain))
#define KVN_SCRIPT_SECTION_BOUNDS(level)              \
    extern "C" uint8_t __start___kvn_##level[]; \
    extern "C" uint8_t __stop___kvn_##level[]
#define KVN_SCRIPT_SECTION_START(level) __start___kvn_##level
#define KVN_SCRIPT_SECTION_STOP(level) __stop___kvn_##level
#endif
