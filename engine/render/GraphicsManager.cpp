// The graphics manager: creation with its renderer, video settings, shutdown, the frame cycle, projection and
// view, viewport, fog and the directional light with its flat-shadow projection (2D drawing: GraphicsManager2D).
#include "engine/render/GraphicsManager.h"

#include "engine/core/Logger.h"
#include "engine/render/D3DRenderer.h"
#include "engine/render/DrawLists.h"
#include "engine/render/EffectSchedulerBase.h"
#include "engine/render/LineSegments.h"
#include "engine/render/MaterialTable.h"
#include "engine/render/ModelHelpers.h"
#include "engine/render/SpriteDrawing.h"
#include "platform/Report.h"

#include <algorithm>
#include <cmath>

using platform::Matrix;
using platform::Vec3;

// The one manager every caller shares; Create must run before any drawing call reaches a renderer.
GraphicsManager g_GraphicsManager;
// SendViewMatrix copies each view it sends to the renderer into this cache as well.
ViewCache g_ViewCache;

namespace
{

constexpr float kDegreesToRadians = 0.017453292f;
// The material the screen pass starts from: plain alpha blending of vertex colours, unlit.
constexpr int32_t kScreenMaterial = 1;

// Takes the 8-bit channel at the given bit offset; for example Channel(0x11223344, 8) is 0x33.
uint32_t Channel(uint32_t colour, int shift)
{
    return (colour >> shift) & 0xFF;
}

} // namespace

// Adds two packed colours channel by channel, alpha included, with each sum capped at 255 rather
// than carried into the next byte; for example channels 0x80 and 0x90 give 0xFF, not 0x10 with a
// carry.
uint32_t AddSaturated(uint32_t a, uint32_t b)
{
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8)
        out |= std::min<uint32_t>(Channel(a, shift) + Channel(b, shift), 255) << shift;
    return out;
}

// Turns a channel value into a byte: NaN gives 0, anything else is clamped to 0..255 and
// truncated, so 127.9 gives 127 and -3 gives 0.
uint32_t TruncateChannel(float value)
{
    return std::isnan(value) ? 0u : static_cast<uint32_t>(std::clamp(value, 0.0f, 255.0f));
}

// The batch stores and the text queue are made once here; nothing is allocated while drawing.
GraphicsManager::GraphicsManager()
    : m_pBatch(std::make_unique<BatchStore>()), m_pTextQueue(std::make_unique<TextQueue>())
{
}

GraphicsManager::~GraphicsManager() = default;

// ---- set-up and renderer creation

