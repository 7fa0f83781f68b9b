// ShowScheduler: the programme and its rating, the scheduler panel, the performance and the save record.
#include "park/ShowScheduler.h"

#include "engine/core/Logger.h"
#include "engine/core/SerialStream.h"
#include "engine/core/TextFormat.h"
#include "engine/render/Scene.h"
#include "scripts/ObjectStates.h"
#include "scripts/WorldParams.h"
#include "world/MessageHandler.h"
#include "world/ModelObjects.h"
#include "world/World.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <strings.h>

namespace
{

// Schedules a building's show. The programme is a list of move IDs, each with one training score;
// it is filled from the world parameters for the show's name and edited through two panel lists,
// the available moves and the programme. The rating adds up the scores that reach kPerformScore.
// StartShow builds a run from the opening move, the programme's performable moves that score high
// enough, and the closing move. UpdateShow steps an actor model through each move's animations and
// posts to the owner after each move and at the end. Load checks the whole saved record before it
// takes any of it.
constexpr uint32_t kBlack = 0xFF000000;
// Colour of a score too low to be performed, so the player sees which moves a show will skip.
constexpr uint32_t kRed = 0xFFFF0000;
// An available move's row: where its difficulty label and, after it, the difficulty's level start (under the title
// and the description).
constexpr int32_t kLabelLeft = 56;
constexpr int32_t kLevelLeft = 140;

Scene* WorldScene()
{
    // Null without a world: the actor then runs without being added to any scene.
    return g_pWorld ? g_pWorld->GetScene() : nullptr;
}

PanelItem TextItem(const char* textId, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour = kBlack)
{
    PanelItem item;
    item.kind = PanelItem::TEXT;
    // A null text ID becomes an empty one.
    item.textId = textId ? textId : "";
    item.rect[0] = x1, item.rect[1] = y1, item.rect[2] = x2, item.rect[3] = y2;
    item.colour = colour;
    return item;
}

PanelItem SpriteItem(const char* sprite, int32_t frame, int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    PanelItem item;
    item.kind = PanelItem::SPRITE;
    item.sprite = sprite;
    item.frame = frame;
    item.rect[0] = x1, item.rect[1] = y1, item.rect[2] = x2, item.rect[3] = y2;
    return item;
}

const char* DifficultyText(int32_t level)
{
    // Levels outside the three known ones give null, and the row then shows the difficulty label
    // with no level.
    switch (level)
    {
    case kMoveEasy:
        return "SS_MOVE_EASY";
    case kMoveMedium:
        return "SS_MOVE_MEDIUM";
    case kMoveHard:
        return "SS_MOVE_HARD";
    default:
        return nullptr;
    }
}

bool IsScore(float score)
{
    // A training score lies in 0 to 1, both ends included.
    return score >= 0.0f && score <= 1.0f;
}

// What no scheduler keeps among the values of its record: the fault, or null when they hold together. The load
// refuses a record with such a value and the save does not write one.
const char* RecordFault(size_t moves, size_t records, const std::vector<float>& scores, size_t runRecords,
                        size_t runMoves, uint32_t state, bool running, bool actor, int32_t moveIndex, int32_t animIndex)
{
    // Both the programme and the run have their own caps, and both lists of move records are
    // capped at the world's show-move count.
    if (moves > static_cast<size_t>(ShowScheduler::kMostEntries) ||
        runMoves > static_cast<size_t>(ShowScheduler::kMostRunEntries) || records > WorldParams::kMaxShowMoves ||
        runRecords > WorldParams::kMaxShowMoves)
        return "more moves than a programme holds";
    // Every programme move has exactly one score, and each score is in range.
    if (scores.size() != moves || !std::all_of(scores.begin(), scores.end(), IsScore))
        return "scores that do not match the programme";
    // Only 0 and 1, idle and running, are known states.
    if (state > 1)
        return "a state that is neither idle nor running";
    // A running show performs a move of its run, with its actor.
    if (running && (!actor || moveIndex < 0 || static_cast<size_t>(moveIndex) >= runMoves || animIndex < 0 ||
                    animIndex >= ShowMoveInfo::kMaxAnims))
        return "a running show that performs no move of its run";
    return nullptr;
}

} // namespace

