// Every scenario of the sample data's list, built as the game builds it: the park opens with the buildings its world
// script places, each open (broken down where the scenario says so) and its animals in, no report; the types its build
// list offers can be built (those whose required building stands); an objective stands where one is set, none in a
// sandbox; and a day of the park runs with guests coming in. Each of the twelve scenarios is then played at the top
// speed by a plain plan of its own, what a sensible player builds and hires, and won in its stated days; five
// information booths in a row win none of them in those days; and the first, played on for three days after its
// win, keeps its guests content and its rating above 50.
#include "park/BuildingObject.h"
#include "scripts/MessageRecord.h"
#include "scripts/ObjectStates.h"
#include "scripts/WorldParams.h"
#include "scripts/WorldParamsRecords.h"
#include "tests/park/SampleParkTest.h"
#include "tools/texttool/TextTool.h"
#include "world/ObjectManager.h"
#include "world/ParkServices.h"
#include "world/PathTileSet.h"
#include "world/Player.h"
#include "world/WorldMap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace
{

struct Row
{
    const char* file;
    std::map<std::string, int> buildings; // type and how many the script places
    std::vector<std::string> offered;     // types the build list offers from the start
    int32_t objectives;
    int32_t animals;
    float cashAtLeast;
    std::set<std::string> broken = {}; // types placed broken down
};

using SampleScenarios = SampleParkTest;

// The sample's UK English texts by id, read from the table's source.
std::map<std::string, std::u16string> SampleTexts()
{
    std::vector<texttool::TextPair> pairs;
    std::string error;
    EXPECT_TRUE(texttool::ParseSource(
        testsupport::ReadText(std::string(TW_SOURCE_DIR) + "/sample-data/src/text/text_uk.txt"), &pairs, &error))
        << error;
    std::map<std::string, std::u16string> texts;
    for (const texttool::TextPair& pair : pairs)
        texts[pair.id] = pair.text;
    return texts;
}

// The text id of the title the scenario list shows for a scenario file ("data/Scenario/Scenario7/..." or
// "data/Scenario/SandScenario2/...").
std::string ListTitleId(const std::string& file)
{
    const size_t sand = file.find("SandScenario");
    if (sand != std::string::npos)
        return "MAINSS_SANDBOX" + std::to_string(std::stoi(file.substr(sand + 12))) + "_TITLE";
    return "MAINSS_SCENARIO" + std::to_string(std::stoi(file.substr(file.rfind("/Scenario") + 9))) + "_TITLE";
}

TEST_F(SampleScenarios, EachRowWithDataBuildsItsParkAndRunsADayWithGuests)
{
    const Row rows[] = {
        {"data/Scenario/Scenario1/Scenario1.pis",
         {{"ENTRANCE", 1}, {"STAFFSMALL", 1}, {"FUNHOUSE", 1}, {"LAGOON", 1}, {"KAIKOADV", 1}},
         {"ICEKIOSK", "CAFE", "SWANBOATS", "GIFTSHOP", "RESTSMALL", "CASHPOINT"},
         2,
         3,
         1000.0f},
        {"data/Scenario/Scenario5/Scenario5.pis",
         {{"ENTRANCE", 1}, {"STAFFSMALL", 1}, {"LAGOON", 1}, {"KAIKOADV", 1}},
         {"ICEKIOSK", "CAFE", "FUNHOUSE", "GIFTSHOP", "RESTSMALL", "CASHPOINT"},
         2,
         3,
         15000.0f},
        {"data/Scenario/Scenario9/Scenario9.pis",
         {{"ENTRANCE", 1}, {"STAFFSMALL", 1}},
         {"ICEKIOSK", "CAFE", "FUNHOUSE", "LAGOON", "RESTSMALL", "CASHPOINT"},
         1,
         0,
         30000.0f},
        {"data/Scenario/Scenario2/Scenario2.pis",
         {{"ENTRANCE", 1}, {"STAFFSMALL", 1}, {"LAGOON", 1}},
         {"LAGOON", "ICEKIOSK", "CAFE", "ANIMALCARE", "CASHPOINT"},
         2,
         2,
         20000.0f},
        {"data/Scenario/Scenario3/Scenario3.pis",
         {{"ENTRANCE", 1}, {"STAFFSMALL", 1}, {"CAFE", 1}, {"RESTSMALL", 1}},
         {"ICEKIOSK", "INFORMATION", "FUNHOUSE", "GIFTSHOP", "CASHPOINT"},
         2,
         0,
         18000.0f},
        {"data/Scenario/Scenario4/Scenario4.pis",
         {{"ENTRANCE", 1}, {"STAFFSMALL", 1}, {"FUNHOUSE", 1}, {"SWANBOATS", 1}, {"GIFTSHOP", 1}},
         {"FUNHOUSE", "SWANBOATS", "CAFE", "RESTSMALL", "GIFTSHOP", "CASHPOINT"},
         2,
         0,
         8000.0f,
         {"FUNHOUSE", "SWANBOATS"}},
        {"data/Scenario/Scenario6/Scenario6.pis",
         {{"ENTRANCE", 1}, {"STAFFSMALL", 1}, {"LAGOON", 1}, {"KAIKOADV", 1}, {"CAFE", 1}},
         {"LAGOON", "ICEKIOSK", "RESTSMALL", "FUNHOUSE", "ANIMALCARE", "CASHPOINT"},
         2,
         3,
         20000.0f},
        {"data/Scenario/Scenario7/Scenario7.pis",
         {{"ENTRANCE", 1}, {"STAFFSMALL", 1}, {"FUNHOUSE", 1}, {"CAFE", 1}, {"GIFTSHOP", 1}, {"SWANBOATS", 1}},
         {"ICEKIOSK", "RESTSMALL", "INFORMATION", "FUNHOUSE", "CASHPOINT"},
         2,
         0,
         5000.0f,
         {"FUNHOUSE", "CAFE", "GIFTSHOP", "SWANBOATS"}},
        {"data/Scenario/Scenario8/Scenario8.pis",
         {{"ENTRANCE", 1}, {"STAFFSMALL", 1}, {"LAGOON", 1}},
         {"LAGOON", "ANIMALCARE", "CAFE", "RESTSMALL", "FUNHOUSE", "CASHPOINT"},
         3,
         2,
         20000.0f},
        {"data/Scenario/Scenario10/Scenario10.pis",
         {{"ENTRANCE", 1}, {"STAFFSMALL", 1}, {"CAFE", 1}, {"RESTSMALL", 1}, {"ICEKIOSK", 1}},
         {"DINER", "FUNHOUSE", "LAGOON", "GIFTSHOP", "CASHPOINT"},
         2,
         0,
         20000.0f},
        {"data/Scenario/Scenario11/Scenario11.pis",
         {{"ENTRANCE", 1}, {"STAFFSMALL", 1}},
         {"ICEKIOSK", "CAFE", "FUNHOUSE", "LAGOON", "CASHPOINT"},
         2,
         0,
         15000.0f},
        {"data/Scenario/Scenario12/Scenario12.pis",
         {{"ENTRANCE", 1}, {"STAFFSMALL", 1}, {"LAGOON", 1}, {"KAIKOADV", 1}},
         {"LAGOON", "ICEKIOSK", "CAFE", "GIFTSHOP", "CASHPOINT"},
         3,
         3,
         20000.0f},
        {"data/Scenario/SandScenario1/SandScenario1.pis",
         {{"ENTRANCE", 1}, {"RESTSMALL", 1}, {"STAFFSMALL", 1}},
         {"ICEKIOSK", "RESTSMALL", "CASHPOINT"},
         0,
         0,
         90000.0f},
        {"data/Scenario/SandScenario2/SandScenario2.pis",
         {{"ENTRANCE", 1}, {"STAFFSMALL", 1}, {"LAGOON", 1}},
         {"ICEKIOSK", "CAFE", "FUNHOUSE", "LAGOON", "GIFTSHOP", "CASHPOINT"},
         0,
         2,
         90000.0f},
        {"data/Scenario/SandScenario3/SandScenario3.pis",
         {{"ENTRANCE", 1}},
         {"ICEKIOSK", "CAFE", "FUNHOUSE", "LAGOON", "CASHPOINT"},
         0,
         0,
         200000.0f},
    };
    const std::map<std::string, std::u16string> texts = SampleTexts();
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.file);
        testsupport::RecordingReportSink reports;
        World world(nullptr, nullptr, row.file, false);
        ASSERT_TRUE(world.IsBuilt());
        // The money the park starts with, before a moment of wages or research is paid.
        EXPECT_GE(world.GetPlayer()->Cash, row.cashAtLeast);
        world.Update(1.0f / 30.0f);
        std::map<std::string, int> placed;
        for (BaseObject* object : g_pObjectManager->GetObjectsOfKind(OBJECT_BUILDING))
        {
            auto* building = static_cast<BuildingObject*>(object);
            ++placed[building->GetName()];
            EXPECT_TRUE(building->IsOpen()) << building->GetName() << " is not open";
            EXPECT_EQ(building->IsBrokenDown(), row.broken.count(building->GetName()) > 0) << building->GetName();
        }
        EXPECT_EQ(placed, row.buildings);
        EXPECT_EQ(static_cast<int32_t>(g_pObjectManager->GetObjectsOfKind(OBJECT_ANIMAL).size()), row.animals);
        for (const std::string& type : row.offered)
        {
            const int32_t index = g_pWorldParams->FindBuilding(type.c_str());
            ASSERT_NE(index, WorldParams::kNotFound) << type;
            EXPECT_TRUE(world.CanBuildType(index)) << type << " is not offered";
        }
        EXPECT_EQ(world.m_iObjectiveCount, row.objectives);
        // The park is called what the scenario list calls it: its saves and its status panel carry that name.
        ASSERT_EQ(texts.count(world.m_StatusTitle), 1u) << world.m_StatusTitle;
        EXPECT_EQ(texts.at(world.m_StatusTitle), texts.at(ListTitleId(row.file))) << world.m_StatusTitle;
        world.SetGameSpeedLevel(2);
        for (int frame = 0; frame < world.GetDayLength() && world.GetGameDay() < 1; ++frame)
            world.Update(World::kMaxGameDeltaTime / 4.0f);
        EXPECT_GT(world.m_TotalGuestArrive[0] + world.m_TotalGuestArrive[1], 0) << "no guest came in";
        for (const auto& box : reports.boxes)
            ADD_FAILURE() << box.text;
    }
}

} // namespace

