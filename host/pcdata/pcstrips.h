// Triangle strips from triangle lists: a greedy walk over shared directed edges, three seed
// orientations per triangle, the longest kept; then the strips sorted longest first. Read with
// the prim decoder's rule (a strip's first triangle is (s0, s2, s1)), every strip gives back
// its triangles exactly once and in the winding of the list.
#pragma once

#include "host/pcdata/pcarray.h"

#include <cstdint>

struct SStrips {
    TArray<uint32_t> m_Indices;     // the vertices of all strips, back to back
    TArray<uint32_t> m_Lengths;     // at least 3 each

    void Free()
    {
        m_Indices.Free();
        m_Lengths.Free();
    }
};

// Appends the strips of the complete triangles of `indices` (three per triangle); false only
// when a work allocation fails.
bool MakeStrips(const uint32_t* indices, uint32_t count, SStrips* strips);
// Reorders the strips, longest first, equal lengths in their order; false (and the set
// unchanged) when an allocation fails.
bool SortStrips(SStrips* strips);

// A strip in the sort: its length and the position of its first vertex.
struct SStripOrder {
    uint32_t m_lLength;
    uint32_t m_lPosition;
};
// qsort order: longer first, then smaller position first.
int CompareStrips(const void* a, const void* b);
