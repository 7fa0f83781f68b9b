// Tests of the in-game and front-end command tables: every command the sample GUI scripts name has a handler, the
// park's handlers with no dialog object or a missing chosen object do nothing, hiring stops at 20 of a kind, and a
// building is placed only with money left over.
#include "game/ParkCommands.h"
#include "engine/core/GameParameters.h"
#include "engine/core/TextTable.h"
#include "engine/render/ModelManager.h"
#include "game/Game.h"
#include "gui/Button.h"
#include "gui/GUIManager.h"
#include "gui/GuiCommands.h"
#include "gui/MainItem.h"
#include "gui/TickerList.h"
#include "park/BuildingObject.h"
#include "park/CleaningManager.h"
#include "park/ParkLayer.h"
#include "park/ParkManagers.h"
#include "park/RepairManager.h"
#include "park/ResearchManager.h"
#include "park/StaffObject.h"
#include "platform/Random.h"
#include "scripts/WorldParams.h"
#include "tests/support/TestSupport.h"
#include "world/BaseObject.h"
#include "world/ObjectKinds.h"
#include "world/ObjectManager.h"
#include "world/ParkFacts.h"
#include "world/Player.h"
#include "world/World.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace
{

namespace fs = std::filesystem;

// The arguments of every statement `keyword(...)` of a script, split at the commas; comment lines ("/" first) left
// out.
std::vector<std::vector<std::string>> Statements(const std::string& text, const std::string& keyword)
{
    // Statements reads the text one line at a time. For each line it skips leading blanks and
    // tabs, requires the keyword followed at once by "(", and adds one argument vector to the
    // result. A script with no such line gives an empty result.
    std::vector<std::vector<std::string>> found;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line))
    {
        // first is npos on an empty or all-blank line. Such lines are skipped together with
        // comment lines, so only lines with some text reach the compare below.
        const size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '/')
            continue;
        // Matching the "(" together with the keyword keeps a longer name that starts with the
        // keyword from counting. A line written "Button (" with a space is not counted either.
        if (line.compare(first, keyword.size() + 1, keyword + "(") != 0)
            continue;
        const size_t open = first + keyword.size() + 1;
        // close is the first ")" after the opening parenthesis. If the line has none, close is
        // npos, close - open wraps, and substr takes the rest of the line.
        const size_t close = line.find(')', open);
        std::vector<std::string> args;
        std::istringstream parts(line.substr(open, close - open));
        std::string part;
        // The argument text is split at each comma, so "a,,b" gives "a", "" and "b". "Button()"
        // gives an empty vector, because getline finds nothing to read.
        while (std::getline(parts, part, ','))
        {
            // Only spaces are trimmed here, not tabs. A part made only of spaces becomes ""
            // because a is npos.
            const size_t a = part.find_first_not_of(' '), b = part.find_last_not_of(' ');
            args.push_back(a == std::string::npos ? "" : part.substr(a, b - a + 1));
        }
        // For example, "  Button(10, 500, 50, 520, NONE, 0, None, SceneryDozer, NONE)" yields nine
        // arguments, with SceneryDozer at index 7 and NONE at index 8.
        found.push_back(args);
    }
    return found;
}

// ReadFile reads the whole file in binary mode, so its bytes come through unchanged. A file that
// cannot be opened yields an empty string, which Statements turns into no statements.
std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// This fixture fills the game's command tables before each test and replaces both of them with
// empty tables afterwards. As a result, a later test resolves only what it registers itself.
class CommandTables : public ::testing::Test
{
protected:
    void SetUp() override { Game::RegisterCommands(); }
    void TearDown() override { SetGuiCommandTables({}, {}); }
};

// Every script the GUI parser reads, each Button's command and alternative (in-game table) and each ScreenButton's
// command (front-end table).
TEST_F(CommandTables, EveryCommandOfEverySampleGuiScriptHasAHandler)
{
    // The folder walked is the plain-text script folder under the source tree.
    const fs::path folder = fs::path(TW_SOURCE_DIR) / "sample-data/src/data/script/gui";
    int scripts = 0, named = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
    {
        // Only ".pis" files count; every other file in the folder is passed over.
        if (entry.path().extension() != ".pis")
            continue;
        ++scripts;
        const std::string text = ReadFile(entry.path());
        SCOPED_TRACE(entry.path().filename().string());
        // Button(left, top, right, bottom, image, flag, label, command, alternative[, tooltip])
        for (const std::vector<std::string>& args : Statements(text, "Button"))
        {
            // Nine arguments are needed because indices 7 and 8 are read next. A shorter Button
            // statement ends the test here instead of indexing past the end.
            ASSERT_GE(args.size(), 9u);
            // Each Button adds two names to the count, its command and its alternative.
            for (size_t i : {7u, 8u})
            {
                ++named;
                // A button's command may be a front-end one; its alternative only an in-game one.
                EXPECT_TRUE(ResolveGuiCommand(GetInGameCommands(), args[i].c_str()) ||
                            (i == 7u && ResolveGuiCommand(GetFrontEndCommands(), args[i].c_str())))
                    << args[i];
            }
        }
        // ScreenButton(8 numbers, name, picture, highlighted picture, command, ...)
        for (const std::vector<std::string>& args : Statements(text, "ScreenButton"))
        {
            // Index 11 follows the eight numbers and the name, picture and highlighted picture (8
            // + 3). That is why twelve arguments are required.
            ASSERT_GE(args.size(), 12u);
            ++named;
            EXPECT_NE(ResolveGuiCommand(GetFrontEndCommands(), args[11].c_str()), nullptr) << args[11];
        }
    }
    // These floors keep a walk that found nothing from passing. A wrong folder would give zero
    // scripts and zero names, and so zero failed expectations.
    EXPECT_GE(scripts, 5) << "the sample GUI scripts were not found";
    EXPECT_GE(named, 40) << "the walk found too few commands to mean anything";
}

