// The music controller's saved state: every value unnamed, in a fixed order; one routine saves
// and loads. Loaded values that are used as indexes or states are bounded here.
#include "engine/foundation/serializer.h"
#include "engine/sound/musiccontroller.h"

#include <SDL3/SDL_log.h>

namespace {

// Integers saved in one byte.
template <class T>
void ExchangeU8(ISerializerStream& stream, T& value)
{
    // The value passes through a byte in both directions, so only its low eight bits survive: 300
    // would be saved as 44. When saving, the byte is not copied back, which leaves the live value
    // untouched.
    unsigned char byte = static_cast<unsigned char>(value);
    stream.Exchange(ZToken::Void, byte);
    if (!stream.IsSaving())
        value = static_cast<T>(byte);
}

// Stores the raw tick count, not the time elapsed. After a load, Update compares it with the frame
// clock, so the stamp keeps its meaning only if that clock carries on from the saved time.
void ExchangeTicks(ISerializerStream& stream, TIMETYPE& time)
{
    stream.Exchange(ZToken::Void, time.secs);
}

// Keeps a loaded count or index within 0 to 12, with one log line when it was not.
void BoundList(int32_t& value, const char* what)
{
    // The upper end is allowed on purpose. A count of 12 is a full list, and list positions are
    // one-based: Command uses position minus 1 as the slot, so 12 means slot 11.
    if (value >= 0 && value <= ZMusicController::kListSize)
        return;
    SDL_Log("sound: saved music %s %d out of range", what, static_cast<int>(value));
    // Goes to the nearer end: -3 becomes 0 and 40 becomes 12.
    value = value < 0 ? 0 : ZMusicController::kListSize;
}

// Unlike the list bound, the upper limit is excluded here, since the id selects a music row. A bad
// id becomes 0, which Update treats as silence, instead of the nearest id, which would be some
// unrelated piece.
void BoundMusic(int32_t& id, const char* what)
{
    if (id >= 0 && id < ZMusicController::kMusicCount)
        return;
    SDL_Log("sound: saved music %s %d out of range", what, static_cast<int>(id));
    id = 0;
}

}  // namespace

// The calls below are the layout of one entry, used for the current entry, the event slot and all
// three lists. Adding, removing or moving one changes the layout in all those places.
void ZMusicController::SPlayListEntry::Exchange(ISerializerStream& stream)
{
    const ZToken v(ZToken::Void);
    stream.Exchange(v, m_fVolume);
    stream.Exchange(v, m_fFadeIn);
    stream.Exchange(v, m_fFadeOut);
    stream.Exchange(v, m_lFlags);
    stream.Exchange(v, m_fSpare);
    stream.Exchange(v, m_iPlayLimit);
    stream.Exchange(v, m_fMixTarget);
    stream.Exchange(v, m_fMixTime);
    stream.Exchange(v, m_fStartOffset);
    stream.Exchange(v, m_afSpare[0]);
    stream.Exchange(v, m_afSpare[1]);
    stream.Exchange(v, m_sSpare);
    ExchangeU8(stream, m_iMusic);
    // Whether plain char is signed depends on the platform. Casting back to int8_t restores a
    // negative priority either way, and when saving it writes back the same value.
    char priority = static_cast<char>(m_cPriority);
    stream.Exchange(v, priority);
    m_cPriority = static_cast<int8_t>(priority);
    // The id was loaded from one byte and can be anything up to 255, so it needs the upper limit
    // before use.
    if (!stream.IsSaving())
        BoundMusic(m_iMusic, "entry id");
}

void ZMusicController::SMusic::Exchange(ISerializerStream& stream)
{
    const ZToken v(ZToken::Void);
    stream.Exchange(v, m_iSoundIndex);
    stream.Exchange(v, m_iTimesPlayed);
    stream.Exchange(v, m_fLastStart);
    stream.Exchange(v, m_fResume);
    ExchangeU8(stream, m_iMusic);
    stream.Exchange(v, m_bSpare);
    // The element count is part of the layout: another kStartOffsets shifts everything saved after
    // the first row.
    stream.ExchangeArray(v, m_afStartOffsets, kStartOffsets);
    if (!stream.IsSaving())
        BoundMusic(m_iMusic, "row id");
}

void ZMusicController::SLocationTimeout::Exchange(ISerializerStream& stream)
{
    const ZToken v(ZToken::Void);
    ExchangeTicks(stream, m_Start);
    stream.Exchange(v, m_bActive);
    // Element 3 is the length of the timeout in seconds, which Update compares with the time since
    // m_Start.
    for (float& value : m_afValues)
        stream.Exchange(v, value);
    stream.Exchange(v, m_iLocation);
    stream.Exchange(v, m_iValue);
}

