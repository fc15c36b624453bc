#pragma once

#include "Core/Any.h"
#include "Core/String.h"
#include "Core/Vector2d.h"

#include <memory>
#include <string>
#include <vector>

class BaseSerializer;
class UIEffect;
class UIInterface;

/// One element of a UI screen: its snippet, its running effects and its place on the screen. Owned by
/// its interface. Registers for the effect-removal message while it lives.
class UIObject
{
public:
    UIObject();
    virtual ~UIObject();
    UIObject(const UIObject&) = delete;
    UIObject& operator=(const UIObject&) = delete;

    /// Runs Code without a preamble when it is not empty; the kinds add their own.
    virtual void Update(double dt);
    /// Reads "Position", "Name" and "Code" from the element the serializer stands on, with a warning
    /// line for each one missing.
    virtual void Serialize(BaseSerializer& serializer);
    virtual void SetAlpha(float alpha) = 0;
    virtual void SetVisible(bool visible) { (void)visible; }
    virtual void SetSelected(bool selected) { selected_ = selected; }
    /// Where the object is drawn; its Position (and hover test) stays.
    virtual void SetQuadPosition(float x, float y) { (void)x, (void)y; }
    virtual void SetPosition(float x, float y) { (void)x, (void)y; }
    /// Where the object is drawn.
    virtual void GetPosition(Vector2d& out) const = 0;

    /// Takes ownership; the effect's target becomes this object, then its OnStart runs.
    void AddEffect(std::unique_ptr<UIEffect> effect);
    /// Advances every effect by dt, applies those past their delay and posts the removal of those past
    /// their end. A step above 1000 s first takes away each effect's repeat flag (the clears).
    void UpdateEffects(double dt);

    void SetForceSelected(bool forced) { forceSelected_ = forced; }
    void SetLink(int direction, UIObject* other);
    void SetID(int id) { id_ = id; }
    void SetInterface(UIInterface* owner) { interface_ = owner; }

    /// The navigation links' directions, as SetLink takes them.
    enum Direction
    {
        LINK_DOWN,
        LINK_LEFT,
        LINK_RIGHT,
        LINK_UP,
        LINK_COUNT
    };

    int GetID() const { return id_; }
    const String& GetName() const { return name_; }
    const String& GetCode() const { return code_; }
    bool IsSelected() const { return selected_; }
    bool IsForceSelected() const { return forceSelected_; }
    UIInterface* GetInterface() const { return interface_; }
    /// The Position from the file, which the hover test uses.
    const Vector2d& GetLogicalPosition() const { return position_; }
    UIObject* GetLink(int direction) const;
    const std::vector<std::unique_ptr<UIEffect>>& GetEffects() const { return effects_; }

protected:
    /// `WARNING/ERROR: <kind> in "<file>" does not have "<element>" field.`
    static void ReportMissing(BaseSerializer& serializer, const char* prefix, const char* element);
    /// Starts codeText_ with the first lines of every object preamble: the Vec3 import and gPos.
    void BeginPreamble();
    /// Appends the gID, gInterfaceID and gSelected lines.
    void AppendPreambleIDs();
    /// Appends Code to codeText_ and runs the whole text through the script host.
    void RunCodeText();

    UIObject* links_[LINK_COUNT] = {};
    String code_;
    std::vector<std::unique_ptr<UIEffect>> effects_;
    int id_ = -1;
    String name_;
    UIInterface* interface_ = nullptr;
    Vector2d position_{0.0f, 0.0f};
    bool selected_ = false;
    bool forceSelected_ = false;
    /// The preamble and code of the last run; kept so its room is reused every frame.
    std::string codeText_;

private:
    /// The receiver of the effect-removal message: every object gets every one and acts only on its own.
    void Msg_RemoveEffect(Containers::Any data);
};
