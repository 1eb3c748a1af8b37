// The checks of pupils, subjects and grades, each on a few rows holding exactly the faults it must
// find: what goes to its error table, what stays in the year's tables.
#include <gtest/gtest.h>

#include "Instalacion.h"
#include "dbf/Table.h"
#include "exchange/Chequeos.h"
#include "exchange/TablasError.h"

namespace {

using tav::common::FolderKind;
using namespace tav::exchange;

class ChequeosAlumnos : public tavtest::Instalacion {
 protected:
  void SetUp() override {
    for (const char* t : {"ALUMNOS", "ALUMASG", "ALUMASGP", "ASIGNOM", "ALUMNOT", "ALUMNOTP"})
      create(QString::fromLatin1(t));
    r.Bases = &p.Bases;
    r.IdCentro = QStringLiteral("A");
    r.Ano = 2025;
  }
  void alumno(const QString& exped, const QString& dni = {}, const QString& nombre = {}) {
    row(QStringLiteral("ALUMNOS"),
        {{"EXPED", exped}, {"DNI", dni}, {"NOMBRE", nombre.isEmpty() ? "N" + exped : nombre},
         {"APELLIDO1", "A" + exped}, {"TURNO", "D"}, {"NIVEL", "ESO"}, {"CURSO", "1"}, {"GRUPO", "A"}});
  }
  void asig(const QString& exped, const QString& asig) {
    row(QStringLiteral("ALUMASG"), {{"EXPED", exped}, {"ASIG", asig}});
  }
  void pendiente(const QString& exped, const QString& asig, const QString& curso) {
    row(QStringLiteral("ALUMASGP"), {{"EXPED", exped}, {"ASIG", asig}, {"CURSO", curso}});
  }
  // A grade row; `exped` empty takes the key's own number.
  void nota(const QString& clave, const QString& asig, QVariantMap otros = {{"NOT1", "5"}},
            const QString& exped = {}, const QString& tabla = QStringLiteral("ALUMNOT")) {
    otros["EXPEDEVAL"] = clave;
    otros["EXPED"] = exped.isEmpty() ? clave.left(6).trimmed() : exped;
    otros["ASIG"] = asig;
    row(tabla, otros);
  }
  void notaPendiente(const QString& clave, const QString& asig, const QString& curso,
                     QVariantMap otros = {{"NOT1", "5"}}) {
    otros["CURSO"] = curso;
    nota(clave, asig, otros, {}, QStringLiteral("ALUMNOTP"));
  }
  QList<QVariantMap> errores(int n) const {
    return rows(NombreTablaError(n), FolderKind::Workstation);
  }
  QStringList columna(int n, const char* campo) const {
    return column(NombreTablaError(n), QString::fromLatin1(campo), FolderKind::Workstation);
  }
  // Field `campo` of every row of error table n as stored: only the trailing blanks taken off.
  QStringList guardados(int n, const char* campo) const {
    auto t = tav::dbf::Table::open(path(NombreTablaError(n), FolderKind::Workstation),
                                   {tav::dbf::OpenMode::ReadOnly});
    QStringList out;
    for (std::uint32_t i = 1; i <= t->recordCount(); ++i)
      out << t->read(i).value(t->fieldIndex(QString::fromLatin1(campo))).toString();
    return out;
  }
  static QString clave(const QString& exped, const QString& eval) {
    return exped.leftJustified(6) + eval;
  }
  Revision r;
};

// The checks of one run read ALUMNOS once: the next ones take the pupils the first read, even
// with the table gone; a check outside a run reads it itself.
TEST_F(ChequeosAlumnos, TheChecksOfOneRunShareThePupilsTheFirstRead) {
  alumno("1", "111", "ANA");
  alumno("1", "111", "LUIS");
  r.Lecturas = std::make_shared<LecturasRevision>();
  EXPECT_EQ(ArreglaError1_2(r, 1).Faltas, 1);
  tav::dbf::Table::remove(path(QStringLiteral("ALUMNOS")));
  const auto dnis = ArreglaError1_2(r, 2);
  EXPECT_EQ(dnis.Faltas, 1);
  EXPECT_EQ(columna(2, "NOMBRE"), (QStringList{"ANA", "LUIS"}));
  r.Lecturas.reset();
  EXPECT_THROW(ArreglaError1_2(r, 1), tav::dbf::DbfError);
}

// Equal values are grouped: a value held by three pupils is one fault listing all three, each
// with his own columns; pupils without identity document are not duplicates; nothing changes.
TEST_F(ChequeosAlumnos, DuplicatesAreGroupedByValueAndOnlyListed) {
  alumno("1", "111", "ANA");
  alumno("1", "222", "LUIS");
  alumno("1", "", "EVA");
  alumno("2", "", "PEPE");
  alumno("3", "111", "RAUL");
  alumno("4", "111", "SARA");

  const auto expedientes = ArreglaError1_2(r, 1);
  EXPECT_EQ(expedientes.Faltas, 1);
  EXPECT_EQ(columna(1, "NOMBRE"), (QStringList{"ANA", "LUIS", "EVA"}));
  EXPECT_EQ(columna(1, "DNI"), (QStringList{"111", "222", ""}));
  EXPECT_EQ(columna(1, "ACCION"), (QStringList{"LISTADA", "LISTADA", "LISTADA"}));

  const auto dnis = ArreglaError1_2(r, 2);
  EXPECT_EQ(dnis.Faltas, 1);
  EXPECT_EQ(dnis.Escritas, 3);
  EXPECT_EQ(columna(2, "NOMBRE"), (QStringList{"ANA", "RAUL", "SARA"}));
  EXPECT_EQ(rows("ALUMNOS").size(), 6);
}

// Subject rows of missing pupils go, gathered on one row per pupil with their codes, "?" and
// "(?)" for empty ones; the rows of existing pupils stay.
TEST_F(ChequeosAlumnos, SubjectsWithoutPupilAreMovedPerPupil) {
  alumno("1");
  asig("1", "MAT");
  asig("9", "MAT");
  asig("9", "");
  pendiente("9", "", "1");
  pendiente("1", "LEN", "1");

  const auto res = ArreglaError3(r);
  EXPECT_EQ(res.Faltas, 3);
  ASSERT_EQ(errores(3).size(), 1);
  EXPECT_EQ(errores(3)[0]["EXPED"], "9");
  EXPECT_EQ(errores(3)[0]["ASIG"], "MAT,?,(?)");
  EXPECT_EQ(errores(3)[0]["APELLIDO1"], "Alumno inexistente");
  EXPECT_EQ(errores(3)[0]["TNCG"].toString(), "");
  EXPECT_EQ(column("ALUMASG", "EXPED"), QStringList{"1"});
  EXPECT_EQ(column("ALUMASGP", "EXPED"), QStringList{"1"});
}

TEST_F(ChequeosAlumnos, UnknownSubjectsListTheirCodesAndPendingCourse) {
  alumno("1");
  row("ASIGNOM", {{"COD", "MAT"}});
  for (const char* a : {"X1", "MAT", "X2", "X3"}) asig("1", QString::fromLatin1(a));
  pendiente("1", "XP", "2");
  pendiente("1", "MAT", "1");
  pendiente("1", "", "3");  // no code: listed without its course
  QStringList muchas;  // a list longer than the field
  for (int i = 1; i <= 13; ++i) muchas << QStringLiteral("Y%1").arg(i, 2, 10, QLatin1Char('0'));
  for (const QString& a : muchas) asig("2", a);

  const auto res = ArreglaError4(r);
  EXPECT_EQ(res.Faltas, 18);
  ASSERT_EQ(errores(4).size(), 2);
  EXPECT_EQ(errores(4)[0]["ASIG"], "X1,X2,X3,XP(2),(?)");
  EXPECT_EQ(errores(4)[1]["ASIG"], muchas.join(',').left(50));
  EXPECT_EQ(errores(4)[0]["TNCG"], "DESO  1  A");
  EXPECT_EQ(column("ALUMASG", "ASIG"), QStringList{"MAT"});
  EXPECT_EQ(column("ALUMASGP", "ASIG"), QStringList{"MAT"});
}

// A grade whose number disagrees with its key is corrected to the key's pupil and listed with the
// number it held, one error row per key.
TEST_F(ChequeosAlumnos, GradeKeysDisagreeingAreCorrected) {
  alumno("12");
  alumno("15", {}, "JUAN");
  nota(clave("15", "1EV"), "MAT", {{"NOT1", "5"}}, "12");
  nota(clave("15", "1EV"), "LEN", {{"NOT1", "5"}}, "12");
  nota(clave("15", "2EV"), "MAT", {{"NOT1", "5"}}, "12");
  nota(clave("12", "1EV"), "MAT");

  const auto res = ArreglaError5(r);
  EXPECT_EQ(res.Faltas, 3);
  EXPECT_EQ(res.Corregidas, 3);
  const auto e = errores(5);
  ASSERT_EQ(e.size(), 2);
  EXPECT_EQ(e[0]["EXPED"], "12");
  EXPECT_EQ(e[0]["EXPEDEVAL"], "15    1EV");
  EXPECT_EQ(e[0]["NOMBRE"], "JUAN");
  EXPECT_EQ(e[0]["ASIG"], "MAT,LEN");
  EXPECT_EQ(e[0]["ACCION"], "CORREGIDA");
  EXPECT_EQ(column("ALUMNOT", "EXPED"), (QStringList{"15", "15", "15", "12"}));
  EXPECT_EQ(ArreglaError5(r).Faltas, 0);  // nothing left to find
}

TEST_F(ChequeosAlumnos, GradesOfMissingPupilsAndWithoutSubjectAreDeleted) {
  alumno("1");
  nota(clave("7", "1EV"), "MAT");
  nota(clave("7", "2EV"), "");
  notaPendiente(clave("7", "1EV"), "LEN", "1");
  nota(clave("1", "1EV"), "");
  notaPendiente(clave("1", "1EV"), "", "2");
  nota(clave("1", "1EV"), "MAT");

  const auto sinAlumno = ArreglaError6(r);
  EXPECT_EQ(sinAlumno.Faltas, 3);
  ASSERT_EQ(errores(6).size(), 1);
  EXPECT_EQ(errores(6)[0]["ASIG"], "MAT,?,LEN(1)");
  EXPECT_EQ(errores(6)[0]["APELLIDO1"], "Alumno inexistente");

  const auto sinAsignatura = ArreglaError8(r);
  EXPECT_EQ(sinAsignatura.Faltas, 2);
  ASSERT_EQ(errores(8).size(), 1);
  EXPECT_EQ(errores(8)[0]["ASIG"], "?,?(2)");
  EXPECT_EQ(column("ALUMNOT", "ASIG"), QStringList{"MAT"});
  EXPECT_TRUE(rows("ALUMNOTP").isEmpty());
}

// A grade in a subject the pupil does not take goes; a pending grade needs its subject and its
// course; the grades of a pupil with no subject rows at all are listed and left in place.
TEST_F(ChequeosAlumnos, GradesOfSubjectsNotTakenAreDeletedUnlessThePupilHasNoSubjects) {
  alumno("1");
  alumno("2");
  asig("1", "MAT");
  pendiente("1", "MAT", "1");
  nota(clave("1", "1EV"), "MAT");
  nota(clave("1", "1EV"), "LEN");
  notaPendiente(clave("1", "1EV"), "MAT", "1");
  notaPendiente(clave("1", "1EV"), "MAT", "2");
  nota(clave("2", "1EV"), "MAT");

  const auto res = ArreglaError7(r);
  EXPECT_EQ(res.Faltas, 3);
  EXPECT_EQ(res.Corregidas, 2);
  EXPECT_EQ(res.Conservadas, 1);
  const auto e = errores(7);
  ASSERT_EQ(e.size(), 2);
  EXPECT_EQ(e[0]["EXPED"], "1");
  EXPECT_EQ(e[0]["ASIG"], "LEN,MAT(2)");
  EXPECT_EQ(e[0]["ACCION"], "BORRADA");
  EXPECT_EQ(e[1]["EXPED"], "2");
  EXPECT_EQ(e[1]["ACCION"], "LISTADA");
  EXPECT_EQ(column("ALUMNOT", "EXPED"), (QStringList{"1", "2"}));
  EXPECT_EQ(column("ALUMNOTP", "CURSO"), QStringList{"1"});
}

// Empty means no grade and no remark in any field; empty and repeated rows are copied whole to
// the error table before they go, each field as its text reads (without the blanks around it).
TEST_F(ChequeosAlumnos, EmptyAndRepeatedGradesAreCopiedBeforeDeletion) {
  alumno("1");
  struct Caso {
    const char* asig;
    QVariantMap notas;
    bool queda;
  };
  const Caso casos[] = {
      {"A4", {{"NOT4", "7"}}, true},   {"A6", {{"NOT6", "6"}}, true},
      {"A10", {{"NOT10", "3"}}, true}, {"OB", {{"OBS", "12"}}, true},
      {"VA", {}, false},               {"MAT", {{"NOT1", "5"}}, true},
      {"MAT", {{"NOT1", "6"}}, false}, {"MAT", {{"NOT2", "7"}, {"OBS", " AB"}}, false},
  };
  QStringList quedan;
  for (const Caso& c : casos) {
    nota(clave("1", "1EV"), QString::fromLatin1(c.asig), c.notas);
    if (c.queda) quedan << QString::fromLatin1(c.asig);
  }
  notaPendiente(clave("1", "1EV"), "LEN", "1");
  notaPendiente(clave("1", "1EV"), "LEN", "2");

  const auto res = ArreglaError15(r);
  EXPECT_EQ(res.Faltas, 1);
  EXPECT_EQ(res.Duplicados, 2);
  EXPECT_EQ(column("ALUMNOT", "ASIG"), quedan);
  EXPECT_EQ(rows("ALUMNOTP").size(), 2);  // other course, no duplicate
  const auto e = errores(15);
  ASSERT_EQ(e.size(), 3);
  EXPECT_EQ(e[0]["ASIG"], "VA");
  EXPECT_EQ(e[0]["ACCION"], "VACÍA");
  EXPECT_EQ(e[1]["NOT1"], "6");
  EXPECT_EQ(e[2]["NOT2"], "7");
  EXPECT_EQ(guardados(15, "OBS"), (QStringList{"", "", "AB"}));
  EXPECT_EQ(e[2]["ACCION"], "DUPLICADA");
  EXPECT_EQ(e[2]["EXPEDEVAL"], "1     1EV");
}

// Grade rows repeat when the texts of their keys are equal: blanks around a code do not tell two
// rows apart, letters beyond ASCII do.
TEST_F(ChequeosAlumnos, RepeatedGradesCompareTheTextsOfTheirKeys) {
  alumno("1");
  struct Caso {
    const char* asig;
    const char* curso;   // null: a grade of the current course
    const char* accion;  // null: the row stays
  };
  const Caso casos[] = {
      {"MAT", nullptr, nullptr},  {" MAT", nullptr, "DUPLICADA"}, {"MÚS", nullptr, nullptr},
      {"MUS", nullptr, nullptr},  {"MÚS", nullptr, "DUPLICADA"},  {"LEN", "1", nullptr},
      {"LEN", " 1", "DUPLICADA"}, {"LEN", "2", nullptr},          {"LÉN", "1", nullptr},
  };
  QStringList acciones;
  for (const Caso& c : casos) {
    const QString asig = QString::fromUtf8(c.asig);
    const QVariantMap nota1 = {{"NOT1", "5"}};
    if (c.curso)
      notaPendiente(clave("1", "1EV"), asig, QString::fromUtf8(c.curso), nota1);
    else
      nota(clave("1", "1EV"), asig, nota1);
    if (c.accion) acciones << QString::fromUtf8(c.accion);
  }

  const auto res = ArreglaError15(r);
  EXPECT_EQ(res.Duplicados, 3);
  EXPECT_EQ(columna(15, "ACCION"), acciones);
  EXPECT_EQ(columna(15, "ASIG"), (QStringList{"MAT", "MÚS", "LEN"}));
  EXPECT_EQ(guardados(15, "PTE_DE"), (QStringList{"", "", "1"}));
  EXPECT_EQ(column("ALUMNOT", "ASIG"), (QStringList{"MAT", "MÚS", "MUS"}));
  EXPECT_EQ(column("ALUMNOTP", "CURSO"), (QStringList{"1", "2", "1"}));
}

// A large year: the keys seen fill more than one of the blocks that keep them, and a repeat is
// found whichever block its first row's key went to; no row of its own key is taken for one.
TEST_F(ChequeosAlumnos, RepeatsAreFoundAmongManyKeys) {
  const QStringList asignaturas = {"MAT", "LEN", "ING"};
  const int alumnos = 2000;  // 6,000 keys of 13 bytes: beyond a block of 64 KB
  {
    auto t = tav::dbf::Table::open(path(QStringLiteral("ALUMNOT")));
    tav::dbf::Table::Batch lote(*t);
    const auto fila = [&](int exped, const QString& asig) {
      auto r = t->blank();
      r.setValue("EXPEDEVAL", clave(QString::number(exped), "1EV"));
      r.setValue("EXPED", QString::number(exped));
      r.setValue("ASIG", asig);
      r.setValue("NOT1", "5");
      t->append(r);
    };
    for (int e = 1; e <= alumnos; ++e)
      for (const QString& a : asignaturas) fila(e, a);
    for (int e = 1; e <= alumnos; e += 97) fila(e, asignaturas[e % 3]);  // 21 repeats
    lote.commit();
  }
  const auto res = ArreglaError15(r);
  EXPECT_EQ(res.Duplicados, 21);
  EXPECT_EQ(columna(15, "ACCION"), QStringList(21, QStringLiteral("DUPLICADA")));
  EXPECT_EQ(column("ALUMNOT", "ASIG").size(), alumnos * 3);
}

// The set of keys seen, by itself, made for far fewer keys than it gets (so that it grows): each
// key is new once and seen from then on, and none is taken for another that differs in a byte or
// is a beginning of it: keys of many pupils, thousands under one pupil's key (a damaged year),
// the empty key and one longer than a block.
TEST(ClavesVistasSolas, EachKeyIsNewOnceAndSeenAfter) {
  std::vector<QByteArray> claves;
  for (int alumno = 0; alumno < 3000; ++alumno)
    for (const char* asig : {"MAT", "MAU", "MA", "MATE"})
      claves.push_back(QByteArray::number(alumno) + "1EV|" + asig);
  for (int asig = 0; asig < 5000; ++asig) claves.push_back("7771EV|" + QByteArray::number(asig));
  claves.push_back("");
  claves.push_back(QByteArray(70000, 'x'));
  ClavesVistas vistas(4);
  int nuevas = 0;
  for (const QByteArray& clave : claves) nuevas += vistas.nueva(clave);
  EXPECT_EQ(nuevas, int(claves.size()));
  nuevas = 0;
  for (const QByteArray& clave : claves) nuevas += vistas.nueva(clave);
  EXPECT_EQ(nuevas, 0);
}

// A check takes the tables it writes for itself when nobody else has them open, and works
// shared when another window of the program holds them: the rows moved are the same, and the
// window holding them sees the changes.
// The tables a check writes are taken whole only by a run that holds the year alone, and only
// when free; held open elsewhere, or in a run on a shared year, they are written shared. The rows
// are the same in every case.
TEST_F(ChequeosAlumnos, TablesHeldElsewhereGiveTheSameRows) {
  struct Caso {
    bool soloEstePuesto, abiertas;
  };
  for (const Caso c : {Caso{true, false}, Caso{true, true}, Caso{false, false}}) {
    SCOPED_TRACE(testing::Message() << "year alone " << c.soloEstePuesto << ", tables held "
                                    << c.abiertas);
    SetUp();  // the year's tables made afresh
    r.AnoSoloParaEstePuesto = c.soloEstePuesto;
    const QString tablaError = path(NombreTablaError(15), FolderKind::Workstation);
    if (tav::dbf::Table::exists(tablaError)) tav::dbf::Table::remove(tablaError);
    CrearTablaError(p.Bases, 15);
    alumno("1");
    nota(clave("1", "1EV"), "MAT", {{"NOT1", "5"}});
    nota(clave("1", "1EV"), "VA", {});
    nota(clave("1", "1EV"), "MAT", {{"NOT1", "6"}});
    std::unique_ptr<tav::dbf::Table> notas, error;
    if (c.abiertas) {
      notas = tav::dbf::Table::open(path("ALUMNOT"));
      error = tav::dbf::Table::open(tablaError);
    }
    // A run on a shared year leaves the tables open to another workstation while it works.
    int abiertasDuranteLaRevision = 0, rechazadas = 0;
    if (!c.soloEstePuesto)
      r.Progreso = [&](const QString&, int, int) {
        try {
          tav::dbf::Table::open(path("ALUMNOT"));
          tav::dbf::Table::open(tablaError);
          ++abiertasDuranteLaRevision;
        } catch (const tav::dbf::DbfError&) {
          ++rechazadas;
        }
      };
    const auto res = ArreglaError15(r);
    r.Progreso = nullptr;
    EXPECT_EQ(res.Faltas, 1);
    EXPECT_EQ(res.Duplicados, 1);
    EXPECT_EQ(column("ALUMNOT", "ASIG"), QStringList{"MAT"});
    EXPECT_EQ(columna(15, "ACCION"), (QStringList{"VACÍA", "DUPLICADA"}));
    EXPECT_EQ(columna(15, "NOT1"), (QStringList{"", "6"}));
    if (c.abiertas) {
      EXPECT_TRUE(notas->read(2).isDeleted() && notas->read(3).isDeleted());
      EXPECT_EQ(error->recordCount(), 2u);
    }
    if (!c.soloEstePuesto) {
      EXPECT_GT(abiertasDuranteLaRevision, 0);
      EXPECT_EQ(rechazadas, 0);
    }
  }
}

// Each run adds its rows, stamped, to what earlier runs left; a table of that name laid out
// otherwise is moved aside, not overwritten.
TEST_F(ChequeosAlumnos, ErrorTablesKeepEveryRun) {
  tav::dbf::TableDef ajena;
  ajena.fields = {tav::dbf::FieldDef::C(QStringLiteral("OTRO"), 5)};
  tav::dbf::Table::create(path(QStringLiteral("Error3"), FolderKind::Workstation), ajena);
  row(QStringLiteral("Error3"), {{"OTRO", "X"}}, FolderKind::Workstation);

  asig("8", "MAT");
  r.Fecha = QDate(2026, 3, 1);
  ArreglaError3(r);
  asig("9", "LEN");
  r.Fecha = QDate(2026, 3, 2);
  ArreglaError3(r);

  EXPECT_EQ(columna(3, "EXPED"), (QStringList{"8", "9"}));
  EXPECT_EQ(errores(3)[0]["FECHAREV"].toDate(), QDate(2026, 3, 1));
  EXPECT_EQ(errores(3)[1]["FECHAREV"].toDate(), QDate(2026, 3, 2));
  const QStringList aparte = QDir(p.PathTerminal)
                                 .entryList({QStringLiteral("Error3_*.DBF")}, QDir::Files);
  ASSERT_EQ(aparte.size(), 1);
  EXPECT_EQ(tavtest::rowsOf(QDir(p.PathTerminal).filePath(aparte[0]))[0]["OTRO"], "X");
}

}  // namespace
