// What the distance and multi checks share: the inside bits (entry i of a watched list owns bit
// i modulo 32, so lists longer than 32 entries share bits), the watched object's place and the
// "activate" and "deactivate" messages.
#pragma once

#include "engine/scene/geom.h"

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
// Sets or clears the bit; false when it already was as asked.
inline bool Change(int index, int& bits, bool inside)
{
    if (inside == GetBit(index, bits))
        return false;
    inside ? SetBit(index, bits) : ZeroBit(index, bits);
    return true;
}

// The bounds centre of `object` in the local space of `frame`.
void LocalCentre(ZGEOM* object, ZGEOM* frame, float* point);
// One log line per check whose list is longer than its bits.
void NoteSharedBits(bool& logged, ZGEOM* geom, int count);

// Walks the check's watched list: for each present object whose inside state changed (as
// `inside(point)` says of its centre in the check's local space) flips its bit and calls
// `changed(object, inside)`.
template <class C, class Inside, class Changed>
void EachChange(C& check, Inside inside, Changed changed)
{
    NoteSharedBits(check.m_bSharedBitsLogged, check.m_pGeom, check.m_Objects.Count());
    for (int i = 0; i < check.m_Objects.Count(); ++i) {
        ZGEOM* object = ZGEOM::RefToPtr(check.m_Objects.GetRefNr(i));
        if (!object)
            continue;
        float p[3];
        LocalCentre(object, check.m_pGeom, p);
        const bool now = inside(p);
        if (Change(i, check.m_iInsideBits, now))
            changed(object, now);
    }
}

// "activate" switches the check on and checks at once; "deactivate" checks a last time and
// switches it off.
template <class C>
void Command(C& check, unsigned short id)
{
    if (id == 0)
        return;
    if (id == C::m_msgActivate.Id()) {
        check.m_bCheckOn = true;
        check.TimeUpdate();
    } else if (id == C::m_msgDeactivate.Id()) {
        check.TimeUpdate();
        check.m_bCheckOn = false;
    }
}

}  // namespace CheckBits
