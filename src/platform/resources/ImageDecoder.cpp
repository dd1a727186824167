#include "platform/resources/ImageDecoder.h"

// libpng and libjpeg report errors through longjmp: the functions that call setjmp below hold
// no object with a destructor, and the callbacks they jump out of neither.
#include <SDL.h>
#include <jpeglib.h>
#include <libdeflate.h>
#include <png.h>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>

namespace cb {

std::string pictureSizeProblem(int64_t width, int64_t height) {
    const std::string size = std::to_string(width) + " x " + std::to_string(height) + " pixels";
    if (width <= 0 || height <= 0) return size + ", an empty picture";
    if (width > kMaxPictureSide || height > kMaxPictureSide)
        return size + ", past the limit of " + std::to_string(kMaxPictureSide) + " pixels a side";
    if (width * height > kMaxPicturePixels)
        return size + ", past the limit of " + std::to_string(kMaxPicturePixels / 1'000'000) + " million pixels";
    return {};
}

namespace {

// A progressive JPEG is decoded again for every scan; real ones have about ten.
constexpr int kMaxJpegScans = 500;

void setError(std::string* error, std::string text) {
    if (error) *error = std::move(text);
}

enum class Format { Png, Jpeg, Bmp, Unknown };

const char* formatName(Format f) {
    switch (f) {
        case Format::Png: return "PNG";
        case Format::Jpeg: return "JPEG";
        case Format::Bmp: return "BMP";
        default: return "unknown";
    }
}

// The format a file name's extension names; nullopt when it has none of ours.
std::optional<Format> formatOfName(std::string_view name) {
    const size_t dot = name.find_last_of('.');
    const size_t slash = name.find_last_of('/');
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return std::nullopt;
    std::string ext(name.substr(dot + 1));
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    if (ext == "png") return Format::Png;
    if (ext == "jpg" || ext == "jpeg") return Format::Jpeg;
    if (ext == "bmp") return Format::Bmp;
    return std::nullopt;
}

// The format the first bytes say.
Format formatOfContent(std::span<const uint8_t> head) {
    static const uint8_t png[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (head.size() >= 8 && std::memcmp(head.data(), png, 8) == 0) return Format::Png;
    if (head.size() >= 3 && head[0] == 0xFF && head[1] == 0xD8 && head[2] == 0xFF) return Format::Jpeg;
    if (head.size() >= 2 && head[0] == 'B' && head[1] == 'M') return Format::Bmp;
    return Format::Unknown;
}

uint32_t be32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }
uint32_t le32(const uint8_t* p) { return uint32_t(p[3]) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0]; }
uint16_t le16(const uint8_t* p) { return uint16_t(p[1] << 8 | p[0]); }

// The bytes of a picture: in memory, or an open file read from its start.
struct Input {
    std::span<const uint8_t> memory;
    size_t pos = 0;
    std::FILE* file = nullptr;