void GraphicsManager::Create(const RendererSettings& settings, void* window)
{
    BuildModelHelperTables();

    // Neutral factors until ApplyVideoSettings replaces them.
    m_fDetailFactor = 1.0f;
    m_fViewRangeFactor = 1.0f;
    m_fShadowFactor = 1.0f;
    m_bShadowsOn = true;

    // Only kind 0 builds a renderer; any other kind leaves the pointer as it was, which on a first
    // call or after Shutdown is empty and ends the process below.
    if (settings.m_uKind == 0)
        m_pRenderer.reset(CreateD3DRenderer());
    if (!m_pRenderer)
    {
        GetLogger()->Report(0, "Failed to create D3D renderer");
        platform::ExitProcess(1);
    }

    // The stored copy is the one the device gets and the one Begin2D later reads the screen size
    // from.
    m_settings = settings;
    // The texture manager starts before the game hands over its video settings: until then the texture quality
    // is the options' one, which the display passes in the first option word.
    m_video.m_uTextureQuality = settings.m_uOption1;
    m_pRenderer->CreateDevice(window, m_settings);

    m_fFieldOfView = kDefaultFieldOfView;
    m_fAspect = kDefaultAspect;
    m_bClear = true;
    m_uClearColour = kDefaultClearColour;
    m_lightDirection = platform::Vec3Normalize({5.0f, 7.0f, 11.0f});

    g_MaterialTable.BuildDefaults();

    // Both viewports start as the whole screen with depth 0 to 1.
    const platform::Viewport whole = {0, 0, settings.m_uWidth, settings.m_uHeight, 0.0f, 1.0f};
    m_aViewport[0] = whole;
    m_aViewport[1] = whole;

    m_pBuckets = std::make_unique<MaterialBuckets>();
    m_pModelList = std::make_unique<ModelDrawList>();
    m_pBuckets->SetSpecialDrawer(&GetSpriteMeshDrawer());
    m_pModelList->SetSpecialDrawer(&GetSpriteMeshDrawer());
    m_pLineSegments = std::make_unique<LineSegmentList>(kLineSegmentCapacity);

    // Fractions in the order left, right, top, bottom; 0, 1, 0, 1 covers the whole screen in both
    // ApplyProjection and Begin2D.
    m_afViewFraction[0] = 0.0f;
    m_afViewFraction[1] = 1.0f;
    m_afViewFraction[2] = 0.0f;
    m_afViewFraction[3] = 1.0f;
    m_bFogRangeScaling = true;
    m_fViewRangeA = 1.0f;
    m_fViewRangeB = 1.0f;
    // Base A multiplies each fog channel by 255/256 and base B adds nothing, so SetFog passes the
    // fog colour almost unchanged until these change.
    m_uFogBaseA = 0xFFFFFF;
    m_uFogBaseB = 0;
    m_fFogStart = 0.0f;
    m_fFogRange = 0.0f;
    m_uFogColour = 0;

    // No batch, no queued text and no debug boxes are carried over from an earlier device.
    m_iBatchKind = BATCH_NONE;
    m_iBatchVertices = 0;
    m_iBatchIndices = 0;
    m_iBatchTexture = 0;
    m_iBatchMaterial = 1;
    ResetTextQueue();
    m_uDebugBoxes = 0;

    // Quad q uses vertices 4q to 4q+3 as the triangles (v, v+2, v+1) and (v, v+3, v+2); q = 1
    // gives 4, 6, 5, 4, 7, 6. The indices are 16-bit, so 4 × kQuadCount must stay within 65536 or
    // the cast wraps.
    for (int q = 0; q < kQuadCount; ++q)
    {
        const uint16_t v = static_cast<uint16_t>(4 * q);
        const uint16_t quad[6] = {v, static_cast<uint16_t>(v + 2), static_cast<uint16_t>(v + 1),
                                  v, static_cast<uint16_t>(v + 3), static_cast<uint16_t>(v + 2)};
        std::copy(quad, quad + 6, m_auQuadIndices + 6 * q);
    }

    // The ribbon batch: fixed texture coordinates and the four triangles of every ribbon.
    static const float kRibbonUV[6][2] = {{0.0f, 1.0f}, {0.5f, 1.0f}, {0.0f, 0.5f},
                                          {0.5f, 0.0f}, {1.0f, 0.5f}, {1.0f, 0.0f}};
    static const uint16_t kRibbonIndices[12] = {0, 2, 1, 2, 4, 1, 2, 3, 4, 3, 5, 4};
    // Each ribbon has 6 vertices and 12 indices, and its indices are offset by 6 per ribbon:
    // ribbon 2 begins with the triangle 12, 14, 13. Only the texture coordinates are filled here.
    m_ribbonVertices.assign(kRibbonCount * 6, TexturedVertex{});
    m_ribbonIndices.assign(kRibbonCount * 12, 0);
    for (int r = 0; r < kRibbonCount; ++r)
    {
        for (int i = 0; i < 6; ++i)
        {
            m_ribbonVertices[6 * r + i].u = kRibbonUV[i][0];
            m_ribbonVertices[6 * r + i].v = kRibbonUV[i][1];
        }
        for (int i = 0; i < 12; ++i)
            m_ribbonIndices[12 * r + i] = static_cast<uint16_t>(6 * r + kRibbonIndices[i]);
    }
}

void GraphicsManager::ApplyVideoSettings(const VideoSettings& settings)
{
    m_video = settings;
    // The view range grows linearly with draw distance: 1.0 gives 0.85 and 0.0 gives 0.12. Both
    // fog range factors take this value.
    m_fViewRangeFactor = 0.73f * settings.m_fDrawDist + 0.12f;
    m_fViewRangeA = m_fViewRangeFactor;
    m_fViewRangeB = m_fViewRangeFactor;
    // Detail is 4d² + 0.6, so 0.5 gives 1.6 and 0 gives 0.6.
    m_fDetailFactor = settings.m_fObjectDetail * settings.m_fObjectDetail * 4.0f + 0.6f;
    // Shadows need both a shadow distance of at least 0.1 and a renderer with a stencil buffer.
    // The factor is the distance squared, so 0.5 gives 0.25.
    m_bShadowsOn = settings.m_fShadowDrawDist >= 0.1f;
    if (m_pRenderer && !m_pRenderer->HasStencil())
        m_bShadowsOn = false;
    m_fShadowFactor = settings.m_fShadowDrawDist * settings.m_fShadowDrawDist;
    if (m_pRenderer)
        m_pRenderer->SetQuality(settings.m_uFilterType != 0, settings.m_uMaterialQuality);
}

