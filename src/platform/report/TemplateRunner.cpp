#include "TemplateRunner.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <optional>

#include "DatasetSource.h"
#include "TemplateXml.h"
#include "data/Condition.h"
#include "data/Databases.h"
#include "data/TableDataset.h"

namespace tav::report {

QString resolveFileName(const QString& fileName) {
  const QFileInfo info(fileName);
  if (info.exists()) return fileName;
  const QDir dir = info.dir();
  const QStringList entries = dir.entryList(QDir::Files);
  for (const QString& e : entries)
    if (e.compare(info.fileName(), Qt::CaseInsensitive) == 0) return dir.filePath(e);
  return fileName;
}

QImage loadImageFile(const QString& path, qint64 maxBytes) {
  if (path.trimmed().isEmpty()) return {};
  const QString found = resolveFileName(path);
  // Non-blocking, so that opening a named pipe returns at once; what was opened is then looked
  // at, not the name, which might have been changed in between.
  const int fd =
      ::open(QFile::encodeName(found).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return {};
  struct stat st = {};
  QByteArray data;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= maxBytes) {
    data.resize(qsizetype(st.st_size));
    qsizetype got = 0;
    while (got < data.size()) {
      const ssize_t n = ::read(fd, data.data() + got, size_t(data.size() - got));
      if (n <= 0) break;
      got += n;
    }
    data.truncate(got);
  }
  ::close(fd);
  return data.isEmpty() ? QImage() : QImage::fromData(data);
}

QString refusedDataset(const DatasetDef& d, const QStringList& databases,
                       const QString& storedDatabase) {
  const QString table = d.table.trimmed();
  // A name and at most one extension, of letters, digits and the few signs table names use.
  static const QRegularExpression plain(QStringLiteral(R"(^[\w$#&~-]+(\.\w+)?$)"),
                                        QRegularExpression::UseUnicodePropertiesOption);
  if (!plain.match(table).hasMatch())
    return QStringLiteral("El modelo abre «%1», que no es el nombre de una tabla: no se ejecuta.")
        .arg(d.table);
  if (table.section(QLatin1Char('.'), 0, 0).compare(kRightsTable, Qt::CaseInsensitive) == 0)
    return QStringLiteral(
               "El modelo abre la tabla «%1», la de usuarios y permisos, que ningún modelo puede "
               "leer: no se ejecuta.")
        .arg(d.table);
  if (!databases.contains(d.database.trimmed(), Qt::CaseInsensitive))
    return QStringLiteral(
               "El modelo abre la tabla «%1» en «%2», que no es una de las bases de datos que "
               "puede leer (%3): no se ejecuta.")
        .arg(d.table, storedDatabase.isEmpty() ? d.database : storedDatabase,
             databases.join(QStringLiteral(", ")));
  return {};
}

TemplateRunner::TemplateRunner(const data::Databases& databases) : databases_(databases) {}

TemplateRunner::~TemplateRunner() { close(); }

// Runs `step`, naming the template's file in any user error it raises: a bad expression or
// filter in a template is then traced to the file that holds it.
template <typename Step>
void namingTheFile(const QString& fileName, Step step) {
  if (fileName.isEmpty()) return step();
  try {
    step();
  } catch (const ReportError& e) {
    if (e.message().startsWith(QStringLiteral("Plantilla «"))) throw;
    throw ReportError(inTemplate(fileName, e.message()));
  } catch (const core::UserError& e) {
    throw ReportError(inTemplate(fileName, e.message()));
  }
}

void TemplateRunner::load(const QString& fileName) {
  QString error;
  std::optional<Report> r = readTemplate(resolveFileName(fileName), &error);
  if (!r) throw ReportError(error);
  setReport(std::move(*r));
  fileName_ = fileName;
}

void TemplateRunner::setReport(Report report) {
  close();
  fileName_.clear();
  report_ = std::move(report);
}

data::TableDataset* TemplateRunner::dataset(const QString& name) const {
  for (size_t i = 0; i < defs_.size(); ++i)
    if (defs_[i].name.compare(name, Qt::CaseInsensitive) == 0) return datasets_[i].get();
  return nullptr;
}

void TemplateRunner::open() {
  close();
  Report r = report_;
  r.beforeOpenDataset = beforeOpenDataset;
  std::vector<DatasetDef> defs = r.datasetsToOpen();
  // Every dataset is checked before any is opened: a refused template opens nothing.
  QStringList allowed;
  for (const QString& name : databases_.names())
    if (allowedDatabases.isEmpty() || allowedDatabases.contains(name, Qt::CaseInsensitive))
      allowed << name;
  for (size_t i = 0; i < defs.size(); ++i)
    if (const QString why = refusedDataset(defs[i], allowed, r.datasets[i].database);
        !why.isEmpty())
      throw ReportError(fileName_.isEmpty() ? why : inTemplate(fileName_, why));
  try {
    for (const DatasetDef& d : defs) {
      auto ds = std::make_unique<data::TableDataset>(&databases_);
      ds->setDatabaseName(d.database);
      ds->setTableName(d.table);
      ds->setTagName(d.tag);
      ds->setReadOnly(true);
      // Filter texts come from the template file: stored data, never typed input.
      if (!d.filter.trimmed().isEmpty())
        namingTheFile(fileName_, [&] { ds->setFilter(data::parseFilter(d.filter)); });
      ds->open();
      defs_.push_back(d);
      datasets_.push_back(std::move(ds));
    }
    for (size_t i = 0; i < defs.size(); ++i) {
      const DatasetDef& d = defs[i];
      if (d.master.isEmpty()) continue;
      data::TableDataset* master = dataset(d.master);
      if (!master || master == datasets_[i].get())
        throw ReportError(QStringLiteral("Origen de datos desconocido: %1").arg(d.master));
      datasets_[i]->setMaster(master, d.masterFields, d.detailFields);
    }
  } catch (...) {
    close();
    throw;
  }
  for (auto& ds : datasets_) sources_.push_back(std::make_unique<DatasetSource>(*ds));
}

void TemplateRunner::close() {
  sources_.clear();
  // Details let go of their masters before anything is destroyed.
  for (auto& ds : datasets_) ds->clearMaster();
  while (!datasets_.empty()) datasets_.pop_back();
  defs_.clear();
}

void TemplateRunner::withSources(const std::function<void(const DataSources&)>& lay) {
  const bool opened = !isOpen();
  if (opened) open();
  DataSources map;
  for (size_t i = 0; i < defs_.size(); ++i) map.insert(defs_[i].name, sources_[i].get());
  try {
    namingTheFile(fileName_, [&] { lay(map); });
  } catch (...) {
    if (opened) close();
    throw;
  }
  if (opened) close();
}

Document TemplateRunner::layout() {
  Document doc;
  withSources([&](const DataSources& sources) { doc = layoutReport(report_, sources, options); });
  return doc;
}

PageFile TemplateRunner::layoutToFile() {
  std::optional<PageFile> file;
  withSources(
      [&](const DataSources& sources) { file = report::layoutToFile(report_, sources, options); });
  return std::move(*file);
}

Document TemplateRunner::run(const QString& fileName) {
  load(fileName);
  return layout();
}

}  // namespace tav::report
