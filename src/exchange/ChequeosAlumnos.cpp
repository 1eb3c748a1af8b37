// The checks of pupils, their subjects and their grades.
#include <QHash>
#include <QSet>
#include <algorithm>

#include "exchange/Chequeos.h"
#include "exchange/TablasError.h"

namespace tav::exchange {

namespace {

const QString kExped = QStringLiteral("EXPED");
const QString kExpedEval = QStringLiteral("EXPEDEVAL");
const QString kAsig = QStringLiteral("ASIG");
const QString kCurso = QStringLiteral("CURSO");

// The key fields of a grade row; every other field holds a grade or a remark on it.
const QSet<QString> kClavesNota = {kExpedEval, kExped, kAsig, kCurso};

// The text a subject row or grade row adds to an error row's subject list.
QString ConCurso(const QString& asig, const QString& curso) {
  return asig + QLatin1Char('(') + curso + QLatin1Char(')');
}
// The code, or `vacio` for an empty one.
QString CodigoO(const QString& asig, const QString& vacio) { return asig.isEmpty() ? vacio : asig; }

// The subject tables and grade tables of the year: those of the current course, then those of
// pending subjects, whose rows carry the course they are pending from.
TablaCurso Asignaturas(const Revision& r, bool pendientes) {
  return TablaCurso(r, pendientes ? QStringLiteral("ALUMASGP") : QStringLiteral("ALUMASG"));
}
TablaCurso Notas(const Revision& r, bool pendientes) {
  return TablaCurso(r, pendientes ? QStringLiteral("ALUMNOTP") : QStringLiteral("ALUMNOT"));
}

// What a faulty row adds to the subject list of its error row: the code ("?" when empty), and for
// a pending subject the course in brackets; `soloSinCurso` lists a pending row without code as
// "(?)" alone.
QString TextoAsig(const dbf::Record& f, bool pendientes, bool soloSinCurso = false) {
  const QString asig = Texto(f, kAsig);
  if (!pendientes) return CodigoO(asig, QStringLiteral("?"));
  if (soloSinCurso && asig.isEmpty()) return QStringLiteral("(?)");
  return ConCurso(CodigoO(asig, QStringLiteral("?")), Texto(f, kCurso));
}

// The subjects of each pupil in a subject table: ASIG, or ASIG and CURSO of a pending one.
QHash<QString, QSet<QString>> AsignaturasPorAlumno(const TablaCurso& t, bool conCurso) {
  QHash<QString, QSet<QString>> out;
  for (const dbf::Record& f : t.filas()) {
    const QString asig = Texto(f, kAsig);
    out[Texto(f, kExped)].insert(conCurso ? ConCurso(asig, Texto(f, kCurso)) : asig);
  }
  return out;
}

// ArreglaFilas on a year's table, then on its pending-subject twin (`tabla` picks either), with
// `arregla(t, fila, pendientes)`.
template <class Arregla>
int ArreglaFilas(const Revision& r, TablaCurso (*tabla)(const Revision&, bool),
                 Arregla arregla) {
  int faltas = 0;
  for (const bool pendientes : {false, true}) {
    TablaCurso t = tabla(r, pendientes);
    faltas += ArreglaFilas(t, [&](const dbf::Record& f) { return arregla(t, f, pendientes); });
  }
  return faltas;
}

}  // namespace

ResultadoChequeo ArreglaError1_2(const Revision& r, int n) {
  const bool porDni = n == 2;
  const Alumnos alumnos(r);
  TablaError error(r, n);
  // Every pupil under his value; a value held by more than one pupil is one fault, listed with
  // all of them. A pupil without identity document shares nothing with another.
  QHash<QString, QVector<const DatosAlumno*>> porValor;
  for (const DatosAlumno& a : alumnos.todos()) {
    const QString valor = porDni ? a.Dni : a.Exped;
    if (porDni && valor.isEmpty()) continue;
    porValor[valor].push_back(&a);
  }
  QStringList repetidos;
  for (auto it = porValor.cbegin(); it != porValor.cend(); ++it)
    if (it->size() > 1) repetidos << it.key();
  std::sort(repetidos.begin(), repetidos.end());
  for (const QString& v : repetidos)
    for (const DatosAlumno* a : porValor.value(v)) error.nueva(*a, kAccionListada);
  return Resultado(error, int(repetidos.size()), 0);
}

ResultadoChequeo ArreglaError3(const Revision& r) {
  const Alumnos alumnos(r);
  TablaError error(r, 3);
  const int faltas =
      ArreglaFilas(r, Asignaturas, [&](TablaCurso& t, const dbf::Record& f, bool pendientes) {
        const QString exped = Texto(f, kExped);
        if (alumnos.existe(exped)) return false;
        Agrupar(error, exped, exped, alumnos, {},
                CodigoO(Texto(f, kAsig), pendientes ? QStringLiteral("(?)") : QStringLiteral("?")),
                kAccionBorrada);
        t.borrar(f);
        return true;
      });
  return Resultado(error, faltas, faltas);
}

ResultadoChequeo ArreglaError4(const Revision& r) {
  const Alumnos alumnos(r);
  TablaError error(r, 4);
  QSet<QString> codigos;
  const TablaCurso asignom(r, QStringLiteral("ASIGNOM"));
  for (const dbf::Record& f : asignom.filas())
    codigos.insert(Texto(f, QStringLiteral("COD")));
  const int faltas =
      ArreglaFilas(r, Asignaturas, [&](TablaCurso& t, const dbf::Record& f, bool pendientes) {
        if (codigos.contains(Texto(f, kAsig))) return false;
        const QString exped = Texto(f, kExped);
        Agrupar(error, exped, exped, alumnos, {}, TextoAsig(f, pendientes, true), kAccionBorrada);
        t.borrar(f);
        return true;
      });
  return Resultado(error, faltas, faltas);
}

ResultadoChequeo ArreglaError5(const Revision& r) {
  const Alumnos alumnos(r);
  TablaError error(r, 5);
  const int faltas =
      ArreglaFilas(r, Notas, [&](TablaCurso& t, const dbf::Record& f, bool pendientes) {
        const QString clave = f.value(kExpedEval).toString();
        const QString p = AlumnoDeClave(clave);
        const QString e = Texto(f, kExped);
        if (p == e) return false;
        // The row lists the number it held; the pupil's columns are those of its key.
        Agrupar(error, clave.trimmed(), p, alumnos, {{kExped, e}, {kExpedEval, clave.trimmed()}},
                TextoAsig(f, pendientes, true), kAccionCorregida);
        t.corregir(f, kExped, p);
        return true;
      });
  return Resultado(error, faltas, faltas);
}

ResultadoChequeo ArreglaError6(const Revision& r) {
  const Alumnos alumnos(r);
  TablaError error(r, 6);
  const int faltas =
      ArreglaFilas(r, Notas, [&](TablaCurso& t, const dbf::Record& f, bool pendientes) {
        const QString clave = f.value(kExpedEval).toString();
        const QString p = AlumnoDeClave(clave);
        if (alumnos.existe(p)) return false;
        Agrupar(error, p, p, alumnos, {{kExpedEval, clave.trimmed()}}, TextoAsig(f, pendientes),
                kAccionBorrada);
        t.borrar(f);
        return true;
      });
  return Resultado(error, faltas, faltas);
}

ResultadoChequeo ArreglaError7(const Revision& r) {
  const Alumnos alumnos(r);
  TablaError error(r, 7);
  int faltas = 0, corregidas = 0, conservadas = 0;
  // Its own two passes: each reads the pass's subject rows before it opens the grade rows.
  for (const bool pendientes : {false, true}) {
    const auto cursadas = AsignaturasPorAlumno(Asignaturas(r, pendientes), pendientes);
    TablaCurso t = Notas(r, pendientes);
    for (const dbf::Record& f : t.filas()) {
      const QString clave = f.value(kExpedEval).toString();
      const QString p = AlumnoDeClave(clave);
      const QString asig = Texto(f, kAsig);
      const QString propia = pendientes ? ConCurso(asig, Texto(f, kCurso)) : asig;
      const auto suyas = cursadas.constFind(p);
      if (suyas != cursadas.cend() && suyas->contains(propia)) continue;
      ++faltas;
      const QString texto = TextoAsig(f, pendientes);
      // A pupil with no subject rows at all has not had them entered yet: his grades are listed
      // and left for the office to decide on.
      if (suyas == cursadas.cend()) {
        ++conservadas;
        Agrupar(error, p + QStringLiteral("|L"), p, alumnos, {{kExpedEval, clave.trimmed()}}, texto,
                kAccionListada);
        continue;
      }
      ++corregidas;
      Agrupar(error, p, p, alumnos, {{kExpedEval, clave.trimmed()}}, texto, kAccionBorrada);
      t.borrar(f);
    }
  }
  return Resultado(error, faltas, corregidas, conservadas);
}

ResultadoChequeo ArreglaError8(const Revision& r) {
  const Alumnos alumnos(r);
  TablaError error(r, 8);
  const int faltas =
      ArreglaFilas(r, Notas, [&](TablaCurso& t, const dbf::Record& f, bool pendientes) {
        if (!Texto(f, kAsig).isEmpty()) return false;
        const QString clave = f.value(kExpedEval).toString();
        const QString p = AlumnoDeClave(clave);
        Agrupar(error, p, p, alumnos, {{kExped, Texto(f, kExped)}, {kExpedEval, clave.trimmed()}},
                TextoAsig(f, pendientes), kAccionBorrada);
        t.borrar(f);
        return true;
      });
  return Resultado(error, faltas, faltas);
}

ResultadoChequeo ArreglaError15(const Revision& r) {
  const Alumnos alumnos(r);
  TablaError error(r, 15);
  int vacias = 0, duplicadas = 0;
  for (const bool pendientes : {false, true}) {
    TablaCurso t = Notas(r, pendientes);
    // The fields found once for the table: a school year has tens of thousands of grade rows.
    const int exped = t.campo(kExped), expedEval = t.campo(kExpedEval), asig = t.campo(kAsig);
    const int curso = pendientes ? t.campo(kCurso) : -1;
    struct Nota {
      int campo;
      QString nombre;
    };
    QVector<Nota> notas;  // every field that holds a grade or a remark
    const auto& campos = t.tabla().fields();
    for (int i = 0; i < campos.size(); ++i)
      if (!kClavesNota.contains(campos[i].name)) notas.push_back({i, campos[i].name});
    // The whole row goes to the error table, so that it can be put back by hand.
    const auto copiar = [&](const dbf::Record& f, const QString& motivo) {
      QVariantMap c;
      c.insert(kExped, Texto(f, exped));
      c.insert(kExpedEval, Texto(f, expedEval));
      c.insert(kAsig, Texto(f, asig));
      if (pendientes) c.insert(QStringLiteral("PTE_DE"), Texto(f, curso));
      for (const Nota& n : notas) c.insert(n.nombre, Texto(f, n.campo));
      error.nueva(AlumnoDeClave(f.value(expedEval).toString()), alumnos, c, motivo);
      t.borrar(f);
    };
    QSet<QString> vistas;  // EXPEDEVAL and subject of the rows kept
    for (const dbf::Record& f : t.filas()) {
      // Empty: no grade and no remark in any of its fields, whatever the table holds.
      const bool vacia = std::all_of(notas.cbegin(), notas.cend(),
                                     [&](const Nota& n) { return Texto(f, n.campo).isEmpty(); });
      if (vacia) {
        ++vacias;
        copiar(f, QStringLiteral("VACÍA"));
        continue;
      }
      QString clave = Texto(f, expedEval) + QLatin1Char('|') + Texto(f, asig);
      if (pendientes) clave += QLatin1Char('|') + Texto(f, curso);
      if (!vistas.contains(clave)) {
        vistas.insert(clave);
        continue;
      }
      ++duplicadas;
      copiar(f, QStringLiteral("DUPLICADA"));
    }
  }
  ResultadoChequeo res = Resultado(error, vacias, vacias + duplicadas);
  res.Duplicados = duplicadas;
  return res;
}

ResultadoChequeo EjecutarChequeo(const Revision& r, int n) {
  switch (n) {
    case 1:
    case 2:
      return ArreglaError1_2(r, n);
    case 3:
      return ArreglaError3(r);
    case 4:
      return ArreglaError4(r);
    case 5:
      return ArreglaError5(r);
    case 6:
      return ArreglaError6(r);
    case 7:
      return ArreglaError7(r);
    case 8:
      return ArreglaError8(r);
    case 9:
      return ArreglaError9(r);
    case 10:
      return ArreglaError10(r);
    case 11:
      return ArreglaError11(r);
    case 12:
      return ArreglaError12(r);
    case 13:
      return ArreglaError13(r);
    case 14:
      return ArreglaError14(r);
    case 15:
      return ArreglaError15(r);
    default:
      return {};
  }
}

}  // namespace tav::exchange