    size_t read(uint8_t* out, size_t n) {
        if (file) return std::fread(out, 1, n, file);
        const size_t k = std::min(n, memory.size() - pos);
        if (k) std::memcpy(out, memory.data() + pos, k);
        pos += k;
        return k;
    }
};

// ---- PNG ----

struct PngState {
    Input* input = nullptr;
    char message[200] = "";
};

void pngError(png_structp png, png_const_charp message) {
    auto* s = static_cast<PngState*>(png_get_error_ptr(png));
    std::snprintf(s->message, sizeof s->message, "%s", message ? message : "");
    png_longjmp(png, 1);
}

// Damaged ancillary chunks are skipped; nothing to tell.
void pngWarning(png_structp, png_const_charp) {}

// A short read is the end of the picture: libpng must not go on with stale bytes.
void pngRead(png_structp png, png_bytep out, png_size_t n) {
    auto* s = static_cast<PngState*>(png_get_io_ptr(png));
    if (s->input->read(out, n) != n) png_error(png, "the file ends inside its data");
}

struct PngReader {
    png_structp png = nullptr;
    png_infop info = nullptr;
    PngState state;
    ~PngReader() { png_destroy_read_struct(&png, info ? &info : nullptr, nullptr); }
};

// Reads up to the pixels and sets the transforms to RGBA8: 16 bits cut to their high byte,
// palettes, grey and transparency keys expanded, opaque pictures given alpha 255.
bool pngStart(PngReader& r, bool& opaque) {
    if (setjmp(png_jmpbuf(r.png))) return false;
    png_set_read_fn(r.png, &r.state, pngRead);
    png_set_user_limits(r.png, kMaxPictureSide, kMaxPictureSide);
    // Text and unknown chunks are never shown: keep none of them, and stored ones are few.
    png_set_keep_unknown_chunks(r.png, PNG_HANDLE_CHUNK_NEVER, nullptr, 0);
    static const png_byte unused[] = {'t', 'E', 'X', 't', 0, 'z', 'T', 'X', 't', 0, 'i', 'T', 'X', 't', 0,
                                      'i', 'C', 'C', 'P', 0, 's', 'P', 'L', 'T', 0, 'e', 'X', 'I', 'f', 0};
    png_set_keep_unknown_chunks(r.png, PNG_HANDLE_CHUNK_NEVER, unused, int(sizeof unused / 5));
    png_set_chunk_cache_max(r.png, 100);
    png_set_chunk_malloc_max(r.png, 8u << 20);
    png_read_info(r.png, r.info);
    const int colour = png_get_color_type(r.png, r.info);
    const int depth = png_get_bit_depth(r.png, r.info);
    if (depth == 16) png_set_strip_16(r.png);
    if (colour == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(r.png);
    if (colour == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(r.png);
    const bool key = png_get_valid(r.png, r.info, PNG_INFO_tRNS) != 0;
    if (key) png_set_tRNS_to_alpha(r.png);
    if (colour == PNG_COLOR_TYPE_GRAY || colour == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(r.png);
    opaque = !(colour & PNG_COLOR_MASK_ALPHA) && !key;
    if (opaque) png_set_filler(r.png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(r.png);
    png_read_update_info(r.png, r.info);
    return true;
}

bool pngPixels(PngReader& r, png_bytep* rows) {
    if (setjmp(png_jmpbuf(r.png))) return false;
    png_read_image(r.png, rows);
    return true;
}

// ---- PNG, the common kinds read directly ----
//
// Eight-bit RGBA and RGB pictures without interlacing (what drawing tools and our own writer
// make) are inflated by libdeflate, about twice as fast as zlib, straight into the picture's
// own buffer and unfiltered there. Anything else, and any file this path does not take to the
// end (a bad checksum among them), goes to libpng, which gives the same pixels and errors.

struct DeflateFree {
    void operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }
};

inline uint8_t paethPredict(int a, int b, int c) {
    const int p = a + b - c;
    const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    if (pa <= pb && pa <= pc) return uint8_t(a);
    return uint8_t(pb <= pc ? b : c);
}

// Undoes one row's filter: `src` is the filtered row, `dst` where the pixels go, which may be
// src itself or lower in the same buffer (each byte is read before anything is written over
// it). `prior` is the row above, already unfiltered (nullptr for the first row). False for an
// unknown filter.
bool unfilterRow(uint8_t filter, const uint8_t* src, uint8_t* dst, const uint8_t* prior, size_t n, size_t bpp) {
    switch (filter) {
        case 0: std::memmove(dst, src, n); return true;
        case 1:
            for (size_t i = 0; i < bpp; ++i) dst[i] = src[i];
            for (size_t i = bpp; i < n; ++i) dst[i] = uint8_t(src[i] + dst[i - bpp]);
            return true;
        case 2:
            if (!prior) {
                std::memmove(dst, src, n);
                return true;
            }
            for (size_t i = 0; i < n; ++i) dst[i] = uint8_t(src[i] + prior[i]);
            return true;
        case 3:
            if (!prior) {
                for (size_t i = 0; i < bpp; ++i) dst[i] = src[i];
                for (size_t i = bpp; i < n; ++i) dst[i] = uint8_t(src[i] + (dst[i - bpp] >> 1));
                return true;
            }
            for (size_t i = 0; i < bpp; ++i) dst[i] = uint8_t(src[i] + (prior[i] >> 1));
            for (size_t i = bpp; i < n; ++i) dst[i] = uint8_t(src[i] + ((dst[i - bpp] + prior[i]) >> 1));
            return true;
        case 4:
            if (!prior) {
                // Paeth of (a, 0, 0) is a.
                for (size_t i = 0; i < bpp; ++i) dst[i] = src[i];
                for (size_t i = bpp; i < n; ++i) dst[i] = uint8_t(src[i] + dst[i - bpp]);
                return true;
            }
#if defined(__SSE2__)
            if (bpp == 4) {
                // One pixel at a time, its four bytes side by side (as libpng does).
                const __m128i zero = _mm_setzero_si128();
                const __m128i ones = _mm_set1_epi16(-1);
                __m128i a = zero, c = zero;
                for (size_t i = 0; i < n; i += 4) {
                    uint32_t word;
                    std::memcpy(&word, prior + i, 4);
                    const __m128i b = _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(word)), zero);
                    std::memcpy(&word, src + i, 4);
                    __m128i x = _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(word)), zero);
                    const __m128i pa0 = _mm_sub_epi16(b, c), pb0 = _mm_sub_epi16(a, c);
                    const __m128i pa = _mm_max_epi16(pa0, _mm_sub_epi16(zero, pa0));
                    const __m128i pb = _mm_max_epi16(pb0, _mm_sub_epi16(zero, pb0));
                    const __m128i pc0 = _mm_add_epi16(pa0, pb0);
                    const __m128i pc = _mm_max_epi16(pc0, _mm_sub_epi16(zero, pc0));
                    // a when pa <= pb and pa <= pc; else b when pb <= pc; else c.
                    const __m128i useA = _mm_andnot_si128(_mm_or_si128(_mm_cmpgt_epi16(pa, pb), _mm_cmpgt_epi16(pa, pc)), ones);
                    const __m128i useB = _mm_andnot_si128(_mm_cmpgt_epi16(pb, pc), ones);
                    const __m128i bc = _mm_or_si128(_mm_and_si128(useB, b), _mm_andnot_si128(useB, c));
                    const __m128i pred = _mm_or_si128(_mm_and_si128(useA, a), _mm_andnot_si128(useA, bc));
                    x = _mm_and_si128(_mm_add_epi16(x, pred), _mm_set1_epi16(0xFF));
                    const int out = _mm_cvtsi128_si32(_mm_packus_epi16(x, x));
                    std::memcpy(dst + i, &out, 4);
                    a = x;
                    c = b;
                }
                return true;
            }
#endif
            for (size_t i = 0; i < bpp; ++i) dst[i] = uint8_t(src[i] + prior[i]);
            for (size_t i = bpp; i < n; ++i) dst[i] = uint8_t(src[i] + paethPredict(dst[i - bpp], prior[i], prior[i - bpp]));
            return true;
        default: return false;
    }
}