// Each sample GUI script, as the game reads it (scrambled), builds without a report, and every button it builds
// has a handler for its command.
TEST_F(CommandTables, EverySampleGuiScriptBuildsWithoutAReportAndItsButtonsHaveHandlers)
{
    // The working directory is set to sample-data, so the relative script names below resolve
    // there.
    testsupport::ScopedCurrentDir cwd{TW_SOURCE_DIR "/sample-data"};
    const fs::path folder = fs::path(TW_SOURCE_DIR) / "sample-data/src/data/script/gui";
    int buttons = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
    {
        if (entry.path().extension() != ".pis")
            continue;
        // The listing comes from the source folder, but each script is loaded by its relative data
        // name. So every source script needs a counterpart of the same name under
        // sample-data/data/script/gui.
        const std::string name = "data/script/gui/" + entry.path().filename().string();
        SCOPED_TRACE(name);
        // A new sink is used for each script, so a report is blamed on the script that raised it.
        // Every box recorded while loading becomes a failure.
        testsupport::RecordingReportSink reports;
        GUIManager gui(nullptr);
        ASSERT_TRUE(gui.LoadScript(name.c_str()));
        for (const auto& box : reports.boxes)
            ADD_FAILURE() << box.text;
        for (const auto& item : gui.GetItems())
            if (item->GetType() == WT_BUTTON)
            {
                ++buttons;
                // A null command means the button's command name resolved to no handler when the
                // script was built.
                EXPECT_NE(static_cast<Button*>(item.get())->GetCommand(), nullptr);
            }
    }
    EXPECT_GE(buttons, 30);
}

// Every row of the in-game table is reached by a button (or its right click) of the sample GUI scripts, so that the
// player can give every command; but the radar's toggle, which the radar's own button gives, and the commands that do
// nothing.
TEST_F(CommandTables, EveryInGameCommandIsGivenByAButtonOfTheSampleGuiScripts)
{
    // The same source folder as the first test. Here every Button's command and alternative are
    // gathered into one set of lower-case names.
    const fs::path folder = fs::path(TW_SOURCE_DIR) / "sample-data/src/data/script/gui";
    std::set<std::string> bound;
    // Each character is cast to unsigned char before tolower, since passing a negative char value
    // to tolower is undefined. Names are compared in lower case because the tables match names
    // without regard to case.
    const auto lower = [](std::string text)
    {
        for (char& c : text)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return text;
    };
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        if (entry.path().extension() == ".pis")
            for (const std::vector<std::string>& args : Statements(ReadFile(entry.path()), "Button"))
                if (args.size() >= 9u)
                {
                    bound.insert(lower(args[7]));
                    bound.insert(lower(args[8]));
                }
    // These names are written in lower case because they are compared with names that have already
    // been lowered.
    const std::set<std::string> elsewhere = {"toggleradarsize", "toggleprogresssize", "staffsend", "none"};
    int rows = 0;
    // Each row of the in-game table is counted, and every row not excused must appear in the set
    // of names gathered from the scripts.
    for (const GuiCommand& row : GetInGameCommands())
    {
        ++rows;
        const std::string name = lower(row.name);
        if (!elsewhere.contains(name))
        {
            EXPECT_TRUE(bound.contains(name)) << row.name << " is given by no button";
        }
    }
    // The floor of 93 matches the count of names that the table-contents test below checks by
    // name.
    EXPECT_GE(rows, 93);
}

