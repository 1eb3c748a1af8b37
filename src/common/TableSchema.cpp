#include "common/TableSchema.h"

#include <QDate>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <algorithm>
#include <array>

#include "dbf/Errors.h"
#include "dbf/Table.h"

namespace tav::common {

namespace {

struct KindName {
  FolderKind kind;
  const char* name;
  const char* templateFolder;
};

constexpr std::array<KindName, 5> kKinds{{
    {FolderKind::Data, "data", ""},
    {FolderKind::Workstation, "workstation", ""},
    {FolderKind::Program, "program", "programa"},
    {FolderKind::Photos, "photos", "fotos"},
    {FolderKind::Register, "register", "registro"},
}};

bool kindFromName(const QString& name, FolderKind* kind) {
  for (const KindName& k : kKinds)
    if (name == QLatin1String(k.name)) {
      *kind = k.kind;
      return true;
    }
  return false;
}

[[noreturn]] void fail(const QString& where, const QString& what) {
  throw SchemaError(QStringLiteral("%1: %2").arg(where, what));
}

QByteArray readWhole(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) fail(path, QStringLiteral("no se puede leer"));
  return f.readAll();
}

QJsonDocument readJson(const QString& path) {
  QJsonParseError error;
  const QJsonDocument doc = QJsonDocument::fromJson(readWhole(path), &error);
  if (error.error != QJsonParseError::NoError)
    fail(path, QStringLiteral("JSON no válido (%1, posición %2)")
                   .arg(error.errorString())
                   .arg(error.offset));
  return doc;
}

bool knownFieldType(QChar c) { return QStringLiteral("CNFLDMBGIO@+").contains(c); }

TableSchema parseTable(const QString& path, FolderKind folderOfFile) {
  const QJsonObject o = readJson(path).object();
  for (const char* key : {"table", "folder", "level", "fields", "tags", "catalogue"})
    if (!o.contains(QLatin1String(key)))
      fail(path, QStringLiteral("falta la clave «%1»").arg(QLatin1String(key)));

  TableSchema t;
  t.name = o.value("table").toString();
  if (t.name.isEmpty() || t.name != QFileInfo(path).completeBaseName())
    fail(path, QStringLiteral("el nombre de la tabla no coincide con el del fichero"));
  if (!kindFromName(o.value("folder").toString(), &t.folder))
    fail(path, QStringLiteral("carpeta desconocida «%1»").arg(o.value("folder").toString()));
  if (t.folder != folderOfFile)
    fail(path, QStringLiteral("la carpeta no coincide con la del fichero"));
  t.catalogue = o.value("catalogue").isNull() ? 0 : o.value("catalogue").toInt(-1);
  if (t.catalogue < 0) fail(path, QStringLiteral("número de catálogo no válido"));

  t.def.level = o.value("level").toInt();
  if (t.def.level != 4 && t.def.level != 7)
    fail(path, QStringLiteral("nivel %1 no válido").arg(t.def.level));
  t.def.ldid = 0x59;

  for (const QJsonValue& v : o.value("fields").toArray()) {
    const QJsonArray a = v.toArray();
    const QString type = a.at(1).toString();
    if (a.size() != 4 || a.at(0).toString().isEmpty() || type.size() != 1 ||
        !knownFieldType(type.at(0)) || a.at(2).toInt() <= 0 || a.at(3).toInt(-1) < 0)
      fail(path, QStringLiteral("campo mal definido: %1")
                     .arg(QString::fromUtf8(QJsonDocument(a).toJson(QJsonDocument::Compact))));
    dbf::FieldDef f;
    f.name = a.at(0).toString();
    f.type = dbf::FieldType(type.at(0).toLatin1());
    f.length = a.at(2).toInt();
    f.decimals = a.at(3).toInt();
    t.def.fields << f;
  }
  if (t.def.fields.isEmpty()) fail(path, QStringLiteral("la tabla no tiene campos"));

  for (const QJsonValue& v : o.value("tags").toArray()) {
    const QJsonObject tag = v.toObject();
    const QString name = tag.value("name").toString(), expr = tag.value("expr").toString();
    if (name.isEmpty() || expr.isEmpty())
      fail(path, QStringLiteral("índice sin nombre o sin expresión"));
    t.def.tags << makeTag(name, expr, tag.value("unique").toBool(),
                          tag.value("descending").toBool());
  }
  return t;
}

// A seed value as the field stores it; `why` tells why the text does not fit the field.
QVariant seedValue(const dbf::FieldDef& f, const QString& text, QString* why) {
  const QString trimmed = text.trimmed();
  switch (f.type) {
    case dbf::FieldType::Character:
      if (text.size() > f.length) *why = QStringLiteral("más de %1 caracteres").arg(f.length);
      return text;
    case dbf::FieldType::Memo:
      return text;
    case dbf::FieldType::Numeric:
    case dbf::FieldType::Float: {
      if (trimmed.isEmpty()) return {};
      bool ok = false;
      const double d = QLocale::c().toDouble(trimmed, &ok);
      if (!ok) *why = QStringLiteral("no es un número");
      return d;
    }
    case dbf::FieldType::Logical:
      if (trimmed.isEmpty()) return {};
      if (trimmed == QLatin1String("T")) return true;
      if (trimmed == QLatin1String("F")) return false;
      *why = QStringLiteral("un valor lógico es T o F");
      return {};
    case dbf::FieldType::Date: {
      if (trimmed.isEmpty()) return {};
      const QDate d = QDate::fromString(trimmed, Qt::ISODate);
      if (!d.isValid()) *why = QStringLiteral("una fecha se escribe aaaa-mm-dd");
      return d;
    }
    default:
      *why = QStringLiteral("un campo de este tipo no se siembra");
      return {};
  }
}

void seedTable(const QString& csvPath, const QString& dbfPath) {
  const QVector<QStringList> rows = parseCsv(QString::fromUtf8(readWhole(csvPath)));
  if (rows.isEmpty()) fail(csvPath, QStringLiteral("falta la línea de nombres de campo"));
  auto table = dbf::Table::open(dbfPath, {dbf::OpenMode::Exclusive});
  const QStringList& header = rows.first();
  QVector<int> fieldOf;
  for (const QString& name : header) {
    const int i = table->fieldIndex(name);
    if (i < 0)
      fail(csvPath, QStringLiteral("la tabla %1 no tiene el campo «%2»").arg(table->name(), name));
    fieldOf << i;
  }
  for (int r = 1; r < rows.size(); ++r) {
    const QString where = QStringLiteral("%1, fila %2").arg(csvPath).arg(r + 1);
    if (rows[r].size() != header.size())
      fail(where,
           QStringLiteral("%1 valores para %2 campos").arg(rows[r].size()).arg(header.size()));
    dbf::Record rec = table->blank();
    for (int c = 0; c < header.size(); ++c) {
      const dbf::FieldDef& f = table->fields().at(fieldOf[c]);
      QString why;
      const QVariant v = seedValue(f, rows[r][c], &why);
      if (!why.isEmpty()) fail(where, QStringLiteral("%1: %2").arg(f.name, why));
      try {
        rec.setValue(fieldOf[c], v);
      } catch (const dbf::DbfError& e) {
        fail(where, QStringLiteral("%1: %2").arg(f.name, e.message()));
      }
    }
    table->append(rec);
  }
}

}  // namespace

