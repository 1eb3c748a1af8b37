/*
 * Turns the school's tables into nine text files for the families' web site and sends them to its
 * server by FTP. Generation makes one pass over the pupils, building every file in memory, then
 * writes them to the folder under temporary names and renames them. A marker file ties the two
 * halves together: it is removed before generation starts and written after the last rename, and
 * the transfer refuses a folder without it. So GenerarFicherosWeb has to finish before
 * EnviarFicherosWeb is called on the same folder.
 */
#include "exchange/ExportacionWeb.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <algorithm>
#include <memory>
#include <optional>
#include <stdexcept>

#include "common/AjustesPrograma.h"
#include "common/ClaveCorreo.h"
#include "common/ContextoPrincipal.h"
#include "core/CodePage.h"
#include "core/PrivateFiles.h"
#include "core/Text.h"
#include "data/Field.h"
#include "data/Rows.h"
#include "data/TableDataset.h"
#include "net/FtpClient.h"

namespace tav::exchange {

namespace {

using data::TableDataset;
using tav::core::u;

// Its presence in the folder means that the last generation ran to its end. It is no part of
// FicherosWeb, so it is not uploaded.
const QString kMarca = QStringLiteral("WEBFIN.TXT");
// Added after the full final name ("NOTAS.TXT.tmp"); generar writes and renames by it, and
// GenerarFicherosWeb cleans up by it, so the three have to agree.
const QString kTemporal = QStringLiteral(".tmp");

// Callers index this with QDate::month() - 1, so the date must be valid: a null date has month 0.
const QStringList& meses() {
  static const QStringList m = {
      QStringLiteral("ENERO"),   QStringLiteral("FEBRERO"),   QStringLiteral("MARZO"),
      QStringLiteral("ABRIL"),   QStringLiteral("MAYO"),      QStringLiteral("JUNIO"),
      QStringLiteral("JULIO"),   QStringLiteral("AGOSTO"),    QStringLiteral("SEPTIEMBRE"),
      QStringLiteral("OCTUBRE"), QStringLiteral("NOVIEMBRE"), QStringLiteral("DICIEMBRE")};
  return m;
}

// Pads but does not cut: "MAT" gives "MAT ", while a code longer than four characters stays whole.
QString relleno4(const QString& codigo) {
  return codigo.trimmed().leftJustified(4, QLatin1Char(' '));
}

// The rows of the dataset in the current order and range, each as read by `leer`.
template <class Fila, class Leer>
QList<Fila> filas(TableDataset& t, Leer leer) {
  // Starts again from the first row whatever the cursor position, and leaves the cursor past the
  // last one. A range set by the caller stays set; the caller cancels it.
  QList<Fila> out;
  for (bool hay = t.first() && !t.isEmpty(); hay; hay = t.next()) out << leer(t);
  return out;
}

// One file being built: its lines in the Windows code page, kept until the generation is over.
class Salida {
 public:
  explicit Salida(const QString& nombre) : nombre_(nombre) {}
  // Each line is encoded as it is added and ends in CR LF, the last one too, so the size of
  // bytes() is the size of the file on disk.
  void linea(const QString& l) { bytes_ += core::encode(core::CodePage::Cp1252, l) + "\r\n"; }
  const QString& nombre() const { return nombre_; }
  const QByteArray& bytes() const { return bytes_; }

