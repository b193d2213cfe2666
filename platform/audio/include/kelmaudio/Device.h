#pragma once

#include "kelmaudio/Types.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace kelmaudio {

class SoundBuffer;

// The output device: mixes every playing secondary buffer into signed 16-bit
// stereo at the device rate. Over SDL2 the mixing runs on SDL's audio thread;
// a manual device has no thread and mixes only when a test calls mix.
// Buffers must be deleted before their device.
class Device {
public:
    // Opens the default output of SDL's audio driver (SDL_AUDIODRIVER chooses it).
    // NoDriver when there is none; getLastError then says why.
    static Result create(std::unique_ptr<Device>& device);
    // A device without output or thread at the given rate.
    static std::unique_ptr<Device> createManual(uint32_t rate);

    // While set, create makes manual devices of that rate (0: off). For tests of
    // the code above the layer, which creates its device itself.
    static void setManualRate(uint32_t rate);
    static uint32_t manualRate();
    // The manual device made last, while it lives; null otherwise.
    static Device* lastManual();
    static const std::string& getLastError();

    ~Device();
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

    // Only the cooperative level's check: any window and level are accepted.
    Result setCooperativeLevel(void* window, int level);
    // Needs caps.size == CapsRecordSize.
    Result getCaps(Caps& caps) const;
    // A stopped buffer at cursor 0, full volume, the format's own frequency, filled
    // with silence. BadFormat for anything but 8- or 16-bit PCM in one or two channels
    // with a consistent block align; InvalidCall for a size of 0 or not whole blocks.
    Result createSoundBuffer(const BufferDesc& desc, std::unique_ptr<SoundBuffer>& buffer);

    uint32_t getRate() const { return rate; }
    bool isManual() const { return manual; }
    // Manual devices: mixes the next frames into out (stereo, interleaved) and
    // advances every playing buffer, as the audio thread would.
    void mix(int16_t* out, int frames);
    // The same, giving the samples back.
    std::vector<int16_t> mix(int frames);

    // Largest span mixed in one go, in frames: the write cursor is this far ahead.
    static constexpr int Period = 1024;

private:
    friend class SoundBuffer;
    explicit Device(uint32_t rate, bool manual);
    void add(SoundBuffer* buffer);
    void remove(SoundBuffer* buffer);
    void render(int16_t* out, int frames);
    static void callback(void* device, uint8_t* stream, int length);

    uint32_t rate;
    bool manual;
    uint32_t sdlDevice = 0;
    std::mutex mutex;
    std::vector<SoundBuffer*> buffers;
    std::vector<int32_t> accumulator;
};

} // namespace kelmaudio
