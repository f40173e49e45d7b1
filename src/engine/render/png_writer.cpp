// PNG encoding with zlib: the "Up" filter on every row (each byte less the one
// above: the sky's gradient and the flat art become long runs of small
// values) and compression level 1.
#include "engine/render/png_writer.h"

#include "engine/render/sprite_raster.h"

#include <zlib.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {
// Most significant byte first, the order PNG wants whatever the machine's own: 640 goes out as 00
// 00 02 80.
void PngBe32(std::vector<unsigned char>& out, std::uint32_t v) {
    out.push_back(static_cast<unsigned char>(v >> 24));
    out.push_back(static_cast<unsigned char>(v >> 16));
    out.push_back(static_cast<unsigned char>(v >> 8));
    out.push_back(static_cast<unsigned char>(v));
}

// Appends one chunk to `out`: length, four-letter type, data, CRC. `data` may be null when `n` is
// 0, as for IEND.
void PngChunk(std::vector<unsigned char>& out, const char* type, const unsigned char* data,
           std::size_t n) {
    PngBe32(out, static_cast<std::uint32_t>(n));
    // The length counts the data alone, but the CRC covers type and data, so its start is marked
    // after the length.
    const std::size_t at = out.size();
    out.insert(out.end(), type, type + 4);
    if (n) out.insert(out.end(), data, data + n);
    PngBe32(out, static_cast<std::uint32_t>(crc32(0, out.data() + at, static_cast<uInt>(n + 4))));
}

}  // namespace

bool WritePngFast(const SDL_Surface* s, const std::string& path, std::string& error) {
    if (!s || s->format->format != SDL_PIXELFORMAT_ARGB8888 || s->w < 1 || s->h < 1) {
        error = "cannot write " + path + ": not an ARGB picture";
        return false;
    }
    const bool rgb = SpriteRaster::Opaque(s);
    const int channels = rgb ? 3 : 4;
    const std::size_t stride = static_cast<std::size_t>(s->w) * channels;

    z_stream z{};
    if (deflateInit2(&z, 1, Z_DEFLATED, 15, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        error = "cannot write " + path + ": zlib did not start";
        return false;
    }
    // Each row carries one filter byte ahead of its pixels, hence stride + 1. Sized to zlib's
    // bound up front, the buffer is never grown or drained in the loop.
    std::vector<unsigned char> compressed(deflateBound(&z, static_cast<uLong>((stride + 1) * s->h)));
    z.next_out = compressed.data();
    z.avail_out = static_cast<uInt>(compressed.size());
    // PNG takes the row above the first as zeros, so `prev` starts that way and the first row goes
    // out unchanged.
    std::vector<unsigned char> row(stride + 1), prev(stride, 0), cur(stride);
    row[0] = 2;  // Up
    int status = Z_OK;
    for (int y = 0; y < s->h && status == Z_OK; ++y) {
        // Rows are found by pitch, which may be more than w * 4.
        const auto* px =
            reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
        unsigned char* c = cur.data();
        for (int x = 0; x < s->w; ++x) {
            const Uint32 p = px[x];
            *c++ = static_cast<unsigned char>(p >> 16);
            *c++ = static_cast<unsigned char>(p >> 8);
            *c++ = static_cast<unsigned char>(p);
            if (!rgb) *c++ = static_cast<unsigned char>(p >> 24);
        }
        // Differences wrap modulo 256: 3 under 5 is stored as 254, and a reader adding 5 gets 3
        // back.
        for (std::size_t i = 0; i < stride; ++i)
            row[i + 1] = static_cast<unsigned char>(cur[i] - prev[i]);
        // `cur` now holds the older row, which the next pass overwrites in full.
        prev.swap(cur);
        z.next_in = row.data();
        z.avail_in = static_cast<uInt>(row.size());
        // Only the last row asks zlib to finish; success there is Z_STREAM_END, while earlier rows
        // return Z_OK and keep the loop going.
        status = deflate(&z, y + 1 == s->h ? Z_FINISH : Z_NO_FLUSH);
        if (status == Z_STREAM_END) break;
    }
    const std::size_t packed = z.total_out;
    deflateEnd(&z);
    if (status != Z_STREAM_END) {
        error = "cannot write " + path + ": compression failed";
        return false;
    }

    std::vector<unsigned char> file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::vector<unsigned char> ihdr;
    PngBe32(ihdr, static_cast<std::uint32_t>(s->w));
    PngBe32(ihdr, static_cast<std::uint32_t>(s->h));
    // Bit depth 8, colour type 2 (RGB) or 6 (RGBA), then the standard compression and filter
    // methods and no interlacing.
    ihdr.insert(ihdr.end(), {8, static_cast<unsigned char>(rgb ? 2 : 6), 0, 0, 0});
    PngChunk(file, "IHDR", ihdr.data(), ihdr.size());
    PngChunk(file, "IDAT", compressed.data(), packed);
    PngChunk(file, "IEND", nullptr, 0);

    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    const bool written = std::fwrite(file.data(), 1, file.size(), f) == file.size();
    // Closing flushes what stdio still buffers, so a full disk may show only here; it runs even
    // after a short write.
    const bool closed = std::fclose(f) == 0;
    if (!written || !closed) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    return true;
}
