// The park's tool modes and their preview models.
#include "game/ToolModes.h"
#include "game/ParkCommands.h"
#include "game/ShowTraining.h"

#include "engine/core/GameInput.h"
#include "engine/core/Logger.h"
#include "engine/media/SoundManager.h"
#include "engine/render/GraphicsManager.h"
#include "engine/render/ModelManager.h"
#include "engine/render/Scene.h"
#include "gui/DialogItem.h"
#include "gui/GUIManager.h"
#include "gui/GuiShell.h"
#include "park/SceneryObject.h"
#include "platform/Input.h"
#include "platform/Random.h"
#include "scripts/ObjectStates.h"
#include "scripts/WorldParams.h"
#include "scripts/WorldParamsRecords.h"
#include "world/BaseObject.h"
#include "world/CameraManager.h"
#include "world/CreationRequests.h"
#include "world/CursorPicker.h"
#include "world/FloatingTextList.h"
#include "world/MessageHandler.h"
#include "world/ObjectKinds.h"
#include "world/PathTileSet.h"
#include "world/Player.h"
#include "world/World.h"
#include "world/WorldMap.h"

#include <cmath>
#include <cstdio>
#include <string>

using namespace toolrules;

namespace
{

// A quarter turn in radians (π/2); quarter-turn counts 0 to 3 are multiplied by it, so a count of
// 2 gives a half turn of π.
constexpr float kQuarterTurn = 1.5707963267948966f;
// The colour of the floating figure shown when the player pays for something placed.
constexpr uint32_t kCostColour = 0xFFFF0000u;
// The colour of the floating figure shown when money comes back from a refund or a demolition.
constexpr uint32_t kRefundColour = 0xFF0000FFu;
// An all-ones value used as both the sender and the receiver of the messages that TellBuildings
// sends to every building.
constexpr uint32_t kEveryObject = 0xFFFFFFFFu;
// The built-in material that colours its triangles with no depth test.
constexpr int32_t kMarksOverModelsMaterial = 3;

// The factory stored for each mode id: each mode is built around the GUIManager that owns it.
// IdleMode takes no owner, so it has its own factory below.
template <typename Mode> std::unique_ptr<ToolMode> Make(GUIManager& owner)
{
    return std::make_unique<Mode>(owner);
}

std::unique_ptr<ToolMode> MakeIdle(GUIManager&)
{
    return std::make_unique<IdleMode>();
}

// Gives null for a negative index or one past the end of the scenery table, so an empty selection
// slot (-1) gives no item rather than a bad read.
const SceneryInfo* SceneryAt(int32_t index)
{
    if (!g_pWorldParams || index < 0 || static_cast<uint32_t>(index) >= g_pWorldParams->GetSceneryCount())
        return nullptr;
    return &g_pWorldParams->GetSceneryInfo(index);
}

// The item of a selection slot when it is a path of that style, else null.
const SceneryInfo* PathItemAt(int32_t index, ScenePathFlag style)
{
    const SceneryInfo* item = SceneryAt(index);
    return item && item->iPathFlag == style ? item : nullptr;
}

// Joins folder, slash, name and the model extension. For example, folder "F" and name "lamp_00"
// give "F/lamp_00" followed by the extension.
std::string ModelFile(const char* folder, const char* name)
{
    return std::string(folder) + "/" + name + WorldParams::GetModelExtension();
}

Scene* ParkScene()
{
    return g_pWorld ? g_pWorld->GetScene() : nullptr;
}

// False when there is no world, no scene, or the scene refuses the object. Regenerate uses a false
// result to drop a preview it has not charged for.
bool Join(SceneObject* object)
{
    Scene* scene = ParkScene();
    return scene && scene->AddObject(object);
}

// Does nothing for null or for an object that is in no scene, so an Exit followed by the
// destructor can both call it on the same preview.
void Leave(SceneObject* object)
{
    if (object && object->GetScene())
        object->GetScene()->RemoveObject(*object);
}

} // namespace

// Maps each mode id to the factory that GUIManager uses to build that mode when the mode is asked
// for.
void RegisterToolModes()
{
    GUIManager::RegisterToolMode(MODE_TILE_PAINT, &Make<TilePaintMode>);
    GUIManager::RegisterToolMode(MODE_SCENERY_PLACE, &Make<SceneryPlaceMode>);
    GUIManager::RegisterToolMode(MODE_SELECT, &Make<SelectMode>);
    GUIManager::RegisterToolMode(MODE_BUILD, &Make<BuildMode>);
    GUIManager::RegisterToolMode(MODE_IDLE, &MakeIdle);
    GUIManager::RegisterToolMode(MODE_PATH, &Make<PathMode>);
    GUIManager::RegisterToolMode(MODE_DOZER, &Make<SceneryDozerMode>);
    GUIManager::RegisterToolMode(MODE_QUEUE_PIECE, &Make<PathPieceMode>);
    GUIManager::RegisterToolMode(MODE_SCENERY_BRUSH, &Make<SceneryBrushMode>);
    GUIManager::RegisterToolMode(MODE_TRAINING, &Make<TrainingMode>);
}

// ---- previews

PreviewObject::PreviewObject(const char* model) : SceneObject(kKind)
{
    SetModel(model);
}

// Draws the model straight through the graphics manager with the given material. Without a model
// it draws nothing and returns false.
bool PreviewObject::DrawWith(uint32_t material)
{
    if (!GetModel())
        return false;
    g_GraphicsManager.DrawModel(GetModel(), GetVisibility(), GetPosition(), GetOrientation(), GetBoneMask(), nullptr, 0,
                                material);
    return true;
}

void SceneryPreview::SetRotation(int32_t quarterTurns)
{
    // Only the low two bits count, so 5 turns like 1 and -1 turns like 3. The turn is about the
    // vertical axis only.
    SetOrientation(0.0f, static_cast<float>(quarterTurns & 3) * kQuarterTurn, 0.0f);
}

int32_t SceneryPreview::GetQuarterTurns() const
{
    // The inverse of SetRotation: the y angle divided by a quarter turn, rounded and masked. An
    // angle of π gives 2, and the result is always 0 to 3. DragReleased relies on this to send a
    // brush preview's random turn with its item.
    return static_cast<int32_t>(std::lround(GetOrientation().y / kQuarterTurn)) & 3;
}

// ---- shared

bool ParkToolMode::KeyPressed(int key)
{
    // False when there is no game input, so no key ever fires without one.
    return g_pGameInput && g_pGameInput->IsKeyPressed(key);
}

bool ParkToolMode::KeyHeld(int key)
{
    // A key pressed on this very frame counts as held. Shift pressed together with the click
    // therefore still keeps BuildMode on.
    return g_pGameInput && (g_pGameInput->IsKeyHeld(key) || g_pGameInput->IsKeyPressed(key));
}

