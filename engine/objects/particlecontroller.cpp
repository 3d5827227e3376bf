/*
 * Runs a scene's particles from a fixed pool of groups. Templates register for a 1-based index,
 * CreateParticle uses it to put a particle into the template's first group or a newly taken one,
 * DrawUpdate drifts and retires particles, and DrawBufferViewUpdate submits the groups. Each
 * template slot heads a chain of groups linked by 1-based numbers, while the free stack holds
 * 0-based ones, so numbers shift by one whenever a group changes sides. Particles added after
 * DrawUpdate reach the sprite header's count at the next update.
 */
#include "engine/objects/particlecontroller.h"

#include "engine/foundation/fasttrig.h"
#include "engine/foundation/sysinterface.h"
#include "engine/objects/particlemath.h"
#include "engine/objects/particletemplate.h"
#include "engine/render/drawbuffer.h"
#include "engine/scene/cameraspace.h"
#include "engine/scene/classregistry.h"
#include "engine/scene/enginedatabase.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

KVN_GEOM_CLASS_DEFINE(ZParticleController, ZParticleController::kClass, "ZSTDOBJ")

namespace {

const bool s_bParticleControllerRegistered = ZRegisterGeomClass<ZParticleController>();

// The scene's particle controller: the last one initialised.
uint64_t s_rParticleController = 0;

// Death spawns in one frame beyond what the pool can hold only come from a chain of death
// templates that leads back to itself with no life: the rest of that frame spawns nothing.
constexpr uint32_t kSpawnsPerFrame = ZParticleController::kGroups * SParticleGroup::kParticles;

// Without the system interface this is 0, which leaves sizes and lifetimes at the template's full
// values.
float Random()
{
    return g_pSysInterface ? g_pSysInterface->FRand(__FILE__, __LINE__) : 0.0f;
}

// The clock counts 1024 ticks a second: 1536 ticks are 1.5 seconds.
float NowSeconds()
{
    return g_pSysInterface ? float(g_pSysInterface->m_FrameTime.secs) / 1024.0f : 0.0f;
}

}  // namespace

// Clearing the block leaves all groups empty and unlinked. The free stack is filled with 0 to 63
// and popped from the top, so the first group handed out is number 64. The groups must stay at the
// start of the block, because the destructor frees it through m_pGroups.
ZParticleController::ZParticleController(const char* name, ZBaseGeom* record) : ZSTDOBJ(name, record)
{
    // One block: the groups, the free stack, its count.
    const size_t bytes = sizeof(SParticleGroup) * kGroups + sizeof(uint32_t) * (kGroups + 1);
    auto* block = new unsigned char[bytes];
    std::memset(block, 0, bytes);
    m_pGroups = reinterpret_cast<SParticleGroup*>(block);
    m_pFreeStack = reinterpret_cast<uint32_t*>(block + sizeof(SParticleGroup) * kGroups);
    m_pFreeCount = m_pFreeStack + kGroups;
    for (uint32_t i = 0; i < kGroups; ++i)
        m_pFreeStack[i] = i;
    *m_pFreeCount = kGroups;
    if (g_pEngineData)
        m_msgActivate = g_pEngineData->RegisterZMsg("Activate", 0, nullptr, 0);
}

ZParticleController::~ZParticleController()
{
    delete[] reinterpret_cast<unsigned char*>(m_pGroups);
    // A controller initialised later may have taken over the reference; it is cleared only while
    // it still names this one.
    if (s_rParticleController == GetRef())
        s_rParticleController = 0;
}

ZParticleController* ZParticleController::Get()
{
    ZGEOM* geom = ZGEOM::RefToPtr(s_rParticleController);
    return geom && geom->IsA<ZParticleController>() ? static_cast<ZParticleController*>(geom) : nullptr;
}

void ZParticleController::ClassInit()
{
    ZSTDOBJ::ClassInit();
    if (ZGEOM* parent = ParentGroup()) {
        float size[3], centre[3];
        parent->GetSize(size);
        parent->GetCen(centre);
        SetSize(size);
        GetSize(size);
        // Half a unit of size would do for no other step here: the radius is the full diagonal
        // plus 1, so a size of 2, 3, 6 gives 8.
        SetRadius(std::sqrt(size[0] * size[0] + size[1] * size[1] + size[2] * size[2]) + 1.0f);
        SetCen(centre);
    }
    MakeDynamic(true);
    s_rParticleController = GetRef();
}

