#pragma once
// What the visible component and shield tests share: an engine over scratch folders whose texture
// and mesh files load without a GPU, a headless renderer, and an effect that records every call.

#include "Core/CoreEngine.h"
#include "Core/Resource.h"
#include "Core/ResourceLoader.h"
#include "Core/ResourceManager.h"
#include "Graphics/Graphics.h"
#include "Graphics/Mesh.h"
#include "Graphics/RenderDevice.h"
#include "Graphics/Texture.h"
#include "Graphics/VisibleComponent.h"
#include "Graphics/VisibleShield.h"
#include "Objects/ObjectFactory.h"
#include "Objects/ObjectManager.h"
#include "Objects/ObjectTestSupport.h"
#include "Platform/Gpu/GpuDeviceFake.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

/// One effect call: a value (its bytes), a matrix (16 floats) or a texture; or a commit.
struct EffectCall
{
    std::string name;
    std::vector<uint8_t> bytes;
    bool texture = false;

    std::vector<float> Floats() const
    {
        std::vector<float> values(bytes.size() / sizeof(float));
        std::memcpy(values.data(), bytes.data(), values.size() * sizeof(float));
        return values;
    }
};

/// Takes the setters and commits of ShaderEffect and keeps them in order.
class RecordingEffect
{
public:
    void SetValue(const char* name, const void* data, uint32_t bytes)
    {
        const auto* first = static_cast<const uint8_t*>(data);
        calls.push_back({name, std::vector<uint8_t>(first, first + bytes), false});
    }
    void SetMatrix(const char* name, const Matrix& matrix) { SetValue(name, &matrix, sizeof matrix); }
    void SetTexture(const char* name, const OGLTexture*) { calls.push_back({name, {}, true}); }
    void CommitChanges() { calls.push_back({"commit", {}, false}); }

    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const EffectCall& call : calls)
            names.push_back(call.name);
        return names;
    }
    /// The last call of that name; fails the test when there is none.
    const EffectCall& Last(const std::string& name) const
    {
        for (auto it = calls.rbegin(); it != calls.rend(); ++it)
            if (it->name == name)
                return *it;
        ADD_FAILURE() << "no call of " << name;
        static const EffectCall none;
        return none;
    }

    std::vector<EffectCall> calls;
};

/// Makes a Texture or a Mesh of any file without reading it, and notes each file asked for.
template<class T>
class NamingLoader : public ResourceLoader
{
public:
    explicit NamingLoader(std::vector<std::string>* asked) : asked_(asked) {}
    Resource* Load(const String&, const String& name) override
    {
        asked_->push_back(SafeCStr(name));
        return new T();
    }
    ResourceLoader* Clone() const override { return new NamingLoader(asked_); }
    String GetName() const override { return String("NamingLoader"); }

private:
    std::vector<std::string>* asked_;
};

/// An object manager over a scratch archetype folder with the renderable components registered,
/// texture files "Default.png", "ZeroBlack.png", "Stone.png", "Bumps.png", mesh files "cube",
/// "Rock.bin", and a headless renderer.
class VisibleEngineTest : public EngineTest
{
protected:
    VisibleEngineTest()
    {
        for (const char* file : {"Default.png", "ZeroBlack.png", "Stone.png", "Bumps.png"})
            scratch_.Write(std::string("Textures/") + file, "image");
        for (const char* file : {"cube", "Rock.bin"})
            scratch_.Write(std::string("Meshes/") + file, "mesh");
        const std::string textures = scratch_.Path() + "/Textures/";
        const std::string meshes = scratch_.Path() + "/Meshes/";
        engine_->GetResources().RegisterLoader(NamingLoader<Texture>(&askedTextures), textures.c_str());
        engine_->GetResources().RegisterLoader(NamingLoader<Mesh>(&askedMeshes), meshes.c_str());
        folder_ = scratch_.MakeFolder("GameObjects") + "/";
        manager_ = std::make_unique<ObjectManager>(folder_.c_str());
        manager_->GetFactory().RegisterComponent("VisibleComponent", new VisibleComponent());
        manager_->GetFactory().RegisterComponent("VisibleShield", new VisibleShield());
    }
    ~VisibleEngineTest() override
    {
        manager_.reset();
        engine_->GetResources().ReleaseAll();
    }

    /// Writes a new archetype of these component elements and loads it; Create makes objects of
    /// the newest one.
    void Archetype(const std::string& components)
    {
        archetype_ = "Thing" + std::to_string(++archetypes_);
        scratch_.Write("GameObjects/" + archetype_ + ".xml",
                       "<Object><Name>" + archetype_ + "</Name>" + components + "</Object>");
        manager_->GetFactory().LoadTemplates();
    }
    int Create() { return manager_->GetFactory().CreateGameObject(archetype_.c_str()); }

    template<class T> T& First(int id)
    {
        GameObject* object = manager_->FindObject(id);
        EXPECT_NE(object, nullptr);
        T* component = object != nullptr ? object->GetComponent<T>() : nullptr;
        if (component == nullptr)
        {
            ADD_FAILURE() << "no component";
            static T none;
            return none;
        }
        return *component;
    }

    Texture* TextureFile(const char* name) { return engine_->GetResources().GetTexture(name); }
    Mesh* MeshFile(const char* name) { return engine_->GetResources().GetMesh(name); }

    std::vector<std::string> askedTextures;
    std::vector<std::string> askedMeshes;
    std::string folder_;
    std::string archetype_;
    int archetypes_ = 0;
    Graphics graphics_;
    std::unique_ptr<ObjectManager> manager_;
    RenderDevice device_{std::make_unique<GpuDeviceFake>()};
};

/// The image of a point under a row-vector matrix.
inline Vector3 TransformPoint(const Matrix& m, float x, float y, float z)
{
    const Vector4 p = Vector4Transform(Vector4{x, y, z, 1.0f}, m);
    return {p.x, p.y, p.z};
}

inline Matrix MatrixOf(const EffectCall& call)
{
    Matrix m{};
    if (call.bytes.size() == sizeof m)
        std::memcpy(&m, call.bytes.data(), sizeof m);
    return m;
}
