// BuildingObject: creation, the states from construction to demolition, the frame update, opening, closing and
// selling, the animals held, and the points and facts the building answers.
#include "park/BuildingObject.h"

#include "engine/core/Logger.h"
#include "engine/core/SerialStream.h"
#include "engine/media/ScriptedSound.h"
#include "engine/render/GraphicsManager.h"
#include "engine/render/ModelManager.h"
#include "engine/render/Scene.h"
#include "park/AnimalObject.h"
#include "park/AnimalPathComponent.h"
#include "park/CleaningManager.h"
#include "park/ConstructionManager.h"
#include "park/CrowdFiller.h"
#include "park/Money.h"
#include "park/ParkGui.h"
#include "park/ParkManagers.h"
#include "park/QueueComponent.h"
#include "park/RepairManager.h"
#include "park/RideComponent.h"
#include "park/ShowScheduler.h"
#include "park/TableObject.h"
#include "platform/Random.h"
#include "scripts/ObjectStates.h"
#include "scripts/WorldParams.h"
#include "world/CreationRequests.h"
#include "world/MessageHandler.h"
#include "world/ObjectManager.h"
#include "world/Player.h"
#include "world/World.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace
{

// The type of a building whose keyword the tables do not hold and that has no first type to fall back to.
const BuildingInfo kNoType{};

// Model keyword tried when the type's own model fails to load; if this one fails too, the
// manager's placeholder is used, provided the manager has capacity.
constexpr const char* kFallbackModel = "restlarge";
// Model part switched on for types with a cutaway roof. Create sets m_bRoofState to true alongside
// it.
constexpr const char* kRoofPart = "ROOF_OFF_00";
// The menu of a rescue centre, and its dialog.
constexpr const char* kRescueMenu = "AnimalRescue";
// Half the size of the crosses that mark points in the debug view.
constexpr float kDebugCrossSize = 0.5f;
// The built-in material the status flags are drawn with: blended by the flag's alpha and writing no depth, so that the
// clear corners of a flag hide nothing drawn after it (a lagoon's water, the building's own glass).
constexpr int32_t kFlagMaterial = 9;

// Null when no object manager runs. Otherwise the result is whatever the manager's lookup returns
// for the id, so every caller checks it for null.
BaseObject* FindObject(uint32_t id)
{
    return g_pObjectManager ? g_pObjectManager->GetObject(id) : nullptr;
}

// A building type's keyword that needs a kind of building of its own.
bool IsNamed(const char* keyword, const char* a, const char* b)
{
    // Exact, case-sensitive match against either name. The keyword must not be null.
    return std::strcmp(keyword, a) == 0 || std::strcmp(keyword, b) == 0;
}

void CopyKeyword(char (&to)[kCreationKeywordSize], const char* from)
{
    // "%s" through snprintf copies at most sizeof to - 1 characters and always terminates, so a
    // long keyword is cut rather than overrunning. A null source gives an empty keyword.
    std::snprintf(to, sizeof to, "%s", from ? from : "");
}

const AnimalInfo* FindAnimalType(const char* keyword)
{
    // Null when there are no world params, no keyword, or the keyword is not in the animal table.
    // Otherwise the result points into the world params' own table.
    if (!g_pWorldParams || !keyword)
        return nullptr;
    const int32_t id = g_pWorldParams->FindAnimal(keyword);
    return id == WorldParams::kNotFound ? nullptr : &g_pWorldParams->GetAnimalInfo(id);
}

} // namespace

// m_pInfo starts at the empty kNoType, so anything reading the type before Create finds defaults
// rather than a null pointer. Every server's guest starts as kNoObjectID.
BuildingObject::BuildingObject() : StaticObject(OBJECT_BUILDING), m_pInfo(&kNoType)
{
    std::fill(std::begin(m_staff_guest), std::end(m_staff_guest), kNoObjectID);
}

BuildingObject::~BuildingObject()
{
    // Stops every scripted sound keyed to this building's id, so no looping building sound
    // outlives the object.
    if (g_pScriptedSound)
        g_pScriptedSound->StopObjectSounds(m_dwID);
}

// Clamps a double into [low, high] and truncates toward zero; NaN counts as 0 before clamping. For
// 0..10: 3.7 gives 3, -2.5 gives 0, 1e30 gives 10. The bounds are tested before the cast, so a
// value outside long long's range is never converted.
long long BuildingObject::Truncated(double value, long long low, long long high)
{
    if (std::isnan(value))
        value = 0.0;
    if (value <= static_cast<double>(low))
        return low;
    if (value >= static_cast<double>(high))
        return high;
    return static_cast<long long>(value);
}

// ---------------------------------------------------------------- creation

void BuildingObject::Create(const char* name)
{
    // The type is looked up by the name the base Create stored in m_Name. It is reset to kNoType
    // first, so a Create with no world params, or with an empty building table, keeps the empty
    // type rather than an earlier one.
    StaticObject::Create(name);
    m_pInfo = &kNoType;
    if (g_pWorldParams)
    {
        int32_t type = g_pWorldParams->FindBuilding(m_Name);
        // An unknown keyword is reported and stands for the first type, as saved games expect.
        if (type == WorldParams::kNotFound)
            type = g_pWorldParams->GetBuildingID(m_Name);
        // An empty building table leaves kNoType in place even though a type index was found.
        if (g_pWorldParams->GetBuildingCount() > 0)
            m_pInfo = &g_pWorldParams->GetBuildingInfo(type);
    }
    const BuildingInfo& info = *m_pInfo;

    // A new building: the members keep the values they are declared with, but for these.
    std::fill(std::begin(m_staff), std::end(m_staff), kNoObjectID);
    std::fill(std::begin(m_Tables), std::end(m_Tables), kNoObjectID);
    std::fill(std::begin(m_dwAnimals), std::end(m_dwAnimals), kNoObjectID);
    // Both the last repair call and the last failure start at the current game hour, truncated to
    // a whole number (0 without a world).
    const int32_t hour = g_pWorld ? static_cast<int32_t>(g_pWorld->GetGameDayTime()) : 0;
    m_LastRepairCall = m_LastFailTime = hour;
    m_fAttractionPrice = info.fAttractPrice;
    // Only these exact upper-case keywords make a toilet or a staff room; everything in
    // BuildingCare that depends on m_bIsToilet follows from this.
    m_bIsToilet = IsNamed(info.keyword, "RESTSMALL", "RESTLARGE");
    m_bIsStaffRoom = IsNamed(info.keyword, "STAFFSMALL", "STAFFLARGE");
    std::snprintf(m_RepairText, sizeof m_RepairText, "BUILDING_REPAIR_GOOD");
    // Each opinion list starts with one neutral verdict, so a new building's mean opinion is 0.5
    // until guests add theirs.
    for (std::vector<float>& opinions : m_Opinions)
        opinions.assign(1, 0.5f);

    // The type's model, else the fallback building's, else the placeholder every missing model shows.
    char path[256];
    // The path is model folder, slash, keyword, then extension, cut to 256 bytes. SetModel
    // returning 0 is taken as failure.
    std::snprintf(path, sizeof path, "%s/%s%s", WorldParams::GetBuildingModelPath(), info.keyword,
                  WorldParams::GetModelExtension());
    if (SetModel(path) == 0)
    {
        std::snprintf(path, sizeof path, "%s/%s%s", WorldParams::GetBuildingModelPath(), kFallbackModel,
                      WorldParams::GetModelExtension());
        // The placeholder is used only when the model manager has room. With none the building is
        // left with no model, and no report is made.
        if (SetModel(path) == 0 && g_ModelManager.GetCapacity() > 0)
        {
            GetLogger()->Report(1, "BuildingObject::Create - can't load the model of %s: the placeholder stands in",
                                m_Name);
            SetModel(ModelManager::kPlaceholderName);
        }
    }
    // The building enters the scene only when a world with a scene exists.
    if (g_pWorld && g_pWorld->GetScene())
        g_pWorld->GetScene()->AddObject(this);
    if (info.bCutawayRoof)
    {
        EnableBone(kRoofPart, true);
        m_bRoofState = true;
    }

    // Cleared first so that a repeated Create does not keep old path components. A component is
    // made for each slot whose animal rides paths (bUsePoints false); animals placed at points get
    // none. Two slots with the same animal type give two components.
    m_AnimalPaths.clear();
    for (uint32_t slot = 0; slot < kMaxAnimalPaths; ++slot)
    {
        const AnimalInfo* animal = SlotAnimal(slot);
        if (animal && !animal->bUsePoints)
            m_AnimalPaths.push_back(std::make_unique<AnimalPathComponent>(animal->id));
    }
    // The ride takes the id as it stands now. PlaceModel sets the owner again once the building is
    // placed.
    m_pRide = std::make_unique<RideComponent>(m_dwID, info.iRideType, info.szRideModel, info.iGuestCapacity);
    // A crowd and a show scheduler exist only for types that ask for them, so every later use
    // checks these pointers for null; the ride always exists.
    m_pCrowd = info.bHasCrowd ? std::make_unique<CrowdFiller>() : nullptr;
    m_pScheduler = info.bHasScheduler
                       ? std::make_unique<ShowScheduler>(info.szShowName, info.iMinShowMoves, info.iMaxShowMoves)
                       : nullptr;
}

