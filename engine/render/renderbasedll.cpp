#include "engine/render/renderbasedll.h"

ZRenderBaseDll* g_pRenderDll = nullptr;
