// CleanerObject: the cleaner's jobs from the cleaning board, its script's functions and variables, its feedback,
// pick-up, dismissal, panel keywords and save record.
#include "park/CleanerObject.h"

#include "engine/core/Logger.h"
#include "engine/core/SerialStream.h"
#include "engine/core/TextFormat.h"
#include "engine/core/WholeNumbers.h"
#include "park/BuildingObject.h"
#include "park/CleaningManager.h"
#include "park/FeedbackManager.h"
#include "park/ParkManagers.h"
#include "park/SceneryObject.h"
#include "scripts/ObjectScript.h"
#include "scripts/ObjectScriptVocabulary.h"
#include "scripts/ObjectStates.h"
#include "scripts/ScriptManager.h"
#include "scripts/WorldParams.h"
#include "world/MessageHandler.h"
#include "world/ObjectKinds.h"
#include "world/StaticObject.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// Counts cleaner objects that have been through Create and not yet destroyed. Create raises it
// once per object, guarded by m_bCounted, and the destructor lowers it only for objects it raised.
// Load does not write the saved count back into it.
int32_t CleanerObject::m_sCleanerCount = 0;

namespace
{

// Create looks the cleaner's script up in the script manager by this name; with no script manager
// the cleaner keeps a null script.
constexpr const char* kScriptName = "CleanerLogic";
// The animation names the script reads, handed in one buffer the next read overwrites.
char g_AnimationName[16];

// Clears the three cleaning flags that the board and the player set on a job's object. A null
// object, or one that is not a StaticObject, is left alone, so callers may pass the result of a
// dynamic_cast as it is.
void ClearCleaningFlags(StaticObject* object)
{
    if (!object)
        return;
    object->SetCleaning(false);
    object->SetCalledCleaning(false);
    object->SetCleanerCalledByPlayer(false);
}

} // namespace

CleanerObject::CleanerObject() : StaffObject(7) {}

// The decrement is guarded by the same flag Create sets, so an object destroyed without ever being
// created leaves the count as it was.
CleanerObject::~CleanerObject()
{
    if (m_bCounted)
        --m_sCleanerCount;
}

// Resets every job, tally and feedback field, then counts the cleaner and names it. All three
// kinds of job start switched on, so a new cleaner takes litter, bins and toilets until the panel
// turns one off.
void CleanerObject::Create(const char* name)
{
    StaffObject::Create(name);
    m_bLitterFound = m_bToiletFound = m_bBinFound = false;
    m_bCleanToilets = m_bCleanLitter = m_bCleanBins = true;
    m_ToiletsToday = m_BinsToday = m_LitterToday = 0;
    m_BusyToilet = kNoObjectID;
    m_FeedbackStatus = 0x0100003E;
    m_RequiredFeedback = 1;
    m_CurrentFeedback = 0;
    m_bUrgentClean = false;
    m_UrgentType = 0;
    m_pScript = g_pScriptManager ? g_pScriptManager->GetScript(kScriptName) : nullptr;
    // The count is tested before the increment below, so the park's "no cleaners" warnings are
    // withdrawn only when the first counted cleaner appears.
    if (m_sCleanerCount == 0)
    {
        if (FeedbackManager* feedback = GetFeedbackManager())
            feedback->RemoveMessagesWithText("FEEDBACK_NO_CLEANERS");
    }
    // A second Create on the same object must not count it twice, or the single decrement in the
    // destructor would leave the count one too high.
    if (!m_bCounted)
    {
        ++m_sCleanerCount;
        m_bCounted = true;
    }
    MakeName(kFemale, "ID_CLEANER_%d", 20);
}

// ---------------------------------------------------------------- states

