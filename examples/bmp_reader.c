#include "bmp_reader.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

enum { kHeaderBytes = 54 };

static uint32_t ReadLE(const uint8_t* p, int bytes) {
  uint32_t value = 0;
  for (int i = bytes - 1; i >= 0; --i) value = (value << 8) | p[i];
  return value;
}

const char* ReadBmp(const uint8_t* data, size_t size, BmpPicture* out) {
  memset(out, 0, sizeof *out);
  if (size < kHeaderBytes || data[0] != 'B' || data[1] != 'M') return "not a bitmap";
  if (ReadLE(data + 26, 2) != 1 || ReadLE(data + 28, 2) != 24 || ReadLE(data + 30, 4) != 0) {
    return "not an uncompressed 24-bit bitmap";
  }
  const uint32_t offset = ReadLE(data + 10, 4);
  const int32_t width = (int32_t)ReadLE(data + 18, 4);
  const int32_t rawHeight = (int32_t)ReadLE(data + 22, 4);
  /* In 64 bits: the height of the lowest 32-bit value has no 32-bit negation. */
  const int64_t height = rawHeight < 0 ? -(int64_t)rawHeight : rawHeight;
  if (width <= 0 || height <= 0 || width > kBmpMaxSide || height > kBmpMaxSide) {
    return "not of a printable size (1 to 8000 pixels a side)";
  }
  if (width < 2 || height < 2) return "too small to print (the printers take at least 2 x 2 pixels)";
  const int32_t fileStride = (width * 3 + 3) & ~3;
  const size_t blockBytes = (size_t)fileStride * (size_t)height;
  if (offset > size || size - offset < blockBytes) return "cut short";
  out->pixels = malloc(blockBytes);
  if (out->pixels == NULL) return "too large for the memory left";
  memcpy(out->pixels, data + offset, blockBytes);
  out->width = width & ~1;
  out->height = (int32_t)height & ~1;
  /* A top-down bitmap: the library takes that as a negative stride over the same block. An odd row
   * dropped is the last one in memory either way; the block start stays. */
  out->stride = rawHeight < 0 ? -fileStride : fileStride;
  return NULL;
}

const char* LoadBmp(const char* path, BmpPicture* out) {
  memset(out, 0, sizeof *out);
  FILE* file = fopen(path, "rb");
  if (file == NULL) return "cannot be opened";
  /* The largest bitmap taken, with room for its header and a colour table. */
  const size_t most = (size_t)kBmpMaxSide * (size_t)(kBmpMaxSide * 3 + 3) + 4096;
  uint8_t* data = NULL;
  size_t size = 0, capacity = 0;
  const char* problem = NULL;
  for (;;) {
    if (size == capacity) {
      if (capacity >= most) {
        problem = "too large a file for a printable bitmap";
        break;
      }
      capacity = capacity == 0 ? 1 << 16 : capacity * 2;
      uint8_t* grown = realloc(data, capacity);
      if (grown == NULL) {
        problem = "too large for the memory left";
        break;
      }
      data = grown;
    }
    const size_t got = fread(data + size, 1, capacity - size, file);
    size += got;
    if (got == 0) break;
  }
  if (problem == NULL && ferror(file)) problem = "cannot be read";
  fclose(file);
  if (problem == NULL) problem = ReadBmp(data, size, out);
  free(data);
  return problem;
}
