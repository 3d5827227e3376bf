#include "game/player/tk3eventcamera.h"

int ZTK3CameraEventCameraClass::m_iHidden = 0;
