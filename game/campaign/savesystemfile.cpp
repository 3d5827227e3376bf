#include "game/campaign/savesystemfile.h"

// The system file is not read yet: there is no product code.
int ZTK3SavePS2::ReadProductCode(const char* /*fileName*/)
{
    return 0;
}
