// Game: the save directory, the save list, saving into a slot, loading a slot into the park screen, deleting, and
// the rows of the load and save dialogs.
#include "engine/core/Logger.h"
#include "engine/core/SerialStream.h"
#include "engine/core/TextFormat.h"
#include "game/Game.h"
#include "game/Screens.h"
#include "gui/GUIManager.h"
#include "gui/ListBox.h"
#include "gui/ListRows.h"
#include "gui/ScreenListBox.h"
#include "platform/FileOps.h"
#include "platform/Paths.h"
#include "platform/Report.h"
#include "platform/Strings.h"
#include "world/Player.h"
#include "world/World.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace
{

constexpr int32_t kTextFlags = 2;
constexpr int32_t kTextFont = 1;
constexpr uint32_t kTextColour = 0xFF6D6850;
constexpr int32_t kTextSize = 15;
// A saved game's row: its title, its day and cash, and (at the list's own place) when it was saved.
constexpr int32_t kTitleWidth = 215;
constexpr int32_t kInfoX = 220;
constexpr int32_t kInfoWidth = 165;
constexpr int32_t kTimeWidth = 130;

void AddText(ListRows& list, int32_t row, int32_t x, int32_t width, const char16_t* text, bool newRow)
{
    list.AddTextItem(row, x, width, kTextSize, kTextFlags, kTextFont, kTextColour, text ? text : u"", newRow);
}

std::tm LocalTime(int32_t saveTime)
{
    const std::time_t when = static_cast<std::time_t>(static_cast<uint32_t>(saveTime));
    std::tm local{};
    localtime_r(&when, &local);
    return local;
}

// The first selected row of a list, or -1.
int32_t FirstSelected(const ListRows* list)
{
    return list && !list->GetSelectedRows().empty() ? list->GetSelectedRows().front() : -1;
}

const char* HeaderFault(SaveHeaderResult result)
{
    switch (result)
    {
    case SaveHeaderResult::WrongIdentification:
        return "it is not a saved game";
    case SaveHeaderResult::WrongVersion:
        return "it was saved by another version of the game";
    case SaveHeaderResult::Cut:
        return "it is cut short";
    case SaveHeaderResult::Ok:
        break;
    }
    return "";
}

// The whole of a file, read at once; false, with why, when it cannot be opened or read.
bool ReadWholeFile(const std::string& file, std::vector<uint8_t>* bytes, std::string* why)
{
    *why = "it can't be read";
    FILE* in = platform::OpenFile(file, "rb");
    if (!in)
        return false;
    bytes->clear();
    uint8_t chunk[65536];
    size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, in)) > 0)
        bytes->insert(bytes->end(), chunk, chunk + got);
    const bool ok = std::ferror(in) == 0;
    std::fclose(in);
    return ok;
}

// Holds back the message boxes reported while a saved park is built, so that a load refused for a fault its parts
// find is told in one box; every report of a load that went through is passed on as it came. Installed for its life.
class HeldReports : public platform::ReportSink
{
public:
    HeldReports() : m_pNext(platform::SetReportSink(this)) {}
    ~HeldReports() override { platform::SetReportSink(m_pNext); }
    HeldReports(const HeldReports&) = delete;
    HeldReports& operator=(const HeldReports&) = delete;

    void ShowMessageBox(const char* title, const char* text) override
    {
        m_boxes.emplace_back(title ? title : "", text ? text : "");
    }
    void DebugOutput(const char* text) override { m_pNext->DebugOutput(text); }

    // The first report held, which names the fault where it was found; empty when none was.
    std::string First() const { return m_boxes.empty() ? std::string() : m_boxes.front().second; }
    void PassOn()
    {
        for (const auto& [title, text] : m_boxes)
            m_pNext->ShowMessageBox(title.c_str(), text.c_str());
        m_boxes.clear();
    }

private:
    platform::ReportSink* m_pNext;
    std::vector<std::pair<std::string, std::string>> m_boxes;
};

void ReportRefusedLoad(const std::string& file, const std::string& why)
{
    GetLogger()->Report(0, "Couldn't load the saved game %s: %s", file.c_str(), why.c_str());
}

// Removes a slot's file; false, with a level 0 report naming the file, when it is still there. A file that went
// some other way since the list was filled counts as deleted.
bool RemoveSlotFile(int32_t slot)
{
    const std::string file = SaveSlotPath(slot);
    if (platform::RemoveFile(file) || platform::ResolveExisting(file).empty())
        return true;
    GetLogger()->Report(0, "Couldn't delete the saved game %s", file.c_str());
    return false;
}

} // namespace

