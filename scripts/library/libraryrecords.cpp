/*
 * Passes the records of one level module to the library's classes, so that their shared code works
 * on that module's data. With null records each class is given null for its part, while the import
 * table goes on as given to the perception converter. A class that builds on another may also be
 * handed that one's records, and base classes are served before those built on them: basefunc,
 * human, civilian, guard, camera guard. The log flags are reset last.
 */
#include "scripts/library/libraryrecords.h"

void LibraryUse(SLibraryRecords* records, void* const* imports)
{
    // The test comes before the member's address is taken: from null records, a member past the
    // first would give an address that is not null, and a class that tests its pointer would take
    // it for real records.
    PerceptionconverterUse(records ? &records->m_Perceptionconverter : nullptr, imports);
    BasefuncUse(records ? &records->m_Basefunc : nullptr);
    HumanUse(records ? &records->m_Human : nullptr, records ? &records->m_Basefunc : nullptr);
    HumanFightTableUse(records ? &records->m_HumanFightTable : nullptr);
    HumanEverydayUse(records ? &records->m_HumanEveryday : nullptr);
    HumanFlightUse(records ? &records->m_HumanFlight : nullptr);
    HumanCarUse(records ? &records->m_HumanCar : nullptr);
    LibraryModuleFnsUse(records ? &records->m_ModuleFns : nullptr);
    CarUse(records ? &records->m_Car : nullptr);
    DogUse(records ? &records->m_Dog : nullptr, records ? &records->m_Basefunc : nullptr);
    PoodleUse(records ? &records->m_Poodle : nullptr, records ? &records->m_Basefunc : nullptr);
    UseableUse(records ? &records->m_Useable : nullptr, records ? &records->m_UseCleantable : nullptr,
               records ? &records->m_UseBarguest : nullptr);
    CivilianUse(records ? &records->m_Civilian : nullptr, records ? &records->m_Human : nullptr);
    CarDriveUse(records ? &records->m_CarDrive : nullptr);
    LevelcontrolUse(records ? &records->m_Levelcontrol : nullptr);
    RadioUse(records ? &records->m_Radio : nullptr);
    TvUse(records ? &records->m_Tv : nullptr);
    BaseboidUse(records ? &records->m_Baseboid : nullptr);
    BirdUse(records ? &records->m_Bird : nullptr, records ? &records->m_Baseboid : nullptr);
    AlligatorUse(records ? &records->m_Alligator : nullptr, records ? &records->m_Baseboid : nullptr);
    RatUse(records ? &records->m_Rat : nullptr, records ? &records->m_Basefunc : nullptr);
    GuardUse(records ? &records->m_Guard : nullptr, records ? &records->m_Civilian : nullptr,
             records ? &records->m_Human : nullptr);
    ArmedUse(records ? &records->m_Armed : nullptr, records ? &records->m_Civilian : nullptr);
    CameraguardUse(records ? &records->m_Cameraguard : nullptr, records ? &records->m_Guard : nullptr);
    KissingcoupleUse(records ? &records->m_Kissingcouple : nullptr, records ? &records->m_Civilian : nullptr,
                     records ? &records->m_Human : nullptr);
    ArmedbartenderUse(records ? &records->m_Armedbartender : nullptr, records ? &records->m_Armed : nullptr);
    // This flag is a static of the classification code and no part of the records, so it has to be
    // cleared by hand for the next run to log again.
    PcClassifyResetLogs();
}