// The pool is left out on purpose of ownership: each controller deletes its own block, and a
// shared pointer would be deleted twice.
void ZParticleController::CopyData(const ZGEOM* source)
{
    ZGEOM::CopyData(source);
}

int ZParticleController::ClassCommand(unsigned short msg, void* data)
{
    // m_msgActivate stays 0 when there was no engine database to register it with, so message 0
    // must not match.
    if (msg != m_msgActivate || msg == 0 || !data)
        return 0;
    SActivate activate;
    std::memcpy(&activate, data, sizeof(activate));
    // The data arrives untyped, and the magic number tells an activation block from other data.
    // The sender must supply at least a full SActivate, since the copy comes before this test.
    if (activate.m_lMagic != kActivateMagic)
        return 0;
    const float still[3] = {0.0f, 0.0f, 0.0f};
    CreateParticle(activate.m_lIndex, activate.m_vPosition, still,
                   g_pSysInterface ? g_pSysInterface->m_FrameTime : TIMETYPE());
    return 0;
}

// Slots fill from the front and are not emptied again, so the first empty one ends the search and
// an index stays valid once given. The update loops rely on this too when they stop at the first
// empty slot.
uint32_t ZParticleController::RegisterParticleTemplate(uint64_t ref)
{
    for (uint32_t i = 0; i < kTemplates; ++i) {
        if (m_aTemplates[i].m_rTemplate == ref)
            return i + 1;
        if (m_aTemplates[i].m_rTemplate == 0) {
            m_aTemplates[i] = {ref, 0};
            return i + 1;
        }
    }
    return 0;
}

ZParticleTemplate* ZParticleController::TemplateAt(uint32_t index) const
{
    if (index == 0 || index > kTemplates)
        return nullptr;
    ZGEOM* geom = ZGEOM::RefToPtr(m_aTemplates[index - 1].m_rTemplate);
    return geom && geom->IsA<ZParticleTemplate>() ? static_cast<ZParticleTemplate*>(geom) : nullptr;
}

bool ZParticleController::HasRoom(uint32_t index) const
{
    if (!TemplateAt(index))
        return false;
    const uint32_t first = m_aTemplates[index - 1].m_lFirstGroup;
    return *m_pFreeCount > 0 || (first && m_pGroups[first - 1].m_lCount < SParticleGroup::kParticles);
}

