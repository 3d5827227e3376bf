// The weapon-details screen's sticks and zoom, read by ZWeaponDetails.
#include "host/input/actionmanager.h"

namespace {

Action::ZStaticBinds WeaponDetailsBinding(Action::eBindsWeaponDetails,
    "WEAPONDETAILS_1={WeaponDetailsPanX=ana(gc,leftx);WeaponDetailsPanY=ana(gc,lefty);"
    "WeaponDetailsRotateX=ana(gc,rightx);WeaponDetailsRotateY=ana(gc,righty);"
    "WeaponDetailsZoomIn=hold(gc,up);WeaponDetailsZoomOut=hold(gc,down);};");

}  // namespace
