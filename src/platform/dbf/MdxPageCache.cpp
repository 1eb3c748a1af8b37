// The page cache of a production index: nodes read once and kept in slabs, changed nodes
// written at once or (exclusive writer) held and written back together in file order.
#include <sys/mman.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "dbf/MdxImpl.h"

namespace tav::dbf {

using namespace coding;
using namespace mdx;

namespace {
constexpr size_t kCacheLimit = 64u << 20;
// Opened for writing exclusively, the pages held are the pending writes too: dropping them means
// writing them out and reading them back, so a larger share of memory is worth it.
constexpr size_t kWriteBackCacheLimit = 256u << 20;
constexpr size_t kFlushRun = 1u << 20;  // pages written back together, at most
constexpr size_t kReadRunBytes = 64u << 10;  // nodes read ahead in one go, at most
// Cached nodes are carved from slabs that double from the first size up to the last: a table
// opened to read a few nodes takes little memory, a large tree gets slabs of one huge page.
constexpr size_t kFirstSlab = 64u << 10;
constexpr size_t kHugeSlab = 2u << 20;
}  // namespace

char* MdxFile::Impl::carveBlock() {
  const size_t bs = size_t(blockSize);
  if (!freeBlocks.empty()) {
    char* at = freeBlocks.back();
    freeBlocks.pop_back();
    return at;
  }
  if (slabs.empty() || slabUsed + bs > slabSize) {
    const size_t size =
        std::max(bs, slabs.empty() ? kFirstSlab : std::min(slabSize * 2, kHugeSlab));
    // From the memory the process keeps across opens, huge pages for the large slabs.
    slabs.push_back(memory::take(size, 4096));
    slabSize = size;
    slabUsed = 0;
  }
  char* at = slabs.back().get() + slabUsed;
  slabUsed += bs;
  return at;
}

void MdxFile::Impl::releaseSlabs() {
  slabs.clear();
  freeBlocks.clear();
  slabSize = slabUsed = 0;
}

void MdxFile::Impl::dropCache() {
  flushPages();
  cache.clear();
  cache.shrink_to_fit();
  releaseSlabs();
  cacheBytes = 0;
  ++stamp;
}

void MdxFile::Impl::reload() {
  // The counter first: under the lock it cannot move while the header is read.
  const std::uint32_t now = guard ? guard->counter() : 0;
  loadHeader();
  readFresh = true;
  if (guard) {
    seenCounter = now;
    counterKnown = true;
  }
}

void MdxFile::Impl::revalidate() {
  if (hdr.size() != kHeaderSize) {
    reload();
    return;
  }
  evict();
  if (exclusive) return;
  if (guard) {
    if (!counterKnown || guard->counter() != seenCounter) reload();
    return;
  }
  // Every writer of ours bumps the generation at offset 48 (with the page count at 32 and the
  // stale mark at 47 in the same bytes), so one read tells whether anything cached is stale.
  char now[kRevalidateBytes];
  readAt(now, kRevalidateBytes, 0);
  if (std::memcmp(now, hdr.constData(), kRevalidateBytes) != 0) reload();
}

size_t MdxFile::Impl::currentCacheLimit() const {
  return cacheLimit ? cacheLimit : writeBack() ? kWriteBackCacheLimit : kCacheLimit;
}

void MdxFile::Impl::evict() {
  const size_t limit = currentCacheLimit();
  if (cacheBytes <= limit || cache.empty()) return;
  flushPages();  // a changed node leaves the cache only once written
  // Down to three quarters of the limit, so that the next sweeps are some operations away. Two
  // turns of the hand at most: the first clears the marks it passes, the second evicts.
  const size_t target = limit / 4 * 3;
  const size_t bs = size_t(blockSize);
  for (size_t steps = 0; cacheBytes > target && steps < 2 * cache.size(); ++steps) {
    if (hand >= cache.size()) hand = 0;
    CachedPage& c = cache[hand++];
    if (!c.bytes) continue;
    if (c.used) {
      c.used = false;
      continue;
    }
    freeBlocks.push_back(c.bytes);
    c.bytes = nullptr;
    cacheBytes -= bs;
  }
}

char* MdxFile::Impl::remember(std::uint32_t page, char* bytes) {
  if (page >= cache.size()) cache.resize(std::max<size_t>(size_t(page) + 1, size_t(totalPages)));
  cacheBytes += size_t(blockSize);
  cache[page] = CachedPage{bytes, false, true};
  return bytes;
}

void MdxFile::Impl::writeNode(std::uint32_t page) {
  char* n = node(page);
  nodesWritten = true;
  ++nodeWrites;
  if (!writeBack() && !holding) {
    writeAt(n, size_t(blockSize), off_t(page) * kPage);
    return;
  }
  CachedPage& c = cache[page];
  if (!c.pending) {
    c.pending = true;
    pendingPages.push_back(page);
  }
}

void MdxFile::Impl::flushPages() {
  if (pendingPages.empty()) return;
  std::sort(pendingPages.begin(), pendingPages.end());
  std::vector<char> run;
  std::uint32_t runStart = 0, runEnd = 0;
  auto writeRun = [&] {
    if (!run.empty()) writeAt(run.data(), run.size(), off_t(runStart) * kPage);
    run.clear();
  };
  for (std::uint32_t page : pendingPages) {
    CachedPage& c = cache[page];
    if (run.empty() || page != runEnd || run.size() >= kFlushRun) {
      writeRun();
      runStart = page;
    }
    run.insert(run.end(), c.bytes, c.bytes + blockSize);
    runEnd = page + std::uint32_t(pagesPerBlock);
    c.pending = false;
  }
  writeRun();
  pendingPages.clear();
}

void MdxFile::Impl::flush() {
  if (!writeBack()) return;
  try {
    for (Tag& t : tags) ready(t);
    finishWrite();  // the layout of gathered keys grew the file
    flushPages();
    flushTagHeaders();
    if (headerPending) {
      putLE32(hdr.data() + kGeneration, getLE32(hdr.constData() + kGeneration) + 1);
      putYMD(hdr.data() + 44, clock.today());
      writeAt(hdr.constData(), kRevalidateBytes, 0);
      headerPending = false;
    }
  } catch (...) {
    abandonWrite();  // part of it reached the file: the mark must stay
    throw;
  }
  if (cleanPending && dirtyOnDisk && !broken) {
    hdr[kDirtyByte] = 0;
    writeAt(hdr.constData() + kDirtyByte, 1, kDirtyByte);
    dirtyOnDisk = false;
  }
}

void MdxFile::Impl::flushTagHeaders() {
  for (Tag& t : tags)
    if (t.headerPending) {
      writeAt(t.header.constData(), 256, off_t(t.headerPage) * kPage);
      t.headerPending = false;
    }
}

std::uint32_t MdxFile::Impl::allocBlock() {
  const std::uint32_t page = totalPages;
  totalPages += std::uint32_t(pagesPerBlock);
  putLE32(hdr.data() + 32, totalPages);
  headerDirty = true;
  char* bytes = carveBlock();
  std::memset(bytes, 0, size_t(blockSize));
  remember(page, bytes);
  return page;
}
// Where a read would go on with a run ending at `page`: past the nodes already cached there
// (an interior node read on the way down may sit between the leaves it leads to).
std::uint32_t MdxFile::Impl::afterCached(std::uint32_t page) const {
  while (validPage(page) && page < cache.size() && cache[page].bytes)
    page += std::uint32_t(pagesPerBlock);
  return page;
}

char* MdxFile::Impl::loadNode(std::uint32_t page) {
  if (cachedOnly) throw NeedLock{};
  if (!validPage(page)) mdx::corrupt(path, QStringLiteral("página %1 fuera del fichero").arg(page));
  const size_t bs = size_t(blockSize);
  const std::uint32_t ppb = std::uint32_t(pagesPerBlock);
  // The run this read goes on with, else the one used longest ago starts anew here.
  ReadRun* run = &readRuns[0];
  for (ReadRun& r : readRuns) {
    if (r.blocks && r.next == page) {
      run = &r;
      break;
    }
    if (r.used < run->used) run = &r;
  }
  const std::uint32_t maxRun = std::uint32_t(std::max<size_t>(1, kReadRunBytes / bs));
  run->blocks = run->blocks && run->next == page ? std::min(run->blocks * 2, maxRun) : 1;
  run->used = ++readRunClock;
  // Nodes after this one, not cached yet, within the file and the cache's limit.
  std::uint32_t blocks = 1;
  const size_t limit = currentCacheLimit();
  const size_t room = limit > cacheBytes ? (limit - cacheBytes) / bs : 0;
  while (blocks < run->blocks && blocks < room) {
    const std::uint32_t next = page + blocks * ppb;
    if (!validPage(next) || (next < cache.size() && cache[next].bytes)) break;
    ++blocks;
  }
  ++pageReads;
  if (blocks == 1) {
    char* buf = carveBlock();
    readAt(buf, bs, off_t(page) * kPage);
    run->next = afterCached(page + ppb);
    return remember(page, buf);
  }
  readAheadBuf.resize(blocks * bs);
  // Only this node must be there whole: those after it are kept as far as the file holds them.
  const qint64 got =
      file.readAt(readAheadBuf.data(), qint64(readAheadBuf.size()), off_t(page) * kPage);
  if (got < qint64(bs))
    mdx::corrupt(path, QStringLiteral("el fichero termina antes de lo indicado"));
  blocks = std::min<std::uint32_t>(blocks, std::uint32_t(size_t(got) / bs));
  for (std::uint32_t i = blocks; i-- > 0;) {
    char* buf = carveBlock();
    std::memcpy(buf, readAheadBuf.data() + i * bs, bs);
    remember(page + i * ppb, buf);
  }
  run->next = afterCached(page + blocks * ppb);
  return cache[page].bytes;
}

}  // namespace tav::dbf