namespace
{

// One move of a player's plan for a park: what a player does with the build panel, the staff room, an exhibit's
// panel and the research slider.
struct Move
{
    enum Kind
    {
        BUILD, // a building of type `name` with its footprint's corner at (x, y), turned `a` quarters; then its queue
        PLANT, // a piece of scenery `name` at (x, y), turned `a` quarters
        HIRE,  // a staff member: "CLEANER", "MECHANIC" or "ZOOKEEPER"
        ADOPT, // an animal of slot `a` for the building built last
        FUND,  // the research slider at `a` percent
        PATH,  // footpath from (x, y), `a` cells in grid direction `b` (0 up the map, 2 east, 4 down, 6 west)
    } kind;
    const char* name = "";
    int32_t x = 0;
    int32_t y = 0;
    int32_t a = 0;
    int32_t b = 0;
};

Move Build(const char* type, int32_t x, int32_t y, int32_t turns = 0)
{
    return {Move::BUILD, type, x, y, turns};
}
Move Plant(const char* type, int32_t x, int32_t y)
{
    return {Move::PLANT, type, x, y, 0};
}
Move Hire(const char* staff)
{
    return {Move::HIRE, staff};
}
Move Adopt(int32_t slot = 0)
{
    return {Move::ADOPT, "", 0, 0, slot};
}
Move Fund(int32_t percent)
{
    return {Move::FUND, "", 0, 0, percent};
}
Move Path(int32_t x, int32_t y, int32_t cells, int32_t direction)
{
    return {Move::PATH, "", x, y, cells, direction};
}

// A scenario played by a plan: the moves made at the start, and the game days in which it is won.
struct Playthrough
{
    const char* file;
    std::vector<Move> plan;
    int32_t days;
    // Five information booths, each served from a footpath.
    std::vector<Move> booths;
};

void PrintTo(const Playthrough& play, std::ostream* out)
{
    *out << play.file;
}

// What a player does: everything bought is paid for from the park's cash and must be affordable and on offer; a
// building is given a queue of queue path from its serve cell out to the footpath, as a player lays one, and must be
// open once it stands.
class PlanPlayer
{
public:
    PlanPlayer(World& world, std::vector<Move> plan = {}) : m_World(world), m_Plan(std::move(plan)) {}

