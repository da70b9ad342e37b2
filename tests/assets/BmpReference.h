// ImageMagick as the BMP tests' independent writer and decoder, and the few BMP layouts
// it does not write, made by taking its files apart and putting them together again.
#pragma once

#include "AssetFiles.h"
#include "assets/BmpDecoder.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace bmpreference {

using assetfiles::Bytes;

// RGB rows bottom first, as the BMP layer hands them; width 0 for none.
struct Picture {
    int width = 0;
    int height = 0;
    Bytes rgb;
};

inline Picture pictureOf(const BmpImage* image) {
    Picture p;
    if (!image) return p;
    p.width = image->width;
    p.height = image->height;
    p.rgb.assign(image->data, image->data + size_t(image->width) * image->height * 3);
    return p;
}

inline Bytes run(const std::string& command) {
    Bytes out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return out;
    unsigned char buffer[65536];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.insert(out.end(), buffer, buffer + got);
    pclose(pipe);
    return out;
}

inline Bytes readAll(const std::string& path) {
    Bytes bytes;
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return bytes;
    unsigned char buffer[65536];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.insert(bytes.end(), buffer, buffer + got);
    std::fclose(file);
    return bytes;
}

inline Picture fromPpm(const Bytes& ppm) {
    Picture p;
    int width = 0, height = 0, maximum = 0, used = 0;
    const std::string head(ppm.begin(), ppm.begin() + std::min<size_t>(ppm.size(), 40));
    if (std::sscanf(head.c_str(), "P6 %d %d %d%n", &width, &height, &maximum, &used) != 3 || maximum != 255) return p;
    const size_t row = size_t(width) * 3, start = size_t(used) + 1;
    if (ppm.size() < start + row * height) return p;
    p.width = width;
    p.height = height;
    p.rgb.resize(row * height);
    for (int y = 0; y < height; ++y) std::memcpy(&p.rgb[row * (height - 1 - y)], &ppm[start + row * y], row);
    return p;
}

// ImageMagick's reading of each file, colour channels only, in one run of mogrify (a
// process start costs more than the reading); width 0 where it cannot read one. It still
// hands a picture for some files it complains about (a short run-length stream): those
// count as read. `work` is an empty folder for the links and pictures.
inline std::vector<Picture> magickDecode(const std::vector<std::string>& paths, const std::string& work) {
    std::string command = "cd '" + work + "' && mogrify -path . -format ppm -alpha off -depth 8";
    for (size_t i = 0; i < paths.size(); ++i) {
        const std::string link = work + "/" + std::to_string(i) + ".bmp";
        if (symlink(paths[i].c_str(), link.c_str()) != 0) return {};
        command += " " + std::to_string(i) + ".bmp";
    }
    run(command + " 2>/dev/null");
    std::vector<Picture> pictures;
    for (size_t i = 0; i < paths.size(); ++i)
        pictures.push_back(fromPpm(readAll(work + "/" + std::to_string(i) + ".ppm")));
    return pictures;
}

// One file ImageMagick writes: the picture with its options ("+clone ..." for a copy of the
// source, or a picture the source stored with -write mpr:name), ImageMagick's name for
// the header kind (BMP2, BMP3, BMP) and the path.
struct MagickFile {
    std::string options;
    std::string format;
    std::string path;
};

// All files from one source in one run of convert; each file's bytes (none where it
// failed).
inline std::vector<Bytes> magickWrite(const std::string& source, const std::vector<MagickFile>& files) {
    std::string command = "convert -respect-parentheses " + source;
    for (const MagickFile& f : files) {
        std::remove(f.path.c_str());
        command += " \\( " + f.options + " -write '" + f.format + ":" + f.path + "' +delete \\)";
    }
    run(command + " null: 2>&1");
    std::vector<Bytes> written;
    for (const MagickFile& f : files) written.push_back(readAll(f.path));
    return written;
}

// ImageMagick 6 widens a colour field of n < 5 bits by shifting it up, so a 4-bit 15 comes
// out as 240; repeating the field's bits (15 -> 255) is right, and what other decoders do.
inline unsigned char widened(unsigned char magick, int bits) {
    if (bits <= 0 || bits >= 5) return magick;
    unsigned value = magick >> (8 - bits), out = 0;
    for (int filled = 0; filled < 8; filled += bits) out = (out << bits) | value;
    return static_cast<unsigned char>(out >> ((8 + bits - 1) / bits * bits - 8));
}

inline void widenNarrowFields(Picture& picture, const int bits[3]) {
    for (size_t i = 0; i < picture.rgb.size(); ++i) picture.rgb[i] = widened(picture.rgb[i], bits[i % 3]);
}

// ---------------------------------------------------------------- taking files apart

inline uint32_t get32(const Bytes& b, size_t at) {
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (uint32_t(b[at + 3]) << 24);
}
inline uint16_t get16(const Bytes& b, size_t at) { return static_cast<uint16_t>(b[at] | (b[at + 1] << 8)); }

// A BMP file's parts; the palette as 4-byte entries B, G, R, 0 whatever the file held.
struct Parts {
    int32_t width = 0;
    int32_t height = 0;
    unsigned bits = 0;
    uint32_t compression = 0;
    uint32_t masks[4] = {0, 0, 0, 0};
    Bytes palette;
    Bytes pixels;  // from the pixel offset to the end of the file
};

