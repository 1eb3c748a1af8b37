#pragma once
// The data side of the designed-report runner: what a model of each kind is printed over (the
// pupil table with its calculated fields and the selection's filter, the teacher table, or the
// model's own datasets), the selection dialogs of report cards and pupil labels, the check made
// before each pupil's band and the absence work tables of report cards. The designer window
// (TQRInform) sees it as a ProveedorInforme and keeps one for the whole call, so that the
// selection survives from one preview to the next. AbrirInforme puts the pieces together.
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

#include "SeleccionInforme.h"
#include "report/Layout.h"
#include "report/Page.h"
#include "report/PageFile.h"
#include "report/Report.h"

class QWidget;

namespace tav::common {
class ContextoPrincipal;
}

namespace tav::designer {

// What the designer window needs of the runner.
class ProveedorInforme {
 public:
  virtual ~ProveedorInforme() = default;
  // The selection dialog of the kind (report cards, pupil labels); true to go on. Kinds without
  // one go on.
  virtual bool PedirSeleccion(QWidget* parent) = 0;
  // Lays `modelo` out over the year's data for the current selection, ready for the preview, the
  // printer or a PDF. Throws with a Spanish message when a table cannot be opened or the model
  // names what it may not (a database other than the year's named ones).
  virtual report::Document Preparar(const report::Report& modelo) = 0;
  // The same pages, each written to a temporary file as soon as it is laid out, so that a whole
  // school's report cards reach the preview or the printer without being held in memory. Here,
  // the pages of Preparar written out; a runner that lays long reports out overrides it.
  virtual report::PageFile PrepararEnFichero(const report::Report& modelo);
  // What the last run had to say once it ended; empty when nothing.
  virtual QStringList Avisos() const = 0;
  // The fields a model of this kind can show, for the designer's field lists: every field of
  // the kind's table and the calculated ones.
  virtual QStringList Campos() const = 0;
};

// The report card's own content of one run (the grade grids and the chart), made per run.
struct RellenoBoletin {
  // Fills, among the elements of a copy of the band being printed, the grids and the chart for
  // the pupil whose ALUMNOS fields `campo` gives.
  std::function<void(std::vector<report::Element>& elementos,
                     const std::function<QVariant(const QString& campo)>& campo)>
      Rellenar;
  std::function<QStringList()> Avisos;
};

class EjecucionInforme : public ProveedorInforme {
 public:
  EjecucionInforme(common::ContextoPrincipal& principal, int tipo);
  ~EjecucionInforme() override;

  int Tipo() const { return tipo_; }
  SeleccionInforme Seleccion;
  // Report cards: makes the run's content filler for the selection (set by AbrirInforme); unset,
  // report cards print without their grids being filled.
  std::function<RellenoBoletin(const SeleccionInforme&)> CrearRellenoBoletin;

  bool PedirSeleccion(QWidget* parent) override;
  report::Document Preparar(const report::Report& modelo) override;
  report::PageFile PrepararEnFichero(const report::Report& modelo) override;
  QStringList Avisos() const override;
  QStringList Campos() const override;

 private:
  struct Impl;
  using Maquetar = std::function<void(const report::Report&, const report::DataSources&,
                                      const report::LayoutOptions&)>;
  // Opens the kind's table and the model's datasets, lays `modelo` out over them with `maquetar`
  // and gathers the run's warnings.
  void ejecutar(const report::Report& modelo, const Maquetar& maquetar);
  common::ContextoPrincipal& principal_;
  int tipo_;
  std::unique_ptr<Impl> d_;
};

}  // namespace tav::designer
