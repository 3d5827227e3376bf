// The player's keyboard and mouse defaults (the block TKControl, 37 actions), which the player's
// input control samples, and an empty debug block.
#include "host/input/actionmanager.h"

namespace {

// Adjacent literals join into one string, so each piece must end its last entry with a semicolon.
// Operators stand before their operands: MoveHor is MoveRight minus MoveLeft, so holding both keys
// cancels out. LeanOutLeft is z held and not LeanOutLeftShoot, which keeps the two apart although
// they share the key; LeanOutRight does the same with c. DropItem and ThrowItem share g and differ
// by fasttap against holddown.
Action::ZStaticBinds TeskerControlDefsBinding(Action::eBindsPlayerInputControl,
    "TKControl={ReloadWeapon=tap(kb,r);FireWeapon=hold(ms,left);"
    "FireWeapon2=|hold(ms,mb4) hold(kb,x);CrouchSneak=hold(kb,lctrl);MoveLeft=hold(kb,a);"
    "MoveRight=hold(kb,d);MoveUp=hold(kb,w);MoveDown=hold(kb,s);"
    "MoveHor=- get(MoveRight) get(MoveLeft);MoveVer=- get(MoveUp) get(MoveDown);"
    "TurnHor=rel(mouse,x);TurnVer=rel(mouse,y);Stick1h=ana(gc,leftx);Stick1v=ana(gc,lefty);"
    "Stick2h=ana(gc,rightx);Stick2v=ana(gc,righty);UseAction=fasttap(kb,e);"
    "LeanOutLeftShoot=clickhold(kb,z);LeanOutRightShoot=clickhold(kb,c);"
    "LeanOutLeft=& hold(kb,z) ! get(LeanOutLeftShoot);"
    "LeanOutRight=& hold(kb,c) ! get(LeanOutRightShoot);CancelExit=tap(mouse,right);"
    "MovementIncrease=tap(mouse,wheelup);MovementDecrease=tap(mouse,wheeldown);"
    "DropItem=fasttap(kb,g);ThrowItem=holddown(kb,g);PickupItem=fasttap(kb,space);"
    "Run=hold(kb,lshift);ToggleCamera=tap(kb,f1);ToggleBinoculars=tap(kb,5);"
    "CameraZoomIn=tap(ms,wheelup);CameraZoomOut=tap(ms,wheeldown);CameraZoom=tap(kb,v);"
    "CycleInventory=tap(kb,i);BocTest=tap(kb,t);Swap=tap(kb,q);WeaponStatus=tap(kb,b);};");
Action::ZStaticBinds TeskerControlDefsDebugBinding(Action::eBindsPlayerInputDebug,
    "DebugAlways={};");

}  // namespace
