// WorldScript: compiling a world script (its named States, command words and operands) and running its States in
// the park.
#include "scripts/WorldScript.h"

#include "engine/core/FileSystem.h"
#include "engine/core/Logger.h"
#include "engine/core/TextTable.h"
#include "scripts/DataScript.h"
#include "scripts/ObjectStates.h"
#include "scripts/ScriptManager.h"
#include "scripts/ScriptParser.h"
#include "scripts/WorldCommands.h"
#include "scripts/WorldScriptHost.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <strings.h>

namespace
{

// The wording the shared parser uses when it reports faults in a world script, with the command
// and State names filled into the texts that carry a %s.
const ScriptParser::Wording kWorldWording = {
    "WorldScript",
    "Invalid Command Recieved in WorldScript",
    "WorldScript::ProcessMessageCommand - Unknown Command Found %s",
    nullptr,
    "WorldScript::MessageCommand - no message is named %s - the command is dropped",
    nullptr,
};

// A script word paired with the id it compiles to; each table below is searched one entry at a
// time.
struct NamedValue
{
    const char* name;
    uint32_t value;
};

// The world variable names; they compare without regard to case.
constexpr NamedValue kWorldVariables[] = {
    {"GuestCount", WV_GuestCount},
    {"BreakdownCount", WV_BreakdownCount},
    {"CleanerCount", WV_CleanerCount},
    {"MechanicCount", WV_MechanicCount},
    {"ZooCount", WV_ZooCount},
    {"AllStaffCount", WV_AllStaffCount},
    {"SandBox", WV_SandBox},
    {"LitterCount", WV_LitterCount},
    {"UnHappyLeavers", WV_UnHappyLeavers},
    {"ProfitToday", WV_ProfitToday},
    {"ConstructCount", WV_ConstructCount},
    {"AllBuildingsOperating", WV_AllBuildingsOperating},
    {"GuestBeautyLevel", WV_GuestBeautyLevel},
    {"DiffConstructCount", WV_DiffConstructCount},
    {"BuildTreeExist", WV_BuildTreeExist},
    {"NumBuildings", WV_NumBuildings},
    {"IncomeToday", WV_IncomeToday},
    {"RidesBuilt", WV_RidesBuilt},
    {"AmusementBuilt", WV_AmusementBuilt},
    {"AnimalExhibitCount", WV_AnimalExhibitCount},
    {"AverageAnimalHappy", WV_AverageAnimalHappy},
    {"LowestGuestAverage", WV_LowestGuestAverage},
    {"AnimalExhibitIncome", WV_AnimalExhibitIncome},
    {"AnimalTotalIncome", WV_AnimalTotalIncome},
    {"GuestAverageWelfare", WV_GuestAverageWelfare},
    {"KaikoShowScore", WV_KaikoShowScore},
    {"Me", WV_Me},
    {"GameTime", WV_GameTime},
    {"ResortRating", WV_ResortRating},
    {"GameDay", WV_GameDay},
    {"PlayerCash", WV_PlayerCash},
};

// The operand prefixes that carry a number after them, in the order they are tried.
constexpr NamedValue kNumberPrefixes[] = {
    {"RandUint3", SCRIPT_OPERAND_RAND}, {"Random", SCRIPT_OPERAND_RANDOM}, {"Flag", WV_Flag}, {"Var", WV_Var},
    {"ScenarioObj", WV_ScenarioObj},
};

// The operand prefixes that carry a building definition name after them.
constexpr NamedValue kNamePrefixes[] = {
    {"BuildingCount", WV_BuildingCount},
    {"VisitCount", WV_VisitCount},
};

// The names a Function command accepts, matched without regard to case by FunctionIndex.
constexpr NamedValue kFunctions[] = {
    {"PauseGame", WF_PauseGame},
    {"ResumeGame", WF_ResumeGame},
    {"NoBreakDowns", WF_NoBreakDowns},
    {"AllowBreakDowns", WF_AllowBreakDowns},
    {"Debug", WF_Debug},
    {"NoLitter", WF_NoLitter},
};

// The kinds a Create command accepts, matched with exact case; any other word leaves the kind
// unknown.
constexpr NamedValue kCreateKinds[] = {
    {"Building", CREATE_BUILDING}, {"Guest", CREATE_GUEST}, {"Scenery", CREATE_SCENERY},
    {"Litter", CREATE_LITTER},     {"Staff", CREATE_STAFF}, {"Animal", CREATE_ANIMAL},
};

// Compass directions for a Path command, matched without regard to case and numbered 0 to 7 in the
// order listed, so "se" gives 3.
constexpr NamedValue kDirections[] = {
    {"N", 0}, {"NE", 1}, {"E", 2}, {"SE", 3}, {"S", 4}, {"SW", 5}, {"W", 6}, {"NW", 7},
};

// The arithmetic command words, matched with exact case in ParseCommand; each one is compiled by
// ParseArithmetic with its command type.
constexpr NamedValue kArithmetic[] = {
    {"Add", CMD_ADD}, {"Minus", CMD_MINUS}, {"Divide", CMD_DIVIDE}, {"Multiply", CMD_MULTIPLY}, {"Set", CMD_SET},
};

bool StartsWith(const std::string& word, const char* prefix)
{
    // Compares at most strlen(prefix) characters, so a word shorter than the prefix never matches,
    // and the match is case sensitive, unlike the world variable names.
    return word.compare(0, std::strlen(prefix), prefix) == 0;
}

// The number after a prefix; negative numbers give 0 and numbers beyond 32 bits the largest.
uint32_t NumberAfter(const std::string& word, size_t prefix)
{
    // strtoll stops at the first character that is not part of a number, so "Random12x" gives 12,
    // and a word with no digits after the prefix gives 0. An overflowing number comes back as
    // LLONG_MAX and ends as UINT32_MAX; for example, "Random5000000000" gives UINT32_MAX.
    const long long value = std::strtoll(word.c_str() + prefix, nullptr, 10);
    if (value < 0)
        return 0;
    return value > static_cast<long long>(UINT32_MAX) ? UINT32_MAX : static_cast<uint32_t>(value);
}

// The index after a Flag, Var or ScenarioObj prefix: digits only (leading zeros allowed), within 32 bits;
// kWorldNoIndex otherwise.
uint32_t IndexAfter(const std::string& word, size_t prefix)
{
    // A bare prefix such as "Flag" has no index at all.
    if (word.size() <= prefix)
        return kWorldNoIndex;
    uint64_t value = 0;
    for (size_t i = prefix; i < word.size(); ++i)
    {
        // Any sign, space or letter rejects the whole word, so "Var-1" and "Flag3a" both give
        // kWorldNoIndex, while "Var007" gives 7.
        if (!std::isdigit(static_cast<unsigned char>(word[i])))
            return kWorldNoIndex;
        // Held at the no-index value once past it, so that no length of digits can wrap around.
        value = std::min<uint64_t>(value * 10 + static_cast<uint64_t>(word[i] - '0'), kWorldNoIndex);
    }
    return static_cast<uint32_t>(value);
}

// Most objects one Create command makes: the largest object pool.
constexpr int32_t kMaxCreateCount = 16000;

} // namespace

