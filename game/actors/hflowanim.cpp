/*
 * Plays the crowd's shared animations and hands out the bone sets they are drawn with. Init turns
 * the name tables into buffers of modes, and Update only moves their clocks, posing nothing.
 * GetBones reserves a pool block for a mode on demand and returns its address at once, so the
 * floats behind it may not be valid until UpdateBones has run. UpdateBones poses the reserved
 * modes and then mixes the queued blends from them. ZBonesAlloc::Reset takes the blocks back,
 * after which pointers from earlier GetBones calls must not be used.
 */
#include "game/actors/hflowanim.h"

#include "engine/foundation/sysinterface.h"
#include "engine/foundation/zmathvector.h"
#include "game/actors/hflowlnkobj.h"

#include <SDL3/SDL_stdinc.h>

#include <cmath>
#include <cstring>

namespace {

float FRand()
{
    // Without a system interface each draw is 0, so accumulators start at 0 and GetNewActiveAnim
    // picks entry 0 on each try.
    return g_pSysInterface ? g_pSysInterface->FRand(__FILE__, __LINE__) : 0.0f;
}

using S = ZAnimBufferSubset;
// Weights count only against rows of the same mode. Mode 0 sums to 128 + 128 + 8 + 8 = 272, so
// Walk gets 0.47 and each wave 0.03, while Drunk_Walk, alone in mode 2, gets 1 despite its 8.
const S g_M06Walk[] = {{"Walk", 128, 0},          {"Walk02", 128, 0},     {"Walk_Wave_Left", 8, 0},
                       {"Walk_Wave_Right", 8, 0}, {"Dance_Walk01", 8, 1}, {"Drunk_Walk", 8, 2},
                       {nullptr, 0, 0}};
const S g_M06Stand[] = {{"Stand_Relaxed", 128, 0}, {"Stand_Wave_Left", 8, 0}, {"Stand_Wave_Right", 8, 0},
                        {"Stand_Rythm01", 128, 1}, {"Stand_Rythm02", 128, 1}, {"Drunk_Stand", 255, 2},
                        {nullptr, 0, 0}};
const S g_M06Panic[] = {{"Panic_Main", 128, 0}, {"Panic_Run", 128, 1}, {nullptr, 0, 0}};
const S g_M06Die[] = {{"Die_Forward", 128, 0}, {nullptr, 0, 0}};
const S g_M06Dance[] = {{"Dance_01", 16, 0}, {"Dance_02", 16, 0}, {"Dance_03", 16, 0},
                        {"Dance_04", 16, 0}, {"Dance_05", 16, 0}, {nullptr, 0, 0}};
const S g_M06BeerStand[] = {{"Stand_Relaxed", 128, 0}, {"Drink_Bottle", 128, 0}, {"Drunk_Stand", 128, 1},
                            {"Drink_Bottle", 128, 1}, {nullptr, 0, 0}};

}  // namespace

// PARADE has no row, so a controller built from this list returns null bones and speed 0 for it.
// The null subset ends the list, not the state number 0.
const ZAnimSubset g_M06AnimSubsetLists[] = {
    {ZHFlowState::WALK, g_M06Walk},   {ZHFlowState::STAND, g_M06Stand},
    {ZHFlowState::PANIC, g_M06Panic}, {ZHFlowState::DEAD, g_M06Die},
    {ZHFlowState::DANCE, g_M06Dance}, {ZHFlowState::BEERSTAND, g_M06BeerStand},
    {0, nullptr}};

ZBonesAlloc::ZBonesAlloc()
{
    ResetBones(m_aBlocks[0]);
}

float* ZBonesAlloc::Alloc()
{
    // Block 0 is skipped because m_nUsed starts at 1, which leaves 63 blocks between two resets
    // for all controllers of the pool together.
    return m_nUsed < kBlocks ? m_aBlocks[m_nUsed++] : nullptr;
}

