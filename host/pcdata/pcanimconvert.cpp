// Converting an animation member: a checked copy, with the records' sound indexes optionally
// mapped through the caller's function; and the hub's rows for animation members: the checked
// copy on a PC installation, the merge with the PC edition's animations on the console disc.
#include "host/pcdata/pcanimations.h"
#include "host/pcdata/pcconverter.h"

#include "engine/foundation/lebytes.h"
#include "host/sound/pcscenezip.h"

#include <SDL3/SDL_log.h>
#include <SDL3/SDL_stdinc.h>
#include <cstdlib>

namespace {

// Copies a checked animation member and, when a mapping function is given, rewrites the sound
// index inside each record in place; nothing changes size. ConvertAnimations runs that copy
// without a mapping, while MergePcAnimations finds the PC scene's .anm member and hands both to
// PcMergeAnimations. The check comes first in PcConvertAnimations, because the later reads take
// offsets from the bytes without bounds tests.
constexpr uint32_t kSizeMask = 0x3FFFFFFF;
constexpr uint32_t kHeaderWords = 0xC0000000u;

void PutLE32(uint8_t* p, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(value >> (8 * i));
}

// The data of the root's chunk 4 in a checked member, or null.
uint8_t* Database(uint8_t* member)
{
    const uint32_t children = ReadLE32(member + 12);
    size_t at = 16;
    for (uint32_t i = 0; i < children; ++i) {
        const uint32_t word = ReadLE32(member + at + 4);
        // With either top bit set, the third header word gives the data's offset from the chunk
        // start; otherwise the data follows the 8-byte header.
        if (ReadLE32(member + at) == 4)
            return member + at + ((word & kHeaderWords) ? ReadLE32(member + at + 8) : 8);
        at += word & kSizeMask;
    }
    return nullptr;
}

}  // namespace

bool PcConvertAnimations(const uint8_t* member, size_t size, bool (*map)(void* user, int sound, int* converted),
                         void* user, uint8_t** out, size_t* outSize, SPcAnimationsReport* report)
{
    // Cleared before the check, so each failure leaves the caller with null and 0.
    if (out)
        *out = nullptr;
    if (outSize)
        *outSize = 0;
    if (!PcCheckAnimations(member, size, report))
        return false;
    uint8_t* copy = static_cast<uint8_t*>(std::malloc(size));
    if (!copy) {
        if (report)
            SDL_strlcpy(report->szError, "out of memory", sizeof report->szError);
        return false;
    }
    SDL_memcpy(copy, member, size);
    // Without a map function the database is not looked up and the copy stays byte for byte equal.
    uint8_t* database = map ? Database(copy) : nullptr;
    const uint32_t animations = database ? ReadLE32(database) : 0;
    for (uint32_t i = 0; i < animations; ++i) {
        // The sound index is at byte 56 of a 64-byte record after the 52-byte header: record 3 has
        // it at 52 + 192 + 56 = 300.
        uint8_t* sound = database + 52 + 64 * size_t(i) + 56;
        const uint32_t index = ReadLE32(sound);
        // Zero stays zero and is neither counted nor given to the map function.
        if (!index)
            continue;
        if (report)
            ++report->lSounds;
        int converted = 0;
        // One unmapped index rejects the whole member, so no half-converted copy gets out.
        if (!map(user, int(index), &converted)) {
            if (report)
                SDL_snprintf(report->szError, sizeof report->szError,
                             "animation %u: sound index 0x%x has no converted Seq", unsigned(i), unsigned(index));
            std::free(copy);
            return false;
        }
        PutLE32(sound, uint32_t(converted));
    }
    // Without both output pointers this is a trial run: checked and mapped, then discarded with
    // success. Otherwise the caller owns the malloc'ed copy.
    if (!out || !outSize) {
        std::free(copy);
        return true;
    }
    *out = copy;
    *outSize = size;
    return true;
}

bool ConvertAnimations(const uint8_t* data, size_t size, FnPcReadSibling, void*, uint8_t** out, size_t* outSize)
{
    SPcAnimationsReport report{};
    const bool ok = PcConvertAnimations(data, size, nullptr, nullptr, out, outSize, &report);
    if (!ok)
        SDL_Log("pc data: animations rejected: %s", report.szError);
    return ok;
}

bool MergePcAnimations(const uint8_t* data, size_t size, FnPcReadSibling, void* context, uint8_t** out,
                       size_t* outSize)
{
    const char* name = PcSiblingMemberName(context);
    if (!name)
        return false;
    char path[1284];
    if (!PcSceneZipPath(name, path, sizeof path)) {
        SDL_Log("pc animations: no PC scene for %s", name);
        return false;
    }
    unsigned length = 0;
    // The member stays allocated until the merge returns, since the merge reads it in place; the
    // result is a separate buffer.
    uint8_t* pc = PcSceneZipMember(path, ".anm", &length);
    if (!pc) {
        SDL_Log("pc animations: %s has no animations", path);
        return false;
    }
    SPcAnimMergeReport report{};
    const bool ok = PcMergeAnimations(data, size, pc, length, out, outSize, &report);
    SDL_free(pc);
    if (ok) {
        SDL_Log("pc animations: %s: %u PS2 animations (%u with the PC state channels), %u added, %u left out; "
                "%u templates and %u variation lists added; appended sounds %u mapped, %u dropped",
                name, unsigned(report.lConsoleAnimations), unsigned(report.lTookPcState),
                unsigned(report.lAppended), unsigned(report.lLeftOut), unsigned(report.lTemplatesAdded),
                unsigned(report.lVariationListsAdded), unsigned(report.lSoundsMapped),
                unsigned(report.lSoundsDropped));
    } else {
        SDL_Log("pc animations: %s not merged: %s", name, report.szError);
    }
    return ok;
}
