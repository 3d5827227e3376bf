// The locomotion program table and the path-action mapping.
#include "engine/actors/locomotionstate.h"

namespace Locomotion {

// Resolves a path action in two steps, from action to program index and from index to program
// object. The objects are static and the table merely points at them, so replacing or clearing a
// slot frees nothing.
ZFollowPath ZStates::m_FollowPath;
ZFullBody ZStates::m_FullBody;
ZDead ZStates::m_Dead;
ZWounded ZStates::m_Wounded;
ZSpecialLink ZStates::m_SpecialLink;
ZIdle ZStates::m_Idle;
// Six entries are listed in the order of the enum; slots 6 to 19 start as null.
ZState* ZStates::m_States[ZStates::kSize] = {&m_FollowPath, &m_FullBody, &m_Dead,
                                             &m_Wounded,    &m_SpecialLink, &m_Idle};
int ZStates::m_PathAction2Program[ZStates::kSize] = {kFollowPath, kSpecialLink, kSpecialLink, kSpecialLink,
                                                     kSpecialLink, kSpecialLink, kSpecialLink, kSpecialLink,
                                                     kSpecialLink, kSpecialLink, kSpecialLink, kSpecialLink,
                                                     kSpecialLink, kSpecialLink, kSpecialLink, kSpecialLink,
                                                     kSpecialLink, kSpecialLink, kSpecialLink, kSpecialLink};

// Action 3 maps to index 4 and so to m_SpecialLink; an action mapped to an empty slot gives null.
ZState* ZStates::ForPathAction(int action) {
    if (action < 0 || action >= kSize) return nullptr;
    return Get(m_PathAction2Program[action]);
}

void ZStates::StaticReset() {
    ZState* engine[] = {&m_FollowPath, &m_FullBody, &m_Dead, &m_Wounded, &m_SpecialLink, &m_Idle};
    for (int i = 0; i < kSize; ++i) {
        // `engine` has six entries, so the test must stop at index 5.
        m_States[i] = i < kIdle + 1 ? engine[i] : nullptr;
        m_PathAction2Program[i] = i == 0 ? kFollowPath : kSpecialLink;
    }
}

}  // namespace Locomotion
