/*
 * Gives a body two hands that can hold items, and keeps what goes with them: shared animation
 * handles and damage multipliers, nearby items, dialogue gestures and position reports to the
 * visibility service. Letting an item slip or fall goes through ZIKHAND::AttachItem, which ties an
 * item to a hand bone or takes it off and sets it down in the world. ClassCommand passes item,
 * range, cut-sequence and speech messages to the matching methods before the base class sees them.
 * ClassInit settles the hand bones, and CalcAnimRemapNames has to fill the handles before a
 * dialogue gesture is played.
 */
#include "engine/actors/lnkwhands.h"

#include "engine/events/checkvisible.h"
#include "engine/foundation/reftab.h"
#include "engine/foundation/serializer.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/foundation/zmathvector.h"
#include "engine/objects/itemtemplate.h"
#include "engine/objects/itemweapon.h"
#include "engine/objects/zitem.h"
#include "engine/scene/classregistry.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/geomproperty.h"
#include "engine/scene/messageresolver.h"
#include "engine/sound/dllsound.h"
#include "engine/sound/sdowner.h"

#include <SDL3/SDL_log.h>

#include <cstring>

KVN_GEOM_CLASS_DEFINE(ZLNKWHANDS, ZLNKWHANDS::kClass, "ZCTRLIKLNKOBJ")

bool ZLNKWHANDS::bInitializedStaticAnimsZLNKWHANDS = false;
ZAnimVariationHandle ZLNKWHANDS::m_pPullGunRight, ZLNKWHANDS::m_pPutItemLeft, ZLNKWHANDS::m_pPutItemRight,
    ZLNKWHANDS::m_pPutGunLeft, ZLNKWHANDS::m_pPutGunRight, ZLNKWHANDS::m_pDropItemLeft, ZLNKWHANDS::m_pDropItemRight,
    ZLNKWHANDS::m_pAimRHandGuns, ZLNKWHANDS::m_pChamberGunLeft, ZLNKWHANDS::m_pChamberGunRight,
    ZLNKWHANDS::m_pChamberRifle, ZLNKWHANDS::m_pChamberShotgun, ZLNKWHANDS::m_pChamberPumpgun,
    ZLNKWHANDS::m_pChamberRPG, ZLNKWHANDS::m_pChamberGrenade;
ZAnimVariationHandle ZLNKWHANDS::m_pListen[2];
ZAnimVariationHandle ZLNKWHANDS::m_pTalk[2];
float ZLNKWHANDS::m_fDmgMultDefault, ZLNKWHANDS::m_fDmgMultTorso, ZLNKWHANDS::m_fDmgMultHead,
    ZLNKWHANDS::m_fDmgMultFace, ZLNKWHANDS::m_fDmgMultLeftHand, ZLNKWHANDS::m_fDmgMultLeftArm,
    ZLNKWHANDS::m_fDmgMultLeftLeg, ZLNKWHANDS::m_fDmgMultRightHand, ZLNKWHANDS::m_fDmgMultRightArm,
    ZLNKWHANDS::m_fDmgMultRightLeg;
unsigned short ZLNKWHANDS::s_msgCutSequenceEnd = 0;
ZMessageResolver ZLNKWHANDS::m_msgEnterItemRange("MSG_ENTERITEMRANGE");
ZMessageResolver ZLNKWHANDS::m_msgLeaveItemRange("MSG_LEAVEITEMRANGE");
ZMessageResolver ZLNKWHANDS::m_msgSoundStopped("MSG_SOUNDNOTIFYSTOPPED");
ZMessageResolver ZLNKWHANDS::m_msgNotifyMetaStreamReady("MSG_SOUNDMETASTREAMREADY");

