// The class's shared animation ids: RegisterAnimations resolves its 96 paths once per level
// (the first character that starts finds them on its own animation set; a path it lacks is
// tried again by the next), and the default sitting animations taken from them.
#include "scripts/library/human/human.h"

#include "scripts/library/basefunc/basefuncnatives.h"

#include <cstddef>

namespace {

// The table in its resolving order: the two base statics first; three paths fill two statics.
#define KVN_HM_REGISTERED_(X)                                                                                      \
    X("/Talk_Listen/Talk_01", Talk_Listen_Talk_01) X("/Talk_Listen/Talk_02", Talk_Listen_Talk_02)                  \
    X("/Talk_Listen/Talk_04", Talk_Listen_Talk_04) X("/Talk_Listen/Listen_01", Talk_Listen_Listen_01)              \
    X("/Talk_Listen/Listen_02", Talk_Listen_Listen_02) X("/Talk_Listen/Listen_04", Talk_Listen_Listen_04)          \
    X("/_Special/BarAmbient", _Special_BarAmbient) X("/_Special/BarGetUp", _Special_BarGetUp)                      \
    X("/_Special/BarSitDown", _Special_BarSitDown) X("/Weapon/ShootPoseGun", Weapon_ShootPoseGun)                  \
    X("/Weapon/ShootPoseGun_02", Weapon_ShootPoseGun_02) X("/Weapon/ShootPoseGun_Kneel", Weapon_ShootPoseGun_Kneel) \
    X("/Weapon/ShootPoseRifle", Weapon_ShootPoseRifle) X("/Weapon/ShootPoseRifle_Kneel", Weapon_ShootPoseRifle_Kneel) \
    X("/Movement/Walk/Left", Movement_Walk_Left) X("/Cover/Cover_Walk_Left", Cover_Cover_Walk_Left)                \
    X("/Cover/Blindfire_Rifle_Right", Cover_Blindfire_Rifle_Right)                                                 \
    X("/Movement/Walk/Backwards", Movement_Walk_Backwards) X("/AI/JumpBack", AI_JumpBack)                          \
    X("/UpperBody/Shrug_Shoulder", UpperBody_Shrug_Shoulder) X("/UpperBody/Headset", UpperBody_Headset)            \
    X("/Patrol/UB_Stand_Guard", Patrol_UB_Stand_Guard)                                                             \
    X("/Movement/Ambient/Stand_Tense", Movement_Ambient_Stand_Tense)                                               \
    X("/Movement/Ambient/Stand_Alert", Movement_Ambient_Stand_Alert)                                               \
    X("/Movement/Ambient/Stand_Scared", Movement_Ambient_Stand_Scared_2) X("/UpperBody/HeadLook", UpperBody_HeadLook) \
    X("/Ambient_02/Spot_Body_Kneel", Ambient_02_Spot_Body_Kneel)                                                   \
    X("/UpperBody/LookLeftRight", UpperBody_LookLeftRight) X("/UpperBody/LookWatch", UpperBody_LookWatch)          \
    X("/UpperBody/Cough", UpperBody_Cough) X("/Turn/Left_180", Turn_Left_180)                                      \
    X("/Turn/Left_180_Quick", Turn_Left_180_Quick) X("/Turn/Left_135", Turn_Left_135)                              \
    X("/Turn/Left_135_Quick", Turn_Left_135_Quick) X("/Turn/Left_90_Quick", Turn_Left_90_Quick)                    \
    X("/Turn/Left_90", Turn_Left_90) X("/Turn/Left_45", Turn_Left_45)                                              \
    X("/Die/Near_Death_Fall_01", Die_Near_Death_Fall_01) X("/Eat_Drink/UB_Stand_Eat", Eat_Drink_UB_Stand_Eat)      \
    X("/Eat_Drink/UB_Stand_Drink", Eat_Drink_UB_Stand_Drink) X("/Sit/SitDownFront", Sit_SitDownFront)              \
    X("/Sit/SitDownLeft", Sit_SitDownLeft) X("/Sit/SitRelaxed", Sit_SitRelaxed) X("/Sit/GetUpFront", Sit_GetUpFront) \
    X("/Sit/GetUpLeft", Sit_GetUpLeft) X("/Sit/GetUpFrontFast", Sit_GetUpFrontFast)                                \
    X("/Sit/GetUpLeftFast", Sit_GetUpLeftFast) X("/Sit/SitPullChair", Sit_SitPullChair)                            \
    X("/Sit/SitPushChair", Sit_SitPushChair) X("/Sit/SitRelaxed_Start", Sit_SitRelaxed_Start)                      \
    X("/Sit/SitRelaxed_Lean", Sit_SitRelaxed_Lean) X("/Sit/SitRelaxed_Stop", Sit_SitRelaxed_Stop)                  \
    X("/Ambient_02/Sleep_LieDown", Ambient_02_Sleep_LieDown) X("/Ambient_02/Sleep", Ambient_02_Sleep)              \
    X("/Ambient_02/Sleep_GetUp", Ambient_02_Sleep_GetUp) X("/UpperBody/Yawn", UpperBody_Yawn)                      \
    X("/Ambient_02/Sleep_StandUp", Ambient_02_Sleep_StandUp)                                                       \
    X("/Movement/Ambient/Stand_Sedated", Movement_Ambient_Stand_Sedated) X("/Sit/SitSedated", Sit_SitSedated)      \
    X("/Sit/SitSedated_Fall", Sit_SitSedated_Fall) X("/UpperBody/Sedated", UpperBody_Sedated)                      \
    X("/Hero_Generic/PushButtonLeft", Hero_Generic_PushButtonLeft)                                                 \
    X("/Movement/Ambient/Stand_Scared", Movement_Ambient_Stand_Scared)                                             \
    X("/Crouch_Rise/Hide_Crouch_Down", Crouch_Rise_Hide_Crouch_Down)                                               \
    X("/Crouch_Rise/Hide_Crouch_Cycle", Crouch_Rise_Hide_Crouch_Cycle)                                             \
    X("/Crouch_Rise/Hide_Crouch_Up", Crouch_Rise_Hide_Crouch_Up) X("/AI/Surrender", AI_Surrender)                  \
    X("/AI/Surrender_Crouch", AI_Surrender_Crouch) X("/AI/Point_Direction", AI_Point_Direction)                    \
    X("/AI/Deny_Access_01", AI_Deny_Access_01_2) X("/AI/Deny_Access_02", AI_Deny_Access_02)                        \
    X("/AI/Deny_Access_03", AI_Deny_Access_03) X("/AI/Deny_Access_04", AI_Deny_Access_04)                          \
    X("/Crouch_Rise/From_Stomach", Crouch_Rise_From_Stomach)                                                       \
    X("/Crouch_Rise/From_Stomach_Fast", Crouch_Rise_From_Stomach_Fast)                                             \
    X("/Crouch_Rise/From_Back", Crouch_Rise_From_Back) X("/Crouch_Rise/From_Back_Fast", Crouch_Rise_From_Back_Fast) \
    X("/Die/Near_Death_Fall_01", Die_Near_Death_Fall_01_2) X("/Die/Near_Death_Fall_02", Die_Near_Death_Fall_02)    \
    X("/Die/Near_Death_Ambient_01", Die_Near_Death_Ambient_01)                                                     \
    X("/Die/Near_Death_Ambient_02", Die_Near_Death_Ambient_02) X("/UpperBody/Grumble", UpperBody_Grumble)          \
    X("/UpperBody/ScratchHead", UpperBody_ScratchHead) X("/Weapon/PullGun_Left", Weapon_PullGun_Left)              \
    X("/Weapon/PutGun_Left", Weapon_PutGun_Left)                                                                   \
    X("/Movement/Ambient/ChangeClothes", Movement_Ambient_ChangeClothes) X("/Ambient_02/Startle", Ambient_02_Startle) \
    X("/FriskSearch/Search", FriskSearch_Search) X("/FriskSearch/SearchOKShort", FriskSearch_SearchOKShort)        \
    X("/AI/Deny_Access_01", AI_Deny_Access_01) X("/Ambient_02/UB_Greeting_02", Ambient_02_UB_Greeting_02)          \
    X("/PickPut/Put_Suitcase_On_Ground", PickPut_Put_Suitcase_On_Ground)                                           \
    X("/Movement/Run/Barrelroll", Movement_Run_Barrelroll) X("/Hit/UB_Hit_Torso", Hit_UB_Hit_Torso)

// One line of the table: a path and the place of the static that takes its id. The place is a byte
// offset and not a pointer, because the records are only reached at run time through HumanInUse
// and BasefuncInUse, while the table is constant. Offsets from offsetof are zero or more, so the
// two negative marks can't collide with a field.
struct SRowDef {
    const char* m_pPath;
    int m_iOffset;  // in the class statics; -1 and -2: the base's two
};
// Turns one X entry into a row by pasting savedAnim_ before the field's name: X("/Turn/Left_45",
// Turn_Left_45) becomes the path with the offset of savedAnim_Turn_Left_45. A name without such a
// static doesn't compile. The type isn't checked here, so a listed field has to be an int16_t, as
// HmAnimationRow writes through that type.
#define KVN_HM_DEF_(path, field) {path, static_cast<int>(offsetof(SHumanStatics, savedAnim_##field))},
// kHmRegisteredAnims has to equal the X entries plus the two base rows. One row too many fails to
// compile, but one too few compiles and leaves a last row with a null path and offset 0, which
// points at the very start of the class statics. Index 0 and 1 are the base rows, so Talk_01 is
// index 2.
const SRowDef kDefs[kHmRegisteredAnims] = {{"/Movement/Ambient/Stand_Relaxed", -1},
                                           {"/Expressions/Facial/Pain", -2},
                                           KVN_HM_REGISTERED_(KVN_HM_DEF_)};
#undef KVN_HM_DEF_

}  // namespace

