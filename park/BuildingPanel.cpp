// BuildingObject: its panel (opening, closing) and every keyword the panel reads and writes; and its save record.
// The building's own save record comes with saved games.
#include "engine/core/Logger.h"
#include "engine/core/SerialStream.h"
#include "engine/core/TextFormat.h"
#include "park/AnimalObject.h"
#include "park/BuildingObject.h"
#include "park/CleaningManager.h"
#include "park/Money.h"
#include "park/ParkGui.h"
#include "park/ParkManagers.h"
#include "park/ParkViews.h"
#include "park/RepairManager.h"
#include "scripts/WorldParams.h"
#include "world/ObjectKinds.h"
#include "world/ObjectManager.h"
#include "world/World.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>

namespace
{

// Model part that ROOF_CHECK shows or hides through EnableBone, kept in step with m_bRoofState.
constexpr const char* kRoofPart = "ROOF_OFF_00";
// GUI selection slot of the animal chosen in the adopt dialog.
constexpr int32_t kAdoptSlotSelection = 11;
// A building's refund: this share of its building cost.
constexpr float kRefundShare = 0.75f;
// A profit this close to 0 shows as 0.00.
constexpr float kProfitZero = 0.001f;
// Whole dollars shown are held within this size, as money is booked.
constexpr long long kMostDollars = 2000000000;

// Resolves an object id, giving null when there is no object manager or no such object, so a stale
// animal id yields no text.
BaseObject* FindObject(uint32_t id)
{
    return g_pObjectManager ? g_pObjectManager->GetObject(id) : nullptr;
}

// Looks a key up in the text table; the std::string overload below serves keys built at run time,
// such as "FAN_" plus the building keyword.
platform::WString Text(const char* id)
{
    return TableText(id);
}

platform::WString Text(const std::string& id)
{
    return TableText(id.c_str());
}

// Takes long long so that int32_t and uint32_t counts pass through one overload without narrowing.
platform::WString Whole(long long value)
{
    return FormatChecked(u"%d", {value});
}

// Two decimals, so 3.456 shows as "3.46".
platform::WString Real(float value)
{
    return FormatChecked(u"%.2f", {static_cast<double>(value)});
}

// The hours a day has.
constexpr float kDayHours = 24.0f;

// The whole hour of a time of day, and its minutes rounded down to the quarter hour. A time that is no time of the
// day (a damaged record) shows as the start of the day, or its end when it lies beyond.
int32_t HourOf(float dayTime)
{
    // The negated comparison also catches NaN, which fails every comparison, so a NaN or negative
    // time gives hour 0.
    if (!(dayTime >= 0.0f))
        return 0;
    // Clamping to 24 before flooring bounds the hour: 13.9 gives 13, and 30.0 gives 24.
    return static_cast<int32_t>(std::floor(std::min(dayTime, kDayHours)));
}

int32_t QuarterMinuteOf(float dayTime)
{
    // NaN, negative times and exactly 24.0 or more all give 0 minutes.
    if (!(dayTime >= 0.0f && dayTime < kDayHours))
        return 0;
    // The fractional part of the hour times 60: 13.75 gives 0.75 * 60 = 45 minutes.
    const int32_t minutes = static_cast<int32_t>((dayTime - std::floor(dayTime)) * 60.0f);
    // Integer division drops to the quarter: about 42 minutes gives 42 / 15 = 2, times 15 = 30.
    return minutes / 15 * 15;
}

// A day as the panel counts them, from 1.
long long ShownDay(int32_t day)
{
    // Widened before adding 1, so even the largest int32_t day cannot overflow.
    return static_cast<long long>(day) + 1;
}

uint32_t CountOfKind(uint8_t kind)
{
    // 0 without an object manager, so the call buttons below show as unavailable.
    return g_pObjectManager ? g_pObjectManager->CountObjectsOfKind(kind) : 0;
}

// The float a dialog hands over in its 32-bit value.
float FloatOf(const int32_t* value)
{
    // memcpy reads the bits as a float without breaking aliasing rules; it reverses the bit_cast
    // done in the DialogValue overload of SetVariable.
    float f;
    std::memcpy(&f, value, sizeof f);
    return f;
}

const AnimalInfo* AnimalType(const BuildingInfo& info, long n)
{
    // n is held below both the record's own slot count and the array size, so a damaged
    // iAnimalSlotCount cannot index past szAnimal. Null when there are no world params or the name
    // has no animal record.
    if (!g_pWorldParams || n < 0 || n >= std::min(info.iAnimalSlotCount, BuildingInfo::kAnimalSlots))
        return nullptr;
    const int32_t id = g_pWorldParams->FindAnimal(info.szAnimal[n]);
    return id == WorldParams::kNotFound ? nullptr : &g_pWorldParams->GetAnimalInfo(id);
}

// A row number read from a keyword, held to the rows a list can have.
int32_t Row(long n)
{
    // strtol may return LONG_MAX or a large negative number; these become kAnimalSlots or -1
    // before the int32_t cast. AnimalType rejects both.
    return static_cast<int32_t>(std::clamp<long>(n, -1, BuildingInfo::kAnimalSlots));
}

// A keyword of the form prefix + number: the number, or false when the keyword has another prefix.
bool Indexed(const char* keyword, const char* prefix, long& n)
{
    // Only the prefix is compared, so the rest of the keyword is free to carry the number.
    const size_t length = std::strlen(prefix);
    if (std::strncmp(keyword, prefix, length) != 0)
        return false;
    // A tail with no leading digits parses as 0, so "ANIMAL_NAME_x" is treated as row 0.
    n = std::strtol(keyword + length, nullptr, 10);
    return true;
}

} // namespace

