// The messages a door answers.
#include "game/objects/door.h"
#include "game/objects/doortrace.h"

#include "engine/events/zprojectile.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/geom.h"
#include "engine/scene/messageresolver.h"
#include "engine/sound/dllsound.h"
#include "game/player/tesker3.h"

#include <cstring>

namespace {

// Fixed ids of the script message table.
constexpr unsigned short kMsgDoorClose = 2090;
constexpr unsigned short kMsgDoorForceClose = 2091;
constexpr unsigned short kMsgDoorOpen = 2095;

ZMessageResolver s_msgDoorOpen("dooropen");
ZMessageResolver s_msgDoorClose("doorclose");
ZMessageResolver s_msgDoorForceClose("doorforceclose");
ZMessageResolver s_msgDoorPreventOpen("DoorPreventOpen");
ZMessageResolver s_msgOperateDoor("OperateDoor");
ZMessageResolver s_msgRequestDoorInfo("RequestDoorInfo");
ZMessageResolver s_msgDoorStatus("DoorStatus");
ZMessageResolver s_msgProjectileHit("ProjectileHit");
ZMessageResolver s_msgDoorProtect("DoorProtect");
ZMessageResolver s_msgDoorUnProtect("DoorUnProtect");
ZMessageResolver s_msgLockDoor("MSG_LOCKDOOR");
ZMessageResolver s_msgUnlockDoor("MSG_UNLOCKDOOR");
ZMessageResolver s_msgPickLockRequest("MSG_PICKLOCKREQUEST");
ZMessageResolver s_msgPickLockStart("MSG_PICKLOCKSTART");
ZMessageResolver s_msgPickLockReset("MSG_PICKLOCKPROGESSRESET");
ZMessageResolver s_msgPeekHoleRequest("MSG_PEEKHOLEREQUEST");
ZMessageResolver s_msgRequestKeyholePos("MSG_REQUESTKEYHOLEPOS");
ZMessageResolver s_msgSoundNotifyStopped("MSG_SOUNDNOTIFYSTOPPED");
ZMessageResolver s_msgSetLockAbility("MSG_SETLOCKABILITY");
ZMessageResolver s_msgRegisterKeycardReader("MSG_REGISTERKEYCARDREADER");
ZMessageResolver s_msgSetIgnoreBlocking("SetIgnoreBlockingProperty");
ZMessageResolver s_msgSetAutoClose("SetAutoClose");
ZMessageResolver s_msgSetLinkedDoor("SetLinkedDoor");
ZMessageResolver s_msgIsLinkedDoorBlocked("IsLinkedDoorBlocked");
ZMessageResolver s_msgGetLinkedDoorPercentage("GetLinkedDoorPercentage");
ZMessageResolver s_msgCanTKUnlockDoor("CanTKUnlockDoor");
ZMessageResolver s_msgRegisterNearbyUser("RegisterNearbyUser");
ZMessageResolver s_msgUnregisterNearbyUser("UnregisterNearbyUser");
ZMessageResolver s_msgGetUserInFrontOfMe("GetUserInFrontOfMe");
ZMessageResolver s_msgCanPenetrate("CanPenetrate");
ZMessageResolver s_msgForceFastCloseDoor("ForceFastCloseDoor");
// Registered here for the other users of these names.
ZMessageResolver s_msgPickLockDoorUnlocked("MSG_PICKLOCKDOORUNLOCKED");
ZMessageResolver s_msgOpenBoxes("msg_OpenBoxes");

// An id of 0 matches nothing, whatever a resolver holds.
bool Is(unsigned short id, const ZMessageResolver& message)
{
    return id != 0 && id == message.Id();
}

// The requester named by a pointer to its ref, or null.
ZGEOM* Requester(const void* data)
{
    if (!data)
        return nullptr;
    // Copied bytewise, so the sender's pointer needn't be aligned for a 64-bit read; a ref of 0
    // isn't looked up.
    uint64_t ref = 0;
    std::memcpy(&ref, data, sizeof ref);
    return ref ? ZGEOM::RefToPtr(ref) : nullptr;
}

// For messages whose data is the value itself, packed into the pointer. Such data must not be
// dereferenced.
uint64_t Value(const void* data)
{
    return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(data));
}

}  // namespace

