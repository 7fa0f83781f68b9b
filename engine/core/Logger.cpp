// Log service: bounded formatting, message boxes and debugger output.
#include "engine/core/Logger.h"

#include "engine/core/EngineCore.h"
#include "platform/Report.h"
#include "platform/Strings.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

namespace
{

// One entry per distinct kind gathered during an open batch, kept in the order kinds first
// appeared; `count` starts at 1 and grows with each later report of the same kind.
struct GatheredKind
{
    std::string kind;
    std::string text; // the first report of the kind
    uint32_t count;
};

// The innermost open ReportPlace. Each constructor makes itself the innermost place, and each
// destructor steps back out through the `m_pOuter` links.
ReportPlace* g_pPlace = nullptr;
// How many ReportBatch objects are alive. While it is above 0, level-0 reports and ShowBox go into
// g_Gathered instead of showing a box.
int g_BatchDepth = 0;
std::vector<GatheredKind> g_Gathered;

// A linear search by kind. A repeated kind only raises its count and its new text is dropped, so
// the first text of each kind is the one the closing box shows.
void Gather(const char* kind, const char* text)
{
    for (GatheredKind& entry : g_Gathered)
    {
        if (entry.kind == kind)
        {
            ++entry.count;
            return;
        }
    }
    g_Gathered.push_back({kind, text, 1});
}

// The one box that tells what a batch gathered.
std::string GatheredText()
{
    // A single report is shown exactly as it came, with no heading. Two reports of one kind
    // instead give "Faults of 1 kind..." followed by its line and " (2 times; the first is
    // shown)".
    if (g_Gathered.size() == 1 && g_Gathered[0].count == 1)
        return g_Gathered[0].text;
    std::string text = "Faults of " + std::to_string(g_Gathered.size()) +
                       (g_Gathered.size() == 1 ? " kind" : " kinds") + "; the game goes on without what they name:";
    constexpr size_t kMostPerKind = 200;
    for (size_t i = 0; i < g_Gathered.size() && i < ReportBatch::kListedKinds; ++i)
    {
        const GatheredKind& entry = g_Gathered[i];
        // Each entry is cut to 200 characters plus "..." first, and only then loses its trailing
        // line feeds, so line breaks in the box only separate entries.
        std::string line = entry.text.size() > kMostPerKind ? entry.text.substr(0, kMostPerKind) + "..." : entry.text;
        while (!line.empty() && line.back() == '\n')
            line.pop_back();
        text += "\n" + line;
        if (entry.count > 1)
            text += " (" + std::to_string(entry.count) + " times; the first is shown)";
    }
    // Kinds past the listed six are only counted here: nine kinds list six and end with "and 3
    // more kinds".
    if (g_Gathered.size() > ReportBatch::kListedKinds)
        text +=
            "\nand " + std::to_string(g_Gathered.size() - ReportBatch::kListedKinds) + " more kinds, told in the log";
    return text;
}

} // namespace

int32_t Logger::Init()
{
    return 0;
}

void Logger::Shutdown() {}

void Logger::Flush() {}

void Logger::Report(int level, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    ReportV(level, format, format, args);
    va_end(args);
}

void Logger::ReportKind(int level, const char* kind, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    ReportV(level, kind, format, args);
    va_end(args);
}

void Logger::ReportOnce(int level, const char* format, ...)
{
    char text[kBufferSize];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    // m_Told is keyed by the formatted text, so the same format with other arguments is told
    // again. The format is passed as the kind so that a batch still counts all of them together.
    if (m_Told.insert(text).second)
        ReportKind(level, format, "%s", text);
}

void Logger::ShowBox(const char* title, const char* kind, const char* text)
{
    // While gathering, the title is not kept, and a null kind or text counts as the empty text.
    if (g_BatchDepth > 0)
    {
        Gather(kind ? kind : "", text ? text : "");
        platform::DebugOutput((std::string(text ? text : "") + "\n").c_str());
        return;
    }
    platform::ShowMessageBox(title, text);
}

