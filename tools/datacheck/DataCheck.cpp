// datacheck: the sources read through the game's own readers, their reports gathered as faults.
#include "tools/datacheck/DataCheck.h"

#include "engine/core/Logger.h"
#include "gui/GuiParser.h"
#include "platform/Report.h"
#include "scripts/DataScript.h"
#include "scripts/ObjectScript.h"
#include "scripts/WorldParams.h"
#include "scripts/WorldScript.h"
#include "tools/SourceFile.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <memory>

namespace datacheck
{
namespace
{

namespace fs = std::filesystem;

// The gameplay tables in the order the game reads them.
constexpr const char* kTableOrder[] = {
    "mrvbuildings.pis", "mrvscenery.pis", "guestextra.pis",  "guestnames.pis",   "mrvanimals.pis",
    "mrvresearch.pis",  "mrvrescue.pis",  "mrvmapgrids.pis", "mrvshowmoves.pis", "mrvtraining.pis",
};
// The list files, matched by exact file name wherever they lie under the folder; each line's
// quotes are checked for pairing instead of the file being read as a table.
constexpr const char* kLists[] = {"mrvanimlist.pis", "mrvshows.pis"};

// Every box a reader shows is a fault; what goes to the debugger output is not.
class FaultSink : public platform::ReportSink
{
public:
    // Installs itself as the report sink and keeps the sink it replaces, which the destructor puts
    // back; copying is deleted because two copies would each restore the same previous sink.
    explicit FaultSink(std::vector<std::string>& faults) : m_Faults(faults), m_pPrevious(platform::SetReportSink(this))
    {
    }
    ~FaultSink() override { platform::SetReportSink(m_pPrevious); }
    FaultSink(const FaultSink&) = delete;
    FaultSink& operator=(const FaultSink&) = delete;

    // A box that tells a run of faults holds one a line, after its first. The pictures a GUI script names are not
    // the scripts' to check (the data set's pictures are made from their own sources): their faults are left out.
    void ShowMessageBox(const char*, const char* text) override
    {
        // A box whose text starts with "Faults of " is split at each newline after its heading
        // line. Empty pieces are skipped, so a trailing newline adds nothing. Example: "Faults of
        // x\nA\nB" gives the faults A and B. Such a box with no newline adds nothing. Any other
        // text is kept whole as one fault.
        const std::string all = text ? text : "";
        const bool run = all.rfind("Faults of ", 0) == 0;
        size_t start = run ? all.find('\n') : 0;
        if (start == std::string::npos)
            return;
        start += run ? 1 : 0;
        while (start <= all.size())
        {
            size_t end = run ? all.find('\n', start) : std::string::npos;
            if (end == std::string::npos)
                end = all.size();
            const std::string fault = all.substr(start, end - start);
            if (!fault.empty() && fault.rfind("LoadTGA", 0) != 0)
                m_Faults.push_back(fault);
            // For a single fault, end is the text's size, so start passes it and the loop ends
            // after one pass.
            start = end + 1;
        }
    }
    // Debugger output is dropped and never counted.
    void DebugOutput(const char*) override {}

private:
    std::vector<std::string>& m_Faults;
    platform::ReportSink* m_pPrevious;
};

// Compares without regard to case; the cast to unsigned char keeps std::tolower defined for bytes
// above 127.
bool SameNoCase(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) {
                                                  return std::tolower(static_cast<unsigned char>(x)) ==
                                                         std::tolower(static_cast<unsigned char>(y));
                                              });
}

// The first word of a script, past blanks and '/' comments.
std::string FirstWord(const std::string& text)
{
    // Any '/' where a word would start begins a comment that runs to the end of its line. A
    // comment on the last line with no newline leaves no word, so the result is empty. Example: "
    // // note\nState x" gives "State".
    size_t at = 0;
    for (;;)
    {
        while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at])))
            ++at;
        if (at < text.size() && text[at] == '/')
        {
            at = text.find('\n', at);
            if (at == std::string::npos)
                return {};
            continue;
        }
        break;
    }
    size_t end = at;
    while (end < text.size() && !std::isspace(static_cast<unsigned char>(text[end])))
        ++end;
    return text.substr(at, end - at);
}

// A copy of the text the readers may write over, never read past its end.
std::unique_ptr<char[]> Buffer(const std::string& text)
{
    // One byte longer than the text, so the readers see a terminating zero.
    std::unique_ptr<char[]> buffer(new char[text.size() + 1]);
    std::copy(text.begin(), text.end(), buffer.get());
    buffer[text.size()] = 0;
    return buffer;
}

struct Source
{
    std::string path;     // as reports name it
    std::string relative; // under the folder, with '/'
    std::string text;
};

} // namespace

