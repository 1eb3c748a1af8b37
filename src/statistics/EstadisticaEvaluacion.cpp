/*
 * Turns rows of pupils, grades, subjects and grade codes into counts and percentages, and stores
 * them in three scratch tables. RecorreAlumnos yields the pupils of a selection, LectorNotas the
 * grade rows of one pupil, and the code lists answer whether a subject is scored or a grade fails,
 * while the caller adds the results up in a TablaRecuento. Problems with the data are put into a
 * list of messages that the caller passes in. Writing comes last: each Escribe function first
 * re-creates its own table and then appends to it through an Escritor.
 */
#include "statistics/EstadisticaEvaluacion.h"

#include <QCollator>
#include <algorithm>
#include <cmath>

#include "common/Clipper.h"
#include "common/ContextoPrincipal.h"
#include "common/TableSchema.h"
#include "core/Text.h"
#include "data/Helpers.h"
#include "data/Rows.h"
#include "data/TableDataset.h"
#include "dbf/Table.h"

namespace tav::statistics {

using common::Clipper::AllTrim;
using common::Clipper::PadR;
using common::Clipper::RTrim;
using data::TableDataset;
using dbf::FieldDef;

namespace {

// Field numbers start at 1 and the arrays of counts at 0, so the writers pass i + 1: cuentas[0]
// goes to NOT1.
QString cuenta(int n) { return QStringLiteral("NOT%1").arg(n); }

// Shared by the count and the percentage table so that their fields cannot drift apart; only the
// numeric type changes. TNCGASIG holds 15 characters and Escritor cuts longer texts, so keys have
// to differ within that length to stay distinct on disk.
QVector<FieldDef> camposRecuento(bool reales) {
  QVector<FieldDef> campos{FieldDef::C(QStringLiteral("GRUPO"), kAnchoGrupo),
                           FieldDef::C(QStringLiteral("TNCGASIG"), 15),
                           FieldDef::C(QStringLiteral("ASIG"), 30)};
  auto numero = [reales](const QString& n) {
    return reales ? FieldDef{n, dbf::FieldType::Float, 7, 1} : FieldDef::N(n, 8);
  };
  for (int i = 1; i <= kColumnasNota; ++i) campos << numero(cuenta(i));
  campos << numero(QStringLiteral("TOTAL"));
  return campos;
}

QVector<dbf::TagDef> tagsRecuento() {
  return {common::makeTag(QStringLiteral("GRUPO"), QStringLiteral("GRUPO"), false, false),
          common::makeTag(QStringLiteral("TNCGASIG"), QStringLiteral("TNCGASIG"), false, false)};
}

// Appends rows to a table of the workstation folder just created.
class Escritor {
 public:
  // The table has to exist already, so the matching CrearTabla call comes first.
  Escritor(const common::ContextoPrincipal& p, const QString& tabla)
      : t_(dbf::Table::open(p.Bases.tablePath(data::kTavTerminal, tabla + QStringLiteral(".DBF")),
                            {dbf::OpenMode::Exclusive})),
        r_(t_->blank()) {}
  // Texts cut to their field without a word.
  void texto(const QString& campo, const QString& valor) {
    r_.setValue(campo, valor.left(ancho(campo)));
  }
  // No value leaves the cell as blank() made it, which is how an undefined percentage stays empty
  // instead of showing 0.
  void numero(const QString& campo, std::optional<double> v) {
    if (v) r_.setValue(campo, *v);
  }
  // A count: 0 is an empty cell.
  void entero(const QString& campo, int v) {
    if (v != 0) r_.setValue(campo, v);
  }
  // A value that is written whenever there is one, 0 included.
  void valor(const QString& campo, std::optional<int> v) {
    if (v) r_.setValue(campo, *v);
  }
  // Starts a fresh blank record after each append. The setters skip zeros and missing values, so a
  // reused record would carry the previous row's numbers into those cells.
  void anade() {
    t_->append(r_);
    r_ = t_->blank();
  }

