// The music controller's set-up, queries, play lists, location selection and modes.
#include "engine/sound/musiccontroller.h"

#include "engine/foundation/sysinterface.h"
#include "engine/objects/soundobject.h"
#include "engine/scene/enginedatabase.h"
#include "engine/sound/dllsound.h"
#include "engine/sound/sdowner.h"
#include "engine/sound/soundticks.h"

#include <cstring>

namespace {

// Not owned: the destructor of the registered controller resets it, so it does not outlive the
// object.
ZMusicController* s_pLevelMusic = nullptr;

// Current game time in ticks of 1/1024 s, despite the field's name, or 0 while there is no system
// interface.
int32_t NowTicks()
{
    return g_pSysInterface ? g_pSysInterface->m_FrameTime.secs : 0;
}

unsigned short RegisterName(const char* name)
{
    return g_pEngineData ? g_pEngineData->RegisterZMsg(name, 0, nullptr, 0) : 0;
}

// Id 0, the silence, is a valid row; eNoPrevious (63) is one past the last and is refused.
bool ValidId(int id)
{
    return id >= 0 && id < ZMusicController::kMusicCount;
}

}  // namespace

namespace Audio {

ZMusicController* GetLevelMusicController()
{
    return s_pLevelMusic;
}

void SetLevelMusicController(ZMusicController* controller)
{
    s_pLevelMusic = controller;
}

}  // namespace Audio

ZMusicController::ZMusicController()
{
    m_ListChangeTime.secs = NowTicks();
}

ZMusicController::~ZMusicController()
{
    if (s_pLevelMusic == this)
        s_pLevelMusic = nullptr;
}

// The bounds check for music ids: callers test for null instead of checking the range themselves.
ZMusicController::SMusic* ZMusicController::Row(int id)
{
    return ValidId(id) ? &m_aMusic[id] : nullptr;
}

const ZMusicController::SMusic* ZMusicController::Row(int id) const
{
    return ValidId(id) ? &m_aMusic[id] : nullptr;
}

// Looks the sound up by reference on every call, since the controller holds no pointer to it. Null
// when nothing is current or the module is absent.
ZSoundObject* ZMusicController::CurrentSound() const
{
    ZDllSound* module = Audio::Module();
    return module && m_rCurrentSound ? module->SRefToPtr(m_rCurrentSound) : nullptr;
}

void ZMusicController::StampListChange()
{
    m_ListChangeTime.secs = NowTicks();
}

// Used after lists are emptied. With music id 0 current there is nothing to wait for, so the
// controller becomes ready at once; a real piece keeps its state and plays on.
void ZMusicController::ReadyUnlessCurrent()
{
    if (m_CurrentEntry.m_iMusic != 0)
        return;
    StampListChange();
    m_eState = eReady;
}

// Has to run before AddMusic: it wipes all the music rows and sets the enabled flag that AddMusic
// tests.
void ZMusicController::Initialize(ZSDOwner&, ZGEOM* geom)
{
    m_sMsgStarted = RegisterName("MSG_SOUNDNOTIFYSTARTED");
    m_sMsgStopped = RegisterName("MSG_SOUNDNOTIFYSTOPPED");
    m_sMsgDialog = RegisterName("MSG_DIALOGPLAYING");
    m_pTrackedGeom = geom;
    m_bActive = true;
    m_bMusicEnabled = !(g_pSysInterface && g_pSysInterface->GetOption("DisableMusic"));
    for (SMusic& row : m_aMusic)
        row = SMusic();
}

// Ties an id to the owner's sound and zeroes its play count, last start and resume position. Start
// offsets already in the row are kept. Without a module or with music disabled, the row stays as
// it was.
void ZMusicController::AddMusic(ZSDOwner& owner, EType id)
{
    SMusic* row = Row(id);
    if (!row || !Audio::Module() || !m_bMusicEnabled)
        return;
    row->m_iSoundIndex = static_cast<int32_t>(owner.GetSoundFromEnumIndex(id));
    row->m_iTimesPlayed = 0;
    row->m_fLastStart = 0.0f;
    row->m_fResume = 0.0f;
    row->m_iMusic = id;
}

