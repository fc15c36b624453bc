/*
 * Drives the selection loader with replayed sensor frames and checks its images, its timer and the
 * click it gives. The replay places the hand, the UI's hover test sets the loader's flag, the
 * loader's update advances one timer shared between loaders, and a completed timer turns into a
 * single click when the cursor is asked for one. Some tests set the flag directly and skip the
 * input and UI path. An update clears the flag, so hovering has to be reported again in each
 * frame.
 */
#include "UI/KinectSelectingObject.h"

#include "Graphics/ScreenQuad.h"
#include "Input/KinectTestSupport.h"
#include "UITestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{

// Player 1 from sensor frame 1 on, right hand at (0.75, 0.5) of the screen, held.
const std::string TRACKED = "frame 1\nskel 0 2\njoint 0 0.2 -0.5 2\njoint 2 0.2 0.3 2\njoint 4 0 0.3 2\n"
                            "joint 8 0.4 0.3 2\njoint 11 0.45 0.3 1.7\njoint 7 -0.05 0.7 2\nend\nhold 100000\n";
// One highlighting sprite over the whole screen.
const std::string SCREEN =
    "<S><A><Image>Play.png</Image><Highlighted>PlayGlow.png</Highlighted>"
    "<Name>A</Name><Code></Code><Position><X>0</X><Y>0</Y></Position><Scale><X>1</X><Y>1</Y></Scale></A></S>";

std::string Image(const KinectSelectingObject& loader)
{
    return SafeCStr(loader.GetQuad().imageName);
}

class KinectSelectingObjectTest : public UITest
{
protected:
    void Finish() override
    {
        // The cursor sensor points into kinect_, so it is cleared before that object goes; the
        // base fixture's clean-up comes last.
        SetCursorSensor(nullptr);
        kinect_.reset();
        UITest::Finish();
    }

    /// The Kinect is the cursor, as the input system makes it, with the loader's selection wired in.
    void StartKinect(const std::string& replay)
    {
        kinect_ = std::make_unique<KinectUnderTest>(ReplayOf(replay));
        // A completed hover reaches CursorIsClicked through this callback.
        kinect_->kinect.SetSelectionSource(&ConsumeKinectSelection);
        SetCursorSensor(&kinect_->kinect);
        kinect_->Frame();
        kinect_->Frame(); // the first frame's results are handed over in the next update
    }

    KinectSelectingObject& TopLoader()
    {
        const int id = AddScreen("Screen.xml", SCREEN);
        UI().PushTopInterface(id);
        Frame(); // the frame after a stack change is skipped
        // The cast relies on the loader being the last object of a screen, after those read from
        // the file.
        auto& loader = *static_cast<KinectSelectingObject*>(UI().GetInterface(id)->GetLastObject());
        loader.Update(DT); // not hovering: the shared timer starts from 0
        return loader;
    }

    /// A frame of input and UI: the sprite under the hand sets the loader's flag.
    void HoverFrame(double dt)
    {
        // The sensor updates first, so the UI hovers with the cursor position this update handed
        // over.
        kinect_->Frame(dt);
        Frame(dt);
    }

    std::unique_ptr<KinectUnderTest> kinect_;
};

