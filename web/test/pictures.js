// Pictures the tests make to ship to the page or hand to the module: a PNG
// and a DDS of one colour, written here byte by byte.

import zlib from "node:zlib";

const CRC_TABLE = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; ++k) {
    c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  }
  return c >>> 0;
});
function crc32(bytes) {
  let c = 0xffffffff;
  for (const b of bytes) {
    c = CRC_TABLE[(c ^ b) & 255] ^ (c >>> 8);
  }
  return (c ^ 0xffffffff) >>> 0;
}
function chunk(type, data) {
  const out = Buffer.alloc(12 + data.length);
  out.writeUInt32BE(data.length, 0);
  out.write(type, 4, "latin1");
  data.copy(out, 8);
  out.writeUInt32BE(crc32(out.subarray(4, 8 + data.length)), 8 + data.length);
  return out;
}

// An 8-bit RGBA PNG of one colour.
export function solidPng(width, height, [r, g, b], alpha = 255) {
  return pngOf(width, height, () => [r, g, b, alpha]);
}

// An uncompressed 32-bit DDS picture of one colour, as the native reader takes it.
export function solidDds(width, height, [r, g, b]) {
  const header = Buffer.alloc(128);
  header.write("DDS ", 0, "latin1");
  header.writeUInt32LE(124, 4);
  header.writeUInt32LE(0x100f, 8); // caps, height, width, pitch, pixel format
  header.writeUInt32LE(height, 12);
  header.writeUInt32LE(width, 16);
  header.writeUInt32LE(width * 4, 20);
  header.writeUInt32LE(32, 76); // pixel format size
  header.writeUInt32LE(0x41, 80); // RGB with alpha
  header.writeUInt32LE(32, 88);
  header.writeUInt32LE(0x00ff0000, 92);
  header.writeUInt32LE(0x0000ff00, 96);
  header.writeUInt32LE(0x000000ff, 100);
  header.writeUInt32LE(0xff000000, 104);
  header.writeUInt32LE(0x1000, 108); // a texture
  const pixels = Buffer.alloc(width * height * 4);
  for (let i = 0; i < width * height; ++i) {
    pixels.set([b, g, r, 255], i * 4);
  }
  return Buffer.concat([header, pixels]);
}

// A DXT1 DDS picture of one colour (565, so the colour as the block keeps it).
export function solidDxt1(width, height, rgb565) {
  const header = Buffer.alloc(128);
  header.write("DDS ", 0, "latin1");
  header.writeUInt32LE(124, 4);
  header.writeUInt32LE(0x81007, 8); // caps, height, width, pixel format, linear size
  header.writeUInt32LE(height, 12);
  header.writeUInt32LE(width, 16);
  header.writeUInt32LE(32, 76);
  header.writeUInt32LE(0x4, 80); // a four-character code
  header.write("DXT1", 84, "latin1");
  header.writeUInt32LE(0x1000, 108);
  const blocks = Math.ceil(width / 4) * Math.ceil(height / 4);
  const data = Buffer.alloc(blocks * 8);
  for (let i = 0; i < blocks; ++i) {
    data.writeUInt16LE(rgb565, i * 8);
    data.writeUInt16LE(rgb565, i * 8 + 2); // equal end colours: every index shows the first
  }
  return Buffer.concat([header, data]);
}

// An 8-bit RGBA PNG whose pixel (x, y) is `at(x, y)`, [r, g, b, a]; or, given
// `rgba`, of those bytes as they lie.
export function pngOf(width, height, at, rgba = null) {
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header.set([8, 6, 0, 0, 0], 8);
  const rows = Buffer.alloc((width * 4 + 1) * height);
  for (let y = 0; y < height; ++y) {
    for (let x = 0; x < width; ++x) {
      const i = (y * width + x) * 4;
      rows.set(rgba ? rgba.subarray(i, i + 4) : at(x, y), y * (width * 4 + 1) + 1 + x * 4);
    }
  }
  return Buffer.concat([
    Buffer.from([137, 80, 78, 71, 13, 10, 26, 10]),
    chunk("IHDR", header),
    chunk("IDAT", zlib.deflateSync(rows)),
    chunk("IEND", Buffer.alloc(0)),
  ]);
}
