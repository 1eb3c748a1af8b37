/*
 * Counts, for one level and course, the pupils of each group who take each subject. Choosing level
 * and course refills the option and subject boxes; Contar then walks the pupils twice, first to
 * learn which groups have pupils that pass, then to add each passing pupil to the rows of the
 * subjects taken. The result goes to a temporary table shown in the panel's grid. The working
 * lists are shared by these steps: a group's place in ListaGrupos gives its column number, and
 * ListaCodigos and ListaNombres go by the same positions.
 */
#include "TRecuentosForm.h"

#include <QComboBox>
#include <QLabel>
#include <QMap>
#include <QToolButton>
#include <optional>

#include "common/Clipper.h"
#include "common/ContextoPrincipal.h"
#include "common/Servicios.h"
#include "data/Rows.h"
#include "data/TableDataset.h"
#include "dbf/Table.h"
#include "ui/DbGrid.h"
#include "ui/Guard.h"
#include "ui/MessageBox.h"

namespace tav::listings {

using dbf::FieldDef;

DefinicionTabla TRecuentosForm::Tabla() {
  DefinicionTabla d{QStringLiteral("TempEAsi"),
                    {FieldDef::C("CODIGO", 4), FieldDef::C("ASIGNATURA", 30)},
                    TagsDe({QStringLiteral("ASIGNATURA")})};
  // Group columns are numbered G1 to G25, not named after groups, so the table has the same shape
  // whatever the course; Contar gives them their titles in the grid.
  for (int i = 1; i <= kMaxGrupos; ++i) d.campos << FieldDef::N(QStringLiteral("G%1").arg(i), 5);
  d.campos << FieldDef::N(QStringLiteral("TOTAL"), 6);
  return d;
}

TRecuentosForm::TRecuentosForm(common::ContextoPrincipal& principal, QWidget* parent)
    : QDialog(parent), Panel(this, {.grupo = false}), Principal(principal) {
  setWindowTitle(QStringLiteral("Nº de alumnos por Asignaturas"));
  auto lista = [this](const char* nombre, const char* etiqueta, const QStringList& items) {
    auto* box = new QComboBox(this);
    box->setObjectName(QLatin1String(nombre));
    box->addItems(items);
    box->setCurrentIndex(-1);
    Panel.AnadirEleccion(QString::fromUtf8(etiqueta), box);
    return box;
  };
  OpcionBoxEdit = lista("OpcionBoxEdit", "Opción", {});
  SexoComboBox = lista("SexoComboBox", "Sexo",
                       {QStringLiteral("Hombres"), QStringLiteral("Mujeres"), QStringLiteral("Todos")});
  RepitenComboBox1 = lista("RepitenComboBox1", "Alumnos",
                           {QStringLiteral("Todos"), QStringLiteral("Repiten"),
                            QStringLiteral("No Repiten")});
  Asignaturas = CajasAsignaturas(this, Panel, 22);
  Panel.AnadirFila(new QLabel(
      QStringLiteral("Indique las condiciones para el Recuento y pulse el boton 'Contar'"), this));
  AlumAsigTable = data::openTable(Principal.Bases, data::kTavDatos, QStringLiteral("ALUMASG"),
                                  QStringLiteral("EXPED"));
  ui::connectGuarded(Panel.NivelBoxEdit, &QComboBox::currentIndexChanged, this,
                     &TRecuentosForm::NivelBoxEditChange);
  ui::connectGuarded(Panel.CursoBoxEdit, &QComboBox::currentIndexChanged, this,
                     &TRecuentosForm::CursoBoxEditChange);
  ui::connectGuarded(Panel.BotonContar, &QToolButton::clicked, this,
                     &TRecuentosForm::BotonContarClick);
  ui::connectGuarded(Panel.BotonImprimir, &QToolButton::clicked, this,
                     &TRecuentosForm::BotonImprimirClick);
  // Comes last because filling the level list can set off the handlers connected above, which use
  // the option and subject boxes.
  FormCreate();
}

TRecuentosForm::~TRecuentosForm() = default;

void TRecuentosForm::FormCreate() { PonerLista(Panel.NivelBoxEdit, ListaNiveles(Principal.Bases)); }

void TRecuentosForm::NivelBoxEditChange() {
  PonerLista(Panel.CursoBoxEdit, ListaCursos(Principal.Bases, Panel.Nivel()));
  FiltraAsignaturas();
}

void TRecuentosForm::CursoBoxEditChange() {
  // MODAL is searched by level and course joined, so with either missing there is no full key and
  // the option box is emptied.
  PonerLista(OpcionBoxEdit,
             Panel.Nivel().isEmpty() || Panel.Curso().isEmpty()
                 ? QStringList()
                 : ListaDistintos(Principal.Bases, QStringLiteral("MODAL"),
                                  QStringLiteral("NIVCUR"), QStringLiteral("NIVCUR"),
                                  Panel.Nivel() + Panel.Curso(), QStringLiteral("OPCION")));
  FiltraAsignaturas();
}

void TRecuentosForm::FiltraAsignaturas() {
  if (!Panel.Nivel().isEmpty() && !Panel.Curso().isEmpty()) {
    QueAsignaturasNC();
  } else {
    ListaCodigos.clear();
    ListaNombres.clear();
  }
  // Only the copy is ordered: sorting ListaCodigos itself would break its pairing by position with
  // ListaNombres.
  QStringList ordenadas = ListaCodigos;
  OrdenarLista(ordenadas);
  PonerAsignaturas(Asignaturas, ordenadas);
}

bool TRecuentosForm::QueAsignaturasNC() {
  ListaCodigos = AsignaturasPlan(Principal, Panel.Nivel(), Panel.Curso(), this);
  ListaNombres = NombresAsignaturas(Principal, ListaCodigos);
  return !ListaCodigos.isEmpty();
}

void TRecuentosForm::CrearListaAsigAlumno(const QString& exped) {
  ListaAlumno = AsignaturasAlumno(*AlumAsigTable, exped);
  // A subject stored twice for the pupil is one pupil taking it.
  ListaAlumno.removeDuplicates();
}

bool TRecuentosForm::CumpleCondiciones() const {
  // All the chosen subjects must be among the pupil's: with "MAT" and "ING" chosen, a pupil with
  // "mat" and "LEN" fails at "ING". Empty boxes ask nothing, so with none chosen everyone passes.
  for (const QComboBox* box : Asignaturas) {
    const QString elegida = Eleccion(box);
    if (!elegida.isEmpty() && !ListaAlumno.contains(elegida, Qt::CaseInsensitive)) return false;
  }
  return true;
}

// The tests on the pupil's own row come first, and the subjects are looked up only if those hold.
// After an early false, ListaAlumno still has the codes of a pupil examined before, so a caller
// may use it only when this returns true.
bool TRecuentosForm::PasaAlumno(const data::TableDataset& a) {
  const QString opcion = common::Clipper::AllTrim(Eleccion(OpcionBoxEdit));
  if (!opcion.isEmpty() && data::text(a, QStringLiteral("OPCION")) != opcion) return false;
  const QString sexo = data::text(a, QStringLiteral("SEXO"));
  if (SexoComboBox->currentText() == QLatin1String("Hombres") && sexo != QLatin1String("H"))
    return false;
  if (SexoComboBox->currentText() == QLatin1String("Mujeres") && sexo != QLatin1String("M"))
    return false;
  const bool repite = a.field(QStringLiteral("REPITE"))->asBoolean();
  if (RepitenComboBox1->currentText() == QLatin1String("Repiten") && !repite) return false;
  if (RepitenComboBox1->currentText() == QLatin1String("No Repiten") && repite) return false;
  if (EsBaja(a) || !GrupoDelAlumnoPermitido(Principal, a)) return false;
  CrearListaAsigAlumno(data::text(a, QStringLiteral("EXPED")));
  return CumpleCondiciones();
}

void TRecuentosForm::BotonContarClick() {
  if (Panel.Nivel().isEmpty() || Panel.Curso().isEmpty()) {
    ui::showMessage(this, QStringLiteral("Datos incompletos"));
    return;
  }
  Panel.EjecutarEnEspera(Principal, [this] { Contar(); });
}

void TRecuentosForm::Contar() {
  Panel.Progreso(0);
  std::optional<ui::HourglassCursor> reloj(std::in_place);
  // The earlier result is closed before its table is recreated under the same name.
  Panel.CerrarResultado();
  ListaGrupos.clear();
  ListaCodigos.clear();
  ListaNombres.clear();
  ListaAlumno.clear();
  auto alumnos = data::openTable(Principal.Bases, data::kTavDatos, QStringLiteral("ALUMNOS"),
                                 QStringLiteral("TNCG"));
  const QString t = common::Clipper::AllTrim(Panel.Turno()), n = common::Clipper::AllTrim(Panel.Nivel()),
                c = common::Clipper::AllTrim(Panel.Curso());
  // The joined key bounds the walk; each row is then tested field by field, so that course "10"
  // (which sorts among course "1"'s keys) is passed over without ending it.
  auto delCurso = [&](const data::TableDataset& alumno) {
    return data::text(alumno, QStringLiteral("TURNO")) == t &&
           data::text(alumno, QStringLiteral("NIVEL")) == n &&
           data::text(alumno, QStringLiteral("CURSO")) == c;
  };
  int rango = 0;
  for (data::TableDataset& alumno : data::walkPrefix(*alumnos, QStringLiteral("TNCG"), t + n + c)) {
    if (!delCurso(alumno)) continue;
    // Counts the course's rows, passing or not, because the second walk advances its progress over
    // the same rows.
    ++rango;
    const QString grupo = data::text(alumno, QStringLiteral("GRUPO"));
    if (PasaAlumno(alumno) && !ListaGrupos.contains(grupo, Qt::CaseInsensitive))
      ListaGrupos << grupo;
  }
  OrdenarLista(ListaGrupos);
  // The wait cursor is dropped before a message can appear and put back for the second walk.
  reloj.reset();
  // A count that finds nobody says so, and what an earlier count left is not offered for
  // printing under these choices.
  if (ListaGrupos.isEmpty()) {
    ui::showMessage(this, kNoExistenAlumnos);
    Panel.BotonImprimir->setEnabled(false);
    return;
  }
  if (!QueAsignaturasNC()) {
    Panel.BotonImprimir->setEnabled(false);
    return;
  }
  reloj.emplace();

  // Rows are told apart by the subject's name as stored (30 characters); the first code met
  // names the row. Only the counters that are incremented are written.
  struct Fila {
    QString codigo;
    QMap<int, int> grupos;
    int total = 0;
  };
  QMap<QString, Fila> filas;
  QStringList orden;
  Panel.Progreso(0);
  int visitados = 0;
  for (data::TableDataset& alumno : data::walkPrefix(*alumnos, QStringLiteral("TNCG"), t + n + c)) {
    if (!delCurso(alumno)) continue;
    Panel.Progreso(Porcentaje(++visitados, rango));
    if (!PasaAlumno(alumno)) continue;
    // Groups are numbered from 1, as the columns are: with A, B and C in ListaGrupos, a pupil in B
    // adds to G2.
    const int g = Posicion(ListaGrupos, data::text(alumno, QStringLiteral("GRUPO"))) + 1;
    for (const QString& codigo : ListaAlumno) {
      // Codes outside the plan of this level and course are not counted; for the rest, k finds the
      // name in ListaNombres.
      const int k = Posicion(ListaCodigos, codigo);
      if (k < 0) continue;
      // Cut to the width of ASIGNATURA, so names equal in their first 30 characters meet in one
      // row, as they would look the same in the table.
      const QString nombre = ListaNombres[k].left(30);
      if (!filas.contains(nombre)) {
        filas[nombre].codigo = codigo;
        orden << nombre;
      }
      Fila& f = filas[nombre];
      // A group past the 25th has no column and counts in TOTAL alone, so a row's columns can add
      // up to less than its total.
      if (g <= kMaxGrupos) ++f.grupos[g];
      ++f.total;
    }
  }
  alumnos->close();

  const QString ruta = RecrearTabla(Principal, Tabla());
  {
    // The block ends the life of tabla before AbrirResultado opens the same path.
    auto tabla = dbf::Table::open(ruta);
    for (const QString& nombre : orden) {
      const Fila& f = filas[nombre];
      auto r = tabla->blank();
      r.setValue(QStringLiteral("CODIGO"), f.codigo);
      r.setValue(QStringLiteral("ASIGNATURA"), nombre);
      for (auto it = f.grupos.begin(); it != f.grupos.end(); ++it)
        r.setValue(QStringLiteral("G%1").arg(it.key()), it.value());
      r.setValue(QStringLiteral("TOTAL"), f.total);
      tabla->append(r);
    }
  }
  // The grid gets one column per group found, up to 25: level ESO, course 1 and first group A give
  // the title "ESO 1-A" over G1.
  QList<ui::GridColumn> columnas = {{.field = "ASIGNATURA", .title = "Asignaturas", .width = 30}};
  for (int i = 0; i < ListaGrupos.size() && i < kMaxGrupos; ++i)
    columnas.append({.field = QStringLiteral("G%1").arg(i + 1),
                     .title = n + u' ' + Panel.CursoBoxEdit->currentText() + u'-' +
                              common::Clipper::AllTrim(ListaGrupos[i]),
                     .width = 4});
  columnas.append({.field = "TOTAL", .title = "Total", .width = 4});
  Panel.AbrirResultado(ruta, QStringLiteral("ASIGNATURA"), columnas);
  Panel.TablaRecuentos->first();
  Panel.RecuentosDBGrid->setVisible(true);
  Panel.BotonImprimir->setEnabled(true);
}

void TRecuentosForm::BotonImprimirClick() {
  QStringList titulo;
  // Empty boxes are joined too, so TITULO is five spaces when no subject was chosen.
  for (const QComboBox* box : Asignaturas) titulo << box->currentText();
  QVariantMap valores = {{QStringLiteral("TURNO"), Panel.Turno()},
                         {QStringLiteral("NIVEL"), Panel.Nivel()},
                         {QStringLiteral("CURSO"), Panel.Curso()},
                         {QStringLiteral("EVAL"), OpcionBoxEdit->currentText()},
                         {QStringLiteral("ALUMNOS"), RepitenComboBox1->currentText()},
                         {QStringLiteral("SEXO"), SexoComboBox->currentText()},
                         {QStringLiteral("TITULO"), titulo.join(u' ')}};
  // C1, C2 and so on carry the group names in the order of G1, G2 and so on, so each heading
  // matches its column.
  for (int i = 0; i < ListaGrupos.size() && i < kMaxGrupos; ++i)
    valores[QStringLiteral("C%1").arg(i + 1)] = ListaGrupos[i];
  Imprimir(Principal, TablaTituloRecuentos(), valores, QStringLiteral("CONTASIG.TSM"));
}

}  // namespace tav::listings