// Each written form must resolve. Aliases must resolve to the very same handler as their own row:
// for example, "STOPPAINT" gives the handler of "ExitBuildMode".
TEST_F(CommandTables, NamesMatchWithoutRegardToCaseAndTheDoublesShareAHandler)
{
    struct Case
    {
        const char* written;
        const char* same;
    };
    const Case cases[] = {
        {"exitbuildmode", "ExitBuildMode"},   {"STOPPAINT", "ExitBuildMode"},
        {"hirenewcleaner", "HireNewCleaner"}, {"staffsend", "NONE"},
        {"toggleprogresssize", "NONE"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.written);
        // ResolveGuiCommand is given a lower-case or upper-case spelling here, so a non-null
        // result shows that the match ignores case.
        const GuiCommandHandler handler = ResolveGuiCommand(GetInGameCommands(), c.written);
        ASSERT_NE(handler, nullptr);
        // The do-nothing commands are one handler; the others are the row of their own name.
        if (std::string(c.same) != "NONE")
        {
            EXPECT_EQ(handler, ResolveGuiCommand(GetInGameCommands(), c.same));
        }
    }
}

// Every command of both tables the Part's tables list is there (the park's and the shell's rows together).
TEST_F(CommandTables, TheInGameTableHoldsEveryCommandOfThePanelsToolsAndStaff)
{
    const char* names[] = {"ExitDialog",
                           "ExitDialogResume",
                           "ExitDialogMessage",
                           "ClosePause",
                           "ObjectBrowser",
                           "ShowGoal",
                           "MoneyPanel",
                           "IslandStatus",
                           "ResearchMenu",
                           "ShowTickerList800",
                           "TrainDisclaim",
                           "ToggleRadarSize",
                           "ToggleProgressSize",
                           "StaffSend",
                           "NONE",
                           "InGameOptions",
                           "ExitOptions",
                           "ResetVideoOptions",
                           "ResetAudioOptions",
                           "BuildList",
                           "PlaceBuilding",
                           "ExitBuildMode",
                           "StopPaint",
                           "PaintMap",
                           "SaveGridMap",
                           "SceneryPanel",
                           "ExitSceneryPanel",
                           "MinSceneryPanel",
                           "SceneryDozer",
                           "SellButton",
                           "ConfirmSell",
                           "SellRescueButton",
                           "OpenBuilding",
                           "CloseBuilding",
                           "NextBuilding",
                           "PrevBuilding",
                           "NextStaff",
                           "PrevStaff",
                           "CallRepair",
                           "CallZoo",
                           "CallCleaner",
                           "BreakObject",
                           "LockCamera",
                           "FirstPersonCam",
                           "ExitCamera",
                           "ShowAdoptAnimal",
                           "ConfirmAdoptAnimal",
                           "AdoptAnimal",
                           "SellAnimal",
                           "ConfirmSellAnimal",
                           "DispatchRescue",
                           "ShowScheduler",
                           "AddMoveToShow",
                           "RemoveMoveFromShow",
                           "MoveShowMoveUp",
                           "MoveShowMoveDown",
                           "TrainShowMove",
                           "PreviewShow",
                           "ResetShow",
                           "ConfirmShowReset",
                           "TrainQuit",
                           "TrainResume",
                           "HireNewCleaner",
                           "HireNewMechanic",
                           "HireNewZookeeper",
                           "DismissStaff",
                           "StaffFire",
                           "DismissConfirm",
                           "CleanerBrowser",
                           "MechanicBrowser",
                           "ZooBrowser",
                           "StaffBrowser",
                           "LoadGameMenu",
                           "LoadGamePanel",
                           "SaveGamePanel",
                           "LoadGame",
                           "SaveGame",
                           "SaveGameConfirm",
                           "ExitSaveOK",
                           "DeleteSaveGame",
                           "DeleteLoadGame",
                           "DeleteSaveGameConfirm",
                           "DeleteLoadGameConfirm",
                           "ExitLoadGame",
                           "ResetGame",
                           "ExitGame",
                           "ResetGameConfirm",
                           "ExitGameConfirm",
                           "WonGame",
                           "ShowGazetteer",
                           "ShowAnimalGaz",
                           "CloseAnimalGaz",
                           "PlayGazSound"};
    // std::size counts the array at compile time. Checking it keeps this list in step with the
    // floor of 93 rows in the test above.
    EXPECT_EQ(std::size(names), 93u);
    for (const char* name : names)
        EXPECT_NE(ResolveGuiCommand(GetInGameCommands(), name), nullptr) << name;
    // These names are looked up in the front-end table. "NONE" resolves there as well as in the
    // in-game table.
    for (const char* name : {"ActivateExitScreen", "ActivateMainScreen", "ConfirmExit", "ActivateCreditsScreen",
                             "LoadButton", "StartButton", "NONE"})
        EXPECT_NE(ResolveGuiCommand(GetFrontEndCommands(), name), nullptr) << name;
}