// m_bOnMap is false when there is no map or the cursor is off the grid. Callers check it before
// they trust m_Cursor.
bool ParkToolMode::TrackCursor(int32_t x, int32_t y)
{
    GetCursorPicker().Update(x, y);
    m_bOnMap = g_pWorldMap && g_pWorldMap->GetCursorGridPos(&m_Cursor);
    return m_bOnMap;
}

// Reads as 0 without a world or player, so every "cash minus cost" check fails and nothing paid
// can be placed.
float ParkToolMode::Cash()
{
    return g_pWorld && g_pWorld->GetPlayer() ? g_pWorld->GetPlayer()->Cash : 0.0f;
}

// A negative amount undoes a payment. The construction flag chooses which day's total is booked
// against: construction for buildings, scenery for paths and scenery.
void ParkToolMode::Charge(float amount, bool construction)
{
    if (g_pWorld)
        g_pWorld->PayCost(amount, construction ? &g_pWorld->m_fConstructCostToday : &g_pWorld->m_fSceneryCostToday);
}

void ParkToolMode::PlaySample(const char* name)
{
    if (g_pSoundManager)
        g_pSoundManager->PlaySample(name, 0, 0.0f);
}

// Builds "-$N" for a cost and "$N" for a refund, so 25 shows "-$25" or "$25". The figure starts
// height units above the point and rises.
void ParkToolMode::FloatCostAt(const platform::Vec3& scene, int32_t amount, uint32_t colour, float height, bool refund)
{
    if (!g_pWorld || !g_pWorld->GetFloatingTexts())
        return;
    const std::string number = std::to_string(amount);
    std::u16string text = refund ? u"$" : u"-$";
    text.append(number.begin(), number.end());
    g_pWorld->GetFloatingTexts()->Add(scene.x, scene.y + height, scene.z, text.c_str(), colour,
                                      FloatingTextList::kRising, g_pWorld->GetGameTime(), 2.0f);
}

// Turns the cell into a scene point and floats the figure there, so grid-based callers need no
// conversion.
void ParkToolMode::FloatCost(const GridPos& cell, int32_t amount, uint32_t colour, float height, bool refund)
{
    FloatCostAt(WorldMap::WorldToScene(WorldMap::GetCellPoint(cell, 4)), amount, colour, height, refund);
}

// The cell goes out in the record's flag and data words, x in dwFlags and y in dwData, and the
// record is sent to all buildings.
void ParkToolMode::TellBuildings(uint32_t type, const GridPos& cell)
{
    if (!g_pWorld)
        return;
    MessageRecord record;
    record.dwSender = kEveryObject;
    record.dwReciever = kEveryObject;
    record.dwType = type;
    record.dwFlags = static_cast<uint32_t>(cell.x);
    record.dwData = static_cast<uint32_t>(cell.y);
    g_pWorld->SendToAllBuildings(record);
}

// overModels changes only refused marks. Good marks, and all marks when it is false, are drawn as
// ordinary cell quads.
void ParkToolMode::DrawMarks(const std::vector<CellMark>& marks, bool overModels)
{
    if (!g_pWorldMap)
        return;
    for (const CellMark& mark : marks)
    {
        if (!overModels || mark.colour != kMarkBad)
        {
            g_pWorldMap->DrawCellQuad(mark.pos, mark.colour, 0.1f);
            continue;
        }
        // A refused cell is drawn whatever stands nearer the eye: the see-through model placed over the cells hides
        // none of them.
        if (!g_pWorldMap->IsValidGridPos(mark.pos))
            continue;
        // One cell-sized ground quad centred on the cell just above the ground, drawn with the
        // no-depth-test material.
        const platform::Vec3 centre = WorldMap::WorldToScene(WorldMap::GetCellCentre(mark.pos));
        g_GraphicsManager.DrawGroundQuad(centre.x, 0.1f, centre.z, WorldMap::kSceneUnitsPerCell,
                                         WorldMap::kSceneUnitsPerCell, mark.colour, kMarksOverModelsMaterial);
    }
}

// snprintf truncates a long keyword to the request buffer and always terminates it. The turn is
// masked to 0 to 3. The result is false with no handler or a refused send, and the callers refund
// on false.
bool ParkToolMode::SendScenery(const char* keyword, const GridPos& cell, int32_t quarterTurns, float paid)
{
    if (!g_pMessageHandler)
        return false;
    SceneryCreationRequest request;
    std::snprintf(request.szKeyword, sizeof request.szKeyword, "%s", keyword);
    request.iGridX = cell.x;
    request.iGridY = cell.y;
    request.bHasDirection = 1;
    request.bDirection = static_cast<uint8_t>(quarterTurns & 3);
    request.fPaid = paid;
    return g_pMessageHandler->SendToWorld(CreationRecord(OBJECT_SCENERY), &request);
}

// Slides the scenery panel out before the switch to the select tool; Escape in several modes comes
// here.
void ParkToolMode::LeaveToSelect()
{
    m_Owner.AnimateDialog("SceneryPanel", DialogItem::SLIDE_OUT, 1.0f, 0);
    m_Owner.SetMode(MODE_SELECT);
}

// ---- drags

void DragToolMode::Exit()
{
    // Cancels any drag still in progress, so a subclass gets DragCancelled before it goes; the
    // brush refunds its previews this way.
    CancelGesture();
}

void DragToolMode::CancelGesture()
{
    // Without a drag this does nothing, so calling it twice never refunds or re-enables the radar
    // twice.
    if (!m_bDragging)
        return;
    // The flag is cleared before DragCancelled runs, so the callback sees the drag as already
    // over.
    m_bDragging = false;
    m_Owner.SetRadarInputEnabled(true);
    DragCancelled();
}

void DragToolMode::Update(float dt)
{
    m_Owner.UpdateMessage(dt);
    // One Escape cancels a drag in progress. Only an Escape with no drag leaves the tool.
    if (!KeyPressed(platform::kKeyEscape))
        return;
    if (m_bDragging)
        CancelGesture();
    else
        LeaveToSelect();
}