// Fills a WorldScript from its text: the shared ScriptParser calls these overrides to store
// finished States, to compile world command words and operands, and to look up Function names.
class WorldScriptParser : public ScriptParser
{
public:
    // The base is handed the script's own text store, so the names, texts and options that m_Texts
    // keeps belong to the script being compiled.
    WorldScriptParser(const char* text, uint32_t size, WorldScript& script)
        : ScriptParser(text, size, kWorldWording, script.m_Texts), m_Script(script)
    {
    }

protected:
    // Nothing is prepared when a State opens; a State is stored only once it is complete, in
    // CommitState.
    void BeginState(const std::string&, State&) override {}

    void CommitState(const std::string& name, State&& state) override
    {
        const uint32_t known = m_Script.FindState(name.c_str());
        if (known != WorldScript::kNoState)
        {
            // A name declared before is not declared again: its blocks go to the State parsed just before.
            Report("WorldScript::ProcessStateCommand - State %s declared twice - its blocks join the State before",
                   name.c_str());
            // Names and States are pushed together, so a known name implies at least one stored
            // State.
            if (m_Script.m_States.empty())
                return;
            State& last = m_Script.m_States.back();
            last.onEntry.Append(std::move(state.onEntry));
            last.onExit.Append(std::move(state.onExit));
            last.onUpdate.Append(std::move(state.onUpdate));
            // Message blocks of the repeated declaration are moved over only while the earlier
            // State stays within kMaxMessageBlocks; the first block that would pass the limit ends
            // the loop, so it and every block after it are dropped after one report.
            for (MessageEntry& entry : state.messages)
            {
                if (last.messages.size() >= WorldScript::kMaxMessageBlocks)
                {
                    Report("WorldScript::ProcessMessageCommand - more than %u message blocks in a State - dropped",
                           WorldScript::kMaxMessageBlocks);
                    break;
                }
                last.messages.push_back(std::move(entry));
            }
            return;
        }
        // With ten States stored, a new State is dropped and its name is not recorded, so a later
        // declaration under the same name counts as new and is dropped again.
        if (m_Script.m_States.size() >= WorldScript::kMaxStates)
        {
            Report("WorldScript::ProcessStateCommand - more than %u States - %s dropped", WorldScript::kMaxStates,
                   name.c_str());
            return;
        }
        // Both vectors grow together, which keeps a State's index equal to its name's index for
        // FindState and GetStateName.
        m_Script.m_StateNames.push_back(name);
        m_Script.m_States.push_back(std::move(state));
    }

