/*
 * Pairs an id, unchecked here, with its own payload.
 */
#include "Core/Message.h"

Message::Message(int id, const Containers::Any& data) : id(id), data(data)
{
}
