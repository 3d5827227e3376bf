// The behaviour-script library's records of one level module: every library class the module
// carries, placed in its data section by KVN_LIBRARY_RECORDS. The module's library entry calls
// LibraryUse once per attach: it points every class's code at these records and the module's
// import table.
#pragma once

#include "scripts/library/librarymodulefnrecords.h"
#include "scripts/library/animals/alligator.h"
#include "scripts/library/animals/baseboid.h"
#include "scripts/library/animals/bird.h"
#include "scripts/library/animals/dog.h"
#include "scripts/library/animals/poodle.h"
#include "scripts/library/animals/rat.h"
#include "scripts/library/basefunc/basefunc.h"
#include "scripts/library/civilian/armed.h"
#include "scripts/library/civilian/armedbartender.h"
#include "scripts/library/civilian/civilian.h"
#include "scripts/library/civilian/kissingcouple.h"
#include "scripts/library/controllers/car.h"
#include "scripts/library/controllers/levelcontrol.h"
#include "scripts/library/controllers/radio.h"
#include "scripts/library/controllers/tvcontroller.h"
#include "scripts/library/guard/cameraguard.h"
#include "scripts/library/guard/guard.h"
#include "scripts/library/human/human.h"
#include "scripts/library/human/humancars.h"
#include "scripts/library/human/humaneveryday.h"
#include "scripts/library/human/humanflight.h"
#include "scripts/library/perception/perceptionconverter.h"
#include "scripts/library/useable/useable.h"

// The member order is bound to KVN_LIBRARY_RECORDS, which fills the struct by position: a member
// added, moved or removed here needs the same change at the same place there. Since many
// initialisers are handed other members of the object being defined, an instance should be made
// through the macro and not assembled or copied by hand.
struct SLibraryRecords {
    SPerceptionconverterRecords m_Perceptionconverter;
    SBasefuncRecords m_Basefunc;
    SHumanRecords m_Human;
    SCarRecords m_Car;
    SDogRecords m_Dog;
    SPoodleRecords m_Poodle;
    SUseableRecords m_Useable;
    // Sits in the middle of the longest chain of initialisers: basefunc takes the perception
    // converter, human takes basefunc, civilian takes human, and guard, armed and the kissing
    // couple take civilian. Camera guard then takes guard, and the armed bartender takes armed.
    SCivilianRecords m_Civilian;
    SCarDriveRecords m_CarDrive;
    SLevelcontrolRecords m_Levelcontrol;
    SRadioRecords m_Radio;
    STvRecords m_Tv;
    SBaseboidRecords m_Baseboid;
    SBirdRecords m_Bird;
    SAlligatorRecords m_Alligator;
    SRatRecords m_Rat;
    // Starts as an empty {} in the macro, like m_HumanFlight, m_HumanCar and m_ModuleFns, and so
    // holds only default values until LibraryUse hands it to its class.
    SHumanEverydayRecords m_HumanEveryday;
    SGuardRecords m_Guard;
    SHumanFlightRecords m_HumanFlight;
    SHumanCarRecords m_HumanCar;
    SArmedRecords m_Armed;
    SLibraryModuleFnRecords m_ModuleFns;
    SCameraguardRecords m_Cameraguard;
    SKissingcoupleRecords m_Kissingcouple;
    SArmedbartenderRecords m_Armedbartender;
    SUseClassRecords m_UseCleantable;  // the table-cleaning point's (filled by UseableUse)
    SHumanFightTable m_HumanFightTable;  // filled by HumanFightTableUse
    SUseBarguestRecords m_UseBarguest;   // the bar guest spot's (filled by UseableUse)
};

// The perception converter keeps both pointers without copying what they point at, so the records
// and the import table must stay alive until the next call. It holds one set at a time: the last
// call decides which module is served, and null records take the converter out of use.
void LibraryUse(SLibraryRecords* records, void* const* imports);

// Defines one level's object in that level's data section. `level` picks the section and is also
// turned into a string for basefunc; `name` is the object itself, whose members are passed to one
// another's initialisers. The empty braces hold places and must not be dropped: in order they
// stand for m_HumanEveryday, m_HumanFlight, m_HumanCar, m_ModuleFns, and at the end
// m_UseCleantable, m_HumanFightTable and m_UseBarguest. The macro ends without a semicolon, which
// the user supplies.
#define KVN_LIBRARY_RECORDS(level, name)                                                  \
    KVN_SCRIPT_DATA(level) SLibraryRecords name = {                                       \
        KVN_PERCEPTIONCONVERTER_RECORDS_INIT(name.m_Perceptionconverter),                 \
        KVN_BASEFUNC_RECORDS_INIT(name.m_Basefunc, name.m_Perceptionconverter, #level),        \
        KVN_HUMAN_RECORDS_INIT(name.m_Human, name.m_Basefunc),                            \
        KVN_CAR_RECORDS_INIT(name.m_Car),                                                \
        KVN_DOG_RECORDS_INIT(name.m_Dog, name.m_Basefunc),                              \
        KVN_POODLE_RECORDS_INIT(name.m_Poodle, name.m_Basefunc),                          \
        KVN_USEABLE_RECORDS_INIT(name.m_Useable),                                         \
        KVN_CIVILIAN_RECORDS_INIT(name.m_Civilian, name.m_Human),                        \
        KVN_CAR_DRIVE_RECORDS_INIT(name.m_CarDrive, name.m_Car, 0),                       \
        KVN_LEVELCONTROL_RECORDS_INIT(name.m_Levelcontrol),                               \
        KVN_RADIO_RECORDS_INIT(name.m_Radio),                                             \
        KVN_TV_RECORDS_INIT(name.m_Tv),                                         \
        KVN_BASEBOID_RECORDS_INIT(name.m_Baseboid),                                       \
        KVN_BIRD_RECORDS_INIT(name.m_Bird, name.m_Baseboid),                              \
        KVN_ALLIGATOR_RECORDS_INIT(name.m_Alligator, name.m_Baseboid),                    \
        KVN_RAT_RECORDS_INIT(name.m_Rat, name.m_Basefunc),                                \
        {},                                                                               \
        KVN_GUARD_RECORDS_INIT(name.m_Guard, name.m_Civilian),                            \
        {},                                                                               \
        {},                                                                               \
        KVN_ARMED_RECORDS_INIT(name.m_Armed, name.m_Civilian, name.m_Human),              \
        {},                                                                               \
        KVN_CAMERAGUARD_RECORDS_INIT(name.m_Cameraguard, name.m_Guard),                   \
        KVN_KISSINGCOUPLE_RECORDS_INIT(name.m_Kissingcouple, name.m_Civilian),             \
        KVN_ARMEDBARTENDER_RECORDS_INIT(name.m_Armedbartender, name.m_Armed, name.m_Human),   \
        {},                                                                               \
        {},                                                                               \
        {}}
