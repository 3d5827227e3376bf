// The crowd's states (stand, walk, panic, parade, dead) with their steering, and the state
// scheduler: a wheel of 256 frame slots and a once-a-second countdown per instance.
#include "game/actors/hflowstates.h"

#include "engine/foundation/fasttrig.h"
#include "engine/foundation/sysinterface.h"

#include <cmath>

namespace {

// Frames between updates of the states that do not move (the system's fixed rate).
constexpr int kRestFrames = 60;

float FRand()
{
    // Without the system interface each draw is 0, which makes the scheduler's random bytes 0 and
    // the ordinary state timers 1.
    return g_pSysInterface ? g_pSysInterface->FRand(__FILE__, __LINE__) : 0.0f;
}

int Quadrant(int heading)
{
    // The cast wraps negative headings: -1 becomes 65535 and falls in quadrant 3. A full turn is
    // 65536, a quadrant 16384.
    return int(uint16_t(heading)) / 16384;
}

int Clearance(uint32_t cell, int quadrant)
{
    // The low 16 bits of a cell hold one 4-bit clearance per quadrant, quadrant 0 lowest: 0x4321
    // gives 3 for quadrant 2. The top byte is the height used by Move.
    return int((cell >> (4 * (quadrant & 3))) & 15u);
}

// The heading to steer to from `heading` in a cell: kept while the tightest quadrant near it has
// more than `threshold`; else the middle of the neighbouring quadrant towards the heading's half,
// or of the widest quadrant.
int CorrectDirection(uint32_t cell, int heading, int spread, int threshold)
{
    int o = Quadrant(heading);
    const int before = Quadrant(heading - spread);
    if (Clearance(cell, before) < Clearance(cell, o))
        o = before;
    const int after = Quadrant(heading + spread);
    if (Clearance(cell, after) < Clearance(cell, o))
        o = after;
    if (Clearance(cell, o) > threshold)
        return int(uint16_t(heading));
    // With clearances 1, 5, 5, 4, heading 4000, no spread and threshold 2, quadrant 0 is too
    // tight. The heading lies in its lower half, so side is 3, whose 4 passes, and the result is 3
    // * 16384 + 8192 = 57344.
    const int side = (int(uint16_t(heading)) % 16384 <= 8192) ? (o + 3) & 3 : (o + 1) & 3;
    if (Clearance(cell, side) > threshold)
        return side * 16384 + 8192;
    // The search starts from side and needs a strictly larger clearance, so a tie with side keeps
    // side.
    int best = side;
    for (int q = 0; q < 4; ++q) {
        if (Clearance(cell, q) > Clearance(cell, best))
            best = q;
    }
    return best * 16384 + 8192;
}

// Turns the heading towards the target by at most `step`, the shorter way round.
int16_t TurnTowards(int16_t heading, int target, int step)
{
    // Narrowing the difference to 16 bits picks the shorter way: from -536 to 500 is +1036, while
    // from 4000 to 57344 is -12192 and not +53344.
    const int diff = int(int16_t(uint16_t(target - int(heading))));
    if (diff == 0)
        return heading;
    if (diff < step && diff > -step)
        return int16_t(uint16_t(target));
    return int16_t(uint16_t(int(heading) + (diff > 0 ? step : -step)));
}

// A step along the heading, taken only onto a walkable cell; the height follows the cell left.
void Move(ZHFlow& flow, ZHFlow::ZFlowInstance& f, float speed, float frames)
{
    // Read before the position changes, because the height below eases towards the cell being
    // left.
    const uint32_t here = flow.CellAt(f.m_vPos);
    const float angle = float(uint16_t(f.m_nHeading)) * (2.0f * float(M_PI) / 65536.0f);
    const float distance = speed * frames;
    const float to[3] = {f.m_vPos[0] + distance * fast_cos(angle), f.m_vPos[1] + distance * fast_sin(angle), f.m_vPos[2]};
    const bool inside = to[0] >= 0.0f && to[1] >= 0.0f && to[0] < float(flow.m_Flow.m_lWidth) &&
                        to[1] < float(flow.m_Flow.m_lHeight);
    // The bounds are tested first, so CellAt is not asked about a target off the map. A blocked
    // step is dropped whole, without sliding along the obstacle, but the height still eases.
    if (inside && (flow.CellAt(to) & 0xFFFFu) != 0) {
        f.m_vPos[0] = to[0];
        f.m_vPos[1] = to[1];
    }
    f.m_vPos[2] += (float(here >> 24) - f.m_vPos[2]) * 0.1f;
}

// Steering and turning as walkers do.
void SteerAsWalker(ZHFlow& flow, ZHFlow::ZFlowInstance& f, uint8_t randomByte)
{
    const uint32_t cell = flow.CellAt(f.m_vPos);
    // The byte widens the look to either side by up to 255 * 32 = 8160, just under half a
    // quadrant, and its low bit makes the threshold 2 or 3.
    const int target = CorrectDirection(cell, f.m_nHeading, randomByte * 32, 2 + (randomByte & 1));
    if (target != int(uint16_t(f.m_nHeading))) {
        // With clearance 1 straight ahead the turn is eight times faster, 2048 or 11.25 degrees
        // per update.
        const int step = Clearance(cell, Quadrant(f.m_nHeading)) == 1 ? 2048 : 256;
        f.m_nHeading = TurnTowards(f.m_nHeading, target, step);
    }
}

}  // namespace