// The park's dialogs the object-panel commands would open; none may open when the handler's object is missing.
const char* const kPanelDialogs = "Font(GuiFont7)\n"
                                  "DialogItem ConfirmDemolish(0, 0, 99, 99, NONE, 1, 0)\n{\n}\n"
                                  "DialogItem ConfirmSellAnimal(0, 0, 99, 99, NONE, 2, 0)\n{\n}\n"
                                  "DialogItem ConfirmDismiss(0, 0, 99, 99, NONE, 3, 0)\n{\n}\n"
                                  "DialogItem AdoptAnimal(0, 0, 99, 99, NONE, 4, 0)\n{\n}\n"
                                  "DialogItem AdoptNoSpace(0, 0, 99, 99, NONE, 5, 0)\n{\n}\n"
                                  "DialogItem ConfirmAdoptAnimal(0, 0, 99, 99, NONE, 6, 0)\n{\n}\n"
                                  "DialogItem ShowScheduler(0, 0, 99, 99, NONE, 7, 0)\n{\n}\n"
                                  "DialogItem ShowResetConfirm(0, 0, 99, 99, NONE, 8, 0)\n{\n}\n"
                                  "DialogItem CancelCamera(0, 0, 99, 99, NONE, 9, 0)\n{\n}\n"
                                  "DialogItem Keep(0, 0, 99, 99, NONE, 10, 0)\n{\n}\n";

// A listener that is no game object (the Game's place for the toolbar).
class PlainListener : public DialogListener
{
public:
    // Each override is empty, so this listener answers no variable and changes nothing. It stands
    // as a dialog object that is not a BaseObject.
    void GetVariable(const char*, platform::WString&) override {}
    void SetVariable(const char*, const int32_t*) override {}
    void ResetPanelState() override {}
};

// The sample park, built by the World with every object of its real class, and a GUI holding the given dialogs.
class ParkCommands : public ::testing::Test
{
protected:
    // SetUp registers the commands, clears the object kinds, registers the park layer, sets up the
    // model manager, and seeds the random generator with 5 so the park builds the same way on
    // every run. It then builds the World and runs ten frames of 1/30 s each, a third of a second
    // in all.
    void SetUp() override
    {
        Game::RegisterCommands();
        // The kinds are cleared before the park layer registers its own, so every test starts from
        // the same set of kinds.
        ClearObjectKinds();
        RegisterParkLayer();
        g_ModelManager.Init(1000, false);
        platform::SRand(5);
        world = std::make_unique<World>(nullptr, nullptr, "data/Scenario/SamplePark/SamplePark.pis", false);
        // On failure the message shows the first report box's text, or the debug text if no box
        // was raised.
        ASSERT_TRUE(world->IsBuilt()) << (reports.boxes.empty() ? reports.debug : reports.boxes[0].text);
        for (int frame = 0; frame < 10; ++frame)
            world->Update(1.0f / 30.0f);
    }
    // TearDown undoes SetUp in reverse: the World goes first, then the park layer, then the
    // command tables are emptied.
    void TearDown() override
    {
        world.reset();
        UnregisterParkLayer();
        SetGuiCommandTables({}, {});
    }
    // Run resolves the name in the in-game table and calls the handler with the dialog index,
    // which is 0 by default. A failed ASSERT here returns from Run only, not from the test.
    void Run(const char* command, int32_t dialog = 0)
    {
        const GuiCommandHandler handler = ResolveGuiCommand(GetInGameCommands(), command);
        ASSERT_NE(handler, nullptr) << command;
        handler(dialog);
    }

    // Members are built in declaration order before SetUp. The working directory is set first, so
    // the relative paths of the parameters and texts below load from sample-data. The World made
    // in SetUp then finds the parameters, texts and GUI already in place.
    testsupport::ScopedCurrentDir cwd{TW_SOURCE_DIR "/sample-data"};
    testsupport::RecordingReportSink reports;
    GameParameters parameters{"data/script/gameparameters.pis"};
    TextTable texts{"data/text_uk.uni"};
    GUIManager gui{nullptr};
    std::unique_ptr<World> world;
};

