// StaffObject: creation, wages, energy, thoughts, wandering, the staff room, pick-up, the staff panel's keywords
// and the save record shared by every kind of staff.
#include "park/StaffObject.h"

#include "engine/core/Logger.h"
#include "engine/core/SerialStream.h"
#include "engine/core/TextFormat.h"
#include "engine/core/WholeNumbers.h"
#include "engine/render/AnimationScheduler.h"
#include "engine/render/GraphicsManager.h"
#include "engine/render/ModelManager.h"
#include "engine/render/Scene.h"
#include "park/BuildingObject.h"
#include "park/FeedbackManager.h"
#include "park/ParkGui.h"
#include "park/ParkManagers.h"
#include "park/ParkViews.h"
#include "park/ResearchManager.h"
#include "platform/Random.h"
#include "scripts/ObjectScript.h"
#include "scripts/ObjectScriptVocabulary.h"
#include "scripts/ObjectStates.h"
#include "scripts/WorldParams.h"
#include "world/CreationRequests.h"
#include "world/MessageHandler.h"
#include "world/ObjectKinds.h"
#include "world/ObjectManager.h"
#include "world/Player.h"
#include "world/World.h"
#include "world/WorldMap.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace
{

// The type of a staff member whose keyword the tables do not hold.
const StaffInfo kNoType{};

// How far FindWanderPos looks around, in map units either way, and how often it draws again.
constexpr int32_t kWanderReach = 300;
// The loop in FindWanderPos counts from 0 up to and including this, so it makes at most
// kWanderDraws + 1 draws; when none lands on a footpath cell free of buildings, the last draw is
// kept anyway.
constexpr int32_t kWanderDraws = 1000;
// The rest factor outside a staff room.
constexpr float kOutsideRest = 0.5f;
// The largest energy percentage the panel shows (a whole number a double holds exactly).
constexpr double kMostPercent = 9.0e15;

} // namespace

// m_pStaffType starts at kNoType rather than null, so the wage, model and keyword can be read
// before and after Create without a check, even for a name the tables do not hold.
StaffObject::StaffObject(uint32_t sceneKind) : HumanObject(sceneKind), m_pStaffType(&kNoType) {}

// The scene removal is made under the same condition as the AddObject call in Create.
StaffObject::~StaffObject()
{
    if (g_pWorld && g_pWorld->GetScene())
        g_pWorld->GetScene()->RemoveObject(this);
}

// ---------------------------------------------------------------- helpers

BaseObject* StaffObject::ObjectOf(uint32_t id)
{
    // Null both without an object manager and for kNoObjectID, so BuildingOf, LeaveRoom and the
    // SV_IsBuilding lookup can take any stored id as it stands.
    return g_pObjectManager && id != kNoObjectID ? g_pObjectManager->GetObject(id) : nullptr;
}

// Null also for an object that exists but is not a BuildingObject, through the dynamic_cast.
BuildingObject* StaffObject::BuildingOf(uint32_t id)
{
    return dynamic_cast<BuildingObject*>(ObjectOf(id));
}

// Without a research manager every factor is 1, which leaves a rate as it is; RestoreEnergy asks
// for factor 0 when resting in a staff room.
float StaffObject::StaffFactor(int32_t which)
{
    const ResearchManager* research = GetResearchManager();
    return research ? research->GetStaffFactor(which) : 1.0f;
}

// Writes into the member buffer, so the returned text stays valid only until this object's next
// Variant call; the suffix runs 01 to 03, e.g. "FEEDBACK_STAFFTHOUGHT_ENDWORK_02".
const char* StaffObject::Variant(const char* base)
{
    std::snprintf(m_Variant, sizeof m_Variant, "%s_%02d", base, platform::Rand() % 3 + 1);
    return m_Variant;
}

// Without world parameters the name stays empty; otherwise a first name for the gender, a space,
// then a title: titleFormat filled with a number from 1 to titles, looked up as table text, so
// titles must be above zero.
void StaffObject::MakeName(int32_t gender, const char* titleFormat, int32_t titles)
{
    m_name.clear();
    if (!g_pWorldParams)
        return;
    m_name = TableText(g_pWorldParams->GetRandomFirstName(gender));
    m_name += u" ";
    char title[48];
    std::snprintf(title, sizeof title, titleFormat, platform::Rand() % titles + 1);
    m_name += TableText(title);
}

// Only the entry handler of the new state runs here; OnStateExit is not called.
void StaffObject::EnterState(uint32_t state)
{
    SetState(state);
    OnStateEntry(state);
}

