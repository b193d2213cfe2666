/*
 * Opens the output either through SDL, whose audio thread calls callback and so render, or as a
 * manual device that mixes only when mix is called. Buffers join the device's list in
 * createSoundBuffer and leave it in their destructor. render walks that list under the device
 * mutex, adds each buffer into a 32-bit accumulator in spans of at most Period frames, and clamps
 * the sums to 16 bits. Module-level state holds the manual rate, the last manual device and the
 * last error text.
 */
#include "kelmaudio/Device.h"

#include "kelmaudio/SoundBuffer.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>

namespace kelmaudio {

namespace {
std::atomic<uint32_t> manualDeviceRate{0};
std::atomic<Device*> lastManualDevice{nullptr};
std::string lastError;
constexpr uint32_t DefaultRate = 44100;
} // namespace

Device::Device(uint32_t rate, bool manual) : rate(rate), manual(manual) {}

Result Device::create(std::unique_ptr<Device>& device) {
    device.reset();
    // A set manual rate skips SDL entirely, so tests run without an audio driver or thread.
    if (manualDeviceRate.load() != 0) {
        device = createManual(manualDeviceRate.load());
        return Result::Ok;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        lastError = std::string("SDL audio: ") + SDL_GetError();
        return Result::NoDriver;
    }
    std::unique_ptr<Device> made(new Device(DefaultRate, false));
    SDL_AudioSpec want{};
    want.freq = DefaultRate;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = Period;
    want.callback = &Device::callback;
    want.userdata = made.get();
    SDL_AudioSpec have{};
    // Only the frequency may differ from what was asked; SDL converts anything else, so the
    // callback can always write signed 16-bit stereo.
    made->sdlDevice = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (made->sdlDevice == 0) {
        lastError = std::string("SDL audio device: ") + SDL_GetError();
        // Balances the SDL_InitSubSystem above. made is destroyed with sdlDevice still 0, so its
        // destructor does not quit the subsystem a second time.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return Result::NoDriver;
    }
    // mixInto resamples every buffer to this rate, so it must be the rate SDL granted, not
    // DefaultRate.
    made->rate = static_cast<uint32_t>(have.freq);
    // Unpausing starts the callback on SDL's thread, and happens only once the rate is final.
    SDL_PauseAudioDevice(made->sdlDevice, 0);
    device = std::move(made);
    return Result::Ok;
}

std::unique_ptr<Device> Device::createManual(uint32_t rate) {
    std::unique_ptr<Device> device(new Device(rate == 0 ? DefaultRate : rate, true));
    lastManualDevice = device.get();
    return device;
}

void Device::setManualRate(uint32_t rate) { manualDeviceRate = rate; }
uint32_t Device::manualRate() { return manualDeviceRate.load(); }
Device* Device::lastManual() { return lastManualDevice.load(); }
const std::string& Device::getLastError() { return lastError; }

Device::~Device() {
    if (sdlDevice != 0) {
        SDL_CloseAudioDevice(sdlDevice);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    Device* self = this;
    // Clears the pointer only if it still names this device, so deleting an older device leaves a
    // newer one reachable.
    lastManualDevice.compare_exchange_strong(self, nullptr);
}

Result Device::setCooperativeLevel(void*, int) { return Result::Ok; }

Result Device::getCaps(Caps& caps) const {
    if (caps.size != CapsRecordSize) {
        return Result::InvalidCall;
    }
    caps.minSecondarySampleRate = FrequencyMin;
    caps.maxSecondarySampleRate = FrequencyMax;
    return Result::Ok;
}

Result Device::createSoundBuffer(const BufferDesc& desc, std::unique_ptr<SoundBuffer>& buffer) {
    buffer.reset();
    const WaveFormat* format = desc.format;
    if (format == nullptr) {
        return Result::InvalidCall;
    }
    // Block align must equal channels * bits / 8, e.g. 4 for 16-bit stereo. The rate must lie in
    // the buffer frequency range, so a 0 Hz format is BadFormat.
    if (format->formatTag != FormatPcm || (format->bitsPerSample != 8 && format->bitsPerSample != 16) ||
        format->channels < 1 || format->channels > 2 ||
        format->blockAlign != format->channels * format->bitsPerSample / 8 ||
        format->samplesPerSec < FrequencyMin || format->samplesPerSec > FrequencyMax) {
        return Result::BadFormat;
    }
    // blockAlign is nonzero once the format has passed, so the modulo is defined; 1202 bytes with
    // a 4-byte block leaves 2 and is refused.
    if (desc.bufferBytes == 0 || desc.bufferBytes % format->blockAlign != 0) {
        return Result::InvalidCall;
    }
    try {
        buffer.reset(new SoundBuffer(this, *format, desc.bufferBytes));
    } catch (const std::bad_alloc&) {
        return Result::OutOfMemory;
    }
    add(buffer.get());
    return Result::Ok;
}

void Device::add(SoundBuffer* buffer) {
    std::lock_guard<std::mutex> guard(mutex);
    buffers.push_back(buffer);
}

void Device::remove(SoundBuffer* buffer) {
    std::lock_guard<std::mutex> guard(mutex);
    buffers.erase(std::remove(buffers.begin(), buffers.end(), buffer), buffers.end());
}

void Device::render(int16_t* out, int frames) {
    std::lock_guard<std::mutex> guard(mutex);
    while (frames > 0) {
        // Spans of at most Period frames keep the accumulator small: 2500 frames mix as 1024, 1024
        // and 452.
        const int span = std::min(frames, Period);
        // Refilled with zeros for each span, because mixInto adds to it rather than writing.
        accumulator.assign(static_cast<size_t>(span) * 2, 0);
        for (SoundBuffer* buffer : buffers) {
            buffer->mixInto(accumulator.data(), span, rate);
        }
        for (size_t i = 0; i < accumulator.size(); ++i) {
            // Voices are summed in 32 bits and clamped once, so 20000 + 20000 - 5000 gives 32767
            // instead of wrapping.
            out[i] = static_cast<int16_t>(std::clamp<int32_t>(accumulator[i], -32768, 32767));
        }
        out += span * 2;
        frames -= span;
    }
}

void Device::mix(int16_t* out, int frames) {
    if (frames > 0) {
        render(out, frames);
    }
}

std::vector<int16_t> Device::mix(int frames) {
    std::vector<int16_t> out(static_cast<size_t>(std::max(frames, 0)) * 2);
    mix(out.data(), frames);
    return out;
}

void Device::callback(void* device, uint8_t* stream, int length) {
    // SDL gives the length in bytes, and a signed 16-bit stereo frame is 4 of them.
    static_cast<Device*>(device)->render(reinterpret_cast<int16_t*>(stream), length / 4);
}

} // namespace kelmaudio
