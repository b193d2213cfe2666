/*
 * Holds one buffer's PCM bytes and plays them into the device's mix. mixInto runs from
 * Device::render with the device mutex already held. It steps a 32.32 position by frequency /
 * device rate for each output frame, interpolates linearly between neighbouring frames, applies
 * gain and adds the result into the accumulator. Control calls take the buffer's own mutex. lock
 * keeps that mutex held until unlock, so render waits on this buffer until then. setVolume stores
 * the volume as given and also turns it into a linear gain once.
 */
#include "kelmaudio/SoundBuffer.h"

#include "kelmaudio/Device.h"

#include <algorithm>
#include <cmath>

namespace kelmaudio {

SoundBuffer::SoundBuffer(Device* device, const WaveFormat& format, uint32_t bytes)
    : device(device), format(format), frequency(format.samplesPerSec) {
    // Silence: 8-bit samples are unsigned around 128.
    data.assign(bytes, format.bitsPerSample == 8 ? 0x80 : 0);
    // frames is never 0, since createSoundBuffer refuses empty sizes and sizes that are not whole
    // blocks; the cursor math divides by it.
    frames = bytes / format.blockAlign;
}

// Leaves the device's list so render never reaches a deleted buffer; the device must still exist
// at this point.
SoundBuffer::~SoundBuffer() { device->remove(this); }

Result SoundBuffer::getStatus(uint32_t& status) {
    std::lock_guard<std::mutex> guard(mutex);
    status = (playing ? uint32_t{StatusPlaying} : 0u) | (playing && looping ? uint32_t{StatusLooping} : 0u);
    return Result::Ok;
}

Result SoundBuffer::getCurrentPosition(uint32_t* playCursor, uint32_t* writeCursor) {
    std::lock_guard<std::mutex> guard(mutex);
    // The modulo matters for a looping buffer that stopped mixing exactly at its end: a 100-frame
    // buffer after 100 frames holds position 100 and reports cursor 0.
    const uint64_t frame = (position >> 32) % frames;
    if (playCursor != nullptr) {
        *playCursor = static_cast<uint32_t>(frame * format.blockAlign);
    }
    if (writeCursor != nullptr) {
        *writeCursor = static_cast<uint32_t>(((frame + Device::Period) % frames) * format.blockAlign);
    }
    return Result::Ok;
}

Result SoundBuffer::setCurrentPosition(uint32_t offset) {
    std::lock_guard<std::mutex> guard(mutex);
    // An offset equal to the size is refused. Other offsets are cut down to a block and lose any
    // fraction, so 51 with a 2-byte block becomes frame 25, byte 50.
    if (offset >= data.size()) {
        return Result::InvalidCall;
    }
    position = static_cast<uint64_t>(offset / format.blockAlign) << 32;
    return Result::Ok;
}

Result SoundBuffer::lock(uint32_t offset, uint32_t bytes, void** part1, uint32_t* bytes1, void** part2, uint32_t* bytes2) {
    // Arguments are checked before the mutex is taken, so a refused lock leaves nothing held.
    if (part1 == nullptr || bytes1 == nullptr || offset >= data.size() || bytes == 0 || bytes > data.size()) {
        return Result::InvalidCall;
    }
    mutex.lock();
    locked = true;
    // The first part runs at most to the end: offset 150 and 100 bytes in a 200-byte buffer give
    // 50 bytes there and 50 from the start.
    const uint32_t first = std::min<uint32_t>(bytes, static_cast<uint32_t>(data.size()) - offset);
    *part1 = data.data() + offset;
    *bytes1 = first;
    if (part2 != nullptr && bytes2 != nullptr) {
        *part2 = (bytes > first ? data.data() : nullptr);
        *bytes2 = bytes - first;
    }
    return Result::Ok;
}

Result SoundBuffer::unlock(void*, uint32_t, void*, uint32_t) {
    if (!locked) {
        return Result::InvalidCall;
    }
    locked = false;
    mutex.unlock();
    return Result::Ok;
}

Result SoundBuffer::play(uint32_t flags) {
    std::lock_guard<std::mutex> guard(mutex);
    playing = true;
    looping = (flags & PlayLooping) != 0;
    return Result::Ok;
}

Result SoundBuffer::stop() {
    std::lock_guard<std::mutex> guard(mutex);
    playing = false;
    return Result::Ok;
}

Result SoundBuffer::setVolume(long value) {
    if (value > VolumeMax || value < VolumeMin) {
        return Result::InvalidCall;
    }
    std::lock_guard<std::mutex> guard(mutex);
    volume = value;
    // Hundredths of a decibel divided by 2000 give the exponent of ten: -600 gives 10^-0.3, about
    // 0.5012, a gain of about 32846. VolumeMin gives exactly 0.
    gain = (value <= VolumeMin ? 0 : static_cast<int32_t>(std::lround(65536.0 * std::pow(10.0, value / 2000.0))));
    return Result::Ok;
}

Result SoundBuffer::getVolume(long& value) {
    std::lock_guard<std::mutex> guard(mutex);
    value = volume;
    return Result::Ok;
}

Result SoundBuffer::setFrequency(uint32_t value) {
    if (value < FrequencyMin || value > FrequencyMax) {
        return Result::InvalidCall;
    }
    std::lock_guard<std::mutex> guard(mutex);
    frequency = value;
    return Result::Ok;
}

Result SoundBuffer::getFrequency(uint32_t& value) {
    std::lock_guard<std::mutex> guard(mutex);
    value = frequency;
    return Result::Ok;
}

void SoundBuffer::frameAt(uint64_t frame, int32_t& left, int32_t& right) const {
    const uint8_t* p = data.data() + frame * format.blockAlign;
    if (format.bitsPerSample == 8) {
        // Unsigned 8-bit samples are centred on 128 and scaled by 256, so 0xFF gives 32512 and
        // 0x00 gives -32768.
        left = (static_cast<int32_t>(p[0]) - 128) * 256;
        right = (format.channels == 2 ? (static_cast<int32_t>(p[1]) - 128) * 256 : left);
    } else {
        left = static_cast<int16_t>(p[0] | (p[1] << 8));
        right = (format.channels == 2 ? static_cast<int16_t>(p[2] | (p[3] << 8)) : left);
    }
}

void SoundBuffer::mixInto(int32_t* out, int count, uint32_t deviceRate) {
    std::lock_guard<std::mutex> guard(mutex);
    if (!playing) {
        return;
    }
    // Buffer frames per output frame, in 32.32: a 16000 Hz buffer on an 8000 Hz device steps 2.0
    // frames, and a 4000 Hz buffer steps 0.5.
    const uint64_t step = (static_cast<uint64_t>(frequency) << 32) / deviceRate;
    const uint64_t end = frames << 32;
    for (int i = 0; i < count; ++i) {
        if (position >= end) {
            if (!looping) {
                // Natural end: a later play starts from the beginning again.
                playing = false;
                position = 0;
                return;
            }
            position %= end;
        }
        const uint64_t frame = position >> 32;
        // The top 16 bits of the fraction, 0 to 65535. Because it is int64_t, the products below
        // are computed in 64 bits.
        const int64_t fraction = static_cast<int64_t>(position & 0xFFFFFFFFu) >> 16;
        uint64_t next = frame + 1;
        if (next >= frames) {
            // The last frame blends toward frame 0 when looping and holds its own value otherwise.
            next = (looping ? 0 : frame);
        }
        int32_t l0, r0, l1, r1;
        frameAt(frame, l0, r0);
        frameAt(next, l1, r1);
        // Frames 300 and 301 holding 3000 and 3010, at fraction 32768, give 3000 + (10 * 32768 >>
        // 16) = 3005.
        const int32_t left = l0 + static_cast<int32_t>(((l1 - l0) * fraction) >> 16);
        const int32_t right = r0 + static_cast<int32_t>(((r1 - r0) * fraction) >> 16);
        out[i * 2] += static_cast<int32_t>((static_cast<int64_t>(left) * gain) >> 16);
        out[i * 2 + 1] += static_cast<int32_t>((static_cast<int64_t>(right) * gain) >> 16);
        position += step;
    }
    // A once-only buffer that reaches its end on the last frame stops here, so status and cursor
    // read stopped and 0 without waiting for another mix.
    if (!looping && position >= end) {
        playing = false;
        position = 0;
    }
}

} // namespace kelmaudio
