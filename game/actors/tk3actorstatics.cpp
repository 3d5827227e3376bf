// The game actor's class-wide animation handles and face-morph ids, and their reset.
#include "game/actors/tk3actor.h"
#include "game/actors/tk3actorlocomotion.h"

#include "engine/animphys/animmanager.h"
#include "engine/scene/matdesc.h"
#include "game/campaign/tk3gamedata.h"

// Keeps the animation handles and morph ids that all game actors share, and fills or clears them
// as a set. StaticReset returns them to their unknown values, ResolveStaticResourceRefs looks up
// the first-person pair and the morphs, and CalcAnimRemapNames looks up the remaining handles
// through an actor. The two name tables drive both the clearing and the lookup, so the two cannot
// drift apart for entries listed there. A flag limits the large handle lookup to one run until the
// next reset, while the handles that depend on the level are worked out again on every call.
ZAnimVariationHandle ZTK3Actor::m_AnimHandles[2];
// These start as empty handles. All but m_pStunGunAttack are listed in kHandles; that one is
// cleared and looked up by hand because it depends on the level.
ZAnimVariationHandle ZTK3Actor::m_pPunchLeft, ZTK3Actor::m_pPunchGun, ZTK3Actor::m_pPunchRifle1,
    ZTK3Actor::m_pPunchRifle2, ZTK3Actor::m_pDieForward, ZTK3Actor::m_pDieBackward, ZTK3Actor::m_pDieStrangle,
    ZTK3Actor::m_pDieOnSpot, ZTK3Actor::m_pDieSyringe, ZTK3Actor::m_pDieSyringeCostume,
    ZTK3Actor::m_pDieSyringeSittingDown, ZTK3Actor::m_pAnimDieStrangleChair, ZTK3Actor::m_pAnimHumanShieldGrab,
    ZTK3Actor::m_pAnimHumanShieldAmbient, ZTK3Actor::m_pAnimHumanShieldWalkForward,
    ZTK3Actor::m_pAnimHumanShieldWalkBackward, ZTK3Actor::m_pAnimHumanShieldWalkRight,
    ZTK3Actor::m_pAnimHumanShieldWalkLeft, ZTK3Actor::m_pAnimHumanShieldTurnLeft,
    ZTK3Actor::m_pAnimHumanShieldTurnRight, ZTK3Actor::m_pAnimHumanShieldAim, ZTK3Actor::m_pAnimHumanShieldAimWalk,
    ZTK3Actor::m_pAnimHumanShieldAimEnter, ZTK3Actor::m_pAnimHumanShieldAimExit,
    ZTK3Actor::m_pAnimHumanShieldKnockout, ZTK3Actor::m_pAnimHumanShieldReloadDown,
    ZTK3Actor::m_pAnimHumanShieldReloadUp, ZTK3Actor::m_pAnimHedgeCutterKill, ZTK3Actor::m_pAnimBaseballBatKill,
    ZTK3Actor::m_pAnimFireExtinguisherKill, ZTK3Actor::m_pAnimHammerKill, ZTK3Actor::m_pAnimPickAxeKill,
    ZTK3Actor::m_pAnimPitchforkKill, ZTK3Actor::m_pAnimShovelKill, ZTK3Actor::m_pAnimCaneSwordKill,
    ZTK3Actor::m_pAnimStungunKill, ZTK3Actor::m_pAnimScrewdriverKill, ZTK3Actor::m_pAnimStunFront,
    ZTK3Actor::m_pAnimDisarmTakeGun, ZTK3Actor::m_pBeingDisposed, ZTK3Actor::m_pBeingDisposedToTruck,
    ZTK3Actor::m_pLieDownFromLeft, ZTK3Actor::m_pStunGunAttack;
