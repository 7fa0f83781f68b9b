// The real Game under a private X server for the tests: started, driven, read back and shut down.
#include "tests/game/GameHarness.h"

#include "engine/core/GameParameters.h"
#include "engine/render/Font.h"
#include "engine/render/GraphicsManager.h"
#include "engine/render/Screenshot.h"
#include "engine/render/TextWriter.h"
#include "game/Game.h"
#include "game/Program.h"
#include "platform/Paths.h"
#include "platform/Random.h"
#include "world/CameraManager.h"
#include "world/GameCamera.h"
#include "world/ObjectManager.h"
#include "world/World.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace gametest
{

GameHarness::GameHarness() = default;

// Stop shuts the game down only when something was built, so destroying a harness whose Start
// failed or never ran still just undoes the environment, folders and clock.
GameHarness::~GameHarness()
{
    Stop();
}

// Each of the three low bytes is compared on its own and the top byte is ignored. For example,
// 0x1D6FA3 against 0x2080A0 at tolerance 12 fails: the blue bytes differ by 3, but the green bytes
// (0x6F, 0x80) differ by 17.
bool NearRgb(uint32_t pixel, uint32_t rgb, int tolerance)
{
    for (int shift : {0, 8, 16})
        if (std::abs(static_cast<int>(pixel >> shift & 0xFF) - static_cast<int>(rgb >> shift & 0xFF)) > tolerance)
            return false;
    return true;
}

// The rectangle is half-open, covering x from left to right-1 and y from top to bottom-1. Points
// off the frame are skipped, so a rectangle wholly outside it counts 0. A 50 by 6 band can count
// at most 300.
int CountNearRgb(const Frame& frame, int left, int top, int right, int bottom, uint32_t rgb, int tolerance)
{
    int count = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            count += frame.Contains(x, y) && NearRgb(frame.At(x, y), rgb, tolerance) ? 1 : 0;
    return count;
}

// Both colours are scaled by their brightest channel, so a lit or shaded version of the same hue
// matches. For example, 0x4FA35A gives 0.485, 1, 0.552 and 0x285230 gives 0.488, 1, 0.585; no
// ratio differs by more than 0.08, so it counts. Pixels whose brightest channel is under 24 are
// refused, since their ratios swing wildly.
bool IsShadeOf(uint32_t pixel, uint32_t colour)
{
    const auto channels = [](uint32_t c) {
        return std::array<float, 3>{float((c >> 16) & 0xFF), float((c >> 8) & 0xFF), float(c & 0xFF)};
    };
    const auto p = channels(pixel), c = channels(colour);
    const float pMax = std::max({p[0], p[1], p[2]}), cMax = std::max({c[0], c[1], c[2]});
    if (pMax < 24.0f)
        return false;
    for (int i = 0; i < 3; ++i)
    {
        if (std::fabs(p[i] / pMax - c[i] / cMax) > 0.08f)
            return false;
    }
    return true;
}

// Every pixel of the frame is tested, not a region.
int CountShades(const Frame& frame, uint32_t colour)
{
    return static_cast<int>(
        std::count_if(frame.pixels.begin(), frame.pixels.end(), [&](uint32_t p) { return IsShadeOf(p, colour); }));
}

// The scene point is projected with the graphics manager's current view, so the frame should be
// read with the camera where it was then. The square has 2*radius+1 pixels a side; the centre is
// truncated, not rounded.
int ShadesNear(const Frame& frame, const platform::Vec3& scene, uint32_t colour, int radius)
{
    platform::Vec3 screen;
    g_GraphicsManager.ProjectToScreen(scene, &screen);
    const int cx = static_cast<int>(screen.x), cy = static_cast<int>(screen.y);
    int hits = 0;
    for (int y = cy - radius; y <= cy + radius; ++y)
        for (int x = cx - radius; x <= cx + radius; ++x)
            hits += frame.Contains(x, y) && IsShadeOf(frame.At(x, y), colour) ? 1 : 0;
    return hits;
}

// Line spacing is 1.2 font heights in whole pixels: with a 10-pixel font, extra is 12, so any
// height under 22 is laid out as one unwrapped line. Three lines measure 2*(2+12)+10 = 38. With no
// font, font and extra are 0.
TextLayout LayOutText(const TextWriter& writer, const char16_t* text, int width, int height)
{
    const int font = writer.GetFont() ? static_cast<int>(writer.GetFont()->GetHeight()) : 0;
    const int extra = font * 12 / 10;
    TextLayout layout;
    layout.oneLine = font + extra > height;
    layout.lines = layout.oneLine ? 1 : writer.CountLines(text, width, 0);
    layout.width = layout.oneLine ? writer.GetTextWidth(text) : writer.GetWrappedWidth(text, width, 0);
    layout.height = (layout.lines - 1) * (2 + extra) + font;
    return layout;
}

// This is the sRGB relative luminance: each channel is linearised before weighting, giving 0 for
// black and 1 for white.
double Luminance(uint32_t rgb)
{
    const auto linear = [](uint32_t channel)
    {
        const double c = static_cast<double>(channel & 0xFF) / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(rgb >> 16) + 0.7152 * linear(rgb >> 8) + 0.0722 * linear(rgb);
}

// The ratio runs from 1 for equal luminances to 21 for white against black, (1+0.05)/(0+0.05).
double Contrast(double a, double b)
{
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

// The result is the median luminance of the rectangle's pixels that are not near the ink, taken
// with nth_element; with an even count it takes the upper of the two middle values. It is 0 when
// every pixel is ink or the rectangle is off the frame.
double GroundLuminance(const Frame& frame, int left, int top, int right, int bottom, uint32_t ink, int tolerance)
{
    std::vector<double> ground;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            if (frame.Contains(x, y) && !NearRgb(frame.At(x, y), ink, tolerance))
                ground.push_back(Luminance(frame.At(x, y)));
    if (ground.empty())
        return 0.0;
    std::nth_element(ground.begin(), ground.begin() + static_cast<std::ptrdiff_t>(ground.size() / 2), ground.end());
    return ground[ground.size() / 2];
}

// A second call while the game exists returns true at once and changes nothing.
bool GameHarness::Start(std::string* why)
{
    std::string ignored;
    // Failures write to reason either way, so no step needs to test why for null.
    std::string& reason = why ? *why : ignored;
    if (m_pGame)
        return true;
    if (!m_server.Installed())
    {
        reason = "Xvfb is not installed";
        return false;
    }
    if (m_server.Display().empty())
    {
        reason = "Xvfb did not start";
        return false;
    }
    namespace fs = std::filesystem;
    // Filesystem errors land in error instead of throwing. A missing data folder makes is_empty
    // set it, and that is reported too.
    std::error_code error;
    // A second start runs in the data folder as the first one left it.
    if (fs::is_empty(m_data.Path(), error))
        fs::copy(std::string(TW_SOURCE_DIR) + "/sample-data", m_data.Path(), fs::copy_options::recursive, error);
    if (error)
    {
        reason = "the sample data could not be copied: " + error.message();
        return false;
    }
    // The variables are held by scoped holders that Stop resets. They are set before StartGame so
    // SDL reads the x11 video and dummy audio drivers and the private display.
    m_display.emplace("DISPLAY", m_server.Display());
    m_videoDriver.emplace("SDL_VIDEODRIVER", "x11");
    m_audioDriver.emplace("SDL_AUDIODRIVER", "dummy");
    m_xdgData.emplace("XDG_DATA_HOME", m_userData.Path());
    m_cwd.emplace(m_data.Path());
    // The data set and the user folder are entered as the program enters them.
    ProgramOptions options;
    options.dataFolder = m_data.Path();
    if (!EnterProgramFolders(options, &reason))
    {
        // A failed start undoes the environment and the working folder before returning.
        Stop();
        return false;
    }
    // The game's time is this manual clock, starting at 1000 ticks; only RunFrames advances it.
    m_clock = std::make_unique<testsupport::ManualTimeSource>();
    m_clock->ticks = 1000;

    m_pParameters = std::make_unique<GameParameters>(kGameParametersFile);
    m_pGame = StartGame();
    if (!m_pGame)
    {
        reason = "the Game was not built";
        Stop();
        return false;
    }
    // The park screen started the game's generator from the clock; a test plays the same park every run.
    platform::SRand(kRandomSeed);
    return true;
}

// The options file is written before Start so the game reads that size. If the game is already
// running, Start returns at once and the file only affects a later start.
bool GameHarness::StartAtDisplaySize(int width, int height, std::string* why)
{
    std::filesystem::create_directories(UserFolder());
    std::ofstream(UserFolder() + "/MRV2.ini")
        << "[Tidewell 2 Options]\nVersion=1\n[Video]\nResWidth=" << width << "\nResHeight=" << height << "\n";
    return Start(why);
}

// The game is shut down first, while the folders and environment it started under still hold. The
// path cache is dropped after the working folder and user folder change back.
void GameHarness::Stop()
{
    if (m_pGame || m_pParameters)
        ShutDownGame(std::move(m_pGame), std::move(m_pParameters));
    m_clock.reset();
    platform::SetUserFolder({});
    m_cwd.reset();
    platform::InvalidatePathCache();
    m_xdgData.reset();
    m_audioDriver.reset();
    m_videoDriver.reset();
    m_display.reset();
}

void GameHarness::EnterPark(int32_t row)
{
    // The scenario must be chosen before the screen switch, which then runs one frame.
    m_pGame->SelectScenario(row);
    SelectScreen(Game::kWorldTestScreen);
}

void GameHarness::SelectScreen(int32_t n)
{
    m_pGame->SelectScreen(n);
    RunFrames(1);
}

::testing::AssertionResult GameHarness::RunUntilAGuestComesIn(bool normalAfter)
{
    // At speed level 2 the check runs before each batch of 30 frames, so at most 40 batches, 1200
    // frames, pass before giving up.
    g_pWorld->SetGameSpeedLevel(2);
    for (int i = 0; i < 1200 && g_pObjectManager->GetObjectsOfKind(OBJECT_GUEST).empty(); i += 30)
        RunFrames(30);
    if (normalAfter)
        g_pWorld->SetGameSpeedLevel(0);
    if (g_pObjectManager->GetObjectsOfKind(OBJECT_GUEST).empty())
        return ::testing::AssertionFailure() << "no guest came in";
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult GameHarness::LoadFromMainMenu(int32_t entry, int32_t listed)
{
    // Leaving for the main menu must tear the park down; saves are rescanned so listed counts the
    // slot files as they are now.
    SelectScreen(Game::kMainMenuScreen);
    if (g_pWorld != nullptr)
        return ::testing::AssertionFailure() << "the park is still up on the main menu";
    m_pGame->ScanSaveGames();
    if (m_pGame->GetSaveGameCount() != listed)
        return ::testing::AssertionFailure() << m_pGame->GetSaveGameCount() << " slots listed, not " << listed;
    m_pGame->RequestLoad(entry);
    m_pGame->LoadGame();
    if (g_pWorld == nullptr)
        return ::testing::AssertionFailure() << "no park came up from entry " << entry;
    return ::testing::AssertionSuccess();
}

// All n frames always run. A close asked for in any pass is kept, so the result is false even if
// later passes do not ask again.
bool GameHarness::RunFrames(int n)
{
    bool close = false;
    for (int i = 0; i < n; ++i)
    {
        m_clock->ticks += kFrameMilliseconds;
        close = RunMainLoopPass() || close;
    }
    return !close;
}

// With no renderer or a failed read-back, the frame comes back with width 0 and no pixels.
Frame GameHarness::Screenshot() const
{
    Frame frame;
    Renderer* renderer = g_GraphicsManager.GetRenderer();
    if (!renderer)
        return frame;
    uint32_t width = 0;
    uint32_t height = 0;
    std::unique_ptr<uint32_t[]> pixels = renderer->ReadBackBuffer(&width, &height);
    if (!pixels)
        return frame;
    frame.width = width;
    frame.height = height;
    frame.pixels.assign(pixels.get(), pixels.get() + static_cast<size_t>(width) * height);
    return frame;
}

// A file is written only when TW_SCREENSHOT_DIR is set and not empty and the frame has pixels.
// Otherwise, or when saving fails, the result is an empty string.
std::string GameHarness::Keep(const Frame& frame, const std::string& name)
{
    const char* folder = std::getenv("TW_SCREENSHOT_DIR");
    if (!folder || !*folder || frame.pixels.empty())
        return {};
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    const std::string path = std::string(folder) + "/" + name + ".bmp";
    return SaveScreenshotFile(path.c_str(), frame.width, frame.height, frame.pixels.data()) ? path : std::string();
}

void GameHarness::PlaceCamera(const platform::Vec3& eye, const platform::Vec3& at)
{
    // The fixed camera is chosen first. Both its current and its destination eye and look-at are
    // set, so it does not glide from where it was.
    g_pCameraManager->SetCamera(GameCamera::kFixed, true);
    GameCamera& camera = *g_pCameraManager->GetCurrentCamera();
    camera.SetPositionVec(eye);
    camera.SetCurrentLookAt(at);
    camera.SetDestEyePos(eye.x, eye.y, eye.z);
    camera.SetDestLookAt(at.x, at.y, at.z, true);
}

} // namespace gametest
