/*
 * Runs one of several absence listings, chosen by the MiembroListFal it is built with, which
 * supplies the titles, kinds, result table and print template. Contar takes the choices from
 * Seleccion, lets ContarListFal fill the member's table, then opens it as Tabla_ and sets the grid
 * columns by Miembro.numero. For number 3 the grid is a cross table of one chosen group; otherwise
 * Grupos_ and Indice_ say which group MuestraGrupo filters on, and the previous and next buttons
 * move the index. Controls a member does not need are never created and stay null, so shared code
 * tests them first. Printing writes a header and then launches the template.
 */
#include "absences/TListFalForm.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "absences/NucleoFaltas.h"
#include "absences/PantallaRecuento.h"
#include "absences/TablasFaltas.h"
#include "common/ContextoPrincipal.h"
#include "common/ControlesRecuento.h"
#include "common/Servicios.h"
#include "common/TWaitForm.h"
#include "data/Condition.h"
#include "data/Rows.h"
#include "data/TableDataset.h"
#include "ui/DbDateEdit.h"
#include "ui/DbGrid.h"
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

namespace {

GridColumn col(const QString& campo, int ancho, const QString& titulo) {
  return ColumnaRecuento(campo, ancho, titulo);
}

}  // namespace

// Principal and Miembro are kept as references, so both objects must outlive the form.
TListFalForm::TListFalForm(common::ContextoPrincipal& principal, const MiembroListFal& miembro,
                           QWidget* parent)
    : QDialog(parent), Principal(principal), Miembro(miembro) {
  setObjectName(miembro.clase);
  setWindowTitle(miembro.titulo);
  setModal(true);
  // Number 3 gets a group box and no stepping buttons; the others get the buttons and no group
  // box, because they count the whole course and page through it.
  const bool cruzada = miembro.numero == 3;

  auto* seleccion = new QHBoxLayout;
  TurnoEdit = CajaTurno(this);
  AnadeRotulado(seleccion, QStringLiteral("Turno"), TurnoEdit);
  ComboBoxNiveles = ListaDesplegable(QStringLiteral("ComboBoxNiveles"), this);
  AnadeRotulado(seleccion, QStringLiteral("Nivel"), ComboBoxNiveles);
  CursoBoxEdit = ListaDesplegable(QStringLiteral("CursoBoxEdit"), this);
  AnadeRotulado(seleccion, QStringLiteral("Curso"), CursoBoxEdit);
  if (cruzada) {
    GrupoBoxEdit = ListaDesplegable(QStringLiteral("GrupoBoxEdit"), this);
    AnadeRotulado(seleccion, QStringLiteral("Grupo"), GrupoBoxEdit);
  }
  EntreEdit = CajaFecha(QStringLiteral("EntreEdit"), this);
  HastaEdit = CajaFecha(QStringLiteral("HastaEdit"), this);
  AnadeRotulado(seleccion, QStringLiteral("Desde..."), EntreEdit);
  AnadeRotulado(seleccion, QStringLiteral("... Hasta"), HastaEdit);
  // A member without kinds gets neither the kind box nor the threshold, and both pointers stay
  // null.
  if (!miembro.tipos.isEmpty()) {
    ComboBoxTipoFalta = ListaDesplegable(QStringLiteral("ComboBoxTipoFalta"), this);
    // Being editable, the box can hold text that matches no kind, which is why the code is kept
    // apart in Codigo_.
    ComboBoxTipoFalta->setEditable(true);
    // Only the text goes into the box; Contar finds the code again by comparing texts, so the
    // texts of a member must differ from one another.
    for (const auto& [texto, codigo] : miembro.tipos) ComboBoxTipoFalta->addItem(texto);
    ComboBoxTipoFalta->setMinimumWidth(140);
    AnadeRotulado(seleccion, QStringLiteral("Tipo"), ComboBoxTipoFalta);
    wwDBNumFaltas = new QSpinBox(this);
    wwDBNumFaltas->setObjectName(QStringLiteral("wwDBNumFaltas"));
    wwDBNumFaltas->setRange(0, 9999);
    AnadeRotulado(seleccion, miembro.umbral, wwDBNumFaltas);
  }
  seleccion->addStretch();

  auto* botones = new QHBoxLayout;
  BotonContar = Boton(QStringLiteral("BotonContar"), QStringLiteral("C&alcular"),
                      QStringLiteral("Efectuar los cálculos"), this);
  botones->addWidget(BotonContar);
  if (!cruzada) {
    BotonAnterior = Boton(QStringLiteral("BotonAnterior"), QStringLiteral("G. &Anterior"),
                          QStringLiteral("Mostrar datos del Grupo anterior"), this);
    BotonSiguiente = Boton(QStringLiteral("BotonSiguiente"), QStringLiteral("G.&Siguiente"),
                           QStringLiteral("Mostrar datos del Grupo siguiente"), this);
    botones->addWidget(BotonAnterior);
    botones->addWidget(BotonSiguiente);
    // Connected inside this branch because the two buttons exist only here.
    ui::connectGuarded(BotonSiguiente, &QPushButton::clicked, this,
                       &TListFalForm::BotonSiguienteClick);
    ui::connectGuarded(BotonAnterior, &QPushButton::clicked, this,
                       &TListFalForm::BotonAnteriorClick);
  }
  BotonImprimir = Boton(QStringLiteral("BotonImprimir"), QStringLiteral("Imprimir"),
                        QStringLiteral("imprimir estadísticas"), this);
  BotonSalir = Boton(QStringLiteral("BotonSalir"), QStringLiteral("Salir"),
                     QStringLiteral("salir"), this);
  botones->addWidget(BotonImprimir);
  if (cruzada) {
    auto* nota = new QLabel(QStringLiteral("Pulse Calcular cada vez que cambie las condiciones"),
                            this);
    nota->setStyleSheet(QStringLiteral("color: grey"));
    botones->addWidget(nota);
  }
  botones->addStretch();
  botones->addWidget(BotonSalir);

  const PanelRecuentos resultados = CreaPanelRecuentos(this, true);
  Panel1 = resultados.Panel1;
  GrupoLabel = resultados.GrupoLabel;
  TipoLabel = resultados.TipoLabel;
  RecuentosDBGrid = resultados.RecuentosDBGrid;

  auto* capas = new QVBoxLayout(this);
  capas->addLayout(seleccion);
  capas->addLayout(botones);
  capas->addWidget(Panel1, 1);
  resize(900, 520);

  ui::connectGuarded(TurnoEdit, &QLineEdit::textChanged, this,
                     &TListFalForm::ComboBoxNivelesChange);
  ui::connectGuarded(ComboBoxNiveles, &QComboBox::currentTextChanged, this,
                     &TListFalForm::ComboBoxNivelesChange);
  ui::connectGuarded(CursoBoxEdit, &QComboBox::currentTextChanged, this,
                     &TListFalForm::CursoBoxEditChange);
  ui::connectGuarded(BotonContar, &QPushButton::clicked, this, &TListFalForm::BotonContarClick);
  ui::connectGuarded(BotonImprimir, &QPushButton::clicked, this,
                     &TListFalForm::BotonImprimirClick);
  connect(BotonSalir, &QPushButton::clicked, this, &QDialog::reject);

  // Runs after the connections, so filling the levels already triggers ComboBoxNivelesChange.
  // Index -1 then leaves no level chosen.
  ui::guarded(this, [this] {
    ComboBoxNiveles->addItems(ListaNiveles(Principal.Bases));
    ComboBoxNiveles->setCurrentIndex(-1);
    PeriodoDelMes(EntreEdit, HastaEdit);
  });
  // Gives the first count a valid code even if the text in the box matches no kind.
  if (!Miembro.tipos.isEmpty()) Codigo_ = Miembro.tipos.first().second;
  // For the cross table the list carries two null buttons, so MuestraResultado has to accept null
  // entries.
  MuestraResultado(Panel1, {BotonImprimir, BotonSiguiente, BotonAnterior}, false);
}

