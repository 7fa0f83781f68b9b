// The data check: the sample data's script sources read clean, and a fault in any kind of script (a quote left out
// of a table, a number with letters after it, a page statement the GUI cannot read) is found, naming its file and
// line, before the data is made.
#include "tools/datacheck/DataCheck.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace
{

namespace fs = std::filesystem;

const std::string kSampleSources = std::string(TW_SOURCE_DIR) + "/sample-data/src/data";

std::string Joined(const std::vector<std::string>& faults)
{
    std::string all;
    for (const std::string& fault : faults)
        all += fault + "\n";
    return all;
}

TEST(DataCheck, TheSampleSourcesReadClean)
{
    EXPECT_EQ(Joined(datacheck::CheckSources(kSampleSources)), "");
}

// Each row spoils one source of a copy of the sample sources, one line of it: the fault is found with its file and
// line.
TEST(DataCheck, AFaultInAnySourceIsFoundWithItsFileAndLine)
{
    struct Case
    {
        const char* file;    // under the sources
        const char* find;    // the text replaced (its first occurrence)
        const char* replace; // by this
        const char* said;    // in the fault
    };
    const Case cases[] = {
        {"script/mrvbuildings.pis", "\"FUNHOUSE_COST2BUILD\"           \"1800\"",
         "\"FUNHOUSE_COST2BUILD\"           \"1800", "odd number of quotes in gameplay file"},
        {"script/mrvscenery.pis", "\"SCENERY_", "\"SCENRY_", "unrecognised keyword prefix - SCENRY"},
        {"Scenario/Scenario1/World.pis", "ENTRANCE 65 16 0 ;", "ENTRANCE 65 1b 0 ;",
         "a number followed by what no number holds, read as the number it begins with - 1b"},
        {"Scripts/GuestLogic.pis", "OnEntry", "OnEntry Set Cash 7seven ;", "7seven"},
        {"script/gui/MainMenu.pis", "ScreenItem MainMenu", "Frobnicate ScreenItem MainMenu", "string Frobnicate"},
        {"script/mrvshows.pis", "\"", "", "odd number of quotes in a list file"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.file);
        testsupport::TempDir dir;
        const std::string copy = dir.File("data");
        fs::copy(kSampleSources, copy, fs::copy_options::recursive);
        std::string text = testsupport::ReadText(copy + "/" + c.file);
        const size_t at = text.find(c.find);
        ASSERT_NE(at, std::string::npos);
        text.replace(at, std::string(c.find).size(), c.replace);
        testsupport::WriteText(copy + "/" + c.file, text);
        // The line of the change: 1 plus the line feeds before it.
        const std::string line = ", line " + std::to_string(1 + std::count(text.begin(), text.begin() + at, '\n'));
        const std::vector<std::string> faults = datacheck::CheckSources(copy);
        ASSERT_FALSE(faults.empty());
        bool found = false;
        for (const std::string& fault : faults)
            found =
                found || (fault.find(c.said) != std::string::npos && fault.find(c.file + line) != std::string::npos);
        EXPECT_TRUE(found) << line << "\n" << Joined(faults);
    }
}

TEST(DataCheck, TheProgramFailsOnAFaultOrAMissingFolderAndPassesCleanSources)
{
    testsupport::TempDir dir;
    const std::string missing = dir.File("none");
    const char* noFolder[] = {"datacheck", missing.c_str()};
    EXPECT_EQ(datacheck::Run(2, noFolder), 1);
    const char* clean[] = {"datacheck", kSampleSources.c_str()};
    EXPECT_EQ(datacheck::Run(2, clean), 0);
    const char* none[] = {"datacheck"};
    EXPECT_EQ(datacheck::Run(1, none), 1);
}

} // namespace