    // The moves of the plan in turn, as long as the next one can be made: a type on offer (research may bring it
    // later) and the money for it (the park may earn it later). The buildings built a frame ago are open.
    void MakeReadyMoves()
    {
        CheckOpen();
        while (m_iNext < m_Plan.size() && Ready(m_Plan[m_iNext]))
        {
            ASSERT_NO_FATAL_FAILURE(Make(m_Plan[m_iNext]));
            ++m_iNext;
        }
    }
    // The move the plan waits for, or null when all are made.
    const Move* Waiting() const { return m_iNext < m_Plan.size() ? &m_Plan[m_iNext] : nullptr; }

    void Make(const Move& move)
    {
        WorldParams& params = *g_pWorldParams;
        switch (move.kind)
        {
        case Move::BUILD:
        {
            const int32_t type = params.FindBuilding(move.name);
            ASSERT_NE(type, WorldParams::kNotFound) << move.name;
            ASSERT_TRUE(m_World.CanBuildType(type)) << move.name << " is not on offer";
            const MapGridInfo& grid = *params.GetBuildingInfo(type).pMapGrid;
            const bool turned = (move.a & 1) != 0;
            for (int32_t dx = 0; dx < (turned ? grid.iHeight : grid.iWidth); ++dx)
                for (int32_t dy = 0; dy < (turned ? grid.iWidth : grid.iHeight); ++dy)
                    ASSERT_TRUE(FreeGround({move.x + dx, move.y + dy}))
                        << move.name << " at " << move.x << ", " << move.y << " stands on " << move.x + dx << ", "
                        << move.y + dy;
            Pay(static_cast<float>(params.GetBuildingInfo(type).iCost2Build), move.name);
            ++m_World.m_BuildingsConstructed;
            const size_t before = g_pObjectManager->GetBuildingsByName(move.name).size();
            m_World.RequestBuilding(move.name, move.x, move.y, static_cast<uint32_t>(move.a), -1.0f, 0, false);
            const std::vector<BaseObject*> built = g_pObjectManager->GetBuildingsByName(move.name);
            ASSERT_EQ(built.size(), before + 1) << move.name << " at " << move.x << ", " << move.y << " was not built";
            m_pLast = static_cast<BuildingObject*>(built.back());
            LayQueue(*m_pLast);
            m_Built.push_back(m_pLast->GetID());
            break;
        }
        case Move::PLANT:
        {
            const int32_t type = params.FindScenery(move.name);
            ASSERT_NE(type, WorldParams::kNotFound) << move.name;
            ASSERT_TRUE(params.GetSceneryInfo(type).bActive) << move.name << " is not on offer";
            Pay(static_cast<float>(params.GetSceneryInfo(type).iCost2Build), move.name);
            m_World.RequestScenery(OBJECT_SCENERY, move.name, move.x, move.y, static_cast<uint8_t>(move.a));
            break;
        }
        case Move::HIRE:
        {
            const uint32_t kind = std::string(move.name) == "CLEANER"    ? OBJECT_CLEANER
                                  : std::string(move.name) == "MECHANIC" ? OBJECT_MECHANIC
                                                                         : OBJECT_ZOOKEEPER;
            const size_t before = g_pObjectManager->GetObjectsOfKind(static_cast<uint8_t>(kind)).size();
            m_World.RequestStaff(kind, move.name);
            ASSERT_EQ(g_pObjectManager->GetObjectsOfKind(static_cast<uint8_t>(kind)).size(), before + 1)
                << move.name << " was not hired";
            break;
        }
        case Move::ADOPT:
            ASSERT_NE(m_pLast, nullptr);
            ASSERT_TRUE(m_pLast->CanAdoptAnimal(static_cast<uint32_t>(move.a)));
            m_pLast->AdoptAnimal(static_cast<uint32_t>(move.a));
            ASSERT_GE(m_World.GetPlayer()->Cash, 0.0f) << "the animal was not affordable";
            break;
        case Move::FUND:
            m_World.GetManagers().research->SetSliderValue(static_cast<float>(move.a) / 100.0f);
            break;
        case Move::PATH:
        {
            const int32_t cost = params.GetSceneryInfo(params.FindScenery("FOOTPATH")).iCost2Build;
            for (int32_t i = 0; i < move.a; ++i)
            {
                const GridPos cell = {move.x + i * kStepX[move.b / 2], move.y + i * kStepY[move.b / 2]};
                if (g_pWorldMap->GetFlags(cell) & CELL_FOOTPATH)
                    continue;
                ASSERT_TRUE(FreeGround(cell)) << "footpath on " << cell.x << ", " << cell.y;
                Pay(static_cast<float>(cost), "footpath");
            }
            m_World.LayPath(move.x, move.y, static_cast<uint32_t>(move.b), move.a);
            break;
        }
        }
    }