    uint32_t MaxMessageBlocks() const override { return WorldScript::kMaxMessageBlocks; }

    // Command words match with exact case. The return is true when the word is a world command
    // compiled here, and false for a word this parser does not know.
    bool ParseCommand(const std::string& word) override
    {
        if (word == "Function")
            ParseFunction();
        else if (word == "Message")
            ParseMessage();
        else if (word == "Create")
            ParseCreate();
        else if (word == "Path")
            ParsePath();
        else if (word == "Queue")
            ParseQueue();
        else if (word == "LoadScript")
            ParseTexts(CMD_LOAD_SCRIPT, "LoadScriptCommand", false);
        else if (word == "If")
            ParseIf();
        else if (word == "PlaySound")
            ParsePlaySound();
        else if (word == "MoveCamera")
            ParseMoveCamera();
        else if (word == "ShowMenu")
            ParseTexts(CMD_SHOW_MENU, "ShowMenuCommand", true);
        else if (word == "ChangeState")
            ParseChangeState();
        else if (word == "EmitTicker")
            ParseTicker();
        else
        {
            for (const NamedValue& entry : kArithmetic)
            {
                if (word == entry.name)
                {
                    ParseArithmetic(entry.value, "ArithmeticCommand");
                    return true;
                }
            }
            return false;
        }
        return true;
    }