namespace {

using RTP::kAccessor;
using RTP::kMember;
using RTP::kSaveStream;
using RTP::kSceneStream;

const bool s_bBodyWithHandsRegistered = ZRegisterGeomClass<ZLNKWHANDS>();

// The index is a template argument because kAccessor takes the functions themselves, with nowhere
// to carry an index; each listed entry of m_aAnimHandles gets its own pair.
template <int Index>
void GetHandle(ZLNKWHANDS& body, ZAnimVariationHandle& out)
{
    out = body.m_aAnimHandles[Index];
}

template <int Index>
void SetHandle(ZLNKWHANDS& body, const ZAnimVariationHandle& in)
{
    body.m_aAnimHandles[Index] = in;
}

template <int Index>
constexpr auto kHandle = kAccessor<GetHandle<Index>, SetHandle<Index>>;

// The list is linked back to front, since a node needs the address of the next: it runs p1, p2,
// p3, then h1 to h9. The handles go only to the save stream, while p1 to p3 are in the scene
// stream too. A new property must be linked into this chain or it is not reached.
const RTP::ZPropertyBase h9 = {nullptr, nullptr, kSaveStream, kHandle<ZLNKWHANDS::kReloadOneHanded>};
const RTP::ZPropertyBase h8 = {&h9, nullptr, kSaveStream, kHandle<ZLNKWHANDS::kReloadRpg>};
const RTP::ZPropertyBase h7 = {&h8, nullptr, kSaveStream, kHandle<ZLNKWHANDS::kReloadPumpgun>};
const RTP::ZPropertyBase h6 = {&h7, nullptr, kSaveStream, kHandle<ZLNKWHANDS::kReloadShotgun>};
const RTP::ZPropertyBase h5 = {&h6, nullptr, kSaveStream, kHandle<ZLNKWHANDS::kReloadSmg>};
const RTP::ZPropertyBase h4 = {&h5, nullptr, kSaveStream, kHandle<ZLNKWHANDS::kReloadRifle>};
const RTP::ZPropertyBase h3 = {&h4, nullptr, kSaveStream, kHandle<ZLNKWHANDS::kReloadPistol>};
const RTP::ZPropertyBase h2 = {&h3, nullptr, kSaveStream, kHandle<ZLNKWHANDS::kReloadRevolverRight>};
const RTP::ZPropertyBase h1 = {&h2, nullptr, kSaveStream, kHandle<ZLNKWHANDS::kReloadRevolverLeft>};
const RTP::ZPropertyBase p3 = {&h1, nullptr, kSceneStream | kSaveStream, kMember<&ZLNKWHANDS::m_fSpeechVolumeOffset>};
const RTP::ZPropertyBase p2 = {&p3, nullptr, kSceneStream | kSaveStream, kMember<&ZLNKWHANDS::m_pSecondSet>};
const RTP::ZPropertyBase p1 = {&p2, nullptr, kSceneStream | kSaveStream, kMember<&ZLNKWHANDS::m_pSpeechSet>};

// Part index order of the multipliers, and their values at every engine start.
float* const s_apDamageMults[ZLNKWHANDS::kDamageMultipliers] = {
    &ZLNKWHANDS::m_fDmgMultDefault,   &ZLNKWHANDS::m_fDmgMultTorso,    &ZLNKWHANDS::m_fDmgMultHead,
    &ZLNKWHANDS::m_fDmgMultFace,      &ZLNKWHANDS::m_fDmgMultLeftHand, &ZLNKWHANDS::m_fDmgMultLeftArm,
    &ZLNKWHANDS::m_fDmgMultLeftLeg,   &ZLNKWHANDS::m_fDmgMultRightHand, &ZLNKWHANDS::m_fDmgMultRightArm,
    &ZLNKWHANDS::m_fDmgMultRightLeg};
// Paired by index with s_apDamageMults: entry 3 sets m_fDmgMultFace to 15 and entry 7 sets
// m_fDmgMultRightHand to 1, so the two tables must be reordered together.
constexpr float kDamageMultInitial[ZLNKWHANDS::kDamageMultipliers] = {1.0f, 4.0f, 10.0f, 15.0f, 1.0f,
                                                                       2.0f, 2.0f, 1.0f,  2.0f,  2.0f};

// Runs during static initialisation, so the multipliers are not left at zero until the first
// explicit reset. The two tables it reads hold constants and are ready by then.
const bool s_bDamageMultsSet = [] {
    ZLNKWHANDS::StaticReset();
    return true;
}();

// Without an engine database the id is 0, which SendHandMessage and ClassCommand take to mean no
// message.
unsigned short RegisterMessage(const char* name)
{
    ZEngineDataBase* db = g_pEngineData;
    return db ? db->RegisterZMsg(name, 0, nullptr, 0) : 0;
}

// One line the first time each left-open operation is reached.
void LogOnce(bool& said, const char* operation)
{
    // The flag belongs to the calling function, so each operation is logged once per run, not once
    // per body.
    if (said)
        return;
    said = true;
    SDL_Log("body with hands: %s is not supplied by this body", operation);
}

// Gives null for 0, for a reference that does not resolve and for an object that is not a ZItem,
// so the hands can store references and test them at each use.
ZItem* LiveItem(unsigned long ref)
{
    ZGEOM* geom = ref ? ZGEOM::RefToPtr(ref) : nullptr;
    return geom && geom->IsA<ZItem>() ? static_cast<ZItem*>(geom) : nullptr;
}

void SendHandMessage(ZIKLNKOBJ* owner, unsigned short id, unsigned long data)
{
    if (!owner || !id)
        return;
    // The reference is widened to 64 bits, the width in which ClassCommand reads item references.
    // The word is a local, so the pointer is good only during the call.
    uint64_t word = data;
    owner->SendCommand(id, &word, nullptr);
}

}  // namespace