int ZHFlow::ZStateStand::ScheduledUpdate(ZHFlow&, ZFlowInstance&, uint8_t, float)
{
    return kRestFrames;
}

int ZHFlow::ZStateWalk::ScheduledUpdate(ZHFlow& flow, ZFlowInstance& f, uint8_t randomByte, float frames)
{
    // Steering comes first so that the step already uses the corrected heading. The returned 1
    // asks for another update on the next frame.
    SteerAsWalker(flow, f, randomByte);
    Move(flow, f, flow.Speed(f, ZHFlowState::WALK, (f.m_nFlags & kAltWalk) ? 1 : 0), frames);
    return 1;
}

int ZHFlow::ZStatePanic::ScheduledUpdate(ZHFlow& flow, ZFlowInstance& f, uint8_t, float frames)
{
    // A cornered instance whose timer has nearly run out stays frozen until the once-a-second
    // countdown chooses a state.
    if ((f.m_nFlags & kStateMark) && f.m_nStateTimer < 2)
        return 1;
    const float v[2] = {flow.m_vPlayerMapPos[0] - f.m_vPos[0], flow.m_vPlayerMapPos[1] - f.m_vPos[1]};
    const int flee = int(GetAngle(-v[0], -v[1]) / (2.0f * float(M_PI)) * 65536.0f);
    const uint32_t cell = flow.CellAt(f.m_vPos);
    // The way straight from the player is blocked, so the instance turns slowly on the spot.
    // Beyond 4 cells from the player the timer is cut to 1, which brings the next choice of state
    // forward to the second countdown visit; nearer, it keeps testing for a way out.
    if (Clearance(cell, Quadrant(flee)) == 1) {
        f.m_nHeading = TurnTowards(f.m_nHeading, flee, 64);
        f.m_nFlags |= kStateMark;
        if (f.m_nStateTimer >= 2 && std::sqrt(v[0] * v[0] + v[1] * v[1]) > 4.0f)
            f.m_nStateTimer = 1;
        return 1;
    }
    f.m_nFlags &= uint8_t(~kStateMark);
    f.m_nHeading = int16_t(uint16_t(flee));
    Move(flow, f, flow.Speed(f, ZHFlowState::PANIC, 1), frames);
    return 1;
}

void ZHFlow::ZStatePanic::StateEnter(ZHFlow&, ZFlowInstance& f)
{
    // Well above the 1 to 4 usually drawn by the base version, and not below 2, so the freeze in
    // ScheduledUpdate cannot start on entry even if kStateMark is set.
    f.m_nStateTimer = 15;
}

int ZHFlow::ZStateParade::ScheduledUpdate(ZHFlow& flow, ZFlowInstance& f, uint8_t randomByte, float frames)
{
    const uint32_t cell = flow.CellAt(f.m_vPos);
    bool tight = false;
    for (int q = 0; q < 4; ++q)
        tight = tight || Clearance(cell, q) <= 2;
    // Near obstacles the walker's steering takes over from the parade direction.
    if (tight) {
        SteerAsWalker(flow, f, randomByte);
    } else {
        // A negative value gives no direction and the heading is kept. Otherwise one unit is 512
        // heading steps, so 32 is a quarter turn; the signed byte shifts it by -1024 to 1016,
        // which spreads the marchers a little.
        const int v = flow.m_Flow.ParadeAt(f.m_vPos[0], f.m_vPos[1]);
        if (v >= 0)
            f.m_nHeading = TurnTowards(f.m_nHeading, v * 512 + int(int8_t(randomByte)) * 8, 128);
    }
    Move(flow, f, flow.Speed(f, ZHFlowState::WALK, 1), frames);
    return 1;
}

int ZHFlow::ZStateDead::ScheduledUpdate(ZHFlow&, ZFlowInstance&, uint8_t, float)
{
    return 32;
}

bool ZHFlow::ZStateDead::AcceptStateLeave(ZFlowInstance&, uint8_t)
{
    // Refuses whichever state is asked for.
    return false;
}

