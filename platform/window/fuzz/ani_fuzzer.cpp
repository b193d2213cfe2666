// Animated cursors (".ani": RIFF "ACON" with header, rates, sequence and icon frames) from
// arbitrary bytes. The RIFF signature is given, so every input reaches the chunk reader.

#include <cstring>
#include <vector>

#include "cursor_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size >= 12 && std::memcmp(data, "RIFF", 4) == 0 && std::memcmp(data + 8, "ACON", 4) == 0) {
    cursorfuzz::decodeAndCheck(data, size);
    return 0;
  }
  // Anything else is the body after the signature and RIFF size.
  std::vector<uint8_t> file = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'A', 'C', 'O', 'N'};
  file.insert(file.end(), data, data + size);
  const uint32_t length = static_cast<uint32_t>(file.size() - 8);
  for (int i = 0; i < 4; ++i) file[4 + i] = static_cast<uint8_t>(length >> (8 * i));
  cursorfuzz::decodeAndCheck(file.data(), file.size());
  return 0;
}
