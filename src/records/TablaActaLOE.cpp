#include "records/TablaActaLOE.h"

#include <QHash>
#include <algorithm>
#include <memory>

#include "common/Clipper.h"
#include "common/TableSchema.h"
#include "data/Helpers.h"
#include "data/Rows.h"
#include "records/EscalaNotas.h"
#include "records/PreparacionActa.h"

namespace tav::records {

using common::Clipper::AllTrim;
using data::TableDataset;

namespace {

const QString kO = QStringLiteral("O");
const QString kE = QStringLiteral("E");

QString Campo(const QString& prefijo, int n) { return prefijo + QString::number(n); }

// The codes of a comma-separated list, without the blanks around them.
QStringList Codigos(const QString& lista) {
  QStringList out;
  for (const QString& c : lista.split(u','))
    if (!AllTrim(c).isEmpty()) out << AllTrim(c);
  return out;
}

// The last column of a group: PosHasta, or PosDesde alone when PosHasta is not greater.
int Hasta(const GrupoAsignaturasActa& g) { return std::max(g.PosDesde, g.PosHasta); }

// ---- the fixed columns of the record dialog's kinds ----

// The column of each list for a kind; 0 where the kind has none. The option subjects take three
// columns from theirs, the two after it being kept free of other subjects.
struct ColumnasDeTipo {
  int idiomas = 0, religion = 0, optativas = 0, opcionales = 0, matematicas = 0;
};

ColumnasDeTipo ColumnasFijas(int tipo) {
  const bool madrid = tipo >= 200;
  const int item = tipo - (madrid ? 200 : 100);
  if ((item >= 0 && item <= 3) || (item >= 10 && item <= 13)) return {5, 9, 10, 0, 0};
  if (item == 4 || item == 5 || item == 14 || item == 15)
    return madrid ? ColumnasDeTipo{6, 11, 12, 0, 0} : ColumnasDeTipo{6, 10, 12, 0, 0};
  if (item == 6 || item == 7)
    return madrid ? ColumnasDeTipo{5, 10, 11, 7, 6} : ColumnasDeTipo{6, 11, 7, 8, 5};
  return {};
}

// The lists as groups of subjects, each code in the group of the list that wins it (the later
// one in the order languages, religion, optional, option subjects, mathematics), lists without a
// column for the kind left out: the same groups the dialog by community describes in a table.
QVector<GrupoAsignaturasActa> GruposDeTipo(int tipo, const ListasAsignaturas& l) {
  const ColumnasDeTipo c = ColumnasFijas(tipo);
  struct Lista {
    const QString& grupo;
    const QString& codigos;
    int columna, ancho;
  };
  const Lista listas[] = {
      {kGrupoMatematicasAB, l.MatematicasAB, c.matematicas, 1},
      {kGrupoOpcionales, l.Troncales, c.opcionales, 3},
      {kGrupoOptativas, l.Optativas, c.optativas, 1},
      {kGrupoReligiones, l.Religion, c.religion, 1},
      {kGrupoIdiomas, l.Idiomas, c.idiomas, 1},
  };
  QVector<GrupoAsignaturasActa> grupos;
  QStringList tomados;
  for (const Lista& lista : listas) {
    if (lista.columna <= 0) continue;
    QStringList propios;
    for (const QString& codigo : Codigos(lista.codigos))
      if (!tomados.contains(codigo)) propios << codigo;
    tomados << propios;
    grupos << GrupoAsignaturasActa{lista.grupo, propios.join(u','), lista.columna,
                                   lista.columna + lista.ancho - 1, false};
  }
  return grupos;
}

// ---- the column plan ----

// Places each subject at the first column of the first group that lists it with columns, marking
// the group's columns taken; then numbers the others into the lowest columns still free.
void Colocar(PlanActaLOE& plan, const QStringList& asignaturas) {
  plan.PosicionAsig = QVector<int>(asignaturas.size(), 0);
  QVector<bool> tomada(kColumnasMapa + 1, false);
  for (int c : plan.reservadas)
    if (c >= 1 && c <= kColumnasMapa) tomada[c] = true;
  for (int i = 0; i < asignaturas.size(); ++i) {
    const QString codigo = AllTrim(asignaturas[i]);
    if (codigo.isEmpty()) continue;
    for (const GrupoAsignaturasActa& g : plan.grupos) {
      if (g.PosDesde <= 0 || !g.contiene(codigo)) continue;
      plan.PosicionAsig[i] = g.PosDesde;
      for (int c = g.PosDesde; c <= std::min(Hasta(g), kColumnasMapa); ++c) tomada[c] = true;
      break;
    }
  }
  for (int i = 0; i < asignaturas.size(); ++i) {
    if (AllTrim(asignaturas[i]).isEmpty() || plan.PosicionAsig[i] > 0) continue;
    for (int c = 1; c <= kColumnasMapa; ++c)
      if (!tomada[c]) {
        plan.PosicionAsig[i] = c;
        tomada[c] = true;
        break;
      }
  }
}

// The signature places: 1, 2, 3 ... in list order, for the subjects some pupil of the group takes
// (withdrawn pupils too).
QVector<int> Firmas(const data::Databases& bases, const DatosActa& d) {
  QVector<int> firmas(d.AsigActa.size(), 0);
  QSet<QString> tomadas;
  auto alumnos = data::openTable(bases, data::kTavDatos, QStringLiteral("ALUMNOS"),
                                 QStringLiteral("TNCG"));
  auto asignaturas = data::openTable(bases, data::kTavDatos, QStringLiteral("ALUMASG"),
                                     QStringLiteral("EXPED"));
  for (TableDataset& a : data::walk(*alumnos, QStringLiteral("TNCG"), d.claveGrupo()))
    if (AlumnoDeLaClase(a, d, {.opcion = false, .bajas = true}))
      for (const QString& asig :
           AsignaturasAlumno(*asignaturas, data::text(a, QStringLiteral("EXPED"))))
        tomadas.insert(asig);
  int plaza = 1;
  for (int i = 0; i < d.AsigActa.size(); ++i) {
    const QString codigo = AllTrim(d.AsigActa[i]);
    if (!codigo.isEmpty() && tomadas.contains(codigo)) firmas[i] = plaza++;
  }
  return firmas;
}

// The parameters of the dialog by community as those of a record, for the common filling.
DatosActa ComoDatosActa(const DatosActaLOE& l) {
  DatosActa d;
  d.Turno = l.Turno;
  d.Nivel = l.Nivel;
  d.Curso = l.Curso;
  d.Grupo = l.Grupo;
  d.CursoPend = l.CursoPend;
  d.EvalJunio = l.EvalJunio;
  d.EvalSeptiembre = l.EvalSeptiembre;
  d.Opcion = l.Opcion;
  d.FechaEval = l.FechaEval;
  d.AsigActa = l.AsigActa;
  d.NumAsig = int(l.AsigActa.size());
  d.TipoActa = l.TipoActa;
  return d;
}

bool EsExtraordinariaMadrid(int tipo) {
  return tipo == 201 || tipo == 203 || tipo == 205 || tipo == 207;
}

// ---- one pupil's row ----

// The row of a pupil, filled in memory and written at once; the cells of a column are addressed
// by the evaluation ("O", "E"), the part ("A", "B", "C") and the column.
class FilaLOE {
 public:
  explicit FilaLOE(QString quien) : quien_(std::move(quien)) {}

