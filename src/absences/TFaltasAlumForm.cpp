/*
 * Shows and edits the absences of one pupil, with totals per subject, and prints them. The absence
 * rows and the pupil's subjects are details of the pupils' table, and every move or search ends in
 * CambioDePosicion, which checks access, selects the rows, rebuilds the subject list, counts and
 * draws. That order is needed, because the totals are indexed by position in the subject list. The
 * hooks set in ReglasDeFilas guard each row as it is written or deleted and keep the tallies that
 * BotonGuardarClick reports. Printing goes through two scratch tables that are filled before the
 * report is launched.
 */
#include "absences/TFaltasAlumForm.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "absences/NucleoFaltas.h"
#include "common/Accesos.h"
#include "common/ContextoPrincipal.h"
#include "common/PeriodosFalta.h"
#include "core/Text.h"
#include "data/Errors.h"
#include "data/Helpers.h"
#include "data/Rows.h"
#include "data/TableDataset.h"
#include "pupils/Pupils.h"
#include "ui/DbChoice.h"
#include "ui/DbEdit.h"
#include "ui/DbGrid.h"
#include "ui/DbLink.h"
#include "ui/DbNavigator.h"
#include "ui/Forms.h"
#include "ui/Guard.h"
#include "ui/MessageBox.h"

