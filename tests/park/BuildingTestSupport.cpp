// Shared pieces of the building tests.
#include "tests/park/BuildingTestSupport.h"

#include "engine/render/ModelManager.h"
#include "park/CleaningManager.h"
#include "park/ConstructionManager.h"
#include "park/ParkLayer.h"
#include "park/RepairManager.h"
#include "scripts/ObjectStates.h"
#include "world/CreationRequests.h"
#include "world/Player.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace bldtest
{

std::vector<Received>& Inbox()
{
    static std::vector<Received> inbox;
    return inbox;
}

// Copies out the matching records in delivery order. Passing kNoObjectID as the receiver matches
// messages to any receiver.
std::vector<Received> Taken(uint32_t type, uint32_t receiver)
{
    std::vector<Received> found;
    for (const Received& r : Inbox())
    {
        if (r.type == type && (receiver == kNoObjectID || r.receiver == receiver))
            found.push_back(r);
    }
    return found;
}

bool Stub::OnStateEntry(uint32_t state)
{
    const uint32_t report = m_bType == OBJECT_SERVER    ? MT_STAFF_CREATED
                            : m_bType == OBJECT_TABLE   ? MT_TABLE_CREATED
                            : m_bType == OBJECT_ANIMAL  ? MT_ANIMAL_CREATED
                            : m_bType == OBJECT_SCENERY ? MT_SCENERY_ENTER_CREATED
                                                        : uint32_t{0};
    if (state == STATE_STARTUP && owner != kNoObjectID && report != 0)
        Post(owner, report);
    return true;
}

bool Stub::Message(const MessageRecord& record)
{
    // The message is recorded before StaticObject::Message handles it, and that call's result is
    // what this method returns.
    Inbox().push_back({record.dwReciever, record.dwSender, record.dwType, record.dwData, record.fData});
    // The MT_GUEST_SERVED reply goes to the owner, which for a server is the request's dwShop.
    if (record.dwType == MT_SERVE_GUEST && m_bType == OBJECT_SERVER && !serversHold)
        Post(owner, MT_GUEST_SERVED);
    return StaticObject::Message(record);
}

bool Stub::SetUpFromRequest(uint8_t kind, const void* request)
{
    // The cast is chosen by kind, so the request must be of the type that matches that kind. Any
    // other kind keeps its current owner.
    owner = kind == OBJECT_SERVER    ? static_cast<const ServerCreationRequest*>(request)->dwShop
            : kind == OBJECT_TABLE   ? static_cast<const TableCreationRequest*>(request)->dwOwner
            : kind == OBJECT_ANIMAL  ? static_cast<const AnimalCreationRequest*>(request)->dwHome
            : kind == OBJECT_SCENERY ? static_cast<const SceneryCreationRequest*>(request)->dwOwner
                                     : owner;
    return true;
}

bool Stub::IsFree() const
{
    // A table counts as free only while all four chairs are empty.
    return std::all_of(std::begin(chairs), std::end(chairs), [](uint32_t c) { return c == kNoObjectID; });
}

bool Stub::Seat(uint32_t from, uint32_t to)
{
    // ReserveSeat passes kNoObjectID as `from`, so it takes the first empty chair. ReleaseSeat
    // empties the first chair holding the guest.
    uint32_t* chair = std::find(std::begin(chairs), std::end(chairs), from);
    if (chair == std::end(chairs))
        return false;
    *chair = to;
    return true;
}

TestWorld::TestWorld()
{
    m_Managers.construction = std::make_unique<ConstructionManager>();
    m_Managers.cleaning = std::make_unique<CleaningManager>();
    m_Managers.mechanicsRepair = std::make_unique<RepairManager>();
    // The mechanics and the zookeepers each get their own RepairManager instance.
    m_Managers.zooRepair = std::make_unique<RepairManager>();
    m_pPlayer = std::make_unique<Player>(u"Tester");
    m_pPlayer->Cash = 10000.0f;
}

BuildingPark::BuildingPark(const std::string& tables, int size)
{
    // Emptying the inbox here means Taken never sees messages left over from an earlier park.
    Inbox().clear();
    // No model manager, whatever a test before left: the buildings stand as the placeholder without a report.
    g_ModelManager.Shutdown();
    // Clearing the kinds first drops any registrations from a previous park. The park layer
    // registered here is removed in the destructor.
    ClearObjectKinds();
    RegisterParkLayer();
    // The park's buildings; every other kind a stand-in.
    for (uint8_t kind = kFirstObjectKind; kind <= kLastObjectKind; ++kind)
    {
        if (kind != OBJECT_BUILDING)
            RegisterObjectKind(kind, []() -> BaseObject* { return new Stub; });
    }
    // The parameters file is written into this park's temporary directory before GameParameters
    // reads it.
    testsupport::WriteText(dir.File("parameters.pis"), "'iDAY_LENGTH_IN_SECONDS' 240\r\n");
    parameters = std::make_unique<GameParameters>(dir.File("parameters.pis").c_str());
    world = std::make_unique<TestWorld>();
    map = std::make_unique<WorldMap>(size, size, WorldMap::kDefaultCellSize, "");
    // Every cell is made walkable, so placement and path searches do not depend on the ground.
    for (uint32_t i = 0; i < map->GetCellCount(); ++i)
        map->CellAt(i).m_uiFlags = CELL_WALKABLE | CELL_GRID_WALKABLE;
    messages = std::make_unique<MessageHandler>();
    objects = std::make_unique<ObjectManager>();
    params = std::make_unique<WorldParams>();
    // A newline is appended to the copied text so that its last line is terminated before Process
    // reads it by pointer and length.
    std::vector<char> text(tables.begin(), tables.end());
    text.push_back('\n');
    params->Process(text.data(), static_cast<uint32_t>(text.size()));
    params->LinkMapGrids();
    // The working directory changes only for this scope, so the relative tile path resolves inside
    // the sample data.
    testsupport::ScopedCurrentDir cwd(TW_SOURCE_DIR "/sample-data");
    tiles = std::make_unique<PathTileSet>("data/pathtiles.dat", "tdpathtile");
}

BuildingPark::~BuildingPark()
{
    UnregisterParkLayer();
}

BuildingObject* BuildingPark::Build(const char* type, int x, int y, int rotation, bool broken, bool byPlayer)
{
    // Objects created by the request take ids from this value upward; if the request is refused,
    // that range stays empty.
    const uint32_t before = objects->GetNextFreeObjectID();
    if (byPlayer)
    {
        BuildingCreationRequest request;
        std::snprintf(request.szKeyword, sizeof request.szKeyword, "%s", type);
        request.iGridX = x;
        request.iGridY = y;
        request.iRotation = rotation;
        request.bCreatedBroken = broken ? 1 : 0;
        request.bBuiltByUser = 1;
        messages->SendToWorld(CreationRecord(OBJECT_BUILDING), &request);
    }
    else
        world->RequestBuilding(type, x, y, static_cast<uint32_t>(rotation), -1.0f, 0, broken);
    for (uint32_t id = before; id < objects->GetNextFreeObjectID(); ++id)
    {
        if (auto* building = dynamic_cast<BuildingObject*>(objects->GetObject(id)))
            return building;
    }
    return nullptr;
}

Stub* BuildingPark::Make(uint8_t kind, const char* name)
{
    // This cast holds because the constructor registers a Stub factory for every kind except
    // buildings.
    auto* stub = static_cast<Stub*>(objects->CreateObject(name, kind));
    stub->SetType(kind);
    Send(kWorldID, stub->GetID(), MT_STATECHANGE, STATE_STARTUP);
    return stub;
}

void BuildingPark::Frames(int count, float seconds)
{
    for (int i = 0; i < count; ++i)
        world->Update(seconds);
}

size_t BuildingPark::CountReports(const std::string& fragment) const
{
    const std::string all = reports.debug;
    size_t n = 0;
    // The search resumes at the next character, so occurrences can overlap: "aa" counts twice in
    // "aaa". Each box adds at most one.
    for (size_t at = all.find(fragment); at != std::string::npos; at = all.find(fragment, at + 1))
        ++n;
    for (const auto& box : reports.boxes)
        n += box.text.find(fragment) != std::string::npos ? 1 : 0;
    return n;
}

ConstructionManager& BuildingPark::Construction() const
{
    // This cast holds because the TestWorld constructor installs a ConstructionManager in this
    // slot.
    return *static_cast<ConstructionManager*>(world->m_Managers.construction.get());
}

} // namespace bldtest