const RTP::ZPropertyInfo ZLNKWHANDS::Info = {&p1, &ZLNKOBJ::Info, "ZLNKWHANDS"};

// ---- one hand ----

ZIKHAND::ZIKHAND(uint32_t bone) : m_lBoneId(bone)
{
    m_vItemOffset[0] = 0.0f;
    // Only the left hand starts with an offset; ClassInit clears it when the skeleton has bone 32.
    m_vItemOffset[1] = bone == ZIKLNKOBJ::kLHandId ? -4.0f : 0.0f;
    m_vItemOffset[2] = 0.0f;
    m_nHandMessage =
        RegisterMessage(bone == ZIKLNKOBJ::kLHandId ? "MSG_INVERTORYSETACTIVELEFT" : "MSG_INVERTORYSETACTIVERIGHT");
}

ZItem* ZIKHAND::GetItem() const
{
    // A hand can still store a reference while disabled; it then reports no item.
    return m_bIKItemEnabled ? LiveItem(m_rItem) : nullptr;
}

int ZIKHAND::GetItemType() const
{
    ZItem* item = GetItem();
    ZItemTemplate* itemTemplate = item ? item->GetItemTemplate() : nullptr;
    return itemTemplate ? int(itemTemplate->GetItemHands()) : 0;
}

// Forgets the item without detaching it, placing it or sending the hand message; AttachItem with 0
// does those.
void ZIKHAND::Reset()
{
    Clear();
    m_rItem = 0;
}

void ZIKHAND::SetTarget(ZIKLNKOBJ* owner, const float* matrix, const float* position, float time,
                        ZIKCallBack callback)
{
    // The former target is called back and removed before the new callback is stored; in the other
    // order the new one would be hit.
    CallBackAndRemove(owner);
    SetMatPosGeom(matrix, position, 0);
    SetCallBack(owner, callback);
    SetTime(time, false);
    Enable(true);
}

// A live item is attached; any other reference, 0 included, takes the held item off. The result is
// the reference held before, the given one when it is already held, or 0 when there was nothing
// live to take off.
unsigned long ZIKHAND::AttachItem(ZIKLNKOBJ* owner, unsigned long ref)
{
    if (ref != 0 && ref == m_rItem)
        return ref;
    const unsigned long previous = m_rItem;
    if (ZItem* item = LiveItem(ref)) {
        m_bIKItemEnabled = true;
        ZGEOM* parent = owner ? owner->ParentGroup() : nullptr;
        item->SetItemOwner(owner ? owner->GetRef() : 0, parent && parent->IsA<ZGROUP>() ? static_cast<ZGROUP*>(parent)
                                                                                         : nullptr,
                           true, true);
        float matrix[9], position[3];
        mreset(matrix);
        position[0] = position[1] = position[2] = 0.0f;
        item->GetMainMatPos(matrix, position, m_lBoneId);
        if (owner)
            owner->AttachBaseGeomToBone(item->m_pBaseGeom, int(m_lBoneId), matrix, position);
        item->m_pBaseGeom->SetOwnerDraw(true);
        // m_rItem changes only after the message, so a receiver that asks this hand during the
        // call still finds the former item.
        SendHandMessage(owner, m_nHandMessage, ref);
        m_rItem = ref;
        return previous;
    }
    ZItem* held = LiveItem(m_rItem);
    if (!held)
        return 0;
    if (owner)
        owner->DetachBaseGeomFromBone(held->m_pBaseGeom, int(m_lBoneId));
    held->m_pBaseGeom->SetOwnerDraw(false);
    PlaceItem(owner, held);
    m_bIKItemEnabled = false;
    // Here the hand is already disabled, so GetItem gives null during the message although m_rItem
    // is cleared only afterwards.
    SendHandMessage(owner, m_nHandMessage, kDetached);
    m_rItem = 0;
    return previous;
}

