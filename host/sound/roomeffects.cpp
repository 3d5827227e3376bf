// The scene's room effects: records of the PC scene's ".snd" member whose names end in
// "#roomeffect", read on first use after the scene was set.
#include "host/sound/reverb.h"

#include "host/settings.h"
#include "host/sound/pcscenezip.h"

#include <SDL3/SDL_log.h>
#include <SDL3/SDL_stdinc.h>
#include <SDL3/SDL_timer.h>

namespace {

// Finds, parses and serves the room-effect records that belong to the current scene.
// RoomEffectsSetScene only stores the path; the first query reaches Load through RoomEffectsCount,
// which reads the member and hands it to RoomEffectsParse. The parsed copies live in one heap
// array, and the lookups return pointers into it, so they end with the next parse, scene change or
// shutdown.
enum : uint32_t { kMaxEffects = 512, kNameMax = 96 };

struct SRoomEffectEntry {
    char m_szName[kNameMax];
    SRoomEffectSDL m_Effect;
    // Zero for a record that did not fit in the member; its slot remains so that later records
    // keep their table index.
    uint8_t m_bValid;
};

SRoomEffectEntry* s_pEntries = nullptr;
uint32_t s_lEntries = 0;
char s_szScenePath[260];
// Set before Load can fail, so a scene without data is not searched again on each query.
bool s_bLoaded = false;

uint32_t Le32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

void Forget()
{
    SDL_free(s_pEntries);
    s_pEntries = nullptr;
    s_lEntries = 0;
    s_bLoaded = false;
}

// The entry name of an object whose name text lies in [begin, end): the part between the last
// '/' or ':' and "#roomeffect", or "" for other objects.
void EntryName(const char* text, uint32_t length, char* out)
{
    out[0] = '\0';
    static const char kSuffix[] = "#roomeffect";
    const uint32_t suffix = sizeof kSuffix - 1;
    // The suffix has 11 characters, so at least one must precede it; the length test also guards
    // the subtraction.
    if (length < 12 || SDL_strncasecmp(text + length - suffix, kSuffix, suffix) != 0)
        return;
    const uint32_t end = length - suffix;
    uint32_t start = 0;
    // The last separator wins: "a/b:cave#roomeffect" yields "cave".
    for (uint32_t i = 0; i < end; ++i) {
        if (text[i] == '/' || text[i] == ':')
            start = i + 1;
    }
    // A name of 96 characters or more stays empty instead of being cut, so it cannot match by
    // accident.
    if (end - start < kNameMax) {
        SDL_memcpy(out, text + start, end - start);
        out[end - start] = '\0';
    }
}

void Load()
{
    s_bLoaded = true;
    const char* install = SettingsPcInstall();
    if (!s_szScenePath[0] || !install || !install[0])
        return;
    char zip[1024];
    if (!PcSceneZipPath(s_szScenePath, zip, sizeof zip)) {
        SDL_Log("reverb: no PC scene for %s, default rooms", s_szScenePath);
        return;
    }
    const uint64_t started = SDL_GetTicksNS();
    uint32_t size = 0;
    uint8_t* member = ReadZipMember(zip, ".snd", &size);
    if (member)
        RoomEffectsParse(member, size);
    SDL_free(member);
    s_bLoaded = true;
    SDL_Log("reverb: %u room effects from %s (%.0f ms)", s_lEntries, zip, double(SDL_GetTicksNS() - started) / 1e6);
}

}  // namespace

void RoomEffectsParse(const uint8_t* member, uint32_t size)
{
    SDL_free(s_pEntries);
    s_pEntries = nullptr;
    s_lEntries = 0;
    if (!member || size < 4)
        return;
    const uint32_t header = Le32(member);
    // Summed in 64 bits, since a large offset would wrap in 32 and pass the check.
    if (uint64_t(header) + 212 > size)
        return;
    const uint32_t count = Le32(member + header + 40);
    const uint32_t table = Le32(member + header + 140);
    if (count < 1 || count > kMaxEffects || uint64_t(table) + uint64_t(count) * 4 > size)
        return;
    s_pEntries = static_cast<SRoomEffectEntry*>(SDL_calloc(count, sizeof(SRoomEffectEntry)));
    if (!s_pEntries)
        return;
    s_lEntries = count;
    for (uint32_t j = 0; j < count; ++j) {
        const uint32_t at = Le32(member + table + 4 * j);
        // 112 is the effect's offset of 24 plus its 88 bytes.
        if (uint64_t(at) + 112 > size)
            continue;
        // The name sits just before the record: step back over zero padding, then over printable
        // characters, at most 512.
        uint32_t end = at;
        while (end > 0 && member[end - 1] == 0)
            --end;
        uint32_t begin = end;
        while (begin > 0 && end - begin < 512 && member[begin - 1] >= 32 && member[begin - 1] <= 126)
            --begin;
        EntryName(reinterpret_cast<const char*>(member + begin), end - begin, s_pEntries[j].m_szName);
        SDL_memcpy(&s_pEntries[j].m_Effect, member + at + 24, sizeof(SRoomEffectSDL));
        s_pEntries[j].m_bValid = 1;
    }
}

void RoomEffectsSetScene(const char* scenePath)
{
    Forget();
    s_szScenePath[0] = '\0';
    if (scenePath)
        SDL_strlcpy(s_szScenePath, scenePath, sizeof s_szScenePath);
}

void RoomEffectsShutdown()
{
    Forget();
    s_szScenePath[0] = '\0';
}

uint32_t RoomEffectsCount()
{
    if (!s_bLoaded)
        Load();
    return s_lEntries;
}

// Ignores case and returns the first match; unnamed and invalid entries are skipped.
int RoomEffectsIndexOf(const char* name)
{
    if (!name || !name[0])
        return -1;
    const uint32_t count = RoomEffectsCount();
    for (uint32_t i = 0; i < count; ++i) {
        if (s_pEntries[i].m_bValid && s_pEntries[i].m_szName[0] && SDL_strcasecmp(s_pEntries[i].m_szName, name) == 0)
            return int(i);
    }
    return -1;
}

const SRoomEffectSDL* RoomEffectsFind(const char* name)
{
    const int i = RoomEffectsIndexOf(name);
    return i < 0 ? nullptr : &s_pEntries[i].m_Effect;
}

const SRoomEffectSDL* RoomEffectsAt(uint32_t i, const char** name)
{
    // The count comes first because it may trigger the load that fills s_pEntries. On failure
    // *name is left untouched.
    if (i >= RoomEffectsCount() || !s_pEntries[i].m_bValid)
        return nullptr;
    if (name)
        *name = s_pEntries[i].m_szName;
    return &s_pEntries[i].m_Effect;
}