ShowScheduler::ShowScheduler(const char* showName, int32_t minMoves, int32_t maxMoves)
    : m_ShowName(showName ? showName : ""), m_iMinMoves(minMoves), m_iMaxMoves(maxMoves)
{
    // m_ShowMoveInfo holds this show's move records and is the source for every later CanPerform
    // check.
    if (g_pWorldParams)
        g_pWorldParams->GetShowMoves(m_ShowName.c_str(), m_ShowMoveInfo);
    ResetProgramme();
    // What no show of this programme can perform is said once, here.
    for (const char* suffix : {kStartSuffix, kEndSuffix})
    {
        // Opening and closing moves are found by the show's name plus a suffix. A missing one is
        // reported once per scheduler, and StartShow then leaves it out without a word.
        const int32_t id = SpecialMove(suffix);
        if (id < 0 || !CanPerform(id))
            GetLogger()->Report(1, "ShowScheduler - show %s has no move %s%s to perform: its shows go without it",
                                m_ShowName.c_str(), m_ShowName.c_str(), suffix);
    }
    for (int32_t id : m_MoveList)
    {
        if (!CanPerform(id))
            GetLogger()->Report(1, "ShowScheduler - move %d of show %s cannot be performed: its shows skip it", id,
                                m_ShowName.c_str());
    }
}

ShowScheduler::~ShowScheduler() = default;

// ---------------------------------------------------------------- the programme

void ShowScheduler::ResetProgramme()
{
    // The programme starts again from the world's list for this show, with every move at
    // kDefaultScore.
    m_MoveList.clear();
    if (g_pWorldParams)
        g_pWorldParams->GetShowMoveIDs(m_ShowName.c_str(), m_MoveList);
    // A show list longer than a programme holds gives the programme its first moves (said each time the programme
    // is made, which is once for each show building and at the panel's reset).
    if (m_MoveList.size() > static_cast<size_t>(kMostEntries))
    {
        GetLogger()->Report(1, "ShowScheduler - show %s lists %zu moves: its programme takes the first %d",
                            m_ShowName.c_str(), m_MoveList.size(), kMostEntries);
        m_MoveList.resize(static_cast<size_t>(kMostEntries));
    }
    m_ScoreList.assign(m_MoveList.size(), kDefaultScore);
    ComputeRating();
}

int64_t ShowScheduler::MostMoves() const
{
    // The programme's cap: the building's maximum, but never over kMostEntries. A building that
    // allows more than kMostEntries still stops at kMostEntries.
    return std::min<int64_t>(m_iMaxMoves, kMostEntries);
}

void ShowScheduler::ComputeRating()
{
    float sum = 0.0f;
    // Scores below kPerformScore add nothing. For scores 0.9, 0.3 and 0.8, where only 0.3 falls
    // short, the sum is 1.7; times kRatingPerMove, then clamped to 0..1.
    for (float score : m_ScoreList)
        sum += score >= kPerformScore ? score : 0.0f;
    m_fRating = std::clamp(sum * kRatingPerMove, 0.0f, 1.0f);
}

void ShowScheduler::SetScoreList(const std::vector<float>& scores)
{
    // A list of the wrong length, or one holding any score out of range, is refused whole, and the
    // old scores and rating stay.
    if (scores.size() != m_MoveList.size() || !std::all_of(scores.begin(), scores.end(), IsScore))
    {
        GetLogger()->Report(1,
                            "ShowScheduler::SetScoreList - %zu scores for a programme of %zu moves of show %s are "
                            "refused",
                            scores.size(), m_MoveList.size(), m_ShowName.c_str());
        return;
    }
    m_ScoreList = scores;
    ComputeRating();
}

const ShowMoveInfo* ShowScheduler::FindRecord(const std::vector<ShowMoveInfo>& records, int32_t id)
{
    // Finds the first record with the ID; null when there is none.
    for (const ShowMoveInfo& record : records)
    {
        if (record.ID == id)
            return &record;
    }
    return nullptr;
}