    // An operand word is tried, in this order, as a world variable (any case), a quoted text, a
    // prefix with a number, a prefix with a name, and lastly a plain number. Because the variable
    // names come first, "GuestCount" can never be read as a prefixed word.
    ScriptOperand ParseOperand(const std::string& word) override
    {
        ScriptOperand operand;
        for (const NamedValue& entry : kWorldVariables)
        {
            if (strcasecmp(entry.name, word.c_str()) == 0)
            {
                operand.id = entry.value;
                return operand;
            }
        }
        if (!word.empty() && word[0] == '"')
        {
            // Both quotes are removed when the word ends in one, otherwise only the opening quote:
            // "\"Hi\"" (size 4) and "\"Hi" (size 3) both keep the two letters Hi, and a lone quote
            // keeps an empty text.
            const size_t length = word.size() >= 2 && word.back() == '"' ? word.size() - 2 : word.size() - 1;
            operand.id = SCRIPT_OPERAND_TEXT;
            operand.text = m_Texts.Keep(std::string_view(word).substr(1, length));
            return operand;
        }
        for (const NamedValue& entry : kNumberPrefixes)
        {
            if (StartsWith(word, entry.name))
            {
                operand.id = entry.value;
                const size_t prefix = std::strlen(entry.name);
                // RandUint3 and Random take a range, which is read leniently and clamped by
                // NumberAfter; Flag, Var and ScenarioObj take an index, which must be all digits
                // for IndexAfter.
                const bool random = entry.value == SCRIPT_OPERAND_RAND || entry.value == SCRIPT_OPERAND_RANDOM;
                operand.number = random ? NumberAfter(word, prefix) : IndexAfter(word, prefix);
                CheckNumber(operand, word);
                return operand;
            }
        }
        for (const NamedValue& entry : kNamePrefixes)
        {
            if (StartsWith(word, entry.name))
            {
                operand.id = entry.value;
                // The rest of the word is the definition name, so "BuildingCountCafe" keeps
                // "Cafe"; a bare prefix keeps an empty name.
                operand.text = m_Texts.Keep(std::string_view(word).substr(std::strlen(entry.name)));
                return operand;
            }
        }
        // A word that looks like neither a name nor a number is reported, yet it is still compiled
        // as a number operand, with whatever value ToReal gives it.
        if (word.empty() || !(std::isdigit(static_cast<unsigned char>(word[0])) || word[0] == '-'))
            Report("Data in world script has not been defined and is not a number : %s", word.c_str());
        else
            CheckNumberWord(word);
        operand.id = SCRIPT_OPERAND_NUMBER;
        operand.real = datascript::ToReal(word.c_str());
        return operand;
    }

    // Function names match without regard to case, and found is set on both outcomes, so the
    // caller can tell a real entry from WF_NotFound.
    uint32_t FunctionIndex(const std::string& name, bool& found) override
    {
        for (const NamedValue& entry : kFunctions)
        {
            if (strcasecmp(entry.name, name.c_str()) == 0)
            {
                found = true;
                return entry.value;
            }
        }
        found = false;
        return WF_NotFound;
    }

private:
    // Ranges and indexes the park cannot honour are reported once, here: the park then reads them as 0 and
    // ignores writes to them.
    void CheckNumber(const ScriptOperand& operand, const std::string& word)
    {
        // Only the first check that applies is reported for each word. A random range is only
        // tested for 0, and a Flag index is only tested for being absent; Var and ScenarioObj
        // indexes are also tested against their counts.
        if ((operand.id == SCRIPT_OPERAND_RAND || operand.id == SCRIPT_OPERAND_RANDOM) && operand.number == 0)
            Report("WorldScript - random number asked for in a range of 0 - %s reads as 0", word.c_str());
        else if (operand.number == kWorldNoIndex)
            Report("WorldScript - %s has no index of 0 or more - it reads as 0 and is never written", word.c_str());
        else if (operand.id == WV_Var && operand.number >= kWorldScriptVarCount)
            Report("WorldScript - there are %u script variables - %s reads as 0 and is never written",
                   kWorldScriptVarCount, word.c_str());
        else if (operand.id == WV_ScenarioObj && operand.number >= kWorldObjectiveCount)
            Report("WorldScript - there are %u scenario objectives - %s reads as 0 and is never written",
                   kWorldObjectiveCount, word.c_str());
    }

    // The return is false only when no word could be read. A word that is not a number still goes
    // through CheckNumberWord, and its value from ToInteger is stored either way.
    bool ReadInteger(int32_t& value, const char* command)
    {
        std::string word;
        if (!ReadWord(word, command))
            return false;
        CheckNumberWord(word);
        value = datascript::ToInteger(word.c_str());
        return true;
    }

