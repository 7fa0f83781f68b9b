// The in-game commands that act on the park: the park's panels and tools, the object panels' buttons, staff,
// the show scheduler and the gazetteer. A handler whose dialog object or chosen object is missing, or is not of the
// kind its panel shows, does nothing.
#include "game/ParkCommands.h"

#include "engine/core/GameOptions.h"
#include "engine/core/TextTable.h"
#include "engine/media/SoundManager.h"
#include "game/Game.h"
#include "game/ShowTrainingEntry.h"
#include "gui/DialogItem.h"
#include "gui/GUIManager.h"
#include "gui/GazetteerList.h"
#include "gui/ObjectBrowser.h"
#include "gui/TickerList.h"
#include "park/AnimalObject.h"
#include "park/BuildingObject.h"
#include "park/CleaningManager.h"
#include "park/ParkManagers.h"
#include "park/RepairManager.h"
#include "park/RescueManager.h"
#include "park/ResearchManager.h"
#include "park/ShowScheduler.h"
#include "park/StaffObject.h"
#include "platform/Strings.h"
#include "scripts/WorldParams.h"
#include "world/CameraManager.h"
#include "world/CreationRequests.h"
#include "world/MessageHandler.h"
#include "world/ObjectKinds.h"
#include "world/ObjectManager.h"
#include "world/Player.h"
#include "world/World.h"
#include "world/WorldMap.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <limits>

