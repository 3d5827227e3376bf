/*
 * Keeps a light's on/off state, its list of excluded geoms, the shadow geoms that go with it, and
 * its bounds. Scene properties arrive through accessors that turn ref tables into arrays owned by
 * the light, with the count in word 0 and the refs after it. The exclude array must stay sorted
 * for its binary search, and ClassInit uses it to disconnect the light from those geoms, so it has
 * to be loaded by then. Activate updates the control flags, tells the scene's light table and
 * switches the shadow geoms along with the light.
 */
#include "engine/objects/zlight.h"

#include "engine/foundation/fasttrig.h"
#include "engine/foundation/reftab.h"
#include "engine/render/primcontrol.h"
#include "engine/scene/basegeomscene.h"
#include "engine/scene/classregistry.h"
#include "engine/scene/geomproperty.h"
#include "engine/scene/memberlist.h"

#include <algorithm>
#include <cmath>

unsigned ZLIGHT::m_Id = 0;
unsigned ZLIGHT::m_Mask = 0;

namespace {
// The old class info needs a creator function; this one makes no object.
ZGEOM* CreateNothing(ZGEOMCLASSINFO&)
{
    return nullptr;
}
}  // namespace

ZGEOMCLASSINFO ZLIGHT::m_OldClassInfo("ZLIGHT", sizeof(ZLIGHT), 0x80800004, "ZGEOM", &ZLIGHT::m_Id, &ZLIGHT::m_Mask,
                                      CreateNothing);

namespace {

// The constant exists for its initializer, which registers the class during static initialization.
const bool s_bLightRegistered = ZRegisterGeomClass<ZLIGHT>();

void LightGetParentBound(ZLIGHT& l, bool& v) { v = l.GetParentBound(); }
void LightSetParentBound(ZLIGHT& l, const bool& v) { l.SetParentBound(v); }
// The two lists are only read from the scene: they give nothing back.
void LightGetExcludeList(ZLIGHT&, REFTAB32&) {}
void LightSetExcludeList(ZLIGHT& l, const REFTAB32& v) { l.SetExcludeList(v); }
void LightGetStaticShadowList(ZLIGHT&, REFTAB32&) {}
void LightSetStaticShadowList(ZLIGHT& l, const REFTAB32& v) { l.SetStaticShadowList(v); }

// The records are chained from the back: each names the one defined before it, and Info starts at
// s_LightP0. A new record has to be linked in or it is never reached.
const RTP::ZPropertyBase s_LightP3 = {nullptr, nullptr, RTP::kSceneStream,
                                      RTP::kAccessor<LightGetStaticShadowList, LightSetStaticShadowList>};
const RTP::ZPropertyBase s_LightP2 = {&s_LightP3, nullptr, RTP::kSceneStream,
                                      RTP::kAccessor<LightGetExcludeList, LightSetExcludeList>};
const RTP::ZPropertyBase s_LightP1 = {&s_LightP2, nullptr, RTP::kSceneStream,
                                      RTP::kAccessor<LightGetParentBound, LightSetParentBound>};
// The flags travel only in saved games, the other three properties only in scene data.
const RTP::ZPropertyBase s_LightP0 = {&s_LightP1, nullptr, RTP::kSaveStream, RTP::kMember<&ZLIGHT::m_lLightFlags>};

// A list of count + 1 words for a table's entries that name a geom ref; the count is written
// by the caller.
uint32_t* NewRefList(const REFTAB32& refs, unsigned& kept)
{
    kept = 0;
    const int n = refs.Count();
    if (n <= 0)
        return nullptr;
    // Sized for every entry, though zero refs and refs wider than 32 bits are skipped. Refs 5, 0
    // and 9 give four words with kept at 2: word 0 for the count, then 5 and 9, and the last word
    // unused. A table with nothing usable still gives a list, with a count of 0.
    auto* list = new uint32_t[unsigned(n) + 1];
    for (int i = 0; i < n; ++i) {
        const unsigned long ref = refs.GetRefNr(i);
        if (ref != 0 && ref <= 0xFFFFFFFFul)
            list[1 + kept++] = uint32_t(ref);
    }
    return list;
}

}  // namespace

const RTP::ZPropertyInfo ZLIGHT::Info = {&s_LightP0, &ZGEOM::Info, "ZLIGHT"};