bool BuildingObject::SetUpFromRequest(uint8_t kind, const void* request)
{
    // Requests of other kinds, and a missing request, leave the building as Create made it. The
    // function reports success in every case.
    if (kind != OBJECT_BUILDING || !request)
        return true;
    const auto& r = *static_cast<const BuildingCreationRequest*>(request);
    m_BuildingAge = r.iBuildingAge;
    m_bBuiltByUser = r.bBuiltByUser != 0;
    // A building created broken goes through BreakDown: it is marked broken, counts a fault, and
    // asks the mechanics for a repair unless it is being demolished.
    if (r.bCreatedBroken)
        BreakDown();
    return true;
}

const MapGridInfo* BuildingObject::GetMapGrid() const
{
    return m_pInfo->pMapGrid;
}

// ---------------------------------------------------------------- states

bool BuildingObject::IsStateSupported(uint32_t state)
{
    // Only these five states are handled; OnStateEntry and OnStateExit act on no others.
    return state == STATE_NULL || state == STATE_STARTUP || state == STATE_DEMOLISHING || state == STATE_DEMOLISHED ||
           state == STATE_OCCUPIED;
}

bool BuildingObject::OnStateEntry(uint32_t state)
{
    // STATE_NULL is the finished, working state, so entering it ends construction and starts the
    // looping sound. m_bSoundPlaying is set so that UpdateSound treats the sound as running.
    ConstructionManager* construction = GetConstructionManager();
    switch (state)
    {
    case STATE_NULL:
        // Built: the building no longer counts as under construction.
        if (construction)
            construction->FinishConstruction(m_dwID);
        if (g_pScriptedSound)
            g_pScriptedSound->StartBuildingSound(m_dwID);
        m_bSoundPlaying = true;
        break;
    case STATE_STARTUP:
        m_bStarted = true;
        if (construction)
            construction->StartConstruction(m_dwID);
        // Entering startup places the model and every component at the footprint centre before
        // anything else is built.
        PlaceModel();
        break;
    case STATE_DEMOLISHING:
        // A building being pulled down no longer counts as built by the player.
        m_bBuiltByUser = false;
        if (construction)
            construction->StartDemolition(m_dwID);
        break;
    case STATE_DEMOLISHED:
        // Without a construction manager, the building flags itself for removal; with one,
        // FinishDemolition is called instead.
        if (construction)
            construction->FinishDemolition(m_dwID);
        else
            m_bWaitingForDeath = true;
        break;
    default:
        break;
    }
    return true;
}

void BuildingObject::OnRemoval()
{
    // A demolished building has taken all this off already: the construction manager has no record of it then.
    if (ConstructionManager* construction = GetConstructionManager())
        construction->RemoveStanding(m_dwID);
    // Marks a linked object for removal when it still exists. Servers are flagged only when their
    // id still names an object of server type.
    const auto flag = [](uint32_t id)
    {
        if (BaseObject* object = FindObject(id))
            object->SetWaitingForDeath(true);
    };
    for (uint32_t i = 0; i < GetServerCount(); ++i)
    {
        const BaseObject* server = FindObject(m_staff[i]);
        if (server && server->GetType() == OBJECT_SERVER)
            flag(m_staff[i]);
    }
    for (uint32_t id : TableIds())
        flag(id);
    for (uint32_t id : AnimalIds())
        flag(id);
    // -1 means there is no entrance.
    if (m_dwEntranceID != -1)
        flag(static_cast<uint32_t>(m_dwEntranceID));
}

void BuildingObject::PlaceModel()
{
    // The centre is the footprint centre in scene coordinates, and the turn is applied about the
    // vertical axis only. Ride, path and show models get the same position and turn, so they line
    // up with the building.
    platform::Vec3 centre;
    GetCentrePosition(centre);
    const float turn = GetRotation();
    SetPosition(centre.x, centre.y, centre.z);
    SetOrientation(0.0f, turn, 0.0f);
    m_pRide->SetOwner(m_dwID);
    m_pRide->SetPosition(centre.x, centre.y, centre.z);
    m_pRide->SetOrientation(0.0f, turn, 0.0f);
    for (const auto& path : m_AnimalPaths)
    {
        path->SetPosition(centre.x, centre.y, centre.z);
        path->SetOrientation(0.0f, turn, 0.0f);
    }
    if (m_pCrowd)
        m_pCrowd->SetOwner(m_dwID);
    if (m_pScheduler)
    {
        m_pScheduler->SetOwner(m_dwID);
        m_pScheduler->SetPosition(centre.x, centre.y, centre.z);
        m_pScheduler->SetOrientation(0.0f, turn, 0.0f);
    }
}

