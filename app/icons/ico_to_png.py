#!/usr/bin/env python3
# Converts the program's icon (resources/moxtally.ico: one 32x32 image, palette colours with
# an AND mask) into the PNG that the desktop entry shows, scaled up by whole pixels.
# Usage: ico_to_png.py moxtally.ico moxtally.png [scale]
import struct
import sys
import zlib


def read_icon(path):
    data = open(path, "rb").read()
    _, kind, count = struct.unpack_from("<HHH", data, 0)
    if kind != 1 or count < 1:
        raise SystemExit("not an icon file")
    width, height, _, _, _, _, size, offset = struct.unpack_from("<BBBBHHII", data, 6)
    dib = data[offset:offset + size]
    header_size, dib_width, dib_height, _, bits = struct.unpack_from("<IiiHH", dib, 0)
    width = width or 256
    height = height or 256
    colours = 1 << bits if bits <= 8 else 0
    palette_at = header_size
    palette = [struct.unpack_from("<BBBB", dib, palette_at + 4 * i) for i in range(colours)]
    pixels_at = palette_at + 4 * colours
    row_bytes = ((width * bits + 31) // 32) * 4
    mask_at = pixels_at + row_bytes * height
    mask_row_bytes = ((width + 31) // 32) * 4
    image = []
    for y in range(height):
        src_row = height - 1 - y  # bottom-up
        row = []
        for x in range(width):
            bit_offset = x * bits
            byte = dib[pixels_at + src_row * row_bytes + bit_offset // 8]
            if bits == 4:
                index = (byte >> 4) if x % 2 == 0 else (byte & 0x0F)
            elif bits == 8:
                index = byte
            elif bits == 1:
                index = (byte >> (7 - x % 8)) & 1
            else:
                raise SystemExit("unsupported colour depth")
            b, g, r, _ = palette[index]
            mask_byte = dib[mask_at + src_row * mask_row_bytes + x // 8]
            transparent = (mask_byte >> (7 - x % 8)) & 1
            row.append((r, g, b, 0 if transparent else 255))
        image.append(row)
    return image


def write_png(path, image, scale):
    height = len(image) * scale
    width = len(image[0]) * scale
    raw = bytearray()
    for row in image:
        line = bytearray([0])
        for pixel in row:
            line.extend(bytes(pixel) * scale)
        raw.extend(bytes(line) * scale)

    def chunk(kind, body):
        return (struct.pack(">I", len(body)) + kind + body +
                struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(raw), 9))
    png += chunk(b"IEND", b"")
    open(path, "wb").write(png)


if __name__ == "__main__":
    scale = int(sys.argv[3]) if len(sys.argv) > 3 else 1
    write_png(sys.argv[2], read_icon(sys.argv[1]), scale)