// One step size and the frames at which it must show each image. The timer gains 1.5 x dt a frame,
// changes image every 0.1875 and ends at 1.5. With dt 0.017 a step is 0.0255, so frame 7 (0.1785)
// still shows image 0 and frame 8 (0.204) shows image 1.
struct FrameTable
{
    // Also the suffix of the test's name, so it keeps to letters, digits and underscores.
    const char* name;
    double dt;
    /// The hover frames (1 the first) at which the image changes, 0 to 7.
    std::vector<int> changes;
    // The first hover frame after which the loader is complete.
    int completeAt;
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name instead of its
// bytes.
void PrintTo(const FrameTable& row, std::ostream* out)
{
    *out << row.name;
}

class LoaderFrames : public KinectSelectingObjectTest, public ::testing::WithParamInterface<FrameTable>
{
};

TEST_P(LoaderFrames, ImagesFollowEighthsOfASecondAndCompleteAtTheSecond)
{
    const FrameTable& row = GetParam();
    StartKinect(TRACKED);
    // The images advance only for a tracked player; without one the loader stays on its rest
    // image.
    ASSERT_TRUE(kinect_->kinect.IsActiveWithPlayerOne());
    KinectSelectingObject& loader = TopLoader();
    int image = 0;
    for (int n = 1; n <= row.completeAt; ++n)
    {
        SCOPED_TRACE("hover frame " + std::to_string(n));
        loader.SetHovering(true);
        loader.Update(row.dt);
        // The bound keeps the index inside the seven changes; the completing frame still shows
        // KinectLoad7.
        if (image < 7 && n == row.changes[size_t(image)])
            ++image;
        EXPECT_EQ(Image(loader), "KinectLoad" + std::to_string(image) + ".png");
        EXPECT_FALSE(loader.GetQuad().isHidden);
        EXPECT_EQ(loader.IsComplete(), n == row.completeAt);
        EXPECT_FALSE(loader.IsHovering());
    }
}

INSTANTIATE_TEST_SUITE_P(Steps, LoaderFrames,
                         ::testing::Values(FrameTable{"Sixtyfourths", 1.0 / 64.0, {8, 16, 24, 32, 40, 48, 56}, 64},
                                           // 59 x 0.0255 = 1.5045 completes, 58 x 0.0255 = 1.479 does not
                                           FrameTable{"CappedStep", 0.017, {8, 15, 23, 30, 37, 45, 52}, 59}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(KinectSelectingObjectTest, LeavingBeforeTheSecondHidesResetsAndGivesNoClick)
{
    StartKinect(TRACKED);
    KinectSelectingObject& loader = TopLoader();
    for (int n = 0; n < 58; ++n)
    {
        loader.SetHovering(true);
        loader.Update(0.017);
    }
    // 58 steps of 0.0255 give 1.479, just short of the end at 1.5.
    EXPECT_GT(KinectSelectingObject::GetTimer(), 1.4);
    // No SetHovering before this update, which is how the loader learns that the hand has left.
    loader.Update(0.017);
    EXPECT_TRUE(loader.GetQuad().isHidden);
    EXPECT_EQ(Image(loader), "KinectLoad8.png");
    EXPECT_EQ(KinectSelectingObject::GetTimer(), 0.0);
    EXPECT_FALSE(CursorIsClicked());
}

TEST_F(KinectSelectingObjectTest, AHeldHandClicksOncePerSecondOfHovering)
{
    StartKinect(TRACKED);
    KinectSelectingObject& loader = TopLoader();
    std::vector<int> clicks;
    // Three full rounds. A click puts the timer back to 0, so frame 60 is the first step of the
    // second round.
    for (int n = 1; n <= 3 * 59; ++n)
    {
        HoverFrame(0.017);
        if (CursorIsClicked())
        {
            clicks.push_back(n);
            EXPECT_FALSE(CursorIsClicked()) << "a second call in the same frame";
            EXPECT_TRUE(loader.GetQuad().isHidden);
            EXPECT_EQ(Image(loader), "KinectLoad8.png");
            EXPECT_EQ(KinectSelectingObject::GetTimer(), 0.0);
        }
    }
    EXPECT_EQ(clicks, (std::vector<int>{59, 118, 177}));
}

TEST_F(KinectSelectingObjectTest, AnUnconsumedCompletionClicksAfterTheHandLeft)
{
    StartKinect(TRACKED);
    KinectSelectingObject& loader = TopLoader();
    // Nothing asks for a click in this loop, so the completion is still waiting when it ends.
    for (int n = 0; n < 64; ++n)
        HoverFrame(DT);
    ASSERT_TRUE(loader.IsComplete());
    UI().SetUIObjectPosition(UI().GetStack().back(), 0, 2.0f, 2.0f); // the sprite moves from under the hand
    HoverFrame(DT);
    EXPECT_TRUE(loader.GetQuad().isHidden);
    EXPECT_TRUE(loader.IsComplete()) << "leaving keeps the completion";
    EXPECT_TRUE(CursorIsClicked());
    EXPECT_FALSE(CursorIsClicked());
}

TEST_F(KinectSelectingObjectTest, TwoSpritesUnderTheHandAdvanceTheTimerOnce)
{
    StartKinect(TRACKED);
    // Both sprites cover the whole screen, so both are hovered in the same frame.
    const int id =
        AddScreen("Two.xml", "<S><A><Image>Play.png</Image><Highlighted>PlayGlow.png</Highlighted>"
                             "<Name>A</Name><Code></Code><Position><X>0</X><Y>0</Y></Position><Scale><X>1</X><Y>1</Y></"
                             "Scale></A><B><Image>Play.png</Image>"
                             "<Highlighted>PlayGlow.png</Highlighted><Name>B</Name><Code></Code><Position><X>0</"
                             "X><Y>0</Y></Position><Scale><X>1</X><Y>1</Y></Scale></B></S>");
    UI().PushTopInterface(id);
    Frame();
    // Not hovering, so the shared timer is at 0 before the one frame that counts.
    static_cast<KinectSelectingObject*>(UI().GetInterface(id)->GetLastObject())->Update(DT);
    HoverFrame(DT);
    EXPECT_DOUBLE_EQ(KinectSelectingObject::GetTimer(), DT * 1.5);
}

TEST_F(KinectSelectingObjectTest, WithoutATrackedPlayerAMouseHoverShowsTheRestImageAndNeverClicks)
{
    StartKinect("frame 1\nskel 3 1\nend\nhold 100000\n");
    // Takes the cursor away from the Kinect, which stays connected but has no tracked player.
    SetCursorSensor(&cursor_);
    cursor_.x = 0.5f;
    cursor_.y = 0.5f;
    KinectSelectingObject& loader = TopLoader();
    for (int n = 0; n < 64; ++n)
    {
        HoverFrame(DT);
        EXPECT_EQ(Image(loader), "KinectLoad8.png");
        EXPECT_FALSE(loader.GetQuad().isHidden);
    }
    EXPECT_TRUE(loader.IsComplete()) << "a mouse hover completes as well";
    // Asked directly, because the mouse is the cursor now.
    EXPECT_FALSE(ConsumeKinectSelection());
    EXPECT_TRUE(loader.IsComplete()) << "and is not consumed";
}

TEST_F(KinectSelectingObjectTest, NoClickWithoutAScreenOrWithoutAKinect)
{
    EXPECT_FALSE(ConsumeKinectSelection()) << "no Kinect";
    StartKinect(TRACKED);
    // The Kinect is there by now, but no screen was pushed, so there is no loader to complete.
    EXPECT_FALSE(ConsumeKinectSelection()) << "an empty stack";
}

} // namespace
