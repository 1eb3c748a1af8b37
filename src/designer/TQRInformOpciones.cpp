// The report's options, its data sets and the designer's own options.
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "TQRInform.h"
#include "common/ContextoPrincipal.h"
#include "common/Listados.h"
#include "core/Files.h"
#include "core/IniFile.h"
#include "design/DatasetDialog.h"
#include "design/DesignerOptions.h"
#include "design/OptionsDialog.h"
#include "design/ReportDesigner.h"
#include "ui/MessageBox.h"

namespace tav::designer {

// Lets the user change the report's page, bands and data sets and the designer's own options. The
// dialogs work on their own controls, and what was entered reaches the report through changeReport
// after acceptance, so cancelling leaves it as it was. A report card has one more step after its
// page options: its detail band is fitted to the new page. Designer options follow another path:
// they are applied to the window first, then saved in the workstation's settings file if it has a
// folder for one.
void TQRInform::ajustarBandaBoletin() {
  if (tipo_ != kBoletin) return;
  const int detalle = designer_->bandIndex(report::BandKind::Detail);
  // Without a detail band r.detail would be empty, and the change below dereferences it.
  if (detalle < 0) return;
  designer_->changeReport(
      [](report::Report& r) {
        // Fills the space between the margins, less 1: a page height of 297 with margins of 10 and
        // 10 gives 276.
        r.detail->height = r.page.height() - r.page.margins.top - r.page.margins.bottom - 1;
      },
      QStringLiteral("Alto de banda"));
}

void TQRInform::OptionsSpeedButtonClick() {
  // Just fills the controls; the new values are written to the `m` that changeReport passes in.
  const report::Report& r = designer_->report();
  QDialog d(this);
  d.setWindowTitle(QStringLiteral("Opciones del informe"));
  auto* form = new QFormLayout(&d);
  auto* papel = new QComboBox(&d);
  papel->addItems({QStringLiteral("A4"), QStringLiteral("A3"), QStringLiteral("Letter")});
  // The index is the PaperSize value itself, here and when it is written back, so the entries must
  // follow the enum's order. The orientation works the same way.
  papel->setCurrentIndex(std::min(2, int(r.page.paper)));
  auto* orientacion = new QComboBox(&d);
  orientacion->addItems({QStringLiteral("Vertical"), QStringLiteral("Horizontal")});
  orientacion->setCurrentIndex(int(r.page.orientation));
  // The range is set before the value, because setValue clamps to the range in force, and the spin
  // box starts with a maximum of 99.99.
  auto margen = [&](double v) {
    auto* s = new QDoubleSpinBox(&d);
    s->setRange(0, 100);
    s->setSuffix(QStringLiteral(" mm"));
    s->setValue(v);
    return s;
  };
  auto *arriba = margen(r.page.margins.top), *abajo = margen(r.page.margins.bottom);
  arriba->setObjectName(QStringLiteral("MargenSuperior"));
  auto *izq = margen(r.page.margins.left), *der = margen(r.page.margins.right);
  auto* columnas = new QSpinBox(&d);
  columnas->setRange(1, 10);
  // A model without a detail band shows 1, and the number is then ignored on acceptance.
  columnas->setValue(r.detail ? r.detail->columns.count : 1);
  auto* titulo = new QLineEdit(r.name, &d);
  form->addRow(QStringLiteral("Título:"), titulo);
  // The bands besides the detail: each one ticked is in the model (a new one 15 mm high); one
  // unticked goes with its elements (the step can be undone).
  struct Opcional {
    const char* texto;
    // A pointer to member, so that one table can read the bands of `r` and later write those of
    // `m`.
    std::optional<report::Band> report::Report::*banda;
    report::BandKind tipo;
    // Filled in while the form is built and read on acceptance.
    QCheckBox* caja = nullptr;
  };
  Opcional bandas[] = {
      {"Título", &report::Report::title, report::BandKind::Title},
      {"Encabezado de página", &report::Report::pageHeader, report::BandKind::PageHeader},
      {"Encabezado de columna", &report::Report::columnHeader, report::BandKind::ColumnHeader},
      {"Sumatoria", &report::Report::summary, report::BandKind::Summary},
      {"Pie de página", &report::Report::pageFooter, report::BandKind::PageFooter}};
  auto* cajas = new QVBoxLayout;
  // By reference: a copy would lose the check box pointer that the acceptance step needs.
  for (Opcional& o : bandas) {
    o.caja = new QCheckBox(QString::fromUtf8(o.texto), &d);
    o.caja->setObjectName(QString::fromUtf8(o.texto));
    o.caja->setChecked((r.*o.banda).has_value());
    cajas->addWidget(o.caja);
  }
  form->addRow(QStringLiteral("Bandas:"), cajas);
  form->addRow(QStringLiteral("Papel:"), papel);
  form->addRow(QStringLiteral("Orientación:"), orientacion);
  form->addRow(QStringLiteral("Margen superior:"), arriba);
  form->addRow(QStringLiteral("Margen inferior:"), abajo);
  form->addRow(QStringLiteral("Margen izquierdo:"), izq);
  form->addRow(QStringLiteral("Margen derecho:"), der);
  form->addRow(QStringLiteral("Columnas:"), columnas);
  auto* botones = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &d);
  botones->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Aceptar"));
  botones->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancelar"));
  connect(botones, &QDialogButtonBox::accepted, &d, &QDialog::accept);
  connect(botones, &QDialogButtonBox::rejected, &d, &QDialog::reject);
  form->addRow(botones);
  // Up to here the report has not been touched.
  if (d.exec() != QDialog::Accepted) return;
  // One call for all the fields, so they are undone together. The controls it reads belong to `d`,
  // which is still alive.
  designer_->changeReport(
      [&](report::Report& m) {
        m.name = titulo->text();
        m.page.paper = report::PaperSize(papel->currentIndex());
        m.page.orientation = report::Orientation(orientacion->currentIndex());
        // In the order left, top, right, bottom, which is not that of the form's rows.
        m.page.margins = {izq->value(), arriba->value(), der->value(), abajo->value()};
        if (m.detail) m.detail->columns.count = columnas->value();
        for (const Opcional& o : bandas) {
          auto& banda = m.*o.banda;
          // A band already there is kept with its elements; a new one is made just where there was
          // none.
          if (o.caja->isChecked() && !banda) banda = report::Band(o.tipo, 15);
          if (!o.caja->isChecked()) banda.reset();
        }
      },
      QStringLiteral("Opciones del informe"));
  // Must come after the change, since paper, orientation and margins decide the height.
  ajustarBandaBoletin();
}