bool ShowScheduler::CanPerform(int32_t id) const
{
    const ShowMoveInfo* record = FindRecord(m_ShowMoveInfo, id);
    // A move can be performed only when it has a record with at least one animation and no more
    // than kMaxAnims.
    return record && record->NumAnims > 0 && record->NumAnims <= ShowMoveInfo::kMaxAnims;
}

int32_t ShowScheduler::SpecialMove(const char* suffix) const
{
    if (!g_pWorldParams)
        return -1;
    const std::string name = m_ShowName + suffix;
    const int32_t id = g_pWorldParams->FindShowMove(name);
    // The world's not-found value becomes -1; -1 is also returned when there are no world
    // parameters.
    return id == WorldParams::kNotFound ? -1 : id;
}

// ---------------------------------------------------------------- the show

void ShowScheduler::Post(uint32_t type) const
{
    // The owner sends the message to itself, and the owner's message handling reacts to moves and
    // shows finishing.
    if (g_pMessageHandler)
        g_pMessageHandler->Send({m_OwnerID, m_OwnerID, type});
}

void ShowScheduler::StartShow()
{
    // A show that is already running is not restarted.
    if (m_CurrentState == kRunning)
        return;
    // Any earlier actor is replaced; the new one stands at the scheduler's saved place and facing.
    m_pActor = std::make_unique<ShowModel>();
    m_pActor->SetPosition(m_Position.x, m_Position.y, m_Position.z);
    m_pActor->SetOrientation(m_Orientation.x, m_Orientation.y, m_Orientation.z);
    if (Scene* scene = WorldScene())
        scene->AddObject(m_pActor.get());
    m_CurrentMoveList.clear();
    // The run keeps its own copy of the move records, so the run and its save stay consistent
    // whatever later happens to m_ShowMoveInfo.
    m_CurrentShowMoveInfo = m_ShowMoveInfo;
    const int32_t opening = SpecialMove(kStartSuffix);
    if (opening >= 0 && CanPerform(opening))
        m_CurrentMoveList.push_back(opening);
    // Programme order is kept. With programme A, B, C where only B falls short, the run is
    // opening, A, C, closing.
    for (size_t i = 0; i < m_MoveList.size() && i < m_ScoreList.size(); ++i)
    {
        if (m_ScoreList[i] >= kPerformScore && CanPerform(m_MoveList[i]))
            m_CurrentMoveList.push_back(m_MoveList[i]);
    }
    const int32_t closing = SpecialMove(kEndSuffix);
    if (closing >= 0 && CanPerform(closing))
        m_CurrentMoveList.push_back(closing);
    m_CurrentMoveIndex = 0;
    m_CurrentAnimIndex = 0;
    m_CurrentState = kRunning;
    // The state is set to running first so that EndShow posts MT_SHOW_FINISHED just as an ordinary
    // end would.
    if (m_CurrentMoveList.empty())
    {
        // Nothing to perform: the show is over as it starts, and its audience goes.
        EndShow();
        return;
    }
    PlayCurrentAnimation();
}

std::string ShowScheduler::AnimationFile(const std::vector<ShowMoveInfo>& records, const std::vector<int32_t>& moves,
                                         int32_t moveIndex, int32_t animIndex)
{
    // An out-of-range move index, an unknown move or an animation index beyond its count gives an
    // empty name, and the caller then plays or loads nothing.
    if (moveIndex < 0 || static_cast<size_t>(moveIndex) >= moves.size())
        return {};
    const ShowMoveInfo* record = FindRecord(records, moves[static_cast<size_t>(moveIndex)]);
    if (!record || animIndex < 0 || animIndex >= std::min(record->NumAnims, ShowMoveInfo::kMaxAnims))
        return {};
    char path[256];
    // Path is the show model folder, then the animation's name, then the model extension; anything
    // past 255 characters is cut off by snprintf.
    std::snprintf(path, sizeof path, "%s%s%s", WorldParams::GetShowModelPath(), record->cMoveAnims[animIndex],
                  WorldParams::GetModelExtension());
    return path;
}

