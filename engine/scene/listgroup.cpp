/*
 * Implements a scene object that keeps a table of refs and passes commands and point tests on to
 * the objects behind them, plus the copying of an instance group's data pointer. The table is
 * created when first needed, and loops over the members are bounded by Script_GetCount, which
 * gives 0 while there is none. Commands and tests resolve the refs at each use and skip those
 * without an object. One list, chosen by name, is also published through a static pointer that
 * Setup sets and Cleanup withdraws.
 */
#include "engine/scene/listgroup.h"

#include <cstring>

#include "engine/foundation/reftab.h"
#include "engine/foundation/strutil.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/classregistry.h"
#include "engine/scene/gamedata.h"
#include "engine/scene/geomproperty.h"

KVN_GEOM_CLASS_DEFINE(ZLIST, 0x800001A, "ZGEOM")
KVN_GEOM_CLASS_DEFINE(ZTemplate, 0x1000E9, "ZGROUP")
KVN_GEOM_CLASS_DEFINE(ZInstance, 0x1000EA, "ZGROUP")
ZLIST* ZLIST::m_TrackLinkObjectsInstance = nullptr;

namespace {
const bool s_bRegistered =
    ZRegisterGeomClass<ZLIST>() && ZRegisterGeomClass<ZTemplate>() && ZRegisterGeomClass<ZInstance>();
constexpr int kBlockEntries = 32;

void GetGeomList(ZLIST& list, REFTAB32& out) { list.GetGeomList(out); }
void SetGeomList(ZLIST& list, const REFTAB32& in) { list.SetGeomList(&in); }
const RTP::ZPropertyBase s_GeomList = {nullptr, nullptr, RTP::kSceneStream | RTP::kSaveStream,
                                       RTP::kAccessor<GetGeomList, SetGeomList>};
}  // namespace

const RTP::ZPropertyInfo ZLIST::Info = {&s_GeomList, &ZGEOM::Info, "ZLIST"};

ZLIST::ZLIST(const char* name, ZBaseGeom* record) : ZGEOM(name, record) { Setup(); }

ZLIST::~ZLIST()
{
    delete m_pMembers;
    m_pMembers = nullptr;
    Cleanup();
}

bool ZLIST::NamedTrackLinkObjects() const
{
    // A missing record or name becomes a placeholder, since strcmp must not be given null.
    const char* name = m_pBaseGeom ? m_pBaseGeom->GetName() : nullptr;
    return std::strcmp(name ? name : "<NONAME>", "TrackLinkObjects") == 0;
}

void ZLIST::Setup()
{
    if (NamedTrackLinkObjects())
        m_TrackLinkObjectsInstance = this;
}

void ZLIST::Cleanup()
{
    // Only this list lets go of the global: another list of that name may be the live one, and
    // a list renamed since it became the global must not leave it pointing at a dead object.
    if (m_TrackLinkObjectsInstance == this)
        m_TrackLinkObjectsInstance = nullptr;
    // Nor may the game data keep publishing a list that is going away.
    if (g_pGameData && g_pGameData->m_pTrackLinkObjects == this)
        g_pGameData->m_pTrackLinkObjects = nullptr;
}

bool ZLIST::PostLoad(ISerializerStream&)
{
    // The name is tested again after loading, so a list that gained it since construction still
    // takes the global; the latest one to run Setup wins.
    Setup();
    return true;
}

void ZLIST::CalcCenSize()
{
    if (!m_pBaseGeom)
        return;
    // The list has no extent of its own: centre, size and radius are zero whatever its members
    // are.
    for (int k = 0; k < 3; ++k) {
        m_pBaseGeom->m_Cen[k] = 0.0f;
        m_pBaseGeom->m_Size[k] = 0.0f;
    }
    m_pBaseGeom->m_fRadius = 0.0f;
}

void ZLIST::AddGeom(REF ref)
{
    if (!m_pMembers)
        m_pMembers = new REFTAB(kBlockEntries, 0);
    m_pMembers->AddUnique(ref);
}

void ZLIST::RemoveGeom(REF ref)
{
    if (m_pMembers)
        m_pMembers->Remove(ref);
}

void ZLIST::GetGeomList(REFTAB& out) const
{
    // Appends to `out` without emptying it first; with no table the count is 0, so the null
    // pointer is not followed.
    for (int i = 0; i < Script_GetCount(); ++i)
        out.Add(m_pMembers->GetRefNr(i));
}

void ZLIST::SetGeomList(const REFTAB* list)
{
    // The old table goes before `list` is read, so `list` must not be this object's own table. A
    // null list leaves an empty table.
    delete m_pMembers;
    m_pMembers = new REFTAB(kBlockEntries, 0);
    if (!list)
        return;
    for (int i = 0; i < list->Count(); ++i) {
        const REF ref = list->GetRefNr(i);
        // Refs that resolve to no object are dropped, so the new table may be shorter than the
        // given list.
        if (RefToPtr(ref))
            m_pMembers->Add(ref);
    }
}

void ZLIST::SendCommandToList(unsigned short id, void* data)
{
    for (int i = 0; i < Script_GetCount(); ++i)
        if (ZGEOM* member = RefToPtr(m_pMembers->GetRefNr(i)))
            member->SendCommand(id, data, nullptr);
}

void ZLIST::SendCommandRecursive(unsigned short id, void* data, ZGEOM* sender)
{
    ZGEOM::SendCommandRecursive(id, data, sender);
    for (int i = 0; i < Script_GetCount(); ++i)
        if (ZGEOM* member = RefToPtr(m_pMembers->GetRefNr(i)))
            member->SendCommandRecursive(id, data, sender);
}

bool ZLIST::CheckPointInside(const float* point, float radius)
{
    for (int i = 0; i < Script_GetCount(); ++i) {
        ZGEOM* member = RefToPtr(m_pMembers->GetRefNr(i));
        if (member && member->CheckPointInside(point, radius))
            return true;
    }
    return false;
}

REF ZLIST::Script_GetRefNr(int index) const { return m_pMembers ? m_pMembers->GetRefNr(index) : 0; }

int ZLIST::Script_GetCount() const { return m_pMembers ? m_pMembers->Count() : 0; }

void ZInstance::CopyData(const ZGEOM* source)
{
    ZGROUP::CopyData(source);
    // The pointer itself is copied, so both instances then refer to the same data; a source of
    // another class leaves this pointer as it was.
    if (source && source->IsA<ZInstance>())
        m_pInstanceData = static_cast<const ZInstance*>(source)->m_pInstanceData;
}