// ---------------------------------------------------------------- the panel

void BuildingObject::OpenMenu()
{
    // Without a GUI no dialog opens, but the select level is still set to 2 below.
    if (ParkGui* gui = GetParkGui())
    {
        // The building passes itself as the dialog's listener, so the dialog reads and writes
        // through this object.
        if (m_pInfo->bMenuAttach)
        {
            gui->OpenDialog(m_pInfo->szMenu, this);
        }
        else if (std::strcmp(m_pInfo->szMenu, "AnimalRescue") == 0)
        {
            // The rescue dialog listens to the world's rescue manager instead; the dynamic_cast
            // gives null when there is no world or the manager is not a DialogListener.
            DialogListener* rescue =
                g_pWorld ? dynamic_cast<DialogListener*>(g_pWorld->GetManagers().rescue.get()) : nullptr;
            gui->OpenDialog("AnimalRescue", rescue);
        }
        else
        {
            gui->OpenDialog(m_pInfo->szMenu, nullptr);
        }
    }
    // Level 2 marks this building's own menu as open; OnSelected and ClosePanel test for it.
    m_SelectLevel = 2;
}

void BuildingObject::OnSelected(bool open, bool focus)
{
    if (!open)
    {
        // When not asked to open, the menu is shown only if some building already has its panel
        // open (level 2). Picking another building then carries the open panel over without
        // opening one from nothing.
        const bool panelOpen =
            g_pObjectManager &&
            !g_pObjectManager
                 ->FindObjects([](const BaseObject* o)
                               { return o->GetType() == OBJECT_BUILDING && o->GetSelectLevel() == 2; })
                 .empty();
        if (panelOpen)
            OpenMenu();
    }
    else if (IsBeingDemolished())
    {
        // A building being demolished shows the demolish dialog instead of its menu.
        if (ParkGui* gui = GetParkGui())
            gui->OpenDialog("DemolishBuilding", this);
        // Level 1, not 2, so ClosePanel does not close szMenu for this dialog; CloseOwnDialogs
        // reaches it through its listener.
        m_SelectLevel = 1;
    }
    else
    {
        // Every building panel is closed first, so that only this one stays open after OpenMenu.
        if (g_pObjectManager)
            g_pObjectManager->ClosePanelsOfKind(OBJECT_BUILDING);
        OpenMenu();
    }
    // Asked to (the panel's previous and next buttons, a building picked behind others), the camera turns to it.
    if (focus)
    {
        if (ParkViews* views = GetParkViews())
            views->LookAt(m_WorldXYZ);
    }
}

void BuildingObject::ClosePanel()
{
    // Only level 2 means szMenu was opened for this building.
    if (m_SelectLevel == 2)
    {
        if (ParkGui* gui = GetParkGui())
            gui->CloseDialog(m_pInfo->szMenu);
    }
    m_SelectLevel = 0;
}

void BuildingObject::CloseOwnDialogs()
{
    // Closes every dialog that has this building as listener, whatever its select level.
    if (ParkGui* gui = GetParkGui())
        gui->CloseDialogsOfListener(this);
}

void BuildingObject::ResetPanelState()
{
    // Clears the level without touching the GUI.
    m_SelectLevel = 0;
}