// Saving and loading run through the same calls, so the two orders cannot drift apart. No value
// carries a name that could reveal a shift, so a moved line makes older saves load into the wrong
// members.
void ZMusicController::Exchange(ISerializerStream& stream)
{
    const ZToken v(ZToken::Void);
    stream.Exchange(v, m_bInDialog);
    stream.Exchange(v, m_fCutsequenceVolume);
    stream.Exchange(v, m_fVolumeBeforeDialog);
    stream.Exchange(v, m_bStopAfterFade);
    stream.Exchange(v, m_bSwitching);
    stream.Exchange(v, m_fTargetVolume);
    stream.Exchange(v, m_bLocationTimeoutExpired);
    stream.Exchange(v, m_bActionPrevented);
    stream.Exchange(v, m_bMusicPlaying);
    ExchangeU8(stream, m_eMode);
    m_CurrentEntry.Exchange(stream);
    m_EventSlot.Exchange(stream);
    m_LocationTimeout.Exchange(stream);
    stream.Exchange(v, m_bEventPending);
    stream.Exchange(v, m_rCurrentSound);
    ExchangeTicks(stream, m_LocationChangeTime);
    stream.Exchange(v, m_fActionHold);
    stream.Exchange(v, m_fActionExtraHold);
    ExchangeTicks(stream, m_ActionExitRequestTime);
    stream.Exchange(v, m_bActionExitRequested);
    stream.Exchange(v, m_bActionExitAtOnce);
    stream.Exchange(v, m_bLocationChanged);
    stream.Exchange(v, m_bSwitchRequested);
    stream.Exchange(v, m_bSpare1);
    stream.Exchange(v, m_bLocationListLoops);
    stream.Exchange(v, m_bSpare2);
    stream.Exchange(v, m_iLocation);
    stream.Exchange(v, m_iPrevLocation);
    stream.Exchange(v, m_iActionCount);
    stream.Exchange(v, m_iLocationCount);
    stream.Exchange(v, m_iIdleCount);
    stream.Exchange(v, m_iActionIndex);
    stream.Exchange(v, m_iLocationIndex);
    stream.Exchange(v, m_iIdleIndex);
    stream.Exchange(v, m_bIdleEnabled);
    stream.Exchange(v, m_fIdleDelay);
    stream.Exchange(v, m_fIdleTimer);
    stream.Exchange(v, m_bDeferredSwitch);
    ExchangeTicks(stream, m_DeferredSwitchDue);
    ExchangeTicks(stream, m_ListChangeTime);
    stream.Exchange(v, m_fVolume);
    stream.Exchange(v, m_fFadeRate);
    stream.Exchange(v, m_rNotifyTarget);
    ExchangeU8(stream, m_iPrevMusic);
    // This flag takes up a second place in the stream. On loading, the value read here is the one
    // that stays.
    stream.Exchange(v, m_bEventPending);
    stream.Exchange(v, m_bActionExitFading);
    stream.Exchange(v, m_sMsgStopped);
    stream.Exchange(v, m_sMsgStarted);
    ExchangeU8(stream, m_eState);
    ExchangeU8(stream, m_eFade);
    stream.Exchange(v, m_iSpare);
    stream.Exchange(v, m_fMixRate);
    stream.Exchange(v, m_fMixTarget);
    stream.Exchange(v, m_fMixLevel);
    stream.Exchange(v, m_sMsgDialog);
    stream.Exchange(v, m_iDialogState);
    stream.Exchange(v, m_bEventWaitsForStart);
    stream.Exchange(v, m_rPresetSound);
    stream.Exchange(v, m_iPresetMusic);
    stream.Exchange(v, m_bOwnsSound);
    stream.Exchange(v, m_rStartMessageReceiver);
    stream.Exchange(v, m_sStartMessage);
    stream.Exchange(v, m_r3DMusicGeom);
    stream.Exchange(v, m_bEventReached);
    // The table of extra sources goes through as a named array with one element.
    stream.ExchangeArray("ExternalSources", &m_ExternalSources, 1);
    // The lists are written in full, used or not, so the counts above do not affect the length of
    // the data.
    for (SPlayListEntry& entry : m_aLocationList)
        entry.Exchange(stream);
    for (SPlayListEntry& entry : m_aActionList)
        entry.Exchange(stream);
    for (SPlayListEntry& entry : m_aIdleList)
        entry.Exchange(stream);
    for (SMusic& row : m_aMusic)
        row.Exchange(stream);
    // The four values of a slot lie together, slot after slot. Splitting this into one loop per
    // array would change the order.
    for (int slot = 0; slot < kSlots; ++slot) {
        stream.Exchange(v, m_af3DBeginTimes[slot]);
        stream.Exchange(v, m_ab3DOn[slot]);
        stream.Exchange(v, m_ar3DObjectSounds[slot]);
        stream.Exchange(v, m_ab3DStopReported[slot]);
    }
    // The checks below are for loaded data and must not alter a running controller during a save.
    if (stream.IsSaving())
        return;
    // Loaded values used as indexes or states.
    BoundList(m_iActionCount, "action count");
    BoundList(m_iLocationCount, "location count");
    BoundList(m_iIdleCount, "idle count");
    BoundList(m_iActionIndex, "action index");
    BoundList(m_iLocationIndex, "location index");
    BoundList(m_iIdleIndex, "idle index");
    if (m_eMode < eLocation || m_eMode > eIdle) {
        SDL_Log("sound: saved music mode %d out of range", static_cast<int>(m_eMode));
        m_eMode = eLocation;
    }
    // With eReady the next Update that reaches its later steps asks for a new entry.
    if (m_eState < eReady || m_eState > eSilencePlaying) {
        SDL_Log("sound: saved music state %d out of range", static_cast<int>(m_eState));
        m_eState = eReady;
    }
    // eNoFade is a usable fallback even in mid-fade: Update picks the direction itself when volume
    // and target differ.
    if (m_eFade < eRising || m_eFade > eNoFade) {
        SDL_Log("sound: saved music fade direction %d out of range", static_cast<int>(m_eFade));
        m_eFade = eNoFade;
    }
    // eNoPrevious is itself a legal value as well as the fallback, hence the inclusive limit.
    if (m_iPrevMusic < 0 || m_iPrevMusic > Audio::Definitions::Project::Music::eNoPrevious) {
        SDL_Log("sound: saved music previous id %d out of range", static_cast<int>(m_iPrevMusic));
        m_iPrevMusic = Audio::Definitions::Project::Music::eNoPrevious;
    }
}
