// The B-tree of a tag: descents, ordered steps, inserts with node splits, deletes, the
// maintenance of every tag for one record, and the walker that positions a cursor.
#include <algorithm>
#include <array>
#include <cstring>
#include <ctime>

#include "dbf/MdxImpl.h"

namespace tav::dbf {

using namespace coding;
using namespace mdx;

template <class Pick>
void MdxFile::Impl::descend(const Tag& t, Path& path, std::uint32_t page, Pick pick) {
  for (;;) {
    if (path.size() >= size_t(kMaxDepth))
      corrupt(this->path, QStringLiteral("árbol demasiado profundo"));
    const char* n = fetchNode(page);
    const bool interior = isInterior(t, n);
    const int idx = pick(n, interior);
    path.push_back({page, idx});
    if (!interior) return;
    page = child(t, n, idx);
  }
}

int MdxFile::Impl::searchNode(const Tag& t, const char* n, const char* key, int len,
                              bool strict) const {
  int lo = 0, hi = count(t, n);
  while (lo < hi) {
    const int mid = (lo + hi) / 2;
    const int r = cmp(t, entry(t, n, mid) + 4, key, len);
    if (r < 0 || (strict && r == 0))
      lo = mid + 1;
    else
      hi = mid;
  }
  return lo;
}

void MdxFile::Impl::lowerBound(const Tag& t, Path& path, const char* key, int len, bool strict) {
  ready(t);
  path.clear();
  descend(t, path, t.root, [&](const char* n, bool) { return searchNode(t, n, key, len, strict); });
}

void MdxFile::Impl::lowerBoundsTogether(std::vector<Probe>& probes) {
  for (Probe& p : probes) {
    ready(*p.tag);
    p.path.clear();
    p.page = p.tag->root;
    p.done = false;
  }
  for (bool any = true; any;) {
    any = false;
    for (Probe& p : probes) {
      if (p.done) continue;
      if (p.path.size() >= size_t(kMaxDepth))
        corrupt(this->path, QStringLiteral("árbol demasiado profundo"));
      fetchNode(p.page);
      any = true;
    }
    for (Probe& p : probes) {
      if (p.done) continue;
      const Tag& t = *p.tag;
      const char* n = node(p.page);
      const bool interior = isInterior(t, n);
      const int idx = searchNode(t, n, p.key, t.keyLen, true);
      p.path.push_back({p.page, idx});
      if (interior)
        p.page = child(t, n, idx);
      else
        p.done = true;
    }
  }
}

void MdxFile::Impl::leftmost(const Tag& t, Path& path) {
  ready(t);
  path.clear();
  descend(t, path, t.root, [](const char*, bool) { return 0; });
}

void MdxFile::Impl::rightmost(const Tag& t, Path& path, bool pastEnd) {
  ready(t);
  path.clear();
  descend(t, path, t.root, [&](const char* n, bool interior) {
    const int c = count(t, n);
    return interior ? c : (pastEnd ? c : c - 1);
  });
}

bool MdxFile::Impl::atEntry(const Tag& t, const Path& path) {
  return !path.empty() && path.back().idx >= 0 &&
         path.back().idx < count(t, node(path.back().page));
}

bool MdxFile::Impl::settleForward(const Tag& t, Path& path) {
  for (int guard = 0; !atEntry(t, path); ++guard) {
    if (guard > (1 << 24)) corrupt(this->path, QStringLiteral("recorrido sin fin"));
    // The deepest level above the leaf with a child after the one taken; none at the end of the
    // tag, where the path is left as it stands (past the end of the last leaf). Looked for before
    // the path changes: a step off every leaf of a walk passes here, and needs no copy of it.
    if (path.empty()) return false;
    size_t up = path.size() - 1;
    while (up > 0 && path[up - 1].idx >= count(t, node(path[up - 1].page))) --up;
    if (up == 0) return false;
    path.resize(up);
    ++path.back().idx;
    const std::uint32_t page = child(t, node(path.back().page), path.back().idx);
    descend(t, path, page, [](const char*, bool) { return 0; });
  }
  return true;
}

bool MdxFile::Impl::stepForward(const Tag& t, Path& path) {
  if (path.empty()) return false;
  ++path.back().idx;
  return settleForward(t, path);
}

bool MdxFile::Impl::stepBackward(const Tag& t, Path& path) {
  for (int guard = 0;; ++guard) {
    if (guard > (1 << 24)) corrupt(this->path, QStringLiteral("recorrido sin fin"));
    if (path.empty()) return false;
    if (path.back().idx > 0) {
      --path.back().idx;
      if (atEntry(t, path)) return true;
      continue;
    }
    Path saved = path;
    path.pop_back();
    while (!path.empty() && path.back().idx == 0) path.pop_back();
    if (path.empty()) {
      path = saved;
      path.back().idx = -1;
      return false;
    }
    --path.back().idx;
    const std::uint32_t page = child(t, node(path.back().page), path.back().idx);
    descend(t, path, page, [&](const char* n, bool interior) {
      const int c = count(t, n);
      return interior ? c : c;  // leaf: one past the last, stepped back by the loop
    });
  }
}

bool MdxFile::Impl::findComposite(const Tag& t, Path& path, const char* key, std::uint32_t recno) {
  lowerBound(t, path, key, t.keyLen, false);
  while (settleForward(t, path)) {
    if (cmp(t, keyAt(t, path), key, t.keyLen) != 0 || recnoAt(t, path) >= recno) return true;
    ++path.back().idx;
  }
  return false;
}

bool MdxFile::Impl::hasKey(const Tag& t, const char* key) {
  Path path;
  lowerBound(t, path, key, t.keyLen, false);
  return settleForward(t, path) && cmp(t, keyAt(t, path), key, t.keyLen) == 0;
}

void MdxFile::Impl::touchTag(Tag& t) {
  char* h = t.header.data();
  // Through a table, other handles learn of a change from the table's counter: the tag header
  // is written only when what it points at moved (root, first or last leaf), not for every key.
  // Its change byte then counts those writes, and its page count (which no reader relies on)
  // reaches the file with them.
  const bool moved = getLE32(h) != t.root || h[246] != 1 || getLE32(h + 248) != t.firstLeaf ||
                     getLE32(h + 252) != t.lastLeaf;
  if (guard && !writeBack() && !moved) return;
  putLE32(h, t.root);
  h[20] = static_cast<char>(h[20] + 1);
  h[246] = 1;
  putLE32(h + 248, t.firstLeaf);
  putLE32(h + 252, t.lastLeaf);
  if (writeBack() || holding)
    t.headerPending = true;
  else
    writeAt(h, 256, off_t(t.headerPage) * kPage);
}

void MdxFile::Impl::addTagPages(Tag& t, int blocks) {
  putLE32(t.header.data() + 4,
          getLE32(t.header.constData() + 4) + std::uint32_t(blocks * pagesPerBlock));
}

void MdxFile::Impl::refreshLeafEnds(Tag& t) {
  Path p;
  leftmost(t, p);
  t.firstLeaf = p.back().page;
  rightmost(t, p, true);
  t.lastLeaf = p.back().page;
}

void MdxFile::Impl::raiseMax(Tag& t, const Path& path, int level, const char* key) {
  for (int l = level - 1; l >= 0; --l) {
    char* n = node(path[size_t(l)].page);
    const int ci = path[size_t(l)].idx;
    if (ci < count(t, n)) {
      char* sep = entry(t, n, ci) + 4;
      if (std::memcmp(sep, key, size_t(t.keyLen)) != 0) {
        std::memcpy(sep, key, size_t(t.keyLen));
        writeNode(path[size_t(l)].page);
      }
      return;
    }
  }
}

MdxFile::Impl::Interior MdxFile::Impl::readInterior(const Tag& t, std::uint32_t page) {
  const char* n = node(page);
  Interior in;
  const int c = count(t, n);
  for (int i = 0; i < c; ++i) {
    in.children.push_back(getLE32(entry(t, n, i)));
    in.seps.emplace_back(entry(t, n, i) + 4, t.keyLen);
  }
  in.children.push_back(getLE32(entry(t, n, c)));
  return in;
}

void MdxFile::Impl::writeInterior(const Tag& t, std::uint32_t page, const Interior& in, size_t from,
                                  size_t to) {
  // Children [from, to], separators [from, to).
  char* n = node(page);
  std::memset(n, 0, size_t(blockSize));
  const int c = int(to - from);
  putLE32(n, std::uint32_t(c));
  for (int i = 0; i < c; ++i) {
    putLE32(entry(t, n, i), in.children[from + size_t(i)]);
    std::memcpy(entry(t, n, i) + 4, in.seps[from + size_t(i)].constData(), size_t(t.keyLen));
  }
  putLE32(entry(t, n, c), in.children[to]);
  writeNode(page);
}

void MdxFile::Impl::insertChild(Tag& t, const Path& path, int level, const QByteArray& leftMax,
                                std::uint32_t right, const QByteArray& rightMax) {
  if (level < 0) {  // the root split: a new root above it
    const std::uint32_t rootPage = allocBlock();
    addTagPages(t, 1);
    Interior in;
    in.children = {t.root, right};
    in.seps = {leftMax};
    writeInterior(t, rootPage, in, 0, 1);
    t.root = rootPage;
    return;
  }
  const std::uint32_t page = path[size_t(level)].page;
  const size_t ci = size_t(path[size_t(level)].idx);
  {
    // Room in this node (the usual case, once per leaf split): shift the items after the split
    // child up by one in place.
    char* n = node(page);
    const int c = count(t, n);
    if (c < t.maxInterior) {
      const bool wasLast = int(ci) == c;
      char* left = entry(t, n, int(ci));
      std::memmove(left + t.itemLen, left, size_t((c - int(ci)) * t.itemLen + 4));
      std::memcpy(left + 4, leftMax.constData(), size_t(t.keyLen));
      char* rightItem = left + t.itemLen;
      putLE32(rightItem, right);
      if (!wasLast && !rightMax.isEmpty())
        std::memcpy(rightItem + 4, rightMax.constData(), size_t(t.keyLen));
      putLE32(n, std::uint32_t(c + 1));
      writeNode(page);
      if (wasLast && !rightMax.isEmpty()) raiseMax(t, path, level, rightMax.constData());
      return;
    }
  }
  Interior in = readInterior(t, page);
  const bool wasLast = ci + 1 == in.children.size();
  in.children.insert(in.children.begin() + std::ptrdiff_t(ci) + 1, right);
  in.seps.insert(in.seps.begin() + std::ptrdiff_t(ci), leftMax);
  if (!wasLast && !rightMax.isEmpty()) in.seps[ci + 1] = rightMax;
  const size_t c = in.seps.size();
  if (int(c) <= t.maxInterior) {
    writeInterior(t, page, in, 0, c);
    if (wasLast && !rightMax.isEmpty()) raiseMax(t, path, level, rightMax.constData());
    return;
  }
  // Split this interior node: children [0, m] stay, [m + 1, c] move to a new block.
  const size_t m = c / 2;
  const std::uint32_t newPage = allocBlock();
  addTagPages(t, 1);
  writeInterior(t, page, in, 0, m);
  writeInterior(t, newPage, in, m + 1, c);
  // This node's maximum changed only when the new child came last.
  insertChild(t, path, level - 1, in.seps[m], newPage, wasLast ? rightMax : QByteArray());
}

void MdxFile::Impl::insertAt(Tag& t, Path& path, const char* key, std::uint32_t recno) {
  const std::uint32_t page = path.back().page;
  char* n = node(page);
  const int c = count(t, n);
  const int idx = path.back().idx;
  const int level = int(path.size()) - 1;
  if (c < t.maxLeaf) {
    char* e = entry(t, n, idx);
    std::memmove(e + t.itemLen, e, size_t((c - idx) * t.itemLen));
    std::memset(e, 0, size_t(t.itemLen));
    putLE32(e, recno);
    std::memcpy(e + 4, key, size_t(t.keyLen));
    putLE32(n, std::uint32_t(c + 1));
    writeNode(page);
    if (idx == c) raiseMax(t, path, level, key);
    return;
  }
  // Split: the lower half stays, the upper half goes to a new block at the end of the file.
  std::vector<char> all(size_t((c + 1) * t.itemLen), '\0');
  std::memcpy(all.data(), entry(t, n, 0), size_t(idx * t.itemLen));
  putLE32(all.data() + idx * t.itemLen, recno);
  std::memcpy(all.data() + idx * t.itemLen + 4, key, size_t(t.keyLen));
  std::memcpy(all.data() + (idx + 1) * t.itemLen, entry(t, n, idx), size_t((c - idx) * t.itemLen));
  const int leftCount = (c + 1) / 2, rightCount = c + 1 - leftCount;
  const std::uint32_t right = allocBlock();
  addTagPages(t, 1);
  n = node(page);
  std::memset(n, 0, size_t(blockSize));
  putLE32(n, std::uint32_t(leftCount));
  std::memcpy(entry(t, n, 0), all.data(), size_t(leftCount * t.itemLen));
  char* r = node(right);
  putLE32(r, std::uint32_t(rightCount));
  std::memcpy(entry(t, r, 0), all.data() + leftCount * t.itemLen, size_t(rightCount * t.itemLen));
  writeNode(page);
  writeNode(right);
  const QByteArray leftMax(all.data() + (leftCount - 1) * t.itemLen + 4, t.keyLen);
  const QByteArray rightMax(all.data() + c * t.itemLen + 4, t.keyLen);
  // The left half keeps its block, so the first leaf stays; the new block is the last leaf
  // when the split one was, i.e. when the path took the trailing child at every level.
  bool wasLastLeaf = true;
  for (int l = 0; l < level && wasLastLeaf; ++l)
    wasLastLeaf = path[size_t(l)].idx == count(t, node(path[size_t(l)].page));
  insertChild(t, path, level - 1, leftMax, right, rightMax);
  if (wasLastLeaf) t.lastLeaf = right;
}

void MdxFile::Impl::removeChild(Tag& t, Path& path, int level) {
  const std::uint32_t page = path[size_t(level)].page;
  const size_t ci = size_t(path[size_t(level)].idx);
  Interior in = readInterior(t, page);
  if (in.children.size() == 1) {  // nothing left in this node either
    if (level == 0) {
      char* n = node(page);
      std::memset(n, 0, size_t(blockSize));
      writeNode(page);
    } else {
      removeChild(t, path, level - 1);
    }
    return;
  }
  const bool wasLast = ci + 1 == in.children.size();
  in.children.erase(in.children.begin() + std::ptrdiff_t(ci));
  QByteArray newMax;
  if (wasLast) {
    newMax = in.seps.back();
    in.seps.pop_back();
  } else {
    in.seps.erase(in.seps.begin() + std::ptrdiff_t(ci));
  }
  writeInterior(t, page, in, 0, in.seps.size());
  if (wasLast) raiseMax(t, path, level, newMax.constData());
}

void MdxFile::Impl::removeAt(Tag& t, Path& path) {
  const std::uint32_t page = path.back().page;
  char* n = node(page);
  const int c = count(t, n);
  const int idx = path.back().idx;
  const int level = int(path.size()) - 1;
  char* e = entry(t, n, idx);
  std::memmove(e, e + t.itemLen, size_t((c - idx - 1) * t.itemLen));
  const size_t tail = std::min(size_t(t.itemLen) + 4, size_t(blockSize - 8 - (c - 1) * t.itemLen));
  std::memset(entry(t, n, c - 1), 0, tail);
  putLE32(n, std::uint32_t(c - 1));
  writeNode(page);
  if (c - 1 == 0 && level > 0) {
    removeChild(t, path, level - 1);  // the empty leaf is left orphaned
    collapseRoot(t);
    refreshLeafEnds(t);
  } else if (idx == c - 1 && c > 1) {
    raiseMax(t, path, level, entry(t, n, c - 2) + 4);
  }
}

void MdxFile::Impl::collapseRoot(Tag& t) {
  for (int guard = 0; guard < kMaxDepth; ++guard) {
    const char* n = node(t.root);
    if (!isInterior(t, n) || count(t, n) != 0) return;
    t.root = child(t, n, 0);
  }
}

void MdxFile::Impl::insertEntry(Tag& t, const char* key, std::uint32_t recno, Path* strictBound) {
  if (t.info.def.unique && hasKey(t, key)) return;
  Path& path = strictBound ? *strictBound : insertPath;
  // Fast path for the usual case (a new record, so the highest number among equal keys):
  // just after the last entry with this key.
  if (!strictBound) lowerBound(t, path, key, t.keyLen, true);
  char* n = node(path.back().page);
  const int idx = path.back().idx;
  const bool fast = idx > 0 && (cmp(t, entry(t, n, idx - 1) + 4, key, t.keyLen) != 0 ||
                                getLE32(entry(t, n, idx - 1)) < recno);
  if (!fast) {
    if (!findComposite(t, path, key, recno)) rightmost(t, path, true);
  }
  insertAt(t, path, key, recno);
  touchTag(t);
  tableDirty = true;
}

bool MdxFile::Impl::removeEntry(Tag& t, const char* key, std::uint32_t recno) {
  Path path;
  if (!findComposite(t, path, key, recno)) return false;
  if (recnoAt(t, path) != recno || cmp(t, keyAt(t, path), key, t.keyLen) != 0) return false;
  removeAt(t, path);
  touchTag(t);
  tableDirty = true;
  return true;
}

// Gathered keys stay within this much memory a tag; past it they are laid out and the rows
// that follow are inserted.
constexpr size_t kGatherBytes = 64u << 20;

namespace {

// Stable LSD radix sort of items by their 64-bit `prefix`, a byte a pass; passes over a byte
// that every item shares are skipped (dates, small numbers).
template <typename Item>
void radixSortByPrefix(std::vector<Item>& items) {
  if (items.size() < 2) return;
  std::array<std::array<std::uint32_t, 256>, 8> counts{};
  for (const Item& it : items)
    for (int b = 0; b < 8; ++b) ++counts[size_t(b)][(it.prefix >> (8 * b)) & 0xFF];
  std::vector<Item> other(items.size());
  for (int b = 0; b < 8; ++b) {
    auto& c = counts[size_t(b)];
    if (c[(items[0].prefix >> (8 * b)) & 0xFF] == items.size()) continue;
    std::uint32_t sum = 0;
    for (std::uint32_t& n : c) {
      const std::uint32_t here = n;
      n = sum;
      sum += here;
    }
    for (const Item& it : items) other[c[(it.prefix >> (8 * b)) & 0xFF]++] = it;
    items.swap(other);
  }
}

}  // namespace

std::uint64_t MdxFile::Impl::sortPrefix(const Tag& t, const char* key) const {
  const auto* k = reinterpret_cast<const unsigned char*>(key);
  std::uint64_t p = 0;
  switch (t.info.keyType) {
    case 'N': {
      // Negative < zero < positive; positives by exponent, then digits; negatives reversed.
      if (numericKeyIsZero(key)) {
        p = std::uint64_t(1) << 56;
      } else {
        std::uint64_t v = std::uint64_t(k[0]) << 48;
        for (int i = 0; i < 6; ++i) v |= std::uint64_t(k[2 + i]) << (40 - 8 * i);
        p = (k[1] & 0x80) ? (~v & ((std::uint64_t(1) << 56) - 1)) : (std::uint64_t(2) << 56) | v;
      }
      break;
    }
    case 'D': {
      const std::uint64_t bits = coding::getLE64(key);
      p = (bits >> 63) ? ~bits : bits | (std::uint64_t(1) << 63);
      break;
    }
    case 'I':
    case '+':
      for (int i = 0; i < 4 && i < t.keyLen; ++i) p |= std::uint64_t(k[i]) << (56 - 8 * i);
      break;
    default:
      for (int i = 0; i < 8 && i < t.keyLen; ++i)
        p |= std::uint64_t(t.coll.weight(k[i])) << (56 - 8 * i);
      break;
  }
  return t.info.def.descending ? ~p : p;
}

bool MdxFile::Impl::gathers(Tag& t) {
  if (t.gathering < 0) {
    const char* n = node(t.root);
    t.gathering = writeBack() && !t.info.def.distinct && !isInterior(t, n) && count(t, n) == 0;
  }
  if (t.gathering == 1 && t.gatheredKeys.size() >= kGatherBytes) {
    settle(t);
    t.gathering = 0;
  }
  return t.gathering == 1;
}

void MdxFile::Impl::settle(Tag& t) {
  if (t.gatheredRecnos.empty()) return;
  const std::vector<char> keys = std::move(t.gatheredKeys);
  const std::vector<std::uint32_t> recnos = std::move(t.gatheredRecnos);
  t.gatheredKeys.clear();
  t.gatheredRecnos.clear();
  t.gathering = 0;  // the tag is no longer empty
  ++stamp;
  const int kl = t.keyLen;
  const char* kb = keys.data();
  // (key in tag order, record number), the rows having come in record order. A 64-bit prefix
  // orders as the keys do: the items are first put in prefix order by a stable radix sort
  // (equal prefixes keep record order), then only runs of one prefix are sorted by their whole
  // keys, and not even those where the prefix is the whole key.
  struct Item {
    std::uint64_t prefix;
    std::uint32_t at;
  };
  std::vector<Item> items(recnos.size());
  for (std::uint32_t i = 0; i < items.size(); ++i)
    items[i] = {sortPrefix(t, kb + size_t(i) * size_t(kl)), i};
  radixSortByPrefix(items);
  const char type = t.info.keyType;
  const bool prefixIsKey = type == 'D' || type == 'I' || type == '+' || kl <= 8;
  if (!prefixIsKey) {
    const auto before = [&](const Item& a, const Item& b) {
      const int c = cmp(t, kb + size_t(a.at) * size_t(kl), kb + size_t(b.at) * size_t(kl), kl);
      return c != 0 ? c < 0 : a.at < b.at;
    };
    // Character keys weigh byte by byte: a long run of one prefix is put in order by the weights
    // of its next eight bytes as the whole was by its first, and so on along the key, rather
    // than by comparisons of whole keys (the keys of a tag of surnames after a course share long
    // beginnings: thousands of them, each compared a dozen times).
    constexpr size_t kRefinedRun = 64;
    const auto weightsAt = [&](const char* key, int from) {
      const auto* k = reinterpret_cast<const unsigned char*>(key);
      std::uint64_t p = 0;
      for (int i = 0; i < 8 && from + i < kl; ++i)
        p |= std::uint64_t(t.coll.weight(k[from + i])) << (56 - 8 * i);
      return t.info.def.descending ? ~p : p;
    };
    std::vector<Item> run;
    // Sorts the runs of one prefix within [from, to), whose keys share their first `at` bytes.
    const auto sortRuns = [&](const auto& self, size_t from, size_t to, int at) -> void {
      while (from < to) {
        size_t end = from + 1;
        while (end < to && items[end].prefix == items[from].prefix) ++end;
        const auto first = items.begin() + std::ptrdiff_t(from),
                   last = items.begin() + std::ptrdiff_t(end);
        // Rows appended together mostly come in key order already (the rows of one pupil, one
        // after the other): a run found in order is left as it is, at the price of one look.
        if (end - from > 1 && !std::is_sorted(first, last, before)) {
          if (type == 'C' && end - from > kRefinedRun && at + 8 < kl) {
            for (auto it = first; it != last; ++it)
              it->prefix = weightsAt(kb + size_t(it->at) * size_t(kl), at + 8);
            run.assign(first, last);
            radixSortByPrefix(run);  // stable: equal keys stay in record order
            std::copy(run.begin(), run.end(), first);
            self(self, from, end, at + 8);
          } else {
            std::sort(first, last, before);
          }
        }
        from = end;
      }
    };
    sortRuns(sortRuns, 0, items.size(), 0);
  }
  std::vector<std::uint32_t> order(items.size());
  for (size_t i = 0; i < items.size(); ++i) order[i] = items[i].at;
  if (t.info.def.unique) {  // only the first row of each key is indexed
    size_t out = 0;
    for (size_t i = 0; i < order.size(); ++i)
      if (out == 0 || cmp(t, kb + size_t(order[i]) * size_t(kl),
                          kb + size_t(order[out - 1]) * size_t(kl), kl) != 0)
        order[out++] = order[i];
    order.resize(out);
  }
  // The empty root leaf becomes the first leaf; every other node is a new block.
  bool first = true;
  auto newNode = [&] {
    std::uint32_t page = t.root;
    if (!first) {
      page = allocBlock();  // comes zeroed
      addTagPages(t, 1);
    }
    char* n = node(page);
    if (first) std::memset(n, 0, size_t(blockSize));
    first = false;
    return std::make_pair(page, n);
  };
  const TreeEnds ends =
      layOutTree(t, recnos, kb, order, newNode, [&](std::uint32_t page) { writeNode(page); });
  t.firstLeaf = ends.firstLeaf;
  t.lastLeaf = ends.lastLeaf;
  t.root = ends.root;
  // The tag's change byte counts one change a key, as inserting them would have.
  t.header[20] = static_cast<char>(t.header[20] + char(recnos.size() - 1));
  touchTag(t);
  tableDirty = true;
}

void MdxFile::Impl::promote(Tag& t, const char* key, std::uint32_t except) {
  if (!source || !sourceCount) return;
  const std::uint32_t n = sourceCount();
  QByteArray k(t.keyLen, '\0');
  for (std::uint32_t r = 1; r <= n; ++r) {
    if (r == except) continue;
    const QByteArray rec = source(r);
    if (!passes(t, rec)) continue;
    expr(t).key(rec.constData(), int(rec.size()), k.data());
    if (std::memcmp(k.constData(), key, size_t(t.keyLen)) == 0) {
      insertEntry(t, key, r);
      return;
    }
  }
}

bool MdxFile::Impl::liveHolder(const Tag& t, const char* key, std::uint32_t recno) {
  Path path;
  lowerBound(t, path, key, t.keyLen, false);
  for (bool ok = settleForward(t, path); ok; ok = stepForward(t, path)) {
    if (cmp(t, keyAt(t, path), key, t.keyLen) != 0) return false;
    const std::uint32_t r = recnoAt(t, path);
    if (r != recno && !(isDeleted && isDeleted(r))) return true;
  }
  return false;
}
// ---- Maintenance for one record ----------------------------------------------------------

void MdxFile::checkInsert(std::uint32_t recno, const QByteArray& record) const {
  MdxOp op(*d, false);
  d->confirmingDamage([&] {
    // A tag whose key cannot be evaluated refuses the row before the table stores anything.
    for (auto& t : d->tags) d->expr(t);
    QByteArray k;
    for (auto& t : d->tags) {
      if (!t.info.def.distinct || !d->passes(t, record)) continue;
      k = d->expr(t).key(record);
      if (d->liveHolder(t, k.constData(), recno)) d->violation(t);
    }
  });
}

void MdxFile::checkUpdate(std::uint32_t recno, const QByteArray& oldRecord,
                          const QByteArray& newRecord) const {
  MdxOp op(*d, false);
  d->confirmingDamage([&] {
    for (auto& t : d->tags) d->expr(t);  // as checkInsert
    for (auto& t : d->tags) {
      if (!t.info.def.distinct || !d->passes(t, newRecord)) continue;
      const QByteArray kn = d->expr(t).key(newRecord);
      if (d->passes(t, oldRecord) && d->expr(t).key(oldRecord) == kn) continue;
      if (d->liveHolder(t, kn.constData(), recno)) d->violation(t);
    }
  });
}

void MdxFile::insert(std::uint32_t recno, const QByteArray& record) {
  MdxOp op(*d, true);
  // Damage is looked at again only before the first node is written (see confirmingDamage).
  d->confirmingDamage([&] { d->insertKeys(recno, record); });
  op.finish();
}

void MdxFile::Impl::insertKeys(std::uint32_t recno, const QByteArray& record) {
  for (auto& t : tags) expr(t);  // refuse before touching anything
  // Every key first, then the places of all of them in one descent through the trees together
  // (the trees are separate, so inserting into one leaves the places found in the others valid).
  size_t keyBytes = 0;
  for (const auto& t : tags) keyBytes += size_t(t.keyLen);
  keyBuf.resize(keyBytes);
  size_t used = 0, at = 0;
  for (auto& t : tags) {
    if (!passes(t, record)) continue;
    if (gathers(t)) {
      const size_t k = t.gatheredKeys.size();
      t.gatheredKeys.resize(k + size_t(t.keyLen));
      expr(t).key(record.constData(), int(record.size()), t.gatheredKeys.data() + k);
      t.gatheredRecnos.push_back(recno);
      continue;
    }
    char* key = keyBuf.data() + at;
    expr(t).key(record.constData(), int(record.size()), key);
    at += size_t(t.keyLen);
    if (used == probes.size()) probes.emplace_back();
    probes[used].tag = &t;
    probes[used].key = key;
    ++used;
  }
  if (used < probes.size()) probes.resize(used);
  lowerBoundsTogether(probes);
  for (Probe& p : probes) insertEntry(*p.tag, p.key, recno, &p.path);
}

void MdxFile::update(std::uint32_t recno, const QByteArray& oldRecord,
                     const QByteArray& newRecord) {
  MdxOp op(*d, true);
  d->confirmingDamage([&] {
    for (auto& t : d->tags) d->expr(t);
    for (auto& t : d->tags) {
      const bool was = d->passes(t, oldRecord), is = d->passes(t, newRecord);
      const QByteArray ko = d->expr(t).key(oldRecord), kn = d->expr(t).key(newRecord);
      if (was && is && ko == kn) continue;
      if (was) {
        const bool removed = d->removeEntry(t, ko.constData(), recno);
        if (removed && t.info.def.unique) d->promote(t, ko.constData(), recno);
      }
      if (is) d->insertEntry(t, kn.constData(), recno);
    }
  });
  op.finish();
}

// ---- Walker ----------------------------------------------------------------------------------

class MdxTagWalker : public MdxFile::Walker {
 public:
  MdxTagWalker(MdxFile::Impl& d, int tag) : d_(d), tag_(tag) {}