// 127 stands for a morph that is not known: it is the start value, the reset value and the
// fallback given to the name lookup.
int ZTK3Actor::m_MoodBlinkid = 127, ZTK3Actor::m_MoodSadId = 127, ZTK3Actor::m_MoodTerrorId = 127,
    ZTK3Actor::m_MoodRageId = 127, ZTK3Actor::m_MoodSmileCId = 127, ZTK3Actor::m_MoodSmile0Id = 127,
    ZTK3Actor::m_MoodHappyId = 127, ZTK3Actor::m_MoodYuckId = 127, ZTK3Actor::m_MoodAngryId = 127,
    ZTK3Actor::m_MoodMouthOpenId = 127, ZTK3Actor::m_MoodSneerId = 127, ZTK3Actor::m_MoodJawOpenId = 127,
    ZTK3Actor::m_MoodLookUpId = 127, ZTK3Actor::m_MoodWideId = 127, ZTK3Actor::m_MoodSurpriseId = 127,
    ZTK3Actor::m_MoodYellId = 127, ZTK3Actor::m_MoodFrownId = 127, ZTK3Actor::m_MoodWobbleId = 127,
    ZTK3Actor::m_MoodCryCId = 127, ZTK3Actor::m_MoodCry0Id = 127, ZTK3Actor::m_MoodPain0Id = 127,
    ZTK3Actor::m_MoodPainCId = 127;
// This id is a byte, so it cannot be listed in kMorphs, whose entries point to int. Each place
// that runs through that table must therefore handle it separately.
uint8_t ZTK3Actor::m_MoodMouthPullDownId = 127;