// Tabla_ is destroyed as a member, while the grid, a child widget, is deleted later by the QWidget
// base destructor. Without the detaching the grid would outlive a table it still points to.
TListFalForm::~TListFalForm() {
  // The grid lets go of the table before it closes.
  RecuentosDBGrid->setDataset(nullptr);
}

void TListFalForm::ComboBoxNivelesChange() {
  PonerElementos(CursoBoxEdit, CursosDeNivel(Principal.Bases, ComboBoxNiveles->currentText()));
  // Called directly because a new turno can leave the course text unchanged; currentTextChanged
  // would then stay silent and the groups would still be those of the old turno.
  CursoBoxEditChange();
}

void TListFalForm::CursoBoxEditChange() {
  // Without a group box there is nothing to refill, since the groups then come from the count
  // itself.
  if (GrupoBoxEdit)
    PonerElementos(GrupoBoxEdit, GruposDeCurso(Principal.Bases, TurnoEdit->text(),
                                               ComboBoxNiveles->currentText(),
                                               CursoBoxEdit->currentText()));
}

// Reads the controls as they are at the moment of the call, except the kind, which comes from
// Codigo_ and so changes only with a count. Where a control was not created, the field keeps the
// default of SeleccionListFal.
SeleccionListFal TListFalForm::Seleccion() const {
  SeleccionListFal s;
  s.turno = TurnoEdit->text();
  s.nivel = ComboBoxNiveles->currentText();
  s.curso = CursoBoxEdit->currentText();
  if (GrupoBoxEdit) s.grupo = GrupoBoxEdit->currentText();
  s.desde = EntreEdit->date();
  s.hasta = HastaEdit->date();
  s.codigo = Codigo_;
  if (wwDBNumFaltas) s.umbral = wwDBNumFaltas->value();
  return s;
}

