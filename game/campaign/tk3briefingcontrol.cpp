/*
 * Tracks the state of the current level's objectives and plays its spoken briefing, using the
 * localized texts to find out what exists. Objective numbers start at 1, so objective n owns bit n
 * - 1 of the flags and slot n - 1 of the text and path buffers. For the speech, PlaySpeech gathers
 * resource ids and arms a countdown, Update starts the parts in turn, and StopSpeech cuts them
 * off. One array serves both purposes: each slot holds a resource id until its part starts, then
 * the sound's ref.
 */
#include "game/campaign/tk3briefingcontrol.h"

#include "engine/foundation/packed.h"
#include "engine/foundation/serializer.h"
#include "engine/objects/soundobject.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/textres.h"
#include "engine/sound/dllsound.h"
#include "game/campaign/levellinking.h"

#include <SDL3/SDL_log.h>
#include <SDL3/SDL_stdinc.h>

#include <vector>

namespace {

// The entry at n - 1 belongs to objective n, and its first character is read without a null test,
// so unused entries must be empty strings. The M04 row hides objectives 5 and 6.
struct SHiddenObjectives {
    const char* level;
    const char* hide[ZTK3BriefingControl::kObjectives];
};

// The objectives of these levels that the briefing window hides (a non-empty text hides n).
const SHiddenObjectives s_asHiddenObjectives[] = {
    {"M04", {"", "", "", "", "1", "1"}},
    {"M06", {"", "", "", "", "", "1"}},
    {"M11", {"", "", "", "1", "1", ""}},
};

ResourceCollection* Texts()
{
    return g_pEngineData ? g_pEngineData->m_pResources : nullptr;
}

bool TextExists(const char* key)
{
    // Without engine data nothing exists, so the objective setters that ask ObjectiveExists do
    // nothing.
    ResourceCollection* texts = Texts();
    return texts && texts->HasResource(key);
}

void BriefingStreamDamaged(ISerializerStream& stream)
{
    if (auto* packed = dynamic_cast<ZPackedInput*>(&stream))
        packed->MarkFailed();
}

bool StreamFailed(ISerializerStream& stream)
{
    // IsSaving has to be tested first: the cast is valid only when the stream is an input stream.
    return !stream.IsSaving() && static_cast<IInputSerializerStream&>(stream).IsFailed();
}

// The speech part's resource name: "<level>/MissionBriefing/<level>_MB_<nn>D".
void PartKey(char* key, size_t size, const char* level, int part)
{
    // Level M04 and part 3 give "M04/MissionBriefing/M04_MB_03D". Unlike the objective keys, this
    // one has no leading slash.
    SDL_snprintf(key, size, "%s/MissionBriefing/%s_MB_%02dD", level, level, part);
}

}  // namespace

ZTK3BriefingControl::~ZTK3BriefingControl()
{
    // The control owns these buffers; slots never used are null, which delete[] accepts.
    for (int i = 0; i < kObjectives; ++i) {
        delete[] m_apChangedTexts[i];
        delete[] m_apChangedPaths[i];
    }
}

int ZTK3BriefingControl::CurrentLevel() const
{
    return m_pLinking ? m_pLinking->GetCurrentLevelNum() : -1;
}

const char* ZTK3BriefingControl::LevelName(int level) const
{
    return ZLevelLinking::LevelNumToName(level);
}

char* ZTK3BriefingControl::Buffer(char** buffers, int n)
{
    // n must already be within 1 to kObjectives, as nothing is checked here. Each buffer has
    // kTextSize bytes, the limit the callers pass to their copies.
    if (!buffers[n - 1]) {
        buffers[n - 1] = new char[kTextSize];
        buffers[n - 1][0] = '\0';
    }
    return buffers[n - 1];
}

// Numbers up to 8 are accepted because the flags have eight bits; the buffers have only
// kObjectives slots, so the text and path methods test that smaller limit themselves. The hidden
// flags are one set, not one per level. Objective 5 is hidden when bit 4 (0x10) is set.
bool ZTK3BriefingControl::ObjectiveExists(int n, int level, bool includeHidden) const
{
    const char* name = LevelName(level);
    if (!name || n < 1 || n > 8)
        return false;
    char key[128];
    SDL_snprintf(key, sizeof key, "/%s/MissionObjectives/%d/Type", name, n);
    if (!TextExists(key))
        return false;
    return includeHidden || !((m_lObjectiveHiddenFlags >> (n - 1)) & 1u);
}

