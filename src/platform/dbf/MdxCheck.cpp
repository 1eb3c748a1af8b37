// The index checker: walks every tag and compares it with the table. Order under the tag's
// collation, separators equal to the subtree maxima, leaves at one depth, the first and last
// leaf as the tag header says, and exactly one entry per record passing the FOR condition (for
// a UNIQUE tag: every key value once), nothing past the record count.
#include <QSet>
#include <functional>
#include <unordered_map>

#include "dbf/MdxImpl.h"

namespace tav::dbf {

using namespace coding;
using namespace mdx;

QStringList MdxFile::Impl::checkTag(Tag& t, std::uint32_t recordCount,
                                    const RecordSource& records) {
  ready(t);
  QStringList problems;
  const QString name = t.info.def.name;
  auto problem = [&](const QString& s) {
    if (problems.size() < 20) problems << QStringLiteral("%1: %2").arg(name, s);
  };
  // Structure: depth-first walk collecting the entries in order.
  struct Entry {
    QByteArray key;
    std::uint32_t recno;
  };
  std::vector<Entry> entries;
  QSet<std::uint32_t> seen;
  int leafDepth = -1;
  std::uint32_t firstLeaf = 0, lastLeaf = 0;
  // Returns the subtree maximum (empty for an empty subtree).
  std::function<QByteArray(std::uint32_t, int)> visit = [&](std::uint32_t page,
                                                            int depth) -> QByteArray {
    if (depth > kMaxDepth) {
      problem(QStringLiteral("árbol demasiado profundo en la página %1").arg(page));
      return {};
    }
    if (!validPage(page) || seen.contains(page)) {
      problem(QStringLiteral("página %1 fuera del fichero o referida dos veces").arg(page));
      return {};
    }
    seen.insert(page);
    const char* n = node(page);
    const std::uint32_t c = getLE32(n);
    if (c > std::uint32_t((blockSize - 8) / t.itemLen)) {
      problem(QStringLiteral("página %1 con %2 claves").arg(page).arg(c));
      return {};
    }
    if (!isInterior(t, n)) {
      if (leafDepth < 0)
        leafDepth = depth;
      else if (leafDepth != depth)
        problem(QStringLiteral("hojas a distinta profundidad (página %1)").arg(page));
      if (c == 0 && page != t.root) problem(QStringLiteral("hoja vacía en la página %1").arg(page));
      if (int(c) > t.maxLeaf)
        problem(QStringLiteral("hoja %1 con más claves de las admitidas").arg(page));
      if (!firstLeaf) firstLeaf = page;
      lastLeaf = page;
      for (std::uint32_t i = 0; i < c; ++i)
        entries.push_back(
            {QByteArray(entry(t, n, int(i)) + 4, t.keyLen), getLE32(entry(t, n, int(i)))});
      return c ? QByteArray(entry(t, n, int(c) - 1) + 4, t.keyLen) : QByteArray();
    }
    if (int(c) > t.maxInterior)
      problem(QStringLiteral("nodo %1 con más claves de las admitidas").arg(page));
    // Copy the node: visiting the children may evict nothing, but keep it simple and safe.
    const QByteArray copy(n, blockSize);
    QByteArray max;
    for (std::uint32_t i = 0; i <= c; ++i) {
      const char* e = copy.constData() + 8 + i * std::uint32_t(t.itemLen);
      max = visit(getLE32(e), depth + 1);
      if (i < c && max != QByteArray(e + 4, t.keyLen))
        problem(QStringLiteral("el separador %1 de la página %2 no es el máximo de su rama")
                    .arg(i)
                    .arg(page));
    }
    return max;
  };
  visit(t.root, 0);
  if (firstLeaf != t.firstLeaf || lastLeaf != t.lastLeaf)
    problem(QStringLiteral("primera/última hoja %1/%2 en la cabecera, %3/%4 en el árbol")
                .arg(t.firstLeaf)
                .arg(t.lastLeaf)
                .arg(firstLeaf)
                .arg(lastLeaf));
  for (size_t i = 1; i < entries.size(); ++i) {
    const int c = cmp(t, entries[i - 1].key.constData(), entries[i].key.constData(), t.keyLen);
    if (c > 0 || (c == 0 && entries[i - 1].recno >= entries[i].recno))
      problem(QStringLiteral("claves fuera de orden en la posición %1 (registros %2 y %3)")
                  .arg(i)
                  .arg(entries[i - 1].recno)
                  .arg(entries[i].recno));
  }
  if (!t.expr) {
    problem(t.exprError);
    return problems;
  }
  // Contents against the table. Keys compare through the tag order (a foreign numeric key may
  // differ in its digit-count bits and still be the same number).
  std::unordered_map<std::uint32_t, QByteArray> expected;  // recno -> key, records passing FOR
  for (std::uint32_t r = 1; r <= recordCount; ++r) {
    const QByteArray rec = records(r);
    if (passes(t, rec)) expected.emplace(r, t.expr->key(rec));
  }
  std::unordered_map<std::uint32_t, int> hits;
  for (size_t i = 0; i < entries.size(); ++i) {
    const Entry& e = entries[i];
    if (e.recno == 0 || e.recno > recordCount) {
      problem(QStringLiteral("entrada del registro %1, más allá de los %2 registros")
                  .arg(e.recno)
                  .arg(recordCount));
      continue;
    }
    if (++hits[e.recno] == 2)
      problem(QStringLiteral("el registro %1 aparece más de una vez").arg(e.recno));
    const auto it = expected.find(e.recno);
    if (it == expected.end())
      problem(QStringLiteral("el registro %1 no cumple la condición FOR").arg(e.recno));
    else if (cmp(t, it->second.constData(), e.key.constData(), t.keyLen) != 0)
      problem(
          QStringLiteral("la clave del registro %1 no corresponde a su contenido").arg(e.recno));
    if (t.info.def.unique && i > 0 &&
        cmp(t, entries[i - 1].key.constData(), e.key.constData(), t.keyLen) == 0)
      problem(QStringLiteral("clave repetida en una etiqueta única (registro %1)").arg(e.recno));
  }
  if (t.info.def.unique) {
    // Every key value of the table appears once.
    for (const auto& [r, key] : expected) {
      Path p;
      lowerBound(t, p, key.constData(), t.keyLen, false);
      if (!settleForward(t, p) || cmp(t, keyAt(t, p), key.constData(), t.keyLen) != 0)
        problem(QStringLiteral("falta la clave del registro %1").arg(r));
    }
  } else {
    for (const auto& [r, key] : expected)
      if (!hits.count(r)) problem(QStringLiteral("falta la entrada del registro %1").arg(r));
  }
  return problems;
}

QString MdxFile::check(std::uint32_t recordCount, const RecordSource& records) const {
  MdxOp op(*d, false);
  QStringList problems;
  try {
    d->confirmingDamage([&] {
      problems.clear();
      for (auto& t : d->tags) problems += d->checkTag(t, recordCount, records);
    });
  } catch (const DbfError& e) {
    problems << e.message();
  }
  return problems.join(QLatin1Char('\n'));
}

}  // namespace tav::dbf