void StaffObject::TellSelfNow(uint32_t type, uint32_t data)
{
    // Handled at once rather than posted: a paused park holds posted messages back, and a worker picked up and put
    // down meanwhile would take the pick-up only after the drop, and stay held for good.
    Message(SelfMessage(type, 0, data));
}

// Goes through TellSelfNow, so the script has handled the state change before this returns.
void StaffObject::TellState(uint32_t state)
{
    TellSelfNow(MT_STATECHANGE, state);
}

// Unlike TellSelfNow this is queued with a delay, and the state rides in dwData2, which a script
// reads as SV_MessState; with no message handler nothing is sent.
void StaffObject::SendSelfDelayed(uint32_t type, uint32_t state, float delay)
{
    MessageRecord record = SelfMessage(type);
    record.dwData2 = state;
    if (g_pMessageHandler)
        g_pMessageHandler->SendDelayed(record, delay);
}

// The four states from heading for a rest to leaving the room again.
bool StaffObject::IsRestingState() const
{
    return m_dwState == STATE_STAFF_GO_REST || m_dwState == STATE_STAFF_RESTING ||
           m_dwState == STATE_STAFF_ENTER_ROOM || m_dwState == STATE_STAFF_LEAVE_ROOM;
}

// Gives back the place FindStaffRoom reserved on the room at m_DestObjectID; the count is never
// taken below zero.
void StaffObject::LeaveRoom()
{
    if (BuildingObject* room = BuildingOf(m_DestObjectID))
    {
        if (room->GetNumRestStaff() > 0)
            room->SetNumRestStaff(room->GetNumRestStaff() - 1);
    }
}

void StaffObject::SetText(platform::WString& text, const char* id)
{
    text = TableText(id);
}

// ---------------------------------------------------------------- creation

void StaffObject::Create(const char* name)
{
    // The base object is created first, so m_Name below is already the object's name, which is
    // also the staff keyword looked up in the tables.
    HumanObject::Create(name);
    m_pCurrentMessage = nullptr;
    m_HomeID = kNoObjectID;
    m_pStaffType = &kNoType;
    // FindStaff is checked first so GetStaffInfo is only reached for a name the tables hold; any
    // other name keeps kNoType.
    if (g_pWorldParams && g_pWorldParams->FindStaff(m_Name) >= 0)
        m_pStaffType = &g_pWorldParams->GetStaffInfo(g_pWorldParams->GetStaffID(m_Name));
    m_Wage = m_pStaffType->iWage;
    m_walkpoint = m_LastAction = 0;
    m_bGotTheSack = false;
    // Hired on the day after the current game day, or day 1 without a world.
    m_HiredOn = (g_pWorld ? g_pWorld->GetGameDay() : 0) + 1;
    m_NumFeedBackMesslog = 0;
    // Each thought slot is emptied by zeroing its first character.
    for (auto& thought : m_Thoughts)
        thought[0] = 0;
    m_DebugInfo = 0;
    m_fEnergyLevel = 1.0f;
    m_ActionState = 0;
    m_fMaxVel = 25.0f;
    m_fMaxForce = 15.0f;
    // Hidden until a script calls SF_SetVisible or the worker is dropped.
    SetVisible(false);

    char path[256];
    // The model path, the type's model name and the model extension run together; a result longer
    // than the buffer is cut by snprintf.
    std::snprintf(path, sizeof path, "%s%s%s", WorldParams::GetStaffModelPath(), m_pStaffType->szModel,
                  WorldParams::GetModelExtension());
    // A return of 0 is taken as a failed load, and the placeholder is used only when the model
    // manager holds any models at all.
    if (SetModel(path) == 0 && g_ModelManager.GetCapacity() > 0)
    {
        GetLogger()->Report(1, "StaffObject::Create - can't load the model of %s: the placeholder stands in", m_Name);
        SetModel(ModelManager::kPlaceholderName);
    }
    if (g_pWorld && g_pWorld->GetScene())
        g_pWorld->GetScene()->AddObject(this);
    LoadAnimationList(m_pStaffType->szAnimName, WorldParams::GetStaffModelPath());
}

// Always true; the request is read only for kinds from OBJECT_MECHANIC to OBJECT_ZOOKEEPER, a
// range the check takes as holding only staff kinds, whose request is a StaffCreationRequest.
bool StaffObject::SetUpFromRequest(uint8_t kind, const void* request)
{
    if (!request || kind < OBJECT_MECHANIC || kind > OBJECT_ZOOKEEPER)
        return true;
    PlaceAtBuilding(static_cast<const StaffCreationRequest*>(request)->dwBuilding);
    return true;
}