bool BuildingObject::OnStateExit()
{
    // Only leaving startup, which is the end of construction, does any work.
    if (m_dwState != STATE_STARTUP)
        return true;
    // Staff, tables and entrance are requested first. The queue is built next, and only then is
    // the entrance placed, because PlaceEntrance puts it at the queue's start cell and removes it
    // when no queue exists. Fixed animals come last.
    CreateStaff();
    CreateTables();
    if (m_pInfo->bShowEnter)
        CreateEntrance();
    // A panel left asking to confirm opens again as the built building's.
    if (m_SelectLevel == 1)
    {
        CloseOwnDialogs();
        OnSelected(true, false);
    }
    CreateQueue();
    PlaceEntrance();
    AdoptFixedAnimals();
    // A finished building starts closed, with its servers hidden, when it needs animals and has
    // none, or when its queue is not valid. It then waits for CanOpen to allow opening.
    if ((m_pInfo->bHasAnimals && m_iNumAnimals == 0) || (m_pQueueManager && !m_pQueueManager->IsValid()))
    {
        HideServers();
        m_OpenStatus = kClosed;
    }
    // Starts the breakdown chain that checks every half game day.
    PostBreakdownCheck();
    AssignInstanceNumber();
    return true;
}

void BuildingObject::CreateStaff()
{
    if (!g_pMessageHandler)
        return;
    const MapGridInfo* grid = GetMapGrid();
    // A negative staff count hires nobody; a count above kMaxStaff is reported and capped, which
    // keeps GetServerCount's loops inside m_staff.
    uint32_t count = m_pInfo->iHasStaff > 0 ? static_cast<uint32_t>(m_pInfo->iHasStaff) : 0;
    if (count > kMaxStaff)
    {
        GetLogger()->Report(1, "BuildingObject::CreateStaff - %s asks for %u servers: %u are hired", m_Name, count,
                            kMaxStaff);
        count = kMaxStaff;
    }
    for (uint32_t i = 0; i < count; ++i)
    {
        ServerCreationRequest request;
        CopyKeyword(request.szKeyword, m_pInfo->szStaffID);
        request.dwShop = m_dwID;
        // Server i stands at staff point i. Without a grid or that point, it stands at the
        // serve-in-out cell if set, else the serve-in cell, else the building's world position.
        if (!grid || !PlacePoint(grid->List(kStaffPoints), static_cast<int32_t>(i), request.position))
        {
            const GridPos& cell = m_ServeInOutGrid.x != -1 ? m_ServeInOutGrid : m_ServeInGrid;
            request.position = cell.x != -1 ? WorldMap::GetCellPoint(cell, 0) : m_WorldXYZ;
        }
        g_pMessageHandler->SendToWorld(CreationRecord(OBJECT_SERVER), &request);
    }
}

void BuildingObject::CreateTables()
{
    const MapGridInfo* grid = GetMapGrid();
    if (!g_pMessageHandler || !grid)
        return;
    const MapPointList& points = grid->List(kTablePoints);
    // One table per table point. A negative count makes none, and a count above kMaxTables is
    // reported and cut to kMaxTables.
    int32_t count = std::max(points.count, 0);
    if (count > static_cast<int32_t>(kMaxTables))
    {
        GetLogger()->Report(1, "BuildingObject::CreateTables - %s has %d table points: %u tables are made", m_Name,
                            count, kMaxTables);
        count = kMaxTables;
    }
    for (int32_t i = 0; i < count; ++i)
    {
        TableCreationRequest request;
        CopyKeyword(request.szKeyword, "table");
        CopyKeyword(request.szModel, m_pInfo->szTableModel);
        request.dwOwner = m_dwID;
        // The placement result is not checked, so a point PlacePoint rejects leaves the request's
        // position as constructed.
        PlacePoint(points, i, request.position);
        g_pMessageHandler->SendToWorld(CreationRecord(OBJECT_TABLE), &request);
    }
}

void BuildingObject::CreateEntrance()
{
    if (!g_pMessageHandler)
        return;
    SceneryCreationRequest request;
    // The entrance keyword is ENTER1, ENTER2 or ENTER3, chosen at random. It is made at the
    // building's grid cell; PlaceEntrance moves it to the queue start later.
    std::snprintf(request.szKeyword, sizeof request.szKeyword, "ENTER%d", platform::Rand() % 3 + 1);
    const GridPos cell = GetGridPos();
    request.iGridX = cell.x;
    request.iGridY = cell.y;
    request.dwOwner = m_dwID;
    g_pMessageHandler->SendToWorld(CreationRecord(OBJECT_SCENERY), &request);
}

void BuildingObject::CreateQueue()
{
    // The serve-in cell wins over the serve-in-out cell, and the third argument is true only for
    // the in-out case. With neither cell there is no queue, and every queue call below falls back
    // to its default.
    if (m_ServeInGrid.x != -1)
        m_pQueueManager = std::make_unique<QueueComponent>(m_InsideQueueGrid, m_ServeInGrid, false);
    else if (m_ServeInOutGrid.x != -1)
        m_pQueueManager = std::make_unique<QueueComponent>(m_InsideQueueGrid, m_ServeInOutGrid, true);
    else
        m_pQueueManager.reset();
}

void BuildingObject::AssignInstanceNumber()
{
    // Picks the smallest number no other building of the same name holds; 0xFFFFFFFF marks one
    // with no number yet. After sorting, the first index i whose entry differs from i is free:
    // taken {0,1,3} gives 2, {1,2} gives 0, {0,1,2} gives 3, none gives 0.
    std::vector<uint32_t> taken;
    if (g_pObjectManager)
    {
        for (const BaseObject* other : g_pObjectManager->GetBuildingsByName(m_Name))
        {
            const auto* building = dynamic_cast<const BuildingObject*>(other);
            if (building && building != this && building->m_iInstanceNumber != 0xFFFFFFFF)
                taken.push_back(building->m_iInstanceNumber);
        }
    }
    std::sort(taken.begin(), taken.end());
    uint32_t number = static_cast<uint32_t>(taken.size());
    for (uint32_t i = 0; i < taken.size(); ++i)
    {
        if (taken[i] != i)
        {
            number = i;
            break;
        }
    }
    m_iInstanceNumber = number;
}

// ---------------------------------------------------------------- the frame

bool BuildingObject::Update()
{
    // A failed base update is reported but does not stop the building's own update, and the frame
    // always reports success. Startup and demolished buildings only get their sound updated.
    if (!StaticObject::Update())
        GetLogger()->Report(0, "BuildingObject::Update - error calling staticobject::update - %s", m_Name);
    if (m_dwState == STATE_DEMOLISHING)
        UpdateDemolishing();
    else if (m_dwState == STATE_NULL || m_dwState == STATE_OCCUPIED)
        UpdateWorking();
    UpdateSound();
    return true;
}

float BuildingObject::GetAnimalsSaleValue() const
{
    float value = 0.0f;
    // Sums the sale values of the held animals that are CaredAnimals. A value that is NaN is
    // skipped, so one unpriced animal does not spoil the total.
    for (uint32_t id : AnimalIds())
    {
        const auto* animal = dynamic_cast<const CaredAnimal*>(FindObject(id));
        if (animal && !std::isnan(animal->GetSaleValue()))
            value += animal->GetSaleValue();
    }
    return value;
}

