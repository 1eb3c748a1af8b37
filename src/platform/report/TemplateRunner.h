#pragma once
// Runs a report template over the tables it names: reads the template, opens each of its
// datasets through the data layer (read-only), links details to their masters and lays the
// report out. What a database name means is the caller's business: it may rewrite each
// dataset's definition in beforeOpenDataset before the dataset is opened.
//
//   TemplateRunner runner(databases);
//   runner.beforeOpenDataset = [](DatasetDef& d) { if (d.database == "OLD") d.database =
//   "TavDatos"; }; Document doc = runner.run("/prog/PAISES.TLD");
//
// Errors are thrown with Spanish messages: ReportError for a template that cannot be read or
// laid out or that names a table it may not read (refusedDataset), the engine's dbf::DbfError for a table that cannot be opened (missing, locked),
// data::ValidationError for a stored filter that does not parse.

#include <QImage>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "Layout.h"
#include "Report.h"

namespace tav::data {
class Databases;
class TableDataset;
}  // namespace tav::data

namespace tav::report {

class DatasetSource;

// The largest picture file a template may name.
constexpr qint64 kMaxImageFileBytes = 32 * 1024 * 1024;

// Reads the picture file a template names (a host path, already mapped). Only a regular file is
// read, never a device or a named pipe (which would wait for a writer for ever), and only up to
// kMaxImageFileBytes; anything else, a missing file or one that is not a picture gives a null
// image.
QImage loadImageFile(const QString& path, qint64 maxBytes = kMaxImageFileBytes);

class TemplateRunner {
 public:
  explicit TemplateRunner(const data::Databases& databases);
  ~TemplateRunner();
  TemplateRunner(const TemplateRunner&) = delete;
  TemplateRunner& operator=(const TemplateRunner&) = delete;

  std::function<void(DatasetDef&)> beforeOpenDataset;
  // The named databases the template may read; none: every name of the Databases given. A folder
  // is never allowed, nor any table refusedDataset() refuses (see there).
  QStringList allowedDatabases;
  LayoutOptions options;

  // Reads the template file. A name whose exact spelling is not on disk is looked up in its
  // folder without regard to case, as templates have always been named loosely.
  void load(const QString& fileName);
  void setReport(Report report);
  const Report& report() const { return report_; }

  // Opens the report's datasets (closing any open before). After a failure none stays open.
  void open();
  void close();
  bool isOpen() const { return !datasets_.empty(); }
  // The open datasets by their names in the template; null for an unknown name.
  data::TableDataset* dataset(const QString& name) const;

  // Opens the datasets when they are not open, lays the report out and closes them again
  // when it opened them.
  Document layout();
  // The same, with the pages written to a temporary file as they are finished (long
  // reports for the PDF file, the printer or the preview; see PageFile).
  PageFile layoutToFile();
  // load() then layout().
  Document run(const QString& fileName);

 private:
  // Runs `lay` over the open datasets, opening and closing them around it when needed.
  void withSources(const std::function<void(const DataSources&)>& lay);

  const data::Databases& databases_;
  Report report_;
  QString fileName_;  // the template's file, named in its errors; empty for a report in memory
  std::vector<DatasetDef> defs_;  // as opened
  std::vector<std::unique_ptr<data::TableDataset>> datasets_;
  std::vector<std::unique_ptr<DatasetSource>> sources_;
};

// The users and rights table (user names, rights, password hashes): no template reads it.
inline const QString kRightsTable = QStringLiteral("ACCESOS");

// Why a template may not open the dataset `d`, as a Spanish message naming its table; empty when
// it may. Templates are files anyone can write, so a dataset reads only a plain table name (a name
// with at most an extension: no folder, no "..", no drive) of one of the named databases in
// `databases` (matched without regard to case), and never the rights table, in any case and with
// any extension. Checked on the names as the engine would use them, without surrounding blanks.
// The message names the database as `storedDatabase` when given: the name the template holds,
// before a caller's hook turned it into something else.
QString refusedDataset(const DatasetDef& d, const QStringList& databases,
                       const QString& storedDatabase = {});

// The file that `fileName` names: itself when it exists, else the one entry of its folder
// whose name matches without regard to case, else `fileName` unchanged.
QString resolveFileName(const QString& fileName);

}  // namespace tav::report