  QString& operator[](const QString& campo) { return valores_[campo]; }
  QString valor(const QString& campo) const { return valores_.value(campo); }
  QString& celda(const QString& eval, const char* parte, int columna) {
    return valores_[eval + QLatin1String(parte) + QString::number(columna)];
  }
  void ponCeldas(int columna, const QStringList& campos, const QString& valor) {
    for (const QString& c : campos) valores_[c + QString::number(columna)] = valor;
  }
  void aviso(const QString& texto) {
    if (!avisos_.contains(texto)) avisos_ << texto;
  }

  void escribe(TableDataset& tabla, int numero, QStringList& avisos) const {
    tabla.append();
    tabla.field(QStringLiteral("N"))->setValue(numero);
    QStringList cortados;
    for (auto it = valores_.begin(); it != valores_.end(); ++it) {
      if (it.value().isEmpty()) continue;
      data::Field* f = tabla.field(it.key());
      f->setValue(it.value());
      if (it.value().size() > f->size()) cortados << QStringLiteral("«%1»").arg(it.value());
    }
    tabla.post();
    if (!cortados.isEmpty())
      avisos << QStringLiteral("%1: no cabe entero en el acta: %2")
                    .arg(quien_, cortados.join(QStringLiteral(", ")));
    for (const QString& a : avisos_) avisos << quien_ + QStringLiteral(": ") + a;
  }