// The destination is set even when no such building exists; then the worker stays where it is.
void StaffObject::PlaceAtBuilding(uint32_t building)
{
    m_DestObjectID = building;
    BuildingObject* place = BuildingOf(building);
    if (!place)
        return;
    // Starts from the building's own position, used if GetOutWalkPoint leaves it unchanged; the
    // worker is then put at that point with z set to 0.
    platform::Vec3 exit = place->GetWorldPosition();
    place->GetOutWalkPoint(GetType(), 0, exit);
    SetWorldPosition({exit.x, exit.y, 0.0f});
}

// ---------------------------------------------------------------- the frame

bool StaffObject::Update()
{
    // A failing base update is only logged: the frame goes on, the sacking check runs and the
    // script's update for the current state follows, and the result is always true.
    if (!HumanObject::Update())
        GetLogger()->Report(0, "HumanObject::Update - error calling HumanObject::update - %s", m_Name);
    CheckFeedback();
    if (m_pScript)
        m_pScript->PerformOnUpdate(*this, m_dwState);
    return true;
}

// Entry and exit both hand the state to the script and always report success.
bool StaffObject::OnStateEntry(uint32_t state)
{
    if (m_pScript)
        m_pScript->PerformOnEntry(*this, state);
    return true;
}

bool StaffObject::OnStateExit()
{
    if (m_pScript)
        m_pScript->PerformOnExit(*this, m_dwState);
    return true;
}

// Draws the current animation at its current frame; a hidden worker draws nothing.
bool StaffObject::Render()
{
    if (!m_bVisible)
        return true;
    g_GraphicsManager.DrawAnimatedModel(m_hModel, m_CurrentAnimation, m_uVisibility, m_CurrentFrame, m_Pos, m_Ori, 0);
    return true;
}

// ---------------------------------------------------------------- messages

bool StaffObject::Message(const MessageRecord& record)
{
    // A dismissed worker was paid off on dismissal: an hour that turns before it has left costs nothing more.
    if (record.dwType == MT_NEW_HOUR && !m_bGotTheSack)
    {
        if (World* world = g_pWorld)
            world->PayCost(static_cast<float>(m_Wage), &world->m_fWagesCostToday);
    }
    // The record is copied so the pointer scripts read through GetScriptVariable stays valid while
    // it is handled; restoring the previous pointer afterwards lets a message handled within
    // another, as TellSelfNow does, leave the outer one's sender and data readable.
    const MessageRecord current = record;
    const MessageRecord* previous = m_pCurrentMessage;
    m_pCurrentMessage = &current;
    // The script sees the message first; the base class gets it only when the script did not
    // handle it.
    bool handled = m_pScript && m_pScript->PerformOnReceipt(*this, current);
    if (!handled)
        handled = HumanObject::Message(current);
    m_pCurrentMessage = previous;
    return handled;
}

// Both posting paths go through the script and report false when there is none.
bool StaffObject::PostMessage(MessageRecord record)
{
    return m_pScript && m_pScript->SendMessage(*this, record);
}

bool StaffObject::PostDelayedMessage(MessageRecord record, float delay)
{
    return m_pScript && m_pScript->SendDelayedMessage(*this, record, delay);
}

// Only the name and the loop flag are used; an unknown animation name is ignored, a looped one
// plays with no flags and any other plays once.
void StaffObject::PlayAnimation(const char* name, bool /*reverse*/, uint32_t /*exitState*/, bool looped,
                                const char* /*finishName*/)
{
    if (!name)
        return;
    const int32_t index = FindAnimationIndex(name);
    if (index < 0)
        return;
    g_AnimationScheduler.Play(this, GetAnimation(static_cast<uint32_t>(index)), 0,
                              looped ? 0 : AnimationScheduler::kPlayOnce);
}

// ---------------------------------------------------------------- thoughts and feedback

const char* StaffObject::GetFeedbackText(uint32_t flags)
{
    // Flags are tried in this order and the first match wins: starting work reads as starting the
    // job while still in STATE_STARTUP; the sacked text has no numbered variants. What comes back
    // is a table key, not the text itself.
    if (flags & kFeedbackStartWork)
        return Variant(m_dwState == STATE_STARTUP ? "FEEDBACK_STAFFTHOUGHT_STARTJOB"
                                                  : "FEEDBACK_STAFFTHOUGHT_STARTWORK");
    if (flags & kFeedbackEndWork)
        return Variant("FEEDBACK_STAFFTHOUGHT_ENDWORK");
    if (flags & kFeedbackSacked)
        return "FEEDBACK_STAFF_SACKED";
    return nullptr;
}

