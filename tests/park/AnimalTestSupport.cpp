// Shared pieces of the animal tests.
#include "tests/park/AnimalTestSupport.h"

#include "engine/render/ModelManager.h"
#include "engine/render/Scene.h"
#include "park/BuildingObject.h"
#include "platform/Paths.h"
#include "platform/Strings.h"
#include "scripts/ObjectStates.h"
#include "world/AnimalModelNames.h"
#include "world/ObjectKinds.h"

#include <algorithm>
#include <filesystem>

namespace animaltest
{

// The TANK record comes first, then its map grid, then one record per animal type; each record is
// built by tablestest::Record and joined as plain text.
std::string AnimalTables()
{
    using tablestest::Record;
    // Each NUM_ count is followed by exactly that many X/Y pairs, in order: 3 eat points, 2 eat
    // nodes and 4 spawn points. Adding a point means raising its count too. The FLAGROW lines are
    // six characters wide for the 4-wide grid, with zeros all round.
    std::string grid = Record("MAPGRID", "MAPTANK",
                              "WIDTH=4|HEIGHT=4|FLAGROW0=000000|FLAGROW1=0AAAA0|FLAGROW2=0AAAA0|FLAGROW3=0AAAA0|"
                              "FLAGROW4=0AAAA0|FLAGROW5=000000|NUM_EATPOINTS=3|EATPOINTX=16|EATPOINTY=32|"
                              "EATPOINTX=48|EATPOINTY=32|EATPOINTX=80|EATPOINTY=32|NUM_EATNODES=2|EATNODEX=16|"
                              "EATNODEY=224|EATNODEX=112|EATNODEY=224|NUM_SPAWNPOINTS=4|SPAWNPOINTX=16|"
                              "SPAWNPOINTY=96|SPAWNPOINTX=48|SPAWNPOINTY=96|SPAWNPOINTX=80|SPAWNPOINTY=96|"
                              "SPAWNPOINTX=112|SPAWNPOINTY=96");
    return Record("BUILD", "TANK",
                  "ATTRACT_CAT_1=ANIMAL|GUESTCAPACITY=10|ANIMAL_1=DOLPHIN|ANIMAL_2=SHARK|ANIMAL_3=WALKER|"
                  "OPTIMUM_ANIMAL_IN=2|MAXIMUM_ANIMAL_IN=100|RIDE_MODEL=NONE|TABLE_MODEL=NONE") +
           grid +
           Record("ANIMAL", "DOLPHIN",
                  "COST=1000|INTENSITY=1|REST_DESIRE_ILL_LOW=0.1|REST_DESIRE_ILL_HIGH=0.2|REST_DESIRE_SAD_LOW=0.3|"
                  "REST_DESIRE_SAD_HIGH=0.4|REST_DESIRE_HAPPY_LOW=0.5|REST_DESIRE_HAPPY_HIGH=0.6|"
                  "PLAY_DESIRE_ILL_LOW=0.01|PLAY_DESIRE_ILL_HIGH=0.02|PLAY_DESIRE_SAD_LOW=0.03|"
                  "PLAY_DESIRE_SAD_HIGH=0.04|PLAY_DESIRE_HAPPY_LOW=0.05|PLAY_DESIRE_HAPPY_HIGH=0.06|"
                  "FOOD_DECAY=0.5|MOVE_DELAY=2|MOVE_SPEED=12|EAT_COUNT=2|PLAY_COUNT=3|REST_COUNT=4|USEPOINTS=No|"
                  "MOVE_ANIMS=2|EAT_ANIMS=1|PLAY_ANIMS=1|REST_ANIMS=1|NUM_PATHS=20|SHOW_ANIMAL=Yes|"
                  "SOUND_NAME=whistle") +
           Record("ANIMAL", "SHARK", "COST=500|INTENSITY=1|MOVE_ANIMS=1|NUM_PATHS=2") +
           Record("ANIMAL", "WALKER",
                  "COST=400|INTENSITY=0.5|MOVE_SPEED=20|MOVE_DELAY=3|MOVE_MULTIPLE=Yes|USEPOINTS=Yes|NUM_PATHS=4|"
                  "SOUND_NAME=NONE");
}

bool PathStub::Message(const MessageRecord& record)
{
    // The base records the message first, and its verdict is what gets returned, so the hook can
    // look and act but never changes whether the message counts as taken.
    const bool taken = Stub::Message(record);
    if (onMessage)
        onMessage(*this, record);
    return taken;
}

void RowList::SelectItem(int32_t row)
{
    // An empty list selects -1; otherwise the row is clamped into range. With 3 rows, 7 becomes 2
    // and -4 becomes 0.
    selected = rows.empty() ? -1 : std::clamp(row, 0, static_cast<int32_t>(rows.size()) - 1);
}

PanelRowList* ListGui::FindRowList(const char* name)
{
    const auto found = lists.find(name);
    // The pointer is into the map's node, so it stays valid when other lists are added later; an
    // unknown name gives null.
    return found == lists.end() ? nullptr : &found->second;
}

namespace
{

namespace fs = std::filesystem;

// Mirrors `from` into `to` by links, entry by entry, down the way to `kept` (a path under `from`), whose folder is
// copied whole instead.
void Mirror(const fs::path& from, const fs::path& to, const fs::path& kept)
{
    fs::create_directories(to);
    for (const auto& entry : fs::directory_iterator(from))
    {
        const fs::path name = entry.path().filename();
        // For an ancestor of `kept`, this gives a path going down, such as "dolphin" for entry
        // "models" of "models/dolphin". Elsewhere it starts with ".." or is empty, and such
        // entries are linked rather than walked.
        const fs::path relative = fs::relative(kept, entry.path());
        if (entry.path() == kept)
            fs::copy(entry.path(), to / name, fs::copy_options::recursive);
        else if (!relative.empty() && *relative.begin() != "..")
            Mirror(entry.path(), to / name, kept);
        else
            fs::create_symlink(entry.path(), to / name);
    }
}

// The path under `base` whose parts match those of `name` without regard to case (as the game finds its files).
fs::path FindNoCase(const fs::path& base, const fs::path& name)
{
    fs::path at = base;
    for (const fs::path& part : name)
    {
        fs::path next = at / part;
        // If no entry matches, `next` stays the literal path; if several differ only in case, the
        // last one listed wins.
        for (const auto& entry : fs::directory_iterator(at))
            if (platform::StrICmp(entry.path().filename().string().c_str(), part.string().c_str()) == 0)
                next = entry.path();
        at = next;
    }
    return at;
}

// The sample data with the dolphins' folder copied, and the slots the sample has no path for made from its first.
std::string DolphinData(const std::string& folder)
{
    const fs::path sample = TW_SOURCE_DIR "/sample-data";
    const fs::path kept =
        FindNoCase(sample, fs::path(AnimalPathModelName("DOLPHIN", ANIMAL_ACTION_MOVE, 0)).parent_path());
    Mirror(sample, folder, kept);
    // The same folder inside the mirror, which is a real copy, so files added below never reach
    // the sample data.
    const fs::path copied = fs::path(folder) / fs::relative(kept, sample);
    for (int32_t action = 0; action < ANIMAL_ACTION_COUNT; ++action)
        for (int32_t slot = 1; slot < 20; ++slot)
        {
            const fs::path path = copied / fs::path(AnimalPathModelName("DOLPHIN", action, slot)).filename();
            if (!fs::exists(path))
                fs::copy_file(copied / fs::path(AnimalPathModelName("DOLPHIN", action, 0)).filename(), path);
        }
    // Files were just added under the folder, so earlier cached lookups must be dropped.
    platform::InvalidatePathCache();
    return folder;
}

} // namespace

// `data` is declared before `cwd`, so the folder exists and is filled before the current directory
// moves into it.
AnimalPark::AnimalPark(const std::string& tables, int size) : BuildingPark(tables, size), cwd(DolphinData(data.Path()))
{
    // Until RealAnimals registers again, each animal the park makes is a PathStub.
    RegisterObjectKind(OBJECT_ANIMAL, []() -> BaseObject* { return new PathStub; });
    g_ModelManager.Init(256, false);
    world->m_pScene = std::make_unique<Scene>();
    // Objects placed in the park need a scene; this one spans 0 to 1024 on x and z and 0 to 100 on
    // y.
    world->m_pScene->Open({0.0f, 0.0f, 0.0f}, {1024.0f, 100.0f, 1024.0f});
}

AnimalPark::~AnimalPark()
{
    // The objects leave the scene before the World closes it; the models go with the park.
    objects.reset();
    g_ModelManager.Shutdown();
    // After this body, `cwd` is restored and then `data` is removed, so cached paths into it must
    // not outlive it.
    platform::InvalidatePathCache();
}

void AnimalPark::RealAnimals()
{
    RegisterObjectKind(OBJECT_ANIMAL, []() -> BaseObject* { return new AnimalObject; });
}

void AnimalPark::LoadScript(const char* name, const std::string& text)
{
    const std::string file = dir.File(std::string(name) + ".ble");
    testsupport::WriteBytes(file, tablestest::Scrambled(text));
    // The manager is given the .pis name in the same folder where the scrambled .ble text was
    // written.
    world->GetScriptManager().LoadScript(name, dir.File(std::string(name) + ".pis").c_str());
}

BuildingObject* AnimalPark::Home(const char* type, int x, int y)
{
    return Build(type, x, y);
}

BaseObject* AnimalPark::Adopt(BuildingObject* home, uint32_t slot)
{
    const uint32_t before = objects->GetNextFreeObjectID();
    home->AdoptAnimal(slot);
    // If adopting handed out at least one ID, the animal is the object under the first new one;
    // for example, with 7 before and 8 after, it returns object 7.
    return before < objects->GetNextFreeObjectID() ? objects->GetObject(before) : nullptr;
}

} // namespace animaltest
