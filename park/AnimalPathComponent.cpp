// AnimalPathComponent: slots, putting animals on their paths, the paths' restarts and the component's save
// record.
#include "park/AnimalPathComponent.h"

#include "engine/core/Logger.h"
#include "engine/core/SerialStream.h"
#include "engine/render/ModelManager.h"
#include "engine/render/Scene.h"
#include "platform/Paths.h"
#include "scripts/ObjectStates.h"
#include "scripts/WorldParams.h"
#include "world/BaseObject.h"
#include "world/MessageHandler.h"
#include "world/ModelObjects.h"
#include "world/ObjectManager.h"
#include "world/World.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>

namespace
{

// Returns null when there are no world params or the id is outside the animal table; callers read
// null as no type, so PathCount gives 0, IsOwnType is false and MakeModel builds a name from an
// empty keyword.
const AnimalInfo* TypeOf(int32_t id)
{
    if (!g_pWorldParams || id < 0 || static_cast<uint32_t>(id) >= g_pWorldParams->GetAnimalCount())
        return nullptr;
    return &g_pWorldParams->GetAnimalInfo(id);
}

// Without an object manager every id looks up as null, so IsOwnType fails and AddAnimal tells no
// animal its slot.
BaseObject* FindObject(uint32_t id)
{
    return g_pObjectManager ? g_pObjectManager->GetObject(id) : nullptr;
}

} // namespace

// Every slot and every path cell starts empty, and the component starts visible, so models
// MakeModel builds later are shown.
AnimalPathComponent::AnimalPathComponent(int32_t animalType) : m_iAnimalType(animalType)
{
    std::fill(std::begin(m_PathAnimals), std::end(m_PathAnimals), kNoAnimal);
    for (auto& action : m_AnimalsOnPath)
        std::fill(std::begin(action), std::end(action), kNoAnimal);
    SetVisible(true);
}

AnimalPathComponent::~AnimalPathComponent() = default;

void AnimalPathComponent::SetPosition(float x, float y, float z)
{
    m_Position = {x, y, z};
}

void AnimalPathComponent::SetOrientation(float x, float y, float z)
{
    m_Orientation = {x, y, z};
}

// The type's number of paths, clamped to 0..kSlots: a negative count gives 0, one above kSlots
// gives kSlots, and an unknown type gives 0, so AddAnimal then adopts nothing.
uint32_t AnimalPathComponent::PathCount() const
{
    const AnimalInfo* type = TypeOf(m_iAnimalType);
    return type ? static_cast<uint32_t>(std::clamp(type->iNumPaths, 0, static_cast<int32_t>(kSlots))) : 0;
}

// True only when both the type and the object exist and the object's name equals the type keyword
// cut to MAX_NAMESIZE - 1 characters.
bool AnimalPathComponent::IsOwnType(uint32_t animal) const
{
    const AnimalInfo* type = TypeOf(m_iAnimalType);
    const BaseObject* object = FindObject(animal);
    if (!type || !object)
        return false;
    // An object's name is its type's keyword, cut to the length a name holds.
    const std::string keyword = std::string(type->keyword).substr(0, BaseObject::MAX_NAMESIZE - 1);
    return keyword == object->GetName();
}

// kNoAnimal is refused first, so empty slots never count as held.
int32_t AnimalPathComponent::GetSlot(uint32_t animal) const
{
    if (animal == kNoAnimal)
        return -1;
    for (uint32_t slot = 0; slot < kSlots; ++slot)
    {
        if (m_PathAnimals[slot] == animal)
            return static_cast<int32_t>(slot);
    }
    return -1;
}

// Returns the lowest empty slot across all kSlots, not only the first PathCount(), or -1 when
// every slot is held.
int32_t AnimalPathComponent::GetFreeSlot() const
{
    for (uint32_t slot = 0; slot < kSlots; ++slot)
    {
        if (m_PathAnimals[slot] == kNoAnimal)
            return static_cast<int32_t>(slot);
    }
    return -1;
}

