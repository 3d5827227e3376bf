// Natives of the script class Silevelcontrol: the mission's end, its objectives and statistics,
// the level-wide state the game data keeps (silevelcontrol.cpp); the player (the game data's
// ZTesker3) asked and steered (silevelcontrolplayer.cpp); event cameras, doors, posters, map
// icons and water boxes (silevelcontrolscene.cpp). Without the game data's level control the
// rows that need it do nothing and answer 0 (Iscontainerallowedhere answers 1); without a player
// every player row does nothing and answers 0. The cover-list row lives in coverlist.h.
#pragma once

#include "engine/foundation/reftypes.h"
#include "game/campaign/difficultysettings.h"

// ---- The mission, objectives, statistics and level-wide state.
void Silevelcontrol__Missioncompleted();
// The reason as the script passes it.
void Silevelcontrol__Missionfailed(const char* reason);
void Silevelcontrol__Characterkilled(REF actor);
void Silevelcontrol__Characterharmed(REF actor);
// With the tick-off mark, and without it.
void Silevelcontrol__Completeobjective(int index);
void Silevelcontrol__Completeobjectivenotickoffmark(int index);
void Silevelcontrol__Uncompleteobjective(int index);
void Silevelcontrol__Hideobjective(int index);
void Silevelcontrol__Unhideobjective(int index);
int Silevelcontrol__Isobjectivecompleted(int index);
void Silevelcontrol__Changeobjectivetext(int index, const char* text);
void Silevelcontrol__Clearchangedobjectivetext(int index);
void Silevelcontrol__Changeobjectivepath(int index, const char* path);
void Silevelcontrol__Clearchangedobjectivepath(int index);
// The geom the level control lives on.
REF Silevelcontrol__Getlevelcontrol();
// The current difficulty's notoriety in the campaign record.
int Silevelcontrol__Getnotoriety();
// The whole record (41 values) after the mods' difficulty hook; all zero without game data.
sDifficultySettings Silevelcontrol__Getdifficultysettings();
int Silevelcontrol__Getdifficulty();
int Silevelcontrol__Iscontainerallowedhere(REF container);
void Silevelcontrol__Subscribeteskerchangeclothes(REF geom);
REF Silevelcontrol__Getactorfriskingtk();
void Silevelcontrol__Setactorfriskingtk(REF guard);
int Silevelcontrol__Getfriskoperation();
// Stored as given (no range check).
void Silevelcontrol__Setfriskoperation(int op);
REF Silevelcontrol__Getguardsfriskbox(REF guard);
// One more in a statistics counter; these seven count with or without a level control.
void Silevelcontrol__Incfriskfails();
void Silevelcontrol__Incheadshots();
void Silevelcontrol__Inctargetspoisoned();
void Silevelcontrol__Incsedates();
void Silevelcontrol__Incimpersonations();
void Silevelcontrol__Incpusheddeath();
void Silevelcontrol__Inctargetssniped();
// These count only with a level control.
void Silevelcontrol__Incbodiesfound(REF actor);
void Silevelcontrol__Incsedatedbodiesfound();
void Silevelcontrol__Incbloodtrailsfound();
void Silevelcontrol__Incclosecombatkill();
// Once per actor; the first not for an actor that took damage, the second even then.
void Silevelcontrol__Incaccidentkill(REF actor);
void Silevelcontrol__Incaccidentkillignoredamage(REF actor);
// Filmed: 2 in the player's own suit, else 1 unless already 2; nothing once the tape is stolen.
void Silevelcontrol__Caughtontape();
void Silevelcontrol__Tapestolen();
void Silevelcontrol__Weaponused(REF weapon, REF target);
void Silevelcontrol__Settargetnum(REF actor, int number);
void Silevelcontrol__Audioaddpauseobject(REF sound);
int Silevelcontrol__Starteventmusic(int kind);
REF Silevelcontrol__Createsecuritydevicefromtemplate();

// ---- The player.
// The player's REF; 0 without game data or player.
REF Silevelcontrol__Gettesker();
int Silevelcontrol__Isteskerrecognizable();
// Empty: the player is not killed by a script.
void Silevelcontrol__Killtesker();
void Silevelcontrol__Start_Actorinvestigatetesker(REF actor);
void Silevelcontrol__End_Actorinvestigatetesker(REF actor);
int Silevelcontrol__Isteskertrespassing();
int Silevelcontrol__Isteskerinoutsidelocation();
REF Silevelcontrol__Gethumanshieldtarget();
REF Silevelcontrol__Getteskerhidecloset();
REF Silevelcontrol__Getcurrentvictim();
// 1 while he hides in any closet, whichever the argument names.
int Silevelcontrol__Isteskerincloset(REF closet);
void Silevelcontrol__Killteskerincloset();
REF Silevelcontrol__Getdoorpickedbytk();
int Silevelcontrol__Isteskerlockpicking();
int Silevelcontrol__Isteskerloookingthroughkeyhole();
int Silevelcontrol__Isteskerthrowingstuff();
REF Silevelcontrol__Getcurrentteskersuit();
int Silevelcontrol__Isteskerwearingteskersuit();
REF Silevelcontrol__Getcurrentteskerlefthanditem();
// The template of the right-hand weapon, or else of the left-hand one.
REF Silevelcontrol__Getcurrentteskerweapontemplate();
// The custom zone when set, else the room's; below 2 reads 1.
int Silevelcontrol__Getcurrentzone();
int Silevelcontrol__Hastkweaponinhand();
void Silevelcontrol__Setchangeclothesallowed(int allowed);
// The first item of the routine inventory whose template name equals the text (any case).
REF Silevelcontrol__Gettkinventoryitem(const char* name);
int Silevelcontrol__Isitemtemplateintkinventory(REF itemTemplate);
int Silevelcontrol__Isitemintkinventory(REF item);
// The player placed at the geom's root pose.
void Silevelcontrol__Copytktoref(REF geom);
REF Silevelcontrol__Getsuitcaseinteskershand();
// The last position inside the navigation data (three floats).
void Silevelcontrol__Getreachableteskerpfpos(float* out);
// With a wall-climbing movement and an active guide: its nearest mount position; 1.
int Silevelcontrol__Getclosestexitposforclimbingtesker(const float* position, float* out);
int Silevelcontrol__Isteskerinreachableposition();
// 1 within 0.01 of the last position inside the navigation data.
int Silevelcontrol__Isteskerinsidepathfinder();
void Silevelcontrol__Forcecloselastteskerdoor();
// The elevator's REF (not a flag).
REF Silevelcontrol__Isteskerinelevator();
int Silevelcontrol__Isteskertopofelevator();

// ---- Event cameras, doors, posters, the map and water boxes.
int Silevelcontrol__Starteventcamera(REF geom, int type, REF target, int view);
// Type 7: looking at a geom.
int Silevelcontrol__Starteventcameralookatgeom(REF target, REF geom, int view);
// Type 5: the body's running animation of that id carries the camera bone.
int Silevelcontrol__Starteventcamerawithcameraboneanim(REF body, int animation, int view);
void Silevelcontrol__Endeventcamera(int event);
// A geom with a door routine whose state is not 1 (closed).
int Silevelcontrol__Isdooropen(REF door);
int Silevelcontrol__Isdoorlocked(REF door);
// The nearest registered poster (the first of equal distances) and its position.
void Silevelcontrol__Getclosestposter(REF geom, REF& poster, float* position);
void Silevelcontrol__Showonmap(REF geom, int visible);
int Silevelcontrol__Isactorinwaterbox(REF geom);
void Silevelcontrol__Remove_Existing_Eventcam();
