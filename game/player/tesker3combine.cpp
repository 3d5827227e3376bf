// ZTesker3: the item combinations a level registers.
#include "game/player/tesker3.h"

void ZTesker3::RegisterCombineItemInstance(int first, int second, ZGROUP* result)
{
    if (m_nCombineItems >= uint32_t(kCombineItems))
        return;
    m_aCombineItems[m_nCombineItems++] = SCombineItems{first, second, result};
}
