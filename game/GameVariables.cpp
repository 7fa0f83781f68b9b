// Game: the named values the GUI reads (GetVariable) and sets (SetVariable).
#include "engine/core/GameOptions.h"
#include "engine/core/Logger.h"
#include "engine/media/SoundManager.h"
#include "game/Game.h"
#include "game/ParkPanelData.h"
#include "gui/GUIManager.h"
#include "gui/ListRows.h"
#include "platform/Strings.h"
#include "world/World.h"

#include <cmath>
#include <cstring>

namespace
{

// Every keyword that begins with this prefix reads as 1 in GetVariable, so each speed status item
// shows as set. The length must equal the prefix's 23 characters; if it were shorter, strncmp
// would also match keywords that share only part of the prefix.
constexpr const char* kSpeedStatusPrefix = "GAME_GAME_SPEED_STATUS_";
constexpr size_t kSpeedStatusPrefixLength = 23;
// The rescue messages' choices (a radio group on "RESCUE_POPUPS") are always open.
constexpr const char* kRescueStatusPrefix = "RESCUE_POPUPS_STATUS_";
// Must equal the 21 characters of kRescueStatusPrefix, for the same reason as the speed prefix
// length: strncmp compares only this many characters.
constexpr size_t kRescueStatusPrefixLength = 21;

// Writes the decimal form of value into text. The 16-unit buffer fits any int32_t: at most 11
// characters with the sign, plus the terminator.
void SetInt(platform::WString& text, int32_t value)
{
    char16_t buffer[16];
    platform::IntToWStr(value, buffer, 16);
    text = buffer;
}

// Same as SetInt, for floats: the value is formatted with 6 passed as FloatToWStr's precision
// argument into a 64-unit buffer, then copied into text.
void SetFloat(platform::WString& text, float value)
{
    char16_t buffer[64];
    platform::FloatToWStr(value, 6, buffer, 64);
    text = buffer;
}

// The front-end screen is the one named (letter case ignored).
bool ScreenIs(const GUIManager& gui, const char* name)
{
    // With no current screen the name is null, and the result is false without calling StrICmp.
    const char* current = gui.GetCurrentScreenName();
    return current && platform::StrICmp(current, name) == 0;
}

// The named in-game list box has exactly one selected row; `row` is that row.
bool OneRowSelected(const GUIManager& gui, const char* listName, int32_t* row = nullptr)
{
    // A list that is not found counts as not having one selected row; `row` is written only on
    // success.
    const ListRows* list = gui.FindList(GUIManager::kListBoxType, listName);
    if (!list || list->GetSelectedRows().size() != 1)
        return false;
    if (row)
        *row = list->GetSelectedRows().front();
    return true;
}

// A fraction from 0 to 1; false for NaN.
bool ReadFraction(const DialogValue& value, float* out)
{
    // NaN must be refused before the clamp because every comparison with NaN is false, so it would
    // pass through unchanged. Other values are clamped: -0.5 gives 0, 1.7 gives 1, 0.3 stays 0.3,
    // and infinities become 0 or 1.
    const float number = value.AsFloat();
    if (std::isnan(number))
        return false;
    *out = number < 0.0f ? 0.0f : number > 1.0f ? 1.0f : number;
    return true;
}

} // namespace

