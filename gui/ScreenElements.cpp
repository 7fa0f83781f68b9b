// The front end's screens, their elements, pictures and bubbles.
#include "gui/ScreenElements.h"

#include "engine/core/TextTable.h"
#include "engine/core/WholeNumbers.h"
#include "engine/media/SoundManager.h"
#include "engine/render/GraphicsManager.h"
#include "engine/render/ImageReaders.h"
#include "engine/render/TextWriter.h"
#include "engine/render/TextureManager.h"
#include "gui/DialogListener.h"
#include "gui/GUIManager.h"
#include "gui/GuiShell.h"
#include "platform/Random.h"
#include "platform/Strings.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <numbers>

namespace
{

// A uniform value 0 .. 1 from the game's 15-bit generator.
float Uniform()
{
    // Dividing by the generator's maximum makes both ends reachable, so a draw of 0 gives exactly
    // 0 and a draw of kRandMax gives exactly 1.
    return static_cast<float>(platform::Rand()) / static_cast<float>(platform::kRandMax);
}

// Whole pixels, toward zero, held to the range of a whole number (a scale from the script may be any float).
int32_t Trunc(float value)
{
    return TruncateToInt(value);
}

// The edge that lies `extent` pixels past `edge` (truncated toward zero), held to the range of a whole number; an
// extent that is not a number reaches nowhere.
int32_t EdgePast(int32_t edge, float extent)
{
    // An extent that is not a number adds nothing, so the result is `edge` itself. The extent is
    // truncated on its own before the addition, in double, which differs from truncating the sum:
    // edge -3 with extent 2.7 gives -3 + 2 = -1, where truncating -0.3 would give 0.
    const double whole = std::isnan(extent) ? 0.0 : std::trunc(static_cast<double>(extent));
    return TruncateToInt(static_cast<double>(edge) + whole);
}

// The comparison ignores case, so sentinel words such as "NONE" match however the script spells
// them.
bool SameNoCase(const std::string& a, const char* b)
{
    return platform::StrICmp(a.c_str(), b) == 0;
}

void PlayFrontEndSample(const char* name)
{
    // Before a sound manager exists this does nothing, so front-end screens still run without
    // sound.
    if (g_pSoundManager)
        g_pSoundManager->PlaySample(name, 1, 0.0f);
}

// The front end's scenario choice from the program above the GUI.
void ScenarioChoice(bool& sandbox, int32_t& index, int32_t& park)
{
    // The defaults are set first, so callers get no sandbox, index 0 and park 0 when there is no
    // GUI manager or shell. ScreenVarImage then finds park 0 out of range and draws nothing.
    sandbox = false;
    index = 0;
    park = 0;
    if (g_pGUIManager && g_pGUIManager->GetShell())
        g_pGUIManager->GetShell()->GetScenarioChoice(&sandbox, &index, &park);
}

} // namespace

void FrontEndDisplaySize(int32_t& width, int32_t& height)
{
    // Without a GUI manager the fixed front-end page size stands in for the display, so layout
    // still has a size to measure from.
    width = g_pGUIManager ? g_pGUIManager->GetScreenWidth() : static_cast<int32_t>(kFrontEndPageWidth);
    height = g_pGUIManager ? g_pGUIManager->GetScreenHeight() : static_cast<int32_t>(kFrontEndPageHeight);
}

std::string FrontEndPicturePath(const char* file)
{
    // A null file gives the folder alone. For example, "bubble.tga" becomes Data\GUI\bubble.tga.
    return std::string("Data\\GUI\\") + (file ? file : "");
}

// ---- ScreenSpriteSet

uint32_t ScreenSpriteSet::TextureSide(uint32_t size)
{
    // This finds the smallest power of two from 32 up that holds the size. For example, 0 gives 32
    // and 33 gives 64. Anything above 512 ends the loop and gives 1024.
    for (uint32_t side = 32; side < 1024; side *= 2)
        if (size <= side)
            return side;
    return 1024;
}