void ZParticleController::CreateParticle(uint32_t index, const float* position, const float* velocity, TIMETYPE birth)
{
    ZParticleTemplate* t = TemplateAt(index);
    if (!t)
        return;
    STemplateSlot& slot = m_aTemplates[index - 1];
    SParticleGroup* group = Group(slot.m_lFirstGroup);
    // Only the first group is tried. A new group goes in front of the chain, and room left by
    // deaths in groups further back is not refilled. When the pool is empty, the request is
    // dropped without notice.
    if (!group || group->m_lCount >= SParticleGroup::kParticles) {
        if (*m_pFreeCount == 0)
            return;
        const uint32_t number = m_pFreeStack[--*m_pFreeCount] + 1;
        group = Group(number);
        group->m_lNext = slot.m_lFirstGroup;
        group->m_lCount = 0;
        slot.m_lFirstGroup = number;
        SParticleSpriteArray& h = group->m_Header;
        h.m_lCount = 0;
        h.m_lDrawWord = 0;
        h.m_pRecords = group->m_aParticles;
        h.m_fLifeTime = t->m_fLifeTime;
        // The header copies the template's values when the group is taken, so later changes to
        // them reach only new groups. The colour keys are the exception: the header points into
        // the template itself. This start size is drawn once per group, apart from each particle's
        // own birth size.
        h.m_fStartSize = t->m_fSize * (1.0f - Random() * t->m_fSizeVariation);
        h.m_fSizeSpeed = t->m_fSizeSpeed;
        h.m_fSizeAcceleration = t->m_fSizeAcceleration;
        h.m_fSpinSpeed = t->m_fSpinSpeed;
        h.m_fSpinAcceleration = t->m_fSpinAcceleration;
        h.m_fSpinJerk = t->m_fSpinJerk;
        h.m_fDrag = t->m_fDrag;
        h.m_fMotionStretch = t->m_fMotionStretch;
        h.m_bSpriteFlag = t->m_bSpriteFlag;
        h.m_iSpriteMode = t->m_iSpriteMode;
        std::memcpy(h.m_vTerminalVelocity, t->m_vTerminalVelocity, sizeof(h.m_vTerminalVelocity));
        h.m_pColorKeys = &t->m_aColorKeys[0][0];
    }
    SParticleRecord& p = group->m_aParticles[group->m_lCount++];
    // The new particle may die before the group's planned check, so the next DrawUpdate has to
    // look again.
    group->m_fNextCheck = 0.0f;
    const float r1 = Random();
    const float r2 = Random();
    const float k = t->m_fDrag;
    for (int a = 0; a < 3; ++a) {
        // B + V gives back the start position. With a terminal velocity of -10, no start velocity
        // and a drag of 2, V is -5, and a start at 100 gives B = 105.
        p.m_vDamped[a] = (t->m_vTerminalVelocity[a] - velocity[a]) / k;
        p.m_vBase[a] = position[a] - p.m_vDamped[a];
    }
    // Variation only shortens a life when the random value is positive: 2 seconds with a variation
    // of 0.5 and a random 0.5 gives 1.5 seconds, or 1536 ticks.
    const float life = t->m_fLifeTime * (1.0f - t->m_fLifeTimeVariation * r1);
    const int32_t death = ParticleTimeAdd(birth.secs, ParticleTicks(double(life) * 1024.0));
    p.m_fBirth = float(birth.secs) / 1024.0f;
    p.m_fDeath = float(death) / 1024.0f;
    p.m_fBirthSize = t->m_fSize * (1.0f - r2 * t->m_fSizeVariation);
    if (t->m_bRandomAngle) {
        p.m_fStartAngle = Random() * 2.0f * 3.1415927f;
    } else if (t->m_bAngleFromVelocity) {
        const float l = std::sqrt(velocity[0] * velocity[0] + velocity[1] * velocity[1] + velocity[2] * velocity[2]);
        if (l == 0.0f) {
            p.m_fStartAngle = 0.0f;
        } else {
            // The angle is measured from +y and takes its sign from x: straight up gives about 0,
            // along +x about 90 degrees and along -x about -90. The zero-speed case is split off
            // above because it would divide by zero.
            const float angle = fast_acos(velocity[1] / l);
            p.m_fStartAngle = velocity[0] / l > 0.0f ? angle : -angle;
        }
    } else {
        p.m_fStartAngle = t->m_fAngle;
    }
    p.m_Flags = uint8_t((t->m_bParticleFlag4 ? 4 : 0) | (t->m_bParticleFlag2 ? 2 : 0));
    p.m_Random = uint8_t(std::rand() % 180);
}

