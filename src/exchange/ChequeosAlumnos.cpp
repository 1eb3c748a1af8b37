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

// A year's table and its pending-subject twin (`tabla` picks either), both kept open until the
// check writes what it decided on them.
struct Pares {
  Pares(const Revision& r, TablaCurso (*tabla)(const Revision&, bool))
      : actuales(tabla(r, false)), pendientes(tabla(r, true)) {}
  TablaCurso& de(bool p) { return p ? pendientes : actuales; }
  TablaCurso actuales, pendientes;
};

// The fields of a subject or grade row a check reads, found once for the table.
struct CamposFila {
  explicit CamposFila(const TablaCurso& t, bool pendientes)
      : exped(t.campo(kExped)),
        asig(t.campo(kAsig)),
        curso(pendientes ? t.campo(kCurso) : -1),
        expedEval(t.tabla().fieldIndex(kExpedEval)) {}
  int exped, asig, curso, expedEval;  // curso: pending rows only; expedEval: grade rows only
};

// What a faulty row adds to the subject list of its error row: the code ("?" when empty), and for
// a pending subject the course in brackets; `soloSinCurso` lists a pending row without code as
// "(?)" alone.
QString TextoAsig(const dbf::Record& f, const CamposFila& c, bool soloSinCurso = false) {
  const QString asig = Texto(f, c.asig);
  if (c.curso < 0) return CodigoO(asig, QStringLiteral("?"));
  if (soloSinCurso && asig.isEmpty()) return QStringLiteral("(?)");
  return ConCurso(CodigoO(asig, QStringLiteral("?")), Texto(f, c.curso));
}

// ArreglaFilas on a year's table, then on its pending-subject twin, with
// `arregla(t, fila, campos)`.
template <class Arregla>
int ArreglaFilas(Pares& tablas, Arregla arregla) {
  int faltas = 0;
  for (const bool pendientes : {false, true}) {
    TablaCurso& t = tablas.de(pendientes);
    const CamposFila c(t, pendientes);
    faltas += ArreglaFilas(t, [&](const dbf::Record& f) { return arregla(t, f, c); });
  }
  return faltas;
}

// Whether field `campo` of a row is empty (no text once its blanks are taken), looking at the
// stored bytes first: a blank field, or one holding a letter or digit, needs no text made.
bool Vacio(const TablaCurso& t, const dbf::Record& f, int campo) {
  const dbf::FieldDef& d = t.tabla().fields()[campo];
  if (d.type == dbf::FieldType::Character) {
    const char* p = f.raw().constData() + d.offset;
    bool blanco = true;
    for (int i = 0; i < d.length; ++i) {
      const unsigned char b = static_cast<unsigned char>(p[i]);
      if (b > 0x20 && b < 0x7F) return false;
      if (b != ' ' && b != 0) blanco = false;
    }
    if (blanco) return true;
  }
  return Texto(f, campo).isEmpty();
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
  return Terminar(error, {}, int(repetidos.size()), 0);
}

ResultadoChequeo ArreglaError3(const Revision& r) {
  const Alumnos alumnos(r);
  TablaError error(r, 3);
  Pares tablas(r, Asignaturas);
  const int faltas =
      ArreglaFilas(tablas, [&](TablaCurso& t, const dbf::Record& f, const CamposFila& c) {
        const QString exped = Texto(f, c.exped);
        if (alumnos.existe(exped)) return false;
        Agrupar(error, exped, exped, alumnos, {},
                CodigoO(Texto(f, c.asig), c.curso >= 0 ? QStringLiteral("(?)") : QStringLiteral("?")),
                kAccionBorrada);
        t.borrar(f);
        return true;
      });
  return Terminar(error, {&tablas.actuales, &tablas.pendientes}, faltas, faltas);
}

