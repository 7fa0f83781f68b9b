// ScriptParser: the block grammar, the nesting of If and Switch, and the commands both script languages share.
#include "scripts/ScriptParser.h"

#include "engine/core/Logger.h"
#include "scripts/DataScript.h"
#include "scripts/ObjectStates.h"

#include <cctype>
#include <charconv>
#include <cstdarg>
#include <cstdio>
#include <optional>

namespace
{

bool IsConditionSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

struct OperatorWord
{
    const char* word;
    uint32_t op;
};

// Each entry is compared with the whole operator word, so the order of the entries does not
// matter: "<" never matches "<=". Both orders of the two-character comparisons give the same
// operator.
constexpr OperatorWord kOperators[] = {
    {"&&", OP_AND},           {"||", OP_OR},         {">", OP_GREATER},     {"<", OP_LESS},
    {"==", OP_EQUAL},         {"<=", OP_LESS_EQUAL}, {"=<", OP_LESS_EQUAL}, {">=", OP_GREATER_EQUAL},
    {"=>", OP_GREATER_EQUAL}, {"!=", OP_NOT_EQUAL},
};

} // namespace

ScriptParser::ScriptParser(const char* text, uint32_t size, const Wording& wording, ScriptTexts& texts)
    : m_Reader(text, size, wording.language), m_Wording(wording), m_Texts(texts)
{
}

// Hands the printf-style arguments on to the logger as a va_list, so callers format their reports
// as with printf.
void ScriptParser::Report(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    GetLogger()->ReportV(0, format, format, args);
    va_end(args);
}

// Only reports; the caller still reads the value with datascript::ToReal. Example: "40k" parses as
// 40 and stops at 'k', so it is reported. "0x1F" stops at 'x' when read as decimal, is read again
// as hex from "1F", ends at the word's end, and is not reported.
void ScriptParser::CheckNumberWord(const std::string& word)
{
    const char* first = word.c_str();
    const char* last = first + word.size();
    const bool negative = first != last && *first == '-';
    // Returns here for a word that is neither a digit nor '-' and a digit at its start, such as a
    // name, "-" or an empty word: it is no number, so there is nothing to check.
    if (first + negative == last || !std::isdigit(static_cast<unsigned char>(first[negative])))
        return;
    double value = 0.0;
    const char* end = std::from_chars(first, last, value).ptr;
    // A hexadecimal number reads as the runtime reads it, "0x" and all.
    if (end != last && last - first > 2 + negative && first[negative] == '0' &&
        (first[negative + 1] == 'x' || first[negative + 1] == 'X'))
        end = std::from_chars(first + negative + 2, last, value, std::chars_format::hex).ptr;
    if (end != last)
        Report("%s - a number followed by what no number holds, read as the number it begins with - %s",
               m_Wording.language, word.c_str());
}

void ScriptParser::ParseScript(const char* fileName)
{
    // These are optionals so that neither is made without a file name. Both live until the
    // function returns, which covers every report the parse makes.
    std::optional<ReportPlace> place;
    std::optional<ReportBatch> batch;
    if (fileName)
    {
        place.emplace(fileName, [this] { return ReportPlace::LineOf(m_Reader.GetText(), m_Reader.GetTokenStart()); });
        batch.emplace();
    }
    std::string token;
    while (!m_Reader.AtEnd())
    {
        m_Reader.ReadToken(token);
        // AtEnd can be false while only blanks or a comment remain; ReadToken then gives an empty
        // token and parsing stops.
        if (token.empty())
            break;
        if (token == "State")
            ParseState();
        else
            Report(m_Wording.invalidTopLevel, token.c_str());
    }
}

