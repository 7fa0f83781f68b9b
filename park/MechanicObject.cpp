// MechanicObject and ZooKeeperObject: jobs from the repair boards, the script's functions and variables, feedback,
// pick-up, dismissal, panel keywords and save records.
#include "park/MechanicObject.h"

#include "engine/core/Logger.h"
#include "engine/core/SerialStream.h"
#include "engine/core/TextFormat.h"
#include "engine/core/WholeNumbers.h"
#include "park/FeedbackManager.h"
#include "park/ParkManagers.h"
#include "park/RepairManager.h"
#include "platform/Random.h"
#include "scripts/ObjectScript.h"
#include "scripts/ObjectScriptVocabulary.h"
#include "scripts/ObjectStates.h"
#include "scripts/ScriptManager.h"
#include "scripts/WorldParams.h"
#include "world/ObjectKinds.h"
#include "world/StaticObject.h"
#include "world/WorldMap.h"

#include <cmath>
#include <cstring>

// Live counts of counted mechanics and zookeepers; Create raises a count at most once per object,
// and the destructor lowers it only if m_bCounted was set.
int32_t MechanicObject::m_sMechanicCount = 0;
int32_t ZooKeeperObject::m_sZooKeeperCount = 0;

namespace
{

// Mechanics and zookeepers both run the script of this name.
constexpr const char* kScriptName = "MechanicLogic";

// Objects that are not a StaticObject are passed over.
void SetRepairingFlag(BaseObject* object, bool on)
{
    if (auto* still = dynamic_cast<StaticObject*>(object))
        still->SetRepairing(on);
}

} // namespace

// ================================================================ shared by mechanics and zookeepers

bool RepairStaffObject::IsStateSupported(uint32_t state)
{
    // Besides the three general states, this accepts every state value from
    // STATE_STAFF_FALLING_ON_SWORD to STATE_MECHANIC_IDLE inclusive.
    return state == STATE_NULL || state == STATE_STARTUP || state == STATE_DEAD ||
           (state >= STATE_STAFF_FALLING_ON_SWORD && state <= STATE_MECHANIC_IDLE);
}

void RepairStaffObject::SetScriptVariable(const ScriptOperand& operand, const ScriptValue& value)
{
    switch (operand.id)
    {
    case SV_FoundRepair:
        // Only the low byte counts, so 0x100 sets false and 0x101 sets true.
        m_bFoundRepair = (ScriptValueToInt(value) & 0xFF) != 0;
        break;
    case SV_FoundBetterJob:
        m_bFoundBetterJob = (ScriptValueToInt(value) & 0xFF) != 0;
        break;
    default:
        StaffObject::SetScriptVariable(operand, value);
        break;
    }
}

void RepairStaffObject::LookForBetterJob()
{
    RepairManager* board = Board();
    uint32_t type = m_dwRepairType;
    // The board gets a copy of the current type and may change it; the destination and type are
    // replaced only when it returns a job, and without a board nothing is found.
    const int32_t better = board ? board->LookForBetterJob(m_WorldXYZ, m_DestObjectID, type) : -1;
    m_bFoundBetterJob = better >= 0;
    if (m_bFoundBetterJob)
    {
        m_DestObjectID = static_cast<uint32_t>(better);
        m_dwRepairType = type;
    }
}

void RepairStaffObject::DropRemovedJob()
{
    // The board's assignment is cleared before STATE_MECHANIC_CHOOSE_JOB is entered, so the next
    // choice starts with no job held.
    if (RepairManager* board = Board())
        board->RemoveAssigned(m_DestObjectID);
    EnterState(STATE_MECHANIC_CHOOSE_JOB);
}

bool RepairStaffObject::CanBePicked()
{
    return m_dwState == STATE_NULL || m_dwState == STATE_STARTUP || m_dwState == STATE_MECHANIC_CHOOSE_JOB ||
           m_dwState == STATE_MECHANIC_GO_REPAIR || m_dwState == STATE_MECHANIC_IDLE;
}

