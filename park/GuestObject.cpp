// GuestObject: creation, the frame, messages, animations, drawing, the panel's opening and the save record.
#include "park/GuestObject.h"

#include "engine/core/Logger.h"
#include "engine/core/SerialStream.h"
#include "engine/core/TextFormat.h"
#include "engine/render/AnimationScheduler.h"
#include "engine/render/BillboardList.h"
#include "engine/render/GraphicsManager.h"
#include "engine/render/ModelManager.h"
#include "engine/render/Scene.h"
#include "park/BuildingObject.h"
#include "park/ParkGui.h"
#include "park/ParkViews.h"
#include "platform/Random.h"
#include "scripts/ObjectScript.h"
#include "scripts/ObjectStates.h"
#include "scripts/ScriptManager.h"
#include "scripts/WorldParams.h"
#include "world/CreationRequests.h"
#include "world/MessageHandler.h"
#include "world/ObjectManager.h"
#include "world/World.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <span>

namespace
{

// The type of a guest whose keyword the tables do not hold and that has no first type to fall back to.
const GuestInfo kNoType{};

constexpr const char* kScriptName = "GuestLogic";
constexpr const char* kPanel = "GuestPanel";
// Longest name a saved guest may hold.
constexpr uint32_t kSavedNameSize = 256;

float Random01()
{
    return static_cast<float>(platform::Rand()) / static_cast<float>(platform::kRandMax);
}

} // namespace

// The type points at kNoType until Create finds the guest's own, so m_pGuestType is never null for
// the code that reads it.
GuestObject::GuestObject() : HumanObject(3), m_pGuestType(&kNoType) {}

// Detaches the guest from whatever holds its seat and from the scene, so neither keeps a pointer
// to a destroyed guest.
GuestObject::~GuestObject()
{
    if (m_pSeatHolder)
        m_pSeatHolder->RemoveAttachment(this);
    if (g_pWorld && g_pWorld->GetScene())
        g_pWorld->GetScene()->RemoveObject(this);
}

// ---------------------------------------------------------------- creation

float GuestObject::Held(float value)
{
    // NaN becomes 0 and the infinities become the largest finite floats, so a bad table value
    // cannot spread through later sums. For example, +inf gives FLT_MAX and NaN gives 0.
    return std::isnan(value) ? 0.0f : std::clamp(value, -FLT_MAX, FLT_MAX);
}

float GuestObject::DrawRate(int32_t desire) const
{
    const GuestInfo& t = *m_pGuestType;
    float low = 0.0f, high = 0.0f;
    switch (desire)
    {
    case DESIRE_MEALS:
        low = t.fMealsDesireMin, high = t.fMealsDesireMax;
        break;
    case DESIRE_SNACKS:
        low = t.fSnacksDesireMin, high = t.fSnacksDesireMax;
        break;
    case DESIRE_ANIMAL_ATTRACT:
        low = t.fAnimalAttracDesireMin, high = t.fAnimalAttracDesireMax;
        break;
    case DESIRE_ANIMAL_SHOW:
        low = t.fAnimalShowDesireMin, high = t.fAnimalShowDesireMax;
        break;
    case DESIRE_AMUSEMENT:
        low = t.fAmuseDesireMin, high = t.fAmuseDesireMax;
        break;
    case DESIRE_RIDE:
        low = t.fRideDesireMin, high = t.fRideDesireMax;
        break;
    case DESIRE_RETAIL:
        low = t.fRetailDesireMin, high = t.fRetailDesireMax;
        break;
    case DESIRE_REST:
        low = t.fRestDesireMin, high = t.fRestDesireMax;
        break;
    default:
        return 0.0f;
    }
    // With no world, or a day length of 0, every rate is 0 rather than a division by zero.
    const int32_t day = g_pWorld ? g_pWorld->GetDayLength() : 0;
    // Worked in doubles: the span between the widest bounds the type may give is beyond the reals.
    const double perDay = static_cast<double>(Random01()) * (static_cast<double>(Held(high)) - Held(low)) + Held(low);
    // The data give growth per game day.
    return day > 0 ? static_cast<float>(
                         std::clamp(perDay / day, -static_cast<double>(FLT_MAX), static_cast<double>(FLT_MAX)))
                   : 0.0f;
}