// The draw lists go first, then the effect scheduler is closed and the renderer released before it
// is destroyed. Create can then run again from a clean state.
void GraphicsManager::Shutdown()
{
    m_pBuckets.reset();
    m_pModelList.reset();
    m_pLineSegments.reset();
    if (g_pEffectScheduler)
        g_pEffectScheduler->Close();
    if (m_pRenderer)
        m_pRenderer->Release();
    g_CrossfadeList.Clear();
    g_MaterialTable.FreeAnimators();
    m_ribbonVertices.clear();
    m_ribbonVertices.shrink_to_fit();
    m_ribbonIndices.clear();
    m_ribbonIndices.shrink_to_fit();
    m_pRenderer.reset();
    m_bSceneOpen = false;
}

void GraphicsManager::GetDeviceInfo(DeviceInfo* out)
{
    if (m_pRenderer)
        m_pRenderer->GetDeviceInfo(out);
}

// ---- frame

bool GraphicsManager::BeginFrame(uint32_t frameTime)
{
    // With no renderer, or one that refuses the frame, nothing below runs and the previous frame's
    // lists are left as they were.
    if (!m_pRenderer || !m_pRenderer->BeginFrame())
        return false;

    m_uFrameTime = frameTime;
    if (m_pBuckets)
    {
        m_pBuckets->Reset();
        m_pBuckets->ClearDropped();
    }
    if (m_pModelList)
    {
        m_pModelList->Reset();
        m_pModelList->ClearDropped();
    }
    if (m_pLineSegments)
        m_pLineSegments->Reset();
    for (uint32_t& counter : m_auFrameCounter)
        counter = 0;
    ResetTextQueue();

    m_pRenderer->Clear(m_bClear, m_uClearColour);
    m_bSceneOpen = m_pRenderer->BeginScene(static_cast<float>(frameTime), 0);

    // Reapplying the stored view recomputes the inverse, axes, cull factors and frustum for this
    // frame. ApplyProjection then rebuilds the projection and frustum, and SendViewMatrix hands
    // the view to the renderer and the cache.
    const Matrix view = m_view;
    SetViewMatrix(view, true);
    ApplyProjection();
    SendViewMatrix();

    // The highlight pulses as an opaque grey with wave between 0.3 and 0.7, so g runs from 76 to
    // 178; frame time 0 gives wave 0.5, g 127 and 0xFF7F7F7F.
    const double wave = 0.5 + 0.2 * std::sin(0.2 * static_cast<double>(frameTime));
    const uint32_t g = static_cast<uint32_t>(255.0 * wave);
    m_uHighlightColour = 0xFF000000u + g * 0x010101u;
    for (uint32_t& total : m_auFrameTotal)
        total = 0;
    m_uColourMask = 0xFFFFFFFF;
    // The per-frame state is reset even when BeginScene fails; the return value only tells whether
    // drawing may go on.
    return m_bSceneOpen;
}

void GraphicsManager::EndFrame()
{
    if (m_pBuckets)
        m_pBuckets->EndFrame();
    if (m_pModelList)
        m_pModelList->Reset();
    // The pending batch is drawn before the scene closes; the renderer's EndFrame runs only for a
    // scene that BeginScene opened.
    FlushBatch();
    if (m_bSceneOpen)
    {
        if (m_pRenderer)
            m_pRenderer->EndFrame();
        m_bSceneOpen = false;
    }
}

uint32_t GraphicsManager::GetDroppedModelDraws() const
{
    // Draws both lists dropped since BeginFrame last cleared their counts.
    return (m_pBuckets ? m_pBuckets->GetDropped() : 0) + (m_pModelList ? m_pModelList->GetDropped() : 0);
}