// first == 1 with second == 0 starts a drag, 1 or 2 moves it and 0 ends it. Any other value, such
// as a press made over the GUI, starts nothing.
void DragToolMode::OnMouse(int32_t x, int32_t y, int32_t first, int32_t second)
{
    TrackCursor(x, y);
    if (!m_bDragging)
    {
        // Over the GUI (the radar, the toolbar, the progress box) a press is not the park's.
        if (first == 1 && second == 0 && !m_Owner.IsMouseOverGui(true) && m_bOnMap)
        {
            m_bDragging = true;
            m_Start = m_End = m_Cursor;
            // Radar input is off during the drag so the same mouse button does not also steer the
            // radar. Every way out of a drag turns it back on.
            m_Owner.SetRadarInputEnabled(false);
            DragChanged();
        }
        return;
    }
    if (first == 2 || first == 1)
    {
        // The callback fires only when the clamped end reaches a new cell, so small moves within a
        // cell do not make the brush roll again.
        const GridPos end = ClampDragEnd(m_Start, m_Cursor);
        if (!(end == m_End))
        {
            m_End = end;
            DragChanged();
        }
    }
    else if (first == 0)
    {
        // DragReleased runs while m_bDragging is still true and m_Start and m_End still hold the
        // gesture. The flag is cleared only afterwards.
        DragReleased();
        m_bDragging = false;
        m_Owner.SetRadarInputEnabled(true);
    }
}

// ---- select

void SelectMode::Exit()
{
    if (g_pCameraManager)
        g_pCameraManager->StopTracking();
    // Leaving select ends camera tracking and gives radar input back, whatever state select was
    // left in.
    m_Owner.SetRadarInputEnabled(true);
}

void SelectMode::Update(float dt)
{
    m_Owner.UpdateMessage(dt);
    if (!KeyPressed(platform::kKeyEscape))
        return;
    // Escape goes in order: it lets go of a tracking camera, opens the options when no dialog is
    // open, and otherwise closes the front dialog.
    if (m_Owner.IsDialogOpen("CancelCamera"))
        ReleaseCamera();
    else if (m_Owner.GetOpenDialogCount() == 0)
        m_Owner.OpenDialog("InGameOptions", m_Owner.GetShell() ? m_Owner.GetShell()->GetShellListener() : nullptr);
    else
        m_Owner.CloseFrontDialog();
}

void SelectMode::OnMouse(int32_t x, int32_t y, int32_t first, int32_t second)
{
    TrackCursor(x, y);
    // Only a plain left press (first == 1, second not 2) that is not over the GUI picks anything.
    if (first != 1 || second == 2 || m_Owner.IsMouseOverGui(true))
        return;
    SceneResultList under;
    GetCursorPicker().PickObjectsAtScreenPoint(x, y, &under);
    // Scene objects that are not park objects (previews, ride parts) are never picked.
    std::vector<uint32_t> kinds;
    for (uint32_t i = 0; i < under.GetCount(); ++i)
    {
        const auto* object = dynamic_cast<const BaseObject*>(under.Get(i).m_pObject);
        // Each hit gets a pick class, and non-park objects get 0, so kinds lines up index for
        // index with under for ChoosePick.
        kinds.push_back(object ? PickClassOf(object->GetType()) : 0u);
    }
    const int32_t chosen = ChoosePick(kinds);
    if (chosen < 0)
        return;
    auto* object = dynamic_cast<BaseObject*>(under.Get(static_cast<uint32_t>(chosen)).m_pObject);
    if (!object)
        return;
    // A moving object is selected at once with both flags set; the eye ray below is skipped for
    // it.
    if (kinds[chosen] == kPickMoving)
    {
        object->OnSelected(true, true);
        return;
    }
    SceneResultList ray;
    // For other objects a ray from the eye decides whether the object is in plain view. The two
    // flags passed to OnSelected are always opposite.
    GetCursorPicker().PickObjectsFromEye(x, y, &ray);
    bool seen = false;
    for (uint32_t i = 0; i < ray.GetCount(); ++i)
        seen = seen || ray.Get(i).m_pObject == object;
    object->OnSelected(seen, !seen);
}

// ---- tile paint

void TilePaintMode::OnMouse(int32_t x, int32_t y, int32_t first, int32_t)
{
    TrackCursor(x, y);
    // Only the button state is stored here. Update paints every frame while it reads 1 or 2, so
    // holding the button and moving paints a trail.
    m_iLeft = first;
}

void TilePaintMode::Update(float)
{
    // Overwrites the whole flag word of the cell under the cursor with selection slot 3, not
    // single bits.
    if ((m_iLeft == 1 || m_iLeft == 2) && m_bOnMap && !m_Owner.IsMouseOverGui(true) && g_pWorldMap)
        if (MapCell* cell = g_pWorldMap->GetCell(m_Cursor))
            cell->m_uiFlags = static_cast<uint32_t>(m_Owner.GetSelection(3));
}

// ---- building placement

BuildMode::~BuildMode()
{
    // Takes the preview out of the scene before the unique_ptr deletes it.
    Leave(m_pPreview.get());
}

void BuildMode::Enter()
{
    const int32_t index = m_Owner.GetSelection(0);
    if (g_pWorldParams && index >= 0 && static_cast<uint32_t>(index) < g_pWorldParams->GetBuildingCount())
    {
        m_pType = &g_pWorldParams->GetBuildingInfo(index);
        m_iType = index;
    }
    // A building type needs a map grid to be checked against. Without a type or grid the mode logs
    // the fault and hands back to select at once.
    if (!m_pType || !m_pType->pMapGrid)
    {
        // Nothing to place: the select tool comes back.
        GetLogger()->Report(1, "BuildMode::Enter - no building type %d to place", index);
        m_pType = nullptr;
        m_Owner.SetMode(MODE_SELECT);
        return;
    }
    // The model falls back in three steps: the type's own model, then "restlarge", then the
    // placeholder. A preview is always made.
    m_pPreview =
        std::make_unique<BuildingPreview>(ModelFile(WorldParams::GetBuildingModelPath(), m_pType->keyword).c_str());
    if (!m_pPreview->IsLoaded())
        m_pPreview =
            std::make_unique<BuildingPreview>(ModelFile(WorldParams::GetBuildingModelPath(), "restlarge").c_str());
    if (!m_pPreview->IsLoaded())
    {
        // As the building itself does: the placeholder stands in rather than the program ending.
        GetLogger()->Report(1, "Can't load suitable building model");
        m_pPreview = std::make_unique<BuildingPreview>(ModelManager::kPlaceholderName);
    }
    Join(m_pPreview.get());
    // For types with a cutaway roof, the roof-off bone is turned on so the preview shows them
    // open.
    if (m_pType->bCutawayRoof)
        m_pPreview->EnableBone("ROOF_OFF_00", true);
    m_bValid = true;
    m_iRotation = 0;
}

void BuildMode::Exit()
{
    m_Owner.CloseDialog("CancelBuildMode");
    Leave(m_pPreview.get());
    m_pPreview.reset();
}

GridPos BuildMode::Anchor() const
{
    // Depends on m_pType, so it is called only after the null checks in Update and PreRender.
    return BuildAnchor(m_Cursor, m_pType->iGridWidth, m_pType->iGridHeight, m_iRotation);
}