ZLIGHT::~ZLIGHT()
{
    if (m_pBaseGeom) {
        // Must come before the lists are freed, since it reads the static shadow list.
        ActivateStaticShadows(false);
        m_pBaseGeom->LightNotifyPotentialDetachment(true);
    }
    delete[] m_pExcludeList;
    m_pExcludeList = nullptr;
    delete[] m_pStaticShadowList;
    m_pStaticShadowList = nullptr;
}

void ZLIGHT::SetExcludeList(const REFTAB32& refs)
{
    delete[] m_pExcludeList;
    unsigned kept = 0;
    m_pExcludeList = NewRefList(refs, kept);
    if (!m_pExcludeList)
        return;
    m_pExcludeList[0] = kept;
    // IsGeomExcluded relies on this order.
    std::sort(m_pExcludeList + 1, m_pExcludeList + 1 + kept);
}

bool ZLIGHT::IsGeomExcluded(unsigned long ref) const
{
    // A wider ref is turned away before the cast, which would cut it down to 32 bits and could
    // match another geom.
    if (!m_pExcludeList || ref > 0xFFFFFFFFul)
        return false;
    const uint32_t* first = m_pExcludeList + 1;
    return std::binary_search(first, first + m_pExcludeList[0], uint32_t(ref));
}

// Zero, oversized and already listed refs are ignored, so this adds no duplicates. The array is
// rebuilt on each call.
void ZLIGHT::ExcludeGeom(unsigned long ref)
{
    if (ref == 0 || ref > 0xFFFFFFFFul || IsGeomExcluded(ref))
        return;
    const unsigned count = ExcludeCount();
    // One word for the count and one for the new ref. Excluding 5 from a list of 3 and 9 gives the
    // words 3, 3, 5, 9, the first being the count.
    auto* list = new uint32_t[count + 2];
    list[0] = count + 1;
    uint32_t* refs = list + 1;
    if (m_pExcludeList)
        std::copy(m_pExcludeList + 1, m_pExcludeList + 1 + count, refs);
    refs[count] = uint32_t(ref);
    std::sort(refs, refs + count + 1);
    // Freed only now, because the old refs were copied from it above.
    delete[] m_pExcludeList;
    m_pExcludeList = list;
}

// Kept in the table's order: this list is only walked from end to end, never searched.
void ZLIGHT::SetStaticShadowList(const REFTAB32& refs)
{
    delete[] m_pStaticShadowList;
    unsigned kept = 0;
    m_pStaticShadowList = NewRefList(refs, kept);
    if (m_pStaticShadowList)
        m_pStaticShadowList[0] = kept;
}

void ZLIGHT::ActivateStaticShadows(bool on)
{
    for (unsigned i = 0; i < StaticShadowCount(); ++i) {
        // Shadow geoms that no longer exist are passed over.
        ZGEOM* shadow = ZGEOM::RefToPtr(m_pStaticShadowList[1 + i]);
        if (!shadow)
            continue;
        if (on)
            shadow->MakeActive();
        else
            shadow->MakeInactive();
    }
}

void ZLIGHT::SetParentBound(bool on)
{
    if (on)
        m_lLightFlags |= kLightParentBound;
    else
        m_lLightFlags &= ~uint32_t(kLightParentBound);
}

// The disabled state is held both in the base geom's control word and in the light's own flags.
// Enable and Disable change the two together and mark the light as changed.
void ZLIGHT::Enable()
{
    m_pBaseGeom->SetControl(0, ZBaseGeom::kControlDisabled);
    m_lLightFlags = (m_lLightFlags & ~uint32_t(kLightDisabled)) | kLightChanged;
}

void ZLIGHT::Disable()
{
    m_pBaseGeom->SetControl(ZBaseGeom::kControlDisabled, 0);
    m_lLightFlags |= kLightDisabled | kLightChanged;
}

// Gives the light its own copy of a shared primitive, so that editing it does not alter other
// users. If the copy fails, the light keeps the shared one.
void ZLIGHT::MakeLightUnique()
{
    ZPrimControlBase* control = ZPrimControlBase::Instance();
    const uint32_t prim = m_pBaseGeom->GetPrim();
    if (!control || prim == 0 || control->IsPrimUnique(prim))
        return;
    if (const uint32_t copy = control->CopyPrim(prim, 0))
        SetPrim(copy);
}