    // "Random" (any case) or X Y.
    bool ReadPosition(CreateData& data)
    {
        std::string word;
        if (!ReadWord(word, "CreateCommand"))
            return false;
        // An x and y of -1 stand for a random placement, and no Y word follows "Random".
        if (strcasecmp(word.c_str(), "Random") == 0)
        {
            data.x = -1;
            data.y = -1;
            return true;
        }
        CheckNumberWord(word);
        data.x = datascript::ToInteger(word.c_str());
        return ReadInteger(data.y, "CreateCommand");
    }

    // The number of objects, kept within the largest pool.
    void ReadCount(CreateData& data)
    {
        if (!ReadInteger(data.count, "CreateCommand"))
            return;
        // Only the upper bound is enforced: "Number 20000" becomes 16000 after a report.
        if (data.count > kMaxCreateCount)
        {
            Report("WorldScript::CreateCommand - Number %d is more than %d objects - cut", data.count, kMaxCreateCount);
            data.count = kMaxCreateCount;
        }
    }

    // "Prices" numbers up to a ";" of their own: the last number is the price.
    void ReadPrices(CreateData& data)
    {
        // Each number overwrites the price, so "Prices 2 3.5 ;" leaves 3.5. Reaching End or the
        // end of the text rewinds to just before that token, which leaves it for the caller to
        // close the command or block.
        std::string word;
        for (;;)
        {
            const uint32_t position = m_Reader.GetPosition();
            m_Reader.ReadToken(word);
            if (word == ";")
                return;
            if (word.empty() || word == "End")
            {
                Report("WorldScript::CreateCommand - price list cut short");
                m_Reader.Rewind(position);
                return;
            }
            CheckNumberWord(word);
            data.price = datascript::ToReal(word.c_str());
        }
    }

    // A Create command reads its kind, then its name, then its position, and then what that kind
    // takes. A missing word abandons the command, and nothing is added.
    void ParseCreate()
    {
        auto data = std::make_unique<CreateData>();
        std::string kind;
        if (!ReadWord(kind, "CreateCommand"))
            return AbandonCommand();
        for (const NamedValue& entry : kCreateKinds)
        {
            if (kind == entry.name)
                data->kind = entry.value;
        }
        // An unknown kind is reported, but every option word up to the close is accepted and
        // discarded, and the command is still added with its kind unknown.
        if (data->kind == CREATE_UNKNOWN)
        {
            Report("WorldScript::CreateCommand - Unhandled creation message");
            ParseOptions("CreateCommand", nullptr, [](const std::string&) { return true; });
            AddCommandToCurrent({CMD_CREATE, std::move(data)});
            return;
        }
        std::string name;
        if (!ReadWord(name, "CreateCommand"))
            return AbandonCommand();
        data->name = m_Texts.Keep(name);
        if (!ReadPosition(*data))
            return AbandonCommand();
        // The reference points into the heap object that data owns. data is only moved at the very
        // end, so the option lambdas below can write through it safely.
        CreateData& create = *data;
        switch (create.kind)
        {
        // A building takes a third number after its position, then the options Prices, Age and
        // Broken; any other option word is reported with the building wording.
        case CREATE_BUILDING:
            if (!ReadInteger(create.third, "CreateCommand"))
                return AbandonCommand();
            ParseOptions("CreateCommand", "Invalid Extra command in worldscript create building command %s",
                         [&](const std::string& option)
                         {
                             if (option == "Prices")
                                 ReadPrices(create);
                             else if (option == "Age")
                                 ReadInteger(create.age, "CreateCommand");
                             else if (option == "Broken")
                                 create.broken = true;
                             else
                                 return false;
                             return true;
                         });
            break;
        // A guest has no third number, and its only option is Number.
        case CREATE_GUEST:
            ParseOptions("CreateCommand", "Invalid Extra command in worldscript create guest command %s",
                         [&](const std::string& option)
                         {
                             if (option != "Number")
                                 return false;
                             ReadCount(create);
                             return true;
                         });
            break;
        case CREATE_SCENERY:
        // Scenery and litter read a third number only when they are placed at an X Y. Every option
        // word other than Number is kept as the extra text, so the last such word wins.
        case CREATE_LITTER:
            if (!create.IsRandom() && !ReadInteger(create.third, "CreateCommand"))
                return AbandonCommand();
            ParseOptions("CreateCommand", nullptr,
                         [&](const std::string& option)
                         {
                             if (option == "Number")
                                 ReadCount(create);
                             else
                                 create.extra = m_Texts.Keep(option);
                             return true;
                         });
            break;
        // An animal takes a third number and no options.
        case CREATE_ANIMAL:
            if (!ReadInteger(create.third, "CreateCommand"))
                return AbandonCommand();
            ReadClosing();
            break;
        // Staff, the one listed kind without its own case, takes nothing after its position.
        default:
            ReadClosing();
            break;
        }
        AddCommandToCurrent({CMD_CREATE, std::move(data)});
    }