void BuildMode::OnMouse(int32_t x, int32_t y, int32_t first, int32_t)
{
    TrackCursor(x, y);
    m_iLeft = first;
}

void BuildMode::OnMouseWheel(int32_t, int32_t, int32_t delta)
{
    // The turn comes from TurnBuildingByWheel, given the current quarter turn and the wheel delta.
    m_iRotation = TurnBuildingByWheel(m_iRotation, delta);
}

void BuildMode::Update(float dt)
{
    m_Owner.UpdateMessage(dt);
    if (!m_pType || !g_pWorldMap)
        return;
    const GridPos anchor = Anchor();
    if (m_pPreview)
    {
        int32_t w = m_pType->iGridWidth, h = m_pType->iGridHeight;
        // An odd turn swaps the footprint: a 3×2 type at turn 1 covers 2×3 cells. The preview is
        // set at the anchor corner plus half that footprint, which is its centre.
        if (m_iRotation & 1)
            std::swap(w, h);
        platform::Vec3 corner = WorldMap::GridToWorld(anchor);
        const platform::Vec3 half = WorldMap::GetFootprintHalfSize(w, h);
        corner.x += half.x;
        corner.y += half.y;
        m_pPreview->SetPositionVec(WorldMap::WorldToScene(corner));
        m_pPreview->SetOrientation(0.0f, static_cast<float>(m_iRotation) * kQuarterTurn, 0.0f);
    }
    bool leave = false;
    if (m_iLeft == 1 && !m_Owner.IsMouseOverGui(true))
    {
        // The click is used up here, so one press places at most one building even though Update
        // runs every frame.
        m_iLeft = 0;
        PlacementFault fault = PlacementFault::NONE;
        // The placement is checked again at click time rather than trusting the m_bValid left by
        // the last PreRender, and the fault chooses the message.
        m_bValid = CheckBuildingPlacement(MapCellSource(*g_pWorldMap), *m_pType->pMapGrid, anchor, m_iRotation, nullptr,
                                          &fault);
        if (!m_bValid)
            Refuse(PlacementFaultText(fault));
        else if (!CanBuildMoreOfType(m_iType))
        {
            // Shift keeps the tool for another of the type, but not past its most instances (or once it is
            // locked): that click places nothing, costs nothing and the tool goes, as no more can be placed.
            Refuse("BM_REFUSED_LIMIT");
            leave = true;
        }
        else
        {
            // The cost is taken before the request is sent and given back below if the world makes
            // nothing. The built-buildings counter moves the same way.
            if (CanAffordBuilding(Cash(), m_pType->iCost2Build))
            {
                const float cost = static_cast<float>(m_pType->iCost2Build);
                Charge(cost, true);
                ++g_pWorld->m_BuildingsConstructed;
                BuildingCreationRequest request;
                std::snprintf(request.szKeyword, sizeof request.szKeyword, "%s", m_pType->keyword);
                request.iGridX = anchor.x;
                request.iGridY = anchor.y;
                request.iRotation = m_iRotation;
                request.bBuiltByUser = 1;
                if (g_pMessageHandler && g_pMessageHandler->SendToWorld(CreationRecord(OBJECT_BUILDING), &request))
                    PlaySample("cash");
                else
                {
                    // The park made no building (it has no room for one, say): nothing is paid for.
                    Charge(-cost, true);
                    --g_pWorld->m_BuildingsConstructed;
                    Refuse("BM_REFUSED_LIMIT");
                }
            }
            else
                Refuse("BM_REFUSED_CASH");
            // Reached after the limit check has passed, whether the building was made or refused
            // for cash or by the world. The tool stays only while a Shift key is held.
            leave = !KeyHeld(platform::kKeyLeftShift) && !KeyHeld(platform::kKeyRightShift);
        }
    }
    if (KeyPressed(platform::kKeyEscape))
        leave = true;
    if (KeyPressed(platform::kKeySpace))
        m_iRotation = (m_iRotation + 1) & 3;
    if (leave)
        m_Owner.SetMode(MODE_SELECT);
}

void BuildMode::Refuse(const char* reason)
{
    PlaySample("click_bad_01");
    // The band tells why: the tone alone does not.
    if (reason)
        m_Owner.ShowMessage(reason, 1);
}

void BuildMode::PreRender()
{
    // Over the GUI or without a type, the normal cursor shape comes back and no marks are drawn.
    if (!m_pType || !g_pWorldMap || m_Owner.IsMouseOverGui(true))
    {
        if (g_pGameInput)
            g_pGameInput->SetCursorShape(0);
        return;
    }
    std::vector<CellMark> marks;
    // Validity is worked out again every frame with marks, so the footprint colours and cursor
    // shape 5 follow the cursor live.
    m_bValid = CheckBuildingPlacement(MapCellSource(*g_pWorldMap), *m_pType->pMapGrid, Anchor(), m_iRotation, &marks);
    DrawMarks(marks, true);
    if (g_pGameInput)
        g_pGameInput->SetCursorShape(m_bValid ? 0 : 5);
}

// ---- footpath

void PathMode::Enter()
{
    // Footpath items come from selection slot 5, the same slot the queue and scenery tools read.
    m_iIndex = m_Owner.GetSelection(5);
    m_pItem = SceneryAt(m_iIndex);
    m_bDragging = false;
}

void PathMode::Update(float dt)
{
    DragToolMode::Update(dt);
    const int32_t index = m_Owner.GetSelection(5);
    // A new selection is ignored during a drag so the plan and price stay the same until release.
    // Only footpath-style items are taken.
    if (m_bDragging || index == m_iIndex)
        return;
    if (const SceneryInfo* item = PathItemAt(index, kFootPath))
    {
        m_iIndex = index;
        m_pItem = item;
    }
}

void PathMode::PreRender()
{
    if (!m_pItem || !g_pWorldMap)
        return;
    const MapCellSource cells(*g_pWorldMap);
    if (m_bDragging)
        DrawMarks(FootpathDragMarks(cells, m_Start, m_End, Cash(), m_pItem->iCost2Build));
    else if (m_bOnMap)
        DrawMarks({{m_Cursor, CanTakeFootpath(cells.Flags(m_Cursor)) ? kMarkGood : kMarkBad}});
}