void BuildingObject::UpdateDemolishing()
{
    ConstructionManager* construction = GetConstructionManager();
    // Runs every frame until the construction manager marks the building ready. Each early return
    // below leaves the teardown for a later frame.
    if (construction && construction->IsBuildingReady(m_dwID))
        return;
    m_OpenStatus = kClosed;
    if (m_pQueueManager)
        m_pQueueManager->Clear();
    m_pRide->Update();
    if (m_pScheduler)
        m_pScheduler->UpdateShow();
    // The animals of a building being pulled down come to no show: an audience still waiting for one would wait in
    // it for ever.
    SendOffWaitingAudience();

    // An occupied table, a pending mechanic, zookeeper or cleaner request, a guest or leaver still
    // present, or staff resting inside all hold the demolition back.
    for (uint32_t id : TableIds())
    {
        const auto* table = dynamic_cast<const TableSeats*>(FindObject(id));
        if (table && !table->IsFree())
            return;
    }
    const RepairManager* mechanics = GetMechanicsRepair();
    const RepairManager* zoo = GetZooRepair();
    const CleaningManager* cleaning = GetCleaningManager();
    if ((mechanics && mechanics->HoldsRequest(m_dwID)) || (zoo && zoo->HoldsRequest(m_dwID)) ||
        (cleaning && cleaning->HoldsRequest(m_dwID)))
        return;
    // A guest that is no longer in the park is no longer inside.
    const auto gone = [](uint32_t guest) { return FindObject(guest) == nullptr; };
    // Guests removed from the park would otherwise keep the building standing for ever.
    std::erase_if(m_GuestList, gone);
    std::erase_if(m_LeavingList, gone);
    if (!m_GuestList.empty() || !m_LeavingList.empty() || m_NumRestStaff > 0)
        return;

    // Empty: what belongs to the building goes with it.
    for (uint32_t id : TableIds())
    {
        if (BaseObject* table = FindObject(id))
            table->SetWaitingForDeath(true);
    }
    m_iNumTables = 0;
    for (uint32_t i = 0; i < GetServerCount(); ++i)
    {
        BaseObject* server = FindObject(m_staff[i]);
        if (server && server->GetType() == OBJECT_SERVER)
            server->SetWaitingForDeath(true);
    }
    // The animals go with it, sold: the player gets their sale values, which the demolition's confirmation adds
    // to the building's refund (a total that is no finite number pays nothing).
    ConstructionManager::PayRefund(GetAnimalsSaleValue());
    // The refund is paid before the animals are flagged, because GetAnimalsSaleValue needs them
    // still findable.
    for (uint32_t id : AnimalIds())
    {
        if (BaseObject* animal = FindObject(id))
            animal->SetWaitingForDeath(true);
    }
    // Marked ready before the state change, so the next frames return at the top instead of paying
    // the refund again.
    if (construction)
        construction->SetBuildingReady(m_dwID, true);
    SendTo(m_dwID, MT_STATECHANGE, STATE_DEMOLISHED);
}

void BuildingObject::UpdateWorking()
{
    // A panel left at selection level 1 is closed on every working frame.
    if (m_SelectLevel == 1)
        CloseOwnDialogs();
    // The day's profit is recomputed each frame from the running income and cost.
    m_fProfitToday = m_fIncomeToday - m_fCostToday;
    // Checked every frame. CheckAnimalCare calls no second zookeeper while one request is held.
    CheckAnimalCare();
    // Closed, the building takes nobody more: riders waiting for others to board start with those aboard.
    if (!IsOpen() && m_pInfo->bServeAtOnce && !m_pRide->IsRunning() && m_pRide->GetRiderCount() > 0)
        StartRide();
    m_pRide->Update();
    const float delta = g_pWorld ? g_pWorld->GetGameDeltaTime() : 0.0f;
    if (m_pCrowd)
        m_pCrowd->Update(delta);
    for (const auto& path : m_AnimalPaths)
        path->Update();
    if (m_pScheduler)
        m_pScheduler->UpdateShow();
    PulseFlags(delta);
}

void BuildingObject::PulseFlags(float delta)
{
    // The step is the share of kFlagPulseSeconds this frame took, scaled to 255 and truncated. A
    // frame lasting 1/60 of that time moves the alpha 4, so a full swing takes about
    // kFlagPulseSeconds. A frame shorter than 1/255 of it moves nothing.
    const int32_t step = static_cast<int32_t>(delta / kFlagPulseSeconds * 255.0f);
    if (!m_bFlagAlphaRising)
    {
        // The alpha bounces between 0 and 255, reversing direction at each end after clamping.
        m_iFlagAlpha -= step;
        if (m_iFlagAlpha < 0)
        {
            m_iFlagAlpha = 0;
            m_bFlagAlphaRising = true;
        }
    }
    else
    {
        m_iFlagAlpha += step;
        if (m_iFlagAlpha > 255)
        {
            m_iFlagAlpha = 255;
            m_bFlagAlphaRising = false;
        }
    }
}

void BuildingObject::UpdateSound()
{
    // The looping sound plays while the building is open.
    if (!m_bSoundPlaying && IsOpen())
    {
        // m_bSoundPlaying makes start and stop happen once per change of opening, not every frame.
        if (g_pScriptedSound)
            g_pScriptedSound->StartBuildingSound(m_dwID);
        m_bSoundPlaying = true;
    }
    else if (m_bSoundPlaying && !IsOpen())
    {
        if (g_pScriptedSound)
            g_pScriptedSound->StopObjectSounds(m_dwID);
        m_bSoundPlaying = false;
    }
}

void BuildingObject::GetSoundPosition(platform::Vec3& position)
{
    // Sounds come from the building's own position.
    position = GetPosition();
}

// ---------------------------------------------------------------- opening, closing, selling

bool BuildingObject::CanOpen()
{
    // The queue is rebuilt before it is judged, so path changes since the last check are seen.
    // Opening is refused for an invalid queue, a breakdown, or an animal building with no animals.
    if (m_pQueueManager)
    {
        m_pQueueManager->Rebuild();
        if (!m_pQueueManager->IsValid())
            return false;
    }
    if (m_RepairState == kBrokenDown)
        return false;
    return !(m_pInfo->bHasAnimals && m_iNumAnimals == 0);
}

void BuildingObject::Open()
{
    if (!CanOpen())
        return;
    // Clearing m_bUserClose lets a finished repair reopen the building and removes the closed
    // flag.
    m_OpenStatus = kOpen;
    m_bUserClose = false;
    ShowServers();
}

void BuildingObject::Close()
{
    // m_bUserClose keeps RepairStep from reopening a building the player closed, and shows the
    // closed flag.
    m_OpenStatus = kClosed;
    m_bUserClose = true;
    SendToAllHumans(MT_BUILDING_CLOSING);
    if (m_pQueueManager)
        m_pQueueManager->Clear();
    HideServers();
}

void BuildingObject::Sell()
{
    // Sold once: a building already going is not sold again.
    if (m_dwState == STATE_DEMOLISHING || m_dwState == STATE_DEMOLISHED)
        return;
    Close();
    HideServers();
    // The animals are hidden now and removed later, when UpdateDemolishing finds the building
    // empty.
    for (uint32_t id : AnimalIds())
    {
        if (BaseObject* animal = FindObject(id))
            animal->SetVisible(false);
    }
    if (m_dwEntranceID != -1)
    {
        if (BaseObject* entrance = FindObject(static_cast<uint32_t>(m_dwEntranceID)))
            entrance->SetWaitingForDeath(true);
        m_dwEntranceID = -1;
    }
    // The rescue dialog speaks for the building's rescue centre, which is going.
    if (std::strcmp(m_pInfo->szMenu, kRescueMenu) == 0)
    {
        if (ParkGui* gui = GetParkGui())
            gui->CloseDialog(kRescueMenu);
    }
    // So does the show scheduler's panel for its show, which goes with it: nothing is left to train or preview.
    if (m_pScheduler)
    {
        if (ParkGui* gui = GetParkGui())
            gui->CloseDialogsOfListener(m_pScheduler.get());
    }
    // The demolition starts through a message the building sends to itself, not by entering the
    // state directly.
    SendTo(m_dwID, MT_STATECHANGE, STATE_DEMOLISHING);
}

