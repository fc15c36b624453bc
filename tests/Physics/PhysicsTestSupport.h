#pragma once
// What the physics tests share: an object manager over a scratch archetype folder with the physics
// components registered, and a physics system whose engine and renderer are a recording host.

#include "Core/Matrix.h"
#include "Objects/ObjectFactory.h"
#include "Objects/ObjectManager.h"
#include "Objects/ObjectTestSupport.h"
#include "Objects/TwoPointTransform.h"
#include "Physics/PhysicsHost.h"
#include "Physics/PhysicsObject.h"
#include "Physics/PhysicsSystem.h"
#include "Physics/TwoPointCollider.h"

#include <memory>
#include <string>
#include <vector>

/// Stands in for the engine's paused flag, the camera's visible width and the debug overlay.
class RecordingPhysicsHost : public PhysicsHost
{
public:
    struct Circle
    {
        float radius;
        Vector3 colour;
        Vector4 centre;
    };

    bool IsPaused() const override { return paused; }
    float GetVisibleWidth() const override { return visibleWidth; }
    bool IsDebugDrawing() const override { return debugDrawing; }
    void AddDebugCircle(float radius, const Vector3& colour, const Vector4& centre) override
    {
        circles.push_back({radius, colour, centre});
    }

    bool paused = false;
    /// 100 units: a change of x of 0.1 counts as moving.
    float visibleWidth = 100.0f;
    bool debugDrawing = false;
    std::vector<Circle> circles;
};

class PhysicsTest : public EngineTest
{
protected:
    PhysicsTest()
        : folder_(scratch_.MakeFolder("GameObjects") + "/"),
          physics_(std::make_unique<PhysicsSystem>(std::make_unique<RecordingPhysicsHost>())),
          host_(static_cast<RecordingPhysicsHost&>(physics_->GetHost())),
          manager_(std::make_unique<ObjectManager>(folder_.c_str()))
    {
        ObjectFactory& factory = manager_->GetFactory();
        factory.RegisterComponent("PhysicsObject", new PhysicsObject());
        factory.RegisterComponent("TwoPointTransform", new TwoPointTransform());
        factory.RegisterComponent("TwoPointCollider", new TwoPointCollider());
    }

    /// Writes the archetype `name` made of the given component elements and reloads the archetypes.
    void Archetype(const std::string& name, const std::string& components)
    {
        scratch_.Write("GameObjects/" + name + ".xml", "<Object><Name>" + name + "</Name>" + components + "</Object>");
        manager_->GetFactory().LoadTemplates();
    }

    /// The archetype of a circle: radii, Type and, when given, the "Fancy" text.
    static std::string Circle(float collision, float view, int type, const char* fancy = nullptr)
    {
        std::string xml = "<PhysicsObject><CollisionRadius>" + std::to_string(collision) +
                          "</CollisionRadius><ViewRadius>" + std::to_string(view) + "</ViewRadius><Type>" +
                          std::to_string(type) + "</Type>";
        if (fancy != nullptr)
            xml += std::string("<Fancy>") + fancy + "</Fancy>";
        return xml + "</PhysicsObject>";
    }

    /// A new object of that archetype at (x, y, z); returns its id.
    int Create(const char* archetype, float x = 0.0f, float y = 0.0f, float z = 0.0f)
    {
        const int id = manager_->GetFactory().CreateGameObject(archetype);
        EXPECT_GE(id, 0) << archetype;
        manager_->SetPosition(id, x, y, z);
        return id;
    }

    GameObject& Object(int id)
    {
        GameObject* object = manager_->FindObject(id);
        EXPECT_NE(object, nullptr);
        return *object;
    }

    PhysicsObject& Physics(int id)
    {
        PhysicsObject* component = manager_->FindComponent<PhysicsObject>(id);
        EXPECT_NE(component, nullptr);
        return *component;
    }

    std::string folder_;
    // Declared before the manager: objects are destroyed while the physics system still exists.
    std::unique_ptr<PhysicsSystem> physics_;
    RecordingPhysicsHost& host_;
    std::unique_ptr<ObjectManager> manager_;
};