void PathMode::DragReleased()
{
    if (!m_pItem || !g_pWorldMap || !g_pWorld)
        return;
    // The plan is made on release with the player's cash as its budget and the item cost per cell.
    const PathPlan plan = PlanFootpath(MapCellSource(*g_pWorldMap), m_Start, m_End, Cash(), m_pItem->iCost2Build);
    const float cost = static_cast<float>(m_pItem->iCost2Build);
    bool laid = false;
    for (const GridPos& cell : plan.cells)
    {
        // A cell the path tiles could not take (their tables failed to load) is not paid for.
        if (!g_pPathTileSet || !g_pPathTileSet->PlacePathTile(cell))
            continue;
        laid = true;
        // Paid cell by cell, as the plan's budget ran: a rail the new path takes away pays its refund in between,
        // and that money stays the player's.
        Charge(cost, false);
        // The four even-numbered neighbours of each laid cell lose their rails, as the path now
        // joins them.
        for (int32_t side = 0; side < 8; side += 2)
            g_pPathTileSet->RemoveRails(WorldMap::GetNeighbourPos(cell, side));
        TellBuildings(MT_PATH_PLACED, cell);
        FloatCost(cell, m_pItem->iCost2Build, kCostColour, 1.0f, false);
    }
    // One sound per release, and only if at least one tile went down.
    if (laid)
        PlaySample("Cash");
}

// ---- queue pieces

void PathPieceMode::Update(float dt)
{
    m_Owner.UpdateMessage(dt);
    const int32_t index = m_Owner.GetSelection(5);
    if (index == m_iIndex)
        return;
    // Only queue-style items are taken from slot 5. Any other selection leaves the current item in
    // place.
    if (const SceneryInfo* item = PathItemAt(index, kQueuePath))
    {
        m_iIndex = index;
        m_pItem = item;
    }
}

void PathPieceMode::Enter()
{
    m_iIndex = m_Owner.GetSelection(5);
    m_pItem = SceneryAt(m_iIndex);
}

bool PathPieceMode::PlacementTest(const GridPos& cell) const
{
    if (!m_pItem || !g_pWorldMap || !g_pPathTileSet)
        return false;
    // Whether this is the cell just laid goes to QueueGroundAllows with the ground flags and the
    // price, so holding the button on one cell cannot lay it twice.
    if (!QueueGroundAllows(g_pWorldMap->GetFlags(cell), Cash(), m_pItem->iCost2Build, cell == m_LastPlaced))
        return false;
    // A new piece must touch an even-numbered neighbour that is already queue and whose queue tile
    // is open towards this cell, so queues only grow from their ends.
    for (int32_t side = 0; side < 8; side += 2)
    {
        const GridPos next = WorldMap::GetNeighbourPos(cell, side);
        if ((g_pWorldMap->GetFlags(next) & CELL_QUEUE) && g_pPathTileSet->IsQueueOpenTowards(next, cell))
            return true;
    }
    return false;
}

void PathPieceMode::OnMouse(int32_t x, int32_t y, int32_t first, int32_t second)
{
    if (!TrackCursor(x, y))
    {
        m_bCanPlace = false;
    }
    // Moving the cursor to another cell forgets the last placed cell, so the rule for the
    // just-laid cell holds only while the cursor stays on it.
    if (!(m_Cursor == m_LastPlaced))
        m_LastPlaced = {-1, -1};
    m_bCanPlace = m_bOnMap && !m_Owner.IsMouseOverGui(true) && PlacementTest(m_Cursor);
    // A piece the path tiles could not take (their tables failed to load) is not paid for.
    if (m_bCanPlace && (first == 1 || first == 2) && second != 2 && g_pPathTileSet->PlaceQueueTile(m_Cursor))
    {
        const float cost = static_cast<float>(m_pItem->iCost2Build);
        Charge(cost, false);
        m_LastPlaced = m_Cursor;
        PlaySample("Cash");
        FloatCost(m_Cursor, m_pItem->iCost2Build, kCostColour, 1.0f, false);
        TellBuildings(MT_QUEUE_PLACED, m_Cursor);
        for (int32_t side = 0; side < 8; side += 2)
            g_pPathTileSet->RemoveRails(WorldMap::GetNeighbourPos(m_Cursor, side));
        m_bCanPlace = false;
    }
    if (KeyPressed(platform::kKeyEscape))
        LeaveToSelect();
}

void PathPieceMode::PreRender()
{
    if (m_Owner.IsMouseOverGui(true))
    {
        if (g_pGameInput)
            g_pGameInput->SetCursorShape(0);
        return;
    }
    if (g_pWorldMap && m_bOnMap)
        g_pWorldMap->DrawCellQuad(m_Cursor, m_bCanPlace ? kMarkQueueGood : kMarkQueueBad, 0.1f);
}

// ---- scenery placement

SceneryPlaceMode::~SceneryPlaceMode()
{
    // The previews leave the scene before their owners delete them.
    DropPreviews();
}

void SceneryPlaceMode::Enter()
{
    m_iIndex = m_Owner.GetSelection(5);
    m_pItem = SceneryAt(m_iIndex);
    if (!m_pItem)
    {
        // Without a valid item in slot 5 the mode hands back to select, and no previews are
        // loaded.
        m_Owner.SetMode(MODE_SELECT);
        return;
    }
    m_iRotation = 0;
    m_bRail = m_pItem->bRail;
    LoadPreviews();
}

void SceneryPlaceMode::Exit()
{
    DropPreviews();
}

void SceneryPlaceMode::DropPreviews()
{
    for (auto& preview : m_pPreviews)
    {
        Leave(preview.get());
        preview.reset();
    }
}

void SceneryPlaceMode::LoadPreviews()
{
    // Old previews go first, so switching items never leaves a stale model in the scene.
    DropPreviews();
    std::string model = ModelFile(WorldParams::GetSceneryModelPath(), m_pItem->szModel);
    // A temporary preview tests whether a model loads. The fallback chain is the item's model,
    // then "lamp_00", then the placeholder.
    if (!SceneryPreview(model.c_str()).IsLoaded())
        model = ModelFile(WorldParams::GetSceneryModelPath(), "lamp_00");
    if (!SceneryPreview(model.c_str()).IsLoaded())
    {
        GetLogger()->Report(1, "Can't load suitable scenery model");
        model = ModelManager::kPlaceholderName;
    }
    // Every slot gets the same model and starts hidden. For rails, PreRender later shows slots 0
    // to 3, one per open side. Other items show only slot 0.
    for (auto& preview : m_pPreviews)
    {
        preview = std::make_unique<SceneryPreview>(model.c_str());
        preview->SetVisible(false);
        Join(preview.get());
    }
    if (!m_bRail)
        m_pPreviews[0]->SetVisible(true);
}

platform::Vec3 SceneryPlaceMode::ItemPosition(const GridPos& cell) const
{
    // The same centre rule as BuildMode: the anchor corner plus half the footprint, with width and
    // height swapped at odd turns.
    int32_t w = m_pItem->iGridWidth, h = m_pItem->iGridHeight;
    if (m_iRotation & 1)
        std::swap(w, h);
    platform::Vec3 corner = WorldMap::GridToWorld(cell);
    const platform::Vec3 half = WorldMap::GetFootprintHalfSize(w, h);
    corner.x += half.x;
    corner.y += half.y;
    return WorldMap::WorldToScene(corner);
}

