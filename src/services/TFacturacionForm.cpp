/*
 * Builds the dialog that turns a month and a concept into a bank remittance or into cash receipts,
 * and that can also list the latest remittance or cancel earlier ones. The bank boxes, the
 * navigator and the remarks memo are all bound to RemDatTable, so they share one current REM_DAT
 * row. Remitting and printing receipts both begin with Guarda, which writes pending edits to that
 * row; they then copy the row and the choices on screen into a request object for a free function
 * that does the work. Long runs report back through Avanza, and the listings and receipts are
 * launched as reports by name.
 */
#include "services/TFacturacionForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDir>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QVBoxLayout>

#include "common/Accesos.h"
#include "common/ContextoPrincipal.h"
#include "common/Servicios.h"
#include "core/Formats.h"
#include "core/Text.h"
#include "data/Field.h"
#include "data/TableDataset.h"
#include "services/InformeFacturacion.h"
#include "services/Recibos.h"
#include "services/Remesas.h"
#include "services/SeleccionAlumnos.h"
#include "ui/DbDateEdit.h"
#include "ui/DbEdit.h"
#include "ui/DbNavigator.h"
#include "ui/Forms.h"
#include "ui/Guard.h"
#include "ui/MessageBox.h"

namespace tav::services {

namespace {

// The parent owns the button. The object name goes through QLatin1String and should stay ASCII,
// while the caption and the hint go through core::u and may carry accents. A null pista leaves the
// button without a tooltip.
QPushButton* Boton(QWidget* parent, const char* nombre, const char* texto, const char* pista = nullptr) {
  auto* b = new QPushButton(core::u(texto), parent);
  b->setObjectName(QLatin1String(nombre));
  if (pista) b->setToolTip(core::u(pista));
  return b;
}

}  // namespace

// RemDatTable has to be open before the boxes are made, because each one is bound to a field and
// takes its width from it. The click connections come last, once the members they use exist.
TFacturacionForm::TFacturacionForm(common::ContextoPrincipal& principal, QWidget* parent)
    : QDialog(parent), Principal(principal) {
  setObjectName(QStringLiteral("FacturacionForm"));
  setWindowTitle(QStringLiteral("Facturación"));

  MesComboBox = new QComboBox(this);
  MesComboBox->setObjectName(QStringLiteral("MesComboBox"));
  // Months go in by calendar order because Mes() takes the index plus one: index 0 is month 1 and
  // index 11 is month 12.
  for (int m = 1; m <= 12; ++m) MesComboBox->addItem(core::monthName(m));
  MesComboBox->setCurrentIndex(QDate::currentDate().month() - 1);
  ConceptoComboBox = new QComboBox(this);
  ConceptoComboBox->setObjectName(QStringLiteral("ConceptoComboBox"));
  ConceptoComboBox->addItem(QStringLiteral("Todos"));
  for (int c = 1; c <= 7; ++c) ConceptoComboBox->addItem(NombreConcepto(c));
  auto* arriba = new QHBoxLayout;
  arriba->addWidget(new QLabel(QStringLiteral("Mes a facturar"), this));
  arriba->addWidget(MesComboBox);
  arriba->addWidget(new QLabel(QStringLiteral("Concepto a facturar"), this));
  arriba->addWidget(ConceptoComboBox);
  arriba->addStretch();

  // The remittance settings: the first REM_DAT row, and whichever the navigator moves to.
  RemDatTable = data::TableDataset::openOn(&Principal.Bases, this, QStringLiteral("TavDatos"),
                                           QStringLiteral("REM_DAT"));
  auto* banco = new QGroupBox(QStringLiteral("Domiciliación bancaria"), this);
  auto* rejilla = new QGridLayout;
  // Each entry fills two grid cells, the label in columna and the box in columna + 1, so columns
  // go 0, 2, 4. P_SUFIJO at row 1, column 4 has its label in 4 and its box in 5. Column 4 of rows
  // 0 and 4 is left free for the two dates added after the loop.
  const struct {
    const char* campo;
    const char* etiqueta;
    int fila, columna;
  } campos[] = {{"P_NIF", "NIF Present.", 0, 0},        {"P_NOMBRE", "Presentador", 0, 2},
                {"P_ENTIDAD", "Entidad ", 1, 0},         {"P_OFICINA", "Oficina", 1, 2},
                {"P_SUFIJO", "Sufijo", 1, 4},            {"O_NIF", "NIF Ordenante", 2, 0},
                {"O_NOMBRE", "Ordenante. Nombre", 2, 2}, {"O_ENTIDAD", "Entidad", 3, 0},
                {"O_OFICINA", "Oficina", 3, 2},          {"O_CONTROL", "Control", 3, 4},
                {"O_CUENTA", "Cuenta", 4, 0},            {"O_SUFIJO", "Sufijo", 4, 2}};
  for (const auto& c : campos) {
    auto* e = new ui::DbEdit(banco);
    // The object name comes from the field: P_NIF gives P_NIFEdit.
    e->setObjectName(QLatin1String(c.campo) + QStringLiteral("Edit"));
    e->setField(RemDatTable, QLatin1String(c.campo));
    // Every box as wide as its field: the school's name (40 characters) as presenter and payee,
    // the NIF and the account numbers whole.
    e->setMinimumWidth(
        ui::widthForChars(e, RemDatTable->field(QLatin1String(c.campo))->displayWidth(), 12));
    rejilla->addWidget(new QLabel(core::u(c.etiqueta), banco), c.fila, c.columna);
    rejilla->addWidget(e, c.fila, c.columna + 1);
  }
  auto* fecha = new ui::DbDateEdit(banco);
  fecha->setObjectName(QStringLiteral("P_FECHAEdit"));
  fecha->setField(RemDatTable, QStringLiteral("P_FECHA"));
  rejilla->addWidget(new QLabel(core::u("Fecha confección"), banco), 0, 4);
  rejilla->addWidget(fecha, 0, 5);
  // The due date is not bound to REM_DAT: it starts at today each time the form is built, and
  // Guarda does not store it.
  VencimientoEdit = new QDateEdit(QDate::currentDate(), banco);
  VencimientoEdit->setObjectName(QStringLiteral("VencimientoEdit"));
  VencimientoEdit->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
  VencimientoEdit->setCalendarPopup(true);
  rejilla->addWidget(new QLabel(QStringLiteral("Fecha vencimiento"), banco), 4, 4);
  rejilla->addWidget(VencimientoEdit, 4, 5);
  auto* nav = new ui::DbNavigator(banco);
  nav->setDataset(RemDatTable);

  NombreArchivoEdit = new QLineEdit(QStringLiteral("TAV32n19.TXT"), banco);
  NombreArchivoEdit->setObjectName(QStringLiteral("NombreArchivoEdit"));
  // The folder as the program names it ("C:\TAVDATOS\C2026"), mapped onto this machine when
  // the remittance runs.
  DirectorioRemesaEdit = new QLineEdit(NombreCarpeta(Principal.PathDatos), banco);
  DirectorioRemesaEdit->setObjectName(QStringLiteral("DirectorioRemesaEdit"));
  auto* elegir = new QPushButton(QStringLiteral("..."), banco);
  elegir->setObjectName(QStringLiteral("ElegirCarpetaBoton"));
  // The picker works with folders of this machine and the box with the program's names, so the
  // text is translated on the way in and back on the way out. A cancelled picker returns an empty
  // string and the box keeps its folder.
  connect(elegir, &QPushButton::clicked, this, [this] {
    ui::guarded(this, [this] {
      const QString d = QFileDialog::getExistingDirectory(
          this, QString(), Principal.Raiz.hostPath(DirectorioRemesaEdit->text().trimmed()));
      if (!d.isEmpty()) DirectorioRemesaEdit->setText(NombreCarpeta(d));
    });
  });
  CerosCheckBox = new QCheckBox(QStringLiteral("Poner Ceros a la izqda. de los Importes"), banco);
  CerosCheckBox->setObjectName(QStringLiteral("CerosCheckBox"));
  BotonRemesaElectronica = Boton(banco, "BotonRemesaElectronica", "Elaborar Remesa ");
  BotonListado = Boton(banco, "BotonListado", "Listado Remesa");
  // Stays off until a run from this form returns a remittance number.
  BotonListado->setEnabled(false);
  BotonPrintUltimaRemesa = Boton(banco, "BotonPrintUltimaRemesa", "última Remesa");
  // Looked up in the workstation's folder, so a remittance made before this form was opened can be
  // printed too.
  BotonPrintUltimaRemesa->setEnabled(HayUltimaRemesa(Principal.PathTerminal));
  BotonAnularRemesa = Boton(banco, "BotonAnularRemesa", "Anular Remesa ");

  auto* archivo = new QHBoxLayout;
  archivo->addWidget(new QLabel(
      core::u("Los datos de la remesa electrónica se almacenarán en el archivo"), banco));
  archivo->addWidget(NombreArchivoEdit);
  auto* carpeta = new QHBoxLayout;
  carpeta->addWidget(new QLabel(QStringLiteral("dentro de la carpeta ...."), banco));
  carpeta->addWidget(DirectorioRemesaEdit, 1);
  carpeta->addWidget(elegir);
  auto* botones = new QHBoxLayout;
  for (QPushButton* b : {BotonRemesaElectronica, BotonListado, BotonPrintUltimaRemesa, BotonAnularRemesa})
    botones->addWidget(b);
  auto* vb = new QVBoxLayout(banco);
  vb->addLayout(rejilla);
  vb->addWidget(nav);
  vb->addLayout(archivo);
  vb->addLayout(carpeta);
  vb->addWidget(CerosCheckBox);
  vb->addLayout(botones);
  auto* explicacion = new QLabel(
      core::u("La facturación se efectúa a través de la Remesa Electrónica. Al mismo tiempo que se "
              "realiza ésta, los conceptos a facturar el mes seleccionado se anotan como pagados a "
              "todos los alumnos con domiciliación bancaria"),
      banco);
  explicacion->setWordWrap(true);
  vb->addWidget(explicacion);

  auto* caja = new QGroupBox(QStringLiteral("Pago por Caja"), this);
  TodosRadio = new QRadioButton(QStringLiteral("todos"), caja);
  TodosRadio->setObjectName(QStringLiteral("TodosRadio"));
  TodosRadio->setChecked(true);
  ParteRadio = new QRadioButton(QStringLiteral("parte"), caja);
  ParteRadio->setObjectName(QStringLiteral("ParteRadio"));
  Seleccion = new SeleccionAlumnos(Principal.PathDatos, caja);
  Seleccion->setEnabled(false);
  connect(ParteRadio, &QRadioButton::toggled, Seleccion, &QWidget::setEnabled);
  BitBtn2 = Boton(caja, "BitBtn2", "&Avisos y Recibos", "Elaborar e Imprimir los recibos mensuales");
  auto* memo = new ui::DbMemo(caja);
  memo->setObjectName(QStringLiteral("ObservacionesMemo"));
  // The remarks live in the same row as the bank settings, so saving or cancelling covers both
  // together.
  memo->setField(RemDatTable, QStringLiteral("OBSERVACIO"));
  memo->setMaximumHeight(60);
  auto* vc = new QVBoxLayout(caja);
  auto* alumnos = new QHBoxLayout;
  alumnos->addWidget(new QLabel(QStringLiteral("Alumnos"), caja));
  alumnos->addWidget(TodosRadio);
  alumnos->addWidget(ParteRadio);
  alumnos->addWidget(Seleccion, 1);
  alumnos->addWidget(BitBtn2);
  vc->addLayout(alumnos);
  vc->addWidget(new QLabel(QStringLiteral("Observaciones"), caja));
  vc->addWidget(memo);

  // The gauge of the remittance and of its cancelling, beside the closing buttons, shown only
  // while they run. Its room is kept while hidden: the form neither grows nor moves its buttons
  // when a run shows it.
  Progreso = new QProgressBar(this);
  Progreso->setObjectName(QStringLiteral("Progreso"));
  ui::showControls({Progreso}, false);
  auto* guardar = Boton(this, "GuardarBoton", "Guardar datos");
  auto* cancelar = Boton(this, "CancelarBoton", "Cancelar cambios");
  auto* cerrar = Boton(this, "CerrarBoton", "&Cerrar");
  auto* pie = new QHBoxLayout;
  pie->addWidget(Progreso, 1);
  pie->addWidget(guardar);
  pie->addWidget(cancelar);
  pie->addWidget(cerrar);

  auto* todo = new QVBoxLayout(this);
  todo->addLayout(arriba);
  todo->addWidget(banco);
  todo->addWidget(caja);
  todo->addLayout(pie);

  // A read-only user lists and prints, but neither remits, cancels nor saves the settings.
  for (QPushButton* b : {BotonRemesaElectronica, BotonAnularRemesa, guardar}) ui::setWritesData(b);

  // Ties a button to a method and runs it inside ui::guarded. The method pointer is captured by
  // value because the click comes long after the constructor has returned.
  const auto enlaza = [this](QPushButton* b, void (TFacturacionForm::*f)()) {
    connect(b, &QPushButton::clicked, this, [this, f] { ui::guarded(this, [this, f] { (this->*f)(); }); });
  };
  enlaza(BotonRemesaElectronica, &TFacturacionForm::BotonRemesaElectronicaClick);
  enlaza(BotonListado, &TFacturacionForm::BotonListadoClick);
  enlaza(BotonPrintUltimaRemesa, &TFacturacionForm::BotonPrintUltimaRemesaClick);
  enlaza(BotonAnularRemesa, &TFacturacionForm::BotonAnularRemesaClick);
  enlaza(BitBtn2, &TFacturacionForm::BitBtn2Click);
  enlaza(guardar, &TFacturacionForm::Guarda);
  connect(cancelar, &QPushButton::clicked, this, [this] {
    ui::guarded(this, [this] {
      if (RemDatTable->isEditing()) RemDatTable->cancel();
    });
  });
  // The form closes only when guarded returns true, so a save it reports as failed leaves the form
  // open with the edits at hand.
  connect(cerrar, &QPushButton::clicked, this, [this] {
    if (ui::guarded(this, [this] { Guarda(); })) accept();
  });
}

// Called from inside a run that holds the event loop, so pending events are processed here to let
// the bar repaint: 30 of 120 shows 25%. User input is excluded so that a click cannot start a
// second run or close the form halfway. With a total of 0, Qt draws a busy bar instead of a
// percentage.
void TFacturacionForm::Avanza(int hechos, int total) {
  Progreso->setRange(0, total);
  Progreso->setValue(hechos);
  ui::showControls({Progreso}, true);
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

int TFacturacionForm::Mes() const { return MesComboBox->currentIndex() + 1; }

// When storedPath has no name to give for the folder, the cleaned path of this machine is used, so
// the box is not left blank for such a folder.
QString TFacturacionForm::NombreCarpeta(const QString& host) const {
  const QString guardada = Principal.Raiz.storedPath(host);
  return guardada.isEmpty() ? QDir::cleanPath(host) : guardada;
}

// The commits go before the isEditing check, so that an edit they begin is posted as well.
// findChildren searches the whole tree, which reaches the boxes inside the group boxes. With no
// edit open nothing is written.
void TFacturacionForm::Guarda() {
  // A text still being typed counts: a button reached by its accelerator takes no focus.
  for (auto* e : findChildren<ui::DbEdit*>()) e->commit();
  for (auto* e : findChildren<ui::DbDateEdit*>()) e->commit();
  for (auto* e : findChildren<ui::DbMemo*>()) e->commit();
  if (RemDatTable->isEditing()) RemDatTable->post();
}

// Saves the settings, fills the request, runs it and then sorts the result in a fixed order: a
// remittance pending from another workstation, an error, or a finished run.
void TFacturacionForm::BotonRemesaElectronicaClick() {
  Guarda();
  // Amounts are always euros.
  if (!RemDatTable->isEmpty() && !RemDatTable->field(QStringLiteral("EUROS"))->asBoolean()) {
    // Guarda has already closed any edit, so the row is opened again for this one field; a row
    // already marked is not rewritten.
    RemDatTable->edit();
    RemDatTable->field(QStringLiteral("EUROS"))->setValue(true);
    RemDatTable->post();
  }
  const auto texto = [this](const char* f) { return RemDatTable->field(QLatin1String(f))->asString(); };
  PeticionRemesa p;
  p.CarpetaDatos = Principal.PathDatos;
  p.CarpetaPuesto = Principal.PathTerminal;
  p.Mes = Mes();
  p.Concepto = ConceptoComboBox->currentIndex();
  // Filled by position, so this order must follow that of the members of Datos. Except for the
  // date, the values are all texts, and two of them swapped would still compile.
  p.Datos = {texto("P_NIF"),     texto("P_SUFIJO"),  texto("P_NOMBRE"),  texto("P_ENTIDAD"),
             texto("P_OFICINA"), RemDatTable->field(QStringLiteral("P_FECHA"))->asDate(),
             texto("O_NIF"),     texto("O_SUFIJO"),  texto("O_NOMBRE"),  texto("O_ENTIDAD"),
             texto("O_OFICINA"), texto("O_CONTROL"), texto("O_CUENTA")};
  p.Vencimiento = VencimientoEdit->date();
  p.CerosImportes = CerosCheckBox->isChecked();
  p.Fichero = QDir(Principal.Raiz.hostPath(DirectorioRemesaEdit->text().trimmed()))
                  .filePath(NombreArchivoEdit->text().trimmed());
  // Turned off before the run, so a refused or failed one does not leave the listing enabled from
  // an earlier remittance.
  BotonListado->setEnabled(false);
  p.Avance = [this](int hechos, int total) { Avanza(hechos, total); };
  p.Raiz = &Principal.Raiz;
  // Hides the gauge on every way out of the method, including an exception thrown by the run.
  const auto oculta = qScopeGuard([this] { ui::showControls({Progreso}, false); });
  const ResultadoRemesa r = HazRemesa(p);
  // Checked before the general error test because Error carries a text in this case too; the other
  // order would end with a warning and never offer to set the remittance aside.
  if (r.PendienteDeOtroPuesto != 0) {
    // Only the workstation that began it can finish it; when that one is gone, the supervisor
    // may give it up here, knowing what is lost, rather than be refused for good. Giving up a
    // remittance clears what it marked as paid: not a thing any user of billing decides, and
    // ApartaRemesaPendiente checks it again of whoever asks.
    if (!common::EsSupervisor(Principal.Usuario)) {
      ui::warning(this, r.Error);  // says who may set it aside, and where
      return;
    }
    // No is the default, so a stray Enter gives nothing up. Setting the remittance aside does not
    // repeat the run: the user has to press the button again.
    if (ui::messageBox(this, PreguntaApartarRemesa(p.CarpetaDatos, r.PendienteDeOtroPuesto),
                       QStringLiteral("Remesa pendiente de otro puesto"), ui::Icon::Warning,
                       ui::Button::Yes | ui::Button::No, ui::Button::No) == ui::Button::Yes)
      ui::showMessage(this, ApartaRemesaPendiente(p.CarpetaDatos, r.PendienteDeOtroPuesto,
                                                  Principal.Usuario, &Principal.Raiz) +
                                QStringLiteral("\n\nYa puede volver a hacer la remesa."));
    return;
  }
  if (!r.Error.isEmpty()) {
    // Pending remittances set aside on the way are told even when the run itself was refused.
    ui::warning(this, (r.Avisos + QStringList{r.Error}).join(QStringLiteral("\n\n")));
    return;
  }
  // A run can end without an error and without a number; the listing buttons then stay as they
  // were, but the summary is still shown.
  if (r.Numero != 0) {
    BotonListado->setEnabled(true);
    BotonPrintUltimaRemesa->setEnabled(true);
  }
  ui::showMessage(this, ResumenRemesa(p, r, Principal.Raiz));
}

// Prepares the listing for the month selected at the time of the click, then launches the report.
// The preparation must come first, since the launch passes nothing but the report's name.
void TFacturacionForm::BotonListadoClick() {
  PreparaListadoRemesa(Principal.PathTerminal, Mes());
  Principal.Servicios().LanzarInforme(QStringLiteral("Inf_Reme.TLA"));
}

// Launches the same report as BotonListadoClick without preparing anything, so it prints what the
// workstation's folder already holds. The check is repeated here because the button's state may
// date from when the form was opened.
void TFacturacionForm::BotonPrintUltimaRemesaClick() {
  if (HayUltimaRemesa(Principal.PathTerminal))
    Principal.Servicios().LanzarInforme(QStringLiteral("Inf_Reme.TLA"));
}

void TFacturacionForm::BotonAnularRemesaClick() {
  // Read once, so that the question, the cancelling and the summary all speak of the same concept.
  const int concepto = ConceptoComboBox->currentIndex();
  // The question names the month, the concept and each remittance whose marks go.
  const QString pregunta = PreguntaAnulacion(Principal.PathDatos, Mes(), concepto, Principal.Raiz);
  // PreguntaAnulacion returns either a question or a plain notice, and the opening "¿" is what
  // tells them apart. A question reworded to start otherwise would be shown as a notice and
  // nothing would be cancelled.
  if (!pregunta.startsWith(u'¿')) {
    ui::showMessage(this, pregunta);
    return;
  }
  if (ui::messageBox(this, pregunta, core::u("Atención Proceso de Anulación de Remesa/s"),
                     ui::Icon::Warning, ui::Button::Ok | ui::Button::Cancel,
                     ui::Button::Cancel) != ui::Button::Ok)
    return;
  const auto oculta = qScopeGuard([this] { ui::showControls({Progreso}, false); });
  // Handed to AnulaRemesas by pointer and then passed on to the summary, along with the count of
  // those cancelled.
  QList<int> pendientes;
  const int anuladas = AnulaRemesas(
      Principal.PathDatos, Mes(), concepto,
      [this](int hechos, int total) { Avanza(hechos, total); }, &pendientes, &Principal.Raiz);
  ui::showMessage(this, QStringLiteral("Proceso concluido satisfactoriamente\n\n") +
                            ResumenAnulacion(Mes(), concepto, anuladas, pendientes));
}

void TFacturacionForm::BitBtn2Click() {
  Guarda();
  PeticionRecibosCaja p;
  p.CarpetaDatos = Principal.PathDatos;
  p.CarpetaPuesto = Principal.PathTerminal;
  p.Mes = Mes();
  p.Concepto = ConceptoComboBox->currentIndex();
  if (ParteRadio->isChecked()) {
    p.Turno = Seleccion->Turno();
    p.Nivel = Seleccion->Nivel();
    p.Curso = Seleccion->Curso();
    p.Grupo = Seleccion->Grupo();
  }
  // Without a settings row the date and the remarks also keep their defaults, and the receipts are
  // still prepared.
  if (!RemDatTable->isEmpty()) {
    p.Fecha = RemDatTable->field(QStringLiteral("P_FECHA"))->asDate();
    p.Observaciones = RemDatTable->field(QStringLiteral("OBSERVACIO"))->asString();
  }
  // A result of 0 means there is nobody to print for: no report is launched and the form stays
  // open for another choice.
  if (PreparaRecibosCaja(p) == 0) {
    ui::showMessage(this, QStringLiteral("No hay alumnos a los que emitir Recibos"));
    return;
  }
  Principal.Servicios().LanzarInforme(QStringLiteral("Inf_Avis.TLA"));
  // Unlike the remittance, which leaves the form open, launching the receipts closes it.
  accept();
}

}  // namespace tav::services
