// ZSkipSaveGroup: the group class whose descendants' events are saved as placeholders. Only
// its class id and mask are known here; the class registers with the group classes.
#pragma once

class ZSkipSaveGroup {
public:
    // Assigned at start-up when the class is registered; a mask of 0 means it is not.
    static unsigned m_Id;
    static unsigned m_Mask;
};
