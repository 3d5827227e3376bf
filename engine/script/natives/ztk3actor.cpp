/*
 * Resolves the script's actor REF with ref_cast and passes the call on to the game actor. When the
 * cast yields null, the setters do nothing and the getters return a fixed value. The tension
 * setters change the actor first and then hand its m_fTension to the display, so the display gets
 * the value as stored after any limit. No state is kept here between calls.
 */
#include "engine/script/natives/ztk3actor.h"

#include "engine/script/scriptrefs.h"
#include "game/actors/tk3actor.h"
#include "game/gui/osd.h"

#include <cstring>

namespace {

// The display shows a changed tension.
void ShowTension(const ZTK3Actor& actor)
{
    // Without a display the actor's tension still changes; only the showing is skipped.
    if (ZOSD* osd = ZOSD::Instance())
        osd->SetTensionf(actor.m_fTension);
}

}  // namespace

float Ztk3Actor__Gettension(REF actor)
{
    const ZTK3Actor* a = ref_cast<ZTK3Actor>(actor);
    // The cast through int drops the fraction: a tension of 59.9 reads as 59.0.
    return a ? float(int(a->m_fTension)) : 0.0f;
}

void Ztk3Actor__Settension(REF actor, int level)
{
    if (ZTK3Actor* a = ref_cast<ZTK3Actor>(actor)) {
        a->SetTension(level);
        ShowTension(*a);
    }
}

void Ztk3Actor__Increasetension(REF actor, int, float amount)
{
    if (ZTK3Actor* a = ref_cast<ZTK3Actor>(actor)) {
        a->m_fTension += amount;
        // The limit comes before the display call: 95 plus 10 makes 105, which is stored and shown
        // as 100.
        if (a->m_fTension > 100.0f)
            a->m_fTension = 100.0f;
        ShowTension(*a);
    }
}

void Ztk3Actor__Releasetension(REF actor, int)
{
    if (ZTK3Actor* a = ref_cast<ZTK3Actor>(actor)) {
        // Only the flag is set here; the display gets the tension as it stands before any decay.
        a->m_bTensionDecay = true;
        ShowTension(*a);
    }
}

void Ztk3Actor__Setvisionrangesandfovs(REF actor, float range, float fov, float alertRange, float alertFov)
{
    if (ZTK3Actor* a = ref_cast<ZTK3Actor>(actor))
        a->SetVisionRangesAndFOVs(range, fov, alertRange, alertFov);
}

void Ztk3Actor__Setvisionrangeandfov(REF actor, float range, float fov)
{
    if (ZTK3Actor* a = ref_cast<ZTK3Actor>(actor))
        a->SetVisionRangeAndFOV(range, fov);
}

int Ztk3Actor__Getmaxneed(REF actor, float threshold)
{
    const ZTK3Actor* a = ref_cast<ZTK3Actor>(actor);
    return a ? a->GetMaxNeed(threshold) : 0;
}

void Ztk3Actor__Setneed(REF actor, int need, float value)
{
    if (ZTK3Actor* a = ref_cast<ZTK3Actor>(actor))
        a->SetNeed(need, value);
}

void Ztk3Actor__Setneedtime(REF actor, int need, float seconds)
{
    if (ZTK3Actor* a = ref_cast<ZTK3Actor>(actor))
        a->SetNeedTime(need, seconds);
}

float Ztk3Actor__Getneed(REF actor, int need)
{
    const ZTK3Actor* a = ref_cast<ZTK3Actor>(actor);
    return a ? a->GetNeed(need) : 0.0f;
}

int Ztk3Actor__Isbodyknownandunchanged(REF actor, REF body)
{
    const ZTK3Actor* a = ref_cast<ZTK3Actor>(actor);
    return a ? (a->IsBodyKnownAndUnchanged(body) ? 1 : 0) : 1;
}

void Ztk3Actor__Registerdeadbody(REF actor, REF body)
{
    if (ZTK3Actor* a = ref_cast<ZTK3Actor>(actor))
        a->RegisterDeadBody(body);
}

int Ztk3Actor__Getflankingpos(REF actor, REF target, int direction, void* position)
{
    ZTK3Actor* a = ref_cast<ZTK3Actor>(actor);
    // A null position ends the call before the search, as there is nowhere to put the place.
    if (!a || !position)
        return 0;
    float out[3];
    const bool found = a->GetFlankingPos(target, direction, out);
    std::memcpy(position, out, sizeof out);
    return found ? 1 : 0;
}
