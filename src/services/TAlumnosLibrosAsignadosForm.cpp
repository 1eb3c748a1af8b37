/*
 * Shows which pupils of a level and course have each of the course's books, as a grid with a
 * column per book and a count at the foot, and prints it. Choosing a level refills the course box;
 * choosing a course reads its books, rebuilds the work table TempALi1 with a row for each pupil
 * who has one of them, and shows it. Printing adds only the headings, in TempALi0, so it needs a
 * course loaded first. Book i is tied to field Campo i and to asignaturas_[i] in both tables and
 * in the grid, so the three must keep the same order.
 */
#include "services/TAlumnosLibrosAsignadosForm.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

#include "common/ContextoPrincipal.h"
#include "common/Servicios.h"
#include "data/Condition.h"
#include "data/Databases.h"
#include "data/Field.h"
#include "data/Helpers.h"
#include "data/TableDataset.h"
#include "services/ListadosLibros.h"
#include "services/TListadoLibrosCursoForm.h"
#include "ui/DbGrid.h"
#include "ui/DbNavigator.h"
#include "ui/Guard.h"
#include "ui/MessageBox.h"

namespace tav::services {

using data::Condition;
using data::TableDataset;
using dbf::FieldDef;

namespace {

// Gives the field name for book i, counted from 0: book 0 is Campo0 and, with kColumnas at 31, the
// last is Campo30.
QString Campo(int i) { return QStringLiteral("Campo%1").arg(i); }

// The tag is named after the field it sorts on, so the code below can open the table, or change
// its order, by field name.
dbf::TagDef IndiceDe(const QString& campo) {
  dbf::TagDef t;
  t.name = t.expression = campo;
  return t;
}

}  // namespace

TAlumnosLibrosAsignadosForm::TAlumnosLibrosAsignadosForm(common::ContextoPrincipal& principal,
                                                         QWidget* parent)
    : QDialog(parent), Principal(principal) {
  setObjectName(QStringLiteral("AlumnosLibrosAsignadosForm"));
  setWindowTitle(QStringLiteral("Alumnos y Libros asignados"));
  NivelBox = new QComboBox(this);
  NivelBox->setObjectName(QStringLiteral("NivelBox"));
  CursoBox = new QComboBox(this);
  CursoBox->setObjectName(QStringLiteral("CursoBox"));
  CursoBox->setEnabled(false);
  // The levels go in before the signals are connected, so filling the box does not run ElegirNivel
  // on a half-built dialog.
  PonerNiveles(Principal, NivelBox);
  ui::connectGuarded(NivelBox, &QComboBox::currentTextChanged, this,
                     [this](const QString& t) { ElegirNivel(t); });
  ui::connectGuarded(CursoBox, &QComboBox::currentTextChanged, this,
                     [this](const QString& t) { ElegirCurso(t); });

  auto* formulario = new QFormLayout;
  formulario->addRow(QStringLiteral("Nivel"), NivelBox);
  formulario->addRow(QStringLiteral("Curso"), CursoBox);
  // These widgets must exist before MostrarRejilla(false) below, which uses the grid, the
  // navigator and the print button.
  const RejillaListado r = MontarRejillaListado(this, formulario, QStringLiteral("wwDBGrid1"));
  Rejilla = r.Rejilla;
  Navegador = r.Navegador;
  BotonImprimir = r.BotonImprimir;
  BitBtn1 = r.BitBtn1;
  BotonCerrar = r.BotonCerrar;
  BotonImprimir->setToolTip(QStringLiteral("Imprimir Tabla de Alumnos y Libros asignados"));
  ui::connectGuarded(BotonImprimir, &QPushButton::clicked, this,
                     &TAlumnosLibrosAsignadosForm::Imprimir);
  MostrarRejilla(false);
  resize(900, 560);
}

TAlumnosLibrosAsignadosForm::~TAlumnosLibrosAsignadosForm() = default;

// The print button follows the grid, so Imprimir can be clicked only while a loaded course is on
// screen.
void TAlumnosLibrosAsignadosForm::MostrarRejilla(bool ver) {
  Rejilla->setVisible(ver);
  Navegador->setVisible(ver);
  BotonImprimir->setEnabled(ver);
}

void TAlumnosLibrosAsignadosForm::ElegirNivel(const QString& nivel) {
  if (PonerCursosDeNivel(this, Principal, nivel, CursoBox)) MostrarRejilla(false);
}

// Rebuilds everything for one course: first its books, then the work table, then the grid columns.
// The grid stays hidden until the last step, so a failure on the way leaves nothing half loaded to
// look at or print.
void TAlumnosLibrosAsignadosForm::ElegirCurso(const QString& curso) {
  const QString nivel = NivelBox->currentText();
  // The box also reports an empty text when it is cleared; that is no choice, and the table
  // already loaded is left alone.
  if (nivel.isEmpty() || curso.isEmpty()) return;
  MostrarRejilla(false);

  // The course's books, one column each, in NIVCUR order.
  QList<int> numeros;
  // Cleared and filled in step with numeros, so index i means the same book in both.
  asignaturas_.clear();
  QStringList fuera;
  {
    std::unique_ptr<TableDataset> libros(
        TableDataset::openOn(&Principal.Bases, nullptr, data::kTavDatos, QStringLiteral("LIBROS"),
                             QStringLiteral("NIVCUR"), {.readOnly = true}));
    libros->setFilter(Condition::all({Condition::equal(QStringLiteral("NIVEL"), nivel),
                                      Condition::equal(QStringLiteral("CURSO"), curso)}));
    libros->forEachRow([&] {
      const QString asig = libros->field(QStringLiteral("CODASIG"))->asString().trimmed();
      // Only the first 31 books get a column. With 33 books, 31 go to Campo0 to Campo30 and the
      // other two are named in the warning.
      if (numeros.size() < kColumnas) {
        numeros << libros->field(QStringLiteral("NUMERO"))->asInteger();
        asignaturas_ << asig;
      } else {
        fuera << asig + QStringLiteral(" (") +
                     libros->field(QStringLiteral("TITULONUE"))->asString().trimmed() + u')';
      }
      return true;
    });
  }
  if (!fuera.isEmpty())
    ui::warning(this, QString::fromUtf8("El curso tiene más de %1 libros; la tabla muestra los %1 "
                                        "primeros y deja fuera:\n%2")
                          .arg(kColumnas)
                          .arg(fuera.join(u'\n')));

  // The grid and navigator let go of the dataset before it is deleted, and it is deleted before
  // TempALi1 is created again under the same name. The null keeps a later failure from leaving a
  // dangling pointer.
  if (Tabla) {
    Rejilla->setDataset(nullptr);
    Navegador->setDataset(nullptr);
    delete Tabla;
    Tabla = nullptr;
  }
  QVector<FieldDef> campos = CamposAlumno();
  // The table has all 31 book fields whatever the course; those beyond its books stay unset and
  // get no grid column.
  for (int i = 0; i < kColumnas; ++i) campos << FieldDef::N(Campo(i), 2);
  data::createScratchTable(Principal.Bases, data::kTavTerminal, QStringLiteral("TempALi1"), campos,
                           {IndiceDe(QStringLiteral("EXPED")), IndiceDe(QStringLiteral("ALUMNO"))});
  Tabla = TableDataset::openOn(&Principal.Bases, this, data::kTavTerminal,
                               QStringLiteral("TempALi1"), QStringLiteral("EXPED"));
  auto alumnos = AlumnosDelCurso(Principal, nivel, curso);
  std::unique_ptr<TableDataset> facturac(
      TableDataset::openOn(&Principal.Bases, nullptr, data::kTavDatos, QStringLiteral("FACTURAC"),
                           QStringLiteral("EXPEDCC"), {.readOnly = true}));
  alumnos->forEachRow([&] {
    const QString exped = alumnos->field(QStringLiteral("EXPED"))->asString().trimmed();
    bool anotado = false;
    for (int i = 0; i < numeros.size(); ++i) {
      // A pupil with none of the books never reaches the append below, and so has no row.
      if (!TieneLibro(*facturac, exped, numeros[i])) continue;
      // The first book found creates the row and later ones edit it, which relies on the row just
      // posted still being the current one. A pupil with books 0 and 3 gets an append with Campo0
      // at 1, then an edit with Campo3 at 1.
      if (anotado) {
        Tabla->edit();
      } else {
        Tabla->append();
        CopiaAlumno(*Tabla, *alumnos);
        anotado = true;
      }
      // The mark is a number so that the Sum footer of the column gives the count of pupils with
      // that book.
      Tabla->field(Campo(i))->setValue(1);
      Tabla->post();
    }
    return true;
  });
  // The table was filled in EXPED order and is shown by ALUMNO. It turns read-only only now, since
  // the loop above had to write to it.
  Tabla->setTagName(QStringLiteral("ALUMNO"));
  Tabla->setReadOnly(true);
  Tabla->first();

  QList<ui::GridColumn> columnas{
      {.field = QStringLiteral("ALUMNO"), .title = QStringLiteral("Nombre"), .width = 45,
       .readOnly = true, .footer = ui::GridColumn::Footer::Text,
       .footerText = QStringLiteral("Totales:")},
      {.field = QStringLiteral("GRUPO"), .title = QStringLiteral("Gr."), .width = 3,
       .readOnly = true}};
  for (int i = 0; i < asignaturas_.size(); ++i)
    columnas << ui::GridColumn{.field = Campo(i), .title = asignaturas_[i], .width = 4,
                               .readOnly = true, .footer = ui::GridColumn::Footer::Sum,
                               .alignment = Qt::AlignCenter};
  Rejilla->setDataset(Tabla);
  Rejilla->setColumns(columnas);
  Navegador->setDataset(Tabla);
  MostrarRejilla(true);
}

// Writes a single row with the level, the course and the subject code that heads each column. The
// pupils' rows are not written again, as TempALi1 still holds them from ElegirCurso.
void TAlumnosLibrosAsignadosForm::Imprimir() {
  QVector<FieldDef> campos{FieldDef::C(QStringLiteral("NIVEL"), 5),
                           FieldDef::C(QStringLiteral("CURSO"), 3)};
  for (int i = 0; i < kColumnas; ++i) campos << FieldDef::C(Campo(i), 4);
  data::createScratchTable(Principal.Bases, data::kTavTerminal, QStringLiteral("TempALi0"), campos);
  {
    // The block closes TempALi0 before the report is launched.
    std::unique_ptr<TableDataset> t(TableDataset::openOn(
        &Principal.Bases, nullptr, data::kTavTerminal, QStringLiteral("TempALi0"), QString()));
    t->append();
    t->field(QStringLiteral("NIVEL"))->setValue(NivelBox->currentText());
    t->field(QStringLiteral("CURSO"))->setValue(CursoBox->currentText());
    for (int i = 0; i < asignaturas_.size(); ++i) t->field(Campo(i))->setValue(asignaturas_[i]);
    t->post();
  }
  Principal.Servicios().LanzarInforme(QStringLiteral("AlumLib.TLA"));
}

}  // namespace tav::services