QString folderKindName(FolderKind kind) {
  for (const KindName& k : kKinds)
    if (k.kind == kind) return QLatin1String(k.name);
  return {};
}

bool TableSchema::hasMemo() const {
  return std::any_of(def.fields.begin(), def.fields.end(), [](const dbf::FieldDef& f) {
    return f.type == dbf::FieldType::Memo || f.type == dbf::FieldType::Binary ||
           f.type == dbf::FieldType::General;
  });
}

QString builtInSchemaFolder() { return QStringLiteral(":/schema"); }

QVector<TableSchema> loadTableSchemas(const QString& folder) {
  if (!QFileInfo(folder).isDir())
    fail(folder, QStringLiteral("no existe la carpeta de definiciones"));
  QVector<TableSchema> out;
  for (const KindName& k : kKinds) {
    const QString dir = folder + QLatin1Char('/') + QLatin1String(k.name);
    const QStringList files =
        QDir(dir).entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name);
    for (const QString& file : files) out << parseTable(dir + QLatin1Char('/') + file, k.kind);
  }
  // Scratch-table templates would live in "templates" and go to the workstation folder.
  const QString templates = folder + QStringLiteral("/templates");
  for (const QString& file :
       QDir(templates).entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name)) {
    const QString path = templates + QLatin1Char('/') + file;
    out << parseTable(path, FolderKind::Workstation);
  }
  return out;
}

