/*
 * Edits the textbooks of one level and course through a single dataset, Libros, which the grid,
 * the navigator and the detail panel share. Choosing a level fills the course box, and choosing a
 * course filters Libros and shows the grid. A post stamps level, course and subject name on the
 * row in beforePost, and both post and cancel end in FinCambio, which closes a change of book. The
 * stock, change, print and close actions first save a pending row through GuardarClick. Printing
 * copies the wanted books into three scratch tables and launches the report on them.
 */
#include "services/TLibrosForm.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSet>
#include <QVBoxLayout>
#include <memory>

#include "common/ContextoPrincipal.h"
#include "common/NumeroAlPostear.h"
#include "common/Servicios.h"
#include "data/Condition.h"
#include "data/Field.h"
#include "data/Helpers.h"
#include "data/Rows.h"
#include "data/TableDataset.h"
#include "services/TEditorialesForm.h"
#include "services/TLibrosExistenciasForm.h"
#include "ui/DbDateEdit.h"
#include "ui/DbEdit.h"
#include "ui/DbEditCombo.h"
#include "ui/DbGrid.h"
#include "ui/DbNavigator.h"
#include "ui/Forms.h"
#include "ui/Guard.h"
#include "ui/MessageBox.h"

namespace tav::services {

using data::Condition;
using data::TableDataset;
using dbf::FieldDef;

namespace {

using Tabla = std::unique_ptr<TableDataset>;

// Opens a table for the scope of the caller: no parent object is passed, so the returned pointer
// is the sole owner and closes the table when it goes. Read-only unless told otherwise; Imprimir
// passes false for the scratch tables it fills.
Tabla Abre(const common::ContextoPrincipal& p, const QString& base, const QString& tabla,
           const QString& tag, bool soloLectura = true) {
  return Tabla(TableDataset::openOn(&p.Bases, nullptr, base, tabla, tag,
                                    {.readOnly = soloLectura}));
}

// Sets one field of the row being written. Callers first put the row in insert or edit state with
// append() or edit(), or call it from beforePost, where the row is already on its way out.
void Pon(TableDataset& t, const char* campo, const QVariant& v) {
  t.field(QString::fromLatin1(campo))->setValue(v);
}

}  // namespace

// The order matters in places: the hooks on Libros are set before the widgets that edit it exist,
// the publisher list is loaded once its combo exists, and the form ends with the books hidden
// until a course is chosen.
TLibrosForm::TLibrosForm(common::ContextoPrincipal& principal, QWidget* parent)
    : QDialog(parent), Principal(principal) {
  setObjectName(QStringLiteral("LibrosForm"));
  setWindowTitle(QStringLiteral("Libros de texto"));

  // Parented to the form, which therefore frees it, and opened for writing, unlike the look-up
  // tables, which go through Abre.
  Libros = TableDataset::openOn(&Principal.Bases, this, data::kTavDatos, QStringLiteral("LIBROS"),
                                QStringLiteral("NIVCUR"));
  Libros->setObjectName(QStringLiteral("LibrosTable"));
  // The keys come from the chosen level and course, not from what the row held: with nivel_ "ESO"
  // and curso_ "1", NIVCUR is written as "ESO1". A pending row must therefore be settled before
  // either of them changes, as ElegirNivel and ElegirCurso do.
  Libros->beforePost = [this](TableDataset& t) {
    Pon(t, "NIVEL", nivel_);
    Pon(t, "CURSO", curso_);
    Pon(t, "NIVCUR", nivel_ + curso_);
    const QString cod = data::text(t, "CODASIG").trimmed();
    // The code itself stands in for the subject name when ASIGNOM has no such code: "MAT", if not
    // found, gives MATERIA "MAT". A blank code skips the look-up and leaves MATERIA blank.
    QString materia = cod;
    if (Tabla asignom = Abre(Principal, data::kTavDatos, QStringLiteral("ASIGNOM"),
                             QStringLiteral("COD"));
        !cod.isEmpty() && asignom->findKey(cod))
      materia = data::text(*asignom, "ASIGNATURA").trimmed();
    // Cut to 20 characters, the width that MATERIA also has in the TempLib3 table built by
    // Imprimir.
    Pon(t, "MATERIA", materia.left(20));
    // A new book counts from the next year and is not a change: with Ano 2024, CURSOCAMB becomes
    // 2025 whatever the panel held. Later edits of the row are not in Insert state, so the value
    // then stays as entered.
    if (t.state() == data::DatasetState::Insert) {
      Pon(t, "CURSOCAMB", Principal.Ano + 1);
      Pon(t, "CAMBIA", false);
    }
  };
  // The number of a new book is given as it is written, the highest plus one, under the lock.
  common::NumeraAlPostear(*Libros, QStringLiteral("NUMERO"));
  // The handler already on the table is captured and called first, so that setting this one does
  // not drop it. Set this after the numbering call above, or a handler installed there could be
  // replaced or miss the chain.
  Libros->afterPost = [this, previo = Libros->afterPost](TableDataset& t) {
    if (previo) previo(t);
    FinCambio();
  };

  NivelBoxEdit = new QComboBox(this);
  NivelBoxEdit->setObjectName(QStringLiteral("NivelBoxEdit"));
  CursoBoxEdit = new QComboBox(this);
  CursoBoxEdit->setObjectName(QStringLiteral("CursoBoxEdit"));
  CursoBoxEdit->setEnabled(false);
  // The blank first entry lets the user go back to having no level chosen.
  NivelBoxEdit->addItem(QString());
  {
    Tabla niveles = Abre(Principal, data::kTavDatos, QStringLiteral("NIVELES"),
                         QStringLiteral("NIVELES"));
    // isEmpty() is asked as well, so that an empty table gives no pass. The two lists grow in
    // step: the position of a code in niveles_ is that of its description in descripciones_, which
    // Imprimir relies on.
    for (bool hay = niveles->first() && !niveles->isEmpty(); hay; hay = niveles->next()) {
      niveles_ << data::text(*niveles, "NIVELES").trimmed();
      descripciones_ << data::text(*niveles, "DESCRIPCIO").trimmed();
      NivelBoxEdit->addItem(niveles_.last());
    }
  }
  // textActivated comes from a choice by the user and not from changes made in code, so refilling
  // the course box in ElegirNivel does not set off ElegirCurso.
  ui::connectGuarded(NivelBoxEdit, &QComboBox::textActivated, this, &TLibrosForm::ElegirNivel);
  ui::connectGuarded(CursoBoxEdit, &QComboBox::textActivated, this, &TLibrosForm::ElegirCurso);

  wwDBGrid1 = new ui::DbGrid(this);
  wwDBGrid1->setObjectName(QStringLiteral("wwDBGrid1"));
  wwDBGrid1->setDataset(Libros);
  DBNavigator1 = new ui::DbNavigator(this);
  DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
  DBNavigator1->setDataset(Libros);
  DBNavigator1->setButtons(ui::NavButton::First | ui::NavButton::Prior | ui::NavButton::Next |
                           ui::NavButton::Last | ui::NavButton::Insert | ui::NavButton::Delete |
                           ui::NavButton::Post | ui::NavButton::Cancel);
  DBNavigator1->setConfirmDelete(true);
  // A cancel from the navigator must also end a change of book, not just one from BotonCancelar.
  // The earlier handler is kept in the chain, as for afterPost.
  Libros->afterCancel = [this, previo = Libros->afterCancel](TableDataset& t) {
    if (previo) previo(t);
    FinCambio();
  };

  GrupoBoxDatosLibro = new QGroupBox(this);
  GrupoBoxDatosLibro->setObjectName(QStringLiteral("GrupoBoxDatosLibro"));
  auto* datos = new QFormLayout(GrupoBoxDatosLibro);
  // These editors are bound to the same dataset as the grid: they show and change its current row,
  // and one post saves what was typed in either place.
  auto* implantacion = new ui::DbDateEdit(GrupoBoxDatosLibro);
  implantacion->setField(Libros, QStringLiteral("FECHAINIC"));
  auto* cursoCamb = new ui::DbEdit(GrupoBoxDatosLibro);
  cursoCamb->setField(Libros, QStringLiteral("CURSOCAMB"));
  auto* importe = new ui::DbEdit(GrupoBoxDatosLibro);
  importe->setField(Libros, QStringLiteral("IMPORTE"));
  auto* iva = new ui::DbEdit(GrupoBoxDatosLibro);
  iva->setField(Libros, QStringLiteral("IVA"));
  auto* grupos = new ui::DbEdit(GrupoBoxDatosLibro);
  grupos->setField(Libros, QStringLiteral("GRUPOS"));
  grupos->setUpperCase(true);
  auto* autor = new ui::DbEdit(GrupoBoxDatosLibro);
  autor->setField(Libros, QStringLiteral("AUTORNUE"));
  autor->setUpperCase(true);
  EditorialCombo = new ui::DbEditCombo(GrupoBoxDatosLibro);
  EditorialCombo->setField(Libros, QStringLiteral("EDITORNUE"));
  EditorialCombo->setUpperCase(true);
  datos->addRow(QString::fromUtf8("Implantación"), implantacion);
  datos->addRow(QStringLiteral("curso"), cursoCamb);
  datos->addRow(QStringLiteral("Importe"), importe);
  datos->addRow(QStringLiteral("IVA"), iva);
  datos->addRow(QString::fromUtf8("Grupos que lo utilizan (si vacío --> Todos)"), grupos);
  datos->addRow(QStringLiteral("Autor - Autores"), autor);
  datos->addRow(QStringLiteral("Editorial"), EditorialCombo);
  CargaEditoriales();

  Label4 = new QLabel(QStringLiteral("Libro que se abandona ..."), this);
  Label4->setObjectName(QStringLiteral("Label4"));
  // During a change of book it shows the book being given up; the hint says so.
  Label4->setToolTip(QStringLiteral("Libro que se abandona ..."));
  Label2 = new QLabel(
      QStringLiteral("Introduzca los datos del nuevo Texto o pulse Cancelar para anular "), this);
  Label2->setObjectName(QStringLiteral("Label2"));

  BotonGuardar = ui::namedButton(this, "&Guardar", "BotonGuardar");
  BotonCancelar = ui::namedButton(this, "&Cancelar", "BotonCancelar");
  BotonCambiar = ui::namedButton(this, "&cambiar &Texto", "BotonCambiar");
  BotonTextoAnterior = ui::namedButton(this, "&Anterior", "BotonTextoAnterior");
  BotonTextoAnterior->setToolTip(QStringLiteral("Ver datos del libro anterior"));
  BotonEditoriales = ui::namedButton(this, "Editoriales", "BotonEditoriales");
  BitBtn2 = ui::namedButton(this, "Existencias", "BitBtn2");
  BotonImprimir = ui::namedButton(this, "Imprimir", "BotonImprimir");
  BotonImprimir->setToolTip(QStringLiteral("Imprimir todos"));
  auto* menu = new QMenu(BotonImprimir);
  const char* const modos[] = {"nivel-curso activo", "cursos del nivel activo",
                               "todos los niveles-cursos"};
  // The menu position is the mode that Imprimir expects: m = 1 takes modos[0], the active course,
  // and m = 3 takes modos[2], everything. m is captured by value, as the loop variable is gone
  // when the entry is chosen.
  for (int m = 1; m <= 3; ++m)
    menu->addAction(QString::fromLatin1(modos[m - 1]), this,
                    [this, m] { ui::guarded(this, [this, m] { Imprimir(m); }); });
  BotonImprimir->setMenu(menu);
  BitBtn1 = ui::namedButton(this, "&Cerrar", "BitBtn1");
  BitBtn1->setToolTip(QString::fromUtf8("Volver al Menú Principal"));
  ui::connectGuarded(BotonGuardar, &QPushButton::clicked, this, &TLibrosForm::GuardarClick);
  ui::connectGuarded(BotonCancelar, &QPushButton::clicked, this, &TLibrosForm::CancelarClick);
  ui::connectGuarded(BotonCambiar, &QPushButton::clicked, this, &TLibrosForm::CambiarTextoClick);
  ui::connectGuarded(BotonTextoAnterior, &QPushButton::clicked, this,
                     &TLibrosForm::TextoAnteriorClick);
  ui::connectGuarded(BotonEditoriales, &QPushButton::clicked, this,
                     &TLibrosForm::EditorialesClick);
  ui::connectGuarded(BitBtn2, &QPushButton::clicked, this, &TLibrosForm::ExistenciasClick);
  // Goes through done(), which saves the pending row before the form closes.
  connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);

