// The player in scene data and saved games: its property list (104 entries after the body's,
// save games only but for the current room, which only scene data carries, with the weapon
// records of both hands after the four aim flags), and in saved games after the body's own data
// the named fields, the controls, slow motion and whether the aim callback is the player's.
// Pointers to scene objects travel as their refs, animations as their ids.
#include "game/player/tesker3.h"

#include "engine/objects/itemweapon.h"
#include "engine/objects/particleemitter.h"
#include "engine/scene/geomproperty.h"
#include "engine/scene/zroom.h"
#include "game/actors/tk3actor.h"
#include "game/actors/tk3tkas.h"
#include "game/player/timemulteffect.h"
#include "game/player/items/tk3item.h"
#include "game/player/items/tk3itemcontainer.h"
#include "game/player/items/tk3itembomb.h"
#include "game/player/items/tk3itemweapon.h"

#include <SDL3/SDL_log.h>

#include <cmath>

namespace {

using RTP::kAccessor;
using RTP::kMember;
using RTP::kSaveStream;
using RTP::kSceneStream;
using T = ZTesker3;
using WeaponInfo = ZTK3WeaponsControl::WeaponInfo;

// This and the three functions after it copy a hand's whole weapon record out or in, giving the
// property list a get and set pair for each hand.
void GetRHandInfo(T& t, WeaponInfo& out)
{
    out = t.m_RHandWeaponInfo;
}
void SetRHandInfo(T& t, const WeaponInfo& in)
{
    t.m_RHandWeaponInfo = in;
}
void GetLHandInfo(T& t, WeaponInfo& out)
{
    out = t.m_LHandWeaponInfo;
}
void SetLHandInfo(T& t, const WeaponInfo& in)
{
    t.m_LHandWeaponInfo = in;
}

// The list is built from its tail: an entry can only take the address of one already defined, so
// tp104 stands first and a walk from tp1 runs in the opposite order to the source. To add an
// entry, define it after its successor and point its predecessor at it; an entry that nothing
// points to is not reached from ZTesker3::Info.
const RTP::ZPropertyBase tp104 = {nullptr, nullptr, kSaveStream, kMember<&T::m_fHideWeaponTime>};
const RTP::ZPropertyBase tp103 = {&tp104, nullptr, kSaveStream, kMember<&T::m_eHideWeaponNext>};
// This state, the next state and the time are used by the hide-weapon machine, and LoadObject
// checks all three after reading them.
const RTP::ZPropertyBase tp102 = {&tp103, nullptr, kSaveStream, kMember<&T::m_eHideWeaponState>};
const RTP::ZPropertyBase tp101 = {&tp102, nullptr, kSaveStream, kMember<&T::m_fSaveOnly>};
const RTP::ZPropertyBase tp100 = {&tp101, nullptr, kSaveStream, kMember<&T::m_bAutoCrouchFiberWire>};
// IsDoingLinkActions and IsIngameMenusAllowed read this flag, so a save made while it is set keeps
// their answers.
const RTP::ZPropertyBase tp99 = {&tp100, nullptr, kSaveStream, kMember<&T::m_bForcedActionFlag>};
const RTP::ZPropertyBase tp98 = {&tp99, nullptr, kSaveStream, kMember<&T::m_bTighteningFiberWire>};
const RTP::ZPropertyBase tp97 = {&tp98, nullptr, kSaveStream, kMember<&T::m_bWindowToLedge>};
const RTP::ZPropertyBase tp96 = {&tp97, nullptr, kSaveStream, kMember<&T::m_vForcedDragPos>};
const RTP::ZPropertyBase tp95 = {&tp96, nullptr, kSaveStream, kMember<&T::m_bUseItemUnlock>};
const RTP::ZPropertyBase tp94 = {&tp95, nullptr, kSaveStream, kMember<&T::m_bUseItemLocked>};
const RTP::ZPropertyBase tp93 = {&tp94, nullptr, kSaveStream, kMember<&T::m_pDeathSequenceAnimSet>};
const RTP::ZPropertyBase tp92 = {&tp93, nullptr, kSaveStream, kMember<&T::m_fSavedMovePoolWeight>};
const RTP::ZPropertyBase tp91 = {&tp92, nullptr, kSaveStream, kMember<&T::m_bAboveElevator>};
const RTP::ZPropertyBase tp90 = {&tp91, nullptr, kSaveStream, kMember<&T::m_fBloodDecalSize>};
const RTP::ZPropertyBase tp89 = {&tp90, nullptr, kSaveStream, kMember<&T::m_iBloodDropsLeft>};
const RTP::ZPropertyBase tp88 = {&tp89, nullptr, kSaveStream, kMember<&T::m_fBloodDelay>};
const RTP::ZPropertyBase tp87 = {&tp88, nullptr, kSaveStream, kMember<&T::m_tBloodStart>};
const RTP::ZPropertyBase tp86 = {&tp87, nullptr, kSaveStream, kMember<&T::m_vBloodPosition>};
const RTP::ZPropertyBase tp85 = {&tp86, nullptr, kSaveStream, kMember<&T::m_bBloodFirstStep>};
const RTP::ZPropertyBase tp84 = {&tp85, nullptr, kSaveStream, kMember<&T::m_bLHandEmptied>};
const RTP::ZPropertyBase tp83 = {&tp84, nullptr, kSaveStream, kMember<&T::m_bRHandEmptied>};
const RTP::ZPropertyBase tp82 = {&tp83, nullptr, kSaveStream, kMember<&T::m_bClothesState>};
// A pointer to a scene object, which has no meaning in another run; it is such members that travel
// as refs.
const RTP::ZPropertyBase tp81 = {&tp82, nullptr, kSaveStream, kMember<&T::m_pPickLockTarget>};
const RTP::ZPropertyBase tp80 = {&tp81, nullptr, kSaveStream, kMember<&T::m_fVisionRangeMultiplier>};
const RTP::ZPropertyBase tp79 = {&tp80, nullptr, kSaveStream, kMember<&T::m_fLightLevel>};
const RTP::ZPropertyBase tp78 = {&tp79, nullptr, kSaveStream, kMember<&T::m_vAimOffset>};
const RTP::ZPropertyBase tp77 = {&tp78, nullptr, kSaveStream, kMember<&T::m_vSmoothedRoot>};
const RTP::ZPropertyBase tp76 = {&tp77, nullptr, kSaveStream, kMember<&T::m_pLastTeskerDoor>};
const RTP::ZPropertyBase tp75 = {&tp76, nullptr, kSaveStream, kMember<&T::m_bGroupPosFlag>};
const RTP::ZPropertyBase tp74 = {&tp75, nullptr, kSaveStream, kMember<&T::m_vLastNavPosition>};
const RTP::ZPropertyBase tp73 = {&tp74, nullptr, kSaveStream, kMember<&T::m_pCloset>};
const RTP::ZPropertyBase tp72 = {&tp73, nullptr, kSaveStream, kMember<&T::m_pBed>};
const RTP::ZPropertyBase tp71 = {&tp72, nullptr, kSaveStream, kMember<&T::m_pChuteControl>};
const RTP::ZPropertyBase tp70 = {&tp71, nullptr, kSaveStream, kMember<&T::m_pBackdropRoom>};
const RTP::ZPropertyBase tp69 = {&tp70, nullptr, kSaveStream, kMember<&T::m_pZoneControl>};
const RTP::ZPropertyBase tp68 = {&tp69, nullptr, kSaveStream, kMember<&T::m_pToleratedLHandItem>};
// The two tolerated items and the zone flag below belong together: IsInUnallowedZone combines
// them, and losing one would change its answer after a load.
const RTP::ZPropertyBase tp67 = {&tp68, nullptr, kSaveStream, kMember<&T::m_pToleratedRHandItem>};
const RTP::ZPropertyBase tp66 = {&tp67, nullptr, kSaveStream, kMember<&T::m_bZoneRecheck>};
const RTP::ZPropertyBase tp65 = {&tp66, nullptr, kSaveStream, kMember<&T::m_bZoneAllowed>};
const RTP::ZPropertyBase tp64 = {&tp65, nullptr, kSceneStream, kMember<&T::m_pCurrentRoom>};
const RTP::ZPropertyBase tp63 = {&tp64, nullptr, kSaveStream, kMember<&T::m_pPlaceBombGeom>};
// One entry covers the whole member, not one carried bomb.
const RTP::ZPropertyBase tp62 = {&tp63, nullptr, kSaveStream, kMember<&T::m_aCarriedBombs>};
const RTP::ZPropertyBase tp61 = {&tp62, nullptr, kSaveStream, kMember<&T::m_bInOutsideLocation>};
const RTP::ZPropertyBase tp60 = {&tp61, nullptr, kSaveStream, kMember<&T::m_pBreathEmitter>};
const RTP::ZPropertyBase tp59 = {&tp60, nullptr, kSaveStream, kMember<&T::m_bSoundPulseToggle>};
const RTP::ZPropertyBase tp58 = {&tp59, nullptr, kSaveStream, kMember<&T::m_fSoundPulsePeriod>};
const RTP::ZPropertyBase tp57 = {&tp58, nullptr, kSaveStream, kMember<&T::m_tSoundPulseStart>};
const RTP::ZPropertyBase tp56 = {&tp57, nullptr, kSaveStream, kMember<&T::m_pUnpackFlightCaseAnimSet>};
const RTP::ZPropertyBase tp55 = {&tp56, nullptr, kSaveStream, kMember<&T::m_pPackFlightCaseAnimSet>};
const RTP::ZPropertyBase tp54 = {&tp55, nullptr, kSaveStream, kMember<&T::m_pPackSniperAnimSet>};
const RTP::ZPropertyBase tp53 = {&tp54, nullptr, kSaveStream, kMember<&T::m_pUnpackSniperAnimSet>};
// Saved with the movement flags history below, because GetMotionlessToMotionStatus tests the two
// arrays index by index. Restoring one without the other would pair entries of different moments.
const RTP::ZPropertyBase tp52 = {&tp53, nullptr, kSaveStream, kMember<&T::m_aStatusHistory>};
const RTP::ZPropertyBase tp51 = {&tp52, nullptr, kSaveStream, kMember<&T::m_aMovementFlagsHistory>};
const RTP::ZPropertyBase tp50 = {&tp51, nullptr, kSaveStream, kMember<&T::m_bPickupFlag>};
const RTP::ZPropertyBase tp49 = {&tp50, nullptr, kSaveStream, kMember<&T::m_pUnpackCase>};
const RTP::ZPropertyBase tp48 = {&tp49, nullptr, kSaveStream, kMember<&T::m_pUnpackRifle>};
const RTP::ZPropertyBase tp47 = {&tp48, nullptr, kSaveStream, kMember<&T::m_bPackRequestArrived>};
const RTP::ZPropertyBase tp46 = {&tp47, nullptr, kSaveStream, kMember<&T::m_bPackRequest>};
// The fields inside an element are described by the SDualWeapons list further down.
const RTP::ZPropertyBase tp45 = {&tp46, nullptr, kSaveStream, kMember<&T::m_aDualWeaponSets>};
const RTP::ZPropertyBase tp44 = {&tp45, nullptr, kSaveStream, kMember<&T::m_pDualWeaponsMaster>};
const RTP::ZPropertyBase tp43 = {&tp44, nullptr, kSaveStream, kMember<&T::m_rCurrentVictim>};
// The shield victim is also a condition: while it is set, first person view and the movement
// guides are refused, so it has to survive a load.
const RTP::ZPropertyBase tp42 = {&tp43, nullptr, kSaveStream, kMember<&T::m_pHumanShieldVictim>};
const RTP::ZPropertyBase tp41 = {&tp42, nullptr, kSaveStream, kMember<&T::m_bCameraModeSwitchAllowed>};
const RTP::ZPropertyBase tp40 = {&tp41, nullptr, kSaveStream, kMember<&T::m_bFirstPersonDrawn>};
const RTP::ZPropertyBase tp39 = {&tp40, nullptr, kSaveStream, kMember<&T::m_bVisible>};
const RTP::ZPropertyBase tp38 = {&tp39, nullptr, kSaveStream, kMember<&T::m_bLastStateBit>};
const RTP::ZPropertyBase tp37 = {&tp38, nullptr, kSaveStream, kAccessor<GetLHandInfo, SetLHandInfo>};
// The weapon records go through the accessor pairs above instead of a member entry, the right hand
// before the left.
const RTP::ZPropertyBase tp36 = {&tp37, nullptr, kSaveStream, kAccessor<GetRHandInfo, SetRHandInfo>};
// IsReloadingOnProgress depends on this flag when no reload action is current.
const RTP::ZPropertyBase tp35 = {&tp36, nullptr, kSaveStream, kMember<&T::m_bReloadStarted>};
const RTP::ZPropertyBase tp34 = {&tp35, nullptr, kSaveStream, kMember<&T::m_bOneHandReload>};
const RTP::ZPropertyBase tp33 = {&tp34, nullptr, kSaveStream, kMember<&T::m_bItemHoldAnims>};
const RTP::ZPropertyBase tp32 = {&tp33, nullptr, kSaveStream, kMember<&T::m_bAimPending>};
const RTP::ZPropertyBase tp31 = {&tp32, nullptr, kSaveStream, kMember<&T::m_pEscort>};
const RTP::ZPropertyBase tp30 = {&tp31, nullptr, kSaveStream, kMember<&T::m_cForcedThirdPerson>};
// How many accessories are in use. It comes before the array in the walk and is held to 0 to 3 by
// LoadObject.
const RTP::ZPropertyBase tp29 = {&tp30, nullptr, kSaveStream, kMember<&T::m_cAccessoryCount>};
const RTP::ZPropertyBase tp28 = {&tp29, nullptr, kSaveStream, kMember<&T::m_aAccessories>};
// Decides after a load which weapons the clothes permit: DressPropertyIsWeaponsAllowed looks them
// up in this outfit.
const RTP::ZPropertyBase tp27 = {&tp28, nullptr, kSaveStream, kMember<&T::m_pCurrentOutfit>};
const RTP::ZPropertyBase tp26 = {&tp27, nullptr, kSaveStream, kMember<&T::m_bHeadHitsCount>};
const RTP::ZPropertyBase tp25 = {&tp26, nullptr, kSaveStream, kMember<&T::m_iDifficultyStartHealth>};
const RTP::ZPropertyBase tp24 = {&tp25, nullptr, kSaveStream, kMember<&T::m_fDifficultyDamage2>};
const RTP::ZPropertyBase tp23 = {&tp24, nullptr, kSaveStream, kMember<&T::m_fDifficultyDamage1>};
const RTP::ZPropertyBase tp22 = {&tp23, nullptr, kSaveStream, kMember<&T::m_iStrangleCount>};
const RTP::ZPropertyBase tp21 = {&tp22, nullptr, kSaveStream, kMember<&T::m_iKnifeStabCounter>};
const RTP::ZPropertyBase tp20 = {&tp21, nullptr, kSaveStream, kMember<&T::m_bClassInitDone>};
const RTP::ZPropertyBase tp19 = {&tp20, nullptr, kSaveStream, kMember<&T::m_fAdrenalineDelay>};
const RTP::ZPropertyBase tp18 = {&tp19, nullptr, kSaveStream, kMember<&T::m_fAdrenaline>};
const RTP::ZPropertyBase tp17 = {&tp18, nullptr, kSaveStream, kMember<&T::m_fMaxHealth>};
const RTP::ZPropertyBase tp16 = {&tp17, nullptr, kSaveStream, kMember<&T::m_fHealth>};
const RTP::ZPropertyBase tp15 = {&tp16, nullptr, kSaveStream, kMember<&T::m_fTurnSpeed>};
const RTP::ZPropertyBase tp14 = {&tp15, nullptr, kSaveStream, kMember<&T::m_tLastActionControlUpdate>};
const RTP::ZPropertyBase tp13 = {&tp14, nullptr, kSaveStream, kMember<&T::m_tLastHitAnim>};
const RTP::ZPropertyBase tp12 = {&tp13, nullptr, kSaveStream, kMember<&T::m_tCrouchStart>};
const RTP::ZPropertyBase tp11 = {&tp12, nullptr, kSaveStream, kMember<&T::m_tSaveOnly>};
const RTP::ZPropertyBase tp10 = {&tp11, nullptr, kSaveStream, kMember<&T::m_tNoDamageUntil>};
const RTP::ZPropertyBase tp9 = {&tp10, nullptr, kSaveStream, kMember<&T::m_fDragPosForcedTime>};
const RTP::ZPropertyBase tp8 = {&tp9, nullptr, kSaveStream, kMember<&T::m_aSentVisibleFlags>};
const RTP::ZPropertyBase tp7 = {&tp8, nullptr, kSaveStream, kMember<&T::m_lVisibility>};
const RTP::ZPropertyBase tp6 = {&tp7, nullptr, kSaveStream, kMember<&T::m_bSwapItemsPending>};
const RTP::ZPropertyBase tp5 = {&tp6, nullptr, kSaveStream, kMember<&T::m_rSelf>};
// Restores a forced scope view, which IsInScopeMode reports whatever the camera's mode is.
const RTP::ZPropertyBase tp4 = {&tp5, nullptr, kSaveStream, kMember<&T::m_bForcedScopeMode>};
const RTP::ZPropertyBase tp3 = {&tp4, nullptr, kSaveStream, kMember<&T::m_iLastMovementFlags>};
const RTP::ZPropertyBase tp2 = {&tp3, nullptr, kSaveStream, kMember<&T::m_iLastStatus>};
// Head of the chain, the entry that ZTesker3::Info points to. The crouch and sneak queries read
// their forced bits from this word.
const RTP::ZPropertyBase tp1 = {&tp2, nullptr, kSaveStream, kMember<&T::m_iStatus>};

using A = SWornAccessory;
// Built from the tail like the long list: the walk meets the object first and then its bone.
const RTP::ZPropertyBase s_AccessoryBone = {nullptr, nullptr, kSaveStream, kMember<&A::m_iBone>};
const RTP::ZPropertyBase s_AccessoryGeom = {&s_AccessoryBone, nullptr, kSaveStream, kMember<&A::m_pGeom>};

using D = SDualWeapons;
// The walk order is the reverse of the source here too: template, right weapon, left weapon, right
// rounds, left rounds.
const RTP::ZPropertyBase s_DualLeftRounds = {nullptr, nullptr, kSaveStream, kMember<&D::m_iLeftRounds>};
const RTP::ZPropertyBase s_DualRightRounds = {&s_DualLeftRounds, nullptr, kSaveStream, kMember<&D::m_iRightRounds>};
const RTP::ZPropertyBase s_DualLeft = {&s_DualRightRounds, nullptr, kSaveStream, kMember<&D::m_pLeftWeapon>};
const RTP::ZPropertyBase s_DualRight = {&s_DualLeft, nullptr, kSaveStream, kMember<&D::m_pRightWeapon>};
const RTP::ZPropertyBase s_DualTemplate = {&s_DualRight, nullptr, kSaveStream, kMember<&D::m_pTemplate>};

// The object functions below also run for scene data, and this test keeps the saved-game part out
// of it. Saving and loading must use the same test, or one side would expect data the other did
// not write.
bool TeskerSaveStream(const ISerializerStream& stream)
{
    return stream.GetContent() == ISerializerStream::CONTENT_SAVEGAME;
}

// The one place that names the player's aim callback. SaveObject compares against it and LoadSave
// installs it, so both mean the same function. A code address cannot be kept in a save, as it may
// differ in the next run; a yes or no is stored instead.
ZIKCallBack TeskerAimCallBack()
{
    return static_cast<ZIKCallBack>(&ZPlayer::CallBackAimInPosition);
}

// A zone is made of the security zones' bits (or is none): what the disguises' zone tests read.
bool TeskerZoneValid(int32_t zone)
{
    // All bits up to and including the highest zone bit. If that bit were 0x10, the shift would
    // give 0x20 and the mask 0x1F.
    constexpr uint32_t kAllZones = (uint32_t(eZoneMegaForbidden) << 1) - 1;
    // With that mask 0 and 0x12 pass and 0x20 fails. The unsigned cast makes this a plain test of
    // bits, whatever the sign of the zone.
    return (uint32_t(zone) & ~kAllZones) == 0;
}

}  // namespace

