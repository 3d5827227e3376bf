// ZItemTemplate: construction, properties, class init, copying and making items.
#include "engine/objects/itemtemplate.h"

#include "engine/events/checkvisible.h"
#include "engine/foundation/reftab.h"
#include "engine/objects/zitem.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/gamedata.h"
#include "engine/scene/geomproperty.h"

namespace {

using RTP::kMember;
using RTP::kSaveStream;
using RTP::kSceneStream;
using T = ZItemTemplate;

// Each entry links to the one declared before it, so Info needs just the last one, s_Hands, to
// reach them all. An entry outside this chain could not be found from Info.
const RTP::ZPropertyBase s_Impact = {nullptr, nullptr, kSceneStream, kMember<&T::m_bSendImpactEvent>};
const RTP::ZPropertyBase s_Material = {&s_Impact, nullptr, kSceneStream, kMember<&T::m_rMaterial>};
// Goes to saved games only. In a scene load the state events fill the table through StateNotify.
const RTP::ZPropertyBase s_States = {&s_Material, nullptr, kSaveStream, kMember<&T::m_pStates>};
const RTP::ZPropertyBase s_Visible = {&s_States, nullptr, kSceneStream, kMember<&T::m_bDefaultVisibleToNPCs>};
const RTP::ZPropertyBase s_Size = {&s_Visible, nullptr, kSceneStream, RTP::kEnum<&T::m_eItemSize, g_ItemSizeInfo>};
const RTP::ZPropertyBase s_Hands = {&s_Size, nullptr, kSceneStream, RTP::kEnum<&T::m_eItemHands, g_ItemHandsInfo>};

unsigned short Msg(const char* name)
{
    return g_pEngineData ? g_pEngineData->RegisterZMsg(name, 0, nullptr, 0) : 0;
}

}  // namespace

const RTP::ZPropertyInfo ZItemTemplate::Info = {&s_Hands, &ZGROUP::Info, "ZItemTemplate"};

ZItemTemplate::ZItemTemplate(const char* name, ZBaseGeom* record)
    : ZGROUP(name, record),
      m_pStates(new REFTAB(16, 1)),
      m_msgItemSetState(Msg("MSG_ITEMSETSTATE")),
      m_msgItemGetAnimName(Msg("MSG_ITEMGETANIMNAME"))
{
}

ZItemTemplate::~ZItemTemplate()
{
    delete m_pStates;
    m_pStates = nullptr;
}

void ZItemTemplate::ClassInit()
{
    if (!(m_pBaseGeom->GetControl() & ZBaseGeom::kControlInactive))
        Delete();
}

// The state table stays out of the copy because each template deletes its own in the destructor; a
// shared pointer would be freed twice.
void ZItemTemplate::CopyData(const ZGEOM* source)
{
    ZGROUP::CopyData(source);
    if (!source || !source->IsA<ZItemTemplate>())
        return;
    const auto* other = static_cast<const ZItemTemplate*>(source);
    m_eItemHands = other->m_eItemHands;
    m_eItemSize = other->m_eItemSize;
    for (int i = 0; i < 3; ++i)
        m_aReserved[i] = other->m_aReserved[i];
    m_rMaterial = other->m_rMaterial;
    m_bSendImpactEvent = other->m_bSendImpactEvent;
}

unsigned ZItemTemplate::GetItemClassId() const
{
    return ZItem::kClass;
}

// The class comes from the virtual GetItemClassId, so a derived template gets its own kind of item
// without replacing this method.
ZItem* ZItemTemplate::NewInitialisedItem(ZGROUP* group, unsigned id)
{
    ZGEOMCLASSINFO* info = ZGEOM::GetFactory().FindById(GetItemClassId());
    if (!group || !info)
        return nullptr;
    ZGEOM* made = group->CreateResourceGeom(GetName() ? GetName() : "<NONAME>", id, info->m_lKey, false);
    if (!made || !made->IsA<ZItem>())
        return nullptr;
    auto* item = static_cast<ZItem*>(made);
    // The ref is taken before DoInit because an item can remove itself while initialising.
    // Afterwards the pointer is compared with what the ref resolves to and is not followed.
    const unsigned long ref = item->GetRef();
    // Has to come before DoInit, so that the item can reach its template while it initialises.
    item->SetItemTemplate(GetRef());
    item->DoInit();
    return ZGEOM::RefToPtr(ref) == item ? item : nullptr;
}

ZItem* ZItemTemplate::CreateItem(ZGROUP* group, unsigned id, bool setVisibility, bool visible)
{
    ZItem* item = NewInitialisedItem(group, id);
    if (!item)
        return nullptr;
    // `visible` counts only together with setVisibility. Otherwise the template's default can
    // switch visibility on, and when it is false the new item is left as it was made.
    if (setVisibility)
        item->SetVisibleToNPCs(visible);
    else if (m_bDefaultVisibleToNPCs)
        item->SetVisibleToNPCs(true);
    if (g_pGameData)
        g_pGameData->AddItemOnGround(item);
    return item;
}

ZItem* ZItemTemplate::CreateItemAndActuallyUseDestinationParameter(ZGROUP* group, unsigned id, bool setVisibility,
                                                                    bool visible)
{
    // The qualified call skips overrides of CreateItem, such as the weapon template's, which does
    // not use the group passed in.
    return ZItemTemplate::CreateItem(group, id, setVisibility, visible);
}

ZGEOM* ZItemTemplate::GetMainPos()
{
    ZGEOM* found = FindGeom("PosBox_Hand");
    return found ? found : this;
}

ZGEOM* ZItemTemplate::GetCenterPos()
{
    ZGEOM* found = FindGeom("PosBox_Center");
    return found ? found : this;
}

ZGEOM* ZItemTemplate::GetCameraPos()
{
    // Unlike the two lookups above, this one does not fall back to the template, so a caller has
    // to handle null.
    return FindGeom("PosBox_Camera");
}