ResultadoChequeo ArreglaError4(const Revision& r) {
  const Alumnos alumnos(r);
  TablaError error(r, 4);
  QSet<QString> codigos;
  {
    const TablaCurso asignom(r, QStringLiteral("ASIGNOM"));
    const int cod = asignom.campo(QStringLiteral("COD"));
    asignom.recorrer([&](const dbf::Record& f) { codigos.insert(Texto(f, cod)); });
  }
  Pares tablas(r, Asignaturas);
  const int faltas =
      ArreglaFilas(tablas, [&](TablaCurso& t, const dbf::Record& f, const CamposFila& c) {
        if (codigos.contains(Texto(f, c.asig))) return false;
        const QString exped = Texto(f, c.exped);
        Agrupar(error, exped, exped, alumnos, {}, TextoAsig(f, c, true), kAccionBorrada);
        t.borrar(f);
        return true;
      });
  return Terminar(error, {&tablas.actuales, &tablas.pendientes}, faltas, faltas);
}

ResultadoChequeo ArreglaError5(const Revision& r) {
  const Alumnos alumnos(r);
  TablaError error(r, 5);
  Pares tablas(r, Notas);
  const int faltas =
      ArreglaFilas(tablas, [&](TablaCurso& t, const dbf::Record& f, const CamposFila& c) {
        if (MismoAlumno(f, c.expedEval, c.exped)) return false;
        const QString clave = f.text(c.expedEval);
        const QString p = AlumnoDeClave(clave);
        const QString e = Texto(f, c.exped);
        // The row lists the number it held; the pupil's columns are those of its key.
        Agrupar(error, clave.trimmed(), p, alumnos, {{kExped, e}, {kExpedEval, clave.trimmed()}},
                TextoAsig(f, c, true), kAccionCorregida);
        t.corregir(f, c.exped, p);
        return true;
      });
  return Terminar(error, {&tablas.actuales, &tablas.pendientes}, faltas, faltas);
}

ResultadoChequeo ArreglaError6(const Revision& r) {
  const Alumnos alumnos(r);
  TablaError error(r, 6);
  Pares tablas(r, Notas);
  const int faltas =
      ArreglaFilas(tablas, [&](TablaCurso& t, const dbf::Record& f, const CamposFila& c) {
        if (ExisteAlumno(alumnos, f, c.expedEval)) return false;
        const QString clave = f.text(c.expedEval);
        const QString p = AlumnoDeClave(clave);
        Agrupar(error, p, p, alumnos, {{kExpedEval, clave.trimmed()}}, TextoAsig(f, c),
                kAccionBorrada);
        t.borrar(f);
        return true;
      });
  return Terminar(error, {&tablas.actuales, &tablas.pendientes}, faltas, faltas);
}

ResultadoChequeo ArreglaError7(const Revision& r) {
  const Alumnos alumnos(r);
  TablaError error(r, 7);
  Pares notas(r, Notas);
  int faltas = 0, corregidas = 0, conservadas = 0;
  // Its own two passes: each reads the pass's subject rows before the grade rows.
  for (const bool pendientes : {false, true}) {
    const AsignaturasPorAlumno cursadas(Asignaturas(r, pendientes), pendientes);
    TablaCurso& t = notas.de(pendientes);
    const CamposFila c(t, pendientes);
    QByteArray alumno, propia;
    t.recorrer([&](const dbf::Record& f) {
      alumno.resize(0);
      AnadirTexto(alumno, f, c.expedEval, 0, 6);
      propia.resize(0);
      AnadirAsignatura(propia, f, c.asig, c.curso);
      if (cursadas.tiene(alumno, propia)) return;
      const QString clave = f.text(c.expedEval);
      const QString p = AlumnoDeClave(clave);
      ++faltas;
      const QString texto = TextoAsig(f, c);
      // A pupil with no subject rows at all has not had them entered yet: his grades are listed
      // and left for the office to decide on.
      if (!cursadas.tiene(alumno)) {
        ++conservadas;
        Agrupar(error, p + QStringLiteral("|L"), p, alumnos, {{kExpedEval, clave.trimmed()}}, texto,
                kAccionListada);
        return;
      }
      ++corregidas;
      Agrupar(error, p, p, alumnos, {{kExpedEval, clave.trimmed()}}, texto, kAccionBorrada);
      t.borrar(f);
    });
  }
  return Terminar(error, {&notas.actuales, &notas.pendientes}, faltas, corregidas, conservadas);
}