void ScriptParser::ParseState()
{
    std::string name;
    m_Reader.ReadToken(name);
    State state;
    // The language resolves the name before the body is read, so the commands are added to a State
    // that already has its name resolved.
    BeginState(name, state);
    std::string token;
    for (;;)
    {
        m_Reader.ReadToken(token);
        if (token.empty())
        {
            Report("%s::ProcessStateCommand - State %s cut off by the end of the script - dropped", m_Wording.language,
                   name.c_str());
            // Returns without CommitState, so the half-read State is never handed to the language.
            return;
        }
        if (token == "End")
            break;
        if (token == "OnEntry")
            ParseCommandList(state, LIST_ON_ENTRY);
        else if (token == "OnExit")
            ParseCommandList(state, LIST_ON_EXIT);
        else if (token == "OnUpdate")
            ParseCommandList(state, LIST_ON_UPDATE);
        else if (token == "Message")
            ParseMessageBlock(state);
        else
            Report("%s::ProcessStateCommand - Unknown Command Found : %s", m_Wording.language, token.c_str());
    }
    CommitState(name, std::move(state));
}

void ScriptParser::ParseMessageBlock(State& state)
{
    std::string name;
    m_Reader.ReadToken(name);
    MessageEntry& entry = state.messages.emplace_back();
    // An unknown name is reported, but the block is still read and kept.
    if (!DecodeMessageName(name.c_str(), &entry.type))
        Report("%s::DetermineMessage - Message doesn't exist check message decode table %s", m_Wording.language,
               name.c_str());
    std::string token;
    for (;;)
    {
        m_Reader.ReadToken(token);
        if (token.empty())
        {
            // Cut off by the end of the text: the block is not kept.
            state.messages.pop_back();
            return;
        }
        if (token == "End")
            break;
        if (token == "OnReceipt")
            ParseCommandList(state, LIST_ON_RECEIPT);
        else if (token == "OnSend")
            ParseCommandList(state, LIST_ON_SEND);
        else
            Report(m_Wording.unknownMessageCommand, token.c_str());
    }
    // The check comes after the block is read to its End, so an extra block is consumed in full
    // before it is popped, and parsing goes on with the next word. With a limit of 4, the fifth
    // block is read and then dropped.
    if (state.messages.size() > MaxMessageBlocks())
    {
        Report("%s::ProcessMessageCommand - more than %u message blocks in a State - %s dropped", m_Wording.language,
               MaxMessageBlocks(), name.c_str());
        state.messages.pop_back();
    }
}

// m_pState and m_uListKind tell AddCommandToCurrent where top-level nodes go. Each End pops one
// open If, Switch or dropped frame; only an End met with no frame open closes the list. If the
// text ends first, the open frames are cleared, and the nodes already attached stay in the State.
void ScriptParser::ParseCommandList(State& state, uint32_t listKind)
{
    m_pState = &state;
    m_uListKind = listKind;
    m_Frames.clear();
    std::string token;
    for (;;)
    {
        m_Reader.ReadToken(token);
        if (token.empty())
            break;
        if (token == "End")
        {
            if (m_Frames.empty())
                break;
            m_Frames.pop_back();
        }
        else if (token == "Else")
            ParseElse();
        else if (token == "Case")
            ParseCase();
        else if (!ParseCommand(token) && m_Wording.unknownCommand)
            Report(m_Wording.unknownCommand, token.c_str());
    }
    // Frames hold raw pointers to IfData and SwitchData that the State's lists now own. Clearing
    // them here, with m_pState, keeps none of them past this list.
    m_Frames.clear();
    m_pState = nullptr;
}

// Counts every open frame, not only the innermost. An If inside a Switch inside an If therefore
// counts as two If frames.
uint32_t ScriptParser::CountFrames(FrameKind kind) const
{
    uint32_t count = 0;
    for (const Frame& frame : m_Frames)
        count += frame.kind == kind ? 1 : 0;
    return count;
}

bool ScriptParser::AddCommandToCurrent(CommandNode node)
{
    // m_pState is null outside ParseCommandList, so a node added there has no place and is
    // refused.
    if (m_Frames.empty())
        return m_pState && m_pState->AddCommand(std::move(node), m_uListKind);
    const Frame& frame = m_Frames.back();
    switch (frame.kind)
    {
    case FRAME_IF:
        (frame.ifData->inElse ? frame.ifData->elseList : frame.ifData->thenList).Add(std::move(node));
        return true;
    case FRAME_SWITCH:
        if (frame.switchData->cases.empty())
        {
            Report("No Case has been defined for this statement");
            return false;
        }
        frame.switchData->cases.back().list.Add(std::move(node));
        return true;
    // For a dropped frame the node is destroyed along with the parameter when the function
    // returns.
    default:
        return false;
    }
}