namespace
{

// The message type that ExitDialogMessage sends from the world to itself after closing the dialog.
constexpr uint32_t kDialogClosedMessage = 99;
// The camera index that LockCamera, ReleaseCamera and Game::UseOverviewCamera pass to SetCamera.
constexpr int32_t kTrackingCamera = 1;

// Dereferences g_pGUIManager with no check, so handlers that call it need the GUI manager to
// exist. DialogObject and SelectedObject test for null themselves.
GUIManager& Gui()
{
    return *g_pGUIManager;
}

// The object whose panel holds the button, when it is a game object of that class; null otherwise.
template <typename T> T* DialogObject()
{
    // The dynamic_cast gives null when the panel's object is of another class. That is how each
    // handler ignores a panel that is not of its kind.
    return g_pGUIManager ? dynamic_cast<T*>(g_pGUIManager->GetDialogObject()) : nullptr;
}

// The object of a selection slot, when it still exists and is of that class.
template <typename T> T* SelectedObject(int slot)
{
    if (!g_pGUIManager || !g_pObjectManager)
        return nullptr;
    // A negative selection id means nothing is chosen and yields null without any lookup.
    // Otherwise the id is looked up afresh on each call.
    const int32_t id = g_pGUIManager->GetSelection(slot);
    return id < 0 ? nullptr : dynamic_cast<T*>(g_pObjectManager->GetObject(static_cast<uint32_t>(id)));
}

// ---- dialogs and panels

void ExitDialogResume(int32_t dialog)
{
    // Closes the dialog that owns the button, then the pause box. It clears both the script's
    // forced pause and the player's pause so the park runs again.
    Gui().CloseOwningDialog(dialog);
    Gui().CloseDialog("PauseBox");
    if (g_pWorld)
    {
        g_pWorld->m_bForcedPaused = false;
        g_pWorld->m_bPaused = false;
    }
}

// The dialog closes even without a message handler; the closed message is sent only when one
// exists.
void ExitDialogMessage(int32_t dialog)
{
    Gui().CloseOwningDialog(dialog);
    if (!g_pMessageHandler)
        return;
    MessageRecord record;
    record.dwSender = kWorldID;
    record.dwReciever = kWorldID;
    record.dwType = kDialogClosedMessage;
    g_pMessageHandler->Send(record);
}

// Clears only the player's pause; a forced pause set by the script stays in force.
void ClosePause(int32_t)
{
    Gui().CloseDialog("PauseBox");
    if (g_pWorld)
        g_pWorld->m_bPaused = false;
}

// The toolbar's pause button: as the pause key, the park stops and the pause box opens (not while the script holds
// the park paused).
void PauseGame(int32_t)
{
    // Does nothing when the park is already paused or forced paused, so a second press never opens
    // the pause box again.
    if (!g_pWorld || g_pWorld->m_bForcedPaused || g_pWorld->m_bPaused)
        return;
    g_pWorld->m_bPaused = true;
    Gui().OpenPauseBox();
}

void GameSpeedUp(int32_t)
{
    // No range check here: the requested level is the current level plus one.
    if (g_pWorld)
        g_pWorld->SetGameSpeedLevel(g_pWorld->GetGameSpeedLevel() + 1);
}

void GameSpeedDown(int32_t)
{
    if (g_pWorld)
        g_pWorld->SetGameSpeedLevel(g_pWorld->GetGameSpeedLevel() - 1);
}

void ObjectBrowser(int32_t)
{
    // Guest panels are closed before the browser is toggled with the game as its object.
    if (g_pObjectManager)
        g_pObjectManager->ClosePanelsOfKind(OBJECT_GUEST);
    Gui().ToggleDialog("ObjectBrowser", g_pGame);
}

void ShowGoal(int32_t)
{
    // Without g_pGame the Objectives panel is toggled.
    Gui().ToggleDialog(g_pGame && g_pGame->IsSandbox() ? "SandBoxPanel" : "Objectives", nullptr);
}

void ResearchMenu(int32_t)
{
    // The dialog toggles even with no research manager. When there is one, its list is refilled
    // whether the toggle opened or closed the dialog.
    ResearchManager* research = GetResearchManager();
    Gui().ToggleDialog("ResearchMenu", research);
    if (research)
        research->FillResearchList();
}

void ShowTickerList800(int32_t)
{
    // ToggleDialog's result, whether the dialog is now open, sets both the button image and
    // whether the ticker list is enabled.
    const bool opened = Gui().ToggleDialog("TickerList800", nullptr);
    Gui().SetButtonImageByCommand("ShowTickerList800", opened ? "UIS_bar_message_down" : "UIS_bar_message_up");
    Gui().GetTickerList().Enable(opened);
}

void ToggleRadarSize(int32_t)
{
    Gui().ToggleRadarSize();
}

// ---- options

void ResetVideoOptions(int32_t)
{
    if (!g_pGame)
        return;
    // The defaults are stored first and then applied, so ApplyVideoSettings uses the reset values.
    g_pGame->GetOptions().ResetVideo();
    g_pGame->ApplyVideoSettings();
    // The options' boxes show the defaults (the sliders and figures follow every frame).
    Gui().RefreshOpenDialogs();
}

void ResetAudioOptions(int32_t)
{
    if (!g_pGame)
        return;
    // The guide share passed in is the current one, so only the volumes are reapplied and the
    // share itself stays unchanged.
    g_pGame->GetOptions().ResetAudio();
    // The sound follows the defaults at the share the guide holds it down to while its call plays, as the sliders do.
    g_pGame->SetGuideVolumeShare(g_pGame->GetGuideVolumeShare());
}

// ---- building and scenery tools

void BuildList(int32_t)
{
    Gui().OpenBuildPanel();
}

void PlaceBuilding(int32_t dialog)
{
    // Selection slot 0 holds the building type. A type that cannot be placed, because it is not
    // buildable or too costly, leaves the dialog open and build mode off.
    if (!CanPlaceBuildingType(Gui().GetSelection(0)))
        return;
    Gui().CloseOwningDialog(dialog);
    Gui().EnterBuildMode();
}

void ExitBuildMode(int32_t)
{
    // Also bound to StopPaint in the command table, so it ends paint mode as well as build mode.
    Gui().CloseAllDialogs();
    Gui().SetMode(GUIManager::kSelectMode);
}

// The map's cells painted with the pointer; the paint's panel (what to paint, save the map, stop) shows when the
// script has one.
void PaintMap(int32_t)
{
    // All dialogs close before the mode change, then CancelPaintMode is opened.
    Gui().CloseAllDialogs();
    Gui().SetMode(1);
    Gui().OpenDialog("CancelPaintMode", nullptr);
}

void SaveGridMap(int32_t)
{
    if (g_pWorldMap)
        g_pWorldMap->SaveGridMap();
}

void SceneryPanel(int32_t)
{
    Gui().ToggleSceneryPanel();
}

void ExitSceneryPanel(int32_t)
{
    // The panel slides out rather than closing outright, and the GUI returns to select mode.
    Gui().AnimateDialog("SceneryPanel", DialogItem::SLIDE_OUT, 1.0f, 0);
    Gui().SetMode(GUIManager::kSelectMode);
}

void MinSceneryPanel(int32_t)
{
    // The offset that SLIDE_OFFSET moves the panel by when it is minimised.
    constexpr int32_t kRestoreDistance = 110;
    // Anim state 1 marks the offset panel. Each press flips between the two states: it slides home
    // or offset, stores the new state, and swaps the button image to match.
    if (Gui().GetDialogAnimState("SceneryPanel") == 1)
    {
        Gui().AnimateDialog("SceneryPanel", DialogItem::SLIDE_HOME, 1.0f, 0);
        Gui().SetDialogAnimState("SceneryPanel", 0);
        Gui().SetButtonImageByCommand("MinSceneryPanel", "UIS_sc_in");
        return;
    }
    Gui().AnimateDialog("SceneryPanel", DialogItem::SLIDE_OFFSET, 1.0f, kRestoreDistance);
    Gui().SetDialogAnimState("SceneryPanel", 1);
    Gui().SetButtonImageByCommand("MinSceneryPanel", "UIS_sc_out");
}

void SceneryDozer(int32_t)
{
    // Enters GUI mode 8 and shows the dozer button as held.
    Gui().SetMode(8);
    Gui().SetButtonHeldByCommand("SceneryDozer", true);
}

// ---- object panels

void SellButton(int32_t)
{
    // The confirmation gets the building as its object, so ConfirmSell finds it again through
    // DialogObject.
    if (BuildingObject* building = DialogObject<BuildingObject>())
        Gui().OpenDialog("ConfirmDemolish", building, true);
}

void ConfirmSell(int32_t)
{
    BuildingObject* building = DialogObject<BuildingObject>();
    if (!building)
        return;
    // Dialogs listening to the building are closed before Sell is called.
    Gui().CloseDialogsOfListener(building);
    building->Sell();
}

void SellRescueButton(int32_t)
{
    if (!g_pObjectManager)
        return;
    // Only the first ANIMALCARE building that is a BuildingObject gets the confirmation; with none
    // found, nothing opens.
    for (BaseObject* object : g_pObjectManager->GetBuildingsByName("ANIMALCARE"))
        if (BuildingObject* building = dynamic_cast<BuildingObject*>(object))
        {
            Gui().OpenDialog("ConfirmDemolish", building, true);
            return;
        }
}

void OpenBuilding(int32_t)
{
    if (BuildingObject* building = DialogObject<BuildingObject>())
        building->Open();
}

void CloseBuilding(int32_t)
{
    if (BuildingObject* building = DialogObject<BuildingObject>())
        building->Close();
}

void StepBuilding(bool forward)
{
    BuildingObject* building = DialogObject<BuildingObject>();
    if (!building || !g_pWorld || !g_pObjectManager)
        return;
    // The world chooses the next or previous building's id. When no object has that id, nothing is
    // selected.
    const uint32_t next = g_pWorld->StepBuilding(building->GetID(), forward);
    if (BaseObject* object = g_pObjectManager->GetObject(next))
        object->OnSelected(true, true);
}

void NextBuilding(int32_t)
{
    StepBuilding(true);
}

void PrevBuilding(int32_t)
{
    StepBuilding(false);
}

void StepStaff(bool forward)
{
    StaffObject* staff = DialogObject<StaffObject>();
    if (!staff || !g_pWorld || !g_pObjectManager)
        return;
    const uint32_t next = g_pWorld->StepStaff(staff->GetID(), forward);
    // Getting the same id back means there is no other staff member to step to, so the current one
    // is not selected again.
    if (next == staff->GetID())
        return;
    if (BaseObject* object = g_pObjectManager->GetObject(next))
        object->OnSelected(true, true);
}

void NextStaff(int32_t)
{
    StepStaff(true);
}

void PrevStaff(int32_t)
{
    StepStaff(false);
}

void CallRepair(int32_t)
{
    // Only the panel's object decides this: the player-called mark is set even when no mechanics
    // repair manager exists.
    StaticObject* object = DialogObject<StaticObject>();
    if (!object)
        return;
    if (RepairManager* mechanics = GetMechanicsRepair())
        mechanics->RequestUrgentRepair(object->GetID(), RepairManager::REPAIR_BREAKDOWN);
    object->SetMechanicCalledByPlayer(true);
}

void CallZoo(int32_t)
{
    // As with CallRepair, the zookeeper-called note is recorded even when there is no zoo repair
    // manager.
    BuildingObject* building = DialogObject<BuildingObject>();
    if (!building)
        return;
    if (RepairManager* zoo = GetZooRepair())
        zoo->RequestUrgentRepair(building->GetID(), RepairManager::REPAIR_ZOO_VISIT);
    building->NoteZookeeperCalled();
}

void CallCleaner(int32_t)
{
    // The cleaner-called mark is set whether or not a cleaning manager took the request.
    StaticObject* object = DialogObject<StaticObject>();
    if (!object)
        return;
    if (CleaningManager* cleaning = GetCleaningManager())
        cleaning->RequestUrgentCleaning(object->GetID());
    object->SetCleanerCalledByPlayer(true);
}

void BreakObject(int32_t)
{
    if (BaseObject* object = DialogObject<BaseObject>())
        object->SetDebugBreak(true);
}

void LockCamera(int32_t)
{
    BaseObject* object = DialogObject<BaseObject>();
    if (!object || !g_pCameraManager)
        return;
    // The camera is switched first. Then pressing on the object already tracked stops tracking,
    // and pressing on any other object tries to track it. CancelCamera stays open only while
    // tracking started.
    g_pCameraManager->SetCamera(kTrackingCamera, false);
    bool tracking = false;
    if (g_pCameraManager->GetTrackedObject() == object->GetID())
        g_pCameraManager->StopTracking();
    else
        tracking = g_pCameraManager->TrackObject(object->GetID());
    if (tracking)
        Gui().OpenDialog("CancelCamera", nullptr);
    else
        Gui().CloseDialog("CancelCamera");
}

void FirstPersonCam(int32_t)
{
    BaseObject* object = DialogObject<BaseObject>();
    if (!object || !g_pCameraManager)
        return;
    // Tracking is stopped before the first-person toggle. CancelCamera follows the toggle's
    // result: open when it returns true, closed otherwise.
    g_pCameraManager->StopTracking();
    if (g_pCameraManager->ToggleFirstPersonCam(object->GetID()))
        Gui().OpenDialog("CancelCamera", nullptr);
    else
        Gui().CloseDialog("CancelCamera");
}

void ExitCamera(int32_t)
{
    ReleaseCamera();
}

void ShowAdoptAnimal(int32_t)
{
    if (BuildingObject* building = DialogObject<BuildingObject>())
        Gui().OpenDialog("AdoptAnimal", building);
}

// The animal slot of the row chosen in the adoption list.
uint32_t AdoptionSlot(const BuildingObject& building)
{
    // Maps the row chosen in selection slot 11 to a slot. A negative slot becomes the largest
    // uint32_t value, which is passed on as the slot.
    const int32_t slot = building.GetAdoptableSlot(Gui().GetSelection(11));
    return slot < 0 ? std::numeric_limits<uint32_t>::max() : static_cast<uint32_t>(slot);
}

void ConfirmAdoptAnimal(int32_t)
{
    BuildingObject* building = DialogObject<BuildingObject>();
    if (!building)
        return;
    // Space is checked before asking for confirmation; when there is none, AdoptNoSpace opens
    // instead.
    if (building->CanAdoptAnimal(AdoptionSlot(*building)))
        Gui().OpenDialog("ConfirmAdoptAnimal", building, true);
    else
        Gui().OpenDialog("AdoptNoSpace", nullptr, true);
}

void AdoptAnimal(int32_t)
{
    BuildingObject* building = DialogObject<BuildingObject>();
    if (!building)
        return;
    // The slot is read again from selection 11 when the adoption is confirmed, so it follows
    // whatever row is chosen at that moment.
    building->AdoptAnimal(AdoptionSlot(*building));
    Gui().CloseDialog("ConfirmAdoptAnimal");
    Gui().RefreshOpenDialogs();
}

// The animal chosen in the exhibit panel's own list of animals: selection slot 10 is shared with every other list
// (the object browser's pages publish their choices there too). Slot 10 when the panel has no such list.
AnimalObject* PanelAnimal(int32_t dialog)
{
    // Only the first table of this dialog whose source is the building's animals decides the
    // result. A row that is negative or past the last id returns null and does not fall back to
    // slot 10.
    for (const auto& item : Gui().GetItems())
    {
        if (item->GetType() != WT_TABLE || item->GetDialogIndex() != dialog)
            continue;
        const auto* table = static_cast<const Table*>(item.get());
        if (table->GetSource() != browser::SRC_BUILDING_ANIMALS)
            continue;
        const int32_t row = table->GetSelectedRow();
        const std::vector<uint32_t>& ids = table->GetRowIds();
        if (row < 0 || row >= static_cast<int32_t>(ids.size()) || !g_pObjectManager)
            return nullptr;
        return dynamic_cast<AnimalObject*>(g_pObjectManager->GetObject(ids[static_cast<size_t>(row)]));
    }
    return SelectedObject<AnimalObject>(10);
}

void SellAnimal(int32_t dialog)
{
    // The confirmation gets the animal as its object, which ConfirmSellAnimal reads back.
    if (AnimalObject* animal = PanelAnimal(dialog))
        Gui().OpenDialog("ConfirmSellAnimal", animal, true);
}

void ConfirmSellAnimal(int32_t)
{
    AnimalObject* animal = DialogObject<AnimalObject>();
    if (!animal)
        return;
    // Open dialogs are refreshed after the sale so they redraw without the sold animal's changes
    // unseen.
    animal->Sell();
    Gui().RefreshOpenDialogs();
}

void DispatchRescue(int32_t)
{
    // Needs a world whose rescue service is a RescueManager.
    if (g_pWorld)
        if (RescueManager* rescue = dynamic_cast<RescueManager*>(g_pWorld->GetManagers().rescue.get()))
            // The offer is taken: the pop-up that made it has done its work.
            if (rescue->DespatchTeam())
                Gui().CloseDialog("RescuePopup");
}

void ShowSchedulerPanel(int32_t)
{
    BuildingObject* building = DialogObject<BuildingObject>();
    // A building with no scheduler, or a panel that is not a building's, does nothing.
    ShowScheduler* scheduler = building ? building->GetScheduler() : nullptr;
    if (!scheduler)
        return;
    // RefreshPanel runs after the dialog is open.
    Gui().OpenDialog("ShowScheduler", scheduler);
    scheduler->RefreshPanel();
}

// ---- show scheduler and training

template <int32_t Code> void SchedulerButton(int32_t)
{
    // One instance exists per button code, made by the command table's rows for add, remove, up
    // and down.
    if (ShowScheduler* scheduler = DialogObject<ShowScheduler>())
        scheduler->HandleButton(Code);
}

void ResetShow(int32_t)
{
    if (ShowScheduler* scheduler = DialogObject<ShowScheduler>())
        Gui().OpenDialog("ShowResetConfirm", scheduler, true);
}

// The reset applies only when the dialog's object is a scheduler, but the owning dialog closes in
// every case.
void ConfirmShowReset(int32_t dialog)
{
    if (ShowScheduler* scheduler = DialogObject<ShowScheduler>())
        scheduler->HandleButton(ShowScheduler::BUTTON_RESET);
    Gui().CloseOwningDialog(dialog);
}

// Training and the preview start only for a show that can be trained; the refusal is reported by the training.
template <bool Preview> void TrainShow(int32_t)
{
    // PreviewShow uses the true instance and TrainShowMove the false one; both pass the panel's
    // object unchecked to StartShowTraining.
    if (g_pGUIManager)
        StartShowTraining(Gui(), g_pGUIManager->GetDialogObject(), Preview);
}

void TrainQuit(int32_t)
{
    // TrainQuit answers the quit question with true and TrainResume with false.
    if (g_pGUIManager)
        AnswerTrainingQuit(Gui(), true);
}

void TrainResume(int32_t)
{
    if (g_pGUIManager)
        AnswerTrainingQuit(Gui(), false);
}

// ---- staff

template <uint8_t Kind> void HireNew(int32_t)
{
    // HireStaff's result is not used here; it shows the staff-limit message itself.
    HireStaff(Kind);
}

void DismissStaff(int32_t)
{
    // Takes the staff member chosen in selection slot 10. StaffFire instead takes the panel's own
    // staff member, and both open the same confirmation.
    if (StaffObject* staff = SelectedObject<StaffObject>(10))
        Gui().OpenDialog("ConfirmDismiss", staff, true);
}

void StaffFire(int32_t)
{
    if (StaffObject* staff = DialogObject<StaffObject>())
        Gui().OpenDialog("ConfirmDismiss", staff, true);
}

void DismissConfirm(int32_t dialog)
{
    StaffObject* staff = DialogObject<StaffObject>();
    if (!staff)
        return;
    // Order: dismiss, close the confirmation, close every dialog listening to the staff member,
    // then refresh what is still open.
    staff->Dismiss();
    Gui().CloseOwningDialog(dialog);
    Gui().CloseDialogsOfListener(staff);
    Gui().RefreshOpenDialogs();
}

template <int32_t Filter> void StaffBrowser(int32_t)
{
    // Opens the browser with the game as its object, selects tab 3, and puts the template's filter
    // (0 to 3 in the command table) into selection slot 9.
    constexpr int32_t kStaffTab = 3;
    Gui().OpenDialog("ObjectBrowser", g_pGame);
    Gui().SelectDialogTab("ObjectBrowser", kStaffTab);
    Gui().SetSelection(9, Filter);
}

// ---- gazetteer

void SetGazetteerVolumes(float share)
{
    // Callers pass 1.0 to restore the volumes and 1/3 while a gazetteer call plays. Without a game
    // nothing changes.
    if (g_pGame)
        g_pGame->SetGuideVolumeShare(share);
}

void ShowGazetteer(int32_t)
{
    // The ticker-style list is enabled only while the gazetteer is open.
    const bool opened = Gui().ToggleDialog("Gazetteer", g_pGame, true);
    Gui().GetGazetteerList().Enable(opened);
}

void ShowAnimalGaz(int32_t)
{
    AnimalObject* animal = DialogObject<AnimalObject>();
    // The animal's page is chosen only when this toggle opened the gazetteer and the panel's
    // object is an animal.
    const bool opened = Gui().ToggleDialog("Gazetteer", g_pGame, false);
    Gui().GetGazetteerList().Enable(opened);
    // The guide's page of the animal's kind: its gazetteer number (the place of its record in the park's tables is
    // another numbering).
    if (opened && animal)
        Gui().GetGazetteerList().SelectAnimal(animal->GetAnimalInfo().iGazNumber);
}

void CloseAnimalGaz(int32_t dialog)
{
    Gui().CloseOwningDialog(dialog);
    SetGazetteerVolumes(1.0f);
}

void PlayGazSound(int32_t)
{
    // Volumes are lowered before the checks below, so they drop even when no sound manager exists
    // to play the call.
    SetGazetteerVolumes(1.0f / 3.0f);
    if (!g_pGame || !g_pSoundManager)
        return;
    char name[32];
    // The same name GZSOUND_STATE builds from selection slot 13.
    std::snprintf(name, sizeof name, "GAZSOUND_%d", static_cast<int>(Gui().GetSelection(13)));
    // The call stands above the turned-down effects: at the player's own effects level, from its first frame.
    g_pSoundManager->PlaySampleScaled(name, g_pGame->GetOptions().m_fEffectsVol, 1.0f, 0, 0.0f);
}

// Pairs each GUI command name with its handler; GetParkCommandRows hands it out. StopPaint shares
// ExitBuildMode, and template handlers get one row per code or staff kind.
constexpr std::array kParkRows = {
    GuiCommand{"ExitDialogResume", ExitDialogResume},
    GuiCommand{"ExitDialogMessage", ExitDialogMessage},
    GuiCommand{"ClosePause", ClosePause},
    GuiCommand{"ObjectBrowser", ObjectBrowser},
    GuiCommand{"ShowGoal", ShowGoal},
    GuiCommand{"ResearchMenu", ResearchMenu},
    GuiCommand{"ShowTickerList800", ShowTickerList800},
    GuiCommand{"ToggleRadarSize", ToggleRadarSize},
    GuiCommand{"ResetVideoOptions", ResetVideoOptions},
    GuiCommand{"ResetAudioOptions", ResetAudioOptions},
    GuiCommand{"BuildList", BuildList},
    GuiCommand{"PlaceBuilding", PlaceBuilding},
    GuiCommand{"ExitBuildMode", ExitBuildMode},
    GuiCommand{"StopPaint", ExitBuildMode},
    GuiCommand{"PaintMap", PaintMap},
    GuiCommand{"SaveGridMap", SaveGridMap},
    GuiCommand{"SceneryPanel", SceneryPanel},
    GuiCommand{"ExitSceneryPanel", ExitSceneryPanel},
    GuiCommand{"MinSceneryPanel", MinSceneryPanel},
    GuiCommand{"SceneryDozer", SceneryDozer},
    GuiCommand{"SellButton", SellButton},
    GuiCommand{"ConfirmSell", ConfirmSell},
    GuiCommand{"SellRescueButton", SellRescueButton},
    GuiCommand{"OpenBuilding", OpenBuilding},
    GuiCommand{"CloseBuilding", CloseBuilding},
    GuiCommand{"NextBuilding", NextBuilding},
    GuiCommand{"PrevBuilding", PrevBuilding},
    GuiCommand{"NextStaff", NextStaff},
    GuiCommand{"PrevStaff", PrevStaff},
    GuiCommand{"CallRepair", CallRepair},
    GuiCommand{"CallZoo", CallZoo},
    GuiCommand{"CallCleaner", CallCleaner},
    GuiCommand{"BreakObject", BreakObject},
    GuiCommand{"LockCamera", LockCamera},
    GuiCommand{"FirstPersonCam", FirstPersonCam},
    GuiCommand{"ExitCamera", ExitCamera},
    GuiCommand{"ShowAdoptAnimal", ShowAdoptAnimal},
    GuiCommand{"ConfirmAdoptAnimal", ConfirmAdoptAnimal},
    GuiCommand{"AdoptAnimal", AdoptAnimal},
    GuiCommand{"SellAnimal", SellAnimal},
    GuiCommand{"ConfirmSellAnimal", ConfirmSellAnimal},
    GuiCommand{"DispatchRescue", DispatchRescue},
    GuiCommand{"ShowScheduler", ShowSchedulerPanel},
    GuiCommand{"AddMoveToShow", SchedulerButton<ShowScheduler::BUTTON_ADD>},
    GuiCommand{"RemoveMoveFromShow", SchedulerButton<ShowScheduler::BUTTON_REMOVE>},
    GuiCommand{"MoveShowMoveUp", SchedulerButton<ShowScheduler::BUTTON_UP>},
    GuiCommand{"MoveShowMoveDown", SchedulerButton<ShowScheduler::BUTTON_DOWN>},
    GuiCommand{"TrainShowMove", TrainShow<false>},
    GuiCommand{"PreviewShow", TrainShow<true>},
    GuiCommand{"ResetShow", ResetShow},
    GuiCommand{"ConfirmShowReset", ConfirmShowReset},
    GuiCommand{"TrainQuit", TrainQuit},
    GuiCommand{"TrainResume", TrainResume},
    GuiCommand{"HireNewCleaner", HireNew<OBJECT_CLEANER>},
    GuiCommand{"HireNewMechanic", HireNew<OBJECT_MECHANIC>},
    GuiCommand{"HireNewZookeeper", HireNew<OBJECT_ZOOKEEPER>},
    GuiCommand{"DismissStaff", DismissStaff},
    GuiCommand{"StaffFire", StaffFire},
    GuiCommand{"DismissConfirm", DismissConfirm},
    GuiCommand{"CleanerBrowser", StaffBrowser<0>},
    GuiCommand{"MechanicBrowser", StaffBrowser<1>},
    GuiCommand{"ZooBrowser", StaffBrowser<2>},
    GuiCommand{"StaffBrowser", StaffBrowser<3>},
    GuiCommand{"ShowGazetteer", ShowGazetteer},
    GuiCommand{"ShowAnimalGaz", ShowAnimalGaz},
    GuiCommand{"CloseAnimalGaz", CloseAnimalGaz},
    GuiCommand{"PlayGazSound", PlayGazSound},
    // The toolbar's pause and game speed buttons (the pause and speed keys' work).
    GuiCommand{"PauseGame", PauseGame},
    GuiCommand{"GameSpeedUp", GameSpeedUp},
    GuiCommand{"GameSpeedDown", GameSpeedDown},
};

// A hireable kind: its object kind, the keyword copied into the creation request, and the name of
// the text shown when the kind is at its limit.
struct StaffKind
{
    uint8_t kind;
    const char* keyword;
    const char* limitText;
};

// HireStaff looks kinds up here; a kind with no row cannot be hired.
constexpr StaffKind kStaffKinds[] = {
    {OBJECT_MECHANIC, "MECHANIC", "STAFF_NOMORE_MECHANIC"},
    {OBJECT_CLEANER, "CLEANER", "STAFF_NOMORE_CLEANER"},
    {OBJECT_ZOOKEEPER, "ZOOKEEPER", "STAFF_NOMORE_ZOO"},
};

} // namespace