// Sets a fresh guest up from its type: desire growth rates, preferences and tolerances, starting
// opinions and desires, cash, a random name, its script, its model and its animations. Every field
// the save record holds is given a value here.
void GuestObject::Create(const char* name)
{
    HumanObject::Create(name);
    m_pGuestType = &kNoType;
    // A guest whose keyword is not in the tables falls back to the first type, as GetGuestID
    // decides. With no types loaded at all it keeps kNoType, whose values are all defaults.
    if (g_pWorldParams && g_pWorldParams->GetGuestCount() > 0)
        m_pGuestType = &g_pWorldParams->GetGuestInfo(g_pWorldParams->GetGuestID(m_Name));
    const GuestInfo& t = *m_pGuestType;

    for (int32_t d : {DESIRE_MEALS, DESIRE_SNACKS, DESIRE_ANIMAL_ATTRACT, DESIRE_ANIMAL_SHOW, DESIRE_AMUSEMENT,
                      DESIRE_RIDE, DESIRE_RETAIL, DESIRE_REST})
        m_person[d] = DrawRate(d);
    // Toilet and cash do not grow by a drawn rate.
    m_person[DESIRE_TOILET] = 0.0f;
    m_person[DESIRE_CASH] = 0.0f;

    const float prefs[kPreferenceDesires] = {t.fMealsPrefInten,      t.fSnacksPrefInten, t.fAnimalAttractPrefInten,
                                             t.fAnimalShowPrefInten, t.fAmusePrefInten,  t.fRidePrefInten,
                                             t.fRetailPrefInten};
    // Each preference and tolerance passes through Held, so a NaN or infinite value from the
    // tables never reaches the opinion checks.
    std::transform(std::begin(prefs), std::end(prefs), m_DesirePrefs, Held);
    const float tolerances[TOL_COUNT] = {t.fBeautyTolLow, t.fBeautyTolHigh, t.fAnimalTolLow, t.fAnimalTolHigh,
                                         t.fPriceTolLow,  t.fPriceTolHigh,  t.fCleanTolLow,  t.fCleanTolHigh};
    std::transform(std::begin(tolerances), std::end(tolerances), m_Tolerance, Held);

    // Every opinion starts at the park rating as a fraction: a rating of 70 starts all six at 0.7,
    // and so happiness starts at 0.7 too.
    const float rating = g_pWorld ? static_cast<float>(g_pWorld->GetParkRating()) * 0.01f : 0.0f;
    std::fill(std::begin(m_opinion), std::end(m_opinion), rating);
    for (float& desire : m_desires)
        desire = Random01();
    m_desires[DESIRE_CASH] = 0.0f;
    m_bLastGood = false;
    m_bLastBad = false;
    m_bMissedPurchase = true;
    // Called after the opinions are set, so that m_fHappiness matches them from the first frame.
    UpdateHappiness();

    m_pScript = g_pScriptManager ? g_pScriptManager->GetScript(kScriptName) : nullptr;
    // The guest arrives with its type's money, held finite.
    m_cash = Held(t.fMoney);

    m_name.clear();
    if (g_pWorldParams)
    {
        // Any gender code other than kFemale is treated as kMale, as GetGender also does.
        const char* first = g_pWorldParams->GetRandomFirstName(t.iGender == kFemale ? kFemale : kMale);
        const char* surname = g_pWorldParams->GetRandomSurname();
        m_name = TableText(first);
        m_name += u" ";
        m_name += TableText(surname);
    }

    std::snprintf(m_WalkAnimation, sizeof m_WalkAnimation, "%s", "WALK_NORMAL");
    m_DestObjectID = kNoObjectID;
    m_fTimeArrived = g_pWorld ? g_pWorld->GetGameTime() : 0.0f;
    m_iHourOffset = 0;
    std::fill(std::begin(m_Thoughts), std::end(m_Thoughts), -1);
    std::fill(std::begin(m_ThoughtID), std::end(m_ThoughtID), -1);
    m_bLeavingEarly = false;
    m_VisitList.clear();
    // Room for the visits of a day's stay taken now, as the guest arrives, rather than in play.
    m_VisitList.reserve(16);
    m_bGotMap = false;
    m_iNumSouvenirs = 0;
    m_bBuyingMap = true;
    // A random start, so that about half the guests rate their surroundings on their first new
    // grid square. Message then flips this flag on every square, so each guest rates every other
    // square.
    m_bRateSurroundings = (platform::Rand() & 1) != 0;
    m_uCandidates = 0;
    m_bVisitedAnimals = false;
    m_bNeedCash = false;
    m_ActionState = 0;
    m_ActivityPerson = 0;
    m_fIconTime = 0.0f;
    m_iIcon = 0;
    m_iNumTimesBlocked = 0;
    m_iActivityScore = 0;
    m_eActivityDesire = DESIRE_MEALS;
    m_fVarietyScore = 0.0f;
    m_iPointUsing = -1;
    m_bPointSecond = false;
    m_ViewPointCount = 0;
    m_ViewPointCount2 = 0;
    m_iWanderDir = 0;

    char path[256];
    std::snprintf(path, sizeof path, "%s%s%s", WorldParams::GetGuestModelPath(), t.szModel,
                  WorldParams::GetModelExtension());
    // The placeholder model is used only when loading fails while the model manager has room. With
    // no capacity at all the guest is left without a model.
    if (SetModel(path) == 0 && g_ModelManager.GetCapacity() > 0)
    {
        GetLogger()->Report(1, "GuestObject::Create - can't load the model of %s: the placeholder stands in", m_Name);
        SetModel(ModelManager::kPlaceholderName);
    }
    if (g_pWorld && g_pWorld->GetScene())
        g_pWorld->GetScene()->AddObject(this);
    LoadAnimationList(t.szAnimName, WorldParams::GetGuestModelPath());
}