// Used both as the choice offered in the data set dialog and as the filter in TablasDe.
QStringList TQRInform::BasesPermitidas() {
  return {QStringLiteral("TavDatos"), QStringLiteral("TavTerminal")};
}

// Gives table names as upper-case file names without the extension, so "alumnos.dbf" becomes
// "ALUMNOS". An unknown base or a folder without tables gives an empty list.
QStringList TQRInform::TablasDe(const QString& base) const {
  // Only tables of the year's named databases: the data folder and the workstation's.
  if (!BasesPermitidas().contains(base)) return {};
  QStringList t;
  const QDir carpeta(principal_.Bases.folderFor(base));
  for (const QFileInfo& f :
       carpeta.entryInfoList({QStringLiteral("*.dbf")}, QDir::Files, QDir::Name | QDir::IgnoreCase))
    t << f.completeBaseName().toUpper();
  return t;
}

// The dialog asks for the tables of a base through the callback. On acceptance its whole list
// replaces the report's.
void TQRInform::Databases1Click() {
  design::DatasetDialog d(
      designer_->report().datasets, BasesPermitidas(),
      [this](const QString& base) { return TablasDe(base); }, this);
  if (d.exec() != QDialog::Accepted) return;
  const auto nuevos = d.datasets();
  designer_->changeReport([&](report::Report& r) { r.datasets = nuevos; },
                          QStringLiteral("Datasets"));
}

void TQRInform::Options2Click() {
  design::OptionsDialog d(designer_->options(), this);
  if (d.exec() != QDialog::Accepted) return;
  designer_->setOptions(d.options());
  const QString fichero = FicheroOpciones();
  // With nowhere to save, the options last as long as this window.
  if (fichero.isEmpty()) return;
  try {
    common::PreparaQRDesignIni(principal_);  // the workstation's own copy of the settings
    core::IniFile ini(fichero);
    // Writes the options in force in the designer, after setOptions has taken them.
    design::writeDesignerOptions(ini, designer_->options());
  } catch (const core::IoError& e) {
    ui::warning(this, QStringLiteral("Las opciones se aplican a esta ventana, pero no se han "
                                     "podido guardar para la próxima vez:\n%1")
                          .arg(e.message()));
  }
}

// Empty when the workstation has no folder; both callers take that as "no file" and stop there.
QString TQRInform::FicheroOpciones() const {
  return principal_.PathTerminal.isEmpty() ? QString() : common::RutaQRDesignIni(principal_);
}

void TQRInform::leerOpciones() {
  // Until this workstation saves its own, the options are those of the program folder's copy.
  QString fichero = FicheroOpciones();
  // The designer then keeps the options it already has.
  if (fichero.isEmpty()) return;
  if (!QFileInfo::exists(fichero) && !principal_.PathPrograma.isEmpty())
    fichero = QDir(principal_.PathPrograma).filePath(QStringLiteral("QRDESIGN.INI"));
  designer_->setOptions(design::readDesignerOptions(core::IniFile(fichero)));
}

}  // namespace tav::designer