void GraphicsManager::Present()
{
    if (!m_pRenderer)
        return;
    m_pRenderer->Present();
    // The shot is taken after Present, and the request is cleared so that one request saves one
    // file.
    if (!m_szScreenshotRequest.empty())
    {
        m_pRenderer->SaveScreenshot(m_szScreenshotRequest.c_str());
        m_szScreenshotRequest.clear();
    }
}

void GraphicsManager::RequestScreenshot(const char* fileName)
{
    // A null name cancels any pending request.
    m_szScreenshotRequest = fileName ? fileName : "";
}

void GraphicsManager::Begin2D()
{
    // Debug boxes and the pending batch are drawn while the 3D matrices are still set, before the
    // switch to screen space.
    DrawDebugBoxes();
    m_b3DMode = false;
    FlushBatch();

    // Screen pixels of the covered part of the screen, y downwards: the top edge maps to the top of the view.
    const float width = static_cast<float>(m_settings.m_uWidth);
    const float height = static_cast<float>(m_settings.m_uHeight);
    const float left = width * m_afViewFraction[0];
    const float right = width * m_afViewFraction[1];
    const float top = height * m_afViewFraction[2];
    const float bottom = height * m_afViewFraction[3];
    // Bottom and top are passed swapped so that y grows downwards; an 800×600 screen with full
    // fractions gives left 0, right 800, bottom 600, top 0.
    m_ortho = platform::MatrixOrthoOffCenterLH(left, right, bottom, top, 0.0f, 1.0f);
    if (!m_pRenderer)
        return;
    m_pRenderer->SetProjectionMatrix(m_ortho);
    m_pRenderer->SetViewMatrix(m_identityView);
    m_pRenderer->SetWorldMatrix(m_identityView, D3DRenderer::kTagIdentity);
    // The immediate screen draws take the states the renderer holds: not the lighting, blending or alpha test
    // that the 3D pass left, but the screen's own.
    m_pRenderer->UseMaterial(kScreenMaterial, -1, -1, false);
}

void GraphicsManager::SetClearMode(bool clearTarget, uint32_t colour)
{
    m_bClear = clearTarget;
    m_uClearColour = colour;
}

// ---- view

void GraphicsManager::SetProjection(float fieldOfView, float aspect, float nearZ, float farZ)
{
    // Only stored; the values take effect at the next ApplyProjection, which BeginFrame calls.
    m_fFieldOfView = fieldOfView;
    m_fAspect = aspect;
    m_fNear = nearZ;
    m_fFar = farZ;
}

void GraphicsManager::UpdateDerivedValues()
{
    // With a fog range of 800, view range B 0.85 and shadow factor 0.25, the draw distance is 680
    // and the shadow distance 170.
    m_fDrawDistance = m_fViewRangeB * m_fFogRange;
    m_fShadowDistance = m_fDrawDistance * m_fShadowFactor;
    // With t = tan(fov/2), factors 0 and 1 are the reciprocal slopes of the side and top planes,
    // and factors 2 and 3 equal sqrt(1+x²)/x for x = aspect·t and x = t. A 90° field with aspect 1
    // gives 1, 1, √2, √2.
    const float t = std::tan(m_fFieldOfView * 0.5f * kDegreesToRadians);
    m_afCullFactor[0] = 1.0f / (m_fAspect * t);
    m_afCullFactor[1] = 1.0f / t;
    m_afCullFactor[2] = 1.0f / std::sin(std::atan(m_fAspect * t));
    m_afCullFactor[3] = 1.0f / std::sin(std::atan(t));
    BuildFrustum(m_fDrawDistance);
}

void GraphicsManager::ApplyProjection()
{
    m_b3DMode = true;
    // h and w are the half-height and half-width at the near plane, and the fractions pick a
    // sub-rectangle of it: fractions 0, 0.5, 0, 1 give left −w, right 0, bottom −h and top h.
    const float h = std::tan(m_fFieldOfView * 0.5f * kDegreesToRadians) * m_fNear;
    const float w = h * m_fAspect;
    const float left = -w + 2.0f * w * m_afViewFraction[0];
    const float right = -w + 2.0f * w * m_afViewFraction[1];
    const float bottom = -h + 2.0f * h * m_afViewFraction[2];
    const float top = -h + 2.0f * h * m_afViewFraction[3];
    m_projection = platform::MatrixPerspectiveOffCenterLH(left, right, bottom, top, m_fNear, m_fFar);
    // The frustum is built from the new projection.
    UpdateDerivedValues();
    if (m_pRenderer)
        m_pRenderer->SetProjectionMatrix(m_projection);
}

