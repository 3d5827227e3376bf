// The character-model merge and its member hook. The hook intercepts a console scene's prim
// member, merges it with the PC edition's scene and keeps the result (or the failure) in one
// cache entry under a mutex until the file layer has read it.
#include "host/pcdata/pcmodels.h"
#include "host/pcdata/pcmodelsmerge.h"
#include "host/pcdata/pcdata.h"
#include "host/pcdata/pcmaterials.h"
#include "host/pcdata/pcprimfile.h"
#include "host/pcdata/pcprimsreport.h"

#include "engine/foundation/iofilesystem.h"
#include "engine/foundation/lebytes.h"
#include "host/settings.h"
#include "host/sound/pcscenezip.h"

#include <SDL3/SDL_atomic.h>
#include <SDL3/SDL_log.h>
#include <SDL3/SDL_mutex.h>
#include <SDL3/SDL_stdinc.h>
#include <SDL3/SDL_timer.h>
#include <cstdlib>

namespace {

constexpr size_t kKeyMax = 260;   // 259 characters and the NUL
// Shortest record accepted as a link of a character chain; it covers the fields read at offsets 8,
// 24, 60 and 72.
constexpr uint32_t kChainHeadMinimum = 144;

// The single cache entry, identified by archive and normalised name. bValid with a null pData is a
// remembered failure, which keeps a member that cannot be merged from being tried again on each
// request. pData belongs to the C allocator.
struct SModelsCache {
    bool bValid;
    IOLegacyFilesystem_t* pArchive;
    char szKey[kKeyMax];
    uint8_t* pData;
    size_t lSize;
};

SModelsCache s_Cache;
void* s_pMutex = nullptr;

// Creates the mutex on first use without a lock. If two threads get here together, both create
// one, but only one swap succeeds; the loser destroys its own and the final load gives both the
// same mutex.
SDL_Mutex* Mutex()
{
    SDL_Mutex* mutex = static_cast<SDL_Mutex*>(SDL_GetAtomicPointer(&s_pMutex));
    if (mutex)
        return mutex;
    SDL_Mutex* created = SDL_CreateMutex();
    if (!created)
        return nullptr;
    if (!SDL_CompareAndSwapAtomicPointer(&s_pMutex, nullptr, created))
        SDL_DestroyMutex(created);
    return static_cast<SDL_Mutex*>(SDL_GetAtomicPointer(&s_pMutex));
}

// The member name lower-cased with backslashes as slashes; false when it is longer than 259.
bool MakeKey(const char* name, char* key)
{
    size_t n = 0;
    for (; name[n]; ++n) {
        // Fails when a 260th character turns up, since index 259 is reserved for the NUL.
        if (n + 1 >= kKeyMax)
            return false;
        // The cast keeps bytes from 0x80 up from reaching SDL_tolower as negative numbers.
        key[n] = name[n] == '\\' ? '/' : char(SDL_tolower(static_cast<unsigned char>(name[n])));
    }
    key[n] = '\0';
    return true;
}

bool IsPrimMember(const char* name)
{
    const char* dot = SDL_strrchr(name, '.');
    return dot && SDL_strcasecmp(dot, ".prm") == 0;
}

// Returns the whole member or null; an empty member and a short read both count as failure. The
// caller releases the buffer with std::free.
uint8_t* ReadConsole(IOLegacyFilesystem_t* archive, const char* name, size_t* size)
{
    const int32_t length = archive->GetSize(name);
    if (length <= 0)
        return nullptr;
    uint8_t* data = static_cast<uint8_t*>(std::malloc(size_t(length)));
    if (data && archive->Load(name, data, length, 0) != length) {
        std::free(data);
        return nullptr;
    }
    *size = size_t(length);
    return data;
}

// The merge (C allocator) or null, with the log lines of the outcome.
uint8_t* MergeMember(IOLegacyFilesystem_t* archive, const char* name, size_t* size)
{
    char path[1284];
    if (!PcSceneZipPath(name, path, sizeof path)) {
        SDL_Log("pc models: no PC scene for %s", name);
        return nullptr;
    }
    size_t consoleSize = 0;
    unsigned pcSize = 0, materialsSize = 0;
    uint8_t* console = ReadConsole(archive, name, &consoleSize);
    // Each read runs only if the one before it succeeded, so testing materials alone below proves
    // that all three buffers exist.
    uint8_t* pc = console ? PcSceneZipMember(path, ".prm", &pcSize) : nullptr;
    uint8_t* materials = pc ? PcSceneZipMember(path, ".mat", &materialsSize) : nullptr;
    uint8_t* merged = nullptr;
    if (!materials) {
        SDL_Log("pc models: cannot read %s", console ? path : name);
    } else {
        const Uint64 start = SDL_GetTicksNS();
        SPcModelsReport report;
        if (PcMergeCharacterModels(console, consoleSize, pc, pcSize, materials, materialsSize, &merged, size, &report,
                                   LogLine, nullptr)) {
            SDL_Log("pc models: %s: %u of %u characters with the PC LOD 0 meshes (%u stay PS2), LOD 0 %u -> %u "
                    "triangles, %u sub-prims, %u PC-only layers left out, handles %u -> %u, %u to %u bytes, %.0f ms",
                    name, unsigned(report.merged), unsigned(report.characters), unsigned(report.stayPs2),
                    unsigned(report.lod0TrianglesPs2), unsigned(report.lod0TrianglesPc),
                    unsigned(report.subPrimsAdded), unsigned(report.pcOnlyLayers), unsigned(report.handlesBefore),
                    unsigned(report.handlesAfter), unsigned(consoleSize), unsigned(*size),
                    double(SDL_GetTicksNS() - start) / 1000000.0);
        } else {
            SDL_Log("pc models: %s stays the PS2's: %s", name, report.message);
        }
    }
    // The console buffer came from malloc and the two scene members go back through SDL_free, so
    // the calls must not be swapped. Both accept null, which covers the paths where a read failed.
    std::free(console);
    SDL_free(pc);
    SDL_free(materials);
    return merged;
}

}  // namespace

