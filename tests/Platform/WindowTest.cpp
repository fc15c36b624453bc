/*
 * Runs the window code through WindowFake, where tests queue input and PumpMessages delivers it to
 * the window's procedure. Keys and buttons arrive as Input messages whose parameter is a handle,
 * and GetRawInputData turns that handle into a record until the next pump. Mouse moves carry their
 * point directly in the parameter. Further tests cover device registration, quitting, the cursor's
 * display counter and failed creation.
 */
#include "Platform/Window.h"

#include "Platform/WindowFake.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{

struct Delivered
{
    WindowMessage message;
    // Its meaning depends on the message: a record handle for Input, a packed point for MouseMove.
    long param;
};

// A fake window with keyboard and mouse registered, recording what its procedure receives.
class WindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A failed ASSERT in SetUp keeps the test body from running, so tests can rely on a
        // created window.
        ASSERT_TRUE(window.Create(WindowDesc{"t", "c", 640, 480, false},
                                  [this](WindowMessage message, long param) { OnMessage(message, param); }));
        const RawInputDevice devices[] = {{HID_USAGE_PAGE_GENERIC, HID_USAGE_KEYBOARD, 0},
                                          {HID_USAGE_PAGE_GENERIC, HID_USAGE_MOUSE, 0}};
        // Without this step queued keys and buttons would produce no Input messages.
        ASSERT_TRUE(window.RegisterRawInputDevices(devices, 2, sizeof(RawInputDevice)));
    }

    // The callback goes through this virtual method, so a derived fixture can react to messages
    // while they are being delivered.
    virtual void OnMessage(WindowMessage message, long param) { delivered.push_back({message, param}); }

    std::vector<long> InputHandles() const
    {
        std::vector<long> handles;
        for (const Delivered& d : delivered)
            if (d.message == WindowMessage::Input)
                handles.push_back(d.param);
        return handles;
    }

    WindowFake window;
    std::vector<Delivered> delivered;
};

TEST_F(WindowTest, RawRecordIsReadWithSizeQueryThenRead)
{
    // The second argument is true for a release, which shows up below as RI_KEY_BREAK.
    window.QueueKey(65, true);
    window.PumpMessages();
    const std::vector<long> handles = InputHandles();
    ASSERT_EQ(handles.size(), 1u);

    uint32_t size = 0;
    // With a null buffer the call copies nothing, returns 0 and stores the needed size in the
    // last-but-one argument.
    EXPECT_EQ(window.GetRawInputData(handles[0], nullptr, &size, sizeof(RawInputHeader)), 0u);
    ASSERT_GE(size, sizeof(RawInputHeader));

    // One byte too few must fail outright and not give a partial record. A separate size variable
    // keeps the queried size intact for the real read.
    std::vector<unsigned char> small(size - 1);
    uint32_t smallSize = size - 1;
    EXPECT_EQ(window.GetRawInputData(handles[0], small.data(), &smallSize, sizeof(RawInputHeader)),
              RAW_INPUT_ERROR);

    RawInput record{};
    uint32_t fullSize = size;
    // On success the return value is the number of bytes copied.
    EXPECT_EQ(window.GetRawInputData(handles[0], &record, &fullSize, sizeof(RawInputHeader)), size);
    EXPECT_EQ(record.header.type, RawInputType::Keyboard);
    EXPECT_EQ(record.keyboard.virtualKey, 65);
    EXPECT_EQ(record.keyboard.flags & RI_KEY_BREAK, RI_KEY_BREAK);
}

TEST_F(WindowTest, HandlesThatNameNoRecordFail)
{
    window.QueueKey(65, false);
    window.QueueButtons(RI_MOUSE_LEFT_BUTTON_DOWN);
    window.PumpMessages();
    const std::vector<long> handles = InputHandles();
    ASSERT_EQ(handles.size(), 2u);
    EXPECT_NE(handles[0], handles[1]);

    uint32_t size = 0;
    EXPECT_EQ(window.GetRawInputData(handles[1], nullptr, &size, sizeof(RawInputHeader) + 1), RAW_INPUT_ERROR)
        << "a wrong header size is refused";
    // Besides 0 and -1 this tries the number after the newest handle, and a valid handle plus 2 to
    // the power 32. The last one would pass if the handle were cut to 32 bits before the lookup.
    for (long bad : {0L, -1L, handles[1] + 1, 0x100000000L + handles[0]})
    {
        SCOPED_TRACE(bad);
        EXPECT_EQ(window.GetRawInputData(bad, nullptr, &size, sizeof(RawInputHeader)), RAW_INPUT_ERROR);
    }

    // The next pump drops this pump's records, even when it brings new ones.
    window.QueueKey(66, false);
    window.PumpMessages();
    // Handles live for one pump only, so a procedure has to read its record before the next
    // PumpMessages.
    for (long stale : handles)
        EXPECT_EQ(window.GetRawInputData(stale, nullptr, &size, sizeof(RawInputHeader)), RAW_INPUT_ERROR);
    RawInput record{};
    size = sizeof(record);
    // The recorded list still starts with the two stale handles, so the new one is at the back.
    ASSERT_EQ(window.GetRawInputData(InputHandles().back(), &record, &size, sizeof(RawInputHeader)),
              sizeof(record));
    EXPECT_EQ(record.keyboard.virtualKey, 66);
}