// Call it after AddMusic, because the limit is the duration of the row's sound.
void ZMusicController::AddMusicStartOffSet(int index, float offset, EType id)
{
    SMusic* row = Row(id);
    if (!row || index < 0 || index >= kStartOffsets)
        return;
    ZDllSound* module = Audio::Module();
    // For a 60-second wave, 60.0 is stored and 60.5 is dropped. Without a module no duration is
    // known, so only values of zero or less are taken.
    if (module ? !(offset > module->GetWaveDuration(row->m_iSoundIndex)) : offset <= 0.0f)
        row->m_afStartOffsets[index] = offset;
}

float ZMusicController::Duration(EType id) const
{
    const SMusic* row = Row(id);
    ZDllSound* module = Audio::Module();
    return row && module ? module->GetWaveDuration(row->m_iSoundIndex) : 0.0f;
}

// Returns the first offset in the table that is not before t, so offsets should be stored in
// ascending order. With 10, 20 and 30, a t of 12 gives 20, while 31 matches nothing and gives 0,
// the start of the music.
float ZMusicController::GetMusicStartOffset(float t, EType id) const
{
    const SMusic* row = Row(id);
    if (!row || t == 0.0f)
        return 0.0f;
    for (int i = 0; i < kSearchedOffsets; ++i) {
        // Unset offsets are 0 and thus lie before a positive t, which skips them.
        if (!(row->m_afStartOffsets[i] < t))
            return row->m_afStartOffsets[i];
    }
    return 0.0f;
}

// The reverse of the id-to-sound mapping; the first matching row wins if several share a sound.
ZMusicController::EType ZMusicController::FindMusicType(unsigned int soundIndex) const
{
    for (const SMusic& row : m_aMusic) {
        if (static_cast<unsigned>(row.m_iSoundIndex) == soundIndex)
            return static_cast<EType>(row.m_iMusic);
    }
    return Audio::Definitions::Project::Music::eNone;
}

int ZMusicController::TimesPlayed(EType id) const
{
    const SMusic* row = Row(id);
    return row ? row->m_iTimesPlayed : 0;
}

float ZMusicController::GetTimeLeft() const
{
    ZSoundObject* sound = CurrentSound();
    return sound ? sound->m_fTimeLeft : 0.0f;
}

// Elapsed time comes from the clock and the rest from the sound: 90 seconds played with 30 left
// gives 75.
float ZMusicController::GetCurrentMusicElapsedPercentage() const
{
    const float elapsed = float(int64_t(NowTicks()) - m_MusicStartTime.secs) / 1024.0f;
    const float total = elapsed + GetTimeLeft();
    // With nothing elapsed and nothing left, the division by zero is avoided and 0 returned.
    return total != 0.0f ? elapsed * 100.0f / total : 0.0f;
}

void ZMusicController::SetCutsequenceVolume(float volume)
{
    m_fCutsequenceVolume = volume < 0.0f ? 0.0f : (volume > 100.0f ? 100.0f : volume);
}

void ZMusicController::AddMusicStartReceiver(unsigned long geomRef)
{
    m_StartReceivers.Add(static_cast<REF>(geomRef));
}

// Play lists.

ZMusicController::SPlayListEntry* ZMusicController::List(EMode mode, int32_t*& count, int32_t*& index)
{
    switch (mode) {
    case eLocation: count = &m_iLocationCount; index = &m_iLocationIndex; return m_aLocationList;
    case eAction: count = &m_iActionCount; index = &m_iActionIndex; return m_aActionList;
    case eIdle: count = &m_iIdleCount; index = &m_iIdleIndex; return m_aIdleList;
    default: count = index = nullptr; return nullptr;
    }
}

