// ObjectScript: compiling an object script (its command words, operands and limits) and running its States for an
// object.
#include "scripts/ObjectScript.h"

#include "engine/core/FileSystem.h"
#include "engine/core/Logger.h"
#include "scripts/DataScript.h"
#include "scripts/ObjectScriptVocabulary.h"
#include "scripts/ScriptHost.h"
#include "scripts/ScriptManager.h"
#include "scripts/ScriptParser.h"
#include "scripts/ScriptTextHandles.h"

#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace
{

// These are the report wordings handed to the shared ScriptParser for this script kind: the kind's
// name, then formats that each take one %s.
const ScriptParser::Wording kObjectWording = {
    "ObjectScript",
    "Invalid Command Recieved in ObjectScript %s",
    "ObjectScript::ProcessMessageCommand - Unknown Command Found %s",
    "ObjectScript::ProcessCommand Invalid Command : %s",
    "SendMessage Command Not found %s",
    "ObjectScript::MessageCommand - Invalid command %s",
};

// The number a "RandUint3" or "Random" word carries after its prefix; negative numbers give 0 and numbers beyond
// 32 bits the largest.
uint32_t CountAfter(const std::string& word, size_t prefix)
{
    // strtoll reads the digits after the prefix and stops at the first non-digit; no digits give
    // 0. Example: RandUint310 skips 9 characters and gives 10, while Random-5 gives -5 and so 0.
    const long long value = std::strtoll(word.c_str() + prefix, nullptr, 10);
    if (value < 0)
        return 0;
    // Values above 32 bits clamp, so Random99999999999 gives UINT32_MAX. A value too large even
    // for strtoll arrives as LLONG_MAX and clamps the same way.
    return value > static_cast<long long>(UINT32_MAX) ? UINT32_MAX : static_cast<uint32_t>(value);
}

bool StartsWith(const std::string& word, const char* prefix)
{
    // compare clips the length to the word's size, so a word shorter than the prefix simply fails
    // to match rather than reading past its end.
    return word.compare(0, std::strlen(prefix), prefix) == 0;
}

// How deep OnSend handlers are running inside each other.
uint32_t g_uSendNesting = 0;

} // namespace

// Fills an ObjectScript through the ScriptParser overrides. State names are decoded, finished
// States are committed into m_Script, and object-script command words, operands, function names
// and message options are parsed here. A word not recognised gives false.
class ObjectScriptParser : public ScriptParser
{
public:
    ObjectScriptParser(const char* text, uint32_t size, ObjectScript& script)
        : ScriptParser(text, size, kObjectWording, script.m_Texts), m_Script(script)
    {
    }

protected:
    void BeginState(const std::string& name, State& state) override
    {
        if (!DecodeStateName(name.c_str(), &state.value))
            Report("ObjectScript::DetermineState - State doesnt exist check state decode table");
    }

    void CommitState(const std::string& name, State&& state) override
    {
        // The cap counts every committed State, repeats of one state value included. So at most 60
        // reach AddState, and later ones are dropped whole with their name reported.
        if (m_Script.m_States.size() >= ObjectScript::kMaxStates)
        {
            Report("ObjectScript::ProcessStateCommand - more than %u States - %s dropped", ObjectScript::kMaxStates,
                   name.c_str());
            return;
        }
        m_Script.AddState(std::move(state));
    }

    uint32_t MaxMessageBlocks() const override { return ObjectScript::kMaxMessageBlocks; }

    bool ParseCommand(const std::string& word) override
    {
        // The arithmetic words share ParseArithmetic and differ only in command type. Matching
        // here, as in the chain above, is exact and case-sensitive.
        static const struct
        {
            const char* word;
            uint32_t type;
        } kArithmetic[] = {{"Add", CMD_ADD},       {"Minus", CMD_MINUS},       {"MinusZeroCap", CMD_MINUS_ZERO_CAP},
                           {"Divide", CMD_DIVIDE}, {"Multiply", CMD_MULTIPLY}, {"Set", CMD_SET}};
        if (word == "Function")
            ParseFunction();
        else if (word == "Message")
            ParseMessage();
        else if (word == "ChangeState")
            ParseChangeState();
        else if (word == "PlayAnimation")
            ParseAnimation();
        else if (word == "If")
            ParseIf();
        else if (word == "Switch")
            ParseSwitch();
        else if (word == "PlaySound")
            ParsePlaySound();
        else
        {
            for (const auto& entry : kArithmetic)
            {
                if (word == entry.word)
                {
                    ParseArithmetic(entry.type, "ArithmeticCommand");
                    return true;
                }
            }
            // False tells the caller the word is not an object-script command.
            return false;
        }
        return true;
    }