// True when the file for every action exists for this slot. When one is missing, the result is
// whether the type lacks even the move path of slot 0: a type with no paths at all passes, while
// one whose paths run out before this slot fails.
bool AnimalPathComponent::SlotHasPathFiles(int32_t animalType, uint32_t slot)
{
    const AnimalInfo* type = TypeOf(animalType);
    if (!type || slot >= kSlots)
        return false;
    // Logic run without models (tools, tests of the park's rules) has no files to look for.
    if (g_ModelManager.GetCapacity() == 0)
        return true;
    // Said once a file: the adoption it stops is refused each time it is tried.
    static std::set<std::string> reported;
    for (int32_t action = 0; action < ACTION_COUNT; ++action)
    {
        const std::string name = AnimalPathModelName(type->keyword, action, static_cast<int32_t>(slot));
        if (!platform::ResolveExisting(name).empty())
            continue;
        // A type the data set has no path for at all is not one whose paths run out: its animals are adopted as
        // they always were, and that is only logged.
        const std::string first = AnimalPathModelName(type->keyword, ANIMAL_ACTION_MOVE, 0);
        const bool none = platform::ResolveExisting(first).empty();
        if (reported.insert(none ? first : name).second)
            GetLogger()->Report(none ? 1 : 0,
                                "AnimalPathComponent - %s has no path file %s for its animal number %u (NUM_PATHS is "
                                "%d): %s",
                                type->keyword, none ? first.c_str() : name.c_str(), none ? 1u : slot + 1,
                                type->iNumPaths,
                                none ? "its animals ride no path" : "no more of them can be adopted into one building");
        // True for a type with no paths, false when only this slot's files run out; the remaining
        // actions are not checked.
        return none;
    }
    return true;
}

// The held animal ids in slot order, with empty slots skipped.
std::vector<uint32_t> AnimalPathComponent::GetAnimals() const
{
    std::vector<uint32_t> animals;
    for (uint32_t id : m_PathAnimals)
    {
        if (id != kNoAnimal)
            animals.push_back(id);
    }
    return animals;
}

// The lowest action whose path in the animal's slot carries it, or -1 when it holds no slot or
// rides no path; the loop condition keeps a slot of -1 from indexing the arrays.
int32_t AnimalPathComponent::GetPath(uint32_t animal) const
{
    const int32_t slot = GetSlot(animal);
    for (int32_t action = 0; slot >= 0 && action < ACTION_COUNT; ++action)
    {
        if (m_AnimalsOnPath[action][slot] == animal)
            return action;
    }
    return -1;
}

// Null for an action or slot out of range, and for a cell without a model.
const ModelObject* AnimalPathComponent::GetPathModel(int32_t action, uint32_t slot) const
{
    return action >= 0 && action < ACTION_COUNT && slot < kSlots ? m_Models[action][slot].get() : nullptr;
}

// Animals of another type, and animals already holding a slot, are ignored. When all slots below
// PathCount() are held, the animal silently gets none.
void AnimalPathComponent::AddAnimal(uint32_t animal)
{
    if (!IsOwnType(animal) || GetSlot(animal) >= 0)
        return;
    // A slot has its path models only up to the type's number of paths: beyond, the animal would ride paths that
    // are not there, unseen, their animations over as they start.
    for (uint32_t slot = 0; slot < PathCount(); ++slot)
    {
        if (m_PathAnimals[slot] == kNoAnimal)
        {
            m_PathAnimals[slot] = animal;
            // An object that is not a PathAnimal still holds the slot but is not told its number.
            if (auto* pathAnimal = dynamic_cast<PathAnimal*>(FindObject(animal)))
                pathAnimal->SetPathSlot(slot);
            return;
        }
    }
}

// The model leaves the scene before it is freed, so the scene keeps no pointer to it. There is no
// range check: callers pass valid indices.
void AnimalPathComponent::DeleteModel(int32_t action, uint32_t slot)
{
    if (ModelObject* model = m_Models[action][slot].get())
    {
        if (Scene* scene = g_pWorld ? g_pWorld->GetScene() : nullptr)
            scene->RemoveObject(model);
    }
    m_Models[action][slot].reset();
    m_AnimalsOnPath[action][slot] = kNoAnimal;
}

// Only paths in this slot that carry this animal are detached and deleted; cells holding any other
// id are left alone.
void AnimalPathComponent::TakeOffPaths(uint32_t slot, uint32_t animal)
{
    for (int32_t action = 0; action < ACTION_COUNT; ++action)
    {
        if (m_AnimalsOnPath[action][slot] != animal)
            continue;
        if (ModelObject* model = m_Models[action][slot].get())
            model->Carried().Detach(animal);
        DeleteModel(action, slot);
    }
}

void AnimalPathComponent::RemoveAnimal(uint32_t animal)
{
    // Only this type's animals hold its slots.
    const int32_t slot = GetSlot(animal);
    if (slot < 0)
        return;
    TakeOffPaths(static_cast<uint32_t>(slot), animal);
    // The slot is emptied only after its paths are gone, so AddAnimal can hand it out again
    // cleanly.
    m_PathAnimals[slot] = kNoAnimal;
}