void ReleaseCamera()
{
    // Each step is skipped when its manager is missing: reset the camera, stop tracking, then
    // close CancelCamera.
    if (g_pCameraManager)
    {
        g_pCameraManager->SetCamera(kTrackingCamera, false);
        g_pCameraManager->StopTracking();
    }
    if (g_pGUIManager)
        g_pGUIManager->CloseDialog("CancelCamera");
}

// A view of the static table, valid for as long as the program runs.
std::span<const GuiCommand> GetParkCommandRows()
{
    return kParkRows;
}

// Picks the usable staff room nearest the world origin in x and y. For example, a room at (3,4)
// scores 25 and beats one at (6,0), which scores 36. On a tie the first found is kept. With no
// such room it falls back to the first ENTRANCE, or null.
BaseObject* ChooseStaffBuilding()
{
    if (!g_pObjectManager)
        return nullptr;
    BaseObject* best = nullptr;
    float bestDistance = 0.0f;
    for (BaseObject* object : g_pObjectManager->GetObjectsOfKind(OBJECT_BUILDING))
    {
        const BuildingFacts* facts = dynamic_cast<const BuildingFacts*>(object);
        if (!facts || !facts->IsStaffRoom() || facts->IsUnderConstruction() || facts->IsBeingDemolished() ||
            object->IsWaitingForDeath())
            continue;
        const platform::Vec3& at = object->GetWorldPosition();
        // The squared distance keeps the ordering without a square root; z plays no part.
        const float distance = at.x * at.x + at.y * at.y;
        if (!best || distance < bestDistance)
        {
            best = object;
            bestDistance = distance;
        }
    }
    if (best)
        return best;
    const std::vector<BaseObject*> entrances = g_pObjectManager->GetBuildingsByName("ENTRANCE");
    return entrances.empty() ? nullptr : entrances.front();
}

