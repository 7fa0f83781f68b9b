// Show moves, training entries, the anim list, the show list and the training-game sounds.
#include "engine/core/FileSystem.h"
#include "engine/core/Logger.h"
#include "engine/core/SerialStream.h"
#include "platform/Strings.h"
#include "scripts/DataScript.h"
#include "scripts/WorldParams.h"
#include "scripts/WorldParamsDetail.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>

namespace
{

using datascript::FieldLine;
using datascript::FieldRule;
using datascript::QuotedText;
using datascript::SetText;

// Shared by AddMoveAnim and AddShowMoveData, so reports from the field rules and from the
// unknown-field check name the same method.
constexpr const char* kMoveWhere = "WorldParams::AddShowMoveData";
// The order matters: the DIFFICULTY rule stores the match ChoiceOf finds against this list as the
// move's level.
constexpr const char* kDifficulties[] = {"Easy", "Medium", "Hard"};

// ANIM1 to ANIM5 append in the order of the lines; "NONE" (any case) adds nothing.
void AddMoveAnim(ShowMoveInfo& move, const FieldLine& line)
{
    // The NONE test comes before the room test, so a NONE line is silently skipped even when the
    // move is already full.
    if (platform::StrICmp(line.value, "NONE") == 0)
        return;
    // NumAnims is both the count and the next free slot. For example, ANIM1 "NONE" then ANIM2
    // "jump" puts "jump" in slot 0, because NONE never advances it.
    if (move.NumAnims >= ShowMoveInfo::kMaxAnims)
    {
        GetLogger()->Report(0, "%s - more than %d animations - %s", kMoveWhere, ShowMoveInfo::kMaxAnims, line.value);
        return;
    }
    // The slot is written before the count grows, so NumAnims only ever counts filled slots.
    SetText(move.cMoveAnims[move.NumAnims], line);
    ++move.NumAnims;
}

// ApplyField matches the line's field name against these rules. All five ANIM names share
// AddMoveAnim, so the order of the lines picks each slot, not the digit in the name.
const FieldRule<ShowMoveInfo> kMoveFields[] = {
    {"TITLE", [](ShowMoveInfo& m, const FieldLine& l) { SetText(m.cTitle, l); }},
    {"DESCRIPTION", [](ShowMoveInfo& m, const FieldLine& l) { SetText(m.cDescription, l); }},
    {"SHOW", [](ShowMoveInfo& m, const FieldLine& l) { SetText(m.cShowName, l); }},
    {"MOVE_SPRITE", [](ShowMoveInfo& m, const FieldLine& l) { SetText(m.cSprite, l); }},
    {"UNLOCKING", [](ShowMoveInfo& m, const FieldLine& l) { m.bNeedsUnlocking = datascript::IsYes(l.value); }},
    {"ANIM1", AddMoveAnim},
    {"ANIM2", AddMoveAnim},
    {"ANIM3", AddMoveAnim},
    {"ANIM4", AddMoveAnim},
    {"ANIM5", AddMoveAnim},
    {"DIFFICULTY",
     [](ShowMoveInfo& m, const FieldLine& l)
     {
         // An unknown level keeps the one before, without a report.
         const int32_t level = datascript::ChoiceOf(kDifficulties, l.value);
         // A negative result means no entry of kDifficulties matched.
         if (level >= 0)
             m.DiffcultyLevel = level;
     }},
};

// Only these two fields exist for a training entry. Any other field makes ApplyField fail, and
// AddTrainingData reports it.
const FieldRule<TrainingInfo> kTrainingFields[] = {
    {"TRAIN_MOVE", [](TrainingInfo& t, const FieldLine& l) { SetText(t.szTrainMove, l); }},
    {"KEY_SEQUENCE", [](TrainingInfo& t, const FieldLine& l) { SetText(t.szKeySequence, l); }},
};

// Pairs a show name with the complete sound record that GetTrainingSoundInfo copies out for it.
struct ShowSounds
{
    const char* show;
    TrainingSoundInfo sounds;
};

// Searched in row order by GetTrainingSoundInfo, without regard to case, and the first matching
// row wins. A show missing from these two rows has no training sounds.
const ShowSounds kShowSounds[] = {
    {"KAIKO",
     {"COUNTDOWN OPEN",
      TrainingSoundInfo::kKeySounds,
      {"SD 1", "SD 2", "SD 3", "SD 4", "SD 5"},
      "SD BAD",
      "KAIKO LOSE",
      "KAIKO WIN",
      "KAIKO TRAINING",
      "KAIKO RIDE"}},
    {"DOLPHIN",
     {"COUNTDOWN OPEN",
      TrainingSoundInfo::kKeySounds,
      {"SD 1a", "SD 2a", "SD 3a", "SD 4a", "SD 5a"},
      "SD BADA",
      "KAIKO LOSE",
      "KAIKO WIN",
      "Dolphin Training",
      "Dolphin Ride"}},
};

// The quoted tokens of a list file (anim list, show list), in order; the buffer keeps the texts.
struct ListFile
{
    // Owns the bytes that every pointer in tokens points into. Moving the ListFile moves only the
    // pointer, so the tokens stay valid.
    std::unique_ptr<char[]> buffer;
    std::vector<const char*> tokens;
    // Runs parallel to tokens: lines[k] is the line of tokens[k].
    std::vector<uint32_t> lines; // the line of each token
};

// A null name or an unreadable file gives an empty ListFile with no report, so the load steps that
// follow simply add nothing.
ListFile ReadListFile(const char* fileName)
{
    ListFile file;
    if (!fileName)
        return file;
    uint32_t size = 0;
    file.buffer.reset(GetFileSystem()->ReadBleFileSized(BleFileName(fileName).c_str(), &size));
    if (!file.buffer)
        return file;
    const datascript::LineMap lines(file.buffer.get(), size);
    // Unpaired lines are left out before QuotedText pairs the quotes. Otherwise one stray quote
    // would shift every later token.
    std::vector<uint32_t> leftOut = datascript::LeaveOutUnpairedLines(file.buffer.get(), size);
    const QuotedText text(file.buffer.get(), size);
    for (uint32_t at = text.NextToken(0); at != QuotedText::kNone; at = text.NextToken(at))
    {
        file.tokens.push_back(text.Text(at));
        file.lines.push_back(lines.LineAt(at));
    }
    uint32_t line = 0;
    // The reporter reads `line` through the lambda, so it is set before each report to name the
    // left-out line.
    const ReportPlace place(fileName, [&line] { return line; });
    for (uint32_t left : leftOut)
    {
        line = left;
        GetLogger()->Report(0, "WorldParams::ReadListFile - odd number of quotes in a list file - the line with the "
                               "unmatched quote is left out");
    }
    return file;
}

} // namespace

