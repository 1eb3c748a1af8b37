/*
 * Copies the records of chosen pupils from the current centre to the folder of another centre and
 * year. BotonContarClick lists the pupils of a course in the work table TempTraspAlu, the user
 * ticks them in the grid, and BotonGuardarClick passes the ticked ones to TraspasaAlumnos and
 * writes what became of each into a second work table. The destination is kept in destino_, which
 * the year list sets and a change of centre empties, and both steps refuse to go on without it.
 */
#include "pupils/matricula/TTraspasoAlumnosForm.h"

#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/ContextoPrincipal.h"
#include "common/Servicios.h"
#include "common/TableSchema.h"
#include "data/Condition.h"
#include "data/Databases.h"
#include "data/Field.h"
#include "data/Rows.h"
#include "data/TableDataset.h"
#include "dbf/Table.h"
#include "pupils/matricula/MatriculaAlumnos.h"
#include "pupils/matricula/SeleccionCurso.h"
#include "ui/DbGrid.h"
#include "ui/DbNavigator.h"
#include "ui/Forms.h"
#include "ui/Guard.h"
#include "ui/MessageBox.h"

namespace tav::pupils {

using data::Condition;
using data::TableDataset;
using dbf::FieldDef;
using ui::NavButton;

namespace {

const QString kTempTraspAlu = QStringLiteral("TempTraspAlu");
const QString kTempAluPasados = QStringLiteral("TempAluPasados");

// TRASPASO is the tick the user sets in the grid. The NOMBRE tag is needed because the list is
// opened in that order.
dbf::TableDef definicionLista() {
  dbf::TableDef d;
  d.fields = {FieldDef::C(QStringLiteral("NEXPED"), 6), FieldDef::C(QStringLiteral("NOMBRE"), 50),
              FieldDef::C(QStringLiteral("TURNO"), 1),  FieldDef::C(QStringLiteral("NIVEL"), 5),
              FieldDef::C(QStringLiteral("CURSO"), 3),  FieldDef::C(QStringLiteral("GRUPO"), 2),
              FieldDef::L(QStringLiteral("TRASPASO"))};
  d.tags = {TagDeCampo(QStringLiteral("NEXPED")), TagDeCampo(QStringLiteral("NOMBRE"))};
  return d;
}

// The pupils of the last transfer, with what became of each.
dbf::TableDef definicionPasados() {
  dbf::TableDef d;
  // TNCG, TURNO, NIVEL, CURSO and GRUPO carry the names they have in ALUMNOS, which lets
  // BotonGuardarClick copy them in a loop. RESULTADO must hold the longest text of resultado(),
  // the one for a clash, with 32 characters of the 40.
  d.fields = {
      FieldDef::C(QStringLiteral("NEXPED"), 6),  FieldDef::C(QStringLiteral("NOMBRE"), 50),
      FieldDef::C(QStringLiteral("TNCG"), 11),   FieldDef::C(QStringLiteral("TURNO"), 1),
      FieldDef::C(QStringLiteral("NIVEL"), 5),   FieldDef::C(QStringLiteral("CURSO"), 3),
      FieldDef::C(QStringLiteral("GRUPO"), 2),   FieldDef::C(QStringLiteral("CENTRODEST"), 50),
      FieldDef::N(QStringLiteral("ANODEST"), 4), FieldDef::C(QStringLiteral("RESULTADO"), 40)};
  d.tags = {TagDeCampo(QStringLiteral("NEXPED")), TagDeCampo(QStringLiteral("NOMBRE")),
            TagDeCampo(QStringLiteral("TNCG"))};
  return d;
}

// Each part is trimmed before joining, so that padding in the stored fields does not open gaps
// inside the name. The list, the report and the clash message share this function and so name a
// pupil alike.
QString nombreListado(const TableDataset& a) {
  return NombreCompleto(data::text(a, "APELLIDO1").trimmed(), data::text(a, "APELLIDO2").trimmed(),
                        data::text(a, "NOMBRE").trimmed()) +
         u' ' + data::text(a, "TTO").trimmed();
}

// The switch has no default, so a compiler with that warning on points out a state added later and
// not handled. NoEncontrado leaves the switch and takes the final return, which also gives a
// result for a value outside the enumeration.
QString resultado(const AlumnoTraspasado& a) {
  switch (a.Estado) {
    case EstadoTraspaso::Copiado:
      return QStringLiteral("Traspasado");
    case EstadoTraspaso::YaExistia:
      return QStringLiteral("Ya existía en destino");
    case EstadoTraspaso::Choque:
      return QStringLiteral("No traspasado: nº de otro alumno");
    case EstadoTraspaso::NoEncontrado:
      break;
  }
  return QStringLiteral("No encontrado en origen");
}

}  // namespace

// Builds the controls, connects them and fills the lists of levels and centres. Courses, groups
// and years stay for the handlers, because they depend on what is chosen.
TTraspasoAlumnosForm::TTraspasoAlumnosForm(common::ContextoPrincipal& principal, QWidget* parent)
    : QDialog(parent), Principal(principal) {
  setObjectName(QStringLiteral("TraspasoAlumnosForm"));
  setWindowTitle(QStringLiteral("Traspaso de Alumnos entre Centros"));
  resize(860, 600);

  Explicacion = new QLabel(QStringLiteral("Este Proceso permite Traspasar todos los Datos del "
                                          "Expediente de cada Alumno, desde el Centro actual a "
                                          "otro Centro de Destino. "),
                           this);
  Explicacion->setWordWrap(true);
  TurnoEdit = EdicionTurno(this, "TurnoEdit");
  NivelBoxEdit = ListaSeleccion(this, "NivelBoxEdit");
  CursoBoxEdit = ListaSeleccion(this, "CursoBoxEdit");
  GrupoBoxEdit = ListaSeleccion(this, "GrupoBoxEdit");
  CentroComboBox = ListaSeleccion(this, "CentroComboBox", 220);
  AnoDestinoComboBox = ListaSeleccion(this, "AnoDestinoComboBox");
  PathDestinoLabel = new QLabel(QStringLiteral("."), this);
  PathDestinoLabel->setObjectName(QStringLiteral("PathDestinoLabel"));
  BotonContar = new QPushButton(QStringLiteral("&Mostrar"), this);
  BotonContar->setObjectName(QStringLiteral("BotonContar"));
  auto* aviso = new QLabel(
      QStringLiteral("Pulse \"Mostrar\" de nuevo tras cambiar cualquier condición."), this);
  wwDBGrid = new ui::DbGrid(this);
  wwDBGrid->setObjectName(QStringLiteral("wwDBGrid"));
  Navegador = new ui::DbNavigator(this);
  Navegador->setButtons(NavButton::First | NavButton::Prior | NavButton::Next | NavButton::Last);
  BotonMarcar = new QPushButton(QStringLiteral("Marcar todos"), this);
  BotonMarcar->setObjectName(QStringLiteral("BotonMarcar"));
  BotonDesmarcar = new QPushButton(QStringLiteral("Desmarcar todos"), this);
  BotonDesmarcar->setObjectName(QStringLiteral("BotonDesmarcar"));
  BotonGuardar = new QPushButton(QStringLiteral("&Traspasar"), this);
  BotonGuardar->setObjectName(QStringLiteral("BotonGuardar"));
  BotonImprimirGrupo = new QPushButton(QStringLiteral("Imprimir &Trasp."), this);
  BotonImprimirGrupo->setObjectName(QStringLiteral("BotonImprimirGrupo"));
  BotonSalir = new QPushButton(QStringLiteral("&Salir"), this);
  BotonSalir->setObjectName(QStringLiteral("BotonSalir"));

  auto* g = new QGridLayout;
  const QStringList t = {QStringLiteral("Turno"),
                         QStringLiteral("Nivel"),
                         QStringLiteral("Curso"),
                         QStringLiteral("Grupo"),
                         QStringLiteral("Centro de destino"),
                         QStringLiteral("Año")};
  // Runs parallel to the titles above: t[i] labels w[i], so both lists need the same order and
  // length. The six take columns 0 to 5 and the button goes into column 6; a seventh entry would
  // need the button moved.
  const QList<QWidget*> w = {TurnoEdit,    NivelBoxEdit,   CursoBoxEdit,
                             GrupoBoxEdit, CentroComboBox, AnoDestinoComboBox};
  for (int i = 0; i < w.size(); ++i) {
    g->addWidget(new QLabel(t[i], this), 0, i);
    g->addWidget(w[i], 1, i);
  }
  g->addWidget(BotonContar, 1, 6);
  auto* ruta = new QHBoxLayout;
  ruta->addWidget(new QLabel(QStringLiteral("Ruta:"), this));
  ruta->addWidget(PathDestinoLabel, 1);
  auto* botones = new QHBoxLayout;
  botones->addWidget(Navegador);
  botones->addWidget(BotonMarcar);
  botones->addWidget(BotonDesmarcar);
  botones->addStretch();
  botones->addWidget(BotonGuardar);
  botones->addWidget(BotonImprimirGrupo);
  botones->addWidget(BotonSalir);
  auto* todo = new QVBoxLayout(this);
  todo->addWidget(Explicacion);
  todo->addLayout(g);
  todo->addLayout(ruta);
  todo->addWidget(aviso);
  todo->addWidget(wwDBGrid, 1);
  todo->addLayout(botones);

  ui::connectGuarded(NivelBoxEdit, &QComboBox::currentTextChanged, this,
                     &TTraspasoAlumnosForm::NivelBoxEditChange);
  ui::connectGuarded(CursoBoxEdit, &QComboBox::currentTextChanged, this,
                     &TTraspasoAlumnosForm::CursoBoxEditChange);
  // The shift has no handler of its own: it affects just the groups offered, which is what
  // CursoBoxEditChange refills.
  ui::connectGuarded(TurnoEdit, &QLineEdit::editingFinished, this,
                     &TTraspasoAlumnosForm::CursoBoxEditChange);
  ui::connectGuarded(CentroComboBox, &QComboBox::currentIndexChanged, this,
                     &TTraspasoAlumnosForm::CentroComboBoxChange);
  ui::connectGuarded(AnoDestinoComboBox, &QComboBox::currentIndexChanged, this,
                     &TTraspasoAlumnosForm::AnoDestinoComboBoxChange);
  ui::connectGuarded(BotonContar, &QPushButton::clicked, this,
                     &TTraspasoAlumnosForm::BotonContarClick);
  ui::connectGuarded(BotonMarcar, &QPushButton::clicked, this,
                     &TTraspasoAlumnosForm::BotonMarcarClick);
  ui::connectGuarded(BotonDesmarcar, &QPushButton::clicked, this,
                     &TTraspasoAlumnosForm::BotonDesmarcarClick);
  ui::connectGuarded(BotonGuardar, &QPushButton::clicked, this,
                     &TTraspasoAlumnosForm::BotonGuardarClick);
  ui::connectGuarded(BotonImprimirGrupo, &QPushButton::clicked, this,
                     &TTraspasoAlumnosForm::BotonImprimirGrupoClick);
  connect(BotonSalir, &QPushButton::clicked, this, &QDialog::reject);

  RellenaLista(NivelBoxEdit, NivelesDe(Principal.PathDatos));
  {
    // Adding the first item to an empty combo box changes its current index. Without the blocker
    // that would call CentroComboBoxChange while the list is half filled and anos_ is still empty.
    const QSignalBlocker b(CentroComboBox);
    // The blank first entry stands for no centre chosen. It has no data, so CentroComboBoxChange
    // reads an empty code from it.
    CentroComboBox->addItem(QString());
    auto centros = data::openTable(Principal.Bases, data::kTavServidor, QStringLiteral("CENTROS"),
                                   QStringLiteral("ID_CENTRO"));
    centros->forEachRow([&] {
      // The user sees code and name, while the trimmed code goes along as the item's data; that is
      // what gets compared with IdCentro to find the years of the centre.
      CentroComboBox->addItem(data::text(*centros, "ID_CENTRO").trimmed() + QStringLiteral(" - ") +
                                  data::text(*centros, "NOMBRE").trimmed(),
                              data::text(*centros, "ID_CENTRO").trimmed());
      return true;
    });
  }
  // Read once for the life of the form. The year list stores positions in this vector, so changing
  // it later would make the entries already offered point to other years.
  anos_ = common::AnosEscolares(Principal);
  for (QWidget* x : std::initializer_list<QWidget*>{wwDBGrid, Navegador}) x->setVisible(false);
  // There is no work table yet to mark or copy from; BotonContarClick enables these buttons once
  // it has filled one.
  for (QPushButton* b : {BotonMarcar, BotonDesmarcar, BotonGuardar}) b->setEnabled(false);
}

// The groups depend on the level too, so they are refilled by a direct call and do not rely on the
// course list announcing its change.
void TTraspasoAlumnosForm::NivelBoxEditChange() {
  RellenaCursosCallando(CursoBoxEdit, Principal.PathDatos, NivelBoxEdit->currentText());
  CursoBoxEditChange();
}

// The groups offered are those of the shift, level and course as they stand now, so this has to
// run after a change in any of the three.
void TTraspasoAlumnosForm::CursoBoxEditChange() {
  const QString nivel = NivelBoxEdit->currentText(), curso = CursoBoxEdit->currentText();
  RellenaLista(GrupoBoxEdit, GruposElegibles(Principal.PathDatos, TurnoEdit->text(), nivel, curso));
}

void TTraspasoAlumnosForm::CentroComboBoxChange() {
  const QString centro = CentroComboBox->currentData().toString();
  {
    // Clearing and refilling would otherwise call AnoDestinoComboBoxChange at intermediate states,
    // with a destination set from a list not yet complete.
    const QSignalBlocker b(AnoDestinoComboBox);
    AnoDestinoComboBox->clear();
    AnoDestinoComboBox->addItem(QString(), -1);
    // Each item keeps the position in anos_ and not the year, since the same year can exist for
    // several centres. If anos_ held A 2001, B 2001 and A 2002, choosing A would offer 2001 with
    // position 0 and 2002 with position 2.
    for (int i = 0; i < anos_.size(); ++i)
      if (!centro.isEmpty() && anos_[i].IdCentro == centro)
        AnoDestinoComboBox->addItem(QString::number(anos_[i].Ano), i);
  }
  // The refill gave no signal, so the old destination has to be dropped by hand; otherwise the
  // folder of the previous centre would still be the target of the copy.
  destino_.reset();
  PathDestinoLabel->setText(QStringLiteral("."));
}

void TTraspasoAlumnosForm::AnoDestinoComboBoxChange() {
  const int i = AnoDestinoComboBox->currentData().toInt();
  destino_.reset();
  // The blank entry carries -1 and fails the range test, which leaves destino_ empty and the path
  // label as a single dot.
  if (i >= 0 && i < anos_.size()) destino_ = anos_[i];
  PathDestinoLabel->setText(destino_ ? QDir::toNativeSeparators(destino_->Carpeta)
                                     : QStringLiteral("."));
}

void TTraspasoAlumnosForm::BotonContarClick() {
  const QString turno = TurnoEdit->text().trimmed(), nivel = NivelBoxEdit->currentText().trimmed(),
                curso = CursoBoxEdit->currentText().trimmed(),
                grupo = GrupoBoxEdit->currentText().trimmed();
  // Shift and group may stay blank. The destination is asked for already here, although the list
  // of pupils does not depend on it.
  if (nivel.isEmpty() || curso.isEmpty() || !destino_) {
    ui::information(this, QStringLiteral("DATOS INCOMPLETOS.\r\nAl menos debe indicar el Nivel, "
                                         "Curso, Centro y Año a traspasar."));
    return;
  }
  // Blank fields add no condition. With level ESO, course 1 and nothing else, just NIVEL and CURSO
  // are compared, and the list takes in the pupils of every shift and group of that course.
  std::vector<Condition> condiciones;
  if (!turno.isEmpty()) condiciones.push_back(Condition::equal(QStringLiteral("TURNO"), turno));
  condiciones.push_back(Condition::equal(QStringLiteral("NIVEL"), nivel));
  condiciones.push_back(Condition::equal(QStringLiteral("CURSO"), curso));
  if (!grupo.isEmpty()) condiciones.push_back(Condition::equal(QStringLiteral("GRUPO"), grupo));
  auto alumnos = data::openTable(Principal.Bases, data::kTavDatos, QStringLiteral("ALUMNOS"),
                                 QStringLiteral("TNCG"));
  alumnos->setFilter(Condition::all(condiciones));
  // Returns before the work table is touched, so an earlier list stays on screen with its ticks.
  if (alumnos->isEmpty()) {
    ui::information(this, QStringLiteral("No existen alumnos con tales condiciones"));
    return;
  }
  // Grid and navigator are detached first, because the dataset they may be showing is about to be
  // remade with its table.
  wwDBGrid->setDataset(nullptr);
  Navegador->setDataset(nullptr);
  ReabreTablaTrabajo(Principal, this, TempTraspAlu, kTempTraspAlu, definicionLista(),
                     QStringLiteral("NOMBRE"));
  struct Fila {
    QString exped, nombre, turno, nivel, curso, grupo;
  };
  // The pupils are gathered in memory first and written to the work table afterwards, so the
  // reading of ALUMNOS is over before the first row is appended.
  QVector<Fila> filas;
  alumnos->forEachRow([&] {
    // Pupils with anything in BAJA are left out. This happens after the test for an empty result,
    // so a course where all of them have it gives an empty list and not the message.
    if (data::text(*alumnos, "BAJA").trimmed().isEmpty())
      filas.append(
          {data::text(*alumnos, "EXPED").trimmed(), nombreListado(*alumnos),
           data::text(*alumnos, "TURNO").trimmed(), data::text(*alumnos, "NIVEL").trimmed(),
           data::text(*alumnos, "CURSO").trimmed(), data::text(*alumnos, "GRUPO").trimmed()});
    return true;
  });
  for (const Fila& f : filas) {
    TempTraspAlu->append();
    TempTraspAlu->field(QStringLiteral("NEXPED"))->setValue(f.exped);
    TempTraspAlu->field(QStringLiteral("NOMBRE"))->setValue(f.nombre);
    TempTraspAlu->field(QStringLiteral("TURNO"))->setValue(f.turno);
    TempTraspAlu->field(QStringLiteral("NIVEL"))->setValue(f.nivel);
    TempTraspAlu->field(QStringLiteral("CURSO"))->setValue(f.curso);
    TempTraspAlu->field(QStringLiteral("GRUPO"))->setValue(f.grupo);
    // Nobody is ticked at the start: the user marks pupils one by one or with the button for all.
    TempTraspAlu->field(QStringLiteral("TRASPASO"))->setValue(false);
    TempTraspAlu->post();
  }
  TempTraspAlu->first();
  wwDBGrid->setDataset(TempTraspAlu);
  Navegador->setDataset(TempTraspAlu);
  // TRASPASO is the one column without readOnly, so the grid serves to tick pupils and not to
  // change their data.
  wwDBGrid->setColumns(
      {{.field = QStringLiteral("NEXPED"), .title = QStringLiteral("EXPED"), .readOnly = true},
       {.field = QStringLiteral("NOMBRE"),
        .title = QStringLiteral("Alumno/a"),
        .width = 36,
        .readOnly = true},
       {.field = QStringLiteral("TURNO"), .title = QStringLiteral("Turno"), .readOnly = true},
       {.field = QStringLiteral("NIVEL"), .title = QStringLiteral("Nivel"), .readOnly = true},
       {.field = QStringLiteral("CURSO"), .title = QStringLiteral("Curso"), .readOnly = true},
       {.field = QStringLiteral("GRUPO"), .title = QStringLiteral("Grupo"), .readOnly = true},
       {.field = QStringLiteral("TRASPASO"), .title = QStringLiteral("Traspasar")}});
  for (QWidget* x : std::initializer_list<QWidget*>{wwDBGrid, Navegador}) x->setVisible(true);
  // From here on TempTraspAlu exists, which is what the three buttons work on.
  for (QPushButton* b : {BotonMarcar, BotonDesmarcar, BotonGuardar}) b->setEnabled(true);
}

// Relies on the button being disabled until a list exists, since TempTraspAlu is passed on without
// a test.
void TTraspasoAlumnosForm::BotonMarcarClick() {
  MarcaTodas(TempTraspAlu, QStringLiteral("TRASPASO"), true);
}

void TTraspasoAlumnosForm::BotonDesmarcarClick() {
  MarcaTodas(TempTraspAlu, QStringLiteral("TRASPASO"), false);
}

void TTraspasoAlumnosForm::BotonGuardarClick() {
  // A read-only user may list the pupils but copies nothing.
  if (!TempTraspAlu || ui::isReadOnlyForm(this)) return;
  // Asked again because a change of centre after listing empties destino_ while the list and the
  // button remain. The copy goes to the destination chosen at this moment.
  if (!destino_) {
    ui::information(this, QStringLiteral("Elija el Centro y el Año de destino."));
    return;
  }
  // A tick just made may still be in the grid's editor or in a row not yet posted. Both are
  // settled before the rows are read, or that last tick could be missed.
  wwDBGrid->commitEdit();
  TempTraspAlu->checkBrowseMode();
  QStringList expedientes;
  TempTraspAlu->forEachRow([&] {
    if (TempTraspAlu->field(QStringLiteral("TRASPASO"))->asBoolean())
      expedientes << data::text(*TempTraspAlu, "NEXPED").trimmed();
    return true;
  });
  if (expedientes.isEmpty()) {
    ui::information(this, QStringLiteral("No hay Alumnos seleccionados para Traspasar"));
    return;
  }
  // The pupils travel as record numbers and the work comes back as one state per entry, which
  // feeds both the report and the closing message.
  const QVector<AlumnoTraspasado> hechos =
      TraspasaAlumnos(Principal, destino_->Carpeta, expedientes);

  // The report of the run, from the pupils' origin rows.
  CreaTablaTrabajo(Principal.PathTerminal, kTempAluPasados, definicionPasados());
  // The report table has just been made anew, so it holds this run alone.
  auto pasados = data::openTable(Principal.Bases, data::kTavTerminal, kTempAluPasados, {},
                                 data::Access::Writable);
  // Opened in EXPED order because findKey below looks the pupil up by that number.
  auto origen = data::openTable(Principal.Bases, data::kTavDatos, QStringLiteral("ALUMNOS"),
                                QStringLiteral("EXPED"));
  QStringList choques;
  int copiados = 0;
  for (const AlumnoTraspasado& a : hechos) {
    // Without an origin row there is no name or group to write, so the entry gets no line in the
    // report. It still counts in the total of the message, which is taken from hechos.
    if (!origen->findKey(a.Exped)) continue;
    // The comparison adds 1 for a copied pupil and 0 otherwise, so pupils already present in the
    // destination do not count as transferred.
    copiados += a.Estado == EstadoTraspaso::Copiado;
    // In a clash the number belongs to another pupil in the destination. These are gathered with
    // number and name, because the closing message lists them one per line.
    if (a.Estado == EstadoTraspaso::Choque)
      choques << a.Exped + QStringLiteral("  ") + nombreListado(*origen);
    pasados->append();
    pasados->field(QStringLiteral("NEXPED"))->setValue(a.Exped);
    pasados->field(QStringLiteral("NOMBRE"))->setValue(nombreListado(*origen));
    for (const char* campo : {"TNCG", "TURNO", "NIVEL", "CURSO", "GRUPO"})
      pasados->field(QString::fromLatin1(campo))->setValue(data::text(*origen, campo).trimmed());
    // The centre is stored as the combo box shows it, code and name together, and the year comes
    // from destino_, so the two describe the folder just written to.
    pasados->field(QStringLiteral("CENTRODEST"))->setValue(CentroComboBox->currentText());
    pasados->field(QStringLiteral("ANODEST"))->setValue(destino_->Ano);
    pasados->field(QStringLiteral("RESULTADO"))->setValue(resultado(a));
    pasados->post();
  }
  // Closed before the message, which holds this method open until the user answers it.
  pasados->close();
  // For ten results with eight copied, one already present and one clash, the message says 8 de 10
  // and names the clash below. The one already present is told apart just in the report, through
  // RESULTADO.
  QString mensaje = QStringLiteral("PROCESO de Traspaso TERMINADO.\nAlumnos traspasados: %1 de %2.")
                        .arg(copiados)
                        .arg(hechos.size());
  if (!choques.isEmpty())
    mensaje += QStringLiteral(
                   "\n\nNo se han traspasado, porque su nº de expediente lo tiene otro "
                   "alumno en el destino:\n") +
               choques.join(u'\n');
  ui::information(this, mensaje);
}

// Needs no list on screen: unlike the buttons for marking and copying, this one is enabled from
// the moment the form opens.
void TTraspasoAlumnosForm::BotonImprimirGrupoClick() {
  Principal.Servicios().LanzarInforme(QStringLiteral("Inf_AluTrasp.TLA"));
}

}  // namespace tav::pupils