 private:
  QString quien_;
  QHash<QString, QString> valores_;
  QStringList avisos_;
};

const QStringList kSeisCeldas{QStringLiteral("OA"), QStringLiteral("OB"), QStringLiteral("OC"),
                              QStringLiteral("EA"), QStringLiteral("EB"), QStringLiteral("EC")};
const QStringList kCuatroCeldas{QStringLiteral("OA"), QStringLiteral("OB"), QStringLiteral("EA"),
                                QStringLiteral("EB")};

// The subject of `codigo` when its column has cells; 0 otherwise.
int AsignaturaConCeldas(const DatosActa& d, const PlanActaLOE& plan, const QString& codigo) {
  const int n = PosicionAsignatura(d, codigo);
  const int p = plan.columna(n);
  return n > 0 && p >= 1 && p <= kColumnasConCeldas ? n : 0;
}

// Writes a grade into a column of the row: the given column, or, when its A cell is taken, the
// columns after it that no subject holds (at most two, within the group's columns on the record
// dialog's records), the first whose A cell is empty. The grade text is split at its first "-"
// (A before, at most five characters of B after; without "-", B from the second character), or
// goes whole into A in primary education; each cell is written only when empty. False when no
// column was free.
bool PonerNotaActaLOE(FilaLOE& fila, const PlanActaLOE& plan, const QString& texto, int columna,
                      const QString& eval, const QString& textoC) {
  const auto dentroDeSuGrupo = [&](int c) {
    for (const GrupoAsignaturasActa& g : plan.grupos)
      if (g.PosDesde > 0 && columna >= g.PosDesde && columna <= Hasta(g) && c <= Hasta(g))
        return true;
    return false;
  };
  int elegida = 0;
  for (int c = columna; c <= std::min(columna + 2, kColumnasConCeldas); ++c) {
    if (c > columna && (plan.esColumnaDeAsignatura(c) || (!plan.comunidad && !dentroDeSuGrupo(c))))
      break;
    if (fila.celda(eval, "A", c).isEmpty()) {
      elegida = c;
      break;
    }
  }
  if (elegida == 0) return false;
  QString a, b;
  if (plan.notaEntera) {
    a = texto;
  } else {
    const qsizetype guion = texto.indexOf(u'-');
    a = guion < 0 ? QString() : texto.left(guion);
    b = texto.mid(guion < 0 ? 1 : guion + 1, 5);
  }
  for (const auto& [parte, valor] : {std::pair{"A", a}, std::pair{"B", b}, std::pair{"C", textoC}}) {
    QString& celda = fila.celda(eval, parte, elegida);
    if (celda.isEmpty()) celda = valor;
  }
  return true;
}

// Adds a grade to the counters of the subject's signature place (1 to 20) by its first two
// letters.
void ContarNotaActaLOE(QHash<QString, int>& contadores, const PlanActaLOE& plan,
                       const QString& texto, int n, const QString& eval) {
  const int f = plan.PosicionFirma.value(n - 1);
  if (f <= 0 || f > kPlazasContadas) return;
  const QString clave = AllTrim(texto.left(2)).toUpper();
  static const QHash<QString, QString> letras{
      {QStringLiteral("NP"), QStringLiteral("A")}, {QStringLiteral("IN"), QStringLiteral("B")},
      {QStringLiteral("SF"), QStringLiteral("C")}, {QStringLiteral("SU"), QStringLiteral("C")},
      {QStringLiteral("BI"), QStringLiteral("D")}, {QStringLiteral("BN"), QStringLiteral("D")},
      {QStringLiteral("NT"), QStringLiteral("E")}, {QStringLiteral("NO"), QStringLiteral("E")},
      {QStringLiteral("SB"), QStringLiteral("F")}, {QStringLiteral("SO"), QStringLiteral("F")}};
  const QString letra = letras.value(clave);
  if (!letra.isEmpty()) ++contadores[eval + letra + QString::number(f)];
}

// Records which subject of a shared column the pupil took, by the first group that lists the
// code: languages CODLE, religion CODREL, optional CODOPT, mathematics CODMATAB, option subjects
// the first empty of CODOPC1 to CODOPC3 (when all three are taken, the next group listing it). A
// code already recorded is not recorded again. The record dialog's records record only subjects
// of the record with cells; those of the dialog by community any code but one of a subject placed
// beyond the cells.
void AnotarAsignaturaActaLOE(FilaLOE& fila, const DatosActa& d, const PlanActaLOE& plan,
                             const QString& codigo) {
  const QString asig = AllTrim(codigo);
  if (asig.isEmpty()) return;
  const int p = plan.columna(PosicionAsignatura(d, asig));
  if (plan.comunidad ? p > kColumnasConCeldas : AsignaturaConCeldas(d, plan, asig) == 0) return;
  static const QHash<QString, QString> campos{{kGrupoIdiomas, QStringLiteral("CODLE")},
                                              {kGrupoReligiones, QStringLiteral("CODREL")},
                                              {kGrupoOptativas, QStringLiteral("CODOPT")},
                                              {kGrupoMatematicasAB, QStringLiteral("CODMATAB")}};
  for (const GrupoAsignaturasActa& g : plan.grupos) {
    if (!g.contiene(asig)) continue;
    if (g.TipoAsig == kGrupoOpcionales) {
      const QStringList opc{QStringLiteral("CODOPC1"), QStringLiteral("CODOPC2"),
                            QStringLiteral("CODOPC3")};
      for (const QString& c : opc)
        if (fila.valor(c) == asig) return;
      for (const QString& c : opc)
        if (fila.valor(c).isEmpty()) {
          fila[c] = asig;
          return;
        }
      continue;
    }
    if (campos.contains(g.TipoAsig)) {
      fila[campos.value(g.TipoAsig)] = asig;
      return;
    }
  }
}

// ---- the tables ----

struct Tablas {
  std::unique_ptr<TableDataset> acta, cabecera, estadistica;
};

void Crear(const data::Databases& bases, const QString& tabla, const QString& disposicion) {
  const common::TableSchema esquema = common::loadWorkTableLayout(disposicion);
  data::createScratchTable(bases, data::kTavTerminal, tabla, esquema.def.fields, esquema.def.tags);
}

void Cabecera(const data::Databases& bases, const DatosActa& d, const PlanActaLOE& plan, int ano,
              TableDataset& cab) {
  cab.append();
  const auto pon = [&](const QString& campo, const QVariant& valor) {
    cab.field(campo)->setValue(valor);
  };
  auto centro = data::openTable(bases, data::kTavDatos, QStringLiteral("CENTRO"));
  if (centro->first() && !centro->eof()) {
    pon(QStringLiteral("CENTRO"), data::text(*centro, QStringLiteral("NOMBRE")));
    pon(QStringLiteral("DIRECCION"), data::text(*centro, QStringLiteral("DIRECCION")));
    pon(QStringLiteral("LOCALIDAD"), data::text(*centro, QStringLiteral("CIUDAD")));
    pon(QStringLiteral("CP"), data::text(*centro, QStringLiteral("DP")));
    pon(QStringLiteral("CODCEN"), data::text(*centro, QStringLiteral("CODIGO")));
    pon(QStringLiteral("DIRECTOR"), data::text(*centro, QStringLiteral("DIRECTOR")));
  }
  pon(QStringLiteral("ANOACAD"), QStringLiteral("%1/%2").arg(ano).arg(ano + 1));
  pon(QStringLiteral("GRUPO"), d.Grupo);
  if (plan.conFecha && d.FechaEval.isValid()) pon(QStringLiteral("FECHAEVAL"), d.FechaEval);

  auto profesores = data::openTable(bases, data::kTavDatos, QStringLiteral("PROFESOR"),
                                    QStringLiteral("TNCG"));
  for (TableDataset& r : data::walk(*profesores, QStringLiteral("TNCG"), d.claveGrupo())) {
    pon(QStringLiteral("TUTOR"), data::text(r, QStringLiteral("NOMBRE")));
    break;
  }
  profesores = data::openTable(bases, data::kTavDatos, QStringLiteral("PROFESOR"),
                               QStringLiteral("CLAVE"));
  auto nombres =
      data::openTable(bases, data::kTavDatos, QStringLiteral("ASIGNOM"), QStringLiteral("COD"));
  auto imparten = data::openTable(bases, data::kTavDatos, QStringLiteral("PROFASIG"),
                                  QStringLiteral("CLAVE"));
  const auto nombre = [&](const QString& codigo) {
    for (TableDataset& r : data::walk(*nombres, QStringLiteral("COD"), codigo))
      return data::text(r, QStringLiteral("ASIGNATURA"));
    return QString();
  };
  // The group's teaching rows in the order of PROFASIG's tag, read once: subject and teacher.
  QVector<std::pair<QString, QString>> imparticiones;
  for (TableDataset& r : data::walkPrefix(*imparten, QStringLiteral("CLAVE"), {}))
    if (data::text(r, QStringLiteral("TURNO")) == d.Turno &&
        data::text(r, QStringLiteral("NIVEL")) == d.Nivel &&
        data::text(r, QStringLiteral("CURSO")) == d.Curso &&
        data::text(r, QStringLiteral("GRUPO")) == d.Grupo)
      imparticiones.append({AllTrim(data::text(r, QStringLiteral("ASIGNATURA"))),
                            data::text(r, QStringLiteral("CLAVE"))});
  for (int i = 0; i < d.AsigActa.size(); ++i) {
    const QString codigo = AllTrim(d.AsigActa[i]);
    if (codigo.isEmpty()) continue;
    const int p = plan.PosicionAsig.value(i);
    if (p >= 1 && p <= kColumnasConNombre) pon(Campo(QStringLiteral("ASIG"), p), nombre(codigo));
    const int f = plan.PosicionFirma.value(i);
    if (f < 1 || f > kPlazasContadas) continue;
    pon(Campo(QStringLiteral("ASIGFE"), f), nombre(codigo));
    // The teacher of the subject in the group: the last one found; the search stops at a
    // teacher the staff table no longer has.
    for (const auto& [asignatura, clave] : imparticiones) {
      if (asignatura != codigo) continue;
      bool hay = false;
      for (TableDataset& pr : data::walk(*profesores, QStringLiteral("CLAVE"), clave)) {
        pon(Campo(QStringLiteral("PROF"), f), data::text(pr, QStringLiteral("NOMBRE")));
        hay = true;
        break;
      }
      if (!hay) break;
    }
  }
  cab.post();
}

Tablas CrearTablas(const data::Databases& bases, const DatosActa& d, const PlanActaLOE& plan,
                   int ano) {
  Crear(bases, kTablaActa, QStringLiteral("TEMPACTA_D"));
  Crear(bases, kCabeceraActa,
        plan.conFecha ? QStringLiteral("TEMPACTAB_C") : QStringLiteral("TEMPACTAB_D"));
  Crear(bases, kEstadisticaActa, QStringLiteral("TEMPACTAC"));
  const auto escritura = data::Access::Writable;
  Tablas t{data::openTable(bases, data::kTavTerminal, kTablaActa, {}, escritura),
           data::openTable(bases, data::kTavTerminal, kCabeceraActa, {}, escritura),
           data::openTable(bases, data::kTavTerminal, kEstadisticaActa, {}, escritura)};
  t.estadistica->append();
  t.estadistica->field(QStringLiteral("MATRIC"))->setValue(0);
  t.estadistica->post();
  Cabecera(bases, d, plan, ano, *t.cabecera);
  return t;
}

QString Promocion(const QString& codigo, const PlanActaLOE& plan) {
  const QString promo = codigo == QLatin1String("S")   ? QStringLiteral("SI")
                        : codigo == QLatin1String("N") ? QStringLiteral("NO")
                                                       : QString();
  return plan.soloPromocionSI && promo != QLatin1String("SI") ? QString() : promo;
}

// The PROMO of the pupil's ALUMOBS row of `eval`; false when there is none.
bool PromoDe(TableDataset& obs, const QString& exped, const QString& eval, QString* promo) {
  if (AllTrim(eval).isEmpty()) return false;
  for (TableDataset& r :
       data::walk(obs, QStringLiteral("EXPEDEVAL"), ClaveEvaluacion(exped, eval))) {
    *promo = data::text(r, QStringLiteral("PROMO"));
    return true;
  }
  return false;
}

// A grade row of an evaluation: its subject, grade and grade of the fifth kind.
struct NotaLeida {
  QString asig, not1, not5;
};

QVector<NotaLeida> NotasDe(TableDataset& notas, const QString& exped, const QString& eval,
                           bool conQuinta) {
  QVector<NotaLeida> out;
  if (AllTrim(eval).isEmpty()) return out;
  for (TableDataset& r :
       data::walk(notas, QStringLiteral("EXPEDEVAL"), ClaveEvaluacion(exped, eval))) {
    const QString asig = AllTrim(data::text(r, QStringLiteral("ASIG")));
    if (asig.isEmpty()) continue;
    out << NotaLeida{asig, data::text(r, QStringLiteral("NOT1")),
                     conQuinta ? data::text(r, QStringLiteral("NOT5")) : QString()};
  }
  return out;
}

// Why a grade of a subject of the record is not on it, for the warnings; empty when the A cell
// holds a code that stands instead of grades (":::", "Exe", "Cnv").
QString SinCasilla(FilaLOE& fila, const DatosActa& d, const PlanActaLOE& plan,
                   const QString& eval, const NotaLeida& nota, const QString& texto) {
  const int n = PosicionAsignatura(d, nota.asig);
  if (n == 0) return {};  // not a subject of this record
  const int p = plan.columna(n);
  const QString cual = eval == kO ? QStringLiteral("ordinaria") : QStringLiteral("extraordinaria");
  if (p < 1 || p > kColumnasConCeldas)
    return QStringLiteral("%1 (%2, %3) sin casilla en el acta: el acta tiene casillas para %4 "
                          "columnas y la asignatura está en la %5")
        .arg(nota.asig, texto, cual)
        .arg(kColumnasConCeldas)
        .arg(p == 0 ? QStringLiteral("ninguna") : QString::number(p));
  const QString a = fila.celda(eval, "A", p);
  if (a == kNoCursa || a == kExenta || a == kConvalidada) return {};
  return QStringLiteral("%1 (%2, %3) sin casilla libre en el acta").arg(nota.asig, texto, cual);
}

// The grades of one evaluation into the row: each one into the column of its subject, counted
// (`contadores`, when given) and its failure added to `suspensos`; `firmas` (when given) gets the
// signature places of the subjects graded in it.
void PonerNotas(FilaLOE& fila, const DatosActa& d, const PlanActaLOE& plan,
                const EscalaNotas& escala, const QVector<NotaLeida>& notas, const QString& eval,
                int& suspensos, bool& quinta, QHash<QString, int>* contadores,
                QSet<int>* firmas) {
  const QString uno = QStringLiteral("1");
  for (const NotaLeida& nota : notas) {
    QString texto = escala.texto(uno, nota.not1);
    const int n = AsignaturaConCeldas(d, plan, nota.asig);
    if (n == 0) {
      const QString aviso = SinCasilla(fila, d, plan, eval, nota, texto);
      if (!aviso.isEmpty()) fila.aviso(aviso);
      continue;
    }
    if (!nota.not1.isEmpty() && escala.suspende(uno, nota.not1)) ++suspensos;
    QString c;
    if (!nota.not5.isEmpty()) {
      quinta = true;
      c = escala.texto(QStringLiteral("5"), nota.not5);
    }
    const int p = plan.columna(n);
    // An extraordinary "NP" keeps the ordinary grade's number beside it (records of a group,
    // the ones that count their grades).
    if (contadores && eval == kE && texto == QLatin1String("NP"))
      texto = QStringLiteral("NP-") + fila.celda(kO, "B", p);
    if (!PonerNotaActaLOE(fila, plan, texto, p, eval, c)) {
      const QString aviso = SinCasilla(fila, d, plan, eval, nota, texto);
      if (!aviso.isEmpty()) fila.aviso(aviso);
    }
    if (contadores) ContarNotaActaLOE(*contadores, plan, texto, n, eval);
    if (firmas && !texto.isEmpty()) firmas->insert(plan.PosicionFirma.value(n - 1));
  }
}

void EscribeContadores(TableDataset& t, const QHash<QString, int>& contadores) {
  t.first();
  t.edit();
  for (auto it = contadores.begin(); it != contadores.end(); ++it)
    t.field(it.key())->setValue(it.value());
  t.post();
}

// The subjects some pupil takes whose signature place the header and the counts do not have: no
// teacher, no name among the signatures, no counts.
QStringList SinFirma(const DatosActa& d, const PlanActaLOE& plan) {
  QStringList fuera;
  for (int n = 1; n <= d.AsigActa.size(); ++n)
    if (plan.PosicionFirma.value(n - 1) > kPlazasContadas) fuera << AllTrim(d.asignatura(n));
  if (fuera.isEmpty()) return {};
  return {QStringLiteral("sin firma ni recuento en el acta (caben %1 asignaturas): %2")
              .arg(kPlazasContadas)
              .arg(fuera.join(QStringLiteral(", ")))};
}

// Whether the group holds its columns: some subject of the record is placed there through it.
// Otherwise they went to other subjects, whose cells are not the group's to open.
bool ColocoAsignaturas(const PlanActaLOE& plan, const DatosActa& d, const GrupoAsignaturasActa& g) {
  for (int n = 1; n <= d.AsigActa.size(); ++n)
    if (plan.columna(n) == g.PosDesde && g.contiene(d.asignatura(n))) return true;
  return false;
}

// The records of a group.
ResultadoTabla LlenarGrupo(const data::Databases& bases, const DatosActa& d,
                           const PlanActaLOE& plan, int ano) {
  ResultadoTabla resultado{{}, SinFirma(d, plan)};
  Tablas t = CrearTablas(bases, d, plan, ano);
  const EscalaNotas escala = EscalaNotas::DelNivel(bases, d.Nivel);
  const auto abre = [&](const char* tabla, const char* tag) {
    return data::openTable(bases, data::kTavDatos, QString::fromLatin1(tabla),
                           QString::fromLatin1(tag));
  };
  auto alumnos = abre("ALUMNOS", "TNCGAAN");
  auto asignaturas = abre("ALUMASG", "EXPED");
  auto notas = abre("ALUMNOT", "EXPEDEVAL");
  auto obs = abre("ALUMOBS", "EXPEDEVAL");
  auto pendientes = abre("ALUMASGP", "EXPED");

  QHash<QString, int> contadores;
  for (const char* c : {"MATRIC", "PROM", "PROMCONM", "NOPROM", "PROM1", "PROM2", "PROM3", "PROM4"})
    contadores[QString::fromLatin1(c)] = 0;
  QSet<int> firmas;
  int numero = 1;
  const bool conExtraordinaria = !AllTrim(d.EvalSeptiembre).isEmpty();
  for (TableDataset& a : data::walkPrefix(*alumnos, QStringLiteral("TNCGAAN"), {})) {
    if (!AlumnoDeLaClase(a, d, {.opcion = false})) continue;
    const QString exped = data::text(a, QStringLiteral("EXPED"));
    const QVector<NotaLeida> ordinarias = NotasDe(*notas, exped, d.EvalJunio, true);
    const QVector<NotaLeida> extraordinarias = NotasDe(*notas, exped, d.EvalSeptiembre, true);
    // The community records of an extraordinary evaluation are of the pupils examined in it.
    if (plan.comunidad && conExtraordinaria &&
        data::walk(*notas, QStringLiteral("EXPEDEVAL"), ClaveEvaluacion(exped, d.EvalSeptiembre))
            .empty())
      continue;
    FilaLOE fila(QStringLiteral("%1 (%2)").arg(NombreActa(a), exped));
    fila[QStringLiteral("NOMBRE")] = NombreActa(a);
    fila[QStringLiteral("NOMBREC")] = NombreConParticula(a);

    const QStringList& noCursa = plan.comunidad ? kSeisCeldas : kCuatroCeldas;
    for (int n = 1; n <= d.AsigActa.size(); ++n) {
      const int p = plan.columna(n);
      if (!AllTrim(d.asignatura(n)).isEmpty() && p >= 1 && p <= kColumnasConCeldas)
        fila.ponCeldas(p, noCursa, kNoCursa);
    }
    QStringList matriculadas;
    for (TableDataset& r : data::walk(*asignaturas, QStringLiteral("EXPED"), exped)) {
      const QString asig = AllTrim(data::text(r, QStringLiteral("ASIG")));
      const bool anulada = r.field(QStringLiteral("ANULADA"))->asBoolean();
      matriculadas << asig;
      if (asig.isEmpty()) continue;
      const int n = AsignaturaConCeldas(d, plan, asig);
      if (!anulada && n > 0) fila.ponCeldas(plan.columna(n), kSeisCeldas, {});
      // The columns a group of subjects shares stay open to whoever takes one of its subjects.
      if (!anulada || plan.comunidad)
        for (const GrupoAsignaturasActa& g : plan.grupos)
          if (g.PosDesde > 0 && g.contiene(asig) && ColocoAsignaturas(plan, d, g))
            for (int c = g.PosDesde; c <= std::min(Hasta(g), kColumnasConCeldas); ++c)
              fila.ponCeldas(c, kSeisCeldas, {});
      const QString exenta = data::text(r, QStringLiteral("EXENTA"));
      if (!plan.comunidad && n > 0 && (exenta == QLatin1String("E") || exenta == QLatin1String("C")))
        fila.ponCeldas(plan.columna(n), kCuatroCeldas,
                       exenta == QLatin1String("E") ? kExenta : kConvalidada);
    }

    QString promo, codigo;
    if (PromoDe(*obs, exped, d.EvalJunio, &codigo)) promo = Promocion(codigo, plan);
    bool quinta = false;
    int suspJunio = 0, suspSept = 0;
    if (!plan.comunidad)
      for (const NotaLeida& nota : ordinarias) AnotarAsignaturaActaLOE(fila, d, plan, nota.asig);
    PonerNotas(fila, d, plan, escala, ordinarias, kO, suspJunio, quinta, &contadores, nullptr);
    if (promo != QLatin1String("SI") && PromoDe(*obs, exped, d.EvalSeptiembre, &codigo))
      promo = Promocion(codigo, plan);
    if (plan.comunidad) {
      for (const QString& asig : matriculadas) AnotarAsignaturaActaLOE(fila, d, plan, asig);
    } else {
      for (const NotaLeida& nota : extraordinarias)
        AnotarAsignaturaActaLOE(fila, d, plan, nota.asig);
    }
    PonerNotas(fila, d, plan, escala, extraordinarias, kE, suspSept, quinta, &contadores, &firmas);
    fila[QStringLiteral("PROMO")] = promo;

    int nmp = 0;
    for (TableDataset& r : data::walk(*pendientes, QStringLiteral("EXPED"), exped))
      if (!r.field(QStringLiteral("ANULADA"))->asBoolean()) ++nmp;
    fila[QStringLiteral("NMP")] = QString::number(nmp);
    fila[QStringLiteral("MNSJUN")] = QString::number(suspJunio);
    fila[QStringLiteral("MNSSEP")] = QString::number(suspSept);

    ++contadores[QStringLiteral("MATRIC")];
    if (promo == QLatin1String("SI")) {
      ++contadores[QStringLiteral("PROM")];
      if (quinta) ++contadores[QStringLiteral("PROMCONM")];
      if (suspSept >= 1) ++contadores[Campo(QStringLiteral("PROM"), std::min(suspSept, 4))];
    } else {
      ++contadores[QStringLiteral("NOPROM")];
    }
    // The extraordinary records of Madrid list the pupils who had something to sit again.
    if (plan.borrarSinSuspensos && suspJunio == 0) continue;
    fila.escribe(*t.acta, numero++, resultado.avisos);
  }
  EscribeContadores(*t.estadistica, contadores);
  if (!firmas.isEmpty()) {
    t.cabecera->first();
    t.cabecera->edit();
    for (int f : firmas)
      if (f >= 1 && f <= kPlazasFirma)
        t.cabecera->field(Campo(QStringLiteral("FIRMA"), f))->setValue(1);
    t.cabecera->post();
  }
  return resultado;
}

// The records of pending subjects: the pupils of the course (of the group, when one is given) with
// pending subjects, the grades of those of course CursoPend.
ResultadoTabla LlenarPendientes(const data::Databases& bases, const DatosActa& d,
                                const PlanActaLOE& plan, int ano) {
  ResultadoTabla resultado{{}, SinFirma(d, plan)};
  Tablas t = CrearTablas(bases, d, plan, ano);
  const EscalaNotas escala = EscalaNotas::DelNivel(bases, d.Nivel);
  auto alumnos = data::openTable(bases, data::kTavDatos, QStringLiteral("ALUMNOS"),
                                 QStringLiteral("TNCGAAN"));
  auto pendientes = data::openTable(bases, data::kTavDatos, QStringLiteral("ALUMASGP"),
                                    QStringLiteral("EXPED"));
  auto notas = data::openTable(bases, data::kTavDatos, QStringLiteral("ALUMNOTP"),
                               QStringLiteral("EXPEDEVAL"));
  const auto igual = [](const TableDataset& a, const char* campo, const QString& valor) {
    return valor.isEmpty() || data::text(a, QString::fromLatin1(campo)) == valor;
  };
  int numero = 1;
  for (TableDataset& a : data::walkPrefix(*alumnos, QStringLiteral("TNCGAAN"), {})) {
    if (!igual(a, "TURNO", d.Turno) || !igual(a, "NIVEL", d.Nivel) ||
        !igual(a, "CURSO", d.Curso) || !igual(a, "GRUPO", d.Grupo) ||
        !data::text(a, QStringLiteral("BAJA")).isEmpty())
      continue;
    const QString exped = data::text(a, QStringLiteral("EXPED"));
    if (data::walk(*pendientes, QStringLiteral("EXPED"), exped).empty()) continue;
    FilaLOE fila(QStringLiteral("%1 (%2)").arg(NombreActa(a), exped));
    fila[QStringLiteral("CURGRU")] = data::text(a, QStringLiteral("CURSO")) + u' ' +
                                     data::text(a, QStringLiteral("GRUPO"));
    fila[QStringLiteral("NOMBRE")] = NombreActa(a);
    fila[QStringLiteral("NOMBREC")] = NombreConParticula(a);
    for (int n = 1; n <= d.AsigActa.size(); ++n) {
      const int p = plan.columna(n);
      if (!AllTrim(d.asignatura(n)).isEmpty() && p >= 1 && p <= kColumnasConCeldas)
        fila.ponCeldas(p, kSeisCeldas, kNoCursa);
    }
    for (TableDataset& r : data::walk(*pendientes, QStringLiteral("EXPED"), exped)) {
      if (data::text(r, QStringLiteral("CURSO")) != d.CursoPend ||
          r.field(QStringLiteral("ANULADA"))->asBoolean())
        continue;
      const int n = AsignaturaConCeldas(d, plan, AllTrim(data::text(r, QStringLiteral("ASIG"))));
      if (n > 0) fila.ponCeldas(plan.columna(n), kSeisCeldas, {});
    }
    bool quinta = false;
    int suspensos[2] = {0, 0};
    const QString evals[2] = {d.EvalJunio, d.EvalSeptiembre};
    for (int i = 0; i < 2; ++i) {
      const QVector<NotaLeida> leidas = NotasDe(*notas, exped, evals[i], false);
      for (const NotaLeida& nota : leidas) AnotarAsignaturaActaLOE(fila, d, plan, nota.asig);
      PonerNotas(fila, d, plan, escala, leidas, i == 0 ? kO : kE, suspensos[i], quinta, nullptr,
                 nullptr);
    }
    fila[QStringLiteral("MNSJUN")] = QString::number(suspensos[0]);
    fila[QStringLiteral("MNSSEP")] = QString::number(suspensos[1]);
    fila.escribe(*t.acta, numero++, resultado.avisos);
  }
  return resultado;
}

// Why the group rows of the dialog by community cannot make a record; empty when they can.
QString RechazoDeGrupos(const QVector<GrupoAsignaturasActa>& grupos) {
  for (const GrupoAsignaturasActa& g : grupos) {
    const QString motivo = ComprobarGrupoActa(g);
    if (!motivo.isEmpty()) return motivo;
  }
  return {};
}

}  // namespace

bool GrupoAsignaturasActa::contiene(const QString& codigo) const {
  const QString buscado = AllTrim(codigo);
  return !buscado.isEmpty() && Codigos(AbrevAsigs).contains(buscado);
}

QVector<GrupoAsignaturasActa> GruposAsignaturasActa(const data::Databases& bases,
                                                    int numComunidad, int numActa) {
  QVector<GrupoAsignaturasActa> grupos;
  auto tabla = data::openTable(bases, data::kTavDatos, QStringLiteral("ASIGNATURASACTAS"),
                               QStringLiteral("TipoAsig"));
  // The rows of the community and act type are picked by their numbers, compared here: no filter
  // text is made of them.
  for (TableDataset& r : data::walkPrefix(*tabla, QStringLiteral("TipoAsig"), {})) {
    if (r.field(QStringLiteral("NumComunidad"))->asInteger() != numComunidad ||
        r.field(QStringLiteral("NumActa"))->asInteger() != numActa)
      continue;
    grupos << GrupoAsignaturasActa{data::text(r, QStringLiteral("TipoAsig")),
                                   data::text(r, QStringLiteral("AbrevAsigs")),
                                   r.field(QStringLiteral("PosDesde"))->asInteger(),
                                   r.field(QStringLiteral("PosHasta"))->asInteger(),
                                   r.field(QStringLiteral("PonAbrev"))->asBoolean()};
  }
  return grupos;
}

QString ComprobarGrupoActa(const GrupoAsignaturasActa& g) {
  const auto fuera = [](int c) { return c < 0 || c > kColumnasConCeldas; };
  if (!fuera(g.PosDesde) && !fuera(g.PosHasta)) return {};
  return QStringLiteral(
             "Las posiciones de «%1» (desde %2 hasta %3) no existen en el acta: han de estar "
             "entre 1 y %4, o en 0 si el grupo no tiene columnas propias. Corríjalas en la tabla "
             "de asignaturas del acta.")
      .arg(AllTrim(g.TipoAsig))
      .arg(g.PosDesde)
      .arg(g.PosHasta)
      .arg(kColumnasConCeldas);
}

PlanActaLOE AsignarColumnasActaLOE(const data::Databases& bases, const DatosActa& d,
                                   const ListasAsignaturas& listas) {
  PlanActaLOE plan;
  plan.grupos = GruposDeTipo(d.TipoActa, listas);
  for (const GrupoAsignaturasActa& g : plan.grupos)
    for (int c = g.PosDesde + 1; c <= Hasta(g); ++c) plan.reservadas.insert(c);
  const int item = d.TipoActa % 100;
  plan.soloPromocionSI = d.TipoActa >= 200 && d.TipoActa <= 207;
  plan.notaEntera = item >= 16 && item <= 18;
  plan.borrarSinSuspensos = EsExtraordinariaMadrid(d.TipoActa);
  Colocar(plan, d.AsigActa);
  plan.PosicionFirma = Firmas(bases, d);
  return plan;
}

PlanActaLOE AsignarColumnasActaLOEComunidad(const data::Databases& bases, const DatosActaLOE& l,
                                            const QVector<GrupoAsignaturasActa>& grupos) {
  PlanActaLOE plan;
  plan.comunidad = true;
  plan.conFecha = true;
  plan.borrarSinSuspensos = EsExtraordinariaMadrid(l.TipoActa);
  plan.grupos = grupos;
  Colocar(plan, l.AsigActa);
  plan.PosicionFirma = Firmas(bases, ComoDatosActa(l));
  return plan;
}

void CrearTablasActaLOE(const data::Databases& bases, const DatosActa& d,
                        const PlanActaLOE& plan, int ano) {
  CrearTablas(bases, d, plan, ano);
}

ResultadoTabla GenerarActaLOE(const data::Databases& bases, const DatosActa& d,
                              const ListasAsignaturas& listas, int ano) {
  return LlenarGrupo(bases, d, AsignarColumnasActaLOE(bases, d, listas), ano);
}

ResultadoTabla GenerarActaLOEPendientes(const data::Databases& bases, const DatosActa& d,
                                        const ListasAsignaturas& listas, int ano) {
  return LlenarPendientes(bases, d, AsignarColumnasActaLOE(bases, d, listas), ano);
}

ResultadoTabla GenerarActaLOEComunidad(const data::Databases& bases, const DatosActaLOE& l,
                                       int ano) {
  const auto grupos = GruposAsignaturasActa(bases, l.NumComunidad, l.TipoActa);
  if (const QString motivo = RechazoDeGrupos(grupos); !motivo.isEmpty()) return {motivo, {}};
  return LlenarGrupo(bases, ComoDatosActa(l), AsignarColumnasActaLOEComunidad(bases, l, grupos),
                     ano);
}

ResultadoTabla GenerarActaLOEComunidadPendientes(const data::Databases& bases,
                                                 const DatosActaLOE& l, int ano) {
  const auto grupos = GruposAsignaturasActa(bases, l.NumComunidad, l.TipoActa);
  if (const QString motivo = RechazoDeGrupos(grupos); !motivo.isEmpty()) return {motivo, {}};
  return LlenarPendientes(bases, ComoDatosActa(l),
                          AsignarColumnasActaLOEComunidad(bases, l, grupos), ano);
}

}  // namespace tav::records
