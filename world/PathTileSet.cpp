// PathTileSet: the table files, the joining rules, footpath tiles, queue shapes, laying and removing paths and
// queues, and the rails along path edges.
#include "world/PathTileSet.h"

#include "engine/core/FileSystem.h"
#include "engine/core/Logger.h"
#include "gui/Sprite.h"
#include "gui/SpriteManager.h"
#include "platform/Strings.h"
#include "world/BaseObject.h"
#include "world/CreationRequests.h"
#include "world/MessageHandler.h"
#include "world/ObjectKinds.h"
#include "world/QueueShapes.h"

#include <memory>
#include <string>
#include <vector>

// Set by the constructor and cleared by the destructor only while it still points to that
// instance, so a newer set is never unhooked by an older one.
PathTileSet* g_pPathTileSet = nullptr;

namespace
{

bool IsQueue(const MapCell& cell)
{
    return (cell.m_uiFlags & CELL_QUEUE) != 0;
}

bool IsFootpath(const MapCell& cell)
{
    return (cell.m_uiFlags & CELL_FOOTPATH) != 0;
}

bool IsBuilt(const MapCell& cell)
{
    return (cell.m_uiFlags & CELL_BUILDING) != 0;
}

// The side (0 to 3) of `from` on which `to` lies, or -1 when it is not a side neighbour.
int32_t SideTowards(const MapCell& from, const MapCell& to)
{
    // Even grid directions are sides: direction 4 gives side 2, while an odd (diagonal) direction
    // or a negative one gives -1.
    const int32_t direction = WorldMap::DirectionTo(from.GetPos(), to.GetPos());
    return direction >= 0 && (direction & 1) == 0 ? direction / 2 : -1;
}

// Calls `token` (text, length) for each token of a table file, in order: tokens are separated by blanks and line
// ends, and a token that begins with '/' starts a comment to the end of the line. A ';' is a token of its own that
// no record counts, so it only separates.
template <class Token> void ForEachToken(const char* text, uint32_t size, Token token)
{
    uint32_t i = 0;
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (i < size)
    {
        const char c = text[i];
        if (blank(c))
        {
            ++i;
        }
        else if (c == '/')
        {
            // The scan stops on the '\n' itself, which the next pass skips as a blank; a '/'
            // inside a token does not start a comment.
            while (i < size && text[i] != '\n')
                ++i;
        }
        else if (c == ';')
        {
            ++i;
        }
        else
        {
            const uint32_t start = i;
            // A token ends at a blank or a ';', so "5;" yields the token "5" and then the ';' is
            // skipped.
            while (i < size && !blank(text[i]) && text[i] != ';')
                ++i;
            token(text + start, i - start);
        }
    }
}

} // namespace

// Keeps m_bUpdateMode true for the scope's lifetime, which makes JoinsByMode use strict openings;
// the destructor writes false rather than the earlier value.
class PathTileSet::UpdateScope
{
public:
    explicit UpdateScope(PathTileSet& set) : m_Set(set) { m_Set.m_bUpdateMode = true; }
    ~UpdateScope() { m_Set.m_bUpdateMode = false; }
    UpdateScope(const UpdateScope&) = delete;
    UpdateScope& operator=(const UpdateScope&) = delete;

private:
    PathTileSet& m_Set;
};

PathTileSet::PathTileSet(const char* pathTileFile, const char* pavementTileSet)
{
    // The global pointer is stored before anything else, so it is set even when the tables fail to
    // load.
    g_pPathTileSet = this;
    SpriteManager& sprites = GetSpriteManager();
    // A null or empty pavement set name falls back to the default sprite set.
    m_pPathSprite = sprites.CreateSprite(pavementTileSet && *pavementTileSet ? pavementTileSet : kDefaultPathSprites);
    m_pQueueSprite = sprites.CreateSprite(kQueueSprites);
    m_pPathSprite->SetPlayMode(Sprite::PLAY_MANUAL);
    m_pQueueSprite->SetPlayMode(Sprite::PLAY_MANUAL);
    bool loaded = ReadTable(pathTileFile, m_PathTiles);
    // The read comes before the && so that every table is still read, and its faults reported,
    // after an earlier one has failed.
    loaded = ReadTable(kQueueTilesFile, m_QueueTiles) && loaded;
    loaded = ReadTable(kQueuePathFile, m_QueuePath) && loaded;
    if (!loaded)
    {
        GetLogger()->Report(0, "PathTileSet::PathTileSet - the tile tables are incomplete: paths can't be laid");
        // All three tables are zeroed together, so a partial load leaves no half-filled table, and
        // with m_bLoaded false every lay and remove call returns false.
        m_PathTiles.fill(0);
        m_QueueTiles.fill(0);
        m_QueuePath.fill(0);
    }
    m_bLoaded = loaded;
    m_bUpdateMode = false;
}

