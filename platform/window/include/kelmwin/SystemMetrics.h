#pragma once

#include <string>

namespace kelmwin {

// What the framework reports about the machine.
struct SystemMetrics {
  int displayWidth = 0;        // desktop of the first display; 0 x 0 without a display
  int displayHeight = 0;
  int processorCount = 1;      // at least 1
  int totalMemoryMb = 0;       // physical memory in MB; 0 when it cannot be read
  std::string osName = "Linux";
  std::string osRelease;       // the kernel release, for example "6.1.0-18-amd64"
  int osMajor = 0;             // leading numbers of the release
  int osMinor = 0;
  std::string architecture;    // the machine word of uname, for example "x86_64"
  int architectureBits = 0;    // width of a pointer in this build
  std::string locale = "en";   // ISO 639 language, lower case
  std::string localeVariant;   // ISO 3166 country, upper case; "" when none is given
};

// Gathers every field anew (the desktop size starts the video side when it is not running).
SystemMetrics querySystemMetrics();

// Width and height of the first display's desktop; false and 0 x 0 without a display.
bool desktopResolution(int& width, int& height);

// Total physical memory in MB from the text of /proc/meminfo; 0 when it has no MemTotal line.
int parseMemTotalMb(const std::string& meminfo);

// Language and country of a locale value such as "de_DE.UTF-8@euro": "de" and "DE".
// "C", "POSIX", an empty or malformed value give "en" and "".
void parseLocaleName(const std::string& value, std::string& language, std::string& country);

// The user's language and country from LC_ALL, LC_MESSAGES or LANG, the first one set.
void userLocale(std::string& language, std::string& country);

}  // namespace kelmwin
