// Static cursors (".cur" icon directories with bitmap and PNG pictures) from arbitrary bytes.

#include "cursor_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  cursorfuzz::decodeAndCheck(data, size);
  return 0;
}
