// The tool modes' decisions on grids drawn by the tests: building footprints, drags, path budgets, queue pieces,
// the bulldozer and the choice of a picked object.
#include "game/ToolRules.h"

#include "scripts/WorldParamsRecords.h"
#include "world/ObjectKinds.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace toolrules;

namespace
{

// Cells drawn as text, first row y = 0: '.' ground, 'P' footpath, 'Q' queue path, 'S' scenery ground, 'H' a
// building, 'W' walkable without grid ground, 'B' ground with a litter bin on it.
class TextCells : public CellSource
{
public:
    explicit TextCells(std::vector<std::string> rows) : m_Rows(std::move(rows)) {}

    // Positions off the drawing return 0, the same word as an unknown character, so callers see no
    // bits set there.
    uint32_t Flags(const GridPos& pos) const override
    {
        if (!IsValid(pos))
            return 0;
        switch (m_Rows[pos.y][pos.x])
        {
        // '.' and 'B' return one and the same word, so a bin can be told apart from open ground
        // only through Objects.
        case '.':
        case 'B':
            return 0x80000001u;
        case 'P':
            return 0x90000001u;
        case 'Q':
            return 0xC0000001u;
        case 'S':
            return 0xA0000001u;
        case 'H':
            return 0x80000003u;
        case 'W':
            return 0x80000000u;
        default:
            return 0;
        }
    }
    // The row is checked first, so m_Rows[pos.y] is read only for an existing row, and x is then
    // checked against that row's own width, since rows may differ in length.
    bool IsValid(const GridPos& pos) const override
    {
        return pos.y >= 0 && pos.y < static_cast<int32_t>(m_Rows.size()) && pos.x >= 0 &&
               pos.x < static_cast<int32_t>(m_Rows[pos.y].size());
    }
    // out is cleared before filling, so a reused vector carries nothing over; only a 'B' cell
    // yields an object, a single scenery object with bin set.
    void Objects(const GridPos& pos, std::vector<CellObject>& out) const override
    {
        out.clear();
        if (IsValid(pos) && m_Rows[pos.y][pos.x] == 'B')
        {
            CellObject bin;
            bin.kind = OBJECT_SCENERY;
            bin.bin = true;
            out.push_back(bin);
        }
    }

private:
    std::vector<std::string> m_Rows;
};

// A 2 x 2 building body with a ring of path-meeting cells (or none).
std::unique_ptr<MapGridInfo> SquareLayout(bool ring)
{
    // Layout words are indexed [x][y] and span 4 x 4 for a 2 x 2 footprint, with indices 0 and 3
    // for the ring and 1 and 2 for the body; the tests below expect layout (1,1) to land on the
    // anchor, so anchor {2,2} puts the body on cells 2..3 and the ring on 1..4.
    auto grid = std::make_unique<MapGridInfo>();
    grid->iWidth = 2;
    grid->iHeight = 2;
    for (int x = 0; x < 4; ++x)
        for (int y = 0; y < 4; ++y)
        {
            const bool body = x >= 1 && x <= 2 && y >= 1 && y <= 2;
            // With ring false the ring words stay 0, and the placement cases expect such words to
            // be ignored, even off the map or over queue path.
            grid->flags[x][y] = body ? kLayoutBody : ring ? 0x02u : 0u;
        }
    return grid;
}

} // namespace

