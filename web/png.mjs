// A small PNG reader (node's zlib only) and a check that a screenshot is a real picture rather
// than a blank or single-colour frame (a canvas that never drew, a crashed WebGL context).

import { inflateSync } from 'node:zlib';

const SIGNATURE = Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);
const CHANNELS = { 0: 1, 2: 3, 3: 1, 4: 2, 6: 4 };

let crcTable = null;
export function crc32(bytes) {
  if (!crcTable) {
    crcTable = new Uint32Array(256);
    for (let n = 0; n < 256; n++) {
      let c = n;
      for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
      crcTable[n] = c >>> 0;
    }
  }
  let c = 0xffffffff;
  for (const b of bytes) c = crcTable[(c ^ b) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}

function paeth(a, b, c) {
  const p = a + b - c;
  const pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
  if (pa <= pb && pa <= pc) return a;
  return pb <= pc ? b : c;
}

// Decodes an 8-bit, non-interlaced PNG (every type Chromium writes) into RGBA pixels.
// Throws an Error naming the problem for anything else or for damaged data.
export function decodePng(buf) {
  if (!Buffer.isBuffer(buf) || buf.length < 8 || !buf.subarray(0, 8).equals(SIGNATURE)) {
    throw new Error('not a PNG (bad signature)');
  }
  let pos = 8;
  let header = null;
  let palette = null;
  let transparency = null;
  const idat = [];
  let ended = false;
  while (pos < buf.length) {
    if (pos + 12 > buf.length) throw new Error('PNG chunk truncated');
    const len = buf.readUInt32BE(pos);
    const type = buf.toString('latin1', pos + 4, pos + 8);
    if (pos + 12 + len > buf.length) throw new Error(`PNG chunk ${type} truncated`);
    const data = buf.subarray(pos + 8, pos + 8 + len);
    if (crc32(buf.subarray(pos + 4, pos + 8 + len)) !== buf.readUInt32BE(pos + 8 + len)) {
      throw new Error(`PNG chunk ${type} has a bad CRC`);
    }
    pos += 12 + len;
    if (type === 'IHDR') {
      if (len !== 13) throw new Error('PNG IHDR has the wrong size');
      header = {
        width: data.readUInt32BE(0), height: data.readUInt32BE(4), depth: data[8],
        colourType: data[9], interlace: data[12],
      };
    } else if (type === 'PLTE') {
      palette = data;
    } else if (type === 'tRNS') {
      transparency = data;
    } else if (type === 'IDAT') {
      idat.push(data);
    } else if (type === 'IEND') {
      ended = true;
      break;
    }
  }
  if (!header) throw new Error('PNG has no IHDR');
  if (!ended) throw new Error('PNG has no IEND');
  const { width, height, depth, colourType, interlace } = header;
  const channels = CHANNELS[colourType];
  if (!channels) throw new Error(`PNG colour type ${colourType} is not valid`);
  if (depth !== 8) throw new Error(`PNG bit depth ${depth} is not read here (8 only)`);
  if (interlace !== 0) throw new Error('interlaced PNG is not read here');
  if (width === 0 || height === 0) throw new Error('PNG has no pixels');
  if (width * height > 64 * 1024 * 1024) throw new Error(`PNG of ${width}x${height} is too large`);
  if (colourType === 3 && !palette) throw new Error('palette PNG without PLTE');

  let raw;
  try {
    raw = inflateSync(Buffer.concat(idat));
  } catch (e) {
    throw new Error(`PNG image data does not inflate: ${e.message}`);
  }
  const stride = width * channels;
  if (raw.length < (stride + 1) * height) {
    throw new Error(`PNG image data too short (${raw.length} of ${(stride + 1) * height} bytes)`);
  }

  // Undo the per-row filters in place of a fresh buffer; bpp is whole bytes at depth 8.
  const out = Buffer.alloc(stride * height);
  const bpp = channels;
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)];
    const src = y * (stride + 1) + 1;
    const row = y * stride;
    const prev = row - stride;
    for (let x = 0; x < stride; x++) {
      const v = raw[src + x];
      const a = x >= bpp ? out[row + x - bpp] : 0;
      const b = y > 0 ? out[prev + x] : 0;
      const c = x >= bpp && y > 0 ? out[prev + x - bpp] : 0;
      let r;
      switch (filter) {
        case 0: r = v; break;
        case 1: r = v + a; break;
        case 2: r = v + b; break;
        case 3: r = v + ((a + b) >> 1); break;
        case 4: r = v + paeth(a, b, c); break;
        default: throw new Error(`PNG row ${y} has unknown filter ${filter}`);
      }
      out[row + x] = r & 0xff;
    }
  }

  const rgba = Buffer.alloc(width * height * 4);
  for (let i = 0, n = width * height; i < n; i++) {
    const s = i * channels, d = i * 4;
    switch (colourType) {
      case 0: rgba[d] = rgba[d + 1] = rgba[d + 2] = out[s]; rgba[d + 3] = 255; break;
      case 4: rgba[d] = rgba[d + 1] = rgba[d + 2] = out[s]; rgba[d + 3] = out[s + 1]; break;
      case 2: rgba[d] = out[s]; rgba[d + 1] = out[s + 1]; rgba[d + 2] = out[s + 2]; rgba[d + 3] = 255; break;
      case 6: out.copy(rgba, d, s, s + 4); break;
      case 3: {
        const k = out[s];
        if (k * 3 + 2 >= palette.length) throw new Error(`PNG palette index ${k} past the palette`);
        rgba[d] = palette[k * 3]; rgba[d + 1] = palette[k * 3 + 1]; rgba[d + 2] = palette[k * 3 + 2];
        rgba[d + 3] = transparency && k < transparency.length ? transparency[k] : 255;
        break;
      }
    }
  }
  return { width, height, pixels: rgba };
}

// How varied a decoded picture is: distinct RGBA colours and the share of the commonest one.
export function pictureStats({ width, height, pixels }) {
  const counts = new Map();
  const aligned = pixels.byteOffset % 4 === 0 ? pixels : Buffer.from(pixels);
  const words = new Uint32Array(aligned.buffer, aligned.byteOffset, width * height);
  for (const w of words) counts.set(w, (counts.get(w) ?? 0) + 1);
  let top = 0, topColour = 0;
  for (const [colour, n] of counts) if (n > top) { top = n; topColour = colour; }
  const c = topColour >>> 0;
  const hex = [c & 0xff, (c >>> 8) & 0xff, (c >>> 16) & 0xff].map((v) => v.toString(16).padStart(2, '0')).join('');
  return { width, height, distinct: counts.size, topShare: top / (width * height), topColour: '#' + hex };
}

export const MIN_COLOURS = 300;
export const MAX_TOP_SHARE = 0.9;

// null for a real picture, else why it is not one.
export function pictureProblem(stats, { minColours = MIN_COLOURS, maxTopShare = MAX_TOP_SHARE } = {}) {
  const problems = [];
  if (stats.distinct < minColours) problems.push(`only ${stats.distinct} distinct colours (want ${minColours}+)`);
  if (stats.topShare > maxTopShare) {
    problems.push(`${(stats.topShare * 100).toFixed(1)} % of pixels are ${stats.topColour} (want at most ${maxTopShare * 100} %)`);
  }
  return problems.length ? problems.join('; ') : null;
}

// Decodes a PNG file's bytes and judges it; never throws.
export function checkPicture(bytes, limits) {
  let png;
  try {
    png = decodePng(bytes);
  } catch (e) {
    return { stats: null, problem: e.message };
  }
  const stats = pictureStats(png);
  return { stats, problem: pictureProblem(stats, limits) };
}