void RepairStaffObject::PickUp()
{
    if (!CanBePicked())
        return;
    // A worker heading to a job, or one that has chosen a job but not set off, gives it back to
    // the board so it can be handed out while the worker is carried.
    if (m_dwState == STATE_MECHANIC_GO_REPAIR || (m_dwState == STATE_MECHANIC_CHOOSE_JOB && m_bFoundRepair))
        GiveJobBack();
    // Movement stops and the being-picked state is set before the base pick-up runs.
    TellSelfNow(MT_MOVESTOP);
    TellState(STATE_STAFF_BEING_PICKED);
    StaffObject::PickUp();
}

void RepairStaffObject::DropAt(const platform::Vec3& position)
{
    // Only a worker that PickUp moved into STATE_STAFF_BEING_PICKED can be put down.
    if (m_dwState != STATE_STAFF_BEING_PICKED)
        return;
    // Put down first: the job is chosen from where the worker now stands.
    StaffObject::DropAt(position);
    TellState(STATE_MECHANIC_CHOOSE_JOB);
}

void RepairStaffObject::CancelPickUp()
{
    // A cancelled pick-up sends the worker back to choosing a job, because PickUp already gave
    // back any job it held.
    if (m_dwState == STATE_STAFF_BEING_PICKED)
        TellState(STATE_MECHANIC_CHOOSE_JOB);
    StaffObject::CancelPickUp();
}

void RepairStaffObject::Dismiss()
{
    // A second dismissal returns at once, so a held job is never given back twice.
    if (IsSacked())
        return;
    StaffObject::Dismiss();
    // A resting worker leaves its room, while one holding a job (repairing, on its way, or having
    // chosen one) gives it back to the board.
    if (IsRestingState())
        LeaveRoom();
    else if (m_dwState == STATE_MECHANIC_REPAIR || m_dwState == STATE_MECHANIC_GO_REPAIR ||
             (m_dwState == STATE_MECHANIC_CHOOSE_JOB && m_bFoundRepair))
        GiveJobBack();
    // Every dismissal that gets past the sacked check ends in STATE_STAFF_FALLING_ON_SWORD.
    EnterState(STATE_STAFF_FALLING_ON_SWORD);
}

// ================================================================ mechanic

MechanicObject::MechanicObject() : RepairStaffObject(6) {}

MechanicObject::~MechanicObject()
{
    // Only a mechanic that Create counted lowers the count.
    if (m_bCounted)
        --m_sMechanicCount;
    // The mechanic's waiting words about itself go with it, but the news of its dismissal, which it leaves the park
    // on the next frame after, is still the player's to read.
    if (FeedbackManager* feedback = GetFeedbackManager())
        feedback->RemoveObjectMessages(m_dwID, StaffObject::GetFeedbackText(kFeedbackSacked));
}

RepairManager* MechanicObject::Board() const
{
    // Mechanics take jobs from the mechanics' repair board, and zookeepers use the zoo board.
    return GetMechanicsRepair();
}

void MechanicObject::Create(const char* name)
{
    StaffObject::Create(name);
    m_FeedbackStatus = 0x1E;
    m_RequiredFeedback = 1;
    m_CurrentFeedback = 0;
    m_dwInspectionsToday = m_dwRepairsToday = m_dwWateredToday = 0;
    // Left null when there is no script manager.
    m_pScript = g_pScriptManager ? g_pScriptManager->GetScript(kScriptName) : nullptr;
    // Hiring the first mechanic clears any FEEDBACK_NO_MECHANICS messages.
    if (m_sMechanicCount == 0)
    {
        if (FeedbackManager* feedback = GetFeedbackManager())
            feedback->RemoveMessagesWithText("FEEDBACK_NO_MECHANICS");
    }
    // m_bCounted keeps a second Create on the same object from counting it twice.
    if (!m_bCounted)
    {
        ++m_sMechanicCount;
        m_bCounted = true;
    }
    // A new mechanic takes both repairs and watering.
    m_JobFlags = kTakesRepairs | kTakesWatering;
    MakeName(kMale, "ID_MECHANIC_%d", 21);
    m_bFoundRepair = false;
}