    ScriptOperand ParseOperand(const std::string& word) override
    {
        ScriptOperand operand;
        // The order of tests decides ambiguous words. A known object variable wins over
        // everything, then quoted text, then the random words, then STATE_ names, and last a
        // number.
        if (FindObjectVariable(word.c_str(), &operand.id))
            return operand;
        if (!word.empty() && word[0] == '"')
        {
            // This strips the quotes. With a closing quote, size - 2 characters remain; without
            // one, everything after the opening quote is kept. Example: "hi" and the unclosed "hi
            // both give hi, and a lone quote gives an empty text.
            const size_t length = word.size() >= 2 && word.back() == '"' ? word.size() - 2 : word.size() - 1;
            operand.id = SCRIPT_OPERAND_TEXT;
            operand.text = m_Texts.Keep(std::string_view(word).substr(1, length));
            // Kept by handle too: a saved message may carry the text before this run has sent it.
            InternScriptText(operand.text);
        }
        else if (StartsWith(word, "RandUint3") || StartsWith(word, "Random"))
        {
            // The two prefixes do not overlap. `range` picks both the operand id and how many
            // characters (9 or 6) are skipped before the count.
            const bool range = StartsWith(word, "RandUint3");
            operand.id = range ? SCRIPT_OPERAND_RAND : SCRIPT_OPERAND_RANDOM;
            operand.number = CountAfter(word, range ? 9 : 6);
            // Reported here, once: every time it is read it gives 0 (or false).
            if (operand.number == 0)
                Report("ObjectScript - random number asked for in a range of 0 - %s reads as 0", word.c_str());
        }
        else if (StartsWith(word, "STATE_"))
        {
            // A STATE_ word becomes a plain number holding the state's value as a float, so it
            // compares and stores like any other number.
            operand.id = SCRIPT_OPERAND_NUMBER;
            uint32_t state = 0;
            if (!DecodeStateName(word.c_str(), &state))
                Report("ObjectScript::DetermineState - State doesnt exist check state decode table");
            operand.real = static_cast<float>(state);
        }
        else
        {
            // Only words that start with a digit or '-' are checked as numbers. Anything else is
            // reported as undefined yet still converted, so .5 is reported but reads 0.5, and
            // plain text reads 0 under the atof convention.
            if (word.empty() || !(std::isdigit(static_cast<unsigned char>(word[0])) || word[0] == '-'))
                Report("Data in script has not been defined and is not a number : %s", word.c_str());
            else
                CheckNumberWord(word);
            operand.id = SCRIPT_OPERAND_NUMBER;
            operand.real = datascript::ToReal(word.c_str());
        }
        return operand;
    }

    uint32_t FunctionIndex(const std::string& name, bool& found) override
    {
        // The index is returned even when it is SF_NotFound; `found` is what tells the caller.
        const uint32_t function = FindScriptFunction(name.c_str());
        found = function != SF_NotFound;
        return function;
    }

    bool ParseMessageOption(const std::string& word, MessageData& data) override
    {
        // The base options are tried first, so a word the base parser knows is never taken as an
        // object option.
        if (ScriptParser::ParseMessageOption(word, data))
            return true;
        if (word == "FloatData")
            ReadOperand(data.floatData, "MessageCommand");
        else if (word == "State")
            ReadOperand(data.state, "MessageCommand");
        else if (word == "SendFrom")
            ReadOperand(data.sendFrom, "MessageCommand");
        else
            return false;
        return true;
    }

private:
    void ParseChangeState()
    {
        std::string name;
        // With no state name, the whole command is abandoned rather than added.
        if (!ReadWord(name, "ChangeStateCommand"))
            return AbandonCommand();
        auto data = std::make_unique<ChangeStateData>();
        // A name that is not a state changes to state 0 (STATE_NULL).
        if (!DecodeStateName(name.c_str(), &data->state))
            data->state = 0;
        std::string word;
        // The position is saved before the look-ahead so that an End can be handed back.
        const uint32_t position = m_Reader.GetPosition();
        m_Reader.ReadToken(word);
        // After the name, ';' ends the command, and End is reported and rewound. Otherwise only
        // Time is understood: its number becomes the delay and ReadClosing expects the terminator.
        // Example: ChangeState STATE_X Time 2 ; gives a delay of 2.
        if (word == "End")
        {
            // Left to close its block, as the closing token would leave it.
            Report("ObjectScript::ChangeStateCommand - ';' expected - found End");
            m_Reader.Rewind(position);
        }
        else if (word != ";")
        {
            if (word == "Time")
                ReadNumber(data->delay, "ChangeStateCommand");
            else
                Report("ObjectScript::ChangeStateCommand - Invalid command %s", word.c_str());
            ReadClosing();
        }
        // The command is added in every case, even after a report, so a faulty line still changes
        // state.
        AddCommandToCurrent({CMD_CHANGE_STATE, std::move(data)});
    }

