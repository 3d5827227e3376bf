// Which campaign a stored slot belongs to: the campaign key of a record and the run values of
// the campaign in play.
#include "game/campaign/saves/profilefile.h"

#include "engine/foundation/sysfile.h"
#include "game/campaign/saves/profilevalues.h"

#include <SDL3/SDL_stdinc.h>

namespace {

// These values are shared through the reference SaveRunValues() returns. A quick save stamps its
// slot with the campaign key and CRC held here, and SlotMatchesCampaign compares a slot with the
// same fields.
SSaveRunValues s_RunValues;

}  // namespace

bool s_bPendingLoadOptions = false;

// The key joins the clamped difficulty index with six-part progress text from that difficulty's
// record, so a change in levels, money or notoriety gives another key. A stored difficulty of 7
// reads record 3 and the key starts with "3/"; a negative one reads record 0.
void ProfileCampaignKey(const sProfileHeader& header, char* out, size_t size)
{
    const int index = header.difficulty < 0 ? 0 : header.difficulty > 3 ? 3 : header.difficulty;
    const sDifficultyRecord& d = header.difficulties[index];
    SDL_snprintf(out, size < 160 ? size : 160, "%d/%d/%d/%d/%u/%u", index, int32_t(d.completed_levels_flags),
                 int32_t(d.unlocked_levels_flags), d.last_completed_level, uint32_t(d.money), uint32_t(d.notoriety));
}

SSaveRunValues& SaveRunValues()
{
    return s_RunValues;
}

uint64_t SaveCurrentFileTime()
{
    return g_pSysFile ? g_pSysFile->GetCurrentFileTime() : 0;
}

// A non-empty "campaign_key" decides alone, whatever the CRC says. Only a slot without one falls
// back to its CRC.
bool SlotMatchesCampaign(const SModJson* slot, const SModJson* document)
{
    const SModJson* key = ModJsonGet(slot, "campaign_key");
    if (key && key->m_uKind == MODJSON_STRING && key->m_pszText[0])
        return SDL_strcmp(key->m_pszText, s_RunValues.m_szCampaignKey) == 0;
    if (!ModJsonGet(slot, "profile_crc") || !ModJsonGet(slot, "profile_file_time"))
        return false;
    const uint32_t crc = JsonReadU32(ModJsonGet(slot, "profile_crc"));
    if (crc == s_RunValues.m_uProfileCRC)
        return true;
    const SModJson* legacyKey = ModJsonGet(document, "legacy_campaign_key");
    return crc == JsonReadU32(ModJsonGet(document, "legacy_profile_crc")) && legacyKey &&
           legacyKey->m_uKind == MODJSON_STRING && SDL_strcmp(legacyKey->m_pszText, s_RunValues.m_szCampaignKey) == 0;
}
