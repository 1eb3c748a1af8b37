/*
 * Counts the results of the previous year's pupils for pages 14A to 16B. Each page creates its
 * scratch table, goes through ALUMNOS and has LeeNotas turn a pupil's June rows of ALUMNOT into
 * passed and failed subjects, using the level's CodigosNotas and a Regla. Except on 14A, September
 * is read as well when something failed in June; on 14B, 14C and 15 Resultado then settles the
 * pupil's outcome. The counts gather in FilasPagina, and Escribe appends them to the table at the
 * end, so the table has to exist by then.
 */
#include "orgdoc/Doc_acad.h"
#include "orgdoc/ListasDoc.h"

#include <QHash>
#include <QVariantMap>
#include <map>
#include <memory>
#include <optional>

#include "common/Clipper.h"
#include "common/ContextoPrincipal.h"
#include "data/Helpers.h"
#include "data/Rows.h"
#include "data/TableDataset.h"
#include "ui/MessageBox.h"

namespace tav::orgdoc {

using common::Clipper::AllTrim;
using common::Clipper::PadR;
using common::Clipper::RTrim;
using data::TableDataset;
using dbf::FieldDef;

namespace {

// FilasPagina::Escribe takes a Long column for a counter and fills it from the counts, so a column
// meant for anything else needs another type.
FieldDef Contador(const char* nombre) {
  return FieldDef{QString::fromLatin1(nombre), dbf::FieldType::Long, 4, 0};
}

QVector<FieldDef> Contadores(std::initializer_list<const char*> nombres) {
  QVector<FieldDef> campos;
  for (const char* n : nombres) campos << Contador(n);
  return campos;
}

dbf::TagDef Tag(const QString& campo, bool primaria = false) {
  dbf::TagDef t{campo, campo, {}};
  t.distinct = primaria;
  return t;
}

bool Iguales(const QString& a, const QString& b) {
  return AllTrim(a).compare(AllTrim(b), Qt::CaseInsensitive) == 0;
}

// The grade codes of a level (NOTAS, type "1") and whether each passes.
class CodigosNotas {
 public:
  CodigosNotas(const data::Databases& bases, const QString& carpeta, const QString& nivel) {
    // A blank level leaves the list empty; Aprobada then answers nothing for any code, and the
    // Regla in use decides.
    if (AllTrim(nivel).isEmpty()) return;
    auto notas = data::openTable(bases, carpeta, QStringLiteral("NOTAS"), QStringLiteral("NIVTIP"));
    for (TableDataset& fila :
         data::walk(*notas, QStringLiteral("NIVTIP"), AllTrim(nivel) + QLatin1Char('1')))
      aprobada_.insert(AllTrim(data::text(fila, QStringLiteral("CLAVE"))).toUpper(),
                       fila.field(QStringLiteral("APROBADA"))->asBoolean());
  }
  // Whether the code passes; nothing when the level has no such code.
  std::optional<bool> Aprobada(const QString& codigo) const {
    // Codes are kept and looked up trimmed and in upper case, so "sb" in a pupil's row finds "SB".
    // A code that does not pass (false) is kept apart from one that is not known (nothing),
    // because LeeNotas treats the two differently.
    const auto it = aprobada_.constFind(AllTrim(codigo).toUpper());
    if (it == aprobada_.constEnd()) return std::nullopt;
    return *it;
  }

