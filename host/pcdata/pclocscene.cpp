// The scene loader's hand-over of a string table: on the console disc with a PC installation
// set, the scene's table is merged with the ".loc" member of the PC edition's scene archive.
#include "host/pcdata/pcloc.h"
#include "host/pcdata/pcdata.h"

#include "engine/foundation/envswitch.h"
#include "host/settings.h"
#include "host/sound/pcscenezip.h"

#include <SDL3/SDL_log.h>
#include <SDL3/SDL_stdinc.h>
#include <SDL3/SDL_timer.h>

namespace {

// A scene's console string table is merged with its PC counterpart, and null tells the caller to
// keep the console table. PcLocSceneTable checks the conditions, fetches the PC member, calls
// PcLocMerge with the article layout read from an environment switch, and logs the outcome.
EPcLocTemplate TextTemplate()
{
    const char* value = EnvSwitchValue("KELVANE_PC_TEXT_TEMPLATE");
    if (value && SDL_strcasecmp(value, "logic") == 0)
        return kPcLocTemplateLogic;
    if (value && SDL_strcasecmp(value, "disc") == 0)
        return kPcLocTemplateDisc;
    return kPcLocTemplatePc;
}

}  // namespace

uint8_t* PcLocSceneTable(const char* member, const uint8_t* table, size_t size, size_t* outSize)
{
    // On this and the next two null returns *outSize is not written, so the returned pointer is
    // what tells success.
    if (!member || !table || !outSize || PcDataActive() || !SettingsPcInstall()[0])
        return nullptr;
    char path[1284];
    if (!PcSceneZipPath(member, path, sizeof path)) {
        SDL_Log("pc text: no PC scene for %s", member);
        return nullptr;
    }
    unsigned length = 0;
    uint8_t* pc = PcSceneZipMember(path, ".loc", &length);
    if (!pc) {
        SDL_Log("pc text: %s has no .LOC", path);
        return nullptr;
    }
    // PC-only texts are always requested; the setting governs only the corrections, and with them
    // the layout.
    const unsigned flags = (Settings()->m_bPcText ? kPcLocCorrections : 0u) | kPcLocAdditions;
    const Uint64 start = SDL_GetTicksNS();
    uint8_t* out = nullptr;
    SPcLocReport report;
    const bool ok = PcLocMerge(table, size, pc, length, flags, TextTemplate(), &out, outSize, &report);
    // The merged table holds its own copies, so the PC member can go before `out` is used.
    SDL_free(pc);
    if (!ok) {
        SDL_Log("pc text: %s kept the disc's text: %s", member, report.szError);
        return nullptr;
    }
    SDL_Log("pc text: %s: %u strings take the PC text, %u PC-only strings added, %d to %u bytes (%.0f ms)", member,
            unsigned(report.lTexts), unsigned(report.lAdded), int(size), unsigned(*outSize),
            static_cast<double>(SDL_GetTicksNS() - start) / 1000000.0);
    // Ends at the null that PcLocCorrectionKey returns past its last key.
    for (unsigned i = 0; PcLocCorrectionKey(i); ++i) {
        if (report.lMask & (1u << i))
            SDL_Log("pc text:   %s", PcLocCorrectionKey(i));
    }
    return out;
}
