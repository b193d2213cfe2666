/*
 * Drives manual devices with small buffers and checks cursors, playing status, the volume curve,
 * resampling, sample formats, summing with clipping, and refused arguments. Most data are 16-bit
 * mono ramps whose sample value tells which frame was mixed. Unless a test changes the frequency,
 * each buffer's frequency equals its device's rate, so one output frame consumes one buffer frame.
 * makeBuffer fills every buffer through a single lock of all its bytes.
 */
#include <gtest/gtest.h>

#include "kelmaudio/Device.h"
#include "kelmaudio/SoundBuffer.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

using namespace kelmaudio;

namespace {

WaveFormat pcm(int channels, int bits, uint32_t rate) {
    WaveFormat format;
    format.formatTag = FormatPcm;
    format.channels = static_cast<uint16_t>(channels);
    format.bitsPerSample = static_cast<uint16_t>(bits);
    format.samplesPerSec = rate;
    format.blockAlign = static_cast<uint16_t>(channels * bits / 8);
    format.avgBytesPerSec = format.blockAlign * rate;
    return format;
}

// A refused creation fails the test and returns null, so callers check the pointer before using
// it.
std::unique_ptr<SoundBuffer> makeBuffer(Device& device, const WaveFormat& format, const std::vector<uint8_t>& bytes) {
    BufferDesc desc;
    desc.flags = CtrlFrequency | CtrlVolume | CtrlPositionNotify | GlobalFocus;
    desc.bufferBytes = static_cast<uint32_t>(bytes.size());
    desc.format = &format;
    std::unique_ptr<SoundBuffer> buffer;
    EXPECT_EQ(device.createSoundBuffer(desc, buffer), Result::Ok);
    if (buffer) {
        void* p1;
        void* p2;
        uint32_t n1, n2;
        // Locking all bytes from 0 puts everything in the first part, so one copy fills the
        // buffer.
        EXPECT_EQ(buffer->lock(0, desc.bufferBytes, &p1, &n1, &p2, &n2), Result::Ok);
        std::memcpy(p1, bytes.data(), n1);
        buffer->unlock(p1, n1, p2, n2);
    }
    return buffer;
}

// 16-bit mono frames counting up: the value tells which frame was mixed.
std::vector<uint8_t> ramp(int frames, int16_t start = 0, int16_t stepValue = 1) {
    std::vector<uint8_t> bytes;
    for (int i = 0; i < frames; ++i) {
        // ramp(100, 0, 100) stores i * 100 in frame i, so a mixed value of 1000 means frame 10; a
        // step of 0 gives a constant level.
        const int16_t v = static_cast<int16_t>(start + i * stepValue);
        bytes.push_back(static_cast<uint8_t>(v & 0xFF));
        bytes.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
    }
    return bytes;
}

uint32_t playCursor(SoundBuffer& buffer) {
    uint32_t play = 0;
    buffer.getCurrentPosition(&play, nullptr);
    return play;
}

bool isPlaying(SoundBuffer& buffer) {
    uint32_t status = 0;
    buffer.getStatus(status);
    return (status & StatusPlaying) != 0;
}

} // namespace

TEST(Mixer, CursorWrapStopAndNaturalEnd) {
    struct Case {
        const char* name;
        bool looping;
        int mixFrames;
        bool playingAfter;
        uint32_t cursorAfter; // bytes
    } cases[] = {
        {"advances by the frames mixed", false, 30, true, 60},
        {"looping wraps past the end", true, 130, true, 60},
        {"once stops at the end and rewinds", false, 100, false, 0},
        {"once stops even when mixing goes on", false, 250, false, 0},
    };
    // Cursors are in bytes, two per 16-bit mono frame. 30 frames read 60. 130 looping frames wrap
    // once and end 30 frames in, again 60. 100 once-only frames end exactly at the end and rewind
    // to 0. At 250 the buffer stops after 100 frames and adds nothing more.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The device is declared before the buffer, so the buffer is destroyed first while the
        // device still lives.
        auto device = Device::createManual(8000);
        auto buffer = makeBuffer(*device, pcm(1, 16, 8000), ramp(100, 0, 100));
        ASSERT_TRUE(buffer);
        buffer->play(c.looping ? PlayLooping : 0);
        device->mix(c.mixFrames);
        EXPECT_EQ(isPlaying(*buffer), c.playingAfter);
        EXPECT_EQ(playCursor(*buffer), c.cursorAfter);
    }
}