// Pairs a row's path with the address of its static in the records now in use, so a caller can
// both read the present id and store a new one. The pointer belongs to those records; look it up
// again by index instead of keeping it.
SHmAnimRow HmAnimationRow(int index)
{
    SHumanRecords* h = HumanInUse();
    SBasefuncRecords* b = BasefuncInUse();
    // Both records are required whichever of them the row points into. With either one gone, or an
    // index below 0 or at kHmRegisteredAnims and beyond, both members come back null, so callers
    // test m_pStatic before using it.
    if (!h || !b || index < 0 || index >= kHmRegisteredAnims)
        return {nullptr, nullptr};
    const SRowDef& d = kDefs[index];
    // The offset counts bytes, so it is added to a uint8_t pointer and the sum is cast afterwards.
    // Added to an int16_t pointer, an offset of 10 would land 20 bytes in, on another static.
    int16_t* target = d.m_iOffset == -1   ? &b->m_Statics.m_nAnimStandRelaxed
                      : d.m_iOffset == -2 ? &b->m_Statics.m_nAnimFacialPain
                                          : reinterpret_cast<int16_t*>(reinterpret_cast<uint8_t*>(&h->m_Statics) + d.m_iOffset);
    return {d.m_pPath, target};
}

// Each static keeps an id already found; a path the set lacks (the look-up answers -1) leaves
// its static at 0, so the next person to start tries it again. No time-out check between the
// look-ups.
float Alllevels_Human_RegisterAnimations(_ScriptState* ctx)
{
    KVN_BEGIN(SHmRegisterLocals, kBfCallee);
    // The counter sits in the script frame, not in a C++ local, so that it holds its place across
    // the KVN_CALL in the body. A path listed for two statics has two rows and is looked up once
    // for each.
    for (self->m_Locals.m_iAt = 0; self->m_Locals.m_iAt < kHmRegisteredAnims; ++self->m_Locals.m_iAt) {
        {
            const SHmAnimRow row = HmAnimationRow(self->m_Locals.m_iAt);
            // The static's present value goes in with the path, 0 meaning that no id has been
            // stored yet. Writing int16_t{0} keeps both arms of the choice the same type; a plain
            // 0 would make the whole expression an int.
            BF_ARGS(SBfResolveArgs) = {row.m_pPath, row.m_pStatic ? *row.m_pStatic : int16_t{0}, 0};
        }
        // With an empty slot the row is passed over and its static keeps what it had.
        if (BfSlot<BfResolveAnimationId>(ctx)) {
            KVN_CALL(*BfSlot<BfResolveAnimationId>(ctx));
            // The row read before the call ended with its block, so the target is found again from
            // the kept index. An answer of 57 replaces the 0 in the static, while -1 is not
            // stored, as later readers would take it for an id.
            if (int16_t* target = HmAnimationRow(self->m_Locals.m_iAt).m_pStatic;
                target && BF_ARGS(SBfResolveArgs).m_nResult != -1)
                *target = BF_ARGS(SBfResolveArgs).m_nResult;
        }
    }
    KVN_RETURN();
    KVN_END();
}