namespace {

using A = ZTK3Actor;

// Ties a shared handle to the name it is looked up by. The pointer refers to a static member, so
// writing through it changes the handle for every actor.
struct SHandleName {
    ZAnimVariationHandle* handle;
    const char* name;
};

// A handle added here is both cleared by StaticReset and looked up by CalcAnimRemapNames. Two
// handles may share one name, since each row is looked up on its own.
const SHandleName kHandles[] = {
    {&A::m_pPunchLeft, "/CloseCombat/Punch_Hand_Left"},
    {&A::m_pPunchGun, "/CloseCombat/Punch_Gun_01"},
    {&A::m_pPunchRifle1, "/CloseCombat/Punch_Rifle_01"},
    {&A::m_pPunchRifle2, "/CloseCombat/Punch_Rifle_02"},
    {&A::m_pDieForward, "/Die/Forward"},
    {&A::m_pDieBackward, "/Die/Backward"},
    {&A::m_pDieStrangle, "/Die/Garotte_01"},
    {&A::m_pDieOnSpot, "/Die/Die_OnSpot"},
    {&A::m_pDieSyringe, "/Die/Syringe"},
    {&A::m_pDieSyringeCostume, "/Die/Syringe_Costume"},
    {&A::m_pDieSyringeSittingDown, "/Die/Syringe_Sit"},
    {&A::m_pAnimDieStrangleChair, "/Die/Garotte_Sit"},
    {&A::m_pAnimHumanShieldGrab, "/Human_Shield/Grab"},
    {&A::m_pAnimHumanShieldAmbient, "/Human_Shield/Ambient"},
    {&A::m_pAnimHumanShieldWalkForward, "/Human_Shield/Walk_Forward"},
    {&A::m_pAnimHumanShieldWalkBackward, "/Human_Shield/Walk_Backwards"},
    {&A::m_pAnimHumanShieldWalkRight, "/Human_Shield/Walk_Right"},
    {&A::m_pAnimHumanShieldWalkLeft, "/Human_Shield/Walk_Left"},
    {&A::m_pAnimHumanShieldTurnLeft, "/Human_Shield/Turn_Left_90"},
    {&A::m_pAnimHumanShieldTurnRight, "/Human_Shield/Turn_Right_90"},
    {&A::m_pAnimHumanShieldAim, "/Weapon/UB_Aim_Human_Shield"},
    {&A::m_pAnimHumanShieldAimWalk, "/Weapon/UB_Aim_Human_Shield_Walk"},
    {&A::m_pAnimHumanShieldAimEnter, "/Human_Shield/Aim_Start"},
    {&A::m_pAnimHumanShieldAimExit, "/Human_Shield/Aim_Start"},
    {&A::m_pAnimHumanShieldKnockout, "/Human_Shield/KnockOut"},
    {&A::m_pAnimHumanShieldReloadDown, "/Human_Shield/Reload_Down"},
    {&A::m_pAnimHumanShieldReloadUp, "/Human_Shield/Reload_Up"},
    {&A::m_pAnimHedgeCutterKill, "/Die/HedgeCutter"},
    {&A::m_pAnimBaseballBatKill, "/Die/BaseballBat"},
    {&A::m_pAnimFireExtinguisherKill, "/Die/FireExtinguisher"},
    {&A::m_pAnimHammerKill, "/Die/Hammer_Behind"},
    {&A::m_pAnimPickAxeKill, "/Die/Pickaxe"},
    {&A::m_pAnimPitchforkKill, "/Die/Pitchfork"},
    {&A::m_pAnimShovelKill, "/Die/BaseballBat"},
    {&A::m_pAnimCaneSwordKill, "/Die/Sword"},
    {&A::m_pAnimStungunKill, "/Die/StunGun"},
    {&A::m_pAnimScrewdriverKill, "/Die/Screwdriver"},
    {&A::m_pAnimStunFront, "/CloseCombat/Pacify_Front_01"},
    {&A::m_pAnimDisarmTakeGun, "/CloseCombat/Pacify_Front_Take_Gun01"},
    {&A::m_pBeingDisposed, "/Throw_Body/Throw_Dumpster"},
    {&A::m_pBeingDisposedToTruck, "/Throw_Body/Dump_Truck"},
    {&A::m_pLieDownFromLeft, "/Ambient_02/Sleep_SitDown"},
};

// Ties a shared int id to its pose name; the id is written through the pointer on reset and on
// lookup.
struct SMorphName {
    int* id;
    const char* name;
};

// The names are matched against the animation manager's pose names. A name not found there leaves
// its id at 127.
const SMorphName kMorphs[] = {
    {&A::m_MoodBlinkid, "B_Blink"},        {&A::m_MoodSadId, "B_Sad"},
    {&A::m_MoodTerrorId, "C_Terror"},      {&A::m_MoodRageId, "C_Rage"},
    {&A::m_MoodSmileCId, "C_Smile_C"},     {&A::m_MoodSmile0Id, "C_Smile_O"},
    {&A::m_MoodHappyId, "B_Happy"},        {&A::m_MoodYuckId, "C_Yuck"},
    {&A::m_MoodAngryId, "B_Angry"},        {&A::m_MoodMouthOpenId, "A_Mouth_Open"},
    {&A::m_MoodSneerId, "C_Sneer"},        {&A::m_MoodJawOpenId, "D__Jaw_Open"},
    {&A::m_MoodLookUpId, "B_Look_Up"},     {&A::m_MoodWideId, "B_Wide"},
    {&A::m_MoodSurpriseId, "B_Surprise"},  {&A::m_MoodYellId, "C_Yell"},
    {&A::m_MoodFrownId, "B_Frown"},        {&A::m_MoodWobbleId, "D__Wobble"},
    {&A::m_MoodCryCId, "C_Cry_C"},         {&A::m_MoodCry0Id, "C_Cry_0"},
    {&A::m_MoodPain0Id, "C_Pain_0"},       {&A::m_MoodPainCId, "C_Pain_C"},
};

// Gives the current level's number and tells through inProgress whether a game is running. Without
// game data of the expected class the answer is -1 and false, which the caller treats like a game
// not in progress.
int LevelIndex(bool& inProgress)
{
    const ZTK3GameData* data = dynamic_cast<ZTK3GameData*>(g_pGameData);
    inProgress = data && data->IsGameInProgress();
    return data ? data->GetCurrentLevelNum() : -1;
}

}  // namespace