bool CleanerObject::IsStateSupported(uint32_t state)
{
    // Accepts the three common states, every state in the staff range and every state in the
    // cleaner range. The two range tests rely on each group's state values lying next to each
    // other between the named ends.
    return state == STATE_NULL || state == STATE_STARTUP || state == STATE_DEAD ||
           (state >= STATE_STAFF_FALLING_ON_SWORD && state <= STATE_STAFF_BEING_PICKED) ||
           (state >= STATE_CLEANER_CHOOSE_TASK && state <= STATE_CLEANER_IDLE);
}

bool CleanerObject::IsGoingState() const
{
    // These are the three states in which the cleaner walks toward a job it holds. Message
    // handling, pick-up and CanBePicked use this test to decide whether a job has to be closed or
    // handed back.
    return m_dwState == STATE_CLEANER_GO_LITTER || m_dwState == STATE_CLEANER_GO_TOILET ||
           m_dwState == STATE_CLEANER_GO_BIN;
}

// ---------------------------------------------------------------- messages

bool CleanerObject::Message(const MessageRecord& record)
{
    // At the start of each day the daily tallies shown on the panel go back to zero, and the
    // park's cleaner feedback messages are cleared.
    if (record.dwType == MT_NEW_DAY)
    {
        m_ToiletsToday = m_BinsToday = m_LitterToday = 0;
        if (FeedbackManager* feedback = GetFeedbackManager())
            feedback->ClearStaffMessages(OBJECT_CLEANER);
    }
    else if (record.dwType == MT_BUILDING_BEING_REMOVED && record.dwSender == m_DestObjectID)
    {
        // When the object being walked to is removed, its job is closed on the board, the walk is
        // stopped and a new task is chosen straight away, so the cleaner never arrives at an
        // object that no longer exists.
        if (IsGoingState())
        {
            if (CleaningManager* cleaning = GetCleaningManager())
                cleaning->FinishJob(m_DestObjectID);
            SendSelf(MT_MOVESTOP);
            EnterState(STATE_CLEANER_CHOOSE_TASK);
        }
        else if (m_dwState == STATE_CLEANER_CLEAN_LITTER || m_dwState == STATE_CLEANER_CLEAN_BIN ||
                 m_dwState == STATE_CLEANER_CLEAN_TOILET)
        {
            // The clean ends now, once: the timer its start set goes with it, or it would end the next clean of the
            // kind before its time.
            if (g_pMessageHandler)
                g_pMessageHandler->RemoveMessagesFor(m_dwID, MT_DO_NEXT_ACTION, m_dwState);
            // Sends the next-action message at once, so the clean that was under way ends without
            // waiting for its timer.
            SendSelf(MT_DO_NEXT_ACTION);
        }
    }
    // The staff base still receives every message, including the two handled above.
    return StaffObject::Message(record);
}

// ---------------------------------------------------------------- jobs

void CleanerObject::ReleaseJob()
{
    // Hands the destination job back to the board so another cleaner can take it. It is used on
    // dismissal, on pick-up while walking, and when the script reports SF_DidNotClean.
    if (CleaningManager* cleaning = GetCleaningManager())
        cleaning->ReturnJob(m_DestObjectID);
}

void CleanerObject::RemoveLitter()
{
    // The lookup has to come before the id is cleared below, because the id is the only route to
    // the litter.
    BaseObject* litter = ObjectOf(m_DestObjectID);
    // The job is done: the notice of the litter's removal that follows is no longer about the cleaner's job (it
    // would start the sweep's end again, and again).
    m_DestObjectID = kNoObjectID;
    // Only litter is swept away: a script may call this while the cleaner heads for anything else (a toilet, a bin,
    // a guest, itself), which must stay.
    if (!litter || litter->IsWaitingForDeath() || litter->GetType() != OBJECT_LITTER)
        return;
    // The demolish request is addressed from the litter to itself as a state change, so the
    // litter's own state handling removes it.
    MessageRecord demolish;
    demolish.dwSender = demolish.dwReciever = litter->GetID();
    demolish.dwType = MT_STATECHANGE;
    demolish.dwData = STATE_DEMOLISHED;
    if (g_pMessageHandler)
        g_pMessageHandler->Send(demolish);
    // Only static objects carry the called-cleaning flags, so other kinds of object skip this
    // step.
    if (auto* still = dynamic_cast<StaticObject*>(litter))
    {
        still->SetCalledCleaning(false);
        still->SetCleanerCalledByPlayer(false);
    }
    // Marking the litter as waiting for death makes a repeated call return early at the test
    // above.
    litter->SetWaitingForDeath(true);
}