  bool first() override {
    return positioning([&] {
      d_.leftmost(t(), path_);
      return land(d_.settleForward(t(), path_));
    });
  }
  bool last() override {
    return positioning([&] {
      d_.rightmost(t(), path_, true);
      return land(d_.stepBackward(t(), path_));
    });
  }
  // Steps inside the leaf taken at the last landing need neither the lock nor a look at the
  // header: the copy is the page as the last writer left it, and this process has not changed
  // the tree since (the stamp). Only a step off the page goes back to the file. Shared, the copy
  // stands for the file a few milliseconds only: a scan crosses a page far sooner, while a
  // cursor moved by a person looks again and sees what others saved meanwhile.
  // Opened through a table, the table's change counter says whether anybody wrote since the
  // landing; otherwise the copy is trusted for a few milliseconds only.
  bool leafFresh() const {
    if (stamp_ != d_.stamp) return false;
    if (d_.exclusive) return true;
    if (d_.guard) return d_.counterKnown && d_.guard->counter() == d_.seenCounter;
    return io::coarseNowNs() - leafTime_ < io::kSharedTrustNs;
  }
  bool next() override {
    if (!at_.valid) return false;
    if (leafIdx_ + 1 < leafCount_ && leafFresh()) return fromLeaf(leafIdx_ + 1);
    keepSteppedFrom();
    const bool ok = stepping([&] {
      if (stamp_ != d_.stamp) {
        // The tree changed: find the current entry again, or what took its place.
        const QByteArray key = key_();  // the leaf it came from is replaced by the landing
        if (!d_.findComposite(t(), path_, key.constData(), at_.recno)) return land(false);
        if (d_.recnoAt(t(), path_) != at_.recno ||
            d_.cmp(t(), d_.keyAt(t(), path_), key.constData(), t().keyLen) != 0)
          return land(true);
      }
      return land(d_.stepForward(t(), path_));
    });
    steppedFromHolds_ = ok;
    return ok;
  }
  bool prior() override {
    if (!at_.valid) return false;
    if (leafIdx_ > 0 && leafFresh()) return fromLeaf(leafIdx_ - 1);
    return stepping([&] {
      if (stamp_ != d_.stamp && !d_.findComposite(t(), path_, key_().constData(), at_.recno))
        d_.rightmost(t(), path_, true);
      return land(d_.stepBackward(t(), path_));
    });
  }
  bool seek(const QByteArray& key, int length) override {
    // The key as long as the tag's keys (a searchKey is already): padded or cut when it is not.
    const int keyLen = t().keyLen;
    QByteArray padded;
    const char* k = key.constData();
    if (key.size() != keyLen) {
      padded = key.leftJustified(keyLen, ' ', true);
      k = padded.constData();
    }
    const int len = std::clamp(length, 0, keyLen);
    if (seekInLeaf(k, len)) return true;
    return positioning([&] {
      d_.lowerBound(t(), path_, k, len, false);
      bool ok = d_.settleForward(t(), path_);
      // Separators of a foreign tree may be looser than ours: make sure of the result.
      for (int guard = 0; ok && d_.cmp(t(), d_.keyAt(t(), path_), k, len) < 0 && guard < 1 << 20;
           ++guard)
        ok = d_.stepForward(t(), path_);
      return land(ok);
    });
  }
  // A seek is answered from the leaf the walker stands on while it is fresh (as a step is), or
  // from the leaf after it, when the entries before some entry of the leaf are known to be before
  // the key: then the first entry from there on not before the key is the first of the tag. Known
  // of the entries before the walker's own when the one before it is before the key (first in its
  // leaf: the entry it stepped from, which no entry before it is after), and of the entries before
  // the second of the leaf when the first is. A walk of keys in ascending order seeks once a key
  // and mostly stands on the answer already: the first row of the next key, which the walk read
  // to find the end of the last one, on this leaf or, stepped off it, on the next. A seek false
  // here finds its answer from the root.
  bool seekInLeaf(const char* key, int len) {
    if (!at_.valid || !leafFresh()) return false;
    const MdxFile::Impl::Tag& tag = t();
    auto before = [&](const char* entry) { return d_.cmp(tag, entry, key, len) < 0; };
    const char* justBefore = leafIdx_ > 0        ? entryKey(leafIdx_ - 1)
                             : steppedFromHolds_ ? steppedFrom_.constData()
                                                 : nullptr;
    int from;
    if (justBefore && before(justBefore))
      from = leafIdx_;
    else if (leafCount_ > 1 && before(entryKey(0)))
      from = 1;
    else
      return false;
    if (!before(entryKey(from))) return fromLeaf(from);
    if (before(entryKey(leafCount_ - 1))) {
      // Past this leaf: on to the next one when it is at hand (a step on the nodes held, without
      // the lock) and the key is not past it too. The step stands on the first entry after this
      // leaf's last. Else (and at the end of the tag) the seek goes from the root: a seek far
      // ahead reads no leaf it does not need.
      fromLeaf(leafCount_ - 1);
      keepSteppedFrom();
      const std::optional<bool> stepped = stepOnHeldNodes();
      if (!stepped || !*stepped) return false;
      steppedFromHolds_ = true;
      if (!before(entryKey(leafIdx_))) return true;
      if (before(entryKey(leafCount_ - 1))) return false;
      from = leafIdx_ + 1;
    }
    int lo = from, hi = leafCount_ - 1;  // the first entry not before the key is in [lo, hi]
    while (lo < hi) {
      const int mid = lo + (hi - lo) / 2;
      if (before(entryKey(mid)))
        lo = mid + 1;
      else
        hi = mid;
    }
    return fromLeaf(lo);
  }
  bool seekEntry(const QByteArray& key, std::uint32_t recno) override {
    const QByteArray k = key.leftJustified(t().keyLen, '\0', true);
    return positioning([&] {
      const bool ok = d_.findComposite(t(), path_, k.constData(), recno) &&
                      d_.recnoAt(t(), path_) == recno &&
                      d_.cmp(t(), d_.keyAt(t(), path_), k.constData(), t().keyLen) == 0;
      return land(ok);
    });
  }
  std::uint32_t ahead(int n) const override {
    if (!at_.valid || n < 0 || leafIdx_ + n >= leafCount_) return 0;
    return coding::getLE32(leaf_.constData() + qsizetype(leafIdx_ + n) * d_.tags[size_t(tag_)].itemLen);
  }
  QByteArray key() const override { return at_.valid ? key_() : QByteArray(); }