void ZBonesAlloc::Reset()
{
    // Modes must drop their pointers before the count goes back; otherwise a mode would keep a
    // block that is handed out again to another.
    for (ZAnimBufferControler* c = m_pUsers; c; c = c->m_pNextUser)
        c->ResetBones();
    m_nUsed = 1;
}

void ZBonesAlloc::AddUser(ZAnimBufferControler* controller)
{
    controller->m_pNextUser = m_pUsers;
    m_pUsers = controller;
}

void ZBonesAlloc::RemoveUser(ZAnimBufferControler* controller)
{
    // Walking the links rather than the nodes lets the head be removed like any other entry. A
    // controller that is not listed changes nothing.
    for (ZAnimBufferControler** at = &m_pUsers; *at; at = &(*at)->m_pNextUser)
        if (*at == controller) {
            *at = controller->m_pNextUser;
            controller->m_pNextUser = nullptr;
            return;
        }
}

using ZAnimBuffer = ZAnimBufferControler::ZAnimBuffer;
using ZAnimMode = ZAnimBuffer::ZAnimMode;

// Modes.

void ZAnimMode::SetActiveAnim(ZAnimEntry* entry, const ZRawBonesHeader& header)
{
    m_pActive = entry;
    // Adds instead of assigning, so the overshoot carries into the next clip: with -1.5 frames
    // left, a 40-frame clip starts with 38.5 remaining, at frame 1.5.
    m_fRemaining += float(header.GetAnim(entry->m_nAnim).FrameCount());
}

// Chooses by random pick and accumulated weight: a picked entry gains its weight and plays once
// its sum passes 1, keeping the rest. An entry of weight 0.05 thus needs about twenty picks per
// play, which spaces rare gestures out instead of leaving them to pure chance.
ZAnimBufferControler::ZAnimEntry* ZAnimMode::GetNewActiveAnim()
{
    if (m_lEntries == 0)
        return m_pActive;
    for (int tries = 0; tries < 8; ++tries) {
        int i = int(FRand() * float(m_lEntries));
        // Keeps the index in range should the random number be exactly 1.
        if (i > int(m_lEntries) - 1)
            i = int(m_lEntries) - 1;
        ZAnimEntry& e = m_aEntries[i];
        e.m_fAccumulator += e.m_fWeight;
        if (e.m_fAccumulator > 1.0f) {
            e.m_fAccumulator -= 1.0f;
            return &e;
        }
    }
    // After eight picks without a winner the current clip plays again; the weights gained
    // meanwhile are kept.
    return m_pActive;
}

void ZAnimMode::Update(const ZRawBonesHeader& header, float delta)
{
    if (!m_pActive)
        return;
    // Converts seconds to frames of the active clip, the unit m_fRemaining is kept in.
    m_fRemaining -= delta / header.GetAnim(m_pActive->m_nAnim).FrameTime();
    // A long delta can pass several clips; each one counts as a loop, which is what ends the play
    // phase of a hold mode.
    while (m_fRemaining < 0.0f) {
        SetActiveAnim(GetNewActiveAnim(), header);
        ++m_lLoopCounter;
    }
}

float ZAnimMode::GetActiveFrameNumber(const ZRawBonesHeader& header) const
{
    return m_pActive ? float(header.GetAnim(m_pActive->m_nAnim).FrameCount()) - m_fRemaining : 0.0f;
}

void ZAnimMode::UpdateBones(const ZRawBonesHeader& header)
{
    if (m_pBones && m_pActive)
        header.GetAnim(m_pActive->m_nAnim).CalculateInterpolatedBones(m_pBones, GetActiveFrameNumber(header));
}

ZAnimBuffer::ZAnimModeHold::ZAnimModeHold(const ZRawBonesAnimationHeader& anim)
{
    anim.CalculateInterpolatedBones(m_aHeld, float(anim.FrameCount() - 1));
}

const float* ZAnimBuffer::ZAnimModeHold::HoldBones(uint32_t time) const
{
    // Despite its name, `time` is a loop count: while it equals the mode's counter the clip still
    // plays and null is returned, and any other value gives the held pose.
    return m_lLoopCounter == time ? nullptr : m_aHeld;
}