// Rows are tried in order and the first whose flag is set wins; the qualified call keeps the
// fallback to this class's texts.
const char* StaffObject::FeedbackTextFrom(std::span<const FeedbackRow> rows, uint32_t flags)
{
    for (const FeedbackRow& row : rows)
        if (flags & row.flag)
            return row.variant ? Variant(row.key) : row.key;
    return StaffObject::GetFeedbackText(flags);
}

// The thoughts are newest first: the count grows until kThoughtSlots, after which the oldest falls
// off. With two held, the count becomes three, slot 1 is copied to 2, then slot 0 to 1, and the
// new text goes to 0; copying downward moves each slot before it is overwritten.
void StaffObject::AddThought(uint32_t flag)
{
    const char* id = GetFeedbackText(flag);
    // A flag with no text, or a key the table lacks, gives an empty thought.
    const char16_t* text = id ? TableText(id) : u"";
    if (m_NumFeedBackMesslog < kThoughtSlots)
        ++m_NumFeedBackMesslog;
    for (int32_t slot = m_NumFeedBackMesslog - 1; slot > 0; --slot)
        std::copy(std::begin(m_Thoughts[slot - 1]), std::end(m_Thoughts[slot - 1]), m_Thoughts[slot]);
    platform::WStrCopy(m_Thoughts[0], kThoughtSize, text ? text : u"");
}

// Runs each frame but acts only for a sacked worker, and only while the sacked bit on
// OBJECT_SERVER is clear; setting that bit holds back every other sacked worker's message until
// Dismiss clears it again.
void StaffObject::CheckFeedback()
{
    if (!m_bGotTheSack)
        return;
    FeedbackManager* feedback = GetFeedbackManager();
    if (!feedback || (feedback->GetStaffMessageBits(OBJECT_SERVER) & kFeedbackSacked))
        return;
    feedback->AddMessage(StaffObject::GetFeedbackText(kFeedbackSacked), m_dwID, kSackedMessageType);
    feedback->SetStaffMessageBits(kFeedbackSacked, OBJECT_SERVER);
    AddThought(kFeedbackSacked);
}

// ---------------------------------------------------------------- energy, wandering, the staff room

void StaffObject::RestoreEnergy(bool inRoom)
{
    // Without a world the day counts as 0, which the check below turns away, so g_pWorld is known
    // to exist after it.
    const int32_t day = g_pWorld ? g_pWorld->GetDayLength() : 0;
    // The World refuses days shorter than a game second an hour; with no such day there is no hour to rest by.
    if (day < World::kMinDayLength)
        return;
    const float hour = static_cast<float>(day) / 24.0f;
    const float factor = inRoom ? StaffFactor(0) : kOutsideRest;
    const float delta = g_pWorld->GetGameDeltaTime();
    // Energy is a share from nothing to full, whatever the research factor makes of the rest.
    const float from = std::clamp(m_fEnergyLevel, 0.0f, 1.0f);
    // Empty to full takes two game hours at factor 1. With a day of 2400 an hour is 100; outside,
    // at 0.5, a delta of 10 adds 10 / 200 × 0.5 = 0.025.
    const float rested = from + delta / (2.0f * hour) * factor;
    // A result that is no number keeps the starting level.
    m_fEnergyLevel = std::isnan(rested) ? from : std::clamp(rested, 0.0f, 1.0f);
}

void StaffObject::FindWanderPos()
{
    const WorldMap* map = g_pWorldMap;
    if (!map)
        return;
    // The map's bounds in world units; a draw falling outside them keeps the worker's own
    // coordinate on that axis.
    const float width = static_cast<float>(map->GetWidth()) * 32.0f;
    const float height = static_cast<float>(map->GetHeight()) * 64.0f;
    const auto draw = [](float own, float limit)
    {
        const float offset =
            static_cast<float>(-kWanderReach + 2 * kWanderReach * platform::Rand() / platform::kRandMax);
        const float candidate = own + offset;
        return candidate < 0.0f || candidate > limit ? own : candidate;
    };
    // Only x and y are drawn; the wander target's z is never changed here.
    platform::Vec3 candidate = m_WorldXYZ;
    for (int32_t i = 0; i <= kWanderDraws; ++i)
    {
        candidate.x = draw(m_WorldXYZ.x, width);
        candidate.y = draw(m_WorldXYZ.y, height);
        const MapCell* cell = map->GetCell(WorldMap::WorldToGrid(candidate));
        if (cell && (cell->m_uiFlags & CELL_FOOTPATH) && !(cell->m_uiFlags & CELL_BUILDING))
            break;
    }
    m_WanderPos.x = candidate.x;
    m_WanderPos.y = candidate.y;
}

