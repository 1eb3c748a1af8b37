/*
 * Runs one of several absence counts and shows its scratch table, with the controls, columns and
 * report all chosen by the MiembroEstFal it is given. Controls that the member does not ask for
 * stay null, and later code tests the pointer instead of the member. Contar reads the selection,
 * runs the count, opens the resulting table and passes to MuestraEntrada, which filters it to one
 * entry and renews the footer totals. The next and previous buttons only move the position and
 * call MuestraEntrada again, without a new count.
 */
#include "absences/TEstFalForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "absences/NucleoFaltas.h"
#include "absences/PantallaRecuento.h"
#include "absences/TablasFaltas.h"
#include "common/ContextoPrincipal.h"
#include "common/ControlesRecuento.h"
#include "common/Servicios.h"
#include "common/TWaitForm.h"
#include "data/Rows.h"
#include "data/TableDataset.h"
#include "ui/DbDateEdit.h"
#include "ui/DbGrid.h"
#include "ui/DbNavigator.h"
#include "ui/Forms.h"
#include "ui/Guard.h"
#include "ui/MessageBox.h"

namespace tav::absences {

using ui::GridColumn;
using common::AnadeRotulado;
using common::CajaTurno;
using common::ListaDesplegable;
using common::CajaFecha;
using common::Boton;
using common::PanelRecuentos;
using common::CreaPanelRecuentos;
using common::ConPie;

namespace {

// Shortens the tables below: the field arrives as a plain literal, and the group heading is left
// empty for columns that stand alone.
GridColumn col(const char* campo, int ancho, const QString& titulo, const QString& grupo = {}) {
  return ColumnaRecuento(QString::fromLatin1(campo), ancho, titulo, grupo);
}

// The grid's columns of each member.
QList<GridColumn> columnas(int numero) {
  // Group headings used by more than one member. Cases 2 and 3 define their own absence heading
  // because its wording differs.
  const QString faltas = QStringLiteral("Faltas");
  const QString amon = QStringLiteral("Amonestaciones");
  switch (numero) {
    case 1:
      return {col("TURNO", 1, "Turno"), col("NIVEL", 5, "Nivel"), col("CURSO", 5, "Curso"),
              col("ALUMNOS", 7, "Alum-~nos"), col("F_TOTALES", 7, "Totales", faltas),
              col("FALT_ALUM", 7, "por Alumno", faltas), col("JUSTIFIC", 7, "Justific.", faltas),
              col("INJUSTIF", 7, "No Justific.", faltas), col("RETRASOS", 6, "Retra-~sos"),
              col("EXPULSIO", 6, "Expul-~siones"), col("AM_LEVE", 7, "Leves", amon),
              col("AM_GRAVE", 7, "Graves", amon), col("EXPEDIEN", 8, "Exped.~Disciplin.")};
    case 2: {
      const QString fa = QStringLiteral("Faltas de asistencia");
      return {col("GRUPO", 3, "Grupo"), col("ALUMNOS", 8, "Alumnos"),
              col("F_TOTALES", 8, "Totales", fa), col("FALT_ALUM", 8, "por Alumno", fa),
              col("INJUSTIF", 8, "No Justific.", fa), col("JUSTIFIC", 8, "Justific.", fa),
              col("AM_LEVE", 8, "Leves", amon), col("AM_GRAVE", 8, "Graves", amon),
              col("RETRASOS", 8, "Retrasos"), col("EXPULSIO", 8, "Expulsiones"),
              col("EXPEDIEN", 9, "Expedient.~Disciplin.")};
    }
    case 3: {
      const QString fa = QStringLiteral("Faltas de Asistencia");
      return {col("TURNO", 1, "Tur."), col("NOM_ASIG", 27, "Materias"),
              col("F_TOTALES", 7, "Totales", fa), col("JUSTIFIC", 7, "Justific.", fa),
              col("INJUSTIF", 7, "No Justific.", fa), col("RETRASOS", 7, "Retrasos"),
              col("EXPULSIO", 7, "Expul-~siones"), col("AM_LEVE", 7, "Leves", amon),
              col("AM_GRAVE", 7, "Graves", amon), col("EXPEDIEN", 7, "Exped.~Disciplin.")};
    }
    case 4:
      return {col("NOM_PROF", 45, "Profesor"), col("AM_TOTAL", 10, "Totales", amon),
              col("AM_LEVE", 10, "Leves", amon), col("AM_GRAVE", 10, "Graves", amon),
              col("EXPEDIEN", 10, "Exped.~Disciplin.")};
    // Member 5 lands here, and so would a number without a case of its own. The columns are three
    // fixed ones, twelve months and a total.
    default: {
      QList<GridColumn> c = {col("TURNO", 1, "Tur."), col("NOM_ASIG", 27, "Materias"),
                             col("ALUMNOS", 6, "Alum.")};
      const char* titulos[] = {"Ene.", "Feb.", "Mar.", "Abr.", "May.", "Jun.",
                               "Jul.", "Ago",  "Sep.", "Oct.", "Nov.", "Dic."};
      // In school-year order, September first.
      for (int i = 0; i < 12; ++i) {
        // Turns the loop step into a calendar month: step 0 gives 8 % 12 + 1 = 9, September; step
        // 3 gives 12; step 4 gives 12 % 12 + 1 = 1, January; step 11 gives 8, August. The same
        // number picks the title, at mes - 1, and the field, M9 for September.
        const int mes = (i + 8) % 12 + 1;
        GridColumn m = col("", 4, QString::fromLatin1(titulos[mes - 1]), QStringLiteral("meses"));
        m.field = QStringLiteral("M%1").arg(mes);
        c << m;
      }
      c << col("F_TOTALES", 6, "Totales");
      return c;
    }
  }
}

}  // namespace

// Miembro is kept as a reference, so the object passed in must outlive the form. The controls are
// built first, then connected, and only then filled.
TEstFalForm::TEstFalForm(common::ContextoPrincipal& principal, const MiembroEstFal& miembro,
                         QWidget* parent)
    : QDialog(parent), Principal(principal), Miembro(miembro) {
  setObjectName(miembro.clase);
  setWindowTitle(miembro.titulo);
  setModal(true);

  auto* seleccion = new QHBoxLayout;
  // The shift and level boxes come together. ComboBoxNivelesChange is connected only here, so the
  // level box exists whenever that slot is called by a signal.
  if (miembro.pideNivel) {
    TurnoEdit = CajaTurno(this);
    AnadeRotulado(seleccion, QStringLiteral("Turno"), TurnoEdit);
    ComboBoxNiveles = ListaDesplegable(QStringLiteral("ComboBoxNiveles"), this);
    ComboBoxNiveles->setToolTip(QStringLiteral("nivel académico de la matricula"));
    AnadeRotulado(seleccion, QStringLiteral("Nivel"), ComboBoxNiveles);
    ui::connectGuarded(TurnoEdit, &QLineEdit::textChanged, this,
                       &TEstFalForm::ComboBoxNivelesChange);
    ui::connectGuarded(ComboBoxNiveles, &QComboBox::currentTextChanged, this,
                       &TEstFalForm::ComboBoxNivelesChange);
  }
  if (miembro.pideCurso) {
    CursoBoxEdit = ListaDesplegable(QStringLiteral("CursoBoxEdit"), this);
    AnadeRotulado(seleccion, QStringLiteral("Curso"), CursoBoxEdit);
  }
  // Both dates are created together, which is why later code tests EntreEdit alone before using
  // the two.
  if (miembro.pideFechas) {
    EntreEdit = CajaFecha(QStringLiteral("EntreEdit"), this);
    HastaEdit = CajaFecha(QStringLiteral("HastaEdit"), this);
    AnadeRotulado(seleccion, QStringLiteral("Desde..."), EntreEdit);
    AnadeRotulado(seleccion, QStringLiteral("... Hasta"), HastaEdit);
  }
  if (miembro.pideTipo) {
    wwTipoDBComboBox = ListaDesplegable(QStringLiteral("wwTipoDBComboBox"), this);
    wwTipoDBComboBox->setEditable(true);
    // Only the text goes into the list. Seleccion turns the text back into its type through
    // TipoEvolucion, so the type is not stored with the item.
    for (const auto& [texto, tipo] : TiposEvolucion()) wwTipoDBComboBox->addItem(texto);
    wwTipoDBComboBox->setCurrentIndex(-1);
    wwTipoDBComboBox->setMinimumWidth(190);
    AnadeRotulado(seleccion, QStringLiteral("Tipo"), wwTipoDBComboBox);
  }
  if (miembro.bajas) {
    // The object name says exclude, but the label rules: a tick sets incluirBajas.
    ExcluirBajas = new QCheckBox(QStringLiteral("Incluir Bajas"), this);
    ExcluirBajas->setObjectName(QStringLiteral("ExcluirBajas"));
    seleccion->addWidget(ExcluirBajas, 0, Qt::AlignBottom);
  }
  seleccion->addStretch();

  auto* botones = new QHBoxLayout;
  BotonContar = Boton(QStringLiteral("BotonContar"), QStringLiteral("C&alcular"),
                      QStringLiteral("Efectuar los cálculos"), this);
  botones->addWidget(BotonContar);
  // Only members shown one course or group at a time get these buttons; for the others both
  // pointers stay null. The prefix tells which kind of step it is, "C." for courses and "G." for
  // the rest.
  if (miembro.pasos != MiembroEstFal::Pasos::Ninguno) {
    const bool cursos = miembro.pasos == MiembroEstFal::Pasos::Cursos;
    BotonSiguiente = Boton(QStringLiteral("BotonSiguiente"),
                           cursos ? QStringLiteral("C.&Siguiente") : QStringLiteral("G.&Siguiente"),
                           QStringLiteral("Mostrar datos del Grupo siguiente"), this);
    BotonAnterior = Boton(QStringLiteral("BotonAnterior"),
                          cursos ? QStringLiteral("C. &Anterior") : QStringLiteral("G. &Anterior"),
                          QStringLiteral("Mostrar datos del Grupo anterior"), this);
    botones->addWidget(BotonAnterior);
    botones->addWidget(BotonSiguiente);
    ui::connectGuarded(BotonSiguiente, &QPushButton::clicked, this,
                       &TEstFalForm::BotonSiguienteClick);
  }
  BotonImprimir = Boton(QStringLiteral("BotonImprimir"), QStringLiteral("Imprimir"),
                        QStringLiteral("imprimir estadísticas"), this);
  BotonSalir = Boton(QStringLiteral("BotonSalir"), QStringLiteral("Salir"),
                     QStringLiteral("salir"), this);
  botones->addWidget(BotonImprimir);
  botones->addStretch();
  botones->addWidget(BotonSalir);

  // The second argument carries the same condition as the step buttons, so the panel is built to
  // match them.
  const PanelRecuentos resultados =
      CreaPanelRecuentos(this, miembro.pasos != MiembroEstFal::Pasos::Ninguno);
  Panel1 = resultados.Panel1;
  GrupoLabel = resultados.GrupoLabel;
  TipoLabel = resultados.TipoLabel;
  RecuentosDBGrid = resultados.RecuentosDBGrid;
  QVBoxLayout* panel = resultados.Capa;
  // Only member 4, whose rows are teachers, has a navigator. Everywhere else Navegador is null and
  // has to be tested before use.
  if (miembro.numero == 4) {
    Navegador = new ui::DbNavigator(Panel1);
    Navegador->setObjectName(QStringLiteral("Navegador"));
    Navegador->setButtons(ui::NavButton::First | ui::NavButton::Prior | ui::NavButton::Next |
                          ui::NavButton::Last);
    panel->addWidget(Navegador);
  }

  auto* capas = new QVBoxLayout(this);
  capas->addLayout(seleccion);
  capas->addLayout(botones);
  capas->addWidget(Panel1, 1);
  // Member 5 has sixteen columns, twelve of them months, and gets the wider window.
  resize(miembro.numero == 5 ? 900 : 820, 520);

  ui::connectGuarded(BotonContar, &QPushButton::clicked, this, &TEstFalForm::BotonContarClick);
  if (BotonAnterior)
    ui::connectGuarded(BotonAnterior, &QPushButton::clicked, this,
                       &TEstFalForm::BotonAnteriorClick);
  ui::connectGuarded(BotonImprimir, &QPushButton::clicked, this,
                     &TEstFalForm::BotonImprimirClick);
  connect(BotonSalir, &QPushButton::clicked, this, &QDialog::reject);

  // FormCreate: the levels, the dates, nothing shown yet.
  ui::guarded(this, [this] {
    if (ComboBoxNiveles) {
      ComboBoxNiveles->addItems(ListaNiveles(Principal.Bases));
      ComboBoxNiveles->setCurrentIndex(-1);
    }
    if (EntreEdit) PeriodoDelMes(EntreEdit, HastaEdit);
  });
  // There is no table yet, so the form starts with the result panel hidden until a count succeeds.
  OcultaResultado();
}

TEstFalForm::~TEstFalForm() {
  // The grid and the navigator let go of the table before it closes.
  RecuentosDBGrid->setDataset(nullptr);
  if (Navegador) Navegador->setDataset(nullptr);
}

void TEstFalForm::OcultaResultado() {
  MuestraResultado(Panel1, {BotonImprimir, BotonSiguiente, BotonAnterior}, false);
}

// Refills the courses for the chosen level. Members with a level but no course box have nothing to
// refill.
void TEstFalForm::ComboBoxNivelesChange() {
  if (CursoBoxEdit)
    PonerElementos(CursoBoxEdit, CursosDeNivel(Principal.Bases, ComboBoxNiveles->currentText()));
}

// Copies the controls that exist. Fields whose control was not created keep the defaults of
// SeleccionEstFal.
SeleccionEstFal TEstFalForm::Seleccion() const {
  SeleccionEstFal s;
  if (TurnoEdit) s.turno = TurnoEdit->text();
  if (ComboBoxNiveles) s.nivel = ComboBoxNiveles->currentText();
  if (CursoBoxEdit) s.curso = CursoBoxEdit->currentText();
  if (EntreEdit) {
    s.desde = EntreEdit->date();
    s.hasta = HastaEdit->date();
  }
  if (wwTipoDBComboBox) s.tipo = TipoEvolucion(wwTipoDBComboBox->currentText());
  if (ExcluirBajas) s.incluirBajas = ExcluirBajas->isChecked();
  return s;
}

void TEstFalForm::BotonContarClick() {
  // The count runs inside the wait window, which supplies the progress object. Contar can also be
  // called directly, and then works with an empty one.
  common::EjecutarEnEspera(Principal, [this](common::TWaitForm& espera) {
    Contar(espera.Progreso());
  });
}

void TEstFalForm::Contar(const common::Avance& avance) {
  // Read once at the start, so the count and the labels and filters built later from Contada_ all
  // use the same values.
  const SeleccionEstFal s = Seleccion();
  OcultaResultado();
  // The widgets let go of the old table before reset destroys it. It stays closed during the count
  // and is opened again afterwards, so the grid shows what the new count left.
  RecuentosDBGrid->setDataset(nullptr);
  if (Navegador) Navegador->setDataset(nullptr);
  Tabla_.reset();
  Entradas_.clear();
  ResultadoEstFal r;
  {
    // The braces end the hourglass before a message box can open.
    const ui::HourglassCursor reloj;
    r = ContarEstFal(Principal, Miembro, s, avance);
  }
  // A message means there is no result: the panel stays hidden, Tabla_ is null and the list of
  // entries is empty.
  if (!r.mensaje.isEmpty()) {
    ui::showMessage(this, r.mensaje);
    return;
  }
  // Kept only for a count that succeeded. Stepping uses this copy, so changing the controls
  // afterwards does not alter the entries on show.
  Contada_ = s;
  Entradas_ = r.entradas;
  Posicion_ = 0;
  Tabla_ = data::openTable(Principal.Bases, Principal.PathTerminal, Miembro.tabla, Miembro.tag);
  // Attached before MuestraEntrada, which filters this table and sets the grid's columns.
  RecuentosDBGrid->setDataset(Tabla_.get());
  if (Navegador) Navegador->setDataset(Tabla_.get());
  if (TipoLabel) TipoLabel->clear();
  MuestraEntrada();
  MuestraResultado(Panel1, {BotonImprimir, BotonSiguiente, BotonAnterior}, true);
}

// Shows the entry at Posicion_. It needs an open table, so it is called only after a successful
// count or from the step buttons. The filter comes before the totals because they must cover just
// the rows shown.
void TEstFalForm::MuestraEntrada() {
  if (Miembro.pasos != MiembroEstFal::Pasos::Ninguno) {
    // value() gives an empty string when the position is outside the list, where indexing would be
    // invalid.
    const QString entrada = Entradas_.value(Posicion_);
    GrupoLabel->setText(RotuloEntrada(Miembro, Contada_, entrada));
    Tabla_->setFilter(FiltroEntrada(Miembro, Contada_, entrada));
  }
  Tabla_->first();
  CalculaSubTotales();
  PintaSubTotales();
}

// Adds up the table as it is filtered now. The result is kept for the footer and for callers of
// Totales().
void TEstFalForm::CalculaSubTotales() { Totales_ = TotalesFilas(*Tabla_, Miembro); }

void TEstFalForm::PintaSubTotales() {
  // The footer texts travel inside the column definitions, so new totals mean setting all the
  // columns again.
  RecuentosDBGrid->setColumns(ConPie(columnas(Miembro.numero), Totales_,
                                     QStringLiteral("Totales")));
  // In these two members the first two columns are shift and subject; fixing them keeps each row
  // identifiable while the others scroll.
  if (Miembro.numero == 3 || Miembro.numero == 5) RecuentosDBGrid->setFixedColumns(2);
}

void TEstFalForm::BotonSiguienteClick() {
  // Paso decides whether there is an entry in that direction. When it says no, the display is left
  // alone and the table is not filtered or totalled again.
  if (Paso(Posicion_, Entradas_.size(), 1)) MuestraEntrada();
}

void TEstFalForm::BotonAnteriorClick() {
  if (Paso(Posicion_, Entradas_.size(), -1)) MuestraEntrada();
}

void TEstFalForm::BotonImprimirClick() {
  // The parameters are written before the report is launched. The type goes along as text too,
  // since the selection holds only what TipoEvolucion made of it; members without that list pass
  // an empty string.
  EscribeParametrosEstFal(Principal, Miembro, Seleccion(),
                          wwTipoDBComboBox ? wwTipoDBComboBox->currentText() : QString());
  Principal.Servicios().LanzarInforme(Miembro.plantilla);
}

}  // namespace tav::absences