    // A Path command takes X, Y, a count and a direction word, in that order.
    void ParsePath()
    {
        auto data = std::make_unique<PathData>();
        std::string direction;
        if (!ReadInteger(data->x, "PathCommand") || !ReadInteger(data->y, "PathCommand") ||
            !ReadInteger(data->count, "PathCommand") || !ReadWord(direction, "PathCommand"))
            return AbandonCommand();
        bool found = false;
        for (const NamedValue& entry : kDirections)
        {
            if (strcasecmp(entry.name, direction.c_str()) == 0)
            {
                data->direction = entry.value;
                found = true;
            }
        }
        // The close is read before the direction is judged, so a dropped path still consumes its
        // whole command and parsing carries on after it.
        ReadClosing();
        // Without a direction the path has nowhere to go: the command is dropped.
        if (!found)
        {
            Report("Invalid Direction Specified %s", direction.c_str());
            return;
        }
        AddCommandToCurrent({CMD_PATH, std::move(data)});
    }

    void ParseQueue()
    {
        auto data = std::make_unique<QueueData>();
        // A Queue command takes X, Y and a shape number.
        if (!ReadInteger(data->x, "QueueCommand") || !ReadInteger(data->y, "QueueCommand") ||
            !ReadInteger(data->shape, "QueueCommand"))
            return AbandonCommand();
        AddCommandToCurrent({CMD_QUEUE, std::move(data)});
        ReadClosing();
    }

    // LoadScript NAME FILE and ShowMenu DIALOG [PARAMETER].
    void ParseTexts(uint32_t type, const char* command, bool secondOptional)
    {
        // LoadScript needs both words, while ShowMenu may stop after its first. The next token is
        // only peeked at and then rewound, so that a second word present is read again through
        // ReadWord and gets its checks.
        auto data = std::make_unique<TwoTextData>();
        std::string word;
        if (!ReadWord(word, command))
            return AbandonCommand();
        data->first = m_Texts.Keep(word);
        const uint32_t position = m_Reader.GetPosition();
        m_Reader.ReadToken(word);
        // When the second word is optional and the next token is ";", End or nothing, second stays
        // unset.
        if (secondOptional && (word == ";" || word.empty() || word == "End"))
            m_Reader.Rewind(position);
        else
        {
            m_Reader.Rewind(position);
            if (!ReadWord(word, command))
                return AbandonCommand();
            data->second = m_Texts.Keep(word);
        }
        AddCommandToCurrent({type, std::move(data)});
        ReadClosing();
    }

    void ParseMoveCamera()
    {
        auto data = std::make_unique<MoveCameraData>();
        // A MoveCamera command reads its three values with ReadNumber rather than ReadInteger.
        if (!ReadNumber(data->x, "MoveCameraCommand") || !ReadNumber(data->y, "MoveCameraCommand") ||
            !ReadNumber(data->third, "MoveCameraCommand"))
            return AbandonCommand();
        AddCommandToCurrent({CMD_MOVE_CAMERA, std::move(data)});
        ReadClosing();
    }

