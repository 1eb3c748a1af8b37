// Writes the template folder `dbrefer` of the program folder: every table of the definitions,
// empty, with its index and memo files, and the code tables a new school year starts with,
// filled from the seed files.
//
// Usage: gendbrefer --out <dbrefer folder> --seed <seed folder> [--schema <schema folder>]
// Without --schema the definitions compiled into the program are used.
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <cstdio>
#include <exception>

#include "common/TableSchema.h"

namespace {

int usage() {
  std::fputs("usage: gendbrefer --out DIR --seed DIR [--schema DIR]\n", stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QString out, seed, schema = tav::common::builtInSchemaFolder();
  const QStringList args = app.arguments();
  for (int i = 1; i < args.size(); ++i) {
    if (i + 1 >= args.size()) return usage();
    const QString& key = args[i];
    const QString value = args[++i];
    if (key == QLatin1String("--out"))
      out = value;
    else if (key == QLatin1String("--seed"))
      seed = value;
    else if (key == QLatin1String("--schema"))
      schema = value;
    else
      return usage();
  }
  if (out.isEmpty() || seed.isEmpty()) return usage();

  // Written beside the target first and swapped in whole, so that a failed run leaves no
  // half-made folder and a table whose definition was removed does not linger.
  const QString target = QFileInfo(out).absoluteFilePath();
  const QString fresh = target + QStringLiteral(".new");
  try {
    QDir(fresh).removeRecursively();
    tav::common::writeTemplateFolder(tav::common::loadTableSchemas(schema), seed, fresh);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "gendbrefer: %s\n", e.what());
    QDir(fresh).removeRecursively();
    return 1;
  }
  QDir(target).removeRecursively();
  if (!QDir().rename(fresh, target)) {
    std::fprintf(stderr, "gendbrefer: cannot rename %s\n", qPrintable(fresh));
    return 1;
  }
  return 0;
}