bool SceneryPlaceMode::FootprintOk(const GridPos& cell) const
{
    if (!g_pWorldMap)
        return false;
    // Sizes below 1 count as 1, so an item with no size still checks its own cell.
    int32_t w = std::max(m_pItem->iGridWidth, 1), h = std::max(m_pItem->iGridHeight, 1);
    if (m_iRotation & 1)
        std::swap(w, h);
    for (int32_t i = 0; i < w; ++i)
        for (int32_t j = 0; j < h; ++j)
        {
            const GridPos pos{cell.x + i, cell.y + j};
            if (!g_pWorldMap->CanPlaceSceneryAt(pos.x, pos.y, m_pItem->uBuildOn, m_pItem->iPathFlag) ||
                !g_pWorldMap->IsValidGridPos(pos))
                return false;
            // Any object on a covered cell refuses the item. A rail alone tolerates scenery
            // objects, since rails share a cell with other scenery.
            for (BaseObject* object : g_pWorldMap->GetObjectsAt(pos))
                if (!(m_bRail && object->GetType() == OBJECT_SCENERY))
                    return false;
        }
    // A rail also needs at least one open side in m_Sides, which OnMouse fills.
    if (m_bRail)
        return m_Sides[0] || m_Sides[1] || m_Sides[2] || m_Sides[3];
    return true;
}

void SceneryPlaceMode::Update(float dt)
{
    m_Owner.UpdateMessage(dt);
    if (!m_pItem)
        return;
    // The previews follow the cursor every frame, whether or not the cell is valid.
    for (auto& preview : m_pPreviews)
        if (preview)
            preview->SetPositionVec(ItemPosition(m_Cursor));
    if (!m_bRail && m_pPreviews[0])
        m_pPreviews[0]->SetRotation(m_iRotation);
    const int32_t index = m_Owner.GetSelection(5);
    // A selection of -1 is ignored, so clearing the panel keeps the current item. A new item
    // reloads the previews and takes its own rail flag.
    if (index != m_iIndex && index != -1)
        if (const SceneryInfo* item = SceneryAt(index))
        {
            m_iIndex = index;
            m_pItem = item;
            m_bRail = item->bRail;
            LoadPreviews();
        }
}

void SceneryPlaceMode::PreRender()
{
    if (!m_pItem)
        return;
    // Over the GUI all previews are hidden and the normal cursor comes back.
    if (m_Owner.IsMouseOverGui(true))
    {
        if (g_pGameInput)
            g_pGameInput->SetCursorShape(0);
        for (auto& preview : m_pPreviews)
            preview->SetVisible(false);
        return;
    }
    if (!m_bRail)
        m_pPreviews[0]->SetVisible(true);
    // The cursor shows shape 5 when the footprint fails or cash would go below zero.
    const bool ok = FootprintOk(m_Cursor) && Cash() - static_cast<float>(m_pItem->iCost2Build) >= 0.0f;
    if (g_pGameInput)
        g_pGameInput->SetCursorShape(ok ? 0 : 5);
    if (m_bRail)
    {
        // Rail slot k is turned to side k and shown only when the cell is valid and side k is
        // open.
        for (int32_t k = 0; k < 4; ++k)
        {
            m_pPreviews[k]->SetVisible(ok && m_Sides[k]);
            m_pPreviews[k]->SetRotation(k);
        }
        return;
    }
    int32_t w = std::max(m_pItem->iGridWidth, 1), h = std::max(m_pItem->iGridHeight, 1);
    if (m_iRotation & 1)
        std::swap(w, h);
    std::vector<CellMark> marks;
    for (int32_t i = 0; i < w; ++i)
        for (int32_t j = 0; j < h; ++j)
            marks.push_back({{m_Cursor.x + i, m_Cursor.y + j}, ok ? kMarkGood : kMarkBad});
    DrawMarks(marks);
}

void SceneryPlaceMode::OnMouse(int32_t x, int32_t y, int32_t first, int32_t second)
{
    TrackCursor(x, y);
    if (!m_pItem)
        return;
    if (m_bRail && g_pPathTileSet)
    {
        // The open edges come from the path tiles. Sides that already have a rail are then closed,
        // so only free edges get one.
        g_pPathTileSet->GetPathEdges(m_Cursor, m_Sides);
        // An edge that already has a rail takes no second one.
        if (g_pWorldMap)
            for (const BaseObject* object : g_pWorldMap->GetObjectsAt(m_Cursor))
            {
                const int32_t side = object->GetDirection();
                if (object->GetType() == OBJECT_SCENERY && object->IsRailPiece() && side >= 0 && side < 4)
                    m_Sides[side] = 0;
            }
    }
    const float cost = static_cast<float>(m_pItem->iCost2Build);
    // The whole cost is charged before any request is sent and given back below only if nothing
    // was made.
    if (first == 1 && second != 2 && !m_Owner.IsMouseOverGui(true) && FootprintOk(m_Cursor) && Cash() - cost >= 0.0f)
    {
        Charge(cost, false);
        bool made = false;
        if (m_bRail)
        {
            // One price buys a rail on every open side: each rail is paid its share of it.
            static constexpr int32_t kOrder[4] = {3, 0, 2, 1};
            const int32_t rails = (m_Sides[0] != 0) + (m_Sides[1] != 0) + (m_Sides[2] != 0) + (m_Sides[3] != 0);
            for (int32_t k : kOrder)
                if (m_Sides[k])
                    made = SendScenery(m_pItem->keyword, m_Cursor, k, cost / static_cast<float>(rails)) || made;
        }
        else
            made = SendScenery(m_pItem->keyword, m_Cursor, m_iRotation, cost);
        if (made)
        {
            PlaySample("cash");
            FloatCostAt(ItemPosition(m_Cursor), m_pItem->iCost2Build, kCostColour, 4.0f, false);
        }
        else
        {
            // The park made nothing (it has no room for more scenery, say): nothing is paid for.
            Charge(-cost, false);
            PlaySample("click_bad_01");
        }
    }
    if (KeyPressed(platform::kKeyEscape))
        LeaveToSelect();
    if (!m_bRail && KeyPressed(platform::kKeySpace))
        m_iRotation = (m_iRotation + 3) & 3;
}

void SceneryPlaceMode::OnMouseWheel(int32_t, int32_t, int32_t delta)
{
    // Rails ignore the wheel, as each rail takes the turn of its own side.
    if (!m_bRail)
        m_iRotation = TurnSceneryByWheel(m_iRotation, delta);
}

