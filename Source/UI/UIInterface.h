#pragma once

#include "Core/String.h"

#include <memory>
#include <string>
#include <vector>

class BaseSerializer;
class UIEffect;
class UIObject;

/// One UI screen read from "./Assets/Art/UI/<file>": its objects in document order, closed by the
/// Kinect loader, and three code texts. Created and owned by the UI system, which gives it its ID.
class UIInterface
{
public:
    /// The folder every screen file is read from.
    static constexpr const char* FOLDER = "./Assets/Art/UI/";

    /// Reads the file at once; a file that cannot be read leaves only the loader.
    explicit UIInterface(const char* file);
    ~UIInterface();
    UIInterface(const UIInterface&) = delete;
    UIInterface& operator=(const UIInterface&) = delete;

    /// Reads the root's children: "Code", "InitializeCode", "UninitializeCode", "UIText" (a text),
    /// any other name (a sprite); then appends the loader. A writing serializer gets a warning line
    /// and nothing written.
    void Serialize(BaseSerializer& serializer);
    /// Runs code after the four-line interface preamble (gID, gName, gNumObjects, gSelection).
    void RunCode(const String& code);
    /// Index of the first object of that exact name, the loader included; -1 when none.
    int FindObjectByName(const char* name) const;
    /// Gives every object, the loader included, its own copy of the prototype.
    void ApplyEffectToAll(const UIEffect& prototype, double delay, double duration);

    void SetID(int id) { id_ = id; }

    int GetID() const { return id_; }
    const String& GetName() const { return name_; }
    const String& GetCode() const { return code_; }
    const String& GetInitializeCode() const { return initializeCode_; }
    const String& GetUninitializeCode() const { return uninitializeCode_; }
    int GetObjectCount() const { return int(objects_.size()); }
    /// Null outside 0 .. count - 1.
    UIObject* GetObject(int index) const;
    /// The Kinect loader.
    UIObject* GetLastObject() const { return objects_.empty() ? nullptr : objects_.back().get(); }

private:
    String code_;
    String initializeCode_;
    String uninitializeCode_;
    int id_ = -1;
    String name_;
    std::vector<std::unique_ptr<UIObject>> objects_;
    /// One text per code field: a screen's code may run another of its own while it runs.
    std::string codeTexts_[3];
};
