// The bulk builder: a new tag is built from every record at once. The keys are sorted, the
// leaves filled left to right and each interior level laid over the one below, all in memory;
// the blocks are written in one go at the end of the file before the tag table points at them.
#include <QDate>
#include <algorithm>
#include <cstring>
#include <numeric>
#include <optional>

#include "dbf/MdxImpl.h"

namespace tav::dbf {

using namespace coding;
using namespace mdx;

namespace {

bool validTagName(const QString& name, int maxLength) {
  if (name.isEmpty() || name.size() > maxLength || !name[0].isLetter()) return false;
  for (QChar c : name)
    if (!(c.isDigit() || c == u'_' || (c >= u'A' && c <= u'Z'))) return false;
  return true;
}

}  // namespace

void MdxFile::addTag(const TagDef& def, std::uint32_t recordCount, const RecordSource& records) {
  MdxOp op(*d, true);
  const QString name = def.name.trimmed().toUpper();
  auto invalid = [&](const QString& why) { throw errors::tagNotCreated(d->tableName, name, why); };
  if (!validTagName(name, d->maxTagName())) invalid(QStringLiteral("nombre incorrecto"));
  if (tagIndex(name) >= 0) invalid(QStringLiteral("ya existe"));
  if (int(d->tags.size()) >= d->maxTags()) invalid(QStringLiteral("el índice no admite más etiquetas"));
  if (def.expression.toLatin1().size() > 219 ||
      def.forExpression.toLatin1().size() > kTagHeaderSize - kForExpression - 1)
    invalid(QStringLiteral("expresión demasiado larga"));

  Impl::Tag t;
  t.info.def = def;
  t.info.def.name = name;
  t.info.def.expression = def.expression.trimmed();
  t.info.def.forExpression = def.forExpression.trimmed();
  t.info.def.unique = def.unique && !def.distinct;
  t.expr.emplace(t.info.def.expression, d->fields, d->codePage);
  if (!t.info.def.forExpression.isEmpty()) {
    t.forExpr.emplace(t.info.def.forExpression, d->fields, d->codePage);
    if (t.forExpr->valueType() != 'L') invalid(QStringLiteral("la condición FOR no es lógica"));
  }
  t.info.keyType = t.expr->keyType();
  t.keyLen = t.info.keyLength = t.expr->keyLength();
  t.itemLen = (t.keyLen + 4 + 3) / 4 * 4;
  t.maxLeaf = t.maxInterior = (d->blockSize - 12) / t.itemLen;
  t.capacity = std::uint32_t((d->blockSize - 8) / t.itemLen);
  t.coll = Collation::forLdid(d->ldid);

  // Keys of every record, sorted by (key in tag order, record number).
  std::vector<char> keys;
  std::vector<std::uint32_t> recnos;
  std::vector<bool> deleted;
  keys.reserve(size_t(recordCount) * size_t(t.keyLen));
  for (std::uint32_t r = 1; r <= recordCount; ++r) {
    const QByteArray rec = records(r);
    if (!d->passes(t, rec)) continue;
    const size_t at = keys.size();
    keys.resize(at + size_t(t.keyLen));
    t.expr->key(rec.constData(), int(rec.size()), keys.data() + at);
    recnos.push_back(r);
    deleted.push_back(!rec.isEmpty() && rec[0] == '*');
  }
  std::vector<std::uint32_t> order(recnos.size());
  std::iota(order.begin(), order.end(), 0u);
  const char* kb = keys.data();
  const int kl = t.keyLen;
  std::stable_sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
    return d->cmp(t, kb + size_t(a) * size_t(kl), kb + size_t(b) * size_t(kl), kl) < 0;
  });
  std::vector<std::uint32_t> kept;
  kept.reserve(order.size());
  std::optional<std::uint32_t> liveOfKey;
  for (size_t i = 0; i < order.size(); ++i) {
    const bool sameAsPrevious = i > 0 && d->cmp(t, kb + size_t(order[i]) * size_t(kl),
                                                kb + size_t(order[i - 1]) * size_t(kl), kl) == 0;
    if (!sameAsPrevious) liveOfKey.reset();
    if (t.info.def.distinct && !deleted[order[i]]) {
      if (liveOfKey) d->violation(t);
      liveOfKey = order[i];
    }
    if (t.info.def.unique && sameAsPrevious) continue;
    kept.push_back(order[i]);
  }

  // Lay the tree out: tag header block, leaves filled left to right, then each interior level.
  const int bs = d->blockSize, ppb = d->pagesPerBlock;
  std::vector<char> image(size_t(bs), '\0');  // grows block by block
  const std::uint32_t headerPage = d->totalPages;
  std::uint32_t nextPage = headerPage + std::uint32_t(ppb);
  auto newBlock = [&]() {
    image.resize(image.size() + size_t(bs), '\0');
    const std::uint32_t page = nextPage;
    nextPage += std::uint32_t(ppb);
    return std::make_pair(page, image.data() + image.size() - size_t(bs));
  };
  const auto ends = Impl::layOutTree(t, recnos, kb, kept, newBlock, [](std::uint32_t) {});
  const std::uint32_t firstLeaf = ends.firstLeaf, lastLeaf = ends.lastLeaf, root = ends.root;
  const std::uint32_t blocks = std::uint32_t(image.size() / size_t(bs)) - 1;

  char* h = image.data();
  putLE32(h, root);
  putLE32(h + 4, blocks * std::uint32_t(ppb));
  h[8] = static_cast<char>(0x10 | (t.info.def.descending ? 0x08 : 0) |
                           (t.info.def.unique ? 0x40 : 0) | (t.info.def.distinct ? 0x60 : 0));
  h[9] = t.info.keyType;
  h[11] = static_cast<char>(d->ldid);
  putLE16(h + 12, std::uint16_t(kl));
  putLE16(h + 14, std::uint16_t(t.maxLeaf));
  putLE16(h + 16, t.info.keyType == 'D' ? 1 : 0);
  putLE16(h + 18, std::uint16_t(t.itemLen));
  h[20] = 1;
  h[23] = t.info.def.distinct ? 0x21 : t.info.def.unique ? 0x01 : 0x00;
  const QByteArray expr = t.info.def.expression.toLatin1();
  std::memcpy(h + 24, expr.constData(), size_t(expr.size()));
  if (t.forExpr) {
    h[245] = 1;
    const QByteArray fe = t.info.def.forExpression.toLatin1();
    std::memcpy(h + kForExpression, fe.constData(), size_t(fe.size()));
  }
  h[246] = kept.empty() ? 0 : 1;
  putLE32(h + 248, firstLeaf);
  putLE32(h + 252, lastLeaf);
  putYMD(h + 257, d->clock.today());
  h[480] = t.expr->singleField() >= 0 ? 1 : 0;
  d->writeAt(image.data(), image.size(), off_t(headerPage) * kPage);

  // Publish: file size, then the tag table entry.
  d->totalPages = nextPage;
  putLE32(d->hdr.data() + 32, d->totalPages);
  t.headerPage = headerPage;
  t.root = root;
  t.firstLeaf = firstLeaf;
  t.lastLeaf = lastLeaf;
  t.header = QByteArray(h, 256);
  t.slot = int(d->tags.size());
  char* e = d->tagEntry(t.slot);
  std::memset(e, 0, size_t(d->entryLen));
  putLE32(e, headerPage);
  const QByteArray nm = name.toLatin1();
  std::memcpy(e + 4, nm.constData(), size_t(nm.size()));
  char* after = e + 4 + d->nameSize();  // format, three threads, reserved, key type
  after[0] = t.expr->singleField() >= 0 && !t.forExpr ? 0x10 : 0x00;
  // The level-7 layout repeats a unique tag's flag here.
  if (d->entryLen == kTagEntry7 && (t.info.def.unique || t.info.def.distinct)) after[0] |= 0x40;
  after[4] = 2;
  after[5] = t.info.keyType;
  d->tags.push_back(std::move(t));
  d->writeTagTable();
  // The new blocks are in the file; their contents need not be cached.
  d->dropCache();
}

}  // namespace tav::dbf
