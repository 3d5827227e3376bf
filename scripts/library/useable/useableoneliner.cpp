// Playoneliner: the user says the point's lines (up to four speech resources), all in order or
// one drawn at random, by chance, at the point's volume.
#include "scripts/library/useable/useablecalls.h"

#include <SDL3/SDL_log.h>

namespace {

SUsePlayonelinerVars* LineVars(_ScriptState* ctx)
{
    return reinterpret_cast<SUsePlayonelinerVars*>(ctx->m_pInstanceVars);
}

// The instance's own slot 7 (a level's subclass may put its own there).
_FUNCTIONCONTROLLER* LineSlot7(_ScriptState* ctx)
{
    return ctx->m_ppFunctions ? ctx->m_ppFunctions[7] : nullptr;
}

_FUNCTIONCONTROLLER* LineSpeech()
{
    return HumanInUse() ? &HumanInUse()->m_PlaySpeechLine : nullptr;
}

// A slot of availableLines, null for an index a save or a draw put out of range.
const char* LineAt(const SUsePlayonelinerVars* v, int32_t index)
{
    return index >= 0 && index < 4 ? v->m_apAvailableLines[index] : nullptr;
}

int LineFill(SUsePlayonelinerVars* v)
{
    int count = 0;
    for (const char*& slot : v->m_apAvailableLines)
        slot = nullptr;
    for (const char* line : v->m_apLine) {
        if (UseNamed(line))
            v->m_apAvailableLines[count++] = line;
    }
    return count;
}

// Whether the user has the human's PlaySpeechLine; a base-function character (a rat or a dog
// whose path leads through the point) has no such slot and no speech variables to run it on.
bool LineUserIsHuman(uint32_t user)
{
    return HumanInUse() && UseDerivesFrom(ScriptSF::GetAlienScriptState(user), &HumanInUse()->m_Class);
}

bool LineSpeaking(uint32_t user)
{
    _ScriptState* state = ScriptSF::GetAlienScriptState(user);
    return state && USE_NATIVE(Ztk3Actor__Isspeechplaying)(state->m_rGeom) != 0;
}

}  // namespace

// The volume applies only from 0 to 100: the test is on the value as unsigned, so a negative one
// fails it as well.
bool Alllevels_Useable_Useable_Playoneliner_IsVolumeInRange(const SUsePlayonelinerVars* v)
{
    return static_cast<uint32_t>(v->m_iVolume) < 101u;
}

// Slot 7: one line, by chance (a draw times 100 above speakChance says nothing); unless the point
// interrupts speech, after the user's current speech has ended.
float Alllevels_Useable_Useable_Playoneliner_PlayOneLiner(_ScriptState* ctx)
{
    KVN_BEGIN(SUseLineArgs, kUseCallee);
    if (USE_NATIVE(Engine__Random)() * 100.0f > static_cast<float>(LineVars(ctx)->m_iSpeakChance)) {
        KVN_RETURN();
    }
    if (!LineAt(LineVars(ctx), self->m_Locals.m_iIndex)) {
        KVN_RETURN();
    }
    if (!(LineVars(ctx)->m_lUseFlags & kLineInterruptSpeech)) {
        while (LineSpeaking(self->m_Locals.m_rUser)) {
            KVN_SLEEP(0.2f);
        }
    }
    self->m_Locals.m_hSound = 0;
    if (LineVars(ctx)->m_lUseFlags & kLineCharacterSpeech) {
        if (!LineUserIsHuman(self->m_Locals.m_rUser)) {
            SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "Scripts: one-liner point %u: script %u has no speech of its own",
                        ctx->m_rGeom, self->m_Locals.m_rUser);
            KVN_RETURN();
        }
        USE_CALL_IN(self->m_Locals.m_rUser, LineSpeech(), SHmLineArgs, LineAt(LineVars(ctx), self->m_Locals.m_iIndex), 0u);
        if (LineSpeech() && self->m_Header.m_pCallee)
            self->m_Locals.m_hSound = USE_ARGS(SHmLineArgs).m_hResult;
    } else if (_ScriptState* user = ScriptSF::GetAlienScriptState(self->m_Locals.m_rUser)) {
        self->m_Locals.m_hSound = static_cast<uint32_t>(USE_NATIVE(Ztk3Actor__Playlocaleresourceasspeech)(
            user->m_rGeom, LineAt(LineVars(ctx), self->m_Locals.m_iIndex)));
    }
    if (Alllevels_Useable_Useable_Playoneliner_IsVolumeInRange(LineVars(ctx)) && self->m_Locals.m_hSound != 0)
        USE_NATIVE(Audio__Setvolume)(self->m_Locals.m_hSound, static_cast<float>(LineVars(ctx)->m_iVolume));
    KVN_RETURN();
    KVN_END();
}

// The random mode draws Randomrange(0, count - 1), whose upper end is never reached: of two or
// more lines the last one is never said. A point without lines says nothing (the draw would
// ask for an index between 0 and -1).
float Alllevels_Useable_Useable_Playoneliner_UseObject(_ScriptState* ctx)
{
    KVN_BEGIN(SUseFrame, kUseCallee);
    USE_FETCH_USER_OF(UseUserIsBasefunc);
    if (LineVars(ctx)->m_lUseFlags & kLineCharacterSpeech) {
        USE_TURN_USER();
    }
    self->m_Locals.m_Use.m_iCount = LineFill(LineVars(ctx));
    if ((LineVars(ctx)->m_lUseFlags & kLineCharacterSpeech) || self->m_Locals.m_Use.m_iCount >= 2) {
        if (_ScriptState* user = UseUser(self->m_Locals))
            Alllevels_Basefunc_StartAnimationSegment(user, 5u, BasefuncInUse()->m_Statics.m_nAnimStandRelaxed);
    }
    if (LineVars(ctx)->m_lUseFlags & kLineRandom) {
        if (self->m_Locals.m_Use.m_iCount > 0 && UseFit(ctx, &self->m_Header, LineSlot7(ctx))) {
            USE_ARGS(SUseLineArgs) = {self->m_Locals.m_Use.m_Args.m_rUser,
                                      USE_NATIVE(Engine__Randomrange)(0, self->m_Locals.m_Use.m_iCount - 1), 0u};
            KVN_CALL(*LineSlot7(ctx));
        }
    } else {
        for (self->m_Locals.m_Use.m_iPhase = 0; self->m_Locals.m_Use.m_iPhase < 4; ++self->m_Locals.m_Use.m_iPhase) {
            if (!LineAt(LineVars(ctx), self->m_Locals.m_Use.m_iPhase))
                break;
            if (UseFit(ctx, &self->m_Header, LineSlot7(ctx))) {
                USE_ARGS(SUseLineArgs) = {self->m_Locals.m_Use.m_Args.m_rUser, self->m_Locals.m_Use.m_iPhase, 0u};
                KVN_CALL(*LineSlot7(ctx));
            }
            if (LineVars(ctx)->m_lUseFlags & kLineCharacterSpeech) {
                while (LineSpeaking(self->m_Locals.m_Use.m_Args.m_rUser)) {
                    KVN_SLEEP(0.2f);
                }
            }
        }
    }
    USE_CLEANUP();
    UseReleaseNow(ctx);
    KVN_RETURN();
    KVN_END();
}