void MechanicObject::FindJob()
{
    RepairManager* board = Board();
    // Each search starts as a breakdown with no destination.
    m_dwRepairType = RepairManager::REPAIR_BREAKDOWN;
    m_DestObjectID = kNoObjectID;
    int32_t job = -1;
    // With watering allowed, Rand() % 100 > 80 holds for 81 to 99, so about 19 searches in 100
    // look for watering first.
    if ((m_JobFlags & kTakesWatering) && platform::Rand() % 100 > 80 && board)
        job = board->FindJob(m_WorldXYZ, RepairManager::REPAIR_WATERING, m_dwRepairType);
    // The repair searches run only if m_dwRepairType still reads REPAIR_BREAKDOWN after the
    // watering try, and breakdowns are sought before services.
    if (m_dwRepairType == RepairManager::REPAIR_BREAKDOWN && (m_JobFlags & kTakesRepairs) && board)
    {
        job = board->FindJob(m_WorldXYZ, RepairManager::REPAIR_BREAKDOWN, m_dwRepairType);
        if (job < 0)
            job = board->FindJob(m_WorldXYZ, RepairManager::REPAIR_SERVICE, m_dwRepairType);
    }
    // A miss stores -1 cast to an unsigned ID, and m_bFoundRepair tells a real job apart from it.
    m_DestObjectID = static_cast<uint32_t>(job);
    m_bFoundRepair = job >= 0;
    // The object of a found job is flagged as being repaired.
    if (m_bFoundRepair)
        SetRepairingFlag(ObjectOf(m_DestObjectID), true);
}

void MechanicObject::GiveJobBack()
{
    RepairManager* board = Board();
    if (!board)
        return;
    // The job is given back under the type the board has on record, and only when that type is no
    // greater than REPAIR_WATERING.
    const uint32_t type = board->GetAssignedType(m_DestObjectID);
    if (type <= RepairManager::REPAIR_WATERING)
        board->ReturnJob(m_DestObjectID, type);
}

void MechanicObject::CallScriptFunction(uint32_t function)
{
    RepairManager* board = Board();
    switch (function)
    {
    case SF_StrollThought:
        AddThought(kFeedbackIdle);
        break;
    case SF_FindJob:
        FindJob();
        break;
    case SF_LookForBetterJob:
        LookForBetterJob();
        break;
    case SF_LookWatering:
    {
        // The search runs only when watering is allowed and a board exists; otherwise nothing is
        // found and the old destination stays.
        const int32_t plant = (m_JobFlags & kTakesWatering) && board ? board->FindDistantWateringJob(m_WorldXYZ) : -1;
        m_bFoundRepair = plant >= 0;
        if (m_bFoundRepair)
        {
            m_DestObjectID = static_cast<uint32_t>(plant);
            m_dwRepairType = RepairManager::REPAIR_WATERING;
            SetRepairingFlag(ObjectOf(m_DestObjectID), true);
        }
        break;
    }
    case SF_ForgetWatering:
        // The destination goes back as a watering job, but m_DestObjectID is not cleared.
        if (board)
            board->ReturnJob(m_DestObjectID, RepairManager::REPAIR_WATERING);
        break;
    case SF_FinishedRepairs:
        // The thought follows the job type: service gives kFeedbackInspected, breakdown gives
        // kFeedbackRepaired, and anything else gives kFeedbackWatered.
        AddThought(m_dwRepairType == RepairManager::REPAIR_SERVICE     ? kFeedbackInspected
                   : m_dwRepairType == RepairManager::REPAIR_BREAKDOWN ? kFeedbackRepaired
                                                                       : kFeedbackWatered);
        // The finished job leaves the board, and the mechanic is left with no destination.
        if (board)
            board->RemoveAssigned(m_DestObjectID);
        m_DestObjectID = kNoObjectID;
        break;
    case SF_Repairing:
        if (board)
            board->SetRepairStarted(m_DestObjectID);
        // Each started job adds to the matching daily count that the panel shows; MT_NEW_DAY
        // resets the counts.
        if (m_dwRepairType == RepairManager::REPAIR_SERVICE)
            ++m_dwInspectionsToday;
        else if (m_dwRepairType == RepairManager::REPAIR_BREAKDOWN)
            ++m_dwRepairsToday;
        else if (m_dwRepairType == RepairManager::REPAIR_WATERING)
            ++m_dwWateredToday;
        break;
    case SF_GetWateringPos:
        if (const auto* plant = dynamic_cast<const StaticObject*>(ObjectOf(m_DestObjectID)))
        {
            // The watering spot is the plant's position moved by half its footprint in x and y; z
            // keeps its old value, and a destination that is not a StaticObject leaves the whole
            // position unchanged.
            const platform::Vec3 half = WorldMap::GetFootprintHalfSize(plant->GetGridW(), plant->GetGridH());
            m_WateringPos.x = plant->GetWorldPosition().x + half.x;
            m_WateringPos.y = plant->GetWorldPosition().y + half.y;
        }
        break;
    case SF_FacePlant:
        SetDirection(5);
        break;
    case SF_EndShift:
        // Ending a shift drops pending feedback and the too-busy mark, so CheckFeedback can raise
        // it again on a later shift.
        m_RequiredFeedback = 0;
        m_FeedbackStatus &= ~kFeedbackTooBusy;
        StaffObject::CallScriptFunction(function);
        break;
    default:
        StaffObject::CallScriptFunction(function);
        break;
    }
}