void GraphicsManager::SetViewMatrix(const Matrix& matrix, bool computeInverse)
{
    m_view = matrix;
    // A singular view gets the identity as its inverse; when computeInverse is false, the previous
    // inverse stays.
    if (computeInverse && !platform::MatrixInverse(m_view, &m_inverseView))
        m_inverseView = platform::MatrixIdentity();
    // The camera axes are the view's first three columns. SetLight reads m_forward, so the lit
    // view colour follows the last view set.
    m_right = {m_view.m[0][0], m_view.m[1][0], m_view.m[2][0]};
    m_up = {m_view.m[0][1], m_view.m[1][1], m_view.m[2][1]};
    m_forward = {m_view.m[0][2], m_view.m[1][2], m_view.m[2][2]};
    UpdateDerivedValues();
}

void GraphicsManager::SendViewMatrix()
{
    if (m_pRenderer)
        m_pRenderer->SetViewMatrix(m_view);
    g_ViewCache.m_view = m_view;
}

void GraphicsManager::SetFrustumRange(bool toDrawDistance)
{
    // Records which of the two distances the frustum now covers.
    m_bShadowRange = !toDrawDistance;
    BuildFrustum(toDrawDistance ? m_fDrawDistance : m_fShadowDistance);
}

void GraphicsManager::SetViewport(float left, float right, float top, float bottom)
{
    if (m_pRenderer)
        m_pRenderer->SetViewport(left, right, top, bottom);
}

void GraphicsManager::SetViewFractions(float left, float right, float top, float bottom)
{
    m_afViewFraction[0] = left;
    m_afViewFraction[1] = right;
    m_afViewFraction[2] = top;
    m_afViewFraction[3] = bottom;
}

// ---- fog

void GraphicsManager::SendFog(float start, float range, uint32_t colour)
{
    if (m_pRenderer)
        m_pRenderer->SetFog(start, range, colour);
}

void GraphicsManager::SetFog(float start, float range, uint32_t colour)
{
    // A fog that is not a number keeps the stored one.
    if (!std::isfinite(start) || !std::isfinite(range))
        start = -1.0f;
    // A negative start (including the −1 that replaces a non-finite value) keeps the stored fog
    // and only sends it again. A colour channel of 200 with base A 255 and base B 0 stores
    // 200·255/256 = 199.
    if (start >= 0.0f)
    {
        uint32_t c = 0;
        for (int shift = 0; shift < 24; shift += 8)
        {
            const uint32_t scaled = Channel(colour, shift) * Channel(m_uFogBaseA, shift) / 256;
            c |= std::min<uint32_t>(scaled + Channel(m_uFogBaseB, shift), 255) << shift;
        }
        m_fFogStart = start;
        m_uFogColour = c;
        // The fog's end stays beyond its start: one before it would draw the fog inside out.
        m_fFogRange = std::max(range * 8.0f, start + 1.0f);
    }
    // With scaling on, start 10 and range 20 store a range of 160; with A = B = 0.85 the renderer
    // gets 8.5 and 136. Without scaling, both values are multiplied by 100.
    if (m_bFogRangeScaling)
        SendFog(m_fViewRangeA * m_fFogStart, m_fViewRangeB * m_fFogRange, m_uFogColour);
    else
        SendFog(m_fFogStart * 100.0f, m_fFogRange * 100.0f, m_uFogColour);
}

void GraphicsManager::ApplyFogScale(float scale)
{
    // Sends black fog at the stored distances times scale; the stored fog itself is left
    // unchanged.
    if (m_bFogRangeScaling)
        SendFog(m_fViewRangeA * m_fFogStart * scale, m_fViewRangeB * m_fFogRange * scale, 0);
    else
        SendFog(m_fFogStart * 100.0f, m_fFogRange * 100.0f, 0);
}

void GraphicsManager::ApplyShadowFog()
{
    // Shadow fog is white and is pulled in by the shadow factor.
    SendFog(m_fViewRangeA * m_fFogStart * m_fShadowFactor, m_fViewRangeB * m_fFogRange * m_fShadowFactor, 0xFFFFFFFF);
}

