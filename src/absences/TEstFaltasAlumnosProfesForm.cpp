/*
 * Calculates the classes not given to a group, through absences of pupils and of teachers, and
 * shows them per pupil and, for the current pupil, per subject. BotonContarClick is the centre: it
 * lets go of the previous tables, runs the calculation and opens two result tables linked as
 * master and detail. Moving to another pupil in the first table makes the second read its rows
 * again, and its dataChanged signal renews the footer. The shift, level and course boxes refill
 * the lists that depend on them, so a group can be chosen only from the current combination.
 */
#include "absences/TEstFaltasAlumnosProfesForm.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "absences/NucleoFaltas.h"
#include "absences/TablasFaltas.h"
#include "common/Ayuda.h"
#include "common/ContextoPrincipal.h"
#include "common/ControlesRecuento.h"
#include "data/Rows.h"
#include "data/TableDataset.h"
#include "ui/DbDateEdit.h"
#include "ui/DbEdit.h"
#include "ui/DbGrid.h"
#include "ui/DbNavigator.h"
#include "ui/Guard.h"
#include "ui/MessageBox.h"

namespace tav::absences {

using ui::GridColumn;
using common::AnadeRotulado;
using common::CajaTurno;
using common::ListaDesplegable;
using common::CajaFecha;
using common::Boton;

namespace {

// Columns are read-only because the tables hold calculated results.
GridColumn col(const char* campo, int ancho, const QString& titulo, const QString& grupo = {}) {
  GridColumn c;
  c.field = QString::fromLatin1(campo);
  c.width = ancho;
  c.title = titulo;
  c.group = grupo;
  c.readOnly = true;
  return c;
}

// Fixed to the Spanish locale, whatever the system uses: 12.34 with one decimal gives "12,3".
QString numero(double v, int decimales) {
  return QLocale(QLocale::Spanish, QLocale::Spain).toString(v, 'f', decimales);
}

// Counters as whole numbers, the percentage with one decimal; an empty value stays empty.
void formatoCeldas(ui::DbGrid* grid) {
  grid->setCellText([](const ui::GridRow&, const GridColumn& c, const QString& texto) {
    if (texto.trimmed().isEmpty() || c.field == QLatin1String("NOMBRE") ||
        c.field == QLatin1String("ASIG"))
      return texto;
    // Reads the cell with the same locale that writes it: "12,50" becomes 12.5 and shows as "12,5"
    // in NI, while "7,00" in a counter shows as "7". Text that is no number would be read as 0, so
    // a new text column has to be added to the exceptions above.
    const double v = QLocale(QLocale::Spanish, QLocale::Spain).toDouble(texto.trimmed());
    return numero(v, c.field == QLatin1String("NI") ? 1 : 0);
  });
}

// Both tabs use the same set of buttons, and the page buttons move ten rows at a time.
ui::DbNavigator* navegador(QWidget* padre, const QString& nombre) {
  auto* n = new ui::DbNavigator(padre);
  n->setObjectName(nombre);
  n->setButtons(ui::NavButton::First | ui::NavButton::BackPage | ui::NavButton::Prior |
                ui::NavButton::Next | ui::NavButton::ForwardPage | ui::NavButton::Last);
  n->setPageSize(10);
  return n;
}

}  // namespace

// Builds the two tabs empty. Columns and datasets are set only after a calculation, since the
// tables they need do not exist for the form before that.
TEstFaltasAlumnosProfesForm::TEstFaltasAlumnosProfesForm(common::ContextoPrincipal& principal,
                                                         QWidget* parent)
    : QDialog(parent), Principal(principal) {
  setObjectName(QStringLiteral("TEstFaltasAlumnosProfesForm"));
  setWindowTitle(QStringLiteral("Estadística de Clases no Impartidas (Faltas Alumnos+Profesores)"));
  setModal(true);

  auto* seleccion = new QHBoxLayout;
  TurnoEdit = CajaTurno(this);
  AnadeRotulado(seleccion, QStringLiteral("Turno"), TurnoEdit);
  ComboBoxNiveles = ListaDesplegable(QStringLiteral("ComboBoxNiveles"), this);
  AnadeRotulado(seleccion, QStringLiteral("Nivel"), ComboBoxNiveles);
  CursoBoxEdit = ListaDesplegable(QStringLiteral("CursoBoxEdit"), this);
  AnadeRotulado(seleccion, QStringLiteral("Curso"), CursoBoxEdit);
  GrupoBoxEdit = ListaDesplegable(QStringLiteral("GrupoBoxEdit"), this);
  AnadeRotulado(seleccion, QStringLiteral("Grupo"), GrupoBoxEdit);
  EntreEdit = CajaFecha(QStringLiteral("EntreEdit"), this);
  HastaEdit = CajaFecha(QStringLiteral("HastaEdit"), this);
  AnadeRotulado(seleccion, QStringLiteral("Desde..."), EntreEdit);
  AnadeRotulado(seleccion, QStringLiteral("... Hasta"), HastaEdit);
  seleccion->addStretch();

  BotonContar = Boton(QStringLiteral("BotonContar"), QStringLiteral("C&alcular"),
                      QStringLiteral("Efectuar los cálculos"), this);
  BitBtn1 = Boton(QStringLiteral("BitBtn1"), QStringLiteral("Verificar"),
                  QStringLiteral("Verificar coherencia de datos en Divisiones"), this);
  BitBtn3 = Boton(QStringLiteral("BitBtn3"), QStringLiteral("&Ayuda"), QString(), this);
  BitBtn2 = Boton(QStringLiteral("BitBtn2"), QStringLiteral("&Cerrar"), QString(), this);
  BotonSalir = Boton(QStringLiteral("BotonSalir"), QStringLiteral("Salir"),
                     QStringLiteral("salir"), this);
  BotonSalir->hide();  // the same as "&Cerrar", kept for the keyboard's Escape
  Barra = new QProgressBar(this);
  Barra->setObjectName(QStringLiteral("Barra"));
  Barra->hide();
  auto* botones = new QHBoxLayout;
  botones->addWidget(BotonContar);
  botones->addWidget(BitBtn1);
  botones->addWidget(Barra, 1);
  botones->addStretch();
  botones->addWidget(BitBtn3);
  botones->addWidget(BitBtn2);

  auto* notas = new QVBoxLayout;
  // The notes warn that the figures depend on the divisions entered for pupils and on the teachers
  // assigned to them; the Verificar button opens the form where those are set.
  for (const QString& t :
       {QStringLiteral("La exactitud de los resultados depende de lo correctos que sean los datos "
                       "de las divisiones en los alumnos. "),
        QStringLiteral("Asegúrese que ha indicado los profesores que imparten los Divisiones"),
        QStringLiteral("Si desea ver detalles de un alumno concretro haga clic sobre él y pulse la "
                       "solapa 'Alumno' ")}) {
    auto* nota = new QLabel(t, this);
    nota->setWordWrap(true);
    notas->addWidget(nota);
  }

  PageControl1 = new QTabWidget(this);
  PageControl1->setObjectName(QStringLiteral("PageControl1"));
  auto* grupo = new QWidget(PageControl1);
  auto* capaGrupo = new QVBoxLayout(grupo);
  wwDBGrid1 = new ui::DbGrid(grupo);
  wwDBGrid1->setObjectName(QStringLiteral("wwDBGrid1"));
  // Keeps the grid's cells from opening an editor, in addition to the read-only columns.
  wwDBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  wwDBNavigator1 = navegador(grupo, QStringLiteral("wwDBNavigator1"));
  capaGrupo->addWidget(wwDBGrid1);
  capaGrupo->addWidget(wwDBNavigator1);
  PageControl1->addTab(grupo, QStringLiteral("Grupo"));

  auto* alumno = new QWidget(PageControl1);
  auto* capaAlumno = new QVBoxLayout(alumno);
  // Repeats the pupil's name above the detail rows, which carry only subjects and figures.
  wwDBEdit1 = new ui::DbEdit(alumno);
  wwDBEdit1->setObjectName(QStringLiteral("wwDBEdit1"));
  wwDBEdit1->setReadOnly(true);
  wwDBGrid2 = new ui::DbGrid(alumno);
  wwDBGrid2->setObjectName(QStringLiteral("wwDBGrid2"));
  wwDBGrid2->setEditTriggers(QAbstractItemView::NoEditTriggers);
  wwDBNavigator2 = navegador(alumno, QStringLiteral("wwDBNavigator2"));
  capaAlumno->addWidget(wwDBEdit1);
  capaAlumno->addWidget(wwDBGrid2);
  capaAlumno->addWidget(wwDBNavigator2);
  PageControl1->addTab(alumno, QStringLiteral("Alumno"));
  // The format is installed once here and survives the changes of dataset and columns made by each
  // calculation, so it goes by field name and not by column position.
  formatoCeldas(wwDBGrid1);
  formatoCeldas(wwDBGrid2);

  auto* capas = new QVBoxLayout(this);
  capas->addLayout(seleccion);
  capas->addLayout(botones);
  capas->addLayout(notas);
  capas->addWidget(PageControl1, 1);
  resize(820, 600);

  // The groups depend on the shift as well as on the level and course, so a new shift goes
  // directly to the slot that refills them.
  ui::connectGuarded(TurnoEdit, &QLineEdit::textChanged, this,
                     &TEstFaltasAlumnosProfesForm::CursoBoxEditChange);
  ui::connectGuarded(ComboBoxNiveles, &QComboBox::currentTextChanged, this,
                     &TEstFaltasAlumnosProfesForm::ComboBoxNivelesChange);
  ui::connectGuarded(CursoBoxEdit, &QComboBox::currentTextChanged, this,
                     &TEstFaltasAlumnosProfesForm::CursoBoxEditChange);
  ui::connectGuarded(BotonContar, &QPushButton::clicked, this,
                     &TEstFaltasAlumnosProfesForm::BotonContarClick);
  ui::connectGuarded(BitBtn1, &QPushButton::clicked, this,
                     &TEstFaltasAlumnosProfesForm::BitBtn1Click);
  connect(BitBtn3, &QPushButton::clicked, this,
          [this] { common::MostrarAyuda(this, Principal, 0); });
  connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
  connect(BotonSalir, &QPushButton::clicked, this, &QDialog::reject);

  ui::guarded(this, [this] {
    // Without a valid start date the box is left as it was created. The period ends today by
    // default.
    if (Principal.DiaInicio.isValid()) EntreEdit->setDate(Principal.DiaInicio);
    HastaEdit->setDate(QDate::currentDate());
    ComboBoxNiveles->addItems(ListaNiveles(Principal.Bases));
    // Leaves no level chosen. The slots are already connected, so the course and group lists
    // follow this change.
    ComboBoxNiveles->setCurrentIndex(-1);
  });
  MuestraResultado(false);
}

TEstFaltasAlumnosProfesForm::~TEstFaltasAlumnosProfesForm() {
  // The details go before their master.
  wwDBGrid2->setDataset(nullptr);
  // Widgets are detached before the tables are destroyed, because they are deleted later, by the
  // QWidget base, and would otherwise hold pointers to tables that are gone.
  wwDBGrid1->setDataset(nullptr);
  wwDBEdit1->setField(nullptr, QString());
  wwDBNavigator1->setDataset(nullptr);
  wwDBNavigator2->setDataset(nullptr);
  // Tabla2_ was given a pointer to Tabla1_ as its master, so it has to be destroyed first.
  Tabla2_.reset();
  Tabla1_.reset();
}

// Covers the grids and navigators, not the tabs themselves, which stay in place while there is no
// result.
void TEstFaltasAlumnosProfesForm::MuestraResultado(bool visible) {
  for (QWidget* w : std::initializer_list<QWidget*>{wwDBGrid1, wwDBGrid2, wwDBNavigator1,
                                                    wwDBNavigator2})
    w->setVisible(visible);
}

void TEstFaltasAlumnosProfesForm::ComboBoxNivelesChange() {
  // Replacing the courses may leave the course text the same, and then no signal would reach the
  // group list. The direct call that follows refills it in every case.
  PonerElementos(CursoBoxEdit, CursosDeNivel(Principal.Bases, ComboBoxNiveles->currentText()));
  CursoBoxEditChange();
}

void TEstFaltasAlumnosProfesForm::CursoBoxEditChange() {
  // Takes the current text of all three boxes, so it gives the right list whichever of them
  // changed.
  PonerElementos(GrupoBoxEdit, GruposDeCurso(Principal.Bases, TurnoEdit->text(),
                                             ComboBoxNiveles->currentText(),
                                             CursoBoxEdit->currentText()));
}

void TEstFaltasAlumnosProfesForm::BotonContarClick() {
  // The old result is hidden and released in the same order as in the destructor, widgets first,
  // then detail, then master. A calculation that ends early therefore leaves no figures of an
  // earlier group on show.
  MuestraResultado(false);
  wwDBGrid2->setDataset(nullptr);
  wwDBGrid1->setDataset(nullptr);
  wwDBEdit1->setField(nullptr, QString());
  wwDBNavigator1->setDataset(nullptr);
  wwDBNavigator2->setDataset(nullptr);
  Tabla2_.reset();
  Tabla1_.reset();

  // The values are copied from the controls here and passed on as one object; the calculation
  // receives nothing else from the form.
  SeleccionClases s;
  s.turno = TurnoEdit->text();
  s.nivel = ComboBoxNiveles->currentText();
  s.curso = CursoBoxEdit->currentText();
  s.grupo = GrupoBoxEdit->currentText();
  s.desde = EntreEdit->date();
  s.hasta = HastaEdit->date();
  ResultadoClases r;
  {
    const ui::HourglassCursor reloj;
    // Equal limits of 0 put QProgressBar in its busy state. The calculation is given no progress
    // callback, so there is no advance to show.
    Barra->setRange(0, 0);
    Barra->show();
    r = CalcularClasesNoImpartidas(Principal, s);
    Barra->hide();
  }
  // Warnings come before the check for pupils, so they are seen even when there is no result to
  // open.
  for (const QString& aviso : r.avisos) ui::showMessage(this, aviso);
  // The tables stay null and the grids hidden, which is the same state as before the first
  // calculation.
  if (r.alumnos == 0) {
    ui::showMessage(this, QStringLiteral("El grupo indicado no tiene alumnos"));
    return;
  }

  Tabla1_ = data::openTable(Principal.Bases, Principal.PathTerminal, QStringLiteral("TempFT"),
                            QStringLiteral("NOMBRE"));
  Tabla2_ = data::openTable(Principal.Bases, Principal.PathTerminal, QStringLiteral("TempFT2"),
                            QStringLiteral("EXPED"));
  // Ties the detail to the pupil's EXPED, so Tabla2_ holds only the rows of the current pupil. It
  // was opened by the EXPED tag, the field of the link.
  Tabla2_->setMaster(Tabla1_.get(), {QStringLiteral("EXPED")}, {QStringLiteral("EXPED")});
  // Heading shared by the four columns that split the lost classes by cause. The total, the
  // classes due and the percentage stand outside it.
  const QString cni = QStringLiteral("Clases No Impartidas");
  wwDBGrid1->setDataset(Tabla1_.get());
  wwDBGrid1->setColumns({col("NOMBRE", 40, QStringLiteral("Alumno/a")),
                         col("FALT_A", 4, QStringLiteral("Alum."), cni),
                         col("FALT_P", 4, QStringLiteral("Prof."), cni),
                         col("FALT_EA", 4, QStringLiteral("Act. A"), cni),
                         col("FALT_EP", 4, QStringLiteral("Act_P"), cni),
                         col("FALT_T", 4, QStringLiteral("Total")),
                         col("MAX", 6, QStringLiteral("Total a~impartir")),
                         col("NI", 6, QStringLiteral("% No~Impart."))});
  // Its columns are not set here but in wwDBGrid2UpdateFooter, because they carry the totals.
  wwDBGrid2->setDataset(Tabla2_.get());
  wwDBEdit1->setField(Tabla1_.get(), QStringLiteral("NOMBRE"));
  wwDBNavigator1->setDataset(Tabla1_.get());
  // Attached to the pupils' table on purpose, although it sits under the subjects: on the Alumno
  // tab it moves from pupil to pupil, and the name and the detail rows follow.
  wwDBNavigator2->setDataset(Tabla1_.get());
  // Called once by hand because the signal is connected just below, too late for the rows already
  // loaded. That connection ends when Tabla2_ is destroyed, so repeated calculations do not pile
  // up calls.
  wwDBGrid2UpdateFooter();
  // The pupil's rows are read again as the pupil on show changes, and the footer with them.
  connect(Tabla2_.get(), &data::TableDataset::dataChanged, this,
          [this] { wwDBGrid2UpdateFooter(); });
  MuestraResultado(true);
}

// Renews the footer of the subject grid for the current pupil. It also gives the grid its first
// columns, so it has to run at least once after the dataset is attached.
void TEstFaltasAlumnosProfesForm::wwDBGrid2UpdateFooter() {
  if (!Tabla2_) return;
  // Added up here from the pupil's rows, which the grid shows.
  const PieAlumno pie = PieDeAlumno(*Tabla2_);
  const QString hnp = QStringLiteral("Horas No impartidas");
  // Takes the column by value and returns the copy with its footer filled in, so each definition
  // can be wrapped where it is written.
  auto conPie = [](GridColumn c, const QString& texto) {
    c.footer = GridColumn::Footer::Text;
    c.footerText = texto;
    return c;
  };
  // The footers are part of the columns, so all of them are set again for each pupil. Totals use
  // the same decimals as the cells: none for the counters, one for the percentage.
  wwDBGrid2->setColumns(
      {conPie(col("ASIG", 6, QStringLiteral("Asigna-~turas.")), QStringLiteral("Totales")),
       conPie(col("FALT_A", 6, QStringLiteral("Falt. Alum."), hnp), numero(pie.a, 0)),
       conPie(col("FALT_P", 6, QStringLiteral("Falt. Prof."), hnp), numero(pie.p, 0)),
       conPie(col("FALT_EA", 6, QStringLiteral("Act. Alum."), hnp), numero(pie.ea, 0)),
       conPie(col("FALT_EP", 6, QStringLiteral("Act. Prof."), hnp), numero(pie.ep, 0)),
       conPie(col("FALT_T", 6, QStringLiteral("Total "), hnp), numero(pie.t, 0)),
       conPie(col("MAX", 6, QStringLiteral("Total a~impartir")), numero(pie.max, 0)),
       // A percentage of no hours to teach is left blank.
       conPie(col("NI", 6, QStringLiteral("% No~Impart.")),
              pie.hayPorcentaje ? numero(pie.ni, 1) : QString())});
}

// Opens the divisions form through the factory registered under its name, so this form needs no
// include of that class. Without a factory, or when it returns nothing, the button does nothing.
void TEstFaltasAlumnosProfesForm::BitBtn1Click() {
  const auto fabrica = Principal.Formularios.fabrica(QStringLiteral("TDivisionesForm"));
  if (!fabrica) return;
  // The form also has this dialog as parent, but unique_ptr deletes it as soon as exec returns; Qt
  // then takes it off the parent's list, so it is not deleted twice.
  std::unique_ptr<QDialog> form(fabrica(Principal, this));
  if (!form) return;
  form->setProperty("Tag", 3);
  form->exec();
}

}  // namespace tav::absences