bool MechanicObject::Message(const MessageRecord& record)
{
    if (record.dwType == MT_NEW_DAY)
    {
        // A new day zeroes the daily counts and clears all mechanic staff messages.
        m_dwInspectionsToday = m_dwRepairsToday = m_dwWateredToday = 0;
        if (FeedbackManager* feedback = GetFeedbackManager())
            feedback->ClearStaffMessages(OBJECT_MECHANIC);
    }
    else if (record.dwType == MT_BUILDING_BEING_REMOVED && record.dwSender == m_DestObjectID)
    {
        RepairManager* board = Board();
        // Only the removal of this mechanic's own destination matters here. While repairing, a
        // watering job is dropped at once; for any other job the mechanic is told to leave only if
        // the object still exists and reports IsRepairBusy.
        if (m_dwState == STATE_MECHANIC_REPAIR)
        {
            if (board && board->GetAssignedType(m_DestObjectID) == RepairManager::REPAIR_WATERING)
                DropRemovedJob();
            else if (const auto* job = dynamic_cast<const StaticObject*>(ObjectOf(m_DestObjectID));
                     job && job->IsRepairBusy())
                SendSelf(MT_LEAVE_BUILDING);
        }
        else if (m_dwState == STATE_MECHANIC_CHOOSE_JOB || m_dwState == STATE_MECHANIC_GO_REPAIR)
        {
            // A worker still choosing or on its way drops the job and chooses again.
            DropRemovedJob();
        }
    }
    // Every message, whether handled here or not, also goes to StaffObject.
    return StaffObject::Message(record);
}

ScriptValue MechanicObject::GetScriptVariable(const ScriptOperand& operand)
{
    // Each energy cost is scaled by the staff factor.
    const float factor = StaffFactor(2);
    switch (operand.id)
    {
    case SV_MechInsEnergy:
        return ScriptValue::Float(factor * kInspectEnergy);
    case SV_MechRepEnergy:
        return ScriptValue::Float(factor * kRepairEnergy);
    case SV_MechWaterEnergy:
        return ScriptValue::Float(factor * kWaterEnergy);
    case SV_FoundRepair:
        return ScriptValue::Bool(m_bFoundRepair);
    case SV_FoundBetterJob:
        return ScriptValue::Bool(m_bFoundBetterJob);
    case SV_RepairType:
        return ScriptValue::UInt(m_dwRepairType);
    case SV_WateringPosX:
        // The watering position is truncated toward zero before it reaches the script as an
        // unsigned value.
        return ScriptValue::UInt(static_cast<uint32_t>(TruncateToInt(m_WateringPos.x)));
    case SV_WateringPosY:
        return ScriptValue::UInt(static_cast<uint32_t>(TruncateToInt(m_WateringPos.y)));
    default:
        return StaffObject::GetScriptVariable(operand);
    }
}

const char* MechanicObject::GetFeedbackText(uint32_t flags)
{
    static constexpr FeedbackRow kRows[] = {
        {kFeedbackTooBusy, "FEEDBACK_MECHANIC_TOO_BUSY", false},
        {kFeedbackUnhappy, "FEEDBACK_MECHANIC_UNHAPPY", false},
        {kFeedbackInspected, "FEEDBACK_MECHANIC_INNERTOUGHT_INSPECTIONMADE", true},
        {kFeedbackRepaired, "FEEDBACK_MECHANIC_BUILDING_INNERTOUGHT_REPAIRMADE", true},
        {kFeedbackWatered, "FEEDBACK_MECHANIC_SCENERY_INNERTOUGHT_WATERED", true},
        {kFeedbackIdle, "FEEDBACK_MECHANIC_INNERTOUGHT_STANDIDLE", true},
    };
    // FeedbackTextFrom picks the text for the given flags from these rows.
    return FeedbackTextFrom(kRows, flags);
}

