// GuestObject: its six opinions and happiness, the judgements of queues, prices, animals, visits and surroundings,
// the three latest thoughts, and the thumbs shown over its head.
#include "engine/core/TextTable.h"
#include "park/AnimalObject.h"
#include "park/BuildingObject.h"
#include "park/FeedbackManager.h"
#include "park/GuestObject.h"
#include "park/ParkManagers.h"
#include "park/SceneryObject.h"
#include "platform/Random.h"
#include "scripts/ObjectStates.h"
#include "scripts/WorldParams.h"
#include "world/ObjectManager.h"
#include "world/World.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace
{

// The factor for the mean of the six opinions.
constexpr float kSixth = 0.16666667f;
// The factor for the mean over the nine cells around and under a guest.
constexpr float kNinth = 0.11111111f;
// Each piece of litter takes a 27th off cleanliness: 27 pieces across the nine cells bring it to
// 0, and more take it below 0.
constexpr float kLitterShare = 0.037037037f;

// The visit's verdict one step up or down, held within the 32-bit range (a loaded score may stand at either end).
int32_t Stepped(int32_t score, int32_t step)
{
    // For example, INT32_MAX stepped up by 1 stays INT32_MAX instead of wrapping.
    return static_cast<int32_t>(std::clamp<int64_t>(int64_t{score} + step, INT32_MIN, INT32_MAX));
}

// The mean happiness of the building's animals; 0 without animals.
float AnimalWelfare(const BuildingObject& building)
{
    float sum = 0.0f;
    int32_t count = 0;
    // IDs with no object, or whose object is not a CaredAnimal, count toward neither the sum nor
    // the count.
    for (uint32_t id : building.AnimalIds())
    {
        BaseObject* object = g_pObjectManager ? g_pObjectManager->GetObject(id) : nullptr;
        if (const auto* animal = dynamic_cast<const CaredAnimal*>(object))
        {
            sum += animal->GetHappiness();
            ++count;
        }
    }
    return count > 0 ? sum / static_cast<float>(count) : 0.0f;
}

} // namespace

// Null when the guest has no destination, when there is no object manager, or when the destination
// is not a building.
BuildingObject* GuestObject::CurrentBuilding() const
{
    if (m_DestObjectID == kNoObjectID || !g_pObjectManager)
        return nullptr;
    return dynamic_cast<BuildingObject*>(g_pObjectManager->GetObject(m_DestObjectID));
}

// The plain mean of the six opinions. Since each opinion lies between 0 and 1, so does happiness:
// for example, six opinions of 0.6 give 0.6.
void GuestObject::UpdateHappiness()
{
    float sum = 0.0f;
    for (float opinion : m_opinion)
        sum += opinion;
    m_fHappiness = sum * kSixth;
}

// A NaN amount changes nothing; otherwise the result is held between 0 and 1. Happiness is not
// recomputed here, so callers follow with UpdateHappiness.
void GuestObject::ChangeOpinion(int32_t opinion, float amount)
{
    if (std::isnan(amount))
        return;
    m_opinion[opinion] = std::clamp(m_opinion[opinion] + amount, 0.0f, 1.0f);
}

void GuestObject::LowerOpinions(float amount)
{
    // Lowers the five listed opinions by the amount; variety is left as it is.
    for (int32_t o : {OPINION_BEAUTY, OPINION_CROWDING, OPINION_WELFARE, OPINION_PRICE, OPINION_CLEANLINESS})
        ChangeOpinion(o, -amount);
    UpdateHappiness();
}

// Verdicts as they are used here: 0 for bad, 1 for middling, 2 for good. Without a current
// building, nothing is recorded.
void GuestObject::RecordVerdict(int32_t category, int32_t verdict)
{
    if (BuildingObject* building = CurrentBuilding())
        building->AddOpinion(category, verdict);
}

// ---------------------------------------------------------------- thoughts

