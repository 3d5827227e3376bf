// ZDynamicsExtend: creation from a description and a mapper, placement on an object, the
// fixed-step move with sleeping, waking, settling and the saved state of a body.
#include "engine/animphys/dynamicsextend.h"

#include "engine/animphys/physgeom.h"

#include <algorithm>
#include <cstring>

// Runs the simulated bodies of one constraint system at a fixed rate, whatever the frame time, and
// lets quiet ones sleep. Create builds the mapper and the system together or leaves neither, Init
// places a body and settles it, and WakeUp must come before Move has any effect. Move collects
// frame time in the body's state, simulates whole steps from it and passes collisions and
// fractures to the derived class. Mapper entries own their child lists and copy them deeply.
SBoneMapper::SBoneMapper(const SBoneMapper& other)
{
    *this = other;
}

SBoneMapper& SBoneMapper::operator=(const SBoneMapper& other)
{
    // Without this test, self-assignment would free the child list before copying it.
    if (this == &other)
        return *this;
    delete[] m_pChildren;
    m_pChildren = nullptr;
    m_nBone = other.m_nBone;
    m_nParticle = other.m_nParticle;
    m_nParent = other.m_nParent;
    // A count without an array is taken as zero, so the copy's count and pointer agree.
    m_nChildren = other.m_pChildren ? other.m_nChildren : 0;
    if (m_nChildren) {
        m_pChildren = new uint16_t[m_nChildren];
        std::copy(other.m_pChildren, other.m_pChildren + m_nChildren, m_pChildren);
    }
    return *this;
}

SBoneMapper::~SBoneMapper()
{
    delete[] m_pChildren;
}

ZDynamicsExtend::~ZDynamicsExtend()
{
    delete[] m_pBodyStates;
    // The mapper belongs to the kind that made it (DestroyMapper); this only catches a leftover.
    delete[] m_pMapper;
}

// m_pMapper doubles as the mark of a finished Create: a second call returns true and ignores its
// arguments. CreateMapper must therefore set it, and DestroyMapper must null it for a failed
// system to be reported as false.
bool ZDynamicsExtend::Create(const Fysix::PP_& pp, const SBoneMapper* mapper, uint16_t count)
{
    if (m_pMapper)
        return true;
    if (!CreateMapper(mapper, count))
        return false;
    if (m_System.Init(pp)) {
        delete[] m_pBodyStates;
        // Zeroed states mean that bodies start asleep.
        m_pBodyStates = new SBodyState[m_System.m_nBodies]();
    } else {
        DestroyMapper();
    }
    return m_pMapper != nullptr;
}

void ZDynamicsExtend::Init(uint16_t body, ZGEOM* geom)
{
    Fysix::ZConstraintBody* b = Body(body);
    if (!b)
        return;
    if (geom) {
        float centre[3];
        GetRootCenter(centre, geom);
        b->SetReferencePosition(centre);
    }
    b->Stabilize(true, 10);
}

uint8_t ZDynamicsExtend::Move(uint16_t body, ZGEOM* geom, float dt)
{
    SBodyState* state = State(body);
    if (!state)
        return 0;
    // Taken before the steps, so the call in which a body falls asleep still returns non-zero.
    const uint8_t awake = state->m_bAwake;
    if (!awake)
        return awake;
    Fysix::ZConstraintBody& b = *m_System.Body(body);
    float position[3];
    if (geom)
        GetRootCenter(position, geom);
    else
        std::memcpy(position, b.m_vRefPos, sizeof(position));
    state->m_fBacklog += dt;
    // The cap limits a long frame to five steps, and time beyond it is dropped. Below the cap the
    // remainder carries over: 0.04 s runs two steps and leaves about 0.0067 s.
    if (state->m_fBacklog > kBacklogCap)
        state->m_fBacklog = kBacklogCap;
    while (state->m_fBacklog >= kStep) {
        state->m_fBacklog -= kStep;
        const ZFastBoxColi* faces = GetCollisionFaces(body, geom);
        const Fysix::SSimulateResult r = b.Simulate(position, faces);
        if (r.collided && geom)
            Collision(body, geom);
        if (r.fractured && geom)
            Fracture(body, geom);
        // Only consecutive quiet steps count, since one livelier step resets the counter. A rest
        // energy of zero keeps the body from falling asleep here.
        if (m_fRestEnergy != 0.0f && r.energy < m_fRestEnergy) {
            if (++state->m_nQuiet >= kQuietSteps) {
                state->m_bAwake = 0;
                break;
            }
        } else {
            state->m_nQuiet = 0;
        }
    }
    return awake;
}

void ZDynamicsExtend::Update(uint16_t, ZGEOM*, ZBone*, int) {}

// Clears the old backlog and the quiet count; otherwise the body would catch up on stale time and
// could sleep again after one quiet step. A body already awake keeps both.
void ZDynamicsExtend::WakeUp(uint16_t body)
{
    SBodyState* state = State(body);
    if (!state || state->m_bAwake)
        return;
    state->m_fBacklog = 0.0f;
    state->m_nQuiet = 0;
    state->m_bAwake = 1;
}

void ZDynamicsExtend::Sleep(uint16_t body)
{
    if (SBodyState* state = State(body))
        state->m_bAwake = 0;
}

void ZDynamicsExtend::Stabilize(uint16_t body, int count)
{
    if (Fysix::ZConstraintBody* b = Body(body))
        b->Stabilize(false, count);
}

// For an index that names no body, the caller gets an empty state and an awake byte of 0.
void ZDynamicsExtend::Save(uint16_t body, Fysix::SLoadSave& state, uint8_t& awake) const
{
    state.Reset();
    awake = 0;
    if (!m_pBodyStates || body >= m_System.m_nBodies)
        return;
    m_System.m_pBodies[body].Save(state);
    awake = m_pBodyStates[body].m_bAwake;
}

void ZDynamicsExtend::Load(uint16_t body, const Fysix::SLoadSave& state, uint8_t awake)
{
    Fysix::ZConstraintBody* b = Body(body);
    if (!b)
        return;
    b->Load(state);
    m_pBodyStates[body].m_bAwake = awake ? 1 : 0;
}