// Loads the slot's path model for the action and copies the component's position, orientation and
// visibility onto it. The model is added to the scene, and the caller owns it.
std::unique_ptr<ModelObject> AnimalPathComponent::MakeModel(int32_t action, uint32_t slot) const
{
    const AnimalInfo* type = TypeOf(m_iAnimalType);
    auto model = std::make_unique<ModelObject>();
    model->LoadModel(AnimalPathModelName(type ? type->keyword : "", action, static_cast<int32_t>(slot)).c_str());
    model->SetPosition(m_Position.x, m_Position.y, m_Position.z);
    model->SetOrientation(m_Orientation.x, m_Orientation.y, m_Orientation.z);
    model->SetVisible(m_bVisible);
    if (Scene* scene = g_pWorld ? g_pWorld->GetScene() : nullptr)
        scene->AddObject(model.get());
    return model;
}

void AnimalPathComponent::PutOnPath(int32_t action, uint32_t animal)
{
    // An action out of range is ignored, with nothing logged.
    if (action < 0 || action >= ACTION_COUNT)
        return;
    const int32_t slot = GetSlot(animal);
    if (slot < 0)
    {
        // Another type's animal is another component's; one of this type without a slot has no path to ride.
        if (IsOwnType(animal))
            GetLogger()->Report(1, "AnimalPathComponent::PutOnPath - animal %u holds no path slot: it stays put",
                                animal);
        return;
    }
    // Clearing first keeps the animal on one path at a time: a path it rides under another action
    // is detached and deleted before the new one is made.
    TakeOffPaths(static_cast<uint32_t>(slot), animal);
    std::unique_ptr<ModelObject>& model = m_Models[action][slot];
    model = MakeModel(action, static_cast<uint32_t>(slot));
    model->Carried().Attach(*model, animal);
    m_AnimalsOnPath[action][slot] = animal;
    // The animation starts at once; Update restarts it each time it ends.
    model->PlayAnimation();
}

// The flag is kept for models made later as well as applied to those already present.
void AnimalPathComponent::SetVisible(bool visible)
{
    m_bVisible = visible;
    for (auto& action : m_Models)
    {
        for (std::unique_ptr<ModelObject>& model : action)
        {
            if (model)
                model->SetVisible(visible);
        }
    }
}

// On each tick, every path whose animation has ended sends MT_ANIMAL_PATH_FINISHED to its rider
// (the animal as both sender and receiver), then plays again.
void AnimalPathComponent::Update()
{
    for (int32_t action = 0; action < ACTION_COUNT; ++action)
    {
        for (uint32_t slot = 0; slot < kSlots; ++slot)
        {
            ModelObject* model = m_Models[action][slot].get();
            if (!model || !model->HasAnimationEnded())
                continue;
            const uint32_t animal = m_AnimalsOnPath[action][slot];
            // An empty cell, or a missing message handler, sends nothing, but the animation is
            // still restarted below.
            if (animal != kNoAnimal && g_pMessageHandler)
                g_pMessageHandler->Send({animal, animal, MT_ANIMAL_PATH_FINISHED});
            // The animal may have been put on another path meanwhile, which replaced this one.
            model = m_Models[action][slot].get();
            // Checked again because a model that PutOnPath made during the message has already
            // started, and restarting it would be wrong.
            if (model && model->HasAnimationEnded())
                model->PlayAnimation();
        }
    }
}

// Load builds the models without attaching their riders; this attaches each recorded rider that
// its model does not already carry.
void AnimalPathComponent::PostLoad()
{
    for (int32_t action = 0; action < ACTION_COUNT; ++action)
    {
        for (uint32_t slot = 0; slot < kSlots; ++slot)
        {
            ModelObject* model = m_Models[action][slot].get();
            const uint32_t animal = m_AnimalsOnPath[action][slot];
            if (model && animal != kNoAnimal && !model->Carried().Carries(animal))
                model->Carried().Attach(*model, animal);
        }
    }
}

// The order is slots, one rider array per action, model records only for cells with both a rider
// and a model, then position and orientation. Load reads in the same order.
void AnimalPathComponent::Dump(SerialStream& stream) const
{
    stream.WriteUIntArray("m_PathAnimals", m_PathAnimals, kSlots);
    for (const auto& action : m_AnimalsOnPath)
        stream.WriteUIntArray("m_AnimalsOnPath", action, kSlots);
    for (int32_t action = 0; action < ACTION_COUNT; ++action)
    {
        for (uint32_t slot = 0; slot < kSlots; ++slot)
        {
            if (m_AnimalsOnPath[action][slot] != kNoAnimal && m_Models[action][slot])
                m_Models[action][slot]->Dump(stream);
        }
    }
    stream.WriteFloat("m_Position.vx", m_Position.x);
    stream.WriteFloat("m_Position.vy", m_Position.y);
    stream.WriteFloat("m_Position.vz", m_Position.z);
    stream.WriteFloat("m_Orientation.vx", m_Orientation.x);
    stream.WriteFloat("m_Orientation.vy", m_Orientation.y);
    stream.WriteFloat("m_Orientation.vz", m_Orientation.z);
}