void Game::CreateSaveDirectory()
{
    const std::string folder = SaveDirectoryPath();
    if (platform::ResolveExisting(folder).empty())
        platform::MakeDirectory(folder);
}

void Game::ScanSaveGames()
{
    ClearSaveGames();
    // The folder as it is spelt on the disk (the resolver finds it in any case).
    std::string folder = platform::ResolveExisting(SaveDirectoryPath());
    if (folder.empty())
        return;
    std::error_code error;
    std::filesystem::directory_iterator it(folder, error);
    for (; !error && it != std::filesystem::directory_iterator(); it.increment(error))
    {
        const std::string name = it->path().filename().string();
        int32_t slot = 0;
        if (!ParseSaveSlotName(name, &slot) || !it->is_regular_file(error))
            continue;
        // Only the file the slot's own name finds: loading, overwriting and deleting the row go to that name, so
        // "save05.dat" or a second spelling of "save5.dat" in other letters would act on another save.
        if (std::filesystem::path(platform::ResolveExisting(SaveSlotPath(slot))).filename() != it->path().filename())
            continue;
        BinarySerialStream stream(false, it->path().string().c_str());
        if (!stream.IsOpen())
            continue;
        auto entry = std::make_unique<SaveGameEntry>();
        bool sandbox = false;
        if (ReadSaveHeader(stream, entry.get(), &sandbox) != SaveHeaderResult::Ok)
            continue;
        entry->m_iSlot = slot;
        m_saveGames.push_back(std::move(entry));
    }
    SortSaveGames(m_saveGames);
}

void Game::ClearSaveGames()
{
    m_saveGames.clear();
    m_pSelectedSave = nullptr;
    m_bInGameLoadListShown = false;
}

const SaveGameEntry* Game::GetSaveGame(int32_t i) const
{
    return i >= 0 && i < GetSaveGameCount() ? m_saveGames[static_cast<size_t>(i)].get() : nullptr;
}

// ---- saving

bool Game::WriteParkSave(SerialStream& stream)
{
    const World* world = g_pWorld;
    if (!world)
        return false;
    SaveGameEntry entry;
    entry.m_iSaveTime = static_cast<int32_t>(static_cast<uint32_t>(std::time(nullptr)));
    entry.m_iScenario = m_iScenarioIndex;
    entry.m_iGameDay = world->GetGameDay();
    entry.m_fDayTime = world->GetGameDayTime();
    entry.m_fCash = world->GetPlayer() ? world->GetPlayer()->Cash : 0.0f;
    entry.m_iGuests = world->m_NumGuests;
    if (m_bSandbox)
        std::snprintf(entry.m_szTitle, sizeof entry.m_szTitle, "MAINSS_SANDBOX%d_TITLE", m_iScenarioIndex + 1);
    else
        std::snprintf(entry.m_szTitle, sizeof entry.m_szTitle, "%s", world->m_StatusTitle.c_str());
    WriteSaveHeader(stream, entry, m_bSandbox);
    return world->Save(stream) && stream.Good();
}

bool Game::SaveToSlot(int32_t slot)
{
    if (!g_pWorld || slot < 0)
    {
        GetLogger()->Report(0, "Couldn't save the game: there is no park to save");
        return false;
    }
    CreateSaveDirectory();
    const std::string file = SaveSlotPath(slot);
    bool ok = false;
    {
        BinarySerialStream stream(true, file.c_str());
        if (stream.IsOpen())
            ok = WriteParkSave(stream);
        ok = stream.Close() && ok;
    }
    if (!ok)
        GetLogger()->Report(0, "Couldn't save the game to %s", file.c_str());
    return ok;
}

int32_t Game::FindFreeSlot() const
{
    std::vector<int32_t> used;
    for (const auto& entry : m_saveGames)
        used.push_back(entry->m_iSlot);
    std::sort(used.begin(), used.end());
    int32_t slot = FindFreeSaveSlot(m_saveGames);
    while (slot < INT32_MAX &&
           (std::binary_search(used.begin(), used.end(), slot) || platform::FileExists(SaveSlotPath(slot))))
        ++slot;
    return slot;
}