// ---------------------------------------------------------------- keywords

platform::WString BuildingObject::GetDisplayName() const
{
    return Text(std::string("FAN_") + m_pInfo->keyword);
}

void BuildingObject::GetVariable(const char* keyword, platform::WString& text)
{
    // Cleared first, so an unknown keyword or missing data leaves the text empty.
    text.clear();
    if (!keyword)
        return;
    const BuildingInfo& info = *m_pInfo;
    const World* world = g_pWorld;
    const auto is = [keyword](const char* name) { return std::strcmp(keyword, name) == 0; };
    // Money keywords are matched first through this table and formatted with FormatMoney.
    const struct
    {
        const char* keyword;
        float value;
    } money[] = {{"BUILDING_INCOMETODAY$", m_fIncomeToday},
                 {"BUILDING_COSTTODAY$", m_fCostToday},
                 {"BUILDING_PROFITTODAY$", m_fProfitToday},
                 {"BUILDING_AVERAGEPROFIT$", m_fAverageProfit}};
    for (const auto& entry : money)
    {
        if (is(entry.keyword))
        {
            text = FormatMoney(entry.value);
            return;
        }
    }
    // Each counter is a pair of int32_t values; the text gets their sum and then both parts. For
    // example, 3 and 5 give 8, 3, 5.
    const struct
    {
        const char* keyword;
        const int32_t* counters;
    } guests[] = {{"BUILDING_GUESTARRTOTAL", world ? world->m_TotalGuestArrive : nullptr},
                  {"BUILDING_GUESTARRTODAY", world ? world->m_TodayGuestArrive : nullptr},
                  {"BUILDING_GUESTDEPTOTAL", world ? world->m_TotalGuestDepart : nullptr},
                  {"BUILDING_GUESTDEPTODAY", world ? world->m_TodayGuestDepart : nullptr},
                  {"BUILDING_GUESTUNTOTAL", world ? world->m_TotalGuestUnhappyDepart : nullptr},
                  {"BUILDING_GUESTUNTODAY", world ? world->m_TodayGuestUnhappyDepart : nullptr}};
    for (const auto& entry : guests)
    {
        if (is(entry.keyword))
        {
            // Without a world the keyword is still consumed, but the text stays empty.
            if (entry.counters)
            {
                const int32_t a = entry.counters[0];
                const int32_t b = entry.counters[1];
                text = FormatTableText("FP_GUEST_FORMAT", {a + b, a, b});
            }
            return;
        }
    }
    const struct
    {
        const char* keyword;
        int32_t list;
    } opinions[] = {{"PRICE_OPINION_BAR", OPINION_PRICE},
                    {"QUEUING_OPINION_BAR", OPINION_QUEUING},
                    {"WELFARE_OPINION_BAR", OPINION_WELFARE}};
    for (const auto& entry : opinions)
    {
        if (is(entry.keyword))
        {
            // The opinion list's mean, with two decimals.
            text = Real(GetOpinionMean(entry.list));
            return;
        }
    }

    // Computed once for the two repair-state keywords. The fraction m_fRepairState scales to a
    // percentage bounded by 0 and 100.
    const int32_t condition = static_cast<int32_t>(Truncated(m_fRepairState * 100.0f, 0, 100));
    long n = 0;
    if (is("BUILDING_NAME"))
    {
        // Instance numbers count from 0 in the object and are shown from 1.
        text = GetDisplayName() + FormatTableText("BI_INSTANCE_ADDON", {static_cast<long long>(m_iInstanceNumber) + 1});
    }
    else if (is("BUILDING_OPEN"))
    {
        // A status that is neither open nor closed shows nothing.
        text = m_OpenStatus == kOpen ? Text("OPEN") : m_OpenStatus == kClosed ? Text("CLOSED") : u"";
    }
    else if (is("BUILDING_MAXGUESTS"))
    {
        text = Whole(info.iGuestCapacity);
    }
    else if (is("BUILDING_AGE"))
    {
        // Age 0 and age 1 have their own texts; any other age goes into the N format.
        text = m_BuildingAge == 0   ? Text("BI_BUILD_AGE_NEW")
               : m_BuildingAge == 1 ? Text("BI_BUILD_AGE_1")
                                    : FormatTableText("BI_BUILD_AGE_N", {m_BuildingAge});
    }
    else if (is("BUILDING_LASTINSPECT"))
    {
        // A negative time of day means no inspection has been recorded.
        text = m_fLastRepairDayTime < 0.0f
                   ? Text("BI_LAST_INSPECT_NONE")
                   : FormatTableText("BI_LAST_INSPECT_FORMAT",
                                     {HourOf(m_fLastRepairDayTime), QuarterMinuteOf(m_fLastRepairDayTime),
                                      ShownDay(m_LastRepairDay)});
    }
    else if (is("BUILDING_NUMFAULTS"))
    {
        text = m_NumFaults == 0 ? Text("BI_LAST_FAULT_NONE")
                                : FormatTableText("BI_LAST_FAULT_FORMAT",
                                                  {m_NumFaults, HourOf(m_fLastFaultDayTime),
                                                   QuarterMinuteOf(m_fLastFaultDayTime), ShownDay(m_LastFaultDay)});
    }
    else if (is("BUILDING_FAULTS"))
    {
        text = m_NumFaults == 0 ? Text("BI_LAST_FAULT_NONE") : Whole(m_NumFaults);
    }
    else if (is("BUILDING_REPAIRSTATE"))
    {
        // The percentage followed by the table text named by m_RepairText.
        text = FormatTableText("BI_REPAIR_FORMAT", {condition, TableText(m_RepairText)});
    }
    else if (is("BUILDING_REPAIRSTATE_%"))
    {
        // "%%" prints a literal percent sign, so a condition of 83 shows as "83%".
        text = FormatChecked(u"%d%%", {condition});
    }
    else if (is("BUILDING_REPAIRSTATUS"))
    {
        const RepairManager* mechanics = GetMechanicsRepair();
        // A call by the player or an automatic call turns the "not needed" and "required" texts
        // into waiting and requested.
        const bool called = m_bCalledRepairing || m_bMechanicCalledByPlayer;
        // Indexed by the repair manager's state, for the states not handled in the two branches
        // below.
        static constexpr const char* kStatus[] = {
            "BI_REPAIR_NO_MECHANICS",    "BI_REPAIR_CANT_REACH", nullptr, nullptr, "BI_INSPECT_REQUIRED",
            "BI_REPAIR_MECHANIC_COMING", "BI_REPAIR_REPAIRING"};
        // -1 without a mechanics manager matches no branch, so the text stays empty.
        const int32_t state = mechanics ? mechanics->GetRepairState(m_dwID) : -1;
        if (state == RepairManager::STATE_NOT_NEEDED)
            text = Text(called ? "BI_REPAIR_WAITING" : "BI_REPAIR_NOT_NEEDED");
        else if (state == RepairManager::STATE_REPAIR_REQUIRED)
            text = Text(called ? "BI_REPAIR_REQUESTED" : "BI_REPAIR_REQUIRED");
        else if (state >= 0 && state < static_cast<int32_t>(std::size(kStatus)))
            text = Text(kStatus[state]);
    }
    else if (is("BUILDING_CLEANINGSTATUS"))
    {
        static constexpr const char* kStatus[] = {"BI_CLEAN_NO_CLEANERS", "BI_CLEAN_NOT_NEEDED", "BI_CLEAN_REQUIRED",
                                                  "BI_CLEAN_ONROUTE", "BI_CLEAN_CLEANING"};
        const CleaningManager* cleaning = GetCleaningManager();
        // States 1 to 5 map to entries 0 to 4, so state 3 shows BI_CLEAN_REQUIRED; 0, given when
        // there is no manager, shows nothing.
        const int32_t state = cleaning ? cleaning->GetCleaningState(m_dwID) : 0;
        if (state >= 1 && state <= static_cast<int32_t>(std::size(kStatus)))
            text = Text(kStatus[state - 1]);
    }
    else if (is("BUILDING_NUMVISITS"))
    {
        text = Whole(m_NumVisitsToday);
    }
    else if (is("BUILDING_CLEANLINESS"))
    {
        text = Real(m_fCleanliness);
    }
    else if (Indexed(keyword, "ATTRACTION_PRICE_", n))
    {
        text = Real(m_fAttractionPrice);
    }
    else if (Indexed(keyword, "ATTRACTION_NAME_", n))
    {
        text = Text(info.szAttractID);
    }
    else if (Indexed(keyword, "ATTRACTION_PROFIT$_", n))
    {
        const float profit = m_fAttractionPrice - info.fAttractCost;
        // A profit within 0.001 of zero is printed as exactly 0.0, so a float residue such as
        // -0.0004 shows $0.00 instead of $-0.00.
        text = FormatChecked(u"$%.2f", {std::fabs(profit) <= kProfitZero ? 0.0 : static_cast<double>(profit)});
    }
    else if (Indexed(keyword, "ANIMAL_NAME_", n) || Indexed(keyword, "ANIMAL_HEALTH_LEVEL_", n))
    {
        // Only the animals held answer.
        const bool name = std::strncmp(keyword, "ANIMAL_NAME_", 12) == 0;
        // The row must be below both the animals held and the array size. The id is then resolved,
        // because the animal may no longer exist.
        BaseObject* animal =
            n >= 0 && n < m_iNumAnimals && n < static_cast<long>(kMaxAnimals) ? FindObject(m_dwAnimals[n]) : nullptr;
        // The row number is dropped, and the animal answers to its own unnumbered keyword.
        if (animal)
            animal->GetVariable(name ? "ANIMAL_NAME" : "ANIMAL_HEALTH_LEVEL", text);
    }
    else if (is("BI_BUILDING_OPEN"))
    {
        // 0 means open and 1 means not open, matching SetVariable, where a nonzero value closes.
        text = Whole(m_OpenStatus == kOpen ? 0 : 1);
    }
    else if (Indexed(keyword, "BI_BUILDING_OPEN_STATUS_", n))
    {
        // Row 0, the open choice, is disabled when the building is broken down or is an animal
        // building without animals; every other row stays enabled.
        const bool cannot = IsBrokenDown() || (info.bHasAnimals && m_iNumAnimals == 0);
        text = Whole(n != 0 || !cannot ? 1 : 0);
    }
    else if (is("BI_CALL_CLEANER_STATE"))
    {
        const CleaningManager* cleaning = GetCleaningManager();
        // The call button is enabled only when a cleaning manager exists, holds no request for
        // this building, and at least one cleaner exists.
        text = Whole(cleaning && !cleaning->HoldsRequest(m_dwID) && CountOfKind(OBJECT_CLEANER) > 0 ? 1 : 0);
    }
    else if (is("BI_CALL_MECHANIC_STATE") || is("BI_CALL_ZOO_STATE"))
    {
        const bool zoo = is("BI_CALL_ZOO_STATE");
        // The zoo button works like the mechanic button but uses the zoo repair manager and counts
        // zookeepers.
        const RepairManager* repairs = zoo ? GetZooRepair() : GetMechanicsRepair();
        const uint8_t kind = zoo ? OBJECT_ZOOKEEPER : OBJECT_MECHANIC;
        text = Whole(repairs && !repairs->HoldsRequest(m_dwID) && CountOfKind(kind) > 0 ? 1 : 0);
    }
    else if (is("BUILDING_CONFIRM_DEMOLISH"))
    {
        // The refund is three quarters of the building cost plus the animals' sale value. For
        // example, a cost of 1000 with animals worth 200 gives 750 + 200 = 950, bounded to
        // ±kMostDollars before formatting.
        const float refund = kRefundShare * static_cast<float>(info.iCost2Build) + GetAnimalsSaleValue();
        text = FormatTableText("BI_CONFIRM_DEMOLISH", {Truncated(refund, -kMostDollars, kMostDollars)});
    }
    else if (is("RIDE_START_LEVEL"))
    {
        text = Real(m_fRideStartLevel);
    }
    else if (is("STAFF_RESTING"))
    {
        text = FormatTableText("BI_STAFF_RESTING_FORMAT", {m_NumRestStaff, info.iGuestCapacity});
    }
    else if (is("UPGRADE_STATUS"))
    {
        text = Text(info.bUpgraded ? "BI_UPGRADE_YES" : "BI_UPGRADE_NO");
    }
    else if (is("RIDE_GO_AT"))
    {
        // A threshold of 0 is shown as 1.
        const uint32_t go = RideStartThreshold(m_fRideStartLevel);
        text = Whole(go == 0 ? 1 : go);
    }
    else if (Indexed(keyword, "ADOPT_ANIMAL_NAME_", n))
    {
        // The clamped row goes through GetAdoptableSlot to an animal slot, and that slot to its
        // animal record.
        if (const AnimalInfo* animal = AnimalType(info, GetAdoptableSlot(Row(n))))
            text = Text(std::string("AT_") + animal->keyword);
    }
    else if (Indexed(keyword, "ADOPT_ANIMAL_COST$_", n))
    {
        if (const AnimalInfo* animal = AnimalType(info, GetAdoptableSlot(Row(n))))
            text = FormatChecked(u"$%.2f", {static_cast<double>(animal->fCost)});
    }
    else if (is("SELL_ANIMAL_STATE"))
    {
        text = Whole(m_iNumAnimals > 0 ? 1 : 0);
    }
    else if (is("ANIMAL_CONFIRM_ADOPT"))
    {
        ParkGui* gui = GetParkGui();
        // The confirmation uses the row selected in GUI slot 11; without a GUI it asks for row 0.
        if (const AnimalInfo* animal =
                AnimalType(info, GetAdoptableSlot(gui ? gui->GetSelection(kAdoptSlotSelection) : 0)))
            text = FormatTableText("ADOPT_CONFIRM", {Truncated(animal->fCost, -kMostDollars, kMostDollars)});
    }
    else if (is("ROOF_TOGGLE"))
    {
        // Only buildings with a cutaway roof offer the option; the others get empty text.
        if (info.bCutawayRoof)
            text = Text("BI_ROOF_OPTION");
    }
    else if (is("ROOF_CHECK"))
    {
        text = Whole(m_bRoofState ? 1 : 0);
    }
    else if (is("ROOF_CHECK_STATE"))
    {
        text = Whole(info.bCutawayRoof ? 1 : 0);
    }
    else if (is("BUILDING_ANIMAL_LOAD"))
    {
        // Nine significant digits carry the float whole, so that a reader's x 100 truncates as the load does.
        text = FormatChecked(u"%.9g", {static_cast<double>(GetAnimalLoad())});
    }
    else if (is("BUILDING_TYPE_INDEX"))
    {
        // The type's record index (an unknown type stands for the first record); -1 without the records.
        const int32_t index = g_pWorldParams ? g_pWorldParams->FindBuilding(info.keyword) : -1;
        text = Whole(index == WorldParams::kNotFound ? -1 : index);
    }
    else
    {
        // An unrecognised keyword is logged and leaves the text empty.
        GetLogger()->ReportOnce(0, "BuildingObject::GetVariable - data keyword not recognised - %s", keyword);
    }
}