    // Every building built since the last look is open.
    void CheckOpen()
    {
        for (uint32_t id : m_Built)
        {
            const auto* building = dynamic_cast<const BuildingObject*>(g_pObjectManager->GetObject(id));
            ASSERT_NE(building, nullptr);
            EXPECT_TRUE(building->IsOpen()) << building->GetName() << " is not open: its queue does not reach a path";
        }
        m_Built.clear();
    }

private:
    bool Ready(const Move& move) const
    {
        WorldParams& params = *g_pWorldParams;
        const float cash = m_World.GetPlayer()->Cash;
        switch (move.kind)
        {
        case Move::BUILD:
        {
            const int32_t type = params.FindBuilding(move.name);
            return type == WorldParams::kNotFound ||
                   (m_World.CanBuildType(type) &&
                    cash >= static_cast<float>(params.GetBuildingInfo(type).iCost2Build + kQueueMoney));
        }
        case Move::PLANT:
        {
            const int32_t type = params.FindScenery(move.name);
            return type == WorldParams::kNotFound ||
                   (params.GetSceneryInfo(type).bActive &&
                    cash >= static_cast<float>(params.GetSceneryInfo(type).iCost2Build));
        }
        case Move::ADOPT:
        {
            const int32_t type = params.FindAnimal(m_pLast ? m_pLast->GetInfo().szAnimal[move.a] : "");
            return type == WorldParams::kNotFound || cash >= params.GetAnimalInfo(type).fCost;
        }
        case Move::PATH:
            return cash >= static_cast<float>(move.a * 10);
        default:
            return true;
        }
    }