// Always returns true. A request that is not a guest's, or is null, leaves the guest as Create
// made it.
bool GuestObject::SetUpFromRequest(uint8_t kind, const void* request)
{
    if (kind != OBJECT_GUEST || !request)
        return true;
    // The hours already spent count from an earlier arrival, so that they are kept across a save.
    const int32_t hours = static_cast<const GuestCreationRequest*>(request)->iHoursInPark;
    const int32_t day = g_pWorld ? g_pWorld->GetDayLength() : 0;
    // An hour is a 24th of the day length in whole units. For example, a day of 1200 gives 50
    // units an hour, so 3 hours move the arrival 150 units earlier. A day shorter than 24 units
    // moves nothing.
    if (hours > 0 && day >= 24)
        m_fTimeArrived -= static_cast<float>(hours) * static_cast<float>(day / 24);
    return true;
}

int32_t GuestObject::GetGender() const
{
    return m_pGuestType->iGender == kFemale ? kFemale : kMale;
}

// ---------------------------------------------------------------- states

bool GuestObject::IsStateSupported(uint32_t state)
{
    // Both ends of the guest state range are included.
    return state == STATE_NULL || state == STATE_STARTUP ||
           (state >= STATE_GUEST_SEARCH_DESIRE && state <= STATE_STARTUP_NO_ENTRANCE);
}

// The script is told of every state entry and exit. Without a script these still report success.
bool GuestObject::OnStateEntry(uint32_t state)
{
    if (m_pScript)
        m_pScript->PerformOnEntry(*this, state);
    return true;
}

bool GuestObject::OnStateExit()
{
    if (m_pScript)
        m_pScript->PerformOnExit(*this, m_dwState);
    return true;
}

