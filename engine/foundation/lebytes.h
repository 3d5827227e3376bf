// Little-endian 16- and 32-bit values read from bytes at any alignment (file data).
#pragma once

#include <cstdint>
#include <cstring>

inline uint16_t ReadLE16(const void* p)
{
    const uint8_t* b = static_cast<const uint8_t*>(p);
    return static_cast<uint16_t>(b[0] | (b[1] << 8));
}

inline uint32_t ReadLE32(const void* p)
{
    const uint8_t* b = static_cast<const uint8_t*>(p);
    return uint32_t(b[0]) | (uint32_t(b[1]) << 8) | (uint32_t(b[2]) << 16) | (uint32_t(b[3]) << 24);
}

inline float ReadLEF32(const void* p)
{
    const uint32_t bits = ReadLE32(p);
    float v;
    std::memcpy(&v, &bits, 4);
    return v;
}
