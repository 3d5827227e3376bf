// ZStaticGameLevelData: the one instance of the loaded scene's packed static game-level data
// (the .sgd file). Nothing reads the data: the instance only keeps the block Load gives it
// between Create and Destroy.
#pragma once

class ZStaticGameLevelData {
public:
    // A new instance without data; an instance left from before is freed first.
    static ZStaticGameLevelData* Create();
    static ZStaticGameLevelData* Instance() { return m_Instance; }
    // Frees the data and the instance; the instance pointer becomes null.
    static void Destroy();

    ZStaticGameLevelData() = default;
    ~ZStaticGameLevelData() { delete[] m_pData; }
    ZStaticGameLevelData(const ZStaticGameLevelData&) = delete;
    ZStaticGameLevelData& operator=(const ZStaticGameLevelData&) = delete;

    // Takes over a block allocated with new[]; a block held before is freed.
    void Load(unsigned char* data);

    unsigned char* m_pData = nullptr;

    static ZStaticGameLevelData* m_Instance;
};