// The fast path. Nothing when the file is not one of its kinds or does not read to the end
// (the caller then goes to libpng).
std::optional<RgbaImage> decodePngDirect(std::span<const uint8_t> file) {
    if (file.size() < 33) return std::nullopt;
    const uint8_t* ihdr = file.data() + 16;
    const uint32_t w = be32(ihdr), h = be32(ihdr + 4);
    const uint8_t depth = ihdr[8], colour = ihdr[9], interlace = ihdr[12];
    if (depth != 8 || (colour != 6 && colour != 2) || interlace != 0 || ihdr[10] != 0 || ihdr[11] != 0)
        return std::nullopt;
    if (!pictureSizeProblem(w, h).empty()) return std::nullopt;
    const size_t channels = colour == 6 ? 4 : 3;
    const size_t rowBytes = size_t(w) * channels;
    // Gather the compressed data; a tRNS key or a chunk we do not know that matters goes to libpng.
    std::vector<uint8_t> compressed;
    size_t pos = 33;
    bool ended = false;
    while (pos + 12 <= file.size()) {
        const uint32_t length = be32(file.data() + pos);
        const uint8_t* type = file.data() + pos + 4;
        if (length > file.size() - pos - 12) return std::nullopt;
        const uint8_t* body = type + 4;
        if (libdeflate_crc32(0, type, size_t(length) + 4) != be32(body + length)) return std::nullopt;
        if (std::memcmp(type, "IDAT", 4) == 0) {
            compressed.insert(compressed.end(), body, body + length);
        } else if (std::memcmp(type, "IEND", 4) == 0) {
            ended = true;
            break;
        } else if (std::memcmp(type, "tRNS", 4) == 0 || std::memcmp(type, "IHDR", 4) == 0) {
            return std::nullopt;
        } else if (!(type[0] & 0x20) && std::memcmp(type, "PLTE", 4) != 0) {
            return std::nullopt;  // a critical chunk of another kind
        }
        pos += 12 + size_t(length);
    }
    if (!ended || compressed.empty()) return std::nullopt;

    thread_local std::unique_ptr<libdeflate_decompressor, DeflateFree> inflater(libdeflate_alloc_decompressor());
    if (!inflater) return std::nullopt;
    const size_t filtered = size_t(h) * (rowBytes + 1);
    RgbaImage image;
    image.width = int(w);
    image.height = int(h);
    // RGBA rows are unfiltered from where they were inflated to their final place, lower in the
    // same buffer: the picture's buffer is the only large one. RGB needs room for its alpha, so
    // it inflates aside and is unfiltered there.
    std::vector<uint8_t> aside;
    std::vector<uint8_t>& raw = channels == 4 ? image.pixels : aside;
    raw.resize(filtered);
    size_t got = 0;
    if (libdeflate_zlib_decompress(inflater.get(), compressed.data(), compressed.size(), raw.data(), filtered, &got) !=
            LIBDEFLATE_SUCCESS ||
        got != filtered)
        return std::nullopt;
    compressed = {};
    const size_t outRow = size_t(w) * 4;
    const uint8_t* prior = nullptr;
    for (size_t y = 0; y < h; ++y) {
        const uint8_t* row = raw.data() + y * (rowBytes + 1);
        uint8_t* out = channels == 4 ? raw.data() + y * outRow : const_cast<uint8_t*>(row) + 1;
        if (!unfilterRow(row[0], row + 1, out, prior, rowBytes, channels)) return std::nullopt;
        prior = out;
    }
    if (channels == 4) {
        raw.resize(size_t(w) * h * 4);
    } else {
        image.opaque = true;
        image.pixels.resize(size_t(w) * h * 4);
        for (size_t y = 0; y < h; ++y) {
            const uint8_t* src = raw.data() + y * (rowBytes + 1) + 1;
            uint8_t* dst = image.pixels.data() + y * outRow;
            for (size_t x = 0; x < w; ++x, src += 3, dst += 4) {
                dst[0] = src[0];
                dst[1] = src[1];
                dst[2] = src[2];
                dst[3] = 255;
            }
        }
    }
    return image;
}