TEST(Mixer, StopKeepsTheCursorAndPlayGoesOnFromIt) {
    auto device = Device::createManual(8000);
    auto buffer = makeBuffer(*device, pcm(1, 16, 8000), ramp(100, 0, 100));
    buffer->play(0);
    device->mix(10);
    buffer->stop();
    // Mixing a stopped buffer leaves its position alone, so the cursor stays at frame 10, byte 20.
    device->mix(10);
    EXPECT_EQ(playCursor(*buffer), 20u);
    buffer->play(0);
    std::vector<int16_t> out = device->mix(1);
    EXPECT_EQ(out[0], 1000) << "frame 10 comes next";
    EXPECT_EQ(out[1], 1000) << "mono goes to both sides";
    EXPECT_EQ(buffer->setCurrentPosition(51), Result::Ok);
    EXPECT_EQ(playCursor(*buffer), 50u) << "cut to a whole block";
    EXPECT_EQ(buffer->setCurrentPosition(200), Result::InvalidCall);
}

TEST(Mixer, VolumeFollowsHundredthsOfADecibel) {
    struct Case {
        long volume;
        double amplitude;
    } cases[] = {{0, 1.0}, {-752, 0.4205}, {-600, 0.5012}, {-2000, 0.1}, {-10000, 0.0}};
    // Each amplitude is 10^(volume / 2000): -752 gives 0.4205, -2000 gives 0.1, and -10000 is
    // silence.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.volume);
        auto device = Device::createManual(8000);
        auto buffer = makeBuffer(*device, pcm(1, 16, 8000), ramp(10, 20000, 0));
        ASSERT_EQ(buffer->setVolume(c.volume), Result::Ok);
        buffer->play(PlayLooping);
        std::vector<int16_t> out = device->mix(4);
        // The tolerance is 0.2 percent of the level plus one step for the rounding of gain and
        // shift.
        EXPECT_NEAR(out[0], 20000 * c.amplitude, 20000 * 0.002 + 1);
    }
    auto device = Device::createManual(8000);
    auto buffer = makeBuffer(*device, pcm(1, 16, 8000), ramp(10));
    // 1 is above VolumeMax and -10001 below VolumeMin.
    EXPECT_EQ(buffer->setVolume(1), Result::InvalidCall);
    EXPECT_EQ(buffer->setVolume(-10001), Result::InvalidCall);
}

TEST(Mixer, FrequencyChangesResampleWhilePlaying) {
    auto device = Device::createManual(8000);
    auto buffer = makeBuffer(*device, pcm(1, 16, 8000), ramp(1000, 0, 10));
    buffer->play(0);
    device->mix(100);
    // Equal rates: 100 output frames consume 100 buffer frames, 200 bytes.
    EXPECT_EQ(playCursor(*buffer), 200u);
    buffer->setFrequency(16000);
    device->mix(100);
    EXPECT_EQ(playCursor(*buffer), 600u) << "twice the rate, twice the frames";
    // At 4000 Hz the step is 0.5 frames, starting from frame 300, whose value is 3000.
    buffer->setFrequency(4000);
    std::vector<int16_t> out = device->mix(4);
    // Half a frame per output frame: values between the stored ones, interpolated.
    EXPECT_EQ(out[0], 3000);
    // The output is stereo, so even indices are the left samples of consecutive frames: position
    // 300.5 gives 3005 and 301 gives 3010.
    EXPECT_EQ(out[2], 3005);
    EXPECT_EQ(out[4], 3010);
    EXPECT_EQ(buffer->setFrequency(50), Result::InvalidCall);
    EXPECT_EQ(buffer->setFrequency(FrequencyMax + 1), Result::InvalidCall);
}

