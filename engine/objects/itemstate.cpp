// ZItemState and ZItemStateProjectile: properties, registration with the template, the messages
// and the making of state geometry.
#include "engine/objects/itemstate.h"

#include "engine/foundation/ccom.h"
#include "engine/foundation/poolallocreftab.h"
#include "engine/foundation/strutil.h"
#include "engine/foundation/sysinterface.h"
#include "engine/objects/itemtemplate.h"
#include "engine/objects/itemweapon.h"
#include "engine/objects/zcamera.h"
#include "engine/objects/zitem.h"
#include "engine/render/render.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/eventbuffer.h"
#include "engine/scene/geomproperty.h"
#include "engine/scene/zroom.h"

#include <vector>

namespace {

using RTP::kMember;
using RTP::kSceneStream;
using S = ZItemState;

const RTP::ZPropertyBase s_OnlyInView = {nullptr, nullptr, kSceneStream, kMember<&S::m_bOnlyInView>};
const RTP::ZPropertyBase s_UseGeom = {&s_OnlyInView, nullptr, kSceneStream, kMember<&S::m_rUseGeom>};
const RTP::ZPropertyBase s_AnimName = {&s_UseGeom, nullptr, kSceneStream, kMember<&S::m_strAnimName>};
const RTP::ZPropertyBase s_Remove = {&s_AnimName, nullptr, kSceneStream, kMember<&S::m_bRemove>};
const RTP::ZPropertyBase s_Reuse = {&s_Remove, nullptr, kSceneStream, kMember<&S::m_bReuse>};
const RTP::ZPropertyBase s_Duration = {&s_Reuse, nullptr, kSceneStream, kMember<&S::m_fDuration>};
const RTP::ZPropertyBase s_Delay = {&s_Duration, nullptr, kSceneStream, kMember<&S::m_fActivateDelay>};
// The destination goes through the enum's info, unlike the plain members around it.
const RTP::ZPropertyBase s_Dest = {&s_Delay, nullptr, kSceneStream, RTP::kEnum<&S::m_eDest, g_ItemDestInfo>};
const RTP::ZPropertyBase s_Main = {&s_Dest, nullptr, kSceneStream, kMember<&S::m_bMain>};
const RTP::ZPropertyBase s_States = {&s_Main, nullptr, kSceneStream, kMember<&S::m_States>};

// Without engine data the id is 0, which Command ignores.
unsigned short Msg(const char* name)
{
    return g_pEngineData ? g_pEngineData->RegisterZMsg(name, 0, nullptr, 0) : 0;
}

// The refs of every object of a subtree, the top first.
void CollectSubtree(ZGEOM* top, std::vector<unsigned long>& out)
{
    if (!top)
        return;
    out.push_back(top->GetRef());
    // Only groups have children to visit; child records that have no geom yet are passed over.
    if (!top->IsA<ZGROUP>())
        return;
    for (ZBaseGeom* child = static_cast<ZGROUP*>(top)->m_pFirstChild; child; child = child->Next()) {
        if (child->m_pGeom)
            CollectSubtree(child->m_pGeom, out);
    }
}

// The item-state events of an object, deleted (copies never make geometry themselves).
void DeleteStateEvents(ZGEOM* copy)
{
    // The lookup starts afresh after each deletion, so no pointer to a deleted event is used.
    while (ZItemState* event = ZItemTemplate::StateEventOf(copy))
        ZEventBase::Delete(event);
}

}  // namespace

const RTP::ZPropertyInfo ZItemState::Info = {&s_States, &ZEventBase::Info, "ZItemState"};

// The time field counts 1024 units to the second despite its name: 1536 gives 1.5.
float ItemStateNow()
{
    return g_pSysInterface ? static_cast<float>(g_pSysInterface->m_FrameTime.secs) / 1024.0f : 0.0f;
}

float ItemStateTimeAfter(float delay)
{
    const int32_t now = g_pSysInterface ? g_pSysInterface->m_FrameTime.secs : 0;
    // The delay is cut to whole units before it is added. At 1024 units a delay of 0.5 adds 512,
    // and 1536 / 1024 gives 1.5 seconds.
    return static_cast<float>(now + static_cast<int32_t>(delay * 1024.0f)) / 1024.0f;
}

ZItemState::ZItemState()
    : m_msgItemStateCreate(Msg("MSG_ITEMSTATECREATE")),
      m_msgItemSetState(Msg("MSG_ITEMSETSTATE")),
      m_msgItemGetAnimName(Msg("MSG_ITEMGETANIMNAME"))
{
}