int32_t GuestObject::AddThought(const char* base, uint32_t object)
{
    // The key is the base with a random suffix of 1 to 3, such as GUEST_THOUGHT_PRICE_IS_BAD_2. A
    // key the text table does not hold leaves the thoughts as they were and returns -1.
    char key[96];
    std::snprintf(key, sizeof key, "%s_%d", base, platform::Rand() % 3 + 1);
    const int32_t index = g_pTextTable ? g_pTextTable->FindIndex(key) : -1;
    if (index < 0)
        return -1;
    // Shifts the older thoughts down one slot, dropping the oldest, so slot 0 always holds the
    // newest thought and its object.
    for (int32_t slot = kThoughtSlots - 1; slot > 0; --slot)
    {
        m_Thoughts[slot] = m_Thoughts[slot - 1];
        m_ThoughtID[slot] = m_ThoughtID[slot - 1];
    }
    m_Thoughts[0] = index;
    m_ThoughtID[0] = static_cast<int32_t>(object);
    return index;
}

void GuestObject::AddDesireThought(int32_t desire)
{
    // While the guest is set on buying a map, a retail desire is thought of as wanting a map.
    if (desire == DESIRE_RETAIL && m_bBuyingMap)
    {
        AddThought("GUEST_THOUGHT_DESIRE_MAP", kNoObjectID);
        return;
    }
    char base[64];
    std::snprintf(base, sizeof base, "GUEST_THOUGHT_DESIRE_%s", GetDesireName(desire));
    AddThought(base, kNoObjectID);
}

// ---------------------------------------------------------------- judgements

void GuestObject::CheckQueue()
{
    BuildingObject* building = CurrentBuilding();
    if (!building)
        return;
    // A queue with room takes the guest, which then moves to the join-queue state through an
    // immediate message. A full queue counts as bad crowding: crowding and variety both drop, and
    // the feedback manager counts a missed queue.
    if (building->IsQueueNotFull())
    {
        building->JoinQueue(m_dwID);
        Tell(MT_STATECHANGE, 0, STATE_GUEST_JOIN_QUEUE);
        return;
    }
    ShowThumbsDown();
    AddThought("GUEST_THOUGHT_CROWDING_LOOKS_BAD", building->GetID());
    RecordVerdict(BuildingObject::OPINION_QUEUING, 0);
    ChangeOpinion(OPINION_CROWDING, -m_pGuestType->fCrowdEffectBad);
    ChangeOpinion(OPINION_VARIETY, -m_pGuestType->fVarietyEffectBad);
    UpdateHappiness();
    if (FeedbackManager* feedback = GetFeedbackManager())
        feedback->CountMissedDesire(DESIRE_QUEUE);
}

void GuestObject::FinishedQueueing()
{
    // Getting through the queue is a good queuing verdict and raises the visit's score by one.
    RecordVerdict(BuildingObject::OPINION_QUEUING, 2);
    ChangeOpinion(OPINION_CROWDING, m_pGuestType->fCrowdEffectGood);
    m_iActivityScore = Stepped(m_iActivityScore, 1);
    UpdateHappiness();
}

void GuestObject::LeaveQueue()
{
    if (BuildingObject* building = CurrentBuilding())
        building->LeaveQueue(m_dwID);
}

// A bad price is judged whether or not there is a building. Setting m_bLastBad just before
// ShowThumbsOverlay makes the thumbs down show, unless an icon is already up.
void GuestObject::PriceTooHigh()
{
    ChangeOpinion(OPINION_PRICE, -m_pGuestType->fPriceEffectBad);
    if (BuildingObject* building = CurrentBuilding())
    {
        AddThought("GUEST_THOUGHT_PRICE_IS_BAD", building->GetID());
        RecordVerdict(BuildingObject::OPINION_PRICE, 0);
    }
    else
    {
        AddThought("GUEST_THOUGHT_PRICE_IS_BAD", kNoObjectID);
    }
    m_bLastBad = true;
    ShowThumbsOverlay();
    UpdateHappiness();
    PlayVoice(3);
}