void Logger::ReportV(int level, const char* kind, const char* format, va_list args)
{
    // Level 1 appends a line feed in place, so its text keeps one character free for it.
    size_t capacity = level == 1 ? kBufferSize - 1 : kBufferSize;
    // The returned length is where the place text gets appended and where level 1 later writes its
    // line feed.
    size_t length = platform::FormatStringV(m_szBuffer, capacity, format, args);
    // Only levels 0 to 2 name the place; other levels only format.
    if (g_pPlace && (level == 0 || level == 1 || level == 2))
    {
        // The place is added after the text, as much of it as the buffer holds.
        const std::string place = ReportPlace::Describe();
        // One byte is kept back for the terminator. With level 1 (capacity 1027) and a length of
        // 1000, room is 26, so a 40-character place is cut to 26.
        const size_t room = capacity - 1 - length;
        const size_t added = place.size() < room ? place.size() : room;
        std::memcpy(m_szBuffer + length, place.data(), added);
        length += added;
        m_szBuffer[length] = 0;
    }

    switch (level)
    {
    case 0:
        if (g_BatchDepth > 0)
        {
            // Report passes its format as the kind, so the fallback to the format only matters for
            // a null kind.
            Gather(kind ? kind : format, m_szBuffer);
            platform::DebugOutput((std::string(m_szBuffer) + "\n").c_str());
            break;
        }
        platform::ShowMessageBox("Error", m_szBuffer);
        break;
    case 1:
        // This writes into the character kept free when `capacity` was chosen, so the line feed
        // and terminator still fit.
        m_szBuffer[length] = '\n';
        m_szBuffer[length + 1] = 0;
        platform::DebugOutput(m_szBuffer);
        break;
    case 2:
        // Gathered reports are shown before the fatal box, because the process ends right after it
        // with exit code 0.
        ReportBatch::ShowGathered();
        platform::ShowMessageBox("Error", m_szBuffer);
        platform::ExitProcess(0);
    default:
        break;
    }
}

Logger* GetLogger()
{
    // The engine root's logger takes precedence; the function-local static is built only the first
    // time no root logger is available.
    if (g_pEngineCore && g_pEngineCore->m_pLogger)
        return g_pEngineCore->m_pLogger;
    static Logger standalone;
    return &standalone;
}

// The place that was innermost becomes this one's outer, and this one becomes innermost.
ReportPlace::ReportPlace(std::string file, std::function<uint32_t()> line)
    : m_File(std::move(file)), m_Line(std::move(line)), m_pOuter(g_pPlace)
{
    g_pPlace = this;
}

ReportPlace::~ReportPlace()
{
    // Places close in the order they opened; one closed out of turn takes the places inside it along.
    if (g_pPlace == this)
        g_pPlace = m_pOuter;
    else
    {
        // This walks outward from the innermost place, looking for the place directly inside this
        // one. When it is found, this place's outer becomes innermost. A place not found in the
        // chain leaves g_pPlace as it is.
        for (ReportPlace* place = g_pPlace; place; place = place->m_pOuter)
        {
            if (place->m_pOuter == this)
            {
                g_pPlace = m_pOuter;
                break;
            }
        }
    }
}

std::string ReportPlace::Describe()
{
    if (!g_pPlace)
        return {};
    std::string text = " - " + g_pPlace->m_File;
    // The line function is called at each report, so the line named is where the reader stands at
    // that moment. A missing function or a 0 leaves the line out.
    const uint32_t line = g_pPlace->m_Line ? g_pPlace->m_Line() : 0;
    if (line > 0)
        text += ", line " + std::to_string(line);
    return text;
}

uint32_t ReportPlace::LineOf(const char* text, uint32_t position)
{
    uint32_t line = 1;
    // Counts the line feeds among the first `position` characters. For "a\nb" at position 2 the
    // result is 2. A null text yields 1.
    for (uint32_t i = 0; text && i < position; ++i)
        line += text[i] == '\n' ? 1 : 0;
    return line;
}

ReportBatch::ReportBatch()
{
    ++g_BatchDepth;
}

ReportBatch::~ReportBatch()
{
    // Only the outermost batch, the one that brings the depth back to 0, shows the gathered box.
    if (--g_BatchDepth == 0)
        ShowGathered();
}

bool ReportBatch::IsOpen()
{
    return g_BatchDepth > 0;
}

void ReportBatch::ShowGathered()
{
    if (g_Gathered.empty())
        return;
    // The text is built before the clear because GatheredText reads g_Gathered. Clearing it lets
    // the next batch start empty.
    const std::string text = GatheredText();
    g_Gathered.clear();
    platform::ShowMessageBox("Error", text.c_str());
}