// Three kinds of result: the new entry for the caller to adjust further; the spare entry for a
// full list or an unknown mode, where writes reach no list; or null when the request is refused.
// Callers must therefore test for null.
ZMusicController::SPlayListEntry* ZMusicController::AddToPlayList(EMode mode, EType id, char priority, float fadeIn,
                                                                  float fadeOut, float startDelay)
{
    SPlayListEntry* entry = nullptr;
    uint32_t kind = 0;
    if (mode == eLocation || mode == eAction || mode == eIdle) {
        // While action mode is prevented, idle music is refused along with action music; location
        // and event music are still taken.
        if (mode != eLocation && m_bActionPrevented)
            return nullptr;
        int32_t* count = nullptr;
        int32_t* index = nullptr;
        SPlayListEntry* list = List(mode, count, index);
        // The twelfth entry fits; the thirteenth is diverted to the spare.
        if (*count < 0 || *count >= kListSize)
            return &m_SpareEntry;
        entry = &list[(*count)++];
        kind = mode == eLocation ? kLocationEntry : (mode == eAction ? kActionEntry : kIdleEntry);
        if (mode == eIdle)
            priority = 0;
    } else if (mode == eEvent) {
        // A playing event yields only to a strictly higher priority: 5 replaces 4, but another 4
        // is refused.
        if (m_bMusicPlaying && (m_CurrentEntry.m_lFlags & kEventEntry) && !(priority > m_EventSlot.m_cPriority))
            return nullptr;
        // The current music is faded out over three seconds and then stopped, instead of being cut
        // when the event takes over.
        if (m_bMusicPlaying) {
            FadeMusicTo(0.0f, 3.0f);
            m_bStopAfterFade = true;
        }
        m_bEventPending = true;
        m_bDeferredSwitch = true;
        entry = &m_EventSlot;
        kind = kEventEntry;
    } else {
        return &m_SpareEntry;
    }
    *entry = SPlayListEntry();
    entry->m_fVolume = 100.0f;
    entry->m_fFadeIn = fadeIn;
    entry->m_fFadeOut = fadeOut;
    entry->m_fStartDelay = startDelay;
    entry->m_iMusic = id;
    entry->m_cPriority = static_cast<int8_t>(priority);
    entry->m_lFlags = kSoundFlag100 | kind;
    return entry;
}

// A silence is an entry with music id 0 whose volume field holds its duration: 5 seconds are
// stored as 5.0. Its flags are cleared, kind bit included, so outside action mode CanPreempt lets
// any candidate replace it.
ZMusicController::SPlayListEntry* ZMusicController::AddSilenceToPlayList(EMode mode, float seconds)
{
    SPlayListEntry* entry = AddToPlayList(mode, Audio::Definitions::Project::Music::eNone, 0, 0.0f, 2.0f, 0.0f);
    if (entry) {
        entry->m_fVolume = seconds;
        entry->m_fFadeIn = entry->m_fFadeOut = 0.0f;
        entry->m_lFlags = 0;
    }
    return entry;
}

// Event music without fade-in and with a two-second fade-out. It applies the priority rule of
// AddToPlayList, and also rewinds the location list.
ZMusicController::SPlayListEntry* ZMusicController::EventMusic(EType id, char priority)
{
    m_iLocationIndex = 0;
    m_bDeferredSwitch = false;
    m_bEventPending = true;
    if (m_bMusicPlaying && (m_CurrentEntry.m_lFlags & kEventEntry)) {
        if (!(priority > m_EventSlot.m_cPriority))
            return nullptr;
    }
    if (m_bMusicPlaying) {
        FadeMusicTo(0.0f, 3.0f);
        m_bStopAfterFade = true;
    }
    m_bEventPending = true;
    m_bDeferredSwitch = true;
    m_EventSlot = SPlayListEntry();
    m_EventSlot.m_fVolume = 100.0f;
    m_EventSlot.m_fFadeOut = 2.0f;
    m_EventSlot.m_lFlags = kSoundFlag100 | kEventEntry;
    m_EventSlot.m_iMusic = id;
    m_EventSlot.m_cPriority = static_cast<int8_t>(priority);
    return &m_EventSlot;
}

// Blanks a mode's entries. Only the location list loses its count and index here; the action and
// idle lists keep theirs, so their blanked entries still count as entries with music id 0.
void ZMusicController::ClearPlayList(EMode mode)
{
    switch (mode) {
    case eLocation:
        m_iLocationCount = m_iLocationIndex = 0;
        for (SPlayListEntry& entry : m_aLocationList)
            entry = SPlayListEntry();
        break;
    case eAction:
        for (SPlayListEntry& entry : m_aActionList)
            entry = SPlayListEntry();
        break;
    case eIdle:
        for (SPlayListEntry& entry : m_aIdleList)
            entry = SPlayListEntry();
        break;
    case eEvent: m_EventSlot = SPlayListEntry(); break;
    default: break;
    }
    ReadyUnlessCurrent();
}

