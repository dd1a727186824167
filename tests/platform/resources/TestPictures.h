#pragma once
// Small PNG, BMP and JPEG files made byte by byte, so that tests can state headers that lie
// (sizes, lengths, formats) without binary fixtures.
#include <cstdint>
#include <string>
#include <vector>

namespace cb::test::pictures {

using Bytes = std::vector<uint8_t>;

inline void append(Bytes& out, const Bytes& more) { out.insert(out.end(), more.begin(), more.end()); }
inline void be32(Bytes& out, uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) out.push_back(uint8_t(v >> s));
}
inline void be16(Bytes& out, uint32_t v) {
    out.push_back(uint8_t(v >> 8));
    out.push_back(uint8_t(v));
}
inline void le32(Bytes& out, uint32_t v) {
    for (int s = 0; s <= 24; s += 8) out.push_back(uint8_t(v >> s));
}
inline void le16(Bytes& out, uint32_t v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}
inline Bytes text(const std::string& s) { return {s.begin(), s.end()}; }

inline uint32_t crc32(const uint8_t* p, size_t n) {
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = 0; i < n; ++i) {
        c ^= p[i];
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return ~c;
}

// A PNG chunk; `claimed` is the length written in front of it (the data's own by default).
inline Bytes pngChunk(const std::string& type, const Bytes& data, int64_t claimed = -1) {
    Bytes out;
    be32(out, claimed < 0 ? uint32_t(data.size()) : uint32_t(claimed));
    Bytes body = text(type);
    append(body, data);
    append(out, body);
    be32(out, crc32(body.data(), body.size()));
    return out;
}

// The signature and IHDR of a width x height RGBA8 picture.
inline Bytes pngHead(uint32_t width, uint32_t height, uint8_t depth = 8, uint8_t colour = 6) {
    Bytes out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes ihdr;
    be32(ihdr, width);
    be32(ihdr, height);
    for (uint8_t b : {depth, colour, uint8_t(0), uint8_t(0), uint8_t(0)}) ihdr.push_back(b);
    append(out, pngChunk("IHDR", ihdr));
    return out;
}

// zlib data of stored (uncompressed) blocks.
inline Bytes zlibStored(const Bytes& raw) {
    Bytes out = {0x78, 0x01};
    size_t at = 0;
    do {
        const size_t n = std::min<size_t>(raw.size() - at, 65535);
        out.push_back(at + n == raw.size() ? 1 : 0);
        le16(out, uint32_t(n));
        le16(out, uint32_t(~n & 0xFFFF));
        out.insert(out.end(), raw.begin() + ptrdiff_t(at), raw.begin() + ptrdiff_t(at + n));
        at += n;
    } while (at < raw.size());
    uint32_t a = 1, b = 0;
    for (uint8_t v : raw) {
        a = (a + v) % 65521;
        b = (b + a) % 65521;
    }
    be32(out, b << 16 | a);
    return out;
}

// A whole RGBA8 PNG of the given pixels (width x height x 4 bytes).
inline Bytes png(uint32_t width, uint32_t height, const Bytes& rgba) {
    Bytes raw;
    for (uint32_t y = 0; y < height; ++y) {
        raw.push_back(0);  // no filter
        raw.insert(raw.end(), rgba.begin() + ptrdiff_t(y * width * 4), rgba.begin() + ptrdiff_t((y + 1) * width * 4));
    }
    Bytes out = pngHead(width, height);
    append(out, pngChunk("IDAT", zlibStored(raw)));
    append(out, pngChunk("IEND", {}));
    return out;
}

// A 24-bit BMP of width x height; `height` negative for rows from the top. Pixel rows of
// `rows` bytes follow the header when given.
inline Bytes bmp(int32_t width, int32_t height, const Bytes& rows = {}) {
    Bytes out = text("BM");
    le32(out, uint32_t(54 + rows.size()));
    le32(out, 0);
    le32(out, 54);
    le32(out, 40);
    le32(out, uint32_t(width));
    le32(out, uint32_t(height));
    le16(out, 1);
    le16(out, 24);
    for (int i = 0; i < 6; ++i) le32(out, 0);
    append(out, rows);
    return out;
}

// A grey JPEG of width x height whose blocks are all mid-grey: one quantisation table, one
// Huffman code per table (symbol 0: DC difference 0, AC end of block), `scans` scans (more
// than one: progressive, each a first DC scan) and the entropy data of an 8 x 8 picture.
inline Bytes jpeg(uint16_t width, uint16_t height, int scans = 1) {
    const bool progressive = scans > 1;
    Bytes out = {0xFF, 0xD8};
    out.insert(out.end(), {0xFF, 0xDB, 0x00, 0x43, 0x00});  // DQT
    out.insert(out.end(), 64, 1);
    out.insert(out.end(), {0xFF, uint8_t(progressive ? 0xC2 : 0xC0), 0x00, 0x0B, 0x08});  // SOF
    be16(out, height);
    be16(out, width);
    out.insert(out.end(), {0x01, 0x01, 0x11, 0x00});
    for (uint8_t table : {0x00, 0x10}) {  // DHT: DC 0, AC 0
        out.insert(out.end(), {0xFF, 0xC4, 0x00, 0x14, table, 0x01});
        out.insert(out.end(), 15, 0);
        out.push_back(0x00);
    }
    for (int s = 0; s < scans; ++s) {
        out.insert(out.end(), {0xFF, 0xDA, 0x00, 0x08, 0x01, 0x01, 0x00});  // SOS, component 1, tables 0/0
        if (progressive)
            out.insert(out.end(), {0x00, 0x00, 0x00});  // DC only, first scan
        else
            out.insert(out.end(), {0x00, 0x3F, 0x00});
        out.push_back(progressive ? 0x7F : 0x3F);  // DC '0' (and EOB '0'), then padding
    }
    out.insert(out.end(), {0xFF, 0xD9});
    return out;
}

// A 1 x 1 GIF and a 4 x 4 SVG: formats the app does not read.
inline Bytes gif() {
    return {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x80, 0, 0, 0, 0, 0, 255, 255, 255,
            0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 2, 0x44, 0x01, 0, 0x3B};
}
inline Bytes svg() {
    return text("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4\" height=\"4\">"
                "<rect width=\"4\" height=\"4\" fill=\"red\"/></svg>");
}

}  // namespace cb::test::pictures