// The registered name differs from the type's name; do not change one to match the other without
// knowing who looks it up.
const RTP::ZPropertyInfo SWornAccessory::Info = {&s_AccessoryGeom, nullptr, "SAccessoryGeom"};
const RTP::ZPropertyInfo SDualWeapons::Info = {&s_DualTemplate, nullptr, "SDualWeapons"};
// Links the player's list to that of ZPlayer, so the body's properties are not repeated here.
const RTP::ZPropertyInfo ZTesker3::Info = {&tp1, &ZPlayer::Info, "ZTesker3"};

// Serves both directions: the same calls write the fields when saving and fill them when loading.
// A field added here is thereby handled on both sides, in the same place in the sequence.
void ZTesker3::ExchangeNamedFields(ISerializerStream& stream)
{
    stream.Exchange("m_bChangingClothes", m_bChangingClothes);
    stream.Exchange("m_bChangingClothesAllowed", m_bChangingClothesAllowed);
    stream.Exchange("m_bSneaking", m_bSneaking);
    stream.Exchange("m_bStrangulating", m_bStrangulating);
    stream.Exchange("m_bInjecting", m_bInjecting);
    stream.Exchange("m_bPunching", m_bPunching);
    stream.Exchange("m_bPushing", m_bPushing);
    stream.Exchange("m_bClimbingHatch", m_bClimbingHatch);
    stream.Exchange("m_fInjectingTime", m_fInjectingTime);
    stream.Exchange("m_bLockPicking", m_bLockPicking);
    stream.Exchange("m_bNightVisionEnabled", m_bNightVisionEnabled);
    stream.Exchange("m_bBinocularsEnabled", m_bBinocularsEnabled);
    stream.Exchange("m_bFacingEnabled", m_bFacingEnabled);
    // GetMotionlessToMotionStatus reads this when no gamepad is active, so a load in mid-step does
    // not look like a fresh start.
    stream.Exchange("m_bIsInMotion", m_bIsInMotion);
    stream.Exchange("m_bIsWalking", m_bIsWalking);
    stream.Exchange("m_bIsRunning", m_bIsRunning);
    stream.Exchange("m_bIsCrouching", m_bIsCrouching);
    stream.Exchange("m_bIsSneaking", m_bIsSneaking);
    stream.Exchange("m_bIsCrouchSneaking", m_bIsCrouchSneaking);
    stream.Exchange("m_bIsOnLadder", m_bIsOnLadder);
    stream.Exchange("m_bIsOnDrainPipe", m_bIsOnDrainPipe);
    stream.Exchange("m_bIsOnGuide", m_bIsOnGuide);
    stream.Exchange("m_bForceCrouch", m_bForceCrouch);
    stream.Exchange("m_bDragPosForced", m_bDragPosForced);
    // Both zones are taken as they come here; LoadObject tests them once everything has been read.
    stream.Exchange("m_eRoomZone", m_eRoomZone);
    stream.Exchange("m_eCustomZone", m_eCustomZone);
    // The rail's ref stands in for the pointer, with 0 for no rail. On loading, this starting
    // value is just what the exchange overwrites.
    uint32_t rail = m_RailInfo.pRailGeom ? uint32_t(m_RailInfo.pRailGeom->GetRef()) : 0u;
    stream.Exchange("m_RailInfo.pRailGeom", rail);
    // Only a load turns the ref back into a pointer. When saving, the live pointer is left as it
    // is.
    if (!stream.IsSaving())
        m_RailInfo.pRailGeom = ZGEOM::RefToPtr(rail);
    // The rail's points follow as three components each, whether or not there is a rail, so the
    // sequence of fields stays the same.
    stream.ExchangeArray("m_RailInfo.vP1", m_RailInfo.vP1, 3);
    stream.ExchangeArray("m_RailInfo.vP2", m_RailInfo.vP2, 3);
    stream.ExchangeArray("m_RailInfo.vP3", m_RailInfo.vP3, 3);
    stream.ExchangeArray("m_RailInfo.vColiPt", m_RailInfo.vColiPt, 3);
}