    void ParseTicker()
    {
        std::string key;
        if (!ReadWord(key, "EmitTickerCommand"))
            return AbandonCommand();
        // The ticker shows the text of the key: a key the loaded text table does not hold would show an empty line.
        if (g_pTextTable && g_pTextTable->GetPairCount() > 0 && g_pTextTable->FindIndex(key.c_str()) < 0)
            Report("WorldScript::EmitTickerCommand - %s is not in the text table - the ticker shows no text",
                   key.c_str());
        auto data = std::make_unique<TextData>();
        data->text = m_Texts.Keep(key);
        AddCommandToCurrent({CMD_EMIT_TICKER, std::move(data)});
        ReadClosing();
    }

    void ParseChangeState()
    {
        std::string name;
        if (!ReadWord(name, "ChangeStateCommand"))
            return AbandonCommand();
        auto data = std::make_unique<WorldChangeStateData>();
        // The target is kept as a name and not turned into an index here, so a State declared
        // later in the file can be named.
        data->name = m_Texts.Keep(name);
        ParseOptions("ChangeStateCommand", "WorldScript::ChangeStateCommand - Invalid command %s",
                     [&](const std::string& option)
                     {
                         if (option != "Time")
                             return false;
                         // The Time option stores its number as the delay of the change.
                         ReadNumber(data->delay, "ChangeStateCommand");
                         return true;
                     });
        AddCommandToCurrent({CMD_CHANGE_STATE, std::move(data)});
    }

    // The script being filled; CommitState reaches its private State lists through friendship.
    WorldScript& m_Script;
};

WorldScript::WorldScript() = default;
WorldScript::~WorldScript() = default;

// Loading replaces whatever the script held, even on failure: an unreadable or empty file leaves a
// script with no States.
bool WorldScript::Load(const char* fileName)
{
    uint32_t size = 0;
    std::unique_ptr<char[]> text(fileName ? GetFileSystem()->ReadBleFileSized(BleFileName(fileName).c_str(), &size)
                                          : nullptr);
    if (!text || size < 1)
    {
        GetLogger()->Report(0, "WorldScript::Load - cannot read the world script %s", fileName ? fileName : "");
        // The empty compile clears the previous script, so a failed Load never leaves the old
        // States current.
        Compile(nullptr, 0);
        return false;
    }
    Compile(text.get(), size, fileName);
    return true;
}

void WorldScript::Compile(const char* text, uint32_t size, const char* fileName)
{
    // All compiled state is cleared first, and no State is current until Start, ChangeStateTo or
    // SetCurrentState picks one. The run depth and run flags are left as they were.
    m_States.clear();
    m_StateNames.clear();
    m_Texts = ScriptTexts();
    m_CurrentState = kNoState;
    if (!text || size < 1)
        return;
    WorldScriptParser parser(text, size, *this);
    parser.ParseScript(fileName);
}

// Names compare exactly and with case. A null name finds nothing, and because CommitState never
// records a name twice, at most one index can match.
uint32_t WorldScript::FindState(const char* name) const
{
    for (size_t i = 0; name && i < m_StateNames.size(); ++i)
    {
        if (m_StateNames[i] == name)
            return static_cast<uint32_t>(i);
    }
    return kNoState;
}

uint32_t WorldScript::GetStateIndex(const char* name) const
{
    const uint32_t index = FindState(name);
    // An unknown name is reported only when the script has States, so an empty script asks
    // silently.
    if (index == kNoState && !m_States.empty())
        GetLogger()->Report(0, "Invalid State in WorldScript");
    return index;
}

void WorldScript::SetCurrentState(uint32_t state)
{
    // kNoState is ignored without a report, while any other index past the end is reported; either
    // way the current State stays as it was.
    if (state >= m_States.size())
    {
        if (state != kNoState)
            GetLogger()->Report(0, "WorldScript::SetCurrentState - no State %u - the current State is kept", state);
        return;
    }
    m_CurrentState = state;
}