// Takes the nearest room by squared distance, which orders rooms as the distance itself would,
// among open, standing staff rooms with a free place; on a tie the earlier room in the pool stays
// chosen.
uint32_t StaffObject::FindStaffRoom()
{
    if (!g_pObjectManager)
        return kNoObjectID;
    BuildingObject* best = nullptr;
    float nearest = 0.0f;
    const uint32_t count = g_pObjectManager->GetPoolCount(ObjectManager::POOL_BUILDING);
    for (uint32_t i = 0; i < count; ++i)
    {
        auto* room = dynamic_cast<BuildingObject*>(g_pObjectManager->GetPoolObject(ObjectManager::POOL_BUILDING, i));
        if (!room || !room->IsOpen() || !room->IsStaffRoom() || room->IsBeingDemolished() ||
            static_cast<int64_t>(room->GetNumRestStaff()) >= room->GetInfo().iGuestCapacity)
            continue;
        const platform::Vec3& at = room->GetWorldPosition();
        const float dx = at.x - m_WorldXYZ.x, dy = at.y - m_WorldXYZ.y, dz = at.z - m_WorldXYZ.z;
        const float distance = dx * dx + dy * dy + dz * dz;
        if (!best || distance < nearest)
        {
            best = room;
            nearest = distance;
        }
    }
    if (!best)
        return kNoObjectID;
    // Reserves the place at once so other workers looking in the same frame see it taken;
    // LeaveRoom gives it back.
    best->SetNumRestStaff(best->GetNumRestStaff() + 1);
    return best->GetID();
}

// ---------------------------------------------------------------- dismissal and pick-up

void StaffObject::Dismiss()
{
    // Once: a worker still on its way out is neither paid off nor reported again.
    if (m_bGotTheSack)
        return;
    m_bGotTheSack = true;
    // The same sum the panel shows under STAFF_DISMISS_CONFIRM.
    const float cost = static_cast<float>(kDismissHours * m_pStaffType->iWage);
    if (World* world = g_pWorld)
        world->PayCost(cost, &world->m_fWagesCostToday);
    // A dismissed worker leaves the park before its next frame, and each dismissal is news: it is told now, and the
    // word of other staff then keeps the frames that follow from telling it again.
    if (FeedbackManager* feedback = GetFeedbackManager())
        feedback->ClearStaffMessages(OBJECT_SERVER);
    StaffObject::CheckFeedback();
}

void StaffObject::PickUp()
{
    // Closing the panel also resets the select level, so it reopens from closed after the drop.
    SetVisible(false);
    ClosePanel();
}

void StaffObject::DropAt(const platform::Vec3& position)
{
    // Put there as any walker is put somewhere: listed in the cell it now stands on (and no longer in the one it
    // was picked up from), the walk going on from there.
    SetWorldPosition(position);
    SetVisible(true);
}

void StaffObject::CancelPickUp()
{
    // Shown again where it stood when picked up.
    SetVisible(true);
}

// ---------------------------------------------------------------- script variables and functions