// Stores the bin's x and y and asks for a walk to that point; z is left as it was. With no bin at
// the destination id, nothing changes and no walk is requested.
void CleanerObject::GoToBinFront()
{
    const BaseObject* bin = ObjectOf(m_DestObjectID);
    if (!bin)
        return;
    // The cleaner stands where it walks to: the bin's own x and y.
    const platform::Vec3& at = bin->GetWorldPosition();
    m_BinPos.x = at.x;
    m_BinPos.y = at.y;
    // Coordinates are truncated toward zero: a bin at (12.7, 40.2) sends 12 and 40. SV_BinPosX and
    // SV_BinPosY read the stored position back through the same truncation.
    SendSelf(MT_PAVEMENT2POINT, static_cast<uint32_t>(TruncateToInt(at.x)), static_cast<uint32_t>(TruncateToInt(at.y)));
}

void CleanerObject::CleanBin()
{
    // Flags are cleared on any static object, but the item count is emptied only when the object
    // is Scenery.
    BaseObject* object = ObjectOf(m_DestObjectID);
    ClearCleaningFlags(dynamic_cast<StaticObject*>(object));
    if (auto* bin = dynamic_cast<Scenery*>(object))
        bin->SetNumItems(0);
}

void CleanerObject::CleanToilet()
{
    BuildingObject* toilet = BuildingOf(m_DestObjectID);
    if (!toilet)
        return;
    // When the toilet's CleanToilet result exceeds kBusyToiletCleans, the toilet is remembered.
    // The pending feedback is also dropped and the busy bit cleared, which re-arms the
    // toilets-busy feedback in CheckFeedback.
    if (toilet->CleanToilet() > kBusyToiletCleans)
    {
        m_BusyToilet = toilet->GetID();
        m_RequiredFeedback = 0;
        m_FeedbackStatus &= ~kFeedbackToiletsBusy;
    }
    ClearCleaningFlags(toilet);
}

// Turns a toilet's cleanliness into the seconds a clean takes: (1 - cleanliness) × 15. A
// non-finite value counts as 0, which means fully dirty. Cleanliness 0.4 gives 9.0 and so 9
// seconds, before the final clamp.
int32_t CleanerObject::ToiletCleanSeconds(float cleanliness)
{
    const float dirt = (1.0f - (std::isfinite(cleanliness) ? cleanliness : 0.0f)) * 15.0f;
    // Clamping the float before converting keeps the conversion to int defined for any input; a
    // cleanliness of -1e9 becomes 100 here.
    const int32_t seconds = static_cast<int32_t>(std::clamp(dirt, -1.0f, 100.0f));
    return std::clamp(seconds, kShortestToiletClean, kLongestToiletClean);
}