bool WorldScript::IsInStartupState() const
{
    // The bounds test comes first, so kNoState never indexes m_StateNames.
    return m_CurrentState < m_States.size() && m_StateNames[m_CurrentState] == kStartupState;
}

// Only the startup State's OnEntry list runs; no OnExit list of a State current before is run
// here.
void WorldScript::Start()
{
    const uint32_t startup = FindState(kStartupState);
    if (startup == kNoState)
    {
        GetLogger()->Report(0, "WorldScript::Start - the script has no State %s - it does not run", kStartupState);
        return;
    }
    m_CurrentState = startup;
    RunOnEntry();
}

void WorldScript::StartTimed(float /*time*/)
{
    Start();
}

// Only the new State's OnEntry list runs; the OnExit list of the State being left is not run here.
// The index is printed signed, so kNoState shows as -1.
bool WorldScript::ChangeStateTo(uint32_t state)
{
    if (state >= m_States.size())
    {
        GetLogger()->Report(0, "WorldScript::ChangeStateTo - no State %d - the current State is kept",
                            static_cast<int32_t>(state));
        return false;
    }
    m_CurrentState = state;
    RunOnEntry();
    return true;
}

void WorldScript::RunList(const CommandList& list, uint32_t state)
{
    // Without a host nothing runs, and the depth is not counted either.
    ScriptHost* host = GetScriptHost();
    WorldScriptHost* world = host ? host->GetWorldScriptHost() : nullptr;
    if (!world)
        return;
    // A list that would be the seventeenth one deep is refused. The report is given once per run,
    // because m_bRunStopped is only cleared when the next outermost list starts.
    if (m_RunDepth >= kMaxRunDepth)
    {
        if (!m_bRunStopped)
            GetLogger()->Report(0,
                                "WorldScript - lists start one another more than %u deep at once - the rest of "
                                "this run is dropped",
                                kMaxRunDepth);
        m_bRunStopped = true;
        return;
    }
    // A new run starts without knowing the park.
    if (m_RunDepth++ == 0)
    {
        m_bFootpathMissing = false;
        m_bRunStopped = false;
    }
    // The running State is saved and restored around each list. For example, when State 2's list
    // changes to State 3, the inner run reports 3, GetRunningState gives 2 again once it returns,
    // and kNoState after the outermost list.
    const uint32_t outer = m_RunningState;
    m_RunningState = state;
    WorldCommand::PerformList(list, *this, *world);
    m_RunningState = outer;
    --m_RunDepth;
}

void WorldScript::RunOnEntry()
{
    // With no current State, nothing runs.
    if (m_CurrentState < m_States.size())
        RunList(m_States[m_CurrentState].onEntry, m_CurrentState);
}

void WorldScript::RunOnExit()
{
    if (m_CurrentState >= m_States.size())
        return;
    // The State is being left: a change it asks for now would start another change inside this one.
    const uint32_t outer = m_LeavingState;
    // While this OnExit list runs, MayChangeStateFor(current) is false. The outer value is
    // restored afterwards, so a nested OnExit does not clear its caller's mark.
    m_LeavingState = m_CurrentState;
    RunList(m_States[m_CurrentState].onExit, m_CurrentState);
    m_LeavingState = outer;
}

void WorldScript::RunOnUpdate()
{
    // Runs once per call of Update, for the State that is current at that moment.
    if (m_CurrentState < m_States.size())
        RunList(m_States[m_CurrentState].onUpdate, m_CurrentState);
}

bool WorldScript::HandleMessage(const MessageRecord& record)
{
    if (m_CurrentState >= m_States.size())
        return false;
    // Only the current State's blocks are searched, using the record's type. The return is true
    // whenever a block is found, even if no host is there to run its list.
    const MessageEntry* entry = m_States[m_CurrentState].FindMessage(record.dwType);
    if (!entry)
        return false;
    RunList(entry->onReceipt, m_CurrentState);
    return true;
}
