#pragma once

#include <cstdint>

namespace kelmaudio {

// What a device call reports. Only Ok is success.
enum class Result {
    Ok,
    InvalidCall,   // bad argument, or a call the object does not allow now
    BadFormat,     // a wave format the mixer cannot play
    OutOfMemory,
    NoDriver       // no audio device could be opened
};

inline bool succeeded(Result r) { return r == Result::Ok; }
inline bool failed(Result r) { return r != Result::Ok; }

// PCM wave format; only format tag 1 is played. 8-bit samples are unsigned,
// 16-bit ones signed little-endian; one or two channels.
struct WaveFormat {
    uint16_t formatTag = 0;
    uint16_t channels = 0;
    uint32_t samplesPerSec = 0;
    uint32_t avgBytesPerSec = 0;
    uint16_t blockAlign = 0;
    uint16_t bitsPerSample = 0;
    uint16_t extraSize = 0;
};

constexpr uint16_t FormatPcm = 1;

// Buffer description flags; only the ones the back-end asks for are known.
enum BufferFlags : uint32_t {
    CtrlFrequency = 0x20,
    CtrlVolume = 0x80,
    CtrlPositionNotify = 0x100,
    GlobalFocus = 0x8000
};

struct BufferDesc {
    uint32_t size = 36;       // of the record, as the platform wants it
    uint32_t flags = 0;
    uint32_t bufferBytes = 0; // whole blocks of the format, above 0
    const WaveFormat* format = nullptr;
};

// Device capabilities; the record's size is set by the caller before the query.
struct Caps {
    uint32_t size = 0;
    uint32_t flags = 0;
    uint32_t minSecondarySampleRate = 0;
    uint32_t maxSecondarySampleRate = 0;
};

constexpr uint32_t CapsRecordSize = 96;

// Status bits of a buffer.
enum StatusFlags : uint32_t {
    StatusPlaying = 0x1,
    StatusLooping = 0x4
};

// Play flags.
constexpr uint32_t PlayLooping = 0x1;

// Cooperative levels; the mixer shares the output with everyone, so all are accepted.
constexpr int CoopNormal = 1;

// Volumes in hundredths of a decibel.
constexpr long VolumeMax = 0;
constexpr long VolumeMin = -10000;

// Frequencies a buffer may be set to, in Hz.
constexpr uint32_t FrequencyMin = 100;
constexpr uint32_t FrequencyMax = 200000;

} // namespace kelmaudio