void GuestObject::AlterPriceOpinion()
{
    BuildingObject* building = CurrentBuilding();
    if (!building)
        return;
    const float listed = building->GetInfo().fAttractPrice;
    // The charge as a percentage of the listed price: a listed price of 4 and a charge of 5 give
    // 125. A listed price of 0 or less gives 0, which falls in the good band whenever the low
    // tolerance is above 0.
    const float percent = listed > 0.0f ? building->GetAttractionPrice() / listed * 100.0f : 0.0f;
    // Three bands: at or above the high tolerance is bad, at or above the low tolerance is
    // middling, and below it is good. Only the bad and good bands move the opinion and the score.
    if (percent >= m_Tolerance[TOL_PRICE_HIGH])
    {
        ChangeOpinion(OPINION_PRICE, -m_pGuestType->fPriceEffectBad);
        AddThought("GUEST_THOUGHT_PRICE_WAS_BAD", building->GetID());
        RecordVerdict(BuildingObject::OPINION_PRICE, 0);
        m_iActivityScore = Stepped(m_iActivityScore, -1);
        UpdateHappiness();
        m_bMissedPurchase = true;
        PlayVoice(3);
    }
    else if (percent >= m_Tolerance[TOL_PRICE_LOW])
    {
        RecordVerdict(BuildingObject::OPINION_PRICE, 1);
    }
    else
    {
        ChangeOpinion(OPINION_PRICE, m_pGuestType->fPriceEffectGood);
        AddThought("GUEST_THOUGHT_PRICE_GOOD", building->GetID());
        RecordVerdict(BuildingObject::OPINION_PRICE, 2);
        m_iActivityScore = Stepped(m_iActivityScore, 1);
        UpdateHappiness();
    }
}

void GuestObject::WelfareOpinion()
{
    BuildingObject* building = CurrentBuilding();
    // Only a building with animals is judged, and only then does the guest count as having visited
    // animals.
    if (!building || building->GetAnimalCount() <= 0)
        return;
    m_bVisitedAnimals = true;
    const float welfare = AnimalWelfare(*building);
    // A mean welfare exactly at either tolerance falls in the middling band.
    if (welfare > m_Tolerance[TOL_ANIMAL_HIGH])
    {
        ChangeOpinion(OPINION_WELFARE, m_pGuestType->fAnimalEffectGood);
        m_iActivityScore = Stepped(m_iActivityScore, 1);
        UpdateHappiness();
        AddThought("GUEST_THOUGHT_WELFARE_GOOD", building->GetID());
        RecordVerdict(BuildingObject::OPINION_WELFARE, 2);
    }
    else if (welfare < m_Tolerance[TOL_ANIMAL_LOW])
    {
        ChangeOpinion(OPINION_WELFARE, -m_pGuestType->fAnimalEffectBad);
        m_iActivityScore = Stepped(m_iActivityScore, -1);
        UpdateHappiness();
        AddThought("GUEST_THOUGHT_WELFARE_BAD", building->GetID());
        RecordVerdict(BuildingObject::OPINION_WELFARE, 0);
    }
    else
    {
        RecordVerdict(BuildingObject::OPINION_WELFARE, 1);
    }
}

