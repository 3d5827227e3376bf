// Profile documents from arbitrary bytes, read as a profile file: the header, the legacy slot
// migration, the slot checks and the campaign test; what was read, written and read again is a
// fixed point. Mostly in memory; one input in 64 also goes through the file (backup, list,
// atomic write).
#include "fuzz/fuzzdispatch.h"
#include "game/campaign/saveprofile.h"
#include "game/campaign/saves/profilefields.h"
#include "game/campaign/saves/profilefile.h"
#include "host/userdir.h"

#include <SDL3/SDL_filesystem.h>
#include <SDL3/SDL_iostream.h>
#include <SDL3/SDL_stdinc.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

std::string s_Path;

bool Setup()
{
    const char* dir = FuzzTempFolder();
    if (!dir)
        return false;
    UserSetRoot(dir);
    char path[kProfilePathSize];
    SaveProfilePath("fuzz", path);
    s_Path = path;
    return true;
}

std::string Text(const sProfileHeader& header)
{
    SModJson* doc = NewEmptyProfileDoc();
    WriteProfileHeaderFields(doc, header);
    char* text = ModJsonSerialize(doc, true);
    std::string s = text ? text : "";
    SDL_free(text);
    ModJsonFree(doc);
    return s;
}

sProfileHeader s_First;
sProfileHeader s_Second;
SKvnProfileSummary s_Summaries[2];

std::string Serialized(const SModJson* doc)
{
    char* text = ModJsonSerialize(doc, true);
    std::string s = text ? text : "";
    SDL_free(text);
    return s;
}

// Places of "available_items" beyond "num_available_items" are read (entry k fills place k)
// but not in use, and the writer leaves them out: they do not take part in the comparison.
void KeepPlacesInUse(sProfileHeader& header)
{
    for (sDifficultyRecord& d : header.difficulties) {
        const int used = d.num_available_items < 0 ? 0 : d.num_available_items > sDifficultyRecord::kItems
                                                              ? sDifficultyRecord::kItems
                                                              : d.num_available_items;
        std::memset(&d.available_items[used], 0, sizeof d.available_items[0] * size_t(sDifficultyRecord::kItems - used));
    }
}

bool SameInUse(sProfileHeader& a, sProfileHeader& b)
{
    KeepPlacesInUse(a);
    KeepPlacesInUse(b);
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// In memory: the document read as a profile file reads it, its header written into the document
// itself (unknown members kept) and read back, and the header's own text a fixed point.
void InMemory(const uint8_t* data, size_t size)
{
    SModJson* doc = ProfileDocFromText(reinterpret_cast<const char*>(data), size);
    if (!doc)
        return;
    if (!ReadProfileHeaderFields(doc, s_First)) {
        ModJsonFree(doc);
        return;
    }
    const SModJson* quick = ModJsonGet(doc, "quicksave");
    ProfileSlotUsable(quick);
    SlotMatchesCampaign(quick, doc);
    if (const SModJson* saves = ModJsonGet(doc, "saves"); saves && saves->m_uKind == MODJSON_ARRAY)
        for (uint32_t i = 0; i < saves->m_uCount && i < 3; ++i)
            SlotMatchesCampaign(saves->m_ppItems[i], doc);
    if (WriteProfileHeaderFields(doc, s_First)) {
        const std::string written = Serialized(doc);
        SModJson* again = ProfileDocFromText(written.data(), written.size());
        if (!again || !ReadProfileHeaderFields(again, s_Second) || !SameInUse(s_First, s_Second))
            __builtin_trap();
        ModJsonFree(again);
    }
    ModJsonFree(doc);
    const std::string once = Text(s_First);
    SModJson* back = ModJsonParse(once.data(), once.size());
    if (!back || !ReadProfileHeaderFields(back, s_Second) || !SameInUse(s_First, s_Second) || Text(s_Second) != once)
        __builtin_trap();
    ModJsonFree(back);
}

// Through the file: saved, read with its backup, listed, and written back atomically.
void ThroughTheFile(const uint8_t* data, size_t size)
{
    SDL_SaveFile(s_Path.c_str(), data, size);
    SDL_RemovePath((s_Path + ".bak").c_str());
    if (SModJson* doc = LoadProfileHeaderWithBackup(s_Path.c_str(), s_First, nullptr))
        ModJsonFree(doc);
    SaveProfileList(s_Summaries, 2);
    bool fromBackup = false;
    if (SModJson* writable = LoadOrCreateProfileDoc(s_Path.c_str(), &fromBackup)) {
        if (size && (data[0] & 1))
            WriteJsonAtomic(s_Path.c_str(), writable, !fromBackup);
        ModJsonFree(writable);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool s_bReady = Setup();
    if (!s_bReady || size > (1u << 20))
        return 0;
    InMemory(data, size);
    // The file round trip costs a thousand times the reading: one input in 64 takes it (chosen
    // by the input, so that a run repeats).
    uint32_t h = uint32_t(size);
    for (size_t i = 0; i < size && i < 64; ++i)
        h = h * 31u + data[i];
    if (h % 64u == 0)
        ThroughTheFile(data, size);
    return 0;
}
