#pragma once
// What the object tests share: an engine in a scratch data folder, and a component that
// records what is done to it and can run test code at each of its operations.

#include "Core/BaseSerializer.h"
#include "Core/CoreEngine.h"
#include "Objects/GOComponent.h"
#include "Objects/GameObject.h"
#include "Support/ScopedEnvironment.h"
#include "Support/ScratchFolder.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

/// What happened, in order, as "tag.Operation" entries.
using EventLog = std::vector<std::string>;

class ProbeComponent : public GOComponent
{
public:
    using Hook = std::function<void(ProbeComponent&)>;

    ProbeComponent(std::string tag, EventLog* log, GameObject* owner = nullptr)
        : GOComponent(owner), tag_(std::move(tag)), log_(log)
    {
    }
    ~ProbeComponent() override { Record("~"); }

    GOComponent* Clone(GameObject* owner) override
    {
        auto* copy = new ProbeComponent(tag_, log_, owner);
        copy->onInitialize = onInitialize;
        copy->onPostInitialize = onPostInitialize;
        copy->onUpdate = onUpdate;
        copy->onUninitialize = onUninitialize;
        copy->setting = setting;
        return copy;
    }
    void Initialize() override { Run("Initialize", onInitialize); }
    void PostInitialize() override { Run("PostInitialize", onPostInitialize); }
    void Update(double) override { Run("Update", onUpdate); }
    void Uninitialize() override { Run("Uninitialize", onUninitialize); }
    /// Reads the optional child "Setting".
    void Serialize(BaseSerializer& serializer) override
    {
        if (serializer.GoToChild("Setting"))
        {
            serializer.Serialize(setting);
            serializer.GoToParent();
        }
    }

    const std::string& Tag() const { return tag_; }

    Hook onInitialize, onPostInitialize, onUpdate, onUninitialize;
    /// Stands for a setting read from an archetype: copied by Clone.
    int setting = 0;

private:
    void Record(const char* what)
    {
        if (log_)
            log_->push_back(tag_ + "." + what);
    }
    void Run(const char* what, const Hook& hook)
    {
        Record(what);
        if (hook)
            hook(*this);
    }

    std::string tag_;
    EventLog* log_;
};

/// A second kind, to tell kinds apart in GetComponent.
class OtherProbe : public ProbeComponent
{
public:
    using ProbeComponent::ProbeComponent;
};

/// A live engine whose settings live in a scratch folder.
class EngineTest : public ::testing::Test
{
protected:
    EngineTest()
    {
        environment_.Set("XDG_DATA_HOME", scratch_.Path().c_str());
        engine_ = std::make_unique<CoreEngine>();
    }

    ScratchFolder scratch_;
    ScopedEnvironment environment_;
    std::unique_ptr<CoreEngine> engine_;
};
