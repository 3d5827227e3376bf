// The preview's loading side: the model follows the configured game source, loaded on a worker
// thread ("kvn_model") and collected on the main thread, which uploads it. A failed source is
// remembered and not tried again until the source changes.
#include "host/disc.h"
#include "host/launcher/launchermodel.h"
#include "host/launcher/previewstate.h"
#include "host/pcdata/pczip.h"

#include <SDL3/SDL_log.h>
#include <SDL3/SDL_stdinc.h>

namespace {

SPreviewModelState s_Model;

int SDLCALL LoadWorkerThread(void* data)
{
    RunLoadJob(static_cast<SLoadJob*>(data));
    SDL_SetAtomicInt(&s_Model.m_Done, 1);
    return 0;
}

void CollectFinishedWorker()
{
    if (!s_Model.m_pWorker || !SDL_GetAtomicInt(&s_Model.m_Done))
        return;
    SDL_WaitThread(s_Model.m_pWorker, nullptr);
    s_Model.m_pWorker = nullptr;
    SLoadJob* job = s_Model.m_pPendingJob;
    s_Model.m_pPendingJob = nullptr;
    if (job && job->m_Model.m_bReady)
        UploadCpuModelToGpu(job->m_Model);
    FreeLoadJob(job);
}

void Stop()
{
    PreviewStopWorker();
    ReleaseModelGpuResources();
}

// The hideout archive of the open game data, into the job; false when it is not there.
bool ResolveArchive(SLoadJob* job)
{
    char name[128] = "";
    if (!DiscListDirectory("SCENES/HIDEOUT", HideoutListCallback, name) || !name[0])
        return false;
    char scenes[1024], hideout[1024];
    return PcInstallFind(DiscDirectory(), "Scenes", scenes, sizeof scenes) &&
           PcInstallFind(scenes, "hideout", hideout, sizeof hideout) &&
           PcInstallFind(hideout, name, job->m_szZipPath, sizeof job->m_szZipPath);
}

}  // namespace

SPreviewModelState* PreviewState()
{
    return &s_Model;
}

void PreviewStopWorker()
{
    if (s_Model.m_pWorker) {
        SDL_WaitThread(s_Model.m_pWorker, nullptr);
        s_Model.m_pWorker = nullptr;
    }
    FreeLoadJob(s_Model.m_pPendingJob);
    s_Model.m_pPendingJob = nullptr;
    SDL_SetAtomicInt(&s_Model.m_Done, 0);
}

void LauncherModelEnsureLoaded(const char* source, bool synchronous)
{
    if (!s_Model.m_pDevice || !s_Model.m_pMainPipeline)
        return;
    CollectFinishedWorker();
    if (!source || !*source) {
        if (s_Model.m_szSourcePath[0]) {
            Stop();
            s_Model.m_szSourcePath[0] = '\0';
        }
        return;
    }
    // Compared as it is remembered (cut to 511 characters), so a longer source is not taken
    // for a new one every frame.
    char remembered[sizeof s_Model.m_szSourcePath];
    SDL_strlcpy(remembered, source, sizeof remembered);
    if (SDL_strcmp(remembered, s_Model.m_szSourcePath) == 0)
        return;
    Stop();
    SDL_strlcpy(s_Model.m_szSourcePath, remembered, sizeof s_Model.m_szSourcePath);
    if (!DiscOpen(source))
        return;
    if (!DiscIsPcInstall() || !DiscDirectory() || !*DiscDirectory()) {
        DiscClose();
        return;
    }
    auto* job = static_cast<SLoadJob*>(SDL_calloc(1, sizeof(SLoadJob)));
    if (!job) {
        DiscClose();
        return;
    }
    SDL_strlcpy(job->m_szSourcePath, source, sizeof job->m_szSourcePath);
    job->m_bPcInstall = 1;
    const bool found = ResolveArchive(job);
    DiscClose();
    if (!found) {
        FreeLoadJob(job);
        return;
    }
    if (synchronous) {
        RunLoadJob(job);
        if (job->m_Model.m_bReady)
            UploadCpuModelToGpu(job->m_Model);
        FreeLoadJob(job);
        return;
    }
    s_Model.m_pPendingJob = job;
    SDL_SetAtomicInt(&s_Model.m_Done, 0);
    s_Model.m_pWorker = SDL_CreateThread(LoadWorkerThread, "kvn_model", job);
    if (!s_Model.m_pWorker) {
        s_Model.m_pPendingJob = nullptr;
        FreeLoadJob(job);
    }
}

bool LauncherModelReady()
{
    CollectFinishedWorker();
    return s_Model.m_bReady && s_Model.m_pMainPipeline && s_Model.m_pVertexBuffer && s_Model.m_pIndexBuffer;
}

bool LauncherModelBusy()
{
    return s_Model.m_pWorker != nullptr;
}
