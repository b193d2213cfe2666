/*
 * Passes each line to the sink from setLogSink, else to stderr with a level prefix. One mutex
 * guards both, so a sink calling log or setLogSink would lock it twice.
 */
#include "kelmwin/Log.h"

#include <cstdio>
#include <mutex>

namespace kelmwin {
namespace {

std::mutex sinkMutex;
LogSink sink;

}  // namespace

void setLogSink(LogSink newSink) {
  std::lock_guard<std::mutex> guard(sinkMutex);
  sink = std::move(newSink);
}

void log(LogLevel level, const std::string& text) {
  std::lock_guard<std::mutex> guard(sinkMutex);
  if (sink) {
    sink(level, text);
    return;
  }
  const char* prefix = level == LogLevel::Error ? "ERROR: " : level == LogLevel::Warning ? "WARNING: " : "";
  std::fprintf(stderr, "[kelmwin] %s%s\n", prefix, text.c_str());
}

}  // namespace kelmwin
