// The wedding guests' rules that hold no script state: the perception filter over the player's
// noises and the final level's bit rules, written once for the guest and guard bases.
#include "scripts/missions/m09/m09module.h"

namespace M09 {

// Returns a set of kGuNoise bits for the caller to act on. The function itself changes only the
// hear count, last hear time and last warning time, through the pointers in s.
uint32_t GuNoiseDecision(const SGuNoiseFacts& f, const SGuNoiseWindows& w, const SGuNoiseState& s)
{
    if (f.m_lKind == HeardShot || f.m_lKind == HeardSilencedShot) {
        if (!f.m_bFromTesker)
            return kGuNoiseLookSource;
        // This comes before the save bit is set, so a shot from too high leaves no record either.
        if (f.m_fTeskerHeight > w.m_fHighTesker)
            return 0;
        uint32_t out = kGuNoiseSaveRecord;
        if (!f.m_bSelfOutside && !f.m_bTeskerOutside && !f.m_bOtherZone)
            return out | kGuNoisePassOn;
        if (!(f.m_fDistance < w.m_fHearRange))
            return out;
        // The window runs between successive shots and the first counts 0. With a look count of 2,
        // the third shot in quick succession is the first to turn the look to Tesker.
        if (f.m_fNow - *s.m_pLastHearTime < w.m_fHearWindow)
            *s.m_pHearCount = static_cast<uint8_t>(*s.m_pHearCount + 1);
        else
            *s.m_pHearCount = 0;
        *s.m_pLastHearTime = f.m_fNow;
        if (f.m_fDistance < w.m_fNear) {
            if (f.m_lLevel <= w.m_lWarnLevel && f.m_fNow - *s.m_pLastWarning > w.m_fWarnSpacing) {
                *s.m_pLastWarning = f.m_fNow;
                out |= kGuNoiseWarn;
            }
            return out;
        }
        if (f.m_lLevel <= w.m_lLookLevel)
            out |= *s.m_pHearCount >= w.m_lLookCount ? kGuNoiseLookTesker : kGuNoiseLookSource;
        return out;
    }
    if (f.m_lKind == HeardBulletImpact) {
        if (!f.m_bSelfOutside && !f.m_bSavedSourceOutside && !f.m_bTeskerOutside && !f.m_bOtherZone)
            return kGuNoisePassOn;
        if (!(f.m_fDistance < w.m_fImpactRange))
            return 0;
        // Within m_fNear the zone and outside facts no longer matter; only a farther impact is
        // dropped for them.
        if (f.m_fDistance >= w.m_fNear && (f.m_bSourceOutside || f.m_bTeskerOutside || f.m_bOtherZone))
            return 0;
        uint32_t out = 0;
        if (f.m_fNow - f.m_fSavedTeskerTime < w.m_fImpactWindow) {
            if (f.m_lLevel <= w.m_lWarnLevel && f.m_fNow - *s.m_pLastWarning > w.m_fWarnSpacing) {
                *s.m_pLastWarning = f.m_fNow;
                out |= kGuNoiseWarn;
            }
        } else {
            out |= kGuNoiseResetWarn;
        }
        if (f.m_lLevel <= w.m_lLookLevel)
            out |= kGuNoiseLookSource;
        return out;
    }
    return kGuNoisePassOn;
}

uint32_t GuFinalLevel(uint32_t first, uint32_t second, uint32_t current, uint32_t proposed, uint32_t kind,
                      float distance, bool* greet)
{
    *greet = false;
    constexpr uint32_t kSecondBits = (1u << 24) | (1u << 25) | 0xF0000000u;
    // Equality over the whole mask means bit 28 must be the only one of the six set.
    if ((first & (1u << 24)) && (second & kSecondBits) == (1u << 28))
        return current;
    if (second & kSecondBits)
        return proposed;
    // Current 2 with proposed 4 stays 2; current 3 yields to the proposal.
    if (first & (1u << 11))
        return current < 3 ? current : proposed;
    *greet = current == 0 && proposed == 0 && kind == 2 && distance < 400.0f;
    return proposed;
}

}  // namespace M09