bool ZTK3BriefingControl::ObjectiveExists(int n, bool includeHidden) const
{
    return ObjectiveExists(n, CurrentLevel(), includeHidden);
}

bool ZTK3BriefingControl::IsObjectiveCompleted(int n) const
{
    // Hidden objectives are included, so hiding one does not change whether it counts as
    // completed.
    return ObjectiveExists(n, true) && ((m_lObjectiveCompletedFlags >> (n - 1)) & 1u);
}

bool ZTK3BriefingControl::HintExists(int n) const
{
    const char* name = LevelName(CurrentLevel());
    if (!name)
        return false;
    char key[128];
    SDL_snprintf(key, sizeof key, "/%s/MissionObjectives/Hints/Hint%d", name, n);
    return TextExists(key);
}

// The HUD's tick-off mark is not drawn yet: completing with `tickOff` sets the bit only.
void ZTK3BriefingControl::CompleteObjective(int n, bool /*tickOff*/)
{
    // The existence test also keeps n within 1 to 8, so the shifted bit always fits the byte.
    if (ObjectiveExists(n, true))
        m_lObjectiveCompletedFlags |= uint8_t(1u << (n - 1));
}

void ZTK3BriefingControl::UnCompleteObjective(int n)
{
    // The cast drops the high bits that the complement sets in an int: for n = 3 the mask is 0xFB,
    // which clears bit 2 alone.
    if (ObjectiveExists(n, true))
        m_lObjectiveCompletedFlags &= uint8_t(~(1u << (n - 1)));
}

void ZTK3BriefingControl::HideObjective(int n)
{
    if (ObjectiveExists(n, true))
        m_lObjectiveHiddenFlags |= uint8_t(1u << (n - 1));
}

void ZTK3BriefingControl::UnHideObjective(int n)
{
    if (ObjectiveExists(n, true))
        m_lObjectiveHiddenFlags &= uint8_t(~(1u << (n - 1)));
}

// The key is resolved now and the resulting text is stored, cut to 127 bytes. Without a resource
// collection the key itself becomes the text.
void ZTK3BriefingControl::ChangeObjectiveText(int n, const char* key)
{
    if (n < 1 || n > kObjectives || !ObjectiveExists(n, true))
        return;
    ResourceCollection* texts = Texts();
    const char* text = texts ? texts->GetResourceText("", key ? key : "") : key;
    SDL_strlcpy(Buffer(m_apChangedTexts, n), text ? text : "", kTextSize);
}

// The buffer is emptied but kept for the next change; an empty text reads the same as one never
// replaced.
void ZTK3BriefingControl::ClearChangedObjectiveText(int n)
{
    if (n >= 1 && n <= kObjectives && m_apChangedTexts[n - 1])
        m_apChangedTexts[n - 1][0] = '\0';
}

// Null means there is no such objective, while an empty string means it has no replacement. A
// returned buffer stays the control's property, and its content follows later changes.
const char* ZTK3BriefingControl::GetChangedObjectiveText(int n) const
{
    if (n < 1 || n > kObjectives || !ObjectiveExists(n, true))
        return nullptr;
    return m_apChangedTexts[n - 1] ? m_apChangedTexts[n - 1] : "";
}

void ZTK3BriefingControl::ChangeObjectivePath(int n, const char* path)
{
    if (n < 1 || n > kObjectives || !ObjectiveExists(n, true))
        return;
    // The path is stored as given, with no resource lookup.
    SDL_strlcpy(Buffer(m_apChangedPaths, n), path ? path : "", kTextSize);
}

void ZTK3BriefingControl::ClearChangedObjectivePath(int n)
{
    if (n >= 1 && n <= kObjectives && m_apChangedPaths[n - 1])
        m_apChangedPaths[n - 1][0] = '\0';
}