 private:
  QString nombre_;
  QByteArray bytes_;
};

// One column of the grade files. `codigo` is trimmed and completes the key of a grade; `orden`
// serves only to sort the columns.
struct Evaluacion {
  QString codigo;
  QString descripcion;
  QString orden;
};

// The grades stay untrimmed because their blanks are part of the key searched in NOTAS (see
// abreviatura); `asig` is trimmed, to be compared with the subject lists.
struct Nota {
  QString expedEval;
  QString asig;
  QString not1;
  QString not6;
};

// The three flags do not exclude each other, and `falta` is a quantity that is added up, not a yes
// or no.
struct Falta {
  QDate dia;
  QString asig;
  int falta = 0;
  bool justificada = false, retraso = false, expulsion = false;
};

// Each part adds the quantity of the rows with that flag, so a row with two flags counts in both.
// A justified row of 2 and a late one of 1 give "3 (J 2) (R 1) (E 0)".
QString totales(const QList<Falta>& faltas) {
  int total = 0, j = 0, r = 0, e = 0;
  for (const Falta& f : faltas) {
    total += f.falta;
    if (f.justificada) j += f.falta;
    if (f.retraso) r += f.falta;
    if (f.expulsion) e += f.falta;
  }
  return QStringLiteral("%1 (J %2) (R %3) (E %4)").arg(total).arg(j).arg(r).arg(e);
}

// The evaluations of a level and course, each with a date row for that course, in date order.
QList<Evaluacion> evaluaciones(TableDataset& evaluaci, TableDataset& evalDate, const QString& nivel,
                               const QString& curso) {
  QList<Evaluacion> out;
  evaluaci.setRange(nivel, nivel);
  for (bool hay = evaluaci.first() && !evaluaci.isEmpty(); hay; hay = evaluaci.next()) {
    // The key of EVALDATE is one string of fixed widths, 8 for the level and evaluation and then
    // the course, so `curso` must arrive already padded to its width.
    const QString clave =
        data::text(evaluaci, u("NIVELCLAVE")).leftJustified(8, QLatin1Char(' '), true) + curso;
    // An evaluation with no date row for this course gets no column in any of the grade files.
    if (!evalDate.findKey(clave)) continue;
    const QDate fecha = evalDate.field(QStringLiteral("FECHA"))->asDate();
    // The code and the description enter the order filled to their widths, as stored.
    const QString desc =
        data::text(evaluaci, u("DESCRIPCIO")).leftJustified(25, QLatin1Char(' '), true);
    // Blanks on the left make text order equal numeric order, since a blank sorts before any
    // digit: 5 March 2025 becomes "2025 3 5" and comes before "20251012".
    auto izquierda = [](const QString& s, int n) {
      return s.rightJustified(n, QLatin1Char(' '), true);
    };
    // The date decides first; evaluations of the same day follow their code, then their
    // description. Upper case keeps the case of the letters out of the comparison.
    const QString orden =
        izquierda(QString::number(fecha.year()), 4) + izquierda(QString::number(fecha.month()), 2) +
        izquierda(QString::number(fecha.day()), 2) +
        data::text(evaluaci, u("CLAVE")).leftJustified(3, QLatin1Char(' '), true) + desc;
    out.append({data::text(evaluaci, u("CLAVE")).trimmed(), desc.trimmed(), orden.toUpper()});
  }
  // The caller reuses the dataset for the next level, so the range must not outlive this call.
  evaluaci.cancelRange();
  std::stable_sort(out.begin(), out.end(),
                   [](const Evaluacion& a, const Evaluacion& b) { return a.orden < b.orden; });
  return out;
}

}  // namespace

// The order is that of the upload, and EnviarFicherosWeb finds the label of a file by its index
// here. The names must be the ones generar gives to its outputs: the clean-up of temporaries and
// the check for a finished generation go by this list, so a new file has to be added in both
// places.
const QList<FicheroWeb>& FicherosWeb() {
  static const QList<FicheroWeb> f = {
      {QStringLiteral("TEXTO.TXT"), QStringLiteral("Subiendo Texto.txt")},
      {QStringLiteral("NOTAS.TXT"), QStringLiteral("Subiendo Notas.txt")},
      {QStringLiteral("NOTASPEN.TXT"), QStringLiteral("Subiendo NotasPen.txt")},
      {QStringLiteral("NOTASREC.TXT"), QStringLiteral("Subiendo NotasRec.txt")},
      {QStringLiteral("NOTASPER.TXT"), QStringLiteral("Subiendo NotasPeR.txt")},
      {QStringLiteral("FALTAS.TXT"), QStringLiteral("Subiendo Faltas.txt")},
      {QStringLiteral("AMONESTA.TXT"), QStringLiteral("Subiendo Amonestaciones.txt")},
      {QStringLiteral("CLAVES.TXT"), QStringLiteral("Subiendo Claves.txt")},
      {QStringLiteral("ASIGNAT.TXT"), QStringLiteral("Subiendo Asignaturas.txt")},
  };
  return f;
}

namespace {

// The key the family enters with: the father's code, else the mother's, else (when the school
// allows it) the pupil's DNI; never anything guessable such as the record number. Empty: none.
QString ClaveWeb(const TableDataset& alumno, bool dniComoClave) {
  // A code made only of blanks counts as missing and lets the next source be tried. An empty
  // result keeps the pupil out of every file.
  for (const char* campo : {"P_INTERNET", "M_INTERNET"})
    if (const QString c = data::text(alumno, u(campo)).trimmed().toUpper(); !c.isEmpty()) return c;
  return dniComoClave ? data::text(alumno, u("DNI")).trimmed().toUpper() : QString();
}

// The absences of a pupil after the head of the line: " ;" without any; else the year's totals,
// then each month with its days (the subjects of each) and its totals.
QString LineaFaltas(TableDataset& faltasA, const QString& exped) {
  // The index key is the record number followed by the date as yyyymmdd, so two far dates enclose
  // all the pupil's days. `exped` must come padded to its six characters, or the date would fall
  // in the wrong place of the key.
  faltasA.setRange(exped + QStringLiteral("19000101"), exped + QStringLiteral("21000101"));
  const QList<Falta> todas = filas<Falta>(faltasA, [](TableDataset& f) {
    return Falta{f.field(QStringLiteral("DIA"))->asDate(),
                 data::text(f, u("ASIG")).trimmed(),
                 f.field(QStringLiteral("FALTA"))->asInteger(),
                 f.field(QStringLiteral("JUSTIFICAD"))->asBoolean(),
                 f.field(QStringLiteral("RETRASO"))->asBoolean(),
                 f.field(QStringLiteral("EXPULSION"))->asBoolean()};
  });
  faltasA.cancelRange();
  if (todas.isEmpty()) return QStringLiteral(" ;");
  QString linea = totales(todas) + QLatin1Char(';');
  // Groups consecutive rows, which works because the index delivers them by date. Two unflagged
  // rows of 1 on 3 March, for MAT and LEN, give "2 (J 0) (R 0) (E 0);MARZO;#03;MAT , LEN ;2 (J 0)
  // (R 0) (E 0);#".
  for (qsizetype i = 0; i < todas.size();) {
    qsizetype finMes = i;
    // The year is compared too, so that the same month of two years makes two blocks. The first
    // row always matches itself, so each turn moves forward.
    while (finMes < todas.size() && todas[finMes].dia.year() == todas[i].dia.year() &&
           todas[finMes].dia.month() == todas[i].dia.month())
      ++finMes;
    linea += meses()[todas[i].dia.month() - 1] + QStringLiteral(";#");
    for (qsizetype d = i; d < finMes;) {
      qsizetype finDia = d;
      QStringList codigos;
      // One code for each row: a subject with two rows on the same day appears twice.
      while (finDia < finMes && todas[finDia].dia == todas[d].dia)
        codigos << relleno4(todas[finDia++].asig);
      linea += QStringLiteral("%1;").arg(todas[d].dia.day(), 2, 10, QLatin1Char('0')) +
               codigos.join(QStringLiteral(", ")) + QLatin1Char(';');
      d = finDia;
    }
    linea += totales(todas.mid(i, finMes - i)) + QStringLiteral(";#");
    i = finMes;
  }
  return linea;
}

// The discipline entries of a pupil after the head of the line: "#", the date, ";", the lines
// of the description trimmed and joined by blanks, ";" for each.
QString LineaAmonestaciones(TableDataset& discipli, const QString& exped) {
  discipli.setRange(exped, exped);
  QString linea;
  for (bool fila = discipli.first() && !discipli.isEmpty(); fila; fila = discipli.next()) {
    // "\r\n" comes first in the pattern so that a Windows line break is one separator and not two.
    // "Llega tarde\r\n Sin material\r\n" ends up as "Llega tarde Sin material".
    QStringList lineas = discipli.field(QStringLiteral("DESCRIPCIO"))
                             ->asString()
                             .split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    // Only one closing piece goes, and never the sole one: an empty description still yields its
    // entry with the date and an empty text.
    if (lineas.size() > 1 && lineas.last().isEmpty()) lineas.removeLast();  // a closing line break
    for (QString& l : lineas) l = l.trimmed();
    const QDate fecha = discipli.field(QStringLiteral("FECHA"))->asDate();
    linea += QLatin1Char('#') + fecha.toString(QStringLiteral("dd/MM/yyyy")) + QLatin1Char(';') +
             lineas.join(QLatin1Char(' ')) + QLatin1Char(';');
  }
  discipli.cancelRange();
  return linea;
}

// Does the work of GenerarFicherosWeb, which handles the marker and removes the temporaries if
// this throws. Nothing is written to the folder until all the tables have been read, so an error
// while reading leaves it untouched by this function.
ResultadoGeneracionWeb generar(const data::Databases& bases, const QString& carpeta,
                               const QDate& hoy, bool dniComoClave,
                               const std::function<void(int, int)>& avance) {
  const QDir dir(carpeta);
  ResultadoGeneracionWeb resultado;

  Salida textoTxt(QStringLiteral("TEXTO.TXT"));
  // The names are stored in capitals; only the initial stays so: "texto=Actualizado el 5 de Marzo
  // de 2025".
  QString mes = meses()[hoy.month() - 1].toLower();
  mes[0] = mes[0].toUpper();
  textoTxt.linea(QStringLiteral("texto=Actualizado el %1 de %2 de %3")
                     .arg(hoy.day())
                     .arg(mes)
                     .arg(hoy.year(), 4, 10, QLatin1Char('0')));

  Salida asignat(QStringLiteral("ASIGNAT.TXT"));
  {
    asignat.linea(QStringLiteral("Fichero de Asignaturas"));
    auto asignom = data::openTable(bases, data::kTavDatos, u("ASIGNOM"), u("COD"));
    for (bool hay = asignom->first() && !asignom->isEmpty(); hay; hay = asignom->next()) {
      // Only subjects of type "L" enter the list; the grade files take theirs from the pupils'
      // rows without this filter.
      if (data::text(*asignom, u("TIPO")).trimmed() != QLatin1String("L")) continue;
      asignat.linea(relleno4(data::text(*asignom, u("COD"))) + QLatin1Char(';') +
                    data::text(*asignom, u("ASIGNATURA")).trimmed().toUpper());
    }
  }

  Salida claves(QStringLiteral("CLAVES.TXT"));
  Salida notas(QStringLiteral("NOTAS.TXT"));
  Salida notasRec(QStringLiteral("NOTASREC.TXT"));
  Salida notasPen(QStringLiteral("NOTASPEN.TXT"));
  Salida notasPer(QStringLiteral("NOTASPER.TXT"));
  Salida faltas(QStringLiteral("FALTAS.TXT"));
  Salida amonesta(QStringLiteral("AMONESTA.TXT"));
  // These titles are written before any pupil is read, so each file exists with at least its title
  // even when no pupil is exported.
  claves.linea(QStringLiteral("Fichero de Claves"));
  notas.linea(QStringLiteral("Fichero de Notas"));
  notasRec.linea(QStringLiteral("Fichero de Notas de Recuperación"));
  notasPen.linea(QStringLiteral("Fichero de Notas de Pendientes"));
  notasPer.linea(QStringLiteral("Fichero de Notas de Recuperación de Pendientes"));
  faltas.linea(QStringLiteral("Fichero de Faltas"));
  amonesta.linea(QStringLiteral("Fichero de Amonestaciones"));

  // The pupils come in level order, which keeps those of a level together and makes the
  // evaluations worth remembering from one to the next. The last name in each call is the order
  // that the ranges and key searches below rely on.
  auto alumnos = data::openTable(bases, data::kTavDatos, u("ALUMNOS"), u("NIVEL"));
  auto alumAsig = data::openTable(bases, data::kTavDatos, u("ALUMASG"), u("EXPED"));
  auto alumAsigP = data::openTable(bases, data::kTavDatos, u("ALUMASGP"), u("EXPED"));
  auto notasTabla = data::openTable(bases, data::kTavDatos, u("ALUMNOT"), u("EXPED"));
  auto notasP = data::openTable(bases, data::kTavDatos, u("ALUMNOTP"), u("EXPED"));
  auto calificaciones = data::openTable(bases, data::kTavDatos, u("NOTAS"), u("NIVTIPCLAV"));
  auto niveles = data::openTable(bases, data::kTavDatos, u("NIVELES"), u("NIVELES"));
  auto evaluaci = data::openTable(bases, data::kTavDatos, u("EVALUACI"), u("NIVEL"));
  auto evalDate = data::openTable(bases, data::kTavDatos, u("EVALDATE"), u("NIVEVALCUR"));
  auto faltasA = data::openTable(bases, data::kTavDatos, u("FALTASA"), u("EXPEDDIA"));
  auto discipli = data::openTable(bases, data::kTavDatos, u("DISCIPLI"), u("EXPED"));

  const int total = alumnos->recordCount();
  int hecho = 0;
  // Empty until the first exported pupil, who therefore always loads the evaluations.
  std::optional<std::pair<QString, QString>> anterior;  // level and course of the last pupil
  QList<Evaluacion> evals;
  QString descripcionNivel;

  // Looks up the short form of a grade by level, kind ("1" for NOT1, "6" for NOT6) and the grade
  // as stored. A grade that is not in the table is shown as it is, trimmed; a blank one gives an
  // empty string.
  auto abreviatura = [&](const QString& nivel, const char* tipo, const QString& nota) {
    if (nota.trimmed().isEmpty()) return QString();
    if (calificaciones->findKey(nivel + QLatin1String(tipo) + nota))
      return data::text(*calificaciones, u("ABREVNOTA")).trimmed();
    return nota.trimmed();
  };
  // An empty cell still writes " ;", so that the following grades stay under their own evaluation.
  auto celda = [](const QString& nota) {
    return (nota.isEmpty() ? QStringLiteral(" ") : nota) + QLatin1Char(';');
  };

  for (bool hay = alumnos->first() && !alumnos->isEmpty(); hay; hay = alumnos->next()) {
    // Counts every row, those skipped below included, so the progress reaches the total.
    if (avance) avance(++hecho, total);
    // Anything written in BAJA leaves the pupil out, without counting in either `alumnos` or
    // `sinClave`.
    if (!data::text(*alumnos, u("BAJA")).trimmed().isEmpty()) continue;

    const QString clave = ClaveWeb(*alumnos, dniComoClave);
    // Without a key the pupil gets no line in any file; the caller learns how many there were from
    // `sinClave`.
    if (clave.isEmpty()) {
      ++resultado.sinClave;
      continue;
    }
    ++resultado.alumnos;
    // Padded because it starts the keys and ranges of the other tables; the lines of the files
    // carry it trimmed.
    const QString exped = data::text(*alumnos, u("EXPED")).leftJustified(6, QLatin1Char(' '), true);
    // Level and course go into keys (NOTAS by level, kind and code; the evaluation dates) filled
    // to their widths, as stored.
    const QString nivel = data::text(*alumnos, u("NIVEL")).leftJustified(5, QLatin1Char(' '));
    const QString curso = data::text(*alumnos, u("CURSO")).leftJustified(3, QLatin1Char(' '));
    claves.linea(exped.trimmed() + QLatin1Char(';') + clave);

    // Reloads only when level or course changes. Both are compared, since the dates of the
    // evaluations depend on the course and not on the level alone.
    if (!anterior || anterior->first != nivel || anterior->second != curso) {
      evals = evaluaciones(*evaluaci, *evalDate, nivel, curso);
      descripcionNivel =
          niveles->findKey(nivel) ? data::text(*niveles, u("DESCRIPCIO")).trimmed() : QString();
      anterior = {nivel, curso};
    }
    // The common start of this pupil's lines in all but the key file, for example "123;García
    // López, Ana;" followed by level, course and group, each closed by ";".
    const QString cabeza =
        exped.trimmed() + QLatin1Char(';') + data::text(*alumnos, u("APELLIDO1")).trimmed() +
        QLatin1Char(' ') + data::text(*alumnos, u("APELLIDO2")).trimmed() + QStringLiteral(", ") +
        data::text(*alumnos, u("NOMBRE")).trimmed() + QLatin1Char(';') + descripcionNivel +
        QLatin1Char(';') + curso.trimmed() + QLatin1Char(';') +
        data::text(*alumnos, u("GRUPO")).trimmed() + QLatin1Char(';');
    // The column titles, as "#Primera;Segunda;#". The cells of each subject are added later by
    // walking the same `evals`, so titles and grades match by position.
    QString bloque = QStringLiteral("#");
    for (const Evaluacion& e : evals) bloque += e.descripcion + QLatin1Char(';');
    bloque += QLatin1Char('#');

    // Reads all the grades of the pupil at once, so that looking up each cell needs no further
    // search in the table.
    auto leerNotas = [&](TableDataset& t) {
      t.setRange(exped, exped);
      auto out = filas<Nota>(t, [](TableDataset& n) {
        return Nota{data::text(n, u("EXPEDEVAL")), data::text(n, u("ASIG")).trimmed(),
                    data::text(n, u("NOT1")), data::text(n, u("NOT6"))};
      });
      t.cancelRange();
      return out;
    };
    // The result points into `todas`, so it is valid only while that list lives unchanged; null
    // means no grade row. Both keys are trimmed because the stored one may carry trailing blanks,
    // while those between the record number and the code count: record "123" and evaluation "1"
    // compare as "123   1".
    auto nota = [&](const QList<Nota>& todas, const QString& asig,
                    const Evaluacion& e) -> const Nota* {
      const QString clave = exped + e.codigo;
      for (const Nota& n : todas)
        if (n.expedEval.trimmed() == clave.trimmed() && n.asig == asig) return &n;
      return nullptr;
    };

    // Ordinary subjects: grades and recovery grades.
    {
      alumAsig->setRange(exped, exped);
      const QStringList asignaturas = filas<QString>(
          *alumAsig, [](TableDataset& a) { return data::text(a, u("ASIG")).trimmed(); });
      alumAsig->cancelRange();
      const QList<Nota> todas = leerNotas(*notasTabla);
      QString lineaNotas = cabeza + bloque, lineaRec = cabeza + bloque;
      // Both lines are built in step, but the recovery one is written only if some grade in it is
      // not blank. The line of NOTAS.TXT is always written, even for a pupil without subjects.
      bool hayRecuperacion = false;
      for (const QString& asig : asignaturas) {
        lineaNotas += relleno4(asig) + QLatin1Char(';');
        lineaRec += relleno4(asig) + QLatin1Char(';');
        for (const Evaluacion& e : evals) {
          const Nota* n = nota(todas, asig, e);
          lineaNotas += celda(n ? abreviatura(nivel, "1", n->not1) : QString());
          lineaRec += celda(n ? abreviatura(nivel, "6", n->not6) : QString());
          if (n && !n->not6.trimmed().isEmpty()) hayRecuperacion = true;
        }
      }
      notas.linea(lineaNotas);
      if (hayRecuperacion) notasRec.linea(lineaRec);
    }

    // Pending subjects of earlier courses.
    {
      alumAsigP->setRange(exped, exped);
      const auto pendientes = filas<std::pair<QString, QString>>(*alumAsigP, [](TableDataset& a) {
        return std::pair{data::text(a, u("ASIG")).trimmed(), data::text(a, u("CURSO")).trimmed()};
      });
      alumAsigP->cancelRange();
      const QList<Nota> todas = leerNotas(*notasP);
      QString lineaPen = cabeza + bloque, lineaPer = cabeza + bloque;
      // Here the ordinary line is conditional too: one grade row is enough for NOTASPEN.TXT, even
      // if its grade is blank, whereas NOTASPER.TXT needs a recovery grade that is not.
      bool hayFila = false, hayRecuperacion = false;
      for (const auto& [asig, cursoPendiente] : pendientes) {
        // The course the subject is pending from goes beside its code, as "MAT ;(2);".
        const QString inicio =
            relleno4(asig) + QStringLiteral(";(") + cursoPendiente + QStringLiteral(");");
        lineaPen += inicio;
        lineaPer += inicio;
        for (const Evaluacion& e : evals) {
          const Nota* n = nota(todas, asig, e);
          lineaPen += celda(n ? abreviatura(nivel, "1", n->not1) : QString());
          lineaPer += celda(n ? abreviatura(nivel, "6", n->not6) : QString());
          if (n) hayFila = true;
          if (n && !n->not6.trimmed().isEmpty()) hayRecuperacion = true;
        }
      }
      if (hayFila) notasPen.linea(lineaPen);
      if (hayRecuperacion) notasPer.linea(lineaPer);
    }

    // Both files get a line for every exported pupil: without absences the head is followed by "
    // ;", and without discipline entries it stands alone.
    faltas.linea(cabeza + LineaFaltas(*faltasA, exped));
    amonesta.linea(cabeza + LineaAmonestaciones(*discipli, exped));
  }
  // Every file is written whole under a temporary name, owner-only (CLAVES.TXT holds every
  // family's key) and checked to the last byte on disk; only when all nine are there do they
  // replace those of the generation before, so a failure leaves the earlier set as it was.
  const QList<const Salida*> salidas = {&textoTxt, &notas,    &notasPen, &notasRec, &notasPer,
                                        &faltas,   &amonesta, &claves,   &asignat};
  for (const Salida* s : salidas)
    core::writePrivateFile(dir.filePath(s->nombre() + kTemporal), s->bytes());
  for (const Salida* s : salidas) {
    const QString destino = dir.filePath(s->nombre());
    // QFile::rename does not replace an existing file, so the old one has to go first. The marker
    // is absent during this loop, so a set that is half replaced is not taken for a finished one.
    QFile::remove(destino);
    if (!QFile::rename(destino + kTemporal, destino))
      throw core::IoError(
          QStringLiteral("No se puede escribir %1").arg(QDir::toNativeSeparators(destino)));
  }
  resultado.ficheros = int(salidas.size());
  for (const Salida* s : salidas) resultado.bytes += s->bytes().size();
  return resultado;
}

}  // namespace

// The marker goes before any work and comes back only after generar has returned, so any failure
// or kill in between leaves the folder marked as unfinished and the transfer refused until a
// generation succeeds.
ResultadoGeneracionWeb GenerarFicherosWeb(const data::Databases& bases, const QString& carpeta,
                                          const QDate& hoy, bool dniComoClave,
                                          const std::function<void(int, int)>& avance) {
  const QDir dir(carpeta);
  QFile::remove(dir.filePath(kMarca));
  ResultadoGeneracionWeb resultado;
  try {
    resultado = generar(bases, carpeta, hoy, dniComoClave, avance);
  } catch (...) {
    // Removing a temporary that was never written, or was already renamed, simply does nothing.
    // The exception then goes on to the caller, past the line that writes the marker.
    for (const FicheroWeb& f : FicherosWeb()) QFile::remove(dir.filePath(f.nombre + kTemporal));
    throw;
  }
  // The date is only informative here: GeneracionWebTerminada looks at whether the file exists and
  // does not read it.
  core::writePrivateFile(dir.filePath(kMarca), hoy.toString(Qt::ISODate).toLatin1() + "\r\n");
  return resultado;
}

// The marker alone is not enough: a file deleted since the generation also makes this false, which
// keeps the transfer from starting with a file missing.
bool GeneracionWebTerminada(const QString& carpeta) {
  const QDir dir(carpeta);
  if (!QFile::exists(dir.filePath(kMarca))) return false;
  return std::all_of(FicherosWeb().begin(), FicherosWeb().end(),
                     [&](const FicheroWeb& f) { return QFile::exists(dir.filePath(f.nombre)); });
}

// Off unless the setting says otherwise, so by default a pupil whose parents have no code is left
// out.
bool DniComoClaveWeb(const common::ContextoPrincipal& p) {
  return common::AjustesPrograma::de(p, common::kTav32Ini)
      .lectura()
      .readBool(QStringLiteral("Web"), QStringLiteral("ClaveDNI"), false);
}

// Without the setting the answer is false, and the transfer then uses TLS.
bool FtpWebSinCifrar(const common::ContextoPrincipal& p) {
  return common::AjustesPrograma::de(p, common::kTav32Ini)
      .lectura()
      .readBool(QStringLiteral("Web"), QStringLiteral("FTPSinCifrar"), false);
}

// Everything that can be checked locally is checked before connecting, and each failure returns
// with its message in `error`. `enviado` is set only once the client reports that the whole upload
// went well. `registro` may be empty.
ResultadoEnvioWeb EnviarFicherosWeb(const common::ContextoPrincipal& p, const QString& carpeta,
                                    const std::function<void(const QString&)>& registro,
                                    const QString& caFile) {
  ResultadoEnvioWeb r;
  if (!GeneracionWebTerminada(carpeta)) {
    r.error = QStringLiteral(
        "La última generación de ficheros no terminó. Pulse 'Generar "
        "Ficheros' antes de transferir los datos.");
    return r;
  }
  std::unique_ptr<TableDataset> centro(TableDataset::openOn(
      &p.Bases, nullptr, data::kTavDatos, QStringLiteral("CENTRO"), {}, {.readOnly = true}));
  if (!centro->first() || centro->isEmpty()) {
    r.error = QStringLiteral("Faltan los datos del centro (servidor web).");
    return r;
  }
  const QString servidor = data::text(*centro, u("IP_SERV")).trimmed();
  const QString carpetaWeb = data::text(*centro, u("PATH_WEB")).trimmed();
  net::FtpSettings s;
  s.host = servidor;
  // A port is split off only when there is exactly one colon and it is not the first character:
  // "servidor:2121" gives host "servidor" and port 2121. With several colons, as in an IPv6
  // address, the text stays whole as the host.
  if (const qsizetype dosPuntos = servidor.lastIndexOf(QLatin1Char(':'));
      dosPuntos > 0 && servidor.count(QLatin1Char(':')) == 1) {
    s.host = servidor.left(dosPuntos);
    s.port = servidor.mid(dosPuntos + 1).toInt();
  }
  s.user = data::text(*centro, u("NOM_USUAR")).trimmed();
  // The table is closed here, before the network work, as nothing more is read from it.
  centro.reset();
  if (s.host.isEmpty()) {
    r.error = QStringLiteral("Falta el servidor web en los datos del centro.");
    return r;
  }
  // A trial with an arbitrary name: RemotePath answers with an empty path for a folder it refuses,
  // so the real paths can be built below without checking each.
  if (net::RemotePath(carpetaWeb, QStringLiteral("X")).isEmpty()) {
    r.error = QStringLiteral("La carpeta del servidor web no es válida (no puede contener '..').");
    return r;
  }
  const std::optional<QString> clave = common::ClaveCorreoDelCentro(p);
  // Only a password that could not be obtained stops here; an empty one is a value like any other
  // and goes on to the client.
  if (!clave) {
    r.error = QStringLiteral(
        "Este puesto no puede leer la contraseña del servidor, o se escribió para otro "
        "servidor: vuelva a escribirla en los datos del centro.");
    return r;
  }
  s.password = *clave;
  s.security =
      FtpWebSinCifrar(p) ? net::FtpSettings::Security::Plain : net::FtpSettings::Security::Tls;
  s.caFile = caFile;

  QList<net::FtpUpload> envios;
  // Same order as FicherosWeb, because the index the client reports is used to look up the label
  // there.
  for (const FicheroWeb& f : FicherosWeb())
    envios.append({QDir(carpeta).filePath(f.nombre), net::RemotePath(carpetaWeb, f.nombre)});
  if (registro) registro(QStringLiteral("Conectando"));
  // The client signs in as it starts the first file: that file's line follows "Conectado".
  auto anota = [&](const QString& linea) {
    if (registro) registro(linea);
  };
  const net::FtpResult hecho = net::FtpClient().upload(
      s, envios,
      [&](int i) {
        // Index 0 is left to the callback below, so the log reads "Conectando", "Conectado",
        // "Subiendo Texto.txt", "Subiendo Notas.txt" and so on.
        if (i > 0) anota(FicherosWeb()[i].rotulo);
      },
      [&] {
        anota(QStringLiteral("Conectado"));
        anota(FicherosWeb()[0].rotulo);
      });
  // The message goes both to the log and to the result. Files sent before the failure are not
  // withdrawn by this function; a new transfer sends all nine again.
  if (!hecho.ok()) {
    r.error = QStringLiteral("No se pudo transferir los datos: %1.").arg(hecho.error);
    if (registro) registro(r.error);
    return r;
  }
  if (registro) registro(QStringLiteral("Desconectado"));
  r.enviado = true;
  return r;
}

}  // namespace tav::exchange