std::optional<RgbaImage> decodePng(Input& in, std::span<const uint8_t> head, const std::string& name,
                                   std::string* error) {
    // The size is in IHDR, which must come first: refuse before libpng allocates anything.
    if (head.size() < 24 || be32(head.data() + 8) != 13 || std::memcmp(head.data() + 12, "IHDR", 4) != 0) {
        setError(error, name + ": broken PNG (it does not begin with its size)");
        return std::nullopt;
    }
    const int64_t w = be32(head.data() + 16), h = be32(head.data() + 20);
    if (std::string problem = pictureSizeProblem(w, h); !problem.empty()) {
        setError(error, name + ": " + problem);
        return std::nullopt;
    }
    if (!in.file) {
        if (auto image = decodePngDirect(in.memory)) return image;
    }
    PngReader r;
    r.state.input = &in;
    r.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &r.state, pngError, pngWarning);
    if (r.png) r.info = png_create_info_struct(r.png);
    if (!r.png || !r.info) {
        setError(error, name + ": out of memory");
        return std::nullopt;
    }
    RgbaImage image;
    std::vector<png_bytep> rows;
    bool ok = pngStart(r, image.opaque);
    if (ok) {
        image.width = int(png_get_image_width(r.png, r.info));
        image.height = int(png_get_image_height(r.png, r.info));
        if (image.width != w || image.height != h || png_get_rowbytes(r.png, r.info) != size_t(w) * 4) {
            setError(error, name + ": broken PNG (its size changed while reading)");
            return std::nullopt;
        }
        image.pixels.resize(size_t(w) * size_t(h) * 4);
        rows.resize(size_t(h));
        for (size_t y = 0; y < rows.size(); ++y) rows[y] = image.pixels.data() + y * size_t(w) * 4;
        ok = pngPixels(r, rows.data());
    }
    if (!ok) {
        setError(error, name + ": broken PNG (" + r.state.message + ")");
        return std::nullopt;
    }
    return image;
}

// ---- JPEG ----

struct JpegState {
    jpeg_error_mgr errors;
    jpeg_progress_mgr progress;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX] = "";
};