ScreenSpriteSet::ScreenSpriteSet(const std::string& fileName) : m_fileName(fileName)
{
    // When the picture fails to load, the set keeps no texture and DrawPicture then draws nothing.
    uint32_t width = 0, height = 0;
    std::unique_ptr<uint8_t[]> pixels = LoadTGAFile(m_fileName.c_str(), &width, &height);
    if (!pixels)
        return;
    // A picture larger than the largest texture is cut to it.
    m_uWidth = std::min<uint32_t>(width, 1024);
    m_uHeight = std::min<uint32_t>(height, 1024);
    // Texture sides are rounded up to powers of two, and the picture occupies the texture's
    // top-left corner.
    m_uTextureWidth = TextureSide(m_uWidth);
    m_uTextureHeight = TextureSide(m_uHeight);
    // Without a running texture manager the picture's sizes are still set, but no texture is made.
    if (!g_TextureManager.IsInitialised())
        return;
    // A texture already registered under this file name is reused instead of being created again.
    m_uTexture = g_TextureManager.Find(m_fileName.c_str());
    if (m_uTexture)
        return;
    m_uTexture = g_TextureManager.CreateTexture(m_uTextureWidth, m_uTextureHeight, m_fileName.c_str());
    if (!m_uTexture)
        return;
    // The texels start at zero, so the padding beyond the picture is fully transparent.
    std::vector<uint32_t> texels(static_cast<size_t>(m_uTextureWidth) * m_uTextureHeight, 0u);
    const auto* source = reinterpret_cast<const uint32_t*>(pixels.get());
    // Rows are copied one at a time because the source stride is the loaded width while the
    // destination stride is the texture width. Only the first m_uWidth texels of each row are
    // taken, so a picture wider than 1024 is cut on the right.
    for (uint32_t row = 0; row < m_uHeight; ++row)
        std::memcpy(&texels[static_cast<size_t>(row) * m_uTextureWidth], source + static_cast<size_t>(row) * width,
                    m_uWidth * sizeof(uint32_t));
    g_TextureManager.UpdateTexture(m_uTexture, texels.data(), m_uTextureWidth, m_uTextureHeight,
                                   kTextureFormatA8R8G8B8);
}

ScreenSpriteSet::~ScreenSpriteSet()
{
    // The texture is released only while the texture manager is still initialised.
    if (m_uTexture && g_TextureManager.IsInitialised())
        g_TextureManager.Release(m_uTexture);
}

void ScreenSpriteSet::DrawPicture(int32_t left, int32_t top, int32_t right, int32_t bottom, uint8_t alpha) const
{
    if (!m_uTexture || m_uTextureWidth == 0 || m_uTextureHeight == 0)
        return;
    // u1 and v1 select just the picture's part of the padded texture. For example, a 300x200
    // picture on a 512x256 texture gives about 0.586 and 0.781.
    const float u1 = static_cast<float>(m_uWidth) / static_cast<float>(m_uTextureWidth);
    const float v1 = static_cast<float>(m_uHeight) / static_cast<float>(m_uTextureHeight);
    // The colour is white with the given alpha in its top byte, so the picture keeps its own
    // colours and only its opacity changes.
    g_GraphicsManager.DrawTexturedRect(
        static_cast<float>(left), static_cast<float>(top), static_cast<float>(right), static_cast<float>(bottom), 0.0f,
        0.0f, u1, v1, (static_cast<uint32_t>(alpha) << 24) | 0xFFFFFFu, static_cast<int32_t>(m_uTexture), kDrawFlags);
}

// ---- BubbleSet

BubbleSet::BubbleSet() : BubbleSet(std::make_unique<ScreenSpriteSet>(FrontEndPicturePath("bubble.tga"))) {}

BubbleSet::BubbleSet(std::unique_ptr<ScreenSpriteSet> picture) : m_pPicture(std::move(picture))
{
    // The set starts with kStartBubbles bubbles at random heights, so the screen is not empty
    // while the first new ones rise from below.
    for (int i = 0; i < kStartBubbles; ++i)
        NewBubble(true);
}

void BubbleSet::NewBubble(bool randomHeight)
{
    Bubble bubble;
    bubble.opacity = m_fAlpha;
    // Sizes fall within 0.25 to 1, and x falls within -0.1 to 1.0, so some bubbles start partly
    // off the left edge. New bubbles start at 1.1, below the screen, while the starting ones take
    // any height from 0 to 1.
    bubble.size = 0.25f + 0.75f * Uniform();
    bubble.x = 1.1f * Uniform() - 0.1f;
    bubble.y = randomHeight ? Uniform() : 1.1f;
    m_bubbles.push_back(bubble);
}

