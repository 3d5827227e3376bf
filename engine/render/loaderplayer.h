// ZLoader_Sequence_Player: the loading screen shown while a scene loads, fed with the load
// progress. There is no loading screen to draw yet: it keeps whether it runs and the progress.
#pragma once

class ZLoader_Sequence_Player {
public:
    static void Begin();
    static void End();
    static void Set_Progress(float progress);

    static bool s_bRunning;
    static float s_fProgress;
};
