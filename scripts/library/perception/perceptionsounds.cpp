/*
 * Maps an engine sound name to the kind number of a heard perception by a linear search through a
 * constant table, and answers false for a name the table lacks.
 */
#include "scripts/library/perception/perceptionrecord.h"

#include <cstring>

namespace {

struct SSoundKind {
    const char* m_pName;
    uint32_t m_lKind;
};

// "ShotSilenced" has two entries in the engine's table; both give the same kind.
constexpr SSoundKind kSoundKinds[] = {
    {"Shot", HeardShot},
    {"ShotSilenced", HeardSilencedShot},
    {"Pain", HeardPain},
    {"Die", HeardDeathCry},
    {"Strangulate", HeardStrangling},
    {"CutThroat", HeardThroatCut},
    {"FootStep", HeardFootsteps},
    {"Weapon_Reload", HeardReload},
    {"BulletImpact", HeardBulletImpact},
    {"Explosion", HeardExplosion},
    {"HelpRequest", HeardHelpRequest},
    {"DOOR", HeardDoor},
    {"DISTRACTION", HeardDistraction},
    {"Moaning", HeardMoaning},
    {"TeskerSuspicious", HeardTeskerSuspicious},
    {"TeskerThreatening", HeardTeskerThreatening},
    {"ShotLowVelAmmo", HeardSilencedShot},
};

}  // namespace

bool PerceptionSoundKind(const char* name, uint32_t* kind)
{
    if (!name)
        return false;
    for (const SSoundKind& s : kSoundKinds) {
        // The match is exact and case-sensitive: "DOOR" is found, "door" is not.
        if (std::strcmp(s.m_pName, name) == 0) {
            // kind may be null when the caller only asks whether the name is known; without a
            // match *kind keeps its old value.
            if (kind)
                *kind = s.m_lKind;
            return true;
        }
    }
    return false;
}