uint32_t BuildingObject::GetServerCount() const
{
    // Male plus female servers. A negative sum counts as 0, and the count is capped at kMaxStaff
    // so indexing m_staff and m_staff_busy stays in bounds.
    const int32_t count = m_numMalestaff + m_numFemalestaff;
    return count > 0 ? std::min(static_cast<uint32_t>(count), kMaxStaff) : 0;
}

void BuildingObject::ShowServers()
{
    for (uint32_t i = 0; i < GetServerCount(); ++i)
    {
        BaseObject* server = FindObject(m_staff[i]);
        if (server && server->GetType() == OBJECT_SERVER)
            server->SetVisible(true);
    }
}

void BuildingObject::HideServers()
{
    for (uint32_t i = 0; i < GetServerCount(); ++i)
    {
        BaseObject* server = FindObject(m_staff[i]);
        if (server && server->GetType() == OBJECT_SERVER)
        {
            server->SetVisible(false);
            // A hidden server is serving nobody, so its busy mark goes with it.
            m_staff_busy[i] = false;
        }
    }
}

void BuildingObject::PlaceEntrance()
{
    // Works only for types that show an entrance and only when one was made.
    if (!m_pInfo->bShowEnter || m_dwEntranceID == -1)
        return;
    BaseObject* entrance = FindObject(static_cast<uint32_t>(m_dwEntranceID));
    if (!m_pQueueManager)
    {
        if (entrance)
            entrance->SetWaitingForDeath(true);
        m_dwEntranceID = -1;
        return;
    }
    if (!entrance)
        return;
    // The entrance stands on the queue's start cell, facing the queue's end direction halved. It
    // is hidden while the queue has no start cell.
    const GridPos& start = m_pQueueManager->GetStartCell();
    if (start.x != -1)
    {
        entrance->SetWorldPosition(WorldMap::GridToWorld(start));
        entrance->SetVisible(true);
        entrance->SetDirection(m_pQueueManager->GetEndDirection() / 2);
    }
    else
    {
        entrance->SetVisible(false);
    }
}

// ---------------------------------------------------------------- the queue

void BuildingObject::JoinQueue(uint32_t guest)
{
    // Without a queue, joining and leaving do nothing, the position is 0 and the queue counts as
    // full.
    if (m_pQueueManager)
        m_pQueueManager->Join(guest);
}

void BuildingObject::LeaveQueue(uint32_t guest)
{
    if (m_pQueueManager)
        m_pQueueManager->Leave(guest);
}

int32_t BuildingObject::GetQueuePosition(uint32_t guest) const
{
    return m_pQueueManager ? m_pQueueManager->GetPosition(guest) : 0;
}

bool BuildingObject::IsQueueNotFull() const
{
    return m_pQueueManager && m_pQueueManager->HasRoom();
}

// ---------------------------------------------------------------- guests and animals

float BuildingObject::GetAttraction() const
{
    // Age takes intensity away at kAgeingPerDay per day, never more than the base; negative ages
    // count as 0. With a base of 10, an age loss of 3 gives 7 plus the animals' intensity, and a
    // loss of 12 gives 0 plus it.
    const float base = m_pInfo->fAttractBaseIntensity;
    const float ageing = std::min(kAgeingPerDay * static_cast<float>(std::max(m_BuildingAge, 0)), base);
    return base - ageing + m_fAnimalIntensity;
}

uint32_t BuildingObject::GetAnimal(int32_t index) const
{
    // An index outside the array gives kNoObjectID rather than reading past it.
    return index >= 0 && index < static_cast<int32_t>(kMaxAnimals) ? m_dwAnimals[index] : kNoObjectID;
}

const AnimalInfo* BuildingObject::SlotAnimal(uint32_t slot) const
{
    // Slots at or beyond kMaxAnimalPaths, and slots whose keyword names no animal, give null.
    return slot < kMaxAnimalPaths ? FindAnimalType(m_pInfo->szAnimal[slot]) : nullptr;
}

bool BuildingObject::KeepsAnimalType(int32_t type) const
{
    for (uint32_t slot = 0; slot < kMaxAnimalPaths; ++slot)
    {
        if (const AnimalInfo* kept = SlotAnimal(slot); kept && kept->id == type)
            return true;
    }
    return false;
}

void BuildingObject::TakeInAnimal(uint32_t animal)
{
    // When IsOwnAnimal says no, the animal goes through OnAnimalCreated instead. Otherwise it is
    // offered to every path component, and only the one of its type gives it a slot.
    if (!IsOwnAnimal(animal))
    {
        OnAnimalCreated(animal);
        return;
    }
    for (const auto& path : m_AnimalPaths)
        path->AddAnimal(animal);
}

bool BuildingObject::CanAdoptAnimal(uint32_t slot) const
{
    const AnimalInfo* type = SlotAnimal(slot);
    // The new animal's intensity may bring the total up to the maximum but not past it: with a
    // maximum of 10 and a current 8, an animal of 2 fits and one of 3 does not.
    if (!type || m_iNumAnimals >= static_cast<int32_t>(kMaxAnimals) ||
        m_fAnimalIntensity + type->fIntensity > m_pInfo->fMaximumAnimalIn)
        return false;
    // Animals of the slot's type are counted by name; no more may be held than the type has paths.
    int32_t held = 0;
    for (uint32_t id : AnimalIds())
    {
        const BaseObject* animal = FindObject(id);
        held += animal && std::strcmp(animal->GetName(), type->keyword) == 0 ? 1 : 0;
    }
    return held < type->iNumPaths && HasPathFor(*type);
}

bool BuildingObject::HasPathFor(const AnimalInfo& type) const
{
    // An animal that rides no path (one placed at points) needs none; one that does needs the files of the slot it
    // would take, or it is never drawn and starts a lap every frame.
    for (const auto& path : m_AnimalPaths)
    {
        // The first component of the type decides. With none, the type rides no path and the
        // answer is yes.
        if (path->GetAnimalType() != type.id)
            continue;
        const int32_t slot = path->GetFreeSlot();
        return slot >= 0 && AnimalPathComponent::SlotHasPathFiles(type.id, static_cast<uint32_t>(slot));
    }
    return true;
}

int32_t BuildingObject::GetAdoptableSlot(int32_t row) const
{
    // Counts down the rows over the slots that have a type and need no unlocking. If slot 0 is
    // locked and slots 1 and 2 are open, row 0 gives 1, row 1 gives 2, row 2 gives -1. A negative
    // row gives -1.
    const int32_t slots = std::min(m_pInfo->iAnimalSlotCount, BuildingInfo::kAnimalSlots);
    for (int32_t slot = 0; slot < slots && row >= 0; ++slot)
    {
        const AnimalInfo* type = SlotAnimal(static_cast<uint32_t>(slot));
        if (type && !type->bNeedsUnlocking && row-- == 0)
            return slot;
    }
    return -1;
}

