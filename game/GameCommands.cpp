// Game: the command tables the GUI's buttons resolve their command names in. The rows that need only the GUI and
// the Game are here; the park's commands join them with the park's panels.
#include "engine/core/GameOptions.h"
#include "game/Game.h"
#include "game/Mp3Player.h"
#include "game/ParkCommands.h"
#include "gui/GUIManager.h"
#include "gui/GuiCommands.h"
#include "platform/Strings.h"
#include "platform/Window.h"

#include <array>
#include <vector>

namespace
{

GUIManager& Gui()
{
    // Every handler reaches the GUI through this, so g_pGUIManager must already be set whenever a
    // button's command runs.
    return *g_pGUIManager;
}

// Rows whose names must resolve but whose buttons do nothing ("ToggleProgressSize", "StaffSend",
// "NONE") all point here.
void Nothing(int32_t) {}

void ExitDialog(int32_t dialog)
{
    // The handler's argument is the dialog that holds the pressed button, so one "ExitDialog" row
    // can close any dialog.
    Gui().CloseOwningDialog(dialog);
}

void OpenModal(const char* name)
{
    Gui().OpenDialog(name, nullptr, true);
}

void ExitGame(int32_t)
{
    // Only the confirmation box opens here; the switch to the main menu waits for that box's
    // "ExitGameConfirm" button.
    OpenModal("ExitConfirmBox");
}

void ResetGame(int32_t)
{
    OpenModal("ResetConfirmBox");
}

void ExitGameConfirm(int32_t)
{
    g_pGame->SelectScreen(Game::kMainMenuScreen);
}

void ResetGameConfirm(int32_t)
{
    g_pGame->SelectScreen(Game::kResetGameScreen);
}

void WonGame(int32_t)
{
    g_pGame->SelectScreen(Game::kGameWonScreen);
}

void InGameOptions(int32_t)
{
    Gui().ToggleInGameOptions();
}

void ExitOptions(int32_t dialog)
{
    Gui().CloseOwningDialog(dialog);
    // The options are written only once their dialog has been closed through this command.
    g_pGame->GetOptions().SaveOrReport();
}

void LoadGamePanel(int32_t)
{
    Gui().ToggleLoadGameMenu();
}

void SaveGamePanel(int32_t)
{
    Gui().ToggleSaveGameMenu();
}

void CloseDialog(const char* name)
{
    Gui().CloseDialog(name);
}

void LoadGameMenu(int32_t)
{
    // The saves are scanned before the dialog opens, and the dialog is opened before the list is
    // filled: FillLoadList looks up "LoadListBox" and does nothing when that list is not there
    // yet.
    g_pGame->ScanSaveGames();
    Gui().CloseAllDialogs();
    Gui().OpenDialog("LoadGameMenu", g_pGame, true);
    g_pGame->FillLoadList();
}

void LoadGame(int32_t)
{
    // A save refused before the park is left has been reported: the park runs on with the dialog open.
    if (!g_pGame->SelectInGameLoad())
        return;
    // The flag is cleared before the dialogs close, so RefreshLoadInfo stops filling "LoadInfoBox"
    // from a list that is going away.
    g_pGame->SetInGameLoadListShown(false);
    Gui().CloseAllDialogs();
    g_pGame->SelectScreen(Game::kInGameLoadScreen);
}

// The confirmation opens only when the save succeeded; a failed save has reported why.
void SaveAndConfirm()
{
    // SaveGame also returns false when no row of "SaveListBox" is selected. "SaveOverBox" is
    // closed in both cases, including on the direct path from SaveGame where it never opened.
    const bool saved = g_pGame->SaveGame();
    CloseDialog("SaveOverBox");
    if (saved)
        OpenModal("SaveOKBox");
}

void SaveGame(int32_t)
{
    // Row 0 of "SaveListBox" is the empty-slot row that FillSaveList puts first. Saving there goes
    // to a free slot without asking; any row above it overwrites a listed save, so the box asks
    // first.
    if (g_pGame->IsExistingSlotSelected())
        OpenModal("SaveOverBox");
    else
        SaveAndConfirm();
}

void SaveGameConfirm(int32_t)
{
    SaveAndConfirm();
}

void ExitSaveOK(int32_t dialog)
{
    Gui().CloseOwningDialog(dialog);
    // The save list is scanned and filled again, so that a save just written shows with its new
    // row.
    g_pGame->ScanSaveGames();
    g_pGame->FillSaveList();
    Gui().RedrawDialog("SaveGameMenu", true);
}

void DeleteSaveGame(int32_t)
{
    OpenModal("DeleteSaveConfirmBox");
}

void DeleteLoadGame(int32_t)
{
    OpenModal("DeleteLoadConfirmBox");
}

void DeleteSaveGameConfirm(int32_t dialog)
{
    // The file is deleted before the box closes. The list is scanned again only when the removal
    // went through, so FillSaveList lists a save that could not be deleted as before.
    g_pGame->DeleteSaveFromSaveList();
    Gui().CloseOwningDialog(dialog);
    g_pGame->FillSaveList();
    Gui().RedrawDialog("SaveGameMenu", true);
}

void DeleteLoadGameConfirm(int32_t dialog)
{
    // DeleteSaveFromLoadList has already emptied the list's rows and selection; FillLoadList then
    // selects the first row again when any save is left.
    g_pGame->DeleteSaveFromLoadList();
    Gui().CloseOwningDialog(dialog);
    g_pGame->FillLoadList();
    Gui().RedrawDialog("LoadGameMenu", true);
}

void ExitLoadGame(int32_t)
{
    // Clearing also drops the selected save and the in-game-load-list flag. Without a park (the
    // front end) every dialog closes and the main menu returns; in a park only the three save and
    // load dialogs close.
    g_pGame->ClearSaveGames();
    if (!g_pGame->HasPark())
    {
        Gui().CloseAllDialogs();
        Gui().ActivateScreen("MainMenu");
        return;
    }
    CloseDialog("SaveGameMenu");
    CloseDialog("LoadGameMenu");
    CloseDialog("SaveOKBox");
}

void Toggle(const char* name)
{
    Gui().ToggleDialog(name, nullptr);
}

void MoneyPanel(int32_t)
{
    Toggle("MoneyPanel");
}

void IslandStatus(int32_t)
{
    Toggle("IslandStatus");
}

void TrainDisclaim(int32_t)
{
    Toggle("TrainDisclaim");
}

// The play list dialog's buttons: each its own handler, so that buttons can be found by their command.
template <int32_t N> void Mp3Command(int32_t)
{
    g_pGame->GetMp3Player().Command(N);
}

// The play list dialog itself and the music volume.
void ShowPlayList(int32_t)
{
    g_pGame->GetMp3Player().ToggleDialog();
}

void ExitPlayList(int32_t)
{
    // Toggling only while the dialog is open means this button can close the play list but never
    // opens it.
    if (g_pGame->GetMp3Player().IsDialogOpen())
        g_pGame->GetMp3Player().ToggleDialog();
}

// A rescan of the default tracks: the wait box shows until the next update has measured them again.
void Mp3Rebuild(int32_t)
{
    Gui().OpenDialog("MP3Refreshing", nullptr, true);
    g_pGame->GetMp3Player().Command(Mp3Player::CMD_REBUILD);
}

void Mp3VolumeUp(int32_t)
{
    g_pGame->GetMp3Player().ChangeVolume(Mp3Player::kVolumeStep);
}

void Mp3VolumeDown(int32_t)
{
    // ChangeVolume takes a signed step: down is the same step negated.
    g_pGame->GetMp3Player().ChangeVolume(-Mp3Player::kVolumeStep);
}

// The names in this table are matched against the commands of the GUI's buttons. Its size is
// deduced from the rows, and RegisterCommands copies it into the in-game table ahead of the park's
// rows.
constexpr std::array kInGame = {
    GuiCommand{"ExitDialog", ExitDialog},
    GuiCommand{"MoneyPanel", MoneyPanel},
    GuiCommand{"IslandStatus", IslandStatus},
    GuiCommand{"TrainDisclaim", TrainDisclaim},
    GuiCommand{"ToggleProgressSize", Nothing},
    GuiCommand{"StaffSend", Nothing},
    GuiCommand{"NONE", Nothing},
    GuiCommand{"InGameOptions", InGameOptions},
    GuiCommand{"ExitOptions", ExitOptions},
    GuiCommand{"LoadGamePanel", LoadGamePanel},
    GuiCommand{"SaveGamePanel", SaveGamePanel},
    GuiCommand{"LoadGameMenu", LoadGameMenu},
    GuiCommand{"LoadGame", LoadGame},
    GuiCommand{"SaveGame", SaveGame},
    GuiCommand{"SaveGameConfirm", SaveGameConfirm},
    GuiCommand{"ExitSaveOK", ExitSaveOK},
    GuiCommand{"DeleteSaveGame", DeleteSaveGame},
    GuiCommand{"DeleteLoadGame", DeleteLoadGame},
    GuiCommand{"DeleteSaveGameConfirm", DeleteSaveGameConfirm},
    GuiCommand{"DeleteLoadGameConfirm", DeleteLoadGameConfirm},
    GuiCommand{"ExitLoadGame", ExitLoadGame},
    GuiCommand{"ResetGame", ResetGame},
    GuiCommand{"ExitGame", ExitGame},
    GuiCommand{"ResetGameConfirm", ResetGameConfirm},
    GuiCommand{"ExitGameConfirm", ExitGameConfirm},
    GuiCommand{"WonGame", WonGame},
    GuiCommand{"MP3_Sun", Mp3Command<Mp3Player::CMD_SUN>},
    GuiCommand{"MP3_Moon", Mp3Command<Mp3Player::CMD_MOON>},
    GuiCommand{"MP3_Repeat", Mp3Command<Mp3Player::CMD_REPEAT>},
    GuiCommand{"MP3_Shuffle", Mp3Command<Mp3Player::CMD_SHUFFLE>},
    GuiCommand{"MP3_Delete", Mp3Command<Mp3Player::CMD_DELETE>},
    GuiCommand{"MP3_MoveUp", Mp3Command<Mp3Player::CMD_MOVE_UP>},
    GuiCommand{"MP3_MoveDown", Mp3Command<Mp3Player::CMD_MOVE_DOWN>},
    GuiCommand{"MP3_AmpPlay", Mp3Command<Mp3Player::CMD_PLAY>},
    GuiCommand{"MP3_DayNight", Mp3Command<Mp3Player::CMD_FILTER_DAY_NIGHT>},
    GuiCommand{"MP3_AllAlike", Mp3Command<Mp3Player::CMD_FILTER_ALL>},
    GuiCommand{"MP3_Next", Mp3Command<Mp3Player::CMD_NEXT>},
    GuiCommand{"MP3_Previous", Mp3Command<Mp3Player::CMD_PREVIOUS>},
    GuiCommand{"MP3_Stop", Mp3Command<Mp3Player::CMD_STOP>},
    GuiCommand{"MP3_Pause", Mp3Command<Mp3Player::CMD_PAUSE>},
    GuiCommand{"MP3_Rebuild", Mp3Rebuild},
    GuiCommand{"MP3_Reset", Mp3Command<Mp3Player::CMD_RESET>},
    GuiCommand{"MP3_VolUp", Mp3VolumeUp},
    GuiCommand{"MP3_VolDown", Mp3VolumeDown},
    GuiCommand{"ShowPlayList", ShowPlayList},
    GuiCommand{"ExitPlayList", ExitPlayList},
};

// ---- the front end's buttons

void ActivateExitScreen(int32_t)
{
    Gui().ActivateScreen("ExitScreen");
}

void ActivateMainScreen(int32_t)
{
    // The credits started by ActivateCreditsScreen are stopped before the main menu takes the
    // screen.
    Gui().StopCredits();
    Gui().ActivateScreen("MainMenu");
}

void ConfirmExit(int32_t)
{
    // Nothing ends here: a Close message is posted, and the exit goes through the window's own
    // close handling.
    platform::detail::PostWindowMessage({platform::WindowMessage::Close, false});
}

void ActivateCreditsScreen(int32_t)
{
    Gui().ActivateScreen("CreditScreen");
    // The credit screen is made current before its credits start, the reverse of the order
    // ActivateMainScreen uses to leave it.
    Gui().StartCredits();
}

bool CurrentScreenIs(const char* name)
{
    const char* current = Gui().GetCurrentScreenName();
    // With no current screen the answer is false. The comparison ignores case, so a current name
    // of "mainmenu" matches "MainMenu".
    return current && platform::StrICmp(current, name) == 0;
}

void LoadButton(int32_t)
{
    // On the main menu the load page is scanned, shown and filled in place; from any other screen
    // the "LoadGame" screen is entered with direct start set.
    if (CurrentScreenIs("MainMenu"))
    {
        g_pGame->ShowFrontEndLoadPage();
        return;
    }
    Gui().SetDirectStart(true);
    Gui().ActivateScreen("LoadGame");
}

void StartButton(int32_t)
{
    // With no screen shown yet, only the start screen opens. From the main menu the scenario list
    // is filled after the start screen opens. On the start screen itself the button leaves for the
    // loading screen with direct start cleared. On any other screen it does nothing.
    if (!Gui().GetCurrentScreenName())
        Gui().ActivateScreen("StartScreen");
    else if (CurrentScreenIs("MainMenu"))
    {
        Gui().ActivateScreen("StartScreen");
        g_pGame->FillScenarioList();
    }
    else if (CurrentScreenIs("StartScreen"))
    {
        Gui().SetDirectStart(false);
        Gui().ActivateScreen("LoadingScreen");
    }
}

// This is the front end's table, handed over as it stands. Like the in-game table, it maps "NONE"
// to Nothing.
constexpr std::array kFrontEnd = {
    GuiCommand{"ActivateExitScreen", ActivateExitScreen},
    GuiCommand{"ActivateMainScreen", ActivateMainScreen},
    GuiCommand{"ConfirmExit", ConfirmExit},
    GuiCommand{"ActivateCreditsScreen", ActivateCreditsScreen},
    GuiCommand{"LoadButton", LoadButton},
    GuiCommand{"StartButton", StartButton},
    GuiCommand{"NONE", Nothing},
};

} // namespace

void Game::RegisterCommands()
{
    // The shell's rows, then the park's: one flat table that lives as long as the program.
    static const std::vector<GuiCommand> inGame = []
    {
        std::vector<GuiCommand> rows(kInGame.begin(), kInGame.end());
        const std::span<const GuiCommand> park = GetParkCommandRows();
        rows.insert(rows.end(), park.begin(), park.end());
        return rows;
    }();
    // Both tables have static storage, so the GUI can keep referring to them after this returns.
    SetGuiCommandTables(inGame, kFrontEnd);
}