const char* ZTK3BriefingControl::GetChangedObjectivePath(int n) const
{
    if (n < 1 || n > kObjectives || !ObjectiveExists(n, true))
        return nullptr;
    return m_apChangedPaths[n - 1] ? m_apChangedPaths[n - 1] : "";
}

// This only adds hidden bits and clears none, so repeated calls leave the same result. It needs a
// game in progress and a named level.
void ZTK3BriefingControl::HideObjectivesIfAny()
{
    if (!m_pLinking || !m_pLinking->IsGameInProgress())
        return;
    const char* name = LevelName(CurrentLevel());
    if (!name)
        return;
    for (const SHiddenObjectives& row : s_asHiddenObjectives) {
        if (SDL_strcmp(row.level, name) != 0)
            continue;
        for (int n = 1; n <= kObjectives; ++n)
            if (row.hide[n - 1][0])
                HideObjective(n);
    }
}

int ZTK3BriefingControl::GetNumberOfTargetObjectives(int level) const
{
    const char* name = LevelName(level);
    ResourceCollection* texts = Texts();
    if (!name || !texts)
        return 0;
    int count = 0;
    // Counting ends at the first number that is missing or hidden: if 1 and 3 are targets and 2 is
    // hidden, the result is 1.
    for (int n = 1; n <= kObjectives && ObjectiveExists(n, level, false); ++n) {
        char key[128];
        SDL_snprintf(key, sizeof key, "/%s/MissionObjectives/%d/Type", name, n);
        const char* type = texts->GetResourceText(key);
        count += type && type[0] == 'T';
    }
    return count;
}

// Plays the briefing once until a call with reset. A call during the countdown or playback does
// not restart it, even with reset; it only marks the speech as spoken.
void ZTK3BriefingControl::PlaySpeech(bool reset)
{
    if (reset)
        m_bSpoken = false;
    if (m_cSpeechState != 0) {
        m_bSpoken = true;
        return;
    }
    if (m_bSpoken)
        return;
    for (uint32_t& part : m_alSpeechParts)
        part = 0;
    m_cSpeechIndex = 0;
    // Set before the checks below, so an attempt without a sound module, level name or texts also
    // counts as spoken.
    m_bSpoken = true;
    if (!Audio::Module())
        return;
    const char* name = LevelName(CurrentLevel());
    ResourceCollection* texts = Texts();
    if (!name || !texts)
        return;
    // Parts must be numbered without gaps, since gathering stops at the first one not found. The
    // slots after it stay zero, and that zero ends playback.
    for (int k = 1; k <= kSpeechParts; ++k) {
        char key[128];
        PartKey(key, sizeof key, name, k);
        Resource resource;
        if (!texts->GetResource(key, &resource))
            break;
        m_alSpeechParts[k - 1] = resource.GetSoundResourceId();
    }
    // The first Update lowers 3 to 2, the second lowers it to 1 and starts the first part.
    if (m_alSpeechParts[0] != 0)
        m_cSpeechState = 3;
}

void ZTK3BriefingControl::StartPart()
{
    ZDllSound* module = Audio::Module();
    uint32_t& part = m_alSpeechParts[m_cSpeechIndex];
    const uint32_t ref = module ? module->AddSound2d(int(part)) : 0;
    // The resource id is replaced by the sound's ref, which Update and StopSpeech look up. If the
    // sound could not be added the slot becomes zero, and the next Update ends the speech.
    part = ref;
    if (g_pEngineData)
        g_pEngineData->GetSceneCom()->SetVal(kSoundName, int(ref), eCOMTypeRef);
    if (ZSoundObject* sound = ref && module ? module->SRefToPtr(ref) : nullptr) {
        sound->m_lGroup = kSpeechCategory;
        sound->m_fFadeVolume = 1.0f;
    }
}

