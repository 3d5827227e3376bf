// ZStaticGameLevelData: the one instance of the loaded scene's packed static game-level data
// (the .sgd file). The data is not interpreted yet: the instance only exists between Create and
// Destroy and keeps the block Load gives it.
#pragma once

class ZStaticGameLevelData {
public:
    static ZStaticGameLevelData* Create();
    static ZStaticGameLevelData* Instance() { return s_pInstance; }
    static void Destroy();

    ZStaticGameLevelData() = default;
    ~ZStaticGameLevelData() { delete[] m_pData; }
    ZStaticGameLevelData(const ZStaticGameLevelData&) = delete;
    ZStaticGameLevelData& operator=(const ZStaticGameLevelData&) = delete;

    // Takes over a block allocated with new[].
    void Load(unsigned char* data)
    {
        delete[] m_pData;
        m_pData = data;
    }

    unsigned char* m_pData = nullptr;

private:
    static ZStaticGameLevelData* s_pInstance;
};