bool WorldParams::AddShowMove(const char* keyword)
{
    // A new move starts with no animations.
    return worldparams::Declare(m_showMoves, keyword, "WorldParams::AddShowMove") != nullptr;
}

void WorldParams::AddShowMoveData(int32_t id, const char* field, const char* value)
{
    // The record is fetched by id first, then the field rule is applied to it.
    ShowMoveInfo& move = worldparams::RecordAt(m_showMoves, id, kMoveWhere);
    if (!datascript::ApplyField(kMoveFields, move, {kMoveWhere, field, value}))
        GetLogger()->Report(0, "%s - unrecognised showmove keyword - %s", kMoveWhere, field);
}

bool WorldParams::AddTraining(const char* keyword)
{
    return worldparams::Declare(m_training, keyword, "WorldParams::AddTraining") != nullptr;
}

void WorldParams::AddTrainingData(int32_t id, const char* field, const char* value)
{
    constexpr const char* kWhere = "WorldParams::AddTrainingData";
    TrainingInfo& training = worldparams::RecordAt(m_training, id, kWhere);
    if (!datascript::ApplyField(kTrainingFields, training, {kWhere, field, value}))
        GetLogger()->Report(0, "%s - unrecognised training keyword - %s", kWhere, field);
}

void WorldParams::LoadAnimList(const char* fileName)
{
    constexpr const char* kWhere = "WorldParams::LoadAnimList";
    // The tokens are consumed in groups of four, as described below.
    const ListFile file = ReadListFile(fileName);
    // Files named so far per owner, and the owners already reported for naming too many.
    std::map<std::string, int32_t, std::less<>> ownerFiles;
    std::set<std::string, std::less<>> reportedOwners;
    // Groups of four tokens: owner, animation name, file stem, file count; an incomplete last group is dropped.
    size_t at = 0;
    // `at` holds the index of the group's first token, so every report names the line where that
    // entry begins.
    const ReportPlace place(fileName ? fileName : "", [&] { return at < file.lines.size() ? file.lines[at] : 0; });
    for (size_t i = 0; i + 4 <= file.tokens.size(); i += 4)
    {
        at = i;
        AnimListEntry entry = {};
        SetText(entry.szOwner, {kWhere, "owner", file.tokens[i]});
        SetText(entry.szAnimName, {kWhere, "animation name", file.tokens[i + 1]});
        SetText(entry.szFileStem, {kWhere, "file stem", file.tokens[i + 2]});
        const int32_t count = datascript::ToInteger(file.tokens[i + 3]);
        // A count below 0 becomes 0 and one above kMaxFiles becomes kMaxFiles. The comparison on
        // the next line detects either change.
        entry.iFileCount = std::clamp(count, 0, AnimListEntry::kMaxFiles);
        if (entry.iFileCount != count)
            GetLogger()->Report(0, "%s - file count out of range (0 to %d) - %s %s", kWhere, AnimListEntry::kMaxFiles,
                                entry.szOwner, file.tokens[i + 3]);
        // An owner whose entries name more files than an object loads would have none of them loaded, and a report
        // at every object made: the files past the limit are left out here, said once per owner.
        int32_t& named = ownerFiles[entry.szOwner];
        // The limit minus what this owner's earlier entries already named. For example, with 3
        // files of room left, an entry naming 8 keeps 3. It never goes negative, because named
        // grows by at most room.
        const int32_t room = AnimListEntry::kMaxOwnerFiles - named;
        if (entry.iFileCount > room)
        {
            // emplace succeeds only the first time, which limits the report to one per owner.
            if (reportedOwners.emplace(entry.szOwner).second)
                GetLogger()->Report(0, "%s - more than %d animation files for %s - %s cut to %d files", kWhere,
                                    AnimListEntry::kMaxOwnerFiles, entry.szOwner, entry.szFileStem, room);
            entry.iFileCount = room;
        }
        named += entry.iFileCount;
        // The entry is kept even when cut to zero files, so its name still appears in GetAnimList.
        m_animList.push_back(entry);
    }
}