// LoadObject reads in exactly this order: the body, the named fields, the four controls, slow
// motion, the aim flag. A step added, removed or moved here needs the same change there.
void ZTesker3::SaveObject(IOutputSerializerStream& stream)
{
    ZPlayer::SaveObject(stream);
    // Scene data ends with the body's part; what follows belongs to saved games.
    if (!TeskerSaveStream(stream))
        return;
    ExchangeNamedFields(stream);
    // The four controls are base parts of the player and are called by qualified name, so that
    // each writes its own data and the call does not come back to this function.
    ZTK3MovementControl::SaveObject(stream);
    ZTK3InputControl::SaveObject(stream);
    ZTK3WeaponsControl::SaveObject(stream);
    ZTK3ActionControl::SaveObject(stream);
    // Stands in when the player has no slow-motion control. Its start values are written, so the
    // save has the same shape either way and the loader need not ask whether one existed.
    ZTimeMultEffectControl none;
    RTP::SaveSerializable(m_pTimeMultEffect ? *m_pTimeMultEffect : none, ZTimeMultEffectControl::Info, stream);
    // True only if the callback now set is the player's own; another callback, or none, is saved
    // as false and not restored.
    bool aimCallBack = m_AimTarget.GetCallBack() == TeskerAimCallBack();
    stream.Exchange("hasAimTargetCallBack", aimCallBack);
}

