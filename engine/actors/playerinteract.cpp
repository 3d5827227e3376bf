// What the player body does with other objects: dragging dead bodies, the commands it takes,
// forced hand items, the aim-in-position callback and the names of hit animations.
#include "engine/actors/player.h"

#include "engine/actors/actor.h"
#include "engine/actors/handactions.h"
#include "engine/objects/zitem.h"
#include "engine/objects/itemweapon.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/messageresolver.h"

#include <SDL3/SDL_log.h>

namespace {

ZMessageResolver s_msgDropItem("MSG_DROPITEM");
ZMessageResolver s_msgUseItem("MSG_USEITEM");
ZMessageResolver s_msgPickupItem("MSG_PICKUPITEM");
ZMessageResolver s_msgReloadWeapon("MSG_RELOADWEAPON");

unsigned short Message(const char* name)
{
    return g_pEngineData ? g_pEngineData->RegisterZMsg(name, 0, nullptr, 0) : 0;
}

bool IsHandItemMessage(unsigned short id)
{
    // Zero is turned away first, since it would match any resolver whose Id() is 0.
    if (id == 0)
        return false;
    return id == s_msgDropItem.Id() || id == s_msgUseItem.Id() || id == s_msgPickupItem.Id() ||
           id == s_msgReloadWeapon.Id();
}

// Hand actions: put away (left 5, right 6) and drop (left 9, right 10).
enum : int { kPutAwayLeft = kHandPutLeft, kPutAwayRight = kHandPutRight, kDropLeft = kHandDropLeft, kDropRight = kHandDropRight };

}  // namespace

// Keeps at most one body in tow: the current drag is ended before the new one is considered, so
// null or a non-actor simply ends it.
void ZPlayer::DragBody(ZGEOM* body)
{
    if (m_rDraggedBody) {
        // The body may be gone by now. The reference and the status bit are cleared even when
        // there is nobody left to tell.
        if (ZGEOM* dragged = RefToPtr(m_rDraggedBody))
            SendCommand(dragged, Message("MSG_DRAGEND"), nullptr);
        m_rDraggedBody = 0;
        m_lStatus &= ~uint32_t(kStatusDragging);
    }
    if (!body || !body->IsA<ZActor>())
        return;
    m_lStatus |= kStatusDragging;
    unsigned long self = GetRef();
    // The command receives the address of a local, which is valid only until this call returns.
    SendCommand(body, Message("MSG_DRAGSTART"), &self);
    m_rDraggedBody = body->GetRef();
}

// Handles the body's own commands and then passes them on to the base class, except the move
// notification, which ends here with 0.
int ZPlayer::ClassCommand(unsigned short id, void* data)
{
    if (!m_bInitialised || id == 0)
        return ZLNKWHANDS::ClassCommand(id, data);
    if (id == m_msgMoveModify) {
        if (data)
            OnMoveNotify(*static_cast<ZMoveNotify*>(data));
        return 0;
    }
    // Hand item commands end a drag before the base class acts on them.
    if (IsHandItemMessage(id)) {
        DragBody(nullptr);
    } else if (id == m_msgDragDeadBody) {
        // The payload is a 32-bit reference, read at that width and then widened, because unsigned
        // long can be larger.
        const unsigned long ref = data ? static_cast<unsigned long>(*static_cast<const uint32_t*>(data)) : 0;
        DragBody(RefToPtr(ref));
    } else if (id == m_msgDestroyDrag) {
        ZGEOM* dragged = RefToPtr(m_rDraggedBody);
        // The group has to be found before DragBody clears the reference. The drag is then ended
        // while the body still exists, and the group is deleted last.
        ZGEOM* group = dragged ? dragged->ParentGroup() : nullptr;
        DragBody(nullptr);
        if (group)
            group->Delete();
    } else if (id == m_msgEnableControls) {
        EnableControls();
    } else if (id == m_msgDisableControls) {
        DisableControls();
    }
    return ZLNKWHANDS::ClassCommand(id, data);
}

void ZPlayer::ForceRHandItem(ZItem* item, bool force)
{
    const int type = GetRHandItemType();
    // Forcing, or an empty hand, attaches at once with no hand action. A null item attaches
    // reference 0.
    if (force || type == IH_NONE) {
        AttachRHandItem(item ? item->GetRef() : 0);
        if (item)
            item->SetState(IS_NORMAL, nullptr);
        return;
    }
    // A one-handed item is put away and any other type is dropped. The new item travels with the
    // queued action instead of being attached here.
    AddHandAction(type == IH_ONEHANDED ? kPutAwayRight : kDropRight, item);
}

// Mirrors ForceRHandItem with the left hand's actions; a change to one usually belongs in both.
void ZPlayer::ForceLHandItem(ZItem* item, bool force)
{
    const int type = GetLHandItemType();
    if (force || type == IH_NONE) {
        AttachLHandItem(item ? item->GetRef() : 0);
        if (item)
            item->SetState(IS_NORMAL, nullptr);
        return;
    }
    AddHandAction(type == IH_ONEHANDED ? kPutAwayLeft : kDropLeft, item);
}

void ZPlayer::CallBackAimInPosition()
{
    SetRHandItemState(IS_ACTIVATE);
    ZItemWeapon* right = GetRHandWeapon();
    ZItemWeapon* left = GetLHandWeapon();
    ZItemTemplateWeapon* rightKind = right ? right->GetWeaponTemplate() : nullptr;
    ZItemTemplateWeapon* leftKind = left ? left->GetWeaponTemplate() : nullptr;
    // The left hand joins in only when both hands hold weapons of type 0 or 1: types 1 and 0
    // activate both, types 1 and 2 only the right.
    if (rightKind && leftKind && rightKind->GetWeaponType() < 2 && leftKind->GetWeaponType() < 2)
        SetLHandItemState(IS_ACTIVATE);
    SendToSceneValue("rOSD", "MSG_UPDATEITEMINFO", nullptr);
}

// Picks a name from the bone group and the side that was hit: group 2 from behind gives
// "HitTorsoBack". Null means no collision or an unlisted group. The names are literals, so the
// caller must not free them.
const char* ZPlayer::GetAnimNameFromCollision(SIKBoneCollision* collision, bool, int)
{
    if (!collision)
        return nullptr;
    const bool front = collision->m_bFront != 0;
    switch (collision->m_nGroup) {
    case 1:
    case 2:
    case 3:
        return front ? "HitTorsoFront" : "HitTorsoBack";
    // Both leg groups, 6 and 9, have one name each, used whichever side was hit.
    case 6:
        return "HitLegLeftFront";
    case 7:
    case 8:
        return front ? "HitShoulderRightFront" : "HitShoulderRightBack";
    case 9:
        return "HitLegRightFront";
    case 0:
    case 4:
    case 5:
        return front ? "HitShoulderLeftFront" : "HitShoulderLeftBack";
    default:
        return nullptr;
    }
}

void ZPlayer::AddHandAction(int action, ZItem* item)
{
    // A refused action is only logged. The caller is not told, and the item stays unattached.
    if (!AddAction(uint32_t(action), item ? item->GetRef() : 0))
        SDL_Log("actors: %s: hand action %d for %s refused", m_pBaseGeom->DisplayName(), action,
                item && item->m_pBaseGeom ? item->m_pBaseGeom->DisplayName() : "<NONAME>");
}
