#pragma once

#include "Core/HashMap.h"
#include "Core/String.h"
#include "Graphics/GraphicsUI.h"

#include <memory>
#include <vector>

class Graphics;
class UIEffect;
class UIInterface;
class UIObject;

/// Every UI screen the scripts have added, the stack whose top runs its code and reacts to the cursor,
/// and the named effect prototypes. Handed to the renderer at start-up, which owns it and updates it
/// each frame before drawing; reachable through g_UISystem. Scripts address screens and objects by index.
class UISystem : public GraphicsUI
{
public:
    /// Sets g_UISystem.
    UISystem();
    /// Deletes every screen in order (their quads leave the renderer's map), then clears g_UISystem.
    ~UISystem() override;
    UISystem(const UISystem&) = delete;
    UISystem& operator=(const UISystem&) = delete;

    /// Once per frame with the renderer's clamped step. Right after any stack change it does nothing
    /// at all; otherwise the top screen's code and objects run, then every screen's effects advance.
    void Update(double dt) override;
    /// Takes ownership; a name already present keeps its first prototype.
    void RegisterEffect(const char* name, UIEffect* prototype);

    // The script-facing operations of the module UI. Bad indices do nothing, or give -1 or false.
    /// Reads "./Assets/Art/UI/<file>" into a new screen; its ID is its index.
    int AddInterface(const char* file);
    int GetInterfaceID(const char* name);
    int GetUIObjectID(int interfaceId, const char* name);
    bool GetUIObjectSelected(int interfaceId, int objectId);
    void PushTopInterface(int interfaceId);
    /// The leaving screen (for SetTopInterface the whole old stack) is off the stack before its
    /// UninitializeCode runs, so a stack operation there neither runs it again nor is undone.
    void PopTopInterface();
    void SetTopInterface(int interfaceId);
    void SetUIObjectPosition(int interfaceId, int objectId, float x, float y);
    void SetUIObjectSelected(int interfaceId, int objectId, bool selected);
    /// Sprites only: freezes the image.
    void SetUIObjectForceSelected(int interfaceId, int objectId, bool forced);
    /// Navigation links are stored and never followed.
    void SetUIObjectDown(int interfaceId, int objectId, int other);
    void SetUIObjectLeft(int interfaceId, int objectId, int other);
    void SetUIObjectRight(int interfaceId, int objectId, int other);
    void SetUIObjectUp(int interfaceId, int objectId, int other);
    void UseInterfaceEffect(const char* effect, int interfaceId, double delay, double duration);
    void UseObjectEffect(const char* effect, int interfaceId, int objectId, double delay, double duration);
    /// Ends the effects with one step of 100000 s; no pulse restarts.
    void ClearInterfaceEffects(int interfaceId);
    void ClearObjectEffects(int interfaceId, int objectId);

    /// The step the clears advance by.
    static constexpr double CLEAR_STEP = 100000.0;

    /// Null outside 0 .. count - 1.
    UIInterface* GetInterface(int interfaceId) const;
    UIObject* GetUIObject(int interfaceId, int objectId) const;
    int GetInterfaceCount() const { return int(interfaces_.size()); }
    const std::vector<int>& GetStack() const { return stack_; }
    bool IsSkippingFrame() const { return skipFrame_; }
    /// The prototype of that exact name, or null.
    const UIEffect* FindEffect(const char* name) const;

private:
    /// The prototype, or null after the "is not a valid UI Effect." line.
    const UIEffect* EffectOrReport(const char* name) const;
    void SetLink(int interfaceId, int objectId, int direction, int other);
    /// Shows or hides the loader of the screen at that index.
    void ShowLoader(int interfaceId, bool shown);

    HashMap<String, UIEffect*> effects_;
    std::vector<std::unique_ptr<UIEffect>> prototypes_;
    std::vector<std::unique_ptr<UIInterface>> interfaces_;
    std::vector<int> stack_;
    bool skipFrame_ = false;
};

/// The UI system, set by its constructor and cleared by its destructor (who checks it: Core/System.h).
extern UISystem* g_UISystem;

/// Creates the UI system and hands it to the renderer, which owns it from then on.
UISystem& CreateUISystem(Graphics& renderer);

/// The five effect prototypes, "FadeIn", "FadeOut", "MoveDown", "MoveUp", "Pulse", in that order;
/// called once at start-up right after the renderer (and with it the UI system) exists.
void RegisterUIEffects();