void BubbleSet::Update(float dt)
{
    m_fCountdown -= dt;
    if (m_fCountdown <= 0.0f)
    {
        // The next bubble is due after half to one and a half intervals; an interval of 2 waits
        // between 1 and 3 seconds. At most one bubble is added per call, however large dt is.
        m_fCountdown = m_fInterval * (0.5f + Uniform());
        NewBubble(false);
    }
    for (Bubble& bubble : m_bubbles)
    {
        // Bubbles rise in screen fractions at 0.2 / (1.5 * size) per second. A size-1 bubble
        // climbs about 0.133 of the screen each second and a size-0.25 one about 0.533, so smaller
        // bubbles rise faster.
        bubble.y -= dt * 0.2f / (1.5f * bubble.size);
        bubble.age += dt;
        // A bubble is marked finished once it has risen past -0.2, above the top edge.
        if (bubble.y <= -0.2f)
            bubble.done = true;
    }
    if (m_bFading)
    {
        m_fFadeTime += dt;
        // The fade runs linearly from m_fFadeStart to m_fAlpha over one second; from 0 to 0.6,
        // half a second in gives 0.3. It overwrites every bubble's opacity, including bubbles born
        // this tick.
        const float opacity = std::clamp(m_fFadeStart + (m_fAlpha - m_fFadeStart) * m_fFadeTime, 0.0f, 1.0f);
        for (Bubble& bubble : m_bubbles)
            bubble.opacity = opacity;
        if (m_fFadeTime >= 1.0f)
            m_bFading = false;
    }
    // Finished bubbles are erased only after the loops, so nothing is removed from the vector
    // while it is being walked.
    std::erase_if(m_bubbles, [](const Bubble& bubble) { return bubble.done; });
}

void BubbleSet::SetAlpha(float alpha)
{
    // The fade restarts from the previous target rather than from the opacity shown. Halfway
    // through a fade from 0 to 1, SetAlpha(0) therefore fades from 1 down to 0.
    m_fFadeStart = m_fAlpha;
    m_fAlpha = std::clamp(alpha, 0.0f, 1.0f);
    m_fFadeTime = 0.0f;
    m_bFading = true;
}

void BubbleSet::Draw(int32_t width, int32_t height) const
{
    if (!m_pPicture)
        return;
    const float pw = static_cast<float>(m_pPicture->GetWidth());
    const float ph = static_cast<float>(m_pPicture->GetHeight());
    constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;
    for (const Bubble& bubble : m_bubbles)
    {
        // Each bubble's scale pulses by up to 0.1 around its size over four seconds of its age.
        // Its left edge sways over seven seconds, by up to 0.8 of the picture width times its
        // size.
        const float scale = bubble.size + 0.1f * std::sin(kTwoPi * bubble.age / 4.0f + 1.8849558f);
        const int32_t left = Trunc(static_cast<float>(width) * bubble.x +
                                   0.8f * std::sin(kTwoPi * bubble.age / 7.0f) * pw * bubble.size);
        // x and y are screen fractions, so positions follow the display size passed in; y 0.5 on a
        // 600-pixel screen puts the top at 300.
        const int32_t top = Trunc(static_cast<float>(height) * bubble.y);
        const int32_t right = left + Trunc(pw * scale);
        const int32_t bottom = top + Trunc(ph * scale);
        // Opacity is clamped before it becomes a byte, so 1 gives 255 and values out of range
        // cannot wrap.
        m_pPicture->DrawPicture(left, top, right, bottom,
                                static_cast<uint8_t>(std::clamp(bubble.opacity, 0.0f, 1.0f) * 255.0f));
    }
}

// ---- ScreenElement

ScreenElement::ScreenElement(const GuiRect& rect, const char* name)
    : Widget(rect.left, rect.top, rect.right, rect.bottom), m_name(name ? name : ""),
      m_fX(static_cast<float>(rect.left) / kFrontEndPageWidth), m_fY(static_cast<float>(rect.top) / kFrontEndPageHeight)
{
}

void ScreenElement::Update(float dt)
{
    // A plain element only advances its transition; ScreenButton adds its enable check on top of
    // this.
    UpdateTransition(dt);
}