 private:
  int ancho(const QString& campo) const {
    for (const auto& f : t_->fields())
      if (f.name.compare(campo, Qt::CaseInsensitive) == 0) return f.length;
    // A name that is not in the table has width 0, so texto cuts its value to nothing.
    return 0;
  }
  // Must stay declared before r_: members are initialised in declaration order, and r_ is made
  // from the open table.
  std::unique_ptr<dbf::Table> t_;
  dbf::Record r_;
};

}  // namespace

// ---- rules on numbers ----

std::optional<double> Porcentaje(double cuenta, double base) {
  // Written as a negation so that a NaN base also gives nothing; base <= 0 would let it through.
  if (!(base > 0)) return std::nullopt;
  // Tenths first, so that the half is the one of the quotient and not of a product of it.
  const double decimas = std::round(cuenta * 1000.0 / base);
  // Tested after rounding: 1 of 3000 gives 0.33 tenths, rounds to 0 and leaves an empty cell,
  // while 1 of 2000 gives 0.5 tenths, rounds to 1 and becomes 0.1.
  if (decimas == 0) return std::nullopt;
  return decimas / 10.0;
}

// Works in whole tenths so that rounding happens once, before the digits are split: 12.46 becomes
// 125 tenths, then 12 and 5, giving "12,5". A carry needs no special case: 9.96 becomes 100 tenths
// and gives "10".
QString FormatoPorcentaje(double valor) {
  const double decimas = std::round(std::abs(valor) * 10.0);
  // Returning before the sign is added keeps a tiny negative such as -0.04 from coming out as a
  // lone "-".
  if (decimas == 0) return {};
  const qint64 d = qint64(decimas);
  QString s = d / 10 == 0 ? QString() : QString::number(d / 10);
  if (d % 10 != 0) s += QLatin1Char(',') + QString::number(d % 10);
  return valor < 0 ? QLatin1Char('-') + s : s;
}

QString CambiaComaPorPunto(const QString& texto) {
  // The empty text stands for a zero result and has to leave here, or the next test would turn it
  // into ".0".
  if (texto.isEmpty()) return texto;
  const qsizetype coma = texto.indexOf(QLatin1Char(','));
  if (coma < 0) return texto + QStringLiteral(".0");
  return texto.left(coma) + QLatin1Char('.') + texto.mid(coma + 1, 1);
}

// Goes through the comma text on purpose of the shared format: 2 of 3 is 66.67, then "66,7", then
// "66.7". The count becomes a double before the multiplication, so a large one cannot overflow
// int.
QString TextoPorcentaje(int cuenta, int base) {
  if (base <= 0) return {};
  return CambiaComaPorPunto(FormatoPorcentaje(double(cuenta) * 100 / double(base)));
}

int RedondeaEntero(double valor) { return int(common::Clipper::RedondeaPar(valor)); }

// ---- selection panel ----

void OrdenaSinCaso(QStringList& lista) {
  std::stable_sort(lista.begin(), lista.end(), [](const QString& a, const QString& b) {
    const int c = a.compare(b, Qt::CaseInsensitive);
    // The exact comparison decides between texts that differ only in case, so "A" comes before "a"
    // whatever order they were read in.
    return c != 0 ? c < 0 : a < b;
  });
}

QStringList ListaNiveles(const data::Databases& bases) {
  auto niveles =
      data::openTable(bases, data::kTavDatos, QStringLiteral("NIVELES"), QStringLiteral("NIVELES"));
  // Looked up once and read again on each row, as the table moves beneath it.
  const data::Field* f = niveles->field(QStringLiteral("NIVELES"));
  QStringList lista;
  niveles->forEachRow([&] {
    lista << core::trimRight(f->asString());
    return true;
  });
  return lista;
}

// Courses are listed as often as NIVCUR has them; repeated rows are not merged.
QStringList CursosDeNivel(const data::Databases& bases, const QString& nivel) {
  auto nivcur =
      data::openTable(bases, data::kTavDatos, QStringLiteral("NIVCUR"), QStringLiteral("NIVEL"));
  QStringList cursos;
  for (TableDataset& registro : data::walk(*nivcur, QStringLiteral("NIVEL"), RTrim(nivel)))
    cursos << data::text(registro, QStringLiteral("CURSO"));
  OrdenaSinCaso(cursos);
  return cursos;
}

// Keeps the order read, which matters to BuscaClaveEvaluacion: of two evaluations with the same
// description it takes the first.
QList<Evaluacion> EvaluacionesDeNivel(const data::Databases& bases, const QString& nivel) {
  auto evaluaci =
      data::openTable(bases, data::kTavDatos, QStringLiteral("EVALUACI"), QStringLiteral("NIVEL"));
  QList<Evaluacion> lista;
  for (TableDataset& registro : data::walk(*evaluaci, QStringLiteral("NIVEL"), RTrim(nivel))) {
    lista << Evaluacion{data::text(registro, QStringLiteral("CLAVE")),
                        data::text(registro, QStringLiteral("DESCRIPCIO")),
                        data::text(registro, QStringLiteral("TIPO"))};
  }
  return lista;
}

QStringList Descripciones(const QList<Evaluacion>& evaluaciones) {
  QStringList out;
  for (const Evaluacion& e : evaluaciones) out << e.descripcion;
  return out;
}

ClaveEvaluacion BuscaClaveEvaluacion(const data::Databases& bases, const QString& nivel,
                                     const QString& descripcion) {
  ClaveEvaluacion r;
  const QList<Evaluacion> evaluaciones = EvaluacionesDeNivel(bases, nivel);
  // Kept apart from a missing key: a level that has evaluations, but none with this description,
  // leaves the flag false and clave without a value. A caller has to look at both.
  r.nivelSinEvaluaciones = evaluaciones.isEmpty();
  const QString buscada = RTrim(descripcion);
  for (const Evaluacion& e : evaluaciones)
    if (e.descripcion.compare(buscada, Qt::CaseInsensitive) == 0) {
      r.clave = PadR(e.clave, 3);
      break;
    }
  return r;
}

// The comparison is exact, case included. Any other text gives an empty code, which RecorreAlumnos
// takes as no filter on sex.
QString CodigoSexo(const QString& texto) {
  if (texto == QLatin1String("Hombres")) return QStringLiteral("H");
  if (texto == QLatin1String("Mujeres")) return QStringLiteral("M");
  return {};
}

Seleccion Seleccion::De(const QString& turno, const QString& nivel, const QString& curso,
                        const QString& opcion, const QString& textoSexo) {
  // Trimmed again after the cut, because cutting can expose a blank: "AB CD" cut to 3 is "AB ",
  // which would not equal the trimmed field it is compared with in RecorreAlumnos.
  const auto corta = [](const QString& t, int n) { return RTrim(AllTrim(t).left(n)); };
  return {corta(turno, 1), corta(nivel, 5), corta(curso, 3), corta(opcion, 1),
          CodigoSexo(textoSexo)};
}

// ---- selected pupils and their grades ----

QString AlumnoSeleccionado::claveGrupo() const { return (turno + nivel + curso + grupo).left(11); }

int RecorreAlumnos(const data::Databases& bases, const Seleccion& s,
                   const std::function<void(const AlumnoSeleccionado&)>& visita,
                   const common::Avance& avance, int total) {
  auto alumnos =
      data::openTable(bases, data::kTavDatos, QStringLiteral("ALUMNOS"), QStringLiteral("NIVEL"));
  const auto campo = [&](const char* n) { return alumnos->field(QString::fromLatin1(n)); };
  const data::Field *fNivel = campo("NIVEL"), *fTurno = campo("TURNO"), *fCurso = campo("CURSO"),
                    *fOpcion = campo("OPCION"), *fSexo = campo("SEXO"), *fBaja = campo("BAJA"),
                    *fExped = campo("EXPED"), *fGrupo = campo("GRUPO");
  int seleccionados = 0, leidas = 0;
  // One object serves all the visits: its texts are overwritten row by row, and fila points to a
  // table that closes on return. A visitor copies whatever it wants to keep.
  AlumnoSeleccionado a;
  a.fila = alumnos.get();
  for ([[maybe_unused]] TableDataset& registro :
       data::walk(*alumnos, QStringLiteral("NIVEL"), s.nivel)) {
    // Comes before the filters, so progress follows the rows read and not the pupils selected. The
    // cap keeps it from passing `total` when the level has more rows than announced; with a total
    // of 0, the default, `avance` is not called.
    if (avance && total > 0) avance(QString(), std::min(++leidas, total), total);
    a.turno = core::trimRight(fTurno->asString());
    if (!s.turno.isEmpty() && a.turno != s.turno) continue;
    a.curso = core::trimRight(fCurso->asString());
    if (!s.curso.isEmpty() && a.curso != s.curso) continue;
    a.opcion = core::trimRight(fOpcion->asString());
    if (!s.opcion.isEmpty() && a.opcion != s.opcion) continue;
    a.sexo = core::trimRight(fSexo->asString());
    if (!s.sexo.isEmpty() && a.sexo != s.sexo) continue;
    // Unlike the filters above, this one does not depend on the selection: anything but blanks in
    // BAJA drops the pupil.
    if (!AllTrim(fBaja->asString()).isEmpty()) continue;
    a.nivel = core::trimRight(fNivel->asString());
    a.exped = core::trimRight(fExped->asString());
    a.grupo = core::trimRight(fGrupo->asString());
    ++seleccionados;
    visita(a);
  }
  return seleccionados;
}

QString ClaveExpedEval(const QString& exped, const QString& claveEvaluacion) {
  // The padding keeps the two parts apart: EXPED "12" with key "31" and EXPED "123" with key "1"
  // would otherwise both give "1231". With it they are "12    31" and "123   1".
  return (PadR(exped, 6) + RTrim(claveEvaluacion)).left(9);
}

// The field pointers come from alumnot_, which is declared first and so is already open here; they
// are good only while it lives.
LectorNotas::LectorNotas(const data::Databases& bases)
    : alumnot_(data::openTable(bases, data::kTavDatos, QStringLiteral("ALUMNOT"),
                               QStringLiteral("EXPEDEVAL"))),
      expedEval_(alumnot_->field(QStringLiteral("EXPEDEVAL"))),
      asig_(alumnot_->field(QStringLiteral("ASIG"))),
      not1_(alumnot_->field(QStringLiteral("NOT1"))) {}

// Defined here, where TableDataset is a complete type; the header only declares it, and the
// unique_ptr could not delete it there.
LectorNotas::~LectorNotas() = default;

int LectorNotas::Recorre(const QString& exped, const QString& claveEvaluacion,
                         const std::function<void(const FilaNota&)>& visita) {
  const QString clave = RTrim(ClaveExpedEval(exped, claveEvaluacion));
  int n = 0;
  FilaNota f;
  // All visits share this one table, so a visitor should not start another Recorre or Notas on the
  // same reader: that walk would move the row the current one stands on.
  f.fila = alumnot_.get();
  for ([[maybe_unused]] TableDataset& registro :
       data::walk(*alumnot_, QStringLiteral("EXPEDEVAL"), clave)) {
    f.asig = AllTrim(asig_->asString());
    f.nota = AllTrim(not1_->asString());
    ++n;
    visita(f);
  }
  return n;
}

QList<FilaNota> LectorNotas::Notas(const QString& exped, const QString& claveEvaluacion) {
  QList<FilaNota> out;
  Recorre(exped, claveEvaluacion, [&](const FilaNota& f) {
    out << f;
    // The copies outlive the visit while the table moves on, so a pointer kept here would no
    // longer show the row the copy came from.
    out.last().fila = nullptr;
  });
  return out;
}

// ---- lists of codes ----

int ListaCodigos::Anade(const QString& codigo) {
  const int i = Indice(codigo);
  // The first spelling stays: after "Mat", adding "MAT" returns the index of "Mat" and changes
  // nothing.
  if (i >= 0) return i;
  codigos_ << codigo;
  indice_.insert(codigo.toUpper(), int(codigos_.size()) - 1);
  vistos_.clear();  // a spelling remembered as missing may be this code
  return int(codigos_.size()) - 1;
}

// Tries the remembered spellings by exact comparison, then the upper-case index. It writes to
// vistos_ although it is const, so two threads must not search the same list at once.
int ListaCodigos::Indice(const QString& codigo) const {
  for (const auto& [visto, i] : vistos_)
    if (visto == codigo) return i;
  const int i = indice_.value(codigo.toUpper(), -1);
  // Bounded, for a list asked about many different texts; past it lookups go the long way.
  if (vistos_.size() < 32) vistos_.append({codigo, i});
  return i;
}

void ListaCodigos::clear() {
  codigos_.clear();
  indice_.clear();
  // Has to go with the other two, or a remembered spelling would still return an index into the
  // emptied list.
  vistos_.clear();
}

AsignaturasCurso AsignaturasCurso::Crea(const data::Databases& bases, const QString& nivel,
                                        const QString& curso, QStringList& mensajes) {
  AsignaturasCurso l;
  const QString nivCur = RTrim(nivel) + RTrim(curso);
  auto asigcur =
      data::openTable(bases, data::kTavDatos, QStringLiteral("ASIGCUR"), QStringLiteral("NIV_CUR"));
  const data::Field* cod = asigcur->field(QStringLiteral("CODASIG"));
  const data::Field* puntua = asigcur->field(QStringLiteral("PUNTUA"));
  for ([[maybe_unused]] TableDataset& registro :
       data::walk(*asigcur, QStringLiteral("NIV_CUR"), nivCur)) {
    AsignaturaCurso a;
    a.codigo = AllTrim(cod->asString());
    a.puntua = puntua->asBoolean();
    l.asignaturas << a;
    l.codigos_.Anade(a.codigo);
  }
  if (l.asignaturas.isEmpty()) {
    mensajes << kNivelCursoNoExiste << kSinAsignaturas;
    return l;
  }
  auto asignom =
      data::openTable(bases, data::kTavDatos, QStringLiteral("ASIGNOM"), QStringLiteral("COD"));
  // A second pass, once the walk over ASIGCUR is over. The name is read only after findKey
  // succeeds, since otherwise asignom would not stand on the row of this code.
  for (AsignaturaCurso& a : l.asignaturas)
    if (!a.codigo.isEmpty() && asignom->findKey(a.codigo))
      a.nombre = data::text(*asignom, QStringLiteral("ASIGNATURA"));
  return l;
}

bool AsignaturasCurso::Puntua(const QString& codigo) const {
  // The test for -1 comes first, so an unknown code never reaches the list as an index.
  const int i = Indice(codigo);
  return i >= 0 && asignaturas[i].puntua;
}

// Returns copies: raising a counter in the result does not reach `asignaturas`.
QList<AsignaturaCurso> AsignaturasCurso::ConContador() const {
  QList<AsignaturaCurso> out;
  for (const AsignaturaCurso& a : asignaturas)
    if (a.contador > 0) out << a;
  return out;
}

CodigosNota CodigosNota::Lee(const data::Databases& bases, const QString& nivel) {
  CodigosNota l;
  auto notas =
      data::openTable(bases, data::kTavDatos, QStringLiteral("NOTAS"), QStringLiteral("NIVTIP"));
  const data::Field* clave = notas->field(QStringLiteral("CLAVE"));
  const data::Field* abrev = notas->field(QStringLiteral("ABREVNOTA"));
  const data::Field* aprobada = notas->field(QStringLiteral("APROBADA"));
  for ([[maybe_unused]] TableDataset& registro :
       data::walk(*notas, QStringLiteral("NIVTIP"), RTrim(nivel) + QLatin1Char('1'))) {
    // Filled by position, so the order of the fields in CodigoNota matters here. The counter
    // starts at 0 on each reading.
    CodigoNota c{AllTrim(clave->asString()), core::trimRight(abrev->asString()),
                 aprobada->asBoolean(), 0};
    l.codigos << c;
    l.codigos_.Anade(c.codigo);
  }
  return l;
}

QList<CodigoNota> CodigosNota::ConContador() const {
  QList<CodigoNota> out;
  for (const CodigoNota& c : codigos)
    if (c.contador > 0) out << c;
  return out;
}

CodigosNota CreaListasCodNotas(const data::Databases& bases, const QString& nivel,
                               QStringList& mensajes) {
  CodigosNota l = CodigosNota::Lee(bases, nivel);
  // Only adds the message; the empty list is returned as usual, and the caller decides whether to
  // stop.
  if (l.isEmpty()) mensajes << kSinNotas;
  return l;
}

ListaCodigos CreaListNotSusp(const data::Databases& bases, const QString& nivel,
                             QStringList& mensajes, const QString& mensajeVacia) {
  ListaCodigos suspensas;
  for (const CodigoNota& c : CodigosNota::Lee(bases, nivel).codigos)
    if (!c.aprobada) suspensas.Anade(c.codigo);
  // Also true when the level has no grade codes at all, so both cases give the same message.
  if (suspensas.isEmpty()) mensajes << mensajeVacia;
  return suspensas;
}

QStringList ListaGrupos::Ordenados() const {
  // A copy, because sorting the list itself would break the match between its positions and its
  // index.
  QStringList g = lista_.Codigos();
  OrdenaSinCaso(g);
  return g;
}

// ---- scratch tables ----

void CrearTabla0(const common::ContextoPrincipal& Principal) {
  QVector<FieldDef> campos{FieldDef::C(QStringLiteral("TITULO"), 100),
                           FieldDef::C(QStringLiteral("TURNO"), 1),
                           FieldDef::C(QStringLiteral("NIVEL"), 5),
                           FieldDef::C(QStringLiteral("CURSO"), 3),
                           FieldDef::C(QStringLiteral("EVAL"), 50),
                           FieldDef::C(QStringLiteral("ALUMNOS"), 25),
                           FieldDef::C(QStringLiteral("CENTROPROC"), 40),
                           FieldDef::N(QStringLiteral("ANNOINGRES"), 8)};
  // Ten characters each, so EscribeCabecera cuts longer column headings to that.
  for (int i = 1; i <= kColumnasNota; ++i) campos << FieldDef::C(QStringLiteral("C%1").arg(i), 10);
  data::createScratchTable(Principal.Bases, data::kTavTerminal, kTempEst0, campos);
}

void CrearTabla1(const common::ContextoPrincipal& Principal) {
  data::createScratchTable(Principal.Bases, data::kTavTerminal, kTempEst1, camposRecuento(false),
                           tagsRecuento());
}

void CrearTabla2(const common::ContextoPrincipal& Principal) {
  data::createScratchTable(Principal.Bases, data::kTavTerminal, kTempEst2, camposRecuento(true),
                           tagsRecuento());
}

void EscribeCabecera(const common::ContextoPrincipal& Principal, const Cabecera& c) {
  // Before the Escritor, which opens the table as it finds it; re-creating it also removes the
  // previous header, so there is one row.
  CrearTabla0(Principal);
  Escritor e(Principal, kTempEst0);
  e.texto(QStringLiteral("TITULO"), c.titulo);
  e.texto(QStringLiteral("TURNO"), c.turno);
  e.texto(QStringLiteral("NIVEL"), c.nivel);
  e.texto(QStringLiteral("CURSO"), c.curso);
  e.texto(QStringLiteral("EVAL"), c.eval);
  e.texto(QStringLiteral("ALUMNOS"), c.alumnos);
  e.texto(QStringLiteral("CENTROPROC"), c.centroProc);
  // Uses valor and not entero, so a year of 0 is written while a missing year leaves the cell
  // blank.
  e.valor(QStringLiteral("ANNOINGRES"), c.annoIngreso);
  // Headings past the 25th are dropped; with fewer, the remaining C fields stay blank.
  for (int i = 0; i < std::min<int>(int(c.columnas.size()), kColumnasNota); ++i)
    e.texto(QStringLiteral("C%1").arg(i + 1), c.columnas[i]);
  e.anade();
}

FilaRecuento& TablaRecuento::Fila(const QString& clave, const QString& grupo,
                                  const QString& asig) {
  // A known key returns its row untouched, and the group and caption passed this time are ignored.
  // Keys are compared exactly, case included, unlike those of ListaCodigos.
  if (const auto it = porClave_.find(clave); it != porClave_.end()) return *it->second;
  auto f = std::make_unique<FilaRecuento>();
  f->clave = clave;
  f->grupo = grupo;
  f->asig = asig.left(30);
  // Taken before the move, which leaves f null. The row lives on the heap, so this pointer and the
  // references handed out stay valid while filas_ grows.
  FilaRecuento* p = f.get();
  filas_.push_back(std::move(f));
  porClave_.emplace(clave, p);
  return *p;
}

// Never adds a row, so it can ask about a key without changing what will be written.
FilaRecuento* TablaRecuento::Busca(const QString& clave) {
  const auto it = porClave_.find(clave);
  return it == porClave_.end() ? nullptr : it->second;
}

// The pointers are borrowed: the rows belong to the table and go with it.
QList<const FilaRecuento*> TablaRecuento::Filas() const {
  QList<const FilaRecuento*> out;
  for (const auto& f : filas_) out << f.get();
  return out;
}

QList<const FilaRecuento*> TablaRecuento::FilasPorClave() const {
  QList<const FilaRecuento*> out = Filas();
  std::stable_sort(out.begin(), out.end(),
                   [](const FilaRecuento* a, const FilaRecuento* b) { return a->clave < b->clave; });
  return out;
}

void TablaRecuento::EscribeCuentas(const common::ContextoPrincipal& Principal) const {
  CrearTabla1(Principal);
  Escritor e(Principal, kTempEst1);
  // Follows filas_ because porClave_ is a hash map and has no useful order.
  for (const auto& f : filas_) {
    e.texto(QStringLiteral("GRUPO"), f->grupo);
    e.texto(QStringLiteral("TNCGASIG"), f->clave);
    e.texto(QStringLiteral("ASIG"), f->asig);
    for (int i = 0; i < kColumnasNota; ++i) e.entero(cuenta(i + 1), f->cuentas[size_t(i)]);
    e.entero(QStringLiteral("TOTAL"), f->total);
    e.anade();
  }
}

void TablaRecuento::EscribePorcentajes(const common::ContextoPrincipal& Principal,
                                       const CalculaPorcentajes& calcula) const {
  CrearTabla2(Principal);
  Escritor e(Principal, kTempEst2);
  for (const FilaRecuento* f : FilasPorClave()) {
    // Called once per row, after the old TempEst2 has been replaced. It has to hold a function: an
    // empty one throws std::bad_function_call at the first row.
    const FilaPorcentajes p = calcula(*f);
    e.texto(QStringLiteral("GRUPO"), f->grupo);
    e.texto(QStringLiteral("TNCGASIG"), f->clave);
    e.texto(QStringLiteral("ASIG"), f->asig);
    for (int i = 0; i < kColumnasNota; ++i) e.numero(cuenta(i + 1), p.valores[size_t(i)]);
    e.numero(QStringLiteral("TOTAL"), p.total);
    e.anade();
  }
}

// Relies on `total` being kept up by whoever counts, as it is not summed here. Counts of 3 and 1
// with a total of 4 give 75.0 and 25.0; a total of 0 leaves the whole row empty.
FilaPorcentajes TablaRecuento::PorcentajesSobreTotal(const FilaRecuento& f) {
  FilaPorcentajes p;
  for (int i = 0; i < kColumnasNota; ++i)
    p.valores[size_t(i)] = Porcentaje(f.cuentas[size_t(i)], f.total);
  // Worked out on its own and not as a sum of the rounded cells: three counts of 1 give 33.3 each,
  // which add up to 99.9, while this is 100.0.
  p.total = Porcentaje(f.total, f.total);
  return p;
}

}  // namespace tav::statistics