void ScriptParser::ParseElse()
{
    // Only the innermost frame counts: an Else directly inside a Switch is reported, even when an
    // If encloses that Switch.
    if (!m_Frames.empty() && m_Frames.back().kind == FRAME_IF)
        m_Frames.back().ifData->inElse = true;
    else if (!InDroppedBlock())
        Report("%s::ProcessCommands - Else statement without if statement", m_Wording.language);
}

void ScriptParser::ParseCase()
{
    std::string token;
    if (!ReadWord(token, "CaseCommand"))
        return AbandonCommand();
    if (m_Frames.empty() || m_Frames.back().kind != FRAME_SWITCH)
    {
        if (!InDroppedBlock())
            Report("%s::ProcessCommands - Case outside a Switch statement - %s", m_Wording.language, token.c_str());
        return;
    }
    SwitchCase& entry = m_Frames.back().switchData->cases.emplace_back();
    // The operand is the text up to the first ':'. "3:" gives "3". A word with no ':' makes find
    // return npos, and substr then keeps the whole word. No ";" is read after a Case.
    entry.operand = ParseOperand(token.substr(0, token.find(':')));
}

// The position is left on the character that ended the word. From position 1 of "(Health > 10)",
// this returns "Health" with the position on the space that follows it.
std::string ScriptParser::FirstConditionWord(const std::string& condition, size_t& position) const
{
    while (position < condition.size() && IsConditionSpace(condition[position]))
        ++position;
    const size_t first = position;
    while (position < condition.size() && !IsConditionSpace(condition[position]) && condition[position] != ')')
        ++position;
    return condition.substr(first, position - first);
}

void ScriptParser::ParseCondition(const std::string& condition, IfData& data)
{
    // Position 1 skips the '('. Trace of "(Health > 10)": left is "Health", op is ">", right is
    // "10". For "(Alive)" the scan stops at ')', so op and right are not set here.
    size_t position = 1;
    data.left = ParseOperand(FirstConditionWord(condition, position));
    while (position < condition.size() && IsConditionSpace(condition[position]))
        ++position;
    if (position >= condition.size() || condition[position] == ')')
        return;
    const std::string op = FirstConditionWord(condition, position);
    data.op = OP_INVALID;
    for (const OperatorWord& entry : kOperators)
    {
        if (op == entry.word)
            data.op = entry.op;
    }
    // An unknown operator is reported, but the If is still built with OP_INVALID.
    if (data.op == OP_INVALID)
        Report("%s::IfCommand - Invalid Operator in if statement %s", m_Wording.language, op.c_str());
    const std::string right = FirstConditionWord(condition, position);
    if (!right.empty() && right[0] == '"')
    {
        data.right.id = SCRIPT_OPERAND_TEXT;
        // The first and last characters (the quotes) are dropped, so "\"Door\"" gives Door. The
        // size check makes a lone '"' give an empty text, where right.size() - 2 would otherwise
        // wrap below zero.
        data.right.text = m_Texts.Keep(right.size() >= 2 ? std::string_view(right).substr(1, right.size() - 2) : "");
    }
    else
        data.right = ParseOperand(right);
}