void TListFalForm::BotonContarClick() {
  // The wait window is reached only through the progress callback handed to Contar. Contar can
  // also run without it, as its parameter defaults to an empty one.
  common::EjecutarEnEspera(Principal, [this](common::TWaitForm& espera) {
    Contar(espera.Progreso());
  });
}

void TListFalForm::Contar(const common::Avance& avance) {
  // A kind typed that is none of the list's leaves the one of the last count in force.
  if (ComboBoxTipoFalta)
    for (const auto& [texto, codigo] : Miembro.tipos)
      if (texto == ComboBoxTipoFalta->currentText()) Codigo_ = codigo;
  // Taken after the loop above, because Seleccion copies Codigo_; any earlier and the count would
  // use the previous kind.
  const SeleccionListFal s = Seleccion();
  MuestraResultado(Panel1, {BotonImprimir, BotonSiguiente, BotonAnterior}, false);
  // The grid lets go first, then the table is closed, and both come before the new count, so no
  // old rows stay on screen or open while it runs.
  RecuentosDBGrid->setDataset(nullptr);
  Tabla_.reset();
  Grupos_.clear();
  ResultadoListFal r;
  {
    const ui::HourglassCursor reloj;
    r = ContarListFal(Principal, Miembro, s, avance);
  }
  // Any message means there is no result to show: the panel stays hidden, Tabla_ null and Grupos_
  // empty.
  if (!r.mensaje.isEmpty()) {
    ui::showMessage(this, r.mensaje);
    return;
  }
  Grupos_ = r.grupos;
  Asignaturas_ = r.asignaturas;
  // A new count starts at its first group, as the old index may lie beyond the end of the new
  // list.
  Indice_ = 0;
  Tabla_ = data::openTable(Principal.Bases, Principal.PathTerminal, Miembro.tabla,
                           QStringLiteral("NOMBRE"));
  RecuentosDBGrid->setDataset(Tabla_.get());
  // The field names must exist in the member's table; the number alone decides which set applies,
  // and anything other than 1 or 2 is treated as the cross table.
  if (Miembro.numero == 1) {
    RecuentosDBGrid->setColumns({col(QStringLiteral("NOMBRE"), 40, QStringLiteral("Alumno/a")),
                                 col(QStringLiteral("NUM_FALTAS"), 4, QStringLiteral("nº")),
                                 col(QStringLiteral("FALTAS"), 70, QStringLiteral("Amonestaciones"))});
  } else if (Miembro.numero == 2) {
    RecuentosDBGrid->setColumns({col(QStringLiteral("EXPED"), 6, QStringLiteral("nº Exp.")),
                                 col(QStringLiteral("GRUPO"), 2, QStringLiteral("Gr.")),
                                 col(QStringLiteral("NOMBRE"), 40, QStringLiteral("Alumno/a")),
                                 col(QStringLiteral("NUM_FALTAS"), 4, QStringLiteral("nº")),
                                 col(QStringLiteral("FALTAS"), 60, QStringLiteral("FALTAS"))});
  } else {
    QList<GridColumn> columnas = {col(QStringLiteral("NOMBRE"), 40, QStringLiteral("Nombre")),
                                  col(QStringLiteral("TOTAL"), 5, QStringLiteral("Total"))};
    // Subject i is shown from field CAMPOi, so three subjects use CAMPO0, CAMPO1 and CAMPO2.
    // Subjects past kColumnasCruzadas get no column.
    for (int i = 0; i < Asignaturas_.size() && i < kColumnasCruzadas; ++i)
      columnas << col(QStringLiteral("CAMPO%1").arg(i), 5, Asignaturas_.at(i));
    RecuentosDBGrid->setColumns(columnas);
    // Covers Nombre and Total, the two columns placed before the subjects.
    RecuentosDBGrid->setFixedColumns(2);
  }
  TipoLabel->clear();
  // Needs Tabla_ open and Indice_ set, and runs before the panel is shown so that the grid appears
  // already filtered.
  MuestraGrupo();
  MuestraResultado(Panel1, {BotonImprimir, BotonSiguiente, BotonAnterior}, true);
}

