// Filling move sets: entries, transitions and door animations found by animation name.
#include "engine/actors/moveset.h"

#include <cmath>

// Holds the table of move sets and fills their parts from animation names. Names go through Find,
// which turns a missing one into handle -1, so filling goes on and users of the data test the
// handle. A transition owns its one animation record, and the setters that change the record do
// nothing until SetAnim has attached it.
Locomotion::ZSet* ZMoveSets::m_pSets = nullptr;
int ZMoveSets::m_iSize = 0;
bool g_BankingEnabled = false;

namespace Locomotion {

namespace {

ZAnimVariationHandle Find(const ZAnimTemplatesNames& names, const char* name)
{
    ZAnimVariationHandle handle;
    if (!name || !names.FindAnimVariationHandle(handle, name))
        handle.m_iHandle = -1;
    return handle;
}

}  // namespace

void ZEntry::Init(const ZAnimTemplatesNames& names, float a, float b, float c, float d, const char* name)
{
    m_afValues[0] = 0.0f;
    m_afValues[1] = 10000.0f;
    m_afValues[2] = a;
    m_afValues[3] = b;
    m_afValues[4] = c;
    m_afValues[5] = d;
    m_Anim = Find(names, name);
    m_Kind = 0;
    m_Companion = -1;
    m_bSeekFullMoveCycles = false;
    m_fCycleCorrectionSpeed = 0.05f;
}

void ZTransition::SetAnim(const ZAnimTemplatesNames& names, const char* name)
{
    // Starts from a fresh record, so mirroring, range and blend time set earlier are lost; set
    // them after this call.
    m_Record = ZTransitionAnim();
    m_Record.m_Anim = Find(names, name);
    // Points into this same object, which is why transitions cannot be copied.
    m_pAnims = &m_Record;
    m_Count = 1;
}

void ZTransition::Init(const ZAnimTemplatesNames& names, int from, int to, const char* name, float x, float y)
{
    m_From = int8_t(from);
    m_To = int8_t(to);
    SetAnim(names, name);
    const float length = std::sqrt(x * x + y * y);
    // (3, 4) is stored as (0.6, 0.8).
    if (length > 0.0f) {
        m_vDir[0] = x / length;
        m_vDir[1] = y / length;
    }
    m_fEndValue = 0.0f;
    m_fManualStart = 0.0f;
    m_fBlendIn = 0.0f;
}

void ZTransition::Init(const ZAnimTemplatesNames& names, int from, int to, const char* name, const float* dir)
{
    Init(names, from, to, name, dir ? dir[0] : 0.0f, dir ? dir[1] : 0.0f);
}

int ZTransition::addSubTransition(const ZAnimTemplatesNames& names, const char* name)
{
    // There is storage for one record, so a second is refused.
    if (m_Count != 0)
        return -1;
    SetAnim(names, name);
    return 0;
}

void ZTransition::SetBlendOut(float endFraction, float endValue)
{
    if (m_pAnims)
        m_pAnims->m_fEnd = endFraction;
    // Belongs to the transition itself and is stored even without a record.
    m_fEndValue = endValue;
}

void ZTransition::SetMirrored(bool on)
{
    if (m_pAnims)
        m_pAnims->m_bMirrored = on;
}

void ZTransition::SetBlendTime(float frames)
{
    if (m_pAnims)
        m_pAnims->m_fBlendTime = frames;
}

void ZSet::SetDoorAnim(int slot, const ZAnimTemplatesNames& names, const char* name)
{
    m_DoorAnims[slot] = Find(names, name);
}

}  // namespace Locomotion
