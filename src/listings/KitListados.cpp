/*
 * Gives the pupil listings their common parts: row readers, choice lists, a filter, the panel of
 * controls and the count job. ContarAlumnos closes the earlier result, walks ALUMNOS under the
 * filter, lets a callback write the rows of a rebuilt scratch table and hands that table to the
 * panel's grid. BotonImprimir follows the state of the result: CerrarResultado turns it off and
 * MostrarCuenta turns it on when there are rows. Imprimir writes the title table and then launches
 * the report. Progress is shown while the job runs inside EjecutarEnEspera.
 */
#include "KitListados.h"

#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSet>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <optional>

#include "common/Accesos.h"
#include "common/BajaAlumno.h"
#include "common/Clipper.h"
#include "common/ContextoPrincipal.h"
#include "common/Servicios.h"
#include "common/TWaitForm.h"
#include "data/Helpers.h"
#include "data/TableDataset.h"
#include "dbf/Table.h"
#include "ui/DbGrid.h"
#include "ui/Forms.h"
#include "ui/MessageBox.h"

namespace tav::listings {

using data::TableDataset;

// ---- Reading a pupil row -------------------------------------------------------------------

QString NombreAlumno(const TableDataset& alumno) {
  // The blank after the first surname is written even when the second is empty, which gives "Ruiz
  // , Ana".
  return data::text(alumno, QStringLiteral("APELLIDO1")) + u' ' +
         data::text(alumno, QStringLiteral("APELLIDO2")) + QStringLiteral(", ") +
         data::text(alumno, QStringLiteral("NOMBRE"));
}

QString DireccionAlumno(const TableDataset& alumno) {
  return data::text(alumno, QStringLiteral("DIRECCION")) + QStringLiteral(". ") +
         data::text(alumno, QStringLiteral("CP")) + QStringLiteral(". ") +
         data::text(alumno, QStringLiteral("LOCALIDAD"));
}

QString SiNo(const TableDataset& ds, const QString& campo) {
  return ds.field(campo)->asBoolean() ? QStringLiteral("Sí") : QStringLiteral("No");
}

bool EsBaja(const TableDataset& alumno) { return common::AlumnoDeBaja(alumno); }

QString GrupoNombre(const TableDataset& alumno) {
  // The group comes first, so ordering by this text keeps a group's pupils together, by surnames
  // and name within it.
  return data::text(alumno, QStringLiteral("GRUPO")) +
         data::text(alumno, QStringLiteral("APELLIDO1")) +
         data::text(alumno, QStringLiteral("APELLIDO2")) +
         data::text(alumno, QStringLiteral("NOMBRE"));
}

bool GrupoDelAlumnoPermitido(const common::ContextoPrincipal& principal,
                             const data::TableDataset& alumno) {
  return common::GrupoPermitido(principal, data::text(alumno, QStringLiteral("TURNO")),
                                data::text(alumno, QStringLiteral("NIVEL")),
                                data::text(alumno, QStringLiteral("CURSO")),
                                data::text(alumno, QStringLiteral("GRUPO")));
}

QVector<dbf::FieldDef> CamposAlumno() {
  using dbf::FieldDef;
  return {FieldDef::C("NOMBRE", 35), FieldDef::C("TURNO", 1), FieldDef::C("NIVEL", 5),
          FieldDef::C("CURSO", 3), FieldDef::C("GRUPO", 2)};
}

void EscribirAlumno(const TableDataset& alumno, dbf::Record& fila) {
  fila.setValue(QStringLiteral("NOMBRE"), NombreAlumno(alumno));
  // The four fields have the same names in ALUMNOS and in the scratch row, so CamposAlumno and
  // this list must change together.
  for (const char* c : {"TURNO", "NIVEL", "CURSO", "GRUPO"})
    fila.setValue(QLatin1String(c), data::text(alumno, QLatin1String(c)));
}

QVector<dbf::FieldDef> CamposGrupo(int anchoPendientes) {
  using dbf::FieldDef;
  // The fields of CamposAlumno come first, so EscribirAlumno can fill that part of the row. The
  // width of PENDIENTES is left to the listing.
  return CamposAlumno() << FieldDef::C("ASIGNATUR", 75) << FieldDef::C("DIRECCION", 50)
                        << FieldDef::C("TELEFONO", 12) << FieldDef::C("REPITE", 2)
                        << FieldDef::C("AGOTACONV", 2) << FieldDef::C("OPCION", 1)
                        << FieldDef::C("PENDIENTES", anchoPendientes) << FieldDef::D("FENAC");
}

// Fills the fields of CamposGrupo except PENDIENTES, which stays blank unless the caller writes
// it.
void EscribirFichaGrupo(const TableDataset& a, const QString& asignaturas, dbf::Record& fila) {
  EscribirAlumno(a, fila);
  fila.setValue(QStringLiteral("DIRECCION"), DireccionAlumno(a));
  fila.setValue(QStringLiteral("TELEFONO"), data::text(a, QStringLiteral("TELEFONO")));
  fila.setValue(QStringLiteral("REPITE"), SiNo(a, QStringLiteral("REPITE")));
  fila.setValue(QStringLiteral("AGOTACONV"), SiNo(a, QStringLiteral("AGOTACONV")));
  fila.setValue(QStringLiteral("OPCION"), data::text(a, QStringLiteral("OPCION")));
  // The value is passed as it is, not as text, because the target is a date field.
  fila.setValue(QStringLiteral("FENAC"), a.field(QStringLiteral("FENAC"))->value());
  fila.setValue(QStringLiteral("ASIGNATUR"), asignaturas);
}

QVector<dbf::FieldDef> CamposModalidad() {
  using dbf::FieldDef;
  return {FieldDef::C("CODIGO_MOD", 5), FieldDef::C("MODALIDAD", 70), FieldDef::C("SUBMODAL", 40)};
}

QString ClaveModalidad(const TableDataset& a) {
  // Each part is trimmed before joining, so padding does not spoil the search: "BAC ", "1" and "H"
  // give "BAC1H".
  return common::Clipper::AllTrim(data::text(a, QStringLiteral("NIVEL"))) +
         common::Clipper::AllTrim(data::text(a, QStringLiteral("CURSO"))) +
         common::Clipper::AllTrim(data::text(a, QStringLiteral("OPCION")));
}

bool EscribirModalidad(TableDataset& modal, const TableDataset& alumno, dbf::Record& fila) {
  // modal must be open on an order that matches ClaveModalidad. When no row matches, fila is left
  // untouched and the caller decides what to do with the pupil.
  if (!modal.findKey(ClaveModalidad(alumno))) return false;
  const QString submodal = data::text(modal, QStringLiteral("SUBMODAL"));
  fila.setValue(QStringLiteral("CODIGO_MOD"), data::text(modal, QStringLiteral("CODIGO")));
  // MODALIDAD carries both names joined by ". ", while SUBMODAL repeats the second one by itself.
  fila.setValue(QStringLiteral("MODALIDAD"),
                data::text(modal, QStringLiteral("MODALIDAD")) + QStringLiteral(". ") + submodal);
  fila.setValue(QStringLiteral("SUBMODAL"), submodal);
  return true;
}

// ---- Choice lists --------------------------------------------------------------------------

void OrdenarLista(QStringList& lista) {
  // An empty first entry stands for "no choice" and stays in front; the sort starts after it. In
  // an empty list both ends coincide and nothing moves.
  const bool vacia = !lista.isEmpty() && lista.first().isEmpty();
  std::stable_sort(lista.begin() + (vacia ? 1 : 0), lista.end(),
                   [](const QString& a, const QString& b) {
                     // Case is ignored, and the stable sort leaves entries that differ only in
                     // case in the order they came.
                     return QString::compare(a, b, Qt::CaseInsensitive) < 0;
                   });
}

void PonerLista(QComboBox* box, const QStringList& lista) {
  // The text is taken before clear() wipes it, and the entry is then looked up in the new list
  // with its exact case. If it is gone the index becomes -1, so no choice remains. Signals are
  // blocked, so a caller whose other lists depend on this one must refresh them itself.
  const QString elegido = box->currentText();
  QSignalBlocker bloqueo(box);
  box->clear();
  box->addItems(lista);
  box->setCurrentIndex(lista.indexOf(elegido));
}

int Posicion(const QStringList& lista, const QString& texto) {
  // The first match wins when entries differ only in case.
  for (int i = 0; i < lista.size(); ++i)
    if (QString::compare(lista[i], texto, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

QString Eleccion(const QComboBox* box) { return common::Clipper::RTrim(box->currentText()); }

namespace {

// Collects `campo` of the rows from the current one while `sigue` holds.
QStringList recoger(TableDataset& ds, const QString& campo, const std::function<bool()>& sigue,
                    bool distintos) {
  QStringList lista;
  // The end of the table is tested before sigue, because sigue reads the current row. The table is
  // left on the first row that was not taken.
  for (; !ds.eof() && sigue(); ds.next()) {
    const QString v = data::text(ds, campo);
    if (!distintos || !lista.contains(v)) lista << v;
  }
  return lista;
}

QStringList conVacia(QStringList lista) {
  // Empty values are removed first so that exactly one empty entry, the one added next, heads the
  // list.
  lista.removeAll(QString());
  lista.prepend(QString());
  OrdenarLista(lista);
  return lista;
}

}  // namespace

QStringList ListaNiveles(const data::Databases& bases) {
  auto niveles =
      data::openTable(bases, data::kTavDatos, QStringLiteral("NIVELES"), QStringLiteral("NIVELES"));
  // The walk starts where the table stands on opening and keeps the order of the tag; the list is
  // not sorted again.
  return recoger(*niveles, QStringLiteral("NIVELES"), [] { return true; }, false);
}

QStringList ListaCursos(const data::Databases& bases, const QString& nivel) {
  auto nivcur =
      data::openTable(bases, data::kTavDatos, QStringLiteral("NIVCUR"), QStringLiteral("NIVEL"));
  QStringList cursos;
  // An empty or unknown level gives an empty list. Unlike the group lists, this one gets no empty
  // entry in front.
  if (!nivel.isEmpty() && nivcur->findKey(nivel))
    cursos = recoger(
        *nivcur, QStringLiteral("CURSO"),
        [&] { return data::text(*nivcur, QStringLiteral("NIVEL")) == nivel; }, false);
  OrdenarLista(cursos);
  return cursos;
}

QStringList ListaGruposAlumnos(const common::ContextoPrincipal& principal, const QString& turno,
                               const QString& nivel, const QString& curso) {
  // Opened without a tag, so the whole table is read and the three fields are compared row by row.
  // ListaGruposPorClave builds the same kind of list from a range of the TNCG index.
  auto alumnos =
      data::openTable(principal.Bases, data::kTavDatos, QStringLiteral("ALUMNOS"), QString());
  QSet<QString> vistos;
  QStringList grupos;
  for (bool hay = alumnos->first(); hay; hay = alumnos->next()) {
    if (data::text(*alumnos, QStringLiteral("TURNO")) != turno ||
        data::text(*alumnos, QStringLiteral("NIVEL")) != nivel ||
        data::text(*alumnos, QStringLiteral("CURSO")) != curso)
      continue;
    const QString g = data::text(*alumnos, QStringLiteral("GRUPO"));
    // Groups the user has no permission for are left out here, so they cannot be chosen later.
    if (!common::GrupoPermitido(principal, turno, nivel, curso, g)) continue;
    if (!vistos.contains(g)) {
      vistos.insert(g);
      grupos << g;
    }
  }
  return conVacia(grupos);
}

QStringList ListaGruposPorClave(const common::ContextoPrincipal& principal, const QString& turno,
                                const QString& nivel, const QString& curso) {
  auto alumnos = data::openTable(principal.Bases, data::kTavDatos, QStringLiteral("ALUMNOS"),
                                 QStringLiteral("TNCG"));
  // The joined key only bounds the walk: course "10" sorts before "1A" and shares its start with
  // course "1", so every row of the range is tested field by field and none stops it.
  const QString inicio = turno + nivel + curso;
  QStringList grupos;
  // With shift "D", level "ESO" and course "1" the prefix is "DESO1", which also brings in the
  // rows of course "10"; the test on CURSO drops them.
  for (TableDataset& alumno : data::walkPrefix(*alumnos, QStringLiteral("TNCG"), inicio)) {
    if (data::text(alumno, QStringLiteral("TURNO")) != turno ||
        data::text(alumno, QStringLiteral("NIVEL")) != nivel ||
        data::text(alumno, QStringLiteral("CURSO")) != curso)
      continue;
    const QString g = data::text(alumno, QStringLiteral("GRUPO"));
    if (common::GrupoPermitido(principal, turno, nivel, curso, g) && !grupos.contains(g))
      grupos << g;
  }
  return conVacia(grupos);
}

QStringList ListaDistintos(const data::Databases& bases, const QString& tabla, const QString& tag,
                           const QString& campoClave, const QString& clave, const QString& campo) {
  auto ds = data::openTable(bases, data::kTavDatos, tabla, tag);
  QStringList lista;
  // tag has to order the table by campoClave: the search lands on the first row of the key and
  // reading stops at the first row with another. An empty key skips the search and gives a list
  // with just the empty entry.
  if (!clave.isEmpty() && ds->findKey(clave))
    lista = recoger(
        *ds, campo, [&] { return data::text(*ds, campoClave) == clave; }, true);
  return conVacia(lista);
}

QStringList AsignaturasPlan(const common::ContextoPrincipal& principal, const QString& nivel,
                            const QString& curso, QWidget* avisos) {
  QStringList codigos;
  // The trimmed level and course form the NIV_CUR key, which is also compared row by row to find
  // where the plan ends.
  const QString clave = common::Clipper::RTrim(nivel) + common::Clipper::RTrim(curso);
  auto asigcur = data::openTable(principal.Bases, data::kTavDatos, QStringLiteral("ASIGCUR"),
                                 QStringLiteral("NIV_CUR"));
  if (asigcur->findKey(clave))
    for (; !asigcur->eof() && data::text(*asigcur, QStringLiteral("NIV_CUR")) == clave;
         asigcur->next())
      codigos << data::text(*asigcur, QStringLiteral("CODASIG"));
  else
    ui::showMessage(avisos, QStringLiteral("El Nivel/Curso indicado no existe"));
  // An unknown level and course also leaves the list empty, so in that case both messages appear,
  // one after the other.
  if (codigos.isEmpty())
    ui::showMessage(avisos, QStringLiteral("No se han definido Asignaturas para este Nivel/Curso"));
  return codigos;
}

QStringList NombresAsignaturas(const common::ContextoPrincipal& principal,
                               const QStringList& codigos) {
  auto asignom = data::openTable(principal.Bases, data::kTavDatos, QStringLiteral("ASIGNOM"),
                                 QStringLiteral("COD"));
  QStringList nombres;
  // An unknown code adds an empty name instead of being skipped, so that names and codes keep the
  // same positions.
  for (const QString& codigo : codigos)
    nombres << (asignom->findKey(codigo) ? data::text(*asignom, QStringLiteral("ASIGNATURA"))
                                         : QString());
  return nombres;
}

std::array<QComboBox*, 6> CajasAsignaturas(QDialog* form, PanelListado& panel, int filasVisibles) {
  auto* marco = new QGroupBox(QStringLiteral("Matriculados en..."), form);
  auto* rejilla = new QGridLayout(marco);
  std::array<QComboBox*, 6> cajas{};
  for (int i = 0; i < 6; ++i) {
    auto* box = new QComboBox(marco);
    box->setObjectName(QStringLiteral("ComboBox%1").arg(i + 1));
    box->setEditable(true);
    // Text typed by the user is not added to the list of codes.
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setMaxVisibleItems(filasVisibles);
    rejilla->addWidget(box, 0, i);
    // The boxes belong to marco, and through it to the form, so the array holds plain pointers
    // that must not be deleted.
    cajas[std::size_t(i)] = box;
  }
  panel.AnadirFila(marco);
  return cajas;
}

void PonerAsignaturas(const std::array<QComboBox*, 6>& cajas, const QStringList& codigos) {
  for (QComboBox* box : cajas) {
    // Clearing the box would also lose what the user typed. The text is put back even when the new
    // codes do not include it, unlike in PonerLista.
    const QString escrito = box->currentText();
    QSignalBlocker bloqueo(box);
    box->clear();
    box->addItems(codigos);
    box->setEditText(escrito);
  }
}

// ---- The filter ----------------------------------------------------------------------------

QString FiltroAlumnos::Entrecomillado(const QString& valor) {
  // Quotes inside the value are doubled so that they do not end the literal: O'Neil becomes
  // 'O''Neil'.
  return u'\'' + QString(valor).replace(u'\'', QStringLiteral("''")) + u'\'';
}

// The readable text and the condition that does the filtering grow together. Adding to one without
// the other would make the text describe a different filter.
void FiltroAlumnos::anadir(const QString& parte, const data::Condition& c) {
  texto_ = texto_.isEmpty() ? parte : texto_ + QStringLiteral("and ") + parte;
  condicion_ = condicion_.isEmpty() ? c : (condicion_ && c);
}

FiltroAlumnos& FiltroAlumnos::igual(const QString& campo, const QString& valor) {
  // An empty value means no restriction, so a listing can chain its choices without testing them.
  if (valor.isEmpty()) return *this;
  // The blank before the sign is written only for TURNO in first place. Shift "D" and then level
  // "ESO" give: TURNO = 'D'and NIVEL= 'ESO'.
  const QString op = texto_.isEmpty() && campo == QLatin1String("TURNO") ? QStringLiteral(" = ")
                                                                         : QStringLiteral("= ");
  anadir(campo + op + Entrecomillado(valor), data::Condition::equal(campo, valor));
  return *this;
}

// ---- Scratch and title tables --------------------------------------------------------------

QVector<dbf::TagDef> TagsDe(const QStringList& campos) {
  QVector<dbf::TagDef> tags;
  // The tag takes the name of its field, so a listing can ask for an order by the field's name.
  for (const QString& c : campos) tags.push_back({c, c, QString()});
  return tags;
}

QString RecrearTabla(const common::ContextoPrincipal& principal, const DefinicionTabla& def) {
  return data::createScratchTable(principal.Bases, data::kTavTerminal, def.nombre, def.campos,
                                  def.tags);
}

void EscribirTitulo(const common::ContextoPrincipal& principal, const DefinicionTabla& def,
                    const QVariantMap& valores) {
  // The table is rebuilt before writing, so it holds this one row. The keys of valores must be
  // field names of def; fields without a value stay blank.
  auto tabla = dbf::Table::open(RecrearTabla(principal, def));
  auto fila = tabla->blank();
  for (auto it = valores.begin(); it != valores.end(); ++it) fila.setValue(it.key(), it.value());
  tabla->append(fila);
}

DefinicionTabla TablaTituloRecuentos() {
  using dbf::FieldDef;
  DefinicionTabla d{QStringLiteral("TempEAs0"),
                    {FieldDef::C("TITULO", 100), FieldDef::C("TURNO", 1), FieldDef::C("NIVEL", 5),
                     FieldDef::C("CURSO", 3), FieldDef::C("OPCION", 1), FieldDef::C("EVAL", 50),
                     FieldDef::C("ALUMNOS", 25), FieldDef::C("SEXO", 10)},
                    {}};
  // Adds C1 to C25 after the eight descriptive fields, 33 fields in total.
  for (int i = 1; i <= 25; ++i) d.campos << FieldDef::C(QStringLiteral("C%1").arg(i), 10);
  return d;
}

// ---- The standard controls -----------------------------------------------------------------

PanelListado::PanelListado(QDialog* form, const OpcionesPanel& o) : form_(form) {
  auto* raiz = new QVBoxLayout(form);
  auto* barra = new QHBoxLayout;
  BotonContar = ui::speedButton(form, QStyle::SP_MediaPlay, QStringLiteral("Efectuar los cálculos"),
                                QStringLiteral("BotonContar"));
  BotonContar->setText(QStringLiteral("&Contar"));
  BotonContar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  BotonImprimir = ui::speedButton(form, QStyle::SP_DialogSaveButton,
                                  QStringLiteral("imprimir estadísticas"),
                                  QStringLiteral("BotonImprimir"));
  BotonImprimir->setText(QStringLiteral("Imprimir"));
  BotonImprimir->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  // There is nothing to print yet; MostrarCuenta enables the button after a count that wrote rows.
  BotonImprimir->setEnabled(false);
  SpeedButton1 = ui::speedButton(form, QStyle::SP_DialogCloseButton, QStringLiteral("salir"),
                                 QStringLiteral("SpeedButton1"));
  barra->addWidget(BotonContar);
  barra->addWidget(BotonImprimir);
  barra->addStretch();
  barra->addWidget(SpeedButton1);
  raiz->addLayout(barra);
  QObject::connect(SpeedButton1, &QToolButton::clicked, form, &QDialog::reject);

  elecciones_ = new QGridLayout;
  raiz->addLayout(elecciones_);
  if (o.turno) {
    TurnoEdit = new QLineEdit(form);
    TurnoEdit->setObjectName(QStringLiteral("TurnoEdit"));
    TurnoEdit->setMaxLength(1);
    TurnoEdit->setToolTip(QStringLiteral("turno "));
    TurnoEdit->setFixedWidth(30);
    // textEdited is sent for the user's typing and not for setText, so the correction to capitals
    // does not call this handler again. It captures the panel, which must therefore last as long
    // as the form's controls are in use.
    QObject::connect(TurnoEdit, &QLineEdit::textEdited, TurnoEdit, [this](const QString& t) {
      if (t != t.toUpper()) TurnoEdit->setText(t.toUpper());
    });
    AnadirEleccion(QStringLiteral("Turno"), TurnoEdit);
  }
  // The box is passed by reference so that the member itself is set. A list the listing did not
  // ask for is not created, which is why the readers below test their pointers.
  auto lista = [&](bool hay, QComboBox*& box, const char* nombre, const char* etiqueta) {
    if (!hay) return;
    box = new QComboBox(form);
    box->setObjectName(QLatin1String(nombre));
    box->setMinimumWidth(70);
    AnadirEleccion(QString::fromUtf8(etiqueta), box);
  };
  lista(o.nivel, NivelBoxEdit, "NivelBoxEdit", "Nivel");
  lista(o.curso, CursoBoxEdit, "CursoBoxEdit", "Curso");
  lista(o.grupo, GrupoBoxEdit, "GrupoBoxEdit", "Grupo");

  Label2 = new QLabel(QStringLiteral("....."), form);
  Label2->setObjectName(QStringLiteral("Label2"));
  RecuentosDBGrid = new ui::DbGrid(form);
  RecuentosDBGrid->setObjectName(QStringLiteral("RecuentosDBGrid"));
  RecuentosDBGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  raiz->addWidget(RecuentosDBGrid, 1);
  raiz->addWidget(Label2);
  // The grid and the count stay hidden until there is a result to show.
  ui::showControls({RecuentosDBGrid, Label2}, false);
  TablaRecuentos = std::make_unique<TableDataset>();
  TablaRecuentos->setReadOnly(true);
  form->resize(760, 480);
}

PanelListado::~PanelListado() {
  // The grid goes before the table it shows, which the form's children would outlive.
  delete RecuentosDBGrid;
}

void PanelListado::PermitirEdicion() {
  // The constructor locks both the table and the grid, so both have to be opened for a cell to be
  // edited.
  TablaRecuentos->setReadOnly(false);
  RecuentosDBGrid->setEditTriggers(QAbstractItemView::DoubleClicked |
                                   QAbstractItemView::EditKeyPressed |
                                   QAbstractItemView::AnyKeyPressed);
}

void PanelListado::AnadirEleccion(const QString& etiqueta, QWidget* control) {
  auto* l = new QLabel(etiqueta, form_);
  l->setBuddy(control);
  // The caption goes on row 0 and its control below it on row 1, in the next free column, so the
  // order of the calls is the order on screen.
  elecciones_->addWidget(l, 0, columna_);
  elecciones_->addWidget(control, 1, columna_);
  ++columna_;
  elecciones_->setColumnStretch(columna_, 1);
}

void PanelListado::AnadirFila(QWidget* control) {
  // The control goes below the rows in use and spans them to the right edge.
  elecciones_->addWidget(control, elecciones_->rowCount(), 0, 1, -1);
}

// A control the listing did not ask for reads as an empty text, which FiltroAlumnos takes as no
// restriction.
QString PanelListado::Turno() const { return TurnoEdit ? common::Clipper::RTrim(TurnoEdit->text()) : QString(); }
QString PanelListado::Nivel() const { return NivelBoxEdit ? Eleccion(NivelBoxEdit) : QString(); }
QString PanelListado::Curso() const { return CursoBoxEdit ? Eleccion(CursoBoxEdit) : QString(); }
QString PanelListado::Grupo() const { return GrupoBoxEdit ? Eleccion(GrupoBoxEdit) : QString(); }

void PanelListado::CerrarResultado() {
  // The table has to be let go before RecrearTabla rebuilds its file, so this runs ahead of the
  // count.
  TablaRecuentos->close();
  TablaRecuentos->setTableName(QString());
  RecuentosDBGrid->setVisible(false);
  // Nothing to print until a count reaches its end: a count that fails part-way must not leave
  // the button to print its half-written table, or the one before, under the new choices.
  BotonImprimir->setEnabled(false);
}

void PanelListado::AbrirResultado(const QString& ruta, const QString& tag,
                                  const QList<ui::GridColumn>& columnas) {
  TablaRecuentos->close();
  // The full path is split into folder and bare name: "/t/TempA.dbf" gives "/t" and "TempA".
  TablaRecuentos->setDatabaseName(QFileInfo(ruta).absolutePath());
  TablaRecuentos->setTableName(QFileInfo(ruta).completeBaseName());
  // The tag sets the order in which the grid shows the rows.
  TablaRecuentos->setTagName(tag);
  TablaRecuentos->open();
  // The fixed columns are set once the grid shows its columns.
  RecuentosDBGrid->setFixedColumns(0);
  RecuentosDBGrid->setDataset(TablaRecuentos.get());
  RecuentosDBGrid->setColumns(columnas);
  RecuentosDBGrid->setFixedColumns(ColumnasFijas);
}

void PanelListado::MostrarCuenta(int n, const QString& nadie) {
  TablaRecuentos->first();
  // A count of zero hides the result and shows the listing's own message, or the general one when
  // it has none. Returning here keeps the button disabled.
  if (n < 1) {
    ui::showControls({Label2, RecuentosDBGrid}, false);
    BotonImprimir->setEnabled(false);
    ui::showMessage(form_, nadie.isEmpty() ? kNoHayAlumnos : nadie);
    return;
  }
  Label2->setText(QString::number(n) + QStringLiteral(" alumnos"));
  ui::showControls({Label2, RecuentosDBGrid}, true);
  BotonImprimir->setEnabled(true);
}

void PanelListado::EjecutarEnEspera(common::ContextoPrincipal& principal,
                                    const std::function<void()>& trabajo) {
  common::EjecutarEnEspera(principal, [&](common::TWaitForm& espera) {
    espera_ = &espera;
    // The destructor clears the pointer when the job ends, also when trabajo throws, so Progreso
    // cannot reach a wait window that is gone.
    struct Fin {
      PanelListado* p;
      ~Fin() { p->espera_ = nullptr; }
    } fin{this};
    // The phase has 100 steps, so Progreso can pass percentages straight on.
    espera.Fase(QString(), 100);
    trabajo();
  });
}

void PanelListado::Progreso(int porcentaje) const {
  // Outside EjecutarEnEspera there is no wait window and the call does nothing, so ContarAlumnos
  // also works without one.
  if (espera_) espera_->Paso(porcentaje);
}

// ---- The count job -------------------------------------------------------------------------

int Porcentaje(int visitados, int total) { return total > 0 ? int(100.0 / total * visitados) : 0; }

// Returns the number of rows written, or -1 when the count did not take place: no pupils matched
// or antes refused. Zero means that pupils were found but none passed the tests.
int ContarAlumnos(common::ContextoPrincipal& principal, PanelListado& panel,
                  const DefinicionListado& def, const FiltroAlumnos& filtro,
                  const EscribirFila& escribir, const std::function<bool()>& antes) {
  panel.Progreso(0);
  // The cursor sits in an optional so that it can be taken away while a message or antes waits for
  // the user, and put back for the work.
  std::optional<ui::HourglassCursor> reloj(std::in_place);
  panel.CerrarResultado();
  auto alumnos =
      data::openTable(principal.Bases, data::kTavDatos, QStringLiteral("ALUMNOS"), def.tagAlumnos);
  if (!filtro.condicion().isEmpty()) alumnos->setFilter(filtro.condicion());
  // Taken before withdrawn pupils and forbidden groups drop out, so it measures progress, not the
  // result.
  const int total = alumnos->recordCount();
  reloj.reset();
  if (total == 0) {
    ui::showMessage(panel.RecuentosDBGrid->window(), kNoExistenAlumnos);
    panel.BotonImprimir->setEnabled(false);
    return -1;
  }
  // Runs once pupils are known to exist and before the scratch table is rebuilt. On refusal the
  // earlier result is already closed.
  if (antes && !antes()) return -1;
  reloj.emplace();
  const QString ruta = RecrearTabla(principal, def.tabla);
  int escritas = 0;
  {
    // The inner block releases the table being written before AbrirResultado opens the same file
    // for the grid.
    auto tabla = dbf::Table::open(ruta);
    panel.Progreso(0);
    int visitados = 0;
    for (bool hay = alumnos->first(); hay; hay = alumnos->next()) {
      // Counted before the tests, so pupils left out move the bar as well: 50 visited of 200 shows
      // 25.
      panel.Progreso(Porcentaje(++visitados, total));
      if (!def.incluirBajas && EsBaja(*alumnos)) continue;
      if (!GrupoDelAlumnoPermitido(principal, *alumnos)) continue;
      // A new blank row for each pupil keeps values of the one before from showing in fields the
      // callback leaves unset.
      auto fila = tabla->blank();
      // The callback can turn a pupil down by returning false; he is then neither written nor
      // counted.
      if (!escribir(*alumnos, fila)) continue;
      tabla->append(fila);
      ++escritas;
    }
  }
  alumnos->close();
  panel.AbrirResultado(ruta, def.ordenGrid, def.columnas);
  reloj.reset();
  panel.MostrarCuenta(escritas, def.mensajeNadie);
  return escritas;
}

// ---- Subjects ------------------------------------------------------------------------------

QStringList AsignaturasAlumno(TableDataset& alumAsig, const QString& exped, bool divisiones) {
  QStringList lista;
  // alumAsig must be ordered by EXPED, so that a pupil's rows follow one another from the first
  // one found. A pupil without rows gives an empty list.
  if (!alumAsig.findKey(exped)) return lista;
  for (; !alumAsig.eof() && data::text(alumAsig, QStringLiteral("EXPED")) == exped;
       alumAsig.next()) {
    const QString asig = data::text(alumAsig, QStringLiteral("ASIG"));
    const QString div = data::text(alumAsig, QStringLiteral("DIV"));
    // The division is added when asked for, unless it is empty or "#": "MAT" with "A" gives
    // "MAT-A", and with "#" just "MAT".
    lista << (divisiones && !div.isEmpty() && div != QLatin1String("#") ? asig + u'-' + div
                                                                         : asig);
  }
  return lista;
}

QStringList PendientesAlumno(TableDataset& alumAsigP, const QString& exped) {
  QStringList lista;
  if (!alumAsigP.findKey(exped)) return lista;
  for (; !alumAsigP.eof() && data::text(alumAsigP, QStringLiteral("EXPED")) == exped;
       alumAsigP.next())
    lista << data::text(alumAsigP, QStringLiteral("ASIG")) +
                 data::text(alumAsigP, QStringLiteral("CURSO"));
  return lista;
}

// ---- Printing ------------------------------------------------------------------------------

void Imprimir(common::ContextoPrincipal& principal, const DefinicionTabla& titulo,
              const QVariantMap& valores, const QString& plantilla) {
  // The title row is written before the launch, so that the report finds the choices of this print
  // and not those of the one before.
  EscribirTitulo(principal, titulo, valores);
  principal.Servicios().LanzarInforme(plantilla);
}

}  // namespace tav::listings
