#include "Input/WindowSystem.h"

#include "Core/ConfigFile.h"
#include "Core/CoreEngine.h"
#include "Core/Log.h"
#include "Core/Message.h"
#include "Core/MessageDispatcher.h"

#include <algorithm>
#include <cstring>

WindowSystem* g_WindowSystem = nullptr;

WindowSystem::WindowSystem(const char* title, const char* className, int width, int height,
                           std::unique_ptr<Window> platform)
    : className_(className), title_(title), platform_(std::move(platform)), width_(width), height_(height)
{
    if (!platform_)
        platform_ = CreatePlatformWindow(className);
    g_WindowSystem = this;

    // One entry per size, smallest first, whatever order and repeats the display gives.
    std::vector<DisplayMode> modes = platform_->ListDisplayModes();
    // Ordered by width, then height. Being stable, the sort leaves equal sizes in the platform's
    // order, so the loop below keeps the first of them: 1920x1080, 1280x720, 1920x1080 becomes
    // 1280x720, 1920x1080.
    std::stable_sort(modes.begin(), modes.end(), [](const DisplayMode& a, const DisplayMode& b) {
        return a.width != b.width ? a.width < b.width : a.height < b.height;
    });
    for (const DisplayMode& mode : modes)
    {
        if (mode.width <= 0 || mode.height <= 0)
            continue;
        const bool known = std::any_of(resolutions_.begin(), resolutions_.end(), [&](const DisplayMode& entry) {
            return entry.width == mode.width && entry.height == mode.height;
        });
        if (!known)
            resolutions_.push_back(mode);
    }
    // Without a listed mode the settings fallback would have no first entry.
    if (resolutions_.empty())
        resolutions_.push_back({width, height});
}

WindowSystem::~WindowSystem()
{
    // The callback given to Create holds a bare this, so it is detached first and destroying the
    // window cannot call into an object that is going away.
    platform_->DetachProcedure();
    platform_->Destroy();
    g_WindowSystem = nullptr;
}

void WindowSystem::Initialize()
{
    ConfigFile& config = g_Engine->GetConfig();
    // The constructor's size and the initial fullscreen_ go in as defaults; the reads that follow
    // replace the members with what the settings hold.
    config.AddDataAsInt("Window", "Width", width_);
    config.AddDataAsInt("Window", "Height", height_);
    config.AddDataAsBool("Window", "Fullscreen", fullscreen_);
    width_ = config.GetDataAsInt("Window", "Width");
    height_ = config.GetDataAsInt("Window", "Height");
    fullscreen_ = ReadFullscreenSetting();
    style_ = fullscreen_ ? STYLE_FULLSCREEN : STYLE_WINDOWED;

    resolutionIndex_ = -1;
    for (size_t i = 0; i < resolutions_.size(); ++i)
    {
        // Only an exact match of both numbers counts; no nearest size is looked for.
        if (resolutions_[i].width == width_ && resolutions_[i].height == height_)
        {
            resolutionIndex_ = static_cast<int>(i);
            break;
        }
    }
    if (resolutionIndex_ == -1)
    {
        // Logged before SetResolution overwrites width_ and height_, so the rejected size is the
        // one reported.
        LogLine("WARNING: Window size is not a display mode: %dx%d, using %dx%d windowed", width_, height_,
                resolutions_[0].width, resolutions_[0].height);
        // Entry 0 is the smallest size and exists because the constructor never leaves the list
        // empty. This call also writes the size back to the settings.
        SetResolution(0);
        // The member, the setting and the style change together, since style_ was already derived
        // from the stored mode above.
        fullscreen_ = false;
        config.SetDataAsBool("Window", "Fullscreen", false);
        style_ = STYLE_WINDOWED;
    }

    WindowDesc desc;
    desc.title = SafeCStr(title_);
    desc.className = SafeCStr(className_);
    desc.width = width_;
    desc.height = height_;
    desc.fullscreen = fullscreen_;
    // Show is reached only when Create succeeds; after a failure HasWindow is what tells the
    // caller.
    if (platform_->Create(desc, [this](WindowMessage message, long param) { WindowProc(message, param); }))
        platform_->Show();
}

void WindowSystem::Update(double)
{
    platform_->PumpMessages();
}

void WindowSystem::SetResolution(int index)
{
    if (!IsListed(index))
        return;
    // Index, reported size and settings move together, so all three name the same list entry.
    resolutionIndex_ = index;
    width_ = resolutions_[static_cast<size_t>(index)].width;
    height_ = resolutions_[static_cast<size_t>(index)].height;
    ConfigFile& config = g_Engine->GetConfig();
    config.SetDataAsInt("Window", "Width", width_);
    config.SetDataAsInt("Window", "Height", height_);
}

void WindowSystem::SetCursorVisibility(bool visible)
{
    cursorVisible_ = visible;
    platform_->ShowCursor(visible);
}

unsigned int WindowSystem::GetNumberOfResolutions() const
{
    return static_cast<unsigned int>(resolutions_.size());
}

unsigned int WindowSystem::GetResolutionWidth(int index) const
{
    return IsListed(index) ? static_cast<unsigned int>(resolutions_[static_cast<size_t>(index)].width) : 0u;
}

unsigned int WindowSystem::GetResolutionHeight(int index) const
{
    return IsListed(index) ? static_cast<unsigned int>(resolutions_[static_cast<size_t>(index)].height) : 0u;
}

unsigned int WindowSystem::GetWidth() const
{
    return static_cast<unsigned int>(width_);
}

unsigned int WindowSystem::GetHeight() const
{
    return static_cast<unsigned int>(height_);
}

void WindowSystem::SetClientSize(int width, int height)
{
    // Only the reported size changes here; resolutionIndex_ and the settings stay as they are.
    width_ = width;
    height_ = height;
}

void WindowSystem::WindowProc(WindowMessage message, long param)
{
    switch (message)
    {
    case WindowMessage::Close:
        platform_->Destroy();
        break;
    case WindowMessage::Destroy:
        // The frame in progress completes; then the main loop ends.
        g_Engine->Quit();
        break;
    case WindowMessage::Input:
        g_Engine->GetDispatcher().Send(Message(MessageId::InputUpdate, Containers::Any(param)));
        break;
    case WindowMessage::MouseMove:
        g_Engine->GetDispatcher().Send(Message(MessageId::MouseUpdate, Containers::Any(param)));
        break;
    }
}

bool WindowSystem::IsListed(int index) const
{
    // Guards every lookup by a caller's index: with three entries 0 to 2 pass, while -1, the value
    // for no resolution, and 3 fail.
    return index >= 0 && static_cast<size_t>(index) < resolutions_.size();
}

bool WindowSystem::ReadFullscreenSetting()
{
    // The settings read anything but "True" as false; say so when the text is neither word.
    const char* text = SafeCStr(g_Engine->GetConfig().GetDataAsCString("Window", "Fullscreen"));
    // The comparison is case-sensitive, so "true" logs the warning and gives a windowed start.
    if (std::strcmp(text, "True") == 0)
        return true;
    if (std::strcmp(text, "False") != 0)
        LogLine("WARNING: Window setting is not True or False: Fullscreen \"%s\", using windowed", text);
    return false;
}
