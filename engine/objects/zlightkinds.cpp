/*
 * Implements the light kinds' colour, multiplier, range and bound methods on top of the record
 * stored in the light's prim. A setter first calls UniqueLightPrim, so a prim shared with other
 * lights is not altered for them, and then goes through ModifyRecord, which writes back just when
 * a value differs. Getters go through ReadValue, which reads the prim as it is and makes no copy.
 * The cone kinds compute their bound from the far range and fall-off in the record, while
 * ZUSERLIGHT uses its own range member.
 */
#include "engine/objects/zlightkinds.h"

#include "engine/render/primcontrol.h"
#include "engine/scene/classregistry.h"

#include <type_traits>

KVN_GEOM_CLASS_DEFINE(ZOMNILIGHT, 0x800024, "ZLIGHT")
KVN_GEOM_CLASS_DEFINE(ZSPOTLIGHT, 0x800023, "ZLIGHT")
KVN_GEOM_CLASS_DEFINE(ZSPOTLIGHTSQUARE, 0x800020, "ZLIGHT")
KVN_GEOM_CLASS_DEFINE(ZUSERLIGHT, 0x8000E6, "ZLIGHT")

namespace {

// The registrations run as the initialisers of this array, during static initialisation; the
// stored results are not read here. A new light kind needs both a class definition above and an
// entry here.
const bool s_abLightKindsRegistered[] = {ZRegisterGeomClass<ZOMNILIGHT>(), ZRegisterGeomClass<ZSPOTLIGHT>(),
                                         ZRegisterGeomClass<ZSPOTLIGHTSQUARE>(), ZRegisterGeomClass<ZUSERLIGHT>()};

// Reads the light's record of one kind, lets `change` alter it (answering whether it did) and
// writes a changed record back; true when written.
template <class Record, class Change>
bool ModifyRecord(ZPrimControlBase* control, uint32_t prim, Change change)
{
    // Holds no usable values until one of the reads below succeeds.
    Record record;
    bool read = false;
    // The record type picks the control call at compile time, and the branches for other types are
    // discarded. The last branch takes whatever is neither omni nor square as a round spot, so a
    // further record type needs its own branch here and in the write below.
    if constexpr (std::is_same_v<Record, SPrimLightOmni>)
        read = control->GetOmniLightData(prim, record);
    else if constexpr (std::is_same_v<Record, SPrimLightSpotSquare>)
        read = control->GetSpotLightSquareData(prim, record);
    else
        read = control->GetSpotLightData(prim, record);
    // The order matters: `change` must not see a record that was not read. False therefore means
    // either a failed read or an unchanged value, and callers cannot tell the two apart.
    if (!read || !change(record))
        return false;
    if constexpr (std::is_same_v<Record, SPrimLightOmni>)
        control->ModifyOmniLight(prim, record);
    else if constexpr (std::is_same_v<Record, SPrimLightSpotSquare>)
        control->ModifySpotLightSquare(prim, record);
    else
        control->ModifySpotLight(prim, record);
    return true;
}

// The comparison is exact, with no tolerance: setting 1.5 over 1.5 writes nothing and returns
// false, while 1.5001 is written. The callers use the result to decide whether to mark the light
// changed.
template <class Record>
bool WriteMultiplier(ZPrimControlBase* control, uint32_t prim, float multiplier)
{
    return ModifyRecord<Record>(control, prim, [&](Record& r) {
        if (r.m_fMultiplier == multiplier)
            return false;
        r.m_fMultiplier = multiplier;
        return true;
    });
}

// Works as WriteMultiplier does, on the colour word; the word is compared as given, without
// masking.
template <class Record>
bool WriteColour(ZPrimControlBase* control, uint32_t prim, unsigned colour)
{
    return ModifyRecord<Record>(control, prim, [&](Record& r) {
        if (r.m_lColor == colour)
            return false;
        r.m_lColor = colour;
        return true;
    });
}

// A record value of the light's prim, 0 without one.
template <class Record, class Read>
float ReadValue(const ZGEOM& light, Read read)
{
    ZPrimControlBase* control = ZPrimControlBase::Instance();
    const uint32_t prim = light.m_pBaseGeom->GetPrim();
    Record record;
    bool ok = false;
    // The light must have a base record, since its prim is fetched before this test. A returned 0
    // can also be a stored 0, so it does not prove that the light has no record.
    if (!control || prim == 0)
        return 0.0f;
    if constexpr (std::is_same_v<Record, SPrimLightOmni>)
        ok = control->GetOmniLightData(prim, record);
    else if constexpr (std::is_same_v<Record, SPrimLightSpotSquare>)
        ok = control->GetSpotLightSquareData(prim, record);
    else
        ok = control->GetSpotLightData(prim, record);
    return ok ? read(record) : 0.0f;
}

}  // namespace

// UniqueLightPrim fills in control and prim, so it has to stand first in the condition. The flag
// is set after a real write, so repeating the same multiplier leaves it alone.
void ZOMNILIGHT::SetMultiplier(float multiplier)
{
    ZPrimControlBase* control = nullptr;
    uint32_t prim = 0;
    if (UniqueLightPrim(control, prim) && WriteMultiplier<SPrimLightOmni>(control, prim, multiplier))
        m_lLightFlags |= kLightChanged;
}