 private:
  QHash<QString, bool> aprobada_;
};

// How a grade row with an empty code, or with a code the level does not have, counts: as a
// failed subject, or not at all.
struct Regla {
  bool vaciaSuspende;
  bool desconocidaSuspende;
};
// Pages 14A to 14C: an empty grade is no grade yet; a code the level does not know cannot pass.
constexpr Regla kReglaResumen{false, true};
// Pages 15 and 16 in June (and BUP in September): only a known passing code passes.
constexpr Regla kReglaEstricta{true, true};
// COU in September: only the known failing codes fail.
constexpr Regla kReglaConocidas{false, false};

struct NotaAsignatura {
  QString asig;
  bool aprobada = false;
};

// A pupil's grade rows of one evaluation, each subject passed or failed under a rule.
struct NotasEvaluacion {
  // Stays true when the rule drops the rows from `notas`, so a pupil whose grades are still empty
  // is told from one without any grade row.
  bool hayFilas = false;  // any row at all, counted or not
  QList<NotaAsignatura> notas;
  int aprobadas() const {
    int n = 0;
    for (const NotaAsignatura& a : notas) n += a.aprobada ? 1 : 0;
    return n;
  }
  int suspensas() const { return int(notas.size()) - aprobadas(); }
};

NotasEvaluacion LeeNotas(TableDataset& alumnot, const QString& exped, const QString& evaluacion,
                         const CodigosNotas& codigos, Regla regla) {
  // A pupil with three rows, one with a passing code, one empty and one with a code the level
  // lacks, gets 1 passed and 1 failed under kReglaResumen, 1 and 2 under kReglaEstricta, and 1 and
  // 0 under kReglaConocidas. A code known as failing is a failed subject under each of them.
  NotasEvaluacion r;
  if (AllTrim(exped).isEmpty() || AllTrim(evaluacion).isEmpty()) return r;
  for (TableDataset& fila :
       data::walk(alumnot, QStringLiteral("EXPEDEVAL"), PadR(exped, 6) + AllTrim(evaluacion))) {
    r.hayFilas = true;
    const QString codigo = AllTrim(data::text(fila, QStringLiteral("NOT1")));
    const QString asig = data::text(fila, QStringLiteral("ASIG"));
    if (codigo.isEmpty()) {
      if (regla.vaciaSuspende) r.notas << NotaAsignatura{asig, false};
      continue;
    }
    const std::optional<bool> aprobada = codigos.Aprobada(codigo);
    if (aprobada.has_value())
      r.notas << NotaAsignatura{asig, *aprobada};
    else if (regla.desconocidaSuspende)
      r.notas << NotaAsignatura{asig, false};
  }
  return r;
}

// The rows of a page, gathered in memory by their key and written out at the end of the build.
struct Fila {
  QVariantMap textos;  // set when the row is made (by the first pupil counted in it)
  QHash<QString, int> cuentas;
  void suma(const char* campo) { ++cuentas[QString::fromLatin1(campo)]; }
};

// The map keeps the rows in ascending key order, which is the order they are written in. Its
// references stay valid when more rows are added, so a page may hold a Fila& while it asks for
// another.
class FilasPagina {
 public:
  // The row of `clave`; `nueva` says whether it has just been made.
  Fila& Busca(const QString& clave, bool& nueva) {
    auto [it, hecha] = filas_.try_emplace(clave);
    nueva = hecha;
    return it->second;
  }
  // Every row into `tabla` of the workstation folder; counters never reached are written as 0.
  void Escribe(const data::Databases& bases, const QString& tabla) const {
    auto t = data::openTable(bases, data::kTavTerminal, tabla, {}, data::Access::Writable);
    for (const auto& [clave, fila] : filas_) {
      t->append();
      for (auto it = fila.textos.constBegin(); it != fila.textos.constEnd(); ++it)
        t->field(it.key())->setValue(it.value());
      // Goes by the table's columns, not by the counters: a count under a name that is no Long
      // column of the table is not written, so the names given to suma must match the columns
      // letter by letter.
      for (int i = 0; i < t->fieldCount(); ++i) {
        data::Field* f = t->field(i);
        if (f->type() == dbf::FieldType::Long) f->setValue(fila.cuentas.value(f->name(), 0));
      }
      t->post();
    }
  }