void MechanicObject::CheckFeedback()
{
    // The rest runs after the base checks, and only while no feedback is pending and the too-busy
    // mark is clear.
    StaffObject::CheckFeedback();
    if (m_RequiredFeedback != 0 || (m_FeedbackStatus & kFeedbackTooBusy))
        return;
    // The mark is set even when no repair is pending, so the board is checked at most once until
    // SF_EndShift clears it.
    m_FeedbackStatus |= kFeedbackTooBusy;
    const RepairManager* board = Board();
    if (!board || board->CountPendingRepairs() < 1)
        return;
    FeedbackManager* feedback = GetFeedbackManager();
    // With at least one pending repair, the first mechanic to notice posts the shared message and
    // records it in the staff bits; later mechanics only think it.
    m_RequiredFeedback |= kFeedbackTooBusy;
    if (feedback && !(feedback->GetStaffMessageBits(OBJECT_MECHANIC) & kFeedbackTooBusy))
    {
        feedback->SetStaffMessageBits(kFeedbackTooBusy, OBJECT_MECHANIC);
        GiveFeedback();
    }
    else
    {
        AddThought(kFeedbackTooBusy);
    }
}

void MechanicObject::GiveFeedback()
{
    // The required feedback becomes the current one and the request is cleared; its text is then
    // posted under this mechanic's ID if the flags have a text.
    m_CurrentFeedback = m_RequiredFeedback;
    m_RequiredFeedback = 0;
    if (const char* text = GetFeedbackText(m_CurrentFeedback))
    {
        if (FeedbackManager* feedback = GetFeedbackManager())
            feedback->AddMessage(text, m_dwID, kFeedbackMessageType);
    }
    // The thought is added even when the flags have no text.
    AddThought(m_CurrentFeedback);
}

void MechanicObject::GetVariable(const char* keyword, platform::WString& text)
{
    // A null keyword leaves text untouched.
    if (!keyword)
        return;
    const auto is = [keyword](const char* key) { return std::strcmp(keyword, key) == 0; };
    // Writes an integer as decimal text; the job flags are written as 1 or 0.
    const auto number = [&text](long long value) { text = FormatChecked(u"%d", {value}); };
    if (is("STAFF_ACTIVITY"))
    {
        const char* id = nullptr;
        switch (m_dwState)
        {
        case STATE_STAFF_GO_REST:
            id = "MECHANIC_GO_REST";
            break;
        case STATE_STAFF_RESTING:
        case STATE_STAFF_RESTING_OUTSIDE:
            id = "MECHANIC_RESTING";
            break;
        case STATE_MECHANIC_REPAIR:
            // A repair state on a watering job reads as watering.
            id = m_dwRepairType == RepairManager::REPAIR_WATERING ? "MECHANIC_WATERING" : "MECHANIC_REPAIR";
            break;
        case STATE_MECHANIC_CHOOSE_JOB:
            id = "MECHANIC_CHOOSE_JOB";
            break;
        case STATE_MECHANIC_GO_REPAIR:
            id = "MECHANIC_GO_REPAIR";
            break;
        case STATE_MECHANIC_IDLE:
            id = "MECHANIC_IDLE";
            break;
        default:
            break;
        }
        // States with no mechanic text fall back to the general staff activity.
        if (id)
            SetText(text, id);
        else
            StaffObject::GetVariable(keyword, text);
    }
    else if (is("MECHANIC_REPAIR"))
        number(m_JobFlags & kTakesRepairs ? 1 : 0);
    else if (is("MECHANIC_WATER"))
        number(m_JobFlags & kTakesWatering ? 1 : 0);
    else if (is("INSPECT_TODAY"))
        number(m_dwInspectionsToday);
    else if (is("REPAIRS_TODAY"))
        number(m_dwRepairsToday);
    else if (is("WATERED_TODAY"))
        number(m_dwWateredToday);
    else if (is("STAFF_JOB_TITLE"))
        SetText(text, "STAFFB_TITLE_MECHANIC");
    else if (is("STAFF_CAN_PICK_STATE"))
        number(CanBePicked() ? 1 : 0);
    else
        StaffObject::GetVariable(keyword, text);
}