void BuildingObject::AdoptAnimal(uint32_t slot)
{
    MakeAnimal(slot, true);
}

void BuildingObject::GiveAnimal(uint32_t slot)
{
    MakeAnimal(slot, false);
}

void BuildingObject::MakeAnimal(uint32_t slot, bool paid)
{
    // Each check returns before the creation request, so a refused adoption costs nothing.
    const AnimalInfo* type = SlotAnimal(slot);
    if (!type)
    {
        GetLogger()->Report(1, "BuildingObject::AdoptAnimal - %s has no animal in slot %u", m_Name, slot);
        return;
    }
    if (m_iNumAnimals >= static_cast<int32_t>(kMaxAnimals))
    {
        GetLogger()->Report(1, "BuildingObject::AdoptAnimal - %s already holds %u animals", m_Name, kMaxAnimals);
        return;
    }
    if (!HasPathFor(*type))
    {
        GetLogger()->Report(1, "BuildingObject::AdoptAnimal - %s has no path for another %s: nothing is adopted",
                            m_Name, type->keyword);
        return;
    }
    AnimalCreationRequest request;
    CopyKeyword(request.szKeyword, type->keyword);
    request.dwHome = m_dwID;
    request.iDirection = m_iDirection;
    const MapGridInfo* grid = GetMapGrid();
    // A point animal stands at spawn point number m_iNumAnimals. Any other animal, or one whose
    // point is missing, stands at the footprint centre in world coordinates at height 0.
    if (!(type->bUsePoints && grid && PlacePoint(grid->List(kSpawnPoints), m_iNumAnimals, request.position)))
    {
        const platform::Vec3 half = WorldMap::GetFootprintHalfSize(m_bGridW, m_bGridH);
        request.position = {m_WorldXYZ.x + half.x, m_WorldXYZ.y + half.y, 0.0f};
    }
    // The animal is paid for only when the World made it; the cost is booked in whole cents, as sales are.
    const bool made = g_pMessageHandler && g_pMessageHandler->SendToWorld(CreationRecord(OBJECT_ANIMAL), &request);
    if (!made)
    {
        GetLogger()->Report(1, "BuildingObject::AdoptAnimal - no %s was made for %s: nothing is paid", type->keyword,
                            m_Name);
        return;
    }
    // Fixed and given animals pass paid as false and cost nothing.
    if (paid && g_pWorld)
        g_pWorld->PayCost(RoundToCents(type->fCost));
}

bool BuildingObject::AdoptFixedAnimals()
{
    // One budget is shared across all slots and computed once. With room for 5, a slot wanting 3
    // gets 3 and the next wanting 4 gets 2, and the cut is reported once after the loop.
    int32_t room = static_cast<int32_t>(kMaxAnimals) - m_iNumAnimals;
    bool cut = false;
    for (uint32_t slot = 0; slot < kMaxAnimalPaths; ++slot)
    {
        int32_t count = std::max(m_pInfo->iAnimalFixed[slot], 0);
        if (count > room)
        {
            cut = true;
            count = room;
        }
        room -= count;
        for (int32_t i = 0; i < count; ++i)
            MakeAnimal(slot, m_bBuiltByUser);
    }
    if (cut)
        GetLogger()->Report(1, "BuildingObject::AdoptFixedAnimals - %s asks for more than %u animals", m_Name,
                            kMaxAnimals);
    return !cut;
}

void BuildingObject::RecomputeAnimalIntensity()
{
    // Rebuilt from scratch by looking up each held animal's name in the animal table. Animals no
    // longer found, or with unknown names, add nothing.
    m_fAnimalIntensity = 0.0f;
    for (uint32_t id : AnimalIds())
    {
        const BaseObject* animal = FindObject(id);
        if (const AnimalInfo* type = animal ? FindAnimalType(animal->GetName()) : nullptr)
            m_fAnimalIntensity += type->fIntensity;
    }
}

float BuildingObject::GetAnimalLoad() const
{
    const float most = m_pInfo->fMaximumAnimalIn;
    // The share of the maximum in use: 6 of 8 gives 0.75. A maximum that is zero or negative gives
    // 0 rather than dividing by it.
    return most > 0.0f ? m_fAnimalIntensity / most : 0.0f;
}

void BuildingObject::AddLeaver(uint32_t guest)
{
    // Duplicates are kept; RemoveLeaver takes out one entry per call.
    m_LeavingList.push_back(guest);
}

void BuildingObject::RemoveLeaver(uint32_t guest)
{
    const auto found = std::find(m_LeavingList.begin(), m_LeavingList.end(), guest);
    if (found != m_LeavingList.end())
        m_LeavingList.erase(found);
}

void BuildingObject::RemoveGuest(uint32_t guest)
{
    // Frees the first table seat the guest holds, then removes the guest's first entry from the
    // list.
    for (uint32_t id : TableIds())
    {
        auto* table = dynamic_cast<TableSeats*>(FindObject(id));
        if (table && table->ReleaseSeat(guest))
            break;
    }
    const auto found = std::find(m_GuestList.begin(), m_GuestList.end(), guest);
    if (found != m_GuestList.end())
        m_GuestList.erase(found);
}

void BuildingObject::ForgetGuest(uint32_t guest)
{
    // A server taken by the guest will hear from it no more: it is free for the next one in the queue.
    for (uint32_t i = 0; i < GetServerCount(); ++i)
    {
        // Every server still serving the guest is freed, and the queue moves on once for each one
        // freed.
        if (m_staff_busy[i] && m_staff_guest[i] == guest)
        {
            m_staff_busy[i] = false;
            if (m_pQueueManager)
                m_pQueueManager->Advance();
        }
    }
    RemoveGuest(guest);
    RemoveLeaver(guest);
    if (m_pRide)
        m_pRide->RemoveRider(guest);
    if (m_pQueueManager)
        m_pQueueManager->RemoveGone(guest);
}

bool BuildingObject::IsRideIdle() const
{
    // Idle when nobody rides or the ride is not running.
    return m_pRide->GetRiderCount() == 0 || !m_pRide->IsRunning();
}

void BuildingObject::AddToCrowd(uint32_t /*guest*/)
{
    if (m_pCrowd)
        m_pCrowd->AddPeople();
}

void BuildingObject::RemoveFromCrowd(uint32_t /*guest*/)
{
    if (m_pCrowd)
        m_pCrowd->RemovePeople();
}

void BuildingObject::AddOpinion(int32_t list, int32_t code)
{
    // Lists outside the valid range are ignored.
    if (list < 0 || list >= OPINION_COUNT)
        return;
    std::vector<float>& opinions = m_Opinions[list];
    // Code 0 is a bad verdict (0), code 2 a good one (1), and any other code neutral (0.5).
    const float value = code == 0 ? 0.0f : code == 2 ? 1.0f : 0.5f;
    // The list takes its whole size at once, so that the verdicts of a full park cost no allocation.
    if (opinions.capacity() < kMaxOpinions)
        opinions.reserve(kMaxOpinions);
    // The newest verdict goes first. Once kMaxOpinions are held, the oldest, at the back, is
    // dropped.
    if (opinions.size() >= kMaxOpinions)
        opinions.pop_back();
    opinions.insert(opinions.begin(), value);
}