void jpegError(j_common_ptr c) {
    auto* s = reinterpret_cast<JpegState*>(c->err);
    (*c->err->format_message)(c, s->message);
    std::longjmp(s->jump, 1);
}

// Corrupt data is decoded as far as it goes (the rest grey), as before; nothing to tell.
void jpegMessage(j_common_ptr) {}

void jpegProgress(j_common_ptr c) {
    auto* d = reinterpret_cast<j_decompress_ptr>(c);
    if (c->is_decompressor && d->input_scan_number > kMaxJpegScans) {
        auto* s = reinterpret_cast<JpegState*>(c->err);
        std::snprintf(s->message, sizeof s->message, "more than %d scans", kMaxJpegScans);
        std::longjmp(s->jump, 1);
    }
}

struct JpegReader {
    jpeg_decompress_struct info{};
    JpegState state;
    bool made = false;
    ~JpegReader() {
        if (made) jpeg_destroy_decompress(&info);
    }
};

bool jpegHeader(JpegReader& r, Input& in) {
    r.info.err = jpeg_std_error(&r.state.errors);
    r.state.errors.error_exit = jpegError;
    r.state.errors.output_message = jpegMessage;
    if (setjmp(r.state.jump)) return false;
    jpeg_create_decompress(&r.info);
    r.made = true;
    r.state.progress.progress_monitor = jpegProgress;
    r.info.progress = &r.state.progress;
    if (in.file)
        jpeg_stdio_src(&r.info, in.file);
    else
        jpeg_mem_src(&r.info, in.memory.data(), static_cast<unsigned long>(in.memory.size()));
    jpeg_read_header(&r.info, TRUE);
    // Four channels are CMYK (or YCCK, which libjpeg turns into CMYK); the rest become RGB.
    r.info.out_color_space = r.info.num_components == 4 ? JCS_CMYK : JCS_RGB;
    r.info.quantize_colors = FALSE;
    jpeg_calc_output_dimensions(&r.info);
    return true;
}

bool jpegPixels(JpegReader& r, uint8_t* pixels, uint8_t* row) {
    if (setjmp(r.state.jump)) return false;
    jpeg_start_decompress(&r.info);
    const size_t w = r.info.output_width;
    const bool cmyk = r.info.out_color_space == JCS_CMYK;
    // Adobe writes CMYK inverted (0 = full ink); others as it is.
    const bool inverted = r.info.saw_Adobe_marker;
    while (r.info.output_scanline < r.info.output_height) {
        const size_t y = r.info.output_scanline;
        JSAMPROW rows[1] = {row};
        if (jpeg_read_scanlines(&r.info, rows, 1) != 1) break;
        uint8_t* out = pixels + y * w * 4;
        for (size_t x = 0; x < w; ++x, out += 4) {
            if (cmyk) {
                const uint8_t* p = row + x * 4;
                const int k = inverted ? p[3] : 255 - p[3];
                for (int i = 0; i < 3; ++i) out[i] = uint8_t(((inverted ? p[i] : 255 - p[i]) * k + 127) / 255);
            } else {
                std::memcpy(out, row + x * 3, 3);
            }
            out[3] = 255;
        }
    }
    jpeg_finish_decompress(&r.info);
    return true;
}

std::optional<RgbaImage> decodeJpeg(Input& in, const std::string& name, std::string* error) {
    auto r = std::make_unique<JpegReader>();
    if (!jpegHeader(*r, in)) {
        setError(error, name + ": broken JPEG (" + r->state.message + ")");
        return std::nullopt;
    }
    // jpeg_read_header allocates nothing for the pixels: refuse before they are made.
    const int64_t w = r->info.output_width, h = r->info.output_height;
    if (std::string problem = pictureSizeProblem(w, h); !problem.empty()) {
        setError(error, name + ": " + problem);
        return std::nullopt;
    }
    RgbaImage image;
    image.width = int(w);
    image.height = int(h);
    image.opaque = true;
    image.pixels.resize(size_t(w) * size_t(h) * 4);
    std::vector<uint8_t> row(size_t(w) * 4);
    if (!jpegPixels(*r, image.pixels.data(), row.data())) {
        setError(error, name + ": broken JPEG (" + r->state.message + ")");
        return std::nullopt;
    }
    return image;
}

// ---- BMP (SDL's own reader) ----