// Returns null whenever the console's own member should be used: the option is off, no PC install
// is set, PC data is active, the name is not a .prm, or the merge failed. The returned bytes
// belong to the cache and last until PcModelsReleaseMember or a request for a different member, so
// the caller must not free them.
const uint8_t* PcModelsMember(IOLegacyFilesystem_t* archive, const char* name, size_t* size)
{
    if (!archive || !name || !Settings()->m_bPcModels || !SettingsPcInstall()[0] || PcDataActive() ||
        !IsPrimMember(name))
        return nullptr;
    char key[kKeyMax];
    SDL_Mutex* mutex = Mutex();
    if (!mutex || !MakeKey(name, key))
        return nullptr;
    SDL_LockMutex(mutex);
    // A hit includes a remembered failure, which returns null again without a second merge.
    if (!(s_Cache.bValid && s_Cache.pArchive == archive && SDL_strcmp(s_Cache.szKey, key) == 0)) {
        std::free(s_Cache.pData);
        s_Cache.bValid = true;
        s_Cache.pArchive = archive;
        SDL_strlcpy(s_Cache.szKey, key, sizeof s_Cache.szKey);
        s_Cache.lSize = 0;
        // Runs with the mutex held, so a second thread asking for the same member waits and then
        // finds the finished result.
        s_Cache.pData = MergeMember(archive, name, &s_Cache.lSize);
    }
    const uint8_t* data = s_Cache.pData;
    if (data && size)
        *size = s_Cache.lSize;
    SDL_UnlockMutex(mutex);
    return data;
}

void PcModelsReleaseMember(IOLegacyFilesystem_t* archive, const char* name)
{
    char key[kKeyMax];
    // Loads the pointer without creating a mutex: if there is none yet, nothing can have been
    // cached.
    SDL_Mutex* mutex = static_cast<SDL_Mutex*>(SDL_GetAtomicPointer(&s_pMutex));
    if (!name || !mutex || !MakeKey(name, key))
        return;
    SDL_LockMutex(mutex);
    if (s_Cache.bValid && s_Cache.pArchive == archive && SDL_strcmp(s_Cache.szKey, key) == 0) {
        std::free(s_Cache.pData);
        // Clears the key along with the data, so the next request for this member merges afresh,
        // even after a failure.
        SDL_zero(s_Cache);
    }
    SDL_UnlockMutex(mutex);
}