  auto* arriba = new QHBoxLayout;
  arriba->addWidget(new QLabel(QStringLiteral("Nivel"), this));
  arriba->addWidget(NivelBoxEdit);
  arriba->addWidget(new QLabel(QStringLiteral("Curso"), this));
  arriba->addWidget(CursoBoxEdit);
  arriba->addStretch();
  arriba->addWidget(BotonImprimir);
  auto* medio = new QHBoxLayout;
  medio->addWidget(wwDBGrid1, 2);
  auto* derecha = new QVBoxLayout;
  derecha->addWidget(GrupoBoxDatosLibro);
  auto* editorial = new QHBoxLayout;
  editorial->addWidget(BotonEditoriales);
  editorial->addWidget(BitBtn2);
  derecha->addLayout(editorial);
  derecha->addStretch();
  medio->addLayout(derecha, 1);
  auto* abajo = new QHBoxLayout;
  abajo->addWidget(DBNavigator1);
  abajo->addStretch();
  for (QPushButton* b : {BotonCambiar, BotonTextoAnterior, BotonGuardar, BotonCancelar, BitBtn1})
    abajo->addWidget(b);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(arriba);
  layout->addLayout(medio, 1);
  layout->addWidget(Label4);
  layout->addWidget(Label2);
  layout->addLayout(abajo);
  resize(wwDBGrid1->charsToPixels(120), 480);

