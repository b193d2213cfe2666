#pragma once

#include "kelmaudio/Types.h"

#include <cstdint>
#include <mutex>
#include <vector>

namespace kelmaudio {

class Device;

// A secondary buffer: PCM of its own format that the device mixes into its output
// from a play cursor, once or looping, at its own volume and frequency.
// Safe to call from any thread; lock and unlock bracket a write and hold the
// buffer's lock in between, so nothing else may be called on the buffer then.
class SoundBuffer {
public:
    ~SoundBuffer();

    SoundBuffer(const SoundBuffer&) = delete;
    SoundBuffer& operator=(const SoundBuffer&) = delete;

    Result getStatus(uint32_t& status);
    // The play cursor: the byte of the next frame to be mixed, in [0, size), block
    // aligned. The write cursor is where writing is safe: one mix period ahead.
    Result getCurrentPosition(uint32_t* playCursor, uint32_t* writeCursor);
    // Moves the play cursor; cut to a whole block, beyond the end is refused.
    Result setCurrentPosition(uint32_t position);
    // Gives the range [offset, offset + bytes) as one or two parts when it wraps
    // past the end. Until unlock, the buffer's lock is held.
    Result lock(uint32_t offset, uint32_t bytes, void** part1, uint32_t* bytes1, void** part2, uint32_t* bytes2);
    Result unlock(void* part1, uint32_t bytes1, void* part2, uint32_t bytes2);
    // Plays from the play cursor; with PlayLooping it wraps at the end, else it
    // stops there and the cursor goes back to 0. Playing a playing buffer only
    // changes its looping.
    Result play(uint32_t flags);
    // Stops; the cursor stays at the next frame.
    Result stop();
    // Hundredths of a decibel, VolumeMin (silence) to VolumeMax.
    Result setVolume(long volume);
    Result getVolume(long& volume);
    // Playback rate in Hz; the mixer resamples to the device rate.
    Result setFrequency(uint32_t frequency);
    Result getFrequency(uint32_t& frequency);

    uint32_t getSize() const { return static_cast<uint32_t>(data.size()); }
    const WaveFormat& getFormat() const { return format; }

private:
    friend class Device;
    SoundBuffer(Device* device, const WaveFormat& format, uint32_t bytes);

    // Adds up to frames frames of this buffer into out (stereo, device rate).
    void mixInto(int32_t* out, int frames, uint32_t deviceRate);
    // One frame as left and right samples in 16-bit range.
    void frameAt(uint64_t frame, int32_t& left, int32_t& right) const;

    Device* device;
    WaveFormat format;
    std::vector<uint8_t> data;
    uint64_t frames;
    std::mutex mutex;
    bool locked = false;
    bool playing = false;
    bool looping = false;
    long volume = VolumeMax;
    // Linear gain of the volume, in 1/65536.
    int32_t gain = 65536;
    uint32_t frequency;
    // Position in frames, 32.32 fixed point.
    uint64_t position = 0;
};

} // namespace kelmaudio
