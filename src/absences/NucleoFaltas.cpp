/*
 * Turns FALTASA rows into one-character cell codes and back, and saves the changed cells of an
 * absence grid while other workstations write to the same table. Reading goes from
 * BuscaFaltaAsignatura, which positions the dataset, through LeeFilaFalta to CodigoCelda; writing
 * goes through PonCodigoEnFila, which takes its number from FaltaDeCodigo. GuardaCeldas joins both
 * paths: it compares loaded, stored and typed codes, asks the user about clashes, then checks
 * again under the batch lock before it writes. The position of the dataset is shared state, so a
 * row must be used before the next search moves it. The remaining functions build subject strings
 * and the lists of levels, courses and groups.
 */
#include "NucleoFaltas.h"

#include <QSet>
#include <vector>

#include "common/CambiosAjenos.h"
#include "common/Clipper.h"
#include "common/ContextoPrincipal.h"
#include "core/Formats.h"
#include "core/Text.h"
#include "data/Errors.h"
#include "data/Rows.h"
#include "data/TableDataset.h"
#include "data/WriteBatch.h"
#include "pupils/Pupils.h"
#include "ui/MessageBox.h"

namespace tav::absences {

using common::Clipper::PadR;
using data::TableDataset;

namespace {

const QString kExped = QStringLiteral("EXPED");
const QString kDia = QStringLiteral("DIA");
const QString kAsig = QStringLiteral("ASIG");
const QString kFalta = QStringLiteral("FALTA");
const QString kRetraso = QStringLiteral("RETRASO");
const QString kExpulsion = QStringLiteral("EXPULSION");
const QString kJustificad = QStringLiteral("JUSTIFICAD");

}  // namespace

// ---- keys and rows ----

QString DiaClave(const QDate& dia) {
  return dia.isValid() ? dia.toString(QStringLiteral("yyyyMMdd")) : QString(8, QLatin1Char(' '));
}

// The padding gives the date a fixed place in the key: pupil "12" on 5 October 2026 gives "12",
// four blanks and "20261005". Unpadded, the rows of two pupils could run into each other in key
// order.
QString ClaveExpedDia(const QString& exped, const QDate& dia) {
  return PadR(exped, 6) + DiaClave(dia);
}

std::unique_ptr<TableDataset> AbreFaltasa(const data::Databases& bases, bool soloLectura,
                                          QObject* owner) {
  return std::unique_ptr<TableDataset>(TableDataset::openOn(
      &bases, owner, data::kTavDatos, kFaltasa, kTagExpedDia, {.readOnly = soloLectura}));
}

// The bounds are ordinary keys with a very early and a very late day. A row stored without a date
// has eight blanks there, which sort below "19000101", so it falls outside the range.
void SeleccionaFaltasAlumno(TableDataset& faltasa, const QString& exped) {
  const QString clave = PadR(exped, 6);
  faltasa.setRange(clave + QStringLiteral("19000101"), clave + QStringLiteral("21000101"));
}

data::KeyWalk FaltasDelDia(TableDataset& faltasa, const QString& exped, const QDate& dia) {
  return data::walk(faltasa, kTagExpedDia, ClaveExpedDia(exped, dia));
}

bool BuscaFaltaAsignatura(TableDataset& faltasa, const QString& exped, const QDate& dia,
                          const QString& asig) {
  const QString buscada = core::trimRight(asig);
  // Returning from inside the walk leaves the dataset on the matching row. GuardaCodigo and
  // leeActuales depend on that position to edit, delete or identify the row.
  for (TableDataset& fila : FaltasDelDia(faltasa, exped, dia))
    if (data::text(fila, kAsig) == buscada) return true;
  return false;
}

FilaFalta LeeFilaFalta(const TableDataset& faltasa) {
  FilaFalta fila;
  const data::Field* falta = faltasa.field(kFalta);
  // A null FALTA stays without a value instead of becoming 0. The code functions treat the two
  // alike through value_or(0), but GuardaCodigo's comparison does not: a row without a value never
  // equals a code and is written again.
  if (!falta->isNull()) fila.falta = falta->asInteger();
  fila.retraso = faltasa.field(kRetraso)->asBoolean();
  fila.expulsion = faltasa.field(kExpulsion)->asBoolean();
  fila.justificada = faltasa.field(kJustificad)->asBoolean();
  return fila;
}

// ---- cell codes ----

bool SinCodigo(const QString& valor) { return valor.isEmpty() || valor == QLatin1String(" "); }

bool EsCodigoFalta(const QString& valor) { return kCodigosFalta.contains(valor); }

void CompruebaCodigo(const QString& valor) {
  if (!valor.isEmpty() && !EsCodigoFalta(valor))
    throw data::ValidationError(kCodigoAsistenciaNoValido);
}

QString TextoCodigo(const QString& valor) {
  if (SinCodigo(valor)) return {};
  // The marker has to be tested before the lookup because it is not in kCodigosFalta. The lookup
  // relies on both lists having the same order: "R" is at index 6 in one and "Ret" at index 6 in
  // the other.
  if (valor == kCodigoMasDeCinco) return QStringLiteral(">5 F");
  const int i = kCodigosFalta.indexOf(valor);
  return i >= 0 ? kTextosFalta[i] : valor;
}

bool CodigoEnRojo(const QString& valor) { return valor == QLatin1String("E"); }

// A mark hides the number: FALTA 3 with RETRASO set gives "R", not "3".
QString CodigoGrupo(const FilaFalta& fila) {
  if (fila.retraso) return QStringLiteral("R");
  if (fila.expulsion) return QStringLiteral("E");
  if (fila.justificada) return QStringLiteral("J");
  if (fila.falta.value_or(0) > 0) return QString::number(*fila.falta);
  return {};
}

std::optional<QString> CodigoPeriodo(const FilaFalta& fila) {
  // Below this line the marks are tested in the reverse order of CodigoGrupo. With FALTA 0 and
  // both RETRASO and JUSTIFICAD set, this gives "J" where the group grid gives "R".
  if (fila.falta.value_or(0) >= 1) return CodigoGrupo(fila);
  // The mark-sheet reader's rows: the last mark set wins.
  if (fila.justificada) return QStringLiteral("J");
  if (fila.expulsion) return QStringLiteral("E");
  if (fila.retraso) return QStringLiteral("R");
  return std::nullopt;
}

QString CodigoCelda(const FilaFalta& fila, RejillaFaltas rejilla) {
  const QString codigo =
      rejilla == RejillaFaltas::Grupo ? CodigoGrupo(fila) : CodigoPeriodo(fila).value_or(QString());
  // Only a bare number can become the marker. FALTA 7 without marks gives "7", which is no code,
  // and so "+"; FALTA 7 with JUSTIFICAD gives "J" and stays so.
  if (!codigo.isEmpty() && !EsCodigoFalta(codigo) && fila.falta.value_or(0) > 5)
    return kCodigoMasDeCinco;
  return codigo;
}

int FaltaDeCodigo(const QString& codigo) {
  if (SinCodigo(codigo) || !EsCodigoFalta(codigo))
    throw data::ValidationError(kCodigoAsistenciaNoValido);
  const QChar c = codigo.at(0);
  return c.isDigit() ? c.digitValue() : 1;
}

void PonCodigoEnFila(TableDataset& faltasa, const QString& codigo) {
  // Worked out before any field is set, so an invalid code throws with the row untouched. It also
  // guarantees that the code is not empty for the at(0) that follows.
  const int falta = FaltaDeCodigo(codigo);
  const QChar c = codigo.at(0);
  // All four fields are set each time, so marks of the previous code do not linger: changing "R"
  // to "3" stores FALTA 3 and clears RETRASO, while "J" stores FALTA 1 with only JUSTIFICAD true.
  faltasa.field(kFalta)->setValue(falta);
  faltasa.field(kRetraso)->setValue(c == QLatin1Char('R'));
  faltasa.field(kExpulsion)->setValue(c == QLatin1Char('E'));
  faltasa.field(kJustificad)->setValue(c == QLatin1Char('J'));
}

CambioFalta GuardaCodigo(TableDataset& faltasa, const QString& exped, const QDate& dia,
                         const QString& asig, const QString& codigo) {
  CompruebaCodigo(codigo);
  const bool hallada = BuscaFaltaAsignatura(faltasa, exped, dia, asig);
  // A single blank passes the check above as a valid code but means no absence, so it must be
  // sorted out here, before FaltaDeCodigo, which throws on it.
  if (SinCodigo(codigo)) {
    if (!hallada) return CambioFalta::Ninguno;
    faltasa.remove();
    return CambioFalta::Borrada;
  }
  if (hallada) {
    // A row that already says what the code says is not written again.
    const FilaFalta fila = LeeFilaFalta(faltasa);
    if (fila.falta == FaltaDeCodigo(codigo) && fila.retraso == (codigo == QLatin1String("R")) &&
        fila.expulsion == (codigo == QLatin1String("E")) &&
        fila.justificada == (codigo == QLatin1String("J")))
      return CambioFalta::Ninguno;
    faltasa.edit();
  } else {
    faltasa.append();
    faltasa.field(kExped)->setValue(exped);
    faltasa.field(kDia)->setValue(dia);
    // EXPEDDIA is a stored field, so it has to be filled along with EXPED and DIA. Without it the
    // key walks of FaltasDelDia would not find the new row.
    faltasa.field(kTagExpedDia)->setValue(ClaveExpedDia(exped, dia));
    faltasa.field(kAsig)->setValue(asig);
  }
  PonCodigoEnFila(faltasa, codigo);
  faltasa.post();
  return hallada ? CambioFalta::Editada : CambioFalta::Anadida;
}

// ---- saving a grid ----

namespace {

// No absence is one thing, however the cell holds it.
QString normal(const QString& codigo) {
  const QString c = core::trimRight(codigo);
  return SinCodigo(c) ? QString() : c;
}

// The row a cell goes to as it is stored now: its record (0: none) and its code.
struct Actual {
  std::uint32_t recno = 0;
  QString codigo;
  bool operator==(const Actual&) const = default;
};

// The result has one entry per cell in the same order, so index i means the same cell in both
// lists. A cell without a row keeps record 0 and an empty code; a row with FALTA 0 and no marks
// also has an empty code, but its own record number.
QList<Actual> leeActuales(TableDataset& faltasa, const QList<CeldaFalta>& celdas,
                          RejillaFaltas rejilla) {
  faltasa.refresh();  // what the other workstations wrote since the dataset last looked
  QList<Actual> out;
  for (const CeldaFalta& c : celdas) {
    Actual a;
    if (BuscaFaltaAsignatura(faltasa, c.exped, c.dia, c.asig))
      a = {faltasa.recno(), CodigoCelda(LeeFilaFalta(faltasa), rejilla)};
    out << a;
  }
  return out;
}

QString textoAviso(const QString& codigo) {
  return codigo.isEmpty() ? QStringLiteral("sin falta") : TextoCodigo(codigo).trimmed();
}

constexpr int kIntentos = 5;

}  // namespace

std::optional<FaltasGuardadas> GuardaCeldas(const data::Databases& bases, QWidget* owner,
                                            const QList<CeldaFalta>& todas,
                                            RejillaFaltas rejilla) {
  QList<CeldaFalta> celdas;
  for (CeldaFalta c : todas) {
    c.cargado = normal(c.cargado);
    c.nuevo = normal(c.nuevo);
    // Both codes are normalised first, so a blank turned into an empty text is no change. A cell
    // left at "+" drops out here too; one changed to "+" would be refused by the check below.
    if (c.nuevo == c.cargado) continue;
    CompruebaCodigo(c.nuevo);  // before anything is locked or written
    celdas << c;
  }
  if (celdas.isEmpty()) return FaltasGuardadas{};

  auto faltasa = AbreFaltasa(bases, false);
  for (int intento = 0;; ++intento) {
    // Asked without holding the lock: a question left open must not stop the other workstations.
    const QList<Actual> antes = leeActuales(*faltasa, celdas, rejilla);
    QSet<int> respetadas;  // cells whose other value stays
    QStringList avisos;
    for (int i = 0; i < celdas.size(); ++i) {
      const CeldaFalta& c = celdas[i];
      const QString& ahora = antes[i].codigo;
      // Only a third value is a clash. With "1" loaded and "2" typed, a stored "1" is free to be
      // written and a stored "2" is already done, but a stored "J" goes to the user.
      if (ahora == c.cargado || ahora == c.nuevo) continue;
      respetadas.insert(i);
      avisos << QStringLiteral("%1 - %2 (%3): \"%4\" por \"%5\"")
                    .arg(core::trimRight(c.nombre), c.asig,
                         c.dia.toString(QStringLiteral("dd/MM/yyyy")), textoAviso(ahora),
                         textoAviso(c.nuevo));
    }
    if (!avisos.isEmpty()) {
      const ui::Button r = common::PreguntaCambiosAjenos(owner, QStringLiteral("faltas"), avisos);
      if (r == ui::Button::Cancel) return std::nullopt;
      // Yes empties the set, so the typed codes replace the others. Any answer but Yes or Cancel
      // leaves these cells out of the save. The set is rebuilt on each try, so an answer holds
      // only for the state it was given for.
      if (r == ui::Button::Yes) respetadas.clear();
    }

    // The batch is created after the question and lives until this turn of the loop ends, so both
    // the retry and the returns below dispose of it.
    data::WriteBatch lote(*faltasa);
    // Rows may have changed between the first reading and the lock. From here on only this second
    // reading, made under the lock, decides what is written.
    const QList<Actual> bajoBloqueo = leeActuales(*faltasa, celdas, rejilla);
    if (bajoBloqueo != antes) {
      // With five tries, intento 0 to 3 may start again and intento 4 has to go on with what it
      // finds.
      if (intento + 1 < kIntentos) continue;  // saved meanwhile: look again
      // Still changing after every try: what changed since the question is not overwritten.
      for (int i = 0; i < celdas.size(); ++i)
        if (bajoBloqueo[i] != antes[i] && bajoBloqueo[i].codigo != celdas[i].cargado)
          respetadas.insert(i);
    }

    std::vector<std::uint32_t> filas;
    QList<int> escribir;
    for (int i = 0; i < celdas.size(); ++i) {
      // A cell that already holds the typed code needs neither a lock nor a write. It is counted
      // further down instead.
      if (respetadas.contains(i) || bajoBloqueo[i].codigo == celdas[i].nuevo) continue;
      escribir << i;
      filas.push_back(bajoBloqueo[i].recno);
    }
    lote.lockRows(filas);  // every row, or none and nothing written
    // A cell counts as saved once its row says what the user typed, written now or already so.
    QSet<QString> anotados, quitados;
    FaltasGuardadas hecho;
    hecho.respetadas = int(respetadas.size());
    auto cuenta = [&](const CeldaFalta& c) {
      if (c.nuevo.isEmpty()) {
        ++hecho.quitadas;
        quitados.insert(c.exped);
      } else {
        ++hecho.anotadas;
        anotados.insert(c.exped);
      }
    };
    for (int i = 0; i < celdas.size(); ++i)
      if (!respetadas.contains(i) && bajoBloqueo[i].codigo == celdas[i].nuevo) cuenta(celdas[i]);
    for (int i : escribir) {
      const CeldaFalta& c = celdas[i];
      const std::uint32_t recno = bajoBloqueo[i].recno;
      // If the record can no longer be reached, the cell is neither written nor counted as saved.
      if (recno != 0 && !faltasa->gotoBookmark(recno)) continue;
      cuenta(c);
      if (c.nuevo.isEmpty()) {
        if (recno != 0) faltasa->remove();
        continue;
      }
      // A record number means editing that row, even one whose code was empty. Only record 0
      // appends, and then the identifying fields must be filled as in GuardaCodigo.
      if (recno != 0) {
        faltasa->edit();
      } else {
        faltasa->append();
        faltasa->field(kExped)->setValue(c.exped);
        faltasa->field(kDia)->setValue(c.dia);
        faltasa->field(kTagExpedDia)->setValue(ClaveExpedDia(c.exped, c.dia));
        faltasa->field(kAsig)->setValue(c.asig);
      }
      PonCodigoEnFila(*faltasa, c.nuevo);
      faltasa->post();
    }
    hecho.alumnosAnotadas = int(anotados.size());
    hecho.alumnosQuitadas = int(quitados.size());
    return hecho;
  }
}

QString TextoFaltasGuardadas(const FaltasGuardadas& g, const QString& donde) {
  if (g.anotadas == 0 && g.quitadas == 0 && g.respetadas == 0)
    return QStringLiteral("No había ningún cambio que guardar (%1).").arg(donde);
  QStringList partes;
  if (g.anotadas > 0)
    partes << QStringLiteral("Se %1 guardado %2 de %3")
                  .arg(g.anotadas == 1 ? QStringLiteral("ha") : QStringLiteral("han"),
                       core::formatCount(g.anotadas, "falta", "faltas"),
                       core::formatCount(g.alumnosAnotadas, "alumno", "alumnos"));
  // This part may open the sentence or follow the first one, hence the capital only when partes is
  // empty: "Se ha guardado ... y se han quitado ...".
  if (g.quitadas > 0)
    partes << QStringLiteral("%1 %2 quitado %3 de %4")
                  .arg(partes.isEmpty() ? QStringLiteral("Se") : QStringLiteral("se"),
                       g.quitadas == 1 ? QStringLiteral("ha") : QStringLiteral("han"),
                       core::formatCount(g.quitadas, "falta", "faltas"),
                       core::formatCount(g.alumnosQuitadas, "alumno", "alumnos"));
  QString texto = partes.isEmpty()
                      ? QStringLiteral("No se ha guardado ninguna falta (%1).").arg(donde)
                      : partes.join(QStringLiteral(" y ")) + QStringLiteral(" (%1).").arg(donde);
  if (g.respetadas > 0)
    texto += QLatin1Char('\n') +
             common::TextoRespetados(g.respetadas, "celda", "celdas");
  return texto;
}

// ---- a pupil's subjects ----

QString CadenaAsignaturas(TableDataset& alumAsig, const QString& exped) {
  QString cadena;
  for (TableDataset& fila : data::walk(alumAsig, kExped, exped))
    cadena += PadR(data::text(fila, kAsig), 4);
  return cadena;
}

bool TomaAsignatura(const QString& cadena, const QString& asig) {
  const QString buscada = common::Clipper::AllTrim(asig);
  // A row with a blank ASIG leaves a blank slot in the string, which an empty code would otherwise
  // match.
  if (buscada.isEmpty()) return false;
  // The step of 4 must equal the width used by CadenaAsignaturas. In "MAT LEN " the slots start at
  // 0 and 4, so a match across two subjects is impossible.
  for (int i = 0; i < cadena.size(); i += 4)
    if (common::Clipper::AllTrim(cadena.mid(i, 4)) == buscada) return true;
  return false;
}

// ---- the group selectors ----

QStringList ListaNiveles(const data::Databases& bases) {
  auto niveles =
      data::openTable(bases, data::kTavDatos, QStringLiteral("NIVELES"), QStringLiteral("NIVELES"));
  QStringList lista;
  niveles->forEachRow([&] {
    lista << data::text(*niveles, QStringLiteral("NIVELES"));
    return true;
  });
  return lista;
}

QStringList CursosDeNivel(const data::Databases& bases, const QString& nivel) {
  auto cursos =
      data::openTable(bases, data::kTavDatos, QStringLiteral("NIVCUR"), QStringLiteral("NIVEL"));
  const QString buscado = core::trimRight(nivel);
  QStringList lista;
  cursos->forEachRow([&] {
    if (data::text(*cursos, QStringLiteral("NIVEL")) == buscado)
      lista << data::text(*cursos, QStringLiteral("CURSO"));
    return true;
  });
  // The order is that of text, so "10" comes before "2".
  lista.sort();
  return lista;
}

QStringList GruposDeCurso(const data::Databases& bases, const QString& turno, const QString& nivel,
                          const QString& curso) {
  const QString t = common::Clipper::AllTrim(turno), n = common::Clipper::AllTrim(nivel),
                c = common::Clipper::AllTrim(curso);
  if (n.isEmpty() || c.isEmpty()) return {};
  auto alumnos =
      data::openTable(bases, data::kTavDatos, QStringLiteral("ALUMNOS"), QStringLiteral("TNCG"));
  // The list starts with the empty entry, so a pupil without a group adds no second one, and the
  // sort keeps it first.
  QStringList lista{QString()};
  // Every key of the course starts so; a longer course ("12" after "1") may sort among them,
  // so the walk goes on to the end of the prefix rather than stopping at the first stranger.
  const QString prefijo = t + n + c;
  for (TableDataset& alumno : data::walkPrefix(*alumnos, QStringLiteral("TNCG"), prefijo)) {
    // The key runs the trimmed parts together, so different splits can share a prefix and each
    // field has to be compared. An empty shift therefore selects only pupils whose TURNO is empty,
    // not those of every shift.
    if (data::text(alumno, QStringLiteral("TURNO")) != t ||
        data::text(alumno, QStringLiteral("NIVEL")) != n ||
        data::text(alumno, QStringLiteral("CURSO")) != c)
      continue;
    const QString grupo = data::text(alumno, QStringLiteral("GRUPO"));
    if (!lista.contains(grupo)) lista << grupo;
  }
  lista.sort();
  return lista;
}

// ---- the school-day test ----

bool EsDiaLectivo(const common::ContextoPrincipal& p, const QDate& fecha) {
  return CalendarioLectivo(p).esDiaLectivo(fecha);
}

}  // namespace tav::absences