// Runs the script's calls that belong to cleaners; every other function, and SF_EndShift after its
// own step, goes on to the staff base.
void CleanerObject::CallScriptFunction(uint32_t function)
{
    CleaningManager* cleaning = GetCleaningManager();
    switch (function)
    {
    case SF_FindUrgentClean:
    {
        int32_t type = CleaningManager::JOB_NONE;
        // A negative result means no job was found. It is stored through its unsigned cast, and
        // the urgent flag and urgent type keep whatever values they had.
        const int32_t job =
            cleaning ? cleaning->FindUrgentClean(m_WorldXYZ, type, m_bCleanBins, m_bCleanLitter, m_bCleanToilets) : -1;
        m_DestObjectID = static_cast<uint32_t>(job);
        if (job >= 0)
        {
            m_bUrgentClean = true;
            m_UrgentType = type;
        }
        break;
    }
    case SF_RemoveLitter:
        // The job is closed on the board before RemoveLitter runs, because RemoveLitter clears
        // m_DestObjectID.
        if (cleaning)
            cleaning->FinishJob(m_DestObjectID);
        RemoveLitter();
        ++m_LitterToday;
        AddThought(kFeedbackCleanLitter);
        break;
    case SF_GoToBinFront:
        GoToBinFront();
        break;
    case SF_FaceBin:
        if (const BaseObject* bin = ObjectOf(m_DestObjectID))
            SetDirection(bin->GetDirection());
        break;
    case SF_FaceAfterBin:
        // Maps the current direction to an odd value in the range 0 to 7: direction 3 gives 7, and
        // direction 5 gives 11 % 8 = 3.
        SetDirection((2 * m_iDirection + 1) % 8);
        break;
    case SF_CleanBin:
        // CleanBin leaves m_DestObjectID as it is, so the FinishJob call below still closes the
        // right job. The toilet case works the same way.
        CleanBin();
        AddThought(kFeedbackEmptyBin);
        if (cleaning)
            cleaning->FinishJob(m_DestObjectID);
        ++m_BinsToday;
        break;
    case SF_CleanToilet:
        CleanToilet();
        AddThought(kFeedbackCleanToilet);
        if (cleaning)
            cleaning->FinishJob(m_DestObjectID);
        ++m_ToiletsToday;
        break;
    // Nothing is turned for litter; the call is accepted and does nothing.
    case SF_FaceLitter:
        break;
    case SF_DidNotClean:
        ReleaseJob();
        break;
    case SF_StartedCleaning:
        if (cleaning)
            cleaning->SetCleaningStarted(m_DestObjectID);
        break;
    case SF_StrollThought:
        AddThought(kFeedbackIdle);
        break;
    case SF_CleanToiletTime:
    {
        const BuildingObject* toilet = BuildingOf(m_DestObjectID);
        // A destination that is no longer a building counts as a clean toilet (1.0), which gives
        // the shortest clean.
        const int32_t seconds = ToiletCleanSeconds(toilet ? toilet->GetCleanliness() : 1.0f);
        // The delayed message carries the clean-toilet state. That lets Message remove exactly
        // this timer when the toilet is taken away mid-clean.
        SendSelfDelayed(MT_DO_NEXT_ACTION, STATE_CLEANER_CLEAN_TOILET, static_cast<float>(seconds));
        break;
    }
    case SF_FindBestScoredJob:
    {
        // All three found flags are cleared before the search, so a failed search leaves every one
        // of them false for the script.
        m_bLitterFound = m_bBinFound = m_bToiletFound = false;
        int32_t type = CleaningManager::JOB_NONE;
        const int32_t job =
            cleaning ? cleaning->FindBestScoredJob(m_WorldXYZ, type, m_bCleanBins, m_bCleanLitter, m_bCleanToilets)
                     : -1;
        m_DestObjectID = static_cast<uint32_t>(job);
        if (job >= 0)
        {
            m_bLitterFound = type == CleaningManager::JOB_LITTER;
            m_bBinFound = type == CleaningManager::JOB_BIN;
            m_bToiletFound = type == CleaningManager::JOB_TOILET;
        }
        break;
    }
    case SF_EndShift:
        // Pending feedback is dropped as the shift ends, before the base handles the rest of the
        // end of shift.
        m_RequiredFeedback = 0;
        StaffObject::CallScriptFunction(function);
        break;
    default:
        StaffObject::CallScriptFunction(function);
        break;
    }
}

// ---------------------------------------------------------------- script variables