void WorldParams::LoadShowList(const char* fileName)
{
    const ListFile file = ReadListFile(fileName);
    // Pairs of tokens: show name, show-move keyword.
    size_t at = 0;
    const ReportPlace place(fileName ? fileName : "", [&] { return at < file.lines.size() ? file.lines[at] : 0; });
    // A lone last token, with no move keyword after it, is dropped.
    for (size_t i = 0; i + 2 <= file.tokens.size(); i += 2)
    {
        at = i;
        ShowListEntry entry = {};
        SetText(entry.szShowName, {"WorldParams::LoadShowList", "show name", file.tokens[i]});
        at = i + 1; // the move's own line
        // An unknown move keyword is reported by GetShowMoveID and stored as id 0.
        entry.iShowMoveID = GetShowMoveID(file.tokens[i + 1]);
        m_showList.push_back(entry);
    }
}

void WorldParams::GetAnimList(const char* owner, std::vector<const AnimListEntry*>& list) const
{
    for (const AnimListEntry& entry : m_animList)
    {
        // A null owner matches nothing. The pointers stay valid only while m_animList is not
        // appended to.
        if (owner && std::strcmp(entry.szOwner, owner) == 0)
            list.push_back(&entry);
    }
}

void WorldParams::GetShowMoves(const char* showName, std::vector<ShowMoveInfo>& moves) const
{
    for (const ShowMoveInfo& move : m_showMoves)
    {
        // Whole records are copied, so the caller's vector is independent of the table.
        if (showName && std::strcmp(move.cShowName, showName) == 0)
            moves.push_back(move);
    }
}