void ScreenElement::StartTransition(int32_t kind, bool entering, bool hideAtEnd, float x, float y, float duration,
                                    float delay, float targetScale, int32_t targetAlpha)
{
    // A transition already under way is never replaced: the new request is dropped, so a caller
    // has to wait until the running one ends.
    if (m_bRunning)
        return;
    m_fDelay = delay;
    m_fDuration = duration;
    m_fTargetScale = targetScale;
    m_uTargetAlpha = static_cast<uint8_t>(std::clamp(targetAlpha, 0, 255));
    // Scale and alpha start from what the element shows now, so a new transition continues from
    // where the last one stopped.
    m_fStartScale = m_fScale;
    m_uStartAlpha = m_uAlpha;
    m_fElapsed = 0.0f;
    m_bRunning = true;
    m_bWaiting = true;
    m_bHideAtEnd = hideAtEnd;
    // The element's size in screen fractions lets edge starts and ends sit just beyond an edge.
    // For example, entering from the top starts at y = -h, with the element's bottom on the
    // screen's top edge.
    const float w = GetRelativeWidth();
    const float h = GetRelativeHeight();
    // An entering element heads for (x, y), and the kind picks its start. It starts off an edge
    // keeping its other coordinate, where it stands for KIND_FROM_HERE, or otherwise at the target
    // itself, which leaves only scale and alpha to change.
    if (entering)
    {
        m_fTargetX = x;
        m_fTargetY = y;
        switch (kind)
        {
        case KIND_TOP:
            m_fX = x, m_fY = -h;
            break;
        case KIND_BOTTOM:
            m_fX = x, m_fY = 1.0f;
            break;
        case KIND_LEFT:
            m_fX = -w, m_fY = y;
            break;
        case KIND_RIGHT:
            m_fX = 1.0f, m_fY = y;
            break;
        case KIND_FROM_HERE:
            break;
        default: // in place
            m_fX = x, m_fY = y;
            break;
        }
    }
    else
    {
        // A leaving element ignores x and y. It keeps its place except for the one coordinate that
        // its kind moves past an edge; other kinds only change scale and alpha.
        m_fTargetX = m_fX;
        m_fTargetY = m_fY;
        switch (kind)
        {
        case KIND_TOP:
            m_fTargetY = -h;
            break;
        case KIND_BOTTOM:
            m_fTargetY = 1.0f;
            break;
        case KIND_LEFT:
            m_fTargetX = -w;
            break;
        case KIND_RIGHT:
            m_fTargetX = 1.0f;
            break;
        default:
            break;
        }
    }
    // The start point is read after the switch, so the interpolation begins at the position chosen
    // above.
    m_fStartX = m_fX;
    m_fStartY = m_fY;
}

void ScreenElement::UpdateTransition(float dt)
{
    if (!m_bRunning)
        return;
    // The delay counts down first. On the tick the delay runs out, that tick's whole dt is also
    // counted as elapsed time.
    if (m_bWaiting)
    {
        m_fDelay -= dt;
        if (m_fDelay <= 0.0f)
            m_bWaiting = false;
    }
    if (m_bWaiting)
        return;
    m_fElapsed += dt;
    // A transition of no length reaches its targets at once.
    const float f = m_fDuration > 1.1920929e-07f ? std::min(m_fElapsed / m_fDuration, 1.0f) : 1.0f;
    // Alpha moves by a truncated step; going from 0 to 255 at f = 0.5 gives 127. The clamp keeps
    // the result a valid byte.
    const int32_t alpha =
        m_uStartAlpha + Trunc((static_cast<float>(m_uTargetAlpha) - static_cast<float>(m_uStartAlpha)) * f);
    m_uAlpha = static_cast<uint8_t>(std::clamp(alpha, 0, 255));
    m_fScale = m_fStartScale + (m_fTargetScale - m_fStartScale) * f;
    m_fX = m_fStartX + (m_fTargetX - m_fStartX) * f;
    m_fY = m_fStartY + (m_fTargetY - m_fStartY) * f;
    // A finished transition clears the running flag, and an element told to hide at the end is
    // deactivated, which takes it out of drawing and mouse handling.
    if (f >= 1.0f)
    {
        m_bRunning = false;
        if (m_bHideAtEnd)
            SetActive(false);
    }
}

GuiRect ScreenElement::RectFromCorner(float width, float widthPer, float height, float heightPer) const
{
    int32_t displayWidth = 0, displayHeight = 0;
    FrontEndDisplaySize(displayWidth, displayHeight);
    const float w = static_cast<float>(displayWidth), h = static_cast<float>(displayHeight);
    GuiRect rect;
    // The corner comes from the element's screen-fraction position times the display size. Width
    // and height are in units of widthPer and heightPer: width 200 with widthPer 800 on a
    // 1600-wide display spans 400 pixels.
    rect.left = Trunc(m_fX * w);
    rect.top = Trunc(m_fY * h);
    // The far edges go through EdgePast, so a huge or non-numeric scale from the script cannot
    // overflow the right and bottom.
    rect.right = EdgePast(rect.left, width * w / widthPer);
    rect.bottom = EdgePast(rect.top, height * h / heightPer);
    return rect;
}