void ZIKHAND::PlaceItem(ZIKLNKOBJ* owner, ZItem* item)
{
    if (!owner || !item)
        return;
    // The mask turns a missing bone's -1 into 255. If no placement can be had for the bone, the
    // identity below puts the item at the body's root.
    const int bone = owner->GetBoneNrFromId(int(m_lBoneId)) & 0xFF;
    float matrix[9], position[3];
    if (!owner->GetIKBoneMatPos(bone, matrix, position)) {
        mreset(matrix);
        position[0] = position[1] = position[2] = 0.0f;
    }
    // Bone to world, then into the item's group.
    owner->GetRootMatPos(matrix, position);
    if (ZGEOM* group = item->ParentGroup())
        group->GetLocalMatPos(matrix, position);
    float offset[3];
    // The offset is turned by the final rotation and added last. With an identity rotation and an
    // offset of (0, -4, 0), the item's second coordinate drops by 4.
    vmmul(offset, m_vItemOffset, matrix);
    for (int i = 0; i < 3; ++i)
        position[i] += offset[i];
    item->Place(matrix, position);
}

void ZIKHAND::LoadSave(ZIKLNKOBJ* owner, ISerializerStream& stream, bool saving)
{
    ZTARGET::LoadSave(owner, stream, saving);
    // Goes through 64 bits because unsigned long is 32 bits wide on some platforms and 64 on
    // others; the record keeps one width.
    uint64_t item = m_rItem;
    stream.Exchange("m_rItem", item);
    m_rItem = static_cast<unsigned long>(item);
    stream.Exchange("m_bIKItemEnabled", m_bIKItemEnabled);
    stream.Exchange("m_lBoneId", m_lBoneId);
    stream.ExchangeArray("m_vItemOffset", m_vItemOffset, 3);
}

// ---- the body ----

ZLNKWHANDS::ZLNKWHANDS(const char* name, ZBaseGeom* record)
    : ZCTRLIKLNKOBJ(name, record), m_LeftHand(kLHandId), m_RightHand(kRHandId)
{
    s_msgCutSequenceEnd = RegisterMessage("CutSequence_End");
}

ZLNKWHANDS::~ZLNKWHANDS()
{
    delete m_pNearItems;
    delete m_pSpeechSet;
    delete m_pSecondSet;
    // Clears the class-wide flag even while other bodies live, so the next CalcAnimRemapNames on
    // any of them looks the shared handles up again.
    bInitializedStaticAnimsZLNKWHANDS = false;
}

void ZLNKWHANDS::StaticReset()
{
    bInitializedStaticAnimsZLNKWHANDS = false;
    for (int i = 0; i < kDamageMultipliers; ++i)
        *s_apDamageMults[i] = kDamageMultInitial[i];
}

void ZLNKWHANDS::ClassInit()
{
    // Taken before the base call, which may end with this body destroyed. If the reference no
    // longer leads here, members must not be touched, hence the early return.
    const unsigned long self = GetRef();
    ZCTRLIKLNKOBJ::ClassInit();
    if (ZGEOM::RefToPtr(self) != this)
        return;
    // Where the skeleton has bones 32 and 31, they replace the hand bones given at construction.
    // The left offset applied to the earlier bone and is cleared with it; the right one is zero
    // from the constructor.
    if (GetBoneNrFromId(32) >= 0) {
        m_LeftHand.m_lBoneId = 32;
        m_LeftHand.m_vItemOffset[0] = m_LeftHand.m_vItemOffset[1] = m_LeftHand.m_vItemOffset[2] = 0.0f;
    }
    if (GetBoneNrFromId(31) >= 0)
        m_RightHand.m_lBoneId = 31;
}

