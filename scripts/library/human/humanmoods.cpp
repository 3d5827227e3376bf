// A person's face moods drawn at random from a small set per feeling, its relaxed stand, and the
// settings that follow the weapon it carries (aim delays, time between shots, the shots it lets
// a human shield take).
#include "scripts/library/human/human.h"

#include "scripts/library/basefunc/basefuncnatives.h"

namespace {

float Draw()
{
    return BF_NATIVE(Engine__Random)();
}

// The intensity is a second draw, after the one that chose the mood.
void SetMood(_ScriptState* ctx, uint32_t mood)
{
    const float intensity = Draw() * 0.3f;
    BF_NATIVE(Ztk3Actor__Setmood)(BfOwnGeom(ctx), mood, intensity);
}

int32_t PerceptionLevel(_ScriptState* ctx)
{
    return static_cast<int32_t>(PcVars(ctx)->m_StoredPerception.m_lLevel);
}

}  // namespace

void Alllevels_Human_SetRandomHappyMood(_ScriptState* ctx)
{
    SetMood(ctx, Draw() < 0.5f ? 3 : 4);
}

void Alllevels_Human_SetRandomAngryMood(_ScriptState* ctx)
{
    const float r = Draw();
    SetMood(ctx, r < 0.33f ? 11 : r < 0.66f ? 12 : 14);
}

void Alllevels_Human_SetRandomAggressiveMood(_ScriptState* ctx)
{
    const float r = Draw();
    SetMood(ctx, r < 0.25f ? 11 : r < 0.5f ? 12 : r < 0.75f ? 2 : 14);
}

void Alllevels_Human_SetRandomUpsetMood(_ScriptState* ctx)
{
    SetMood(ctx, Draw() < 0.5f ? 1 : 11);
}

void Alllevels_Human_SetRandomDistressedMood(_ScriptState* ctx)
{
    const float r = Draw();
    SetMood(ctx, r < 0.33f ? 1 : r < 0.66f ? 9 : 6);
}

void Alllevels_Human_SetRandomIrritatedMood(_ScriptState* ctx)
{
    SetMood(ctx, Draw() < 0.5f ? 0 : 11);
}

void Alllevels_Human_SetRandomPuzzledMood(_ScriptState* ctx)
{
    SetMood(ctx, Draw() < 0.5f ? 15 : 8);
}

void Alllevels_Human_SetRandomAnxiousMood(_ScriptState* ctx)
{
    const float r = Draw();
    SetMood(ctx, r < 0.3f ? 6 : r < 0.6f ? 9 : r < 0.7f ? 15 : r < 0.9f ? 13 : 8);
}

// Friendly half the time, otherwise happy (a draw of its own).
float Alllevels_Human_SetRandomFriendlyMood(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    if (Draw() < 0.5f)
        SetMood(ctx, 0);
    else
        Alllevels_Human_SetRandomHappyMood(ctx);
    KVN_RETURN();
    KVN_END();
}

#define KVN_HM_MOOD_SLOT_(name)                                        \
    float Alllevels_Human_##name##Slot(_ScriptState* ctx)              \
    {                                                                  \
        KVN_BEGIN(KvNoLocals, 0);                                      \
        Alllevels_Human_##name(ctx);                                   \
        KVN_RETURN();                                                  \
        KVN_END();                                                     \
    }
KVN_HM_MOOD_SLOT_(SetRandomHappyMood)
KVN_HM_MOOD_SLOT_(SetRandomAngryMood)
KVN_HM_MOOD_SLOT_(SetRandomDistressedMood)
KVN_HM_MOOD_SLOT_(SetRandomAnxiousMood)
#undef KVN_HM_MOOD_SLOT_

