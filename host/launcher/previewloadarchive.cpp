// The five scene members of the hideout archive, by their endings, read with the mod packages'
// ZIP reader (its end record, directory and member checks), and raw deflate streams.
#include "host/launcher/previewload.h"
#include "host/mods/modzip.h"

#include <SDL3/SDL_iostream.h>
#include <SDL3/SDL_log.h>
#include <SDL3/SDL_stdinc.h>
#include <zlib.h>

namespace {

// Fills the load job with the scene's five members and offers a separate helper for raw deflate
// data. PreviewReadSceneMembers opens the file itself only to learn its size, then hands the path
// to the ZIP reader, matches entries by ending and frees the package before checking that every
// slot is filled. Members already read stay in the job even when it returns false, and FreeLoadJob
// frees them.
constexpr int64_t kPreviewArchiveMax = 2147483647;
// The order must match EPreviewMember, because the position found here is used as the slot: ".PRM"
// is 2, which is PREVIEW_PRM.
const char* const s_apszEndings[kPreviewMemberCount] = {".GMS", ".BUF", ".PRM", ".TEX", ".MAT"};

}  // namespace

bool InflateRaw(const uint8_t* input, size_t inputSize, uint8_t* output, size_t outputSize)
{
    // The counters zlib uses for input and output here are 32 bits wide, so larger sizes would be
    // cut off by the casts below.
    if (inputSize > UINT32_MAX || outputSize > UINT32_MAX)
        return false;
    z_stream z;
    SDL_zero(z);
    // Negative window bits tell zlib to expect bare deflate data with no header or checksum, with
    // a window of 32 KB.
    if (inflateInit2(&z, -15) != Z_OK)
        return false;
    z.next_in = const_cast<Bytef*>(input);
    z.avail_in = uInt(inputSize);
    z.next_out = output;
    z.avail_out = uInt(outputSize);
    const int status = inflate(&z, Z_FINISH);
    // The end of the stream, or no error with the output exactly full.
    const bool ok = z.total_out == outputSize && (status == Z_STREAM_END || status == Z_OK || status == Z_BUF_ERROR);
    inflateEnd(&z);
    return ok;
}

// The member slots must be null on entry, since a filled slot is taken as already found.
bool PreviewReadSceneMembers(SLoadJob* job)
{
    SDL_IOStream* io = SDL_IOFromFile(job->m_szZipPath, "rb");
    if (!io) {
        SDL_Log("launcher model: cannot open %s", job->m_szZipPath);
        return false;
    }
    const Sint64 size = SDL_GetIOSize(io);
    SDL_CloseIO(io);
    auto* package = static_cast<SModPackage*>(SDL_calloc(1, sizeof(SModPackage)));
    bool opened = false;
    // 22 bytes is the length of a ZIP end record, so nothing shorter can be an archive. A failed
    // size query gives a negative number and is turned away here too.
    if (package && size >= 22 && size <= kPreviewArchiveMax) {
        package->m_bIsArchive = 1;
        SDL_strlcpy(package->m_szPath, job->m_szZipPath, sizeof package->m_szPath);
        opened = ModZipOpen(package);
    }
    for (uint32_t i = 0; opened && i < package->m_uEntryCount; ++i) {
        const SModZipEntry& entry = package->m_pEntries[i];
        int slot = -1;
        for (int s = 0; s < kPreviewMemberCount && slot < 0; ++s)
            if (EndsWithIgnoreCase(entry.m_pszName, s_apszEndings[s]))
                slot = s;
        // The first non-empty entry with an ending wins. If its read fails the slot stays null,
        // and a later entry with the same ending can still fill it.
        if (slot < 0 || job->m_apMembers[slot] || entry.m_uUncompressedSize == 0)
            continue;
        if (uint8_t* data = ModZipReadMember(package, &entry)) {
            job->m_apMembers[slot] = data;
            job->m_alMemberSizes[slot] = entry.m_uUncompressedSize;
        }
    }
    if (package) {
        ModZipFree(package);
        SDL_free(package);
    }
    for (uint8_t* member : job->m_apMembers)
        if (!member) {
            SDL_Log("launcher model: missing scene members in %s", job->m_szZipPath);
            return false;
        }
    return true;
}
