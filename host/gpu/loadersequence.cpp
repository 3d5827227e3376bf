// The loading-screen player's life: start on a main or hideout scene, steps while the scene
// loads, the rest of the sequence after it, release.
#include "host/gpu/loadersequence.h"

#include "engine/foundation/fszip.h"
#include "engine/foundation/sysfile.h"
#include "engine/foundation/sysinterface.h"
#include "engine/scene/enginedatabase.h"
#include "host/frametiming.h"
#include "host/gpu/rendersdl.h"
#include "host/gpu/texturecache.h"
#include "host/hostalloc.h"
#include "host/pcdata/pcdata.h"
#include "host/settings.h"
#include "host/sound/pcscenezip.h"

#include <SDL3/SDL.h>

namespace {

// About a sixtieth of a second: the least gap between steps in Progress and the pace of Finish.
constexpr uint64_t kStepNs = 16666666;
uint64_t (*s_pClock)() = nullptr;
ZLoader_Sequence_SDL* s_pPlayer = nullptr;

bool FastLoads()
{
    const SSettingsSDL* settings = Settings();
    return settings && settings->m_bFastLoads;
}

}  // namespace

void LoaderSequenceSetClock(uint64_t (*clock)())
{
    s_pClock = clock;
}

uint64_t LoaderSequenceNow()
{
    return s_pClock ? s_pClock() : SDL_GetTicksNS();
}

bool LoaderSceneWanted(const char* sceneFile)
{
    return sceneFile && (SDL_strcasestr(sceneFile, "main") || SDL_strcasestr(sceneFile, "hideout"));
}

ZLoader_Sequence_Player_Base* LoaderSequenceCreate()
{
    return LoaderSequenceSDL();
}

ZLoader_Sequence_SDL* LoaderSequenceSDL()
{
    // Static storage, made once and kept for the run.
    alignas(ZLoader_Sequence_SDL) static unsigned char storage[sizeof(ZLoader_Sequence_SDL)];
    // Placement new into raw storage registers no destructor at exit, so the player's textures are
    // not released after the device may be gone.
    if (!s_pPlayer)
        s_pPlayer = new (storage) ZLoader_Sequence_SDL();
    return s_pPlayer;
}

void LoaderSequenceRegisterSDL()
{
    ZLoader_Sequence_Player::m_pCreate_Func = LoaderSequenceCreate;
}

ZLoader_Sequence_SDL::~ZLoader_Sequence_SDL()
{
    Release();
}

void ZLoader_Sequence_SDL::Start()
{
    // Cleared before the checks, so after an early return Progress falls back to the plain bar and
    // Finish returns at once.
    m_bActive = false;
    ZSysInterface* system = g_pSysInterface;
    if (!system || !LoaderSceneWanted(system->m_DefaultScene.GetText()))
        return;
    if (!RenderSystemSDL() || !RenderGpuOpenSDL() || !g_pEngineData)
        return;
    const char* scene = g_pEngineData->GetSceneName();
    if (!scene)
        return;
    const bool pc = PcDataActive();
    // The directory of the scene file, up to its last separator.
    const char* slash = SDL_strrchr(scene, '/');
    const char* back = SDL_strrchr(scene, '\\');
    const char* cut = back > slash ? back : slash;
    char path[1024];
    // The separator stays in the copied part: "a/b.gms" gives 2. The 24 spare bytes cover the
    // longer archive name, which takes 20 with its terminator.
    const size_t dir = cut ? size_t(cut - scene + 1) : 0;
    if (dir + 24 >= sizeof path)
        return;
    SDL_memcpy(path, scene, dir);
    SDL_strlcpy(path + dir, pc ? "Loader_Sequence.ZIP" : "LOADER_S.ZIP", sizeof path - dir);
    MYSTR zipPath = g_pSysFile ? g_pSysFile->ConvertFilename(path) : MYSTR(path);

    char pcZip[1280] = {};
    const SSettingsSDL* settings = Settings();
    const char* install = SettingsPcInstall();
    // The PC loading screen is an option only while the game data itself is not the PC data.
    if (!pc && settings && settings->m_bPcLoadingScreens && install && *install) {
        char whd[1024];
        SDL_strlcpy(whd, scene, sizeof whd);
        for (char* c = whd; *c; ++c) {
            if (*c == '\\')
                *c = '/';
        }
        // The file name is cut off after the last separator and the archive name put in its place,
        // and the path is handed over from "scenes/" on. If no path comes of it, pcZip stays empty
        // and the scene's own archive is tried below.
        if (char* from = SDL_strcasestr(whd, "scenes/")) {
            if (char* name = SDL_strrchr(from, '/')) {
                name[1] = '\0';
                SDL_strlcat(whd, "Loader_Sequence.whd", sizeof whd);
                if (!PcSceneZipPath(from, pcZip, sizeof pcZip))
                    pcZip[0] = '\0';
            }
        }
    }
    FsZip_t* fs = nullptr;
    SLoaderArchive archive{nullptr, nullptr};
    if (pcZip[0]) {
        archive.m_pZipPath = pcZip;
        m_fScaleX = 0.5f;
        m_fScaleY = 0.5833333f;
    } else if (g_pSysFile && g_pSysFile->Exists(path, false)) {
        fs = HostNew<FsZip_t>();
        if (!fs || fs->initFS(zipPath.GetText(), IOFS_READ) == 0 || !fs->IsOpen()) {
            HostDelete(fs);
            return;
        }
        archive.m_pFs = fs;
        m_fScaleX = pc ? 0.5f : 1.0f;
        m_fScaleY = pc ? 0.5833333f : 1.0f;
    } else {
        return;
    }
    const char* shown = pcZip[0] ? pcZip : zipPath.GetText();
    // Release frees whatever a failed Open had already installed.
    if (Open(archive, shown))
        Draw();
    else
        Release();
    // Called while the archive object still exists, ahead of its unloading and deletion. On the PC
    // ZIP route fs is null here.
    PcDataReleaseArchive(fs);
    if (fs)
        fs->unloadFS();
    HostDelete(fs);
}

