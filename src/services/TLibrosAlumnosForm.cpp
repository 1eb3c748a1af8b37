/*
 * Narrows from level to course to book, then lists the pupils of that course who have the book.
 * ElegirCurso caches the titles and numbers of the course's books, ElegirLibro turns the chosen
 * title into a number and writes the matching pupils to a scratch table, and the grid shows that
 * table. Imprimir adds a second scratch table with the book's own details and launches the report
 * over both. The steps depend on each other in that order, and the print button is enabled
 * together with the grid so that the pupils' table exists before it can be clicked.
 */
#include "services/TLibrosAlumnosForm.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>

#include "common/ContextoPrincipal.h"
#include "common/Servicios.h"
#include "data/Condition.h"
#include "data/Databases.h"
#include "data/Field.h"
#include "data/Helpers.h"
#include "data/Rows.h"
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

}  // namespace

TLibrosAlumnosForm::TLibrosAlumnosForm(common::ContextoPrincipal& principal, QWidget* parent)
    : QDialog(parent), Principal(principal) {
  setObjectName(QStringLiteral("LibrosAlumnosForm"));
  setWindowTitle(QStringLiteral("Libros y Alumnos "));
  auto combo = [this](const char* nombre) {
    auto* c = new QComboBox(this);
    c->setObjectName(QString::fromLatin1(nombre));
    return c;
  };
  NivelBox = combo("NivelBox");
  CursoBox = combo("CursoBox");
  LibroBox = combo("LibroBox");
  LibroBox->setMinimumContentsLength(30);
  CursoBox->setEnabled(false);
  LibroBox->setEnabled(false);
  // Filled before the signals are connected, so loading the levels does not run ElegirNivel.
  PonerNiveles(Principal, NivelBox);
  // currentTextChanged also fires when code changes a box, unlike activated. The handlers must
  // therefore cope with empty text, and code that refills a box may need to block its signals.
  ui::connectGuarded(NivelBox, &QComboBox::currentTextChanged, this,
                     [this](const QString& t) { ElegirNivel(t); });
  ui::connectGuarded(CursoBox, &QComboBox::currentTextChanged, this,
                     [this](const QString& t) { ElegirCurso(t); });
  ui::connectGuarded(LibroBox, &QComboBox::currentTextChanged, this,
                     [this](const QString& t) { ElegirLibro(t); });

  auto* formulario = new QFormLayout;
  formulario->addRow(QStringLiteral("Nivel"), NivelBox);
  formulario->addRow(QStringLiteral("Curso"), CursoBox);
  formulario->addRow(QStringLiteral("Libro"), LibroBox);
  const RejillaListado r = MontarRejillaListado(this, formulario, QStringLiteral("DBGrid1"));
  Rejilla = r.Rejilla;
  Navegador = r.Navegador;
  BotonImprimir = r.BotonImprimir;
  BitBtn1 = r.BitBtn1;
  BotonCerrar = r.BotonCerrar;
  ui::connectGuarded(BotonImprimir, &QPushButton::clicked, this, &TLibrosAlumnosForm::Imprimir);
  MostrarRejilla(false);
  resize(760, 520);
}

TLibrosAlumnosForm::~TLibrosAlumnosForm() = default;

void TLibrosAlumnosForm::MostrarRejilla(bool ver) {
  Rejilla->setVisible(ver);
  Navegador->setVisible(ver);
  BotonImprimir->setEnabled(ver);
}

void TLibrosAlumnosForm::ElegirNivel(const QString& nivel) {
  if (PonerCursosDeNivel(this, Principal, nivel, CursoBox)) MostrarRejilla(false);
}

void TLibrosAlumnosForm::ElegirCurso(const QString& curso) {
  const QString nivel = NivelBox->currentText();
  // An empty text arrives here when the course box is cleared or has no selection; returning
  // leaves the book list untouched.
  if (nivel.isEmpty() || curso.isEmpty()) return;
  // libro_ and Tabla still belong to the former book until ElegirLibro runs again, so the old
  // pupils are hidden and printing is disabled meanwhile.
  MostrarRejilla(false);
  libros_.clear();
  auto libros = data::openTable(Principal.Bases, data::kTavDatos, QStringLiteral("LIBROS"),
                                QStringLiteral("NUMERO"));
  libros->setFilter(Condition::all({Condition::equal(QStringLiteral("NIVEL"), nivel),
                                    Condition::equal(QStringLiteral("CURSO"), curso)}));
  libros->forEachRow([&] {
    // The number is kept beside the title because the combo box carries the title alone;
    // ElegirLibro looks it up here.
    libros_ << std::pair{libros->field(QStringLiteral("TITULONUE"))->asString().trimmed(),
                         libros->field(QStringLiteral("NUMERO"))->asInteger()};
    return true;
  });
  // Held until the method returns. Adding the first item to an empty combo box selects it, which
  // would otherwise run ElegirLibro for a book nobody chose.
  QSignalBlocker bloqueo(LibroBox);
  LibroBox->clear();
  if (libros_.isEmpty()) {
    LibroBox->setEnabled(false);
    ui::information(this, QStringLiteral("No hay Libros definidos en el Nivel-Curso"));
    return;
  }
  for (const auto& [titulo, numero] : libros_) LibroBox->addItem(titulo);
  // With nothing selected, picking even the first book is a change of text and so reaches
  // ElegirLibro.
  LibroBox->setCurrentIndex(-1);
  LibroBox->setEnabled(true);
}

