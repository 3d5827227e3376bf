// The inside bits of the distance and multi checks: entry i of a watched list owns bit i modulo
// 32, so lists longer than 32 entries share bits.
#pragma once

namespace CheckBits {

inline bool GetBit(int index, int bits)
{
    return (unsigned(bits) >> (unsigned(index) % 32u)) & 1u;
}
inline void SetBit(int index, int& bits)
{
    bits = int(unsigned(bits) | (1u << (unsigned(index) % 32u)));
}
inline void ZeroBit(int index, int& bits)
{
    bits = int(unsigned(bits) & ~(1u << (unsigned(index) % 32u)));
}

}  // namespace CheckBits