void ZOMNILIGHT::SetDiffuseColor(unsigned colour)
{
    ZPrimControlBase* control = nullptr;
    uint32_t prim = 0;
    if (UniqueLightPrim(control, prim))
        WriteColour<SPrimLightOmni>(control, prim, colour);
}

// The prim is made unique before the values are compared, so even setting the range it already has
// can give the light its own copy. Near is not checked against far; the caller keeps them in
// order.
void ZOMNILIGHT::SetNearRange(float range)
{
    ZPrimControlBase* control = nullptr;
    uint32_t prim = 0;
    if (!UniqueLightPrim(control, prim))
        return;
    ModifyRecord<SPrimLightOmni>(control, prim, [&](SPrimLightOmni& r) {
        if (r.m_fNear == range)
            return false;
        r.m_fNear = range;
        return true;
    });
}

void ZOMNILIGHT::SetFarRange(float range)
{
    ZPrimControlBase* control = nullptr;
    uint32_t prim = 0;
    if (!UniqueLightPrim(control, prim))
        return;
    ModifyRecord<SPrimLightOmni>(control, prim, [&](SPrimLightOmni& r) {
        if (r.m_fFar == range)
            return false;
        r.m_fFar = range;
        return true;
    });
}

float ZOMNILIGHT::GetNearRange()
{
    return ReadValue<SPrimLightOmni>(*this, [](const SPrimLightOmni& r) { return r.m_fNear; });
}

float ZOMNILIGHT::GetFarRange()
{
    return ReadValue<SPrimLightOmni>(*this, [](const SPrimLightOmni& r) { return r.m_fFar; });
}

void ZSPOTLIGHT::SetMultiplier(float multiplier)
{
    ZPrimControlBase* control = nullptr;
    uint32_t prim = 0;
    if (UniqueLightPrim(control, prim) && WriteMultiplier<SPrimLightSpot>(control, prim, multiplier))
        m_lLightFlags |= kLightChanged;
}

void ZSPOTLIGHT::SetDiffuseColor(unsigned colour)
{
    ZPrimControlBase* control = nullptr;
    uint32_t prim = 0;
    if (UniqueLightPrim(control, prim) && WriteColour<SPrimLightSpot>(control, prim, colour))
        m_lLightFlags |= kLightChanged;
}

float ZSPOTLIGHT::GetHotSpotAngle()
{
    return ReadValue<SPrimLightSpot>(*this, [](const SPrimLightSpot& r) { return r.m_fHotSpot; });
}

float ZSPOTLIGHT::GetFallOffAngle()
{
    return ReadValue<SPrimLightSpot>(*this, [](const SPrimLightSpot& r) { return r.m_fFallOff; });
}

float ZSPOTLIGHT::GetNearRange()
{
    return ReadValue<SPrimLightSpot>(*this, [](const SPrimLightSpot& r) { return r.m_fNear; });
}

float ZSPOTLIGHT::GetFarRange()
{
    return ReadValue<SPrimLightSpot>(*this, [](const SPrimLightSpot& r) { return r.m_fFar; });
}

// Without a control, a prim or a readable record the previous bound stays as it was.
void ZSPOTLIGHT::CalcCenSize()
{
    ZPrimControlBase* control = ZPrimControlBase::Instance();
    const uint32_t prim = m_pBaseGeom->GetPrim();
    SPrimLightSpot record;
    if (control && prim != 0 && control->GetSpotLightData(prim, record))
        SetConeBound(record.m_fFar, record.m_fFallOff);
}

void ZSPOTLIGHTSQUARE::SetMultiplier(float multiplier)
{
    ZPrimControlBase* control = nullptr;
    uint32_t prim = 0;
    if (UniqueLightPrim(control, prim) && WriteMultiplier<SPrimLightSpotSquare>(control, prim, multiplier))
        m_lLightFlags |= kLightChanged;
}

void ZSPOTLIGHTSQUARE::SetDiffuseColor(unsigned colour)
{
    ZPrimControlBase* control = nullptr;
    uint32_t prim = 0;
    if (UniqueLightPrim(control, prim) && WriteColour<SPrimLightSpotSquare>(control, prim, colour))
        m_lLightFlags |= kLightChanged;
}

// Uses the same cone bound as the round spot, fed from the square kind's record.
void ZSPOTLIGHTSQUARE::CalcCenSize()
{
    ZPrimControlBase* control = ZPrimControlBase::Instance();
    const uint32_t prim = m_pBaseGeom->GetPrim();
    SPrimLightSpotSquare record;
    if (control && prim != 0 && control->GetSpotLightSquareData(prim, record))
        SetConeBound(record.m_fFar, record.m_fFallOff);
}

// The prim is tested for presence but not read, as the range is a member. A range of 50 gives size
// (50, 50, 50) and a radius of about 86.6 + 1 = 87.6.
void ZUSERLIGHT::CalcCenSize()
{
    if (m_pBaseGeom->GetPrim() != 0)
        LightRangeBound(*this, m_fRange);
}