ScriptValue CleanerObject::GetScriptVariable(const ScriptOperand& operand)
{
    // Every energy variable is the staff factor times that job's energy constant. The factor is
    // computed once for all of them.
    const float factor = StaffFactor(1);
    switch (operand.id)
    {
    case SV_FoundLitter:
        return ScriptValue::Bool(m_bLitterFound);
    case SV_FoundBin:
        return ScriptValue::Bool(m_bBinFound);
    case SV_FoundToilet:
        return ScriptValue::Bool(m_bToiletFound);
    case SV_EmptyBinAnimation:
        std::strcpy(g_AnimationName, "bin_empty");
        return ScriptValue::Text(g_AnimationName);
    case SV_StaticBinAnimation:
        std::strcpy(g_AnimationName, "bin");
        return ScriptValue::Text(g_AnimationName);
    case SV_BinPosX:
        // The truncated coordinates match the ones the walk in GoToBinFront was given.
        return ScriptValue::UInt(static_cast<uint32_t>(TruncateToInt(m_BinPos.x)));
    case SV_BinPosY:
        return ScriptValue::UInt(static_cast<uint32_t>(TruncateToInt(m_BinPos.y)));
    case SV_UrgentClean:
        return ScriptValue::Bool(m_bUrgentClean);
    case SV_UrgentType:
        return ScriptValue::UInt(static_cast<uint32_t>(m_UrgentType));
    case SV_LitterEnergy:
        return ScriptValue::Float(factor * kLitterEnergy);
    case SV_BinEnergy:
        return ScriptValue::Float(factor * kBinEnergy);
    case SV_ToiletEnergy:
        return ScriptValue::Float(factor * kToiletEnergy);
    default:
        return StaffObject::GetScriptVariable(operand);
    }
}

void CleanerObject::SetScriptVariable(const ScriptOperand& operand, const ScriptValue& value)
{
    switch (operand.id)
    {
    case SV_UrgentClean:
        // Only the low byte of the value counts: 0x100 reads as false and 0x101 as true.
        m_bUrgentClean = (ScriptValueToInt(value) & 0xFF) != 0;
        break;
    case SV_UrgentType:
        m_UrgentType = static_cast<int32_t>(ScriptValueToInt(value));
        break;
    default:
        StaffObject::SetScriptVariable(operand, value);
        break;
    }
}

// ---------------------------------------------------------------- feedback

const char* CleanerObject::GetFeedbackText(uint32_t flags)
{
    // Each row pairs a feedback flag with its text id; the third field is true on the
    // inner-thought rows. FeedbackTextFrom looks the flags up in this table.
    static constexpr FeedbackRow kRows[] = {
        {kFeedbackToiletsBusy, "FEEDBACK_CLEANER_TOILETS_BUSY", false},
        {kFeedbackUnhappy, "FEEDBACK_CLEANER_UNHAPPY", false},
        {kFeedbackEmptyBin, "FEEDBACK_CLEANER_INNERTOUGHT_EMPTYBIN", true},
        {kFeedbackCleanToilet, "FEEDBACK_CLEANER_INNERTOUGHT_CLEANTOILET", true},
        {kFeedbackCleanLitter, "FEEDBACK_CLEANER_INNERTOUGHT_CLEANLITTER", true},
        {kFeedbackStroll, "FEEDBACK_CLEANER_INNERTOUGHT_GOSTROLL", true},
        {kFeedbackIdle, "FEEDBACK_CLEANER_INNERTOUGHT_STANDIDLE", true},
    };
    return FeedbackTextFrom(kRows, flags);
}

void CleanerObject::CheckFeedback()
{
    StaffObject::CheckFeedback();
    // Nothing is raised while other feedback is pending, or once the busy bit is set. Setting the
    // bit below means the check fires once for each re-arm by CleanToilet.
    if (m_RequiredFeedback != 0 || (m_FeedbackStatus & kFeedbackToiletsBusy))
        return;
    m_FeedbackStatus |= kFeedbackToiletsBusy;
    if (m_BusyToilet != kNoObjectID)
    {
        // The busy toilet is forgotten only after GiveFeedback, because GiveFeedback attaches the
        // message to that toilet.
        m_RequiredFeedback = kFeedbackToiletsBusy;
        GiveFeedback();
        m_BusyToilet = kNoObjectID;
    }
}