float BuildingObject::GetOpinionMean(int32_t list) const
{
    // An invalid or empty list counts as neutral. Otherwise this is the plain mean: verdicts {1,
    // 0, 0.5} give 0.5.
    if (list < 0 || list >= OPINION_COUNT || m_Opinions[list].empty())
        return 0.5f;
    float sum = 0.0f;
    for (float value : m_Opinions[list])
        sum += value;
    return sum / static_cast<float>(m_Opinions[list].size());
}

void BuildingObject::RemoveAnimal(uint32_t animal)
{
    const std::span<const uint32_t> animals = AnimalIds();
    const auto found = std::find(animals.begin(), animals.end(), animal);
    if (found == animals.end())
        return;
    // The later ids shift down one place and the freed last entry is cleared. Removing B from [A,
    // B, C] leaves [A, C, none] with a count of 2.
    const size_t at = static_cast<size_t>(found - animals.begin());
    std::copy(m_dwAnimals + at + 1, m_dwAnimals + animals.size(), m_dwAnimals + at);
    m_dwAnimals[animals.size() - 1] = kNoObjectID;
    --m_iNumAnimals;
    // The animal also gives up its path slot, and the intensity is recomputed without it.
    for (const auto& path : m_AnimalPaths)
        path->RemoveAnimal(animal);
    RecomputeAnimalIntensity();
    // The last animal leaving closes the building, unless it is being pulled down.
    if (m_iNumAnimals == 0 && m_pInfo->bHasAnimals && !IsBeingDemolished())
        CloseForNoAnimals();
}

void BuildingObject::CloseForNoAnimals()
{
    // Closed as a building without animals cannot open, though not by the player: the next animal opens it again.
    if (IsOpen())
    {
        // m_bUserClose is left alone, so the closed-by-player flag does not show and opening again
        // is the player's choice.
        m_OpenStatus = kClosed;
        if (m_pQueueManager)
            m_pQueueManager->Clear();
        SendToAllHumans(MT_BUILDING_CLOSING);
        HideServers();
    }
    // An audience waiting for a show that no animal is left to give is sent off.
    SendOffWaitingAudience();
}

void BuildingObject::SendOffWaitingAudience()
{
    // Applies only to show buildings: with no show running, a ride that is running or holds riders
    // is ended, and its start level goes back to the base level.
    if (m_pScheduler && !m_pScheduler->IsShowRunning() && (m_pRide->IsRunning() || m_pRide->GetRiderCount() > 0))
    {
        m_pRide->EndRide();
        m_fCurrentRideStartLevel = m_fRideStartLevel;
    }
}

bool BuildingObject::IsEatPointInUse(int32_t point) const
{
    // An index out of range counts as in use, so it is never chosen; setting one is ignored.
    return point < 0 || point >= kMaxEatPoints || m_bEatPointUse[point];
}

void BuildingObject::SetEatPointInUse(int32_t point, bool used)
{
    if (point >= 0 && point < kMaxEatPoints)
        m_bEatPointUse[point] = used;
}

void BuildingObject::SendToAnimals(MessageRecord record)
{
    // The record is a copy, so only its receiver is rewritten for each animal.
    for (uint32_t id : AnimalIds())
    {
        record.dwReciever = id;
        PostMessage(record);
    }
}

// ---------------------------------------------------------------- points

bool BuildingObject::PlacePoint(const MapPointList& list, int32_t index, platform::Vec3& out) const
{
    // The index is checked against both the declared count and the stored points. The point is
    // turned by one of four directions (m_iDirection & 3) about the building's grid cell and size.
    if (index < 0 || index >= list.count || static_cast<size_t>(index) >= list.points.size())
        return false;
    const GridPos cell = GetGridPos();
    out = WorldMap::FootprintLocalToWorld(cell.x, cell.y, m_pInfo->iGridWidth, m_pInfo->iGridHeight, list[index].x,
                                          list[index].y, m_iDirection & 3);
    return true;
}

const MapPointList* BuildingObject::WalkList(int32_t which) const
{
    const MapGridInfo* grid = GetMapGrid();
    // Null when the building has no map grid.
    return grid ? &grid->List(static_cast<MapPointListIndex>(which)) : nullptr;
}

namespace
{

int32_t InListFor(uint8_t kind)
{
    // Mechanics and cleaners share one pair of lists, zookeepers have their own, and every other
    // kind uses the guests' lists.
    return kind == OBJECT_MECHANIC || kind == OBJECT_CLEANER ? kMechInPoints
           : kind == OBJECT_ZOOKEEPER                        ? kZooInPoints
                                                             : kInWalkPoints;
}

int32_t OutListFor(uint8_t kind)
{
    return kind == OBJECT_MECHANIC || kind == OBJECT_CLEANER ? kMechOutPoints
           : kind == OBJECT_ZOOKEEPER                        ? kZooOutPoints
                                                             : kOutWalkPoints;
}

bool IsStaffKind(uint8_t kind)
{
    return kind == OBJECT_MECHANIC || kind == OBJECT_CLEANER || kind == OBJECT_ZOOKEEPER;
}

int32_t CountOf(const MapPointList* list, int32_t cap = 0x7FFFFFFF)
{
    // Clamped to [0, cap]; no list counts as 0.
    return list ? std::clamp(list->count, 0, cap) : 0;
}

} // namespace

int32_t BuildingObject::GetInWalkPointCount(uint8_t kind)
{
    return CountOf(WalkList(InListFor(kind)));
}

bool BuildingObject::GetInWalkPoint(uint8_t kind, int32_t index, platform::Vec3& out)
{
    const MapPointList* list = WalkList(InListFor(kind));
    return list && PlacePoint(*list, index, out);
}

int32_t BuildingObject::GetOutWalkPointCount(uint8_t kind)
{
    return CountOf(WalkList(OutListFor(kind)));
}

bool BuildingObject::GetOutWalkPoint(uint8_t kind, int32_t index, platform::Vec3& out)
{
    const MapPointList* list = WalkList(OutListFor(kind));
    return list && PlacePoint(*list, index, out);
}

int32_t BuildingObject::GetThruWalkPointCount(uint8_t kind)
{
    // Staff never walk through a building, so their count is 0.
    return IsStaffKind(kind) ? 0 : CountOf(WalkList(kThruWalkPoints));
}

bool BuildingObject::GetThruWalkPoint(uint8_t /*kind*/, int32_t index, platform::Vec3& out)
{
    const MapPointList* list = WalkList(kThruWalkPoints);
    return list && PlacePoint(*list, index, out);
}

int32_t BuildingObject::GetEatPointCount() const
{
    return CountOf(WalkList(kEatPoints), kMaxEatPoints);
}

bool BuildingObject::GetEatPoint(int32_t index, platform::Vec3& out) const
{
    const MapPointList* list = WalkList(kEatPoints);
    // The same kMaxEatPoints bound as the count and the use marks, so m_bEatPointUse covers every
    // point given out.
    return list && index < kMaxEatPoints && PlacePoint(*list, index, out);
}

int32_t BuildingObject::GetEatNodeCount() const
{
    return CountOf(WalkList(kEatNodes));
}

