// The log service: the program's single channel for error and diagnostic messages.
#pragma once

#include "engine/core/EngineService.h"

#include <cstdarg>
#include <cstdint>
#include <functional>
#include <set>
#include <string>

class Logger : public EngineService
{
public:
    static constexpr int kBufferSize = 1028;

    int32_t Init() override;
    void Shutdown() override;

    // Formats the message printf-style (cut to the buffer) and acts on the level: 0 shows it in a message
    // box titled "Error" and returns; 1 sends it and a line feed to the debugger output; 2 shows the box and
    // ends the program with exit code 0; any other level does nothing beyond formatting.
    virtual void Report(int level, const char* format, ...) __attribute__((format(printf, 3, 4)));
    // Report with its arguments in a list; `kind` (a text, compared by content) is what a report batch counts
    // reports by: the format, or for a caller that formats its text first, the format it used.
    void ReportV(int level, const char* kind, const char* format, va_list args) __attribute__((format(printf, 4, 0)));
    void ReportKind(int level, const char* kind, const char* format, ...) __attribute__((format(printf, 4, 5)));
    // Report, but only the first time this run that the formatted text comes: a fault met again every frame (a panel
    // asking an object for a keyword it does not know) is told once, naming what it was asked.
    void ReportOnce(int level, const char* format, ...) __attribute__((format(printf, 3, 4)));
    // A box with a title of its own, shown as a level-0 report is: gathered by its kind while a report batch is open.
    void ShowBox(const char* title, const char* kind, const char* text);
    virtual void Flush();

    // The text of the last report.
    const char* LastMessage() const { return m_szBuffer; }

private:
    char m_szBuffer[kBufferSize] = {};
    std::set<std::string> m_Told; // the texts ReportOnce has told
};

// The engine root's logger, or a stand-alone one while no engine root exists (tools and tests).
Logger* GetLogger();

// Where the data being read stands. While a place is set, every report names it: its file, and the line the reader
// stands on when the place can tell it (" - data/script/mrvbuildings.pis, line 12" ends the text). Places nest;
// the innermost names the report.
class ReportPlace
{
public:
    // `line` tells the line the reader stands on (1 for the first, 0 for none); without it the file alone is named.
    explicit ReportPlace(std::string file, std::function<uint32_t()> line = nullptr);
    ~ReportPlace();
    ReportPlace(const ReportPlace&) = delete;
    ReportPlace& operator=(const ReportPlace&) = delete;

    // " - <file>, line <n>" of the innermost place, or the empty text when none is set.
    static std::string Describe();
    // The line of a position in a text: 1 plus the line feeds before it.
    static uint32_t LineOf(const char* text, uint32_t position);

private:
    std::string m_File;
    std::function<uint32_t()> m_Line;
    ReportPlace* m_pOuter;
};

// A run of reports that ends in one box instead of a box each. While a batch is open, a report at level 0 shows no
// box: its text goes to the debugger output, and it is counted by its kind, the first text of each kind kept. When
// the outermost batch closes, one box tells what was gathered: the text itself when there was one report, else each
// kind's first text with how many times it came. Batches nest; an inner one adds to the outer. A report at level 2
// shows what was gathered first.
class ReportBatch
{
public:
    // The most kinds the closing box lists; the rest are counted and left to the debugger output.
    static constexpr uint32_t kListedKinds = 6;

    ReportBatch();
    ~ReportBatch();
    ReportBatch(const ReportBatch&) = delete;
    ReportBatch& operator=(const ReportBatch&) = delete;

    static bool IsOpen();
    // Shows what has been gathered so far, in one box, and starts over; the batches stay open.
    static void ShowGathered();
};
