// ZGeometryDecal: the draw database's decal store (marks, bone decals, prim-array allocators).
// So far it only counts its prim-array allocators; marks, bone decals and their drawing are not
// here yet, and its per-frame hooks do nothing.
#pragma once

#include <cstdint>

class ZGeometryDecal {
public:
    static constexpr int kPrimArraysMax = 16;

    void Init() {}
    void End() { m_iPrimArrays = 0; }
    void Flush() {}
    void Update() {}
    // The next of the 16 prim-array allocators: 0 to 15, then -1.
    int AddPrimArray(const uint32_t* /*ids*/, int /*count*/)
    {
        return m_iPrimArrays < kPrimArraysMax ? m_iPrimArrays++ : -1;
    }

    int m_iPrimArrays = 0;
};