// Closes without asking for a requester, a key or a blocking object. A door already closed or
// closing is left alone, so a repeated message doesn't set its closing sound state again. In any
// other state it goes to DS_CLOSING, and a pending pause is dropped so that it can't hold the
// frame update back.
void CDoorBase::ForceClosing()
{
    if (m_eDoorState == DS_CLOSED || m_eDoorState == DS_CLOSING)
        return;
    m_eDoorState = DS_CLOSING;
    DoorTrace(m_pGeom, m_eDoorState);
    m_eSoundState = SSCLOSE;
    m_fPauseEnd = 0.0f;
    ActivateFrameUpdate(false);
}

void CDoorBase::FillDoorInfo(SDoorInfo& info)
{
    info.m_eDoorState = m_eDoorState;
    info.m_bLocked = Flag(kLocked) ? 1 : 0;
    info.m_bKeyHole = Flag(kKeyHole) ? 1 : 0;
    // Absent key items are reported as null, so the receiver has one case to test and not an empty
    // text too.
    const char* keys = m_sKeyItems.GetText();
    info.m_pKeyItems = keys && keys[0] ? keys : nullptr;
    info.m_rKeycardReader1 = m_rKeycardReader1;
    info.m_rKeycardReader2 = m_rKeycardReader2;
    for (int i = 0; i < 3; ++i) {
        // Before the axis is found m_nRefAxis is 255, and RefAxis then gives row 0 of
        // m_vRefNormal, so the copy stays inside the table.
        info.m_vRefNormal[i] = RefAxis()[i];
        info.m_vRootNormal[i] = m_vRootNormal[i];
    }
    info.m_bLockPickable = m_eLockPickable != IMPOSSIBLE ? 1 : 0;
}

