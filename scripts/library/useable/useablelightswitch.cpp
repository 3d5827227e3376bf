// Lightswitch: the user is told to switch the light switch it would use on or off, as the point
// wants it; the character's own handling of the message does the switching.
#include "scripts/library/human/humanmsgrecords.h"
#include "scripts/library/useable/useablecalls.h"

#include "script/scriptmsgids.h"

#include <cstring>

float Alllevels_Useable_Useable_Lightswitch_UseObject(_ScriptState* ctx)
{
    KVN_BEGIN(SUseFrame, 0);
    USE_FETCH_USER();
    {
        const uint32_t user = UseUserGeom(self->m_Locals);
        const uint32_t lightSwitch = USE_NATIVE(Ztk3Actor__Findlightswitch)(user);
        const uint8_t want = reinterpret_cast<const SUseLightswitchVars*>(ctx->m_pInstanceVars)->m_nUseFlags & kLightWantOn;
        if (lightSwitch && USE_NATIVE(Ztk3Actor__Getlightswitchstate)(static_cast<int>(user), lightSwitch) != want) {
            SHmLightMsg message;
            std::memset(&message, 0, sizeof message);  // the padding goes out with the record
            message.m_rSwitch = lightSwitch;
            message.m_nState = want;
            ScriptSF::SendCommand(user, kScriptMsg_togglelightswitch, &message, ctx->m_rGeom);
        }
    }
    KVN_CLEANUP();
    UseReleaseNow(ctx);
    KVN_RETURN();
    KVN_END();
}
