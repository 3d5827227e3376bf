#include "host/input/sysinput.h"

unsigned ZSysInput::m_lFlags = 0;
