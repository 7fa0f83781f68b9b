// The tool modes' placement, path, bulldozer and selection decisions.
#include "game/ToolRules.h"

#include "park/ConstructionManager.h"
#include "park/SceneryObject.h"
#include "scripts/ObjectStates.h"
#include "scripts/WorldParamsRecords.h"
#include "world/BaseObject.h"
#include "world/ObjectKinds.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace toolrules
{

// Copies what the rules need from a live object, so the rule functions below can work on plain
// CellObject values. The dozer flag and cost are filled only for scenery; other kinds keep
// CellObject's defaults for them.
CellObject FactsOf(const BaseObject& object)
{
    CellObject facts;
    facts.kind = object.GetType();
    facts.bin = std::strcmp(object.GetName(), "Bin") == 0;
    facts.entrance = std::strcmp(object.GetName(), "ENTRANCE") == 0;
    facts.occupied = object.GetState() == STATE_OCCUPIED;
    facts.rail = object.IsRailPiece();
    if (facts.kind == OBJECT_SCENERY)
    {
        const SceneryInfo& info = static_cast<const Scenery&>(object).GetInfo();
        facts.dozerFlag = info.bUserRemove;
        facts.cost = info.iCost2Build;
    }
    return facts;
}

void MapCellSource::Objects(const GridPos& pos, std::vector<CellObject>& out) const
{
    // The vector is cleared first because CheckBuildingPlacement reuses one vector for every cell
    // it looks up.
    out.clear();
    for (const BaseObject* object : m_Map.GetObjectsAt(pos))
        out.push_back(FactsOf(*object));
}

// Centres the footprint on the cursor. Odd rotations swap the sides first: width 3, height 5,
// rotation 1 and cursor (10,10) give sides 5 and 3, so the anchor is (8,9).
GridPos BuildAnchor(const GridPos& cursor, int32_t width, int32_t height, int32_t rotation)
{
    if (rotation & 1)
        std::swap(width, height);
    return {cursor.x - width / 2, cursor.y - height / 2};
}

uint32_t LayoutWord(const MapGridInfo& grid, int32_t x, int32_t y)
{
    // Anything outside the layout grid reads as 0, which the placement walk treats as a cell to
    // skip.
    if (x < 0 || y < 0 || x >= MapGridInfo::kGridSize || y >= MapGridInfo::kGridSize)
        return 0;
    return grid.flags[x][y];
}

// Gives the text-table key for a refusal. NONE, and any value not listed, give nullptr.
const char* PlacementFaultText(PlacementFault fault)
{
    switch (fault)
    {
    case PlacementFault::OFF_MAP:
        return "BM_REFUSED_EDGE";
    case PlacementFault::NOT_LAND:
        return "BM_REFUSED_GROUND";
    case PlacementFault::PATH:
        return "BM_REFUSED_PATH";
    case PlacementFault::BLOCKED:
        return "BM_REFUSED_BLOCKED";
    case PlacementFault::BIN:
        return "BM_REFUSED_BIN";
    case PlacementFault::NONE:
        break;
    }
    return nullptr;
}

bool CheckBuildingPlacement(const CellSource& cells, const MapGridInfo& grid, const GridPos& anchor, int32_t rotation,
                            std::vector<CellMark>* marks, PlacementFault* fault)
{
    if (fault)
        *fault = PlacementFault::NONE;
    // The same walk as the construction that follows a placement: layout column c and row r of the footprint and
    // its ring lie c steps along one direction and r along the other from the walk's start.
    const int32_t w = std::clamp(grid.iWidth, 0, MapGridInfo::kMaxFootprint);
    const int32_t h = std::clamp(grid.iHeight, 0, MapGridInfo::kMaxFootprint);
    GridPos start;
    int32_t columnStep = 2, rowStep = 4;
    ConstructionManager::FootprintStart(anchor, w, h, rotation & 3, &start, &columnStep, &rowStep);
    bool valid = true;
    std::vector<CellObject> objects;
    for (int32_t row = 0; row < h + 2; ++row)
    {
        for (int32_t column = 0; column < w + 2; ++column)
        {
            const uint32_t word = LayoutWord(grid, column, row);
            if (word == 0)
                continue;
            // Worked example: start (5,5), column 2 and row 1, with the column direction (1,0) and
            // the row direction (0,1), give cell (7,6).
            const GridPos pos = {start.x + column * kDirectionDX[columnStep] + row * kDirectionDX[rowStep],
                                 start.y + column * kDirectionDY[columnStep] + row * kDirectionDY[rowStep]};
            const uint32_t flags = cells.Flags(pos);
            const bool pathCell = (word & kLayoutPath) != 0;
            // Path cells of the layout are tested against a narrower mask than other cells, so
            // some flags that refuse a body cell still let a path cell through.
            const uint32_t refused = flags & (pathCell ? 0x60000002u : 0x70000002u);
            PlacementFault cellFault = PlacementFault::NONE;
            // The tests run in a fixed order, and the first one that matches names the cell's
            // fault: off map, then ground, then path, then blocked, then bin.
            if (!cells.IsValid(pos))
                cellFault = PlacementFault::OFF_MAP;
            else if (((word & kLayoutBody) == 0 && !pathCell) || (flags & CELL_GRID_WALKABLE) == 0)
                cellFault = PlacementFault::NOT_LAND;
            else if (refused & 0x50000000u)
                cellFault = PlacementFault::PATH;
            else if (refused != 0)
                cellFault = PlacementFault::BLOCKED;
            else if (valid)
            {
                // The object lookup runs only while every earlier cell has passed. After the first
                // failure, later cells are judged by their flags alone.
                cells.Objects(pos, objects);
                if (std::any_of(objects.begin(), objects.end(), [](const CellObject& o) { return o.bin; }))
                    cellFault = PlacementFault::BIN;
            }
            const bool ok = cellFault == PlacementFault::NONE;
            // Only the first failing cell's fault is reported; each later failure changes only its
            // own mark.
            if (!ok && valid && fault)
                *fault = cellFault;
            valid = valid && ok;
            if (marks)
                marks->push_back({pos, !ok ? kMarkBad : pathCell ? kMarkPathCell : kMarkGood});
        }
    }
    return valid;
}

int32_t TurnBuildingByWheel(int32_t rotation, int32_t delta)
{
    // The & 3 keeps the result between 0 and 3. A delta of 0 or less turns one quarter forward. A
    // positive delta turns one quarter back: 0 goes to 3.
    return delta < 1 ? (rotation + 1) & 3 : (rotation + 3) & 3;
}

int32_t TurnSceneryByWheel(int32_t rotation, int32_t delta)
{
    // The same mapping as buildings: a positive delta gives (rotation + 3) & 3, anything else
    // gives (rotation + 1) & 3.
    return delta > 0 ? (rotation + 3) & 3 : (rotation + 1) & 3;
}

GridPos ClampDragEnd(const GridPos& start, const GridPos& end)
{
    // Each axis of the end is kept within kMaxDragSpan cells of the start.
    return {std::clamp(end.x, start.x - kMaxDragSpan, start.x + kMaxDragSpan),
            std::clamp(end.y, start.y - kMaxDragSpan, start.y + kMaxDragSpan)};
}

// Walks column by column from the start corner toward the end, with both ends included. Start
// (3,1) and end (2,2) give (3,1), (3,2), (2,1), (2,2). The result is never empty.
std::vector<GridPos> WalkRect(const GridPos& start, const GridPos& end)
{
    std::vector<GridPos> out;
    const int32_t dx = end.x >= start.x ? 1 : -1;
    const int32_t dy = end.y >= start.y ? 1 : -1;
    for (int32_t x = start.x;; x += dx)
    {
        for (int32_t y = start.y;; y += dy)
        {
            out.push_back({x, y});
            if (y == end.y)
                break;
        }
        if (x == end.x)
            break;
    }
    return out;
}

bool InsideRect(const GridPos& pos, const GridPos& a, const GridPos& b)
{
    // The corners may be given in either order.
    return pos.x >= std::min(a.x, b.x) && pos.x <= std::max(a.x, b.x) && pos.y >= std::min(a.y, b.y) &&
           pos.y <= std::max(a.y, b.y);
}

bool CanTakeFootpath(uint32_t flags)
{
    // Footpath needs both walkable flags, and the cell must not already hold footpath, queue or
    // scenery ground.
    return (flags & CELL_GRID_WALKABLE) && (flags & CELL_WALKABLE) &&
           (flags & (CELL_FOOTPATH | CELL_SCENERY_GROUND | CELL_QUEUE)) == 0;
}

PathPlan PlanFootpath(const CellSource& cells, const GridPos& start, const GridPos& end, float cash, int32_t cost)
{
    PathPlan plan;
    plan.budget = cash;
    for (const GridPos& pos : WalkRect(start, end))
    {
        // The budget is checked before it is charged, so the last cell taken can push it below
        // zero. Cash 10 and cost 4 take three cells, ending at -2. Cells that are refused cost
        // nothing.
        if (plan.budget >= 0.0f && CanTakeFootpath(cells.Flags(pos)))
        {
            plan.budget -= static_cast<float>(cost);
            plan.cells.push_back(pos);
        }
    }
    return plan;
}

std::vector<CellMark> FootpathDragMarks(const CellSource& cells, const GridPos& start, const GridPos& end, float cash,
                                        int32_t cost)
{
    std::vector<CellMark> marks;
    float budget = cash;
    for (const GridPos& pos : WalkRect(start, end))
    {
        bool good = false;
        // Uses the same walk and budget rule as PlanFootpath, so the good marks are exactly the
        // cells a release would take.
        if (CanTakeFootpath(cells.Flags(pos)) && budget >= 0.0f)
        {
            good = true;
            budget -= static_cast<float>(cost);
        }
        marks.push_back({pos, good ? kMarkGood : kMarkBad});
    }
    return marks;
}

bool QueueGroundAllows(uint32_t flags, float cash, int32_t cost, bool lastPlaced)
{
    if (!(flags & CELL_GRID_WALKABLE) || !(flags & CELL_WALKABLE))
        return false;
    if (flags & (CELL_FOOTPATH | CELL_QUEUE | CELL_SCENERY_GROUND))
        return false;
    // Unlike footpath, the cash must cover the whole cost. A true lastPlaced refuses the cell.
    return cash - static_cast<float>(cost) >= 0.0f && !lastPlaced;
}

bool DozerClearable(uint32_t flags, const std::vector<CellObject>& objects)
{
    const auto removable = [](const CellObject& o) { return o.kind == OBJECT_SCENERY && o.dozerFlag && !o.occupied; };
    // On no-join cells, only unoccupied scenery that carries the dozer flag can go.
    if (flags & CELL_NO_JOIN)
        return std::any_of(objects.begin(), objects.end(), removable);
    bool occupied = false, clearable = false;
    for (const CellObject& o : objects)
    {
        // People and litter never block. Scenery without the dozer flag is ignored. Non-entrance
        // buildings and any unlisted kind block.
        switch (o.kind)
        {
        case OBJECT_SCENERY:
            if (o.dozerFlag)
            {
                occupied = true;
                clearable = clearable || !o.occupied;
            }
            break;
        case OBJECT_BUILDING:
            occupied = occupied || !o.entrance;
            break;
        case OBJECT_GUEST:
        case OBJECT_MECHANIC:
        case OBJECT_CLEANER:
        case OBJECT_ZOOKEEPER:
        case OBJECT_LITTER:
            break;
        default:
            occupied = true;
            break;
        }
    }
    // Clearable scenery wins first. Failing that, a plain footpath with no building flag and
    // nothing blocking qualifies. Failing that, a queue cell without the building flag does.
    if (clearable)
        return true;
    const uint32_t footpath = CELL_GRID_WALKABLE | CELL_WALKABLE | CELL_FOOTPATH;
    if ((flags & footpath) == footpath && !(flags & CELL_BUILDING) && !occupied)
        return true;
    return (flags & CELL_QUEUE) && !(flags & CELL_BUILDING);
}

int32_t ChoosePick(const std::vector<uint32_t>& kinds)
{
    // A moving kind beats a static one wherever it sits: {static, 0, moving} gives 2. When neither
    // is present the result is -1.
    for (size_t i = 0; i < kinds.size(); ++i)
        if (kinds[i] == kPickMoving)
            return static_cast<int32_t>(i);
    for (size_t i = 0; i < kinds.size(); ++i)
        if (kinds[i] == kPickStatic)
            return static_cast<int32_t>(i);
    return -1;
}

uint32_t PickClassOf(uint8_t objectKind)
{
    switch (objectKind)
    {
    case OBJECT_GUEST:
    case OBJECT_SERVER:
    case OBJECT_MECHANIC:
    case OBJECT_CLEANER:
    case OBJECT_ZOOKEEPER:
    case OBJECT_ANIMAL:
        return kPickMoving;
    case OBJECT_SCENERY:
    case OBJECT_BUILDING:
    case OBJECT_TABLE:
    case OBJECT_LITTER:
        return kPickStatic;
    // Unlisted kinds give 0, which ChoosePick never chooses.
    default:
        return 0;
    }
}

} // namespace toolrules
