#pragma once

#include "Core/Any.h"

/// The ids a message can carry, written MessageId::NewState and used as plain ints.
/// Ids are 0 to MESSAGE_ID_COUNT - 1; no message uses 0, 4, 7 or 8.
namespace MessageId
{
enum Value : int
{
    NewState = 1,         ///< payload: NewStateMsgData (sent)
    InputUpdate = 2,      ///< payload: long, a raw-input handle (sent)
    MouseUpdate = 3,      ///< payload: long, the packed cursor position (sent)
    AddGameObject = 5,    ///< payload: GameObject* (sent)
    DeleteGameObject = 6, ///< payload: the object's id (posted)
    RemoveEffect = 9,     ///< payload: UIEffect* (posted)
};
}

constexpr int MESSAGE_ID_COUNT = 10;

/// An id and an owned payload. Copying a message clones the payload.
class Message
{
public:
    Message() = default;
    Message(int id, const Containers::Any& data);

    int id = 0;
    Containers::Any data;
};
