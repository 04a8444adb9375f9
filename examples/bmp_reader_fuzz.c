/* libFuzzer harness of the example's bitmap reader: any bytes give a picture or a problem text. */
#include <stdint.h>
#include <stdlib.h>

#include "bmp_reader.h"

int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  BmpPicture picture;
  const char* problem = ReadBmp(data, size, &picture);
  if (problem == NULL) {
    /* Every byte of the block the picture describes is there to read. */
    volatile uint8_t sum = 0;
    const int32_t stride = picture.stride < 0 ? -picture.stride : picture.stride;
    for (int32_t row = 0; row < picture.height; ++row) sum += picture.pixels[(size_t)row * (size_t)stride];
    if (picture.width < 2 || picture.height < 2 || picture.width % 2 || picture.height % 2) abort();
    free(picture.pixels);
  }
  return 0;
}
