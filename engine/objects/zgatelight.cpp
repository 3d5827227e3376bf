/*
 * Registers the three gate light classes, describes their members for the scene stream and passes
 * a light's changes on to its clones. The property nodes form one chain per class, which each Info
 * joins to ZLIGHT::Info. Everything else turns on m_Clones: a load or CopyData fills it,
 * ClassInit2 then hands each clone the gate light's ref, and the forwarding methods walk it
 * through ForEachClone. The table holds refs, not pointers, and they are resolved anew on every
 * walk, so a clone that no longer resolves is passed over. The destructor deletes the clones still
 * listed.
 */
#include "engine/objects/zgatelight.h"

#include "engine/scene/classregistry.h"
#include "engine/scene/geomproperty.h"

#include <vector>

KVN_GEOM_CLASS_DEFINE(ZGateLightOmni, 0x8000F5, "ZOMNILIGHT")
KVN_GEOM_CLASS_DEFINE(ZGateLightSpot, 0x8000F9, "ZSPOTLIGHT")
KVN_GEOM_CLASS_DEFINE(ZGateLightSpotSquare, 0x8000F2, "ZSPOTLIGHTSQUARE")

namespace {

// The array exists for its initialisers: registration happens as a side effect while statics are
// set up, before any scene code asks for these classes.
const bool s_abGateRegistered[] = {ZRegisterGeomClass<ZGateLightOmni>(), ZRegisterGeomClass<ZGateLightSpot>(),
                                   ZRegisterGeomClass<ZGateLightSpotSquare>()};

// A ref-table member (of any table class) through the ref-table rule.
template <class C, class T, T C::*Member>
struct SGateTableOps {
    static void Load(const RTP::ZPropertyBase& node, ISerializerStream& stream, ZSerializableBase& object)
    {
        // C must be the class that declares the member, not one derived from it. The member binds
        // as a plain REFTAB, so m_Clones, a LINKSORTREFTAB, goes through the same exchange as
        // m_Gates.
        RTP::Exchanger<REFTAB>::Load(stream, node.m_pName, RTP::PropertyOwner<C>(object).*Member);
    }
    static void Save(const RTP::ZPropertyBase& node, ISerializerStream& stream, ZSerializableBase& object)
    {
        RTP::Exchanger<REFTAB>::Save(stream, node.m_pName, RTP::PropertyOwner<C>(object).*Member);
    }
    static constexpr RTP::ZPropertyOps s_Ops = {&Load, &Save};
};

// Each item links to the one before it and the info points at the last, so a walk meets AIMATGATES
// (1) first and ends at CLONES (0). A new value goes at the end, and the info's index must move
// with it.
const ZEnumItem kOmniType[] = {{nullptr, 0, "CLONES"}, {&kOmniType[0], 1, "AIMATGATES"}};
const ZEnumInfo s_OmniTypeInfo = {&kOmniType[1], "EType", 4};
const ZEnumItem kSpotType[] = {{nullptr, 0, "CLONES"}};
const ZEnumInfo s_SpotTypeInfo = {&kSpotType[0], "EType", 4};
const ZEnumItem kFilter[] = {{nullptr, 0, "EXCLUDE"}, {&kFilter[0], 1, "INCLUDE"}};
const ZEnumInfo s_FilterInfo = {&kFilter[1], "EFilterType", 4};

using RTP::kEnum;
using RTP::kSceneStream;
using OmniBase = ZGateLight<ZOMNILIGHT>;
using SpotBase = ZGateLight<ZSPOTLIGHT>;
using SquareBase = ZGateLight<ZSPOTLIGHTSQUARE>;

// Nodes are written last to first because each needs the address of its successor. Read from
// s_OmniP0 the order is type, gates, filter, clones, targets. The nodes carry no names, so nothing
// in them but their place in the chain tells two tables apart.
const RTP::ZPropertyBase s_OmniP4 = {nullptr, nullptr, kSceneStream,
                                     &SGateTableOps<ZGateLightOmni, REFTAB, &ZGateLightOmni::m_Targets>::s_Ops};
const RTP::ZPropertyBase s_OmniP3 = {&s_OmniP4, nullptr, kSceneStream,
                                     &SGateTableOps<OmniBase, LINKSORTREFTAB, &OmniBase::m_Clones>::s_Ops};
const RTP::ZPropertyBase s_OmniP2 = {&s_OmniP3, nullptr, kSceneStream, kEnum<&OmniBase::m_eFilter, s_FilterInfo>};
const RTP::ZPropertyBase s_OmniP1 = {&s_OmniP2, nullptr, kSceneStream,
                                     &SGateTableOps<OmniBase, REFTAB, &OmniBase::m_Gates>::s_Ops};
const RTP::ZPropertyBase s_OmniP0 = {&s_OmniP1, nullptr, kSceneStream, kEnum<&OmniBase::m_eType, s_OmniTypeInfo>};

const RTP::ZPropertyBase s_SpotP3 = {nullptr, nullptr, kSceneStream,
                                     &SGateTableOps<SpotBase, LINKSORTREFTAB, &SpotBase::m_Clones>::s_Ops};
const RTP::ZPropertyBase s_SpotP2 = {&s_SpotP3, nullptr, kSceneStream, kEnum<&SpotBase::m_eFilter, s_FilterInfo>};
const RTP::ZPropertyBase s_SpotP1 = {&s_SpotP2, nullptr, kSceneStream,
                                     &SGateTableOps<SpotBase, REFTAB, &SpotBase::m_Gates>::s_Ops};
const RTP::ZPropertyBase s_SpotP0 = {&s_SpotP1, nullptr, kSceneStream, kEnum<&SpotBase::m_eType, s_SpotTypeInfo>};

const RTP::ZPropertyBase s_SquareP3 = {nullptr, nullptr, kSceneStream,
                                       &SGateTableOps<SquareBase, LINKSORTREFTAB, &SquareBase::m_Clones>::s_Ops};
const RTP::ZPropertyBase s_SquareP2 = {&s_SquareP3, nullptr, kSceneStream, kEnum<&SquareBase::m_eFilter, s_FilterInfo>};
const RTP::ZPropertyBase s_SquareP1 = {&s_SquareP2, nullptr, kSceneStream,
                                       &SGateTableOps<SquareBase, REFTAB, &SquareBase::m_Gates>::s_Ops};
const RTP::ZPropertyBase s_SquareP0 = {&s_SquareP1, nullptr, kSceneStream, kEnum<&SquareBase::m_eType, s_SpotTypeInfo>};

// The target is emptied first, so the two tables must be different objects: copying a table onto
// itself would leave it empty.
void CopyTable(REFTAB& to, const REFTAB& from)
{
    to.Clear();
    for (int i = 0; i < from.Count(); ++i)
        to.Add(from.GetRefNr(i));
}

}  // namespace