// Pictures are decoded on several threads at once, so the shared parts of SDL are set up
// once, first:
// - SDL keeps its error text per thread, but threads racing to create that slot share one
//   buffer; touching it here creates the slot early.
// - SDL shares pixel-format records between surfaces, reference-counted under a lock; holding
//   one reference to the formats pictures decode to keeps every decode from allocating and
//   freeing them again. They stay for the life of the app, held here.
void initSdlSurfaces() {
    static std::once_flag once;
    static std::array<SDL_PixelFormat*, 8> kept{};
    std::call_once(once, [] {
        SDL_ClearError();
        const Uint32 formats[] = {SDL_PIXELFORMAT_RGBA32,   SDL_PIXELFORMAT_RGB24,    SDL_PIXELFORMAT_BGR24,
                                  SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_ABGR8888, SDL_PIXELFORMAT_XRGB8888,
                                  SDL_PIXELFORMAT_INDEX8};
        for (size_t i = 0; i < std::size(formats); ++i) kept[i] = SDL_AllocFormat(formats[i]);
    });
}

std::optional<RgbaImage> decodeBmp(Input& in, std::span<const uint8_t> head, const std::string& name,
                                   std::string* error) {
    // The size as SDL reads it: a 12-byte (OS/2) header holds 16-bit sides, later ones 32-bit
    // signed sides, a negative height meaning rows from the top.
    if (head.size() < 26) {
        setError(error, name + ": broken BMP (it ends before its size)");
        return std::nullopt;
    }
    const uint32_t headerSize = le32(head.data() + 14);
    int64_t w = 0, h = 0;
    if (headerSize == 12) {
        w = le16(head.data() + 18);
        h = le16(head.data() + 20);
    } else if (headerSize >= 40) {
        w = int32_t(le32(head.data() + 18));
        h = int32_t(le32(head.data() + 22));
        if (h < 0) h = -h;
    } else {
        setError(error, name + ": broken BMP (a header of " + std::to_string(headerSize) + " bytes)");
        return std::nullopt;
    }
    if (std::string problem = pictureSizeProblem(w, h); !problem.empty()) {
        setError(error, name + ": " + problem);
        return std::nullopt;
    }
    initSdlSurfaces();
    SDL_RWops* rw = in.file ? SDL_RWFromFP(in.file, SDL_FALSE)
                            : SDL_RWFromConstMem(in.memory.data(), int(std::min<size_t>(in.memory.size(), INT32_MAX)));
    SDL_Surface* loaded = rw ? SDL_LoadBMP_RW(rw, 1) : nullptr;
    if (!loaded) {
        setError(error, name + ": broken BMP (" + SDL_GetError() + ")");
        return std::nullopt;
    }
    if (loaded->w != w || loaded->h != h) {
        SDL_FreeSurface(loaded);
        setError(error, name + ": broken BMP (its size changed while reading)");
        return std::nullopt;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) {
        setError(error, name + ": cannot convert to RGBA (" + SDL_GetError() + ")");
        return std::nullopt;
    }
    RgbaImage image;
    image.width = rgba->w;
    image.height = rgba->h;
    const size_t rowBytes = size_t(rgba->w) * 4;
    image.pixels.resize(rowBytes * size_t(rgba->h));
    const bool locked = SDL_MUSTLOCK(rgba) ? SDL_LockSurface(rgba) == 0 : true;
    if (locked) {
        const auto* src = static_cast<const uint8_t*>(rgba->pixels);
        for (size_t y = 0; y < size_t(rgba->h); ++y)
            std::memcpy(image.pixels.data() + rowBytes * y, src + size_t(rgba->pitch) * y, rowBytes);
        if (SDL_MUSTLOCK(rgba)) SDL_UnlockSurface(rgba);
    }
    SDL_FreeSurface(rgba);
    if (!locked) {
        setError(error, name + ": cannot read its pixels");
        return std::nullopt;
    }
    return image;
}

// Picks the decoder: the one the name asks for, if the content agrees; by content when
// there is no name. `head` is the first bytes, `in` reads from the start.
std::optional<RgbaImage> decode(Input& in, std::span<const uint8_t> head, const std::string& name,
                                std::optional<std::string_view> fileName, std::string* error) {
    const Format content = formatOfContent(head);
    Format format = content;
    if (fileName) {
        const auto named = formatOfName(*fileName);
        if (!named) {
            setError(error, name + ": not a picture format the app reads (PNG, JPEG or BMP)");
            return std::nullopt;
        }
        format = *named;
        if (content != format) {
            setError(error, name + ": not a " + formatName(format) + " picture" +
                                (content == Format::Unknown ? std::string()
                                                            : std::string(" (its content is ") + formatName(content) + ")"));
            return std::nullopt;
        }
    }
    switch (format) {
        case Format::Png: return decodePng(in, head, name, error);
        case Format::Jpeg: return decodeJpeg(in, name, error);
        case Format::Bmp: return decodeBmp(in, head, name, error);
        default: setError(error, name + ": not a PNG, JPEG or BMP picture"); return std::nullopt;
    }
}