bool AnimalPathComponent::Load(SerialStream& stream)
{
    // Old models are deleted first, so a reload leaves none of them in the scene.
    for (int32_t action = 0; action < ACTION_COUNT; ++action)
    {
        for (uint32_t slot = 0; slot < kSlots; ++slot)
            DeleteModel(action, slot);
    }
    stream.ReadUIntArray(m_PathAnimals, kSlots);
    for (auto& action : m_AnimalsOnPath)
        stream.ReadUIntArray(action, kSlots);
    bool good = stream.Good();
    // Model records are read only while the stream is good, and reading stops at the first model
    // that fails to load.
    for (int32_t action = 0; good && action < ACTION_COUNT; ++action)
    {
        for (uint32_t slot = 0; good && slot < kSlots; ++slot)
        {
            if (m_AnimalsOnPath[action][slot] == kNoAnimal)
                continue;
            m_Models[action][slot] = MakeModel(action, slot);
            good = m_Models[action][slot]->Load(stream);
        }
    }
    // The position and orientation are read into locals and applied only when the whole record
    // loaded.
    platform::Vec3 position, orientation;
    stream.ReadFloat(&position.x);
    stream.ReadFloat(&position.y);
    stream.ReadFloat(&position.z);
    stream.ReadFloat(&orientation.x);
    stream.ReadFloat(&orientation.y);
    stream.ReadFloat(&orientation.z);
    // On failure every model and rider cell is cleared through DeleteModel and every slot is
    // emptied, leaving the component holding nothing.
    if (!good || !stream.Good())
    {
        GetLogger()->Report(0, "AnimalPathComponent::Load - the saved paths are damaged or cut short");
        for (int32_t action = 0; action < ACTION_COUNT; ++action)
        {
            for (uint32_t slot = 0; slot < kSlots; ++slot)
                DeleteModel(action, slot);
        }
        std::fill(std::begin(m_PathAnimals), std::end(m_PathAnimals), kNoAnimal);
        return false;
    }
    // An animal holds one slot, and a slot's paths carry only its animal: what a damaged record says beyond that is
    // let go, or the animal would ride paths its leaving never takes away, or keep a slot for good.
    bool mended = false;
    // A slot at or beyond PathCount(), or one repeating an animal held by an earlier slot, is
    // cleared. Then every path cell in that slot whose rider differs from the slot's animal is
    // deleted. For example, slots {5, 5}: slot 1 is cleared, animal 5 keeps slot 0, and any slot-1
    // paths carrying 5 are dropped.
    for (uint32_t slot = 0; slot < kSlots; ++slot)
    {
        const uint32_t animal = m_PathAnimals[slot];
        if (animal != kNoAnimal &&
            (slot >= PathCount() || std::find(m_PathAnimals, m_PathAnimals + slot, animal) != m_PathAnimals + slot))
        {
            m_PathAnimals[slot] = kNoAnimal;
            mended = true;
        }
        for (int32_t action = 0; action < ACTION_COUNT; ++action)
        {
            if (m_AnimalsOnPath[action][slot] != kNoAnimal && m_AnimalsOnPath[action][slot] != m_PathAnimals[slot])
            {
                DeleteModel(action, slot);
                mended = true;
            }
        }
    }
    if (mended)
        GetLogger()->Report(0, "AnimalPathComponent::Load - the saved slots and paths disagree, or a slot is beyond "
                               "the animal's paths: the paths of animals without their slot are left out");
    // Mending only reports: the load still succeeds.
    m_Position = position;
    m_Orientation = orientation;
    return true;
}

// Loads every path model name of the type into the model manager ahead of use; an unknown type
// loads nothing.
void AnimalPathComponent::PreloadAnimations(int32_t animalType)
{
    if (const AnimalInfo* type = TypeOf(animalType))
    {
        for (const std::string& name : AnimalPathModelNames(*type))
            g_ModelManager.Load(name.c_str());
    }
}

// Does the same for the type's meshes, and likewise loads nothing for an unknown type.
void AnimalPathComponent::PreloadMeshes(int32_t animalType)
{
    if (const AnimalInfo* type = TypeOf(animalType))
    {
        for (const std::string& name : AnimalMeshNames(*type))
            g_ModelManager.Load(name.c_str());
    }
}