GuiRect ScreenElement::ImageRect(uint32_t imageWidth, uint32_t imageHeight) const
{
    // The image's page-pixel size, scaled by the element's scale, is measured against the page
    // size, so the image keeps its share of the screen on any display.
    return RectFromCorner(m_fScale * static_cast<float>(imageWidth), kFrontEndPageWidth,
                          static_cast<float>(imageHeight) * m_fScale, kFrontEndPageHeight);
}

void ScreenElement::DrawImage(const ScreenSpriteSet& image, uint8_t alpha) const
{
    const GuiRect r = ImageRect(image.GetWidth(), image.GetHeight());
    image.DrawPicture(r.left, r.top, r.right, r.bottom, alpha);
}

// ---- ScreenImage

ScreenImage::ScreenImage(const GuiRect& rect, const char* name, const char* file)
    : ScreenElement(rect, name), m_image(FrontEndPicturePath(file))
{
    m_iType = WT_SCREENIMAGE;
}

void ScreenImage::Draw()
{
    if (m_bActive)
        DrawImage(m_image);
}

float ScreenImage::GetRelativeWidth() const
{
    // The relative size comes from the picture, not from the script's rectangle, and
    // StartTransition uses it to place the image just beyond an edge.
    return static_cast<float>(m_image.GetWidth()) / kFrontEndPageWidth;
}

float ScreenImage::GetRelativeHeight() const
{
    return static_cast<float>(m_image.GetHeight()) / kFrontEndPageHeight;
}

// ---- ScreenButton

ScreenButton::ScreenButton(const GuiRect& rect, const GuiRect& hotArea, const char* name, const char* normal,
                           const char* highlight, const char* command, const char* enableVariable)
    : ScreenElement(rect, name), m_normal(FrontEndPicturePath(normal)), m_highlight(FrontEndPicturePath(highlight)),
      m_fHotLeft(static_cast<float>(hotArea.left) / kFrontEndPageWidth),
      m_fHotTop(static_cast<float>(hotArea.top) / kFrontEndPageHeight),
      m_fHotWidth(static_cast<float>(hotArea.right) / kFrontEndPageWidth),
      m_fHotHeight(static_cast<float>(hotArea.bottom) / kFrontEndPageHeight),
      m_handler(ResolveGuiCommand(GetFrontEndCommands(), command)),
      m_enableVariable(enableVariable ? enableVariable : "NONE"), m_enable(m_enableVariable)
{
    m_iType = WT_SCREENBUTTON;
}

void ScreenButton::SetActive(bool active)
{
    // Only activation makes the enable reader forget; deactivating leaves it as it was.
    if (active)
        m_enable.Forget();
    ScreenElement::SetActive(active);
}

void ScreenButton::Update(float dt)
{
    UpdateTransition(dt);
    // A button whose enable variable is NONE, in any case, is never read here and so is never
    // disabled by it.
    if (!m_bActive || SameNoCase(m_enableVariable, "NONE"))
        return;
    DialogListener* listener =
        g_pGUIManager && g_pGUIManager->GetShell() ? g_pGUIManager->GetShell()->GetShellListener() : nullptr;
    if (!listener)
        return;
    platform::WString text;
    // When no listener answers or the read fails, the button's state stays as it was.
    if (!m_enable.Read(listener, m_enableVariable, text))
        return;
    // A value of 0 disables the button. Any other value returns a disabled button to idle but
    // leaves a hovered button hovered.
    if (DialogTextToInt(text.c_str()) == 0)
        m_iState = STATE_DISABLED;
    else if (m_iState == STATE_DISABLED)
        m_iState = STATE_IDLE;
}