 private:
  MdxFile::Impl::Tag& t() {
    if (size_t(tag_) >= d_.tags.size())
      throw errors::noSuchTag(d_.tableName, QString::number(tag_));
    return d_.tags[size_t(tag_)];
  }
  // Runs a move that finds its position from scratch: first on the cached nodes without the
  // lock when nothing changed, else (or when it needs a node not cached) under the lock.
  template <class Move>
  bool positioning(Move move) {
    if (const std::optional<bool> ok = withoutLock(move)) return *ok;
    MdxOp op(d_, false);
    return d_.confirmingDamage(move);
  }
  // The move on the cached nodes without the lock; nothing when it has to run under the lock: it
  // needs a node not cached, or it found damage, which is reported only when found under it.
  template <class Move>
  std::optional<bool> withoutLock(Move& move) {
    try {
      MdxOp op(d_, false, true);
      return move();
    } catch (const NeedLock&) {
    } catch (const DbfError& e) {
      if (e.kind() != ErrorKind::Corrupt) throw;
    }
    return std::nullopt;
  }
  // A step forward that reads nothing: on the nodes held (as a step without the lock takes it),
  // whatever the open mode. Nothing when it needs a node not held.
  std::optional<bool> stepOnHeldNodes() {
    auto step = [&] {
      const bool was = d_.cachedOnly;
      d_.cachedOnly = true;
      try {
        const bool ok = land(d_.stepForward(t(), path_));
        d_.cachedOnly = was;
        return ok;
      } catch (...) {
        d_.cachedOnly = was;
        throw;
      }
    };
    return withoutLock(step);
  }
  // A step off the leaf: as positioning(), from the same place when it has to run again.
  template <class Move>
  bool stepping(Move move) {
    savedPath_ = path_;  // into the storage of the last step's copy
    if (const std::optional<bool> ok = withoutLock(move)) return *ok;
    MdxOp op(d_, false);
    const bool ok = d_.confirmingDamage([&] {
      path_ = savedPath_;
      return move();
    });
    // Under the lock anyway: the leaves that follow under the same parent are read now, so that
    // the next steps of a walk run on them without it.
    if (ok && path_.size() >= 2) {
      const auto& parent = path_[path_.size() - 2];
      try {
        const int c = d_.count(t(), d_.node(parent.page));
        for (int i = parent.idx + 1; i <= c; ++i) {
          const std::uint32_t page = d_.child(t(), d_.node(parent.page), i);
          if (!d_.validPage(page)) break;
          d_.node(page);
        }
      } catch (const DbfError&) {
        // A damaged node further on is reported when the walk reaches it.
      }
    }
    return ok;
  }
  bool land(bool ok) {
    at_.valid = ok;
    steppedFromHolds_ = false;
    stamp_ = d_.stamp;
    leafCount_ = 0;
    if (ok) {
      const MdxFile::Impl::Tag& tag = t();
      const char* n = d_.node(path_.back().page);
      leafCount_ = d_.count(tag, n);
      // Into the storage of the last leaf's copy: a walk lands on every leaf it crosses.
      leaf_.resize(qsizetype(leafCount_) * tag.itemLen);
      std::memcpy(leaf_.data(), n + 8, size_t(leaf_.size()));
      if (!d_.exclusive) leafTime_ = io::coarseNowNs();
      fromLeaf(path_.back().idx);
    }
    return ok;
  }
  bool fromLeaf(int idx) {
    const int item = t().itemLen;
    leafIdx_ = path_.back().idx = idx;
    const char* e = leaf_.constData() + idx * item;
    at_.recno = coding::getLE32(e);
    keyAt_ = qsizetype(idx) * item + 4;  // the key is read from the leaf when asked for
    at_.key = leaf_.constData() + keyAt_;
    return true;
  }