    void ParseAnimation()
    {
        std::string name;
        if (!ReadWord(name, "AnimationCommand"))
            return AbandonCommand();
        auto data = std::make_unique<AnimationData>();
        // The name is kept in the script's own text store, so it outlives the parser's word
        // strings.
        data->name = m_Texts.Keep(name);
        // The lambda returns false for unknown options so that ParseOptions reports them with the
        // given format. NotLooped and Reverse take no value, MaxTime reads a number, and the rest
        // read one word. If that word cannot be read, the field keeps its default.
        ParseOptions("AnimationCommand", "ObjectScript::AnimationCommand - Invalid Animation command %s",
                     [&](const std::string& option)
                     {
                         std::string value;
                         if (option == "Finish")
                         {
                             if (ReadWord(value, "AnimationCommand"))
                                 data->finish = m_Texts.Keep(value);
                         }
                         else if (option == "NotLooped")
                             data->notLooped = true;
                         else if (option == "Reverse")
                             data->reverse = true;
                         else if (option == "ExitState")
                         {
                             if (ReadWord(value, "AnimationCommand"))
                                 DecodeStateName(value.c_str(), &data->exitState);
                         }
                         else if (option == "EndMessage")
                         {
                             if (ReadWord(value, "AnimationCommand"))
                                 DecodeMessageName(value.c_str(), &data->endMessage);
                         }
                         else if (option == "MaxTime")
                             ReadNumber(data->maxTime, "AnimationCommand");
                         else
                             return false;
                         return true;
                     });
        AddCommandToCurrent({CMD_PLAY_ANIMATION, std::move(data)});
    }

    // The parser writes into this script through the reference, so the script must outlive it.
    ObjectScript& m_Script;
};

ObjectScript::ObjectScript()
{
    // Setting every byte to -1 makes every int8_t entry -1, which means no State has that value
    // yet.
    std::memset(m_FirstState, -1, sizeof m_FirstState);
}

ObjectScript::~ObjectScript() = default;

void ObjectScript::Load(const char* fileName)
{
    uint32_t size = 0;
    std::unique_ptr<char[]> text(GetFileSystem()->ReadBleFileSized(BleFileName(fileName).c_str(), &size));
    // The objects that look the script up then stand idle: a misspelt file name is said, in the log.
    if (!text || size < 1)
        GetLogger()->Report(1, "ObjectScript::Load - cannot read the script %s - it stays empty",
                            fileName ? fileName : "");
    // Compile runs even after a failed read, so the old contents are cleared either way. The size
    // is forced to 0 when there is no text.
    Compile(text.get(), text ? size : 0, fileName);
}

void ObjectScript::Compile(const char* text, uint32_t size, const char* fileName)
{
    // Everything is reset before the empty check, so an empty input leaves an empty script and not
    // the previous one.
    m_States.clear();
    m_Texts = ScriptTexts();
    std::memset(m_FirstState, -1, sizeof m_FirstState);
    if (!text || size < 1)
        return;
    ObjectScriptParser parser(text, size, *this);
    parser.ParseScript(fileName);
}

void ObjectScript::AddState(State&& state)
{
    // Only the first State of each value is indexed. Later States of the same value are reached
    // only by PerformOnReceipt's scan, and values of STATE_NUM_STATES or more are stored but never
    // found. The int8_t cast holds because at most 60 States are kept.
    if (state.value < STATE_NUM_STATES && m_FirstState[state.value] < 0)
        m_FirstState[state.value] = static_cast<int8_t>(m_States.size());
    m_States.push_back(std::move(state));
}

const State* ObjectScript::FindState(uint32_t state) const
{
    if (state >= STATE_NUM_STATES || m_FirstState[state] < 0)
        return nullptr;
    return &m_States[static_cast<size_t>(m_FirstState[state])];
}