// Blanks one entry in place. Nothing moves up and the count stays, so the indices of the other
// entries remain valid.
void ZMusicController::ClearPlayEntry(EMode mode, int index)
{
    int32_t* count = nullptr;
    int32_t* at = nullptr;
    SPlayListEntry* list = mode == eEvent ? nullptr : List(mode, count, at);
    if (list && index >= 0 && index < kListSize)
        list[index] = SPlayListEntry();
    ReadyUnlessCurrent();
}

void ZMusicController::ClearAllLists()
{
    m_iLocationCount = m_iLocationIndex = 0;
    for (SPlayListEntry& entry : m_aLocationList)
        entry = SPlayListEntry();
    m_EventSlot = SPlayListEntry();
    for (SPlayListEntry& entry : m_aActionList)
        entry = SPlayListEntry();
    for (SPlayListEntry& entry : m_aIdleList)
        entry = SPlayListEntry();
    ReadyUnlessCurrent();
}

// Leaves the old entries in the array; they are out of reach beyond the count, and AddToPlayList
// resets each one before it is used again.
void ZMusicController::ResetLocationList()
{
    m_iLocationCount = m_iLocationIndex = 0;
}

void ZMusicController::ResetActionList()
{
    m_iActionCount = m_iActionIndex = 0;
}

// Rewinds only; the count stays, so the same idle entries are played again.
void ZMusicController::RestartIdleList()
{
    m_iIdleIndex = 0;
}

// Shows the next list entry of the current mode without advancing, for example as a candidate for
// CanPreempt. A pending event is not considered here.
ZMusicController::SPlayListEntry* ZMusicController::PeekNextEntry()
{
    int32_t* count = nullptr;
    int32_t* index = nullptr;
    SPlayListEntry* list = List(m_eMode, count, index);
    if (!list)
        return nullptr;
    int32_t at = *index;
    const int32_t n = *count < kListSize ? *count : kListSize;
    // Wraps the local copy only; GetNextEntry moves the real index back.
    if (m_eMode == eLocation && at >= n && m_bLocationListLoops && n > 0)
        at = 0;
    if (at < 0 || at >= n)
        return nullptr;
    // The callback receives the entry in the list itself, so its changes are still there when
    // GetNextEntry takes it. It runs on every peek and may see the same entry repeatedly.
    if (m_eMode == eAction && m_pActionCallback)
        m_pActionCallback(*this, &list[at]);
    return &list[at];
}

// Makes the next entry current and remembers the former music id. Action mode comes first, so a
// pending event waits until that mode is left; then it goes ahead of idle and location entries.
// False leaves the current entry unchanged.
bool ZMusicController::GetNextEntry()
{
    auto take = [&](SPlayListEntry* list, int32_t& count, int32_t& index) {
        const int32_t n = count < kListSize ? count : kListSize;
        if (index < 0 || index >= n)
            return false;
        m_iPrevMusic = m_CurrentEntry.m_iMusic;
        // A copy: the list may be cleared or refilled later without touching the current entry.
        m_CurrentEntry = list[index++];
        return true;
    };
    if (m_eMode == eAction)
        return take(m_aActionList, m_iActionCount, m_iActionIndex);
    if (m_bEventPending) {
        m_bEventPending = false;
        m_iPrevMusic = m_CurrentEntry.m_iMusic;
        // The callback below gets this copy, so its changes affect the event about to play and not
        // the slot.
        m_CurrentEntry = m_EventSlot;
        if (m_pEventCallback)
            m_pEventCallback(*this, &m_CurrentEntry, m_iLocation);
        return true;
    }
    if (m_eMode == eIdle)
        return take(m_aIdleList, m_iIdleCount, m_iIdleIndex);
    if (m_eMode == eLocation) {
        // After the last of three entries the index is 3: a looping list goes back to 0, any other
        // is exhausted.
        if (m_iLocationIndex >= m_iLocationCount) {
            if (m_iLocationCount == 0 || !m_bLocationListLoops)
                return false;
            m_iLocationIndex = 0;
        }
        return take(m_aLocationList, m_iLocationCount, m_iLocationIndex);
    }
    return false;
}

