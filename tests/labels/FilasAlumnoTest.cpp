// The grade tables of the vocational-cycle and primary labels, worked out from rows written here.
#include <gtest/gtest.h>

#include <QHash>

#include "labels/FilasAlumno.h"

using namespace tav::labels;

namespace {

// Grade scale: "1" Insuficiente (1), "5" Suficiente (5), "7" Notable (7), "9" Sobresaliente (9).
Consultas consultas() {
  // Static because the lambdas below have no captures and run after this function has returned,
  // when a local table would be gone.
  static const QHash<QString, QPair<QString, double>> escala = {{"1", {"Insuficiente", 1}},
                                                                {"5", {"Suficiente", 5}},
                                                                {"7", {"Notable", 7}},
                                                                {"9", {"Sobresaliente", 9}}};
  Consultas c;
  c.NombreAsignatura = [](const QString& a) { return "Nombre " + a; };
  // A code outside the scale comes back as itself and a blank grade stays blank, so rows without a
  // mark print nothing.
  c.DescripcionNota = [](const QString& n) { return escala.contains(n) ? escala[n].first : n; };
  // Unknown or blank codes are worth 0, which is why a counted subject without marks adds to the
  // count but not to the sum.
  c.ValorNota = [](const QString& n) { return escala.value(n, {QString(), 0}).second; };
  c.CodigoActa = [](const QString& nivCur, const QString& a) { return nivCur + "-" + a; };
  // Last character of the level and course plus first letter of the subject: "CF1" and "SIS" give
  // "1S".
  c.IdCurso = [](const QString& nivCur, const QString& a) { return nivCur.right(1) + a.left(1); };
  c.VerEnActas = [](const QString&, const QString& a) { return a != "OCU"; };
  return c;
}

// A pupil of CF 1 with grades keyed "eval|subject".
struct Pupilo {
  // Tests fill this data through the helpers below and then hand d to the functions under test;
  // the two maps keep current and pending grades apart.
  DatosAlumno d;
  QHash<QString, QString> notas, notasPendientes;
  Pupilo() {
    d.Nivel = "CF";
    d.Curso = "1";
    // The map is read when the lookup is called, so grades stored after construction are seen; a
    // key never stored gives an empty string.
    d.Nota = [this](const QString& e, const QString& a) { return notas.value(e + "|" + a); };
    d.NotaPendiente = [this](const QString& e, const QString& a) {
      return notasPendientes.value(e + "|" + a);
    };
  }
  void plan(const QString& cod, bool actas = true, bool puntua = true) {
    d.Plan.push_back({cod, actas, puntua});
  }
  void asig(const QString& cod, const QString& exenta = {}, bool anulada = false) {
    d.Asignaturas.push_back({cod, {}, exenta, {}, anulada});
  }
  void pendiente(const QString& cod, const QString& curso, bool anulada = false) {
    d.Pendientes.push_back({cod, {}, {}, curso, anulada});
  }
};

// One subject of each sort the cycle's walk tells apart.
Pupilo cicloVariado() {
  Pupilo a;
  // This order is the one the expected rows follow, and the indexes 3 and 4 below depend on it.
  for (const char* c : {"SIS", "RED", "ING", "FOL", "TUT", "EMP", "PRO", "BDA", "NOT"}) a.plan(c);
  a.d.Plan[4].verActas = false;  // TUT: not on records
  a.d.Plan[3].puntua = false;    // FOL: not scored
  a.asig("SIS");                 // ordinary 5, extraordinary 9: counts 9
  a.notas["JUN|SIS"] = "5";
  a.notas["SEP|SIS"] = "9";
  a.asig("RED");  // ordinary 7, extraordinary 1: counts 7
  a.notas["JUN|RED"] = "7";
  a.notas["SEP|RED"] = "1";
  a.asig("ING", "E");  // exempt: listed, not counted
  a.asig("FOL");       // not scored: listed without marks
  a.notas["JUN|FOL"] = "9";
  a.asig("TUT");
  a.asig("EMP", {}, true);  // annulled: no line
  a.notas["JUN|EMP"] = "9";
  a.asig("PRO", "C");  // validated
  a.asig("BDA");       // no mark rows at all: a blank line that counts 0
  // NOT: in the plan, not taken
  a.asig("XXX");  // taken, not in the plan
  return a;
}

}  // namespace