// The cross table holds a single group, so only its label is set and no filter is applied.
// Otherwise the label and the filter take the same entry of Grupos_; value gives an empty string,
// not a failure, if the index is out of range.
void TListFalForm::MuestraGrupo() {
  if (Miembro.numero == 3) {
    GrupoLabel->setText(QStringLiteral("Grupo ") + Seleccion().grupo);
  } else {
    const QString grupo = Grupos_.value(Indice_);
    GrupoLabel->setText(QStringLiteral("Grupo ") + grupo);
    // The result keeps the group's first character, as the printed lists do.
    Tabla_->setFilter(data::Condition::equal(QStringLiteral("GRUPO"), grupo));
  }
  // Done after the filter, so the cursor lands on the first row of the group now shown.
  Tabla_->first();
}

void TListFalForm::BotonSiguienteClick() {
  // Paso works on Indice_ with the number of groups as its bound, and the grid is refreshed only
  // when it answers true.
  if (Paso(Indice_, Grupos_.size(), 1)) MuestraGrupo();
}

void TListFalForm::BotonAnteriorClick() {
  if (Paso(Indice_, Grupos_.size(), -1)) MuestraGrupo();
}

void TListFalForm::BotonImprimirClick() {
  // The header goes out before the report is launched, since the template prints from it. The kind
  // is passed as the text in the box, or empty for a member without kinds, and the subjects are
  // those kept by Contar.
  EscribeCabeceraListFal(Principal, Miembro, Seleccion(),
                         ComboBoxTipoFalta ? ComboBoxTipoFalta->currentText() : QString(),
                         Asignaturas_);
  Principal.Servicios().LanzarInforme(Miembro.plantilla);
}

}  // namespace tav::absences
