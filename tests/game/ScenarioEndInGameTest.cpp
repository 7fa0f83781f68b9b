// The end of the first scenario in the running program: once fifty guests are in the park its world script marks the
// goal met and the scenario won (the next one opened), pauses the park and shows "ScenarioWon" with the park's message,
// holding the mouse; its buttons keep the park running or go on to the credits, clicked with the pointer. A lost
// park's buttons open the saved games, start the scenario again or leave.
#include "engine/core/TextTable.h"
#include "game/Game.h"
#include "game/ScenarioProgress.h"
#include "game/Screens.h"
#include "tests/game/GameHarness.h"
#include "tests/game/PointerGameTest.h"
#include "world/World.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

// The dialog's corner and its message's row.
constexpr int kLeft = 200;
constexpr int kTop = 230;

class ScenarioEndInGameTest : public gametest::PointerGameTest
{
protected:
    void Prepare() override
    {
        harness.EnterPark(0);
        ASSERT_NE(g_pWorld, nullptr);
        harness.RunFrames(5);
    }
    // Fifty guests counted in the park: the world script's next look wins the park.
    void Win()
    {
        ASSERT_FALSE(Gui().IsDialogOpen("ScenarioWon"));
        ASSERT_FALSE(g_pWorld->IsPaused());
        g_pWorld->m_NumGuests = 50;
        running = harness.RunFrames(3) && running;
        ASSERT_TRUE(Gui().IsDialogOpen("ScenarioWon"));
    }
};

TEST_F(ScenarioEndInGameTest, FiftyGuestsWinTheParkAndKeepPlayingRunsItAgain)
{
    Win();
    EXPECT_EQ(g_pWorld->GetObjectiveStatus(0), 1u);
    // The scenario is marked won and the list's second opened, in the progress kept.
    const ScenarioProgress& progress = harness.GetGame().GetProgress();
    EXPECT_TRUE(progress.IsCompleted(0));
    EXPECT_FALSE(progress.IsLocked(1));
    EXPECT_TRUE(g_pWorld->IsPaused());
    EXPECT_TRUE(Gui().IsModalDialogOpen());
    ASSERT_NE(g_pTextTable, nullptr);
    EXPECT_EQ(Gui().GetMenuParam(), g_pTextTable->FindIndex("SAMPLE_WON_TEXT"));
    EXPECT_GE(Gui().GetMenuParam(), 0);
    // The message is written in white on the shaded dialog, under its title.
    const gametest::Frame frame = harness.Screenshot();
    gametest::GameHarness::Keep(frame, "scenario-won");
    EXPECT_GT(gametest::CountNearRgb(frame, kLeft + 10, kTop + 30, kLeft + 390, kTop + 70, 0xFFFFFF, 40), 40)
        << "the park's message is not shown";

    Click(kLeft + 280, kTop + 98);
    running = harness.RunFrames(3) && running;
    EXPECT_FALSE(Gui().IsDialogOpen("ScenarioWon"));
    EXPECT_FALSE(g_pWorld->IsPaused());
    // The script has moved on: the dialog does not come back.
    running = harness.RunFrames(10) && running;
    EXPECT_FALSE(Gui().IsDialogOpen("ScenarioWon"));
    EXPECT_TRUE(running);
}

TEST_F(ScenarioEndInGameTest, TheCreditsButtonGoesOnToTheCredits)
{
    Win();
    Click(kLeft + 120, kTop + 98);
    running = harness.RunFrames(5) && running;
    ASSERT_NE(harness.GetGame().GetCurrentScreen(), nullptr);
    EXPECT_EQ(std::string(harness.GetGame().GetCurrentScreen()->GetName()), "GameWon");
    EXPECT_EQ(g_pWorld, nullptr) << "the park is left";
    EXPECT_TRUE(running);
}

// The lost park's dialog, shown by a world script with no message: nothing is looked up for it. Its buttons open the
// saved games over the park, start the scenario again from its beginning, or leave for the main menu.
TEST_F(ScenarioEndInGameTest, TheLostDialogLoadsStartsAgainOrLeavesForTheMainMenu)
{
    const auto lose = [this]
    {
        // Days into the park, when it is lost.
        g_pWorld->SetGameTime(3.5 * g_pWorld->GetDayLength());
        g_pWorld->ShowMenu("ScenarioLost", nullptr);
        running = harness.RunFrames(3) && running;
        ASSERT_TRUE(Gui().IsDialogOpen("ScenarioLost"));
        EXPECT_TRUE(Gui().IsModalDialogOpen());
    };
    lose();
    EXPECT_EQ(Gui().GetMenuParam(), -1);
    ASSERT_TRUE(ClickCommand("LoadGameMenu"));
    running = harness.RunFrames(3) && running;
    EXPECT_FALSE(Gui().IsDialogOpen("ScenarioLost"));
    EXPECT_TRUE(Gui().IsDialogOpen("LoadGameMenu"));
    EXPECT_TRUE(Gui().IsModalDialogOpen());
    ASSERT_NE(g_pWorld, nullptr);
    Gui().CloseAllDialogs();

    // Through the front end's step back, to a new park of the same scenario on its first day.
    lose();
    const int32_t scenario = harness.GetGame().GetScenarioIndex();
    ASSERT_TRUE(ClickCommand("ResetGameConfirm"));
    for (int frame = 0; frame < 200 && (g_pWorld == nullptr || g_pWorld->GetGameDay() > 0); ++frame)
        running = harness.RunFrames(1) && running;
    ASSERT_NE(g_pWorld, nullptr);
    EXPECT_EQ(g_pWorld->GetGameDay(), 0);
    EXPECT_EQ(harness.GetGame().GetScenarioIndex(), scenario);
    EXPECT_FALSE(Gui().IsDialogOpen("ScenarioLost"));

    lose();
    Click(kLeft + 200, kTop + 98);
    running = harness.RunFrames(5) && running;
    ASSERT_NE(harness.GetGame().GetCurrentScreen(), nullptr);
    EXPECT_EQ(std::string(harness.GetGame().GetCurrentScreen()->GetName()), "MainMenu");
    EXPECT_TRUE(running);
}

} // namespace