void CleanerObject::GiveFeedback()
{
    // The required feedback becomes the current one. Its message goes to the busy toilet for the
    // toilets-busy case and to the cleaner otherwise, and the thought is added even when there is
    // no text.
    m_CurrentFeedback = m_RequiredFeedback;
    m_RequiredFeedback = 0;
    if (const char* text = GetFeedbackText(m_CurrentFeedback))
    {
        if (FeedbackManager* feedback = GetFeedbackManager())
            feedback->AddMessage(text, m_CurrentFeedback == kFeedbackToiletsBusy ? m_BusyToilet : m_dwID,
                                 kFeedbackMessageType);
    }
    AddThought(m_CurrentFeedback);
}

// ---------------------------------------------------------------- dismissal and pick-up

void CleanerObject::Dismiss()
{
    // A cleaner that is already sacked is left alone. A resting cleaner leaves its room first, and
    // one in any state from going to litter through cleaning a toilet hands its job back.
    if (IsSacked())
        return;
    StaffObject::Dismiss();
    if (IsRestingState())
        LeaveRoom();
    else if (m_dwState >= STATE_CLEANER_GO_LITTER && m_dwState <= STATE_CLEANER_CLEAN_TOILET)
        ReleaseJob();
    EnterState(STATE_STAFF_FALLING_ON_SWORD);
}

bool CleanerObject::CanBePicked()
{
    // A cleaner can be picked up only while it is choosing, walking or idle, never in the middle
    // of a clean or a rest.
    return m_dwState == STATE_NULL || m_dwState == STATE_STARTUP || m_dwState == STATE_CLEANER_CHOOSE_TASK ||
           IsGoingState() || m_dwState == STATE_CLEANER_IDLE;
}

void CleanerObject::PickUp()
{
    if (!CanBePicked())
        return;
    // The job held while walking goes back to the board. Movement is stopped at once and the
    // picked state is set before the base does the rest of the pick-up.
    if (IsGoingState())
        ReleaseJob();
    TellSelfNow(MT_MOVESTOP);
    TellState(STATE_STAFF_BEING_PICKED);
    StaffObject::PickUp();
}

void CleanerObject::DropAt(const platform::Vec3& position)
{
    // Only a cleaner that is being picked up can be dropped. Drops in any other state are ignored.
    if (m_dwState != STATE_STAFF_BEING_PICKED)
        return;
    // Put down first: the job is chosen from where the worker now stands.
    StaffObject::DropAt(position);
    TellState(STATE_CLEANER_CHOOSE_TASK);
}

void CleanerObject::CancelPickUp()
{
    // A cancelled pick-up sends the cleaner back to choosing a task before the base undoes the
    // rest.
    if (m_dwState == STATE_STAFF_BEING_PICKED)
        TellState(STATE_CLEANER_CHOOSE_TASK);
    StaffObject::CancelPickUp();
}

// ---------------------------------------------------------------- the panel