TEST_F(ParkCommands, ObjectPanelCommandsWithoutTheirObjectDoNothing)
{
    // This loads the ten empty dialogs above, so any handler that opens one of them shows up in
    // the open-dialog count.
    gui.LoadScriptText(kPanelDialogs, std::strlen(kPanelDialogs));
    PlainListener plain;
    // A removed object's id: made, then taken away again.
    BaseObject* doomed = g_pObjectManager->CreateObject("LITTER", OBJECT_LITTER);
    ASSERT_NE(doomed, nullptr);
    const int32_t removedId = static_cast<int32_t>(doomed->GetID());
    // The removed object's id is kept, so that selection slot 10 can hold an id that resolves to
    // nothing.
    ASSERT_TRUE(g_pObjectManager->RemoveObject(doomed->GetID()));

    const char* commands[] = {"SellButton",    "ConfirmSell",    "OpenBuilding",      "CloseBuilding",
                              "NextBuilding",  "PrevBuilding",   "NextStaff",         "PrevStaff",
                              "CallRepair",    "CallZoo",        "CallCleaner",       "BreakObject",
                              "LockCamera",    "FirstPersonCam", "ShowAdoptAnimal",   "ConfirmAdoptAnimal",
                              "AdoptAnimal",   "SellAnimal",     "ConfirmSellAnimal", "ShowScheduler",
                              "AddMoveToShow", "TrainShowMove",  "ResetShow",         "ConfirmShowReset",
                              "DismissStaff",  "StaffFire",      "DismissConfirm",    "ShowAnimalGaz"};
    struct Situation
    {
        const char* what;
        DialogListener* object;
        int32_t slot10;
    };
    // Three situations times twenty-eight commands gives eighty-four runs, each starting from a
    // cleared GUI state.
    const Situation situations[] = {
        {"no dialog object, slot 10 empty", nullptr, -1},
        {"a dialog object that is no game object, slot 10 a removed object", &plain, removedId},
        {"no dialog object, slot 10 a removed object", nullptr, removedId},
    };
    // The object count and cash are taken once, before any run. Any run in any situation that made
    // or removed an object, or spent money, fails here.
    const uint32_t objects = g_pObjectManager->GetNumActiveObjects();
    const float cash = world->GetPlayer()->Cash;
    for (const Situation& s : situations)
        for (const char* command : commands)
        {
            SCOPED_TRACE(std::string(s.what) + ": " + command);
            // Dialogs are closed and both the slot and the dialog object are set again before each
            // run, so no command's outcome carries into the next.
            gui.CloseAllDialogs();
            gui.SetSelection(10, s.slot10);
            gui.SetDialogObject(s.object);
            Run(command);
            EXPECT_EQ(gui.GetOpenDialogCount(), 0);
            EXPECT_EQ(g_pObjectManager->GetNumActiveObjects(), objects);
            EXPECT_EQ(world->GetPlayer()->Cash, cash);
        }
    // Not one report box may be raised across all eighty-four runs.
    EXPECT_TRUE(reports.boxes.empty());
}

TEST_F(ParkCommands, HiringStopsAtTwentyOfAKindWithTheMessageNamingTheKind)
{
    // The MessageBox dialog is the one a refused hire opens; it starts closed.
    const char* script = "Font(GuiFont7)\nDialogItem MessageBox(0, 0, 99, 99, NONE, 1, 0)\n{\n}\n";
    gui.LoadScriptText(script, std::strlen(script));
    struct Case
    {
        const char* command;
        uint8_t kind;
        const char16_t* message;
    };
    const Case cases[] = {
        {"HireNewCleaner", OBJECT_CLEANER, u"The park has as many cleaners as it can employ"},
        {"HireNewMechanic", OBJECT_MECHANIC, u"The park has as many mechanics as it can employ"},
        {"HireNewZookeeper", OBJECT_ZOOKEEPER, u"The park has as many zookeepers as it can employ"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.command);
        // For example, with 3 cleaners at the start, seventeen presses hire the 4th to the 20th,
        // and the eighteenth press is refused. The assertion that fewer than 19 exist ensures at
        // least one hire happens before the limit.
        const uint32_t before = g_pObjectManager->CountObjectsOfKind(c.kind);
        ASSERT_LT(before, 19u);
        // Up to 19, each press hires one; the press that makes the twentieth still hires.
        for (uint32_t n = before; n < 20; ++n)
        {
            Run(c.command);
            ASSERT_EQ(g_pObjectManager->CountObjectsOfKind(c.kind), n + 1);
            EXPECT_FALSE(gui.IsDialogOpen("MessageBox"));
        }
        Run(c.command);
        EXPECT_EQ(g_pObjectManager->CountObjectsOfKind(c.kind), 20u) << "the twenty-first is refused";
        ASSERT_TRUE(gui.IsDialogOpen("MessageBox"));
        // The message's text index is read from value 2 of the dialog and looked up in the UK text
        // table loaded by the fixture.
        const char16_t* shown = texts.GetTextByIndex(gui.GetDialogValue(2));
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(std::u16string(shown), c.message);
        // The box is closed so the next kind's presses start with it shut, and the check inside
        // the loop stays meaningful.
        gui.CloseAllDialogs();
    }
}

TEST_F(ParkCommands, AHiredStaffMemberStartsAtAFinishedStaffBuilding)
{
    // The chosen place must be either a staff room or the entrance, and in both cases finished.
    BaseObject* at = ChooseStaffBuilding();
    ASSERT_NE(at, nullptr);
    // This cross-cast from BaseObject to BuildingFacts gives null if the chosen object carries no
    // building facts.
    const BuildingFacts* facts = dynamic_cast<const BuildingFacts*>(at);
    ASSERT_NE(facts, nullptr);
    EXPECT_TRUE(facts->IsStaffRoom() || std::string(at->GetName()) == "ENTRANCE");
    EXPECT_FALSE(facts->IsUnderConstruction());
}

