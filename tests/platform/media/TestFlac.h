#pragma once

#include <cstdint>
#include <vector>

namespace cb::test {

// FLAC bytes of silence in the fewest bytes: every frame is one constant subframe per channel,
// so hours of sound fit in kilobytes (the shape of a decompression bomb). `statedFrames` goes
// into the stream header: the true count, another number, or 0 for "unknown".
inline std::vector<uint8_t> makeSilentFlac(int channels, int sampleRate, int64_t frames, int64_t statedFrames,
                                           int blockSize = 65535) {
    std::vector<uint8_t> out;
    uint64_t bits = 0;
    int count = 0;
    auto put = [&](uint64_t value, int width) {
        for (int i = width - 1; i >= 0; --i) {
            bits = (bits << 1) | ((value >> i) & 1);
            if (++count == 8) {
                out.push_back(static_cast<uint8_t>(bits));
                bits = 0;
                count = 0;
            }
        }
    };
    auto crc8 = [](const uint8_t* data, size_t size) {
        uint8_t crc = 0;
        for (size_t i = 0; i < size; ++i) {
            crc ^= data[i];
            for (int b = 0; b < 8; ++b) crc = static_cast<uint8_t>(crc & 0x80 ? (crc << 1) ^ 0x07 : crc << 1);
        }
        return crc;
    };
    auto crc16 = [](const uint8_t* data, size_t size) {
        uint16_t crc = 0;
        for (size_t i = 0; i < size; ++i) {
            crc ^= static_cast<uint16_t>(data[i] << 8);
            for (int b = 0; b < 8; ++b) crc = static_cast<uint16_t>(crc & 0x8000 ? (crc << 1) ^ 0x8005 : crc << 1);
        }
        return crc;
    };
    put('f', 8), put('L', 8), put('a', 8), put('C', 8);
    put(1, 1), put(0, 7), put(34, 24);  // last block: STREAMINFO
    put(static_cast<uint64_t>(blockSize), 16), put(static_cast<uint64_t>(blockSize), 16);
    put(0, 24), put(0, 24);  // frame sizes unknown
    put(static_cast<uint64_t>(sampleRate), 20), put(static_cast<uint64_t>(channels - 1), 3), put(15, 5);
    put(static_cast<uint64_t>(statedFrames), 36);
    for (int i = 0; i < 16; ++i) put(0, 8);  // no MD5
    int64_t done = 0;
    for (uint64_t number = 0; done < frames; ++number) {
        const int size = static_cast<int>(std::min<int64_t>(blockSize, frames - done));
        const size_t start = out.size();
        put(0x3FFE, 14), put(0, 1), put(0, 1);  // sync, fixed block size
        put(7, 4), put(0, 4);                   // size in 16 bits at the end; rate from STREAMINFO
        put(static_cast<uint64_t>(channels - 1), 4), put(0, 3), put(0, 1);
        // The frame number, UTF-8 coded.
        if (number < 0x80) {
            put(number, 8);
        } else if (number < 0x800) {
            put(0xC0 | (number >> 6), 8), put(0x80 | (number & 0x3F), 8);
        } else {
            put(0xE0 | (number >> 12), 8), put(0x80 | ((number >> 6) & 0x3F), 8), put(0x80 | (number & 0x3F), 8);
        }
        put(static_cast<uint64_t>(size - 1), 16);
        put(crc8(out.data() + start, out.size() - start), 8);
        for (int c = 0; c < channels; ++c) put(0, 8), put(0, 16);  // CONSTANT subframe of value 0
        put(crc16(out.data() + start, out.size() - start), 16);
        done += size;
    }
    return out;
}

}  // namespace cb::test
