/*
 * Collects the choices for a month's billing report, has its data prepared and launches the
 * printing. The detail radio button shows or hides the group with service and fare; choosing a
 * service lists its fares through LlenaConceptos(), which keeps claves_ in step with the fare box.
 * Each of the three print buttons calls Emitir() with its own paid or unpaid choice, and the
 * dialog closes only if that call ends without an error.
 */
#include "services/TFacturaInformeForm.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "common/ContextoPrincipal.h"
#include "common/Servicios.h"
#include "core/Formats.h"
#include "core/Text.h"
#include "data/Condition.h"
#include "data/Rows.h"
#include "services/InformeFacturacion.h"
#include "services/SeleccionAlumnos.h"
#include "ui/Guard.h"

namespace tav::services {

namespace {

// The parent matters: radio buttons exclude each other among those with the same parent, so the
// payment buttons and the report type buttons form two independent choices.
QRadioButton* Radio(QWidget* parent, const char* nombre, const char* texto) {
  auto* r = new QRadioButton(core::u(texto), parent);
  r->setObjectName(QLatin1String(nombre));
  return r;
}

}  // namespace

TFacturaInformeForm::TFacturaInformeForm(common::ContextoPrincipal& principal, QWidget* parent)
    : QDialog(parent), Principal(principal) {
  setObjectName(QStringLiteral("FacturaInformeForm"));
  setWindowTitle(core::u("Informe de Facturación"));

  MesComboBox = new QComboBox(this);
  MesComboBox->setObjectName(QStringLiteral("MesComboBox"));
  for (int m = 1; m <= 12; ++m) MesComboBox->addItem(core::monthName(m));
  // Item 0 is January, so the index is the month less one: in June, month 6, item 5 is chosen.
  // Emitir() adds the one back.
  MesComboBox->setCurrentIndex(QDate::currentDate().month() - 1);
  Seleccion = new SeleccionAlumnos(Principal.PathDatos, this);

  auto* pago = new QGroupBox(QStringLiteral("Forma de Pago"), this);
  RemesaRadio = Radio(pago, "RemesaRadio", "Remesa");
  CajaRadio = Radio(pago, "CajaRadio", "Caja");
  TodosRadio = Radio(pago, "TodosRadio", "Todos");
  RemesaRadio->setChecked(true);
  auto* hp = new QHBoxLayout(pago);
  for (auto* r : {RemesaRadio, CajaRadio, TodosRadio}) hp->addWidget(r);

  auto* tipo = new QGroupBox(QStringLiteral("Tipo Informe"), this);
  ResumenRadio = Radio(tipo, "ResumenRadio", "Resumen");
  DetalleRadio = Radio(tipo, "DetalleRadio", "Detalle");
  ResumenRadio->setChecked(true);
  auto* ht = new QHBoxLayout(tipo);
  ht->addWidget(ResumenRadio);
  ht->addWidget(DetalleRadio);

  DetalleGroup = new QGroupBox(QStringLiteral("Detalle"), this);
  DetalleGroup->setObjectName(QStringLiteral("DetalleGroup"));
  ServicioComboBox = new QComboBox(DetalleGroup);
  ServicioComboBox->setObjectName(QStringLiteral("ServicioComboBox"));
  ConceptoComboBox = new QComboBox(DetalleGroup);
  ConceptoComboBox->setObjectName(QStringLiteral("ConceptoComboBox"));
  auto* hd = new QHBoxLayout(DetalleGroup);
  hd->addWidget(new QLabel(QStringLiteral("Servicio"), DetalleGroup));
  hd->addWidget(ServicioComboBox);
  hd->addWidget(new QLabel(QStringLiteral("Concepto"), DetalleGroup));
  hd->addWidget(ConceptoComboBox, 1);
  DetalleGroup->hide();
  // toggled() fires when the button goes on and when it goes off, so one handler both opens and
  // closes the group. It is connected after the summary was checked, and the group starts hidden
  // to match.
  connect(DetalleRadio, &QRadioButton::toggled, this, [this](bool detalle) {
    DetalleGroup->setVisible(detalle);
    // The services are listed anew each time, each once; the fares are forgotten.
    const QSignalBlocker b(ServicioComboBox);
    ServicioComboBox->clear();
    ConceptoComboBox->clear();
    claves_.clear();
    if (!detalle) return;
    // The blank item takes index 0, so the index of each service equals its concept number, 1 to
    // 7, and 0 means that none is chosen. LlenaConceptos() and Emitir() both rely on this.
    ServicioComboBox->addItem(QString());
    for (int c = 1; c <= 7; ++c) ServicioComboBox->addItem(NombreConcepto(c));
  });
  connect(ServicioComboBox, &QComboBox::currentIndexChanged, this, [this] {
    ui::guarded(this, [this] { LlenaConceptos(); });
  });

  auto* emitir = new QGroupBox(QStringLiteral("Emitir Informe"), this);
  auto* he = new QHBoxLayout(emitir);
  const std::pair<const char*, Cobro> botones[] = {
      {"&Todos", Cobro::Todos}, {"&Pagados", Cobro::Pagados}, {"&Impagados", Cobro::Impagados}};
  for (const auto& [texto, cobro] : botones) {
    auto* b = new QPushButton(core::u(texto), emitir);
    // The object name drops the accelerator mark: "&Pagados" gives "EmitirPagados".
    b->setObjectName(QStringLiteral("Emitir") + core::u(texto).remove(u'&'));
    he->addWidget(b);
    // The choice is copied into the lambda, because the loop variable is gone by the time the
    // button is clicked.
    connect(b, &QPushButton::clicked, this, [this, c = cobro] {
      if (ui::guarded(this, [this, c] { Emitir(c); })) accept();
    });
  }
  auto* cerrar = new QPushButton(QStringLiteral("&Cerrar"), this);
  cerrar->setObjectName(QStringLiteral("CerrarBoton"));
  connect(cerrar, &QPushButton::clicked, this, &QDialog::reject);

  auto* mes = new QHBoxLayout;
  mes->addWidget(new QLabel(QStringLiteral("Mes de"), this));
  mes->addWidget(MesComboBox);
  mes->addStretch();
  auto* todo = new QVBoxLayout(this);
  todo->addLayout(mes);
  todo->addWidget(Seleccion);
  todo->addWidget(pago);
  todo->addWidget(tipo);
  todo->addWidget(DetalleGroup);
  todo->addWidget(emitir);
  todo->addWidget(cerrar, 0, Qt::AlignRight);
}

// Rebuilds the fare box and claves_ together. Both get a blank first entry and then one entry per
// fare in the same order, so the index of an item in the box finds its CC: item 2 is the second
// fare, with its code in claves_[2]. Adding to one list without the other would print the wrong
// fare.
void TFacturaInformeForm::LlenaConceptos() {
  ConceptoComboBox->clear();
  claves_.clear();
  const int concepto = ServicioComboBox->currentIndex();  // the empty first item is 0
  if (concepto <= 0) return;
  auto tarifas = data::openTable(Principal.Bases, data::kTavDatos, QStringLiteral("TARIFAS"),
                                 QStringLiteral("CONCEPTO"));
  tarifas->setFilter(data::Condition::equal(QStringLiteral("CONCEPTO"), concepto));
  ConceptoComboBox->addItem(QString());
  claves_ << QString();
  tarifas->forEachRow([&] {
    ConceptoComboBox->addItem(data::text(*tarifas, "DESCRIPCIO").trimmed());
    claves_ << data::text(*tarifas, "CC").trimmed();
    return true;
  });
}

void TFacturaInformeForm::Emitir(Cobro cobro) {
  PeticionInformeFacturacion p;
  p.CarpetaDatos = Principal.PathDatos;
  p.CarpetaPuesto = Principal.PathTerminal;
  p.Mes = MesComboBox->currentIndex() + 1;
  p.Turno = Seleccion->Turno();
  p.Nivel = Seleccion->Nivel();
  p.Curso = Seleccion->Curso();
  p.Grupo = Seleccion->Grupo();
  p.Forma = RemesaRadio->isChecked() ? FormaPago::Remesa
            : CajaRadio->isChecked() ? FormaPago::Caja
                                     : FormaPago::Todos;
  p.Detalle = DetalleRadio->isChecked();
  p.Cobrados = cobro;
  if (p.Detalle) {
    // An index of -1, meaning no current item, becomes 0, the same as the blank service.
    p.Servicio = std::max(0, ServicioComboBox->currentIndex());
    p.TextoServicio = ServicioComboBox->currentText();
    // value() gives an empty string for an index outside the list, -1 included, so no fare chosen
    // and the blank first fare give the same request.
    p.CC = claves_.value(ConceptoComboBox->currentIndex());
    p.TextoConcepto = ConceptoComboBox->currentText();
  }
  // The data is prepared before anything is launched: if this throws, no report is printed and the
  // dialog stays open. The summary or the detail goes first, and Inf_Fact_Est.TLA follows in both
  // cases.
  PreparaInformeFacturacion(p);
  Principal.Servicios().LanzarInforme(p.Detalle ? QStringLiteral("Inf_Fact_Det.TLA")
                                                : QStringLiteral("Inf_Fact_Res.TLA"));
  Principal.Servicios().LanzarInforme(QStringLiteral("Inf_Fact_Est.TLA"));
}

}  // namespace tav::services