    // Money kept back for a building's queue pieces.
    static constexpr int32_t kQueueMoney = 60;
    static constexpr int32_t kStepX[4] = {0, 1, 0, -1};
    static constexpr int32_t kStepY[4] = {1, 0, -1, 0};

    // Open ground of the park's plot: no footpath, queue or building on it.
    static bool FreeGround(const GridPos& cell)
    {
        const uint32_t flags = g_pWorldMap->GetFlags(cell);
        return (flags & CELL_WALKABLE) && !(flags & (CELL_FOOTPATH | CELL_QUEUE | CELL_BUILDING));
    }

    void Pay(float cost, const char* what)
    {
        ASSERT_GE(m_World.GetPlayer()->Cash, cost) << what << " is not affordable";
        m_World.GetPlayer()->Cash -= cost;
    }

    // Queue path from the serve cell (which the building's construction makes the queue's first piece), straight
    // on away from the building's queue entrance, until a footpath.
    void LayQueue(BuildingObject& building)
    {
        const GridPos serve = building.m_ServeInGrid.x >= 0 ? building.m_ServeInGrid : building.m_ServeInOutGrid;
        const GridPos inside = building.m_InsideQueueGrid;
        if (serve.x < 0 || inside.x < 0)
            return;
        const int32_t cost = g_pWorldParams->GetSceneryInfo(g_pWorldParams->FindScenery("QUEUEPATH")).iCost2Build;
        GridPos cell = serve;
        for (int32_t steps = 0; !(g_pWorldMap->GetFlags(cell) & CELL_FOOTPATH); ++steps)
        {
            ASSERT_LT(steps, 4) << building.GetName() << ": no footpath within four cells of its serve cell";
            if (!(g_pWorldMap->GetFlags(cell) & CELL_QUEUE))
            {
                ASSERT_TRUE(FreeGround(cell))
                    << building.GetName() << ": its queue runs into " << cell.x << ", " << cell.y;
                Pay(static_cast<float>(cost), "a queue piece");
                ASSERT_TRUE(g_pPathTileSet->PlaceQueueTile(cell));
                MessageRecord placed;
                placed.dwSender = placed.dwReciever = kNoObjectID;
                placed.dwType = MT_QUEUE_PLACED;
                placed.dwFlags = static_cast<uint32_t>(cell.x);
                placed.dwData = static_cast<uint32_t>(cell.y);
                m_World.SendToAllBuildings(placed);
            }
            cell = {cell.x + serve.x - inside.x, cell.y + serve.y - inside.y};
        }
    }