void GuestObject::RateSurroundings()
{
    if (!g_pWorldMap)
        return;
    const GridPos here = GetGridPos();
    // The eight neighbours go in slots 0 to 7 and the guest's own cell in slot 8. Cells off the
    // map stay null and are skipped.
    MapCell* cells[9] = {};
    g_pWorldMap->GetNeighbourCells(here, cells);
    cells[8] = g_pWorldMap->GetCell(here);
    float beauty = 0.0f;
    int32_t litter = 0;
    for (const MapCell* cell : cells)
    {
        if (!cell)
            continue;
        for (const BaseObject* object : cell->GetObjectList())
        {
            if (object->GetType() == OBJECT_LITTER)
                ++litter;
            else if (object->GetType() == OBJECT_SCENERY)
            {
                if (const auto* scenery = dynamic_cast<const Scenery*>(object))
                    beauty += scenery->GetInfo().fBeauty;
            }
        }
    }
    // For example, 9 pieces of litter give 1 - 9/27, about 0.67. A value between the two
    // cleanliness tolerances changes nothing.
    const float clean = 1.0f - static_cast<float>(litter) * kLitterShare;
    if (clean < m_Tolerance[TOL_CLEAN_LOW])
    {
        ChangeOpinion(OPINION_CLEANLINESS, -m_pGuestType->fCleanEffectBad);
        UpdateHappiness();
    }
    else if (clean > m_Tolerance[TOL_CLEAN_HIGH])
    {
        ChangeOpinion(OPINION_CLEANLINESS, m_pGuestType->fCleanEffectGood);
        UpdateHappiness();
    }
    // Beauty is always averaged over nine cells, so cells off the map count as bare ground.
    const float beautiful = beauty * kNinth;
    if (beautiful > m_Tolerance[TOL_BEAUTY_HIGH])
    {
        ChangeOpinion(OPINION_BEAUTY, m_pGuestType->fBeautyEffectGood);
        UpdateHappiness();
    }
    else if (beautiful < m_Tolerance[TOL_BEAUTY_LOW])
    {
        ChangeOpinion(OPINION_BEAUTY, -m_pGuestType->fBeautyEffectBad);
        UpdateHappiness();
    }
}

// Closes a visit: the sign of its score chooses the thought, thumbs and voice, the variety score
// is added to the variety opinion, and the desire's growth rate is drawn again.
void GuestObject::PostActivityScore()
{
    // The thought is tied to the destination, which may be kNoObjectID.
    const uint32_t about = m_DestObjectID;
    if (m_iActivityScore < 0)
    {
        AddThought("GUEST_THOUGHT_ACTIVITY_BAD", about);
        m_bLastBad = true;
        ShowThumbsOverlay();
        PlayVoice(3);
    }
    else if (m_iActivityScore > 0)
    {
        AddThought("GUEST_THOUGHT_ACTIVITY_GOOD", about);
        m_bLastGood = true;
        ShowThumbsOverlay();
        PlayVoice(4);
    }
    else
    {
        AddThought("GUEST_THOUGHT_ACTIVITY_AVERAGE", about);
    }
    ChangeOpinion(OPINION_VARIETY, m_fVarietyScore);
    UpdateHappiness();
    DrawDesireRate(m_eActivityDesire);
    // A retail visit gets the map while one is being bought; otherwise it adds a souvenir, with
    // the count held at INT32_MAX.
    if (m_eActivityDesire == DESIRE_RETAIL)
    {
        if (m_bBuyingMap)
            m_bGotMap = true;
        else if (m_iNumSouvenirs < INT32_MAX)
            ++m_iNumSouvenirs;
    }
}

// A desire the guest could not meet lowers variety, redraws that desire's growth rate, and is
// counted by the feedback manager under the desire's number.
void GuestObject::MissedDesire()
{
    ChangeOpinion(OPINION_VARIETY, -m_pGuestType->fVarietyEffectBad);
    UpdateHappiness();
    DrawDesireRate(m_eActivityDesire);
    PlayVoice(3);
    if (FeedbackManager* feedback = GetFeedbackManager())
        feedback->CountMissedDesire(static_cast<uint32_t>(m_eActivityDesire));
}

void GuestObject::ShowThumbsOverlay()
{
    // A good result goes first. The flag is cleared even while an icon is already showing, so that
    // thumb is dropped, not delayed.
    if (m_bLastGood)
    {
        m_bLastGood = false;
        if (m_fIconTime <= 0.0f)
            ShowThumbsUp();
    }
    else if (m_bLastBad)
    {
        m_bLastBad = false;
        if (m_fIconTime <= 0.0f)
            ShowThumbsDown();
    }
}

int32_t GuestObject::OpinionBand(float value)
{
    // The bands as the script knows them; 4 is never reached (above 0.5 is 3 first).
    if (value > 0.5f)
        return 3;
    if (value >= 0.9f)
        return 4;
    if (value <= 0.1f)
        return 0;
    // Only a value of exactly 0.5 reaches this check.
    if (value >= 0.5f)
        return 2;
    return 1;
}