bool HireStaff(uint8_t kind)
{
    const StaffKind* staff = nullptr;
    // Kinds in the table are distinct, so at most one row matches.
    for (const StaffKind& row : kStaffKinds)
        if (row.kind == kind)
            staff = &row;
    if (!staff || !g_pObjectManager || !g_pMessageHandler)
        return false;
    // At or above kMaxStaffOfKind, the limit text's index opens a MessageBox and the hire is
    // refused. The index is -1 when there is no text table.
    if (g_pObjectManager->CountObjectsOfKind(kind) >= kMaxStaffOfKind)
    {
        if (g_pGUIManager)
        {
            const int32_t text = g_pTextTable ? g_pTextTable->FindIndex(staff->limitText) : -1;
            g_pGUIManager->OpenDialogWithValue(2, "MessageBox", text, nullptr, true);
        }
        return false;
    }
    BaseObject* building = ChooseStaffBuilding();
    if (!building)
        return false;
    // snprintf truncates the keyword to fit szKeyword and always terminates it.
    StaffCreationRequest request;
    std::snprintf(request.szKeyword, sizeof request.szKeyword, "%s", staff->keyword);
    request.dwBuilding = building->GetID();
    MessageRecord record;
    record.dwSender = kWorldID;
    record.dwReciever = kWorldID;
    record.dwData = kind;
    // The hire succeeds or fails as SendToWorld reports; open dialogs are refreshed either way.
    const bool made = g_pMessageHandler->SendToWorld(record, &request);
    if (g_pGUIManager)
        g_pGUIManager->RefreshOpenDialogs();
    return made;
}

