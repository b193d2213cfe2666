/*
 * Tests the SDL audio output device in three cases. An unknown SDL_AUDIODRIVER makes create fail
 * with NoDriver, leave the pointer null and set an error text. A manual rate set before create
 * gives a manual device at that rate, which lastManual reports until it is destroyed. A looping
 * 16-bit mono sine played through SDL's disk driver is read back from the raw file to measure its
 * pitch and level, and to check that both channels match.
 */
#include <gtest/gtest.h>

#include "kelmaudio/Device.h"
#include "kelmaudio/SoundBuffer.h"
#include "ScopedEnv.h"
#include "SoundLevels.h"
#include "WaitFor.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using namespace kelmaudio;

using kelmtest::ScopedEnv;

TEST(SdlOutput, NoDriverIsACleanFailure) {
    ScopedEnv driver("SDL_AUDIODRIVER", "no_such_driver");
    std::unique_ptr<Device> device;
    EXPECT_EQ(Device::create(device), Result::NoDriver);
    EXPECT_EQ(device, nullptr);
    EXPECT_NE(Device::getLastError(), "");
}

TEST(SdlOutput, ManualRateMakesCreateGiveAManualDevice) {
    Device::setManualRate(22050);
    std::unique_ptr<Device> device;
    EXPECT_EQ(Device::create(device), Result::Ok);
    // Cleared before any ASSERT can return early, so a failed check here never leaves the manual
    // rate set for later tests.
    Device::setManualRate(0);
    ASSERT_NE(device, nullptr);
    EXPECT_TRUE(device->isManual());
    EXPECT_EQ(device->getRate(), 22050u);
    EXPECT_EQ(Device::lastManual(), device.get());
    device.reset();
    EXPECT_EQ(Device::lastManual(), nullptr);
}

// A 440 Hz sine at volume -600 (amplitude 0.5) through SDL's disk driver: the file
// holds the mixed output, whose pitch and level are measured.
TEST(SdlOutput, SineComesOutOfTheDiskDriverAtItsPitchAndLevel) {
    const std::string path = std::string(KELM_TEST_OUTPUT) + "/kelm_audio_disk.raw";
    // Deleting old output keeps a previous run's samples out of the measurement.
    std::remove(path.c_str());
    ScopedEnv driver("SDL_AUDIODRIVER", "disk");
    ScopedEnv file("SDL_DISKAUDIOFILE", path);
    std::unique_ptr<Device> device;
    ASSERT_EQ(Device::create(device), Result::Ok) << Device::getLastError();
    const uint32_t rate = 22050; // the sound's own rate, resampled to the device's
    WaveFormat format;
    format.formatTag = FormatPcm;
    format.channels = 1;
    format.bitsPerSample = 16;
    format.samplesPerSec = rate;
    format.blockAlign = 2;
    // One mono 16-bit frame is 2 bytes, so one second at 22050 Hz is 44100 bytes, the size of the
    // whole buffer.
    format.avgBytesPerSec = rate * 2;
    BufferDesc desc;
    desc.bufferBytes = rate * 2;
    desc.format = &format;
    std::unique_ptr<SoundBuffer> buffer;
    ASSERT_EQ(device->createSoundBuffer(desc, buffer), Result::Ok);
    void* p1;
    void* p2;
    uint32_t n1, n2;
    ASSERT_EQ(buffer->lock(0, desc.bufferBytes, &p1, &n1, &p2, &n2), Result::Ok);
    int16_t* samples = static_cast<int16_t*>(p1);
    for (uint32_t i = 0; i < rate; ++i) {
        // A peak of 30000 stays inside int16_t; sample i has phase 2π·440·i/22050.
        samples[i] = static_cast<int16_t>(std::lround(30000.0 * std::sin(2.0 * M_PI * 440.0 * i / rate)));
    }
    buffer->unlock(p1, n1, p2, n2);
    buffer->setVolume(-600);
    const uint32_t deviceRate = device->getRate();
    // Half a second of it on the disk.
    const size_t begin = soundtest::rawStereoFrames(path);
    buffer->play(PlayLooping);
    ASSERT_TRUE(kelmtest::waitFor("half a second on the disk", soundtest::rawStereoReaches(path, begin + deviceRate / 2)));
    buffer.reset();
    device.reset();

    const std::vector<int16_t> out = soundtest::readRawStereo(path);
    const size_t frames = out.size() / 2;
    ASSERT_GT(frames, deviceRate / 4) << "at least a quarter second written";
    // Skip the silent start, then count rising zero crossings of the left side.
    const soundtest::Span sounding = soundtest::soundingSpan(out);
    const size_t first = sounding.first;
    ASSERT_LT(first + deviceRate / 8, frames);
    const size_t last = sounding.last;
    int crossings = 0;
    double sumSquares = 0;
    for (size_t i = first + 1; i < last; ++i) {
        // A rising crossing is a negative left sample followed by a non-negative one, about 440
        // per second of sound.
        if (out[(i - 1) * 2] < 0 && out[i * 2] >= 0) {
            ++crossings;
        }
        sumSquares += static_cast<double>(out[i * 2]) * out[i * 2];
        EXPECT_EQ(out[i * 2], out[i * 2 + 1]) << "mono reaches both sides";
        // Stops after the first mismatch so a stereo fault is reported once rather than per frame.
        if (out[i * 2] != out[i * 2 + 1]) {
            break;
        }
    }
    const double seconds = static_cast<double>(last - first) / deviceRate;
    EXPECT_NEAR(crossings / seconds, 440.0, 5.0);
    // The loop sums last - first - 1 samples, from first + 1 to last - 1.
    const double rms = std::sqrt(sumSquares / (last - first - 1));
    // Volume -600 scales by 10^(-600/2000) ≈ 0.5012, and a sine's RMS is its peak over √2, so
    // 30000·0.5012/1.414 ≈ 10632.
    EXPECT_NEAR(rms, 30000.0 * 0.5012 / std::sqrt(2.0), 300.0);
}