void CleanerObject::GetVariable(const char* keyword, platform::WString& text)
{
    // A null keyword leaves the text untouched. The three job switches are printed as 0 or 1.
    if (!keyword)
        return;
    const auto is = [keyword](const char* key) { return std::strcmp(keyword, key) == 0; };
    const auto number = [&text](int value) { text = FormatChecked(u"%d", {value}); };
    if (is("STAFF_ACTIVITY"))
    {
        const char* id = nullptr;
        switch (m_dwState)
        {
        case STATE_STAFF_GO_REST:
        case STATE_STAFF_ENTER_ROOM:
            id = "CLEANER_GOING_TO_REST";
            break;
        case STATE_STAFF_RESTING:
        case STATE_STAFF_RESTING_OUTSIDE:
        case STATE_STAFF_LEAVE_ROOM:
            id = "CLEANER_RESTING";
            break;
        case STATE_CLEANER_CHOOSE_TASK:
            id = "CLEANER_CHOOSE_TASK";
            break;
        case STATE_CLEANER_GO_LITTER:
            id = "CLEANER_GO_CLEAN_LITTER";
            break;
        case STATE_CLEANER_CLEAN_LITTER:
            id = "CLEANER_CLEANING_LITTER";
            break;
        case STATE_CLEANER_GO_TOILET:
        case STATE_CLEANER_ENTER_TOILET:
            id = "CLEANER_GO_CLEAN_TOILET";
            break;
        case STATE_CLEANER_GO_BIN:
            id = "CLEANER_GO_CLEAN_BIN";
            break;
        case STATE_CLEANER_CLEAN_BIN:
            id = "CLEANER_CLEANING_BIN";
            break;
        case STATE_CLEANER_CLEAN_TOILET:
        case STATE_CLEANER_LEAVE_TOILET:
            id = "CLEANER_CLEANING_TOILET";
            break;
        case STATE_CLEANER_IDLE:
            id = "CLEANER_IDLE";
            break;
        default:
            break;
        }
        // Staff states with no cleaner-specific text, such as dismissal, fall back to the staff
        // wording.
        if (id)
            SetText(text, id);
        else
            StaffObject::GetVariable(keyword, text);
    }
    else if (is("CLEANER_TOILETS"))
        number(m_bCleanToilets);
    else if (is("CLEANER_BINS"))
        number(m_bCleanBins);
    else if (is("CLEANER_LITTER"))
        number(m_bCleanLitter);
    else if (is("TOILETS_CLEANED"))
        number(m_ToiletsToday);
    else if (is("BINS_EMPTIED"))
        number(m_BinsToday);
    else if (is("LITTER_SWEPT"))
        number(m_LitterToday);
    else if (is("STAFF_JOB_TITLE"))
        SetText(text, "STAFFB_TITLE_CLEANER");
    else if (is("STAFF_CAN_PICK_STATE"))
        number(CanBePicked() ? 1 : 0);
    else
        StaffObject::GetVariable(keyword, text);
}

void CleanerObject::SetVariable(const char* keyword, const int32_t* value)
{
    // A null value switches the job kind off. Only the low byte counts, so 256 is off. Unknown
    // keywords go on to the staff base.
    const bool on = value && (*value & 0xFF) != 0;
    if (keyword && std::strcmp(keyword, "CLEANER_TOILETS") == 0)
        m_bCleanToilets = on;
    else if (keyword && std::strcmp(keyword, "CLEANER_BINS") == 0)
        m_bCleanBins = on;
    else if (keyword && std::strcmp(keyword, "CLEANER_LITTER") == 0)
        m_bCleanLitter = on;
    else
        StaffObject::SetVariable(keyword, value);
}

// ---------------------------------------------------------------- save record