// Buffers.

ZAnimBuffer::ZAnimBuffer(ZAnimBufferControler& controller, int variant, uint8_t state, const ZAnimBufferSubset* subset)
    : m_Controller(controller)
{
    const ZRawBonesHeader& header = controller.m_Header;
    for (const ZAnimBufferSubset* row = subset; row && row->m_pName; ++row) {
        const uint8_t anim = header.FindRawAnimIndex(row->m_pName);
        // A name the skeleton lacks is skipped, so a mode exists only if at least one of its clips
        // was found, and Valid reports just that.
        if (anim == ZRawBonesHeader::kNotFound || row->m_nMode >= kModes)
            continue;
        const float accumulator = FRand();
        ZAnimMode*& mode = m_apModes[row->m_nMode];
        // For DEAD, the first clip found for the mode fixes the held pose; later rows do not
        // change it.
        if (!mode)
            mode = state == ZHFlowState::DEAD ? new ZAnimModeHold(header.GetAnim(anim)) : new ZAnimMode();
        if (mode->m_lEntries == kMaxEntries)
            continue;
        mode->m_aEntries[mode->m_lEntries++] = {anim, accumulator, float(row->m_nWeight)};
    }
    for (ZAnimMode* mode : m_apModes) {
        if (!mode || mode->m_lEntries == 0)
            continue;
        float sum = 0.0f;
        ZAnimEntry* best = &mode->m_aEntries[0];
        for (uint32_t i = 0; i < mode->m_lEntries; ++i) {
            sum += mode->m_aEntries[i].m_fWeight;
            if (mode->m_aEntries[i].m_fWeight > best->m_fWeight)
                best = &mode->m_aEntries[i];
        }
        mode->m_pActive = best;
        // Spreads the variants over the heaviest clip in eighths: with 40 frames, variant 0 has 0
        // left, variant 4 has 20 and variant 7 has 35. Variant 0 therefore picks a new clip on the
        // first update that advances time.
        mode->m_fRemaining = float(header.GetAnim(best->m_nAnim).FrameCount()) * float(variant) * 0.125f;
        // Scales the weights to a sum of 1 within the mode, as the threshold of 1 in
        // GetNewActiveAnim expects.
        for (uint32_t i = 0; i < mode->m_lEntries; ++i)
            mode->m_aEntries[i].m_fWeight /= sum;
    }
}

ZAnimBuffer::~ZAnimBuffer()
{
    for (ZAnimMode* mode : m_apModes)
        delete mode;
}

float ZAnimBuffer::FindNearestStartTime() const
{
    float least = 1e30f;
    for (const ZAnimMode* mode : m_apModes)
        if (mode && mode->m_pActive) {
            const float at = mode->GetActiveFrameNumber(m_Controller.m_Header);
            if (at < least)
                least = at;
        }
    return least;
}

// The controller.

ZAnimBufferControler::ZAnimBufferControler(ZHFlowLnkObj* templ, const uint8_t* header, ZBonesAlloc* pool)
    : m_Header(header), m_pTemplate(templ), m_pPool(pool)
{
    if (m_pPool)
        m_pPool->AddUser(this);
}

ZAnimBufferControler::~ZAnimBufferControler()
{
    // Must leave the pool's list first, since Reset would otherwise call into a destroyed
    // controller.
    if (m_pPool)
        m_pPool->RemoveUser(this);
    for (ZStateGroup& g : m_aGroups)
        for (ZAnimBuffer* b : g.m_apBuffers)
            delete b;
}

void ZAnimBufferControler::Init(const ZAnimSubset* list)
{
    for (const ZAnimSubset* s = list; s && s->m_pSubset; ++s)
        AddBuffer(s->m_nState, s->m_pSubset);
}

