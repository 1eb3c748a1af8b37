/*
 * Turns a marked grades page into a sheet in memory and later writes the sheets of a run into the
 * pupils' tables. ReadGradesSheet has DecodeGradesSheet read one page and keeps the result in the
 * run; SaveGradesReading takes the kept sheets at the end, counts what they would change, asks,
 * and only then writes. Counting and writing are the same walk, recorrer, with a flag, so the
 * question and the writing apply the same checks. A doubt met while decoding is noted on its line
 * and acted on only in that walk, where it keeps the line out.
 */
#include "LecturaNotas.h"

#include <map>
#include <set>

#include "LecturaPaginas.h"
#include "MotorLectura.h"
#include "TDM.h"
#include "common/NotasLeidas.h"
#include "data/Rows.h"
#include "ui/MessageBox.h"

namespace tav::reader {

namespace {

const QString kAtencion = QStringLiteral("Atención");
// The place of a letter is the place of its cell: the promotion is read from eight cells, and cell
// k, from 0, means letter k, so a mark in the fourth cell gives "D". The length must stay equal to
// the number of cells read.
const QString kPromociones = QStringLiteral("123DGLNS");

// The tables a writing opens, closed again however it ends.
class Abiertas {
 public:
  // Runs on an exception too, so a refused row or a failed opening leaves none of the tables
  // opened so far open.
  ~Abiertas() {
    for (data::TableDataset* t : tablas_) t->close();
  }
  void abrir(data::TableDataset* t) {
    // The table is noted only once it is open: one whose opening throws is not closed by the
    // destructor.
    t->open();
    tablas_.push_back(t);
  }