 private:
  std::map<QString, Fila> filas_;
};

// The previous year's pupils and grades, open for one build.
struct TablasAnterior {
  TablasAnterior(const ContextoDoc& c, const QString& tagAlumnos)
      : bases(c.Principal.Bases), carpeta(c.PathAnterior) {
    alumnos = data::openTable(bases, carpeta, QStringLiteral("ALUMNOS"), tagAlumnos);
    alumnot =
        data::openTable(bases, carpeta, QStringLiteral("ALUMNOT"), QStringLiteral("EXPEDEVAL"));
  }
  QString Evaluacion(const QString& nivel, const QString& tipo) const {
    // The empty key makes LeeNotas return no rows, and the pages then pass over the pupils
    // concerned.
    if (AllTrim(nivel).isEmpty()) return {};
    return common::Clipper::EvalKeyByType(bases, carpeta, AllTrim(nivel), tipo);
  }
  const data::Databases& bases;
  QString carpeta;
  std::unique_ptr<TableDataset> alumnos, alumnot;
};

// The counters of pages 14B and 14C for one pupil of a row.
void CuentaResumen(Fila& fila, const ResultadoAlumno& r) {
  // Counted before the result is looked at, so MATRICUL equals APROB_TOT plus SUSP_TOT plus the
  // pupils without a result.
  fila.suma("MATRICUL");
  switch (r.tipo) {
    case ResultadoAlumno::AprobadoJunio:
      for (const char* c : {"APROB_JUN", "APROB_TOT", "PROMOCIO"}) fila.suma(c);
      break;
    case ResultadoAlumno::AprobadoSeptiembre:
      for (const char* c : {"APROB_SEP", "APROB_TOT", "PROMOCIO"}) fila.suma(c);
      break;
    case ResultadoAlumno::Suspenso:
      // The figure is that of September: 1 goes to SUSP_1, and 4 or 7 to SUSP_4MAS. Resultado
      // gives Suspenso only with at least 1, so 0 never falls into the last case.
      fila.suma(r.suspensas == 1   ? "SUSP_1"
                : r.suspensas == 2 ? "SUSP_2"
                : r.suspensas == 3 ? "SUSP_3"
                                   : "SUSP_4MAS");
      fila.suma("SUSP_TOT");
      if (r.suspensas <= 2) fila.suma("PROMOCIO");  // two subjects left may be carried on
      break;
    case ResultadoAlumno::SinResultado:
      break;
  }
}

// June, then September when something failed in June, under the rule of each.
ResultadoAlumno ResultadoDe(const NotasEvaluacion& junio, const NotasEvaluacion& sept) {
  return Resultado(junio.aprobadas(), junio.suspensas(), sept.aprobadas(), sept.suspensas());
}

// Pages 14B and 14C differ only in the pupils that take part and in their rows' key and label.
struct ClaveFila {
  QString clave, descripcion;
};
using ClasificaAlumno = std::function<std::optional<ClaveFila>(const TableDataset& alumno)>;

// Offers each pupil of ALUMNOS to `clasifica`, which either leaves him out or names his row, and
// then counts his result in that row. The evaluations and grade codes are those of nivelReferencia
// for the pupils of the other levels too. `tabla` must have been created by the caller.
void CalculaResumen(const ContextoDoc& c, const QString& tabla, const QString& nivelReferencia,
                    const ClasificaAlumno& clasifica) {
  ui::HourglassCursor reloj;
  TablasAnterior t(c, QStringLiteral("NIVEL"));
  const QString claveO = t.Evaluacion(nivelReferencia, QStringLiteral("O"));
  const QString claveE = t.Evaluacion(nivelReferencia, QStringLiteral("E"));
  const CodigosNotas codigos(t.bases, t.carpeta, nivelReferencia);

  FilasPagina filas;
  for (bool hay = t.alumnos->first(); hay && !t.alumnos->eof(); hay = t.alumnos->next()) {
    const TableDataset& alumno = *t.alumnos;
    const std::optional<ClaveFila> clave = clasifica(alumno);
    if (!clave) continue;
    const QString exped = data::text(alumno, QStringLiteral("EXPED"));
    const NotasEvaluacion junio = LeeNotas(*t.alumnot, exped, claveO, codigos, kReglaResumen);
    // A pupil without a June row is not counted as enrolled, even if he has September ones.
    if (!junio.hayFilas) continue;
    // September is read only after a failure in June. Otherwise the empty NotasEvaluacion counts 0
    // and 0, which Resultado does not look at in that case.
    const NotasEvaluacion sept = junio.suspensas() > 0
                                     ? LeeNotas(*t.alumnot, exped, claveE, codigos, kReglaResumen)
                                     : NotasEvaluacion{};
    bool nueva = false;
    Fila& fila = filas.Busca(clave->clave, nueva);
    // The texts are those of the first pupil counted in the row, so TURNO shows his shift even if
    // later pupils of the row have another.
    if (nueva)
      fila.textos = {{QStringLiteral("NIVEL"), data::text(alumno, QStringLiteral("NIVEL"))},
                     {QStringLiteral("NIVOPCCUR"), clave->clave},
                     {QStringLiteral("TURNO"), data::text(alumno, QStringLiteral("TURNO"))},
                     {QStringLiteral("CURSO"), data::text(alumno, QStringLiteral("CURSO"))},
                     {QStringLiteral("DESCRIPC"), clave->descripcion}};
    CuentaResumen(fila, ResultadoDe(junio, sept));
  }
  filas.Escribe(t.bases, tabla);
}

void CrearTablaResumen(const data::Databases& bases, const QString& tabla) {
  QVector<FieldDef> campos{
      FieldDef::C(QStringLiteral("NIVEL"), 5),     FieldDef::C(QStringLiteral("DESCRIPC"), 40),
      FieldDef::C(QStringLiteral("CURSO"), 3),     FieldDef::C(QStringLiteral("NIVCUR"), 8),
      FieldDef::C(QStringLiteral("NIVOPCCUR"), 9), FieldDef::C(QStringLiteral("TURNO"), 1)};
  campos << Contadores({"MATRICUL", "APROB_JUN", "APROB_SEP", "APROB_TOT", "SUSP_1", "SUSP_2",
                        "SUSP_3", "SUSP_4MAS", "SUSP_TOT", "PROMOCIO"});
  // NIVOPCCUR is also the key of the rows in FilasPagina, so each value appears once and the tag
  // can be distinct. Its 9 characters bound the keys that the two pages may form.
  data::createScratchTable(bases, data::kTavTerminal, tabla, campos,
                           {Tag(QStringLiteral("NIVOPCCUR"), true)});
}

}  // namespace


// June decides alone when nothing failed in it; otherwise only September counts. With 5 passed and
// 0 failed in June the result is AprobadoJunio. With 3 failed in June, then 2 passed and 1 failed
// in September, it is Suspenso with 1. With 2 failed in June and no September grade counted, or
// with no grade counted in June, it is the default ResultadoAlumno.
ResultadoAlumno Resultado(int aprobadasJunio, int suspensasJunio, int aprobadasSept,
                          int suspensasSept) {
  if (suspensasJunio == 0)
    return aprobadasJunio > 0 ? ResultadoAlumno{ResultadoAlumno::AprobadoJunio, 0}
                              : ResultadoAlumno{};
  if (suspensasSept > 0) return {ResultadoAlumno::Suspenso, suspensasSept};
  return aprobadasSept > 0 ? ResultadoAlumno{ResultadoAlumno::AprobadoSeptiembre, 0}
                           : ResultadoAlumno{};
}

// ---- the tables ----

void CrearTablaDoc14A(const data::Databases& bases) {
  QVector<FieldDef> campos{
      FieldDef::C(QStringLiteral("VIRTUAL"), 5), FieldDef::C(QStringLiteral("NIVEL"), 5),
      FieldDef::C(QStringLiteral("DESCRIPC"), 40), FieldDef::C(QStringLiteral("CURSO"), 3),
      FieldDef::C(QStringLiteral("NIVCUR"), 8)};
  campos << Contadores({"MATRICUL", "SUSP_0", "SUSP_1", "SUSP_2", "SUSP_3", "SUSP_4MAS", "PROMOCIO",
                        "PROMO_LEY", "REP_SIN_D", "DIVERSIF", "GSOCIAL", "BAJAS", "TOTAL"});
  data::createScratchTable(bases, data::kTavTerminal, QStringLiteral("DOC14A"), campos,
                           {Tag(QStringLiteral("NIVCUR"))});
}

void CrearTablaDoc14B(const data::Databases& bases) {
  CrearTablaResumen(bases, QStringLiteral("DOC14B"));
}

void CrearTablaDoc14C(const data::Databases& bases) {
  CrearTablaResumen(bases, QStringLiteral("DOC14C"));
}

void CrearTablaDoc15(const data::Databases& bases) {
  QVector<FieldDef> campos{
      FieldDef::C(QStringLiteral("NIVEL"), 5), FieldDef::C(QStringLiteral("DESCRIPC"), 40),
      FieldDef::C(QStringLiteral("CURSO"), 3), FieldDef::C(QStringLiteral("NIVCURTUR"), 9),
      FieldDef::C(QStringLiteral("TURNO"), 1)};
  campos << Contadores({"MATRICUL", "APROB_JUN", "APROB_SEP", "APROB_TOT", "SUSP_1", "SUSP_2",
                        "SUSP_3MAS", "SUSP_TOT", "PROMOCIO"});
  data::createScratchTable(bases, data::kTavTerminal, QStringLiteral("DOC15"), campos,
                           {Tag(QStringLiteral("NIVCURTUR"))});
}

void CrearTablaDoc16(const data::Databases& bases, bool bup) {
  QVector<FieldDef> campos{
      FieldDef::C(QStringLiteral("COD_ASIG"), 4), FieldDef::C(QStringLiteral("ASIGNATUR"), 30),
      FieldDef::C(QStringLiteral("NIVEL"), 5), FieldDef::C(QStringLiteral("TURNO"), 1)};
  // Each course has its own four columns, TOTALUM1 to SUSP_SEP1 and so on: 12 in DOC16 and 4 in
  // DOC16B. CalculaPag16 forms the same names by adding the course digit.
  for (int curso = 1; curso <= (bup ? 3 : 1); ++curso)
    for (const char* c : {"TOTALUM", "APROB_JUN", "APROB_SEP", "SUSP_SEP"})
      campos << FieldDef{QString::fromLatin1(c) + QString::number(curso), dbf::FieldType::Long, 4,
                         0};
  data::createScratchTable(bases, data::kTavTerminal,
                           bup ? QStringLiteral("DOC16") : QStringLiteral("DOC16B"), campos,
                           {Tag(QStringLiteral("COD_ASIG")), Tag(QStringLiteral("ASIGNATUR"))});
}

// ---- page 14A ----

void CalculaPag14A(const ContextoDoc& c, const QString& nivelEso) {
  // Uses the June evaluation alone: the grades give the number of failed subjects, and PROMO of
  // ALUMOBS says what was decided about the pupil. There is one row for each course of the level.
  // A blank level leaves the table created but without rows.
  ui::HourglassCursor reloj;
  const QString nivel = AllTrim(nivelEso);
  CrearTablaDoc14A(c.Principal.Bases);
  TablasAnterior t(c, QStringLiteral("NIVEL"));
  const QString claveO = t.Evaluacion(nivel, QStringLiteral("O"));
  const CodigosNotas codigos(t.bases, t.carpeta, nivel);
  auto alumobs =
      data::openTable(t.bases, t.carpeta, QStringLiteral("ALUMOBS"), QStringLiteral("EXPEDEVAL"));

  FilasPagina filas;
  if (!nivel.isEmpty())
    for (TableDataset& alumno : data::walk(*t.alumnos, QStringLiteral("NIVEL"), nivel)) {
      const QString exped = data::text(alumno, QStringLiteral("EXPED"));
      const NotasEvaluacion notas = LeeNotas(*t.alumnot, exped, claveO, codigos, kReglaResumen);
      if (!notas.hayFilas) continue;
      const int k = notas.suspensas();
      QString decision;
      // Only the first row found for the pupil's June evaluation is used, and only the first
      // letter of its PROMO. Without such a row the decision stays empty.
      for (TableDataset& obs :
           data::walk(*alumobs, QStringLiteral("EXPEDEVAL"), PadR(exped, 6) + claveO)) {
        decision = data::text(obs, QStringLiteral("PROMO")).left(1);
        break;
      }

      const QString curso = data::text(alumno, QStringLiteral("CURSO"));
      bool nueva = false;
      Fila& fila = filas.Busca(PadR(nivel, 5) + curso, nueva);
      if (nueva)
        fila.textos = {{QStringLiteral("VIRTUAL"), QStringLiteral("LOGSE")},
                       {QStringLiteral("NIVEL"), nivel},
                       {QStringLiteral("NIVCUR"), PadR(nivel, 5) + curso},
                       {QStringLiteral("CURSO"), curso}};
      // Each pupil then goes either to BAJAS or to TOTAL, so MATRICUL is the sum of the two.
      fila.suma("MATRICUL");
      if (decision == u"S" || decision == u"L") {
        // The SUSP columns count promoted pupils only. One with 0 failed may have no counted grade
        // at all, since empty ones are dropped; he is left out of SUSP_0 but still adds to
        // PROMOCIO and TOTAL.
        if (k == 0) {
          if (notas.aprobadas() > 0) fila.suma("SUSP_0");
        } else {
          fila.suma(k == 1 ? "SUSP_1" : k == 2 ? "SUSP_2" : k == 3 ? "SUSP_3" : "SUSP_4MAS");
        }
        fila.suma("PROMOCIO");
        if (decision == u"L") fila.suma("PROMO_LEY");
        fila.suma("TOTAL");
      } else if (decision.isEmpty()) {
        fila.suma("BAJAS");  // no decision recorded: the pupil left during the year
      } else {
        // A letter other than 2, N, D or G adds only to TOTAL.
        if (decision == u"2" || decision == u"N") fila.suma("REP_SIN_D");
        if (decision == u"D") fila.suma("DIVERSIF");
        if (decision == u"G") fila.suma("GSOCIAL");
        fila.suma("TOTAL");
      }
    }
  filas.Escribe(t.bases, QStringLiteral("DOC14A"));
}

// ---- pages 14B and 14C ----

void CalculaPag14B(const ContextoDoc& c, const std::array<QString, 4>& niveles,
                   const std::array<QString, 4>& opciones1,
                   const std::array<QString, 4>& opciones2) {
  CrearTablaDoc14B(c.Principal.Bases);
  struct Modalidad {
    int indice;  // in the arrays: Ciencias de la Naturaleza, Humanidades y CC.SS., Artes,
                 // Tecnología
    const char* clave;
    const char* descripcion;
  };
  // The order the modalities are tried in: the last one that matches wins.
  static const Modalidad kModalidades[] = {{0, "BacCN", "C. Naturaleza"},
                                           {1, "BacCS", "Hum. y C. Sociales"},
                                           {3, "BacTE", "Tecnológico"},
                                           {2, "BacAR", "Artístico"}};
  std::array<QStringList, 4> listas1, listas2;
  for (int i = 0; i < 4; ++i) {
    listas1[i] = PartidaOEntera(opciones1[i]);
    listas2[i] = PartidaOEntera(opciones2[i]);
  }
  const auto contiene = [](const QStringList& lista, const QString& opcion) {
    for (const QString& o : lista)
      if (Iguales(o, opcion)) return true;
    return false;
  };

  // The first level supplies the evaluations and the grade codes for the pupils of the four, so it
  // has to be set even when only the others are in use: with a blank one no June rows are found
  // and the table stays empty.
  CalculaResumen(
      c, QStringLiteral("DOC14B"), niveles[0],
      [&](const TableDataset& alumno) -> std::optional<ClaveFila> {
        const QString nivel = data::text(alumno, QStringLiteral("NIVEL"));
        bool participa = false;
        // A level left blank in the configuration is passed over; otherwise a pupil with a blank
        // level would match it and take part.
        for (const QString& n : niveles)
          participa = participa || (!AllTrim(n).isEmpty() && Iguales(n, nivel));
        if (!participa) return std::nullopt;
        const QString curso = AllTrim(data::text(alumno, QStringLiteral("CURSO")));
        const QString opcion = data::text(alumno, QStringLiteral("OPCION"));
        // A pupil whose modality cannot be told (a course other than 1 or 2, an
        // option outside the lists) still counts, in a row of his course of his own.
        ClaveFila fila{QStringLiteral("Otros") + curso.left(3), QStringLiteral("Sin modalidad")};
        for (const Modalidad& m : kModalidades) {
          // Course 1 is compared with opciones1 and course 2 with opciones2; any other course has
          // no list, and the pupil keeps the "Otros" row. In course 2, a level and option that fit
          // index 0 lead to "BacCN2"; in course 3 the same pupil goes to "Otros3".
          const QStringList* lista = curso == u"1"   ? &listas1[m.indice]
                                     : curso == u"2" ? &listas2[m.indice]
                                                     : nullptr;
          if (lista && Iguales(nivel, niveles[m.indice]) && contiene(*lista, opcion))
            fila = {QString::fromLatin1(m.clave) + curso, QString::fromUtf8(m.descripcion)};
        }
        return fila;
      });
}

void CalculaPag14C(const ContextoDoc& c, const QStringList& niveles, const QStringList& grados) {
  CrearTablaDoc14C(c.Principal.Bases);
  // Leaves after the table is made, so a page without levels has an empty table to show; first()
  // below needs at least one level.
  if (niveles.isEmpty()) return;
  CalculaResumen(c, QStringLiteral("DOC14C"), niveles.first(),
                 [&](const TableDataset& alumno) -> std::optional<ClaveFila> {
                   const QString nivel = data::text(alumno, QStringLiteral("NIVEL"));
                   for (int i = 0; i < niveles.size(); ++i) {
                     if (!Iguales(niveles[i], nivel)) continue;
                     const QString curso = AllTrim(data::text(alumno, QStringLiteral("CURSO")));
                     // value(i) gives an empty text when `grados` is shorter than `niveles`, and a
                     // grade other than "S" is labelled "G.Medio".
                     const QString grado = grados.value(i);
                     // Level "SMR" and course "1" give "SMR 1"; the cut keeps the key within the 9
                     // characters of NIVOPCCUR.
                     return ClaveFila{
                         (AllTrim(nivel) + QLatin1Char(' ') + curso).left(9),
                         grado == u"S" ? QStringLiteral("G.Superior") : QStringLiteral("G.Medio")};
                   }
                   return std::nullopt;
                 });
}

// ---- page 15 ----

void CalculaPag15(const ContextoDoc& c, const QString& nivelBup, const QString& nivelCou) {
  // Goes over BUP and then COU, each with the evaluations of its own level, and gathers both in
  // one set of rows; the level at the head of the key tells them apart. A plan whose level is
  // blank is skipped.
  ui::HourglassCursor reloj;
  CrearTablaDoc15(c.Principal.Bases);
  TablasAnterior t(c, QStringLiteral("NIVEL"));
  // The BUP grade scale serves both plans.
  const CodigosNotas codigos(t.bases, t.carpeta, nivelBup);

  FilasPagina filas;
  for (const bool bup : {true, false}) {
    const QString nivel = AllTrim(bup ? nivelBup : nivelCou);
    if (nivel.isEmpty()) continue;
    const QString claveO = t.Evaluacion(nivel, QStringLiteral("O"));
    const QString claveE = t.Evaluacion(nivel, QStringLiteral("E"));
    for (TableDataset& alumno : data::walk(*t.alumnos, QStringLiteral("NIVEL"), nivel)) {
      const QString exped = data::text(alumno, QStringLiteral("EXPED"));
      const NotasEvaluacion junio = LeeNotas(*t.alumnot, exped, claveO, codigos, kReglaEstricta);
      if (!junio.hayFilas) continue;
      // For COU an empty or unknown September code is no failure: a pupil whose September rows are
      // all of that kind has no result and adds only to MATRICUL. In BUP the same rows count as
      // that many failed subjects.
      const NotasEvaluacion sept =
          junio.suspensas() > 0
              ? LeeNotas(*t.alumnot, exped, claveE, codigos, bup ? kReglaEstricta : kReglaConocidas)
              : NotasEvaluacion{};

      // Level, course and shift take 5, 3 and 1 characters: "BUP", "2" and "D" give "BUP  2  D",
      // which fills the 9 of NIVCURTUR.
      const QString clave = PadR(data::text(alumno, QStringLiteral("NIVEL")), 5) +
                            PadR(data::text(alumno, QStringLiteral("CURSO")), 3) +
                            data::text(alumno, QStringLiteral("TURNO")).left(1);
      bool nueva = false;
      Fila& fila = filas.Busca(clave, nueva);
      if (nueva)
        fila.textos = {{QStringLiteral("NIVEL"), nivel},
                       {QStringLiteral("NIVCURTUR"), clave},
                       {QStringLiteral("TURNO"), data::text(alumno, QStringLiteral("TURNO"))}};
      fila.suma("MATRICUL");
      const ResultadoAlumno r = ResultadoDe(junio, sept);
      switch (r.tipo) {
        case ResultadoAlumno::AprobadoJunio:
          for (const char* f : {"APROB_JUN", "APROB_TOT", "PROMOCIO"}) fila.suma(f);
          break;
        case ResultadoAlumno::AprobadoSeptiembre:
          for (const char* f : {"APROB_SEP", "APROB_TOT", "PROMOCIO"}) fila.suma(f);
          break;
        case ResultadoAlumno::Suspenso:
          fila.suma(r.suspensas == 1 ? "SUSP_1" : r.suspensas == 2 ? "SUSP_2" : "SUSP_3MAS");
          fila.suma("SUSP_TOT");
          // BUP goes on with up to two subjects pending; COU must be passed whole.
          if (bup && r.suspensas <= 2) fila.suma("PROMOCIO");
          break;
        case ResultadoAlumno::SinResultado:
          break;
      }
    }
  }
  filas.Escribe(t.bases, QStringLiteral("DOC15"));
}

// ---- pages 16 and 16B ----

void CalculaPag16(const ContextoDoc& c, const QString& nivelDado) {
  ui::HourglassCursor reloj;
  const bool bup = c.Pagina != u"16B";
  const QString tabla = bup ? QStringLiteral("DOC16") : QStringLiteral("DOC16B");
  const QString nivel = AllTrim(nivelDado);
  CrearTablaDoc16(c.Principal.Bases, bup);
  TablasAnterior t(c, QStringLiteral("NIVEL"));
  const QString claveO = t.Evaluacion(nivel, QStringLiteral("O"));
  const QString claveE = t.Evaluacion(nivel, QStringLiteral("E"));
  const CodigosNotas codigos(t.bases, t.carpeta, nivel);
  auto asignom =
      data::openTable(t.bases, t.carpeta, QStringLiteral("ASIGNOM"), QStringLiteral("COD"));

  FilasPagina filas;
  const auto filaDe = [&](const QString& asig, const TableDataset& alumno) -> Fila& {
    bool nueva = false;
    Fila& fila = filas.Busca(asig, nueva);
    if (nueva) {
      QString nombre = QStringLiteral("???");
      for (TableDataset& a : data::walk(*asignom, QStringLiteral("COD"), asig)) {
        nombre = RTrim(data::text(a, QStringLiteral("ASIGNATURA"))).left(30);
        break;
      }
      fila.textos = {{QStringLiteral("COD_ASIG"), asig},
                     {QStringLiteral("ASIGNATUR"), nombre},
                     {QStringLiteral("NIVEL"), nivel},
                     {QStringLiteral("TURNO"), data::text(alumno, QStringLiteral("TURNO"))}};
    }
    return fila;
  };

  if (!nivel.isEmpty())
    for (TableDataset& alumno : data::walk(*t.alumnos, QStringLiteral("NIVEL"), nivel)) {
      const QString exped = data::text(alumno, QStringLiteral("EXPED"));
      const NotasEvaluacion junio = LeeNotas(*t.alumnot, exped, claveO, codigos, kReglaEstricta);
      if (!junio.hayFilas) continue;
      // The course's columns: COU has one course; a BUP course other than 1 to 3 has none.
      const QString curso = AllTrim(data::text(alumno, QStringLiteral("CURSO")));
      QString columna;
      if (!bup)
        columna = QStringLiteral("1");
      else if (curso == u"1" || curso == u"2" || curso == u"3")
        columna = curso;
      const auto suma = [&](Fila& fila, const char* campo) {
        // For course "2", "TOTALUM" becomes TOTALUM2. Without a column nothing is counted, though
        // filaDe has already made the subject's row.
        if (!columna.isEmpty()) ++fila.cuentas[QString::fromLatin1(campo) + columna];
      };
      // Under kReglaEstricta each June row enters `notas`, so TOTALUM counts the subject even when
      // its grade is empty.
      for (const NotaAsignatura& n : junio.notas) {
        Fila& fila = filaDe(n.asig, alumno);
        suma(fila, "TOTALUM");
        if (n.aprobada) suma(fila, "APROB_JUN");
      }
      if (junio.suspensas() == 0) continue;
      // September: only the grades given count; none given says nothing of the subject.
      for (const NotaAsignatura& n :
           LeeNotas(*t.alumnot, exped, claveE, codigos, kReglaResumen).notas) {
        Fila& fila = filaDe(n.asig, alumno);
        // A code the level does not have counts in SUSP_SEP, while an empty one counts in neither
        // column. A pupil who failed 3 subjects in June and in September passes one, fails one and
        // has one empty adds 1 to APROB_SEP and 1 to SUSP_SEP, each in its subject's row.
        suma(fila, n.aprobada ? "APROB_SEP" : "SUSP_SEP");
      }
    }
  filas.Escribe(t.bases, tabla);
}

}  // namespace tav::orgdoc