void ShowScheduler::PlayCurrentAnimation()
{
    if (!m_pActor)
        return;
    const std::string file =
        AnimationFile(m_CurrentShowMoveInfo, m_CurrentMoveList, m_CurrentMoveIndex, m_CurrentAnimIndex);
    if (!file.empty())
        m_pActor->LoadAndPlay(file.c_str());
}

void ShowScheduler::UpdateShow()
{
    // Nothing happens until the current animation has ended.
    if (m_CurrentState != kRunning || !m_pActor || !m_pActor->HasAnimationEnded())
        return;
    const ShowMoveInfo* record =
        m_CurrentMoveIndex >= 0 && static_cast<size_t>(m_CurrentMoveIndex) < m_CurrentMoveList.size()
            ? FindRecord(m_CurrentShowMoveInfo, m_CurrentMoveList[m_CurrentMoveIndex])
            : nullptr;
    // The move's next animation comes first; only after its last does the move count as finished.
    if (record && m_CurrentAnimIndex + 1 < std::min(record->NumAnims, ShowMoveInfo::kMaxAnims))
    {
        ++m_CurrentAnimIndex;
        PlayCurrentAnimation();
        return;
    }
    // The state is checked again after the post, so a show that stopped being kRunning during the
    // send does not advance.
    Post(MT_SHOW_MOVE_FINISHED);
    if (m_CurrentState != kRunning)
        return;
    // Next move of the run, from its first animation; after the last move the show ends.
    if (static_cast<size_t>(m_CurrentMoveIndex) + 1 < m_CurrentMoveList.size())
    {
        ++m_CurrentMoveIndex;
        m_CurrentAnimIndex = 0;
        PlayCurrentAnimation();
        return;
    }
    EndShow();
}

void ShowScheduler::EndShow()
{
    // The actor is destroyed and the run is cleared before the owner hears the show finished.
    m_CurrentState = kIdle;
    m_pActor.reset();
    m_CurrentMoveList.clear();
    m_CurrentShowMoveInfo.clear();
    Post(MT_SHOW_FINISHED);
}

// ---------------------------------------------------------------- the panel

const char* ShowScheduler::MoveGrade(float rating)
{
    // Overall rating grades in steps of 0.2; for example, 0.65 gives SS_MOVE_GOOD and 0.19 gives
    // SS_MOVE_POOR.
    return rating >= 0.8f   ? "SS_MOVE_EXCELLENT"
           : rating >= 0.6f ? "SS_MOVE_GOOD"
           : rating >= 0.4f ? "SS_MOVE_AV"
           : rating >= 0.2f ? "SS_MOVE_BELOW_AV"
                            : "SS_MOVE_POOR";
}

const char* ShowScheduler::ScoreGrade(float score)
{
    // One move's training grade; for example, 0.75 gives SS_RATING_GOOD and anything under 0.5
    // gives SS_RATING_NOT_TRAINED.
    return score >= 0.9f   ? "SS_RATING_EXCELLENT"
           : score >= 0.7f ? "SS_RATING_GOOD"
           : score >= 0.5f ? "SS_RATING_AVERAGE"
                           : "SS_RATING_NOT_TRAINED";
}

uint32_t ShowScheduler::ScoreColour(float score)
{
    return score >= kPerformScore ? kBlack : kRed;
}

std::vector<const ShowMoveInfo*> ShowScheduler::AvailableMoves() const
{
    std::vector<const ShowMoveInfo*> moves;
    // Moves that need unlocking never appear, whatever their state. The returned pointers point
    // into m_ShowMoveInfo and stay valid only while it is unchanged.
    for (const ShowMoveInfo& record : m_ShowMoveInfo)
    {
        if (!record.bNeedsUnlocking)
            moves.push_back(&record);
    }
    return moves;
}