TableSchema loadTableSchema(const QString& name, FolderKind kind, const QString& folder) {
  const QString path = QStringLiteral("%1/%2/%3.json").arg(folder, folderKindName(kind), name.toUpper());
  if (!QFileInfo::exists(path)) fail(path, QStringLiteral("la tabla no está definida"));
  return parseTable(path, kind);
}

TableSchema loadWorkTableLayout(const QString& layout, const QString& folder) {
  const QString path = folder + QStringLiteral("/worktables/") + layout + QStringLiteral(".json");
  if (!QFileInfo(path).isFile()) fail(path, QStringLiteral("no existe la definición"));
  return parseTable(path, FolderKind::Workstation);
}

const TableSchema* findTable(const QVector<TableSchema>& tables, const QString& name,
                             FolderKind kind) {
  for (const TableSchema& t : tables)
    if (t.folder == kind && t.name.compare(name, Qt::CaseInsensitive) == 0) return &t;
  return nullptr;
}

dbf::TagDef makeTag(const QString& name, const QString& expression, bool unique, bool descending) {
  dbf::TagDef tag;
  tag.name = name;
  tag.expression = expression;
  if (expression.contains(QLatin1Char('(')) || expression.contains(QLatin1Char('+'))) return tag;
  // A "unique" tag of the definitions is the classic dBASE UNIQUE index (only the first record
  // of each key is indexed; a second one is stored all the same), never a distinct index that
  // refuses duplicates: pupils and applicants without a DNI share the blank key, and two teachers
  // may be typed with one code before the user corrects one. The forms look duplicates up
  // themselves through a second cursor and say so in their own words.
  tag.unique = unique;
  tag.distinct = false;
  tag.descending = descending;
  return tag;
}

FolderKind catalogueFolder(int numero) {
  switch (numero) {
    case 27:
    case 74:
    case 80:
      return FolderKind::Register;
    case 81:
    case 82:
    case 83:
      return FolderKind::Photos;
    case 85:
      return FolderKind::Workstation;
    default:
      return FolderKind::Data;
  }
}

QVector<TIndexList> LoadIndexes(const QString& folder) {
  return LoadIndexes(loadTableSchemas(folder), folder);
}

QVector<TIndexList> LoadIndexes(const QVector<TableSchema>& tables, const QString& folder) {
  const QString path = folder + QStringLiteral("/catalogue.json");
  const QJsonArray entries = readJson(path).array();
  QVector<TIndexList> out;
  for (const QJsonValue& v : entries) {
    const QJsonObject e = v.toObject();
    TIndexList entry;
    entry.numero = e.value("no").toInt();
    entry.tabla = e.value("table").toString();
    const QString where = QStringLiteral("%1, %2").arg(path, entry.tabla);
    if (entry.numero != out.size() + 1)
      fail(where, QStringLiteral("número %1 fuera de orden").arg(entry.numero));
    if (!kindFromName(e.value("folder").toString(), &entry.carpeta) ||
        entry.carpeta != catalogueFolder(entry.numero))
      fail(where, QStringLiteral("carpeta «%1» no válida para el número %2")
                      .arg(e.value("folder").toString())
                      .arg(entry.numero));
    const TableSchema* t = findTable(tables, entry.tabla, entry.carpeta);
    if (!t) fail(where, QStringLiteral("la tabla no está definida"));
    if (t->catalogue != entry.numero)
      fail(where, QStringLiteral("la definición da el número %1").arg(t->catalogue));
    QStringList names;
    for (const QJsonValue& n : e.value("tags").toArray()) names << n.toString();
    QStringList defined;
    for (const dbf::TagDef& tag : t->def.tags) defined << tag.name;
    if (names != defined)
      fail(where, QStringLiteral("índices %1 en el catálogo y %2 en la definición")
                      .arg(names.join(QLatin1Char(',')), defined.join(QLatin1Char(','))));
    entry.tags = t->def.tags;
    out << entry;
  }
  return out;
}