void CleanerObject::Dump(SerialStream& stream)
{
    // The order of these writes is the order Load reads them back in, and the staff record follows
    // the cleaner's own.
    stream.BeginSave();
    stream.WriteUInt("m_sCleanerCount", static_cast<uint32_t>(m_sCleanerCount));
    stream.WriteBool("m_bLitterFound", m_bLitterFound);
    stream.WriteBool("m_bToiletFound", m_bToiletFound);
    stream.WriteBool("m_bBinFound", m_bBinFound);
    stream.WriteBool("m_bCleanToilets", m_bCleanToilets);
    stream.WriteBool("m_bCleanLitter", m_bCleanLitter);
    stream.WriteBool("m_bCleanBins", m_bCleanBins);
    stream.WriteUInt("m_ToiletsToday", static_cast<uint32_t>(m_ToiletsToday));
    stream.WriteUInt("m_BinsToday", static_cast<uint32_t>(m_BinsToday));
    stream.WriteUInt("m_LitterToday", static_cast<uint32_t>(m_LitterToday));
    stream.WriteUInt("m_BusyToilet", m_BusyToilet);
    stream.WriteUInt("m_FeedbackStatus", m_FeedbackStatus);
    stream.WriteUInt("m_RequiredFeedback", m_RequiredFeedback);
    stream.WriteUInt("m_CurrentFeedback", m_CurrentFeedback);
    stream.WriteFloat("m_BinPos.x", m_BinPos.x);
    stream.WriteFloat("m_BinPos.y", m_BinPos.y);
    stream.WriteFloat("m_BinPos.z", m_BinPos.z);
    stream.WriteUInt("m_UrgentType", static_cast<uint32_t>(m_UrgentType));
    stream.WriteBool("m_bUrgentClean", m_bUrgentClean);
    StaffObject::Dump(stream);
}

bool CleanerObject::Load(SerialStream& stream)
{
    stream.BeginLoad();
    // Everything is read into locals first. The cleaner's own members change only after both its
    // record and the staff record have been accepted.
    int32_t count = 0, toilets = 0, bins = 0, litter = 0, urgentType = 0;
    bool litterFound = false, toiletFound = false, binFound = false, cleanToilets = false, cleanLitter = false;
    bool cleanBins = false, urgent = false;
    uint32_t busyToilet = 0, status = 0, required = 0, current = 0;
    platform::Vec3 binPos = {};
    stream.ReadInt(&count);
    stream.ReadBool(&litterFound);
    stream.ReadBool(&toiletFound);
    stream.ReadBool(&binFound);
    stream.ReadBool(&cleanToilets);
    stream.ReadBool(&cleanLitter);
    stream.ReadBool(&cleanBins);
    stream.ReadInt(&toilets);
    stream.ReadInt(&bins);
    stream.ReadInt(&litter);
    stream.ReadUInt(&busyToilet);
    stream.ReadUInt(&status);
    stream.ReadUInt(&required);
    stream.ReadUInt(&current);
    stream.ReadFloat(&binPos.x);
    stream.ReadFloat(&binPos.y);
    stream.ReadFloat(&binPos.z);
    stream.ReadInt(&urgentType);
    stream.ReadBool(&urgent);
    // The saved count is the number of cleaners the park had, the saving one among them; the live count stays the
    // number of cleaners that exist.
    const bool finite = std::isfinite(binPos.x) && std::isfinite(binPos.y) && std::isfinite(binPos.z);
    // The stream must be good and the bin position finite. The saved count must also lie between 1
    // and kMaxSavedStaff, and the urgent type between the litter and toilet job types.
    if (!stream.Good() || !finite || count < 1 || count > kMaxSavedStaff || urgentType < CleaningManager::JOB_LITTER ||
        urgentType > CleaningManager::JOB_TOILET)
    {
        GetLogger()->Report(0, "CleanerObject::Load - the saved record of %s is cut short or damaged", m_Name);
        return false;
    }
    // The staff record follows the cleaner's own in the stream, as Dump wrote it.
    if (!StaffObject::Load(stream))
        return false;
    m_bLitterFound = litterFound;
    m_bToiletFound = toiletFound;
    m_bBinFound = binFound;
    m_bCleanToilets = cleanToilets;
    m_bCleanLitter = cleanLitter;
    m_bCleanBins = cleanBins;
    m_ToiletsToday = toilets;
    m_BinsToday = bins;
    m_LitterToday = litter;
    m_BusyToilet = busyToilet;
    m_FeedbackStatus = status;
    m_RequiredFeedback = required;
    m_CurrentFeedback = current;
    m_BinPos = binPos;
    m_UrgentType = urgentType;
    m_bUrgentClean = urgent;
    return true;
}