void ZParticleController::DrawUpdate()
{
    const float now = NowSeconds();
    const float dt = g_pSysInterface ? g_pSysInterface->m_fDeltaFrameTime : 0.0f;
    uint32_t spawnBudget = kSpawnsPerFrame;
    for (uint32_t s = 0; s < kTemplates && m_aTemplates[s].m_rTemplate; ++s) {
        if (m_aTemplates[s].m_lFirstGroup == 0)
            continue;
        ZParticleTemplate* t = TemplateAt(s + 1);
        // Groups of a template that is gone or has no primitive are passed over whole: they
        // neither drift nor lose particles in this update.
        if (!t || t->m_lPrim == 0)
            continue;
        for (SParticleGroup* g = Group(m_aTemplates[s].m_lFirstGroup); g; g = Group(g->m_lNext)) {
            for (uint32_t i = 0; i < g->m_lCount; ++i) {
                float r[3];
                ParticleDriftVector(r);
                const float l = std::sqrt(r[0] * r[0] + r[1] * r[1] + r[2] * r[2]);
                // A random vector this short has no usable direction, so the x axis stands in and
                // the division is avoided.
                if (l < 1.0f / 8192.0f) {
                    r[0] = 1.0f;
                    r[1] = r[2] = 0.0f;
                } else {
                    r[0] /= l;
                    r[1] /= l;
                    r[2] /= l;
                }
                // Drift and turbulence shift only B, which moves the particle's whole remaining
                // path and leaves the damped part untouched. The step is scaled by frame time: a
                // drift of 3 over 0.02 seconds moves B by 0.06.
                for (int a = 0; a < 3; ++a)
                    g->m_aParticles[i].m_vBase[a] += (t->m_vDrift[a] + t->m_fTurbulence * r[a]) * dt;
            }
        }
        ZParticleTemplate* death = nullptr;
        if (ZGEOM* d = ZGEOM::RefToPtr(t->m_rDeathTemplate); d && d->IsA<ZParticleTemplate>())
            death = static_cast<ZParticleTemplate*>(d);
        uint32_t number = m_aTemplates[s].m_lFirstGroup;
        while (number) {
            SParticleGroup* g = Group(number);
            // Read before any death spawn. A spawn can put a new group at the head of this chain,
            // behind the walk, and that group waits for the next update.
            const uint32_t next = g->m_lNext;
            if (g->m_fNextCheck < now) {
                // Starts at one full lifetime from now and is lowered to the earliest death among
                // the survivors. Until that time passes, the group is skipped without looking at
                // its particles.
                float nextCheck = now + t->m_fLifeTime;
                uint32_t i = 0;
                while (i < g->m_lCount) {
                    SParticleRecord& p = g->m_aParticles[i];
                    if (p.m_fDeath - p.m_fBirth > now - p.m_fBirth) {
                        nextCheck = std::fmin(nextCheck, p.m_fDeath);
                        ++i;
                        continue;
                    }
                    // The copy is needed because p refers to a place that the last particle now
                    // fills, and CreateParticle may write into this group as well. The index stays
                    // put so that the moved particle is tested too.
                    const SParticleRecord dead = p;
                    p = g->m_aParticles[--g->m_lCount];
                    if (death && Random() < t->m_fDeathSpawnChance && spawnBudget > 0) {
                        --spawnBudget;
                        float at[3], v[3];
                        // The spawn inherits the position and velocity worked out for the current
                        // time, not for the exact moment of death. If it lands in this same group,
                        // the loop reaches it as well, and one with no life dies at once; the
                        // budget ends such a chain.
                        ParticleStateAt(dead.m_vBase, dead.m_vDamped, t->m_vTerminalVelocity, t->m_fDrag,
                                        now - dead.m_fBirth, at, v);
                        if (death->m_lControllerIndex)
                            CreateParticle(death->m_lControllerIndex, at, v,
                                           g_pSysInterface ? g_pSysInterface->m_FrameTime : TIMETYPE());
                    }
                }
                g->m_fNextCheck = nextCheck;
            }
            if (g->m_lCount == 0) {
                // Unlink: the chain may have gained a new first group from a death spawn.
                uint32_t* link = &m_aTemplates[s].m_lFirstGroup;
                // Walks the links, not the groups, so the head of the chain and a later group are
                // removed alike: freeing 2 from 5, 2, 7 makes the link in group 5 read 7.
                while (*link && *link != number)
                    link = &Group(*link)->m_lNext;
                if (*link == number)
                    *link = g->m_lNext;
                g->m_Header.m_lCount = 0;
                m_pFreeStack[(*m_pFreeCount)++] = number - 1;
            } else {
                g->m_Header.m_lCount = g->m_lCount;
            }
            number = next;
        }
    }
}

bool ZParticleController::DrawBufferViewUpdate(void* drawBuffer, void* cameraSpace)
{
    // Mirror views draw no particles.
    auto* buffer = static_cast<ZDrawBuffer*>(drawBuffer);
    const auto* space = static_cast<const ZCameraSpace*>(cameraSpace);
    if (!buffer || (space && space->IsMirror()))
        return false;
    float matrix[9], position[3];
    GetRootTM(matrix, position);
    for (uint32_t s = 0; s < kTemplates && m_aTemplates[s].m_rTemplate; ++s) {
        ZParticleTemplate* t = TemplateAt(s + 1);
        if (!t)
            continue;
        for (SParticleGroup* g = Group(m_aTemplates[s].m_lFirstGroup); g; g = Group(g->m_lNext)) {
            // A group taken since the last DrawUpdate has particles but still a header count of 0,
            // so it is left out until that update has run.
            if (g->m_lCount && g->m_Header.m_lCount)
                buffer->DrawSpriteArray(int32_t(t->m_lPrim), reinterpret_cast<uint32_t*>(&g->m_Header), matrix,
                                        position, 7, false, 0);
        }
    }
    return true;
}