std::vector<PanelRow> ShowScheduler::AvailableRows() const
{
    std::vector<PanelRow> rows;
    for (const ShowMoveInfo* move : AvailableMoves())
    {
        PanelRow row;
        // The title, two lines of description and the difficulty, each in lines of its own (the small font's lines
        // are 15 pixels apart): no text's box lies over another's.
        row.rect[2] = 232, row.rect[3] = 62;
        // Title on the first line; description on the next two, 16 to 46.
        row.items.push_back(TextItem(move->cTitle, 56, 1, 216, 16));
        row.items.push_back(TextItem(move->cDescription, 56, 16, 216, 46));
        // The label, then the level beside it (not laid over each other).
        row.items.push_back(TextItem("SS_MOVE_DIFFICULTY", kLabelLeft, 46, kLevelLeft - 4, 61));
        if (const char* difficulty = DifficultyText(move->DiffcultyLevel))
            row.items.push_back(TextItem(difficulty, kLevelLeft, 46, 216, 61));
        // A sprite named NONE in any case means the row has no picture; frame -1 is passed for the
        // sprite.
        if (strcasecmp(move->cSprite, "NONE") != 0)
            row.items.push_back(SpriteItem(move->cSprite, -1, 4, 5, 232, 58));
        rows.push_back(std::move(row));
    }
    return rows;
}

std::vector<PanelRow> ShowScheduler::ProgrammeRows() const
{
    std::vector<PanelRow> rows;
    for (size_t i = 0; i < m_MoveList.size(); ++i)
    {
        const int32_t id = m_MoveList[i];
        // IDs outside the world's move table get an empty title rather than a lookup.
        const bool known = g_pWorldParams && id >= 0 && static_cast<uint32_t>(id) < g_pWorldParams->GetShowMoveCount();
        const float score = i < m_ScoreList.size() ? m_ScoreList[i] : 0.0f;
        PanelRow row;
        row.rect[2] = 243, row.rect[3] = 29;
        // The row's number picture uses the programme position as its frame.
        row.items.push_back(SpriteItem(kNumberSprite, static_cast<int32_t>(i), 3, 3, 243, 29));
        // The title, then its grade beside it.
        row.items.push_back(TextItem(known ? g_pWorldParams->GetShowMoveInfo(id).cTitle : "", 36, 7, 136, 22));
        row.items.push_back(TextItem(ScoreGrade(score), 140, 7, 240, 22, ScoreColour(score)));
        rows.push_back(std::move(row));
    }
    return rows;
}

void ShowScheduler::RefillProgramme(int32_t select)
{
    ParkGui* gui = GetParkGui();
    // With no GUI or no programme list, the panel is simply not refilled.
    PanelRowList* list = gui ? gui->FindRowList(kProgrammeList) : nullptr;
    if (!list)
        return;
    list->Clear();
    for (const PanelRow& row : ProgrammeRows())
        list->AddRow(row);
    list->SelectItem(select);
}

void ShowScheduler::RefreshPanel()
{
    ParkGui* gui = GetParkGui();
    if (PanelRowList* available = gui ? gui->FindRowList(kAvailableList) : nullptr)
    {
        available->Clear();
        for (const PanelRow& row : AvailableRows())
            available->AddRow(row);
        available->SelectItem(0);
    }
    RefillProgramme(0);
}

void ShowScheduler::Swap(int32_t from, int32_t to)
{
    PanelRowList* list = GetParkGui() ? GetParkGui()->FindRowList(kProgrammeList) : nullptr;
    const int32_t size = static_cast<int32_t>(m_MoveList.size());
    // Moving up from the first row or down from the last gives an index out of range, and the swap
    // does nothing.
    if (from < 0 || from >= size || to < 0 || to >= size)
        return;
    std::swap(m_MoveList[from], m_MoveList[to]);
    std::swap(m_ScoreList[from], m_ScoreList[to]);
    // The scroll position is taken before the refill and put back after it, so a swap does not
    // jump the list; the moved row is then scrolled into view.
    const int32_t top = list ? list->GetTopItem() : 0;
    RefillProgramme(to);
    if (list)
    {
        list->SetTopItem(top);
        list->EnsureVisible(to);
    }
}