void TLibrosAlumnosForm::ElegirLibro(const QString& titulo) {
  // Two books of one title: the first of them.
  auto it = std::find_if(libros_.begin(), libros_.end(),
                         [&](const auto& l) { return l.first == titulo; });
  // Covers the empty text too: the book chosen before and its list stay in place.
  if (it == libros_.end()) return;
  libro_ = it->second;

  // The grid and the navigator let go of the dataset before it is deleted, or they would keep a
  // dangling pointer. It also has to be gone before TempLiA1 is created again below, since it is
  // open on that table.
  if (Tabla) {
    Rejilla->setDataset(nullptr);
    Navegador->setDataset(nullptr);
    delete Tabla;
    Tabla = nullptr;
  }
  dbf::TagDef exped, alumno;
  exped.name = exped.expression = QStringLiteral("EXPED");
  alumno.name = alumno.expression = QStringLiteral("ALUMNO");
  data::createScratchTable(Principal.Bases, data::kTavTerminal, QStringLiteral("TempLiA1"),
                           CamposAlumno(), {exped, alumno});
  // Opened on the ALUMNO tag, so the grid lists the pupils in that order whatever order they are
  // appended in.
  Tabla = TableDataset::openOn(&Principal.Bases, this, data::kTavTerminal,
                               QStringLiteral("TempLiA1"), QStringLiteral("ALUMNO"));
  auto alumnos = AlumnosDelCurso(Principal, NivelBox->currentText(), CursoBox->currentText());
  auto facturac = data::openTable(Principal.Bases, data::kTavDatos, QStringLiteral("FACTURAC"),
                                  QStringLiteral("EXPEDCC"));
  alumnos->forEachRow([&] {
    // Pupils without the book are passed over; returning true goes on to the next one. The
    // invoices table is opened once, outside the loop, and shared by all these lookups.
    if (!TieneLibro(*facturac, alumnos->field(QStringLiteral("EXPED"))->asString(), libro_))
      return true;
    Tabla->append();
    CopiaAlumno(*Tabla, *alumnos);
    Tabla->post();
    return true;
  });
  // Set after the loop because the rows above are appended through this same dataset. The move to
  // the first row makes the grid open at the top and not on the last pupil added.
  Tabla->setReadOnly(true);
  Tabla->first();
  Rejilla->setDataset(Tabla);
  Rejilla->setColumns(
      {{.field = QStringLiteral("EXPED"), .title = QStringLiteral("nº Exped"), .readOnly = true},
       {.field = QStringLiteral("TURNO"), .title = QStringLiteral("Turno"), .readOnly = true},
       {.field = QStringLiteral("NIVEL"), .title = QStringLiteral("Nivel"), .readOnly = true},
       {.field = QStringLiteral("CURSO"), .title = QStringLiteral("Curso"), .readOnly = true},
       {.field = QStringLiteral("GRUPO"), .title = QStringLiteral("Grupo"), .readOnly = true},
       {.field = QStringLiteral("ALUMNO"), .title = QStringLiteral("Alumno/a"), .readOnly = true}});
  Navegador->setDataset(Tabla);
  MostrarRejilla(true);
}

// Writes TempLiA0 as a single row and leaves TempLiA1 as ElegirLibro filled it, so a book has to
// be chosen before the call.
void TLibrosAlumnosForm::Imprimir() {
  data::createScratchTable(Principal.Bases, data::kTavTerminal, QStringLiteral("TempLiA0"),
                           {FieldDef::C(QStringLiteral("NIVEL"), 5),
                            FieldDef::C(QStringLiteral("CURSO"), 3),
                            FieldDef::C(QStringLiteral("TITULO"), 30),
                            FieldDef::C(QStringLiteral("AUTOR"), 50),
                            FieldDef::C(QStringLiteral("EDITOR"), 30),
                            FieldDef::C(QStringLiteral("CODASIG"), 4)});
  std::unique_ptr<TableDataset> t(TableDataset::openOn(
      &Principal.Bases, nullptr, data::kTavTerminal, QStringLiteral("TempLiA0"), QString()));
  t->append();
  t->field(QStringLiteral("NIVEL"))->setValue(NivelBox->currentText());
  t->field(QStringLiteral("CURSO"))->setValue(CursoBox->currentText());
  auto libros = data::openTable(Principal.Bases, data::kTavDatos, QStringLiteral("LIBROS"),
                                QStringLiteral("NUMERO"));
  // Looks the book up by number, since titles can repeat. If it is no longer in LIBROS, the row is
  // still posted with just the level and the course.
  if (libros->findKey(libro_)) {
    auto copia = [&](const char* a, const char* de) {
      t->field(QString::fromLatin1(a))->setValue(libros->field(QString::fromLatin1(de))->asString().trimmed());
    };
    copia("CODASIG", "CODASIG");
    copia("TITULO", "TITULONUE");
    copia("AUTOR", "AUTORNUE");
    copia("EDITOR", "EDITORNUE");
  }
  t->post();
  // Closes the table before the report is launched, so that the posted row is on file and the
  // table is not held open here.
  t.reset();
  Principal.Servicios().LanzarInforme(QStringLiteral("LibAlum.TLA"));
}

}  // namespace tav::services