void ZAnimBufferControler::AddBuffer(uint8_t state, const ZAnimBufferSubset* subset)
{
    if (state >= kStates)
        return;
    ZStateGroup& g = m_aGroups[state];
    g.m_nState = state;
    for (int v = 0; v < kVariants; ++v) {
        // A second subset for the same state replaces the first one's buffers.
        delete g.m_apBuffers[v];
        g.m_apBuffers[v] = new ZAnimBuffer(*this, v, state, subset);
    }
}

ZAnimMode* ZAnimBufferControler::Mode(int state, int mode, int variant) const
{
    if (state < 0 || state >= kStates || mode < 0 || mode >= kModes || variant < 0 || variant >= kVariants)
        return nullptr;
    const ZAnimBuffer* b = m_aGroups[state].m_apBuffers[variant];
    return b ? b->m_apModes[mode] : nullptr;
}

bool ZAnimBufferControler::Valid(int state, int mode, int variant) const
{
    return Mode(state, mode, variant) != nullptr;
}

void ZAnimBufferControler::Update(float delta)
{
    for (ZStateGroup& g : m_aGroups)
        for (ZAnimBuffer* b : g.m_apBuffers)
            for (int m = 0; b && m < kModes; ++m)
                if (b->m_apModes[m])
                    b->m_apModes[m]->Update(m_Header, delta);
}

void ZAnimBufferControler::ResetBones()
{
    for (ZStateGroup& g : m_aGroups)
        for (ZAnimBuffer* b : g.m_apBuffers)
            for (int m = 0; b && m < kModes; ++m)
                if (b->m_apModes[m])
                    b->m_apModes[m]->m_pBones = nullptr;
    m_lBlends = 0;
}

void ZAnimBufferControler::UpdateBones(uint32_t frame)
{
    for (ZStateGroup& g : m_aGroups)
        for (ZAnimBuffer* b : g.m_apBuffers)
            for (int m = 0; b && m < kModes; ++m) {
                ZAnimMode* mode = b->m_apModes[m];
                // The frame mark keeps a repeated call in one frame from posing a mode twice;
                // modes without a block were not asked for and cost nothing.
                if (mode && mode->m_pBones && mode->m_lComputedFrame != frame) {
                    mode->m_lComputedFrame = frame;
                    mode->UpdateBones(m_Header);
                }
            }
    const float* inverseBind = m_pTemplate ? m_pTemplate->GetGlobalPrimToDeformBones() : nullptr;
    // Runs after all modes are posed, because each blend reads two shared sets.
    for (uint32_t i = 0; i < m_lBlends; ++i) {
        const ZBlend& b = m_aBlends[i];
        InterpolateBones(b.m_pDest, b.m_pNew, b.m_pPrevious, b.m_fWeight, m_Header, inverseBind);
    }
    m_lBlends = 0;
}

float* ZAnimBufferControler::Block()
{
    return m_pPool ? m_pPool->Alloc() : nullptr;
}

const float* ZAnimBufferControler::Record(ZHFlow::ZAnimHistory* history, int state, int variant, int mode,
                                          const float* bones)
{
    // Makes this animation the one to blend from next; time 0 means that no blend is running.
    if (history)
        *history = {0, uint8_t(state), uint8_t(variant), uint8_t(mode)};
    return bones;
}