void ShowScheduler::HandleButton(int32_t button)
{
    ParkGui* gui = GetParkGui();
    PanelRowList* programme = gui ? gui->FindRowList(kProgrammeList) : nullptr;
    // -1 when there is no programme list, and the remove, up and down buttons then do nothing.
    const int32_t selected = programme ? programme->GetSelectedItem() : -1;
    switch (button)
    {
    case BUTTON_ADD:
    {
        PanelRowList* available = gui ? gui->FindRowList(kAvailableList) : nullptr;
        const int32_t chosen = available ? available->GetSelectedItem() : -1;
        const std::vector<const ShowMoveInfo*> moves = AvailableMoves();
        // No move chosen (or none to choose), or the programme is full: nothing to add.
        if (chosen < 0 || static_cast<size_t>(chosen) >= moves.size() ||
            static_cast<int64_t>(m_MoveList.size()) >= MostMoves())
            return;
        // The new move goes at the end of the programme with kAddedScore, and the rating is worked
        // out again.
        m_MoveList.push_back(moves[chosen]->ID);
        m_ScoreList.push_back(kAddedScore);
        RefillProgramme(selected);
        ComputeRating();
        break;
    }
    case BUTTON_REMOVE:
        // Removing is refused once the programme is down to the building's minimum number of
        // moves.
        if (selected < 0 || static_cast<size_t>(selected) >= m_MoveList.size() ||
            static_cast<int64_t>(m_MoveList.size()) <= m_iMinMoves)
            return;
        m_MoveList.erase(m_MoveList.begin() + selected);
        m_ScoreList.erase(m_ScoreList.begin() + selected);
        RefillProgramme(selected);
        ComputeRating();
        break;
    case BUTTON_UP:
        Swap(selected, selected - 1);
        break;
    case BUTTON_DOWN:
        Swap(selected, selected + 1);
        break;
    case BUTTON_TRAIN:
    case BUTTON_PREVIEW:
        if (gui)
        {
            // Training and preview both open training mode on this building; only the train
            // selection differs, 1 or 0.
            gui->SetSelection(kBuildingSelection, static_cast<int32_t>(m_OwnerID));
            gui->SetSelection(kTrainSelection, button == BUTTON_TRAIN ? 1 : 0);
            gui->SetMode(kTrainingMode);
        }
        break;
    case BUTTON_RESET:
        // Reset drops all scores and edits and rebuilds the programme from the world's list.
        ResetProgramme();
        RefillProgramme(0);
        break;
    default:
        GetLogger()->Report(0, "ShowScheduler, unhandled button");
        break;
    }
}

void ShowScheduler::GetVariable(const char* keyword, platform::WString& text)
{
    // A null keyword matches nothing and falls through to the report.
    const auto is = [keyword](const char* name) { return keyword && std::strcmp(keyword, name) == 0; };
    const int64_t entries = static_cast<int64_t>(m_MoveList.size());
    // Button states come back as "1" or "0", matching the limits that HandleButton enforces.
    if (is("SHOW_ADD_STATE"))
        text = entries < MostMoves() ? u"1" : u"0";
    else if (is("SHOW_REMOVE_STATE"))
        text = entries > m_iMinMoves ? u"1" : u"0";
    else if (is("SHOW_TRAIN_STATE") || is("SHOW_UP_STATE") || is("SHOW_DOWN_STATE"))
        text = u"1";
    else if (is("SLOT_INFO"))
        text = FormatTableText("SS_SLOT_INFO", {static_cast<long long>(entries), m_iMaxMoves});
    else if (is("SHOW_RATING"))
        text = FormatTableText("SS_OVERALL_RATING_FORMAT", {TableText(MoveGrade(m_fRating))});
    else
        GetLogger()->ReportOnce(0, "ShowScheduler::GetVariable - data keyword not recognised - %s",
                                keyword ? keyword : "");
}

// No variable can be set: every keyword is ignored.
void ShowScheduler::SetVariable(const char* /*keyword*/, const int32_t* /*value*/) {}

// ---------------------------------------------------------------- save record