// Compares keyword against each known name in turn, and the first match writes its value into
// text. An unknown keyword leaves text unchanged and is logged through ReportOnce. A null keyword
// returns without logging.
void Game::GetVariable(const char* keyword, platform::WString& text)
{
    if (!keyword)
        return;
    GameOptions& options = *m_pOptions;
    GUIManager& gui = *m_pGUIManager;
    // Worked out once; the load and save state keywords below all use it.
    const bool haveSaves = !m_saveGames.empty();
    // Filled only by OneRowSelected for LOADSAVE_SAVEDELETE_STATE, where selected row 0 gives 0.
    int32_t row = -1;

    // The exact names are tested before the two prefix checks, so a keyword named here is never
    // caught by a prefix. LOADGAME_STATE is 0 only on an unlocked LoadScreen with no saves, and
    // STARTGAME_STATE is 0 only on StartScreen, outside sandbox, for a locked scenario.
    if (std::strcmp(keyword, "GAME_NUDGE") == 0)
        SetInt(text, options.m_bNudgeScroll ? 1 : 0);
    else if (std::strcmp(keyword, "RESCUE_POPUPS") == 0)
        SetInt(text, options.m_bConservationPopups ? 1 : 0);
    else if (std::strcmp(keyword, "NOT_RESCUE_POPUPS") == 0)
        SetInt(text, options.m_bConservationPopups ? 0 : 1);
    else if (std::strcmp(keyword, "STAFF_DISMISS_STATE") == 0)
        SetInt(text, gui.GetSelection(10) != -1 ? 1 : 0);
    else if (std::strcmp(keyword, "LOADGAME_STATE") == 0)
        SetInt(text, ScreenIs(gui, "LoadScreen") && !gui.IsCurrentScreenLocked() && !haveSaves ? 0 : 1);
    else if (std::strcmp(keyword, "LOADSAVE_LOAD_STATE") == 0 || std::strcmp(keyword, "LOADSAVE_LOADDELETE_STATE") == 0)
        SetInt(text, OneRowSelected(gui, "LoadListBox") && haveSaves ? 1 : 0);
    else if (std::strcmp(keyword, "LOADSAVE_SAVE_STATE") == 0)
        SetInt(text, OneRowSelected(gui, "SaveListBox") ? 1 : 0);
    else if (std::strcmp(keyword, "LOADSAVE_SAVEDELETE_STATE") == 0)
        SetInt(text, OneRowSelected(gui, "SaveListBox", &row) && row != 0 && haveSaves ? 1 : 0);
    else if (std::strcmp(keyword, "GAME_GAME_SPEED") == 0)
    {
        // Without a park there is no speed: the text stays as it was.
        if (g_pWorld)
            SetInt(text, g_pWorld->GetGameSpeedLevel());
    }
    else if (std::strncmp(keyword, kSpeedStatusPrefix, kSpeedStatusPrefixLength) == 0 ||
             std::strncmp(keyword, kRescueStatusPrefix, kRescueStatusPrefixLength) == 0)
        SetInt(text, 1);
    else if (std::strcmp(keyword, "GZSOUND_STATE") == 0)
    {
        // Large enough for "GAZSOUND_" (9 characters) plus any int and the terminator.
        char sample[32];
        // Built from selection slot 13; a selection of 4 gives "GAZSOUND_4", the same name
        // PlayGazSound builds for that slot.
        platform::FormatString(sample, sizeof(sample), "GAZSOUND_%d", static_cast<int>(gui.GetSelection(13)));
        // Three outcomes: no such sample gives 0; a sample that HasSample knows but FindSample
        // returns -1 for gives 1; any other FindSample result gives 0.
        if (!m_pSoundManager->HasSample(sample))
            SetInt(text, 0);
        else
            SetInt(text, m_pSoundManager->FindSample(sample) == -1 ? 1 : 0);
    }
    else if (std::strcmp(keyword, "STARTGAME_STATE") == 0)
        SetInt(text, ScreenIs(gui, "StartScreen") && !m_bSandbox && m_Progress.IsLocked(m_iScenarioIndex) ? 0 : 1);
    else if (std::strcmp(keyword, "VIDEO_DRAW_DIST") == 0)
        SetFloat(text, options.m_fDrawDist);
    else if (std::strcmp(keyword, "VIDEO_OBJECT_DETAIL") == 0)
        SetFloat(text, options.m_fObjectDetail);
    else
        GetLogger()->ReportOnce(0, "Game::GetVariable - data keyword not recognised - %s", keyword);
}