// Runs at most one branch per message and returns 0 whichever it was, so answers travel back
// through data. What data means depends on the message: a pointer to a ref, a struct to read or
// fill, or a value packed in the pointer itself. Sender and branch must agree, since nothing here
// can check it.
int CDoorBase::Command(unsigned short id, void* data)
{
    if (id == 0)
        return 0;
    if (id == kMsgDoorOpen || Is(id, s_msgDoorOpen)) {
        ZGEOM* requester = Requester(data);
        const bool player = requester && requester->IsA<ZTesker3>();
        // Only the player is held to the lock here. If CanLockUnlock refuses, the request ends
        // with the door as it was; otherwise the lock is cleared and stays so until something sets
        // it again. A requester that isn't a ZTesker3, or none at all, goes straight to
        // RequestOpen with kLocked untouched.
        if (Flag(kLocked) && player) {
            if (!CanLockUnlock(requester))
                return 0;
            RequestOpen(requester);
            SetFlag(kLocked, false);
        } else {
            RequestOpen(requester);
        }
    } else if (id == kMsgDoorClose || Is(id, s_msgDoorClose)) {
        RequestClose(Requester(data));
    } else if (id == kMsgDoorForceClose || Is(id, s_msgDoorForceClose) || Is(id, s_msgDoorPreventOpen)) {
        ForceClosing();
    } else if (Is(id, s_msgOperateDoor)) {
    } else if (Is(id, s_msgRequestDoorInfo)) {
        if (data)
            FillDoorInfo(*static_cast<SDoorInfo*>(data));
    } else if (Is(id, s_msgDoorStatus)) {
        if (data) {
            // Written as four bytes whatever the width of EDoorState, so the sender must supply
            // room for an int32_t.
            const int32_t state = m_eDoorState;
            std::memcpy(data, &state, sizeof state);
        }
    } else if (Is(id, s_msgProjectileHit)) {
        if (data)
            ShotAtLock(*static_cast<const SProjectileHit*>(data));
    } else if (Is(id, s_msgDoorProtect)) {
        if (data)
            AddProtector(*static_cast<const uint64_t*>(data));
    } else if (Is(id, s_msgDoorUnProtect)) {
        // Takes the ref itself, where DoorProtect takes a pointer to one.
        RemoveProtector(Value(data));
    } else if (Is(id, s_msgLockDoor)) {
        // Only the flag changes: an open door stays open.
        SetFlag(kLocked, true);
    } else if (Is(id, s_msgUnlockDoor)) {
        SetFlag(kLocked, false);
    } else if (Is(id, s_msgCanTKUnlockDoor)) {
        if (data)
            *static_cast<uint8_t*>(data) = CanLockUnlock(Player()) ? 1 : 0;
    } else if (Is(id, s_msgPickLockStart)) {
        // Progress made earlier is kept; the reset message sets it to 0 and clears this flag.
        SetFlag(kBeingLockpicked, true);
    } else if (Is(id, s_msgPickLockReset)) {
        m_fPickLockProgress = 0.0f;
        SetFlag(kBeingLockpicked, false);
    } else if (Is(id, s_msgPickLockRequest)) {
        if (data)
            PickLockRequest(*static_cast<SPickLockRequest*>(data));
    } else if (Is(id, s_msgRequestKeyholePos)) {
        if (data)
            GetKeyholePos(static_cast<float*>(data));
    } else if (Is(id, s_msgPeekHoleRequest)) {
        if (data)
            PeekKeyHole(*static_cast<SPeekKeyHoleRequest*>(data));
    } else if (Is(id, s_msgSoundNotifyStopped)) {
        if (data) {
            SSndMsg message;
            std::memcpy(&message, data, sizeof message);
            SoundStopped(message.m_lSoundRef, message.m_lSoundIdx);
        }
    } else if (Is(id, s_msgSetLockAbility)) {
        const uint64_t value = Value(data);
        // The comparison is unsigned, so a negative number sent as a pointer becomes a huge one
        // and ends as IMPOSSIBLE, like anything above EASY.
        m_eLockPickable = value <= EASY ? ELockPickable(value) : IMPOSSIBLE;
    } else if (Is(id, s_msgRegisterKeycardReader)) {
        const uint64_t reader = Value(data);
        // Readers fill the first free slot. With both taken a third is ignored, and one reader
        // registering twice takes both slots.
        if (!m_rKeycardReader1)
            m_rKeycardReader1 = reader;
        else if (!m_rKeycardReader2)
            m_rKeycardReader2 = reader;
    } else if (Is(id, s_msgSetIgnoreBlocking)) {
        if (data)
            SetFlag(kIgnoreBlockingObject, *static_cast<const bool*>(data));
    } else if (Is(id, s_msgSetAutoClose)) {
        if (data)
            SetFlag(kAutoClose, *static_cast<const bool*>(data));
    } else if (Is(id, s_msgSetLinkedDoor)) {
        m_rLinkedDoor = Value(data);
    } else if (Is(id, s_msgIsLinkedDoorBlocked)) {
        // Answered from the door's own sweep: a linked door never asks further.
        if (data) {
            auto* query = static_cast<SLinkedDoorQuery*>(data);
            // The query carries the direction in and the blocker's ref out. A ref of 0 means that
            // no blocker was found, or that this door ignores blocking objects.
            ZBaseGeom* blocker = Flag(kIgnoreBlockingObject) ? nullptr : OwnBlockingObject(query->m_iDirection);
            query->m_rBlocker = blocker && blocker->m_pGeom ? blocker->m_pGeom->GetRef() : 0;
        }
    } else if (Is(id, s_msgGetLinkedDoorPercentage)) {
        if (data)
            std::memcpy(data, &m_fPercentOpen, sizeof m_fPercentOpen);
    } else if (Is(id, s_msgRegisterNearbyUser)) {
        if (data) {
            // The flags word packs two things: the kDirection bits go on as the direction, and
            // kKeepDoorOpen as a bool.
            const auto* info = static_cast<const SDoorUserInfo*>(data);
            RegisterNearbyUser(info->m_pUser, info->m_lFlags & SDoorUserInfo::kDirection,
                               (info->m_lFlags & SDoorUserInfo::kKeepDoorOpen) != 0);
        }
    } else if (Is(id, s_msgUnregisterNearbyUser)) {
        // Here data is the user's geom pointer, not a ref.
        UnregisterNearbyUser(static_cast<ZGEOM*>(data));
    } else if (Is(id, s_msgGetUserInFrontOfMe)) {
        if (data) {
            // The same struct holds question and answer: the user is read from it and passed
            // separately, before the struct is filled.
            auto* info = static_cast<SDoorUserInfo*>(data);
            GetUserInFrontOfMe(info->m_pUser, *info);
        }
    } else if (Is(id, s_msgCanPenetrate)) {
        if (data)
            CanPenetrate(*static_cast<SCanPenetrate*>(data));
    } else if (Is(id, s_msgForceFastCloseDoor)) {
        ForceCloseDoorFast();
    }
    return 0;
}
