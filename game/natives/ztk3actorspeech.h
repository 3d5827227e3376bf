// The natives of script class Ztk3Actor for speech and sound: lines said by their audio type
// through the per-type filter, sound resources spoken as the actor's line, audio events raised at
// the actor, the dialogue gestures and the speech channel. A REF that does not name a game actor
// gives 0 and changes nothing; without a sound module nothing is said.
#pragma once

#include "engine/foundation/reftypes.h"

// The three filter times (seconds) a line of an audio type is said with.
struct SActorSpeechGaps {
    float m_fOwn;     // since this actor last spoke
    float m_fAny;     // since any actor last spoke
    float m_fRepeat;  // since the same line was last played
};
// The gaps of types 0-71; false for the types that say nothing (66-69, above 71, negative).
bool ActorSpeechGaps(int type, SActorSpeechGaps* gaps);

void Ztk3Actor__Dialoglisten(REF actor);
void Ztk3Actor__Dialogtalk(REF actor);
// Raises the audio event (0: none) in the actor's group at the group's origin.
void Ztk3Actor__Playsound(REF actor, int event);
void Ztk3Actor__Generateaudioevent(REF actor, int event);
// The actor says a line of the audio type after raising the event; nothing while the player is
// dead or the actor's body lies in a body container, nothing of types 0, 46, 47 and 70 from the
// dead, nothing without a level control; type 3 only when the listener hears the actor's room
// and the actor is nearer than 3000 to the camera listener.
void Ztk3Actor__Playactorspeech(REF actor, int type, int event);
// The actor speaks the sound resource through its speech filter; the sound's ref, 0 when nothing
// plays (no actor, no sound module, the actor speaking already or too soon after its last line).
int Ztk3Actor__Playresourceasspeech(REF actor, int sound);
// The named resource's sound spoken as row Playresourceasspeech; 0 for a name without a sound.
int Ztk3Actor__Playlocaleresourceasspeech(REF actor, const char* name);
// The sound resource id of the name, 0 when it has none (no actor involved).
int Ztk3Actor__Getlocalesoundresource(int, const char* name);
// A random element of the named list spoken; 0 for a name that is no list, an empty list or an
// element that is not found.
int Ztk3Actor__Playrandomlocaleresourceasspeech(REF actor, const char* name);
int Ztk3Actor__Isspeechplaying(REF actor);
void Ztk3Actor__Stopspeech(REF actor);
void Ztk3Actor__Addmouthemitter(REF actor, REF emitter);
void Ztk3Actor__Removemouthemitter(REF actor, REF emitter);
void Ztk3Actor__Dummy(REF actor);