// Below a template the event reports its geom and state bits. Below an item it stays without
// reporting, and anywhere else it removes itself.
void ZItemState::Register()
{
    ZGEOM* parent = m_pGeom ? m_pGeom->ParentGroup() : nullptr;
    if (parent && parent->IsA<ZItemTemplate>())
        static_cast<ZItemTemplate*>(parent)->StateNotify(m_pGeom, static_cast<int>(m_States.m_lBits));
    else if (!parent || !parent->IsA<ZItem>())
        Remove();
}

void ZItemState::Init()
{
    Register();
}

bool ZItemState::PostLoad(ISerializerStream& stream)
{
    const bool ok = ZBaseConRout::PostLoad(stream);
    ZGEOM* parent = m_pGeom ? m_pGeom->ParentGroup() : nullptr;
    // Stricter than Register: after loading, an event below an item is removed too.
    if (parent && parent->IsA<ZItemTemplate>())
        static_cast<ZItemTemplate*>(parent)->StateNotify(m_pGeom, static_cast<int>(m_States.m_lBits));
    else
        Remove();
    return ok;
}

int ZItemState::Command(unsigned short id, void* data)
{
    if (!data || !id)
        return 0;
    // The type behind data depends on the message: here it is the item itself, in the other branch
    // a CCom with the values. A sender that mixes them up breaks the casts.
    if (id == m_msgItemSetState) {
        ZGEOM* parent = m_pGeom ? m_pGeom->ParentGroup() : nullptr;
        auto* item = static_cast<ZGEOM*>(data);
        if (parent && parent->IsA<ZItemTemplate>() && item->IsA<ZItem>())
            SetItemGeometry(static_cast<ZItemTemplate*>(parent), static_cast<ZItem*>(item));
    } else if (id == m_msgItemGetAnimName) {
        auto* values = static_cast<CCom*>(data);
        int itemRef = 0;
        values->GetVal("rItem", &itemRef);
        // The ref travels as an int; going through uint32_t keeps a high bit from being
        // sign-extended where unsigned long is wider.
        ZGEOM* item = ZGEOM::RefToPtr(static_cast<uint32_t>(itemRef));
        GetItemSettings(values);
        // The activation is queued even when no animation name was set.
        if (item && item->IsA<ZItem>())
            static_cast<ZItem*>(item)->AddActivate(this, ItemStateTimeAfter(m_fActivateDelay));
    }
    return 0;
}

void ZItemState::GetItemSettings(CCom* values)
{
    const char* name = m_strAnimName.GetText();
    // An empty name leaves the caller's value as it was.
    if (values && name && *name)
        values->SetVal("strAnimName", name);
}

ZGEOM* ZItemState::GetUseGeom(ZItem*)
{
    return m_rUseGeom ? ZGEOM::RefToPtr(m_rUseGeom) : nullptr;
}

// The projectile depends on the ammunition of the weapon at hand. Null, for another kind of item
// or no ammunition, makes SetItemGeometry fall back to the event's own geom.
ZGEOM* ZItemStateProjectile::GetUseGeom(ZItem* item)
{
    if (!item || !item->IsA<ZItemWeapon>())
        return nullptr;
    ZItemTemplateAmmo* ammo = static_cast<ZItemWeapon*>(item)->GetAmmoTemplate();
    return ammo ? ammo->GetProjectile() : nullptr;
}

void ZItemState::EnableCamera(ZCAMERA* camera)
{
    if (!camera)
        return;
    if (camera->GetName() && striwcmp(camera->GetName(), "*Overlay") == 0)
        return;
    int list = 0;
    // If the scene names an active camera list, the camera is sent to it and the render list is
    // left alone; otherwise it goes to the render list directly.
    if (g_pEngineData && g_pEngineData->GetSceneCom()->GetVal("rActiveCameraList", &list) && list) {
        unsigned long ref = camera->GetRef();
        m_pGeom->SendCommand(static_cast<unsigned long>(static_cast<uint32_t>(list)), Msg("Camera_Add"), &ref);
        return;
    }
    if (g_pSysInterface && g_pSysInterface->m_pRenderList)
        g_pSysInterface->m_pRenderList->AddCamera(camera, 100000, 0.0f);
}