bool ScreenButton::OnScreenMouse(float x, float y, int32_t event)
{
    // While the button is inactive or moving, it drops to idle and ignores the mouse, so a click
    // cannot land on a sliding button.
    if (!m_bActive || m_bRunning)
    {
        m_iState = STATE_IDLE;
        return false;
    }
    // The hot area is offset from the element's current corner, so it moves with transitions; the
    // script rectangle's right and bottom were stored as its width and height.
    const float left = m_fX + m_fHotLeft, top = m_fY + m_fHotTop;
    const bool inside = left <= x && x <= left + m_fHotWidth && top <= y && y <= top + m_fHotHeight;
    if (!inside)
    {
        m_iState = STATE_IDLE;
        return false;
    }
    // A click fires only when the pointer was already over the button on an earlier event; the
    // first event inside only plays the hover sound. The handler receives this button's dialog
    // index. The method always returns false, so ScreenItem passes each event on to every element.
    if (m_iState == STATE_OVER && event == ME_PRESSED)
    {
        if (m_handler)
            m_handler(m_iDialogIndex);
        PlayFrontEndSample("ButtonClick");
    }
    else if (m_iState == STATE_IDLE)
        PlayFrontEndSample("Button_Over");
    m_iState = STATE_OVER;
    return false;
}

void ScreenButton::Draw()
{
    if (!m_bActive)
        return;
    // While moving, the button shows its normal picture whatever its state; a disabled button
    // draws the normal picture at kDisabledAlpha.
    if (m_bRunning || m_iState == STATE_IDLE)
        DrawImage(m_normal);
    else if (m_iState == STATE_OVER)
        DrawImage(m_highlight);
    else
        DrawImage(m_normal, kDisabledAlpha);
}

float ScreenButton::GetRelativeWidth() const
{
    // The size comes from the normal picture only.
    return static_cast<float>(m_normal.GetWidth()) / kFrontEndPageWidth;
}

float ScreenButton::GetRelativeHeight() const
{
    return static_cast<float>(m_normal.GetHeight()) / kFrontEndPageHeight;
}

// ---- ScreenItemInfo

ScreenItemInfo::ScreenItemInfo(const GuiRect& rect, const char* name, const Values& values)
    : Widget(rect.left, rect.top, rect.right, rect.bottom), m_name(name ? name : ""), m_values(values)
{
    m_iType = WT_SCREENITEMINFO;
}

// ---- ScreenItem

ScreenItem::ScreenItem(const char* name, const GuiRect& rect, const char* background, float bubbleInterval,
                       int32_t bubbleAlpha, const char* startCommand, const char* secondWord)
    : Widget(rect.left, rect.top, rect.right, rect.bottom), m_name(name ? name : ""),
      m_startCommand(startCommand ? startCommand : "NONE"), m_secondWord(secondWord ? secondWord : ""),
      m_background(FrontEndPicturePath(background)), m_fBubbleInterval(bubbleInterval), m_iBubbleAlpha(bubbleAlpha)
{
    m_iType = WT_SCREENITEM;
}

void ScreenItem::AddChild(Widget* child)
{
    // Only ScreenItemInfo children are kept; any other widget given to a screen is left out of its
    // list.
    if (auto* info = dynamic_cast<ScreenItemInfo*>(child))
        m_children.push_back(info);
}

const ScreenItemInfo* ScreenItem::FindInfo(const ScreenElement& element) const
{
    // Names match exactly, with case, and the first info with the element's name wins, so later
    // entries of the same name are never used.
    for (const ScreenItemInfo* info : m_children)
        if (std::strcmp(info->GetName(), element.GetName()) == 0)
            return info;
    return nullptr;
}

bool ScreenItem::IsAnyChildLocked() const
{
    // Any element still in a transition locks the whole screen: its phase cannot advance and mouse
    // events are ignored.
    return std::any_of(m_elements.begin(), m_elements.end(),
                       [](const ScreenElement* element) { return element->IsTransitionRunning(); });
}