std::vector<std::string> CheckSources(const std::string& folder)
{
    std::vector<std::string> faults;
    // The sink lives for the whole check, so every box shown while any source is read lands in
    // faults. The previous sink is back once this returns.
    FaultSink sink(faults);
    std::error_code error;
    if (!fs::is_directory(folder, error))
    {
        faults.push_back("datacheck - " + folder + " is not a folder");
        return faults;
    }
    std::vector<Source> sources;
    // Walking stops at the first error that the iterator or the file test reports.
    for (auto it = fs::recursive_directory_iterator(folder, error); !error && it != fs::recursive_directory_iterator();
         it.increment(error))
    {
        if (!it->is_regular_file(error))
            continue;
        Source source;
        source.path = it->path().string();
        source.relative = it->path().lexically_relative(folder).generic_string();
        if (!tools::ReadSourceFile(source.path, &source.text))
        {
            faults.push_back("datacheck - " + source.path + " cannot be read");
            continue;
        }
        sources.push_back(std::move(source));
    }
    // Sorting by full path makes the order of checks and faults independent of the order the
    // folder listing gives; the table ordering below relies on it for ties.
    std::sort(sources.begin(), sources.end(), [](const Source& a, const Source& b) { return a.path < b.path; });

    // These are pointers into sources, which is not changed again, so they stay valid.
    std::vector<const Source*> tables;
    for (const Source& source : sources)
    {
        const fs::path relative(source.relative);
        const std::string name = relative.filename().string();
        // The first component of the relative path decides the object-script and table branches,
        // compared without case. The GUI branch needs the parent path to be exactly script/gui, so
        // only files directly in that folder, spelled that way, count.
        const std::string top = relative.begin()->string();
        const bool pis = SameNoCase(relative.extension().string(), ".pis");
        // Only .pis files, with the extension in any case, are checked; every other file is
        // skipped.
        if (!pis)
            continue;
        if (relative.parent_path().generic_string() == "script/gui" || SameNoCase(top, "Scripts"))
        {
            if (SameNoCase(top, "Scripts"))
            {
                ObjectScript script;
                // Each script gets a fresh reader, so nothing carries from one file to the next;
                // its faults arrive through the sink.
                script.Compile(source.text.data(), static_cast<uint32_t>(source.text.size()), source.path.c_str());
            }
            else
                GuiParser(800, 600, source.path.c_str()).Parse(source.text.data(), source.text.size());
        }
        else if (FirstWord(source.text) == "State")
        {
            // Reached by any .pis outside the GUI and object folders whose first word is State,
            // wherever it lies.
            WorldScript script;
            script.Compile(source.text.data(), static_cast<uint32_t>(source.text.size()), source.path.c_str());
        }
        else if (std::any_of(std::begin(kLists), std::end(kLists), [&](const char* list) { return name == list; }))
        {
            // Each unpaired line number that the list check returns becomes one fault, worded as
            // the game's list reader words it.
            const std::unique_ptr<char[]> buffer = Buffer(source.text);
            for (uint32_t line :
                 datascript::LeaveOutUnpairedLines(buffer.get(), static_cast<uint32_t>(source.text.size())))
                faults.push_back("WorldParams::ReadListFile - odd number of quotes in a list file - " + source.path +
                                 ", line " + std::to_string(line));
        }
        else if (SameNoCase(top, "script"))
            tables.push_back(&source);
    }
    // The tables in the game's order, then any others by name.
    std::stable_sort(tables.begin(), tables.end(),
                     [](const Source* a, const Source* b)
                     {
                         // A table's rank is its place in kTableOrder, matched without case, or
                         // the array's length for any other name. Example: mrvanimals.pis ranks 4
                         // and any unlisted table ranks 10. The stable sort leaves equal ranks in
                         // the path order set above.
                         const auto rank = [](const Source* s)
                         {
                             const std::string name = fs::path(s->relative).filename().string();
                             const auto at = std::find_if(std::begin(kTableOrder), std::end(kTableOrder),
                                                          [&](const char* n) { return SameNoCase(name, n); });
                             return at - std::begin(kTableOrder);
                         };
                         return rank(a) < rank(b);
                     });
    // One WorldParams takes every table in turn, so later tables are read into the same set the
    // earlier ones filled.
    WorldParams params;
    for (const Source* table : tables)
    {
        const std::unique_ptr<char[]> buffer = Buffer(table->text);
        params.Process(buffer.get(), static_cast<uint32_t>(table->text.size()), table->path.c_str());
    }
    return faults;
}

int Run(int argc, const char* const* argv)
{
    // Exactly one argument, the folder, is taken; anything else prints the usage and fails.
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: datacheck FOLDER\n");
        return 1;
    }
    // Faults go to standard error one per line, followed by a count. The exit code is 1 when any
    // fault was found, otherwise 0.
    const std::vector<std::string> faults = CheckSources(argv[1]);
    for (const std::string& fault : faults)
        std::fprintf(stderr, "datacheck: %s\n", fault.c_str());
    if (!faults.empty())
    {
        std::fprintf(stderr, "datacheck: %zu faults in the sources under %s\n", faults.size(), argv[1]);
        return 1;
    }
    std::printf("datacheck: the scripts under %s read clean\n", argv[1]);
    return 0;
}

} // namespace datacheck