const RTP::ZPropertyInfo ZGateLightOmni::Info = {&s_OmniP0, &ZLIGHT::Info, "ZGateLightOmni"};
const RTP::ZPropertyInfo ZGateLightSpot::Info = {&s_SpotP0, &ZLIGHT::Info, "ZGateLightSpot"};
const RTP::ZPropertyInfo ZGateLightSpotSquare::Info = {&s_SquareP0, &ZLIGHT::Info, "ZGateLightSpotSquare"};

template <class Kind>
ZGateLight<Kind>::~ZGateLight()
{
    // The refs first: deleting a clone must not run over the table.
    std::vector<REF> refs;
    RefRun run;
    m_Clones.RunInitNxtRef(run);
    while (REF* entry = m_Clones.RunNxtRefPtr(run))
        refs.push_back(*entry);
    m_Clones.Clear();
    // Each ref is resolved just before its deletion, so a clone that went away together with an
    // earlier one gives null and is skipped.
    for (REF ref : refs) {
        ZGEOM* clone = ZGEOM::RefToPtr(ref);
        if (clone && clone != this)
            ZGEOM::Delete(clone);
    }
}

template <class Kind>
void ZGateLight<Kind>::ClassInit2()
{
    // The base class initialises first; the clones are told afterwards. A clone object that shares
    // this light's scene record is left without a gate light ref, since it would otherwise name
    // its own record's light.
    Kind::ClassInit2();
    const unsigned long own = this->GetRef();
    ForEachClone([&](ZLIGHT& clone) {
        if (clone.m_pBaseGeom != this->m_pBaseGeom)
            clone.m_rGateLight = own;
    });
}

