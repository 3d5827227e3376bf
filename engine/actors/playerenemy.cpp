// The nearest enemy in a box in front of the player body, seen head to head.
#include "engine/actors/player.h"

#include "engine/actors/actor.h"
#include "engine/animphys/collisionbase.h"
#include "engine/animphys/impactinfo.h"
#include "engine/foundation/zmathvector.h"

#include <cctype>
#include <cmath>
#include <cstring>

namespace {

// GetNearestEnemy tests its index against this as well as the returned count, so a larger count
// can't read past the array.
constexpr unsigned kMaxCandidates = 256;

// Tries the word at each start position, ignoring case: "MyGround01" matches from its third
// character. The name must not be null.
bool NameHasGround(const char* name)
{
    static const char kWord[] = "ground";
    const size_t n = sizeof kWord - 1;
    for (const char* p = name; *p; ++p) {
        size_t i = 0;
        // The p[i] test stops at the terminator, and the cast keeps negative chars out of tolower,
        // where they are undefined.
        while (i < n && p[i] && std::tolower(static_cast<unsigned char>(p[i])) == kWord[i])
            ++i;
        if (i == n)
            return true;
    }
    return false;
}

bool InsideBox(const float* point, const float* mat, const float* centre, const float* half)
{
    float local[3] = {point[0] - centre[0], point[1] - centre[1], point[2] - centre[2]};
    vmtmul(local, mat);
    // Faces count as inside: with a half size of 50, -50 passes and 50.1 fails. The negated
    // comparison also rejects NaN.
    for (int k = 0; k < 3; ++k)
        if (!(std::fabs(local[k]) <= half[k]))
            return false;
    return true;
}

// The head (bone id 7) raised by 20; the body's centre when it has no such bone.
void EyePoint(ZIKLNKOBJ* body, float* out)
{
    if (!body->GetIKBonePos(body->HeadBoneIndex(), out)) {
        float mat[9];
        body->GetRootCenter(mat, out);
    }
    // The raise applies to the fallback centre too.
    out[1] += 20.0f;
}

}  // namespace

// Returns the enemy's reference, or 0 when nobody passes. The offset is given in the body's own
// frame and halfSize runs from the centre to each face.
unsigned long ZPlayer::GetNearestEnemy(const float* offset, const float* halfSize)
{
    ZCollisionBase* collision = ZCollisionBase::s_pCollisionBase;
    if (!collision || !offset || !halfSize)
        return 0;
    float mat[9], centre[3];
    GetCenterMatPos(mat, centre);
    float turned[3];
    vmmul(turned, offset, mat);
    for (int k = 0; k < 3; ++k)
        centre[k] += turned[k];

    ZBaseGeom* found[kMaxCandidates];
    const unsigned count = collision->GetGeomsInBox(found, found + kMaxCandidates, ZCollisionBase::kAnyTreeType, mat,
                                                    centre, halfSize, 0xFFu, true, true, false);
    float eye[3];
    EyePoint(this, eye);
    unsigned long best = 0;
    float bestDistance = 0.0f;
    for (unsigned i = 0; i < count && i < kMaxCandidates; ++i) {
        ZBaseGeom* record = found[i];
        if (!record || !NameHasGround(record->DisplayName()))
            continue;
        ZGEOM* object = record->m_pGeom;
        // The type check has to come before the static_cast below, which checks nothing itself.
        if (!object || object == this || !object->IsA<ZActor>())
            continue;
        auto* actor = static_cast<ZActor*>(object);
        if (actor->m_ActorState == 0 || !IsValidEnemy(actor))
            continue;
        float actorMat[9], actorCentre[3];
        actor->GetRootCenter(actorMat, actorCentre);
        // This raised point serves both the box test and the distance: a centre at height 90
        // counts as 115.
        actorCentre[1] += 25.0f;
        if (!InsideBox(actorCentre, mat, centre, halfSize))
            continue;
        float target[3];
        EyePoint(actor, target);
        const float dir[3] = {target[0] - eye[0], target[1] - eye[1], target[2] - eye[2]};
        SExtendedImpactInfo hit;
        // Anything hit between the two heads rules the candidate out, however near it is.
        if (collision->CheckLineColi(hit, 0, eye, dir, false, 0xFFu, true, false))
            continue;
        // Measured from the box's centre, not from the player, so the offset influences who wins.
        const float distance = vdist(actorCentre, centre);
        // While best is 0 the first candidate is taken whatever bestDistance holds; on a tie the
        // earlier one stays.
        if (!best || distance < bestDistance) {
            best = actor->GetRef();
            bestDistance = distance;
        }
    }
    return best;
}