  // Keeps books out of the grid until ElegirCurso puts the filter of a real course in its place.
  Libros->setFilter(Condition::equal(QStringLiteral("NUMERO"), -1));
  MuestraLibros(false);
  Label2->hide();
  Label4->hide();
}

// Nothing to release by hand: the widgets and Libros belong to the form through their Qt parents.
TLibrosForm::~TLibrosForm() = default;

// Replaces the whole list of the combo with the names in EDITORIA, in the order of its EDITORIAL
// tag. Run again after the publishers dialog so that new names can be picked at once.
void TLibrosForm::CargaEditoriales() {
  QStringList nombres;
  Tabla editoria = Abre(Principal, data::kTavDatos, QStringLiteral("EDITORIA"),
                        QStringLiteral("EDITORIAL"));
  for (bool hay = editoria->first() && !editoria->isEmpty(); hay; hay = editoria->next())
    nombres << data::text(*editoria, "EDITORIAL").trimmed();
  EditorialCombo->setList(nombres);
}

// Shows or hides the controls that work on a book. The print button stays in sight and is just
// disabled. Label2 and Label4 are not handled here, and FinCambio later reads the visibility of
// the grid set here to decide which buttons return.
void TLibrosForm::MuestraLibros(bool si) {
  for (QWidget* w : std::initializer_list<QWidget*>{wwDBGrid1, DBNavigator1, GrupoBoxDatosLibro,
                                                    BotonEditoriales, BitBtn2, BotonCambiar,
                                                    BotonTextoAnterior})
    w->setVisible(si);
  BotonImprimir->setEnabled(si);
}

