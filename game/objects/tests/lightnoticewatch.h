// A routine for the light switches' tests ("SwitchNoticeWatch"): on the level control's geom it
// keeps the body of every "levelctrl_lightswitchchanged" notice; each kept notice's bytes are
// then checked against Python's struct packing of its fields.
#pragma once

#include "engine/scene/baseconrout.h"
#include "game/objects/lightswitch.h"

#include <vector>

namespace kvntest {

class CNoticeWatch : public ZBaseConRout {
public:
    int Command(unsigned short id, void* data) override;
    static std::vector<SLightSwitchNotice>& Notices();
    // The notices kept since the last call, each one's bytes checked against struct (a failed
    // check fails the test); the kept list is emptied.
    static std::vector<SLightSwitchNotice> TakeChecked();
};

}  // namespace kvntest
