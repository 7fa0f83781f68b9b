// Fuzz target: the object manager's records in a save (pools, id list, each object's own record), loaded into a
// park as a saved game is; a save that loads is saved again and must load again alike, and one that is refused
// must leave the park as it was.
#include "engine/core/SerialStream.h"
#include "fuzz/FuzzSupport.h"
#include "world/MessageHandler.h"
#include "world/ObjectKinds.h"
#include "world/ObjectManager.h"
#include "world/StaticObject.h"
#include "world/World.h"
#include "world/WorldMap.h"

#include <memory>

namespace
{

class FuzzObject : public StaticObject
{
public:
    FuzzObject() : StaticObject(8) {}
    bool IsStateSupported(uint32_t) override { return true; }
    bool OnStateEntry(uint32_t) override { return true; }
    bool OnStateExit() override { return true; }
    bool Update() override { return true; }
    bool Message(const MessageRecord&) override { return true; }
};

struct Park
{
    Park()
    {
        for (uint8_t kind = kFirstObjectKind; kind <= kLastObjectKind; ++kind)
            RegisterObjectKind(kind, []() -> BaseObject* { return new FuzzObject; });
    }
    ~Park()
    {
        objects.reset();
        messages.reset();
        map.reset();
        world.reset();
        ClearObjectKinds();
    }
    std::unique_ptr<World> world = std::make_unique<World>();
    std::unique_ptr<WorldMap> map = std::make_unique<WorldMap>(16, 16, WorldMap::kDefaultCellSize, "");
    std::unique_ptr<MessageHandler> messages = std::make_unique<MessageHandler>();
    std::unique_ptr<ObjectManager> objects = std::make_unique<ObjectManager>();
};

// The park as built: made once, and again only after a save has loaded into it (its object manager and map cost far
// more than a refused save). A refused save must leave the manager as it was, empty, and no object listed on the
// map; its messages go with a fresh message handler. Left to the process's end, not destroyed at exit.
Park* g_park = nullptr;

Park& FreshPark()
{
    if (!g_park)
        g_park = new Park;
    return *g_park;
}

void DropPark()
{
    delete g_park;
    g_park = nullptr;
}

// False, after emptying the park of what the save put in, when the save did not load.
bool Load(Park& park, const char* file)
{
    BinarySerialStream in(false, file);
    if (park.objects->Load(in))
        return true;
    park.messages = std::make_unique<MessageHandler>();
    if (park.objects->GetNumActiveObjects() != 0 || park.objects->GetNextFreeObjectID() != 0)
        __builtin_trap(); // a refused save changed the manager
    for (int32_t y = 0; y < 16; ++y)
        for (int32_t x = 0; x < 16; ++x)
            if (park.map->GetCell({x, y})->CountObjects() != 0)
                __builtin_trap(); // an object of a refused save is still listed on the map
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzsupport::Init();
    fuzzsupport::WriteFile("game.sav", data, size);
    if (!Load(FreshPark(), "game.sav"))
        return 0;
    const uint32_t active = g_park->objects->GetNumActiveObjects();
    const uint32_t next = g_park->objects->GetNextFreeObjectID();
    for (uint8_t kind = 0; kind <= kLastObjectKind + 1; ++kind)
        g_park->objects->GetObjectsOfKind(kind);
    g_park->objects->GetStaffIds();
    {
        BinarySerialStream out(true, "again.sav");
        g_park->objects->Dump(out);
        if (!out.Close())
            __builtin_trap();
    }
    DropPark();
    if (!Load(FreshPark(), "again.sav") || g_park->objects->GetNumActiveObjects() != active ||
        g_park->objects->GetNextFreeObjectID() != next)
        __builtin_trap(); // a loaded game saved again does not load alike
    DropPark();
    return 0;
}