ScriptValue StaffObject::GetScriptVariable(const ScriptOperand& operand)
{
    switch (operand.id)
    {
    case SV_Sender:
    case SV_MessData:
    case SV_MessFlags:
    case SV_MessState:
    {
        // Only a message being handled has these.
        if (!m_pCurrentMessage)
            return ScriptValue::UInt(0);
        const MessageRecord& m = *m_pCurrentMessage;
        // SV_MessState reads dwData2, where SendSelfDelayed puts the state.
        const uint32_t value = operand.id == SV_Sender      ? m.dwSender
                               : operand.id == SV_MessData  ? m.dwData
                               : operand.id == SV_MessFlags ? m.dwFlags
                                                            : m.dwData2;
        return ScriptValue::UInt(value);
    }
    case SV_ActionState:
        return ScriptValue::UInt(static_cast<uint32_t>(m_ActionState));
    case SV_WanderPosX:
        // The wander target is truncated to a whole number before being handed over as unsigned.
        return ScriptValue::UInt(static_cast<uint32_t>(TruncateToInt(m_WanderPos.x)));
    case SV_WanderPosY:
        return ScriptValue::UInt(static_cast<uint32_t>(TruncateToInt(m_WanderPos.y)));
    case SV_StaffWalkpoint:
        return ScriptValue::UInt(static_cast<uint32_t>(m_walkpoint));
    case SV_AtWork:
        return ScriptValue::UInt(m_fEnergyLevel >= kAtWorkEnergy ? 1u : 0u);
    case SV_LastAction:
        return ScriptValue::UInt(static_cast<uint32_t>(m_LastAction));
    case SV_EnergyLevel:
        return ScriptValue::Float(m_fEnergyLevel);
    case SV_IsBuilding:
    {
        const BaseObject* dest = ObjectOf(m_DestObjectID);
        // False when there is no destination, including kNoObjectID after FindStaffRoom found no
        // room.
        return ScriptValue::Bool(dest && dest->GetType() == OBJECT_BUILDING);
    }
    default:
        return HumanObject::GetScriptVariable(operand);
    }
}

void StaffObject::SetScriptVariable(const ScriptOperand& operand, const ScriptValue& value)
{
    switch (operand.id)
    {
    case SV_MyDir:
        // The direction is taken modulo 8, so 10 turns the worker to direction 2.
        SetDirection(static_cast<int32_t>(ScriptValueToInt(value) % 8));
        break;
    case SV_ActionState:
        m_ActionState = static_cast<int32_t>(ScriptValueToInt(value));
        break;
    case SV_StaffWalkpoint:
        m_walkpoint = static_cast<int32_t>(ScriptValueToInt(value));
        break;
    case SV_LastAction:
        m_LastAction = static_cast<int32_t>(ScriptValueToInt(value));
        break;
    case SV_EnergyLevel:
    {
        const float energy = ScriptValueToFloat(value);
        // A value that is no number leaves the energy as it was; energy is a share from nothing to full.
        if (!std::isnan(energy))
            m_fEnergyLevel = std::clamp(energy, 0.0f, 1.0f);
        break;
    }
    case SV_DebugInfo:
        m_DebugInfo = static_cast<int32_t>(ScriptValueToInt(value));
        break;
    default:
        HumanObject::SetScriptVariable(operand, value);
        break;
    }
}