// Decides whether a candidate may replace the current entry before its end. The candidate's flags
// ask for permission, the current entry's flags refuse it, and the tests differ for action mode, a
// current event, and location or idle music.
bool ZMusicController::CanPreempt(const SPlayListEntry* candidate) const
{
    if (!candidate)
        return false;
    const uint32_t c = candidate->m_lFlags;
    const uint32_t cur = m_CurrentEntry.m_lFlags;
    // In action mode only action entries and those with kPreemptAlways qualify, and either
    // blocking flag on the current entry stops both.
    if (m_eMode == eAction)
        return ((c & kActionEntry) || (c & kPreemptAlways)) && !(cur & (kNoPreemptActionEvent | kNoPreemptAction));
    if (cur & kEventEntry) {
        if (cur & kNoPreemptActionEvent)
            return false;
        return (TimesPlayed(GetCurrentMusic()) < m_CurrentEntry.m_iPlayLimit && (c & kPreemptLimited)) ||
               (c & kPreemptEvent) || ((c & kLocationEntry) && (cur & kEventByLocation)) || (c & kPreemptAlways);
    }
    // Neither event, location nor idle: a silence or an action entry left over from action mode,
    // which anything may replace.
    if (!(cur & (kLocationEntry | kIdleEntry)))
        return true;
    if (cur & kNoPreempt)
        return false;
    // With a limit of 2 and one play so far, only a candidate with kPreemptLimited gets in; from
    // the second play on, any does. The default limit of 0 is reached from the start.
    bool p = TimesPlayed(GetCurrentMusic()) >= m_CurrentEntry.m_iPlayLimit ? true : (c & kPreemptLimited) != 0;
    if ((c & kLocationEntry) && (cur & kNoPreemptAction))
        p = false;
    return p || (c & kPreemptAlways);
}

// Location selection.

void ZMusicController::LocationSelect(unsigned int location)
{
    if (static_cast<int32_t>(location) == m_iLocation)
        return;
    m_iLocationBeingSelected = static_cast<int32_t>(location);
    if (m_pLocationLeftCallback)
        m_pLocationLeftCallback(*this, m_iPrevLocation);
    if (!m_pLocationCallback)
        return;
    SPlayListEntry saved[kListSize];
    std::memcpy(static_cast<void*>(saved), static_cast<const void*>(m_aLocationList), sizeof saved);
    const int32_t count = m_iLocationCount;
    const int32_t index = m_iLocationIndex;
    const int32_t previous = m_iPrevLocation;
    m_iPrevLocation = m_iLocation;
    m_iLocationCount = m_iLocationIndex = 0;
    auto restoreList = [&]() {
        std::memcpy(static_cast<void*>(m_aLocationList), static_cast<const void*>(saved), sizeof saved);
        m_iLocationCount = count;
        m_iLocationIndex = index;
    };
    switch (m_pLocationCallback(*this, location)) {
    case eAccept:
        // Only this answer reports a change of location. It also rewinds the idle list and ends
        // idle mode, so the new list gets its turn.
        m_bLocationChanged = true;
        m_LocationChangeTime.secs = NowTicks();
        m_iLocation = static_cast<int32_t>(location);
        m_iIdleIndex = 0;
        if (m_eMode == eIdle)
            m_eMode = eLocation;
        break;
    // Undoes everything, including the previous location.
    case eReject:
        restoreList();
        m_iPrevLocation = previous;
        break;
    // The move is recorded, but the former list goes on from where it was.
    case eKeep:
        restoreList();
        m_iLocation = static_cast<int32_t>(location);
        break;
    // Keeps the list the callback built, without flagging or timing a change.
    case eQuiet: m_iLocation = static_cast<int32_t>(location); break;
    default: break;
    }
}

void ZMusicController::SetLocation(unsigned int location, bool force)
{
    // Unless forced, the argument is ignored and the room's location is used, so clearing a forced
    // location returns to the room's.
    if (!force)
        location = static_cast<unsigned>(m_iRoomLocation);
    LocationSelect(location);
    m_bLocationForced = force;
}