// A blank level hides the books and disables the course box; a level without courses gives a
// message and changes nothing else. nivel_ takes the new value once courses have been found.
void TLibrosForm::ElegirNivel(const QString& nivel) {
  // Settles a pending row while nivel_ and curso_ still describe it, since beforePost stamps
  // whatever they hold at that moment.
  Libros->checkBrowseMode();
  if (nivel.trimmed().isEmpty()) {
    CursoBoxEdit->setEnabled(false);
    MuestraLibros(false);
    return;
  }
  QStringList cursos;
  Tabla nivcur = Abre(Principal, data::kTavDatos, QStringLiteral("NIVCUR"), QStringLiteral("NIVEL"));
  // Both ends of the range are the same, so the NIVEL tag yields just the rows of this level.
  nivcur->setRange(nivel, nivel);
  for (bool hay = nivcur->first() && !nivcur->isEmpty(); hay; hay = nivcur->next())
    cursos << data::text(*nivcur, "CURSO").trimmed();
  if (cursos.isEmpty()) {
    ui::information(this, QStringLiteral("No hay cursos definidos en el Nivel"));
    return;
  }
  nivel_ = nivel.trimmed();
  // curso_ still belongs to the former level until a course is chosen, so the grid is hidden to
  // keep books from being entered under a mixed key.
  MuestraLibros(false);
  CursoBoxEdit->clear();
  CursoBoxEdit->addItems(cursos);
  // Filling an empty combo selects its first entry; clearing that makes the user choose a course,
  // and this choice is what runs ElegirCurso.
  CursoBoxEdit->setCurrentIndex(-1);
  CursoBoxEdit->setEnabled(true);
}