void MechanicObject::SetVariable(const char* keyword, const int32_t* value)
{
    // Only the lowest bit of the value counts, and a null value turns the flag off: 2 turns it off
    // and 3 turns it on.
    const bool on = value && (*value & 1) != 0;
    const auto set = [this, on](uint32_t bit) { m_JobFlags = on ? m_JobFlags | bit : m_JobFlags & ~bit; };
    // Keywords other than the two job flags, null included, go to StaffObject.
    if (keyword && std::strcmp(keyword, "MECHANIC_REPAIR") == 0)
        set(kTakesRepairs);
    else if (keyword && std::strcmp(keyword, "MECHANIC_WATER") == 0)
        set(kTakesWatering);
    else
        StaffObject::SetVariable(keyword, value);
}

void MechanicObject::Dump(SerialStream& stream)
{
    // Fields are written in the exact order Load reads them, followed by the staff record.
    stream.BeginSave();
    // The class-wide count goes into every mechanic's record.
    stream.WriteUInt("m_sMechanicCount", static_cast<uint32_t>(m_sMechanicCount));
    stream.WriteBool("breakdown", (m_JobFlags & kTakesRepairs) != 0);
    stream.WriteBool("watering", (m_JobFlags & kTakesWatering) != 0);
    stream.WriteBool("m_bFoundRepair", m_bFoundRepair);
    stream.WriteBool("m_bFoundBetterJob", m_bFoundBetterJob);
    stream.WriteUInt("m_FeedbackStatus", m_FeedbackStatus);
    stream.WriteUInt("m_RequiredFeedback", m_RequiredFeedback);
    stream.WriteUInt("m_CurrentFeedback", m_CurrentFeedback);
    stream.WriteUInt("m_dwRepairType", m_dwRepairType);
    stream.WriteFloat("m_WateringPos.x", m_WateringPos.x);
    stream.WriteFloat("m_WateringPos.y", m_WateringPos.y);
    stream.WriteFloat("m_WateringPos.z", m_WateringPos.z);
    stream.WriteUInt("m_dwInspectionsToday", m_dwInspectionsToday);
    stream.WriteUInt("m_dwRepairsToday", m_dwRepairsToday);
    stream.WriteUInt("m_dwWateredToday", m_dwWateredToday);
    StaffObject::Dump(stream);
}

bool MechanicObject::Load(SerialStream& stream)
{
    stream.BeginLoad();
    int32_t count = 0;
    bool repairs = false, watering = false, found = false, better = false;
    uint32_t status = 0, required = 0, current = 0, type = 0, inspections = 0, repaired = 0, watered = 0;
    platform::Vec3 pos = {};
    stream.ReadInt(&count);
    stream.ReadBool(&repairs);
    stream.ReadBool(&watering);
    stream.ReadBool(&found);
    stream.ReadBool(&better);
    stream.ReadUInt(&status);
    stream.ReadUInt(&required);
    stream.ReadUInt(&current);
    stream.ReadUInt(&type);
    stream.ReadFloat(&pos.x);
    stream.ReadFloat(&pos.y);
    stream.ReadFloat(&pos.z);
    stream.ReadUInt(&inspections);
    stream.ReadUInt(&repaired);
    stream.ReadUInt(&watered);
    // Everything is read into locals first, so a rejected record leaves this mechanic unchanged.
    const bool finite = std::isfinite(pos.x) && std::isfinite(pos.y) && std::isfinite(pos.z);
    // The record is rejected on a failed stream, a non-finite position, a saved count outside 1 to
    // kMaxSavedStaff, or a job type above REPAIR_WATERING.
    if (!stream.Good() || !finite || count < 1 || count > kMaxSavedStaff || type > RepairManager::REPAIR_WATERING)
    {
        GetLogger()->Report(0, "MechanicObject::Load - the saved record of %s is cut short or damaged", m_Name);
        return false;
    }
    // The base record is read before any field is set, so a failed base load also changes nothing
    // here.
    if (!StaffObject::Load(stream))
        return false;
    // The saved count is only checked and is never written to m_sMechanicCount.
    m_JobFlags = (repairs ? kTakesRepairs : 0) | (watering ? kTakesWatering : 0);
    m_bFoundRepair = found;
    m_bFoundBetterJob = better;
    m_FeedbackStatus = status;
    m_RequiredFeedback = required;
    m_CurrentFeedback = current;
    m_dwRepairType = type;
    m_WateringPos = pos;
    m_dwInspectionsToday = inspections;
    m_dwRepairsToday = repaired;
    m_dwWateredToday = watered;
    return true;
}