void WorldParams::GetShowMoveIDs(const char* showName, std::vector<int32_t>& ids) const
{
    for (const ShowListEntry& entry : m_showList)
    {
        if (showName && std::strcmp(entry.szShowName, showName) == 0)
            ids.push_back(entry.iShowMoveID);
    }
}

bool WorldParams::GetTrainingSoundInfo(const char* showName, TrainingSoundInfo& info) const
{
    for (const ShowSounds& row : kShowSounds)
    {
        // With a null name nothing matches, and the call ends in the report below.
        if (showName && platform::StrICmp(row.show, showName) == 0)
        {
            // The whole sound record is copied over the caller's record.
            info = row.sounds;
            return true;
        }
    }
    GetLogger()->Report(0, "WorldParams::GetTrainingSoundInfo - show not found - %s", showName ? showName : "");
    return false;
}

// ---- ShowMoveInfo in the save stream

void ShowMoveInfo::Dump(SerialStream& stream) const
{
    stream.WriteUInt("ID", static_cast<uint32_t>(ID));
    stream.WriteString("Keyword", Keyword);
    stream.WriteString("cTitle", cTitle);
    stream.WriteString("cDescription", cDescription);
    stream.WriteString("cShowName", cShowName);
    stream.WriteString("cSprite", cSprite);
    stream.WriteBool("bNeedsUnlocking", bNeedsUnlocking);
    // The count written is the count of names that follow, whatever a caller left in NumAnims.
    const int32_t count = std::clamp(NumAnims, 0, kMaxAnims);
    stream.WriteInt("NumAnims", count);
    // The write order ID, texts, flag, count, level, names is the order Load reads back.
    stream.WriteInt("DiffcultyLevel", DiffcultyLevel);
    for (int32_t i = 0; i < count; ++i)
        stream.WriteString("cMoveAnims", cMoveAnims[i]);
}

bool ShowMoveInfo::Load(SerialStream& stream)
{
    *this = ShowMoveInfo();
    stream.ReadInt(&ID);
    stream.ReadString(Keyword, sizeof(Keyword));
    stream.ReadString(cTitle, sizeof(cTitle));
    stream.ReadString(cDescription, sizeof(cDescription));
    stream.ReadString(cShowName, sizeof(cShowName));
    stream.ReadString(cSprite, sizeof(cSprite));
    stream.ReadBool(&bNeedsUnlocking);
    uint32_t count = 0;
    uint32_t level = 0;
    stream.ReadUInt(&count);
    stream.ReadUInt(&level);
    // Tracks range faults separately from stream faults. The record is still filled when it turns
    // false.
    bool sound = true;
    if (level > kMoveHard)
    {
        GetLogger()->Report(0, "ShowMoveInfo::Load - difficulty out of range - %u", level);
        sound = false;
        // A level out of range falls back to easy, so DiffcultyLevel always holds a level from
        // easy to hard.
        level = kMoveEasy;
    }
    DiffcultyLevel = static_cast<int32_t>(level);
    // Every stored name is read, so the stream stays in step; the record keeps the first kMaxAnims.
    char spare[sizeof(cMoveAnims[0])];
    // Stops at the first stream fault, leaving NumAnims at the names read so far.
    for (uint32_t i = 0; i < count && stream.Good(); ++i)
    {
        if (i >= kMaxAnims)
        {
            stream.ReadString(spare, sizeof(spare));
            continue;
        }
        // NumAnims advances only after a successful read. If the third of three reads fails,
        // NumAnims stays 2.
        if (stream.ReadString(cMoveAnims[i], sizeof(cMoveAnims[i])))
            NumAnims = static_cast<int32_t>(i) + 1;
    }
    if (count > kMaxAnims)
    {
        // Reported once, after every stored name has been read.
        GetLogger()->Report(0, "ShowMoveInfo::Load - more than %d animations - %u", kMaxAnims, count);
        sound = false;
    }
    // False for an out-of-range level or animation count, or for a stream fault.
    return sound && stream.Good();
}