TEST_F(ParkCommands, PlaceBuildingNeedsMoneyLeftOverTheCost)
{
    const char* script = "Font(GuiFont7)\nDialogItem BuildPanel(0, 0, 99, 99, NONE, 1, 0)\n{\n}\n"
                         "DialogItem CancelBuildMode(0, 0, 99, 99, NONE, 2, 0)\n{\n}\n";
    gui.LoadScriptText(script, std::strlen(script));
    // The first type the scenario lets the player build, with its cost from the building table.
    int32_t type = -1;
    // The scenario's valid buildings are walked in order. Checking type < 0 in the loop condition
    // stops the walk at the first one the world lets the player build.
    for (int32_t i = 0; i < world->m_NumValidBuildings && type < 0; ++i)
        if (world->CanBuildType(world->m_ValidBuildingIDs[i]))
            type = world->m_ValidBuildingIDs[i];
    ASSERT_GE(type, 0) << "the sample park lets the player build something";
    // The cost is converted to float so it can be compared and combined with the player's Cash.
    const float cost = static_cast<float>(g_pWorldParams->GetBuildingInfo(type).iCost2Build);
    // A cost above 1 keeps the cost - 1 case positive and distinct from the others.
    ASSERT_GT(cost, 1.0f);
    struct Case
    {
        float cash;
        bool placed;
    };
    // Money must exceed the cost strictly. With a cost of 500, cash of 501 or 5000 starts placing,
    // while 500 and 499 are refused.
    const Case cases[] = {{cost + 1.0f, true}, {cost, false}, {cost - 1.0f, false}, {cost * 10.0f, true}};
    // The type as the table has it (whatever it needs first stands), then as a type that needs no other
    // building first.
    BuildingInfo& info = g_pWorldParams->GetBuildingInfo(type);
    // The empty tree leaves szTree as the table has it. "NONE" is written through the reference,
    // truncated to the buffer, and stays in place for every later case of this loop.
    for (const char* tree : {"", "NONE"})
        for (const Case& c : cases)
        {
            if (*tree)
                std::snprintf(info.szTree, sizeof info.szTree, "%s", tree);
            SCOPED_TRACE(std::string(tree) + " " + std::to_string(c.cash));
            gui.CloseAllDialogs();
            // Select mode, the open build panel and the type in selection slot 0 are what
            // PlaceBuilding is given to act on.
            gui.SetMode(GUIManager::kSelectMode);
            gui.OpenDialog("BuildPanel", nullptr);
            gui.SetSelection(0, type);
            world->GetPlayer()->Cash = c.cash;
            // The handler is called with the BuildPanel dialog's own index.
            Run("PlaceBuilding", gui.FindItem(WT_DIALOG, "BuildPanel")->GetDialogIndex());
            EXPECT_EQ(gui.IsDialogOpen("CancelBuildMode"), c.placed);
            EXPECT_EQ(gui.IsDialogOpen("BuildPanel"), !c.placed) << "the build panel closes only when placing starts";
            EXPECT_EQ(world->GetPlayer()->Cash, c.cash) << "choosing charges nothing";
        }
}

TEST_F(ParkCommands, PauseResumeAndSpeedButtons)
{
    const char* script = "Font(GuiFont7)\nDialogItem PauseBox(0, 0, 99, 99, NONE, 1, 0)\n{\n}\n";
    gui.LoadScriptText(script, std::strlen(script));
    // The game speed starts at level 0, so the speed buttons below move it to 1 and back.
    world->SetGameSpeedLevel(0);
    Run("PauseGame");
    EXPECT_TRUE(world->IsPaused());
    EXPECT_TRUE(gui.IsDialogOpen("PauseBox"));
    Run("ClosePause");
    EXPECT_FALSE(world->IsPaused());
    EXPECT_FALSE(gui.IsDialogOpen("PauseBox"));
    // A script's forced pause is not the player's to lift with the pause button, but the resume of a dialog is.
    world->m_bForcedPaused = true;
    Run("PauseGame");
    EXPECT_FALSE(gui.IsDialogOpen("PauseBox"));
    Run("ExitDialogResume");
    EXPECT_FALSE(world->IsForcedPaused());

    // Each speed button moves the level by exactly one.
    Run("GameSpeedUp");
    EXPECT_EQ(world->GetGameSpeedLevel(), 1);
    Run("GameSpeedDown");
    EXPECT_EQ(world->GetGameSpeedLevel(), 0);
}