TEST(FilasCF, CadaClaseDeAsignaturaYLaSumaDeLaMedia) {
  // Subjects without a line must leave no gap: PRO comes right after FOL although TUT and EMP
  // stand between them in the plan, and the seventh row stays blank because neither NOT nor XXX is
  // listed.
  Pupilo a = cicloVariado();
  const FilasCF f = RellenaCF(a.d, consultas(), "JUN", "SEP");
  const QList<QStringList> esperado = {
      {" Nombre SIS", "Suficiente", "Sobresaliente"},
      {" Nombre RED", "Notable", "Insuficiente"},
      {" Nombre ING", "Exento/a", ""},
      {" Nombre FOL", "", ""},
      {" Nombre PRO", "Convalidada", ""},
      {" Nombre BDA", "", ""},
      {"", "", ""},
  };
  for (int i = 0; i < esperado.size(); ++i)
    EXPECT_EQ(QStringList(f.Celdas[i].begin(), f.Celdas[i].end()), esperado[i]) << "fila " << i;
  // The better of the two marks counts: 9 for SIS, 7 for RED, and 0 for the unmarked BDA. The 9s
  // stored for FOL and EMP would show up here if an unscored or annulled subject were added.
  EXPECT_DOUBLE_EQ(f.Suma, 9 + 7 + 0);
  // SIS, RED and BDA; the exempt ING, the validated PRO and the unscored FOL stay out of the
  // divisor.
  EXPECT_EQ(f.Cuenta, 3);
}

TEST(FilasCF, QuinceFilasComoMucho) {
  Pupilo a;
  // One subject more than the table has rows, so the sixteenth has nowhere to go.
  for (int i = 1; i <= 16; ++i) {
    // Padded to two digits, giving A01 to A16.
    a.plan(QString("A%1").arg(i, 2, 10, QChar('0')));
    a.asig(a.d.Plan.back().codigo);
  }
  const FilasCF f = RellenaCF(a.d, consultas(), "JUN", "SEP");
  EXPECT_EQ(f.Celdas[14][0], " Nombre A15");
  // The subject left out of the table is left out of the count too; the other fifteen count
  // although none has a mark.
  EXPECT_EQ(f.Cuenta, 15);
}

// The same code is taken twice, first exempt and then with a mark. The mark must not overwrite the
// exemption: it goes on the next line, and only that one is counted.
TEST(FilasCF, UnaExencionRepetidaTomaOtraLinea) {
  Pupilo a;
  a.plan("ING");
  a.asig("ING", "E");
  a.asig("ING");
  a.notas["JUN|ING"] = "7";
  const FilasCF f = RellenaCF(a.d, consultas(), "JUN", "SEP");
  EXPECT_EQ(f.Celdas[0][1], "Exento/a");
  EXPECT_EQ(f.Celdas[1][1], "Notable");
  EXPECT_EQ(f.Cuenta, 1);
}

// Mode 0 gives no mean, mode 1 this course's own, 12 / 2 = 6, and mode 2 joins it with the earlier
// courses. There num6 is the earlier mean and num7 its number of subjects, so 8 over 4 subjects
// plus 12 over 2 gives 44 / 6, about 7.33.
TEST(FilasCF, MediaSegunElModo) {
  FilasCF conNotas;
  conNotas.Suma = 12;
  conNotas.Cuenta = 2;
  const FilasCF sinNotas;
  struct Caso {
    int modo;
    const FilasCF* f;
    double num6, num7;
    std::optional<double> media;
  } casos[] = {
      {0, &conNotas, 8, 4, std::nullopt},
      {1, &conNotas, 8, 4, 6.0},
      {2, &conNotas, 8, 4, (4 * 8 + 12) / 6.0},  // each subject of both courses weighs one
      {2, &conNotas, 8, 0, 6.0},                 // no earlier subjects: as this course alone
      {2, &sinNotas, 8, 4, 8.0},                 // nothing marked this year: the earlier mean
      {1, &sinNotas, 8, 4, std::nullopt},
      {2, &sinNotas, 8, 0, std::nullopt},
      {2, &conNotas, 8, 4.7, (4 * 8 + 12) / 6.0},  // NUM7 taken as a whole number
  };
  for (const Caso& c : casos) {
    const auto m = MediaCF(c.modo, *c.f, c.num6, c.num7);
    // Stops the test on a mismatch, so that the expected value is not read below when there is
    // none.
    ASSERT_EQ(m.has_value(), c.media.has_value()) << c.modo << " " << c.num7;
    if (m) {
      EXPECT_DOUBLE_EQ(*m, *c.media) << c.modo << " " << c.num7;
    }
  }
}