bool Game::SaveGame()
{
    const int32_t row = FirstSelected(m_pGUIManager->FindList(GUIManager::kListBoxType, "SaveListBox"));
    if (row < 0)
        return false;
    if (row == 0)
        return SaveToSlot(FindFreeSlot());
    const SaveGameEntry* entry = GetSaveGame(row - 1);
    return entry && SaveToSlot(entry->m_iSlot);
}

bool Game::IsExistingSlotSelected() const
{
    const int32_t row = FirstSelected(m_pGUIManager->FindList(GUIManager::kListBoxType, "SaveListBox"));
    return row > 0;
}

// ---- loading

bool Game::SelectInGameLoad()
{
    const int32_t row = FirstSelected(m_pGUIManager->FindList(GUIManager::kListBoxType, "LoadListBox"));
    const SaveGameEntry* entry = GetSaveGame(row);
    if (!entry)
        return false;
    // The whole save is read and checked while the park runs on: a save that cannot load leaves it running.
    const std::string file = SaveSlotPath(entry->m_iSlot);
    std::vector<uint8_t> bytes;
    SaveGameEntry header;
    bool sandbox = false;
    std::string why;
    if (!ReadWholeFile(file, &bytes, &why) || !CheckSave(bytes, &header, &sandbox, &why))
    {
        ReportRefusedLoad(file, why);
        return false;
    }
    // The running park is kept, to be built again should the saved one be refused as it is built.
    BinarySerialStream running{BinarySerialStream::InMemory{}};
    m_RunningPark = WriteParkSave(running) ? running.TakeBytes() : std::vector<uint8_t>();
    m_LoadFile = file;
    m_LoadBytes = std::move(bytes);
    m_iLoadRequest = row;
    SelectScreen(kMainMenuScreen);
    return true;
}

void Game::GetLoadListSelection()
{
    m_iLoadRequest = FirstSelected(m_pGUIManager->FindList(GUIManager::kScreenListBoxType, "LoadListBox"));
}

void Game::LoadGame()
{
    const SaveGameEntry* entry = GetSaveGame(m_iLoadRequest);
    m_iLoadRequest = -1;
    const int32_t slot = entry ? entry->m_iSlot : -1;
    ClearSaveGames();
    // A load picked in a park was read and checked there: those bytes are loaded, whatever the file holds now, and
    // the park that ran comes back should they be refused.
    const std::string file = std::exchange(m_LoadFile, std::string());
    const std::vector<uint8_t> bytes = std::exchange(m_LoadBytes, std::vector<uint8_t>());
    const std::vector<uint8_t> running = std::exchange(m_RunningPark, std::vector<uint8_t>());
    if (!bytes.empty())
    {
        LoadCheckedSave(file, bytes, running.empty() ? nullptr : &running);
        return;
    }
    // Asked for on the front end's load page, whose load step has put the page away.
    const Screen* menu = m_screens[kMainMenuScreen].get();
    const bool fromLoadPage = m_pCurrentScreen == menu && !m_pGUIManager->GetCurrentScreenName();
    if (slot >= 0 && LoadSlot(slot))
        return;
    // Refused: the load page comes back with the saves as they are now, also when the menu was entered again after
    // a saved park that could not be built (which shows the scenario page).
    if (fromLoadPage && m_pCurrentScreen == menu)
    {
        ClearScenarioList();
        ShowFrontEndLoadPage();
    }
}

bool Game::LoadSlot(int32_t slot)
{
    const std::string file = SaveSlotPath(slot);
    std::vector<uint8_t> bytes;
    std::string why;
    if (!ReadWholeFile(file, &bytes, &why))
    {
        ReportRefusedLoad(file, why);
        return false;
    }
    return LoadCheckedSave(file, bytes, nullptr);
}

bool Game::CheckSave(const std::vector<uint8_t>& bytes, SaveGameEntry* header, bool* sandbox, std::string* why)
{
    BinarySerialStream stream(BinarySerialStream::InMemory{}, bytes);
    const SaveHeaderResult result = ReadSaveHeader(stream, header, sandbox);
    if (result != SaveHeaderResult::Ok)
    {
        *why = HeaderFault(result);
        return false;
    }
    size_t at = 0;
    switch (BinarySerialStream::CheckItems(bytes.data(), bytes.size(), &at))
    {
    case BinarySerialStream::Items::Whole:
        return true;
    case BinarySerialStream::Items::UnknownItem:
        *why = platform::Format("it is damaged at byte %zu", at);
        return false;
    case BinarySerialStream::Items::CutItem:
        *why = platform::Format("it is cut short at byte %zu", at);
        return false;
    }
    return false;
}