// Hands back what the guest holds at its current building before it leaves the park. The view
// point index is reset even when there is no building.
void GuestObject::OnRemoval()
{
    if (BuildingObject* building = CurrentBuilding())
    {
        // A view point still held is given back, or no other guest could ever stand at it again.
        if (m_iPointUsing >= 0)
            building->SetViewPointInUse(m_bPointSecond, m_iPointUsing, false);
        // The building drops the guest from what it keeps on its guests.
        building->ForgetGuest(m_dwID);
    }
    m_iPointUsing = -1;
}

// ---------------------------------------------------------------- the frame

bool GuestObject::Update()
{
    // Desires grow before the base update and the script run, so both see this frame's values.
    m_bDebugBreak = false;
    const float delta = g_pWorld ? g_pWorld->GetGameDeltaTime() : 0.0f;
    GrowDesires(delta);
    // A failing base update is only reported: the script still runs and the frame still counts as
    // done.
    if (!HumanObject::Update())
        GetLogger()->Report(0, "GuestObject::Update - error calling HumanObject::update - %s", m_Name);
    if (m_pScript)
        m_pScript->PerformOnUpdate(*this, m_dwState);
    // Counts the icon down to exactly 0, which Render and ShowThumbsOverlay read as no icon
    // showing.
    if (m_fIconTime > 0.0f)
        m_fIconTime = std::max(m_fIconTime - delta, 0.0f);
    return true;
}

// ---------------------------------------------------------------- messages

bool GuestObject::Message(const MessageRecord& record)
{
    // The record is kept for the script variables that read it; nested messages keep their own.
    const MessageRecord current = record;
    // The previous record is restored at the end, so a message handled inside another leaves the
    // outer one current again.
    const MessageRecord* previous = m_pCurrentMessage;
    m_pCurrentMessage = &current;
    switch (current.dwType)
    {
    case MT_MOVE_NEW_GRID_SQUARE:
        // Rates only on every other grid square, flipping the flag each time.
        if (m_bRateSurroundings)
            RateSurroundings();
        m_bRateSurroundings = !m_bRateSurroundings;
        break;
    case MT_BUILDING_BEING_REMOVED:
        // A building that is going loses every one of its entries in the visit list.
        std::erase_if(m_VisitList, [&](const Visit& v) { return v.m_VisitedID == current.dwSender; });
        break;
    case MT_THUMBS_DOWN:
        ShowThumbsDown();
        break;
    default:
        break;
    }
    // The script sees every message first. The base class handles only those the script does not.
    bool handled = m_pScript && m_pScript->PerformOnReceipt(*this, current);
    if (!handled)
        handled = HumanObject::Message(current);
    m_pCurrentMessage = previous;
    return handled;
}

bool GuestObject::PostMessage(MessageRecord record)
{
    // Both posts go through the script; without one, nothing is sent and false is returned.
    return m_pScript && m_pScript->SendMessage(*this, record);
}

bool GuestObject::PostDelayedMessage(MessageRecord record, float delay)
{
    return m_pScript && m_pScript->SendDelayedMessage(*this, record, delay);
}

void GuestObject::Tell(uint32_t type, uint32_t flags, uint32_t data)
{
    // Sent at once through the message handler, unlike TellDelayed, which needs the guest's
    // script.
    if (g_pMessageHandler)
        g_pMessageHandler->Send(SelfMessage(type, flags, data));
}

void GuestObject::TellDelayed(uint32_t type, float delay)
{
    PostDelayedMessage(SelfMessage(type), delay);
}

// ---------------------------------------------------------------- animations and drawing

void GuestObject::PlayAnimation(const char* name, bool /*reverse*/, uint32_t /*exitState*/, bool looped,
                                const char* /*finishName*/)
{
    if (!name)
        return;
    // "WalkAnimation" stands for the guest's current walk, such as WALK_NORMAL after Create.
    if (std::strcmp(name, "WalkAnimation") == 0)
    {
        name = m_WalkAnimation;
    }
    else if (std::strcmp(name, "ViewPoint") == 0 || std::strcmp(name, "ViewPoint2") == 0)
    {
        // Index 9 is the character after "ViewPoint": '2' for "ViewPoint2", and the terminator for
        // "ViewPoint". Without a current building the name stays as given and is looked up as it
        // stands.
        if (const BuildingObject* building = CurrentBuilding())
            name = name[9] == '2' ? building->GetInfo().szViewPoint2 : building->GetInfo().szViewPoint;
    }
    const int32_t index = FindAnimationIndex(name);
    // An animation the guest's list does not hold plays nothing.
    if (index < 0)
        return;
    g_AnimationScheduler.Play(this, GetAnimation(static_cast<uint32_t>(index)), 0,
                              looped ? 0 : AnimationScheduler::kPlayOnce);
}