void ScriptParser::ParseIf()
{
    std::string condition;
    m_Reader.ReadCondition(condition);
    if (condition.empty() || InDroppedBlock())
    {
        // A dropped frame is still pushed so that this If's End pops it and not the frame around
        // it.
        m_Frames.push_back({FRAME_DROPPED, nullptr, nullptr});
        return;
    }
    // Only If frames count toward the limit: with ten Ifs open, an eleventh is dropped together
    // with its body.
    if (CountFrames(FRAME_IF) >= kMaxIfDepth)
    {
        Report("%s::IfCommand - If statements nested deeper than %u - %s dropped with its commands", m_Wording.language,
               kMaxIfDepth, condition.c_str());
        m_Frames.push_back({FRAME_DROPPED, nullptr, nullptr});
        return;
    }
    auto data = std::make_unique<IfData>();
    ParseCondition(condition, *data);
    // The raw pointer is taken before the move; the node owns the data, and the frame refers to it
    // until its End.
    IfData* ifData = data.get();
    if (AddCommandToCurrent({CMD_IF, std::move(data)}))
        m_Frames.push_back({FRAME_IF, ifData, nullptr});
    else
        m_Frames.push_back({FRAME_DROPPED, nullptr, nullptr});
}

void ScriptParser::ParseSwitch()
{
    std::string condition;
    m_Reader.ReadCondition(condition);
    if (condition.empty() || InDroppedBlock())
    {
        m_Frames.push_back({FRAME_DROPPED, nullptr, nullptr});
        return;
    }
    // Any Switch open at any depth counts here, not only the innermost frame.
    if (CountFrames(FRAME_SWITCH) > 0)
    {
        Report("%s::SwitchCommand - Switch inside a Switch - %s dropped with its cases", m_Wording.language,
               condition.c_str());
        m_Frames.push_back({FRAME_DROPPED, nullptr, nullptr});
        return;
    }
    auto data = std::make_unique<SwitchData>();
    size_t position = 1;
    // Only the first word of the condition is read as the operand; any later words are ignored.
    data->operand = ParseOperand(FirstConditionWord(condition, position));
    SwitchData* switchData = data.get();
    if (AddCommandToCurrent({CMD_SWITCH, std::move(data)}))
        m_Frames.push_back({FRAME_SWITCH, nullptr, switchData});
    else
        m_Frames.push_back({FRAME_DROPPED, nullptr, nullptr});
}

bool ScriptParser::ReadWord(std::string& word, const char* command)
{
    // The position is saved before the token is read, so Rewind puts a ";" or an End back exactly
    // as it stood.
    const uint32_t position = m_Reader.GetPosition();
    m_Reader.ReadToken(word);
    if (word.empty())
    {
        Report("%s::%s - command cut short by the end of the script", m_Wording.language, command);
        return false;
    }
    if (word == ";" || word == "End")
    {
        // Left to be read again: the ";" by the command, the End by its block.
        Report("%s::%s - command cut short by %s", m_Wording.language, command, word.c_str());
        m_Reader.Rewind(position);
        return false;
    }
    return true;
}

// Used after a ReadWord failure. A ";" that was rewound is taken here. An End is read and rewound
// again, which leaves it for its block. At the end of the text the token is empty, and the rewind
// goes to the same place.
void ScriptParser::AbandonCommand()
{
    const uint32_t position = m_Reader.GetPosition();
    std::string token;
    m_Reader.ReadToken(token);
    if (token != ";")
        m_Reader.Rewind(position);
}

// On failure the operand is left untouched.
bool ScriptParser::ReadOperand(ScriptOperand& operand, const char* command)
{
    std::string word;
    if (!ReadWord(word, command))
        return false;
    operand = ParseOperand(word);
    return true;
}

bool ScriptParser::ReadNumber(float& number, const char* command)
{
    std::string word;
    if (!ReadWord(word, command))
        return false;
    // CheckNumberWord only reports; the value still comes from ToReal.
    CheckNumberWord(word);
    number = datascript::ToReal(word.c_str());
    return true;
}

void ScriptParser::ParseOptions(const char* command, const char* invalidFormat,
                                const std::function<bool(const std::string&)>& option)
{
    std::string token;
    for (;;)
    {
        // The position is taken before each token, so an End can be given back to its block.
        const uint32_t position = m_Reader.GetPosition();
        m_Reader.ReadToken(token);
        if (token.empty() || token == ";")
            return;
        if (token == "End")
        {
            Report("%s::%s - ';' expected - found End", m_Wording.language, command);
            m_Reader.Rewind(position);
            return;
        }
        // A word that `option` rejects is still consumed, reported or not, and reading goes on to
        // the ";".
        if (!option(token) && invalidFormat)
            Report(invalidFormat, token.c_str());
    }
}