// Finds the source geom, makes or reuses a copy at the destination, places it, notes it in the
// item's tables, and then initialises and announces it. The item can disappear along the way, so
// its ref is checked after the steps that run other code.
void ZItemState::SetItemGeometry(ZItemTemplate*, ZItem* item)
{
    if (!item || !m_pGeom)
        return;
    if (m_bOnlyInView && !(item->m_pBaseGeom->GetControl() & ZBaseGeom::kControlInView))
        return;
    ZGEOM* own = m_pGeom;
    ZGEOM* useGeom = GetUseGeom(item);
    ZGEOM* source = useGeom ? useGeom : own;
    const unsigned long itemRef = item->GetRef();

    ZGEOM* copy = nullptr;
    // A template as source is not duplicated: it makes a whole new item under the scene root.
    if (source->IsA<ZItemTemplate>()) {
        ZGROUP* root = g_pEngineData ? static_cast<ZGROUP*>(g_pEngineData->m_pRoot) : nullptr;
        copy = static_cast<ZItemTemplate*>(source)->CreateItem(root, 'ITEM', false, false);
    } else if (m_eDest == ID_ITEM) {
        ZGEOM* found = source->GetName() ? item->GetMarkedGeom(source->GetName()) : nullptr;
        // A group found under the same name is not reused. It is deleted if ItemMayDeleteCopy
        // allows, and a fresh duplicate is made below.
        if (found && source->IsA<ZGROUP>()) {
            if (ItemMayDeleteCopy(*item, found))
                found->Delete();
            found = nullptr;
        }
        if (found) {
            // The copied events can include this state event, which DeleteStateEvents takes off
            // again below.
            found->CopyEvents(source);
            copy = found;
        } else {
            copy = source->Duplicate(item, nullptr, true);
            if (copy)
                copy->MakeActive();
        }
    } else {
        ZGEOM* into = nullptr;
        if (m_eDest == ID_PARENT)
            into = item->ParentGroup();
        else if (m_eDest == ID_OWNER)
            into = item->GetOwner(false);
        else if (g_pEngineData)
            into = static_cast<ZGEOM*>(g_pEngineData->m_pRoot);
        // A destination that is missing or not a group yields no copy, and the method ends below.
        if (into && into->IsA<ZGROUP>())
            copy = source->Duplicate(static_cast<ZGROUP*>(into), nullptr, true);
        if (copy)
            copy->MakeActive();
    }
    if (!copy || ZGEOM::RefToPtr(itemRef) != item)
        return;
    DeleteStateEvents(copy);

    // When another geom stands in as the source, the position comes from the event's own geom,
    // which marks the spot; otherwise the copy's own is used.
    float mat[9];
    float pos[3];
    (useGeom ? own : copy)->GetMatPos(mat, pos);
    const unsigned long copyRef = copy->GetRef();
    if (m_bMain)
        item->SetMain(copyRef);
    if (m_eDest == ID_ITEM) {
        copy->SetMatPos(mat, pos);
    } else {
        // Outside the item the copy can't inherit its transform, so it takes the item's root
        // position and rotation instead.
        item->GetRootMatPos(mat, pos);
        copy->SetRootTM(mat, pos);
    }
    // The tables are filled before DoInit, which may run code that deletes the copy or the item.
    if (m_bRemove && item->m_pStateRemove)
        item->m_pStateRemove->Add(copyRef);
    if (m_bReuse && item->m_pStateReuse)
        item->m_pStateReuse->Add(copyRef);
    copy->DoInit();
    if (ZGEOM::RefToPtr(copyRef) != copy || ZGEOM::RefToPtr(itemRef) != item)
        return;
    // Collected first: the objects may act on the message.
    std::vector<unsigned long> subtree;
    CollectSubtree(copy, subtree);
    for (unsigned long ref : subtree) {
        ZGEOM* object = ZGEOM::RefToPtr(ref);
        if (!object)
            continue;
        if (object->IsA<ZCAMERA>())
            EnableCamera(static_cast<ZCAMERA*>(object));
        object->SendCommand(m_msgItemStateCreate, item, m_pGeom);
        if (ZGEOM::RefToPtr(itemRef) != item)
            return;
    }
    // A duration of 0 queues no deactivation; 2.0 queues one two seconds from the current frame
    // time.
    if (m_fDuration != 0.0f && ZGEOM::RefToPtr(itemRef) == item)
        item->AddDeactivate(copyRef, ItemStateTimeAfter(m_fDuration));
}
