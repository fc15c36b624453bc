// The Sound script module with and without a sound system: its functions are there only when the
// system is, like those of every other system's module.
#include "Core/ConfigFile.h"
#include "ScriptBinding/ScriptHostFixture.h"
#include "ScriptBinding/ScriptRegistration.h"
#include "Scripting/ScriptTestSupport.h"
#include "Sound/RecordingAudioDevice.h"
#include "Sound/SoundSystem.h"
#include "Support/LogCapture.h"
#include "Support/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{

class SoundScriptTest : public ScriptHostFixture, public ::testing::WithParamInterface<bool>
{
protected:
    void Prepare() override
    {
        environment_.Set("XDG_DATA_HOME", (Scratch() / "data").c_str());
        if (!GetParam())
            return;
        Scratch().Write("Sound/SFX/Click.wav", "");
        Scratch().MakeFolder("Sound/Music");
        settings_ = std::make_unique<ConfigFile>();
        sound_ = std::make_unique<SoundSystem>(
            *settings_, [] { return std::unique_ptr<AudioDevice>(std::make_unique<RecordingAudioDevice>()); },
            (Scratch().Path() + "/Sound/").c_str());
        sound_->Initialize();
    }

    void Register(PythonSystem&) override { RegisterScriptFunctions(); }

    void Finish() override
    {
        sound_.reset();
        settings_.reset();
    }

private:
    ScopedEnvironment environment_;
    std::unique_ptr<ConfigFile> settings_;
    std::unique_ptr<SoundSystem> sound_;
};

TEST_P(SoundScriptTest, FunctionsAreThereOnlyWithASoundSystem)
{
    ASSERT_TRUE(Run("import Sound"));
    const char* calls = "Sound.IsMute(), Sound.GetMusicVolume(), Sound.PlaySoundEffect('Click.wav'), "
                        "Sound.ChannelActive(2), Sound.SetBGMusic('None.wav'), Sound.StopAll()";
    if (GetParam())
    {
        EXPECT_EQ(Repr("len([name for name in dir(Sound) if not name.startswith('_')])"), "22");
        EXPECT_EQ(Repr(calls), "(False, 0.75, 2, True, 0, None)");
        return;
    }
    // Without one the module is empty: a call is a script error the engine prints and goes past.
    EXPECT_EQ(Repr("[name for name in dir(Sound) if not name.startswith('_')]"), "[]");
    EXPECT_EQ(Repr(calls), "<raised>");
    DescriptorCapture err(2);
    LogCapture log;
    EXPECT_FALSE(Host().RunCode("import Sound\nSound.PlaySoundEffect('Click.wav')"));
    EXPECT_NE(err.Text().find("AttributeError: module 'Sound' has no attribute 'PlaySoundEffect'"), std::string::npos)
        << err.Text();
    EXPECT_EQ(log.Lines().front(), "ERROR: There was an error in the following code:");
    EXPECT_TRUE(Host().RunCode("import Sound\nSound.__name__"));
}

INSTANTIATE_TEST_SUITE_P(SoundSystem, SoundScriptTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Present" : "Missing"; });

} // namespace