// An invisible guest draws nothing and is not counted among the guests drawn, but still reports
// success.
bool GuestObject::Render()
{
    if (!m_bVisible)
        return true;
    g_GraphicsManager.DrawAnimatedModel(m_hModel, m_CurrentAnimation, m_uVisibility, m_CurrentFrame, m_Pos, m_Ori, 0);
    if (g_pWorld)
        g_pWorld->CountGuestDrawn();
    // The icon floats kIconHeight above the guest for as long as its timer runs.
    if (m_fIconTime > 0.0f && g_pWorldParams)
    {
        const platform::Vec3 above = {m_Pos.x, m_Pos.y + kIconHeight, m_Pos.z};
        g_BillboardList.Add(above, 1.0f, 0xFFFFFFFF, g_pWorldParams->GetGuestIconTexture(m_iIcon), 4);
    }
    return true;
}

// Restarts the timer even when another icon is still showing, so the new icon replaces it for a
// full kIconSeconds.
void GuestObject::ShowIcon(int32_t icon)
{
    m_iIcon = icon;
    m_fIconTime = kIconSeconds;
}

void GuestObject::PlayVoice(uint32_t eventKind)
{
    // Only a draw of 0 to 25 out of 0 to 99 goes on, so a voice plays for about 26 in 100 events.
    if (platform::Rand() % 100 > 25)
        return;
    // Event kinds 4, 3, 0 and 1 and the voice each has, a man's and a woman's.
    static constexpr int32_t kKinds[4] = {4, 3, 0, 1};
    static constexpr int32_t kVoices[2][4] = {{2, 3, 0, 1}, {6, 7, 4, 5}};
    // Finds the event kind's column. For example, kind 3 is column 1, which gives voice 3 for a
    // man and 7 for a woman. Kinds outside the four play nothing.
    for (int i = 0; i < 4; ++i)
    {
        if (static_cast<uint32_t>(kKinds[i]) != eventKind)
            continue;
        if (ParkViews* views = GetParkViews())
            views->PlayOpinionSound(kVoices[GetGender()][i], m_WorldXYZ);
        return;
    }
}

// ---------------------------------------------------------------- the panel

void GuestObject::OnSelected(bool select, bool focus)
{
    // Uses m_SelectLevel 0, 1 and 2. Selecting at 0 or 1 opens the panel and moves to 2; selecting
    // at 2 closes it and moves to 0. Deselecting moves 0 to 1 and leaves the other levels as they
    // are.
    ParkGui* gui = GetParkGui();
    if (!select)
    {
        if (m_SelectLevel == 0)
            m_SelectLevel = 1;
        return;
    }
    switch (m_SelectLevel)
    {
    case 0:
    case 1:
    {
        const bool wasClosed = m_SelectLevel == 0;
        // Closes the other guests' panels first, so only one guest panel is open at a time.
        if (g_pObjectManager)
            g_pObjectManager->ClosePanelsOfKind(OBJECT_GUEST);
        if (gui)
            gui->OpenDialog(kPanel, this);
        m_SelectLevel = 2;
        // The view moves to the guest only when coming from level 0, and only with a GUI or when
        // focus is asked for.
        if (wasClosed && (gui || focus))
        {
            if (ParkViews* views = GetParkViews())
                views->LookAt(m_WorldXYZ);
        }
        break;
    }
    default:
        if (gui)
            gui->CloseDialogsOfListener(this);
        m_SelectLevel = 0;
        break;
    }
}

