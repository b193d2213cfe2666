/*
 * Gathers a snapshot of the machine and its user: the desktop size from SDL, the processor count,
 * total memory from /proc/meminfo, the kernel release and architecture from uname, and the
 * language and country from the locale variables. querySystemMetrics fills each field in turn, and
 * the helpers parse each text source on its own. A source that fails leaves its fields zero or at
 * their defaults rather than failing the whole query.
 */
#include "kelmwin/SystemMetrics.h"

#include <SDL.h>
#include <sys/utsname.h>

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "kelmwin/Video.h"

namespace kelmwin {
namespace {

// An empty part is rejected here, so a name such as "_US" yields no language.
bool allLetters(const std::string& text) {
  if (text.empty()) return false;
  for (char c : text)
    if (!std::isalpha(static_cast<unsigned char>(c))) return false;
  return true;
}

// Reads the first two dot-separated numbers: "5.15.0-91" gives 5 and 15, and "6" gives 6 and 0. A
// missing or out-of-range first number leaves both at zero.
void leadingNumbers(const std::string& release, int& major, int& minor) {
  major = minor = 0;
  const char* p = release.c_str();
  char* end = nullptr;
  long value = std::strtol(p, &end, 10);
  if (end == p || value < 0 || value > 100000) return;
  major = static_cast<int>(value);
  if (*end != '.') return;
  p = end + 1;
  value = std::strtol(p, &end, 10);
  if (end != p && value >= 0 && value <= 100000) minor = static_cast<int>(value);
}

}  // namespace

// Starts the video side if needed; on failure both sizes stay zero.
bool desktopResolution(int& width, int& height) {
  width = height = 0;
  SDL_DisplayMode mode;
  if (!initVideo() || SDL_GetDesktopDisplayMode(0, &mode) != 0) return false;
  width = mode.w;
  height = mode.h;
  return true;
}

// strtoull skips the spaces after the key: "MemTotal:   16384000 kB" gives 16000. A missing line
// or number gives 0, and a huge value is clamped to the largest int.
int parseMemTotalMb(const std::string& meminfo) {
  std::istringstream lines(meminfo);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.compare(0, 9, "MemTotal:") != 0) continue;
    const char* p = line.c_str() + 9;
    char* end = nullptr;
    const unsigned long long kilobytes = std::strtoull(p, &end, 10);
    if (end == p) return 0;
    const unsigned long long megabytes = kilobytes / 1024;
    return megabytes > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(megabytes);
  }
  return 0;
}

// Drops the codeset and modifier first: "de_DE.UTF-8@euro" gives "de" and "DE". "C" or an empty
// name keeps "en" with no country.
void parseLocaleName(const std::string& value, std::string& language, std::string& country) {
  language = "en";
  country.clear();
  const std::string name = value.substr(0, value.find_first_of(".@"));
  const size_t underscore = name.find('_');
  const std::string lang = name.substr(0, underscore);
  // "C" and "POSIX" name no language; ISO 639 codes have two or three letters.
  if (lang.size() < 2 || lang.size() > 3 || !allLetters(lang)) return;
  language.clear();
  for (char c : lang) language += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (underscore == std::string::npos) return;
  const std::string land = name.substr(underscore + 1);
  if (land.size() < 2 || land.size() > 3 || !allLetters(land)) return;
  for (char c : land) country += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}

void userLocale(std::string& language, std::string& country) {
  // The first variable set to a non-empty value wins, in this order of precedence.
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value && *value) {
      parseLocaleName(value, language, country);
      return;
    }
  }
  parseLocaleName("", language, country);
}

SystemMetrics querySystemMetrics() {
  SystemMetrics metrics;
  desktopResolution(metrics.displayWidth, metrics.displayHeight);
  const unsigned cores = std::thread::hardware_concurrency();
  // hardware_concurrency may report 0 when the count is unknown, which is treated as one core.
  metrics.processorCount = cores > 0 ? static_cast<int>(cores) : 1;
  std::ifstream meminfo("/proc/meminfo");
  if (meminfo) {
    std::ostringstream text;
    text << meminfo.rdbuf();
    metrics.totalMemoryMb = parseMemTotalMb(text.str());
  }
  struct utsname system;
  if (uname(&system) == 0) {
    metrics.osRelease = system.release;
    metrics.architecture = system.machine;
  }
  // Runs even when uname failed; an empty release leaves both numbers at 0.
  leadingNumbers(metrics.osRelease, metrics.osMajor, metrics.osMinor);
  // The pointer width of this build: 64 on a 64-bit build.
  metrics.architectureBits = static_cast<int>(sizeof(void*) * 8);
  userLocale(metrics.locale, metrics.localeVariant);
  return metrics;
}

}  // namespace kelmwin