void ShowScheduler::Dump(SerialStream& stream) const
{
    // A record that breaks a rule is still written in full, but the stream is marked failed so the
    // save can be seen to be bad.
    if (const char* fault =
            RecordFault(m_MoveList.size(), m_ShowMoveInfo.size(), m_ScoreList, m_CurrentShowMoveInfo.size(),
                        m_CurrentMoveList.size(), m_CurrentState, m_CurrentState == kRunning, m_pActor != nullptr,
                        m_CurrentMoveIndex, m_CurrentAnimIndex))
    {
        GetLogger()->Report(0,
                            "ShowScheduler::Dump - the show of %s holds %s: a game saved with it could not be loaded",
                            m_ShowName.c_str(), fault);
        stream.MarkFailed();
    }
    // The field order here is the order Load reads; changing one means changing the other.
    stream.WriteUInt("m_MoveList.size()", static_cast<uint32_t>(m_MoveList.size()));
    for (int32_t id : m_MoveList)
        stream.WriteInt("m_MoveList[i]", id);
    stream.WriteUInt("m_ShowMoveInfo.size()", static_cast<uint32_t>(m_ShowMoveInfo.size()));
    for (const ShowMoveInfo& record : m_ShowMoveInfo)
        record.Dump(stream);
    stream.WriteUInt("m_ScoreList.size()", static_cast<uint32_t>(m_ScoreList.size()));
    for (float score : m_ScoreList)
        stream.WriteFloat("m_ScoreList[i]", score);
    stream.WriteUInt("m_OwnerID", m_OwnerID);
    stream.WriteUInt("m_CurrentState", m_CurrentState);
    stream.WriteInt("m_CurrentMoveIndex", m_CurrentMoveIndex);
    stream.WriteInt("m_CurrentAnimIndex", m_CurrentAnimIndex);
    stream.WriteFloat("m_Position.vx", m_Position.x);
    stream.WriteFloat("m_Position.vy", m_Position.y);
    stream.WriteFloat("m_Position.vz", m_Position.z);
    stream.WriteFloat("m_Orientation.vx", m_Orientation.x);
    stream.WriteFloat("m_Orientation.vy", m_Orientation.y);
    stream.WriteFloat("m_Orientation.vz", m_Orientation.z);
    stream.WriteUInt("m_CurrentShowMoveInfo", static_cast<uint32_t>(m_CurrentShowMoveInfo.size()));
    for (const ShowMoveInfo& record : m_CurrentShowMoveInfo)
        record.Dump(stream);
    stream.WriteUInt("m_CurrentMoveList.size()", static_cast<uint32_t>(m_CurrentMoveList.size()));
    for (int32_t id : m_CurrentMoveList)
        stream.WriteInt("m_CurrentMoveList[i]", id);
    // A flag of 0 or 1, followed by the actor's own record when it is 1.
    stream.WriteUInt("Has Show Object", m_pActor ? 1u : 0u);
    if (m_pActor)
        m_pActor->Dump(stream);
}

namespace
{

// A count item of the record; false when it is beyond the most the list may hold.
bool ReadCount(SerialStream& stream, uint32_t most, uint32_t& count)
{
    // A failed read counts as false, just like a count over the cap.
    stream.ReadUInt(&count);
    return stream.Good() && count <= most;
}

bool ReadIds(SerialStream& stream, std::vector<int32_t>& ids, uint32_t most)
{
    uint32_t count = 0;
    if (!ReadCount(stream, most, count))
        return false;
    // The list is sized to the checked count before reading, so a damaged count cannot make it
    // grow past the cap.
    ids.resize(count);
    for (int32_t& id : ids)
        stream.ReadInt(&id);
    return stream.Good();
}

bool ReadRecords(SerialStream& stream, std::vector<ShowMoveInfo>& records)
{
    uint32_t count = 0;
    if (!ReadCount(stream, WorldParams::kMaxShowMoves, count))
        return false;
    records.resize(count);
    bool good = true;
    // Load is called first so every record is read even after one fails; the result is false if
    // any failed.
    for (ShowMoveInfo& record : records)
        good = record.Load(stream) && good;
    return good;
}

} // namespace