    World& m_World;
    std::vector<Move> m_Plan;
    size_t m_iNext = 0;
    BuildingObject* m_pLast = nullptr;
    std::vector<uint32_t> m_Built;
};

bool Won(const World& world)
{
    if (world.m_iObjectiveCount <= 0)
        return false;
    for (int32_t i = 0; i < world.m_iObjectiveCount; ++i)
    {
        if (world.GetObjectiveStatus(static_cast<uint32_t>(i)) != 1)
            return false;
    }
    return true;
}

// The park run at the top speed with the longest step the game takes, until it is won or the days are over; the
// day it was won in, or -1.
int32_t PlayUntilWon(World& world, PlanPlayer& player, int32_t days)
{
    world.SetGameSpeedLevel(2);
    while (world.GetGameDay() < days)
    {
        player.MakeReadyMoves();
        if (::testing::Test::HasFatalFailure())
            return -1;
        world.Update(World::kMaxGameDeltaTime / 4.0f);
        if (Won(world))
            return world.GetGameDay();
    }
    return -1;
}

// Whether a building of the park sells meals or snacks.
bool SellsFood()
{
    for (BaseObject* object : g_pObjectManager->GetObjectsOfKind(OBJECT_BUILDING))
    {
        const int32_t category = static_cast<BuildingObject*>(object)->GetInfo().iAttractCategory;
        if (category == WorldParams::GetAttractionCategory("MEALS") ||
            category == WorldParams::GetAttractionCategory("SNACKS"))
            return true;
    }
    return false;
}

class SampleScenarioPlays : public SampleParkTest, public ::testing::WithParamInterface<Playthrough>
{
};

// Each scenario is won by a plain plan in its days, and not by five information booths in the same days.
TEST_P(SampleScenarioPlays, APlainPlanWinsItAndFiveInformationBoothsDoNot)
{
    const Playthrough& play = GetParam();
    {
        SCOPED_TRACE("the plan");
        testsupport::RecordingReportSink reports;
        World world(nullptr, nullptr, play.file, false);
        ASSERT_TRUE(world.IsBuilt());
        PlanPlayer player(world, play.plan);
        const int32_t day = PlayUntilWon(world, player, play.days);
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(player.Waiting(), nullptr) << "the plan waits for " << player.Waiting()->name;
        EXPECT_GE(day, 0) << "not won in " << play.days << " days: objectives " << world.GetObjectiveStatus(0)
                          << world.GetObjectiveStatus(1) << world.GetObjectiveStatus(2) << ", " << world.m_NumGuests
                          << " guests, rating " << world.GetParkRating() << ", $" << world.GetPlayer()->Cash;
        for (const auto& box : reports.boxes)
            ADD_FAILURE() << box.text;
    }
    {
        SCOPED_TRACE("five information booths");
        testsupport::RecordingReportSink reports;
        World world(nullptr, nullptr, play.file, false);
        ASSERT_TRUE(world.IsBuilt());
        ASSERT_EQ(play.booths.size(), 5u);
        for (const Move& booth : play.booths)
            ASSERT_EQ(std::string(booth.name), "INFORMATION");
        PlanPlayer player(world, play.booths);
        EXPECT_EQ(PlayUntilWon(world, player, play.days), -1) << "won with five information booths";
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(player.Waiting(), nullptr);
        // Litter is what guests drop of what they ate: none where nothing is sold to eat.
        if (!SellsFood())
        {
            EXPECT_EQ(g_pObjectManager->GetObjectsOfKind(OBJECT_LITTER).size(), 0u);
        }
        for (const auto& box : reports.boxes)
            ADD_FAILURE() << box.text;
    }
}

// Information booths in a row along a footpath: served from the path cell beside each, facing the path (turned
// 0 when the path is to their west, 2 when it is to their east).
std::vector<Move> Booths(int32_t x, int32_t y, int32_t turns)
{
    std::vector<Move> booths;
    for (int32_t i = 0; i < 5; ++i)
        booths.push_back(Build("INFORMATION", x, y + i, turns));
    return booths;
}

const Playthrough kPlays[] = {
    {"data/Scenario/Scenario1/Scenario1.pis",
     {Build("ICEKIOSK", 60, 34), Build("SWANBOATS", 55, 34), Build("GIFTSHOP", 67, 34), Build("CAFE", 56, 29),
      Build("RESTSMALL", 60, 30, 1), Build("CASHPOINT", 66, 30), Hire("CLEANER"), Hire("ZOOKEEPER"), Hire("MECHANIC"),
      Plant("PALM", 63, 28), Plant("PALM", 63, 30), Plant("PALM", 65, 29), Plant("PALM", 65, 31)},
     2,
     Booths(63, 33, 2)},
    {"data/Scenario/Scenario2/Scenario2.pis",
     {Build("LAGOON", 57, 30), Adopt(), Adopt(), Build("ICEKIOSK", 61, 30), Build("CAFE", 52, 25),
      Build("RESTSMALL", 58, 26, 1), Build("CASHPOINT", 60, 26, 1), Build("GIFTSHOP", 66, 30), Hire("ZOOKEEPER"),
      Hire("CLEANER"), Hire("MECHANIC")},
     2,
     Booths(51, 36, 0)},
    {"data/Scenario/Scenario3/Scenario3.pis",
     {Build("ICEKIOSK", 60, 38), Build("CASHPOINT", 66, 30), Build("FUNHOUSE", 57, 26), Build("GIFTSHOP", 67, 38),
      Hire("CLEANER"),           Hire("MECHANIC"),           Plant("PALM", 63, 26),     Plant("PALM", 63, 28),
      Plant("PALM", 63, 30),     Plant("PALM", 63, 32),      Plant("PALM", 63, 34),     Plant("PALM", 65, 27),
      Plant("PALM", 65, 29),     Plant("PALM", 65, 31),      Plant("PALM", 65, 33),     Plant("PALM", 58, 35),
      Plant("PALM", 60, 35),     Plant("PALM", 62, 35),      Plant("PALM", 66, 35),     Plant("PALM", 68, 35),
      Plant("PALM", 70, 35),     Plant("PALM", 62, 23),      Plant("PALM", 66, 23),     Plant("PALM", 63, 20),
      Plant("PALM", 65, 21)},
     2,
     Booths(65, 38, 0)},
    {"data/Scenario/Scenario4/Scenario4.pis",
     {Hire("MECHANIC"), Hire("MECHANIC"), Hire("CLEANER"), Build("SWANBOATS", 72, 35), Build("FUNHOUSE", 56, 35),
      Build("ICEKIOSK", 66, 29, 2), Build("RESTSMALL", 66, 25), Build("CASHPOINT", 66, 23)},
     2,
     Booths(65, 18, 0)},
    {"data/Scenario/Scenario5/Scenario5.pis",
     {Build("ICEKIOSK", 60, 32), Build("CAFE", 66, 27), Build("RESTSMALL", 68, 24, 3), Build("CASHPOINT", 66, 24, 3),
      Build("GIFTSHOP", 60, 40), Build("FUNHOUSE", 67, 40), Hire("ZOOKEEPER"), Hire("CLEANER"), Hire("MECHANIC")},
     2,
     Booths(65, 40, 0)},
    {"data/Scenario/Scenario6/Scenario6.pis",
     {Build("ICEKIOSK", 58, 32, 1), Build("RESTSMALL", 70, 32, 2), Build("CASHPOINT", 70, 34, 2),
      Build("GIFTSHOP", 58, 21, 2), Build("FUNHOUSE", 68, 21, 2), Hire("ZOOKEEPER"), Hire("CLEANER"), Hire("MECHANIC"),
      Fund(100), Build("KAIKOADV", 52, 28, 3)},
     3,
     Booths(57, 35, 0)},
    {"data/Scenario/Scenario7/Scenario7.pis",
     {Hire("MECHANIC"), Hire("MECHANIC"), Hire("CLEANER"), Build("RESTSMALL", 66, 33), Build("ICEKIOSK", 66, 36, 1),
      Build("CASHPOINT", 62, 36, 2)},
     3,
     Booths(65, 40, 0)},
    {"data/Scenario/Scenario8/Scenario8.pis",
     {Hire("ZOOKEEPER"), Hire("ZOOKEEPER"), Build("LAGOON", 58, 32), Adopt(), Adopt(), Build("ICEKIOSK", 57, 27, 2),
      Build("CAFE", 66, 27), Build("RESTSMALL", 61, 28, 1), Build("CASHPOINT", 71, 28, 1), Hire("CLEANER"),
      Hire("MECHANIC")},
     2,
     Booths(55, 36, 0)},
    {"data/Scenario/Scenario9/Scenario9.pis",
     {Path(52, 31, 25, 2), Build("ICEKIOSK", 60, 33), Build("CAFE", 56, 28), Build("RESTSMALL", 61, 29, 1),
      Build("CASHPOINT", 68, 29, 1), Build("LAGOON", 66, 33), Adopt(), Adopt(), Build("FUNHOUSE", 71, 33),
      Build("GIFTSHOP", 56, 33), Hire("CLEANER"), Hire("ZOOKEEPER"), Hire("MECHANIC")},
     2,
     Booths(65, 20, 0)},
    {"data/Scenario/Scenario10/Scenario10.pis",
     {Build("FUNHOUSE", 57, 26), Build("SWANBOATS", 60, 42), Build("GIFTSHOP", 67, 42), Build("CASHPOINT", 66, 30),
      Build("LAGOON", 58, 36, 2), Adopt(), Adopt(), Hire("CLEANER"), Hire("MECHANIC"), Hire("ZOOKEEPER")},
     2,
     Booths(65, 32, 0)},
    {"data/Scenario/Scenario11/Scenario11.pis",
     {Build("ICEKIOSK", 57, 24), Build("CAFE", 61, 24, 2), Build("RESTSMALL", 66, 24, 3), Build("CASHPOINT", 68, 24, 3),
      Build("GIFTSHOP", 56, 30, 1), Build("FUNHOUSE", 56, 34, 1), Build("RESTSMALL", 72, 32, 2),
      Build("ICEKIOSK", 70, 40, 2), Hire("CLEANER"), Hire("MECHANIC")},
     3,
     Booths(55, 37, 0)},
    {"data/Scenario/Scenario12/Scenario12.pis",
     {Build("LAGOON", 60, 28), Adopt(), Adopt(), Build("LAGOON", 56, 40), Adopt(), Adopt(), Build("ICEKIOSK", 65, 28),
      Build("CAFE", 56, 23), Build("RESTSMALL", 61, 24, 1), Build("CASHPOINT", 67, 24, 1), Build("GIFTSHOP", 68, 40),
      Build("FUNHOUSE", 72, 40), Hire("ZOOKEEPER"), Hire("CLEANER"), Hire("MECHANIC")},
     3,
     Booths(65, 30, 0)},
};

// The first scenario played on for three days after its plan has won it: nearly all of its guests leave content, and
// the park's rating stays above 50.
TEST_F(SampleScenarios, TheFirstScenarioPlayedOnForThreeDaysKeepsItsGuestsContent)
{
    testsupport::RecordingReportSink reports;
    World world(nullptr, nullptr, kPlays[0].file, false);
    ASSERT_TRUE(world.IsBuilt());
    PlanPlayer player(world, kPlays[0].plan);
    world.SetGameSpeedLevel(2);
    bool won = false;
    size_t mostLitter = 0;
    while (world.GetGameDay() < 3)
    {
        player.MakeReadyMoves();
        ASSERT_FALSE(HasFatalFailure());
        world.Update(World::kMaxGameDeltaTime / 4.0f);
        won = won || Won(world);
        // Played on, as the won box's play-on button does.
        world.m_bForcedPaused = false;
        world.SetPaused(false);
        mostLitter = std::max(mostLitter, g_pObjectManager->GetObjectsOfKind(OBJECT_LITTER).size());
    }
    EXPECT_TRUE(won);
    EXPECT_GT(mostLitter, 0u) << "nobody dropped a wrapper of what was eaten";
    const int32_t left = world.m_TotalGuestDepart[0] + world.m_TotalGuestDepart[1];
    const int32_t unhappy = world.m_TotalGuestUnhappyDepart[0] + world.m_TotalGuestUnhappyDepart[1];
    EXPECT_GT(left, 50);
    EXPECT_LT(unhappy * 10, left) << unhappy << " of " << left << " left unhappy";
    EXPECT_GT(world.GetParkRating(), 50);
    for (const auto& box : reports.boxes)
        ADD_FAILURE() << box.text;
}

std::string PlayName(const ::testing::TestParamInfo<Playthrough>& info)
{
    const std::string file = info.param.file;
    const size_t slash = file.rfind('/');
    return file.substr(slash + 1, file.rfind('.') - slash - 1);
}

INSTANTIATE_TEST_SUITE_P(Sample, SampleScenarioPlays, ::testing::ValuesIn(kPlays), PlayName);

} // namespace