void GuestObject::ClosePanel()
{
    m_SelectLevel = 0;
}

// Moves an open panel's level 2 back to 1, so the next select opens the panel again instead of
// closing it.
void GuestObject::ResetPanelState()
{
    if (m_SelectLevel == 2)
        m_SelectLevel = 1;
}

// ---------------------------------------------------------------- save record

namespace
{

// What no guest keeps among the values of its record: the fault, or null when the values hold together. The load
// refuses a record with such a value and the save does not write one.
const char* RecordFault(std::initializer_list<std::span<const float>> reals,
                        std::span<const float, GuestObject::OPINION_COUNT> opinions,
                        const std::vector<GuestObject::Visit>& visits, int32_t souvenirs, int32_t activityDesire,
                        int32_t pointUsing, int32_t wanderDir)
{
    // Each group of reals must be entirely finite.
    for (std::span<const float> values : reals)
    {
        if (!std::all_of(values.begin(), values.end(), [](float v) { return std::isfinite(v); }))
            return "a number that is no finite number";
    }
    // Every judgement keeps an opinion between 0 and 1; one outside would stay, and a happiness made of six beyond
    // what a real holds would be no number, which the guest's next record could not be read back with.
    if (!std::all_of(opinions.begin(), opinions.end(), [](float value) { return value >= 0.0f && value <= 1.0f; }))
        return "an opinion outside 0 to 1";
    // A building is visited a number of times, never fewer than none; souvenirs are counted the same way.
    if (visits.size() > static_cast<size_t>(GuestObject::kMaxVisits) ||
        std::any_of(visits.begin(), visits.end(), [](const GuestObject::Visit& v) { return v.m_iVisitedCount < 0; }))
        return "a visit list beyond a guest's or a count of visits below none";
    if (souvenirs < 0)
        return "fewer souvenirs than none";
    if (activityDesire < 0 || activityDesire >= GuestObject::DESIRE_COUNT || pointUsing < -1 ||
        pointUsing >= BuildingObject::kMaxViewPoints || wanderDir < 0 || wanderDir > 7)
        return "a desire, view point or direction out of range";
    return nullptr;
}

} // namespace