// The object panels' buttons act on the object whose panel holds them.
TEST_F(ParkCommands, ObjectPanelButtonsActOnThePanelsObject)
{
    gui.LoadScriptText(kPanelDialogs, std::strlen(kPanelDialogs));
    // The first finished building is picked; the !building test keeps the earliest match.
    BuildingObject* building = nullptr;
    for (BaseObject* object : g_pObjectManager->GetObjectsOfKind(OBJECT_BUILDING))
        if (auto* b = dynamic_cast<BuildingObject*>(object); b && !b->IsUnderConstruction() && !building)
            building = b;
    ASSERT_NE(building, nullptr);
    const uint32_t id = building->GetID();
    // The building becomes the dialog object, and each handler below acts on it.
    gui.SetDialogObject(building);

    Run("CallCleaner");
    EXPECT_TRUE(building->IsCleanerCalledByPlayer());
    ASSERT_NE(GetCleaningManager(), nullptr);
    EXPECT_TRUE(GetCleaningManager()->IsCleanerCalled(id));

    Run("CallRepair");
    ASSERT_NE(GetMechanicsRepair(), nullptr);
    EXPECT_TRUE(GetMechanicsRepair()->HoldsRequest(id));

    Run("CallZoo");
    EXPECT_TRUE(building->IsZookeeperCalled());
    ASSERT_NE(GetZooRepair(), nullptr);
    EXPECT_TRUE(GetZooRepair()->HoldsRequest(id));

    Run("BreakObject");
    EXPECT_TRUE(building->IsDebugBreak());

    // Selling first opens a modal confirmation owned by the building rather than demolishing it.
    Run("SellButton");
    EXPECT_TRUE(gui.IsDialogOpen("ConfirmDemolish"));
    ASSERT_FALSE(gui.GetOpenList().empty());
    EXPECT_EQ(gui.GetOpenList().front().listener, building) << "the confirmation is the building's";
    EXPECT_TRUE(gui.IsModalDialogOpen());
    EXPECT_TRUE(reports.boxes.empty());
}

TEST_F(ParkCommands, StaffPanelFireAsksThenDismisses)
{
    gui.LoadScriptText(kPanelDialogs, std::strlen(kPanelDialogs));
    // After a hire, the last cleaner in the kind's list is taken as the staff member to fire.
    ASSERT_TRUE(HireStaff(OBJECT_CLEANER));
    const std::vector<BaseObject*> cleaners = g_pObjectManager->GetObjectsOfKind(OBJECT_CLEANER);
    ASSERT_FALSE(cleaners.empty());
    auto* staff = dynamic_cast<StaffObject*>(cleaners.back());
    ASSERT_NE(staff, nullptr);
    gui.SetDialogObject(staff);
    Run("StaffFire");
    ASSERT_TRUE(gui.IsDialogOpen("ConfirmDismiss"));
    EXPECT_FALSE(staff->IsSacked()) << "only asked so far";
    // The browser row's dismiss button asks about the staff member of selection slot 10.
    gui.CloseAllDialogs();
    gui.SetDialogObject(nullptr);
    // With no dialog object set, DismissStaff takes its staff member from the id in slot 10.
    gui.SetSelection(10, static_cast<int32_t>(staff->GetID()));
    Run("DismissStaff");
    ASSERT_TRUE(gui.IsDialogOpen("ConfirmDismiss"));
    // DismissConfirm acts on the dialog object and is given the confirmation dialog's index. Only
    // then is the staff member sacked and the dialog closed.
    gui.SetDialogObject(staff);
    Run("DismissConfirm", gui.FindItem(WT_DIALOG, "ConfirmDismiss")->GetDialogIndex());
    EXPECT_TRUE(staff->IsSacked());
    EXPECT_FALSE(gui.IsDialogOpen("ConfirmDismiss"));
}

TEST_F(ParkCommands, ToolCommandsRequestTheirModes)
{
    const char* script = "Font(GuiFont7)\nDialogItem BuildPanel(0, 0, 99, 99, NONE, 1, 0)\n{\n}\n"
                         "DialogItem ObjectBrowser(0, 0, 99, 99, NONE, 2, 0)\n{\n}\n"
                         "MainItem\n{\nButton(10, 500, 50, 520, NONE, 0, None, SceneryDozer, NONE)\n}\n";
    gui.LoadScriptText(script, std::strlen(script));
    struct Case
    {
        const char* command;
        int32_t mode;
    };
    // Select 4, tile paint 1, bulldoze 8.
    const Case cases[] = {{"ExitBuildMode", 4}, {"StopPaint", 4}, {"PaintMap", 1}, {"SceneryDozer", 8}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.command);
        // Each case starts in idle mode with the build panel open, so both the requested mode and
        // the closing of dialogs come from the command alone.
        gui.SetMode(GUIManager::kIdleMode);
        gui.OpenDialog("BuildPanel", nullptr);
        Run(c.command);
        EXPECT_EQ(gui.GetRequestedMode(), c.mode);
        // Bulldoze, mode 8, is left out of the closing check; only the other modes must close
        // every dialog.
        if (c.mode != 8)
        {
            EXPECT_EQ(gui.GetOpenDialogCount(), 0) << "every dialog closes";
        }
    }
    // The script's MainItem declares only the SceneryDozer button, so the toolbar's first child is
    // that button, and it must be held after its command ran.
    auto* dozer = dynamic_cast<Button*>(gui.GetToolbarRoot()->GetChildren().front());
    ASSERT_NE(dozer, nullptr);
    EXPECT_TRUE(dozer->IsHeld());

    // The staff browsers open the object browser with the staff filter of their kind.
    const std::pair<const char*, int32_t> browsers[] = {
        {"CleanerBrowser", 0}, {"MechanicBrowser", 1}, {"ZooBrowser", 2}, {"StaffBrowser", 3}};
    for (const auto& [command, filter] : browsers)
    {
        SCOPED_TRACE(command);
        gui.CloseAllDialogs();
        // Slot 9 is reset to -1 before each command, so the filter read back can only come from
        // that command.
        gui.SetSelection(9, -1);
        Run(command);
        EXPECT_TRUE(gui.IsDialogOpen("ObjectBrowser"));
        EXPECT_EQ(gui.GetSelection(9), filter);
    }
}

