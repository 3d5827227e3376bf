// The desktop option sources of the system object and the engine configuration.
#include "host/sysinterfacesdl.h"

#include "engine/foundation/configuration.h"
#include "engine/foundation/envswitch.h"
#include "engine/foundation/sysfile.h"
#include "engine/scene/scheduler.h"
#include "host/cli.h"
#include "host/frametiming.h"
#include "host/launcher/launcher.h"
#include "host/settings.h"

#include <SDL3/SDL_log.h>
#include <SDL3/SDL_stdinc.h>

namespace {

// The size includes the closing zero, so a name of up to 255 characters fits.
constexpr int kHostOptionNameMax = 256;

// One EngineOption=Value argument; without '=' the value is "1".
void SetHostOption(ZSysInterface* system, const char* argument)
{
    const char* equals = SDL_strchr(argument, '=');
    // Only the first equals sign splits the argument: "A=b=c" sets option A to "b=c", and "A="
    // sets it to an empty text.
    if (!equals) {
        system->SetOption(argument, "1");
        return;
    }
    char name[kHostOptionNameMax];
    size_t length = size_t(equals - argument);
    // The copy below needs one spare byte for the terminator, so a name of 256 characters is
    // refused whole rather than cut to a different option's name.
    if (length >= sizeof name) {
        SDL_Log("options: engine option name too long: %.32s...", argument);
        return;
    }
    SDL_memcpy(name, argument, length);
    name[length] = '\0';
    system->SetOption(name, equals + 1);
}

bool IsInteger(const char* text)
{
    if (!text || !*text)
        return false;
    char* end = nullptr;
    // The whole text must be used up: "60" passes, while "60fps" stops at the "f" and fails.
    SDL_strtol(text, &end, 10);
    return end && end != text && *end == '\0';
}

}  // namespace

// StartUpMain calls this on a first start only; a restart takes its scene from the command line
// and skips it.
void ZSysInterfaceSDL::ParseOptions()
{
    FrameRateForget();
    for (int i = 0; i < s_lHostOptions; ++i)
        SetHostOption(this, s_ppHostOptions[i]);

    const char* scene = CliOptions()->m_szScene;
    if (!scene[0]) {
        const char* quickStart = LauncherQuickStartScene();
        scene = quickStart ? quickStart : "";
    }
    // With neither a command line scene nor a quick start scene, a DefaultScene given as a host
    // option stays untouched.
    if (scene[0])
        SetOption("DefaultScene", scene);

    // This comes after the host options, so an explicit AutoAim wins over the tuning setting.
    if (Settings()->m_bPcTuning && !GetOption("AutoAim"))
        SetOption("AutoAim", "0");

    ZSysInterface::ParseOptions();

    const char* value = nullptr;
    if (GetOption("ProjectPath", &value)) {
        m_ProjectPath = value;
        NormalizePath(m_ProjectPath);
        // ConvertFileName joins path and name with nothing between them, so the trailing backslash
        // has to go here.
        if (SDL_strcasecmp(m_ProjectPath.GetText(), "host0:\\") == 0)
            m_ProjectPath = "host0:";
    }
    if (GetOption("ScriptDebugPrint"))
        m_bScriptDebugPrint = true;
    if (GetOption("LoadFilter", &value) && g_pSysFile)
        g_pSysFile->SetLoadFilter(value);

    // A FrameRate that is not a number (nor "display") falls back to the display setting too.
    uint32_t rate = 0;
    if (GetOption("FrameRate", &value) && IsInteger(value)) {
        int32_t wanted = SettingsParseFrameRate(value);
        if (wanted != 0)
            rate = FrameRateFromValue(wanted);
    }
    if (rate == 0)
        rate = FrameRateFromValue(Settings()->m_lFrameRate);
    FrameRateSet(rate);
    // The limit shrinks as the rate rises: 1000000 at 30 fps, 500000 at 60.
    ZScheduledUpdate::m_lMaxCyclesToRun = int32_t(30000000u / rate);
    if (rate != 30)
        SDL_Log("frame rate: %u fps", rate);
}

void ZSysInterfaceSDL::InitConfiguration()
{
    m_pConfiguration = new CConfiguration();
    m_pConfiguration->Load();
    // Applied after Load so that it overrides the loaded value. It can only turn the option off; a
    // nonzero number leaves the configuration as loaded.
    const char* pip = EnvSwitchValue("KELVANE_PIP");
    if (pip && SDL_atoi(pip) == 0)
        m_pConfiguration->SetGenericOption("PipCamEnabled", false);
}