bool ZLIGHT::UniqueLightPrim(ZPrimControlBase*& control, uint32_t& prim)
{
    MakeLightUnique();
    control = ZPrimControlBase::Instance();
    // Read after MakeLightUnique, which may have put a copy in place. When the result is false
    // there is no primitive to work on.
    prim = m_pBaseGeom->GetPrim();
    return control && prim != 0;
}

void ZLIGHT::Activate(bool on)
{
    ZGEOM::Activate(on);
    m_lLightFlags |= kLightChanged;
    // With a list id of 0 only the flag is raised. The light table and the shadow geoms are left
    // alone.
    if (m_pBaseGeom->ListId() == 0)
        return;
    CListUser* lists = SceneLightTable();
    if (on) {
        m_pBaseGeom->SetControl(ZBaseGeom::kControlLightChanged | ZBaseGeom::kControlLightPending,
                                ZBaseGeom::kControlInactive);
        if (lists)
            lists->NotifyAllMembers(m_pBaseGeom);
        ActivateStaticShadows(true);
    } else {
        m_pBaseGeom->SetControl(ZBaseGeom::kControlLightChanged | ZBaseGeom::kControlInactive, 0);
        if (lists) {
            // The possible detachment is announced before the members are notified.
            m_pBaseGeom->LightNotifyPotentialDetachment(true);
            lists->NotifyAllMembers(m_pBaseGeom);
        }
        ActivateStaticShadows(false);
    }
}

void ZLIGHT::ClassInit()
{
    m_rGateLight = 0;
    CListUser* lists = SceneLightTable();
    if (!lists || !m_pExcludeList)
        return;
    // Cuts the link to each excluded geom that exists now. Refs that lead nowhere are skipped.
    for (unsigned i = 0; i < ExcludeCount(); ++i) {
        if (ZGEOM* excluded = ZGEOM::RefToPtr(m_pExcludeList[1 + i]))
            lists->DisconnectNodeFromNode(m_pBaseGeom, excluded->m_pBaseGeom);
    }
}

// Takes nothing from the stream and cannot fail; it only has the bounds worked out again.
bool ZLIGHT::PostLoad(ISerializerStream&)
{
    m_pBaseGeom->CalcMaxMin();
    return true;
}

void ZLIGHT::CalcCenSize()
{
    ZPrimControlBase* control = ZPrimControlBase::Instance();
    const uint32_t prim = m_pBaseGeom->GetPrim();
    // With no primitive, or if its bounds cannot be computed, the earlier bounds stay.
    if (!control || prim == 0)
        return;
    float centre[3];
    float size[3];
    if (!control->CalcPrimCenSize(prim, centre, size, true))
        return;
    SetCen(centre);
    SetSize(size);
    // The length of the size vector plus a margin of 1: sizes 2, 3 and 6 give 7 + 1 = 8.
    SetRadius(std::sqrt(size[0] * size[0] + size[1] * size[1] + size[2] * size[2]) + 1.0f);
}

void ZLIGHT::SetConeBound(float farRange, float fallOff)
{
    // Cosine times tangent is the sine, so w is about farRange * sin(fallOff), with the angle in
    // radians. A range of 100 and an angle of pi/6 give w = 50, a box centred 50 along z with size
    // 50 each way, and a radius of about 87.6.
    const float w = fast_cos(fallOff) * farRange * std::tan(fallOff);
    const float centre[3] = {0.0f, 0.0f, farRange / 2.0f};
    const float size[3] = {w, w, farRange / 2.0f};
    SetCen(centre);
    SetSize(size);
    SetRadius(std::sqrt(size[0] * size[0] + size[1] * size[1] + size[2] * size[2]) + 1.0f);
}

// A cube around the light's own origin, with range as the distance to each face. The radius
// reaches its corners plus 1: a range of 10 gives about 18.3.
void LightRangeBound(ZGEOM& light, float range)
{
    const float centre[3] = {0.0f, 0.0f, 0.0f};
    const float size[3] = {range, range, range};
    light.SetCen(centre);
    light.SetSize(size);
    light.SetRadius(std::sqrt(3.0f * range * range) + 1.0f);
}

void ZLIGHT::CopyData(const ZGEOM* source)
{
    // The flags are taken only from another light. The exclude and shadow lists are not copied
    // here.
    if (source && source->IsA<ZLIGHT>())
        m_lLightFlags = static_cast<const ZLIGHT*>(source)->m_lLightFlags;
    ZGEOM::CopyData(source);
}
