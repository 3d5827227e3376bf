// A routine for the level objects' tests ("CommandWatch"): it keeps the ids of the messages its
// geom is told, for the test to read and clear.
#pragma once

#include "engine/scene/baseconrout.h"

#include <vector>

namespace kvntest {

class CCommandWatch : public ZBaseConRout {
public:
    int Command(unsigned short id, void*) override
    {
        Log().push_back(id);
        return 0;
    }
    static std::vector<unsigned short>& Log()
    {
        static std::vector<unsigned short> s_Log;
        return s_Log;
    }
};

}  // namespace kvntest