PathTileSet::~PathTileSet()
{
    GetSpriteManager().ReleaseSprite(m_pPathSprite);
    GetSpriteManager().ReleaseSprite(m_pQueueSprite);
    if (g_pPathTileSet == this)
        g_pPathTileSet = nullptr;
}

bool PathTileSet::ReadTable(const char* fileName, Table& table)
{
    // Cleared first, so any mask that no record names reads 0, and a failed read leaves the table
    // empty.
    table.fill(0);
    if (!fileName || !*fileName)
    {
        GetLogger()->Report(0, "PathTileSet::ReadTable - no tile table is named");
        return false;
    }
    // The length is checked before anything is read.
    const std::string scrambled = BleFileName(fileName);
    // The size is checked against kMaxTableFileSize before any buffer is allocated or filled.
    const uint32_t length = GetFileSystem()->GetFileSize(scrambled.c_str());
    if (length > kMaxTableFileSize)
    {
        GetLogger()->Report(0, "PathTileSet::ReadTable - the tile table %s holds %u bytes, more than %u", fileName,
                            length, kMaxTableFileSize);
        return false;
    }
    uint32_t size = 0;
    // A zero-length file skips the read and leaves the pointer null, so it is reported as
    // unreadable; the unique_ptr releases the buffer with delete[].
    std::unique_ptr<char[]> text(length ? GetFileSystem()->ReadBleFileSized(scrambled.c_str(), &size) : nullptr);
    if (!text)
    {
        GetLogger()->Report(0, "PathTileSet::ReadTable - can't read the tile table %s", fileName);
        return false;
    }
    // A record is nine integers, eight mask bits with bit 0 first followed by the table value,
    // gathered across tokens and lines alike.
    int32_t record[9];
    uint32_t fields = 0;
    uint32_t records = 0;
    ForEachToken(text.get(), size,
                 [&](const char* token, uint32_t tokenLength)
                 {
                     const std::string word(token, tokenLength);
                     record[fields++] = platform::ParseInt(word.c_str());
                     if (fields < 9)
                         return;
                     fields = 0;
                     uint32_t mask = 0;
                     bool bitsOk = true;
                     // Worked example: tokens "1 0 0 0 0 0 0 1 12" give mask 1 | 128 = 129, so
                     // table[129] becomes 12.
                     for (uint32_t bit = 0; bit < 8; ++bit)
                     {
                         if (record[bit] != 0 && record[bit] != 1)
                             bitsOk = false;
                         else
                             mask |= static_cast<uint32_t>(record[bit]) << bit;
                     }
                     if (bitsOk)
                     {
                         // A later record for the same mask overwrites the earlier one, and the
                         // value is cut to 8 bits, so 300 is stored as 44.
                         table[mask] = static_cast<uint8_t>(record[8]);
                         ++records;
                     }
                     else
                     {
                         // The bad record has still used up its nine tokens, so reading resumes
                         // with the next record; the number reported counts accepted records only.
                         GetLogger()->Report(0,
                                             "PathTileSet::ReadTable - %s: a mask bit other than 0 or 1 in record %u",
                                             fileName, records + 1);
                     }
                 });
    // Tokens left over at the end, fewer than nine, are dropped without a report.
    if (records == 0)
    {
        GetLogger()->Report(0, "PathTileSet::ReadTable - the tile table %s holds no record", fileName);
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- the rules

bool PathTileSet::Joins(const MapCell& n, const MapCell& t, bool footpathCounts, bool joiningOpenings) const
{
    // Only a pair in which both cells carry CELL_NO_JOIN is refused; one flagged cell alone still
    // joins.
    if ((n.m_uiFlags & CELL_NO_JOIN) && (t.m_uiFlags & CELL_NO_JOIN))
        return false;
    if (IsQueue(n))
    {
        const uint32_t shape = QueueShapeOf(n.m_uiFlags);
        const uint8_t openings = joiningOpenings ? queueshape::kJoining[shape] : queueshape::kStrict[shape];
        // A diagonal pair gives side -1, which IsOpen rejects, so a queue joins only across a
        // side.
        if (queueshape::IsOpen(openings, SideTowards(n, t)))
            return true;
    }
    // A footpath joins from any direction whenever footpath counts, diagonals included.
    return footpathCounts && IsFootpath(n);
}

void PathTileSet::SetShape(MapCell& cell, uint32_t shape)
{
    // The shape is cut to 4 bits and written into the shape field, while every other flag bit is
    // kept.
    cell.m_uiFlags = (cell.m_uiFlags & ~CELL_QUEUE_SHAPE) | ((shape & 0xF) << kQueueShapeShift);
}

void PathTileSet::ComputePathTile(MapCell& cell)
{
    // The starting mask is the eight neighbour marks that MarkNeighbours left in this cell's own
    // flags.
    uint32_t mask = (cell.m_uiFlags & CELL_NEIGHBOUR_MASK) >> kNeighbourMaskShift;
    MapCell* sides[4];
    bool queueJoins = false;
    for (int32_t side = 0; side < 4; ++side)
    {
        // Sides are looked up in the even directions 0, 2, 4 and 6; a missing map or off-map
        // neighbour leaves a null.
        sides[side] = g_pWorldMap ? g_pWorldMap->GetNeighbourCell(cell.GetPos(), side * 2) : nullptr;
        if (sides[side] && IsQueue(*sides[side]) && Joins(*sides[side], cell, false, true))
            queueJoins = true;
    }
    if (queueJoins)
    {
        // The path runs straight into a joining neighbour: the corners beside that side are not joined.
        for (int32_t side = 0; side < 4; ++side)
        {
            if (!sides[side] || !Joins(*sides[side], cell, true, true))
                continue;
            // Example: side 1 gives d = 2, which sets bit 2 and clears bits 1 and 3, the diagonals
            // on either side of it; side 0 clears bits 7 and 1.
            const uint32_t d = static_cast<uint32_t>(side * 2);
            mask |= 1u << d;
            mask &= ~(1u << ((d + 7) & 7));
            mask &= ~(1u << ((d + 1) & 7));
        }
    }
    // A table entry of 255 means no tile of its own and is shown as kFullTile.
    uint8_t tile = m_PathTiles[mask & 0xFF];
    if (tile == 255)
        tile = kFullTile;
    // A cell under a building keeps its current tile index, though the mask is still worked out.
    if (!IsBuilt(cell))
        cell.m_uTileIndex = tile;
}

uint32_t PathTileSet::LookupQueueShape(uint32_t mask) const
{
    // An entry of kUseQueuePathTable (254) is resolved through the queue path table under the same
    // mask.
    uint32_t entry = m_QueueTiles[mask & 0xFF];
    if (entry == kUseQueuePathTable)
        entry = m_QueuePath[mask & 0xFF];
    return entry;
}

uint32_t PathTileSet::ComputeQueueShape(MapCell& cell)
{
    uint32_t footpaths = 0;
    uint32_t queues = 0;
    uint32_t queueMask = 0;
    uint32_t joinMask = 0;
    int32_t firstFootpath = -1;
    for (int32_t side = 0; side < 4; ++side)
    {
        // Only the four side neighbours are examined, each at its even direction.
        const MapCell* n = g_pWorldMap ? g_pWorldMap->GetNeighbourCell(cell.GetPos(), side * 2) : nullptr;
        if (!n)
            continue;
        const uint32_t bit = 1u << (side * 2);
        if (IsFootpath(*n))
        {
            ++footpaths;
            // Sides are scanned from 0 upwards, so this keeps the lowest-numbered footpath side.
            if (firstFootpath < 0)
                firstFootpath = side;
        }
        // queueMask holds queue neighbours that join by their openings alone, while joinMask also
        // counts footpath, so it can hold more sides.
        if (IsQueue(*n) && JoinsByMode(*n, cell, false))
        {
            ++queues;
            queueMask |= bit;
        }
        if (JoinsByMode(*n, cell, true))
            joinMask |= bit;
    }
    uint32_t shape;
    // Footpath with no joining queue uses joinMask; footpath with exactly one joining queue uses
    // that queue's side plus the first footpath side; anything else uses the queue sides alone.
    if (footpaths > 0 && queues == 0)
    {
        shape = LookupQueueShape(joinMask);
    }
    else if (footpaths > 0 && queues == 1)
    {
        // Example: footpath on sides 1 and 3 with a queue joining on side 0 gives bit 0 | bit 2 =
        // 0x5, read straight from the queue tile table; a 254 found there is not resolved and so
        // becomes the free shape below.
        const uint32_t mask = queueMask | (1u << (firstFootpath * 2));
        shape = m_QueueTiles[mask];
    }
    else
    {
        shape = LookupQueueShape(queueMask);
    }
    // Only 16 shapes exist: anything else in the tables is no shape, and never reaches the other flag bits.
    if (shape > 15)
        shape = kFreeQueueShape;
    // The shape bits are written even when they do not change, and the resolved shape is returned
    // for callers that compare it.
    SetShape(cell, shape);
    return shape;
}

void PathTileSet::RecomputeFootpathNeighbourTile(MapCell* neighbour)
{
    if (neighbour && IsFootpath(*neighbour) && !IsBuilt(*neighbour))
        ComputePathTile(*neighbour);
}

void PathTileSet::MarkNeighbours(const MapCell& cell, bool set)
{
    MapCell* around[8];
    // The array holds eight cells by direction, with null where a neighbour is off the map.
    g_pWorldMap->GetNeighbourCells(cell.GetPos(), around);
    for (int32_t i = 0; i < 8; ++i)
    {
        // The neighbour opposite direction i sees this cell in direction i.
        MapCell* n = around[(i + 4) & 7];
        if (!n)
            continue;
        // Example: for i = 2 the neighbour in direction 6 gets mask bit 2, since this cell lies in
        // direction 2 from it.
        const uint32_t bit = 1u << (kNeighbourMaskShift + i);
        if (set)
            n->m_uiFlags |= bit;
        else
            n->m_uiFlags &= ~bit;
    }
    for (MapCell* n : around)
    {
        // Only footpath neighbours not under a building, whose table entry for their new mask is
        // below 255, get a new tile; the others keep theirs.
        if (n && IsFootpath(*n) && !IsBuilt(*n) &&
            m_PathTiles[(n->m_uiFlags & CELL_NEIGHBOUR_MASK) >> kNeighbourMaskShift] < 255)
            ComputePathTile(*n);
    }
}

void PathTileSet::AdjustQueue(MapCell& queue, const MapCell& changed, bool laying)
{
    // A diagonal cell gives side -1, which fails the openness test and leaves the queue unchanged.
    const int32_t side = SideTowards(queue, changed);
    const uint32_t shape = QueueShapeOf(queue.m_uiFlags);
    const uint8_t openings = laying ? queueshape::kJoining[shape] : queueshape::kStrict[shape];
    if (!queueshape::IsOpen(openings, side))
        return;
    // Round-trip example: the free shape 8 joined on side 2 becomes kWhenJoined[8][2] = 4, and
    // shape 4 losing that neighbour becomes kWhenNeighbourGoes[4][2] = 8.
    const int8_t next = laying ? queueshape::kWhenJoined[shape][side] : queueshape::kWhenNeighbourGoes[shape][side];
    // No change, or a change to the same shape, also skips the footpath refresh.
    if (next < 0 || static_cast<uint32_t>(next) == shape)
        return;
    SetShape(queue, static_cast<uint32_t>(next));
    // The footpath beside the piece joins it through its openings: its tile follows the new shape.
    for (int32_t s = 0; s < 4; ++s)
        RecomputeFootpathNeighbourTile(g_pWorldMap->GetNeighbourCell(queue.GetPos(), s * 2));
}

// ---------------------------------------------------------------- laying and removing

bool PathTileSet::PlacePathTile(const GridPos& pos)
{
    // Each lay and remove call needs the loaded tables, the map and an on-map cell, or else
    // returns false with nothing changed.
    MapCell* cell = m_bLoaded && g_pWorldMap ? g_pWorldMap->GetCell(pos) : nullptr;
    if (!cell)
        return false;
    cell->m_uiFlags |= CELL_FOOTPATH;
    if (!IsBuilt(*cell))
        ComputePathTile(*cell);
    {
        // Update mode lasts only while the marks change; it ends before neighbouring queues are
        // adjusted.
        UpdateScope scope(*this);
        MarkNeighbours(*cell, true);
    }
    MapCell* around[8];
    g_pWorldMap->GetNeighbourCells(pos, around);
    for (MapCell* n : around)
    {
        // Joins with footpath not counting lets only side neighbours through, since a diagonal
        // queue has no open side towards the cell.
        if (n && IsQueue(*n) && !IsBuilt(*n) && Joins(*n, *cell, false, true))
            AdjustQueue(*n, *cell, true);
    }
    return true;
}

bool PathTileSet::RemovePathTile(const GridPos& pos)
{
    MapCell* cell = m_bLoaded && g_pWorldMap ? g_pWorldMap->GetCell(pos) : nullptr;
    if (!cell)
        return false;
    // The flag is cleared before the marks are, and update mode then holds to the end, so
    // JoinsByMode checks strict openings here.
    cell->m_uiFlags &= ~CELL_FOOTPATH;
    UpdateScope scope(*this);
    MarkNeighbours(*cell, false);
    MapCell* around[8];
    g_pWorldMap->GetNeighbourCells(pos, around);
    for (MapCell* n : around)
    {
        if (n && IsQueue(*n) && !IsBuilt(*n) && JoinsByMode(*n, *cell, false))
            AdjustQueue(*n, *cell, false);
    }
    return true;
}

bool PathTileSet::PlaceQueueTile(const GridPos& pos)
{
    MapCell* cell = m_bLoaded && g_pWorldMap ? g_pWorldMap->GetCell(pos) : nullptr;
    if (!cell)
        return false;
    cell->m_uiFlags |= CELL_QUEUE;
    // A free piece turns no neighbour, but the footpath beside it joins it all the same.
    const bool free = ComputeQueueShape(*cell) == kFreeQueueShape;
    UpdateScope scope(*this);
    for (int32_t side = 0; side < 4; ++side)
    {
        MapCell* n = g_pWorldMap->GetNeighbourCell(pos, side * 2);
        if (!n)
            continue;
        // The new piece's own openings towards n decide, strict ones here because the scope is
        // active.
        if (!free && IsQueue(*n) && JoinsByMode(*cell, *n, false))
            AdjustQueue(*n, *cell, true);
        RecomputeFootpathNeighbourTile(n);
    }
    return true;
}

bool PathTileSet::RemoveQueueTile(const GridPos& pos)
{
    MapCell* cell = m_bLoaded && g_pWorldMap ? g_pWorldMap->GetCell(pos) : nullptr;
    if (!cell)
        return false;
    // Shape and building state are read first; clearing CELL_QUEUE leaves the shape bits in the
    // flags.
    const uint32_t shape = QueueShapeOf(cell->m_uiFlags);
    const bool built = IsBuilt(*cell);
    cell->m_uiFlags &= ~CELL_QUEUE;
    {
        UpdateScope scope(*this);
        MapCell* around[8];
        g_pWorldMap->GetNeighbourCells(pos, around);
        for (MapCell* n : around)
        {
            if (n && IsQueue(*n) && !IsBuilt(*n) && JoinsByMode(*n, *cell, false))
                AdjustQueue(*n, *cell, false);
        }
    }
    // A piece under a building refreshes no footpath around it.
    if (built)
        return true;
    // Footpath beside the piece joined it through its joining openings, which may be more than its strict ones.
    for (int32_t side = 0; side < 4; ++side)
    {
        // Example: a removed free piece (shape 8) is open on every side, so all four footpath
        // neighbours are recomputed.
        if (!queueshape::IsOpen(queueshape::kJoining[shape], side))
            continue;
        MapCell* n = g_pWorldMap->GetNeighbourCell(pos, side * 2);
        if (n && IsFootpath(*n))
            ComputePathTile(*n);
    }
    return true;
}

bool PathTileSet::SetQueueTileShape(const GridPos& pos, uint32_t shape)
{
    MapCell* cell = m_bLoaded && g_pWorldMap ? g_pWorldMap->GetCell(pos) : nullptr;
    // Shapes above 15 are refused because only four bits hold the shape.
    if (!cell || shape > 15)
        return false;
    // No neighbouring queue is turned and no update mode is set; only the footpath around the cell
    // follows the new shape.
    cell->m_uiFlags |= CELL_QUEUE;
    SetShape(*cell, shape);
    for (int32_t side = 0; side < 4; ++side)
        RecomputeFootpathNeighbourTile(g_pWorldMap->GetNeighbourCell(pos, side * 2));
    return true;
}

bool PathTileSet::RefreshTile(const GridPos& pos, bool clearNeighbourMarks, bool keepQueueShape)
{
    MapCell* cell = m_bLoaded && g_pWorldMap ? g_pWorldMap->GetCell(pos) : nullptr;
    if (!cell)
        return false;
    // With keepQueueShape the stored shape stands, as RefreshAll wants for loaded games.
    if (IsQueue(*cell) && !keepQueueShape)
    {
        const uint32_t shape = ComputeQueueShape(*cell);
        UpdateScope scope(*this);
        if (shape != kFreeQueueShape)
        {
            for (int32_t side = 0; side < 4; ++side)
            {
                MapCell* n = g_pWorldMap->GetNeighbourCell(pos, side * 2);
                if (!n)
                    continue;
                const uint32_t theirs = QueueShapeOf(n->m_uiFlags);
                // A neighbour that turns takes the footpath beside it along, as a piece turned by a join does.
                if (IsQueue(*n) && !IsBuilt(*n) && theirs >= 4 && theirs <= 8 && ComputeQueueShape(*n) != theirs)
                {
                    for (int32_t s = 0; s < 4; ++s)
                        RecomputeFootpathNeighbourTile(g_pWorldMap->GetNeighbourCell(n->GetPos(), s * 2));
                }
                RecomputeFootpathNeighbourTile(n);
            }
        }
    }
    if (IsFootpath(*cell))
    {
        if (!IsBuilt(*cell))
            ComputePathTile(*cell);
        UpdateScope scope(*this);
        MarkNeighbours(*cell, true);
    }
    // When footpath marks were set just above, this clears them again, so both steps together
    // leave them cleared.
    if (clearNeighbourMarks)
    {
        UpdateScope scope(*this);
        MarkNeighbours(*cell, false);
    }
    return true;
}

void PathTileSet::RefreshAll()
{
    if (!m_bLoaded || !g_pWorldMap)
        return;
    // Every cell of the map, the edge rows and columns too: tiles are not saved, so none may be left unset.
    constexpr uint32_t kPathBits = 0x1FFF0F00;
    // Each cell is visited once by index, and only those with any kPathBits flag set are
    // refreshed.
    for (uint32_t i = 0; i < g_pWorldMap->GetCellCount(); ++i)
    {
        const MapCell& cell = g_pWorldMap->CellAt(i);
        if (cell.m_uiFlags & kPathBits)
            RefreshTile(cell.GetPos(), false, true);
    }
}

// ---------------------------------------------------------------- queries and rails

bool PathTileSet::IsQueueOpenTowards(const GridPos& pos, const GridPos& other) const
{
    const MapCell* cell = g_pWorldMap ? g_pWorldMap->GetCell(pos) : nullptr;
    if (!cell || !IsQueue(*cell))
        return false;
    // Only a side neighbour can qualify; a diagonal or distant cell gives false.
    const int32_t direction = WorldMap::DirectionTo(pos, other);
    if (direction < 0 || (direction & 1) != 0)
        return false;
    // Joining openings are used whatever the update mode.
    return queueshape::IsOpen(queueshape::kJoining[QueueShapeOf(cell->m_uiFlags)], direction / 2);
}

void PathTileSet::GetPathEdges(const GridPos& pos, uint8_t out[4]) const
{
    const MapCell* cell = g_pWorldMap ? g_pWorldMap->GetCell(pos) : nullptr;
    uint8_t edges = 0;
    // A cell off the map, not footpath, or under a building gets all four sides zero.
    if (cell && IsFootpath(*cell) && !IsBuilt(*cell))
        edges = queueshape::PathEdges(cell->m_uTileIndex);
    for (int32_t side = 0; side < 4; ++side)
        out[side] = static_cast<uint8_t>(edges >> side & 1u);
}

void PathTileSet::RemoveRails(const GridPos& pos)
{
    if (!g_pWorldMap)
        return;
    // The cell itself too (direction 8): rails left on a cell whose path is gone stand across nothing.
    for (int32_t direction = 0; direction < 9; ++direction)
    {
        const GridPos around = direction < 8 ? WorldMap::GetNeighbourPos(pos, direction) : pos;
        if (!g_pWorldMap->IsValidGridPos(around))
            continue;
        uint8_t edges[4];
        GetPathEdges(around, edges);
        // Demolition may change the list: walk a copy.
        const std::vector<BaseObject*> objects = g_pWorldMap->GetObjectsAt(around);
        for (BaseObject* object : objects)
        {
            if (object->GetType() != OBJECT_SCENERY || !object->IsRailPiece() || object->IsBeingDemolished())
                continue;
            const int32_t side = object->GetDirection();
            // A rail whose direction is outside 0 to 3 is never demolished here.
            if (side >= 0 && side < 4 && edges[side] == 0)
                object->Demolish();
        }
    }
}

void PathTileSet::AddRails(const GridPos& pos)
{
    // Rails are only requested through the message handler, so nothing happens without one.
    if (!g_pWorldMap || !g_pMessageHandler)
        return;
    // Unlike RemoveRails, the centre cell itself is not visited.
    for (int32_t direction = 0; direction < 8; ++direction)
    {
        const GridPos around = WorldMap::GetNeighbourPos(pos, direction);
        if (!g_pWorldMap->IsValidGridPos(around))
            continue;
        const std::vector<BaseObject*>& objects = g_pWorldMap->GetObjectsAt(around);
        const BaseObject* rail = nullptr;
        for (const BaseObject* object : objects)
        {
            // A rail already on its way out (the bulldozer took it a moment ago) no longer rails the cell.
            if (object->GetType() == OBJECT_SCENERY && object->IsRailPiece() && !object->IsBeingDemolished())
            {
                rail = object;
                break;
            }
        }
        if (!rail)
            continue;
        // The first live rail found fixes the name; pieces of other names do not count as holding
        // a side.
        const std::string name = rail->GetName();
        bool held[4] = {};
        for (const BaseObject* object : objects)
        {
            const int32_t side = object->GetDirection();
            if (object->GetType() == OBJECT_SCENERY && object->IsRailPiece() && !object->IsBeingDemolished() &&
                name == object->GetName() && side >= 0 && side < 4)
                held[side] = true;
        }
        uint8_t edges[4];
        GetPathEdges(around, edges);
        for (int32_t side = 0; side < 4; ++side)
        {
            // Only path edges that hold no piece of that name get a request.
            if (edges[side] != 1 || held[side])
                continue;
            SceneryCreationRequest request;
            platform::CopyString(request.szKeyword, sizeof request.szKeyword, name.c_str());
            request.iGridX = around.x;
            request.iGridY = around.y;
            request.bHasDirection = 1;
            request.bDirection = static_cast<uint8_t>(side);
            // One creation request is sent per missing side, carrying the rail's keyword, the cell
            // and the side as its direction.
            g_pMessageHandler->SendToWorld(CreationRecord(OBJECT_SCENERY), &request);
        }
    }
}
