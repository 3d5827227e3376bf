// ZNotorietyPapers: on a group of prepared newspapers, shows the one for the campaign's notoriety
// (child 0 for 10-19 up to child 8 for 90 and above; none below 10), hides the others, and then
// removes itself.
#pragma once

#include "engine/scene/baseconrout.h"

class ZNotorietyPapers : public ZBaseConRout {
public:
    void PostInit2() override;
    // The child shown for a notoriety, -1 for none.
    static int PaperFor(int notoriety);
};