// ================================================================ zookeeper

ZooKeeperObject::ZooKeeperObject() : RepairStaffObject(8) {}

ZooKeeperObject::~ZooKeeperObject()
{
    // Only a zookeeper that Create counted lowers the count.
    if (m_bCounted)
        --m_sZooKeeperCount;
}

RepairManager* ZooKeeperObject::Board() const
{
    return GetZooRepair();
}

void ZooKeeperObject::Create(const char* name)
{
    StaffObject::Create(name);
    m_dwInspectionsToday = 0;
    // Zookeepers run the same script as mechanics.
    m_pScript = g_pScriptManager ? g_pScriptManager->GetScript(kScriptName) : nullptr;
    MakeName(kMale, "ID_ZOO_%d", 18);
    if (!m_bCounted)
    {
        ++m_sZooKeeperCount;
        m_bCounted = true;
    }
    m_bFoundRepair = m_bFoundBetterJob = false;
}

void ZooKeeperObject::GiveJobBack()
{
    RepairManager* board = Board();
    // Only an assignment that the board records as a zoo visit is handed back.
    if (board && board->GetAssignedType(m_DestObjectID) == RepairManager::REPAIR_ZOO_VISIT)
        board->ReturnJob(m_DestObjectID, RepairManager::REPAIR_ZOO_VISIT);
}

void ZooKeeperObject::CallScriptFunction(uint32_t function)
{
    RepairManager* board = Board();
    switch (function)
    {
    case SF_FindJob:
    {
        // Zookeepers look only for zoo visits, and a miss leaves -1 as the destination, told apart
        // by m_bFoundRepair.
        m_bFoundRepair = false;
        const int32_t job = board ? board->FindJob(m_WorldXYZ, RepairManager::REPAIR_ZOO_VISIT, m_dwRepairType) : -1;
        m_DestObjectID = static_cast<uint32_t>(job);
        m_bFoundRepair = job >= 0;
        break;
    }
    case SF_LookForBetterJob:
        LookForBetterJob();
        break;
    case SF_LookWatering:
        // Zookeepers never water, so this search always reports nothing found.
        m_bFoundRepair = false;
        break;
    case SF_FinishedRepairs:
        if (board)
            board->RemoveAssigned(m_DestObjectID);
        m_DestObjectID = kNoObjectID;
        // Every finished job counts as an inspection for a zookeeper.
        AddThought(kFeedbackInspected);
        break;
    case SF_Repairing:
        if (board)
            board->SetRepairStarted(m_DestObjectID);
        // Each started visit adds to the daily inspection count.
        ++m_dwInspectionsToday;
        break;
    default:
        StaffObject::CallScriptFunction(function);
        break;
    }
}

bool ZooKeeperObject::Message(const MessageRecord& record)
{
    if (record.dwType == MT_NEW_DAY)
        m_dwInspectionsToday = 0;
    else if (record.dwType == MT_BUILDING_BEING_REMOVED && record.dwSender == m_DestObjectID)
    {
        // While at work, the zookeeper is told to leave if the object still exists, with no
        // repair-busy check; while choosing or on its way, it drops the job.
        if (m_dwState == STATE_MECHANIC_REPAIR)
        {
            if (ObjectOf(m_DestObjectID))
                SendSelf(MT_LEAVE_BUILDING);
        }
        else if (m_dwState == STATE_MECHANIC_CHOOSE_JOB || m_dwState == STATE_MECHANIC_GO_REPAIR)
        {
            DropRemovedJob();
        }
    }
    return StaffObject::Message(record);
}