// Builds a prim member from the console's, with PC meshes for the characters that can be matched.
// It finds the chain heads in the console prims, tries each against the PC scene headers in handle
// order until one merges, and then writes out the builder. False with a message in the report if
// nothing was merged. On success *out is the caller's, to be released with std::free.
bool PcMergeCharacterModels(const uint8_t* consolePrims, size_t consoleSize, const uint8_t* pcPrims, size_t pcSize,
                            const uint8_t* pcMaterials, size_t materialsSize, uint8_t** out, size_t* outSize,
                            SPcModelsReport* report, FnPcModelsLog log, void* logContext)
{
    SPcModelsReport local;
    SPcModelsReport& r = report ? *report : local;
    SDL_zero(r);
    if (out)
        *out = nullptr;
    if (outSize)
        *outSize = 0;
    SPcPrimsReport reader{};
    SPcBuffer console, pc;
    // The sizes are checked before they are narrowed to 32 bits. Both Open calls share one reader
    // report, whose message is empty when only the size check failed.
    if (consoleSize > 0xFFFFFFFFu || pcSize > 0xFFFFFFFFu || !console.Open(consolePrims, uint32_t(consoleSize), &reader) ||
        !pc.Open(pcPrims, uint32_t(pcSize), &reader)) {
        SDL_strlcpy(r.message, reader.m_szMessage[0] ? reader.m_szMessage : "prim member too large", sizeof r.message);
        return false;
    }
    SPcMaterials materials{};
    char materialError[128] = "";
    if (!PcParseMaterials(pcMaterials, materialsSize, &materials, materialError, sizeof materialError)) {
        SDL_snprintf(r.message, sizeof r.message, "materials: %s", materialError);
        return false;
    }
    r.handlesBefore = console.m_lCount;

    const uint32_t count = console.m_lCount;
    SMerge merge;
    TArray<uint8_t> named;          // records that another record names as its next one
    TArray<uint32_t> pcCharacters;  // PC scene headers with bone data
    SPcModelsCharacter character = {};
    bool ok = named.Resize(count) && merge.Init(&console, &pc, &materials);
    // Handles start at 1, as 0 stands for no record; the chain walk below ends on it.
    for (uint32_t h = 1; h < count && ok; ++h) {
        uint32_t length = 0;
        const uint8_t* b = console.Block(h, &length);
        if (!b)
            continue;
        const uint16_t kind = ReadLE16(b + 2);
        // Only records whose length fits their kind are believed to hold a next handle at offset
        // 8: 80 bytes for kinds 0, 3 and 4, 144 for kind 1, 96 for kind 6. The two handles at 24
        // and 60 must be in range as well.
        const bool shaped = (length == 80 && (kind == 0 || kind == 3 || kind == 4)) || (length == 144 && kind == 1) ||
                            (length == 96 && kind == 6);
        const uint32_t next = ReadLE32(b + 8);
        // The bound on next also keeps the write inside named, which has count entries.
        if (shaped && ReadLE32(b + 24) < count && ReadLE32(b + 60) < count && next >= 1 && next < count)
            named[next] = 1;
    }
    for (uint32_t h = 1; h < pc.m_lCount && ok; ++h) {
        uint32_t length = 0;
        const uint8_t* b = pc.Block(h, &length);
        SHeader header;
        // Both bits of the mask must be set: flags of 13 pass, flags of 8 or 1 do not.
        if (b && length == 64 && ReadLE16(b + 2) == 7 && ReadHeader(pc, h, &header) && (header.m_lFlags & 9u) == 9u)
            ok = pcCharacters.Push(h);
    }
    if (!ok) {
        SDL_strlcpy(r.message, "out of memory", sizeof r.message);
    }
    for (uint32_t h = 1; h < count && ok; ++h) {
        uint32_t length = 0;
        const uint8_t* b = console.Block(h, &length);
        // A head is a record of the right kind that no other record names as its next. Later links
        // are skipped here and reached through their head, so a character is counted once.
        if (!(b && length >= kChainHeadMinimum && ReadLE16(b + 2) == 1 && b[1] == 7 && !named[h]))
            continue;
        ++r.characters;
        character.lHead = h;
        character.Chain.Clear();
        // Stops at handle 0, at the first record that is not a character link, or at the maximum,
        // which also ends a chain that loops back on itself. The links gathered so far are kept.
        for (uint32_t at = h; at && character.Chain.m_lCount < kPcModelsChainMaximum;) {
            uint32_t n = 0;
            const uint8_t* record = console.Block(at, &n);
            if (!record || n < kChainHeadMinimum || ReadLE16(record + 2) != 1 || record[1] != 7)
                break;
            if (!character.Chain.Push(at)) {
                ok = false;
                break;
            }
            at = ReadLE32(record + 8);
        }
        character.lBones = ReadLE16(b + 72);
        uint32_t boundsLength = 0;
        const uint8_t* bounds = console.Block(ReadLE32(b + 24), &boundsLength);
        // The 16-bit value at offset 70 ends at byte 72, hence the length test.
        const uint32_t cut = bounds && boundsLength >= 72 ? ReadLE16(bounds + 70) : 0;
        // A cut outside 1 to lBones falls back to all bones: with 40 bones, 25 stays 25, while 0
        // or 55 become 40.
        character.lCut = cut >= 1 && cut <= character.lBones ? cut : character.lBones;
        if (!ok) {
            SDL_strlcpy(r.message, "out of memory", sizeof r.message);
            break;
        }
        char reason[sizeof r.message] = "";
        bool reached = false, merged = false;
        for (uint32_t i = 0; i < pcCharacters.m_lCount && !merged && ok; ++i) {
            char text[sizeof r.message];
            switch (PcModelsTryCharacter(&merge, character, pcCharacters[i], &r, text, sizeof text, log,
                                         logContext)) {
            case EPcModelsTry::Merged:
                merged = true;
                break;
            // Fatal abandons the whole merge, whereas Failed and Rejected only move on to the next
            // PC character.
            case EPcModelsTry::Fatal:
                SDL_strlcpy(r.message, text, sizeof r.message);
                ok = false;
                break;
            case EPcModelsTry::Failed:
                reached = true;
                // Only the first failure is kept for the log, although later PC characters are
                // still tried.
                if (!reason[0])
                    SDL_snprintf(reason, sizeof reason, "PC %u: %s", pcCharacters[i],
                                 text[0] ? text : "too many sub-prims");
                break;
            case EPcModelsTry::Rejected:
                break;
            }
        }
        if (!ok)
            break;
        // A character whose every attempt was Rejected is no candidate. With five characters,
        // three merged, one failed and one rejected throughout, candidates is 4 and stayPs2 is 1.
        if (merged) {
            ++r.candidates;
        } else if (reached) {
            ++r.candidates;
            ++r.stayPs2;
            if (log) {
                char line[sizeof r.message + 64];
                SDL_snprintf(line, sizeof line, "character %u (%u bones) stays the PS2's: %s", h, character.lBones,
                             reason);
                log(logContext, line);
            }
        }
    }
    // Checked before the merged count, because a builder that ran out of handles makes the result
    // unusable however many characters were merged.
    if (ok && merge.Builder.m_bFailed) {
        SDL_strlcpy(r.message, "the merged prims need more handles than the engine's table holds", sizeof r.message);
        ok = false;
    } else if (ok && r.merged == 0) {
        SDL_strlcpy(r.message, "no character was merged", sizeof r.message);
        ok = false;
    }
    if (ok) {
        r.handlesAfter = merge.Builder.Count();
        uint8_t* buffer = nullptr;
        uint32_t length = 0;
        if (merge.Builder.Write(&buffer, &length)) {
            // Without an out pointer the merge still runs in full and fills the report, and the
            // buffer is dropped here.
            if (out)
                *out = buffer;
            else
                std::free(buffer);
            if (outSize)
                *outSize = length;
        } else {
            SDL_strlcpy(r.message, "out of memory writing the prim buffer", sizeof r.message);
            ok = false;
        }
    }
    // Errors after the materials are parsed clear ok instead of returning, so that they all pass
    // through this release. The materials go last because merge was given their address.
    character.Chain.Free();
    named.Free();
    pcCharacters.Free();
    merge.Free();
    PcFreeMaterials(&materials);
    return ok;
}