void ScreenItem::SetActive(bool active)
{
    // Deactivating only marks the screen settled and inactive; its elements are left as they are.
    if (!active)
    {
        m_iPhase = PHASE_SETTLED;
        m_bActive = false;
        return;
    }
    m_bActive = true;
    // Activation begins in the leaving phase, so the elements shown before move out before this
    // screen's elements enter.
    m_iPhase = PHASE_LEAVING;
    m_elements.clear();
    if (g_pGUIManager)
    {
        std::vector<Widget*> found;
        // Elements are gathered from the whole GUI, not just this screen, so one element object
        // can carry over from screen to screen.
        g_pGUIManager->CollectScreenElements(found);
        for (Widget* widget : found)
            if (auto* element = dynamic_cast<ScreenElement*>(widget))
                m_elements.push_back(element);
    }
    for (ScreenElement* element : m_elements)
    {
        // Elements placed on this screen, and those already hidden, stay where they are. The rest
        // leave with the values of the placement that last brought them in, or default values when
        // there was none, and hide at the end.
        if (FindInfo(*element) || !element->IsActive())
            continue;
        const ScreenItemInfo* last = element->GetPlacement();
        const ScreenItemInfo::Values values = last ? last->GetValues() : ScreenItemInfo::Values{};
        element->StartTransition(values.leaveKind, false, true, 0.0f, 0.0f, values.leaveDuration, values.leaveDelay,
                                 values.leaveScale, values.leaveAlpha);
    }
}

void ScreenItem::Update(float dt)
{
    for (ScreenElement* element : m_elements)
        element->Update(dt);
    // Updates run before this check, so a transition that ends on this tick already lets the enter
    // phase begin.
    if (m_iPhase == PHASE_LEAVING && !IsAnyChildLocked())
    {
        m_iPhase = PHASE_ENTERING;
        for (ScreenElement* element : m_elements)
        {
            const ScreenItemInfo* info = FindInfo(*element);
            if (!info)
                continue;
            const ScreenItemInfo::Values& v = info->GetValues();
            const GuiRect& r = info->GetRect();
            const float x = static_cast<float>(r.left) / kFrontEndPageWidth;
            const float y = static_cast<float>(r.top) / kFrontEndPageHeight;
            // An element still shown moves from where it stands to its new place. A hidden one is
            // activated, given the info's starting alpha, scale and size, and enters by the info's
            // kind.
            if (element->IsActive())
            {
                element->SetPlacement(info);
                element->StartTransition(ScreenElement::KIND_FROM_HERE, true, false, x, y, v.enterDuration,
                                         v.enterDelay, v.enterScale, v.enterAlpha);
            }
            else
            {
                element->SetActive(true);
                element->SetPlacement(info);
                element->SetAlpha(static_cast<uint8_t>(std::clamp(v.enterStartAlpha, 0, 255)));
                element->SetScale(v.enterStartScale);
                // The size from the info's rectangle is set before StartTransition, which reads
                // the element's relative size to place it beyond an edge.
                element->SetRelativeSize(static_cast<float>(r.right - r.left) / kFrontEndPageWidth,
                                         static_cast<float>(r.bottom - r.top) / kFrontEndPageHeight);
                element->StartTransition(v.enterKind, true, false, x, y, v.enterDuration, v.enterDelay, v.enterScale,
                                         v.enterAlpha);
            }
        }
    }
    else if (m_iPhase == PHASE_ENTERING && !IsAnyChildLocked())
    {
        // The phase becomes settled at once, so the start command (unless NONE) is handed to the
        // GUI manager only once per activation.
        m_iPhase = PHASE_SETTLED;
        if (!SameNoCase(m_startCommand, "NONE") && g_pGUIManager)
            g_pGUIManager->StartGameState(m_startCommand.c_str());
    }
}

bool ScreenItem::OnScreenMouse(float x, float y, int32_t event)
{
    // While any element moves, the mouse is ignored; otherwise each element sees the event in
    // turn, and the first to return true would stop the rest.
    if (IsAnyChildLocked())
        return false;
    for (ScreenElement* element : m_elements)
        if (element->OnScreenMouse(x, y, event))
            return true;
    return false;
}

void ScreenItem::DrawBackground() const
{
    int32_t width = 0, height = 0;
    FrontEndDisplaySize(width, height);
    // A page without its picture is drawn on black: the front end's frame is not cleared, and the last page would
    // show through, smeared by whatever moves over it.
    if (m_background.GetTexture() == 0)
        g_GraphicsManager.DrawRect(0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height), 0xFF000000u);
    // When the picture is missing, DrawPicture returns at once and the black fill stays.
    m_background.DrawPicture(0, 0, width, height, 255);
}

void ScreenItem::DrawElements() const
{
    // Elements draw in the order they were gathered, so later ones paint over earlier ones.
    for (ScreenElement* element : m_elements)
        element->Draw();
}

// ---- ScreenVar

ScreenVar::ScreenVar(const GuiRect& rect, const char* name, const char* variable, int32_t font, uint32_t colour)
    : ScreenElement(rect, name), m_variable(variable ? variable : ""), m_iFont(font), m_uColour(colour)
{
    m_iType = WT_SCREENVAR;
}