  MdxFile::Impl& d_;
  int tag_;
  MdxFile::Impl::Path path_, savedPath_;
  std::uint64_t stamp_ = 0;
  QByteArray key_() const { return QByteArray(leaf_.constData() + keyAt_, d_.tags[size_t(tag_)].keyLen); }
  qsizetype keyAt_ = 0;
  QByteArray leaf_;  // the entries of the leaf the walker stands on, as read at the landing
  int leafCount_ = 0, leafIdx_ = 0;
  const char* entryKey(int i) const {
    return leaf_.constData() + qsizetype(i) * d_.tags[size_t(tag_)].itemLen + 4;
  }
  // The key of the entry a step off a leaf left, while the walker stands where that step landed:
  // nothing before the entry landed on is after it.
  QByteArray steppedFrom_;
  bool steppedFromHolds_ = false;
  void keepSteppedFrom() {
    steppedFrom_.resize(d_.tags[size_t(tag_)].keyLen);
    std::memcpy(steppedFrom_.data(), keyData(), size_t(steppedFrom_.size()));
  }
  std::int64_t leafTime_ = 0;
};

std::unique_ptr<MdxFile::Walker> MdxFile::walker(int tagNo) const {
  tag(tagNo);
  return std::make_unique<MdxTagWalker>(*d, tagNo);
}

}  // namespace tav::dbf