// Needs a level taken by ElegirNivel. It moves Libros to the books of the course and rebuilds the
// grid columns, because the pick list of subjects changes with the course.
void TLibrosForm::ElegirCurso(const QString& curso) {
  if (nivel_.isEmpty()) return;
  // As in ElegirNivel, the pending row has to be settled before curso_ and the filter change under
  // it.
  Libros->checkBrowseMode();
  curso_ = curso.trimmed();
  // Compared as values, never pasted into an expression: a quote in a code changes nothing.
  Libros->setFilter(Condition::equal(QStringLiteral("NIVCUR"), nivel_ + curso_));
  Libros->first();
  asignaturas_.clear();
  Tabla asigcur = Abre(Principal, data::kTavDatos, QStringLiteral("ASIGCUR"), {});
  // The key is the plain joining of level and course, with no separator: "ESO" and "2" look for
  // "ESO2". This table spells the field NIV_CUR, unlike LIBROS.
  asigcur->setFilter(Condition::equal(QStringLiteral("NIV_CUR"), nivel_ + curso_));
  for (bool hay = asigcur->first() && !asigcur->isEmpty(); hay; hay = asigcur->next())
    asignaturas_ << data::text(*asigcur, "CODASIG").trimmed();
  QList<QPair<QString, QString>> lista;
  // Both halves of the pair are the code, so the list shows exactly what is stored in CODASIG.
  for (const QString& a : asignaturas_) lista << qMakePair(a, a);
  wwDBGrid1->setColumns({
      {.field = QStringLiteral("TITULONUE"), .title = QString::fromUtf8("Título"),
       .upperCase = true},
      {.field = QStringLiteral("CODASIG"), .title = QStringLiteral("Asig."), .width = 5,
       .editor = ui::GridColumn::Editor::PickList, .pickList = lista, .upperCase = true},
  });
  MuestraLibros(true);
  Label2->hide();
}

// commitEdit comes first because a cell still being typed in has not reached the dataset, and
// posting before it would leave that text out. With nothing pending no post is made, so the other
// actions can call this freely. The labels and buttons are put back by afterPost.
void TLibrosForm::GuardarClick() {
  wwDBGrid1->commitEdit();
  if (Libros->isEditing()) Libros->post();
}

void TLibrosForm::CancelarClick() {
  if (Libros->isEditing()) Libros->cancel();
  // Called directly too, because afterCancel does not run when there was no edit to cancel. A
  // second call has no further effect.
  FinCambio();
}

void TLibrosForm::FinCambio() {
  Label2->hide();
  Label4->hide();
  // isVisibleTo tells whether the grid would show if the form did, so the answer also holds while
  // the form itself is hidden. With no course chosen the grid is hidden and both buttons stay
  // hidden with it.
  BotonTextoAnterior->setVisible(wwDBGrid1->isVisibleTo(this));
  BotonCambiar->setVisible(wwDBGrid1->isVisibleTo(this));
}

