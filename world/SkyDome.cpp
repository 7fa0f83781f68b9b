// SkyDome: the day's tables from the sun-colour image, the colours and sun of a time of day, the scene's light and
// fog, the dome's vertices and colours, the sun flare and the surround model.
#include "world/SkyDome.h"

#include "engine/core/FileSystem.h"
#include "engine/core/Logger.h"
#include "engine/render/GraphicsManager.h"
#include "engine/render/MaterialTable.h"
#include "engine/render/ModelManager.h"
#include "engine/render/SceneObject.h"
#include "engine/render/TextureManager.h"
#include "world/World.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

SkyDome g_SkyDome;

namespace
{

using platform::Vec3;

constexpr float kPi = 3.14159265358979f;
constexpr float kDegreesToRadians = kPi / 180.0f;
// The dome: a bottom ring below the horizon, then rings rising 6 degrees at a time.
constexpr float kBottomRadius = 300.0f;
constexpr float kBottomHeight = -30.0f;
constexpr float kRingStep = 0.10471976f;
constexpr float kVertexStep = 0.09817477f;
// The flare adds its texture's light to what is behind it, writing no depth.
constexpr int32_t kFlareMaterial = 8;
constexpr float kUnfogged = 1000.0f;
// Marker codes of the sunrise and sunset entries.
constexpr uint32_t kSunriseLow = 61, kSunriseHigh = 67;
constexpr uint32_t kSunsetLow = 189, kSunsetHigh = 195;

uint32_t Channel(uint32_t colour, int shift)
{
    return (colour >> shift) & 0xFF;
}

// Assembles four bytes low-first, so a TGA pixel stored blue, green, red, alpha comes out as
// 0xAARRGGBB: Channel 16 is red, 8 green, 0 blue.
uint32_t ReadPixel(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

int32_t RoundToInt(float value)
{
    return static_cast<int32_t>(std::lround(value));
}

// Truncates toward zero before clamping, so 262.5 gives 255 and any negative value gives 0.
uint32_t ClampChannel(float value)
{
    return static_cast<uint32_t>(std::clamp(static_cast<int32_t>(value), 0, 255));
}

// The entries either side of a fraction of the day, and how far it lies from the first towards the second.
struct Between
{
    int32_t i0;
    int32_t i1;
    float t;
};

// A fraction that is not a number or below zero counts as midnight; one of 1 or more loses whole
// days. For 0.999, s is 383.616: entries 383 and 0 (the index wraps past the last entry), with t
// 0.616. For 0.5, s is 192: entries 192 and 193 with t 0, so entry 192 exactly.
Between EntriesFor(float fraction)
{
    if (!std::isfinite(fraction) || fraction < 0.0f)
        fraction = 0.0f;
    while (fraction >= 1.0f)
        fraction -= 1.0f;
    const float s = static_cast<float>(SkyDome::kDayEntries) * fraction;
    int32_t i = static_cast<int32_t>(s);
    int32_t i0 = i >= SkyDome::kDayEntries ? i - SkyDome::kDayEntries : i;
    int32_t i1 = i + 1 >= SkyDome::kDayEntries ? i + 1 - SkyDome::kDayEntries : i + 1;
    return {i0, i1, s - static_cast<float>(i0)};
}

} // namespace

void SkyDome::RegisterMaterial()
{
    // The vertex colours alone, no texture, no blending, the depth tested but not written: everything drawn after
    // the dome lies in front of it.
    MaterialDescription dome;
    dome.m_material.m_aStages[0].m_uTextureMode = 0;
    dome.m_material.m_aStages[0].m_uColourOp = 0;
    dome.m_material.m_aStages[0].m_uAlphaOp = 0;
    dome.m_material.m_uBlendMode = 0;
    dome.m_material.m_uDepthAlphaFlags = 0;
    g_MaterialTable.Register(kDomeMaterial, dome);
}

// BuildDome must run before Update, which colours the dome's vertices. Release comes before the
// flare is loaded, so a second Init gives back the texture the first one loaded.
void SkyDome::Init()
{
    RegisterMaterial();
    LoadColourImage(kColourFile);
    BuildDome();
    m_bEnabled = false;
    Update();
    m_uGroundModel = m_uCloudModel = 0;
    Release();
    if (g_TextureManager.IsInitialised())
        m_uFlareTexture = g_TextureManager.Load(kFlareTexture, false, false);
}

bool SkyDome::LoadColourImage(const char* file)
{
    // Every failure below returns with this daylight in place. The member tables are written only
    // at the end, after every check has passed.
    UseDaylight();
    uint32_t size = 0;
    const std::unique_ptr<char[]> data(file ? GetFileSystem()->LoadFileSized(file, &size) : nullptr);
    if (!data)
    {
        // A data set without the day's colours is no fault: its parks stand in daylight.
        GetLogger()->Report(1, "SkyDome::Init - no %s: the sky keeps a fixed daylight", file ? file : "");
        return false;
    }
    const auto* bytes = reinterpret_cast<const uint8_t*>(data.get());
    uint32_t width = 0, height = 0;
    // In the TGA header, byte 2 is the image type (2, uncompressed true colour) and byte 16 the
    // bits per pixel. Width and height are little-endian 16-bit values at bytes 12 and 14.
    bool usable = size >= kHeaderSize && bytes[2] == 2 && bytes[16] == 32;
    if (usable)
    {
        width = bytes[12] | static_cast<uint32_t>(bytes[13]) << 8;
        height = bytes[14] | static_cast<uint32_t>(bytes[15]) << 8;
        // Each table reads 384 pixels from its row, and the highest row read is tableRow(9) =
        // row(177). Together with the checked size, these bounds keep every read inside the loaded
        // data.
        usable = width >= kMinImageWidth && height >= kMinImageHeight &&
                 static_cast<uint64_t>(size) >= kHeaderSize + 4ull * width * height;
    }
    if (!usable)
    {
        GetLogger()->Report(0,
                            "SkyDome::Init - %s is not an uncompressed 32-bit image of at least %u x %u pixels: "
                            "the sky keeps a fixed daylight",
                            file, kMinImageWidth, kMinImageHeight);
        return false;
    }

    // Each table is one row, counted from the end of the file's rows: 33 + 16 k rows in for table k.
    const auto row = [&](uint32_t rowsIn) { return bytes + kHeaderSize + 4ull * width * (height - rowsIn); };
    const auto tableRow = [&](uint32_t k) { return row(33 + 16 * k); };
    uint32_t colours[kColourTables][kDayEntries];
    uint8_t numbers[2][kDayEntries];
    uint8_t marks[kDayEntries];
    uint8_t singles[kDayEntries];
    // Colour tables 0 to 3 come from image tables 0 to 3, and colour table 4, the fog's colour,
    // from image table 6. Image table 4 holds the markers and table 9 the byte table.
    const uint8_t* colourRows[kColourTables] = {tableRow(0), tableRow(1), tableRow(2), tableRow(3), tableRow(6)};
    const uint8_t* numberRows[2] = {tableRow(7), row(163)};
    for (int32_t e = 0; e < kDayEntries; ++e)
    {
        for (int32_t t = 0; t < kColourTables; ++t)
            colours[t][e] = ReadPixel(colourRows[t] + 4 * e) | 0xFF000000u;
        for (int32_t t = 0; t < 2; ++t)
            numbers[t][e] = static_cast<uint8_t>(ReadPixel(numberRows[t] + 4 * e));
        marks[e] = static_cast<uint8_t>(ReadPixel(tableRow(4) + 4 * e));
        singles[e] = static_cast<uint8_t>(ReadPixel(tableRow(9) + 4 * e));
    }
    int32_t sunrise = -1, sunset = -1;
    // The first entry whose marker lies in each range is taken. Later entries in the same range
    // are ignored.
    for (int32_t e = 0; e < kDayEntries; ++e)
    {
        if (sunrise < 0 && marks[e] >= kSunriseLow && marks[e] <= kSunriseHigh)
            sunrise = e;
        if (sunset < 0 && marks[e] >= kSunsetLow && marks[e] <= kSunsetHigh)
            sunset = e;
    }
    // The sun's way is measured from sunrise to sunset: without both, in that order, it has none.
    if (sunrise < 0 || sunset < 0 || sunset <= sunrise)
    {
        GetLogger()->Report(0,
                            "SkyDome::Init - %s marks no sunrise before its sunset (sunrise %d, sunset %d): the sky "
                            "keeps a fixed daylight",
                            file, sunrise, sunset);
        return false;
    }
    // The fog ends at eight times its range: one that ends before it starts would be drawn inside out.
    int32_t raised = 0, firstRaised = -1;
    for (int32_t e = 0; e < kDayEntries; ++e)
    {
        // Worked example with a fog start of 200: least is 26, since 200 / 8 + 1 = 26. A range of
        // 20 is raised to 26, so the fog ends at 208 rather than 160. A start of 0 still requires
        // a range of at least 1.
        const uint32_t least = std::max<uint32_t>(kLeastFogRange, numbers[0][e] / 8u + 1u);
        if (numbers[1][e] < least)
        {
            numbers[1][e] = static_cast<uint8_t>(least);
            if (raised++ == 0)
                firstRaised = e;
        }
    }
    if (raised > 0)
        GetLogger()->Report(0,
                            "SkyDome::Init - %s: the fog range ends the fog before it starts at %d of its %d times "
                            "(the first is time %d): it is raised there to end just beyond the start",
                            file, raised, kDayEntries, firstRaised + 1);
    // Only now, with every check passed, do the tables reach the members, together with the
    // sunrise, the sunset and m_bTables.
    std::copy(&colours[0][0], &colours[0][0] + kColourTables * kDayEntries, &m_Colours[0][0]);
    std::copy(&numbers[0][0], &numbers[0][0] + 2 * kDayEntries, &m_Numbers[0][0]);
    std::copy(singles, singles + kDayEntries, m_Bytes);
    m_iSunrise = sunrise;
    m_iSunset = sunset;
    m_bTables = true;
    return true;
}

void SkyDome::UseDaylight()
{
    // Without the tables, SunAngleFor returns a fixed angle and IsNightFor returns false.
    m_bTables = false;
    m_iSunrise = m_iSunset = -1;
    for (int32_t t = 0; t < kColourTables; ++t)
        std::fill(m_Colours[t], m_Colours[t] + kDayEntries, kDaylight[t]);
    std::fill(m_Numbers[0], m_Numbers[0] + kDayEntries, static_cast<uint8_t>(kDaylightFogStart));
    std::fill(m_Numbers[1], m_Numbers[1] + kDayEntries, static_cast<uint8_t>(kDaylightFogRange));
    std::fill(m_Bytes, m_Bytes + kDayEntries, static_cast<uint8_t>(0));
}

bool SkyDome::LoadSurround(const char* ground, const char* cloud)
{
    char path[512];
    // The name is stored even when no model loads. A null name leaves that model as it was, so an
    // earlier model can still make this return true. A path longer than the buffer is cut short by
    // snprintf.
    m_CloudName = cloud ? cloud : "";
    if (ground)
    {
        std::snprintf(path, sizeof path, "%s\\%s", kGroundDirectory, ground);
        m_uGroundModel = g_ModelManager.Load(path);
    }
    if (cloud)
    {
        std::snprintf(path, sizeof path, "%s\\%s", kCloudDirectory, cloud);
        m_uCloudModel = g_ModelManager.Load(path);
    }
    if (m_uGroundModel == 0 && m_uCloudModel == 0)
        return false;
    m_bEnabled = true;
    return true;
}

void SkyDome::BuildDome()
{
    // Vertex index is ring * 64 + k. Ring 0 is the bottom ring, and ring 16 the top of the dome.
    m_Vertices.assign(kVertexCount, Vertex{});
    for (int32_t ring = 0; ring <= kUpperRings; ++ring)
    {
        float radius = kBottomRadius;
        float height = kBottomHeight;
        if (ring > 0)
        {
            const float e = kRingStep * static_cast<float>(ring - 1);
            // At ring 1, e is 0: radius 300 and height 0, on the horizon. At ring 16, e is 90
            // degrees: the radius is about 0 and the height 100, so the top closes to a point
            // above the eye.
            const float bulge = 2.0f * std::cos(e) + 1.0f;
            radius = 100.0f * std::cos(e) * bulge;
            height = 100.0f * std::sin(e) * bulge;
        }
        for (int32_t k = 0; k < kRingVertices; ++k)
        {
            const float a = kVertexStep * static_cast<float>(k);
            Vertex& v = m_Vertices[static_cast<size_t>(ring * kRingVertices + k)];
            v.position = {radius * std::cos(a), height, radius * std::sin(a)};
            v.u = static_cast<float>(k) / kRingVertices;
            v.v = static_cast<float>(ring) / kUpperRings;
        }
    }
    m_Indices.clear();
    m_Indices.reserve(kIndexCount);
    for (int32_t ring = 0; ring < kUpperRings; ++ring)
    {
        for (int32_t k = 0; k < kRingVertices; ++k)
        {
            // The column wraps modulo the ring, so the last quad of a ring joins vertex 63 back to
            // vertex 0. The largest index, 1087, fits in 16 bits.
            const auto at = [&](int32_t r, int32_t c)
            { return static_cast<uint16_t>(r * kRingVertices + (c % kRingVertices)); };
            // Clockwise as seen from inside the dome.
            const uint16_t quad[6] = {at(ring, k), at(ring + 1, k + 1), at(ring + 1, k),
                                      at(ring, k), at(ring, k + 1),     at(ring + 1, k + 1)};
            m_Indices.insert(m_Indices.end(), quad, quad + 6);
        }
    }
    // The draw copy is sized once here; Render refills it each frame from m_Vertices.
    m_DrawVertices.assign(kVertexCount, TexturedVertex{});
}

std::array<uint32_t, SkyDome::kColourTables> SkyDome::ColoursFor(float fraction) const
{
    const Between b = EntriesFor(fraction);
    std::array<uint32_t, kColourTables> out{};
    for (int32_t t = 0; t < kColourTables; ++t)
    {
        const uint32_t a = m_Colours[t][b.i0];
        const uint32_t c = m_Colours[t][b.i1];
        uint32_t colour = 0;
        for (int shift = 0; shift < 32; shift += 8)
        {
            // Channels are blended one by one, alpha included. With t 0.25 between 100 and 200, a
            // channel gives 125. The result is forced opaque below anyway.
            const float mixed =
                (1.0f - b.t) * static_cast<float>(Channel(a, shift)) + b.t * static_cast<float>(Channel(c, shift));
            colour |= std::min(static_cast<uint32_t>(mixed), 255u) << shift;
        }
        out[static_cast<size_t>(t)] = colour | 0xFF000000u;
    }
    return out;
}

std::array<float, 2> SkyDome::NumbersFor(float fraction) const
{
    const Between b = EntriesFor(fraction);
    std::array<float, 2> out{};
    for (int32_t t = 0; t < 2; ++t)
        out[static_cast<size_t>(t)] =
            (1.0f - b.t) * static_cast<float>(m_Numbers[t][b.i0]) + b.t * static_cast<float>(m_Numbers[t][b.i1]);
    return out;
}

float SkyDome::SunAngleFor(float fraction) const
{
    if (!m_bTables)
        return kDaylightSunAngle;
    if (!std::isfinite(fraction) || fraction < 0.0f)
        fraction = 0.0f;
    while (fraction >= 1.0f)
        fraction -= 1.0f;
    const float s = static_cast<float>(kDayEntries) * fraction;
    const float rise = static_cast<float>(m_iSunrise);
    const float set = static_cast<float>(m_iSunset);
    if (s >= rise && s < set)
        return 180.0f * std::clamp((s - rise) / (set - rise), 0.0f, 1.0f);
    // For a time before sunrise, a day is added, so the night runs on from sunset without a break.
    // Worked example with sunrise 96 and sunset 288: fraction 0.5 gives 90 degrees. Fraction 0.1
    // gives s 38.4, then since 422.4, and night is 192, so the angle is 180 + 180 × 0.7 = 306.
    const float since = s < rise ? s + static_cast<float>(kDayEntries) : s;
    const float night = static_cast<float>(kDayEntries) - (set - rise);
    return 180.0f + 180.0f * std::clamp((since - set) / night, 0.0f, 1.0f);
}

Vec3 SkyDome::SunDirectionForAngle(float degrees)
{
    const float a = degrees * kDegreesToRadians;
    // The sun climbs in the x–y plane, offset toward +z. Worked example: 90 degrees gives the
    // normalised (0, 1, 0.5), a height of about 0.894. Angles past 180 give a negative height,
    // below the horizon.
    return platform::Vec3Normalize({std::cos(a), std::sin(a), 0.5f});
}

uint32_t SkyDome::SkyColour(const Vec3& direction, const Vec3& sun)
{
    const float h = sun.y;
    // The base colour grows with the sun's height and is strongest in blue. Once the sun is below
    // the horizon, this term turns negative.
    int32_t r = RoundToInt(33.6f * h);
    int32_t g = RoundToInt(198.0f * h);
    int32_t b = RoundToInt(375.0f * h);
    // Direction y is weighted most and z least before normalising.
    const Vec3 v = platform::Vec3Normalize({150.0f * direction.x, 500.0f * direction.y, 50.0f * direction.z});
    const float facing = platform::Vec3Dot(sun, v);
    // While the sun is up, the glow toward it grows as the sun sinks, through (1 − h)². Below the
    // horizon, it fades as (1 + h)⁴. The glow adds red and green and takes away blue.
    const float i = h >= 0.0f ? facing * (1.0f - h) * (1.0f - h) : facing * std::pow(1.0f + h, 4.0f);
    r += RoundToInt(900.0f * i);
    g += RoundToInt(250.0f * i);
    b += RoundToInt(-96.0f * i);
    return 0xFF000000u | ClampChannel(1.05f * static_cast<float>(r)) << 16 |
           ClampChannel(1.02f * static_cast<float>(g)) << 8 | ClampChannel(0.9f * static_cast<float>(b));
}

bool SkyDome::IsNightFor(float fraction) const
{
    if (!m_bTables)
        return false;
    if (!std::isfinite(fraction) || fraction < 0.0f)
        fraction = 0.0f;
    while (fraction >= 1.0f)
        fraction -= 1.0f;
    const float s = static_cast<float>(kDayEntries) * fraction;
    return s < static_cast<float>(m_iSunrise) || s >= static_cast<float>(m_iSunset);
}

float SkyDome::ParkDayFraction()
{
    if (!g_pWorld)
        return 0.5f;
    // Minutes since midnight over a day's 1440 minutes: 13:30 gives 810 / 1440 = 0.5625.
    return static_cast<float>(g_pWorld->GetHour() * 60 + g_pWorld->GetMinute()) / 1440.0f;
}

void SkyDome::Update()
{
    UpdateForDayFraction(ParkDayFraction());
}

void SkyDome::UpdateForDayFraction(float fraction)
{
    m_Current = ColoursFor(fraction);
    const std::array<float, 2> numbers = NumbersFor(fraction);
    m_fFogStart = numbers[0];
    m_fFogRange = numbers[1];
    m_SunDirection = SunDirectionForAngle(SunAngleFor(fraction));

    // The light comes from the sun; the fog's colour is the fifth table's.
    GraphicsManager& gm = g_GraphicsManager;
    // The light's direction is reversed from the sun's, so it points from the sun into the scene.
    gm.SetLight(-m_SunDirection, m_Current[2], m_Current[0], m_Current[3], m_Current[1]);
    gm.SetFog(m_fFogStart, m_fFogRange, m_Current[4]);

    for (Vertex& vertex : m_Vertices)
    {
        // Positions are scaled down before SkyColour normalises the direction. The bottom ring's
        // vertices point below the horizon.
        vertex.colour = SkyColour(vertex.position * 0.01f, m_SunDirection);
        const uint32_t brightest =
            std::max({Channel(vertex.colour, 16), Channel(vertex.colour, 8), Channel(vertex.colour, 0)});
        // Worked example: 0xFF1E4080 has 0x80 as its brightest channel, giving 0xFF808080.
        vertex.grey = 0xFF000000u | brightest * 0x010101u;
    }
}

bool SkyDome::FlareFor(float sunHeight)
{
    // Worked example: a sun height of 0.894 gives v 0.306, which is raised to 0.5, a level of 127.
    // The colour is 0xFF7F7F7F.
    const float v = 1.0f - sunHeight + 0.2f;
    if (!(v > 0.0f))
        return false;
    const uint32_t level = static_cast<uint32_t>(255.0f * std::clamp(v, 0.5f, 1.0f));
    m_uFlareColour = 0xFF000000u | level * 0x010101u;
    m_fFlareSize = sunHeight >= 1.0f ? 49.0f * sunHeight : 35.0f;
    return true;
}

void SkyDome::Render()
{
    Update();
    GraphicsManager& gm = g_GraphicsManager;
    const Vec3 eye = gm.GetEyePosition();

    // The dome round the eye and the sun's flare on it, their colours alone, beyond the fog (the flare stands well
    // inside the fog's start at dusk: fogged, its dark square would take the fog's colour); the fog is sent again
    // afterwards.
    for (size_t i = 0; i < m_Vertices.size(); ++i)
    {
        const Vertex& v = m_Vertices[i];
        // The copy runs every frame because Update has just recoloured the vertices.
        m_DrawVertices[i] = {v.position.x, v.position.y, v.position.z, v.colour, v.u, v.v};
    }
    gm.ApplyFogScale(kUnfogged);
    gm.DrawTexturedPolysAt(m_DrawVertices.data(), static_cast<uint32_t>(m_DrawVertices.size()), m_Indices.data(),
                           static_cast<uint32_t>(m_Indices.size()), -1, -1, eye, kDomeMaterial);
    // The flare is shown only with a loaded texture; the size and colour are still updated without
    // one. It sits kFlareDistance from the eye along the sun's direction.
    m_bFlareShown = FlareFor(m_SunDirection.y) && m_uFlareTexture != 0;
    if (m_bFlareShown)
        gm.DrawBillboard(eye + m_SunDirection * kFlareDistance, m_fFlareSize, m_uFlareColour,
                         static_cast<int32_t>(m_uFlareTexture), kFlareMaterial);
    gm.SetFog(-1.0f, 0.0f, 0);

    // Only the cloud model is drawn here, at the centre set by SetCentre; the ground model is
    // loaded but not drawn.
    if (m_bEnabled && m_uCloudModel != 0)
        gm.DrawModel(m_uCloudModel, 0, m_Centre, {0.0f, 0.0f, 0.0f}, SceneObject::kDefaultBoneMask, nullptr, 0, 0);
}

void SkyDome::Release()
{
    if (m_uFlareTexture != 0 && g_TextureManager.IsInitialised())
        g_TextureManager.Release(m_uFlareTexture);
    // The handle is cleared even when the texture manager is not initialised and nothing was
    // released.
    m_uFlareTexture = 0;
}