void ZLNKWHANDS::CalcAnimRemapNames()
{
    // The shared handles are looked up once for the whole class, until a destructor or StaticReset
    // clears the flag. The per-body ones further down are looked up at each call.
    if (!bInitializedStaticAnimsZLNKWHANDS) {
        GetAnimVariationHandle(m_pPullGunRight, "/Weapon/PullGun_Right");
        GetAnimVariationHandle(m_pAimRHandGuns, "/FirstPerson/UB_1P_Hold_Dual_HardB");
        GetAnimVariationHandle(m_pPutItemLeft, "/Weapon/PutGun_Left");
        GetAnimVariationHandle(m_pPutGunLeft, "/Weapon/PutGun_Left");
        GetAnimVariationHandle(m_pPutItemRight, "/Weapon/PutGun_Right");
        GetAnimVariationHandle(m_pPutGunRight, "/Weapon/PutGun_Right");
        GetAnimVariationHandle(m_pDropItemLeft, "/PickPut/UB_DropItem_Left");
        GetAnimVariationHandle(m_pDropItemRight, "/PickPut/UB_DropItem_Right");
        GetAnimVariationHandle(m_pChamberGunLeft, "/Reload/Gun_OneHand");
        GetAnimVariationHandle(m_pChamberGunRight, "/Reload/Gun_OneHand");
        const bool listen1 = GetAnimVariationHandle(m_pListen[0], "/Talk_Listen/Listen_01");
        const bool listen2 = GetAnimVariationHandle(m_pListen[1], "/Talk_Listen/Listen_02");
        const bool talk1 = GetAnimVariationHandle(m_pTalk[0], "/Talk_Listen/Talk_01");
        const bool talk2 = GetAnimVariationHandle(m_pTalk[1], "/Talk_Listen/Talk_02");
        // The order matters, since later fallbacks read entries the earlier ones have filled. With
        // only Listen_01 present, m_pTalk[0] takes it, m_pTalk[1] copies m_pTalk[0] and
        // m_pListen[1] copies m_pListen[0], so all four play the same animation.
        if (!talk1)
            m_pTalk[0] = m_pListen[0];
        if (!listen1)
            m_pListen[0] = m_pTalk[0];
        if (!talk2)
            m_pTalk[1] = m_pTalk[0];
        if (!listen2)
            m_pListen[1] = m_pListen[0];
        bInitializedStaticAnimsZLNKWHANDS = true;
    }
    GetAnimVariationHandle(m_aAnimHandles[kPickupLeft], "/PickPut/Left");
    GetAnimVariationHandle(m_aAnimHandles[kPickupRight], "/PickPut/Right");
    GetAnimVariationHandle(m_aAnimHandles[kGetItem], "/Weapon/PullGun_Right");
    GetAnimVariationHandle(m_aAnimHandles[kReloadRevolverLeft], "/Reload/Magnum");
    GetAnimVariationHandle(m_aAnimHandles[kReloadRevolverRight], "/Reload/Magnum");
    GetAnimVariationHandle(m_aAnimHandles[kReloadPistol], "/Reload/Hardballer");
    GetAnimVariationHandle(m_aAnimHandles[kReloadSmg], "/Reload/Mp5");
    GetAnimVariationHandle(m_aAnimHandles[kReloadRifle], "/Reload/Rifle_AK");
    GetAnimVariationHandle(m_aAnimHandles[kReloadShotgun], "/Reload/Buckmark");
    GetAnimVariationHandle(m_aAnimHandles[kReloadPumpgun], "/Reload/Ruger");
    GetAnimVariationHandle(m_aAnimHandles[kReloadOneHanded], "/Reload/Gun_OneHand");
}

void ZLNKWHANDS::Reset()
{
    ZCTRLIKLNKOBJ::Reset();
    m_AimTarget.Clear();
    m_fRecoil = 0.0f;
    m_Mask1 &= uint8_t(~kMaskAimInPosition);
}

void ZLNKWHANDS::UpdateTargets()
{
    ZCTRLIKLNKOBJ::UpdateTargets();
    UpdateAimTarget();
    m_LeftHand.Update(this);
    m_RightHand.Update(this);
}

int ZLNKWHANDS::ClassCommand(unsigned short id, void* data)
{
    // When HandleItemMessage returns false the message is finished: the result is 0, and neither
    // the tests below nor the base class see it.
    if (IsItemMessage(id) && !HandleItemMessage(id, data))
        return 0;
    // The test for 0 keeps message 0 from matching an id that was never registered. For both range
    // messages, data points at a 64-bit item reference.
    if (id != 0 && data && id == m_msgEnterItemRange.Id())
        AddNearItem(static_cast<unsigned long>(*static_cast<const uint64_t*>(data)));
    else if (id != 0 && data && id == m_msgLeaveItemRange.Id())
        RemoveNearItem(static_cast<unsigned long>(*static_cast<const uint64_t*>(data)));
    // The sequence is matched by its address, so the end of some other sequence does not bring the
    // left-hand item back into view.
    if (id == s_msgCutSequenceEnd && id != 0 && data == m_pCutSequence && m_pCutSequence) {
        if (ZItem* item = GetLHandItem())
            item->Hide(false);
    }
    if (id != 0 && data && id == m_msgNotifyMetaStreamReady.Id())
        StartSpeechPose(static_cast<const SSourceStarted*>(data)->m_lSoundRef);
    else if (id != 0 && data && id == m_msgSoundStopped.Id())
        StopSpeechPose(static_cast<const SSndMsg*>(data)->m_lSoundRef);
    return ZCTRLIKLNKOBJ::ClassCommand(id, data);
}