namespace tav::absences {

using data::TableDataset;
using data::ValidationError;
using ui::GridColumn;
using ui::NavButton;
using Orden = pupils::NavegadorAlumnos::Orden;

namespace {

const QString kGrupoNoPermitido =
    QStringLiteral("El usuario actual no tiene permitido el acceso a este grupo");

// Rows of the totals box besides its heading; a pupil with more subjects gets more.
constexpr int kFilasTotales = 20;
// Used for the grid columns and for the labels of the sums below them, so that each sum stays
// under its column when the width changes.
constexpr int kAnchoColumnaTotales = 50;

// A subject code as the lists hold it: its first four characters, trimmed.
QString codigoAsignatura(const QString& asig) { return asig.left(4).trimmed(); }

// Compares whole codes without regard to case and gives the first match, or -1. In the list ING,
// MAT the code "mat" gives 1, and "MA" gives -1. The position also serves as index into the four
// lists of Totales_.
int posicionEn(const QStringList& lista, const QString& codigo) {
  for (int i = 0; i < lista.size(); ++i)
    if (lista[i].compare(codigo, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

}  // namespace

// An empty column, as for a pupil without listed subjects, adds up to 0.
int TotalesFaltas::suma(const QList<int>& columna) const {
  int total = 0;
  for (int n : columna) total += n;
  return total;
}

// ---------------------------------------------------------------------------------------------
// Construction

TFaltasAlumForm::TFaltasAlumForm(common::ContextoPrincipal& principal, QWidget* parent)
    : FormularioPorAlumno(principal, parent, QStringLiteral("EXPED")) {
  setObjectName(QStringLiteral("FaltasAlumForm"));
  setWindowTitle(QStringLiteral("Faltas por Alumno"));
  // The tables come first because ReglasDeFilas attaches its hooks to the absence table.
  AbrirTablas();
  ReglasDeFilas();
  // The validator of DIA reads Lectivos_ through the form when a date is checked, so the calendar
  // has to exist before the user can reach a row.
  Lectivos_ = std::make_unique<CalendarioLectivo>(Principal);

  wwDBGrid1 = new ui::DbGrid(this);
  wwDBGrid1->setObjectName(QStringLiteral("wwDBGrid1"));
  wwDBGrid1->setDataset(wwFaltasAlumTable);
  // Rows of a subject the user may not change get the button colour. This only marks them: the
  // refusal itself comes from the hooks of ReglasDeFilas.
  wwDBGrid1->setCellStyle(
      [this](const ui::GridRow& fila, const GridColumn&, ui::CellStyle& estilo) {
        if (!AsignaturaAutorizada(fila.value(QStringLiteral("ASIG")).toString()))
          estilo.background = palette().button().color();
      });
  DBNavigator2 = new ui::DbNavigator(this);
  DBNavigator2->setObjectName(QStringLiteral("DBNavigator2"));
  DBNavigator2->setButtons(NavButton::First | NavButton::Prior | NavButton::Next | NavButton::Last |
                           NavButton::Insert | NavButton::Delete | NavButton::Post |
                           NavButton::Cancel | NavButton::Refresh);
  DBNavigator2->setDataset(wwFaltasAlumTable);

  auto* filas = new QVBoxLayout;
  filas->addWidget(DBNavigator2, 0, Qt::AlignLeft);
  filas->addWidget(wwDBGrid1, 1);
  auto* centro = new QHBoxLayout;
  centro->addLayout(filas, 1);
  centro->addWidget(CrearTotales(), 0, Qt::AlignTop);

  BotonTotales = new QPushButton(QStringLiteral("&Totales"), this);
  BotonTotales->setObjectName(QStringLiteral("BotonTotales"));
  BotonTotales->setToolTip(QStringLiteral("Recalcular las Faltas totales"));
  BotonGuardar = new QPushButton(QStringLiteral("Guardar"), this);
  BotonGuardar->setObjectName(QStringLiteral("BotonGuardar"));
  BotonGuardar->setToolTip(QStringLiteral("Almacenar los cambios introducidos"));
  BotonGuardar->setDefault(true);
  BotonCerrar2 = new QPushButton(QStringLiteral("&Cerrar"), this);
  BotonCerrar2->setObjectName(QStringLiteral("BotonCerrar2"));
  ui::connectGuarded(BotonTotales, &QPushButton::clicked, this,
                     &TFaltasAlumForm::BotonTotalesClick);
  ui::connectGuarded(BotonGuardar, &QPushButton::clicked, this,
                     &TFaltasAlumForm::BotonGuardarClick);
  connect(BotonCerrar2, &QPushButton::clicked, this, &QDialog::reject);
  auto* pie = new QHBoxLayout;
  pie->addStretch();
  pie->addWidget(BotonTotales);
  pie->addWidget(BotonGuardar);
  pie->addWidget(BotonCerrar2);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(6, 6, 6, 6);
  layout->addWidget(CrearBarraAlumno(
      {.botones = int(NavButton::First | NavButton::Prior | NavButton::Next | NavButton::Last |
                      NavButton::Bookmark | NavButton::GotoBookmark),
       .separacion = 8,
       .extra = [this](QWidget* barra, QHBoxLayout* fila) {
         BotonImprimir = ui::speedButton(
             barra, QStyle::SP_FileIcon,
             QStringLiteral("Imprimir la relación de faltas del alumno actual "),
             QStringLiteral("BotonImprimir"));
         ui::connectGuarded(BotonImprimir, &QToolButton::clicked, this,
                            [this] { BotonImprimirClick(); });
         fila->addWidget(BotonImprimir);
       }}));
  layout->addWidget(CrearPanelAlumno({}));
  layout->addLayout(centro, 1);
  layout->addLayout(pie);
  resize(1000, 700);
  // Comes last because the list of controls to hide includes ones created by the calls above, such
  // as BotonImprimir and CajaTotales. They stay hidden until CambioDePosicion has a permitted
  // pupil.
  OcultaControlesDatos();
}

TFaltasAlumForm::~TFaltasAlumForm() = default;

void TFaltasAlumForm::AbrirTablas() {
  auto abre = [this](const QString& base, const char* tabla, const char* tag, bool lectura) {
    return TableDataset::openOn(&Principal.Bases, this, base, QLatin1String(tabla),
                                QLatin1String(tag), {.readOnly = lectura});
  };
  const QString datos = data::kTavDatos;
  // The absence table is the only one of the three opened for writing; the other two serve to look
  // up subjects and their names.
  wwFaltasAlumTable = abre(datos, "FALTASA", "EXPEDDIA", false);
  wwAlumAsigTable = abre(datos, "ALUMASG", "EXPED", true);
  wwNomAsignaturasTable = abre(datos, "ASIGNOM", "COD", true);
  const QStringList exped{QStringLiteral("EXPED")};
  // The absence rows follow the pupil as a detail, so that a row being typed is saved (or its
  // refusal stops the move) before another pupil comes; the range below keeps them in date order.
  for (TableDataset* detalle : {wwFaltasAlumTable, wwAlumAsigTable})
    detalle->setMaster(wwAlumnosTable, exped, exped);
}

// Installs the checks that run for every change to an absence row, from whichever control it
// comes. Each refuses by throwing ValidationError with the text for the user. The field validators
// look at a single value, while beforePost looks at the whole row and fills in its keys.
void TFaltasAlumForm::ReglasDeFilas() {
  TableDataset* f = wwFaltasAlumTable;
  // Tests the subject the row has now; beforePost tests the one it is about to get. Both are
  // needed, or a row could be moved from a forbidden subject to a permitted one.
  f->beforeEdit = [this](TableDataset& ds) {
    if (!AsignaturaAutorizada(data::text(ds, "ASIG")))
      throw ValidationError(
          QStringLiteral("No está autorizado a Modificar Faltas de esta Asignatura"));
  };
  f->beforeDelete = [this](TableDataset& ds) {
    if (!AsignaturaAutorizada(data::text(ds, "ASIG")))
      throw ValidationError(
          QStringLiteral("No está autorizado a borrar Faltas de esta Asignatura"));
    // The record number is noted before the deletion because afterwards the table no longer stands
    // on that row.
    PorBorrar_ = ds.recno();
  };
  // Holds record numbers, not a tally, so a row posted twice counts once.
  f->afterPost = [this](TableDataset& ds) { Anotadas_.insert(ds.recno()); };
  // A row written since the count began and deleted again was never there to be taken away.
  f->afterDelete = [this](TableDataset&) {
    // If row 40 was posted in this count and is then deleted, it leaves Anotadas_ and Quitadas_
    // does not change. If row 7 was there before and has not been touched, remove finds nothing
    // and Quitadas_ goes up by one.
    if (!Anotadas_.remove(PorBorrar_)) ++Quitadas_;
  };
  f->beforePost = [this](TableDataset& ds) {
    if (!AsignaturaAutorizada(data::text(ds, "ASIG"))) {
      // The row is dropped before the refusal, so the user is not left inside a row that can never
      // be stored. An incomplete row, checked below, is not cancelled and can be completed.
      ds.cancel();
      throw ValidationError(
          QStringLiteral("No está autorizado para crear/modificar las Faltas de esta Asignatura"));
    }
    const QDate dia = ds.field(QStringLiteral("DIA"))->asDate();
    if (data::text(ds, "ASIG").trimmed().isEmpty() || dia.isNull())
      throw ValidationError(QStringLiteral("Datos incompletos"));
    // The pupil's number and the combined key are written on every post, not only for new rows:
    // when the date of a row changes, EXPEDDIA has to change with it or the row would be filed
    // under the old day.
    const QString exped = Texto("EXPED");
    ds.field(QStringLiteral("EXPED"))->setValue(exped);
    ds.field(QStringLiteral("EXPEDDIA"))->setValue(ClaveExpedDia(exped, dia));
  };
  // A date cleared is left to the check of the whole row.
  f->field(QStringLiteral("DIA"))->addValidator([this](data::Field& campo) {
    const QDate dia = campo.asDate();
    // A null date passes here and is caught in beforePost as incomplete data.
    if (!dia.isNull() && !Lectivos_->esDiaLectivo(dia))
      throw ValidationError(QStringLiteral("Ha seleccionado un Día NO LECTIVO"));
  });
  // Accepts the codes offered in the grid's pick list, since both come from ListaAsignaturas_. An
  // empty code passes and is left to beforePost. The list belongs to the pupil on show, so it must
  // be rebuilt before rows of another pupil are edited.
  f->field(QStringLiteral("ASIG"))->addValidator([this](data::Field& campo) {
    const QString asig = campo.asString().trimmed();
    if (!asig.isEmpty() && posicionEn(ListaAsignaturas_, asig) < 0)
      throw ValidationError(QStringLiteral("Código de Asignatura NO VÁLIDO"));
  });
}

// Builds the box with the grid of totals and the row of sums under it. It only creates the
// controls: ContarFaltas writes the sums and DibujarTotales fills the grid.
QWidget* TFaltasAlumForm::CrearTotales() {
  CajaTotales = new QGroupBox(QStringLiteral("Faltas Totales"), this);
  CajaTotales->setObjectName(QStringLiteral("CajaTotales"));
  DrawGrid1 = new QTableWidget(kFilasTotales + 1, 5, CajaTotales);
  DrawGrid1->setObjectName(QStringLiteral("DrawGrid1"));
  DrawGrid1->horizontalHeader()->hide();
  DrawGrid1->verticalHeader()->hide();
  DrawGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  DrawGrid1->setSelectionMode(QAbstractItemView::NoSelection);
  const int alto = DrawGrid1->fontMetrics().height() + 2;
  // The smallest size allowed is lowered along with the default, so that a row can be as low as
  // one line of text plus two pixels.
  DrawGrid1->verticalHeader()->setMinimumSectionSize(alto);
  DrawGrid1->verticalHeader()->setDefaultSectionSize(alto);
  for (int c = 0; c < 5; ++c) DrawGrid1->setColumnWidth(c, kAnchoColumnaTotales);
  // Room for every column and for the heading and twenty subjects without scrolling.
  DrawGrid1->setFixedWidth(5 * kAnchoColumnaTotales + 2 * DrawGrid1->frameWidth() + 18);
  // Twenty subjects and the heading make 21 rows; at 18 pixels each that is 378, plus the frame
  // above and below.
  DrawGrid1->setMinimumHeight((kFilasTotales + 1) * alto + 2 * DrawGrid1->frameWidth());

  auto* sumas = new QHBoxLayout;
  sumas->setSpacing(0);
  // Skips the column of subject codes, so that the first sum starts under "Faltas".
  sumas->addSpacing(kAnchoColumnaTotales + DrawGrid1->frameWidth());
  FalTotLabel = new QLabel(CajaTotales);
  ExpTotLabel = new QLabel(CajaTotales);
  RetTotLabel = new QLabel(CajaTotales);
  JusTotLabel = new QLabel(CajaTotales);
  // The order here is the order on screen from left to right, and ContarFaltas counts on it when
  // it sets the texts.
  const std::pair<QLabel*, const char*> etiquetas[] = {{FalTotLabel, "FalTotLabel"},
                                                       {ExpTotLabel, "ExpTotLabel"},
                                                       {RetTotLabel, "RetTotLabel"},
                                                       {JusTotLabel, "JusTotLabel"}};
  for (const auto& [etiqueta, nombre] : etiquetas) {
    etiqueta->setObjectName(QLatin1String(nombre));
    etiqueta->setFixedWidth(kAnchoColumnaTotales);
    etiqueta->setAlignment(Qt::AlignCenter);
    QFont f = etiqueta->font();
    f.setBold(true);
    etiqueta->setFont(f);
    sumas->addWidget(etiqueta);
  }
  sumas->addStretch();
  auto* l = new QVBoxLayout(CajaTotales);
  l->addWidget(DrawGrid1, 1);
  l->addLayout(sumas);
  return CajaTotales;
}

// ---------------------------------------------------------------------------------------------
// Showing a pupil

QString TFaltasAlumForm::Texto(const char* campo) const { return Alumno(campo); }

// An empty ListaProfAsig means no restriction. Otherwise the pupil's group and the subject are
// joined without separators and must be in the list: M, ESO, 1, A and MAT give "MESO1AMAT". The
// group is read from the current pupil, so the answer holds only for rows of that pupil.
bool TFaltasAlumForm::AsignaturaAutorizada(const QString& asig) const {
  if (Principal.ListaProfAsig.isEmpty()) return true;
  return Principal.ListaProfAsig.contains(Texto("TURNO").trimmed() + Texto("NIVEL").trimmed() +
                                          Texto("CURSO").trimmed() + Texto("GRUPO").trimmed() +
                                          asig.trimmed());
}

// With a pupil handed over, the table is moved to him first; without one, the pupil it already
// stands on is shown.
void TFaltasAlumForm::FormActivate() {
  PanelFoto->setVisible(Principal.MostrarFotos);
  if (!ExpedEntregado().isEmpty())  // found in whatever order the pupils are in now
    Buscar([this] { return wwAlumnosTable->locate(QStringLiteral("EXPED"), ExpedEntregado()); });
  AjustarFoto();
  CambioDePosicion();
}

// Brings the whole form into line with the current pupil. It can be called again for the same
// pupil, and leaves early, with the data controls hidden, when there is no pupil or his group is
// not permitted.
void TFaltasAlumForm::CambioDePosicion() {
  if (wwAlumnosTable->isEmpty()) {
    NombreLabel->clear();
    OcultaControlesDatos();
    return;
  }
  NombreLabel->setText(NombreAlumno());
  // The tallies start again only when the pupil really changes. A search that ends on the same
  // pupil keeps them, so the message on saving still counts the rows written before it.
  if (Texto("EXPED") != ExpedContado_) {
    ExpedContado_ = Texto("EXPED");
    Anotadas_.clear();
    Quitadas_ = 0;
  }
  if (!common::GrupoPermitido(Principal, Texto("TURNO"), Texto("NIVEL"), Texto("CURSO"),
                              Texto("GRUPO"))) {
    // The controls are hidden before the message appears, so the previous pupil's rows are not on
    // view while it waits for an answer.
    OcultaControlesDatos();
    ui::showMessage(this, kGrupoNoPermitido);
    return;
  }
  // The grid is detached while the range of rows changes. The catch block attaches it again before
  // passing the error on; otherwise it would stay frozen after a failure.
  wwFaltasAlumTable->disableControls();
  try {
    SeleccionaFaltasAlumno(*wwFaltasAlumTable, Texto("EXPED"));
  } catch (...) {
    wwFaltasAlumTable->enableControls();
    throw;
  }
  wwFaltasAlumTable->enableControls();
  // ContarFaltas sizes its lists by the subject list and DibujarTotales reads both, so these steps
  // cannot change places.
  CrearListaAsignaturas();
  ContarFaltas();
  MuestraControlesDatos();
  DibujarTotales();
  DrawGrid1->setFocus();
}

// Collects the pupil's subjects, limited to those the user may handle, and sorts them. The result
// feeds the pick list, the validator of ASIG and the rows of the totals.
void TFaltasAlumForm::CrearListaAsignaturas() {
  QStringList lista;
  const QString grupo = Texto("TURNO").trimmed() + Texto("NIVEL").trimmed() +
                        Texto("CURSO").trimmed() + Texto("GRUPO").trimmed();
  wwAlumAsigTable->forEachRow([&] {
    const QString asig =
        codigoAsignatura(wwAlumAsigTable->field(QStringLiteral("ASIG"))->asString());
    // Returning true goes on to the next row, so a blank or forbidden subject is merely skipped.
    if (asig.isEmpty()) return true;
    if (!Principal.ListaProfAsig.isEmpty() && !Principal.ListaProfAsig.contains(grupo + asig))
      return true;
    lista << asig;
    return true;
  });
  // Ignores case in the same way as posicionEn does when it searches the list.
  std::sort(lista.begin(), lista.end(), [](const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) < 0;
  });
  ListaAsignaturas_ = lista;

  QList<QPair<QString, QString>> opciones;
  for (const QString& a : ListaAsignaturas_) opciones << qMakePair(a, a);
  // The columns are set again for each pupil because the pick list of "Asig." is part of their
  // definition.
  wwDBGrid1->setColumns(
      {{.field = QStringLiteral("DIA"),
        .title = QStringLiteral("Fecha"),
        .width = 11,
        .editor = GridColumn::Editor::Date},
       {.field = QStringLiteral("ASIG"),
        .title = QStringLiteral("Asig."),
        .width = 6,
        .editor = GridColumn::Editor::PickList,
        .pickList = opciones},
       {.field = QStringLiteral("FALTA"), .title = QStringLiteral("Faltas"), .width = 6},
       {.field = QStringLiteral("RETRASO"), .title = QStringLiteral("Retr."), .width = 5},
       {.field = QStringLiteral("EXPULSION"), .title = QStringLiteral("Expul."), .width = 6},
       {.field = QStringLiteral("JUSTIFICAD"), .title = QStringLiteral("Justif"), .width = 6},
       {.field = QStringLiteral("DOCUMENTO"), .title = QStringLiteral("Doc."), .width = 5}});
}

// Adds up the periods of each absence row per subject, in four lists parallel to
// ListaAsignaturas_, and writes the sums under the grid. The grid itself changes only when
// DibujarTotales runs afterwards.
void TFaltasAlumForm::ContarFaltas() {
  const int n = int(ListaAsignaturas_.size());
  Totales_ = {QList<int>(n, 0), QList<int>(n, 0), QList<int>(n, 0), QList<int>(n, 0)};
  wwFaltasAlumTable->forEachRow([&] {
    const int p =
        posicionEn(ListaAsignaturas_,
                   codigoAsignatura(wwFaltasAlumTable->field(QStringLiteral("ASIG"))->asString()));
    // A row whose subject is not in the list has no place in the totals. For a user limited to
    // certain subjects, the sums therefore cover those alone.
    if (p < 0) return true;
    const int falta =
        common::PeriodosFalta(wwFaltasAlumTable->field(QStringLiteral("FALTA"))->asInteger());
    auto marca = [this](const char* campo) {
      return wwFaltasAlumTable->field(QLatin1String(campo))->asBoolean();
    };
    // "Faltas" are the plain absences; lateness, expulsion and justified periods go apart.
    if (common::FaltaSinJustificar(marca("RETRASO"), marca("EXPULSION"), marca("JUSTIFICAD")))
      Totales_.faltas[p] += falta;
    // These three tests are independent, so a row can count in several columns. With two periods
    // marked both late and justified, two go to retrasos and two to justificadas, and the columns
    // then add up to more than the periods missed.
    if (marca("RETRASO")) Totales_.retrasos[p] += falta;
    if (marca("EXPULSION")) Totales_.expulsiones[p] += falta;
    if (marca("JUSTIFICAD")) Totales_.justificadas[p] += falta;
    return true;
  });
  // Under the columns "Faltas", " Retr.", "Expul." and " Just.", left to right.
  FalTotLabel->setText(QString::number(Totales_.suma(Totales_.faltas)));
  // This label stands second from the left, under " Retr.", so it takes the lateness sum; the next
  // one takes the expulsions.
  ExpTotLabel->setText(QString::number(Totales_.suma(Totales_.retrasos)));
  RetTotLabel->setText(QString::number(Totales_.suma(Totales_.expulsiones)));
  JusTotLabel->setText(QString::number(Totales_.suma(Totales_.justificadas)));
}

// Redraws the grid from ListaAsignaturas_ and Totales_ without counting. There is one row for the
// heading and at least twenty below it: 8 subjects give 21 rows and 23 give 24.
void TFaltasAlumForm::DibujarTotales() {
  const int filas = std::max<int>(kFilasTotales, int(ListaAsignaturas_.size()));
  DrawGrid1->clearContents();
  DrawGrid1->setRowCount(filas + 1);
  auto pon = [this](int fila, int columna, const QString& s, bool negrita = false) {
    auto* item = new QTableWidgetItem(s);
    item->setTextAlignment(columna == 0 ? (Qt::AlignLeft | Qt::AlignVCenter)
                                        : (Qt::AlignRight | Qt::AlignVCenter));
    if (negrita) {
      QFont f = item->font();
      f.setBold(true);
      item->setFont(f);
    }
    // The table takes ownership of the item and frees it on the next clearContents.
    DrawGrid1->setItem(fila, columna, item);
  };
  const char* cabeceras[] = {"Asig.", "Faltas", " Retr.", "Expul.", " Just."};
  for (int c = 0; c < 5; ++c) pon(0, c, QString::fromLatin1(cabeceras[c]), true);
  // Must follow the order of the headings, as the position in this array decides the column.
  const QList<int>* columnas[] = {&Totales_.faltas, &Totales_.retrasos, &Totales_.expulsiones,
                                  &Totales_.justificadas};
  for (int r = 0; r < ListaAsignaturas_.size(); ++r) {
    pon(r + 1, 0, ListaAsignaturas_[r]);
    for (int c = 0; c < 4; ++c) {
      const int v = columnas[c]->value(r);
      // Zeros are left blank so that the subjects with absences stand out. Subject r goes to row r
      // + 1, below the heading.
      if (v >= 1) pon(r + 1, c + 1, QString::number(v));
    }
  }
}

// Unlike BuscarYMostrar, this leaves the pupils in the order they are in, so moving with the
// navigator does not change the sequence.
void TFaltasAlumForm::AlumnoMovido() {
  AjustarFoto();
  CambioDePosicion();
}

// The pupil navigator, the order buttons and the name are not in this list, although
// MuestraControlesDatos shows them: the user must still be able to move on from a pupil who cannot
// be shown.
void TFaltasAlumForm::OcultaControlesDatos() {
  ui::showControls({DBNavigator2, BotonImprimir, wwDBGrid1, CajaTotales, RepiteCheck,
                    AgotaConvCheck, BotonTotales, BotonGuardar, DrawGrid1},
                   false);
}

void TFaltasAlumForm::MuestraControlesDatos() {
  ui::showControls({wwDBNavigator1, BotonOrdenTNCG, BotonOrdenNombre, BotonOrdenClave, DBNavigator2,
                    BotonImprimir, NombreLabel, wwDBGrid1, CajaTotales, RepiteCheck, AgotaConvCheck,
                    BotonTotales, BotonGuardar, DrawGrid1},
                   true);
  PanelFoto->setVisible(Principal.MostrarFotos);
}

// ---------------------------------------------------------------------------------------------
// Searches

void TFaltasAlumForm::BuscarYMostrar(const std::function<bool()>& busqueda) {
  // A row being typed is settled while its own pupil is still current. If that fails with an
  // error, the search does not start.
  wwFaltasAlumTable->checkBrowseMode();
  if (!Buscar(busqueda)) return;
  AjustarFoto();
  CambioDePosicion();
  // A search may leave the pupils in another order, so they go back to the order by group once the
  // pupil found is on show.
  Navegador().Ordenar(Orden::Grupo);
}

void TFaltasAlumForm::BotonBuscarClick() {
  if (!ExpedEntregado().isEmpty()) {
    // Opened on a pupil: the searches and the moves stay locked on that pupil.
    FijarAlumno();
    BuscarYMostrar([this] {
      // findKey searches by the active order, so the pupils must be ordered by EXPED before the
      // key is looked for.
      Navegador().Ordenar(Orden::Expediente);
      if (!wwAlumnosTable->findKey(ExpedEntregado()))
        ui::information(this, QStringLiteral("No encontrado"));
      // True even when the pupil was not found, so the form is filled again with the pupil the
      // table stands on.
      return true;
    });
    return;
  }
  // A cancelled random search shows the pupil it left again, as it always has.
  BuscarYMostrar([this] {
    Navegador().BusquedaAleatoria();
    return true;
  });
}

void TFaltasAlumForm::BotonBusquedaSecuencialClick() {
  BuscarYMostrar([this] {
    Navegador().BusquedaSecuencial();
    return true;
  });
}

void TFaltasAlumForm::BotonBuscarPorNombreClick() {
  // Passes on the result of the search: when it is false, BuscarYMostrar returns at once and the
  // form keeps its pupil.
  BuscarYMostrar([this] { return Navegador().BuscarPorNombre(); });
}

// ---------------------------------------------------------------------------------------------
// Buttons

void TFaltasAlumForm::BotonGuardarClick() {
  // The cell still open in the grid is taken over first, then the row. A refusal at either step
  // ends the save with the tallies intact.
  if (!wwDBGrid1->commitEdit()) return;
  if (!ui::commitEdits(wwFaltasAlumTable)) return;
  wwFaltasAlumTable->checkBrowseMode();
  OcultaControlesDatos();
  const int anotadas = int(Anotadas_.size());
  // The form handles a single pupil, so the pupil counts are 0 or 1. Three rows written and one
  // removed give 3, 1, 1 and 1.
  ui::showMessage(this, TextoFaltasGuardadas({.anotadas = anotadas,
                                              .alumnosAnotadas = anotadas > 0 ? 1 : 0,
                                              .quitadas = Quitadas_,
                                              .alumnosQuitadas = Quitadas_ > 0 ? 1 : 0},
                                             NombreAlumno()));
  // Cleared here because CambioDePosicion does not do so for the same pupil, and the next save
  // would report these rows again.
  Anotadas_.clear();
  Quitadas_ = 0;
}

// Uses the subject list as it stands, since the pupil has not changed.
void TFaltasAlumForm::BotonTotalesClick() {
  ContarFaltas();
  DibujarTotales();
}

// One row with the pupil's data for the head of the report.
void TFaltasAlumForm::CrearTablaAux0() {
  using dbf::FieldDef;
  data::createScratchTable(
      Principal.Bases, data::kTavTerminal, QStringLiteral("TemFAlu0"),
      {FieldDef::C(QStringLiteral("EXPED"), 6), FieldDef::C(QStringLiteral("NOMBRE"), 60),
       FieldDef::C(QStringLiteral("OPCION"), 1), FieldDef::C(QStringLiteral("TURNO"), 1),
       FieldDef::C(QStringLiteral("NIVEL"), 5), FieldDef::C(QStringLiteral("CURSO"), 3),
       FieldDef::C(QStringLiteral("GRUPO"), 2), FieldDef::L(QStringLiteral("REPITE")),
       FieldDef::L(QStringLiteral("AGOTA"))});
}

void TFaltasAlumForm::CrearTablaAux1() {
  using dbf::FieldDef;
  // Name and expression are both DIA, which gives the tag that BotonImprimirClick opens the table
  // with, so the lines come out by date.
  dbf::TagDef dia;
  dia.name = dia.expression = QStringLiteral("DIA");
  data::createScratchTable(
      Principal.Bases, data::kTavTerminal, QStringLiteral("TemFAlu1"),
      {FieldDef::D(QStringLiteral("DIA")), FieldDef::C(QStringLiteral("ASIG"), 4),
       FieldDef::C(QStringLiteral("ASIGNATURA"), 40), FieldDef::N(QStringLiteral("FALTA"), 4),
       FieldDef::L(QStringLiteral("RETRASO")), FieldDef::L(QStringLiteral("EXPULSION")),
       FieldDef::L(QStringLiteral("JUSTIFICAD")), FieldDef::L(QStringLiteral("DOCUMENTO"))},
      {dia});
}

// Pending edits are stored first, so that the report shows what is in the table. Each scratch
// table is created afresh and filled in its own block, which ends its use before the next step.
void TFaltasAlumForm::BotonImprimirClick() {
  if (!ui::commitEdits(wwFaltasAlumTable)) return;
  wwFaltasAlumTable->checkBrowseMode();
  ui::HourglassCursor reloj;

  CrearTablaAux0();
  {
    auto t = data::openTable(Principal.Bases, data::kTavTerminal, QStringLiteral("TemFAlu0"), {},
                             data::Access::Writable);
    t->append();
    auto pon = [&t](const char* campo, const QVariant& v) {
      t->field(QLatin1String(campo))->setValue(v);
    };
    pon("EXPED", Texto("EXPED"));
    pon("NOMBRE", Texto("APELLIDO1") + QLatin1Char(' ') + Texto("APELLIDO2") +
                      QStringLiteral(", ") + Texto("NOMBRE"));
    for (const char* campo : {"OPCION", "TURNO", "NIVEL", "CURSO", "GRUPO"})
      pon(campo, Texto(campo));
    pon("REPITE", wwAlumnosTable->field(QStringLiteral("REPITE"))->asBoolean());
    pon("AGOTA", wwAlumnosTable->field(QStringLiteral("AGOTACONV"))->asBoolean());
    t->post();
  }

  CrearTablaAux1();
  {
    auto t = data::openTable(Principal.Bases, data::kTavTerminal, QStringLiteral("TemFAlu1"),
                             QStringLiteral("DIA"), data::Access::Writable);
    // Takes the rows of the selected pupil without filtering by subject, one line for each.
    wwFaltasAlumTable->forEachRow([&] {
      auto de = [this](const char* campo) {
        return wwFaltasAlumTable->field(QLatin1String(campo));
      };
      const QString asig = data::text(*wwFaltasAlumTable, "ASIG");
      const QVariant nombre =
          wwNomAsignaturasTable->lookup(QStringLiteral("COD"), asig, QStringLiteral("ASIGNATURA"));
      t->append();
      t->field(QStringLiteral("DIA"))->setValue(de("DIA")->value());
      t->field(QStringLiteral("ASIG"))->setValue(asig);
      t->field(QStringLiteral("ASIGNATURA"))
          ->setValue(nombre.isNull() ? QStringLiteral("???") : core::trimRight(nombre.toString()));
      for (const char* campo : {"FALTA", "RETRASO", "EXPULSION", "JUSTIFICAD", "DOCUMENTO"})
        t->field(QLatin1String(campo))->setValue(de(campo)->value());
      t->post();
      return true;
    });
  }
  Principal.Servicios().LanzarInforme(kPlantillaFaltasAlumno);
}

}  // namespace tav::absences
