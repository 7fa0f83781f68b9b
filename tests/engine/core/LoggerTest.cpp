// Tests of the log service: what each level shows or sends, messages cut to the buffer, the place a report names and
// a run of reports ended in one box.
#include "engine/core/Logger.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>

namespace
{

using testsupport::RecordingReportSink;

TEST(Logger, EachLevelShowsSendsOrOnlyFormats)
{
    RecordingReportSink sink;
    Logger logger;
    logger.Report(1, "abc");
    EXPECT_EQ(sink.debug, "abc\n");
    EXPECT_TRUE(sink.boxes.empty());

    logger.Report(0, "Missing file %s (%d)", "data/x.ble", 42);
    ASSERT_EQ(sink.boxes.size(), 1u);
    EXPECT_EQ(sink.boxes[0].title, "Error");
    EXPECT_EQ(sink.boxes[0].text, "Missing file data/x.ble (42)");

    for (int level : {3, -1, 1000})
        logger.Report(level, "quiet %d", level);
    EXPECT_EQ(sink.boxes.size(), 1u);
    EXPECT_EQ(sink.debug, "abc\n");
    EXPECT_STREQ(logger.LastMessage(), "quiet 1000");
}

TEST(LoggerDeathTest, LevelTwoShowsTheBoxAndExitsWithCodeZero)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // With no window the default report sink writes the box to standard error.
    EXPECT_EXIT(Logger().Report(2, "cannot go %s", "on"), ::testing::ExitedWithCode(0), "Error: cannot go on");
}

// At most 1027 characters reach a box and 1026 plus the line feed the debugger, whatever %s is handed.
TEST(Logger, LongMessagesAreCutToTheBuffer)
{
    const std::tuple<int, const char*, size_t, std::string> rows[] = {
        {0, "%s", 2000, std::string(1027, 'x')},
        {1, "%s", 2000, std::string(1026, 'x') + "\n"},
        {0, "%s", 1027, std::string(1027, 'x')},
        {1, "%s", 1026, std::string(1026, 'x') + "\n"},
        {0, "Texture %s not found", 5000, "Texture " + std::string(1027 - 8, 'x')},
    };
    for (const auto& [level, format, argLength, expected] : rows)
    {
        SCOPED_TRACE(std::string(format) + " " + std::to_string(argLength));
        RecordingReportSink sink;
        Logger logger;
        logger.Report(level, format, std::string(argLength, 'x').c_str());
        EXPECT_EQ(level == 0 ? (sink.boxes.empty() ? "" : sink.boxes[0].text) : sink.debug, expected);
        // A later short report is whole again, with nothing left over from the long one.
        logger.Report(1, "ok");
        EXPECT_STREQ(logger.LastMessage(), "ok\n");
    }
}

// While a place is set every report names its file and the line it tells; places nest, the innermost naming.
TEST(Logger, AReportNamesThePlaceItIsAbout)
{
    RecordingReportSink sink;
    Logger logger;
    uint32_t line = 12;
    {
        const ReportPlace file("data/x.pis", [&line] { return line; });
        logger.Report(0, "bad %s", "word");
        line = 0; // no line to tell: the file alone
        logger.Report(1, "note");
        {
            const ReportPlace inner("data/y.pis");
            logger.Report(0, "inner");
        }
        line = 3;
        logger.Report(0, "outer again");
    }
    logger.Report(0, "nowhere");
    ASSERT_EQ(sink.boxes.size(), 4u);
    EXPECT_EQ(sink.boxes[0].text, "bad word - data/x.pis, line 12");
    EXPECT_EQ(sink.debug, "note - data/x.pis\n");
    EXPECT_EQ(sink.boxes[1].text, "inner - data/y.pis");
    EXPECT_EQ(sink.boxes[2].text, "outer again - data/x.pis, line 3");
    EXPECT_EQ(sink.boxes[3].text, "nowhere");
    EXPECT_EQ(std::tuple(ReportPlace::LineOf("a\nb\n\nc", 0), ReportPlace::LineOf("a\nb\n\nc", 2),
                         ReportPlace::LineOf("a\nb\n\nc", 5), ReportPlace::LineOf(nullptr, 5)),
              std::tuple(1u, 2u, 4u, 1u));
}

// Reports made while a batch is open end in one box when the outermost closes: one report as it is, more as each
// kind once with its count, at most six kinds listed; each is in the debugger output as it comes.
TEST(Logger, ABatchEndsItsReportsInOneBoxEachKindOnceWithItsCount)
{
    struct Case
    {
        const char* what;
        int kinds;                      // reports of the formats "kind %d - %d"...
        int each;                       // ...each this many times
        std::vector<std::string> shown; // in the one box, in order
        std::vector<std::string> absent;
    };
    const Case cases[] = {
        {"none", 0, 0, {}, {}},
        {"one", 1, 1, {"kind 0 - 0"}, {"Faults", "times"}},
        {"one kind twice", 1, 2, {"Faults of 1 kind;", "\nkind 0 - 0 (2 times; the first is shown)"}, {"kind 0 - 1"}},
        {"three kinds",
         3,
         1,
         {"Faults of 3 kinds;", "\nkind 0 - 0", "\nkind 1 - 0", "\nkind 2 - 0"},
         {"times", "more kinds"}},
        {"nine kinds",
         9,
         3,
         {"Faults of 9 kinds;", "kind 5 - 0 (3 times", "\nand 3 more kinds, told in the log"},
         {"kind 6 - 0"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        RecordingReportSink sink;
        Logger logger;
        static const char* const kFormats[] = {"kind 0 - %d", "kind 1 - %d", "kind 2 - %d",
                                               "kind 3 - %d", "kind 4 - %d", "kind 5 - %d",
                                               "kind 6 - %d", "kind 7 - %d", "kind 8 - %d"};
        {
            ReportBatch outer;
            {
                ReportBatch inner; // adds to the outer
                for (int k = 0; k < c.kinds; ++k)
                    for (int n = 0; n < c.each; ++n)
                        logger.ReportKind(0, kFormats[k], kFormats[k], n);
            }
            EXPECT_TRUE(sink.boxes.empty());
            EXPECT_TRUE(ReportBatch::IsOpen());
        }
        EXPECT_FALSE(ReportBatch::IsOpen());
        ASSERT_EQ(sink.boxes.size(), c.kinds > 0 ? 1u : 0u);
        if (c.kinds == 0)
            continue;
        const std::string& box = sink.boxes[0].text;
        size_t at = 0;
        for (const std::string& part : c.shown)
        {
            at = box.find(part, at);
            EXPECT_NE(at, std::string::npos) << part << " in " << box;
        }
        for (const std::string& part : c.absent)
            EXPECT_EQ(box.find(part), std::string::npos) << part << " in " << box;
        // Every report in the debugger output, the last of the last kind too.
        const std::string last = "kind " + std::to_string(c.kinds - 1) + " - " + std::to_string(c.each - 1) + "\n";
        EXPECT_NE(sink.debug.find(last), std::string::npos) << sink.debug;
    }
    // A box with a title of its own joins the batch too, counted by its kind.
    RecordingReportSink sink;
    {
        ReportBatch batch;
        GetLogger()->ShowBox("ERROR LOADING MODEL!", "model", "Model: a.tm");
        GetLogger()->ShowBox("ERROR LOADING MODEL!", "model", "Model: b.tm");
    }
    ASSERT_EQ(sink.boxes.size(), 1u);
    EXPECT_NE(sink.boxes[0].text.find("Model: a.tm (2 times; the first is shown)"), std::string::npos);
}

} // namespace