// ---- scenery brush

SceneryBrushMode::~SceneryBrushMode()
{
    // Clears the map on destruction.
    m_Previews.clear();
}

void SceneryBrushMode::Enter()
{
    // Brush categories come from selection slot 14.
    TakeCategory(m_Owner.GetSelection(14));
    m_bDragging = false;
    m_Previews.clear();
}

void SceneryBrushMode::TakeCategory(int32_t category)
{
    m_iCategory = category;
    m_Candidates.clear();
    if (g_pWorldParams)
        for (uint32_t i = 0; i < g_pWorldParams->GetSceneryCount() && m_Candidates.size() < kMaxCandidates; ++i)
        {
            const SceneryInfo& info = g_pWorldParams->GetSceneryInfo(static_cast<int32_t>(i));
            // Only what the scenery panel may offer: a type the park has not researched yet is not scattered.
            if (info.iCategory == category && info.bVegFlag && info.bActive)
                m_Candidates.push_back(&info);
        }
    // Category 4 fills about one cell in five: a roll above 0.2 skips a cell. Every other category
    // fills every brushable cell.
    m_fDensity = category == 4 ? 0.2f : 1.0f;
}

void SceneryBrushMode::Update(float dt)
{
    DragToolMode::Update(dt);
    const int32_t category = m_Owner.GetSelection(14);
    // The category is only changed between drags, because entries store indices into m_Candidates
    // for pricing and refunds.
    if (!m_bDragging && category != m_iCategory)
        TakeCategory(category);
}

void SceneryBrushMode::Exit()
{
    DragToolMode::Exit();
    // The base Exit cancels any drag, which refunds through DragCancelled. RefundAll then finds an
    // empty map.
    RefundAll();
}

bool SceneryBrushMode::Brushable(const GridPos& cell) const
{
    if (m_Candidates.empty() || !g_pWorldMap)
        return false;
    // The first candidate's ground rules stand for all of them, and the cell must hold no objects.
    const SceneryInfo& first = *m_Candidates.front();
    return g_pWorldMap->CanPlaceSceneryAt(cell.x, cell.y, first.uBuildOn, first.iPathFlag) &&
           g_pWorldMap->IsValidGridPos(cell) && g_pWorldMap->GetObjectsAt(cell).empty();
}

void SceneryBrushMode::Refund(const GridPos& cell, Entry& entry)
{
    if (!entry.preview)
        return;
    // A preview out of the park's scene was paid for by a park that has gone (a game loaded in mid-drag): that
    // money is not the present park's.
    if (entry.preview->GetScene())
    {
        // The refund is the price of the candidate stored in the entry, charged back against the
        // scenery total.
        const SceneryInfo& item = *m_Candidates[static_cast<size_t>(entry.candidate)];
        Charge(-static_cast<float>(item.iCost2Build), false);
        FloatCost(cell, item.iCost2Build, kRefundColour, 8.0f, true);
    }
    // The preview leaves the scene whether or not money came back.
    Leave(entry.preview.get());
    entry.preview.reset();
}

void SceneryBrushMode::RefundAll()
{
    for (auto& [key, entry] : m_Previews)
        Refund({key.first, key.second}, entry);
    m_Previews.clear();
}

void SceneryBrushMode::Regenerate()
{
    // Entries outside the new rectangle are refunded and erased. Entries inside keep their item
    // and turn, so changing the drag does not reshuffle them.
    for (auto it = m_Previews.begin(); it != m_Previews.end();)
    {
        const GridPos cell{it->first.first, it->first.second};
        if (InsideRect(cell, m_Start, m_End))
        {
            ++it;
            continue;
        }
        Refund(cell, it->second);
        it = m_Previews.erase(it);
    }
    bool first = true;
    for (const GridPos& cell : WalkRect(m_Start, m_End))
    {
        const bool isFirst = first;
        first = false;
        // Cells that already have an entry are skipped even when it is empty. A cell that rolled
        // nothing stays empty for the rest of the drag.
        if (!Brushable(cell) || m_Previews.count({cell.x, cell.y}))
            continue;
        // The entry is made before the density roll, which is what keeps a skipped cell from
        // rolling again.
        Entry& entry = m_Previews[{cell.x, cell.y}];
        // r runs from 0 to 1. With density 0.2, r = 0.5 skips the cell and r = 0.1 keeps it. The
        // first cell of the walk is never skipped by the roll.
        const float r = static_cast<float>(platform::Rand()) / static_cast<float>(platform::kRandMax);
        if (r > m_fDensity && !isFirst)
            continue;
        // m_Candidates is not empty here, because Brushable returned false for an empty list.
        const int32_t i = platform::Rand() % static_cast<int32_t>(m_Candidates.size());
        const SceneryInfo& item = *m_Candidates[static_cast<size_t>(i)];
        // An item the player cannot afford leaves the cell empty.
        if (Cash() - static_cast<float>(item.iCost2Build) < 0.0f)
            continue;
        entry.candidate = i;
        entry.preview =
            std::make_unique<SceneryPreview>(ModelFile(WorldParams::GetSceneryModelPath(), item.szModel).c_str());
        platform::Vec3 corner = WorldMap::GridToWorld(cell);
        const platform::Vec3 half = WorldMap::GetFootprintHalfSize(1, 1);
        corner.x += half.x;
        corner.y += half.y;
        entry.preview->SetPositionVec(WorldMap::WorldToScene(corner));
        entry.preview->SetRotation(platform::Rand() & 3);
        // When the scene refuses the preview it is dropped before any charge, so nothing is paid
        // for it.
        if (!Join(entry.preview.get()))
        {
            entry.preview.reset();
            continue;
        }
        // Each preview is paid for as it appears, so the drag shows its cost live. Shrinking or
        // cancelling the drag gives it back through Refund.
        Charge(static_cast<float>(item.iCost2Build), false);
        FloatCost(cell, item.iCost2Build, kCostColour, 8.0f, false);
    }
}

void SceneryBrushMode::DragChanged()
{
    Regenerate();
}

void SceneryBrushMode::DragCancelled()
{
    RefundAll();
}

void SceneryBrushMode::DragReleased()
{
    // One last regenerate fits the entries to the final rectangle before anything is sent.
    Regenerate();
    // Each preview's item goes to the park with the preview's own random turn and full price. A
    // failed send refunds that cell only.
    for (auto& [key, entry] : m_Previews)
        if (entry.preview &&
            !SendScenery(m_Candidates[static_cast<size_t>(entry.candidate)]->keyword, {key.first, key.second},
                         entry.preview->GetQuarterTurns(),
                         static_cast<float>(m_Candidates[static_cast<size_t>(entry.candidate)]->iCost2Build)))
            // An item the park could not make (it has no room for more scenery, say) is given back.
            Refund({key.first, key.second}, entry);
    PlaySample("Cash");
    // The previews only stand for the items now made, so they all leave the scene and the map is
    // emptied without refunds.
    for (auto& [key, entry] : m_Previews)
        Leave(entry.preview.get());
    m_Previews.clear();
}