int ZHFlow::ZStateBeerStand::ScheduledUpdate(ZHFlow& flow, ZFlowInstance& f, uint8_t, float frames)
{
    if (f.m_nFlags & kStateMark)
        return kRestFrames;
    const uint32_t cell = flow.CellAt(f.m_vPos);
    const int target = CorrectDirection(cell, f.m_nHeading, 8192, 1);
    // Walks on without steering until the quadrant ahead has clearance 1, then turns at once to
    // the corrected heading and stops. The height is set outright because Move, which eases it, no
    // longer runs once the mark is set.
    if (target != int(uint16_t(f.m_nHeading)) && Clearance(cell, Quadrant(f.m_nHeading)) == 1) {
        f.m_nFlags |= kStateMark;
        f.m_nHeading = int16_t(uint16_t(target));
        f.m_vPos[2] = float(cell >> 24);
        return 1;
    }
    Move(flow, f, flow.Speed(f, ZHFlowState::WALK, (f.m_nFlags & kAltWalk) ? 1 : 0), frames);
    return 1;
}

void ZHFlow::ZStateBase::StateEnter(ZHFlow&, ZFlowInstance& f)
{
    // A draw of 0.6 gives 3.4 and so a timer of 3.
    f.m_nStateTimer = uint8_t(int(FRand() * 4.0f + 1.0f));
}

void ZHFlow::CreateStates()
{
    // Slots already filled are kept, so a repeated call neither leaks nor replaces a state object.
    if (!m_apStates[ZHFlowState::STAND])
        m_apStates[ZHFlowState::STAND] = new ZStateStand();
    if (!m_apStates[ZHFlowState::WALK])
        m_apStates[ZHFlowState::WALK] = new ZStateWalk();
    if (!m_apStates[ZHFlowState::DEAD])
        m_apStates[ZHFlowState::DEAD] = new ZStateDead();
    if (!m_apStates[ZHFlowState::PANIC])
        m_apStates[ZHFlowState::PANIC] = new ZStatePanic();
    if (!m_apStates[ZHFlowState::PARADE])
        m_apStates[ZHFlowState::PARADE] = new ZStateParade();
}

// ---- scheduler ----

ZHFlow::ZStateScheduler::ZStateScheduler()
{
    // Filled once and indexed by instance, so an instance gets the same byte at each update and
    // its steering habits stay constant.
    for (uint8_t& b : m_abRandom)
        b = uint8_t(int(FRand() * 255.0f));
}

void ZHFlow::ZStateScheduler::Add(ZFlowInstance* instance, unsigned delay)
{
    // The delay counts from the current frame, and the slot's list grows at its head.
    ZFlowInstance*& head = m_apSlots[(SchedulerlFrameCurrent + delay) & 255];
    instance->m_pSchedulerNext = head;
    head = instance;
}

void ZHFlow::ZStateScheduler::Update(ZHFlow& flow)
{
    const float dt = g_pSysInterface ? g_pSysInterface->m_fDeltaFrameTime : 0.0f;
    const float frames = dt * 30.0f;
    // The list is detached before it is walked, since each instance is added to the wheel again
    // below.
    ZFlowInstance* list = m_apSlots[SchedulerlFrameCurrent & 255];
    m_apSlots[SchedulerlFrameCurrent & 255] = nullptr;
    while (list) {
        ZFlowInstance* f = list;
        // Taken before Add overwrites the link.
        list = f->m_pSchedulerNext;
        ZStateBase* state = f->m_eState < ZHFlowState::kStates ? flow.m_apStates[f->m_eState] : nullptr;
        // A state this crowd has no object for rests like a standing one.
        int delay = state ? state->ScheduledUpdate(flow, *f, m_abRandom[flow.IndexOf(*f) & 255], frames) : kRestFrames;
        // A delay of 0 would land in the slot just emptied and wait 256 frames; 300 would wrap and
        // come due after 44.
        if (delay < 1)
            delay = 1;
        else if (delay > 255)
            delay = 255;
        Add(f, unsigned(delay));
    }
    const int32_t count = int32_t(flow.m_lInstanceCount);
    if (count > 0) {
        // The fraction is carried over so that each instance is visited about once a second: 100
        // instances at 1/60 s give 1.67, one visit with 0.67 left, then 2.33 and two visits.
        // Capping dt at 1 stops a long frame from causing many rounds.
        const float c = SchedulerfNumSecondUpdate + (dt < 1.0f ? dt : 1.0f) * float(count);
        const int visits = c > 0.0f ? int(c) : 0;
        SchedulerfNumSecondUpdate = c - float(visits);
        for (int v = 0; v < visits; ++v) {
            if (SchedulerlCurrentSecondUpdate < 0 || SchedulerlCurrentSecondUpdate >= count)
                SchedulerlCurrentSecondUpdate = 0;
            ZFlowInstance& f = flow.m_pInstances[SchedulerlCurrentSecondUpdate];
            if (++SchedulerlCurrentSecondUpdate >= count)
                SchedulerlCurrentSecondUpdate = 0;
            // A timer of 3 survives three visits and the fourth chooses a state. The decrement
            // happens before the call, so a timer set during it is not shortened.
            if (f.m_nStateTimer-- == 0)
                flow.CalculateNewState(f);
        }
    }
    SchedulerlFrameCurrent = (SchedulerlFrameCurrent + 1) & 255;
}