// ---- light

void GraphicsManager::SetLight(const Vec3& direction, uint32_t lightColour, uint32_t diffuse, uint32_t ambient,
                               uint32_t colourMask)
{
    // A direction without a length or with a part that is not a finite number keeps the light where it was.
    const Vec3 normalised = platform::Vec3Normalize(direction);
    if (std::isfinite(normalised.x) && std::isfinite(normalised.y) && std::isfinite(normalised.z) &&
        platform::Vec3Length(normalised) > 0.0f)
        m_lightDirection = normalised;
    const Vec3 dir = m_lightDirection;

    // The light's view looks from the origin along the light direction, with y up.
    m_lightView = platform::MatrixLookAtLH({0.0f, 0.0f, 0.0f}, dir, {0.0f, 1.0f, 0.0f});
    if (!platform::MatrixInverse(m_lightView, &m_lightViewInverse))
        m_lightViewInverse = platform::MatrixIdentity();

    // A light at or above the horizon casts no shadow: no offset, no darkness, and no division by its height.
    float k = 0.0f;
    // For dir.y = −0.5: k = −sqrt(0.75)/−0.5 ≈ 1.73, darkness 0.4·381 = 152, capped at 127, and
    // the shadow length is 2. For dir.y = −0.2 the darkness is 38.
    if (dir.y > -0.1f)
    {
        m_uShadowDarkness = 0;
        m_fShadowLength = 0.0f;
    }
    else
    {
        // k is the horizontal distance the light travels per unit of drop, so a point at height y
        // lands k·y away from its foot.
        k = -std::sqrt(std::max(0.0f, 1.0f - dir.y * dir.y)) / dir.y;
        const uint32_t darkness = static_cast<uint32_t>((-dir.y - 0.1f) * 381.0f);
        m_uShadowDarkness = std::min<uint32_t>(darkness, 127);
        m_fShadowLength = -1.0f / dir.y;
    }
    // Row vectors: each point is flattened to y = 0.025 and sheared along the light's x and z by k
    // times its height.
    m_shadowMatrix = platform::MatrixIdentity();
    m_shadowMatrix.m[1][1] = 0.0f;
    m_shadowMatrix.m[3][1] = 0.025f;
    m_shadowMatrix.m[1][0] = k * dir.x;
    m_shadowMatrix.m[1][2] = k * dir.z;

    const uint32_t light = AddSaturated(lightColour, m_uLightBaseColour);
    m_uSceneLight = light;
    if (m_pRenderer)
        m_pRenderer->SetLight(light, diffuse, diffuse, dir, (m_uShadowDarkness << 24) | (ambient & 0x00FFFFFF));

    m_uAmbient = ambient;
    m_uDiffuse = diffuse;
    m_uColourMask = colourMask;

    // This must follow the ambient and diffuse stores above, because GetLitColour reads them.
    m_uLitViewColour = GetLitColour(m_forward) | 0xFF000000u;

    // The crossfade factor falls as the mask brightens: a white mask (765) gives 0 and a black
    // mask gives 1.
    const uint32_t sum = Channel(colourMask, 16) + Channel(colourMask, 8) + Channel(colourMask, 0);
    g_CrossfadeList.SetFactor(1.0f - static_cast<float>(sum) / 765.0f);

    m_farSunPoint = dir * 100000.0f;
}

uint32_t GraphicsManager::GetLitColour(const Vec3& normal) const
{
    // For each RGB channel, diffuse × dot (truncated) plus ambient, capped at 255, with alpha left
    // 0. Diffuse 200, d 0.5 and ambient 60 give 160.
    const float d = platform::Vec3Dot(normal, m_lightDirection);
    uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8)
    {
        // A surface facing away (d at or below 0) gets no diffuse light.
        const uint32_t lit = TruncateChannel(static_cast<float>(Channel(m_uDiffuse, shift)) * d);
        const uint32_t value = std::min<uint32_t>(lit + Channel(m_uAmbient, shift), 255);
        out |= value << shift;
    }
    return out;
}

void GraphicsManager::FilterDirtyTextures()
{
    if (m_pRenderer)
        m_pRenderer->RebuildChangedTextures();
}