template <class Kind>
void ZGateLight<Kind>::Activate(bool on)
{
    // Clones switch before the gate light itself, and SetMultiplier keeps the same order.
    ForEachClone([&](ZLIGHT& clone) { clone.Activate(on); });
    Kind::Activate(on);
}

template <class Kind>
void ZGateLight<Kind>::Enable()
{
    ForEachClone([](ZLIGHT& clone) { clone.Enable(); });
    // The light's own part goes straight to ZLIGHT, as in Disable, while Activate goes through
    // Kind. An Enable or Disable override added to a Kind would therefore not run for gate lights.
    ZLIGHT::Enable();
}

template <class Kind>
void ZGateLight<Kind>::Disable()
{
    ForEachClone([](ZLIGHT& clone) { clone.Disable(); });
    ZLIGHT::Disable();
}

template <class Kind>
void ZGateLight<Kind>::SetMultiplier(float multiplier)
{
    ForEachClone([&](ZLIGHT& clone) { clone.SetMultiplier(multiplier); });
    Kind::SetMultiplier(multiplier);
}

template <class Kind>
void ZGateLight<Kind>::CopyData(const ZGEOM* source)
{
    // Members are reset before the source is looked at, so a null source or one of another class
    // leaves the defaults and empty tables. The equal object ids are what makes the cast to the
    // same ZGateLight<Kind> valid.
    m_eType = CLONES;
    m_eFilter = EXCLUDE;
    m_Gates.Clear();
    m_Clones.Clear();
    if (source && source->GetObjectId() == this->GetObjectId()) {
        const auto& from = *static_cast<const ZGateLight<Kind>*>(source);
        m_eType = from.m_eType;
        m_eFilter = from.m_eFilter;
        CopyTable(m_Gates, from.m_Gates);
        CopyTable(m_Clones, from.m_Clones);
    }
    Kind::CopyData(source);
}

// The member bodies live in this source, so each Kind in use must be instantiated here; a new kind
// without its line fails to link.
template class ZGateLight<ZOMNILIGHT>;
template class ZGateLight<ZSPOTLIGHT>;
template class ZGateLight<ZSPOTLIGHTSQUARE>;

void ZGateLightOmni::Display(bool on)
{
    ForEachClone([&](ZLIGHT& clone) { clone.Display(on); });
    ZGEOM::Display(on);
}

void ZGateLightOmni::CopyData(const ZGEOM* source)
{
    // The targets belong to the omni class alone and are handled here; the base call then resets
    // and copies the type, filter, gates and clones.
    m_Targets.Clear();
    if (source && source->IsA<ZGateLightOmni>())
        CopyTable(m_Targets, static_cast<const ZGateLightOmni*>(source)->m_Targets);
    ZGateLight<ZOMNILIGHT>::CopyData(source);
}

// The three classes share no base that holds m_Clones, as each derives from its own
// ZGateLight<Kind>, so every class needs its own test. The caller gets the light's live table, not
// a copy.
LINKSORTREFTAB* GateLightClones(ZGEOM* object)
{
    if (!object)
        return nullptr;
    if (object->IsA<ZGateLightOmni>())
        return &static_cast<ZGateLightOmni*>(object)->m_Clones;
    if (object->IsA<ZGateLightSpot>())
        return &static_cast<ZGateLightSpot*>(object)->m_Clones;
    if (object->IsA<ZGateLightSpotSquare>())
        return &static_cast<ZGateLightSpotSquare*>(object)->m_Clones;
    return nullptr;
}