QString TableFolders::path(FolderKind kind) const {
  switch (kind) {
    case FolderKind::Data:
      return data;
    case FolderKind::Workstation:
      return workstation;
    case FolderKind::Program:
      return program;
    case FolderKind::Photos:
      return photos;
    case FolderKind::Register:
      return registro;
  }
  return {};
}

QString TableFolders::tablePath(FolderKind kind, const QString& table) const {
  return QDir(path(kind)).filePath(table + QStringLiteral(".DBF"));
}

QString templateSubfolder(FolderKind kind) {
  for (const KindName& k : kKinds)
    if (k.kind == kind) return QLatin1String(k.templateFolder);
  return {};
}

void writeTemplateFolder(const QVector<TableSchema>& tables, const QString& seedFolder,
                         const QString& outFolder) {
  auto folderOf = [&](FolderKind kind) {
    const QString sub = templateSubfolder(kind);
    const QString dir = sub.isEmpty() ? outFolder : outFolder + QLatin1Char('/') + sub;
    if (!QDir().mkpath(dir)) fail(dir, QStringLiteral("no se puede crear la carpeta"));
    return dir;
  };
  for (const TableSchema& t : tables)
    dbf::Table::create(folderOf(t.folder) + QLatin1Char('/') + t.name + ".DBF", t.def);

  if (seedFolder.isEmpty()) return;
  QDirIterator it(seedFolder, {QStringLiteral("*.csv")}, QDir::Files, QDirIterator::Subdirectories);
  QStringList seeds;
  while (it.hasNext()) seeds << it.next();
  seeds.sort();
  for (const QString& csv : seeds) {
    const QFileInfo info(csv);
    FolderKind kind;
    if (!kindFromName(info.dir().dirName(), &kind))
      fail(csv, QStringLiteral("la carpeta no es la de una clase de tabla"));
    const TableSchema* t = findTable(tables, info.completeBaseName(), kind);
    if (!t)
      fail(csv, QStringLiteral("no hay definición de la tabla %1").arg(info.completeBaseName()));
    seedTable(csv, folderOf(kind) + QLatin1Char('/') + t->name + ".DBF");
  }
}

QVector<QStringList> parseCsv(const QString& text) {
  QVector<QStringList> rows;
  QStringList row;
  QString field;
  bool quoted = false, fieldStarted = false;
  auto endField = [&] {
    row << field;
    field.clear();
    fieldStarted = false;
  };
  auto endRow = [&] {
    if (fieldStarted || !row.isEmpty()) {
      endField();
      rows << row;
    }
    row.clear();
  };
  const qsizetype start = text.startsWith(QChar(0xFEFF)) ? 1 : 0;  // a byte-order mark
  for (qsizetype i = start; i < text.size(); ++i) {
    const QChar c = text.at(i);
    if (quoted) {
      if (c != QLatin1Char('"')) {
        field += c;
      } else if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('"')) {
        field += c;
        ++i;
      } else {
        quoted = false;
      }
      continue;
    }
    if (c == QLatin1Char('"')) {
      quoted = fieldStarted = true;
    } else if (c == QLatin1Char(',')) {
      endField();
      fieldStarted = true;  // a field follows, even if empty
    } else if (c == QLatin1Char('\n')) {
      endRow();
    } else if (c == QLatin1Char('\r')) {
      // part of CRLF, or stray: ignored
    } else {
      field += c;
      fieldStarted = true;
    }
  }
  if (quoted) throw SchemaError(QStringLiteral("CSV: comillas sin cerrar"));
  endRow();
  return rows;
}

}  // namespace tav::common
