#include "Core/CoreEngine.h"

#include "Core/ConfigFile.h"
#include "Core/MessageDispatcher.h"
#include "Core/ResourceManager.h"
#include "Core/System.h"
#include "Core/TypeName.h"
#include "Platform/Clock.h"

#include <cstdint>

CoreEngine* g_Engine = nullptr;

CoreEngine::CoreEngine()
    : settings_(std::make_unique<ConfigFile>()),
      dispatcher_(std::make_unique<MessageDispatcher>()),
      resources_(std::make_unique<ResourceManager>()),
      systemTimes_(&HashString)
{
    g_Engine = this;
}

CoreEngine::~CoreEngine()
{
    // Systems unregister from the dispatcher in their destructors: they go before it does.
    if (!systems_.empty())
        Shutdown();
    resources_.reset();
    dispatcher_.reset();
    settings_.reset();
    if (g_Engine == this)
        g_Engine = nullptr;
}

void CoreEngine::AddSystem(System* system)
{
    std::unique_ptr<System> owned(system);
    if (owned == nullptr)
        return;
    owned->Initialize();
    const System& added = *owned;
    owned->name_ = ClassName(typeid(added));
    // Two systems of one class share an entry: the first insert wins.
    systemTimes_.Insert(owned->name_, -1);
    systems_.push_back(std::move(owned));
}

void CoreEngine::Run()
{
    for (size_t i = 0; i < systems_.size(); ++i)
        systems_[i]->PostInitialize();

    uint32_t previous = TimeGetTime();
    running_ = true;
    do
    {
        const uint32_t now = TimeGetTime();
        // Unsigned difference: the counter's wrap still gives the small positive step.
        const double dt = static_cast<double>(static_cast<uint32_t>(now - previous)) * 0.001;
        // A second reading, not `now`, on purpose: the moment between the two readings belongs to no
        // frame's dt, as the game's timing was tuned.
        previous = TimeGetTime();

        const size_t count = systems_.size();
        for (size_t i = 0; i < count; ++i)
        {
            System* system = systems_[i].get();
            const uint32_t start = TimeGetTime();
            system->Update(dt);
            const uint32_t elapsed = TimeGetTime() - start;
            if (HashMap<String, int>::Node* entry = systemTimes_.Find(system->name_))
                entry->value = static_cast<int>(elapsed);
        }

        dispatcher_->DeliverPosted();
    } while (running_);
}

void CoreEngine::Shutdown()
{
    resources_->ReleaseAll();
    for (size_t i = systems_.size(); i > 0; --i)
        systems_[i - 1]->Uninitialize();
    // Each system leaves the list before its destructor runs, so the list never holds a
    // system that is being deleted.
    while (!systems_.empty())
    {
        std::unique_ptr<System> last = std::move(systems_.back());
        systems_.pop_back();
        last.reset();
    }
}

void CoreEngine::Quit()
{
    running_ = false;
}

void CoreEngine::Pause(bool paused)
{
    paused_ = paused;
}

int CoreEngine::GetSystemTime(const char* name) const
{
    const String key = String("class ") + String(SafeCStr(name));
    const HashMap<String, int>::Node* entry = systemTimes_.Find(key);
    return entry != nullptr ? entry->value : -1;
}