TEST(ToolRulesTest, AnchorIsHalfTheFootprintBackFromTheCursor)
{
    struct Case
    {
        int32_t w, h, rotation;
        GridPos expected;
    };
    // Each case expects the cursor minus half the footprint, using integer division: 4 x 2 at
    // rotation 0 gives 10 - 2 = 8 and 10 - 1 = 9, rotations 1 and 3 swap the halves to {9, 8}, and
    // 5 x 3 rounds 5/2 down to 2, giving 8.
    const Case cases[] = {
        {4, 2, 0, {8, 9}}, {4, 2, 1, {9, 8}},   {4, 2, 2, {8, 9}},
        {4, 2, 3, {9, 8}}, {1, 1, 0, {10, 10}}, {5, 3, 0, {8, 9}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BuildAnchor({10, 10}, c.w, c.h, c.rotation), c.expected) << c.w << "x" << c.h << " r" << c.rotation;
}

TEST(ToolRulesTest, LayoutWordsOutsideTheGridAreEmpty)
{
    auto grid = std::make_unique<MapGridInfo>();
    for (auto& row : grid->flags)
        for (uint32_t& word : row)
            word = 0x100;
    for (auto& row : grid->heights)
        for (float& height : row)
            height = 1.0f;
    // Valid layout indices run 0..44 on both axes, so 45, 46 and -1 must give 0 even though every
    // stored word is non-zero.
    const std::pair<int32_t, int32_t> outside[] = {{45, 0}, {0, 45}, {-1, 3}, {3, -1}, {46, 46}};
    for (const auto& [x, y] : outside)
        EXPECT_EQ(LayoutWord(*grid, x, y), 0u) << x << "," << y;
    EXPECT_EQ(LayoutWord(*grid, 44, 44), 0x100u);
}

TEST(ToolRulesTest, AFootprintAtTheGridsEdgeReadsNothingBeyondIt)
{
    // A 44-cell-wide footprint's ring reaches index 45 of a 45-word row: that word counts as outside the layout.
    auto grid = std::make_unique<MapGridInfo>();
    grid->iWidth = 44;
    grid->iHeight = 1;
    // Only body words are set, at layout x 1..44 in row 1, and the ring words stay 0, so the 44
    // marks expected are the body cells alone; the drawn rows are 50 wide, so no body cell falls
    // off the map.
    for (int x = 1; x <= 44; ++x)
        grid->flags[x][1] = kLayoutBody;
    for (auto& row : grid->heights)
        for (float& height : row)
            height = 1.0f; // a word read past the flags would be non-zero and off the map
    const TextCells cells({std::string(50, '.'), std::string(50, '.'), std::string(50, '.')});
    std::vector<CellMark> marks;
    // Anchor {1,1} with layout (1,1) on the anchor puts the body on cells 1..44 of row 1.
    EXPECT_TRUE(CheckBuildingPlacement(cells, *grid, {1, 1}, 0, &marks));
    EXPECT_EQ(marks.size(), 44u);
}

TEST(ToolRulesTest, BuildingPlacementByWhatLiesUnderTheLayout)
{
    // The body is cells (2..3, 2..3); the ring is x 1..4, y 1..4 around it.
    struct Case
    {
        const char* what;
        bool ring;
        GridPos anchor;
        std::vector<std::string> rows;
        bool valid;
        PlacementFault fault; // what the player is told
    };
    // A footpath under a ring cell is accepted but queue path there is not, and any path under a
    // body cell fails with PATH; with anchor {0,0} the ring lies at -1, which fails as OFF_MAP
    // only when the ring words are laid out.
    const std::vector<Case> cases = {
        {"open ground",
         true,
         {2, 2},
         {"......", "......", "......", "......", "......", "......"},
         true,
         PlacementFault::NONE},
        {"footpath under a ring cell",
         true,
         {2, 2},
         {"......", ".P....", "......", "......", "......", "......"},
         true,
         PlacementFault::NONE},
        {"queue under a ring cell",
         true,
         {2, 2},
         {"......", ".Q....", "......", "......", "......", "......"},
         false,
         PlacementFault::PATH},
        {"footpath under a body cell",
         true,
         {2, 2},
         {"......", "......", "..P...", "......", "......", "......"},
         false,
         PlacementFault::PATH},
        {"scenery ground under a ring cell",
         true,
         {2, 2},
         {"......", "....S.", "......", "......", "......", "......"},
         false,
         PlacementFault::BLOCKED},
        {"a building under a body cell",
         true,
         {2, 2},
         {"......", "......", "......", "...H..", "......", "......"},
         false,
         PlacementFault::BLOCKED},
        {"no grid ground under a body cell",
         true,
         {2, 2},
         {"......", "......", "......", "...W..", "......", "......"},
         false,
         PlacementFault::NOT_LAND},
        {"a bin under a ring cell",
         true,
         {2, 2},
         {"......", "......", "......", "......", "....B.", "......"},
         false,
         PlacementFault::BIN},
        {"a bin under a body cell",
         true,
         {2, 2},
         {"......", "......", "..B...", "......", "......", "......"},
         false,
         PlacementFault::BIN},
        {"ring off the map, ring words empty", false, {0, 0}, {"..", ".."}, true, PlacementFault::NONE},
        {"ring off the map, ring laid out", true, {0, 0}, {"..", ".."}, false, PlacementFault::OFF_MAP},
        {"empty ring words over queue path",
         false,
         {1, 1},
         {"QQQQ", "Q..Q", "Q..Q", "QQQQ"},
         true,
         PlacementFault::NONE},
    };
    // The square layout is symmetric, so every rotation must give the same verdict and fault, and
    // PlacementFaultText must return text exactly when placement fails.
    for (const Case& c : cases)
    {
        const auto grid = SquareLayout(c.ring);
        const TextCells cells(c.rows);
        for (int32_t rotation = 0; rotation < 4; ++rotation)
        {
            PlacementFault fault = PlacementFault::NONE;
            EXPECT_EQ(CheckBuildingPlacement(cells, *grid, c.anchor, rotation, nullptr, &fault), c.valid)
                << c.what << ", rotation " << rotation;
            EXPECT_EQ(fault, c.fault) << c.what << ", rotation " << rotation;
            EXPECT_EQ(PlacementFaultText(fault) != nullptr, !c.valid) << c.what;
        }
    }
}

TEST(ToolRulesTest, BuildingMarkersColourEachLaidOutCell)
{
    // The queue at (0,5) lies outside the ring (x 1..4, y 1..4), and the footpath at (4,4) sits on
    // a ring corner, which the test expects to leave every colour unchanged.
    const auto grid = SquareLayout(true);
    const TextCells cells({"......", "......", "......", "......", "....P.", "Q....."});
    std::vector<CellMark> marks;
    EXPECT_TRUE(CheckBuildingPlacement(cells, *grid, {2, 2}, 0, &marks));
    std::map<std::pair<int32_t, int32_t>, uint32_t> byCell;
    for (const CellMark& m : marks)
        byCell[{m.pos.x, m.pos.y}] = m.colour;
    // Checked before byCell is read with operator[], which would insert a zero colour for any cell
    // that was not marked.
    ASSERT_EQ(byCell.size(), 16u);
    for (int32_t x = 1; x <= 4; ++x)
        for (int32_t y = 1; y <= 4; ++y)
        {
            const bool body = x >= 2 && x <= 3 && y >= 2 && y <= 3;
            const uint32_t colour = byCell[std::make_pair(x, y)];
            EXPECT_EQ(colour, body ? kMarkGood : kMarkPathCell) << x << "," << y;
        }

    // A footpath under body cell (2,2) must give exactly one bad mark, at that cell, while every
    // other cell keeps some other colour.
    const TextCells blocked({"......", "......", "..P...", "......", "......", "......"});
    marks.clear();
    EXPECT_FALSE(CheckBuildingPlacement(blocked, *grid, {2, 2}, 0, &marks));
    int32_t red = 0;
    for (const CellMark& m : marks)
        if (m.colour == kMarkBad)
        {
            ++red;
            EXPECT_EQ(m.pos, (GridPos{2, 2}));
        }
    EXPECT_EQ(red, 1);
}

TEST(ToolRulesTest, PayingForABuildingNeedsMoneyLeftOver)
{
    const struct
    {
        float cash;
        int32_t cost;
        bool ok;
    } cases[] = {{1000.0f, 1000, false}, {1000.5f, 1000, true}, {999.0f, 1000, false}, {0.0f, 0, false}};
    for (const auto& c : cases)
        EXPECT_EQ(CanAffordBuilding(c.cash, c.cost), c.ok) << c.cash << " for " << c.cost;
}

TEST(ToolRulesTest, WheelTurnsInQuarterTurnsBothWays)
{
    const struct
    {
        int32_t rotation, delta, building, scenery;
    } cases[] = {
        {0, -120, 1, 1}, {3, -120, 0, 0}, {0, 120, 3, 3}, {2, 120, 1, 1}, {1, 0, 2, 2}, {1, 1, 0, 0},
    };
    // A negative or zero delta turns one quarter forward and any positive delta, even 1, turns one
    // back, wrapping mod 4: 3 with -120 gives 0, and 0 with 120 gives 3.
    for (const auto& c : cases)
    {
        EXPECT_EQ(TurnBuildingByWheel(c.rotation, c.delta), c.building) << c.rotation << " " << c.delta;
        EXPECT_EQ(TurnSceneryByWheel(c.rotation, c.delta), c.scenery) << c.rotation << " " << c.delta;
    }
}

TEST(ToolRulesTest, DragEndStaysWithinTwentyCells)
{
    const struct
    {
        GridPos start, end, expected;
    } cases[] = {
        {{50, 50}, {90, 10}, {70, 30}}, {{50, 50}, {70, 30}, {70, 30}}, {{50, 50}, {29, 71}, {30, 70}},
        {{5, 5}, {5, 5}, {5, 5}},       {{0, 0}, {-30, 21}, {-20, 20}},
    };
    // Each axis is clamped on its own to start ±20, so from {50,50} the end {90,10} becomes
    // {70,30}; results may be negative, as {-30,21} from the origin becomes {-20,20}, so no map
    // bounds apply here.
    for (const auto& c : cases)
        EXPECT_EQ(ClampDragEnd(c.start, c.end), c.expected);
}

TEST(ToolRulesTest, RectangleWalksXOuterYInnerTowardsTheEnd)
{
    // x steps from start to end in the outer loop and y in the inner, each moving towards the end,
    // so {3,5} to {4,4} visits x 3 then 4, with y 5 then 4 inside each.
    const std::vector<GridPos> down = {{3, 5}, {3, 4}, {4, 5}, {4, 4}};
    EXPECT_EQ(WalkRect({3, 5}, {4, 4}), down);
    const std::vector<GridPos> left = {{2, 0}, {2, 1}, {1, 0}, {1, 1}, {0, 0}, {0, 1}};
    EXPECT_EQ(WalkRect({2, 0}, {0, 1}), left);
    EXPECT_EQ(WalkRect({7, 7}, {7, 7}), (std::vector<GridPos>{{7, 7}}));
    // Corners may come in either order, and both bounds are inclusive on each axis.
    EXPECT_TRUE(InsideRect({4, 4}, {5, 3}, {3, 5}));
    EXPECT_FALSE(InsideRect({6, 4}, {5, 3}, {3, 5}));
    EXPECT_FALSE(InsideRect({4, 2}, {5, 3}, {3, 5}));
}

TEST(ToolRulesTest, FootpathGoesOnOpenGroundOnly)
{
    const struct
    {
        uint32_t flags;
        bool ok;
    } cases[] = {{0x80000001u, true},  {0x80000000u, false}, {0x00000001u, false}, {0x90000001u, false},
                 {0xA0000001u, false}, {0xC0000001u, false}, {0x80000003u, true}};
    // Only the words TextCells draws for '.' and 'H' are accepted, while those for 'P', 'Q', 'S'
    // and 'W', and 0x00000001, are refused.
    for (const auto& c : cases)
        EXPECT_EQ(CanTakeFootpath(c.flags), c.ok) << std::hex << c.flags;
}

TEST(ToolRulesTest, APathDragLaysWhileTheBudgetIsNotNegative)
{
    const TextCells open(std::vector<std::string>(30, std::string(30, '.')));
    // Cash for five cells: the sixth is laid with the budget at zero, and the cash ends one cell below zero.
    const PathPlan five = PlanFootpath(open, {0, 0}, {20, 20}, 50.0f, 10);
    // Cells come in WalkRect order, so the first six run down column 0, and each is laid while the
    // budget before it is 50, 40, 30, 20, 10 and then 0, which ends the budget at -10.
    EXPECT_EQ(five.cells.size(), 6u);
    EXPECT_FLOAT_EQ(five.budget, -10.0f);
    const std::vector<GridPos> firstSix = {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}, {0, 5}};
    EXPECT_EQ(five.cells, firstSix);

    // A budget already below zero lays nothing and comes back unchanged.
    const PathPlan broke = PlanFootpath(open, {0, 0}, {3, 3}, -1.0f, 10);
    EXPECT_TRUE(broke.cells.empty());
    EXPECT_FLOAT_EQ(broke.budget, -1.0f);

    // Cells that already carry path are skipped and cost nothing.
    const TextCells mixed({".P.", "Q..", "..."});
    // From (0,0) to (2,0) the 'P' at (1,0) is skipped, so two cells at 7 each leave 1000 - 14 =
    // 986.
    const PathPlan some = PlanFootpath(mixed, {0, 0}, {2, 0}, 1000.0f, 7);
    EXPECT_EQ(some.cells, (std::vector<GridPos>{{0, 0}, {2, 0}}));
    EXPECT_FLOAT_EQ(some.budget, 1000.0f - 14.0f);
}