inline Parts takeApart(const Bytes& file) {
    Parts p;
    const uint32_t offset = get32(file, 10), infoSize = get32(file, 14);
    size_t paletteStart = 14 + infoSize;
    if (infoSize == 12) {
        p.width = get16(file, 18);
        p.height = get16(file, 20);
        p.bits = get16(file, 24);
    } else {
        p.width = static_cast<int32_t>(get32(file, 18));
        p.height = static_cast<int32_t>(get32(file, 22));
        p.bits = get16(file, 28);
        p.compression = get32(file, 30);
        if (p.compression == 3 || infoSize >= 56) {
            for (int i = 0; i < 4; ++i) p.masks[i] = get32(file, 54 + 4 * i);
        }
        if (p.compression == 3 && infoSize == 40) paletteStart += 12;
    }
    const size_t entry = infoSize == 12 ? 3 : 4;
    for (size_t at = paletteStart; at + entry <= offset; at += entry) {
        p.palette.insert(p.palette.end(), {file[at], file[at + 1], file[at + 2], 0});
    }
    p.pixels.assign(file.begin() + offset, file.end());
    return p;
}

// The parts behind a header of the given size: 12 (OS/2), 40 (masks after it for bit
// fields), 56 (with masks), 108 or 124. `colourTable` entries go in front of the pixels.
inline Bytes putTogether(const Parts& p, unsigned infoSize, const Bytes& colourTable = {}) {
    using namespace assetfiles;
    const Bytes& table = colourTable.empty() ? p.palette : colourTable;
    Bytes info;
    if (infoSize == 12) {
        put16(info, p.width);
        put16(info, p.height);
        put16(info, 1);
        put16(info, p.bits);
    } else {
        put32(info, p.width);
        put32(info, p.height);
        put16(info, 1);
        put16(info, p.bits);
        put32(info, p.compression);
        put32(info, p.pixels.size());
        put32(info, 2835);
        put32(info, 2835);
        put32(info, table.size() / 4);
        put32(info, 0);
        const int masks = infoSize == 40 ? (p.compression == 3 ? 3 : 0) : 4;
        for (int i = 0; i < masks; ++i) put32(info, p.masks[i]);
        if (infoSize >= 108) put32(info, 0x73524742);  // "sRGB"
        info.resize(infoSize == 40 ? info.size() : infoSize - 4, 0);
    }
    Bytes colours;
    for (size_t at = 0; at + 4 <= table.size(); at += 4) {
        colours.insert(colours.end(), table.begin() + at, table.begin() + at + (infoSize == 12 ? 3 : 4));
    }
    Bytes file = {'B', 'M'};
    const uint32_t offset = 14 + 4 + info.size() + colours.size();
    put32(file, offset + p.pixels.size());
    put32(file, 0);
    put32(file, offset);
    put32(file, infoSize);
    append(file, info);
    append(file, colours);
    append(file, p.pixels);
    return file;
}

// The same picture with its rows stored top first (uncompressed files only).
inline Parts topDown(Parts p) {
    const size_t row = (size_t(p.width) * p.bits + 31) / 32 * 4;
    Bytes rows;
    for (int y = p.height - 1; y >= 0; --y) {
        rows.insert(rows.end(), p.pixels.begin() + row * y, p.pixels.begin() + row * (y + 1));
    }
    p.pixels = rows;
    p.height = -p.height;
    return p;
}

// A 4-bit picture run-length coded: runs of equal pixel pairs, absolute stretches for the
// rest, an end-of-line after every row and an end-of-bitmap at the end.
inline Parts rle4(Parts p) {
    const size_t row = (size_t(p.width) * 4 + 31) / 32 * 4;
    auto nibble = [&](int y, int x) { return (p.pixels[row * y + x / 2] >> (x % 2 ? 0 : 4)) & 15; };
    Bytes out;
    for (int y = 0; y < p.height; ++y) {
        int x = 0;
        while (x < p.width) {
            int run = 1;
            while (x + run < p.width && run < 255 && nibble(y, x + run) == nibble(y, x + run % 2)) ++run;
            if (run >= 4 || p.width - x < 3) {  // an absolute stretch needs 3 pixels
                const int pair = (nibble(y, x) << 4) | (run > 1 ? nibble(y, x + 1) : 0);
                out.insert(out.end(), {static_cast<unsigned char>(run), static_cast<unsigned char>(pair)});
                x += run;
                continue;
            }
            const int count = std::min(p.width - x, 3 + (x % 5));
            out.insert(out.end(), {0, static_cast<unsigned char>(count)});
            Bytes packed((count + 1) / 2, 0);
            for (int i = 0; i < count; ++i) packed[i / 2] |= nibble(y, x + i) << (i % 2 ? 0 : 4);
            if (packed.size() % 2) packed.push_back(0);
            assetfiles::append(out, packed);
            x += count;
        }
        out.insert(out.end(), {0, 0});
    }
    out.insert(out.end(), {0, 1});
    p.pixels = out;
    p.compression = 2;
    return p;
}

}  // namespace bmpreference
