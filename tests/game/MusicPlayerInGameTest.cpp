// The park's music player in the running program, by the pointer: the toolbar's music button opens the play list
// with the sample's tracks written legibly in their rows; a row chosen and played becomes the current track, the
// volume buttons step the music's volume, a track deleted leaves the list, and OK closes it. The buttons below the
// list step, pause and stop the music, tell day and night tracks apart (night tracks then play while the park's sky
// is dark) or play every track alike, and bring the default tracks back.
#include "engine/media/Jukebox.h"
#include "engine/media/SoundManager.h"
#include "game/Mp3Player.h"
#include "gui/ListBox.h"
#include "gui/Text.h"
#include "tests/game/GameHarness.h"
#include "tests/game/PointerGameTest.h"
#include "world/SkyDome.h"
#include "world/World.h"

#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace
{

// The play list's corner on the screen; its rows 20 high from (10, 30) on it, 320 wide.
constexpr int kLeft = 200;
constexpr int kTop = 90;
constexpr int kRowTop = kTop + 30;
constexpr int kRowHeight = 20;

class MusicPlayerInGameTest : public gametest::FirstParkPointerTest
{
protected:
    Mp3Player& Player() const { return harness.GetGame().GetMp3Player(); }
    // The dark pixels of the list's row: its track's name written there shows some.
    static int RowTextPixels(const gametest::Frame& frame, int row)
    {
        const int top = kRowTop + row * kRowHeight;
        return gametest::CountNearRgb(frame, kLeft + 12, top, kLeft + 320, top + kRowHeight, 0x000000, 60);
    }
    // The font of the row's name.
    int32_t RowFont(int32_t row) const
    {
        for (const ListBox::Cell& cell : Player().GetList()->GetCells())
            if (cell.row == row)
                if (const auto* text = dynamic_cast<const Text*>(cell.widget.get()))
                    return text->GetFont();
        return -1;
    }
    // The row's second text, its track's time, as the list holds it.
    std::u16string RowTime(int32_t row) const
    {
        int texts = 0;
        for (const ListBox::Cell& cell : Player().GetList()->GetCells())
            if (cell.row == row && cell.inUse)
                if (const auto* text = dynamic_cast<const Text*>(cell.widget.get()); text && texts++ == 1)
                    return text->GetText();
        return u"(none)";
    }
};

TEST_F(MusicPlayerInGameTest, ThePlayListShowsItsTracksPlaysDeletesStepsTheVolumeAndPlaysNightTracksAtNight)
{
    Jukebox& jukebox = Player().GetJukebox();
    const int32_t tracks = jukebox.GetTrackCount();
    ASSERT_GE(tracks, 2) << "the sample's soundtrack has four tracks";

    ASSERT_TRUE(ClickCommand("ShowPlayList"));
    Run(5);
    ASSERT_TRUE(Gui().IsDialogOpen("PlayList"));
    ListBox* list = Player().GetList();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetRowCount(), tracks);
    // A park starts with every track alike: the sun and the moon cannot mark tracks.
    EXPECT_EQ(Player().GetFilterMode(), Mp3Player::kFilterAll);
    EXPECT_EQ(Bound("MP3_Moon")->GetState(), Button::STATE_DISABLED);
    gametest::Frame frame = harness.Screenshot();
    gametest::GameHarness::Keep(frame, "play-list");
    // Each track's name is written in its row, the selected one's on its highlight too; below them, nothing.
    for (int row = 0; row < tracks; ++row)
        EXPECT_GT(RowTextPixels(frame, row), 30) << "row " << row;
    EXPECT_EQ(RowTextPixels(frame, tracks), 0);

    // Another row chosen and played: its track is the current one, written in the current track's font.
    const int32_t other = jukebox.GetCurrentTrack() == 0 ? 1 : 0;
    Click(kLeft + 100, kRowTop + other * kRowHeight + kRowHeight / 2);
    ASSERT_EQ(list->GetSelection(), std::vector<int32_t>{other});
    ASSERT_TRUE(ClickCommand("MP3_AmpPlay"));
    Run(2);
    EXPECT_EQ(jukebox.GetCurrentTrack(), other);
    EXPECT_EQ(RowFont(other), 1);
    EXPECT_EQ(RowFont(1 - other), 0);
    // Every row's time is written whole in its column, the current track's too.
    for (int32_t row = 0; row < tracks; ++row)
    {
        const int32_t seconds = jukebox.GetTrackTime(row) / 1000;
        ASSERT_GT(seconds, 0) << "the sample's tracks are measured";
        const std::string expected =
            std::to_string(seconds / 60) + ":" + (seconds % 60 < 10 ? "0" : "") + std::to_string(seconds % 60);
        EXPECT_EQ(RowTime(row), std::u16string(expected.begin(), expected.end())) << "row " << row;
    }

    // The volume: a step up, then two down.
    ASSERT_NE(g_pSoundManager, nullptr);
    SoundManager& sound = *g_pSoundManager;
    const float volume = sound.GetMusicVolume();
    ASSERT_GE(volume, 0.1f);
    ASSERT_LE(volume, 0.9f);
    ASSERT_TRUE(ClickCommand("MP3_VolUp"));
    EXPECT_NEAR(sound.GetMusicVolume(), volume + 0.1f, 1e-4f);
    ASSERT_TRUE(ClickCommand("MP3_VolDown"));
    ASSERT_TRUE(ClickCommand("MP3_VolDown"));
    EXPECT_NEAR(sound.GetMusicVolume(), volume - 0.1f, 1e-4f);

    // The chosen track deleted: one row fewer, the other track left.
    const std::string kept = jukebox.GetTrackFileName(1 - other);
    Click(kLeft + 100, kRowTop + other * kRowHeight + kRowHeight / 2);
    ASSERT_TRUE(ClickCommand("MP3_Delete"));
    Run(2);
    ASSERT_EQ(jukebox.GetTrackCount(), tracks - 1);
    EXPECT_EQ(list->GetRowCount(), tracks - 1);
    EXPECT_EQ(std::string(jukebox.GetTrackFileName(0)), kept);

    // The default tracks back, all four of them: two day tunes and two night ones.
    ASSERT_TRUE(ClickCommand("MP3_Reset"));
    ASSERT_EQ(jukebox.GetTrackCount(), tracks);
    ASSERT_EQ(tracks, 4) << "the sample's soundtrack has two day tunes and two night ones";
    const auto rowOf = [&](const char* file)
    {
        for (int32_t i = 0; i < tracks; ++i)
            if (std::string(jukebox.GetTrackFileName(i)) == file)
                return i;
        return -1;
    };
    const auto clickRow = [&](int32_t row) { Click(kLeft + 100, kRowTop + row * kRowHeight + kRowHeight / 2); };
    const auto state = [&](const char* command) { return Bound(command)->GetState(); };

    // The transport, with every track alike.
    clickRow(0);
    ASSERT_TRUE(ClickCommand("MP3_AmpPlay"));
    ASSERT_TRUE(sound.IsStreamPlaying());
    const struct
    {
        const char* command;
        int32_t current; // the current track after it
        bool playing;    // the stream is open, paused or not
        bool paused;
    } steps[] = {
        {"MP3_Next", 1, true, false},     {"MP3_Next", 2, true, false},  {"MP3_Previous", 1, true, false},
        {"MP3_Pause", 1, true, true},     {"MP3_Pause", 1, true, false}, {"MP3_Stop", 1, false, false},
        {"MP3_Previous", 0, true, false},
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE(step.command);
        ASSERT_TRUE(ClickCommand(step.command));
        Run(3);
        EXPECT_EQ(jukebox.GetCurrentTrack(), step.current);
        EXPECT_EQ(sound.IsStreamPlaying(), step.playing);
        EXPECT_EQ(sound.IsStreamPaused(), step.paused);
    }

    // Day and night told apart: the moon marks the two night tunes.
    ASSERT_TRUE(ClickCommand("MP3_DayNight"));
    EXPECT_EQ(Player().GetFilterMode(), Mp3Player::kFilterDayNight);
    EXPECT_NE(state("MP3_Moon"), Button::STATE_DISABLED);
    EXPECT_NE(state("MP3_Sun"), Button::STATE_DISABLED);
    for (const char* night : {"track3.mp3", "track4.mp3"})
    {
        const int32_t row = rowOf(night);
        ASSERT_GE(row, 0) << night;
        clickRow(row);
        ASSERT_TRUE(ClickCommand("MP3_Moon"));
        EXPECT_EQ(jukebox.GetTrackAttribute(row), 1) << night;
    }
    const int32_t day = rowOf("track1.mp3");
    clickRow(day);
    ASSERT_TRUE(ClickCommand("MP3_AmpPlay"));
    ASSERT_EQ(jukebox.GetCurrentTrack(), day);
    // The park's clock at two in the night, then at noon: the music changes with the sky.
    const auto setHour = [&](double hour)
    {
        const double length = g_pWorld->GetDayLength();
        g_pWorld->SetGameTime(length * (g_pWorld->GetGameDay() + 1) + length * hour / 24.0);
        Run(3);
    };
    ASSERT_TRUE(g_SkyDome.IsNightFor(2.0f / 24.0f) && !g_SkyDome.IsNightFor(0.5f)) << "the sample sky's night";
    setHour(2.0);
    EXPECT_TRUE(Player().IsNight());
    EXPECT_EQ(jukebox.GetTrackAttribute(jukebox.GetCurrentTrack()), 1) << "a night tune plays at night";
    EXPECT_TRUE(sound.IsStreamPlaying());
    setHour(12.0);
    EXPECT_FALSE(Player().IsNight());
    EXPECT_EQ(jukebox.GetTrackAttribute(jukebox.GetCurrentTrack()), 0) << "a day tune plays by day";
    EXPECT_TRUE(sound.IsStreamPlaying());

    // Every track alike again: the sun and moon grey.
    ASSERT_TRUE(ClickCommand("MP3_AllAlike"));
    EXPECT_EQ(Player().GetFilterMode(), Mp3Player::kFilterAll);
    EXPECT_EQ(state("MP3_Sun"), Button::STATE_DISABLED);

    // A track deleted comes back with the defaults, and with a rescan (the wait box gone once it is done).
    for (const char* command : {"MP3_Reset", "MP3_Rebuild"})
    {
        SCOPED_TRACE(command);
        clickRow(0);
        ASSERT_TRUE(ClickCommand("MP3_Delete"));
        ASSERT_EQ(jukebox.GetTrackCount(), tracks - 1);
        ASSERT_TRUE(ClickCommand(command));
        Run(2);
        EXPECT_EQ(jukebox.GetTrackCount(), tracks);
        EXPECT_EQ(Player().GetList()->GetRowCount(), tracks);
        EXPECT_EQ(Player().GetList()->GetSelection(), std::vector<int32_t>{0});
        EXPECT_EQ(jukebox.GetTrackAttribute(rowOf("track3.mp3")), 0) << "the defaults are day tracks";
        EXPECT_FALSE(Gui().IsDialogOpen("MP3Refreshing"));
        EXPECT_TRUE(Gui().IsDialogOpen("PlayList"));
    }
    EXPECT_FALSE(g_pWorld->IsPaused()) << "the park runs again after the rescan";
    ASSERT_TRUE(ClickCommand("ExitPlayList"));
    Run(5);
    EXPECT_FALSE(Gui().IsDialogOpen("PlayList"));
    EXPECT_TRUE(running);
    ExpectNoReports();
}

