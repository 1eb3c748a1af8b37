// Pages of the teaching staff (19) and of the departments (21, 21B, 22, 23).
#include <QSet>
#include <QVector>
#include <map>
#include <vector>

#include "common/ContextoPrincipal.h"
#include "data/Condition.h"
#include "data/Helpers.h"
#include "data/Rows.h"
#include "data/TableDataset.h"
#include "orgdoc/DocOrganos.h"
#include "orgdoc/ListasDoc.h"
#include "ui/MessageBox.h"

namespace tav::orgdoc {

using dbf::FieldDef;
using dbf::TagDef;

namespace {

// The columns of page 19 for departments: HD01 ... HD30 and D1 ... D30.
constexpr int kColumnasDepartamento = 30;
// Rows a department's frame has on page 21: members, and members of other departments who
// teach its subjects.
constexpr int kFilasMiembros = 15;
constexpr int kFilasAjenos = 10;

// The kinds of period (GRUPODOC) that are teaching and those that reduce the teaching load. A
// kind counts when the text contains it, so "REC" counts as both.
const QString kDocencia = QStringLiteral("DD, CREC, LAB, PPA");
const QString kReduccion = QStringLiteral("DIR, JD, TTAA, OTR, REC");

// An empty kind has to be turned away first, because QString::contains finds the empty text in any
// list and a row without GRUPODOC would then count both as teaching and as reduction.
bool Contiene(const QString& lista, const QString& tipo) {
  return !tipo.isEmpty() && lista.contains(tipo);
}

FieldDef Numero(const QString& nombre) { return FieldDef{nombre, dbf::FieldType::Double, 8, 0}; }
FieldDef Entero(const QString& nombre) { return FieldDef{nombre, dbf::FieldType::Long, 4, 0}; }

double F(const data::TableDataset& t, const char* campo) {
  return t.field(QString::fromLatin1(campo))->asFloat();
}

// Two digits with a leading zero: 3 gives "HD03" and 12 gives "HD12". The matching columns of
// TEMPP19a are named without the zero, "D3" and "D12".
QString ColumnaHD(int i) { return QStringLiteral("HD%1").arg(i, 2, 10, QLatin1Char('0')); }

// How a left-out timetable entry is named in the warning.
QString Entrada(const data::TableDataset& clase) {
  return QStringLiteral("profesor %1, clave «%2», asignatura %3")
      .arg(data::text(clase, QStringLiteral("CLAVE")), data::text(clase, QStringLiteral("CLAVEDH")),
           data::text(clase, QStringLiteral("ASIGNATURA")));
}

// A titular teacher as the pages list him.
struct Profesor {
  int Num = 0;
  QString Clave, Nombre, Categoria, Departamento, Cargo;
  bool Jefe = false;
  double Reduccion = 0;  // page 21: the day fields ...CC rounded and summed
  int Complementarias = 0;
};

// Copies the titular teachers into memory in CLAVE order, so that a build can go over them several
// times after PROFESOR is closed. A teacher with no timetable entry is in the list too, and so
// gets his row on pages 19 and 21.
std::vector<Profesor> LeeTitulares(const ContextoDoc& c) {
  static const char* const kDiasCC[] = {"LUNESCC",   "MARTESCC", "MIERCOLCC", "JUEVESCC",
                                        "VIERNESCC", "SABADOCC", "DOMINGOCC"};
  std::vector<Profesor> out;
  auto profes = AbrirTitulares(c);
  profes->forEachRow([&] {
    Profesor p;
    p.Num = NumeroRegistro(*profes);
    p.Clave = data::text(*profes, QStringLiteral("CLAVE"));
    p.Nombre = data::text(*profes, QStringLiteral("NOMBRE"));
    p.Categoria = data::text(*profes, QStringLiteral("CATEGORIA"));
    p.Departamento = data::text(*profes, QStringLiteral("DEPARTAMEN"));
    p.Cargo = data::text(*profes, QStringLiteral("CARGO"));
    p.Jefe = profes->field(QStringLiteral("JDEPARTAM"))->asBoolean();
    // Each day is rounded before it is added: days of 2.5 and 1.5 give 2 + 2 = 4, and two days of
    // 0.5 give 0 rather than 1. The sum is therefore a whole number.
    for (const char* dia : kDiasCC) p.Reduccion += Redondea(F(*profes, dia));
    p.Complementarias = int(F(*profes, "TOTALO"));
    out.push_back(p);
    return true;
  });
  return out;
}

// Adds `codigo` and a comma to a list of subject codes unless the list holds it already.
void AnadeCodigo(QString& lista, const QString& codigo) {
  // Each code brings its own comma: "MAT," and LEN give "MAT,LEN,". An empty code leaves the list
  // as it is, since any text contains the empty one.
  if (!lista.contains(codigo)) lista += codigo + QLatin1Char(',');
}

}  // namespace

// ---- page 19 ----

void CalculaPag19(ContextoDoc& c) {
  // Reads the teaching subjects and the departments first, then goes through each teacher's
  // CLASPROF rows, found by CLAVE, and writes one TEMPP19 row for each titular. The department
  // list has to be complete before the first lesson is looked at, because a department's position
  // in it gives the number of its HD column. The warnings wait until both tables are written.
  ui::HourglassCursor reloj;
  const data::Databases& bases = c.Principal.Bases;

  QVector<FieldDef> campos{
      Entero(QStringLiteral("NUM")),           FieldDef::C(QStringLiteral("CODPROF"), 4),
      FieldDef::C(QStringLiteral("PROF"), 50), FieldDef::C(QStringLiteral("CAT"), 5),
      FieldDef::C(QStringLiteral("ESPEC"), 5), FieldDef::C(QStringLiteral("CARGO"), 5),
      Numero(QStringLiteral("HDOCENCIA")),     Numero(QStringLiteral("HREDUC"))};
  QVector<FieldDef> camposA;
  for (int i = 1; i <= kColumnasDepartamento; ++i) {
    // The hour columns of TEMPP19 and the label columns of TEMPP19a are made in one loop so that
    // they share their numbering: D7 holds the code of the department whose hours are in HD07.
    campos << Numero(ColumnaHD(i));
    camposA << FieldDef::C(QStringLiteral("D%1").arg(i), 5);
  }
  data::createScratchTable(
      bases, data::kTavTerminal, QStringLiteral("TEMPP19"), campos,
      {TagDef::on(QStringLiteral("NUM")), TagDef::on(QStringLiteral("CODPROF"))});
  data::createScratchTable(bases, data::kTavTerminal, QStringLiteral("TEMPP19a"), camposA);

  QSet<QString> lectivas;
  {
    auto asignom = data::openTable(bases, data::kTavDatos, QStringLiteral("ASIGNOM"));
    asignom->setFilter(data::Condition::equal(QStringLiteral("TIPO"), QStringLiteral("L")));
    asignom->forEachRow([&] {
      lectivas.insert(data::text(*asignom, QStringLiteral("COD")));
      return true;
    });
  }

  // The department list the department pages number their columns by.
  c.Departamentos.clear();
  QStringList sinColumna;
  {
    auto dptos =
        data::openTable(bases, data::kTavDatos, QStringLiteral("DPTOS"), QStringLiteral("CODIGO"));
    dptos->forEachRow([&] {
      // Added before the count is checked, so the list keeps the departments past the thirtieth
      // too. Their positions give column numbers from 31 up, which the loop over the lessons
      // refuses; here they are only noted for the warning.
      c.Departamentos << data::text(*dptos, QStringLiteral("CODIGO"));
      if (c.Departamentos.size() > kColumnasDepartamento)
        sinColumna << QStringLiteral("%1 %2").arg(data::text(*dptos, QStringLiteral("CODIGO")),
                                                  data::text(*dptos, QStringLiteral("DPTO")));
      return true;
    });
  }

  const std::vector<Profesor> profes = LeeTitulares(c);
  auto clases =
      data::openTable(bases, data::kTavDatos, QStringLiteral("CLASPROF"), QStringLiteral("CLAVE"));
  auto asigcur = data::openTable(bases, data::kTavDatos, QStringLiteral("ASIGCUR"),
                                 QStringLiteral("NIVCURASIG"));
  auto t = data::openTable(bases, data::kTavTerminal, QStringLiteral("TEMPP19"), {},
                           data::Access::Writable);
  QStringList ilegibles;
  for (const Profesor& p : profes) {
    // Keyed by column number, from 1 to 30. A department the teacher gives no lessons for has no
    // entry, so its column is not written in his row.
    std::map<int, double> horas;  // department number -> hours
    double reduccion = 0;
    // Rows that share a day and period count once, with the hours and the department of the first
    // one met: two rows of 1 hour in the same slot add 1, not 2. The set starts empty for each
    // teacher.
    QSet<QString> contados;  // day and period already counted for this teacher
    for (data::TableDataset& clase : data::walk(*clases, QStringLiteral("CLAVE"), p.Clave)) {
      const QString asig = data::text(clase, QStringLiteral("ASIGNATURA"));
      // A row whose subject is not of TIPO "L" adds neither teaching nor reduction hours, and it
      // is not reported even if its key cannot be read.
      if (!lectivas.contains(asig)) continue;
      const QString tipo = data::text(clase, QStringLiteral("GRUPODOC"));
      const double sesiones = F(clase, "SESIONES");
      if (Contiene(kDocencia, tipo)) {
        const auto dh = LeeDiaHora(clase.field(QStringLiteral("CLAVEDH"))->asString(),
                                   data::text(clase, QStringLiteral("CLAVE")));
        if (!dh) {
          // Only teaching rows get here, so an unreadable key on a row that is only reduction
          // gives no warning, and its hours still count below.
          ilegibles << Entrada(clase);
        } else if (!contados.contains(dh->Hueco())) {
          contados.insert(dh->Hueco());
          const QVariant dpto =
              asigcur->lookup(QStringLiteral("NIVCURASIG"),
                              data::text(clase, QStringLiteral("NIVEL")) +
                                  data::text(clase, QStringLiteral("CURSO")) + asig,
                              QStringLiteral("COD_DPTO"));
          // "#" marks a subject that ASIGCUR does not have for this level and course. With no
          // department of that code in the list, indexOf gives -1, i becomes 0 and the hours are
          // dropped.
          const QString codigo = dpto.isNull() ? QStringLiteral("#") : dpto.toString().trimmed();
          // Columns count from 1: the department at index 0 goes to HD01 and the one at index 29
          // to HD30, while index 30 gives 31, which the test below refuses.
          const int i = int(c.Departamentos.indexOf(codigo)) + 1;
          if (i >= 1 && i <= kColumnasDepartamento) horas[i] += sesiones;
        }
      }
      // Not an else: a "REC" row adds its sessions here as well as above. Reduction rows are added
      // one by one, with no check of the day and period.
      if (Contiene(kReduccion, tipo)) reduccion += sesiones;
    }
    double docencia = 0;
    // The total is made of the departments' rounded hours: 2.5 and 3.5 give 2 + 4 = 6. The HD
    // columns below receive the unrounded 2.5 and 3.5.
    for (const auto& [i, h] : horas) docencia += Redondea(h);

    t->append();
    t->field(QStringLiteral("NUM"))->setValue(p.Num);
    t->field(QStringLiteral("CODPROF"))->setValue(p.Clave);
    t->field(QStringLiteral("PROF"))->setValue(p.Nombre);
    t->field(QStringLiteral("CAT"))->setValue(p.Categoria);
    t->field(QStringLiteral("ESPEC"))->setValue(p.Departamento);
    t->field(QStringLiteral("CARGO"))->setValue(p.Cargo);
    t->field(QStringLiteral("HDOCENCIA"))->setValue(docencia);
    t->field(QStringLiteral("HREDUC"))->setValue(reduccion);
    for (const auto& [i, h] : horas) t->field(ColumnaHD(i))->setValue(h);
    t->post();
  }
  t.reset();

  auto a = data::openTable(bases, data::kTavTerminal, QStringLiteral("TEMPP19a"), {},
                           data::Access::Writable);
  a->append();
  // Stops at the shorter of the two: with 12 departments D13 to D30 stay unset, and with 33 the
  // last three get no label.
  for (int i = 1; i <= kColumnasDepartamento && i <= c.Departamentos.size(); ++i)
    a->field(QStringLiteral("D%1").arg(i))->setValue(c.Departamentos[i - 1]);
  a->post();
  a.reset();

  if (!sinColumna.isEmpty())
    ui::warning(nullptr,
                QStringLiteral("El Cuadro General del profesorado tiene columnas para %1 "
                               "departamentos. Quedan fuera, y sus horas no se cuentan:\n%2")
                    .arg(kColumnasDepartamento)
                    .arg(sinColumna.join(QLatin1Char('\n'))));
  AvisaClavesIlegibles(QStringLiteral("19"), ilegibles);
}

// ---- pages 21, 22 and 23 ----

void CalculaPag21(ContextoDoc& c) {
  // Works in memory first and writes afterwards: the departments of the page, then the hours of
  // each titular inside and outside his own department, then the heads, and last the tables.
  // TEMPP21 is written last because its totals, and the number of empty rows, depend on the
  // teachers' rows. The teachers' rows are written whatever their department; only TEMPP21 is
  // limited to the departments chosen by c.Pagina.
  ui::HourglassCursor reloj;
  const data::Databases& bases = c.Principal.Bases;
  data::createScratchTable(
      bases, data::kTavTerminal, QStringLiteral("TEMPP21"),
      {FieldDef::C(QStringLiteral("CODIGO"), 5), FieldDef::C(QStringLiteral("DPTO"), 50),
       FieldDef::C(QStringLiteral("DIA"), 10), FieldDef::C(QStringLiteral("HORA"), 5),
       FieldDef::C(QStringLiteral("JEFE"), 50), Numero(QStringLiteral("TOTHMATDEP")),
       Numero(QStringLiteral("TOTHMATNOD"))},
      {TagDef::on(QStringLiteral("CODIGO"))});
  data::createScratchTable(
      bases, data::kTavTerminal, QStringLiteral("TEMPP21A"),
      {FieldDef::C(QStringLiteral("DEPART"), 5), Entero(QStringLiteral("NUM")),
       FieldDef::C(QStringLiteral("CODPROF"), 4), FieldDef::C(QStringLiteral("PROF"), 50),
       FieldDef::C(QStringLiteral("MATDEP"), 50), Numero(QStringLiteral("HMATDEP")),
       FieldDef::C(QStringLiteral("MATNODEP"), 50), Numero(QStringLiteral("HMATNODEP")),
       Entero(QStringLiteral("HREDUC")), Entero(QStringLiteral("HCOMPL"))},
      {TagDef::on(QStringLiteral("DEPART")), TagDef::on(QStringLiteral("CODPROF"))});
  data::createScratchTable(
      bases, data::kTavTerminal, QStringLiteral("TEMPP21B"),
      {FieldDef::C(QStringLiteral("DEPART"), 5), Entero(QStringLiteral("NUM")),
       FieldDef::C(QStringLiteral("CODPROF"), 4), FieldDef::C(QStringLiteral("PROF"), 50),
       FieldDef::C(QStringLiteral("DEPARTPROF"), 50), FieldDef::C(QStringLiteral("MAT"), 50),
       Numero(QStringLiteral("HMAT"))},
      {TagDef::on(QStringLiteral("DEPART")), TagDef::on(QStringLiteral("CODPROF"))});

  // The departments of the page: the guidance department (23), those of the professional
  // families (22) or all of them (21).
  struct Departamento {
    QString Codigo, Nombre, Dia, Hora, Jefe;
  };
  std::vector<Departamento> departamentos;
  {
    auto dptos =
        data::openTable(bases, data::kTavDatos, QStringLiteral("DPTOS"), QStringLiteral("CODIGO"));
    // Set when page 22 has no professional family configured. The read is then skipped altogether,
    // so the page has no departments and nothing depends on what a filter made of an empty list
    // lets through.
    bool ninguno = false;
    if (c.Pagina == QLatin1String("23")) {
      dptos->setFilter(data::Condition::equal(QStringLiteral("CODIGO"), c.Ajustes.Orientacion));
    } else if (c.Pagina == QLatin1String("22")) {
      std::vector<data::Condition> familias;
      for (const QString& f : CadenaToStringList(c.Ajustes.FamiliaProfesional))
        familias.push_back(data::Condition::equal(QStringLiteral("CODIGO"), f));
      ninguno = familias.empty();
      dptos->setFilter(data::Condition::all(familias, true));
    }
    if (!ninguno)
      dptos->forEachRow([&] {
        // Jefe starts empty and is filled in once the teachers are read; it stays empty for a
        // department without a titular head.
        departamentos.push_back({data::text(*dptos, QStringLiteral("CODIGO")),
                                 data::text(*dptos, QStringLiteral("DPTO")),
                                 data::text(*dptos, QStringLiteral("DIA")),
                                 data::text(*dptos, QStringLiteral("HORA")),
                                 {}});
        return true;
      });
  }

  struct Fila21A {
    // Points into the vector `profes`, as the entries of ordenB do, so that vector must stay alive
    // and unchanged until the tables are written.
    const Profesor* P;
    QString MatDep, MatNoDep;
    double HMatDep = 0, HMatNoDep = 0;
  };
  struct Fila21B {
    QString Depart, Mat;
    double HMat = 0;
  };
  const std::vector<Profesor> profes = LeeTitulares(c);
  std::vector<Fila21A> filasA;
  std::map<QString, Fila21B> filasB;  // by teacher: one row each, under the first other department
  // The teachers of filasB in the order they were met, which is that of `profes`. Both get their
  // entry at the same moment, so the at() used when writing always finds the row.
  std::vector<const Profesor*> ordenB;
  QStringList ilegibles;
  {
    auto clases = data::openTable(bases, data::kTavDatos, QStringLiteral("CLASPROF"),
                                  QStringLiteral("CLAVE"));
    auto asigcur = data::openTable(bases, data::kTavDatos, QStringLiteral("ASIGCUR"),
                                   QStringLiteral("NIV_CUR"));
    for (const Profesor& p : profes) {
      Fila21A fila{&p, {}, {}, 0, 0};
      QSet<QString> contados;
      for (data::TableDataset& clase : data::walk(*clases, QStringLiteral("CLAVE"), p.Clave)) {
        // Unlike page 19, an entry needs a readable key here whatever its subject or its GRUPODOC,
        // since neither is tested in this build.
        const auto dh = LeeDiaHora(clase.field(QStringLiteral("CLAVEDH"))->asString(),
                                   data::text(clase, QStringLiteral("CLAVE")));
        if (!dh) {
          ilegibles << Entrada(clase);
          continue;
        }
        if (contados.contains(dh->Hueco())) continue;
        // The first row of a day and period takes the slot, even when its subject turns out not to
        // be in ASIGCUR; later rows of that slot are not looked at.
        contados.insert(dh->Hueco());
        const QString asig = data::text(clase, QStringLiteral("ASIGNATURA"));
        const QString nivCur =
            data::text(clase, QStringLiteral("NIVEL")) + data::text(clase, QStringLiteral("CURSO"));
        const double sesiones = F(clase, "SESIONES");
        QString dpto = QStringLiteral("#");
        for (data::TableDataset& r : data::walk(*asigcur, QStringLiteral("NIV_CUR"), nivCur))
          if (data::text(r, QStringLiteral("CODASIG")) == asig) {
            dpto = data::text(r, QStringLiteral("COD_DPTO"));
            break;
          }
        if (dpto == QLatin1String("#")) continue;
        if (dpto != p.Departamento) {
          AnadeCodigo(fila.MatNoDep, asig);
          fila.HMatNoDep += sesiones;
        } else {
          AnadeCodigo(fila.MatDep, asig);
          fila.HMatDep += sesiones;
        }
        // A subject found with an empty COD_DPTO counts above as outside the teacher's department,
        // if he has one, but it gets no TEMPP21B row, because there is no department to put it
        // under.
        if (!dpto.isEmpty() && dpto != p.Departamento) {
          auto it = filasB.find(p.Clave);
          if (it == filasB.end()) {
            // For a teacher of department A who gives 2 hours for B and then 3 for C, the row
            // stays under B and ends with 5 hours and the subjects of both.
            filasB.emplace(p.Clave, Fila21B{dpto, asig + QLatin1Char(','), sesiones});
            ordenB.push_back(&p);
          } else {
            AnadeCodigo(it->second.Mat, asig);
            it->second.HMat += sesiones;
          }
        }
      }
      filasA.push_back(fila);
    }
  }

  // Heads of department: a later head of the same department replaces an earlier one.
  for (const Profesor& p : profes)
    if (p.Jefe)
      for (Departamento& d : departamentos)
        if (d.Codigo == p.Departamento) d.Jefe = p.Nombre;

  auto a = data::openTable(bases, data::kTavTerminal, QStringLiteral("TEMPP21A"), {},
                           data::Access::Writable);
  for (const Fila21A& f : filasA) {
    a->append();
    a->field(QStringLiteral("DEPART"))->setValue(f.P->Departamento);
    a->field(QStringLiteral("NUM"))->setValue(f.P->Num);
    a->field(QStringLiteral("CODPROF"))->setValue(f.P->Clave);
    a->field(QStringLiteral("PROF"))->setValue(f.P->Nombre);
    a->field(QStringLiteral("MATDEP"))->setValue(f.MatDep.left(50));
    a->field(QStringLiteral("HMATDEP"))->setValue(f.HMatDep);
    a->field(QStringLiteral("MATNODEP"))->setValue(f.MatNoDep.left(50));
    a->field(QStringLiteral("HMATNODEP"))->setValue(f.HMatNoDep);
    a->field(QStringLiteral("HREDUC"))->setValue(int(f.P->Reduccion));
    a->field(QStringLiteral("HCOMPL"))->setValue(f.P->Complementarias);
    a->post();
  }
  auto b = data::openTable(bases, data::kTavTerminal, QStringLiteral("TEMPP21B"), {},
                           data::Access::Writable);
  for (const Profesor* p : ordenB) {
    const Fila21B& f = filasB.at(p->Clave);
    b->append();
    b->field(QStringLiteral("DEPART"))->setValue(f.Depart);
    b->field(QStringLiteral("NUM"))->setValue(p->Num);
    b->field(QStringLiteral("CODPROF"))->setValue(p->Clave);
    b->field(QStringLiteral("PROF"))->setValue(p->Nombre);
    b->field(QStringLiteral("DEPARTPROF"))->setValue(p->Departamento);
    b->field(QStringLiteral("MAT"))->setValue(f.Mat.left(50));
    b->field(QStringLiteral("HMAT"))->setValue(f.HMat);
    b->post();
  }

  // Totals of each department, and its frames filled up with empty rows.
  auto t = data::openTable(bases, data::kTavTerminal, QStringLiteral("TEMPP21"), {},
                           data::Access::Writable);
  for (const Departamento& d : departamentos) {
    double dentro = 0, fuera = 0;
    int miembros = 0, ajenos = 0;
    for (const Fila21A& f : filasA)
      if (f.P->Departamento == d.Codigo) {
        dentro += Redondea(f.HMatDep);
        ++miembros;
      }
    for (const auto& [clave, f] : filasB)
      if (f.Depart == d.Codigo) {
        fuera += Redondea(f.HMat);
        ++ajenos;
      }
    // Counting goes on from the real rows: 12 members get 3 empty rows, 15 or more get none, and
    // no member is dropped. An empty row carries only DEPART, which ties it to its department.
    for (; miembros < kFilasMiembros; ++miembros) {
      a->append();
      a->field(QStringLiteral("DEPART"))->setValue(d.Codigo);
      a->post();
    }
    for (; ajenos < kFilasAjenos; ++ajenos) {
      b->append();
      b->field(QStringLiteral("DEPART"))->setValue(d.Codigo);
      b->post();
    }
    t->append();
    t->field(QStringLiteral("CODIGO"))->setValue(d.Codigo);
    t->field(QStringLiteral("DPTO"))->setValue(d.Nombre);
    t->field(QStringLiteral("DIA"))->setValue(d.Dia);
    t->field(QStringLiteral("HORA"))->setValue(d.Hora);
    t->field(QStringLiteral("JEFE"))->setValue(d.Jefe);
    t->field(QStringLiteral("TOTHMATDEP"))->setValue(dentro);
    t->field(QStringLiteral("TOTHMATNOD"))->setValue(fuera);
    t->post();
  }
  t.reset();
  a.reset();
  b.reset();
  AvisaClavesIlegibles(c.Pagina, ilegibles);
}

// ---- page 21B ----

void CalculaPag21B(ContextoDoc& c) {
  // Copies the departments to TMPP21B and then goes through the whole of CLASPROF, writing to
  // TMPP21BA one row for each pair of titular teacher and subject. A timetable row is passed over
  // when its pair is already written, its teacher is not a titular, ASIGCUR lacks the subject for
  // that level and course, or ASIGNOM lacks the subject.
  ui::HourglassCursor reloj;
  const data::Databases& bases = c.Principal.Bases;
  data::createScratchTable(
      bases, data::kTavTerminal, QStringLiteral("TMPP21B"),
      {FieldDef::C(QStringLiteral("CODIGO"), 5), FieldDef::C(QStringLiteral("DPTO"), 50)},
      {TagDef::on(QStringLiteral("CODIGO"))});
  data::createScratchTable(
      bases, data::kTavTerminal, QStringLiteral("TMPP21BA"),
      {FieldDef::C(QStringLiteral("DEPART"), 5), Entero(QStringLiteral("NUM")),
       FieldDef::C(QStringLiteral("CODPROF"), 4), FieldDef::C(QStringLiteral("PROF"), 50),
       FieldDef::C(QStringLiteral("CODMAT"), 4), FieldDef::C(QStringLiteral("MATERIA"), 50),
       FieldDef::C(QStringLiteral("CODPROFMAT"), 8)},
      {TagDef::on(QStringLiteral("CODPROFMAT")), TagDef::on(QStringLiteral("DEPART")),
       TagDef::on(QStringLiteral("CODPROF"))});

  {
    auto dptos =
        data::openTable(bases, data::kTavDatos, QStringLiteral("DPTOS"), QStringLiteral("CODIGO"));
    auto t = data::openTable(bases, data::kTavTerminal, QStringLiteral("TMPP21B"), {},
                             data::Access::Writable);
    dptos->forEachRow([&] {
      t->append();
      t->field(QStringLiteral("CODIGO"))->setValue(data::text(*dptos, QStringLiteral("CODIGO")));
      t->field(QStringLiteral("DPTO"))->setValue(data::text(*dptos, QStringLiteral("DPTO")));
      t->post();
      return true;
    });
  }

  std::map<QString, Profesor> titulares;
  // Looked up by teacher code below, so the timetable row of a substitute finds nothing and is
  // passed over. Were a code repeated, emplace would keep the first teacher.
  for (const Profesor& p : LeeTitulares(c)) titulares.emplace(p.Clave, p);
  auto clases =
      data::openTable(bases, data::kTavDatos, QStringLiteral("CLASPROF"), QStringLiteral("CLAVE"));
  auto asigcur = data::openTable(bases, data::kTavDatos, QStringLiteral("ASIGCUR"),
                                 QStringLiteral("NIVCURASIG"));
  auto asignom =
      data::openTable(bases, data::kTavDatos, QStringLiteral("ASIGNOM"), QStringLiteral("COD"));
  auto t = data::openTable(bases, data::kTavTerminal, QStringLiteral("TMPP21BA"), {},
                           data::Access::Writable);
  QSet<QString> puestas;  // CODPROFMAT of the rows written
  clases->forEachRow([&] {
    const QString clave = clases->field(QStringLiteral("CLAVE"))->asString();
    const QString asig = clases->field(QStringLiteral("ASIGNATURA"))->asString();
    // Joined from the two codes as stored and cut to the 8 characters of CODPROFMAT; the set of
    // written pairs compares it without its outer blanks.
    const QString k = (clave + asig).left(8);
    if (puestas.contains(k.trimmed())) return true;
    const auto profe = titulares.find(clave.trimmed());
    if (profe == titulares.end()) return true;
    const QString codigo = asig.trimmed();
    if (asigcur
            ->lookup(QStringLiteral("NIVCURASIG"),
                     data::text(*clases, QStringLiteral("NIVEL")) +
                         data::text(*clases, QStringLiteral("CURSO")) + codigo,
                     QStringLiteral("NIVCURASIG"))
            .isNull())
      return true;
    const QVariant materia =
        asignom->lookup(QStringLiteral("COD"), codigo, QStringLiteral("ASIGNATURA"));
    if (materia.isNull()) return true;
    // Marked only once the row is sure to be written. If the first row of a pair belongs to a
    // course that ASIGCUR does not have the subject for, a later row of another course can still
    // supply the pair.
    puestas.insert(k.trimmed());
    const Profesor& p = profe->second;
    t->append();
    t->field(QStringLiteral("NUM"))->setValue(p.Num);
    t->field(QStringLiteral("CODPROF"))->setValue(p.Clave);
    t->field(QStringLiteral("PROF"))->setValue(p.Nombre);
    t->field(QStringLiteral("DEPART"))->setValue(p.Departamento);
    t->field(QStringLiteral("CODMAT"))->setValue(codigo.left(4));
    t->field(QStringLiteral("MATERIA"))->setValue(materia.toString().trimmed().left(50));
    t->field(QStringLiteral("CODPROFMAT"))->setValue(k);
    t->post();
    return true;
  });
}

}  // namespace tav::orgdoc
