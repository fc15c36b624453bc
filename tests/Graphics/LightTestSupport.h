#pragma once
// What the light tests share: objects made from archetype text through a real factory, and the
// light pass effect over the fake device, read back by parameter name.

#include "Graphics/RenderDevice.h"
#include "Graphics/ShaderEffect.h"
#include "Objects/ObjectFactory.h"
#include "Objects/ObjectManager.h"
#include "Objects/ObjectTestSupport.h"
#include "Platform/Gpu/GpuDeviceFake.h"
#include "Platform/Gpu/OGLEffect.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

class LightTest : public EngineTest
{
protected:
    LightTest()
        : folder_(scratch_.MakeFolder("GameObjects") + "/"),
          manager_(std::make_unique<ObjectManager>(folder_.c_str()))
    {
        environment_.Set("QUILLFEN_HEADLESS", "1");
    }

    /// Registers a prototype under its type name (the factory takes ownership).
    void Register(const char* type, GOComponent* prototype) { manager_->GetFactory().RegisterComponent(type, prototype); }

    /// A new object of an archetype made of the given component elements; its id.
    int Create(const std::string& components)
    {
        const std::string name = "Lamp" + std::to_string(archetypes_++);
        scratch_.Write("GameObjects/" + name + ".xml", "<Object><Name>" + name + "</Name>" + components + "</Object>");
        manager_->GetFactory().LoadTemplates();
        return manager_->GetFactory().CreateGameObject(name.c_str());
    }

    template <class T> T& Find(int id)
    {
        GameObject* object = manager_->FindObject(id);
        T* found = object != nullptr ? object->GetComponent<T>() : nullptr;
        if (found == nullptr)
            throw std::runtime_error("no such component");
        return *found;
    }

    std::string folder_;
    std::unique_ptr<ObjectManager> manager_;
    int archetypes_ = 0;
};

/// The shipped light pass effect, on the fake device, with the parameters the lights set cached.
class LightEffect
{
public:
    LightEffect()
        : device_(std::make_unique<GpuDeviceFake>()),
          effect_((std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "Assets" / "Shaders" /
                   "LPass.fx")
                       .string()
                       .c_str(),
                   device_)
    {
        for (const char* name : {"gColor", "gMax", "gMin", "gLightPos_cam", "gLightDir_cam", "gSpecularFactor",
                                 "gSpecularScalar", "gModel"})
            EXPECT_EQ(effect_.AddParameter(name), 0) << name;
    }

    ShaderEffect& Effect() { return effect_; }

    /// The parameter's floats as the effect holds them.
    std::vector<float> Get(const char* name, unsigned count)
    {
        std::vector<float> value(count);
        EXPECT_TRUE(effect_.GetEffect().GetValue(effect_.GetEffect().FindParameter(name), value.data(),
                                                 count * sizeof(float)))
            << name;
        return value;
    }
    float Get(const char* name) { return Get(name, 1)[0]; }

private:
    RenderDevice device_;
    ShaderEffect effect_;
};

inline void ExpectFloats(const std::vector<float>& actual, const std::vector<float>& expected, float tolerance = 1e-5f)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i)
        EXPECT_NEAR(actual[i], expected[i], tolerance) << "component " << i;
}