ScriptValue ZooKeeperObject::GetScriptVariable(const ScriptOperand& operand)
{
    switch (operand.id)
    {
    case SV_ZooInsEnergy:
        // Only the inspection energy is provided here, scaled by the staff factor.
        return ScriptValue::Float(StaffFactor(3) * kInspectEnergy);
    case SV_FoundRepair:
        return ScriptValue::Bool(m_bFoundRepair);
    case SV_FoundBetterJob:
        return ScriptValue::Bool(m_bFoundBetterJob);
    case SV_RepairType:
        return ScriptValue::UInt(m_dwRepairType);
    default:
        return StaffObject::GetScriptVariable(operand);
    }
}

const char* ZooKeeperObject::GetFeedbackText(uint32_t flags)
{
    // A zookeeper has a single feedback text, for an inspection.
    static constexpr FeedbackRow kRows[] = {{kFeedbackInspected, "FEEDBACK_ZOO_INSPECT", true}};
    return FeedbackTextFrom(kRows, flags);
}

void ZooKeeperObject::GetVariable(const char* keyword, platform::WString& text)
{
    // A null keyword leaves text untouched; the pick-up state and daily inspections are written as
    // decimal text, and unlisted keywords go to StaffObject.
    if (!keyword)
        return;
    const auto is = [keyword](const char* key) { return std::strcmp(keyword, key) == 0; };
    if (is("STAFF_ACTIVITY"))
    {
        const char* id = nullptr;
        switch (m_dwState)
        {
        case STATE_STAFF_GO_REST:
            id = "ZOO_GO_REST";
            break;
        case STATE_STAFF_RESTING:
        case STATE_STAFF_RESTING_OUTSIDE:
            id = "ZOO_RESTING";
            break;
        case STATE_MECHANIC_REPAIR:
            id = "ZOO_REPAIR";
            break;
        case STATE_MECHANIC_CHOOSE_JOB:
            id = "ZOO_CHOOSE_JOB";
            break;
        case STATE_MECHANIC_GO_REPAIR:
            id = "ZOO_GO_REPAIR";
            break;
        case STATE_MECHANIC_IDLE:
            id = "ZOO_IDLE";
            break;
        default:
            break;
        }
        if (id)
            SetText(text, id);
        else
            StaffObject::GetVariable(keyword, text);
    }
    else if (is("STAFF_JOB_TITLE"))
        SetText(text, "STAFFB_TITLE_ZOOKEEPER");
    else if (is("STAFF_CAN_PICK_STATE"))
        text = FormatChecked(u"%d", {CanBePicked() ? 1 : 0});
    else if (is("INSPECT_TODAY"))
        text = FormatChecked(u"%d", {m_dwInspectionsToday});
    else
        StaffObject::GetVariable(keyword, text);
}

void ZooKeeperObject::Dump(SerialStream& stream)
{
    // The write order matches Load's read order, with the staff record last.
    stream.BeginSave();
    stream.WriteUInt("m_sZooKeeperCount", static_cast<uint32_t>(m_sZooKeeperCount));
    stream.WriteUInt("m_dwRepairType", m_dwRepairType);
    stream.WriteBool("m_bFoundRepair", m_bFoundRepair);
    stream.WriteBool("m_bFoundBetterJob", m_bFoundBetterJob);
    stream.WriteUInt("m_dwInspectionsToday", m_dwInspectionsToday);
    StaffObject::Dump(stream);
}

bool ZooKeeperObject::Load(SerialStream& stream)
{
    stream.BeginLoad();
    int32_t count = 0;
    uint32_t type = 0, inspections = 0;
    bool found = false, better = false;
    stream.ReadInt(&count);
    stream.ReadUInt(&type);
    stream.ReadBool(&found);
    stream.ReadBool(&better);
    stream.ReadUInt(&inspections);
    // The stream and the saved count range are checked before anything is set, and the job type is
    // taken as saved.
    if (!stream.Good() || count < 1 || count > kMaxSavedStaff)
    {
        GetLogger()->Report(0, "ZooKeeperObject::Load - the saved record of %s is cut short or damaged", m_Name);
        return false;
    }
    // As with mechanics, the fields are set only after the base record loads.
    if (!StaffObject::Load(stream))
        return false;
    m_dwRepairType = type;
    m_bFoundRepair = found;
    m_bFoundBetterJob = better;
    m_dwInspectionsToday = inspections;
    return true;
}