constexpr size_t kHeadBytes = 32;

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

}  // namespace

std::optional<RgbaImage> decodeImageFile(const std::string& path, std::string* error) {
    errno = 0;
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    if (!file) {
        setError(error, path + ": " + std::strerror(errno));
        return std::nullopt;
    }
    uint8_t head[kHeadBytes];
    const size_t got = std::fread(head, 1, sizeof head, file.get());
    if (std::ferror(file.get()) || std::fseek(file.get(), 0, SEEK_SET) != 0) {
        setError(error, path + ": cannot read it");
        return std::nullopt;
    }
    if (got == 0) {
        setError(error, path + ": empty");
        return std::nullopt;
    }
    Input in;
    in.file = file.get();
    return decode(in, std::span<const uint8_t>(head, got), path, std::string_view(path), error);
}

std::optional<RgbaImage> decodeImageMemory(std::span<const uint8_t> bytes, std::string_view name, std::string* error) {
    const std::string label(name);
    if (bytes.empty()) {
        setError(error, label + ": empty");
        return std::nullopt;
    }
    Input in;
    in.memory = bytes;
    return decode(in, bytes.first(std::min(bytes.size(), kHeadBytes)), label, name, error);
}

std::optional<RgbaImage> decodeImageMemory(std::span<const uint8_t> bytes, std::string* error) {
    const std::string name = "picture in memory (" + std::to_string(bytes.size()) + " bytes)";
    if (bytes.empty()) {
        setError(error, name + ": empty");
        return std::nullopt;
    }
    Input in;
    in.memory = bytes;
    return decode(in, bytes.first(std::min(bytes.size(), kHeadBytes)), name, std::nullopt, error);
}

// ---- writing ----

namespace {

struct PngWriter {
    png_structp png = nullptr;
    png_infop info = nullptr;
    PngState state;
    ~PngWriter() { png_destroy_write_struct(&png, info ? &info : nullptr); }
};

bool pngWrite(PngWriter& wr, std::FILE* file, const RgbaImage& image, png_bytep* rows) {
    if (setjmp(png_jmpbuf(wr.png))) return false;
    png_init_io(wr.png, file);
    png_set_IHDR(wr.png, wr.info, png_uint_32(image.width), png_uint_32(image.height), 8, PNG_COLOR_TYPE_RGB_ALPHA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(wr.png, wr.info);
    png_write_image(wr.png, rows);
    png_write_end(wr.png, nullptr);
    return true;
}

}  // namespace

bool writePng(const std::string& path, const RgbaImage& image, std::string* error) {
    const size_t expected = static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4;
    if (image.width <= 0 || image.height <= 0 || image.pixels.size() != expected) {
        setError(error, path + ": the picture is " + std::to_string(image.width) + "x" + std::to_string(image.height) +
                            " but holds " + std::to_string(image.pixels.size()) + " bytes");
        return false;
    }
    errno = 0;
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
    if (!file) {
        setError(error, path + ": cannot write the PNG (" + std::strerror(errno) + ")");
        return false;
    }
    PngWriter wr;
    wr.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &wr.state, pngError, pngWarning);
    if (wr.png) wr.info = png_create_info_struct(wr.png);
    std::vector<png_bytep> rows(size_t(image.height));
    for (size_t y = 0; y < rows.size(); ++y)
        rows[y] = const_cast<png_bytep>(image.pixels.data()) + y * size_t(image.width) * 4;
    bool ok = wr.png && wr.info && pngWrite(wr, file.get(), image, rows.data());
    ok = std::fclose(file.release()) == 0 && ok;
    if (!ok) {
        setError(error, path + ": cannot write the PNG (" + (wr.state.message[0] ? wr.state.message : "write error") + ")");
        std::remove(path.c_str());
    }
    return ok;
}

}  // namespace cb
