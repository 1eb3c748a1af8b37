#pragma once
// Turns a report definition and its data sources into pages of primitives.

#include <QDate>
#include <QMap>
#include <QString>
#include <QTime>
#include <functional>

#include "Page.h"
#include "PageFile.h"
#include "Report.h"
#include "core/UserError.h"

namespace tav::report {

class DataSource;

// A report that cannot be laid out (a bad expression, an unknown field or source).
// The message is for the user, in Spanish.
class ReportError : public core::UserError {
 public:
  using UserError::UserError;
};

// Data sources by the names the report uses (matched without regard to case).
using DataSources = QMap<QString, DataSource*>;

struct LayoutOptions {
  QDate today = QDate::currentDate();  // DATE and TODAY
  QTime time = QTime::currentTime();   // TIME
  // Maps a picture's file name as the template stores it to a host path (the installation's
  // path mapping); may throw to refuse it, and the picture is then left out. Unset: as stored.
  std::function<QString(const QString& stored)> mapPath;
  // Told after each row of the report's main source: the rows done and how many there are (0
  // when the source does not know its count). A long listing shows its progress through it; it
  // may throw to stop the layout.
  std::function<void(int done, int total)> progress;
};

// Throws ReportError. The sources are walked from their first row.
Document layoutReport(const Report& report, const DataSources& sources,
                      const LayoutOptions& options = {});

// The same pages, each written to a temporary file as soon as it is finished, so that only
// the page being laid out is held in memory: for long reports sent to a PDF file, the
// printer or the preview.
PageFile layoutToFile(const Report& report, const DataSources& sources,
                      const LayoutOptions& options = {});

}  // namespace tav::report