// The change is made inside the same row: the current title, authors and publisher move to the
// "ANT" fields and the "NUE" ones await the new book. The row keeps its NUMERO, and just one
// former book is remembered, as an earlier TITULOANT is overwritten. Nothing is written until the
// row is posted.
void TLibrosForm::CambiarTextoClick() {
  // Saved first, so that a later cancel undoes the change of book and not the edits made before
  // it.
  GuardarClick();
  if (Libros->isEmpty()) return;
  BotonTextoAnterior->hide();
  BotonCambiar->hide();
  // Taken before the fields are blanked below, as the label is where the user still sees the book
  // being given up, in the form "title. authors. publisher".
  Label4->setText(data::text(*Libros, "TITULONUE").trimmed() + QStringLiteral(". ") +
                  data::text(*Libros, "AUTORNUE").trimmed() + QStringLiteral(". ") +
                  data::text(*Libros, "EDITORNUE").trimmed());
  Label4->show();
  Libros->edit();
  Pon(*Libros, "TITULOANT", Libros->field(QStringLiteral("TITULONUE"))->value());
  Pon(*Libros, "AUTORANT", Libros->field(QStringLiteral("AUTORNUE"))->value());
  Pon(*Libros, "EDITORANT", Libros->field(QStringLiteral("EDITORNUE"))->value());
  Pon(*Libros, "FECHAINIC", QDate::currentDate());
  Pon(*Libros, "FECHACAMB", QDate::currentDate());
  // The current year, where a new book gets the next one. beforePost leaves it alone because the
  // row is in edit state, not insert.
  Pon(*Libros, "CURSOCAMB", Principal.Ano);
  Pon(*Libros, "CAMBIA", true);
  Pon(*Libros, "AUTORNUE", QString());
  Pon(*Libros, "EDITORNUE", QString());
  Pon(*Libros, "TITULONUE", QStringLiteral("???"));
  Label2->show();
}

// Reads the "ANT" fields of the current row. The title alone decides whether there was a former
// book; blank authors or publisher are shown as they are.
void TLibrosForm::TextoAnteriorClick() {
  if (data::text(*Libros, "TITULOANT").trimmed().isEmpty()) {
    ui::information(this, QString::fromUtf8(
                              "No existe información sobre el libro al que sustituyó el actual"));
    return;
  }
  // The date can be missing on a row with a former title; its line then ends after the caption.
  const QDate cambio = Libros->field(QStringLiteral("FECHACAMB"))->asDate();
  ui::information(
      this, QString::fromUtf8("Título: ") + data::text(*Libros, "TITULOANT").trimmed() +
                QStringLiteral("\n\rAutor : ") + data::text(*Libros, "AUTORANT").trimmed() +
                QStringLiteral("\n\rEditorial: ") + data::text(*Libros, "EDITORANT").trimmed() +
                QStringLiteral("\n\rF. cambio: ") +
                (cambio.isValid() ? cambio.toString(QStringLiteral("dd/MM/yyyy")) : QString()));
}

void TLibrosForm::EditorialesClick() {
  {
    // The inner block destroys the dialog before the list is read again.
    TEditorialesForm f(Principal, this);
    f.exec();
  }
  CargaEditoriales();
}

void TLibrosForm::ExistenciasClick() {
  // A new book gets its NUMERO as it is posted, and the stock form is opened by that number, so
  // the row must be written first.
  GuardarClick();
  if (Libros->isEmpty()) return;
  TLibrosExistenciasForm f(Principal, this,
                           static_cast<qint64>(Libros->field(QStringLiteral("NUMERO"))->asFloat()),
                           data::text(*Libros, "EDITORNUE").trimmed());
  f.exec();
}

