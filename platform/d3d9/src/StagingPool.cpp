#include "StagingPool.h"

#include <mutex>

namespace kelmd3d9 {
namespace {

// Small buffers are cheap to make; a handful of large ones covers alternating video textures.
constexpr size_t minKeptSize = 64 * 1024;
constexpr size_t maxKeptBuffers = 4;
constexpr size_t maxKeptBytes = 64u * 1024 * 1024;

std::mutex poolMutex;
std::vector<std::vector<uint8_t>> kept;
size_t kept_bytes = 0;

} // namespace

std::vector<uint8_t> StagingPool::take(size_t size)
{
    {
        std::lock_guard<std::mutex> guard(poolMutex);
        for (size_t i = 0; i < kept.size(); ++i) {
            if (kept[i].size() == size) {
                std::vector<uint8_t> buffer = std::move(kept[i]);
                kept.erase(kept.begin() + static_cast<std::ptrdiff_t>(i));
                kept_bytes -= size;
                return buffer;
            }
        }
    }
    return std::vector<uint8_t>(size, 0);
}

void StagingPool::give(std::vector<uint8_t>&& buffer)
{
    const size_t size = buffer.size();
    if (size < minKeptSize || size > maxKeptBytes)
        return;
    std::lock_guard<std::mutex> guard(poolMutex);
    // The oldest make room for the newest: the sizes in use now are the ones asked for next.
    while (!kept.empty() && (kept.size() >= maxKeptBuffers || kept_bytes + size > maxKeptBytes)) {
        kept_bytes -= kept.front().size();
        kept.erase(kept.begin());
    }
    kept_bytes += size;
    kept.push_back(std::move(buffer));
}

void StagingPool::clear()
{
    std::lock_guard<std::mutex> guard(poolMutex);
    kept.clear();
    kept_bytes = 0;
}

size_t StagingPool::keptBytes()
{
    std::lock_guard<std::mutex> guard(poolMutex);
    return kept_bytes;
}

} // namespace kelmd3d9
