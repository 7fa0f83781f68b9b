// Tests of the type tags of the park managers' save records and of a whole park's save, whose 32-bit integer items
// named in the save format's table carry tag 5 and every other one tag 11, and of a building's own record, item by
// item; and of the values a building's record is refused for.
#include "engine/core/SerialStream.h"
#include "park/BuildingObject.h"
#include "park/ConstructionManager.h"
#include "tests/park/JobsTestSupport.h"
#include "tests/park/SampleParkTest.h"
#include "tests/world/SaveBytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

using namespace jobstest;

namespace
{

// Writes through to a binary stream and keeps each item's name in order, so the stored tags can be read back
// beside the names the binary form drops.
class NamingStream : public savebytes::PassOnStream
{
public:
    explicit NamingStream(BinarySerialStream& out) : PassOnStream(out) {}

    std::vector<std::string> names;

private:
    void Named(const char* name) override { names.emplace_back(name); }
};

// Writes a record through `dump` into a binary save file and gives its items' names in the order written.
template <typename Dump> std::vector<std::string> DumpNamed(const std::string& file, Dump dump)
{
    BinarySerialStream out(true, file.c_str());
    NamingStream naming(out);
    dump(naming);
    EXPECT_TRUE(out.Close()) << file;
    return naming.names;
}

TEST(ManagerSaveTags, ThirtyTwoBitItemsCarryTheTagsOfTheSaveTable)
{
    JobPark park;
    Gui gui;
    // Every list of every board holds a record, so every item of the records is written.
    BuildingObject* kiosk = park.Small("KIOSK", 10);
    const uint32_t litter = park.At(OBJECT_LITTER, "LITTER", 0, 0)->GetID();
    const uint32_t bin = park.At(OBJECT_SCENERY, "Bin", 0, 0)->GetID();
    park.cleaning.RequestCleaning(litter);
    park.cleaning.AddAssigned(bin, false);
    park.mechanics.RequestRepair(kiosk->GetID(), RepairManager::REPAIR_BREAKDOWN);
    park.mechanics.AddAssigned(bin, false, RepairManager::REPAIR_WATERING);
    park.feedback.AddMessage("LOGGED", kiosk->GetID(), FeedbackManager::MESSAGE_BUILDING);
    gui.boxFree = false;
    park.feedback.AddMessage("QUEUED", kiosk->GetID(), FeedbackManager::MESSAGE_BUILDING);
    ASSERT_EQ(park.Construction().GetRecordCount(), 1u);

    // The save table's rows: the 32-bit integer items written with tag 5; all others are written with tag 11.
    const struct
    {
        const char* record;
        std::set<std::string> tagFive;
        std::function<void(SerialStream&)> save;
    } rows[] = {
        {"CleaningManager", {"sizeof", "List size", "iCalls"}, [&](SerialStream& s) { park.cleaning.Dump(s); }},
        {"ConstructionManager", {"sizeof", "List size"}, [&](SerialStream& s) { park.Construction().Dump(s); }},
        {"RepairManager", {"sizeof", "List size", "iCalls"}, [&](SerialStream& s) { park.mechanics.Dump(s); }},
        {"FeedbackManager", {"sizeof", "List size", "Buffer size"}, [&](SerialStream& s) { park.feedback.Dump(s); }},
    };
    for (const auto& row : rows)
    {
        const std::string file = park.dir.File(std::string(row.record) + ".sav");
        const std::vector<std::string> names = DumpNamed(file, [&](NamingStream& naming) { row.save(naming); });
        const std::vector<uint8_t> tags = savebytes::StoredTags(testsupport::ReadBytes(file));
        ASSERT_EQ(tags.size(), names.size()) << row.record;
        std::set<std::string> seenFive;
        size_t elevens = 0;
        for (size_t i = 0; i < tags.size(); ++i)
        {
            if (tags[i] != 5 && tags[i] != 11)
                continue;
            const bool five = row.tagFive.count(names[i]) > 0;
            EXPECT_EQ(tags[i], five ? 5 : 11) << row.record << " " << names[i];
            if (five)
                seenFive.insert(names[i]);
            else
                ++elevens;
        }
        // Each item of the row was written, and some item with the other tag.
        EXPECT_EQ(seenFive, row.tagFive) << row.record;
        EXPECT_GT(elevens, 0u) << row.record;
    }
}

// A whole park's save, item by item: each 32-bit integer item carries tag 5 when the save table lists it for the
// record it belongs to (an object's record holds those of its bases and components), tag 11 otherwise. The park
// holds an object of every kind.
class ParkSaveTags : public SampleParkTest
{
};

TEST_F(ParkSaveTags, EveryRecordsThirtyTwoBitItemsCarryTheTagsOfTheSaveTable)
{
    testsupport::RecordingReportSink reports;
    World world(nullptr, nullptr, kScenario, false);
    ASSERT_TRUE(world.IsBuilt());
    world.RequestBuilding("CAFE", 56, 33, 0, -1.0f, 0, false);
    world.RequestBuilding("ICEKIOSK", 62, 33, 0, -1.0f, 0, false);
    world.RequestScenery(OBJECT_SCENERY, "Bin", 58, 31, 0);
    world.RequestScenery(OBJECT_LITTER, "Litter01", 60, 32, 0);
    for (int i = 0; i < 6; ++i)
        world.RequestGuest("VISITOR", 2100.0f + 16.0f * i, 1160.0f, 72);
    world.RequestStaff(OBJECT_CLEANER, "CLEANER");
    world.RequestStaff(OBJECT_MECHANIC, "MECHANIC");
    world.RequestStaff(OBJECT_ZOOKEEPER, "ZOOKEEPER");
    for (int i = 0; i < 90; ++i)
        world.Update(1.0f / 3.0f);

    // The rows of the save table: the items written with tag 5, by record.
    using Names = std::set<std::string>;
    const Names base = {"m_SelectLevel", "m_iDirection"};
    const Names moving = {"m_eBehaviourState", "m_iFollowDistance", "on path",          "m_iNumWalkPts",
                          "m_iCurrWalkPt",     "m_iTargetQueuePt",  "m_QueueXPos.size", "m_QueueXPos[]",
                          "m_QueueYPos.size",  "m_QueueYPos[]",     "m_iPosOffset"};
    const Names sharedPath = {"m_iRefCount", "m_iNumSteps", "m_pDirections.x", "m_pDirections.y", "m_Start.x",
                              "m_Start.y",   "m_Stop.x",    "m_Stop.y",        "m_ePathType"};
    const Names follower = {"m_iCurrStep"};
    const Names building = {"m_OpenStatus",
                            "m_NumRestStaff",
                            "m_RepairState",
                            "m_iNumTables",
                            "m_SoundID",
                            "m_ServeInOutGrid.x",
                            "m_ServeInOutGrid.y",
                            "m_ServeInGrid.x",
                            "m_ServeInGrid.y",
                            "m_ServeOutGrid.x",
                            "m_ServeOutGrid.y",
                            "m_InsideQueueGrid.x",
                            "m_InsideQueueGrid.y",
                            "m_iAnimalsToZoo",
                            "m_iInstanceNumber",
                            "m_GuestList.size()",
                            "m_LeavingList.size()",
                            "list size"};
    const Names queue = {"m_QueueList.size()"};
    const Names ride = {"m_RideObjectList.size()", "m_RideType", "m_iRideCapacity"};
    const Names crowd = {"m_State", "m_SlotSize.size", "m_SlotList", "m_ModelIDList.size", "m_ModelIDList"};
    const Names show = {"m_MoveList[i]", "m_CurrentMoveIndex", "m_CurrentAnimIndex", "m_CurrentMoveList[i]"};
    const Names showMove = {"NumAnims", "DiffcultyLevel"};
    const Names animal = {"m_eAnimalAge", "m_iPointUsing", "m_iEatNode", "m_iSleepNode", "m_iLastMoveDir"};
    const Names sizeOnly = {"sizeof"};
    const auto join = [](std::initializer_list<const Names*> rows)
    {
        Names all;
        for (const Names* row : rows)
            all.insert(row->begin(), row->end());
        return all;
    };
    // The records without a banner of their own are read with the one before them: the research record with the
    // construction manager's, the camera manager's with the rescue manager's.
    const std::map<std::string, Names> records = {
        {"World", {"sizeof", "m_iObjectiveStatus"}},
        {"WorldMap", {"sizeof"}},
        {"Path", join({&sizeOnly, &sharedPath})},
        {"ObjectManager", {"sizeof"}},
        {"Player", {"sizeof"}},
        {"RepairManager", {"sizeof", "List size", "iCalls"}},
        {"FeedbackManager", {"sizeof", "List size", "Buffer size"}},
        {"MessageHandler", {"sizeof", "Delayed list size"}},
        {"CleaningManager", {"sizeof", "List size", "iCalls"}},
        {"ConstructionManager",
         {"sizeof", "List size", "m_iCurrentResearch", "m_ResearchHistory.size()", "m_iResearchItem"}},
        {"RescueManager", {"sizeof", "m_NumRescuesOffered", "m_NumRescuesAccepted", "TeamState", "m_CurrentType"}},
    };
    const Names person = join({&base, &moving, &sharedPath, &follower});
    const std::map<int, Names> objects = {
        {OBJECT_SCENERY, base},
        {OBJECT_BUILDING, join({&base, &building, &queue, &ride, &crowd, &show, &showMove})},
        {OBJECT_GUEST, person},
        {OBJECT_TABLE, base},
        {OBJECT_SERVER, person},
        {OBJECT_MECHANIC, person},
        {OBJECT_CLEANER, person},
        {OBJECT_ZOOKEEPER, person},
        {OBJECT_ANIMAL, join({&person, &animal})},
        {OBJECT_LITTER, base},
    };

    // Every item in order with its name and the record it belongs to.
    struct Item
    {
        std::string name;
        std::string record;
    };
    class RecordStream : public savebytes::PassOnStream
    {
    public:
        using PassOnStream::PassOnStream;
        void WriteByte(const char* n, uint8_t v) override
        {
            if (std::string(n) == "Object type")
                record = "object " + std::to_string(v);
            PassOnStream::WriteByte(n, v);
        }
        void WriteHeader(const char* t) override
        {
            const std::string text = t;
            if (text.rfind("Class name : ", 0) == 0)
                record = text.substr(13);
            PassOnStream::WriteHeader(t);
        }
        std::vector<Item> items;
        std::string record;

    private:
        void Named(const char* name) override { items.push_back({name, record}); }
    };
    const std::string file = dir.File("tags.sav");
    std::vector<Item> items;
    {
        BinarySerialStream out(true, file.c_str());
        RecordStream recording(out);
        world.Dump(recording);
        EXPECT_TRUE(recording.Good());
        ASSERT_TRUE(out.Close());
        items = recording.items;
    }
    const std::vector<uint8_t> tags = savebytes::StoredTags(testsupport::ReadBytes(file));
    ASSERT_EQ(tags.size(), items.size());
    std::set<int> kinds;
    std::set<std::string> seen;
    size_t words = 0;
    for (size_t i = 0; i < tags.size(); ++i)
    {
        const Item& item = items[i];
        if (item.record.rfind("object ", 0) == 0)
            kinds.insert(std::stoi(item.record.substr(7)));
        if (tags[i] != 5 && tags[i] != 11)
            continue;
        ++words;
        const Names* five = nullptr;
        if (item.record.rfind("object ", 0) == 0)
            five = &objects.at(std::stoi(item.record.substr(7)));
        else if (records.count(item.record))
            five = &records.at(item.record);
        ASSERT_NE(five, nullptr) << item.record << " " << item.name;
        EXPECT_EQ(static_cast<int>(tags[i]), five->count(item.name) ? 5 : 11) << item.record << " " << item.name;
        seen.insert(item.record);
    }
    EXPECT_GT(words, 1000u);
    EXPECT_EQ(kinds, (std::set<int>{OBJECT_SCENERY, OBJECT_BUILDING, OBJECT_GUEST, OBJECT_TABLE, OBJECT_SERVER,
                                    OBJECT_MECHANIC, OBJECT_CLEANER, OBJECT_ZOOKEEPER, OBJECT_ANIMAL, OBJECT_LITTER}));
    for (const auto& [record, five] : records)
        EXPECT_EQ(seen.count(record), 1u) << record;
    for (const auto& box : reports.boxes)
        ADD_FAILURE() << box.text;
}

TEST(BuildingSaveTags, EachItemOfABuildingsOwnRecordCarriesTheTagOfItsSaveTable)
{
    JobPark park;
    BuildingObject* kiosk = park.Small("KIOSK", 10);
    ASSERT_NE(kiosk, nullptr);

    // The building's table: string 1, bool 2, float 3, unsigned 5, unsigned array 6, byte array 9, int array 10,
    // int 11. The id tables are unsigned arrays; the profit record, the bits of its floats, an int array.
    const std::pair<const char*, uint8_t> table[] = {
        {"m_staff", 6},
        {"m_numMalestaff", 11},
        {"m_numFemalestaff", 11},
        {"m_staff_busy", 9},
        {"m_LastMsgTime", 3},
        {"m_OpenStatus", 5},
        {"m_NumRestStaff", 5},
        {"m_fAttractionPrice", 3},
        {"m_fAverageProfit", 3},
        {"m_BuildingAge", 11},
        {"m_fProfitRecord", 10},
        {"m_fLastFaultDayTime", 3},
        {"m_LastFaultDay", 11},
        {"m_NumFaults", 11},
        {"m_RepairState", 5},
        {"m_bWasBroken", 2},
        {"m_LastRepairCall", 11},
        {"m_LastRepairDay", 11},
        {"m_NumTimesCleanedToday", 11},
        {"m_iNumTables", 5},
        {"m_Tables", 6},
        {"m_SoundID", 5},
        {"m_ServeInOutGrid.x", 5},
        {"m_InsideQueueGrid.y", 5},
        {"m_bHasOutGrid", 2},
        {"m_fCurrentRideStartLevel", 3},
        {"m_dwAnimals", 6},
        {"m_bEatPointUse", 9},
        {"m_bSleepPointUse", 9},
        {"m_iNumAnimals", 11},
        {"m_dwAnimalQuantites", 6},
        {"m_iAnimalsToZoo", 5},
        {"m_pQueueManager", 2},
        {"m_iInstanceNumber", 5},
        {"m_GuestList.size()", 5},
        {"m_LeavingList.size()", 5},
        {"m_bViewPoint2InUse", 9},
        {"m_dwEntranceID", 11},
        {"m_fCleanliness", 3},
        {"m_bRoofState", 2},
        {"list size", 5},
        {"list float", 3},
    };

    const std::string file = park.dir.File("Building.sav");
    const std::vector<std::string> names = DumpNamed(file, [&](NamingStream& naming) { kiosk->Dump(naming); });
    const std::vector<uint8_t> tags = savebytes::StoredTags(testsupport::ReadBytes(file));
    ASSERT_EQ(tags.size(), names.size());
    for (const auto& [name, tag] : table)
    {
        size_t written = 0;
        for (size_t i = 0; i < names.size(); ++i)
        {
            if (names[i] != name)
                continue;
            ++written;
            EXPECT_EQ(static_cast<int>(tags[i]), static_cast<int>(tag)) << name;
        }
        EXPECT_GT(written, 0u) << name;
    }
}

TEST(BuildingRecordValues, AConditionOutsideNewToWornOutAnIntensityThatIsNoNumberOrAnOddTurnIsRefused)
{
    JobPark park;
    BuildingObject* kiosk = park.Small("KIOSK", 10);
    ASSERT_NE(kiosk, nullptr);
    const std::string file = park.dir.File("Building.sav");
    const std::vector<std::string> names = DumpNamed(file, [&](NamingStream& naming) { kiosk->Dump(naming); });
    const std::vector<uint8_t> bytes = testsupport::ReadBytes(file);
    const std::vector<size_t> starts = savebytes::ItemStarts(bytes);
    ASSERT_EQ(starts.size(), names.size());
    const auto payloadOf = [&](const char* name)
    {
        const auto found = std::find(names.begin(), names.end(), name);
        return found == names.end() ? size_t{0} : starts[static_cast<size_t>(found - names.begin())] + 1;
    };

    // The condition is 1 new and falls with use to 0, where the building breaks down (its chance of a breakdown is
    // 1 less the condition); the animal intensity is the sum of the intensities of the animals held; a building is
    // built turned by one of four quarter turns, 0 to 3.
    const auto bits = [](float value) { return std::bit_cast<uint32_t>(value); };
    const uint32_t nan = bits(std::numeric_limits<float>::quiet_NaN());
    const uint32_t infinity = bits(std::numeric_limits<float>::infinity());
    const struct
    {
        const char* name;
        uint32_t value;
        bool loads;
    } cases[] = {
        {"m_fRepairState", bits(1.0f), true},
        {"m_fRepairState", bits(0.0f), true},
        {"m_fRepairState", bits(0.37f), true},
        {"m_fRepairState", bits(-0.01f), false},
        {"m_fRepairState", bits(1.01f), false},
        {"m_fRepairState", bits(1e30f), false},
        {"m_fRepairState", infinity, false},
        {"m_fRepairState", nan, false},
        {"m_fAnimalIntensity", bits(0.0f), true},
        {"m_fAnimalIntensity", bits(7.5f), true},
        {"m_fAnimalIntensity", nan, false},
        {"m_iDirection", 0u, true},
        {"m_iDirection", 3u, true},
        {"m_iDirection", 4u, false},
        {"m_iDirection", 0xFFFFFFFFu, false},
        {"m_iDirection", 0x7FFFFFFFu, false},
        {"m_iDirection", 0x80000000u, false},
    };
    for (const auto& [name, value, loads] : cases)
    {
        SCOPED_TRACE(std::string(name) + " " + std::to_string(value));
        const size_t at = payloadOf(name);
        ASSERT_GT(at, 0u);
        std::vector<uint8_t> changed(bytes.begin() + savebytes::kStreamBanner, bytes.end());
        std::memcpy(&changed[at - savebytes::kStreamBanner], &value, sizeof value);
        auto* copy = static_cast<BuildingObject*>(g_pObjectManager->CreateObject("KIOSK", OBJECT_BUILDING));
        ASSERT_NE(copy, nullptr);
        const size_t reportsBefore = park.reports.boxes.size();
        EXPECT_EQ(savebytes::LoadFrom(changed, [&](SerialStream& s) { return copy->Load(s); }), loads);
        if (loads)
        {
            EXPECT_EQ(park.reports.boxes.size(), reportsBefore);
        }
        else
        {
            ASSERT_EQ(park.reports.boxes.size(), reportsBefore + 1);
            EXPECT_NE(park.reports.boxes.back().text.find("BuildingObject::Load - KIOSK"), std::string::npos)
                << park.reports.boxes.back().text;
        }
    }
    park.reports.boxes.clear();
}

} // namespace
