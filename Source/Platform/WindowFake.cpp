#include "Platform/WindowFake.h"

bool WindowFake::CreateNative(const WindowDesc& desc)
{
    if (failCreate)
        return false;
    created = desc;
    created.title = "";
    created.className = "";
    return true;
}

void WindowFake::PollEvents()
{
    // Events queued while a pump delivers wait for the next pump, as in a real event queue.
    std::deque<Event> pending;
    pending.swap(events_);
    for (const Event& event : pending)
    {
        switch (event.kind)
        {
        case Event::Kind::Key:
            DeliverKey(0, static_cast<uint16_t>(event.a), event.b != 0);
            break;
        case Event::Kind::Buttons:
            DeliverButtons(static_cast<uint16_t>(event.a));
            break;
        case Event::Kind::MouseMove:
            cursorX = event.a;
            cursorY = event.b;
            DeliverMouseMove(event.a, event.b);
            break;
        case Event::Kind::Close:
            DeliverClose();
            break;
        case Event::Kind::Quit:
            DeliverQuit();
            break;
        }
    }
}

bool WindowFake::ReadCursorPosition(int& x, int& y) const
{
    x = cursorX;
    y = cursorY;
    return true;
}

void WindowFake::WarpCursor(int x, int y)
{
    cursorX = x;
    cursorY = y;
}

uint32_t WindowFake::GetRawInputData(RawInputHandle handle, void* data, uint32_t* size, uint32_t headerSize)
{
    const uint32_t result = Window::GetRawInputData(handle, data, size, headerSize);
    // A failed read may still have written into the buffer; the caller must not use it.
    if (data != nullptr && failRecordRead)
        return RAW_INPUT_ERROR;
    return result;
}