bool BuildingObject::GetEatNode(int32_t index, platform::Vec3& out) const
{
    const MapPointList* list = WalkList(kEatNodes);
    return list && PlacePoint(*list, index, out);
}

int32_t BuildingObject::GetViewPointCount(bool second) const
{
    // Both view lists are capped at kMaxViewPoints, matching the index checks in GetViewPoint and
    // GetViewPoint2.
    return CountOf(WalkList(second ? kViewPoints2 : kViewPoints), kMaxViewPoints);
}

bool BuildingObject::GetViewPoint(int32_t index, platform::Vec3& out) const
{
    const MapPointList* list = WalkList(kViewPoints);
    return list && index < kMaxViewPoints && PlacePoint(*list, index, out);
}

bool BuildingObject::GetViewPoint2(int32_t index, platform::Vec3& out) const
{
    const MapPointList* list = WalkList(kViewPoints2);
    return list && index < kMaxViewPoints && PlacePoint(*list, index, out);
}

int32_t BuildingObject::GetInterestPointCount() const
{
    return CountOf(WalkList(kInterestPoints));
}

bool BuildingObject::GetInterestPoint(int32_t index, platform::Vec3& out) const
{
    const MapPointList* list = WalkList(kInterestPoints);
    return list && PlacePoint(*list, index, out);
}

bool BuildingObject::GetQueueStartPosition(platform::Vec3& out)
{
    // Fails without a valid queue; the point is cell point 4 of the queue's start cell.
    if (!m_pQueueManager || !m_pQueueManager->IsValid())
        return false;
    out = WorldMap::GetCellPoint(m_pQueueManager->GetStartCell(), 4);
    return true;
}

void BuildingObject::GetServeInPosition(platform::Vec3& out)
{
    // The first set cell in the order in-out, in, out gives the point; with none set, the
    // building's world position is used.
    for (const GridPos* cell : {&m_ServeInOutGrid, &m_ServeInGrid, &m_ServeOutGrid})
    {
        if (cell->x != -1)
        {
            out = WorldMap::GetCellPoint(*cell, 4);
            return;
        }
    }
    out = m_WorldXYZ;
}

void BuildingObject::GetServeOutPosition(platform::Vec3& out)
{
    // The out cell is used when the building has one, else the in-out cell; an unset cell falls
    // back to the world position.
    const GridPos& cell = m_bHasOutGrid ? m_ServeOutGrid : m_ServeInOutGrid;
    out = cell.x != -1 ? WorldMap::GetCellPoint(cell, 4) : m_WorldXYZ;
}

int32_t BuildingObject::GetQueuePointCount()
{
    return m_pQueueManager ? m_pQueueManager->GetPointCount() : 0;
}

float BuildingObject::GetQueuePointX(int32_t index, bool inwards)
{
    return m_pQueueManager ? m_pQueueManager->GetPointX(index, inwards) : 0.0f;
}

float BuildingObject::GetQueuePointY(int32_t index, bool inwards)
{
    return m_pQueueManager ? m_pQueueManager->GetPointY(index, inwards) : 0.0f;
}

void BuildingObject::GetCentrePosition(platform::Vec3& centre)
{
    // The same footprint centre MakeAnimal uses, converted to scene coordinates.
    const platform::Vec3 half = WorldMap::GetFootprintHalfSize(m_bGridW, m_bGridH);
    centre = WorldMap::WorldToScene({m_WorldXYZ.x + half.x, m_WorldXYZ.y + half.y, 0.0f});
}

// ---------------------------------------------------------------- facts

bool BuildingObject::IsUnderConstruction() const
{
    // The manager's value counts as true whenever it is non-zero.
    const ConstructionManager* construction = GetConstructionManager();
    return construction && construction->IsUnderConstruction(m_dwID) != 0.0f;
}

bool BuildingObject::IsBeingDemolished() const
{
    const ConstructionManager* construction = GetConstructionManager();
    return construction && construction->IsUnderDemolition(m_dwID) != 0.0f;
}

float BuildingObject::GetShowScore() const
{
    return m_pScheduler ? m_pScheduler->GetRating() : 0.0f;
}

// ---------------------------------------------------------------- drawing

uint32_t BuildingObject::GetStatusFlags(int32_t out[4]) const
{
    // At most four flags are written, so out needs four entries. Closed shows only when the player
    // closed the building and no other flag explains it. A broken building with no animals gives
    // spanner then animal, count 2.
    uint32_t n = 0;
    const bool badQueue = m_pQueueManager && !m_pQueueManager->IsValid();
    const bool noAnimals = m_pInfo->bHasAnimals && m_iNumAnimals == 0;
    if (badQueue)
        out[n++] = FLAG_FEET;
    if (IsBrokenDown())
        out[n++] = FLAG_SPANNER;
    if (noAnimals)
        out[n++] = FLAG_ANIMAL;
    if (m_bUserClose && !badQueue && !IsBrokenDown() && !noAnimals)
        out[n++] = FLAG_CLOSED;
    return n;
}

bool BuildingObject::Render()
{
    // The debug view draws the points in place of the model and flags.
    if (g_pWorldMap && g_pWorldMap->IsShowFlags())
    {
        DrawDebugPoints();
        return true;
    }
    BaseObject::Render();
    if (IsBeingDemolished() || !g_pWorldParams)
        return true;
    int32_t flags[4];
    const uint32_t count = GetStatusFlags(flags);
    const ModelBounds* bounds = GetModelBoundingBox();
    platform::Vec3 position = GetPosition();
    // Flags stack upward, 5 units apart, from 1 unit above the model's bounding box, or from a
    // height of 10 without one.
    position.y = bounds ? bounds->Max().y + 1.0f : 10.0f;
    // The pulsing alpha fills the top byte over white: an alpha of 128 gives 0x80FFFFFF.
    const uint32_t colour = static_cast<uint32_t>(std::clamp(m_iFlagAlpha, 0, 255)) << 24 | 0x00FFFFFFu;
    for (uint32_t i = 0; i < count; ++i, position.y += 5.0f)
        g_GraphicsManager.DrawBillboard(position, 2.0f, colour,
                                        static_cast<int32_t>(g_pWorldParams->GetBuildingFlagTexture(flags[i])),
                                        kFlagMaterial);
    return true;
}

void BuildingObject::DrawDebugPoints() const
{
    static constexpr struct
    {
        MapPointListIndex list;
        uint32_t colour;
    } kLists[] = {{kInWalkPoints, 0xFFFF0000}, {kThruWalkPoints, 0xFFC80000}, {kOutWalkPoints, 0xFF0000FF},
                  {kViewPoints, 0xFF808080},   {kViewPoints2, 0xFF808080},    {kInterestPoints, 0xFFFFFF00}};
    for (const auto& entry : kLists)
    {
        const MapPointList* points = WalkList(entry.list);
        platform::Vec3 at;
        // Each list is drawn until PlacePoint rejects an index, that is, up to its count or its
        // stored points, whichever is smaller.
        for (int32_t i = 0; points && PlacePoint(*points, i, at); ++i)
            DrawGroundCross(at, entry.colour, kDebugCrossSize);
    }
    if (m_pQueueManager)
        m_pQueueManager->DrawDebug();
}
