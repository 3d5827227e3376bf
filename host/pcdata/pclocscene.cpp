// The scene loader's hand-over of a string table: on the console disc with a PC installation
// set, the scene's table is merged with the ".loc" member of the PC edition's scene archive.
#include "host/pcdata/pcloc.h"
#include "host/pcdata/pcdata.h"

#include "engine/foundation/envswitch.h"
#include "host/settings.h"
#include "host/sound/pcscenezip.h"

#include <SDL3/SDL_log.h>
#include <SDL3/SDL_stdinc.h>

namespace {

EPcLocTemplate TextTemplate()
{
    const char* value = EnvSwitchValue("KELVANE_PC_TEXT_TEMPLATE");
    if (value && SDL_strcmp(value, "logic") == 0)
        return kPcLocTemplateLogic;
    if (value && SDL_strcmp(value, "disc") == 0)
        return kPcLocTemplateDisc;
    return kPcLocTemplatePc;
}

}  // namespace

uint8_t* PcLocSceneTable(const char* member, const uint8_t* table, size_t size, size_t* outSize)
{
    if (!member || !table || !outSize || PcDataActive() || !SettingsPcInstall()[0])
        return nullptr;
    char path[1284];
    if (!PcSceneZipPath(member, path, sizeof path))
        return nullptr;
    unsigned length = 0;
    uint8_t* pc = PcSceneZipMember(path, ".loc", &length);
    if (!pc)
        return nullptr;
    const unsigned flags = (Settings()->m_bPcText ? kPcLocCorrections : 0u) | kPcLocAdditions;
    uint8_t* out = nullptr;
    SPcLocReport report;
    const bool ok = PcLocMerge(table, size, pc, length, flags, TextTemplate(), &out, outSize, &report);
    SDL_free(pc);
    if (!ok) {
        SDL_Log("pc data: %s keeps its texts: %s", member, report.szError);
        return nullptr;
    }
    for (unsigned i = 0; i < 6; ++i) {
        if (report.lMask & (1u << i))
            SDL_Log("pc data: %s: took the PC text of %s", member, PcLocCorrectionKey(i));
    }
    if (report.lAdded)
        SDL_Log("pc data: %s: %u PC texts added", member, unsigned(report.lAdded));
    return out;
}