void ZLNKWHANDS::AddNearItem(unsigned long ref)
{
    ZItem* item = LiveItem(ref);
    // Items whose base geom carries kControlNotNear are kept out. The table is made only when an
    // entry is first needed, so readers of m_pNearItems must expect null.
    if (item && item->m_pBaseGeom && (item->m_pBaseGeom->GetControl() & kControlNotNear))
        return;
    if (!m_pNearItems)
        m_pNearItems = new REFTAB(4, 0);
    m_pNearItems->Add(REF(ref));
}

void ZLNKWHANDS::RemoveNearItem(unsigned long ref)
{
    if (!m_pNearItems)
        return;
    if (REF* entry = m_pNearItems->Find(REF(ref)))
        m_pNearItems->DelRefPtr(entry);
}

void ZLNKWHANDS::LetItemFall(ZItem* item)
{
    if (!item)
        return;
    // Compares through m_rItem and not GetItem, so an item in a disabled hand is found too. The
    // hand lets go first, so the item is off the bone when PerformDrop gets it; an item in neither
    // hand goes straight there.
    if (LiveItem(m_RightHand.m_rItem) == item)
        m_RightHand.AttachItem(this, 0);
    else if (LiveItem(m_LeftHand.m_rItem) == item)
        m_LeftHand.AttachItem(this, 0);
    PerformDrop(item, true, false);
}

int ZLNKWHANDS::GetAmmoFor(ZItemWeapon*)
{
    static bool s_bSaid = false;
    LogOnce(s_bSaid, "GetAmmoFor");
    return 0;
}

void ZLNKWHANDS::SetAmmoFor(ZItemWeapon*, int)
{
    static bool s_bSaid = false;
    LogOnce(s_bSaid, "SetAmmoFor");
}

void ZLNKWHANDS::UpdateItemActions()
{
    static bool s_bSaid = false;
    LogOnce(s_bSaid, "UpdateItemActions");
}

bool ZLNKWHANDS::CallBackItemAction()
{
    static bool s_bSaid = false;
    LogOnce(s_bSaid, "CallBackItemAction");
    return false;
}

bool ZLNKWHANDS::ControlUseTwo(unsigned long, unsigned long)
{
    static bool s_bSaid = false;
    LogOnce(s_bSaid, "ControlUseTwo");
    return false;
}

bool ZLNKWHANDS::ControlUseOneExtra(unsigned long)
{
    static bool s_bSaid = false;
    LogOnce(s_bSaid, "ControlUseOneExtra");
    return false;
}

int ZLNKWHANDS::GetPickupAction(ZItem*)
{
    static bool s_bSaid = false;
    LogOnce(s_bSaid, "GetPickupAction");
    return 0;
}

void ZLNKWHANDS::SetDamageMultForBone(int, float)
{
    static bool s_bSaid = false;
    LogOnce(s_bSaid, "SetDamageMultForBone");
}

ZItemWeapon* ZLNKWHANDS::GetLHandWeapon()
{
    ZItem* item = GetLHandItem();
    return item && item->IsA<ZItemWeapon>() ? static_cast<ZItemWeapon*>(item) : nullptr;
}

ZItemWeapon* ZLNKWHANDS::GetRHandWeapon()
{
    ZItem* item = GetRHandItem();
    return item && item->IsA<ZItemWeapon>() ? static_cast<ZItemWeapon*>(item) : nullptr;
}

void ZLNKWHANDS::SetRHandItemState(uint32_t state)
{
    if (ZItem* item = GetRHandItem())
        item->SetState(ITEMSTATE(state), nullptr);
}

void ZLNKWHANDS::SetLHandItemState(uint32_t state)
{
    if (ZItem* item = GetLHandItem())
        item->SetState(ITEMSTATE(state), nullptr);
}

void ZLNKWHANDS::AttachItemToHand(ZIKHAND* hand, unsigned long ref)
{
    if (hand == &m_LeftHand)
        AttachLHandItem(ref);
    else if (hand == &m_RightHand)
        AttachRHandItem(ref);
}