TEST(ToolRulesTest, PathDragMarkersFollowTheBudget)
{
    const TextCells cells({"..P.."});
    // With budget 10 and cost 10, (0,0) leaves 0 and (1,0) leaves -10, so every later cell is bad;
    // the 'P' at (2,0) therefore cannot be told apart here from a cell refused for lack of budget.
    const std::vector<CellMark> marks = FootpathDragMarks(cells, {0, 0}, {4, 0}, 10.0f, 10);
    const std::vector<CellMark> expected = {
        {{0, 0}, kMarkGood}, {{1, 0}, kMarkGood}, {{2, 0}, kMarkBad}, {{3, 0}, kMarkBad}, {{4, 0}, kMarkBad}};
    EXPECT_EQ(marks, expected);
    // A budget below zero from the start marks every cell bad.
    for (const CellMark& m : FootpathDragMarks(cells, {0, 0}, {4, 0}, -5.0f, 10))
        EXPECT_EQ(m.colour, kMarkBad);
}

TEST(ToolRulesTest, QueuePieceGround)
{
    const struct
    {
        const char* what;
        uint32_t flags;
        float cash;
        bool last;
        bool ok;
    } cases[] = {
        {"open ground, cash equal to the cost", 0x80000001u, 10.0f, false, true},
        {"cash short by one", 0x80000001u, 9.0f, false, false},
        {"already queue", 0xC0000001u, 100.0f, false, false},
        {"footpath", 0x90000001u, 100.0f, false, false},
        {"scenery ground", 0xA0000001u, 100.0f, false, false},
        {"no grid ground", 0x80000000u, 100.0f, false, false},
        {"not walkable", 0x00000001u, 100.0f, false, false},
        {"the cell just laid", 0x80000001u, 100.0f, true, false},
    };
    // Cash equal to the cost is enough here, unlike CanAffordBuilding, and last refuses the cell
    // just laid even on open ground with plenty of cash.
    for (const auto& c : cases)
        EXPECT_EQ(QueueGroundAllows(c.flags, c.cash, 10, c.last), c.ok) << c.what;
}