void ZTesker3::LoadObject(IInputSerializerStream& stream)
{
    ZPlayer::LoadObject(stream);
    // For scene data this return also skips the range checks at the end, which concern values read
    // from a saved game.
    if (!TeskerSaveStream(stream))
        return;
    ExchangeNamedFields(stream);
    ZTK3MovementControl::LoadObject(stream);
    ZTK3InputControl::LoadObject(stream);
    ZTK3WeaponsControl::LoadObject(stream);
    ZTK3ActionControl::LoadObject(stream);
    // The save always carries a slow-motion record, so there must be an object to read it into.
    // After loading a game the player therefore has a control even if none existed when it was
    // saved.
    if (!m_pTimeMultEffect)
        m_pTimeMultEffect = new ZTimeMultEffectControl();
    RTP::LoadSerializable(*m_pTimeMultEffect, ZTimeMultEffectControl::Info, stream);
    // A control that was ever activated has a multiplier to put back; one never activated still
    // holds its start values (no ramp, the target its saved multiplier, inactive).
    ZTimeMultEffectControl& slow = *m_pTimeMultEffect;
    // Works out the flag from the loaded values. Inactive, with equal start and end seconds and a
    // target of 1.0 equal to a saved 1.0, gives false; the same with a target of 0.3 gives true,
    // as there is then a multiplier to restore.
    slow.m_bSaved = slow.m_bActive || slow.m_tStart.secs != slow.m_tEnd.secs ||
                    slow.m_fTargetMultiplier != slow.m_fSavedMultiplier;
    // Cleared before the exchange, so an answer from an earlier load cannot remain if the exchange
    // leaves the value alone.
    m_bLoadedAimCallBack = false;
    // Only remembered here; LoadSave sets the callback later.
    stream.Exchange("hasAimTargetCallBack", m_bLoadedAimCallBack);

    // Counts and kinds from outside: what the player cannot hold is put right.
    if (m_cAccessoryCount < 0 || m_cAccessoryCount > 3) {
        // Logged before the reset, while the bad count is still there to print.
        SDL_Log("player: %s: saved accessory count %d out of range, none kept", m_pBaseGeom->DisplayName(),
                int(m_cAccessoryCount));
        // Only the count is dropped; the array's entries stay as they were read. A count of 3 is
        // kept, 4 or -1 ends here.
        m_cAccessoryCount = 0;
    }
    // One bad zone discards both. With custom zone 0 and a bad room zone both become 0, and
    // GetCurrentZone then answers 1, its lowest value.
    if (!TeskerZoneValid(m_eRoomZone) || !TeskerZoneValid(m_eCustomZone)) {
        SDL_Log("player: %s: saved zones %d and %d out of range, zone 0 kept", m_pBaseGeom->DisplayName(),
                int(m_eRoomZone), int(m_eCustomZone));
        m_eRoomZone = m_eCustomZone = 0;
    }
    // The hide-weapon machine knows states 0 to 3; a time that is not a number would hold it.
    if (m_eHideWeaponState < 0 || m_eHideWeaponNext < 0 || m_eHideWeaponState > 3 || m_eHideWeaponNext > 3) {
        SDL_Log("player: %s: saved hide-weapon states %d and %d out of range, none kept",
                m_pBaseGeom->DisplayName(), int(m_eHideWeaponState), int(m_eHideWeaponNext));
        // State and next state are reset as a pair, so the machine cannot start from a valid state
        // and step into an unknown one. A state of 2 with a next state of 7 becomes 0 and 0.
        m_eHideWeaponState = m_eHideWeaponNext = 0;
    }
    // Infinities are caught as well as not-a-number values. A finite time is kept whatever its
    // size or sign.
    if (!std::isfinite(m_fHideWeaponTime)) {
        SDL_Log("player: %s: saved hide-weapon time is not a number, 0 kept", m_pBaseGeom->DisplayName());
        m_fHideWeaponTime = 0.0f;
    }
}

// The last step of restoring the aim callback: LoadObject has to have read the flag before the
// test below, or the callback is not set.
void ZTesker3::LoadSave(ISerializerStream& stream, bool save)
{
    ZPlayer::LoadSave(stream, save);
    // Does nothing when saving, and nothing when the saved callback was not the player's; the aim
    // target then keeps what it has.
    if (!save && m_bLoadedAimCallBack)
        m_AimTarget.SetCallBack(this, TeskerAimCallBack());
    // The flag is good for one pass. Clearing it in both directions keeps an old answer from
    // setting the callback again in a later call.
    m_bLoadedAimCallBack = false;
}