bool ShowScheduler::Load(SerialStream& stream)
{
    std::vector<int32_t> moves, currentMoves;
    std::vector<ShowMoveInfo> records, currentRecords;
    std::vector<float> scores;
    uint32_t owner = 0, state = 0, hasActor = 0;
    int32_t moveIndex = 0, animIndex = 0;
    platform::Vec3 position, orientation;
    // Everything is read into locals, and the scheduler is touched only after the whole record has
    // been checked.
    bool good = ReadIds(stream, moves, kMostEntries) && ReadRecords(stream, records);
    uint32_t count = 0;
    // The score count has the programme's cap; RecordFault then demands that it equals the move
    // count.
    good = good && ReadCount(stream, kMostEntries, count);
    if (good)
    {
        scores.resize(count);
        for (float& score : scores)
            stream.ReadFloat(&score);
        stream.ReadUInt(&owner);
        stream.ReadUInt(&state);
        stream.ReadInt(&moveIndex);
        stream.ReadInt(&animIndex);
        for (float* value : {&position.x, &position.y, &position.z, &orientation.x, &orientation.y, &orientation.z})
            stream.ReadFloat(value);
        // The run's records, then its move IDs, in the order Dump wrote them.
        good = ReadRecords(stream, currentRecords) && ReadIds(stream, currentMoves, kMostRunEntries);
        stream.ReadUInt(&hasActor);
    }
    std::unique_ptr<ShowModel> actor;
    // The actor's record follows only when the flag is 1; a flag other than 0 or 1 fails the check
    // below.
    if (good && stream.Good() && hasActor == 1)
    {
        actor = std::make_unique<ShowModel>();
        actor->SetPosition(position.x, position.y, position.z);
        actor->SetOrientation(orientation.x, orientation.y, orientation.z);
        // Model handles are numbered in the order models are first loaded, which differs from run to run: the
        // actor takes its model by the name of the animation it was performing, so the saved handles find it.
        const std::string file = AnimationFile(currentRecords, currentMoves, moveIndex, animIndex);
        if (!file.empty())
            actor->LoadModel(file.c_str());
        good = actor->Load(stream);
    }
    const bool running = state == kRunning;
    // Stream state, flag and RecordFault together; a running show must come with an actor and a
    // valid move and animation index.
    good = good && stream.Good() && hasActor <= 1 &&
           RecordFault(moves.size(), records.size(), scores, currentRecords.size(), currentMoves.size(), state, running,
                       actor != nullptr, moveIndex, animIndex) == nullptr;
    // On failure the show is idle with no actor, and the programme is back to the world's list at
    // default scores, so the scheduler stays usable.
    if (!good)
    {
        GetLogger()->Report(0, "ShowScheduler::Load - the saved show of %s is damaged or cut short",
                            m_ShowName.c_str());
        m_CurrentState = kIdle;
        m_pActor.reset();
        m_CurrentMoveList.clear();
        m_CurrentShowMoveInfo.clear();
        ResetProgramme();
        return false;
    }
    // Rating is not saved; it is worked out again from the loaded scores.
    m_MoveList = std::move(moves);
    m_ShowMoveInfo = std::move(records);
    m_ScoreList = std::move(scores);
    ComputeRating();
    m_OwnerID = owner;
    m_CurrentState = state;
    m_CurrentMoveIndex = moveIndex;
    m_CurrentAnimIndex = animIndex;
    m_Position = position;
    m_Orientation = orientation;
    m_CurrentShowMoveInfo = std::move(currentRecords);
    m_CurrentMoveList = std::move(currentMoves);
    // The actor stands in the arena only while a show runs: one saved with an idle show is read and let go.
    if (!running && actor)
    {
        GetLogger()->Report(0, "ShowScheduler::Load - the idle show of %s was saved with an actor: it is left out",
                            m_ShowName.c_str());
        actor.reset();
    }
    // A restored actor is added to the world's scene, as StartShow does.
    m_pActor = std::move(actor);
    if (m_pActor)
    {
        if (Scene* scene = WorldScene())
            scene->AddObject(m_pActor.get());
    }
    return true;
}