void ZLNKWHANDS::SetDialog(bool on)
{
    m_Mask1 = on ? uint8_t(m_Mask1 | kMaskDialog) : uint8_t(m_Mask1 & ~kMaskDialog);
}

void ZLNKWHANDS::DialogListen(int n)
{
    // Numbers below 1 pick entry 0 and the rest entry 1: 0 gives 0, while 1 and 5 both give 1.
    ActivateAnimSegment(m_pListen[n < 1 ? 0 : 1], 5, 0.0f, -1.0f, 1.0f);
}

void ZLNKWHANDS::DialogTalk(int n)
{
    ActivateAnimSegment(m_pTalk[n < 1 ? 0 : 1], 5, 0.0f, -1.0f, 1.0f);
}

// Only lets go: AttachItem sets the item down at the hand, and unlike in LetItemFall no
// PerformDrop follows.
void ZLNKWHANDS::SlipRHandItem()
{
    if (GetRHandItem())
        m_RightHand.AttachItem(this, 0);
}

void ZLNKWHANDS::SlipLHandItem()
{
    if (GetLHandItem())
        m_LeftHand.AttachItem(this, 0);
}

// An empty hand, or an immediate call, takes the new item at once, and null then empties it.
// Otherwise the hand is only cleared: the new item is not attached by this call, and another is
// needed once the hand reports IH_NONE. Types other than the three tested change nothing.
void ZLNKWHANDS::ForceRHandItem(ZItem* item, bool immediate)
{
    ZItem* held = GetRHandItem();
    if (held == item)
        return;
    const int type = GetRHandItemType();
    if (immediate || type == IH_NONE) {
        if (!item) {
            AttachRHandItem(0);
        } else {
            AttachRHandItem(item->GetRef());
            item->SetState(IS_NORMAL, nullptr);
        }
        return;
    }
    if (type == IH_ONEHANDED) {
        held->SetState(IS_HIDE, nullptr);
        RemoveRHandIKTarget(0.0f, nullptr);
        AttachRHandItem(0);
    } else if (type == IH_TWOHANDED) {
        RemoveRHandIKTarget(0.0f, nullptr);
        LetItemFall(held);
    }
}

void ZLNKWHANDS::ForceLHandItem(ZItem* item, bool immediate)
{
    // The left hand does not first test whether it already holds the item.
    ZItem* held = GetLHandItem();
    const int type = GetLHandItemType();
    // So a call that is not immediate, made with the item already in this hand, goes on to clear
    // it: one-handed it is hidden, two-handed it falls. The right hand would have returned.
    if (immediate || type == IH_NONE) {
        if (!item) {
            AttachLHandItem(0);
        } else {
            AttachLHandItem(item->GetRef());
            item->SetState(IS_NORMAL, nullptr);
        }
        return;
    }
    if (type == IH_ONEHANDED) {
        held->SetState(IS_HIDE, nullptr);
        RemoveLHandIKTarget(0.0f, nullptr);
        AttachLHandItem(0);
    } else if (type == IH_TWOHANDED) {
        RemoveLHandIKTarget(0.0f, nullptr);
        LetItemFall(held);
    }
}

void ZLNKWHANDS::DestroyRHandItem()
{
    ZItem* item = GetRHandItem();
    if (!item)
        return;
    // The pointer is taken before the hand is emptied, as the hand cannot give it afterwards. The
    // immediate form only detaches; the other would hide the item or drop it on its way to Delete.
    ForceRHandItem(nullptr, true);
    item->SetState(IS_NORMAL, nullptr);
    item->SetItemOwner(0, nullptr, true, true);
    item->Delete();
}

void ZLNKWHANDS::DestroyLHandItem()
{
    ZItem* item = GetLHandItem();
    if (!item)
        return;
    ForceLHandItem(nullptr, true);
    item->SetState(IS_NORMAL, nullptr);
    item->SetItemOwner(0, nullptr, true, true);
    item->Delete();
}

void ZLNKWHANDS::EmptyHands()
{
    // Not immediate, so one-handed items are hidden and two-handed ones fall; the immediate form
    // would just detach them.
    ForceLHandItem(nullptr, false);
    ForceRHandItem(nullptr, false);
}

void ZLNKWHANDS::SetLHandIKTarget(const float* matrix, const float* position, float time, ZIKCallBack callback)
{
    m_LeftHand.SetTarget(this, matrix, position, time, callback);
}