TEST(Mixer, FormatsAndTheirSamples) {
    struct Case {
        const char* name;
        WaveFormat format;
        std::vector<uint8_t> frame;
        int16_t left, right;
    } cases[] = {
        {"16-bit stereo", pcm(2, 16, 8000), {0x10, 0x00, 0xF0, 0xFF}, 16, -16},
        {"16-bit mono", pcm(1, 16, 8000), {0x00, 0x80}, -32768, -32768},
        {"8-bit unsigned stereo", pcm(2, 8, 8000), {0xFF, 0x00}, 127 * 256, -128 * 256},
        {"8-bit unsigned mono", pcm(1, 8, 8000), {0x80}, 0, 0},
    };
    // Each case repeats one frame four times, so interpolating toward the next frame changes
    // nothing; bytes 0x10 0x00 are 16 and 0xF0 0xFF are -16.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto device = Device::createManual(8000);
        std::vector<uint8_t> bytes;
        for (int i = 0; i < 4; ++i) {
            bytes.insert(bytes.end(), c.frame.begin(), c.frame.end());
        }
        auto buffer = makeBuffer(*device, c.format, bytes);
        buffer->play(0);
        std::vector<int16_t> out = device->mix(1);
        EXPECT_EQ(out[0], c.left);
        EXPECT_EQ(out[1], c.right);
    }
}

TEST(Mixer, VoicesAddUpAndClip) {
    auto device = Device::createManual(8000);
    auto a = makeBuffer(*device, pcm(1, 16, 8000), ramp(10, 20000, 0));
    auto b = makeBuffer(*device, pcm(1, 16, 8000), ramp(10, 20000, 0));
    auto c = makeBuffer(*device, pcm(1, 16, 8000), ramp(10, -5000, 0));
    a->play(0);
    c->play(0);
    // b is not playing yet, so only 20000 - 5000 sounds.
    EXPECT_EQ(device->mix(1)[0], 15000);
    b->play(0);
    // 20000 + 20000 - 5000 = 35000, which clamps to 32767.
    EXPECT_EQ(device->mix(1)[0], 32767);
    a.reset();
    EXPECT_EQ(device->mix(1)[0], 15000) << "a deleted buffer leaves the mix";
}

TEST(Mixer, RefusedBuffersAndLockWrap) {
    auto device = Device::createManual(44100);
    struct Case {
        const char* name;
        WaveFormat format;
        uint32_t bytes;
        Result result;
    } cases[] = {
        {"six channels", pcm(6, 16, 44100), 1200, Result::BadFormat},
        {"24-bit", pcm(2, 24, 44100), 1200, Result::BadFormat},
        {"not PCM", [] { WaveFormat f = pcm(2, 16, 44100); f.formatTag = 2; return f; }(), 1200, Result::BadFormat},
        {"zero rate", pcm(2, 16, 0), 1200, Result::BadFormat},
        {"zero bytes", pcm(2, 16, 44100), 0, Result::InvalidCall},
        {"part of a block", pcm(2, 16, 44100), 1202, Result::InvalidCall},
        {"fine", pcm(2, 16, 44100), 1200, Result::Ok},
    };
    // Six channels, 24 bits, a tag other than PCM and a 0 Hz rate give BadFormat. 0 bytes, and
    // 1202 bytes (not whole 4-byte blocks), give InvalidCall.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BufferDesc desc;
        desc.bufferBytes = c.bytes;
        desc.format = &c.format;
        std::unique_ptr<SoundBuffer> buffer;
        EXPECT_EQ(device->createSoundBuffer(desc, buffer), c.result);
        EXPECT_EQ(buffer != nullptr, c.result == Result::Ok);
    }
    auto buffer = makeBuffer(*device, pcm(1, 16, 44100), ramp(100));
    void* p1;
    void* p2;
    uint32_t n1, n2;
    // 100 frames of 16-bit mono are 200 bytes. 100 bytes from offset 150 wrap: 50 at the end, then
    // 50 from the start, where p2 points.
    ASSERT_EQ(buffer->lock(150, 100, &p1, &n1, &p2, &n2), Result::Ok);
    EXPECT_EQ(n1, 50u);
    EXPECT_EQ(n2, 50u);
    EXPECT_EQ(p2, static_cast<uint8_t*>(p1) - 150);
    buffer->unlock(p1, n1, p2, n2);
    // An offset equal to the size is refused before locking, so the following unlock has nothing
    // to release.
    EXPECT_EQ(buffer->lock(200, 10, &p1, &n1, &p2, &n2), Result::InvalidCall);
    EXPECT_EQ(buffer->unlock(p1, n1, p2, n2), Result::InvalidCall);

    Caps caps;
    // Caps starts with size 0, which getCaps refuses.
    EXPECT_EQ(device->getCaps(caps), Result::InvalidCall);
    caps.size = CapsRecordSize;
    ASSERT_EQ(device->getCaps(caps), Result::Ok);
    EXPECT_EQ(caps.maxSecondarySampleRate, FrequencyMax);
}
