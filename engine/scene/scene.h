// ZScene: the scene request and state object of the scene database. A load or unload is only
// requested here; the scene database carries it out at the end of a frame (ControlSceneChange).
#pragma once

class ZScene {
public:
    enum EToDo { eNothing = 0, eUnload = 1, eLoad = 2, eChange = 3 };
    static constexpr int kNameSize = 262;

    ZScene() = default;
    ~ZScene();
    ZScene(const ZScene&) = delete;
    ZScene& operator=(const ZScene&) = delete;

    // Requests a load of the named scene ('/' stored as '\'; a longer name is cut to fit).
    void Load(const char* name);
    // Requests an unload (when a scene is loaded).
    void Unload();
    // The load is done; the scene keeps `data` until it is unloaded.
    void LoadDoneNotify(char* data);
    void UnloadDoneNotify();
    EToDo GetToDo() const;
    const char* Name() const { return m_szName; }

    bool m_bRequest = false;
    bool m_bLoaded = false;
    char m_szName[kNameSize] = {};
    char* m_pLoadData = nullptr;
    int m_iMinMaxLock = 0;   // the bounds-lock count taken over from the database (PushValues)
};