ResultadoChequeo ArreglaError8(const Revision& r) {
  const Alumnos alumnos(r);
  TablaError error(r, 8);
  Pares tablas(r, Notas);
  const int faltas =
      ArreglaFilas(tablas, [&](TablaCurso& t, const dbf::Record& f, const CamposFila& c) {
        if (!Vacio(t, f, c.asig)) return false;
        const QString clave = f.text(c.expedEval);
        const QString p = AlumnoDeClave(clave);
        Agrupar(error, p, p, alumnos, {{kExped, Texto(f, c.exped)}, {kExpedEval, clave.trimmed()}},
                TextoAsig(f, c), kAccionBorrada);
        t.borrar(f);
        return true;
      });
  return Terminar(error, {&tablas.actuales, &tablas.pendientes}, faltas, faltas);
}

ResultadoChequeo ArreglaError15(const Revision& r) {
  const Alumnos alumnos(r);
  TablaError error(r, 15);
  Pares tablas(r, Notas);
  int vacias = 0, duplicadas = 0;
  for (const bool pendientes : {false, true}) {
    TablaCurso& t = tablas.de(pendientes);
    // The fields found once for the table: a school year has tens of thousands of grade rows.
    const CamposFila c(t, pendientes);
    // Every field that holds a grade or a remark, with its field in the error table.
    QVector<TablaError::Copia> notas;
    const auto& campos = t.tabla().fields();
    for (int i = 0; i < campos.size(); ++i)
      if (!kClavesNota.contains(campos[i].name)) notas.push_back({i, error.campo(campos[i].name)});
    // The whole row goes to the error table, so that it can be put back by hand: the key fields,
    // then every grade (a grade field of the same name as a key field is the one kept).
    QVector<TablaError::Copia> copiados = {{c.exped, error.campo(kExped)},
                                           {c.expedEval, error.campo(kExpedEval)},
                                           {c.asig, error.campo(kAsig)}};
    if (pendientes) copiados.push_back({c.curso, error.campo(QStringLiteral("PTE_DE"))});
    copiados += notas;
    const auto copiar = [&](const dbf::Record& f, const QString& motivo) {
      error.nueva(AlumnoDeClave(f.text(c.expedEval)), alumnos, f, copiados, motivo);
      t.borrar(f);
    };
    // EXPEDEVAL and subject (and course) of the rows kept.
    ClavesVistas vistas(qsizetype(t.tabla().recordCount()));
    QByteArray clave;
    t.recorrer([&](const dbf::Record& f) {
      // Empty: no grade and no remark in any of its fields, whatever the table holds.
      const bool vacia = std::all_of(notas.cbegin(), notas.cend(), [&](const TablaError::Copia& n) {
        return Vacio(t, f, n.campo);
      });
      if (vacia) {
        ++vacias;
        copiar(f, QStringLiteral("VACÍA"));
        return;
      }
      clave.resize(0);
      AnadirTexto(clave, f, c.expedEval);
      clave.append('|');
      AnadirTexto(clave, f, c.asig);
      if (pendientes) {
        clave.append('|');
        AnadirTexto(clave, f, c.curso);
      }
      if (vistas.nueva(clave)) return;  // the first row of its key
      ++duplicadas;
      copiar(f, QStringLiteral("DUPLICADA"));
    });
  }
  ResultadoChequeo res = Terminar(error, {&tablas.actuales, &tablas.pendientes}, vacias, vacias + duplicadas);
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