// Returns the shared set, or a private blend while the instance changes animation. The history
// names the old animation until the blend ends. When blocks or blend places run out, the instance
// switches at once instead of blending.
const float* ZAnimBufferControler::GetBones(int state, int mode, int variant, ZHFlow::ZAnimHistory* history)
{
    ZAnimMode* m = Mode(state, mode, variant);
    if (!m)
        return nullptr;
    // With this bit set nothing is reserved and the history stays untouched; the result is null if
    // no block was taken earlier.
    if (m_nNoAlloc & 1)
        return m->m_pBones;
    if (!m->m_pBones) {
        m->m_pBones = Block();
        if (!m->m_pBones)
            return Record(history, state, variant, mode, m_pPool ? m_pPool->Identity() : nullptr);
    }
    const float* b = m->m_pBones;
    if (!history ||
        (history->m_nState == state && history->m_nVariant == variant && history->m_nMode == mode))
        return b;
    const float s = m->BlendSpeed();
    if (history->m_nState == ZHFlowState::NONE || s == 0.0f)
        return Record(history, state, variant, mode, b);
    float weight = 1.0f;
    if (history->m_lTime == 0) {
        // Stores the end time, not the start. At m_lTime 100 with speed 10 it becomes 110; the old
        // set's weight is 1 now, 0.5 at 105 and 0 at 110, and at 111 the new animation is
        // recorded.
        history->m_lTime = int32_t(float(m_lTime) + s);
    } else {
        const int32_t d = history->m_lTime - m_lTime;
        if (d < 0)
            return Record(history, state, variant, mode, b);
        weight = float(d) / s;
    }
    ZAnimMode* p = Mode(history->m_nState, history->m_nMode, history->m_nVariant);
    if (!p)
        return Record(history, state, variant, mode, b);
    if (!p->m_pBones) {
        p->m_pBones = Block();
        if (!p->m_pBones)
            return Record(history, state, variant, mode, b);
    }
    // The queue is checked first so that a full one does not use up a block.
    float* dest = m_lBlends < kMaxBlends ? Block() : nullptr;
    if (!dest)
        return Record(history, state, variant, mode, b);
    m_aBlends[m_lBlends++] = {dest, b, p->m_pBones, weight};
    return dest;
}

const float* ZAnimBufferControler::GetLoopBones(int state, int mode, int variant, uint32_t time)
{
    const ZAnimMode* m = Mode(state, mode, variant);
    if (!m)
        return nullptr;
    if (const float* held = m->HoldBones(time))
        return held;
    // No history is passed, so this path never blends.
    return GetBones(state, mode, variant, nullptr);
}

float ZAnimBufferControler::GetSpeedPerSecond(int state, int mode, int variant) const
{
    const ZAnimMode* m = Mode(state, mode, variant);
    return m && m->m_pActive ? m_Header.GetAnim(m->m_pActive->m_nAnim).Speed() : 0.0f;
}

uint32_t ZAnimBufferControler::GetVariantLoopCounter(int state, int variant) const
{
    const ZAnimMode* m = Mode(state, 0, variant);
    return m ? m->m_lLoopCounter : 0;
}

int ZAnimBufferControler::FindNearestStartTimeVariant(int state) const
{
    int best = 0;
    float least = 0.0f;
    for (int v = 0; v < kVariants; ++v) {
        const ZAnimBuffer* b = state >= 0 && state < kStates ? m_aGroups[state].m_apBuffers[v] : nullptr;
        const float at = b ? b->FindNearestStartTime() : 1e30f;
        // Strictly less, so ties go to the lower variant, and variant 0 is returned when the state
        // has no buffers.
        if (v == 0 || at < least) {
            least = at;
            best = v;
        }
    }
    return best;
}

// The crowd's side.

namespace {
ZBonesAlloc s_BonesPool;
}  // namespace

ZBonesAlloc* ZHFlow::m_pBonesAlloc = &s_BonesPool;

// Walking speeds in map cells per 1/30 s from the animations active when the crowd is made; later
// changes of the active animation do not change them.
void ZHFlow::FillSpeedTable()
{
    SDL_memset(m_afAnimSpeed, 0, sizeof m_afAnimSpeed);
    const float scale = GetRootToMapScale() / 30.0f;
    for (int c = 0; c < 2; ++c) {
        const ZAnimBufferControler* controller = m_apAnimControlers[c];
        // Stops before BEERSTAND, whose speeds stay 0 from the clearing above.
        for (int s = 0; controller && s <= 6; ++s)
            for (int m = 0; m < ZAnimBufferControler::kModes; ++m)
                for (int v = 0; v < ZAnimBufferControler::kVariants; ++v)
                    m_afAnimSpeed[c * 256 + s * 32 + m * 8 + v] = scale * controller->GetSpeedPerSecond(s, m, v);
    }
}