// The panel toggles: each opens its dialog (with its listener) and a second press closes it; the ticker's and the
// scenery panel's buttons show which way they go.
TEST_F(ParkCommands, PanelTogglesAndTheirButtonsPictures)
{
    const char* script = "Font(GuiFont7)\n"
                         "DialogItem TickerList800(0, 0, 99, 99, NONE, 1, 0)\n{\n}\n"
                         "DialogItem SceneryPanel(0, 0, 99, 99, NONE, 2, 0)\n{\n}\n"
                         "DialogItem Objectives(0, 0, 99, 99, NONE, 3, 0)\n{\n}\n"
                         "DialogItem ResearchMenu(0, 0, 99, 99, NONE, 4, 0)\n{\n}\n"
                         "DialogItem ObjectBrowser(0, 0, 99, 99, NONE, 5, 0)\n{\n}\n"
                         "MainItem\n{\n"
                         "Button(10, 500, 50, 520, NONE, 0, None, ShowTickerList800, NONE)\n"
                         "Button(60, 500, 100, 520, NONE, 0, None, MinSceneryPanel, NONE)\n}\n";
    gui.LoadScriptText(script, std::strlen(script));
    // The toolbar holds the two buttons in the script's order: the ticker first, then the scenery
    // panel.
    const std::vector<Widget*>& bar = gui.GetToolbarRoot()->GetChildren();
    ASSERT_EQ(bar.size(), 2u);
    auto* ticker = static_cast<Button*>(bar[0]);
    auto* scenery = static_cast<Button*>(bar[1]);

    Run("ShowTickerList800");
    EXPECT_TRUE(gui.IsDialogOpen("TickerList800"));
    EXPECT_EQ(ticker->GetImage(), "UIS_bar_message_down");
    // The ticker list's enabled state follows its dialog, on with the first press and off with the
    // second.
    EXPECT_TRUE(gui.GetTickerList().IsEnabled());
    Run("ShowTickerList800");
    EXPECT_FALSE(gui.IsDialogOpen("TickerList800"));
    EXPECT_EQ(ticker->GetImage(), "UIS_bar_message_up");
    EXPECT_FALSE(gui.GetTickerList().IsEnabled());

    // The scenery panel, shown: a press slides it aside (state 0, "in" picture), the next brings it back.
    gui.OpenDialog("SceneryPanel", nullptr);
    // Animation state 1 stands for a panel that is shown; the first press sets it to 0.
    gui.SetDialogAnimState("SceneryPanel", 1);
    Run("MinSceneryPanel");
    EXPECT_EQ(gui.GetDialogAnimState("SceneryPanel"), 0);
    EXPECT_EQ(scenery->GetImage(), "UIS_sc_in");
    Run("MinSceneryPanel");
    EXPECT_EQ(gui.GetDialogAnimState("SceneryPanel"), 1);
    EXPECT_EQ(scenery->GetImage(), "UIS_sc_out");

    const std::pair<const char*, const char*> toggles[] = {
        {"ShowGoal", "Objectives"}, {"ResearchMenu", "ResearchMenu"}, {"ObjectBrowser", "ObjectBrowser"}};
    // Each command is run twice: the first run must open its dialog and the second must close it.
    for (const auto& [command, dialog] : toggles)
    {
        SCOPED_TRACE(command);
        Run(command);
        EXPECT_TRUE(gui.IsDialogOpen(dialog));
        Run(command);
        EXPECT_FALSE(gui.IsDialogOpen(dialog));
    }
    Run("ResearchMenu");
    ASSERT_FALSE(gui.GetOpenList().empty());
    // Opened by itself, the research dialog's listener is the research manager.
    EXPECT_EQ(gui.GetOpenList().front().listener, static_cast<DialogListener*>(GetResearchManager()));
}

} // namespace