void ZLNKWHANDS::SetRHandIKTarget(const float* matrix, const float* position, float time, ZIKCallBack callback)
{
    m_RightHand.SetTarget(this, matrix, position, time, callback);
}

void ZLNKWHANDS::RemoveLHandIKTarget(float time, ZIKCallBack callback)
{
    m_LeftHand.Remove(this, time, callback);
}

void ZLNKWHANDS::RemoveRHandIKTarget(float time, ZIKCallBack callback)
{
    m_RightHand.Remove(this, time, callback);
}

// A body whose m_nSeeableId is 0xFF is not reported. Each call for any other body restarts the
// interval that UpdateVisibilityPosition measures.
void ZLNKWHANDS::OnMoving()
{
    if (m_nSeeableId == 0xFF)
        return;
    m_fLastUpdatedPosition = ZTARGET::Now();
    m_bInMotion = true;
}

void ZLNKWHANDS::OnMoved()
{
    if (m_nSeeableId == 0xFF)
        return;
    if (ZCheckVisible::m_pCheckVisible)
        ZCheckVisible::m_pCheckVisible->UpdateSeeableActor(this);
    m_bInMotion = false;
}

void ZLNKWHANDS::UpdateVisibilityPosition()
{
    ZCheckVisible* service = ZCheckVisible::m_pCheckVisible;
    if (!service)
        return;
    const float now = ZTARGET::Now();
    // Reports of a moving body are spaced: after one at 10.0 the next comes past 10.5, not at it.
    if (m_bInMotion && m_nSeeableId != 0xFF && now - m_fLastUpdatedPosition > 0.5f) {
        service->UpdateSeeableActor(this);
        m_fLastUpdatedPosition = now;
    }
    if (IsInElevator() && m_nSeeableId != 0xFF) {
        const float dy = GetElevatorDeltaY();
        // dy == dy is false only for NaN, so a NaN step is not reported. In a moving elevator the
        // body is reported at each call, with no interval.
        if (dy != 0.0f && dy == dy)
            service->UpdateSeeableActor(this);
    }
}

void ZLNKWHANDS::LoadSave(ISerializerStream& stream, bool save)
{
    ZCTRLIKLNKOBJ::LoadSave(stream, save);
    stream.Exchange("m_fLastUpdatedPosition", m_fLastUpdatedPosition);
    uint8_t inMotion = m_bInMotion ? 1 : 0;
    stream.Exchange("m_bInMotion", inMotion);
    m_bInMotion = inMotion != 0;
    stream.Exchange("m_rSpeechSound", m_rSpeechSound);
    stream.Exchange("m_bFootStepSoundsEnabled", m_bFootStepSoundsEnabled);
    stream.Exchange("m_bFootStepEventsEnabled", m_bFootStepEventsEnabled);
    stream.Exchange("m_lFootStepEvent", m_lFootStepEvent);
    stream.Exchange("m_ContactMaterialDescID", m_ContactMaterialDescID);
    stream.Exchange("m_rMaterial", m_rMaterial);
    stream.Exchange("m_fRecoil", m_fRecoil);
    m_AimTarget.LoadSave(this, stream, save);
    // Loading a hand restores its stored item reference and offset but does not go through
    // AttachItem, so no hand message is sent from there.
    m_LeftHand.LoadSave(this, stream, save);
    m_RightHand.LoadSave(this, stream, save);
    stream.Exchange("m_Mask1", m_Mask1);
    // The saved order, not the part order; every body carries the same class-wide values and the
    // last one loaded wins.
    stream.Exchange("m_fDmgMultDefault", m_fDmgMultDefault);
    stream.Exchange("m_fDmgMultLeftArm", m_fDmgMultLeftArm);
    stream.Exchange("m_fDmgMultRightArm", m_fDmgMultRightArm);
    stream.Exchange("m_fDmgMultLeftLeg", m_fDmgMultLeftLeg);
    stream.Exchange("m_fDmgMultRightLeg", m_fDmgMultRightLeg);
    stream.Exchange("m_fDmgMultTorso", m_fDmgMultTorso);
    stream.Exchange("m_fDmgMultHead", m_fDmgMultHead);
    stream.Exchange("m_fDmgMultFace", m_fDmgMultFace);
    stream.Exchange("m_fDmgMultLeftHand", m_fDmgMultLeftHand);
    stream.Exchange("m_fDmgMultRightHand", m_fDmgMultRightHand);
}