bool CanBuildMoreOfType(int32_t type)
{
    // All four checks run before GetBuildingInfo, so it is read only for a valid type that the
    // world allows.
    if (!g_pWorld || !g_pWorldParams || !g_pWorld->IsValidBuildingType(type) || !g_pWorld->CanBuildType(type))
        return false;
    const BuildingInfo& info = g_pWorldParams->GetBuildingInfo(type);
    // The requirement check reads true for a type without a requirement too; only a missing first building refuses.
    return !(info.NeedsBuildingFirst() && g_pWorld->CheckBuildRequirement(type));
}

bool CanPlaceBuildingType(int32_t type)
{
    if (!CanBuildMoreOfType(type))
        return false;
    const BuildingInfo& info = g_pWorldParams->GetBuildingInfo(type);
    const Player* player = g_pWorld->GetPlayer();
    // CanBuildMoreOfType returning true means g_pWorld and g_pWorldParams are set. Cash must
    // exceed the cost: with cash 500 and a cost of 500, 0 > 0 is false and placement is refused.
    return player && player->Cash - static_cast<float>(info.iCost2Build) > 0.0f;
}

void Game::UseOverviewCamera()
{
    // From a ride on an object too: the panels close the dialog that would end the ride.
    if (g_pCameraManager)
        g_pCameraManager->SetCamera(kTrackingCamera, false);
}

bool Game::IsBuildingAvailable(int32_t type) const
{
    // Short-circuiting reads GetBuildingInfo only for a valid type.
    return g_pWorld && g_pWorldParams && g_pWorld->IsValidBuildingType(type) &&
           g_pWorldParams->GetBuildingInfo(type).IsAvailable();
}