TEST(ToolRulesTest, BulldozerClearsWhatMayGo)
{
    // bench carries dozerFlag, sitting is the same bench but occupied, and fixed is scenery
    // without dozerFlag.
    CellObject bench;
    bench.kind = OBJECT_SCENERY;
    bench.dozerFlag = true;
    CellObject sitting = bench;
    sitting.occupied = true;
    CellObject fixed;
    fixed.kind = OBJECT_SCENERY;
    CellObject entrance;
    entrance.kind = OBJECT_BUILDING;
    entrance.entrance = true;
    CellObject shop;
    shop.kind = OBJECT_BUILDING;
    CellObject guest;
    guest.kind = OBJECT_GUEST;
    CellObject litter;
    litter.kind = OBJECT_LITTER;
    CellObject animal;
    animal.kind = OBJECT_ANIMAL;
    CellObject table;
    table.kind = OBJECT_TABLE;

    // These are the words TextCells draws for '.', 'P' and 'Q'; OR-ing in 0x2 gives the bit by
    // which '.' differs from 'H', and the cases call a cell with 0x20 a connection cell.
    const uint32_t ground = 0x80000001u, footpath = 0x90000001u, queue = 0xC0000001u;
    const struct
    {
        const char* what;
        uint32_t flags;
        std::vector<CellObject> objects;
        bool clearable;
    } cases[] = {
        {"bare ground", ground, {}, false},
        {"a bench on ground", ground, {bench}, true},
        {"an occupied bench on ground", ground, {sitting}, false},
        {"bare footpath", footpath, {}, true},
        {"an occupied bench over footpath", footpath, {sitting}, false},
        {"fixed scenery over footpath", footpath, {fixed}, true},
        {"the entrance over footpath", footpath, {entrance}, true},
        {"a shop over footpath", footpath, {shop}, false},
        {"guests and litter over footpath", footpath, {guest, litter}, true},
        {"an animal over footpath", footpath, {animal}, false},
        {"a table over footpath", footpath, {table}, false},
        {"footpath under a building cell", footpath | 0x2u, {}, false},
        {"footpath without grid ground", 0x90000000u, {}, false},
        {"queue path", queue, {shop}, true},
        {"queue path under a building cell", queue | 0x2u, {}, false},
        {"a connection cell with a bench", footpath | 0x20u, {bench}, true},
        {"a bare connection cell", footpath | 0x20u, {}, false},
        {"a connection cell with an occupied bench", queue | 0x20u, {sitting}, false},
    };
    // Bare ground fails but a free dozer-flagged bench on it clears; on footpath, fixed scenery,
    // the entrance, guests and litter do not block, while an occupied bench, a shop, an animal or
    // a table do; queue path clears even with a shop on it, and the building bit or missing grid
    // ground blocks.
    for (const auto& c : cases)
        EXPECT_EQ(DozerClearable(c.flags, c.objects), c.clearable) << c.what;
}

