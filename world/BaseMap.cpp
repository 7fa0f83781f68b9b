// BaseMap: the source image, the tile textures with their borders, painting and uploading texels, and the ground
// quads under the park.
#include "world/BaseMap.h"

#include "engine/core/Logger.h"
#include "engine/render/GraphicsManager.h"
#include "engine/render/ImageReaders.h"
#include "engine/render/TextureManager.h"
#include "platform/Paths.h"
#include "world/SkyDome.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace
{

using platform::Vec3;

bool IsPowerOfTwo(uint32_t n)
{
    // n & (n - 1) clears the lowest set bit, leaving zero only when a single bit was set; zero
    // itself is ruled out first.
    return n != 0 && (n & (n - 1)) == 0;
}

// Rounds the quotient down, for negative numerators too.
int32_t FloorDiv(int32_t a, int32_t b)
{
    // C++ division truncates toward zero, so when there is a remainder and the signs differ, the
    // quotient is one too high. Example: FloorDiv(-1, 252) has q 0 and remainder -1, so it gives
    // -1, while FloorDiv(251, 252) gives 0.
    const int32_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

uint16_t To4444(uint32_t c)
{
    // Keeps the top four bits of each byte, in the same byte order. Example: 0xFF8040C0 packs to
    // 0xF84C.
    return static_cast<uint16_t>(((c >> 28) & 0xF) << 12 | ((c >> 20) & 0xF) << 8 | ((c >> 12) & 0xF) << 4 |
                                 ((c >> 4) & 0xF));
}

uint32_t From4444(uint16_t c)
{
    uint32_t out = 0;
    // Multiplying each nibble by 0x11 repeats it in both halves of its byte, so 0xF84C widens to
    // 0xFF8844CC; the low bits lost in packing come back as copies of the high ones.
    for (int i = 0; i < 4; ++i)
        out |= ((static_cast<uint32_t>(c) >> (4 * i)) & 0xF) * 0x11u << (8 * i);
    return out;
}

// A corner of a ground quad.
struct Corner
{
    Vec3 p;
    float u, v;
};

// Keeps the part of the polygon at least `cut` in front of the eye along the view; up to five corners come out.
int CutNear(const Corner* in, int count, const Vec3& eye, const Vec3& forward, float cut, Corner* out)
{
    // Clips against the plane lying cut along forward from the eye. Each edge keeps its start
    // corner when that corner is in front, and adds the crossing point when its ends lie on
    // opposite sides. A quad therefore gives at most five corners, and out must hold count + 1.
    // Example: da 2 and db -2 give t 0.5, the edge's midpoint, with u and v taken at the same
    // share.
    int n = 0;
    for (int i = 0; i < count; ++i)
    {
        const Corner& a = in[i];
        const Corner& b = in[(i + 1) % count];
        const float da = platform::Vec3Dot(a.p - eye, forward) - cut;
        const float db = platform::Vec3Dot(b.p - eye, forward) - cut;
        if (da >= 0.0f)
            out[n++] = a;
        if ((da >= 0.0f) != (db >= 0.0f))
        {
            const float t = da / (da - db);
            out[n++] = {a.p + (b.p - a.p) * t, a.u + (b.u - a.u) * t, a.v + (b.v - a.v) * t};
        }
    }
    return n;
}

} // namespace

BaseMap::~BaseMap()
{
    Release();
}

void BaseMap::Create(const char* sourceTexture, const char* secondTexture, int32_t width, int32_t height,
                     int32_t tileSize, float groundHeight, int32_t border)
{
    // Release runs first so that a second Create frees the textures of the first. m_bCreated is
    // set even when the sizes are refused below, which leaves a map with no tiles.
    Release();
    m_bCreated = true;
    m_fHeight = groundHeight;

    // Sizes are checked before anything is made from them: the tiles must be textures a device takes, wider than
    // their two borders, over an extent that is there.
    const bool sizesUsable = width > 0 && height > 0 && width <= kMaxExtent && height <= kMaxExtent && border >= 0 &&
                             tileSize > 0 && tileSize <= kMaxTileSize && IsPowerOfTwo(static_cast<uint32_t>(tileSize));
    if (!sizesUsable)
    {
        GetLogger()->Report(0, "BaseMap::Create - a %d x %d map in tiles of %d with a border of %d can't be made",
                            width, height, tileSize, border);
        return;
    }
    m_iTileSize = tileSize;
    m_iBorder = border;
    // The span is the number of texels a tile adds to the map: its size less both borders.
    // Example: width 1000, tiles of 256 and a border of 2 give a span of 252 and (1000 + 251) /
    // 252 = 4 tiles across. A span of zero or less leaves both counts at zero, so no tiles are
    // made.
    m_iTileSpan = tileSize - 2 * border;
    if (m_iTileSpan > 0)
    {
        m_iTilesAcross = (width + m_iTileSpan - 1) / m_iTileSpan;
        m_iTilesDown = (height + m_iTileSpan - 1) / m_iTileSpan;
    }
    // The device setting picks 32-bit texels at 2 or more and 16-bit 4444 texels below that;
    // texelBytes follows it for every tile buffer.
    m_uFormat = g_GraphicsManager.GetSettings().m_uOption2 >= 2 ? kTextureFormatA8R8G8B8 : kTextureFormatA4R4G4B4;
    const size_t texelBytes = m_uFormat == kTextureFormatA8R8G8B8 ? 4 : 2;

    // The source: a ground image named but unreadable is reported (the park has no ground); one whose sides are not
    // powers of two (which the repeat across the map needs) gives its largest part whose sides are.
    if (sourceTexture)
    {
        uint32_t w = 0;
        uint32_t h = 0;
        std::unique_ptr<uint8_t[]> pixels;
        // The image is loaded only when the path resolves to a file; otherwise pixels stays empty
        // and the report below is given.
        if (!platform::ResolveExisting(sourceTexture).empty())
            pixels = LoadTGAFile(sourceTexture, &w, &h);
        if (!pixels || w == 0 || h == 0)
        {
            // Shown in a box where the ground is drawn; a park run without textures only logs it.
            GetLogger()->Report(g_TextureManager.IsInitialised() ? 0 : 1,
                                "BaseMap::Create - the ground image %s cannot be read: the park has no ground",
                                sourceTexture);
        }
        else
        {
            // Returns the largest power of two not above n. Example: 300 gives 256, because 128 is
            // at most 150 but 256 is not.
            const auto floorPower = [](uint32_t n)
            {
                uint32_t p = 1;
                while (p <= n / 2)
                    p *= 2;
                return p;
            };
            const uint32_t usedW = floorPower(w), usedH = floorPower(h);
            if (usedW != w || usedH != h)
                GetLogger()->Report(0,
                                    "BaseMap::Create - the ground image %s is %u x %u, and its sides must be powers of "
                                    "two: its top-left %u x %u is used",
                                    sourceTexture, w, h, usedW, usedH);
            m_uSourceWidth = usedW;
            m_uSourceHeight = usedH;
            m_Source.resize(static_cast<size_t>(usedW) * usedH);
            // Rows are copied one at a time because the kept width can be narrower than the loaded
            // one. Each source row starts w four-byte pixels after the last, and only its first
            // usedW pixels are taken.
            for (uint32_t y = 0; y < usedH; ++y)
                std::memcpy(m_Source.data() + static_cast<size_t>(y) * usedW,
                            pixels.get() + static_cast<size_t>(y) * w * sizeof(uint32_t), usedW * sizeof(uint32_t));
        }
    }

    // Without an initialised texture manager the tiles still get texel buffers but no textures, so
    // painting and reading work while nothing is uploaded.
    const bool textures = g_TextureManager.IsInitialised();
    if (textures && secondTexture && *secondTexture)
        m_uSecondTexture = g_TextureManager.Load(secondTexture, true, false);
    m_Tiles.resize(static_cast<size_t>(m_iTilesAcross) * static_cast<size_t>(m_iTilesDown));
    for (size_t i = 0; i < m_Tiles.size(); ++i)
    {
        Tile& tile = m_Tiles[i];
        tile.texels.assign(static_cast<size_t>(tileSize) * static_cast<size_t>(tileSize) * texelBytes, 0);
        if (!textures)
            continue;
        char name[32];
        std::snprintf(name, sizeof name, "basemaptex_%zu", i);
        // A texture already known by the tile's name is reused; otherwise one with the tile size
        // and the chosen format is made under that name.
        tile.texture = g_TextureManager.Find(name);
        if (tile.texture == 0)
            tile.texture = g_TextureManager.CreateTextureWithFormat(static_cast<uint32_t>(tileSize),
                                                                    static_cast<uint32_t>(tileSize), m_uFormat, name);
        tile.page = g_TextureManager.GetDeviceTexture(static_cast<int32_t>(tile.texture));
    }
    UploadDirtyTiles();
}

// Finds the tiles whose area, borders included, holds coordinate v, clamped to 0..count-1.
// Example: span 252, border 2 and v 251 give tiles 0 and 1, because tile 1 starts at 250. A v off
// the map gives first above last, and so no tiles.
void BaseMap::CoveringTiles(int32_t v, int32_t count, int32_t* first, int32_t* last) const
{
    // Tile c covers c span - border to c span + span + border - 1.
    *first = std::max(FloorDiv(v - m_iBorder, m_iTileSpan), 0);
    *last = std::min(FloorDiv(v + m_iBorder, m_iTileSpan), count - 1);
}

void BaseMap::PutTexel(Tile& tile, int32_t column, int32_t row, int32_t x, int32_t y, uint32_t colour) const
{
    // The point is taken relative to the tile's top-left corner, border included. Callers pass
    // only points the tile covers, so tx and ty fall in 0..tileSize-1. The colour is packed to
    // 4444 when that format is in use.
    const size_t tx = static_cast<size_t>(x - (column * m_iTileSpan - m_iBorder));
    const size_t ty = static_cast<size_t>(y - (row * m_iTileSpan - m_iBorder));
    const size_t index = ty * static_cast<size_t>(m_iTileSize) + tx;
    if (m_uFormat == kTextureFormatA8R8G8B8)
    {
        std::memcpy(tile.texels.data() + 4 * index, &colour, 4);
    }
    else
    {
        const uint16_t packed = To4444(colour);
        std::memcpy(tile.texels.data() + 2 * index, &packed, 2);
    }
}

uint32_t BaseMap::TexelAt(const Tile& tile, int32_t column, int32_t row, int32_t x, int32_t y) const
{
    // Mirrors PutTexel. In 4444 format the colour comes back widened by From4444, so only the top
    // four bits of each channel survive a write and a read.
    const size_t tx = static_cast<size_t>(x - (column * m_iTileSpan - m_iBorder));
    const size_t ty = static_cast<size_t>(y - (row * m_iTileSpan - m_iBorder));
    const size_t index = ty * static_cast<size_t>(m_iTileSize) + tx;
    if (m_uFormat == kTextureFormatA8R8G8B8)
    {
        uint32_t colour = 0;
        std::memcpy(&colour, tile.texels.data() + 4 * index, 4);
        return colour;
    }
    uint16_t packed = 0;
    std::memcpy(&packed, tile.texels.data() + 2 * index, 2);
    return From4444(packed);
}

void BaseMap::FillAll()
{
    // Nothing is filled without a source image. Otherwise every texel of every tile, borders
    // included, is taken from the repeating source, and each tile is marked for the next
    // UploadDirtyTiles.
    if (!HasSource())
        return;
    for (int32_t row = 0; row < m_iTilesDown; ++row)
    {
        for (int32_t column = 0; column < m_iTilesAcross; ++column)
        {
            Tile& tile =
                m_Tiles[static_cast<size_t>(row) * static_cast<size_t>(m_iTilesAcross) + static_cast<size_t>(column)];
            const int32_t left = column * m_iTileSpan - m_iBorder;
            const int32_t top = row * m_iTileSpan - m_iBorder;
            for (int32_t y = top; y < top + m_iTileSize; ++y)
                for (int32_t x = left; x < left + m_iTileSize; ++x)
                    PutTexel(tile, column, row, x, y, GetSourceTexel(x, y));
            tile.blank = false;
            tile.needsUpload = true;
        }
    }
}

uint32_t BaseMap::GetSourceTexel(int32_t x, int32_t y) const
{
    if (!HasSource())
        return 0xFF000000;
    // The sides are powers of two, so masking wraps any coordinate, negative ones too: x -1 in a
    // 256-wide source becomes column 255. Alpha is forced full, and with no source the texel is
    // opaque black.
    const uint32_t column = static_cast<uint32_t>(x) & (m_uSourceWidth - 1);
    const uint32_t row = static_cast<uint32_t>(y) & (m_uSourceHeight - 1);
    return m_Source[static_cast<size_t>(row) * m_uSourceWidth + column] | 0xFF000000u;
}

void BaseMap::PaintTexel(int32_t x, int32_t y, uint32_t colour)
{
    if (m_iTileSpan <= 0)
        return;
    int32_t firstColumn, lastColumn, firstRow, lastRow;
    // A texel near a tile edge also lies in the neighbours' borders, so it is written into every
    // covering tile, up to four at a corner. This keeps each border equal to the interior beside
    // it.
    CoveringTiles(x, m_iTilesAcross, &firstColumn, &lastColumn);
    CoveringTiles(y, m_iTilesDown, &firstRow, &lastRow);
    for (int32_t row = firstRow; row <= lastRow; ++row)
    {
        for (int32_t column = firstColumn; column <= lastColumn; ++column)
        {
            Tile& tile =
                m_Tiles[static_cast<size_t>(row) * static_cast<size_t>(m_iTilesAcross) + static_cast<size_t>(column)];
            PutTexel(tile, column, row, x, y, colour);
            tile.blank = false;
            tile.needsUpload = true;
        }
    }
}

uint32_t BaseMap::GetTexel(int32_t x, int32_t y) const
{
    if (m_iTileSpan > 0)
    {
        int32_t firstColumn, lastColumn, firstRow, lastRow;
        CoveringTiles(x, m_iTilesAcross, &firstColumn, &lastColumn);
        CoveringTiles(y, m_iTilesDown, &firstRow, &lastRow);
        // The first covering tile is enough because every covering tile holds the same texel; a
        // blank or absent tile falls back to the source.
        if (firstColumn <= lastColumn && firstRow <= lastRow)
        {
            const Tile& tile = m_Tiles[static_cast<size_t>(firstRow) * static_cast<size_t>(m_iTilesAcross) +
                                       static_cast<size_t>(firstColumn)];
            // A tile nothing was painted into yet holds the source's texels in waiting.
            if (!tile.blank)
                return TexelAt(tile, firstColumn, firstRow, x, y);
        }
    }
    return GetSourceTexel(x, y);
}

void BaseMap::UploadDirtyTiles()
{
    for (Tile& tile : m_Tiles)
    {
        // Tiles without a texture are still marked clean, so their texels are never sent.
        if (!tile.needsUpload)
            continue;
        if (tile.texture != 0)
            g_TextureManager.UpdateTexture(tile.texture, tile.texels.data(), static_cast<uint32_t>(m_iTileSize),
                                           static_cast<uint32_t>(m_iTileSize), m_uFormat);
        tile.needsUpload = false;
    }
}

void BaseMap::Render(int32_t parameter)
{
    // Painting done since the last frame is uploaded before the checks below, so uploading happens
    // even when nothing is drawn.
    UploadDirtyTiles();
    GraphicsManager& gm = g_GraphicsManager;
    if (!m_bCreated || !gm.IsFrustumValid())
        return;
    const bool skyTinted = parameter == kSkyTinted;
    // Sky-tinted drawing uses the sky dome's colour and scaled fog, and the fog is set back after
    // the loop. Otherwise the lit colour for the direction (0, -1, 0) is used, with alpha forced
    // full.
    const uint32_t colour =
        skyTinted ? g_SkyDome.GetCurrentColour(1) : (gm.GetLitColour({0.0f, -1.0f, 0.0f}) | 0xFF000000u);
    if (skyTinted)
        gm.ApplyFogScale(kSkyTintedFogScale);
    const Vec3 eye = gm.GetEyePosition();
    const Vec3 forward = gm.GetForwardAxis();
    const int32_t second = m_uSecondTexture != 0 ? static_cast<int32_t>(m_uSecondTexture) : -1;
    // Each tile covers span texels of the map, so its quad is span times the scene units per texel
    // on a side, placed at column and row times that length.
    const float side = kSceneUnitsPerTexel * static_cast<float>(m_iTileSpan);
    for (int32_t row = 0; row < m_iTilesDown; ++row)
    {
        for (int32_t column = 0; column < m_iTilesAcross; ++column)
        {
            const Tile& tile =
                m_Tiles[static_cast<size_t>(row) * static_cast<size_t>(m_iTilesAcross) + static_cast<size_t>(column)];
            // Blank tiles, never painted or filled, draw nothing.
            if (tile.blank)
                continue;
            // The quad shows the tile's texels inside its border: texel x across scene X, texel y across Z.
            const float x0 = side * static_cast<float>(column);
            const float z0 = side * static_cast<float>(row);
            const Corner quad[4] = {{{x0, m_fHeight, z0}, 0.0f, 0.0f},
                                    {{x0, m_fHeight, z0 + side}, 0.0f, 1.0f},
                                    {{x0 + side, m_fHeight, z0 + side}, 1.0f, 1.0f},
                                    {{x0 + side, m_fHeight, z0}, 1.0f, 0.0f}};
            Corner cut[5];
            // Quads are clipped where they pass near the eye; fewer than three corners left means
            // the tile lies wholly behind the cut.
            const int n = CutNear(quad, 4, eye, forward, kNearCut, cut);
            if (n < 3)
                continue;
            const TexturePlacement place = g_TextureManager.GetPlacement(tile.texture);
            TexturedVertex vertices[5];
            uint16_t indices[9];
            for (int i = 0; i < n; ++i)
                vertices[i] = {cut[i].p.x,
                               cut[i].p.y,
                               cut[i].p.z,
                               colour,
                               cut[i].u * place.m_fUScale + place.m_fUOffset,
                               cut[i].v * place.m_fVScale + place.m_fVOffset};
            // The clipped polygon is drawn as a fan from corner 0, so n corners give n - 2
            // triangles and at most nine indices. Example: five corners give 0 1 2, 0 2 3 and 0 3
            // 4.
            for (int i = 0; i + 2 < n; ++i)
            {
                indices[3 * i] = 0;
                indices[3 * i + 1] = static_cast<uint16_t>(i + 1);
                indices[3 * i + 2] = static_cast<uint16_t>(i + 2);
            }
            gm.DrawTexturedPolysAt(vertices, static_cast<uint32_t>(n), indices, static_cast<uint32_t>(3 * (n - 2)),
                                   tile.texture != 0 ? static_cast<int32_t>(tile.texture) : -1, second,
                                   {0.0f, 0.0f, 0.0f}, parameter);
        }
    }
    if (skyTinted)
        gm.SetFog(-1.0f, 0.0f, 0);
}

void BaseMap::ReleaseTextures()
{
    // Textures are released only while the manager is initialised; otherwise the handles are
    // simply dropped when Release clears them.
    if (!g_TextureManager.IsInitialised())
        return;
    for (const Tile& tile : m_Tiles)
        if (tile.texture != 0)
            g_TextureManager.Release(tile.texture);
    if (m_uSecondTexture != 0)
        g_TextureManager.Release(m_uSecondTexture);
}

void BaseMap::Release()
{
    ReleaseTextures();
    m_bCreated = false;
    // Every size returns to zero, so a released map has no tiles, and Render and PaintTexel do
    // nothing until Create runs again.
    m_iTileSize = m_iBorder = m_iTileSpan = m_iTilesAcross = m_iTilesDown = 0;
    m_uFormat = 0;
    m_uSourceWidth = m_uSourceHeight = 0;
    m_Source.clear();
    m_uSecondTexture = 0;
    m_Tiles.clear();
}