// Writes the guest's fields in a fixed order, then the base class's; Load reads them back in
// exactly that order. A record that RecordFault rejects is still written in full, but the stream
// is marked failed so the save is known to be bad.
void GuestObject::Dump(SerialStream& stream)
{
    stream.BeginSave();
    const float reals[] = {m_cash, m_fHappiness, m_fTimeArrived, m_fVarietyScore};
    if (const char* fault = RecordFault(
            {m_Tolerance, std::span<const float>(m_person, kGrowingDesires), m_desires, m_DesirePrefs, reals},
            m_opinion, m_VisitList, m_iNumSouvenirs, m_eActivityDesire, m_iPointUsing, m_iWanderDir))
    {
        GetLogger()->Report(0, "GuestObject::Dump - the guest %s holds %s: a game saved with it could not be loaded",
                            m_Name, fault);
        stream.MarkFailed();
    }
    stream.WriteArray("m_Tolerance", m_Tolerance, TOL_COUNT);
    // Only the first kGrowingDesires rates are saved.
    stream.WriteArray("m_person", m_person, kGrowingDesires);
    stream.WriteArray("m_desires", m_desires, DESIRE_COUNT);
    stream.WriteArray("m_opinion", m_opinion, OPINION_COUNT);
    stream.WriteFloat("m_cash", m_cash);
    stream.WriteWideString("m_name", m_name.c_str());
    stream.WriteFloat("m_fHappiness", m_fHappiness);
    stream.WriteString("m_WalkAnimation", m_WalkAnimation);
    stream.WriteUInt("m_ActionState", m_ActionState);
    stream.WriteUInt("m_ActivityPerson", m_ActivityPerson);
    stream.WriteFloat("m_fTimeArrived", m_fTimeArrived);
    stream.WriteBool("m_bMissedPurchase", m_bMissedPurchase);
    stream.WriteBool("m_bLastGood", m_bLastGood);
    stream.WriteBool("m_bLastBad", m_bLastBad);
    stream.WriteBool("m_bLeavingEarly", m_bLeavingEarly);
    stream.WriteArray("m_Thoughts", m_Thoughts, kThoughtSlots);
    stream.WriteArray("m_ThoughtID", m_ThoughtID, kThoughtSlots);
    stream.WriteArray("m_DesirePrefs", m_DesirePrefs, kPreferenceDesires);
    // The visit count comes first, then an ID and count pair for each visit; Load reads the count
    // before it makes room for the list.
    stream.WriteUInt("m_VisitList.size()", static_cast<uint32_t>(m_VisitList.size()));
    for (const Visit& visit : m_VisitList)
    {
        stream.WriteUInt("pVisit->m_VisitedID", visit.m_VisitedID);
        stream.WriteUInt("pVisit->m_iVisitedCount", static_cast<uint32_t>(visit.m_iVisitedCount));
    }
    stream.WriteBool("m_bGotMap", m_bGotMap);
    stream.WriteUInt("m_iNumSouvenirs", static_cast<uint32_t>(m_iNumSouvenirs));
    stream.WriteBool("m_bBuyingMap", m_bBuyingMap);
    stream.WriteUInt("m_iActivityScore", static_cast<uint32_t>(m_iActivityScore));
    stream.WriteUInt("m_eActivityDesire", static_cast<uint32_t>(m_eActivityDesire));
    stream.WriteFloat("m_fVarietyScore", m_fVarietyScore);
    stream.WriteUInt("m_iPointUsing", static_cast<uint32_t>(m_iPointUsing));
    stream.WriteUInt("m_ViewPointCount", static_cast<uint32_t>(m_ViewPointCount));
    stream.WriteUInt("m_ViewPointCount2", static_cast<uint32_t>(m_ViewPointCount2));
    stream.WriteUInt("m_iWanderDir", static_cast<uint32_t>(m_iWanderDir));
    stream.WriteBool("m_bVisitedAnimals", m_bVisitedAnimals);
    stream.WriteBool("m_bNeedCash", m_bNeedCash);
    HumanObject::Dump(stream);
}