std::string ScreenVar::TextId() const
{
    // Only CUR_SCENARIO_DESC yields a text id; any other variable gives an empty id and draws
    // nothing.
    if (!SameNoCase(m_variable, "CUR_SCENARIO_DESC"))
        return {};
    bool sandbox = false;
    int32_t index = 0, park = 0;
    ScenarioChoice(sandbox, index, park);
    char id[64];
    // The number in the id counts from 1, so a sandbox choice with index 2 gives
    // MAINSS_SANDBOX3_DESC.
    std::snprintf(id, sizeof id, sandbox ? "MAINSS_SANDBOX%d_DESC" : "MAINSS_SCENARIO%d_DESC", index + 1);
    return id;
}

void ScreenVar::Draw()
{
    if (!m_bActive)
        return;
    const std::string id = TextId();
    // The description is shown as it stands: a text table entry is never used as a format.
    const char16_t* text = !id.empty() && g_pTextTable ? g_pTextTable->GetText(id.c_str()) : u"";
    TextWriter* writer = g_pGUIManager ? g_pGUIManager->GetTextWriter(m_iFont) : nullptr;
    // Nothing is drawn without a writer for this font, or when the text is missing or empty.
    if (!writer || !text || !*text)
        return;
    const GuiRect r = TextRect();
    writer->SetAlignment(TextWriter::kAlignLeft);
    // The element's transition alpha replaces the top byte of the script's colour, so the text
    // fades with its element.
    writer->SetColour((static_cast<uint32_t>(m_uAlpha) << 24) | (m_uColour & 0xFFFFFFu));
    // The writer's right edge (its left plus its width) stays within a whole number as the rectangle's does.
    writer->SetRect(r.left, r.top, TruncateToInt(static_cast<double>(r.right) - r.left),
                    TruncateToInt(static_cast<double>(r.bottom) - r.top));
    writer->DrawText(0, 0, text);
}

GuiRect ScreenVar::TextRect() const
{
    // The relative sizes are already screen fractions, so they are measured against 1; 0.25 wide
    // at scale 2 on a 1024-wide display spans 512 pixels.
    return RectFromCorner(m_fRelWidth * m_fScale, 1.0f, m_fRelHeight * m_fScale, 1.0f);
}

// ---- ScreenVarImage

ScreenVarImage::ScreenVarImage(const GuiRect& rect, const char* name, const char* variable)
    : ScreenElement(rect, name), m_variable(variable ? variable : "")
{
    m_iType = WT_SCREENVARIMAGE;
    // Thumbnails load only for SCENARIO_THUMBNAIL; for any other variable every slot stays empty
    // and the element draws nothing.
    if (SameNoCase(m_variable, "SCENARIO_THUMBNAIL"))
        for (size_t i = 0; i < kThumbnails.size(); ++i)
            m_images[i] = std::make_unique<ScreenSpriteSet>(FrontEndPicturePath(kThumbnails[i]));
}

const ScreenSpriteSet* ScreenVarImage::CurrentImage() const
{
    bool sandbox = false;
    int32_t index = 0, park = 0;
    ScenarioChoice(sandbox, index, park);
    // Parks count from 1, so park 1 uses the first thumbnail. Park 0, which ScenarioChoice leaves
    // when no shell answers, and anything above the count give no image.
    if (park < 1 || park > static_cast<int32_t>(m_images.size()))
        return nullptr;
    return m_images[static_cast<size_t>(park - 1)].get();
}

float ScreenVarImage::GetRelativeWidth() const
{
    const ScreenSpriteSet* image = CurrentImage();
    // Without an image the element measures half the page, so transitions still have a size to
    // move past an edge.
    return image ? static_cast<float>(image->GetWidth()) / kFrontEndPageWidth : 0.5f;
}

float ScreenVarImage::GetRelativeHeight() const
{
    const ScreenSpriteSet* image = CurrentImage();
    return image ? static_cast<float>(image->GetHeight()) / kFrontEndPageHeight : 0.5f;
}

void ScreenVarImage::Draw()
{
    if (!m_bActive)
        return;
    // The image is chosen anew on each draw from the current scenario choice, so the picture
    // follows the selection.
    if (const ScreenSpriteSet* image = CurrentImage())
        DrawImage(*image);
}