// A row clicked with a Control key held joins the rows chosen before, whether the key went down frames before the
// click or in the same frame as it (a quick hand, a slow frame).
TEST_F(MusicPlayerInGameTest, AControlClickAddsItsRowEvenWhenControlWentDownWithTheClick)
{
    ASSERT_GE(Player().GetJukebox().GetTrackCount(), 2);
    ASSERT_TRUE(ClickCommand("ShowPlayList"));
    Run(5);
    ASSERT_TRUE(Gui().IsDialogOpen("PlayList"));
    ListBox* list = Player().GetList();
    ASSERT_NE(list, nullptr);
    const struct
    {
        unsigned long key;
        bool sameFrame;
    } cases[] = {{XK_Control_L, false}, {XK_Control_L, true}, {XK_Control_R, false}, {XK_Control_R, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << (c.key == XK_Control_L ? "left" : "right") << " Control"
                                          << (c.sameFrame ? ", with the click" : ", frames before"));
        Click(kLeft + 100, kRowTop + kRowHeight / 2);
        ASSERT_EQ(list->GetSelection(), std::vector<int32_t>{0});
        Move(kLeft + 100, kRowTop + kRowHeight + kRowHeight / 2);
        pointer->Key(c.key, true);
        if (!c.sameFrame)
            Settle();
        pointer->Button(1, true);
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        Run(2);
        pointer->Button(1, false);
        Settle();
        pointer->Key(c.key, false);
        Settle();
        EXPECT_EQ(list->GetSelection(), (std::vector<int32_t>{0, 1}));
    }
}

} // namespace
