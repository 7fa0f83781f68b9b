// The running program on a data set an author spoilt: a quote left out of the buildings table and a world script's
// number with letters after it, the table not scrambled at all, the front end's pictures and its exit page gone, a sky
// whose fog ends before it starts and a ground image gone. Each fault is told once, in one box a run of them, naming
// its file (and line where it has one); the front end stays usable, and the park comes up, plays, is saved and loads
// again.
#include "engine/core/Logger.h"
#include "game/Game.h"
#include "gui/GUIManager.h"
#include "tests/game/GameHarness.h"
#include "world/ObjectKinds.h"
#include "world/ObjectManager.h"
#include "world/Player.h"
#include "world/World.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace
{

namespace fs = std::filesystem;

// A scrambled file's text, and the text written scrambled: every byte inverted.
std::string Unscrambled(const std::string& file)
{
    std::string text = testsupport::ReadText(file);
    for (char& c : text)
        c = static_cast<char>(~c);
    return text;
}

void WriteScrambled(const std::string& file, std::string text)
{
    for (char& c : text)
        c = static_cast<char>(~c);
    testsupport::WriteText(file, text);
}

// Replaces the first occurrence of `from` in a scrambled file; false when it is not there.
bool Replace(const std::string& file, const std::string& from, const std::string& to)
{
    std::string text = Unscrambled(file);
    const size_t at = text.find(from);
    if (at == std::string::npos)
        return false;
    text.replace(at, from.size(), to);
    WriteScrambled(file, text);
    return true;
}

// The line (from 1) of a sample script's source that holds `text`, as a number written out; "?" when none does.
std::string SourceLineOf(const std::string& source, const std::string& text)
{
    std::ifstream in(std::string(TW_SOURCE_DIR) + "/sample-data/src/" + source);
    int number = 1;
    for (std::string line; std::getline(in, line); ++number)
        if (line.find(text) != std::string::npos)
            return std::to_string(number);
    return "?";
}

struct Spoilt
{
    const char* name;
    // Spoils the data folder; false when it could not.
    std::function<bool(const std::string& data)> spoil;
    // In the reports' boxes, all of them (each must be found in one).
    std::vector<std::string> said;
    // The park's buildings after its first seconds at least.
    size_t buildings;
};

void PrintTo(const Spoilt& spoilt, std::ostream* out)
{
    *out << spoilt.name;
}

const Spoilt kSpoilt[] = {
    {"AQuoteLeftOutAndANumberWithLetters",
     [](const std::string& data)
     {
         return Replace(data + "/data/script/mrvbuildings.ble", "\"FUNHOUSE_COST2BUILD\"           \"1800\"",
                        "\"FUNHOUSE_COST2BUILD\"           \"1800") &&
                Replace(data + "/data/Scenario/Scenario1/World.ble", "ENTRANCE 65 16 0 ;", "ENTRANCE 65 16k 0 ;");
     },
     {"odd number of quotes in gameplay file - the line with the unmatched quote is left out - "
      "data\\script\\mrvbuildings.pis, line ",
      "read as the number it begins with - 16k - data/Scenario/Scenario1/World.pis, line " +
          SourceLineOf("data/Scenario/Scenario1/World.pis", "ENTRANCE 65 16 0 ;")},
     5},
    {"ATableNotScrambled",
     [](const std::string& data)
     {
         testsupport::WriteText(data + "/data/script/mrvbuildings.ble",
                                Unscrambled(data + "/data/script/mrvbuildings.ble"));
         return true;
     },
     {"no quoted text in the gameplay file: nothing in it is read (is it scrambled as the game reads it?) - "
      "data\\script\\mrvbuildings.pis",
      "keyword not found - ENTRANCE"},
     0},
    {"TheFrontEndsPicturesAndItsExitPageGone",
     [](const std::string& data)
     {
         int gone = 0;
         for (const auto& entry : fs::directory_iterator(data + "/data/GUI"))
             if (entry.path().extension() == ".tga" && entry.path().filename().string().rfind("btn_", 0) == 0 &&
                 gone < 30)
                 gone += fs::remove(entry.path()) ? 1 : 0;
         return gone > 10 &&
                Replace(data + "/data/script/gui/MainMenu.ble", "ScreenItem ExitScreen", "ScreenItem ExitScrean");
     },
     {"LoadTGA : Failed to load Texture", "the front end has no page ExitScreen"},
     5},
    {"AFogEndingBeforeItStartsAndNoGround",
     [](const std::string& data)
     {
         // Every time's fog range (its second numbers row, 163 rows before the end of the image) made 0.
         std::vector<uint8_t> image = testsupport::ReadBytes(data + "/data/Textures/Suncols.tga");
         const uint32_t width = image[12] | image[13] << 8, height = image[14] | image[15] << 8;
         for (uint32_t e = 0; e < 384; ++e)
             image[18 + 4 * (static_cast<size_t>(height - 163) * width + e)] = 0;
         testsupport::WriteBytes(data + "/data/Textures/Suncols.tga", image);
         return fs::remove(data + "/data/Textures/DesertDistant.tga");
     },
     {"Suncols.tga: the fog range ends the fog before it starts at 384 of its 384 times",
      "the ground image Data/Textures/DesertDistant.tga cannot be read"},
     5},
};

class DataFaultsInGameTest : public ::testing::TestWithParam<Spoilt>
{
protected:
    gametest::GameHarness harness;
};

TEST_P(DataFaultsInGameTest, EachFaultIsToldOnceAndTheParkPlaysAndSaves)
{
    if (!harness.XvfbInstalled())
        GTEST_SKIP() << "Xvfb is not installed";
    const Spoilt& spoilt = GetParam();
    // The harness plays a copy of the sample data; spoilt before it starts, the copy is the one it plays.
    fs::copy(std::string(TW_SOURCE_DIR) + "/sample-data", harness.DataFolder(), fs::copy_options::recursive);
    ASSERT_TRUE(spoilt.spoil(harness.DataFolder()));
    std::string why;
    ASSERT_TRUE(harness.Start(&why)) << why;
    ASSERT_TRUE(harness.RunFrames(10));
    // The front end stays usable: its exit page, or the page shown when there is none.
    harness.GetGame().GetGUIManager().ActivateScreen("ExitScreen");
    ASSERT_TRUE(harness.RunFrames(5));
    ASSERT_NE(harness.GetGame().GetGUIManager().GetCurrentScreen(), nullptr);
    harness.GetGame().GetGUIManager().ActivateScreen("MainMenu");
    ASSERT_TRUE(harness.RunFrames(5));

    harness.EnterPark(0);
    ASSERT_NE(g_pWorld, nullptr);
    ASSERT_TRUE(harness.RunFrames(150));
    EXPECT_GE(g_pObjectManager->GetObjectsOfKind(OBJECT_BUILDING).size(), spoilt.buildings);
    const float cash = g_pWorld->GetPlayer()->Cash;
    ASSERT_TRUE(harness.GetGame().SaveToSlot(0));

    // What was said: each fault named, none twice, and never a box a fault.
    const auto& boxes = harness.Reports().boxes;
    std::string all;
    for (const auto& box : boxes)
        all += box.text + "\n--\n";
    for (const std::string& said : spoilt.said)
        EXPECT_NE(all.find(said), std::string::npos) << said << " in\n" << all;
    std::set<std::string> seen;
    for (const auto& box : boxes)
        EXPECT_TRUE(seen.insert(box.text).second) << "twice: " << box.text;
    EXPECT_LE(boxes.size(), spoilt.said.size() + 1) << all;

    // The saved park loads from the main menu: the front end and the park's tables, read again, tell their faults
    // again, once each.
    const size_t before = boxes.size();
    {
        // The program loads inside one pass of its main loop; the harness loads outside one.
        ReportBatch pass;
        ASSERT_TRUE(harness.LoadFromMainMenu(0, 1));
    }
    ASSERT_TRUE(harness.RunFrames(10));
    ASSERT_NE(g_pWorld, nullptr);
    EXPECT_NEAR(g_pWorld->GetPlayer()->Cash, cash, 1000.0f);
    EXPECT_GE(g_pObjectManager->GetObjectsOfKind(OBJECT_BUILDING).size(), spoilt.buildings);
    EXPECT_LE(boxes.size(), before + 2);
}

INSTANTIATE_TEST_SUITE_P(Spoilt, DataFaultsInGameTest, ::testing::ValuesIn(kSpoilt),
                         [](const ::testing::TestParamInfo<Spoilt>& info) { return std::string(info.param.name); });

} // namespace