 private:
  std::vector<data::TableDataset*> tablas_;
};

// Reads one field of a whole table in the table's current order. That order matters: the number
// marked on a sheet is a position in this list.
std::vector<QString> columna(data::TableDataset& t, const QString& campo) {
  std::vector<QString> out;
  t.open();
  for (bool hay = t.first(); hay; hay = t.next()) out.push_back(data::text(t, campo));
  t.close();
  return out;
}

// The entry of a list that the number marked at column c names; empty for none.
QString entrada(MotorLectura& motor, int c, const std::vector<QString>& lista, GradeLine& l,
                const QString& que) {
  // Two empty results differ here: no value means a doubt, which is noted and keeps the line out,
  // while −1 means nothing was marked and is no doubt.
  const std::optional<int> n = ReadMarkedNumber(motor, c);
  if (!n) {
    l.Dudas << que;
    return {};
  }
  // Marked numbers count from 1. No mark (−1), a marked 0 and a number past the end of the list
  // all give an empty text, which the writing treats as a blank cell.
  if (*n < 1 || size_t(*n) > lista.size()) return {};
  return lista[size_t(*n - 1)];
}

}  // namespace

ListasObservaciones LoadObservationCodes(TDM& dm) {
  return {columna(*dm.TObs, QStringLiteral("ABREVOBS")),
          columna(*dm.TComent, QStringLiteral("ABREVCOM"))};
}

// Builds the number from three groups, hundreds first, seven columns apart. One doubtful group
// spoils the whole number, since the other digits alone would name another entry.
std::optional<int> ReadMarkedNumber(MotorLectura& motor, int c) {
  int numero = 0;
  bool alguno = false;
  for (int g = 0; g < 3; ++g) {
    const int v = motor.ReadMarkChecked(c + 7 * g, 6, true);
    if (v == MotorLectura::kMarcaDudosa) return std::nullopt;
    if (v >= 0) alguno = true;
    // An unmarked group counts as a zero digit: groups giving 1, none and 2 make 102. The flag
    // tells a marked 000, which is 0, from no mark at all, which is −1.
    numero = numero * 10 + std::max(v, 0);
  }
  return alguno ? numero : -1;
}

// The steps follow the page from top to bottom and cannot be swapped: the header tells which
// columns exist, the keys give the width of a subject column, and that width places both the
// subject codes and the grade cells.
ResultadoHoja DecodeGradesSheet(MotorLectura& motor, TDM& dm, HojaNotasLeida& hoja) {
  const auto cabecera = [](int linea) { return ResultadoHoja{FalloHoja::Cabecera, linea}; };
  CabeceraNotas& c = hoja.Cabecera;
  if (const int r = LeerCabeceraNotas(motor, c); r != 0) return cabecera(r);
  const bool notas = c.nota1 || c.nota2 || c.nota3;
  // The keys are loaded even for a sheet without grades, because the column width below is worked
  // out from them too; their absence is a failure only when there are grades to translate.
  if (!LoadGradeKeys(dm, c.nivel, hoja.Claves) && notas) return {FalloHoja::SinClaves, 0};
  // A sheet that says which keys it was printed with is read with those only: with other keys
  // every cell would mean another grade.
  if (notas && c.suma != 0 && c.suma != hoja.Claves.suma()) return {FalloHoja::ClavesCambiadas, 0};
  hoja.Kp = CeldasPorAsignatura(c.nota1, c.nota2, c.nota3, c.observacion, hoja.Claves,
                                (c.observacionesGenerales ? ClavesNotas::kObsGenerales : 0) +
                                    (c.comentariosGenerales ? ClavesNotas::kComGenerales : 0));
  // The selection must name the sheet's level and course before the subjects are loaded. It stays
  // changed in `dm` after the page is decoded.
  dm.Seleccion.Nivel = c.nivel.left(5);
  dm.Seleccion.Curso = c.curso.left(3);
  if (!dm.LoadCourseSubjects()) return {FalloHoja::Curso, 0};
  // The sheet keeps its own list, since the next page of the run may load another course before
  // this one is written.
  hoja.CodigosCurso = dm.AsignaturasCurso;

  // Each locking moves on to the next row of marks, so the number and order of these calls mirror
  // the rows printed above the pupil lines.
  if (!motor.LockNextMarkRow() || !LeerClaseCabecera(motor, c)) return cabecera(-4);
  int anterior = -1;
  for (int j = 0; j < c.columnas; ++j) {
    // Digits are placed at half the number of cells: the subject's cells start at 14 + j·Kp and
    // its code at half of that. With Kp = 6 the third column (j = 2) has its cells from 26 and its
    // code from 13.
    const int p = 7 + j * hoja.Kp / 2;
    int codigo = 0;
    for (int k = p; k < p + 3; ++k) {
      const int d = motor.ReadDigitChecked(k);
      // The large negative value survives the digits that follow: −1000 and then 9 gives −9991,
      // still below zero, so a code with an unreadable digit cannot turn into a valid one.
      codigo = d == MotorLectura::kIlegible ? -1000 : codigo * 10 + d;
    }
    // Printed codes start at 1 and positions at 0: "003" is position 2, and "000" becomes −1,
    // which fails the test below because `anterior` starts at −1.
    codigo -= 1;
    // Only rising codes name subjects: "000", a repeat or an unreadable digit names none.
    if (codigo > anterior && size_t(codigo) < hoja.CodigosCurso.size()) {
      hoja.Asignaturas[size_t(j)] = codigo;
      anterior = codigo;
    }
  }
  // These two rows carry nothing that is read here, but they must be passed for the next locking
  // to reach the first pupil line.
  if (!motor.LockNextMarkRow()) return cabecera(-5);
  if (!motor.LockNextMarkRow()) return cabecera(-6);

  ListasObservaciones listas;
  if (c.observacion || c.observacionesGenerales || c.comentariosGenerales)
    listas = LoadObservationCodes(dm);
  const bool notasCol[3] = {c.nota1, c.nota2, c.nota3};
  // The size is tested first, so no further row is looked for once the sheet is full; a page with
  // fewer lines ends when no row is found.
  while (hoja.Lineas.size() < size_t(kMaxLineasHoja) && motor.LockNextMarkRow()) {
    motor.OutlineRowMark();
    GradeLine l;
    l.Linea = int(hoja.Lineas.size()) + 1;
    l.Expediente = 0;
    // The loop stops at the first unreadable digit, leaving −1. Leading zeros vanish: 0, 0, 1, 2,
    // 3, 4 gives 1234.
    for (int k = 1; k <= 6 && l.Expediente >= 0; ++k) {
      const int d = motor.ReadDigitChecked(k);
      l.Expediente = d == MotorLectura::kIlegible ? -1 : l.Expediente * 10 + d;
    }
    // The line is kept although its pupil is unknown, so that it can be listed among the rejected
    // ones with its number.
    if (l.Expediente < 0) l.Dudas << QStringLiteral("expediente");
    if (c.observacionesGenerales) {
      // A number takes three groups of seven columns, 21 in all: the first starts at 14, the
      // second at 35 and the promotion at 56.
      l.Obs1 = entrada(motor, 14, listas.Observaciones, l, QStringLiteral("observación 1"));
      l.Obs2 = entrada(motor, 35, listas.Observaciones, l, QStringLiteral("observación 2"));
      const int p = motor.ReadMarkChecked(56, 8, false);
      if (p == MotorLectura::kMarcaDudosa)
        l.Dudas << QStringLiteral("promoción");
      else if (p >= 0)
        l.Promo = kPromociones[p];
    } else if (c.comentariosGenerales) {
      l.Com1 = entrada(motor, 14, listas.Comentarios, l, QStringLiteral("comentario 1"));
      l.Com2 = entrada(motor, 35, listas.Comentarios, l, QStringLiteral("comentario 2"));
    } else {
      for (int j = 0; j < c.columnas; ++j) {
        ColumnaLeida& col = l.Columnas[size_t(j)];
        col.Asignatura = hoja.Asignaturas[size_t(j)];
        if (col.Asignatura < 0) continue;
        // The start is worked out afresh from j, so a column skipped for want of a subject does
        // not shift the ones after it.
        int s = 14 + j * hoja.Kp;
        const QString asig = hoja.CodigosCurso[size_t(col.Asignatura)];
        for (int n = 0; n < 3; ++n) {
          // A grade the sheet was not printed with takes no cells, so `s` must not move for it.
          if (!notasCol[n]) continue;
          const QString& claves = hoja.Claves.Nota[size_t(n)];
          const int v = motor.ReadMarkChecked(s, int(claves.size()), false);
          if (v == MotorLectura::kMarcaDudosa)
            l.Dudas << QStringLiteral("%1 N%2").arg(asig).arg(n + 1);
          else if (v >= 0 && v < claves.size())
            col.Nota[size_t(n)] = claves[v];
          // Advances whether the cells were marked, blank or doubtful; otherwise the next grade,
          // or the observation after the last one, would be read from the wrong cells.
          s += hoja.Claves.ancho(n);
        }
        if (c.observacion)
          col.Obs = entrada(motor, s, listas.Observaciones, l, asig + QStringLiteral(" obs"));
      }
    }
    hoja.Lineas.push_back(std::move(l));
  }
  return {};
}

namespace {

QString textoClase(const QString& turno, const QString& nivel, const QString& curso,
                   const QString& grupo) {
  return QStringLiteral("turno %1, nivel %2, curso %3, grupo %4").arg(turno, nivel, curso, grupo);
}

// The class whose pupils the lines of a sheet may go into: the sheet's own when it carries its
// whole group; else the class named in "Leer notas" when it agrees with what the sheet shows.
// Nothing, with the reason in `motivo`, otherwise.
std::optional<SheetSelection> claseDeHoja(const CabeceraNotas& c, const SheetSelection& elegida,
                                          QString& motivo) {
  if (c.grupoCompleto()) return SheetSelection{c.turno, c.nivel, c.curso, c.grupo, {}, {}};
  // Level and group are the least the user must have named; a missing shift is taken from the
  // sheet below.
  if (elegida.Nivel.isEmpty() || elegida.Grupo.isEmpty()) {
    motivo = QStringLiteral(
        "la hoja no lleva impreso su grupo completo y no se eligió grupo en «Leer notas»");
    return std::nullopt;
  }
  SheetSelection clase = elegida;
  if (clase.Turno.isEmpty()) clase.Turno = c.turno;
  // Such a sheet is compared by the first letter of its group only: one showing "A" agrees with a
  // chosen "A2" but not with "B1". A sheet that shows no shift accepts the chosen one.
  if (clase.Nivel != c.nivel || clase.Curso != c.curso || clase.Grupo.left(1) != c.grupo.left(1) ||
      (!c.turno.isEmpty() && clase.Turno != c.turno)) {
    motivo = QStringLiteral("la hoja no es del grupo elegido en «Leer notas» (%1)")
                 .arg(textoClase(clase.Turno, clase.Nivel, clase.Curso, clase.Grupo));
    return std::nullopt;
  }
  // The whole group comes from the user's choice, and each pupil is later compared with it in
  // full.
  return clase;
}

// Walks the lines of `hojas` as a writing would and, when `grabar`, writes them.
ResumenGrabacion recorrer(TDM& dm, const std::vector<HojaNotasLeida>& hojas,
                          const DestinoNotas& destino, bool grabar) {
  // `grabar` decides only the beep on a rejection and the writing at the end of each sheet.
  // Everything else runs alike in both modes, so the tables are opened for a mere count too.
  ResumenGrabacion r;
  const QDate fecha = destino.Fecha.isValid() ? destino.Fecha : QDate::currentDate();
  const DerechosNotas& derechos = destino.Derechos;
  // ALUMNOS is looked up by record number for this walk only.
  dm.TAlumnos->setTagName(QStringLiteral("EXPED"));
  // Puts the usual order back on every way out. It is declared before `tablas` and so destroyed
  // after it: the tables are closed first and the order is changed on a closed table, as it was
  // before opening.
  struct Orden {
    TDM& dm;
    ~Orden() { dm.TAlumnos->setTagName(QStringLiteral("TNCGAAN")); }
  } orden{dm};
  Abiertas tablas;
  for (data::TableDataset* t : {dm.TAlumnos, dm.TAlumAsg, dm.TAlumnot, dm.TAlumobs})
    tablas.abrir(t);
  data::TableDataset& alumnos = *dm.TAlumnos;
  data::TableDataset& asg = *dm.TAlumAsg;
  data::TableDataset& notas = *dm.TAlumnot;
  data::TableDataset& obs = *dm.TAlumobs;
  // The values this walk has put, or would have put, by row and field: a pupil on two sheets of
  // the run is counted against what the first one left.
  std::map<QString, QString> puestos;
  // What each sheet writes, row by row: recorded and written as one piece of work once the sheet
  // is walked (common/NotasLeidas.h), so that a kill leaves no pupil half written.
  common::HojaNotasGrabada grabacion;
  // A value read into field `campo` of `fila` (`existe`: its row is stored in `t`).
  const auto poner = [&](data::TableDataset& t, bool existe, common::FilaNotasLeidas& fila,
                         const QString& campo, const QString& valor) {
    // Trimmed for the comparison only; the value recorded for writing is the one passed in.
    const QString nuevo = valor.trimmed();
    if (nuevo.isEmpty()) return;  // a blank cell leaves the stored value
    // Asking for the key creates a null entry, and null means "not put yet". Since only non-empty
    // values are stored in it, a value put earlier is not mistaken for a fresh entry.
    QString& puesto = puestos[(fila.Observaciones ? QStringLiteral("ALUMOBS|")
                                                   : QStringLiteral("ALUMNOT|")) +
                              fila.ExpedEval + QLatin1Char('|') + fila.Asig + QLatin1Char('|') +
                              campo];
    // What an earlier sheet put wins over what the table holds. With "7" stored and "8" read on
    // two sheets, the first counts as replaced and the second as equal, whether or not the first
    // has been written. The table is read at its current row, so the caller must have left it on
    // the pupil's row when `existe` is true.
    const QString antes = !puesto.isNull() ? puesto
                          : existe         ? data::text(t, campo).trimmed()
                                           : QString();
    if (antes.isEmpty())
      ++r.Nuevas;
    else if (antes == nuevo)
      ++r.Iguales;
    else
      ++r.Sustituidas;
    puesto = nuevo;
    fila.Campos.append({campo, valor});
  };

  std::set<QString> escritos;  // the pupils
  r.Hojas = int(hojas.size());
  for (const HojaNotasLeida& hoja : hojas) {
    const CabeceraNotas& c = hoja.Cabecera;
    const QString nombreHoja = hoja.descripcion();
    const bool porAsignatura = c.nota1 || c.nota2 || c.nota3 || c.observacion;
    QString sinClase;
    // Settled once per sheet but refused line by line, so that every line of a sheet without a
    // class appears in the list of rejections.
    const std::optional<SheetSelection> clase = claseDeHoja(c, destino.Clase, sinClase);
    grabacion = {nombreHoja, destino.Evaluacion, {}};
    for (const GradeLine& l : hoja.Lineas) {
      const auto rechazar = [&](const QString& motivo, const QString& asignatura = {}) {
        if (grabar) ui::beep();
        r.Rechazadas.push_back({l.Linea, l.Expediente, motivo, nombreHoja, asignatura});
      };
      // Must come first: a line whose record number could not be read carries −1 and always has a
      // doubt, so the look-ups below do not see that value.
      if (!l.Dudas.isEmpty()) {
        rechazar(
            QStringLiteral("no se lee con seguridad (%1)").arg(l.Dudas.join(QStringLiteral(", "))));
        continue;
      }
      if (!clase) {
        rechazar(sinClase);
        continue;
      }
      const QString exped = QString::number(l.Expediente);
      // The look-up also leaves ALUMNOS on the pupil found, and the fields read next come from
      // that row.
      if (data::walk(alumnos, QStringLiteral("EXPED"), exped).empty()) {
        rechazar(QStringLiteral("no hay ningún alumno con ese expediente"));
        continue;
      }
      const QString turno = data::text(alumnos, QStringLiteral("TURNO"));
      const QString nivel = data::text(alumnos, QStringLiteral("NIVEL"));
      const QString curso = data::text(alumnos, QStringLiteral("CURSO"));
      const QString grupo = data::text(alumnos, QStringLiteral("GRUPO"));
      // A record number misread into another pupil's is caught here unless that pupil sits in
      // the very same class.
      if (turno != clase->Turno || nivel != clase->Nivel || curso != clase->Curso ||
          grupo != clase->Grupo) {
        rechazar(QStringLiteral("el alumno es de %1, no del grupo de la hoja")
                     .arg(textoClase(turno, nivel, curso, grupo)));
        continue;
      }
      if (!data::text(alumnos, QStringLiteral("BAJA")).trimmed().isEmpty()) {
        rechazar(QStringLiteral("el alumno es baja"));
        continue;
      }
      if (derechos.grupo && !derechos.grupo(turno, nivel, curso, grupo)) {
        rechazar(QStringLiteral("no está autorizado a modificar notas de este grupo"));
        continue;
      }
      // The key is of fixed width: the record number filled with spaces to six characters, then
      // the evaluation. Pupil 1234 in evaluation "1" gives "1234", two spaces and "1".
      const QString clave = exped.leftJustified(6, QLatin1Char(' ')) + destino.Evaluacion;

      const bool hayObs = !data::walk(obs, QStringLiteral("EXPEDEVAL"), clave).empty();
      common::FilaNotasLeidas filaObs{true, exped, clave, {}, {}};
      // Added directly and not through `poner`, so the date is not counted as a value read. The
      // row is recorded for every accepted line, even one without observations.
      filaObs.Campos.append({QStringLiteral("FECHA"), fecha.toString(QStringLiteral("yyyyMMdd"))});
      if (c.observacionesGenerales) {
        poner(obs, hayObs, filaObs, QStringLiteral("OBS1"), l.Obs1);
        poner(obs, hayObs, filaObs, QStringLiteral("OBS2"), l.Obs2);
        // An unmarked promotion is a space, which `poner` trims to nothing and leaves out.
        poner(obs, hayObs, filaObs, QStringLiteral("PROMO"), QString(l.Promo));
      }
      if (c.comentariosGenerales) {
        poner(obs, hayObs, filaObs, QStringLiteral("COM1"), l.Com1);
        poner(obs, hayObs, filaObs, QStringLiteral("COM2"), l.Com2);
      }
      grabacion.Filas.append(filaObs);

      if (porAsignatura) {
        int anterior = -1;
        for (const ColumnaLeida& col : l.Columnas) {
          // Starting from −1, this skips the columns without a subject, and a subject is not taken
          // twice on one line.
          if (col.Asignatura <= anterior) continue;
          anterior = col.Asignatura;
          const QString asig = hoja.CodigosCurso[size_t(col.Asignatura)];
          bool cursa = false;
          for (data::TableDataset& f : data::walk(asg, QStringLiteral("EXPED"), exped))
            if (data::text(f, QStringLiteral("ASIG")) == asig) {
              cursa = true;
              break;
            }
          if (!cursa) continue;  // subjects the pupil does not take get no row
          // A denied subject is listed on its own and the rest of the line goes on: the line still
          // counts as written.
          if (derechos.asignatura && !derechos.asignatura(turno, nivel, curso, grupo, asig)) {
            ++r.AsignaturasDenegadas;
            rechazar(QStringLiteral("no está autorizado a modificar notas de esta asignatura"),
                     asig);
            continue;
          }
          bool existe = false;
          for (data::TableDataset& f : data::walk(notas, QStringLiteral("EXPEDEVAL"), clave))
            if (data::text(f, QStringLiteral("ASIG")) == asig) {
              // Leaving the walk here keeps the table on the row of this subject, which is the row
              // `poner` compares with.
              existe = true;
              break;
            }
          common::FilaNotasLeidas fila{false, exped, clave, asig, {}};
          for (int n = 0; n < 3; ++n)
            poner(notas, existe, fila, QStringLiteral("NOT%1").arg(n + 1),
                  QString(col.Nota[size_t(n)]));
          poner(notas, existe, fila, QStringLiteral("OBS"), col.Obs);
          grabacion.Filas.append(fila);
          // Counts the row even when its cells were blank.
          ++r.NotasGrabadas;
        }
      }
      ++r.Grabadas;
      escritos.insert(exped);
    }
    // Written before the next sheet is walked, which may find the rows this one made.
    if (grabar) common::GrabaNotasLeidas(notas, obs, grabacion, destino.TrasFila, destino.Raiz);
  }
  r.Alumnos = int(escritos.size());
  return r;
}

}  // namespace

QString HojaNotasLeida::descripcion() const {
  const CabeceraNotas& c = Cabecera;
  // The four texts go in with one call; the two numbers then fill the lowest places left, %5 and
  // %6, so their order matters.
  return QStringLiteral("Turno %1, Nivel %2, Curso %3, Grupo %4, Hoja %5 de %6")
      .arg(c.turno, c.nivel, c.curso, c.grupo)
      .arg(c.hoja)
      .arg(c.total);
}

ResumenGrabacion CountGradesRows(TDM& dm, const std::vector<HojaNotasLeida>& hojas,
                                 const DestinoNotas& destino) {
  return recorrer(dm, hojas, destino, false);
}

ResumenGrabacion SaveGradesRows(TDM& dm, const std::vector<HojaNotasLeida>& hojas,
                                const DestinoNotas& destino) {
  return recorrer(dm, hojas, destino, true);
}

ResumenGrabacion SaveGradesRows(TDM& dm, const HojaNotasLeida& hoja, const QString& evaluacion,
                                QDate fecha, const DerechosNotas& derechos) {
  // No class is named, so if the sheet does not carry its whole group every line is rejected.
  return SaveGradesRows(dm, std::vector<HojaNotasLeida>{hoja},
                        DestinoNotas{evaluacion, fecha, derechos, {}, {}});
}

QString ListaLineasRechazadas(const std::vector<LineaRechazada>& lineas) {
  QString t = QStringLiteral("Líneas que no se han grabado:\n");
  QString hoja;
  for (const LineaRechazada& l : lineas) {
    // A heading is put only when the name changes, so the lines of one sheet must stand together.
    // The first comparison is with an empty name, which is why lines without a sheet name get no
    // heading.
    if (l.Hoja != hoja) {
      hoja = l.Hoja;
      t += hoja + QStringLiteral(":\n");
    }
    t += QStringLiteral("Línea %1, expediente %2%3: %4.\n")
             .arg(l.Linea)
             .arg(l.Expediente < 0 ? QStringLiteral("ilegible") : QString::number(l.Expediente))
             .arg(l.Asignatura.isEmpty() ? QString() : QStringLiteral(", ") + l.Asignatura)
             .arg(l.Motivo);
  }
  return t;
}

QString TextoRechazadas(const ResumenGrabacion& r) {
  return ListaLineasRechazadas(r.Rechazadas) +
         QStringLiteral("Escriba a mano las notas de esas líneas.");
}

namespace {

// The counts of a question or a summary, one a line.
QString cuentas(const ResumenGrabacion& r, const QString& sustituidas) {
  return QStringLiteral(
             "Alumnos: %1\nNotas nuevas: %2\n%3: %4\nNotas iguales a las ya grabadas: %5\n")
      .arg(r.Alumnos)
      .arg(r.Nuevas)
      .arg(sustituidas)
      .arg(r.Sustituidas)
      .arg(r.Iguales);
}

}  // namespace

QString PreguntaGrabacionNotas(const ResumenGrabacion& r, const DestinoNotas& destino,
                               const QString& carpeta) {
  QString t = QStringLiteral("Notas de la evaluación %1 leídas en %2 hojas, para grabar en %3:\n")
                  .arg(destino.Evaluacion)
                  .arg(r.Hojas)
                  .arg(carpeta) +
              cuentas(r, QStringLiteral("Notas que sustituyen a otra distinta ya grabada"));
  // Lines and single subjects are counted together here; the reasons are listed only in the
  // summary.
  if (!r.Rechazadas.empty())
    t += QStringLiteral("Líneas o asignaturas que no se grabarán: %1\n").arg(r.Rechazadas.size());
  return t + QStringLiteral("¿Grabarlas? Con «No» no se graba nada.");
}

QString ResumenGrabacionNotas(const ResumenGrabacion& r, const DestinoNotas& destino,
                              const QString& carpeta) {
  // The counts belong to the second case only: when no line was written the text goes straight to
  // the rejected ones.
  QString t =
      r.Grabadas == 0
          ? QStringLiteral("No se ha grabado ninguna nota.\n")
          : QStringLiteral("Notas y observaciones de la evaluación %1 grabadas en %2:\n")
                    .arg(destino.Evaluacion, carpeta) +
                cuentas(r, QStringLiteral("Notas sustituidas por otra distinta"));
  if (!r.Rechazadas.empty()) t += TextoRechazadas(r);
  return t;
}

void ReadGradesSheet(EstadoLectura& estado, MotorLectura& motor, TDM& dm, LecturaNotasRun& run) {
  ui::HourglassCursor espera;
  HojaNotasLeida hoja;
  const ResultadoHoja res = DecodeGradesSheet(motor, dm, hoja);
  switch (res.Fallo) {
    case FalloHoja::Ninguno:
      break;
    case FalloHoja::Cabecera:
      ShowReadError(estado, res.LineaCabecera);
      return;
    case FalloHoja::SinClaves:
      ui::messageBox(estado.ventana(),
                     QStringLiteral("Notas mal definidas. Revisar Notas-Configurar"), kAtencion,
                     ui::Icon::Warning, ui::Button::Ok);
      return;
    case FalloHoja::ClavesCambiadas:
      ui::messageBox(estado.ventana(),
                     QStringLiteral("Las claves de notas del nivel %1 han cambiado desde que se "
                                    "imprimió esta hoja (hoja %2 de %3, grupo %4). No se lee: "
                                    "imprima de nuevo las hojas del nivel.")
                         .arg(hoja.Cabecera.nivel)
                         .arg(hoja.Cabecera.hoja)
                         .arg(hoja.Cabecera.total)
                         .arg(hoja.Cabecera.grupo),
                     kAtencion, ui::Icon::Warning, ui::Button::Ok);
      return;
    // Ends without a message because the user was already told while the subjects were being
    // loaded.
    case FalloHoja::Curso:
      return;
  }
  // Set only after a page has been decoded without failure, so it names the last such sheet if a
  // later page fails.
  estado.LastGoodSheet = hoja.descripcion();
  const auto decir = [&](const QString& t) {
    if (run.Estado) run.Estado(t);
  };
  // For display only: each line is shown in the status line with its grades, doubtful lines
  // included, and nothing is checked or written here.
  for (const GradeLine& l : hoja.Lineas) {
    QStringList resumen;
    for (const ColumnaLeida& col : l.Columnas)
      if (col.Asignatura >= 0)
        resumen << QString(col.Nota[0]) + col.Nota[1] + col.Nota[2] + col.Obs;
    decir(QStringLiteral("Traduciendo notas; Alumno: %1 - Exped: %2 (%3)")
              .arg(l.Linea)
              .arg(l.Expediente)
              .arg(resumen.join(QLatin1Char('|'))));
  }
  decir(QString());
  run.Hojas.push_back(std::move(hoja));
}

void SaveGradesReading(EstadoLectura& estado, TDM& dm, LecturaNotasRun& run) {
  if (run.Hojas.empty()) return;
  // The sheets leave the run before the question is asked: a "No", or an error while writing,
  // drops the reading, and a second call does not offer it again.
  const std::vector<HojaNotasLeida> hojas = std::move(run.Hojas);
  run.Hojas.clear();
  // The evaluation is cut to three characters because it becomes the tail of the key under which
  // the rows are looked up.
  const DestinoNotas destino{
      estado.evaluacion().left(3), run.ReadingDate, run.Derechos, run.Clase, {}, &estado.raiz()};
  const QString carpeta = estado.directorioDatosMostrado();
  ResumenGrabacion r;
  {
    // The inner block ends the hourglass before the question is shown.
    ui::HourglassCursor espera;
    r = CountGradesRows(dm, hojas, destino);
  }
  // When no line can be written there is nothing to ask, and the user goes straight to the summary
  // with the reasons.
  if (r.Grabadas > 0) {
    // Replacing a stored grade is what cannot be undone: then Enter answers "No".
    const ui::Button porDefecto = r.Sustituidas > 0 ? ui::Button::No : ui::Button::Yes;
    if (ui::messageBox(estado.ventana(), PreguntaGrabacionNotas(r, destino, carpeta), kAtencion,
                       ui::Icon::Question, ui::Button::Yes | ui::Button::No,
                       porDefecto) != ui::Button::Yes) {
      ui::messageBox(estado.ventana(), QStringLiteral("No se ha grabado ninguna nota."), kAtencion,
                     ui::Icon::Information, ui::Button::Ok);
      return;
    }
    ui::HourglassCursor espera;
    if (run.Estado) run.Estado(QStringLiteral("Salvando notas"));
    // The result of the count is replaced by that of the writing, so the summary tells what the
    // second walk did.
    r = SaveGradesRows(dm, hojas, destino);
    if (run.Estado) run.Estado(QString());
  }
  ui::messageBox(estado.ventana(), ResumenGrabacionNotas(r, destino, carpeta), kAtencion,
                 r.Rechazadas.empty() ? ui::Icon::Information : ui::Icon::Warning, ui::Button::Ok);
}

}  // namespace tav::reader