float* BuildingObject::DecimalField(const char* keyword)
{
    long n = 0;
    // Names the keywords whose values are floats and gives the field each one writes. Both
    // SetVariable overloads rely on it, so they agree on the split. Every ATTRACTION_PRICE_ number
    // maps to the one price field.
    return Indexed(keyword, "ATTRACTION_PRICE_", n)        ? &m_fAttractionPrice
           : std::strcmp(keyword, "RIDE_START_LEVEL") == 0 ? &m_fRideStartLevel
                                                           : nullptr;
}

void BuildingObject::SetVariable(const char* keyword, const DialogValue& value)
{
    if (!keyword)
        return;
    if (DecimalField(keyword))
    {
        // The float travels as its bit pattern in an int32_t, and FloatOf restores it: 2.5 arrives
        // back as 2.5, not as 2.
        const int32_t bits = std::bit_cast<int32_t>(value.AsFloat());
        SetVariable(keyword, &bits);
        return;
    }
    // Any other keyword takes the value as a whole number.
    const int32_t whole = value.AsInt();
    SetVariable(keyword, &whole);
}

void BuildingObject::SetVariable(const char* keyword, const int32_t* value)
{
    if (!keyword || !value)
        return;
    if (float* number = DecimalField(keyword))
    {
        // A value that is no number would spread into the takings: the old one is kept.
        if (std::isfinite(FloatOf(value)))
            *number = FloatOf(value);
        else
            GetLogger()->Report(1, "BuildingObject::SetVariable - %s of %s is no number: kept", keyword, m_Name);
    }
    else if (std::strcmp(keyword, "BI_BUILDING_OPEN") == 0)
    {
        // Nonzero closes and zero opens, the same encoding GetVariable reports for
        // BI_BUILDING_OPEN.
        if (*value != 0)
            Close();
        else
            Open();
    }
    else if (std::strcmp(keyword, "ROOF_CHECK") == 0)
    {
        // The stored flag and the visible roof part are set together, so ROOF_CHECK reads back
        // what is shown.
        m_bRoofState = *value != 0;
        EnableBone(kRoofPart, m_bRoofState);
    }
    else
    {
        // Unknown keywords change nothing and are logged.
        GetLogger()->ReportOnce(0, "BuildingObject::SetVariable - keyword not recognised - %s", keyword);
    }
}