void ZLoader_Sequence_SDL::Advance()
{
    const uint64_t now = LoaderSequenceNow();
    // The difference is unsigned, so a clock that stood still or went back must count as 0 rather
    // than wrap to a huge step.
    const float seconds = now > m_lLastStep ? float(double(now - m_lLastStep) / 1e9) : 0.0f;
    m_lLastStep = now;
    m_fTime = LoaderAdvance(m_fTime, seconds, m_fProgress, m_fHoldTime);
}

void ZLoader_Sequence_SDL::Progress(float progress)
{
    if (!m_bActive) {
        if (progress != 0.0f) {
            if (ZRenderSDL* render = RenderSystemSDL())
                render->ProgressBar(progress, 0x7F0000, 0);
        }
        return;
    }
    // Stored ahead of the early returns, so a call that comes too soon to draw still passes its
    // value on to the next step.
    m_fProgress = progress;
    if (DeterministicSDL())
        return;
    // Loading code may call far more often than the screen needs, and calls inside one step's
    // length cost no drawing.
    if (LoaderSequenceNow() - m_lLastStep < kStepNs)
        return;
    Advance();
    Draw();
}

void ZLoader_Sequence_SDL::Finish()
{
    if (!m_bActive)
        return;
    // Full progress lifts the hold in LoaderAdvance. Without it the time could stay at m_fHoldTime
    // and the loop below might not end.
    m_fProgress = 1.0f;
    uint64_t deadline = LoaderSequenceNow() + kStepNs;
    while (m_fTime <= m_fTotalTime && !FastLoads() && !DeterministicSDL()) {
        const uint64_t now = LoaderSequenceNow();
        // A test clock is not slept on: it moves by itself.
        if (!s_pClock && now < deadline)
            SDL_DelayPrecise(deadline - now);
        // The deadline moves by a fixed step and not from the current time, so a slow draw
        // shortens the next wait and the average pace holds.
        deadline += kStepNs;
        SDL_PumpEvents();
        Advance();
        Draw();
    }
    Release();
    // Release leaves this flag alone, so it is cleared here to send later Progress calls to the
    // plain bar.
    m_bActive = false;
}

void ZLoader_Sequence_SDL::Release()
{
    SDL_GPUDevice* device = RenderDeviceSDL();
    for (uint32_t i = 0; i < kLoaderTextureSlots; ++i) {
        if (m_apTextures[i] && device)
            SDL_ReleaseGPUTexture(device, m_apTextures[i]);
        m_apTextures[i] = nullptr;
        m_abTextureTried[i] = false;
    }
    // SDL_free accepts null and the pointers are reset below, so Release may run again, as it does
    // from the destructor after Finish.
    SDL_free(m_pKeys);
    SDL_free(m_pPictureTiles);
    SDL_free(m_pTiles);
    m_pKeys = nullptr;
    m_pPictureTiles = nullptr;
    m_pTiles = nullptr;
    m_lTileCount = 0;
    m_lPictures = 0;
    m_lKeys = 0;
}
