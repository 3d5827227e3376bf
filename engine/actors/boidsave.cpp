// Boids in saved games: the base boid's fields and its node's navigation location, the human
// boid's speeds and end wishes, and the detour its body saves after its path.
#include "engine/actors/humanboid.h"

#include "engine/foundation/serializer.h"

#include <cmath>
#include <cstring>

namespace {

// A vector read from a saved game replaces the kept one only when all of it is finite.
void ExchangeVector(ISerializerStream& stream, const char* name, float* value)
{
    float v[3] = {value[0], value[1], value[2]};
    stream.Exchange(name, v);
    if (!stream.IsSaving() && std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]))
        std::memcpy(value, v, sizeof(v));
}

void ExchangeFloat(ISerializerStream& stream, const char* name, float& value)
{
    float v = value;
    stream.Exchange(name, v);
    if (!stream.IsSaving() && std::isfinite(v))
        value = v;
}

}  // namespace

void ZBoid::LoadSave(ISerializerStream& stream, bool saving)
{
    (void)saving;
    ExchangeVector(stream, "m_kPosition", m_kPosition);
    ExchangeVector(stream, "m_Tracker", m_Tracker);
    unsigned char state = static_cast<unsigned char>(m_eState);
    stream.Exchange("m_eState", state);
    ExchangeFloat(stream, "m_fSpeed", m_fSpeed);
    ExchangeFloat(stream, "m_TrackerDist", m_TrackerDist);
    unsigned int mask = m_Mask;
    stream.Exchange("m_Mask", mask);
    ExchangeFloat(stream, "m_Weight", m_Weight);
    ExchangeFloat(stream, "m_PushRadius", m_PushRadius);
    PF4::ZLocation location = m_pNode ? m_pNode->m_Location : PF4::ZLocation();
    location.LoadSave(stream);
    if (stream.IsSaving())
        return;
    m_eState = state;
    m_Mask = mask;
    ZHumanBoid* human = AsHumanBoid();
    PF4::ZInterface* pf = human ? human->m_pPathFinder : nullptr;
    if (pf && m_pNode && std::isfinite(location.m_vPos[0]) && std::isfinite(location.m_vPos[1]) &&
        std::isfinite(location.m_vPos[2])) {
        // A saved location is taken as it is only when its component and graph are those of its
        // position; otherwise the position is mapped anew.
        PF4::ZLocation mapped;
        pf->MapLocation(location.m_vPos, mapped);
        const bool consistent =
            mapped.m_iComponent == location.m_iComponent && mapped.m_iGraph == location.m_iGraph;
        pf->RemoveNode(m_pNode);
        pf->AddNode(m_pNode, consistent ? location : mapped);
    }
}

void ZHumanBoid::LoadSave(ISerializerStream& stream, bool saving)
{
    ZBoid::LoadSave(stream, saving);
    ExchangeFloat(stream, "m_ActualSpeed", m_ActualSpeed);
    ExchangeFloat(stream, "m_fMaxSpeed", m_fMaxSpeed);
    ExchangeFloat(stream, "m_PathRemaining", m_PathRemaining);
    ExchangeFloat(stream, "m_fSpeedMultiplier", m_fSpeedMultiplier);
    ExchangeFloat(stream, "m_fEndSpeed", m_fEndSpeed);
    float endDir[2] = {m_vEndDir[0], m_vEndDir[1]};
    stream.Exchange("m_vEndDir", endDir);
    bool endsInObstacle = PathEndsInObstacle();
    stream.Exchange("m_PathEndsInObstacle", endsInObstacle);
    ExchangeFloat(stream, "m_fPauseMovementAtDistance", m_fPauseMovementAtDistance);
    if (stream.IsSaving())
        return;
    if (std::isfinite(endDir[0]) && std::isfinite(endDir[1])) {
        m_vEndDir[0] = endDir[0];
        m_vEndDir[1] = endDir[1];
    }
    m_bFlags = static_cast<uint8_t>((m_bFlags & ~kPathEndsInObstacle) | (endsInObstacle ? kPathEndsInObstacle : 0));
    SetBothTargets(m_kPosition);
}

void ZHumanBoid::LoadSaveSubTarget(ISerializerStream& stream, bool)
{
    bool follow = FollowsSubTarget();
    stream.Exchange("m_bFollowSubTarget", follow);
    ExchangeVector(stream, "m_SubTarget", m_SubTarget);
    if (!stream.IsSaving())
        m_bFlags = static_cast<uint8_t>((m_bFlags & ~kFollowSubTarget) | (follow ? kFollowSubTarget : 0));
}
