// Animation::Manager: the loaded scene's animation database, made from the animation chunk of
// the scene's .anm file. Animations are not read yet: the manager only keeps the block.
#pragma once

namespace Animation {

class Manager {
public:
    void LoadDataBlock(void* data, int size)
    {
        m_pData = data;
        m_iSize = size;
    }
    // Frees the loaded arrays and the state cache (there are none yet) and zeroes the counts.
    void Clear()
    {
        m_pData = nullptr;
        m_iSize = 0;
    }

    void* m_pData = nullptr;
    int m_iSize = 0;
};

}  // namespace Animation