TEST(ToolRulesTest, PickingPrefersMovingObjects)
{
    const struct
    {
        std::vector<uint32_t> kinds;
        int32_t chosen;
    } cases[] = {
        {{4, 3}, 1}, {{3, 4}, 0}, {{4, 4}, 0}, {{1, 4, 3, 3}, 2}, {{1, 2, 8}, -1}, {{}, -1}, {{8, 4}, 1},
    };
    // Only classes 3 and 4 are ever chosen, 3 over 4, and the first among equals wins, so
    // {1,4,3,3} gives index 2; a list with neither, or an empty one, gives -1.
    for (const auto& c : cases)
        EXPECT_EQ(ChoosePick(c.kinds), c.chosen);
}

TEST(ToolRulesTest, PeopleAndAnimalsArePickedBeforeWhatStandsStill)
{
    const struct
    {
        uint8_t kind;
        uint32_t pick;
    } cases[] = {
        {OBJECT_GUEST, kPickMoving},
        {OBJECT_SERVER, kPickMoving},
        {OBJECT_MECHANIC, kPickMoving},
        {OBJECT_CLEANER, kPickMoving},
        {OBJECT_ZOOKEEPER, kPickMoving},
        {OBJECT_ANIMAL, kPickMoving},
        {OBJECT_SCENERY, kPickStatic},
        {OBJECT_BUILDING, kPickStatic},
        {OBJECT_TABLE, kPickStatic},
        {OBJECT_LITTER, kPickStatic},
        {0, 0u},
        {11, 0u},
    };
    // Kinds outside the listed ones, such as 0 and 11, map to class 0; in the final check the
    // guest's class sits at index 1 and must win over the building at index 0.
    for (const auto& c : cases)
        EXPECT_EQ(PickClassOf(c.kind), c.pick) << int(c.kind);
    // A guest in front of a building is chosen whatever the order.
    EXPECT_EQ(ChoosePick({PickClassOf(OBJECT_BUILDING), PickClassOf(OBJECT_GUEST)}), 1);
}
