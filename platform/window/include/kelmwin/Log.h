#pragma once

#include <functional>
#include <string>

namespace kelmwin {

// Severity of a line the layer reports.
enum class LogLevel { Debug = 1, Warning = 2, Error = 3 };

// Receives every line the layer reports. The default writes "[kelmwin] text" to stderr;
// the framework installs its own to route the lines into its log.
using LogSink = std::function<void(LogLevel level, const std::string& text)>;

// Replaces the receiver of log lines; an empty function restores the default.
void setLogSink(LogSink sink);

// Reports one line through the current receiver.
void log(LogLevel level, const std::string& text);

}  // namespace kelmwin
