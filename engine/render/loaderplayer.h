// ZLoader_Sequence_Player: the loading screen shown while a scene loads, fed with the load
// progress. The renderer registers a factory for the player it draws with; Begin creates that
// player once and starts it, Set_Progress and End pass the load on to it. Without a factory the
// player only keeps whether it runs and the progress.
#pragma once

// The interface of a loading-screen player.
class ZLoader_Sequence_Player_Base {
public:
    virtual ~ZLoader_Sequence_Player_Base() = default;
    virtual void Start() = 0;
    virtual void Finish() = 0;
    virtual void Progress(float progress) = 0;
    virtual void Unused0() {}
    virtual void Unused1() {}
};

class ZLoader_Sequence_Player {
public:
    typedef ZLoader_Sequence_Player_Base* (*FnCreate)();

    static void Begin();
    static void End();
    static void Set_Progress(float progress);

    // The factory of the player (null: no player).
    static FnCreate m_pCreate_Func;
    static bool s_bRunning;
    static float s_fProgress;
};