void SceneryBrushMode::PreRender()
{
    std::vector<CellMark> marks;
    // During a drag every cell of the rectangle is marked brushable or not. Otherwise only the
    // cursor cell is marked.
    if (m_bDragging)
        for (const GridPos& cell : WalkRect(m_Start, m_End))
            marks.push_back({cell, Brushable(cell) ? kMarkGood : kMarkBad});
    else if (m_bOnMap)
        marks.push_back({m_Cursor, Brushable(m_Cursor) ? kMarkGood : kMarkBad});
    DrawMarks(marks);
}

// ---- bulldozer

void SceneryDozerMode::Exit()
{
    DragToolMode::Exit();
    // Leaving the bulldozer releases its toolbar button.
    m_Owner.SetButtonHeldByCommand("SceneryDozer", false);
}

void SceneryDozerMode::PreRender()
{
    if (!g_pWorldMap)
        return;
    const MapCellSource cells(*g_pWorldMap);
    std::vector<CellObject> objects;
    // objects is refilled by each call, so one vector serves every cell.
    const auto mark = [&](const GridPos& cell)
    {
        cells.Objects(cell, objects);
        return CellMark{cell, DozerClearable(cells.Flags(cell), objects) ? kMarkGood : kMarkBad};
    };
    std::vector<CellMark> marks;
    if (m_bDragging)
        for (const GridPos& cell : WalkRect(m_Start, m_End))
            marks.push_back(mark(cell));
    else if (m_bOnMap)
        marks.push_back(mark(m_Cursor));
    DrawMarks(marks);
}

bool SceneryDozerMode::Clear(const GridPos& cell, bool single)
{
    const uint32_t flags = g_pWorldMap->GetFlags(cell);
    bool demolished = false;
    bool done = false;
    float refunds = 0.0f;
    // A copy: demolition takes the objects off the cell. What stays is what the path under it answers to.
    const std::vector<BaseObject*> objects = g_pWorldMap->GetObjectsAt(cell);
    std::vector<CellObject> staying;
    // Scenery is taken only when it is marked removable by the user and not occupied. Everything
    // else stays, and its facts decide the path below.
    for (BaseObject* object : objects)
    {
        const auto* scenery = dynamic_cast<const Scenery*>(object);
        if (object->GetType() != OBJECT_SCENERY || !scenery || !scenery->GetInfo().bUserRemove ||
            object->GetState() == STATE_OCCUPIED)
        {
            staying.push_back(FactsOf(*object));
            continue;
        }
        const float refund = scenery->GetRefund();
        const bool rail = scenery->GetInfo().bRail;
        object->Demolish();
        refunds += refund;
        demolished = true;
        // Rails do not stop the loop, so every removable rail of a cell goes. The first removable
        // non-rail item stops it: a cell with two rails and a bench loses all three.
        if (!rail)
        {
            done = true;
            break;
        }
    }
    if (demolished)
    {
        // Each item's own demolition pays the player its refund (every rail of a cell goes with one click); the
        // day's books and the floating figure show the sum the player got.
        g_pWorld->m_fIncomeToday += refunds;
        g_pWorld->m_fDemolishIncomeToday += refunds;
        FloatCost(cell, static_cast<int32_t>(refunds), kRefundColour, 1.0f, true);
    }
    // A non-rail removal, or any removal by a single click, ends the work here and the path stays.
    // A click on a cell with rails and path takes the rails, and a second click takes the path.
    if (done || (demolished && single))
        return true;
    // The path goes only where what stays on the cell lets it (a bench in use keeps the path under it).
    if (!DozerClearable(flags, staying))
        return demolished;
    // A footpath cell must carry all three flags. Queue cells are found by their own flag below.
    const uint32_t footpath = CELL_GRID_WALKABLE | CELL_WALKABLE | CELL_FOOTPATH;
    const auto removePath = [&](bool queue)
    {
        // A path the path tiles could not take away (their tables failed to load) stays, and pays nothing.
        if (!g_pPathTileSet || !(queue ? g_pPathTileSet->RemoveQueueTile(cell) : g_pPathTileSet->RemovePathTile(cell)))
            return false;
        // Each path or queue tile taken away pays a flat 5 straight into the player's cash and
        // both day totals.
        g_pWorld->m_fIncomeToday += 5.0f;
        g_pWorld->m_fDemolishIncomeToday += 5.0f;
        if (Player* player = g_pWorld->GetPlayer())
            player->Cash += 5.0f;
        FloatCost(cell, 5, kRefundColour, 1.0f, true);
        TellBuildings(queue ? MT_QUEUE_REMOVED : MT_PATH_REMOVED, cell);
        // Rails the bulldozer leaves on the cell (a kind it may not take) go with their path; the paths around
        // get rails on the edges the removed cell opened.
        g_pPathTileSet->RemoveRails(cell);
        g_pPathTileSet->AddRails(cell);
        return true;
    };
    // A footpath is tried before a queue. The result is true if a tile went or something was
    // demolished earlier on the cell.
    if ((flags & footpath) == footpath)
        return removePath(false) || demolished;
    if (flags & CELL_QUEUE)
        return removePath(true) || demolished;
    return demolished;
}

void SceneryDozerMode::DragReleased()
{
    if (!g_pWorldMap || !g_pWorld)
        return;
    const MapCellSource cells(*g_pWorldMap);
    std::vector<CellObject> objects;
    const auto clearable = [&](const GridPos& cell)
    {
        cells.Objects(cell, objects);
        return DozerClearable(cells.Flags(cell), objects);
    };
    // Pressing and releasing on the same cell is a single click: Clear stops after the first thing
    // it takes.
    if (m_Start == m_End)
    {
        if (clearable(m_Start) && Clear(m_Start, true))
            PlaySample("cash");
        return;
    }
    // The corners are put in order, lower then higher, before the walk.
    const GridPos low{std::min(m_Start.x, m_End.x), std::min(m_Start.y, m_End.y)};
    const GridPos high{std::max(m_Start.x, m_End.x), std::max(m_Start.y, m_End.y)};
    bool any = false;
    // In a rectangle each clearable cell is cleared fully, rails and path together when no other
    // item stands there.
    for (const GridPos& cell : WalkRect(low, high))
        if (clearable(cell) && Clear(cell, false))
            any = true;
    if (any)
        PlaySample("cash");
}