// Tense situations make anyone upset or angry; calm ones follow the temperament. The friendly
// mood goes through the table, so a subclass's version runs.
float Alllevels_Human_SetRandomMood(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    {
        static constexpr float kBias[6] = {0.0f, 0.0f, 0.2f, 0.5f, 1.0f, 1.0f};
        const int32_t level = PerceptionLevel(ctx);
        const float bias = level >= 0 && level < 6 ? kBias[level] : 0.0f;
        if (bias + Draw() >= 1.0f) {
            if (Draw() < 0.7f)
                Alllevels_Human_SetRandomUpsetMood(ctx);
            else
                Alllevels_Human_SetRandomAngryMood(ctx);
            KVN_RETURN();
        }
        switch (HmVars(ctx)->m_iTemperament) {
        case 0: break;
        case 1: Alllevels_Human_SetRandomIrritatedMood(ctx); KVN_RETURN();
        case 2: Alllevels_Human_SetRandomHappyMood(ctx); KVN_RETURN();
        case 3: Alllevels_Human_SetRandomUpsetMood(ctx); KVN_RETURN();
        case 4: Alllevels_Human_SetRandomAngryMood(ctx); KVN_RETURN();
        default: KVN_RETURN();
        }
    }
    if (BfSlot<HmSetRandomFriendlyMood>(ctx)) {
        KVN_CALL(*BfSlot<HmSetRandomFriendlyMood>(ctx));
    }
    KVN_RETURN();
    KVN_END();
}

// Started, not awaited.
float Alllevels_Human_PlayRelaxedStandAnimation(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    Alllevels_Basefunc_StartAnimationSegment(ctx, 5, BasefuncInUse()->m_Statics.m_nAnimStandRelaxed);
    KVN_RETURN();
    KVN_END();
}

void Alllevels_Human_SetAimDelayScaleForProfile(_ScriptState* ctx, int32_t profile, int32_t weaponType)
{
    static constexpr float kProfile[4] = {4.0f, 2.0f, 1.0f, 0.0f};
    static constexpr float kWeapon[3] = {2.0f, 1.5f, 1.0f};
    SHumanVars* v = HmVars(ctx);
    if (profile >= 0 && profile <= 3)
        v->m_fAimDelayProfile = kProfile[profile];
    if (weaponType >= 2 && weaponType <= 4)
        v->m_fAimDelayWeapon = kWeapon[weaponType - 2];
}

// The engage distance is divided at every load, and the shared burst limit halved on the two
// hard difficulties at every load, whether or not this load set it: both as the class has
// always done it, and what the levels are tuned to.
float Alllevels_Human_LoadWeaponSettings(_ScriptState* ctx)
{
    KVN_BEGIN(SHmWeaponSettingsArgs, 0);
    {
        const SHmWeaponSettingsArgs& a = self->m_Locals;
        SHumanVars* v = HmVars(ctx);
        v->m_iWeaponType = static_cast<int32_t>(BF_NATIVE(Tk3Weapon__Getweapontype)(a.m_rWeapon));
        // Both factors come from data files: a negative or undefined time would make a burst's
        // time grow (and a negative wait stop the thread), so it counts as no wait at all.
        const float between =
            BF_NATIVE(Tk3Weapon__Gettimebetweenshots)(a.m_rWeapon) * PcStatics().m_DifficultySettings.ROFMultiplier;
        v->m_fTimeBetweenShots = between > 0.0f ? between : 0.0f;
        v->m_nWeaponOperations = static_cast<uint8_t>(BF_NATIVE(Tk3Weapon__Getweaponoperations)(a.m_rWeapon));
        HmFlags(ctx) &= ~kHmBurstFire;
        Alllevels_Human_SetAimDelayScaleForProfile(ctx, a.m_iProfile, v->m_iWeaponType);
        BfVars(ctx)->m_lBaseFlags |= kBfHasWeaponSettings;
        uint32_t& pf = PcVars(ctx)->m_lPerceptionFlags;
        pf = a.m_lProfessional ? (pf | kPcArmed) : (pf & ~kPcArmed);
        v->m_fEngageDistance /= v->m_fAimDelayWeapon;
        int8_t& limit = HumanInUse()->m_Statics.savedBurstShotLimit;
        static constexpr int8_t kLimit[4] = {4, 3, 1, 0};
        if (a.m_iProfile >= 0 && a.m_iProfile <= 3)
            limit = kLimit[a.m_iProfile];
        if (PcStatics().m_lDifficultyLevel >= 2)
            limit = static_cast<int8_t>(limit / 2);
    }
    KVN_RETURN();
    KVN_END();
}