// Copies the shared ids into the character's own fields, so another set can be given to one
// character without touching the statics. RegisterAnimations has to come first: a static still at
// 0 is copied as 0, and an id found later does not reach a character that has already copied.
float Alllevels_Human_SetDefaultSitAnimations(_ScriptState* ctx)
{
    // No locals and no callee room are asked for, as the body makes no KVN_CALL; the methods here
    // that make one pass kBfCallee.
    KVN_BEGIN(KvNoLocals, 0);
    // Without the class records or the instance the fields stay as they were, and the method still
    // returns normally.
    if (HumanInUse() && ctx->m_pInstanceVars) {
        const SHumanStatics& s = HumanInUse()->m_Statics;
        SHumanVars* v = HmVars(ctx);
        // Sitting down and both ways of getting up come from the Front paths, so they match each
        // other. The Left ones are registered too; a change to them should replace all three
        // together.
        v->m_nGetUpFastAnim = s.savedAnim_Sit_GetUpFrontFast;
        v->m_nSitDownAnim = s.savedAnim_Sit_SitDownFront;
        v->m_nSittingIdleAnim = s.savedAnim_Sit_SitRelaxed;
        // This one comes from the character's own m_iNoAnimation, not from the statics, so that
        // field must be set before this runs. The cast keeps 16 bits: a value above 32767 would
        // change, 40000 becoming -25536.
        v->m_nSittingUbIdleAnim = static_cast<int16_t>(v->m_iNoAnimation);
        v->m_nGetUpAnim = s.savedAnim_Sit_GetUpFront;
    }
    KVN_RETURN();
    KVN_END();
}
