#include "Input/KinectCapture.h"

#include "Core/Log.h"
#include "Input/KinectTracking.h"
#include "Platform/MessageBox.h"
#include "Platform/Process.h"
#include "Platform/Sensor/NoSensor.h"
#include "Platform/Sensor/SensorEvent.h"

namespace
{

constexpr std::chrono::milliseconds CAPTURE_WAIT{100};

} // namespace

KinectCapture::KinectCapture(std::unique_ptr<SensorRuntime> runtime, KinectTracking& tracking)
    : runtime_(runtime != nullptr ? std::move(runtime) : std::make_unique<NoSensor>()), tracking_(tracking),
      exit_(EndProcess)
{
    RegisterStatusCallback();
}

KinectCapture::~KinectCapture()
{
    if (active_)
        Shutdown();
    // The runtime's own thread may be inside the callback: ending the runtime waits for it.
    runtime_->SetStatusCallback(nullptr);
    runtime_.reset();
    if (thread_.joinable())
        thread_.join();
}

void KinectCapture::StartSensor()
{
    // Step 1: the sensor, and the id its removal is reported under.
    if (!hasSensor_)
    {
        if (!runtime_->CreateSensor(0))
            return;
        hasSensor_ = true;
        connectionId_ = runtime_->GetConnectionId();
    }
    // Step 2: the frame events the runtime sets.
    depthEvent_ = std::make_unique<SensorEvent>(SensorEvent::Reset::Manual);
    colorEvent_ = std::make_unique<SensorEvent>(SensorEvent::Reset::Manual);
    skeletonEvent_ = std::make_unique<SensorEvent>(SensorEvent::Reset::Manual);
    // Step 3: registered again; the runtime replaces the first registration.
    RegisterStatusCallback();
    // Step 4: without the skeleton engine, colour and depth alone.
    SensorResult result =
        runtime_->Initialize(SENSOR_USE_DEPTH_AND_PLAYER_INDEX | SENSOR_USE_COLOR | SENSOR_USE_SKELETON);
    if (result == SENSOR_SKELETON_BUSY)
        result = runtime_->Initialize(SENSOR_USE_COLOR | SENSOR_USE_DEPTH);
    // Step 5: a runtime that will not start leaves the sensor off, with one line.
    if (result < 0)
    {
        LogLine(result == SENSOR_IN_USE ? "Kinect in use" : "Kinect initialize failed");
        return;
    }
    // Steps 6 to 8: tracking and streams; their failures are silent.
    const bool skeleton =
        (runtime_->GetInitializeFlags() & (SENSOR_USE_SKELETON | SENSOR_USE_DEPTH_AND_PLAYER_INDEX)) != 0;
    if (skeleton && runtime_->EnableSkeletonTracking(skeletonEvent_.get(), 0) < 0)
        return;
    if (runtime_->OpenImageStream(SensorImage::Color, SensorResolution::Res640x480, 0, 2, colorEvent_.get(),
                                  &colorStream_) < 0)
        return;
    if (runtime_->OpenImageStream(skeleton ? SensorImage::DepthAndPlayerIndex : SensorImage::Depth,
                                  SensorResolution::Res320x240, 0, 2, depthEvent_.get(), &depthStream_) < 0)
        return;
    // Steps 9 to 11: a synchronous sensor's frames are processed by BeginFrame instead of a thread.
    stopEvent_ = std::make_unique<SensorEvent>(SensorEvent::Reset::Auto);
    if (!runtime_->IsSynchronous())
        thread_ = std::thread(&KinectCapture::ThreadProc, this);
    active_ = true;
}

void KinectCapture::Shutdown()
{
    if (stopEvent_ != nullptr)
    {
        stopEvent_->Set();
        if (thread_.joinable())
            thread_.join();
        captureRunning_ = false;
        stopEvent_.reset();
    }
    active_ = false;
    if (hasSensor_)
        runtime_->Shutdown();
    skeletonEvent_.reset();
    depthEvent_.reset();
    colorEvent_.reset();
    if (hasSensor_)
    {
        runtime_->ReleaseSensor();
        hasSensor_ = false;
    }
}

void KinectCapture::ReleaseSensor()
{
    if (hasSensor_)
        runtime_->ReleaseSensor();
    hasSensor_ = false;
    depthStream_ = 0;
    colorStream_ = 0;
}

void KinectCapture::BeginFrame()
{
    if (hasSensor_ && runtime_->IsSynchronous())
    {
        runtime_->AdvanceFrame();
        if (active_)
            CaptureStep(std::chrono::milliseconds(0));
    }
    {
        std::lock_guard<std::mutex> guard(reportsLock_);
        handling_.swap(reports_);
    }
    for (const auto& [status, id] : handling_)
        OnStatus(status, id);
    handling_.clear();
}

void KinectCapture::ThreadProc()
{
    captureRunning_ = true;
    while (captureRunning_)
    {
        if (!CaptureStep(CAPTURE_WAIT))
            return;
    }
}

bool KinectCapture::CaptureStep(std::chrono::milliseconds timeout)
{
    SensorEvent* const events[] = {stopEvent_.get(), depthEvent_.get(), colorEvent_.get(), skeletonEvent_.get()};
    switch (SensorEvent::WaitAny(events, 4, timeout))
    {
    case 0:
        return false;
    case 1:
        runtime_->TakeImageFrame(depthStream_);
        break;
    case 2:
        runtime_->TakeImageFrame(colorStream_);
        break;
    case 3:
        tracking_.ProcessSkeletonFrame(*runtime_);
        break;
    default:
        break;
    }
    return true;
}

void KinectCapture::QueueStatus(SensorResult status, const std::string& id)
{
    std::lock_guard<std::mutex> guard(reportsLock_);
    reports_.emplace_back(status, id);
}

void KinectCapture::OnStatus(SensorResult status, const std::string& id)
{
    // Without a sensor of ours no report concerns the game.
    if (connectionId_.empty())
        return;
    if (status >= 0)
    {
        exit_(-1);
        return;
    }
    if (id != connectionId_)
        return;
    Shutdown();
    ReleaseSensor();
    ShowMessageBox("Error", "Kinect Unplugged. Restart Application Needed.");
    exit_(-1);
}

void KinectCapture::RegisterStatusCallback()
{
    runtime_->SetStatusCallback([this](SensorResult status, const std::string& id) { QueueStatus(status, id); });
}