// Builds three levels of scratch data for the report: TempLib1 the levels, TempLib2 the courses
// and TempLib3 the books. Two books of ESO 1 and one of ESO 2 give one, two and three rows. A
// pending edit is saved first so that it is printed too.
void TLibrosForm::Imprimir(int modo) {
  GuardarClick();
  const QString nivel = NivelBoxEdit->currentText().trimmed();
  const QString curso = CursoBoxEdit->currentText().trimmed();
  auto C = [](const char* n, int w) { return FieldDef::C(QString::fromLatin1(n), w); };
  data::createScratchTable(Principal.Bases, data::kTavTerminal, QStringLiteral("TempLib1"),
                           {C("NIVELES", 5), C("DESCRIPCIO", 40)}, {dbf::TagDef::on("NIVELES")});
  data::createScratchTable(Principal.Bases, data::kTavTerminal, QStringLiteral("TempLib2"),
                           {C("NIVEL", 5), C("CURSO", 3), C("NIVCURSO", 8)},
                           {dbf::TagDef::on("NIVEL"), dbf::TagDef::on("NIVCURSO")});
  // Fields copied under the same name in LIBROS and TempLib3. PRECIO is filled apart because its
  // source is called IMPORTE.
  const char* const campos3[] = {"NIVEL",     "CURSO",     "NIVCUR",    "CODASIG",
                                 "MATERIA",   "TITULOANT", "TITULONUE", "AUTORANT",
                                 "AUTORNUE",  "EDITORANT", "EDITORNUE", "FECHAINIC",
                                 "FECHACAMB", "CAMBIA",    "CURSOCAMB"};
  data::createScratchTable(
      Principal.Bases, data::kTavTerminal, QStringLiteral("TempLib3"),
      {C("NIVEL", 5), C("CURSO", 3), C("NIVCUR", 8), C("CODASIG", 4), C("MATERIA", 20),
       C("TITULOANT", 30), C("TITULONUE", 30), C("AUTORANT", 50), C("AUTORNUE", 50),
       C("EDITORANT", 30), C("EDITORNUE", 30), FieldDef::D(QStringLiteral("FECHAINIC")),
       FieldDef::D(QStringLiteral("FECHACAMB")), FieldDef::L(QStringLiteral("CAMBIA")),
       FieldDef::N(QStringLiteral("CURSOCAMB"), 4),
       {QStringLiteral("PRECIO"), dbf::FieldType::Float, 10, 2}},
      {dbf::TagDef::on("NIVEL"), dbf::TagDef::on("NIVCUR")});
  // A second handle on the table, since Libros is filtered to one course and moving it would shift
  // the grid.
  Tabla libros = Abre(Principal, data::kTavDatos, QStringLiteral("LIBROS"), QStringLiteral("NIVCUR"));
  Tabla t1 = Abre(Principal, data::kTavTerminal, QStringLiteral("TempLib1"), {}, false);
  Tabla t2 = Abre(Principal, data::kTavTerminal, QStringLiteral("TempLib2"), {}, false);
  Tabla t3 = Abre(Principal, data::kTavTerminal, QStringLiteral("TempLib3"), {}, false);
  QSet<QString> niveles, cursos;
  for (bool hay = libros->first() && !libros->isEmpty(); hay; hay = libros->next()) {
    const QString n = data::text(*libros, "NIVEL").trimmed(),
                  c = data::text(*libros, "CURSO").trimmed();
    // With ESO and 1 chosen, a book of ESO 2 is left out in mode 1 and kept in mode 2; one of BACH
    // 1 is left out in both and kept in mode 3.
    if ((modo <= 2 && n != nivel) || (modo == 1 && c != curso)) continue;
    // The sets let a level or course through once, so those without books get no row.
    if (!niveles.contains(n)) {
      niveles.insert(n);
      t1->append();
      Pon(*t1, "NIVELES", n);
      // A level code absent from NIVELES gives -1 and is printed with a blank description.
      const int i = niveles_.indexOf(n);
      Pon(*t1, "DESCRIPCIO", i >= 0 ? descripciones_[i] : QString());
      t1->post();
    }
    if (!cursos.contains(n + c)) {
      cursos.insert(n + c);
      t2->append();
      Pon(*t2, "NIVEL", n);
      Pon(*t2, "CURSO", c);
      Pon(*t2, "NIVCURSO", n + c);
      t2->post();
    }
    t3->append();
    for (const char* campo : campos3) Pon(*t3, campo, libros->field(QString::fromLatin1(campo))->value());
    Pon(*t3, "PRECIO", libros->field(QStringLiteral("IMPORTE"))->value());
    t3->post();
  }
  // The scratch tables are closed before the report is launched, so that it does not meet them
  // still open for writing here.
  t1.reset();
  t2.reset();
  t3.reset();
  Principal.Servicios().LanzarInforme(QStringLiteral("LTexto.TLD"));
}

// Closing saves a pending book, as "&Guardar" does; a refused one keeps the form open.
void TLibrosForm::done(int r) {
  // Qt brings accept, reject and the window's close button through done(), so the save covers them
  // together, Escape included.
  if (!ui::guarded(this, [this] { GuardarClick(); })) return;
  QDialog::done(r);
}

}  // namespace tav::services