TEST(FilasCFMatricula, ActualesYLuegoPendientesSinSaltarseLasQueSiguenAUnaAnulada) {
  Pupilo a;
  // Eight subjects less the annulled M3 fill rows 0 to 6, so the pending ones start at row 7 and
  // P4 takes row 9.
  for (int i = 1; i <= 8; ++i) {
    a.plan(QString("M%1").arg(i));
    a.asig(a.d.Plan.back().codigo);
  }
  a.d.Asignaturas[2].anulada = true;  // M3 annulled: no line
  a.pendiente("P1", "1", true);       // annulled: skipped, the list goes on
  a.pendiente("P2", "1");
  a.pendiente("P3", "2");
  a.pendiente("P4", "2");
  const auto t = RellenaCFMatricula(a.d, consultas());
  // A current subject shows the course identifier, "1M" from "CF1" and "M1"; a pending one shows
  // just its course, and its code is built with that course instead of the pupil's.
  EXPECT_EQ(QStringList(t[0].begin(), t[0].end()), QStringList({" CF1-M1", "  Nombre M1", "1M"}));
  EXPECT_EQ(t[2][0], " CF1-M4");
  EXPECT_EQ(QStringList(t[7].begin(), t[7].end()), QStringList({" CF1-P2", "  Nombre P2", "1"}));
  EXPECT_EQ(t[8][0], " CF2-P3");
  EXPECT_EQ(t[9][0], " CF2-P4");
}

TEST(FilasCFMatricula, DiezActualesNoDejanSitioAPendientes) {
  Pupilo a;
  for (int i = 0; i < 10; ++i) {
    a.plan(QString("M%1").arg(i));
    a.asig(a.d.Plan.back().codigo);
  }
  a.pendiente("P1", "1");
  const auto t = RellenaCFMatricula(a.d, consultas());
  // Looks at each row, so a pending subject that replaced a current one would be caught wherever
  // it landed.
  for (const auto& fila : t) EXPECT_NE(fila[0], " CF1-P1");
}

TEST(FilasCFCalif, ActualesConNotasYPendientesConLasSuyas) {
  Pupilo a = cicloVariado();
  a.pendiente("OCU", "1");  // not on records: passed over
  a.pendiente("ANU", "1", true);
  a.pendiente("BAS", "1");
  // Pending marks come from their own map; stored in notas they would not reach the pending row.
  a.notasPendientes["JUN|BAS"] = "1";
  a.notasPendientes["SEP|BAS"] = "5";
  const auto t = RellenaCFCalif(a.d, consultas(), "JUN", "SEP");
  // BAS follows the last current subject directly, since OCU and the annulled ANU take no row.
  const QList<QStringList> esperado = {
      {" CF1-SIS", "1S", "Suficiente", "Sobresaliente"},
      {" CF1-RED", "1R", "Notable", "Insuficiente"},
      {" CF1-ING", "1I", "Exento/a", ""},
      {" CF1-FOL", "1F", "", ""},
      {" CF1-PRO", "1P", "Convalidada", ""},
      {" CF1-BDA", "1B", "", ""},
      {" CF1-BAS", "1", "Insuficiente", "Suficiente"},
      {"", "", "", ""},
  };
  for (int i = 0; i < esperado.size(); ++i)
    EXPECT_EQ(QStringList(t[i].begin(), t[i].end()), esperado[i]) << "fila " << i;
}

TEST(FilasPrimaria, AreasConExencionYResultado) {
  Pupilo a;
  for (const char* c : {"LEN", "MAT", "EFI", "REL", "ING", "MUS"}) a.plan(c);
  a.d.Plan[3].puntua = false;  // REL not scored: the primary labels print its result all the same
  // With MUS off the records and ING annulled below, four of the six subjects print and the fifth
  // row is blank.
  a.d.Plan[5].verActas = false;
  a.asig("LEN");
  a.notas["JUN|LEN"] = "7";
  a.asig("MAT");
  a.notas["JUN|MAT"] = "Q";  // a code the scale lacks prints as itself
  a.asig("EFI", "E");
  a.asig("REL");
  a.notas["JUN|REL"] = "5";
  a.asig("ING", {}, true);
  a.asig("MUS");
  // The flag changes only the blank before a result; the exemption text has none either way.
  for (bool loce : {false, true}) {
    const auto t = RellenaPrimaria(a.d, consultas(), "JUN", loce);
    const QString b = loce ? "" : " ";
    const QList<QStringList> esperado = {{" Nombre LEN", b + "Notable"},
                                         {" Nombre MAT", b + "Q"},
                                         {" Nombre EFI", "Exento/a"},
                                         {" Nombre REL", b + "Suficiente"},
                                         {"", ""}};
    for (int i = 0; i < esperado.size(); ++i)
      EXPECT_EQ(QStringList(t[i].begin(), t[i].end()), esperado[i]) << loce << " fila " << i;
  }
}