namespace
{

// Lists that start one another at once (a State change, a message handled on the spot) form one chain. The
// message bus bounds how deep it nests, but a list that asks twice for the State it enters doubles the work at
// every level: a chain that runs more lists than this stops as a whole, with a report.
constexpr uint32_t kMaxRunsPerChain = 4096;
// These counters are shared by every script and object: the current nesting of RunList, the lists
// run in the current chain, and whether that chain has been stopped.
uint32_t g_uRunDepth = 0;
uint32_t g_uRunCount = 0;
bool g_bRunStopped = false;

// `reported` holds the objects already reported for a chain too long: a runaway goes on frame after frame, and is
// reported once.
void RunList(const CommandList& list, ScriptObject& object, std::unordered_set<uint32_t>& reported)
{
    // Depth 0 marks a new outermost run, so the count and stop flag reset. A stop therefore lasts
    // only until the outermost list returns, and the next outermost run starts afresh.
    if (g_uRunDepth == 0)
    {
        g_uRunCount = 0;
        g_bRunStopped = false;
    }
    if (g_bRunStopped)
        return;
    if (++g_uRunCount > kMaxRunsPerChain)
    {
        // insert(...).second is true only the first time for an ID, so each object is reported
        // once per script.
        if (reported.insert(object.GetID()).second)
            GetLogger()->Report(0,
                                "ObjectScript - one chain of lists started at once ran more than %u lists - the rest "
                                "of it is dropped (object %u)",
                                kMaxRunsPerChain, object.GetID());
        g_bRunStopped = true;
        return;
    }
    ++g_uRunDepth;
    // The depth is raised around the run, so any list started from inside it counts toward the
    // same chain instead of resetting it.
    CommandList::PerformCommands(list, object);
    --g_uRunDepth;
}

} // namespace

void ObjectScript::PerformOnEntry(ScriptObject& object, uint32_t state) const
{
    if (const State* found = FindState(state))
        RunList(found->onEntry, object, m_RunawayReported);
}

void ObjectScript::PerformOnExit(ScriptObject& object, uint32_t state) const
{
    if (const State* found = FindState(state))
        RunList(found->onExit, object, m_RunawayReported);
}

void ObjectScript::PerformOnUpdate(ScriptObject& object, uint32_t state) const
{
    const ScriptHost* host = GetScriptHost();
    // Only OnUpdate checks the pause; entry, exit and message lists still run while paused.
    if (host && host->IsPaused())
        return;
    if (const State* found = FindState(state))
        RunList(found->onUpdate, object, m_RunawayReported);
}

bool ObjectScript::PerformOnReceipt(ScriptObject& object, const MessageRecord& record) const
{
    const uint32_t state = object.GetState();
    if (!FindState(state))
        return false;
    // Unlike the other Perform calls, this scans every State of the object's value from the first
    // one and skips States of other values. Example: for States [A, B, A], a message missing from
    // the first A is found in the second.
    for (size_t i = static_cast<size_t>(m_FirstState[state]); i < m_States.size(); ++i)
    {
        if (m_States[i].value != state)
            continue;
        if (const MessageEntry* entry = m_States[i].FindMessage(record.dwType))
        {
            RunList(entry->onReceipt, object, m_RunawayReported);
            // The scan stops at the first matching block and returns true even when the chain
            // limit kept its list from running.
            return true;
        }
    }
    return false;
}

void ObjectScript::PerformOnSend(ScriptObject& object, const MessageRecord& record) const
{
    // Only the first State of the value is searched for OnSend, unlike the receipt scan.
    const State* found = FindState(object.GetState());
    const MessageEntry* entry = found ? found->FindMessage(record.dwType) : nullptr;
    if (!entry)
        return;
    // The nesting is checked only when a handler exists, so posts without one never count toward
    // it.
    if (g_uSendNesting >= kMaxSendNesting)
    {
        GetLogger()->Report(0,
                            "ObjectScript::SendMessage - OnSend handlers nested deeper than %u - message %u from %u "
                            "posted without them",
                            kMaxSendNesting, record.dwType, object.GetID());
        return;
    }
    // The counter is global, so OnSend handlers of different objects and scripts share one nesting
    // limit.
    ++g_uSendNesting;
    RunList(entry->onSend, object, m_RunawayReported);
    --g_uSendNesting;
}

bool ObjectScript::SendMessage(ScriptObject& object, const MessageRecord& record) const
{
    // OnSend runs first and the post follows whatever it did. The result is true only when a host
    // exists and accepts the record.
    PerformOnSend(object, record);
    ScriptHost* host = GetScriptHost();
    return host && host->PostScriptMessage(record);
}

bool ObjectScript::SendDelayedMessage(ScriptObject& object, const MessageRecord& record, float delay) const
{
    // This works as SendMessage does, except that the host queues the record with the given delay.
    PerformOnSend(object, record);
    ScriptHost* host = GetScriptHost();
    return host && host->PostScriptMessageDelayed(record, delay);
}
