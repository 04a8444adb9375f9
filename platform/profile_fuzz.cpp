// A settings file as a user may leave it: the input's first line names the section and key asked
// for ("section=key"), the rest is the file.
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/profile.h"
#include "platform/testing/fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  qx::fuzzing::UsePrivateEnvironment();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const size_t lineEnd = std::min(text.find('\n'), text.size());
  const std::string query = text.substr(0, lineEnd);
  const size_t equals = std::min(query.find('='), query.size());
  const std::string section = query.substr(0, equals);
  const std::string key = equals < query.size() ? query.substr(equals + 1) : "Output";
  const std::string path = qx::fuzzing::PrivateFolder() + "settings.ini";
  qx::fuzzing::WriteWholeFile(path, {data + std::min(lineEnd + 1, size), size - std::min(lineEnd + 1, size)});

  const uint32_t bufferSize = static_cast<uint32_t>(size % 40);
  char buffer[48];
  std::memset(buffer, 0x5A, sizeof buffer);
  const uint32_t copied =
      qx::plat::GetPrivateProfileString(section.c_str(), key.c_str(), "fallback", buffer, bufferSize, path);
  // Cut to the buffer and terminated in it; nothing written past it.
  if (bufferSize > 0 && (copied >= bufferSize || buffer[copied] != '\0')) std::abort();
  if (bufferSize == 0 && copied != 0) std::abort();
  for (size_t i = bufferSize; i < sizeof buffer; ++i) {
    if (buffer[i] != 0x5A) std::abort();
  }
  qx::plat::GetPrivateProfileInt(section.c_str(), key.c_str(), -7, path);
  return 0;
}
