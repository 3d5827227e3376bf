// The menu, inventory and HUD actions of the in-game GUI. The GUI manager that reads them is
// not here yet.
#include "host/input/actionmanager.h"

namespace {

// Built during static initialisation. One key serves several actions, told apart by gesture: the
// right mouse button holsters on a fasttap, opens the inventory on holddown and closes it on
// release, so rebinding it means changing the whole group. The adjacent literals join into one
// string with nothing between them, so each entry needs its own semicolon, even at the end of a
// source line.
Action::ZStaticBinds IngameGuiBinding(Action::eBindsGameGuiInput,
    "TKControl={CycleInventory=tap(kb,i);Holster=fasttap(ms,right);"
    "IMOSanitycheck=tap(ms,right);InventoryMenuOpen=holddown(ms,right);"
    "InventoryMenuClose=release(ms,right);MenuRight=tap(kb,right);MenuLeft=tap(kb,left);"
    "MenuUp=|tap(ms,wheelup) tap(kb,up);MenuDown=|tap(ms,wheeldown) tap(kb,down);"
    "Stick1h=ana(gc,leftx);Stick1v=ana(gc,lefty);PickupFast=fasttap(kb,spc);"
    "PickupMenuOpen=holddown(kb,spc);PickupMenuClose=release(kb,spc);"
    "ActionMenuFast=fasttap(kb,e);ActionMenuOpen=holddown(kb,e);"
    "ActionMenuClose=release(kb,e);IngameMenu=fasttap(kb,esc);PauseNoOSD=fasttap(kb,8);"
    "CycleCCs=tap(kb,1);CyclePistols=tap(kb,2);CycleSmgs=tap(kb,3);"
    "CycleAssaultRifles=tap(kb,4);CycleSnipers=tap(kb,5);CycleBinoculars=tap(kb,6);"
    "CycleCoins=tap(kb,7);CheatsMenu=fasttap(kb,c);"
    "CheatsMenuGC=seq(tap(gc,left1),tap(gc,right1),tap(gc,right2));Briefing=tap(kb,b);"
    "Map=tap(kb,m);Back=tap(kb,esc);Accept=tap(kb,e);Enter=tap(kb,return);"
    "MouseClick=tap(ms,left);ContainerMenuClose=release(kb,e);ScopeHolster=release(ms,right);"
    "};");

}  // namespace