// Reads typed once as an int for the integer keywords; only the two video keywords read it as a
// float. A null keyword returns silently, and an unknown one is logged at level 0.
void Game::SetVariable(const char* keyword, const DialogValue& typed)
{
    if (!keyword)
        return;
    const int32_t whole = typed.AsInt();
    // Every integer case below reads the typed value through this pointer to whole.
    const int32_t* value = &whole;
    GameOptions& options = *m_pOptions;
    float fraction = 0.0f;
    if (std::strcmp(keyword, "GAME_NUDGE") == 0)
        options.m_bNudgeScroll = *value != 0;
    else if (std::strcmp(keyword, "RESCUE_POPUPS") == 0)
        options.m_bConservationPopups = *value != 0;
    else if (std::strcmp(keyword, "NOT_RESCUE_POPUPS") == 0)
        options.m_bConservationPopups = *value == 0;
    else if (std::strcmp(keyword, "GAME_GAME_SPEED") == 0)
    {
        // Without a world the requested speed is dropped and nothing is stored.
        if (g_pWorld)
            g_pWorld->SetGameSpeedLevel(*value);
    }
    else if (std::strcmp(keyword, "VIDEO_DRAW_DIST") == 0 || std::strcmp(keyword, "VIDEO_OBJECT_DETAIL") == 0)
    {
        // NaN is logged at level 1 and both options stay as they were. Any other number is clamped
        // first, so typing 2.5 stores 1.0.
        if (!ReadFraction(typed, &fraction))
        {
            GetLogger()->Report(1, "Game::SetVariable - %s is not a number", keyword);
            return;
        }
        // A reference chooses the field by keyword, so one assignment serves both.
        // ApplyVideoSettings runs after the store and therefore sees the new value.
        float& field = std::strcmp(keyword, "VIDEO_DRAW_DIST") == 0 ? options.m_fDrawDist : options.m_fObjectDetail;
        field = fraction;
        ApplyVideoSettings();
    }
    else
        GetLogger()->Report(0, "Unknown set variable in Game");
}

// Looks the name up in the guest-average table first, then tries three single names. It returns
// false, with *value untouched, when there is no world, when either argument is null, or when the
// name is unknown.
bool Game::GetParkFigure(const char* name, float* value) const
{
    if (!g_pWorld || !name || !value)
        return false;
    struct Figure
    {
        const char* name;
        int average; // a guest average, or -1
    };
    // Built at compile time. The first row whose name matches returns that average of the world's
    // guests.
    static constexpr Figure kFigures[] = {
        {"GUEST_AV_PRICE", World::AV_PRICE},     {"GUEST_AV_QUEUE", World::AV_QUEUE},
        {"GUEST_AV_BEAUTY", World::AV_BEAUTY},   {"GUEST_AV_CLEAN", World::AV_CLEAN},
        {"GUEST_AV_VARIETY", World::AV_VARIETY}, {"GUEST_AV_WELFARE", World::AV_WELFARE},
    };
    for (const Figure& figure : kFigures)
        if (std::strcmp(name, figure.name) == 0)
        {
            *value = g_pWorld->GetGuestAverage(figure.average);
            return true;
        }
    // Figures that come from their own World getters rather than from GetGuestAverage.
    if (std::strcmp(name, "AV_ANIMAL_HAPPY") == 0)
        *value = g_pWorld->GetAnimalHappyAverage();
    else if (std::strcmp(name, "GUEST_AV_RESEARCH") == 0)
        *value = g_pWorld->GetResearchRating();
    else if (std::strcmp(name, "GUEST_AV_CONS") == 0)
        *value = g_pWorld->GetRescueAcceptRatio();
    else
        return false;
    return true;
}

// Every call returns the same function-local object, constructed on the first call. The caller
// gets a pointer to it and does not own it.
PanelData* Game::GetPanelData()
{
    // The park's figures and records are there only while a park is; the program's version and the scenario choice
    // are there in the front end too.
    static ParkPanelData s_panelData;
    return &s_panelData;
}

bool Game::GetResearchSpend(float* value) const
{
    // Null when there is no world or the world's managers hold no research service.
    ResearchService* research = g_pWorld ? g_pWorld->GetManagers().research.get() : nullptr;
    // Returns false and leaves *value unchanged when there is no research service or no output.
    if (!research || !value)
        return false;
    *value = research->GetSliderValue();
    return true;
}

void Game::SetResearchSpend(float value)
{
    // Without a world or research service the slider value is dropped silently.
    if (ResearchService* research = g_pWorld ? g_pWorld->GetManagers().research.get() : nullptr)
        research->SetSliderValue(value);
}