void ZMusicController::SetLocationStall(float seconds)
{
    // Written as a negation so that a NaN is refused as well as zero and negative times.
    if (!(seconds > 0.0f))
        return;
    m_bDeferredSwitch = true;
    // Added in 64 bits and capped, so a very long stall cannot wrap to a time in the past.
    const int64_t due = int64_t(NowTicks()) + Audio::SecondsToTicks(seconds);
    m_DeferredSwitchDue.secs = static_cast<int32_t>(due > INT32_MAX ? INT32_MAX : due);
}

// A helper for location callbacks. True means the callback should return the result at once; false
// means the list has been emptied for it to fill, and the result is untouched.
bool ZMusicController::GeneralLocationMusicHandler(eLocationCallBack& result)
{
    auto empty = [&]() {
        m_iLocationCount = m_iLocationIndex = 0;
        for (SPlayListEntry& entry : m_aLocationList)
            entry = SPlayListEntry();
    };
    if (m_CurrentEntry.m_iMusic == 0) {
        empty();
        StampListChange();
        m_eState = eReady;
        return false;
    }
    if (m_eMode != eLocation || !m_bMusicPlaying || (m_CurrentEntry.m_lFlags & kEventEntry)) {
        empty();
        return false;
    }
    // A piece less than three quarters through is kept: 60 of 120 seconds is 50 percent and stays,
    // 90 is 75 percent and gives way.
    if (GetCurrentMusicElapsedPercentage() < 75.0f) {
        result = eKeep;
        return true;
    }
    empty();
    return false;
}

// Empties and refills the location list and returns the answer for the location callback to pass
// on. Outside location mode that is eQuiet, so the list is ready without a change being flagged.
ZMusicController::eLocationCallBack ZMusicController::AddGeneralLocationMusicToPlaylist(EType id, char priority,
                                                                                        float fadeIn, float fadeOut)
{
    eLocationCallBack answer = eAccept;
    if (m_bMusicPlaying && m_CurrentEntry.m_iMusic != 0) {
        m_iLocationCount = m_iLocationIndex = 0;
        for (SPlayListEntry& entry : m_aLocationList)
            entry = SPlayListEntry();
        if (m_eMode != eLocation)
            answer = eQuiet;
        else if (GetTimeLeft() > 15.0f)
            return eKeep;
    }
    AddToPlayList(eLocation, id, priority, fadeIn, fadeOut, 0.0f);
    return answer;
}

// Modes.

void ZMusicController::EnterActionMode()
{
    if (m_bActionPrevented)
        return;
    // Entering again while an exit is pending cancels that exit, and the action music simply
    // continues.
    if (m_eMode == eAction) {
        m_bActionExitRequested = false;
        m_bActionExitFading = false;
        return;
    }
    SetMode(eAction);
}

// Action mode can be left only for idle, and location mode is reached only from idle. Other
// requests are ignored, apart from the idle list being rewound.
void ZMusicController::SetMode(EMode mode)
{
    m_iIdleIndex = 0;
    if (m_eMode == eAction && mode != eIdle)
        return;
    if (mode == eLocation && m_eMode != eIdle)
        return;
    if (mode == eIdle)
        m_iLocationIndex = 0;
    if (mode == eAction) {
        ZSoundObject* sound = CurrentSound();
        // Action music cuts in quickly: the current music gets at most 0.4 seconds to fade, or
        // what it has left if that is less, so 0.25 remaining gives 0.25.
        float fadeOut = sound ? (sound->m_fTimeLeft < 0.4f ? sound->m_fTimeLeft : 0.4f) : 0.4f;
        m_CurrentEntry.m_fFadeOut = fadeOut < 0.0f ? 0.0f : fadeOut;
        m_bSwitchRequested = true;
        m_LocationTimeout.m_bActive = false;
    }
    m_eMode = mode;
}

// Records the request and its time; the mode itself stays eAction. False if not in action mode or
// if an exit is already pending, so the first request's time is kept.
bool ZMusicController::ExitActionMode()
{
    if (m_eMode != eAction || m_bActionExitRequested)
        return false;
    m_ActionExitRequestTime.secs = NowTicks();
    m_bActionExitRequested = true;
    return true;
}

bool ZMusicController::ExitActionModeAtOnce()
{
    if (!ExitActionMode())
        return false;
    m_bActionExitAtOnce = true;
    return true;
}