TEST(WindowRegistrationTest, OnlyRegisteredDevicesGiveRecords)
{
    struct Row
    {
        const char* name;
        std::vector<RawInputDevice> devices;
        uint32_t recordSize;
        bool accepted;
        bool keys;
        bool buttons;
    };
    // Registration is all or nothing: a keyboard next to an unsupported device is refused, and
    // then the keyboard gives no records either. An empty list is refused too, as is a record size
    // other than that of RawInputDevice.
    const Row rows[] = {
        {"nothing registered", {}, sizeof(RawInputDevice), false, false, false},
        {"keyboard only", {{1, 6, 0}}, sizeof(RawInputDevice), true, true, false},
        {"mouse only", {{1, 2, 0}}, sizeof(RawInputDevice), true, false, true},
        {"both", {{1, 6, 0}, {1, 2, 0}}, sizeof(RawInputDevice), true, true, true},
        {"wrong record size", {{1, 6, 0}, {1, 2, 0}}, 12, false, false, false},
        {"a device that is not keyboard or mouse", {{1, 6, 0}, {1, 4, 0}}, sizeof(RawInputDevice), false, false, false},
        {"another usage page", {{2, 6, 0}}, sizeof(RawInputDevice), false, false, false},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        WindowFake window;
        int inputs = 0;
        int moves = 0;
        ASSERT_TRUE(window.Create(WindowDesc{}, [&](WindowMessage message, long) {
            // Adding the comparison's result counts 1 for a match and 0 otherwise.
            inputs += message == WindowMessage::Input;
            moves += message == WindowMessage::MouseMove;
        }));
        EXPECT_EQ(window.RegisterRawInputDevices(row.devices.data(), static_cast<uint32_t>(row.devices.size()),
                                                 row.recordSize),
                  row.accepted);
        window.QueueKey(65, false);
        window.QueueButtons(RI_MOUSE_RIGHT_BUTTON_DOWN);
        window.QueueMouseMove(3, 4);
        window.PumpMessages();
        // One key and one button were queued, so with both devices registered there are 2 Input
        // messages, with one device 1, and after a refused registration 0.
        EXPECT_EQ(inputs, int(row.keys) + int(row.buttons));
        EXPECT_EQ(moves, 1) << "mouse moves are not raw input";
    }
}

TEST_F(WindowTest, MouseMoveCarriesThePackedClientPoint)
{
    window.QueueMouseMove(12, 34);
    window.QueueMouseMove(-5, -7); // outside the client area
    window.PumpMessages();
    ASSERT_EQ(delivered.size(), 2u);
    EXPECT_EQ(delivered[0].message, WindowMessage::MouseMove);
    // x is in the low 16 bits and y in the next 16: 12 + 34 * 65536 = 2228236.
    EXPECT_EQ(delivered[0].param, 12 + (34 << 16));
    // Each half has to be read as a signed 16-bit value. -5 is stored as 0xFFFB, which would read
    // as 65531 without the cast.
    EXPECT_EQ(static_cast<int16_t>(delivered[1].param & 0xFFFF), -5);
    EXPECT_EQ(static_cast<int16_t>((delivered[1].param >> 16) & 0xFFFF), -7);
}

TEST_F(WindowTest, QuitDestroysTheWindowOnce)
{
    // A close request only reaches the procedure and leaves the window alive. The first quit
    // destroys it, and neither the second quit nor the explicit Destroy may send another Destroy
    // message.
    window.QueueClose();
    window.QueueQuit();
    window.QueueQuit();
    window.PumpMessages();
    window.Destroy();
    ASSERT_EQ(delivered.size(), 2u);
    EXPECT_EQ(delivered[0].message, WindowMessage::Close) << "closing is the procedure's decision";
    EXPECT_EQ(delivered[1].message, WindowMessage::Destroy);
    EXPECT_TRUE(window.IsDestroyed());
    EXPECT_TRUE(window.hidden);
}

TEST(WindowCursorTest, DisplayCounterNests)
{
    struct Step
    {
        bool show;
        int count;
        bool visible;
    };
    // Starts at 0 (shown); shown while the counter is 0 or more.
    const Step steps[] = {{false, -1, false}, {false, -2, false}, {true, -1, false}, {true, 0, true},
                          {true, 1, true},    {true, 2, true},    {false, 1, true},  {false, 0, true},
                          {false, -1, false}};
    // One window serves all steps, so each count builds on the one before and the order of the
    // steps matters.
    WindowFake window;
    ASSERT_TRUE(window.Create(WindowDesc{}, nullptr));
    int index = 0;
    for (const Step& step : steps)
    {
        SCOPED_TRACE(index++);
        // The return value is the counter after the change. Two hides need two shows: after -2 a
        // single show gives -1 and the cursor stays hidden. Surplus shows add up in the same way,
        // so from 2 it takes three hides to reach -1.
        EXPECT_EQ(window.ShowCursor(step.show), step.count);
        EXPECT_EQ(window.cursorVisible, step.visible);
    }
}

TEST(WindowCursorTest, CounterKeptBeforeTheWindowExists)
{
    WindowFake window;
    // The counter drops to -1 at once, but there is no window to apply it to, so cursorVisible
    // changes only when Create runs.
    window.ShowCursor(false);
    EXPECT_TRUE(window.cursorVisible);
    ASSERT_TRUE(window.Create(WindowDesc{}, nullptr));
    EXPECT_FALSE(window.cursorVisible) << "a hide asked for early applies on creation";
}

TEST(WindowCreateTest, FailedCreationLeavesNoWindow)
{
    WindowFake window;
    window.failCreate = true;
    EXPECT_FALSE(window.Create(WindowDesc{}, nullptr));
    EXPECT_FALSE(window.IsCreated());
    EXPECT_EQ(window.GetNativeHandle(), nullptr);
    int x = 0, y = 0;
    EXPECT_FALSE(window.GetCursorPosition(x, y));
    window.Destroy(); // harmless
    // IsDestroyed tells that an existing window went away. It stays false here because there never
    // was one.
    EXPECT_FALSE(window.IsDestroyed());
}

} // namespace