// Call once per frame. State 0 is idle, values above 1 count down, and 1 means playing.
void ZTK3BriefingControl::Update()
{
    if (m_cSpeechState == 0)
        return;
    if (m_cSpeechState > 1) {
        if (--m_cSpeechState == 1) {
            m_cSpeechIndex = 0;
            StartPart();
        }
        return;
    }
    // The range test must come before the array access: after a full set of 11 parts the index is
    // 11, one past the last slot.
    if (m_cSpeechIndex < 0 || m_cSpeechIndex >= kSpeechParts || m_alSpeechParts[m_cSpeechIndex] == 0) {
        m_cSpeechState = 0;
        return;
    }
    ZDllSound* module = Audio::Module();
    // A ref that still resolves means the part is not over, so the index stays.
    if (module && module->SRefToPtr(m_alSpeechParts[m_cSpeechIndex]))
        return;
    ++m_cSpeechIndex;
    // With no further part the index has still moved on, and the next Update finds the end and
    // sets state 0.
    if (m_cSpeechIndex < kSpeechParts && m_alSpeechParts[m_cSpeechIndex] != 0)
        StartPart();
}

void ZTK3BriefingControl::StopSpeech()
{
    // Only the parts already started hold sound refs; the rest still hold resource ids,
    // which may equal the ref of some other sound.
    const int started = m_cSpeechIndex + (m_cSpeechState == 1 ? 1 : 0);
    // Cleared only after `started` was derived from it. Index 2 while playing gives 3, so slots 0
    // to 2 are treated as refs; during the countdown the result is 0.
    m_cSpeechState = 0;
    ZDllSound* module = Audio::Module();
    for (int i = 0; i < kSpeechParts && m_alSpeechParts[i] != 0; ++i) {
        ZSoundObject* sound = i < started && module ? module->SRefToPtr(m_alSpeechParts[i]) : nullptr;
        if (sound)
            module->DeleteSoundPtr(sound);
        m_alSpeechParts[i] = 0;
    }
}

const char* ZTK3BriefingControl::GetBriefingSpeechText(int part) const
{
    const char* name = LevelName(CurrentLevel());
    ResourceCollection* texts = Texts();
    if (!name || !texts || part < 1)
        return nullptr;
    char key[128];
    PartKey(key, sizeof key, name, part);
    // The subtitle is looked up under the same key as the part's sound.
    return texts->GetResourceText(key);
}

// Saving and loading share this sequence of exchanges, so changing the order changes the saved
// format for both.
void ZTK3BriefingControl::LoadSave(ISerializerStream& stream, bool saving)
{
    stream.Exchange("m_lObjectiveHiddenFlags", m_lObjectiveHiddenFlags);
    stream.Exchange("m_lObjectiveCompletedFlags", m_lObjectiveCompletedFlags);
    stream.Exchange("m_bSpoken", m_bSpoken);
    // Each objective's changed text, then its changed path.
    for (int n = 1; n <= kObjectives; ++n) {
        for (char** buffers : {m_apChangedTexts, m_apChangedPaths}) {
            if (StreamFailed(stream))
                return;
            char*& text = buffers[n - 1];
            // The length leaves out the terminator, but the raw block includes it: a text of 4
            // characters is stored as length 4 and 5 bytes. Length 0 has no block at all.
            uint32_t length = saving && text ? uint32_t(SDL_strlen(text)) : 0;
            stream.Exchange("length", length);
            if (saving) {
                if (length)
                    stream.ExchangeRaw(stream.GetToken("str"), text, length + 1);
                continue;
            }
            if (StreamFailed(stream))
                return;
            if (length == 0) {
                // An empty saved text must clear what was there before the load; no buffer is made
                // for it.
                if (text)
                    text[0] = '\0';
                continue;
            }
            // Checked before the allocation, so a damaged length cannot ask for a huge block.
            if (length > kMaxSavedLength) {
                SDL_Log("briefing: a saved objective text of %u bytes; the saved game is damaged", length);
                BriefingStreamDamaged(stream);
                return;
            }
            // The whole block is read even if it exceeds the buffer, which keeps the stream in
            // step. A length of 200 consumes 201 bytes, of which the copy below keeps at most 127
            // and a terminator.
            std::vector<char> read(length + 1, '\0');
            stream.ExchangeRaw(stream.GetToken("str"), read.data(), length + 1);
            if (StreamFailed(stream))
                return;
            // The copy needs a terminated source, whatever the last byte read was.
            read[length] = '\0';
            SDL_strlcpy(Buffer(buffers, n), read.data(), kTextSize);
        }
    }
}