// Function codes not listed here are ignored, not passed to the base class.
void StaffObject::CallScriptFunction(uint32_t function)
{
    switch (function)
    {
    case SF_SetInvisible:
        SetVisible(false);
        break;
    case SF_SetVisible:
        SetVisible(true);
        break;
    case SF_FindWanderPos:
        FindWanderPos();
        break;
    case SF_IdleThought:
        AddThought(kFeedbackIdle);
        break;
    case SF_StartShift:
        AddThought(kFeedbackStartWork);
        // A new shift starts at full energy whatever was left.
        m_fEnergyLevel = 1.0f;
        break;
    case SF_EndShift:
        AddThought(kFeedbackEndWork);
        break;
    case SF_RestingInRoom:
        RestoreEnergy(true);
        break;
    case SF_RestingOutside:
        RestoreEnergy(false);
        break;
    case SF_FindStaffRoom:
        // Overwrites the destination even when no room is free, leaving kNoObjectID.
        m_DestObjectID = FindStaffRoom();
        break;
    case SF_LeaveStaffRoom:
        LeaveRoom();
        break;
    case SF_KillMe:
        m_bWaitingForDeath = true;
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------- the panel

void StaffObject::OnSelected(bool open, bool focus)
{
    // Select levels: below 0 the worker never selects, 0 is unselected, 1 selected and 2 with its
    // panel open. A request to open at level 1 or below closes all other staff panels and opens
    // "<keyword>_Menu"; at level 2 it closes the panel instead. A request to close only moves 0 to
    // 1.
    if (m_SelectLevel < 0)
        return;
    ParkGui* gui = GetParkGui();
    if (!open)
    {
        if (m_SelectLevel == 0)
            m_SelectLevel = 1;
    }
    else if (m_SelectLevel <= 1)
    {
        if (g_pObjectManager)
            g_pObjectManager->CloseStaffPanels();
        m_SelectLevel = 2;
        char dialog[64];
        std::snprintf(dialog, sizeof dialog, "%s_Menu", m_pStaffType->keyword);
        if (gui)
            gui->OpenDialog(dialog, this);
    }
    else
    {
        if (gui)
            gui->CloseDialogsOfListener(this);
        m_SelectLevel = 0;
    }
    if (focus)
    {
        if (ParkViews* views = GetParkViews())
            views->LookAt(m_WorldXYZ);
    }
}

void StaffObject::ClosePanel()
{
    // An open panel goes with the level: another staff member's panel, of whatever kind, opens alone.
    if (m_SelectLevel == 2)
        if (ParkGui* gui = GetParkGui())
            gui->CloseDialogsOfListener(this);
    m_SelectLevel = 0;
}

void StaffObject::ResetPanelState()
{
    // A panel closed elsewhere drops the level to 1, so the next open request opens it again
    // rather than closing it.
    if (m_SelectLevel == 2)
        m_SelectLevel = 1;
}

void StaffObject::GetVariable(const char* keyword, platform::WString& text)
{
    if (!keyword)
        return;
    if (std::strcmp(keyword, "STAFF_ACTIVITY") == 0)
    {
        switch (m_dwState)
        {
        case STATE_NULL:
            text.clear();
            break;
        case STATE_STARTUP:
            SetText(text, "STARTING_WORK");
            break;
        case STATE_DEAD:
        case STATE_STAFF_FALLING_ON_SWORD:
            SetText(text, "SACKED");
            break;
        default:
            text = u"Not done yet";
            break;
        }
    }
    else if (std::strncmp(keyword, "STAFF_WAGES", 11) == 0)
        text = FormatChecked(u"%d", {m_Wage});
    else if (std::strcmp(keyword, "STAFF_DAY_WAGES_$") == 0)
        text = FormatChecked(u"$%d", {static_cast<long long>(kHoursADay) * m_Wage});
    else if (std::strcmp(keyword, "STAFF_ENERGY_PERCENT") == 0)
    {
        // A loaded or scripted energy may be any number: its percentage is counted in 64 bits, held to what they
        // count exactly.
        const double percent = std::clamp(static_cast<double>(m_fEnergyLevel) * 100.0, -kMostPercent, kMostPercent);
        // Truncated toward zero: an energy of 0.456 shows as 45%.
        text = FormatChecked(u"%d%%", {static_cast<long long>(percent)});
    }
    else if (std::strcmp(keyword, "STAFF_HIRED_ON") == 0)
        text = FormatTableText("STAFF_DAY_TEXT", {m_HiredOn});
    else if (std::strncmp(keyword, "STAFF_FEEDBACK_MESS", 19) == 0 && keyword[19] >= '0' && keyword[19] <= '2')
        text = m_Thoughts[keyword[19] - '0'];
    else if (std::strcmp(keyword, "STAFF_DISMISS_CONFIRM") == 0)
        text = FormatTableText("STAFFB_DISMISS_CONFIRM", {static_cast<long long>(kDismissHours) * m_pStaffType->iWage});
    else if (std::strcmp(keyword, "STAFF_STATE_STRING") == 0)
    {
        char name[64];
        GetStateName(m_dwState, name, sizeof name);
        text = platform::AnsiToWide(name);
    }
    else if (std::strcmp(keyword, "STAFF_NAME") == 0)
        text = m_name;
    else
        GetLogger()->ReportOnce(0, "StaffObject::GetVariable - data keyword not recognised - %s", keyword);
}

void StaffObject::SetVariable(const char* keyword, const int32_t* /*value*/)
{
    GetLogger()->ReportOnce(0, "StaffObject::SetVariable - data keyword not recognised - %s", keyword ? keyword : "");
}

// ---------------------------------------------------------------- save record

namespace
{

// What no worker keeps among the values of its record: the fault, or null when the values hold together. The load
// refuses a record with such a value and the save does not write one.
const char* RecordFault(int32_t wage, float energy, const platform::Vec3& wander, int32_t thoughts)
{
    // The wander target is checked in all three coordinates, although FindWanderPos only sets x
    // and y.
    if (!std::isfinite(wander.x) || !std::isfinite(wander.y) || !std::isfinite(wander.z))
        return "a stroll target that is no finite number";
    // Energy is a share from nothing to full (what is no number is neither).
    if (!(energy >= 0.0f && energy <= 1.0f))
        return "an energy outside nothing to full";
    if (thoughts < 0 || thoughts > StaffObject::kThoughtSlots)
        return "more thoughts than a worker keeps";
    // A wage below nothing would have the worker pay the player every hour.
    if (wage < 0)
        return "a wage below nothing";
    return nullptr;
}

} // namespace

void StaffObject::Dump(SerialStream& stream)
{
    // A faulty record is reported and the stream marked as failed, but every field is still
    // written, so the layout of the record stays complete.
    if (const char* fault = RecordFault(m_Wage, m_fEnergyLevel, m_WanderPos, m_NumFeedBackMesslog))
    {
        GetLogger()->Report(0, "StaffObject::Dump - %s holds %s: a game saved with it could not be loaded", m_Name,
                            fault);
        stream.MarkFailed();
    }
    // Load reads these fields in exactly this order; signed fields go out through unsigned casts
    // and come back through ReadInt.
    stream.WriteUInt("m_HomeID", m_HomeID);
    stream.WriteUInt("m_Wage", static_cast<uint32_t>(m_Wage));
    stream.WriteUInt("m_walkpoint", static_cast<uint32_t>(m_walkpoint));
    stream.WriteFloat("m_fEnergyLevel", m_fEnergyLevel);
    stream.WriteUInt("m_HiredOn", static_cast<uint32_t>(m_HiredOn));
    stream.WriteUInt("m_LastAction", static_cast<uint32_t>(m_LastAction));
    stream.WriteUInt("m_NumFeedBackMesslog", static_cast<uint32_t>(m_NumFeedBackMesslog));
    stream.WriteFloat("m_WanderPos.x", m_WanderPos.x);
    stream.WriteFloat("m_WanderPos.y", m_WanderPos.y);
    stream.WriteFloat("m_WanderPos.z", m_WanderPos.z);
    stream.WriteUInt("m_DebugInfo", static_cast<uint32_t>(m_DebugInfo));
    stream.WriteUInt("m_ActionState", static_cast<uint32_t>(m_ActionState));
    for (const auto& thought : m_Thoughts)
        stream.WriteWideString("m_Thoughts", thought);
    stream.WriteBool("m_bGotTheSack", m_bGotTheSack);
    // The base class's record follows the staff fields, matching Load, which reads the base only
    // once the staff fields passed.
    HumanObject::Dump(stream);
}

bool StaffObject::Load(SerialStream& stream)
{
    // Everything is read into locals first, so a refused record leaves the worker's own fields as
    // they were.
    uint32_t home = 0;
    int32_t wage = 0, walkpoint = 0, hiredOn = 0, lastAction = 0, thoughts = 0, debugInfo = 0, actionState = 0;
    float energy = 0.0f;
    platform::Vec3 wander = {};
    char16_t texts[kThoughtSlots][kThoughtSize] = {};
    bool sacked = false;
    stream.ReadUInt(&home);
    stream.ReadInt(&wage);
    stream.ReadInt(&walkpoint);
    stream.ReadFloat(&energy);
    stream.ReadInt(&hiredOn);
    stream.ReadInt(&lastAction);
    stream.ReadInt(&thoughts);
    stream.ReadFloat(&wander.x);
    stream.ReadFloat(&wander.y);
    stream.ReadFloat(&wander.z);
    stream.ReadInt(&debugInfo);
    stream.ReadInt(&actionState);
    for (auto& text : texts)
        stream.ReadWideString(text, kThoughtSize);
    stream.ReadBool(&sacked);
    // Good() covers every read above, so one check catches a record cut short anywhere in it.
    if (!stream.Good() || RecordFault(wage, energy, wander, thoughts) != nullptr)
    {
        GetLogger()->Report(0, "StaffObject::Load - the saved record of %s is cut short or damaged", m_Name);
        return false;
    }
    if (!HumanObject::Load(stream))
        return false;
    m_HomeID = home;
    m_Wage = wage;
    m_walkpoint = walkpoint;
    m_fEnergyLevel = energy;
    m_HiredOn = hiredOn;
    m_LastAction = lastAction;
    m_NumFeedBackMesslog = thoughts;
    m_WanderPos = wander;
    m_DebugInfo = debugInfo;
    m_ActionState = actionState;
    for (int32_t i = 0; i < kThoughtSlots; ++i)
    {
        // Each text is ended at its last place before copying, so a saved text that fills the
        // buffer still ends there.
        texts[i][kThoughtSize - 1] = 0;
        platform::WStrCopy(m_Thoughts[i], kThoughtSize, texts[i]);
    }
    m_bGotTheSack = sacked;
    return true;
}