void ZTK3Actor::StaticReset()
{
    // Clearing this flag makes the next CalcAnimRemapNames look the handles up again. If it stayed
    // set, the handles emptied below would remain empty.
    bInitializedStaticAnimsZTK3Actor = false;
    m_bIsLoadingSavegame = false;
    // A time far in the past, so that the shared speech gap does not hold back the first line:
    // with the clock at 0, any gap up to 999 seconds has already passed.
    m_TimeOfLastAnyActorSpeech = -999.0f;
    m_sfLastPush = 0.0f;
    Locomotion::ZUseDoor::ResetLevelAnswer();
    m_MaterialProperty_BloodStain = 0;
    m_AnimHandles[0] = m_AnimHandles[1] = ZAnimVariationHandle();
    for (const SHandleName& h : kHandles)
        *h.handle = ZAnimVariationHandle();
    // Not part of kHandles, so the loop above does not reach it.
    m_pStunGunAttack = ZAnimVariationHandle();
    for (const SMorphName& m : kMorphs)
        *m.id = 127;
    m_MoodMouthPullDownId = 127;
}

void ZTK3Actor::ResolveStaticResourceRefs()
{
    m_sfLastPush = 0.0f;
    ZAnimTemplatesNames names;
    names.Init();
    // Both are emptied before the lookup, so neither can carry over a handle from an earlier load.
    m_AnimHandles[0] = m_AnimHandles[1] = ZAnimVariationHandle();
    names.FindAnimVariationHandle(m_AnimHandles[0], "/FirstPerson/UB_1P_Hold_Taurus");
    names.FindAnimVariationHandle(m_AnimHandles[1], "/FirstPerson/UB_1P_Recoil_Taurus");
    // Without an animation manager there are no pose names, and every morph id becomes 127 rather
    // than keeping an older value.
    const Animation::ZNameList* morphs = Animation::manager ? &Animation::manager->m_PoseNames : nullptr;
    for (const SMorphName& m : kMorphs)
        *m.id = morphs ? morphs->GetId(m.name, 127) : 127;
    // The lookup gives an int, which is narrowed to the byte this id is kept in; the fallback 127
    // fits unchanged.
    m_MoodMouthPullDownId = uint8_t(morphs ? morphs->GetId("A_Mouth_PullDown", 127) : 127);
    // The blood-pool material property of the scene's material descriptions: the actors' own
    // init looks it up only while it is unknown, and a reset before this forgets it.
    if (const BS_Runtime::ZMaterialDescriptionDB* db = BS_Runtime::ZMaterialDescriptionDB::m_Instance)
        m_MaterialProperty_BloodStain = db->GetPropertyId("BloodStain");
}

void ZTK3Actor::CalcAnimRemapNames()
{
    // The base class goes first, since it looks up handles of its own that the block below leaves
    // out.
    ZLNKWHANDS::CalcAnimRemapNames();
    // The handles are shared, so the first actor to come here looks them up for all; later actors
    // skip the loop until StaticReset clears the flag.
    if (!bInitializedStaticAnimsZTK3Actor) {
        // The pick/put pair of the body with hands was looked up by its own remap above.
        for (const SHandleName& h : kHandles) {
            *h.handle = ZAnimVariationHandle();
            GetAnimVariationHandle(*h.handle, h.name);
        }
        // Set only after the whole table has been run through.
        bInitializedStaticAnimsZTK3Actor = true;
    }
    bool inProgress = false;
    const int level = LevelIndex(inProgress);
    ZAnimVariationHandle throw75;
    // The lookup is made in one level, or whenever no game is in progress. During a game in
    // another level throw75 stays empty, and the number stored below is that of an empty handle.
    if (level == kLevelM13 || !inProgress)
        GetAnimVariationHandle(throw75, "/Throw_Body/Throw_75cm");
    m_iThrow75cmAnim = throw75.m_iHandle;
    // This is done on every call, outside the flag, because the level may have changed since the
    // handles were looked up. Emptying it first drops the handle outside the one level that uses
    // it; with no game data the level is -1.
    m_pStunGunAttack = ZAnimVariationHandle();
    if (level == kLevelM04)
        GetAnimVariationHandle(m_pStunGunAttack, "/CloseCombat/Stab_Stungun");
}