void ScriptParser::ReadClosing()
{
    // A token that is empty at the end of the text is neither reported nor taken.
    const uint32_t position = m_Reader.GetPosition();
    std::string token;
    m_Reader.ReadToken(token);
    if (token == "End")
    {
        // The End of the list (or of the If around the command) is left to close it: taken here, the next State's
        // blocks would join this one.
        Report("%s - ';' expected - found End", m_Wording.language);
        m_Reader.Rewind(position);
    }
    else if (!token.empty() && token != ";")
    {
        // Taken in the place of the ";" as the grammar has it, but said: a ";" left out before the next command
        // takes that command's word with it, and an operand too many stands where the ";" should.
        Report("%s - ';' expected - found %s", m_Wording.language, token.c_str());
    }
}

void ScriptParser::ParseFunction()
{
    std::string name;
    if (!ReadWord(name, "FunctionCommand"))
        return AbandonCommand();
    bool found = true;
    auto data = std::make_unique<FunctionData>();
    // An unknown name is reported, yet the command is still added with whatever index
    // FunctionIndex returned.
    data->function = FunctionIndex(name, found);
    if (!found)
        Report("%s::FunctionCommand - Invalid Function %s", m_Wording.language, name.c_str());
    AddCommandToCurrent({CMD_FUNCTION, std::move(data)});
    // The closing is read even when the node was dropped, so parsing resumes at the next command.
    ReadClosing();
}

// Each option word takes one number after it. True is returned even when ReadNumber fails, because
// the word itself was known. A failed read leaves the field unchanged, and a rewound ";" is then
// taken by ParseOptions.
bool ScriptParser::ParseMessageOption(const std::string& word, MessageData& data)
{
    if (word == "Time")
        ReadNumber(data.time, "MessageCommand");
    else if (word == "MaxTime")
        ReadNumber(data.maxTime, "MessageCommand");
    else
        return false;
    return true;
}

// The words are read in order: message name, receiver, data, flags, then options up to the ";".
// ParseOptions takes that ";", so this command needs no ReadClosing.
void ScriptParser::ParseMessage()
{
    std::string name;
    if (!ReadWord(name, "MessageCommand"))
        return AbandonCommand();
    auto data = std::make_unique<MessageData>();
    const bool known = DecodeMessageName(name.c_str(), &data->type);
    if (!known)
        Report(m_Wording.messageNotFound, name.c_str());
    if (!ReadOperand(data->receiver, "MessageCommand") || !ReadOperand(data->data, "MessageCommand") ||
        !ReadOperand(data->flags, "MessageCommand"))
        return AbandonCommand();
    // Options are read even for an unknown name, so the whole command is consumed either way.
    ParseOptions("MessageCommand", m_Wording.invalidMessageOption,
                 [&](const std::string& option) { return ParseMessageOption(option, *data); });
    // A misspelt name sends nothing: read as the first type, it would ask for its receiver's object to be removed.
    if (known)
        AddCommandToCurrent({CMD_MESSAGE, std::move(data)});
}

void ScriptParser::ParseArithmetic(uint32_t type, const char* command)
{
    // `type` is the node kind the caller gives. The target is read first, then the value.
    auto data = std::make_unique<TwoOperandData>();
    if (!ReadOperand(data->target, command) || !ReadOperand(data->value, command))
        return AbandonCommand();
    AddCommandToCurrent({type, std::move(data)});
    ReadClosing();
}

void ScriptParser::ParsePlaySound()
{
    std::string name;
    if (!ReadWord(name, "PlaySoundCommand"))
        return AbandonCommand();
    auto data = std::make_unique<TextData>();
    // The name word is kept exactly as read, so the reader's 51-character cap on tokens applies to
    // it.
    data->text = m_Texts.Keep(name);
    AddCommandToCurrent({CMD_PLAY_SOUND, std::move(data)});
    ReadClosing();
}