bool Game::LoadCheckedSave(const std::string& file, const std::vector<uint8_t>& bytes,
                           const std::vector<uint8_t>* runningPark)
{
    SaveGameEntry header;
    bool sandbox = false;
    std::string why;
    if (CheckSave(bytes, &header, &sandbox, &why))
    {
        HeldReports held;
        if (BuildSavedPark(bytes, header, sandbox, &why))
        {
            held.PassOn();
            return true;
        }
        // The first report of the park's parts names the fault where it was found.
        if (!held.First().empty())
            why += " (" + held.First() + ")";
    }
    // Refused: the park that ran comes back as it was saved a moment ago.
    if (runningPark && m_pCurrentScreen != &GetWorldScreen())
    {
        SaveGameEntry running;
        bool runningSandbox = false;
        std::string again;
        HeldReports held;
        if (!CheckSave(*runningPark, &running, &runningSandbox, &again) ||
            !BuildSavedPark(*runningPark, running, runningSandbox, &again))
            why += "; the park that was running could not be taken up again: " + again;
    }
    ReportRefusedLoad(file, why);
    return false;
}

bool Game::BuildSavedPark(const std::vector<uint8_t>& bytes, const SaveGameEntry& header, bool sandbox,
                          std::string* why)
{
    Screen* menu = m_screens[kMainMenuScreen].get();
    m_pCurrentScreen->Leave();
    SetSandbox(sandbox);
    m_iScenarioIndex = header.m_iScenario;
    WorldTestScreen& park = GetWorldScreen();
    m_pCurrentScreen = m_pPendingScreen = &park;
    park.SetLoadPending(true);
    park.Enter();
    BinarySerialStream stream(BinarySerialStream::InMemory{}, bytes);
    SaveGameEntry again;
    bool sandboxAgain = false;
    const bool built = m_pPendingScreen == &park && park.GetWorld() &&
                       ReadSaveHeader(stream, &again, &sandboxAgain) == SaveHeaderResult::Ok;
    const bool loaded = built && park.LoadState(stream);
    // Every item of the file is the park's: one it did not read means it read them out of step.
    if (loaded && stream.IsAtEnd())
    {
        park.AfterLoad();
        return true;
    }
    *why = !built   ? "the park it is of can't be built"
           : loaded ? "the park it holds ends before the file does"
                    : "the park it holds is refused";
    // Nothing half-built stays: the menu comes back.
    park.Leave();
    park.SetLoadPending(false);
    m_pCurrentScreen = m_pPendingScreen = menu;
    menu->Enter();
    return false;
}

// ---- deleting

void Game::DeleteSaveFromSaveList()
{
    const int32_t row = FirstSelected(m_pGUIManager->FindList(GUIManager::kListBoxType, "SaveListBox"));
    const SaveGameEntry* entry = GetSaveGame(row - 1);
    if (row < 1 || !entry)
        return;
    // A save that could not be deleted stays listed.
    if (RemoveSlotFile(entry->m_iSlot))
        ScanSaveGames();
}

void Game::DeleteSaveFromLoadList()
{
    ListRows* list = m_pGUIManager->FindList(GUIManager::kListBoxType, "LoadListBox");
    const SaveGameEntry* entry = GetSaveGame(FirstSelected(list));
    if (!entry)
        return;
    const int32_t slot = entry->m_iSlot;
    list->ClearRows();
    // The deleted row's selection goes with it: the refill selects the first row again when one is left.
    if (auto* box = dynamic_cast<ListBox*>(list))
        box->ClearSelection();
    // A save that could not be deleted stays listed.
    if (RemoveSlotFile(slot))
        ScanSaveGames();
}

// ---- the dialogs' rows

void Game::FillSaveRows(ListRows& list, int32_t firstRow, bool clear, int32_t timeX)
{
    if (clear)
        list.ClearRows();
    if (auto* box = dynamic_cast<ListBox*>(&list))
        box->SetMultiSelect(false);
    m_pSelectedSave = nullptr;
    for (int32_t i = 0; i < GetSaveGameCount(); ++i)
    {
        const SaveGameEntry& entry = *m_saveGames[static_cast<size_t>(i)];
        const int32_t row = firstRow + i;
        // The cells lie side by side: the title, then the day and cash with room for a long game's day and a rich
        // park's cash, then when it was saved.
        AddText(list, row, 0, kTitleWidth, TableText(entry.m_szTitle), true);
        const platform::WString info =
            FormatTableText("LOADSAVE_INFO_CONTENTS", {entry.m_iGameDay + 1, static_cast<double>(entry.m_fCash)});
        AddText(list, row, kInfoX, kInfoWidth, info.c_str(), false);
        const std::tm local = LocalTime(entry.m_iSaveTime);
        const platform::WString when =
            FormatTableText("LOADSAVE_TIME_CONTENTS",
                            {local.tm_hour, local.tm_min, local.tm_mon + 1, local.tm_mday, local.tm_year + 1900});
        AddText(list, row, timeX, kTimeWidth, when.c_str(), false);
    }
    if (GetSaveGameCount() > 0)
        list.SetSelected(0, true);
}

