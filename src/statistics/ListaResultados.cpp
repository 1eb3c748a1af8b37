/*
 * Counts the pupils of one course into a scratch table and shows that table in a dialog, one group
 * at a time. The functions of the data part hold the rules and touch no widget; a derived form
 * supplies the selection, the test on a pupil and the row through virtual methods. Contar ties
 * them together in a fixed order: selection, subject and failing-code lists, a first pass over the
 * pupils, a second over their grades, the header table, and last the reopened result for the grid.
 * Tabla_, Grupos_ and GrupoActual_ are what a count leaves behind, and the step buttons work on
 * them alone.
 */
#include "statistics/ListaResultados.h"

#include <QComboBox>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

#include "common/Ayuda.h"
#include "common/Clipper.h"
#include "common/ContextoPrincipal.h"
#include "common/ControlesRecuento.h"
#include "common/Servicios.h"
#include "common/TableSchema.h"
#include "core/Text.h"
#include "data/Condition.h"
#include "data/Helpers.h"
#include "data/Rows.h"
#include "data/TableDataset.h"
#include "dbf/Table.h"
#include "statistics/MarcoEstadistica.h"
#include "ui/DbGrid.h"
#include "ui/Guard.h"
#include "ui/MessageBox.h"

namespace tav::statistics {

using common::Clipper::AllTrim;
using data::TableDataset;

namespace {

using tav::core::u;

constexpr int kAyudaListas = 21000;

}  // namespace

// ---- data ----

bool DeColegio(const QString& centroProc, const QDate& ingreso, const SeleccionLista& s) {
  // Without a school the entry year is not looked at either: it only narrows a school already
  // matched.
  if (s.colegio.isEmpty()) return true;
  // Only the pupil's side is trimmed here, so s.colegio has to arrive without surrounding blanks
  // or nobody matches.
  if (AllTrim(centroProc) != s.colegio) return false;
  if (!s.anoIngreso) return true;
  // A missing date becomes year 0, which no real entry year equals: asked for 2003, such a pupil
  // compares 0 with 2003 and is left out.
  const int ano = ingreso.isValid() ? ingreso.year() : 0;
  return ano == *s.anoIngreso;
}

// First pass of a count: a single walk gives both the pupils, in the order they are read, and the
// groups to step through.
Participantes LeeParticipantes(const data::Databases& bases, const SeleccionLista& s,
                               const std::function<bool(const AlumnoSeleccionado&)>& admite) {
  // The shift is left out of the pupils' selection: it only chooses the groups.
  Seleccion seleccion;
  seleccion.nivel = s.nivel;
  seleccion.curso = s.curso;
  Participantes p;
  ListaGrupos grupos;
  RecorreAlumnos(bases, seleccion, [&](const AlumnoSeleccionado& a) {
    // This test comes before the group is noted, so a pupil who is turned away does not bring a
    // group in which he would not be listed.
    if (admite && !admite(a)) return;
    // With "M" chosen, a pupil of shift "T" goes into p.alumnos but adds no group, while one with
    // a blank shift adds his group whatever was chosen.
    if (a.turno.isEmpty() || a.turno == s.turno) grupos.Anade(a.grupo);
    const TableDataset& fila = *a.fila;
    AlumnoLista l;
    l.exped = a.exped;
    l.grupo = a.grupo;
    l.nombre = AllTrim(data::text(fila, "APELLIDO1")) + u(" ") +
               AllTrim(data::text(fila, "APELLIDO2")) + u(", ") +
               AllTrim(data::text(fila, "NOMBRE"));
    // The parts are joined without padding, so where CURSO and GRUPO begin in the key depends on
    // the length of what precedes them.
    l.tncg = a.turno + a.nivel + a.curso + a.grupo;
    p.alumnos << l;
  });
  p.grupos = grupos.Ordenados();
  return p;
}

QList<NotaPuntuable> NotasPuntuables(const QList<FilaNota>& filas,
                                     const AsignaturasCurso& asignaturas,
                                     const ListaCodigos& suspensas) {
  QList<NotaPuntuable> out;
  for (const FilaNota& f : filas) {
    const QString asig = core::trimRight(f.asig).left(4);
    // Two separate conditions: the subject must belong to the course and must also be scored.
    // Failing either one drops the row without a message.
    if (asignaturas.Indice(asig) < 0 || !asignaturas.Puntua(asig)) continue;
    const QString nota = f.nota.left(1);
    // Only the first character decides, so a grade stored with a leading blank counts as no grade
    // and the row is dropped.
    if (nota.trimmed().isEmpty()) continue;
    out << NotaPuntuable{asig, nota, suspensas.Contiene(nota)};
  }
  return out;
}

// Passed subjects leave no trace here. MAT failed, LEN passed and FIS failed give numero 2 and the
// text "MAT, FIS, ", with the last separator kept.
RecuentoSuspensos CuentaSuspensos(const QList<NotaPuntuable>& notas) {
  RecuentoSuspensos r;
  for (const NotaPuntuable& n : notas) {
    if (!n.suspensa) continue;
    ++r.numero;
    r.texto += n.asig + u(", ");
  }
  return r;
}

SuspensasYAprobadas SeparaNotas(const QList<NotaPuntuable>& notas) {
  SuspensasYAprobadas r;
  for (const NotaPuntuable& n : notas) {
    // The reference picks which of the two texts grows, so the separator is judged for each on its
    // own. With MAT(I) and FIS(I) failed and LEN(S) passed, suspensas is "MAT(I), FIS(I)",
    // aprobadas is "LEN(S)" and numero is 2.
    QString& texto = n.suspensa ? r.suspensas : r.aprobadas;
    if (!texto.isEmpty()) texto += u(", ");
    texto += n.asig + u("(") + n.nota + u(")");
    if (n.suspensa) ++r.numero;
  }
  return r;
}

void EscribeTabla(const common::ContextoPrincipal& Principal, const TablaTemporal& tabla,
                  const QVector<QVariantList>& filas) {
  QVector<dbf::TagDef> tags;
  for (const QString& t : tabla.tags) tags << common::makeTag(t, t, false, false);
  const QString ruta = data::createScratchTable(Principal.Bases, data::kTavTerminal, tabla.nombre,
                                                tabla.campos, tags);
  // The exclusive handle lasts until this function returns. Contar opens the table for the grid
  // only after that.
  auto t = dbf::Table::open(ruta, {dbf::OpenMode::Exclusive});
  for (const QVariantList& valores : filas) {
    auto r = t->blank();
    // Values and fields are paired by position up to the shorter of the two: a short row leaves
    // its last fields blank, and surplus values are ignored.
    for (int i = 0; i < valores.size() && i < tabla.campos.size(); ++i) {
      const dbf::FieldDef& campo = tabla.campos[i];
      QVariant v = valores[i];
      // A text longer than its field is cut to the field without a word.
      if (campo.type == dbf::FieldType::Character) v = v.toString().left(campo.length);
      r.setValue(campo.name, v);
    }
    t->append(r);
  }
}

QVector<dbf::FieldDef> CamposCabeceraLista() {
  using dbf::FieldDef;
  return {FieldDef::C(u("TURNO"), 1), FieldDef::C(u("NIVEL"), 5), FieldDef::C(u("CURSO"), 3),
          FieldDef::C(u("EVAL"), 5), FieldDef::D(u("FECHA"))};
}

QVariantList ValoresCabeceraLista(const QString& turno, const QString& nivel,
                                  const QString& curso, const QString& eval) {
  // The order must follow CamposCabeceraLista, since EscribeTabla pairs by position. The empty
  // QVariant holds FECHA's place, so that values appended after it reach the fields appended after
  // FECHA.
  return {turno, nivel, curso, eval, QVariant()};
}

// With four-letter codes each entry of CuentaSuspensos takes six characters, so eight fit in
// ASIG_SUSP (48 of 50) and a ninth is cut. NUM_SUSP still carries the full number.
TablaTemporal TablaSuspensos(const QString& nombre, bool conPromo) {
  using dbf::FieldDef;
  TablaTemporal t{nombre,
                  {FieldDef::C(u("EXPED"), 6), FieldDef::C(u("NOMBRE"), 40),
                   FieldDef::C(u("ASIG_SUSP"), 50), FieldDef::C(u("GRUPO"), kAnchoGrupo),
                   FieldDef::C(u("TNCG"), 11), FieldDef::N(u("NUM_SUSP"), 4)},
                  {u("EXPED"), u("NOMBRE"), u("GRUPO")}};
  // PROMO goes last so that the six fields before it keep the same positions in both variants, and
  // so do the row values.
  if (conPromo) t.campos << FieldDef::C(u("PROMO"), 1);
  return t;
}

// ---- the form ----

QList<ui::GridColumn> ColumnasAlumno() {
  return {Columna(u("EXPED"), u("nº~Exped."), 7), Columna(u("GRUPO"), u("Grupo"), 1),
          Columna(u("NOMBRE"), u("Alumno/a"), 40)};
}

QList<ui::GridColumn> ColumnasSuspensos() {
  return ColumnasAlumno() << Columna(u("NUM_SUSP"), u("nº~Susp."), 4)
                          << Columna(u("ASIG_SUSP"), u("Asignaturas Suspensas"), 34);
}

// Builds what every form shares. The selection row is placed at the top but left empty, for the
// derived constructor to fill through Rotula.
ListaResultados::ListaResultados(common::ContextoPrincipal& principal,
                                 DescripcionLista descripcion, QWidget* parent)
    : QDialog(parent), Principal(principal), Descripcion(std::move(descripcion)) {
  setObjectName(Descripcion.clase);
  setWindowTitle(Descripcion.titulo);
  setModal(true);

  FilaSeleccion = new QHBoxLayout;
  TurnoEdit = common::CajaTurno(this);
  CursoBoxEdit = common::ListaDesplegable(u("CursoBoxEdit"), this);
  CursoBoxEdit->setToolTip(u("nivel académico de la matricula"));

  auto* botones = new QHBoxLayout;
  BotonContar = common::Boton(u("BotonContar"), u("C&alcular"), u("Efectuar los cálculos"), this);
  BotonAnterior = common::Boton(u("BotonAnterior"), u("G. &Anterior"),
                                u("Mostrar datos del Grupo anterior"), this);
  BotonSiguiente = common::Boton(u("BotonSiguiente"), u("G.&Siguiente"),
                                 u("Mostrar datos del Grupo siguiente"), this);
  BotonImprimir = common::Boton(u("BotonImprimir"), u("Imprimir"), u("imprimir estadísticas"), this);
  BotonSalir = common::Boton(u("BotonSalir"), u("Salir"), u("salir"), this);
  for (QPushButton* b : {BotonContar, BotonAnterior, BotonSiguiente, BotonImprimir})
    botones->addWidget(b);
  botones->addStretch();
  botones->addWidget(BotonSalir);

  const common::PanelRecuentos panel = common::CreaPanelRecuentos(this, true);
  Panel1 = panel.Panel1;
  GrupoLabel = panel.GrupoLabel;
  TipoLabel = panel.TipoLabel;
  RecuentosDBGrid = panel.RecuentosDBGrid;

  auto* capas = new QVBoxLayout(this);
  capas->addLayout(FilaSeleccion);
  capas->addLayout(botones);
  capas->addWidget(Panel1, 1);
  resize(900, 560);

  ui::connectGuarded(BotonContar, &QPushButton::clicked, this,
                     &ListaResultados::BotonContarClick);
  ui::connectGuarded(BotonSiguiente, &QPushButton::clicked, this,
                     &ListaResultados::BotonSiguienteClick);
  ui::connectGuarded(BotonAnterior, &QPushButton::clicked, this,
                     &ListaResultados::BotonAnteriorClick);
  ui::connectGuarded(BotonImprimir, &QPushButton::clicked, this,
                     &ListaResultados::BotonImprimirClick);
  connect(BotonSalir, &QPushButton::clicked, this, &ListaResultados::BotonSalirClick);
  // F1 opens the help of the result lists.
  connect(new QShortcut(QKeySequence::HelpContents, this), &QShortcut::activated, this,
          [this] { common::MostrarAyuda(this, Principal, kAyudaListas); });
  // The dialog starts as if no count had been made: the step and print buttons stay disabled until
  // Contar has a table to show.
  OcultaResultado();
}

// Tabla_ is destroyed as a member right after this body, while the grid, a child widget, lives on
// until the base class is destroyed. Without the detach it would hold a pointer to a closed table
// in between.
ListaResultados::~ListaResultados() {
  // The grid lets go of the table before it closes.
  RecuentosDBGrid->setDataset(nullptr);
}

// The box is created empty. Its pointer being set is what makes PonNivel load evaluations, so a
// form has to call this before its first PonNivel.
QComboBox* ListaResultados::CreaComboEvaluaciones() {
  ComboBoxEvaluaciones = common::ListaDesplegable(u("ComboBoxEvaluaciones"), this);
  ComboBoxEvaluaciones->setToolTip(u("nivel académico de la matricula"));
  return ComboBoxEvaluaciones;
}

// The label is found through its buddy, the control it captions. The result is nullptr when no
// label of the dialog has that buddy.
QLabel* ListaResultados::Rotula(const QString& rotulo, QWidget* control) {
  common::AnadeRotulado(FilaSeleccion, rotulo, control);
  for (QLabel* l : findChildren<QLabel*>())
    if (l->buddy() == control) return l;
  return nullptr;
}

void ListaResultados::CreaComboNiveles() {
  ComboBoxNiveles = common::ListaDesplegable(u("ComboBoxNiveles"), this);
  ComboBoxNiveles->setToolTip(u("nivel académico de la matricula"));
  ComboBoxNiveles->addItems(ListaNiveles(Principal.Bases));
  // Filling an empty combo box selects its first item, so the choice is cleared explicitly. The
  // signals are connected only afterwards, and the loading does not run ComboBoxNivelesChange.
  ComboBoxNiveles->setCurrentIndex(-1);
  ui::connectGuarded(ComboBoxNiveles, &QComboBox::currentTextChanged, this,
                     &ListaResultados::ComboBoxNivelesChange);
  ui::connectGuarded(TurnoEdit, &QLineEdit::textChanged, this,
                     &ListaResultados::ComboBoxNivelesChange);
}

void ListaResultados::CreaComboColegios(int lineas) {
  ComboBoxColegios = common::ListaDesplegable(u("ComboBoxColegios"), this);
  ComboBoxColegios->setToolTip(u("nivel académico de la matricula"));
  ComboBoxColegios->setMaxVisibleItems(lineas);
  ComboBoxColegios->setMinimumWidth(220);
  // The empty entry comes first so that the user can go back to "any school", which DeColegio
  // reads as no condition.
  ComboBoxColegios->addItem(QString());
  auto colegios = data::openTable(Principal.Bases, data::kTavDatos, u("COLEGIOS"), u("NOMBRE"));
  colegios->forEachRow([&] {
    ComboBoxColegios->addItem(data::text(*colegios, "NOMBRE"));
    return true;
  });
  ui::connectGuarded(ComboBoxColegios, &QComboBox::currentTextChanged, this,
                     &ListaResultados::ComboBoxColegiosChange);
}

void ListaResultados::ComboBoxColegiosChange() {
  if (Label2) Label2->setVisible(!ComboBoxColegios->currentText().isEmpty());
}

namespace {

// The items of a drop-down list replaced, the chosen one kept when the new items have it.
void Reemplaza(QComboBox* lista, const QStringList& elementos) {
  // The chosen text is saved before clear() loses it, and signals are blocked so that the emptying
  // and refilling do not reach the change handlers. findText gives -1 for a text the new items
  // lack, which leaves nothing selected; MatchFixedString ignores letter case.
  const QString elegido = lista->currentText();
  const QSignalBlocker bloqueo(lista);
  lista->clear();
  lista->addItems(elementos);
  lista->setCurrentIndex(lista->findText(elegido, Qt::MatchFixedString));
}

}  // namespace

void ListaResultados::PonNivel(const QString& nivel) {
  Reemplaza(CursoBoxEdit, CursosDeNivel(Principal.Bases, nivel));
  if (!ComboBoxEvaluaciones) return;
  // The list and the box are renewed together, because ClaveEvaluacion looks up the text shown in
  // the box in Evaluaciones_.
  Evaluaciones_ = EvaluacionesDeNivel(Principal.Bases, nivel);
  Reemplaza(ComboBoxEvaluaciones, Descripciones(Evaluaciones_));
}

QString ListaResultados::ClaveEvaluacion(const QString& descripcion) const {
  for (const Evaluacion& e : Evaluaciones_)
    if (e.descripcion.compare(descripcion, Qt::CaseInsensitive) == 0) return e.clave;
  return {};
}

bool ListaResultados::PreparaListas(const SeleccionLista& s) {
  QStringList mensajes;
  // Both lists are made, each with its messages, before the count gives up on either.
  Asignaturas_ = AsignaturasCurso::Crea(Principal.Bases, s.nivel, s.curso, mensajes);
  Suspensas_ = CreaListNotSusp(Principal.Bases, s.nivel, mensajes, MensajeSinSuspensas(s));
  for (const QString& m : mensajes) ui::showMessage(this, m);
  // Either list being empty makes the count pointless: without subjects NotasPuntuables drops
  // every row, and without failing codes every grade would be taken as passed.
  return !Asignaturas_.isEmpty() && !Suspensas_.isEmpty();
}

QString ListaResultados::MensajeSinSuspensas(const SeleccionLista& s) const {
  return u("No existen Notas definidas como \"No Aprobadas\" en ") + s.nivel;
}

void ListaResultados::OcultaResultado() {
  // The casts give the braced list a single element type, as the pointers are of different
  // classes.
  for (QWidget* w : {static_cast<QWidget*>(Panel1), static_cast<QWidget*>(GrupoLabel),
                     static_cast<QWidget*>(TipoLabel), static_cast<QWidget*>(RecuentosDBGrid)})
    w->hide();
  for (QPushButton* b : {BotonSiguiente, BotonAnterior, BotonImprimir}) b->setEnabled(false);
}

void ListaResultados::BotonContarClick() {
  common::EjecutarEnEspera(Principal,
                           [this](common::TWaitForm& espera) { Contar(espera.Progreso()); });
}

// Runs a whole count. Every early return leaves Tabla_ empty, so the presence of a table means
// that the last count reached its end.
void ListaResultados::Contar(const common::Avance& avance) {
  if (avance) avance({}, 0, 0);
  RecuentosDBGrid->hide();
  // The grid must let go before Tabla_ is released, and the table must be closed before
  // SegundaPasada, because EscribeTabla deletes and creates it again.
  RecuentosDBGrid->setDataset(nullptr);
  Tabla_.reset();
  const SeleccionLista s = LeeSeleccion();
  // Leaving here keeps the buttons and Grupos_ of the previous count although its table is already
  // closed, which is why the step handlers test Tabla_ first.
  if (const QString falta = Incompleta(s); !falta.isEmpty()) {
    ui::showMessage(this, falta);
    return;
  }
  OcultaResultado();
  Grupos_.clear();
  Contados_ = 0;

  Participantes p;
  {
    // The inner block ends the hourglass cursor before the message about an empty selection is
    // shown.
    const ui::HourglassCursor reloj;
    if (!PreparaListas(s)) return;
    p = LeeParticipantes(Principal.Bases, s,
                         [&](const AlumnoSeleccionado& a) { return Admite(a, s); });
  }
  if (p.alumnos.isEmpty()) {
    ui::showMessage(this, kSinAlumnos);
    return;
  }
  {
    const ui::HourglassCursor reloj;
    SegundaPasada(s, p.alumnos, avance);
  }
  // This is the number of pupils who take part, not of rows: with 30 pupils of whom 4 have no
  // grades in the evaluation, it is 30.
  Contados_ = int(p.alumnos.size());
  Grupos_ = p.grupos;
  EscribeCabecera();
  Tabla_ =
      data::openTable(Principal.Bases, data::kTavTerminal, Descripcion.tabla, Descripcion.orden);
  RecuentosDBGrid->setDataset(Tabla_.get());
  RecuentosDBGrid->setColumns(Descripcion.columnas);
  TipoLabel->clear();
  // Needs Tabla_ open and Grupos_ filled, so it comes after both.
  MuestraGrupo(0);
  for (QWidget* w : {static_cast<QWidget*>(Panel1), static_cast<QWidget*>(GrupoLabel),
                     static_cast<QWidget*>(TipoLabel), static_cast<QWidget*>(RecuentosDBGrid)})
    w->show();
  for (QPushButton* b : {BotonSiguiente, BotonAnterior, BotonImprimir}) b->setEnabled(true);
}

// Rows are gathered in memory and written in one go at the end, so the table is open only for that
// moment.
void ListaResultados::SegundaPasada(const SeleccionLista& s, const QVector<AlumnoLista>& alumnos,
                                    const common::Avance& avance) {
  LectorNotas lector(Principal.Bases);
  QVector<QVariantList> filas;
  int vistos = 0;
  for (const AlumnoLista& a : alumnos) {
    // Pupils are counted before any is skipped, so the progress reaches the total even when some
    // have no grades.
    if (avance) avance({}, ++vistos, int(alumnos.size()));
    const QList<FilaNota> notas = lector.Notas(a.exped, s.claveEvaluacion);
    if (notas.isEmpty()) continue;  // not graded in the evaluation: not listed
    // A pupil whose grade rows are all unscored or blank still gets here, with an empty list, and
    // Fila decides whether he is listed.
    if (auto fila = Fila(s, a, NotasPuntuables(notas, Asignaturas_, Suspensas_))) filas << *fila;
  }
  // Written even when there are no rows, since Contar opens the table next and needs it to exist.
  EscribeTabla(Principal, TablaResultado(), filas);
}

// The index must be valid in Grupos_ unless that list is empty; the callers check the bounds.
void ListaResultados::MuestraGrupo(int indice) {
  GrupoActual_ = indice;
  if (Grupos_.isEmpty()) {
    // Every pupil counted has a shift other than the chosen one: no group to step through, so
    // the whole list is shown.
    GrupoLabel->setText(u("Grupo "));
    Tabla_->clearFilter();
  } else {
    const QString grupo = Grupos_[indice];
    GrupoLabel->setText(u("Grupo ") + grupo);
    // The filter looks at GRUPO alone, so pupils of another shift in a group of the same name are
    // shown too.
    Tabla_->setFilter(data::Condition::equal(u("GRUPO"), grupo));
  }
  // Moves to the first row under the new filter, as the previous position may belong to another
  // group.
  Tabla_->first();
}

// With three groups the button stops at index 2. With none, 0 >= -1 holds and it does nothing,
// which keeps MuestraGrupo on the whole list.
void ListaResultados::BotonSiguienteClick() {
  // Without a result table (a count that stopped for want of data) there is nothing to step.
  if (!Tabla_ || GrupoActual_ >= Grupos_.size() - 1) return;
  MuestraGrupo(GrupoActual_ + 1);
}

void ListaResultados::BotonAnteriorClick() {
  if (!Tabla_ || GrupoActual_ <= 0) return;
  MuestraGrupo(GrupoActual_ - 1);
}

void ListaResultados::BotonImprimirClick() {
  // The header row was written by the count: a printout carries the selection of its data,
  // whatever the panel shows by then.
  Principal.Servicios().LanzarInforme(Descripcion.plantilla);
}

}  // namespace tav::statistics