// Reads every field into locals and checks them with RecordFault before changing anything. A
// record cut short, damaged, or refused by the base class therefore leaves the guest as it was.
// The base record follows the guest's own, matching Dump.
bool GuestObject::Load(SerialStream& stream)
{
    stream.BeginLoad();
    // Read aside and taken in only once the record has been read whole and holds together.
    float tolerance[TOL_COUNT] = {}, person[DESIRE_COUNT] = {}, desires[DESIRE_COUNT] = {};
    float opinion[OPINION_COUNT] = {}, prefs[kPreferenceDesires] = {};
    float cash = 0.0f, happiness = 0.0f, arrived = 0.0f, variety = 0.0f;
    char16_t name[kSavedNameSize] = {};
    char walk[kWalkAnimationSize] = {};
    uint32_t actionState = 0, activityPerson = 0;
    bool missed = false, good = false, bad = false, early = false;
    int32_t thoughts[kThoughtSlots] = {}, thoughtIds[kThoughtSlots] = {};
    int32_t visits = 0;
    stream.ReadArray(tolerance, TOL_COUNT);
    stream.ReadArray(person, kGrowingDesires);
    stream.ReadArray(desires, DESIRE_COUNT);
    stream.ReadArray(opinion, OPINION_COUNT);
    stream.ReadFloat(&cash);
    stream.ReadWideString(name, kSavedNameSize);
    stream.ReadFloat(&happiness);
    stream.ReadString(walk, kWalkAnimationSize);
    stream.ReadUInt(&actionState);
    stream.ReadUInt(&activityPerson);
    stream.ReadFloat(&arrived);
    stream.ReadBool(&missed);
    stream.ReadBool(&good);
    stream.ReadBool(&bad);
    stream.ReadBool(&early);
    stream.ReadArray(thoughts, kThoughtSlots);
    stream.ReadArray(thoughtIds, kThoughtSlots);
    stream.ReadArray(prefs, kPreferenceDesires);
    stream.ReadInt(&visits);
    // The visit count is checked before the list is made, so a damaged count never sizes an
    // allocation beyond kMaxVisits.
    if (!stream.Good() || visits < 0 || visits > kMaxVisits)
    {
        GetLogger()->Report(0, "GuestObject::Load - the saved record of %s is cut short or holds %d visits", m_Name,
                            visits);
        return false;
    }
    std::vector<Visit> visitList(static_cast<size_t>(visits));
    for (Visit& visit : visitList)
    {
        stream.ReadUInt(&visit.m_VisitedID);
        stream.ReadInt(&visit.m_iVisitedCount);
    }
    bool gotMap = false, buyingMap = false, visitedAnimals = false, needCash = false;
    int32_t souvenirs = 0, activityScore = 0, activityDesire = 0, pointUsing = 0, viewPoints = 0, viewPoints2 = 0;
    int32_t wanderDir = 0;
    stream.ReadBool(&gotMap);
    stream.ReadInt(&souvenirs);
    stream.ReadBool(&buyingMap);
    stream.ReadInt(&activityScore);
    stream.ReadInt(&activityDesire);
    stream.ReadFloat(&variety);
    stream.ReadInt(&pointUsing);
    stream.ReadInt(&viewPoints);
    stream.ReadInt(&viewPoints2);
    stream.ReadInt(&wanderDir);
    stream.ReadBool(&visitedAnimals);
    stream.ReadBool(&needCash);
    const float reals[] = {cash, happiness, arrived, variety};
    if (!stream.Good() ||
        RecordFault({tolerance, std::span<const float>(person, kGrowingDesires), desires, prefs, reals}, opinion,
                    visitList, souvenirs, activityDesire, pointUsing, wanderDir) != nullptr)
    {
        GetLogger()->Report(0, "GuestObject::Load - the saved record of %s is damaged", m_Name);
        return false;
    }
    // The base load runs before any of the guest's fields are taken in; if it fails, the guest's
    // own fields stay untouched.
    if (!HumanObject::Load(stream))
        return false;
    std::copy(std::begin(tolerance), std::end(tolerance), m_Tolerance);
    std::copy(person, person + kGrowingDesires, m_person);
    // The cash rate is not part of what was copied from the save, so it is reset to 0, as in
    // Create.
    m_person[DESIRE_CASH] = 0.0f;
    std::copy(std::begin(desires), std::end(desires), m_desires);
    std::copy(std::begin(opinion), std::end(opinion), m_opinion);
    m_cash = cash;
    m_name = name;
    m_fHappiness = happiness;
    std::memcpy(m_WalkAnimation, walk, sizeof m_WalkAnimation);
    m_ActionState = actionState;
    m_ActivityPerson = activityPerson;
    m_fTimeArrived = arrived;
    m_bMissedPurchase = missed;
    m_bLastGood = good;
    m_bLastBad = bad;
    m_bLeavingEarly = early;
    std::copy(std::begin(thoughts), std::end(thoughts), m_Thoughts);
    std::copy(std::begin(thoughtIds), std::end(thoughtIds), m_ThoughtID);
    std::copy(std::begin(prefs), std::end(prefs), m_DesirePrefs);
    m_VisitList = std::move(visitList);
    m_bGotMap = gotMap;
    m_iNumSouvenirs = souvenirs;
    m_bBuyingMap = buyingMap;
    m_iActivityScore = activityScore;
    m_eActivityDesire = activityDesire;
    m_fVarietyScore = variety;
    m_iPointUsing = pointUsing;
    m_ViewPointCount = viewPoints;
    m_ViewPointCount2 = viewPoints2;
    m_iWanderDir = wanderDir;
    m_bVisitedAnimals = visitedAnimals;
    m_bNeedCash = needCash;
    return true;
}
