#include "game/player/tk3eventcamera.h"

int ZTK3CameraEventCameraClass::m_iHidden = 0;
int ZTK3CameraEventCameraClass::m_iRunning = 0;
int ZTK3CameraEventCameraClass::m_iLastHandle = 0;
int ZTK3CameraEventCameraClass::m_iRunningType = 0;
unsigned long ZTK3CameraEventCameraClass::m_rRunningGeom = 0;