void Game::FillLoadList()
{
    ListRows* list = m_pGUIManager->FindList(GUIManager::kListBoxType, "LoadListBox");
    if (!list)
        return;
    FillSaveRows(*list, 0, true, 390);
    m_bInGameLoadListShown = true;
    auto* box = dynamic_cast<ListBox*>(list);
    if (box)
        box->SetSelectable(GetSaveGameCount() > 0);
    if (GetSaveGameCount() == 0)
    {
        // The one row then only tells that there is nothing to load: no selection from an earlier filling is
        // left on it.
        if (box)
            box->ClearSelection();
        AddText(*list, 0, 0, 260, TableText("LOADSAVE_NO_GAMES"), true);
    }
}

void Game::ShowFrontEndLoadPage()
{
    ScanSaveGames();
    m_pGUIManager->ActivateScreen("LoadScreen");
    FillFrontEndLoadList();
}

void Game::FillFrontEndLoadList()
{
    ListRows* list = m_pGUIManager->FindList(GUIManager::kScreenListBoxType, "LoadListBox");
    if (!list)
        return;
    FillSaveRows(*list, 0, true, 455);
    if (auto* box = dynamic_cast<ScreenListBox*>(list))
        box->SetSelectable(GetSaveGameCount() > 0);
    if (GetSaveGameCount() == 0)
        AddText(*list, 0, 0, 260, TableText("LOADSAVE_NO_GAMES"), true);
}

void Game::FillSaveList()
{
    ListRows* list = m_pGUIManager->FindList(GUIManager::kListBoxType, "SaveListBox");
    if (!list)
        return;
    list->ClearRows();
    AddText(*list, 0, 0, 260, TableText("LOADSAVE_SAVESLOT_EMPTY"), true);
    list->SetSelected(0, true);
    FillSaveRows(*list, 1, false, 390);
    list->SetSelected(0, true);
}

void Game::PrepareSaveMenu(bool load)
{
    ScanSaveGames();
    if (load)
        FillLoadList();
    else
        FillSaveList();
}

void Game::SaveMenuClosed(bool load)
{
    if (load)
        m_bInGameLoadListShown = false;
}

void Game::RefreshLoadInfo()
{
    m_pSelectedSave = nullptr;
    if (!m_bInGameLoadListShown)
        return;
    ListRows* info = m_pGUIManager->FindList(GUIManager::kListBoxType, "LoadInfoBox");
    if (info)
    {
        info->ClearRows();
        if (auto* box = dynamic_cast<ListBox*>(info))
            box->SetSelectable(false);
    }
    const SaveGameEntry* entry =
        GetSaveGame(FirstSelected(m_pGUIManager->FindList(GUIManager::kListBoxType, "LoadListBox")));
    if (!entry)
        return;
    m_pSelectedSave = entry;
    if (!info)
        return;
    const std::tm local = LocalTime(entry->m_iSaveTime);
    const platform::WString texts[] = {
        TableText(entry->m_szTitle),
        FormatTableText("LOADSAVE_DAYTIME_CONTENTS", {entry->m_iGameDay + 1, DayTimeToHour(entry->m_fDayTime),
                                                      DayTimeToQuarterMinute(entry->m_fDayTime)}),
        FormatTableText("LOADSAVE_CASH_CONTENTS", {static_cast<double>(entry->m_fCash)}),
        FormatTableText("LOADSAVE_INFO_TIME_CONTENTS",
                        {local.tm_hour, local.tm_min, local.tm_mon + 1, local.tm_mday, local.tm_year + 1900}),
        FormatTableText("LOADSAVE_GUESTS_CONTENTS", {entry->m_iGuests}),
    };
    for (int32_t row = 0; row < 5; ++row)
        AddText(*info, row, 0, 350, texts[row].c_str(), true);
}
